#pragma once
// Printing (Qt's print dialog and printer) lives in the module "print" (core/print/), opened the first
// time something is printed: most runs print nothing and need not load the print libraries at start.
// This header is all the program and the module share, so it holds declarations and inline code only.
#include <QtGlobal>
#include <cstdint>
#include <functional>

class QPagedPaintDevice;
class QPrintDialog;
class QPrinter;
class QWidget;

namespace mCommonDialog {

/// The printer settings of the last confirmed print dialog.
struct PrinterMode {
    bool valid = false;
    int copies = 1;
    bool collate = false;
    int orientation = 0; ///< QPageLayout::Orientation
    int pageSizeId = 0;  ///< QPageSize::PageSizeId
    int resolution = 0;  ///< dots per inch
};

/// Runs a print dialog and returns its result (QDialog::Accepted or Rejected). Empty: the dialog's
/// own exec(). Tests answer for the person here and may point the dialog's printer at a file.
using PrintDialogRunner = std::function<int(QPrintDialog&)>;

/// What the module "print" offers; see ShowPrintDialog in core/CommonDialogs.h for the arguments.
class PrintModule {
public:
    virtual ~PrintModule() = default;
    virtual bool showPrintDialog(QPrinter*& deviceContext, int16_t& printRange, bool noPageNumbers,
                                 int16_t& fromPage, int16_t& toPage, bool noSelection, int16_t& copies,
                                 bool showPrintToFile, bool disablePrintToFile, bool& printToFile, bool& collate,
                                 QWidget* owner, QPrinter* printerObject, PrinterMode& last,
                                 const PrintDialogRunner& run) = 0;
    /// The printer as a device to paint on (QPainter, QTextDocument::print).
    virtual QPagedPaintDevice* paintDevice(QPrinter* printer) = 0;
    /// The printer met an error (the job was not printed whole).
    virtual bool failed(QPrinter* printer) = 0;
};

inline constexpr const char* kPrintModuleName = "print";
inline constexpr const char* kPrintModuleEntry = "quendaPrintModule";

} // namespace mCommonDialog
