#pragma once
// The open, save, colour, font and print dialogs behind plain arguments. Each returns True when the
// learner confirmed the dialog and False when it was cancelled or could not be shown.
#include "core/PrintModule.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

class QFont;
class QPagedPaintDevice;
class QPrinter;
class QWidget;

namespace mCommonDialog {

// Flag values of the file dialogs, kept as the callers know them.
inline constexpr int32_t OFN_READONLY = 0x1;
inline constexpr int32_t OFN_OVERWRITEPROMPT = 0x2;
inline constexpr int32_t OFN_HIDEREADONLY = 0x4;
inline constexpr int32_t OFN_ENABLEHOOK = 0x20;
inline constexpr int32_t OFN_ENABLETEMPLATE = 0x40;
inline constexpr int32_t OFN_ALLOWMULTISELECT = 0x200;
inline constexpr int32_t OFN_PATHMUSTEXIST = 0x800;
inline constexpr int32_t OFN_FILEMUSTEXIST = 0x1000;

// Flag values of the font dialog.
inline constexpr int32_t CF_SCREENFONTS = 0x1;
inline constexpr int32_t CF_PRINTERFONTS = 0x2;
inline constexpr int32_t CF_ENABLEHOOK = 0x8;
inline constexpr int32_t CF_ENABLETEMPLATE = 0x10;
inline constexpr int32_t CF_INITTOLOGFONTSTRUCT = 0x40;
inline constexpr int32_t CF_EFFECTS = 0x100;
inline constexpr int32_t CF_APPLY = 0x200;
inline constexpr int32_t CF_LIMITSIZE = 0x2000;

/// One description and pattern pair of a filter text.
struct FilterPair {
    QString description;
    QString pattern;
};

/// Splits a filter text ("All (*.ndf)| *.ndf|Text|*.txt") into its pairs: "|" and ":" both
/// separate parts; a description without a pattern is dropped.
QList<FilterPair> ParseFilter(const QString& filter);
/// The patterns of one pair as a list of globs ("*.a; *.b" gives "*.a", "*.b").
QStringList FilterPatterns(const QString& pattern);

/// Owner window "-1" (no owner) is nullptr here. On confirmation file is the chosen full path (the
/// folder when several files were chosen), fileTitle its name, filter the chosen pair as
/// description, NUL, pattern, filterIndex its 1-based number; flags keep what was asked (hook and
/// template bits cleared). On cancel file, fileTitle and filter are empty, flags 0 and
/// filterIndex -1. There is no read-only box here: readOnly comes back as it went in.
bool ShowOpenDialog(QString& file, QString& fileTitle, bool mustExist, bool multiSelect, bool& readOnly,
                    bool hideReadOnly, QString& filter, int32_t& filterIndex, const QString& initialFolder,
                    const QString& dialogTitle, const QString& defaultExtension, QWidget* owner,
                    int32_t& flags);

/// As ShowOpenDialog, for a file to write; on cancel filterIndex becomes 0.
bool ShowSaveDialog(QString& file, QString& fileTitle, bool overwritePrompt, QString& filter,
                    int32_t& filterIndex, const QString& initialFolder, const QString& dialogTitle,
                    const QString& defaultExtension, QWidget* owner, int32_t& flags);

/// Colours are RGB with red in the low byte. On confirmation colour is the chosen one; on cancel -1.
/// The custom colours are shared by every colour dialog of the run.
bool ShowColorDialog(int32_t& colour, bool anyColour, bool fullOpen, bool preventFullOpen, QWidget* owner);
/// The 16 custom colours of the run, filled from the system's colours on first use.
std::array<int32_t, 16>& CustomColors();

/// The flags the font dialog is asked with (see ShowFontDialog); deviceContext -1 means "the
/// printer's when printer fonts are asked for", 0 none.
int32_t FontDialogFlags(intptr_t deviceContext, int32_t colour, int minSize, int maxSize, int32_t flags);
/// The logical font height for a size in points: -(size * 20 / twips per pixel), rounded half to even.
int32_t LogicalFontHeight(double size, double twipsPerPixelY);
/// The point size in tenths passed to the dialog: size * 10, rounded half to even.
int32_t FontPointSizeTenths(double size);

/// On confirmation the font takes the chosen face, size (kept within minSize..maxSize when they
/// are given), bold, italic, underline and strike-out, flags the dialog's flags; colour is left as
/// it was (the dialog offers no colour). On cancel the font is unchanged.
bool ShowFontDialog(QFont& font, intptr_t deviceContext, QWidget* owner, int32_t& colour, int minSize,
                    int maxSize, int32_t& flags);

/// The settings of the last confirmed print dialog of the run.
PrinterMode& LastPrinterMode();

/// The runner of the print dialogs (see PrintDialogRunner); empty by default.
PrintDialogRunner& printDialogRunner();

/// Pages 1 to 65535. printRange 0 all pages, 1 page range, 2 selection, in and out. On
/// confirmation deviceContext is the chosen printer (kept by this module for the run) and
/// LastPrinterMode its settings; printerObject, when given, takes copies, orientation, paper size
/// and resolution from it. The dialog is Qt's, in the module "print"; when that module is missing
/// the learner is told so and False comes back.
bool ShowPrintDialog(QPrinter*& deviceContext, int16_t& printRange, bool noPageNumbers, int16_t& fromPage,
                     int16_t& toPage, bool noSelection, int16_t& copies, bool showPrintToFile,
                     bool disablePrintToFile, bool& printToFile, bool& collate, bool noWarning, QWidget* owner,
                     QPrinter* printerObject, int32_t flags);
/// The printer ShowPrintDialog gave, as a device to paint on (QPainter, QTextDocument::print).
QPagedPaintDevice* PrinterDevice(QPrinter* printer);
/// The printer ShowPrintDialog gave met an error: the job was not printed whole.
bool PrinterFailed(QPrinter* printer);

} // namespace mCommonDialog
