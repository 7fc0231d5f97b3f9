/*
 * Shows the open, save, colour and font dialogs through Qt and hands printing to a separately
 * loaded module, while callers keep Windows-style filter strings, flag words and colour numbers.
 * Both file dialogs take one path: ParseFilter splits the filter, runFileDialog shows the dialog
 * and fillFileResult writes the choice back through the caller's references. Cancelling differs by
 * dialog: the file dialogs clear their outputs, the colour dialog gives -1 and the font dialog
 * leaves its arguments alone. The custom colours, the printer mode and the print runner are
 * function-local statics shared by all calls in a run.
 */
#include "core/CommonDialogs.h"
#include "core/Services.h"
#include "core/VbRuntime.h"
#include "platform/ProgramModule.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QFontDialog>
#include <QPalette>
#include <QScreen>
#include <cmath>

namespace mCommonDialog {
namespace {

// Red sits in the low byte: 0x0000FF is pure red and 0xFF0000 pure blue. The top byte is ignored.
QColor fromRgbValue(int32_t c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Alpha is dropped, so the result lies in 0..0xFFFFFF and cannot collide with the -1 that
// ShowColorDialog gives on cancel.
int32_t toRgbValue(const QColor& c)
{
    return int32_t(c.red()) | (int32_t(c.green()) << 8) | (int32_t(c.blue()) << 16);
}

// "Text" with "*.txt;*.doc" becomes "Text (*.txt *.doc)", the form Qt reads its globs from.
QString qtFilterText(const FilterPair& p)
{
    // The description is shown as it is; the globs in the trailing brackets drive the listing.
    return p.description.trimmed() + QStringLiteral(" (") + FilterPatterns(p.pattern).join(u' ') + u')';
}

// While ok is false, files is empty; test ok before calling fillFileResult, which takes
// files.first().
struct FileDialogResult {
    bool ok = false;
    QStringList files;
    // Stays 0 when the caller gave no filters.
    int filterIndex = 0; // 1-based
};

FileDialogResult runFileDialog(bool save, QString initialFile, const QList<FilterPair>& pairs,
                               int32_t filterIndex, const QString& initialFolder, const QString& title,
                               const QString& defaultExtension, QWidget* owner, bool mustExist,
                               bool multiSelect, bool overwritePrompt)
{
    QFileDialog dialog(owner, title);
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // A save must accept a name that does not exist yet. When opening, multiSelect wins over
    // mustExist, because Qt's mode for several files is ExistingFiles.
    if (save)
        dialog.setFileMode(QFileDialog::AnyFile);
    else if (multiSelect)
        dialog.setFileMode(QFileDialog::ExistingFiles);
    else
        dialog.setFileMode(mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !overwritePrompt);
    QStringList filters;
    for (const FilterPair& p : pairs)
        filters << qtFilterText(p);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // With three filters, an index of 3 picks filters.at(2), while 0 or 4 falls back to the
        // first.
        const int index = (filterIndex >= 1 && filterIndex <= filters.size()) ? filterIndex - 1 : 0;
        dialog.selectNameFilter(filters.at(index));
    }
    // Both ".txt" and "txt" end up as "txt".
    QString ext = defaultExtension.trimmed();
    while (ext.startsWith(u'.'))
        ext.remove(0, 1);
    if (!ext.isEmpty())
        dialog.setDefaultSuffix(ext);
    if (!initialFolder.isEmpty())
        dialog.setDirectory(initialFolder);
    // The name may come from a NUL-padded buffer; just the text before the first NUL is a file
    // name.
    initialFile = initialFile.section(QChar(0), 0, 0);
    if (!initialFile.isEmpty())
        dialog.selectFile(initialFile);

    FileDialogResult r;
    if (dialog.exec() != QDialog::Accepted)
        return r;
    r.files = dialog.selectedFiles();
    if (r.files.isEmpty())
        return r;
    r.ok = true;
    // With the details hidden the dialog names the chosen filter by its description only.
    const QString selected = dialog.selectedNameFilter().trimmed();
    // Compares the full filter text as well as the bare description. filters and pairs run in
    // parallel, so i serves both. The first match ends the loop, so of two filters with the same
    // description the earlier one is reported.
    for (qsizetype i = 0; i < filters.size() && r.filterIndex == 0; ++i) {
        if (filters.at(i) == selected || pairs.at(i).description.trimmed() == selected)
            r.filterIndex = int(i) + 1;
    }
    // An unrecognised name counts as the first filter. Without filters the index stays 0, which
    // makes fillFileResult empty the filter text.
    if (r.filterIndex == 0 && !filters.isEmpty())
        r.filterIndex = 1;
    return r;
}

// Needs at least one file in r. A single "C:/a/b.txt" gives that path and the title "b.txt";
// several files from that folder give "C:/a" and an empty title.
void fillFileResult(const FileDialogResult& r, const QList<FilterPair>& pairs, QString& file,
                    QString& fileTitle, QString& filter, int32_t& filterIndex)
{
    if (r.files.size() == 1) {
        file = r.files.first();
        fileTitle = QFileInfo(file).fileName();
    } else {
        // Several files: the buffer's first part is their folder.
        file = QFileInfo(r.files.first()).absolutePath();
        fileTitle = QString();
    }
    filterIndex = r.filterIndex;
    // Narrows the filter to the chosen pair, joined by a NUL so that ParseFilter can read it
    // again. If filter 2 was chosen and both values are passed back in, 2 is out of range for the
    // single pair and runFileDialog falls back to that pair.
    if (r.filterIndex >= 1 && r.filterIndex <= pairs.size()) {
        const FilterPair& p = pairs.at(r.filterIndex - 1);
        filter = p.description + QChar(0) + p.pattern;
    } else {
        filter = QString();
    }
}

// The display element colours 0..15 of the system, from the application's palette.
std::array<int32_t, 16> systemColours()
{
    // A value's position is its colour number, so the entries must keep their order.
    const QPalette pal = QApplication::palette();
    auto c = [&](QPalette::ColorGroup g, QPalette::ColorRole r) { return toRgbValue(pal.color(g, r)); };
    const auto A = QPalette::Active;
    const auto I = QPalette::Inactive;
    return {c(A, QPalette::Midlight),        // scroll bar
            c(A, QPalette::Dark),            // desktop
            c(A, QPalette::Highlight),       // active caption
            c(I, QPalette::Highlight),       // inactive caption
            c(A, QPalette::Window),          // menu
            c(A, QPalette::Base),            // window
            c(A, QPalette::Shadow),          // window frame
            c(A, QPalette::WindowText),      // menu text
            c(A, QPalette::Text),            // window text
            c(A, QPalette::HighlightedText), // caption text
            c(A, QPalette::Button),          // active border
            c(I, QPalette::Button),          // inactive border
            c(A, QPalette::Mid),             // application workspace
            c(A, QPalette::Highlight),       // highlight
            c(A, QPalette::HighlightedText), // highlighted text
            c(A, QPalette::Button)};         // button face
}

/// The module "print", opened on the first print; nullptr when it is missing, and then the learner
/// is told so (once per attempt, as any other failure to print).
PrintModule* printModule(bool tell)
{
    // Only ShowPrintDialog passes tell as true; the printer queries below stay silent when the
    // module cannot be opened.
    QString error;
    PrintModule* module = Platform::programModule<PrintModule>(kPrintModuleName, kPrintModuleEntry, &error);
    if (!module && tell)
        Services::hooks().showMessageForm(Platform::missingModuleMessage(error), 1, false, 0, QString());
    return module;
}

} // namespace

// "|" and ":" both count as separators, so neither can be part of a description or pattern.
// "Text|*.txt|All|*.*" gives two pairs; a last part without a partner is dropped, and an empty
// filter gives no pairs.
QList<FilterPair> ParseFilter(const QString& filter)
{
    QString text = filter;
    text.replace(u'|', QChar(0));
    text.replace(u':', QChar(0));
    const QStringList parts = text.split(QChar(0));
    QList<FilterPair> pairs;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // "Text", NUL, "*.txt" and two closing NULs split into four parts, the last two empty.
        // Stopping there keeps a blank entry out of the dialog's list.
        if (parts.at(i).isEmpty() && parts.at(i + 1).isEmpty())
            break; // the closing NULs
        pairs.append({parts.at(i), parts.at(i + 1)});
    }
    return pairs;
}

// "*.bmp; *.gif;" gives "*.bmp" and "*.gif": spaces are trimmed and empty parts skipped.
QStringList FilterPatterns(const QString& pattern)
{
    QStringList globs;
    for (const QString& part : pattern.split(u';')) {
        const QString g = part.trimmed();
        if (!g.isEmpty())
            globs << g;
    }
    // A pattern with nothing usable lists all files instead of leaving the brackets in the filter
    // text empty.
    if (globs.isEmpty())
        globs << QStringLiteral("*");
    return globs;
}

bool ShowOpenDialog(QString& file, QString& fileTitle, bool mustExist, bool multiSelect, bool& readOnly,
                    bool hideReadOnly, QString& filter, int32_t& filterIndex, const QString& initialFolder,
                    const QString& dialogTitle, const QString& defaultExtension, QWidget* owner,
                    int32_t& flags)
{
    // Each option can come as an argument or as a bit already set in flags. Both are merged here,
    // and the merged bits steer the dialog and go back to the caller on success.
    int32_t asked = flags & ~(OFN_ENABLEHOOK | OFN_ENABLETEMPLATE);
    if (mustExist)
        asked |= OFN_FILEMUSTEXIST;
    if (multiSelect)
        asked |= OFN_ALLOWMULTISELECT;
    if (readOnly)
        asked |= OFN_READONLY;
    if (hideReadOnly)
        asked |= OFN_HIDEREADONLY;
    const QList<FilterPair> pairs = ParseFilter(filter);
    const FileDialogResult r =
        runFileDialog(false, file, pairs, filterIndex, initialFolder, dialogTitle, defaultExtension, owner,
                      (asked & OFN_FILEMUSTEXIST) != 0, (asked & OFN_ALLOWMULTISELECT) != 0, false);
    // Cancelling also wipes filter, so a caller must set it again before the next call. The index
    // becomes -1 here but 0 in ShowSaveDialog.
    if (!r.ok) {
        file.clear();
        fileTitle.clear();
        filter.clear();
        flags = 0;
        filterIndex = -1;
        return false;
    }
    fillFileResult(r, pairs, file, fileTitle, filter, filterIndex);
    flags = asked;
    return true;
}

bool ShowSaveDialog(QString& file, QString& fileTitle, bool overwritePrompt, QString& filter,
                    int32_t& filterIndex, const QString& initialFolder, const QString& dialogTitle,
                    const QString& defaultExtension, QWidget* owner, int32_t& flags)
{
    // The overwrite question appears if either the argument or the caller's own flag bit asks for
    // it.
    int32_t asked = (flags & ~(OFN_ENABLEHOOK | OFN_ENABLETEMPLATE)) | OFN_HIDEREADONLY;
    if (overwritePrompt)
        asked |= OFN_OVERWRITEPROMPT;
    const QList<FilterPair> pairs = ParseFilter(filter);
    const FileDialogResult r = runFileDialog(true, file, pairs, filterIndex, initialFolder, dialogTitle,
                                             defaultExtension, owner, false, false,
                                             (asked & OFN_OVERWRITEPROMPT) != 0);
    if (!r.ok) {
        file.clear();
        fileTitle.clear();
        filter.clear();
        flags = 0;
        filterIndex = 0;
        return false;
    }
    fillFileResult(r, pairs, file, fileTitle, filter, filterIndex);
    flags = asked;
    return true;
}

// The palette seeds the array on the first call; later palette changes do not reach it. Writing
// through the reference changes the slots that the next colour dialog shows.
std::array<int32_t, 16>& CustomColors()
{
    static std::array<int32_t, 16> colours = systemColours();
    return colours;
}

bool ShowColorDialog(int32_t& colour, bool anyColour, bool fullOpen, bool preventFullOpen, QWidget* owner)
{
    // Qt keeps its own custom colours (and may save them between runs); ours are put in before
    // and taken back after every dialog, so they live exactly as long as the run.
    std::array<int32_t, 16>& custom = CustomColors();
    for (int i = 0; i < 16; ++i)
        QColorDialog::setCustomColor(i, fromRgbValue(custom[size_t(i)]));
    QColorDialog dialog(owner);
    dialog.setOption(QColorDialog::ShowAlphaChannel, false);
    // A negative colour means no preset, so the -1 left by a cancelled call can be passed in
    // again.
    if (colour >= 0)
        dialog.setCurrentColor(fromRgbValue(colour));
    const bool ok = dialog.exec() == QDialog::Accepted;
    // Read back before the cancel check, so custom slots changed in a cancelled dialog are kept
    // too.
    for (int i = 0; i < 16; ++i)
        custom[size_t(i)] = toRgbValue(QColorDialog::customColor(i));
    if (!ok) {
        colour = -1;
        return false;
    }
    colour = toRgbValue(dialog.selectedColor());
    return true;
}

int32_t FontDialogFlags(intptr_t deviceContext, int32_t colour, int minSize, int maxSize, int32_t flags)
{
    int32_t f = flags;
    // -1 leaves the choice to the flags: with CF_PRINTERFONTS set it becomes 1, otherwise 0. Any
    // non-zero context then forces printer fonts, and screen fonts are added only when the printer
    // bit is absent.
    if (deviceContext == -1)
        deviceContext = (f & CF_PRINTERFONTS) ? 1 : 0;
    if (deviceContext != 0)
        f |= CF_PRINTERFONTS;
    if (!(f & CF_PRINTERFONTS))
        f |= CF_SCREENFONTS;
    if (colour != 0)
        f |= CF_EFFECTS;
    // One limit is enough to set the flag; ShowFontDialog treats a limit of 0 as open on that
    // side.
    if (minSize != 0 || maxSize != 0)
        f |= CF_LIMITSIZE;
    // Cleared after the other bits are merged, so a hook, template or Apply bit from the caller
    // does not survive.
    f &= ~(CF_ENABLEHOOK | CF_ENABLETEMPLATE | CF_APPLY);
    f |= CF_INITTOLOGFONTSTRUCT;
    return f;
}

// A point is 20 twips, so size 12 at 15 twips per pixel is 240 / 15 = 16 and returns -16. In a
// Windows logical font a negative height means character height, not cell height.
int32_t LogicalFontHeight(double size, double twipsPerPixelY)
{
    // 15 twips per pixel is 96 dpi (1440 / 96); it also keeps the division below away from zero.
    if (twipsPerPixelY <= 0)
        twipsPerPixelY = 15;
    return -Vb::CLng(size * 20.0 / twipsPerPixelY);
}

// Size 12 gives 120. ShowFontDialog divides the result by 10 again, which holds sizes to one
// decimal.
int32_t FontPointSizeTenths(double size)
{
    return Vb::CLng(size * 10.0);
}

bool ShowFontDialog(QFont& font, intptr_t deviceContext, QWidget* owner, int32_t& colour, int minSize,
                    int maxSize, int32_t& flags)
{
    const int32_t asked = FontDialogFlags(deviceContext, colour, minSize, maxSize, flags);
    QFont initial = font;
    // Qt reports -1 as the point size of a font set in pixels; 8.25 then stands in.
    const double size = font.pointSizeF() > 0 ? font.pointSizeF() : 8.25;
    initial.setPointSizeF(FontPointSizeTenths(size) / 10.0);
    QFontDialog dialog(initial, owner);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QFont chosen = dialog.selectedFont();
    double chosenSize = FontPointSizeTenths(chosen.pointSizeF() > 0 ? chosen.pointSizeF() : size) / 10.0;
    // The Qt dialog is not given the limits, so they are applied to its result: with a maximum of
    // 72, a chosen 96 becomes 72.
    if (asked & CF_LIMITSIZE) {
        if (minSize > 0 && chosenSize < minSize)
            chosenSize = minSize;
        if (maxSize > 0 && chosenSize > maxSize)
            chosenSize = maxSize;
    }
    // Attributes are copied one by one, so others the caller set on font, such as letter spacing,
    // stay as they were.
    font.setFamily(chosen.family());
    font.setWeight(chosen.weight());
    font.setBold(chosen.bold());
    font.setItalic(chosen.italic());
    font.setUnderline(chosen.underline());
    font.setStrikeOut(chosen.strikeOut());
    font.setPointSizeF(chosenSize);
    flags = asked;
    return true;
}

// One object for the whole run, passed to the module with each print dialog.
PrinterMode& LastPrinterMode()
{
    static PrinterMode mode;
    return mode;
}

// Starts default-constructed; a runner assigned through this reference goes to the module with the
// next print dialog.
PrintDialogRunner& printDialogRunner()
{
    static PrintDialogRunner runner;
    return runner;
}

bool ShowPrintDialog(QPrinter*& deviceContext, int16_t& printRange, bool noPageNumbers, int16_t& fromPage,
                     int16_t& toPage, bool noSelection, int16_t& copies, bool showPrintToFile,
                     bool disablePrintToFile, bool& printToFile, bool& collate, bool noWarning, QWidget* owner,
                     QPrinter* printerObject, int32_t flags)
{
    PrintModule* module = printModule(true);
    // Without the module the right side is not evaluated: the result is false and the caller's
    // references stay unchanged.
    return module
           && module->showPrintDialog(deviceContext, printRange, noPageNumbers, fromPage, toPage, noSelection,
                                      copies, showPrintToFile, disablePrintToFile, printToFile, collate, owner,
                                      printerObject, LastPrinterMode(), printDialogRunner());
}

// Returns nullptr for a null printer, without asking for the module, and also when the module
// cannot be opened.
QPagedPaintDevice* PrinterDevice(QPrinter* printer)
{
    PrintModule* module = printer ? printModule(false) : nullptr;
    return module ? module->paintDevice(printer) : nullptr;
}

bool PrinterFailed(QPrinter* printer)
{
    // A null printer or an unavailable module counts as failed, so a false result means the module
    // was asked and reported no failure.
    PrintModule* module = printer ? printModule(false) : nullptr;
    return !module || module->failed(printer);
}

} // namespace mCommonDialog
