// Qt's print dialog and printer behind the program's print interface.
#include "core/PrintModule.h"

#include <QDialog>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>
#include <memory>

namespace mCommonDialog {
namespace {

// Runs the print dialog on a printer that the module itself owns, and hands that printer out
// through deviceContext. The caller gets a borrowed pointer, valid as long as the module, and must
// not delete it.
class QtPrintModule final : public PrintModule {
public:
    bool showPrintDialog(QPrinter*& deviceContext, int16_t& printRange, bool noPageNumbers, int16_t& fromPage,
                         int16_t& toPage, bool noSelection, int16_t& copies, bool showPrintToFile,
                         bool disablePrintToFile, bool& printToFile, bool& collate, QWidget* owner,
                         QPrinter* printerObject, PrinterMode& mode, const PrintDialogRunner& run) override
    {
        // One printer for the run: the next dialog opens on the printer and settings last chosen.
        QPrinter& printer = *m_printer;
        // mode carries settings from one accepted dialog to the next. Until valid is set, at the
        // end of an accepted run, the printer keeps its own settings.
        if (mode.valid) {
            printer.setCopyCount(mode.copies);
            printer.setCollateCopies(mode.collate);
            printer.setPageOrientation(QPageLayout::Orientation(mode.orientation));
            printer.setPageSize(QPageSize(QPageSize::PageSizeId(mode.pageSizeId)));
        }
        // A count of 0 or 1 leaves the earlier one standing: with mode.copies 3 and copies 1 the
        // dialog opens at 3.
        if (copies > 1)
            printer.setCopyCount(copies);
        printer.setCollateCopies(collate);
        // Range codes are 0 for all pages, 1 for a page range and 2 for the selection. The switch
        // after the dialog maps them back and must stay in step.
        switch (printRange) {
        case 1: printer.setPrintRange(QPrinter::PageRange); break;
        case 2: printer.setPrintRange(QPrinter::Selection); break;
        default: printer.setPrintRange(QPrinter::AllPages); break;
        }
        // The printer is reused, so a missing or reversed range has to be reset to 0, 0, or the
        // previous run's pages would remain.
        if (fromPage >= 1 && toPage >= fromPage)
            printer.setFromTo(fromPage, toPage);
        else
            printer.setFromTo(0, 0);

        QPrintDialog dialog(&printer, owner);
        dialog.setMinMax(1, 65535);
        QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintCollateCopies
                                                           | QAbstractPrintDialog::PrintShowPageSize;
        if (!noPageNumbers)
            options |= QAbstractPrintDialog::PrintPageRange;
        if (!noSelection)
            options |= QAbstractPrintDialog::PrintSelection;
        if (showPrintToFile && !disablePrintToFile)
            options |= QAbstractPrintDialog::PrintToFile;
        dialog.setOptions(options);
        // A given run callback stands in for exec(). On cancel the method leaves before writing to
        // any of the caller's variables.
        if ((run ? run(dialog) : dialog.exec()) != QDialog::Accepted)
            return false;

        deviceContext = &printer;
        switch (printer.printRange()) {
        case QPrinter::PageRange: printRange = 1; break;
        case QPrinter::Selection: printRange = 2; break;
        default: printRange = 0; break;
        }
        // The dialog accepts pages up to 65535, but int16_t ends at 32767. Page 40000 is therefore
        // held at 32767 instead of wrapping to a negative number.
        fromPage = int16_t(std::min(printer.fromPage(), 32767));
        toPage = int16_t(std::min(printer.toPage(), 32767));
        printToFile = !printer.outputFileName().isEmpty();
        mode.valid = true;
        mode.copies = printer.copyCount();
        mode.collate = printer.collateCopies();
        mode.orientation = int(printer.pageLayout().orientation());
        mode.pageSizeId = int(printer.pageLayout().pageSize().id());
        mode.resolution = printer.resolution();
        copies = int16_t(mode.copies);
        collate = mode.collate;
        // The second printer is optional and receives the chosen settings as a copy; deviceContext
        // still points to the module's own printer.
        if (printerObject) {
            printerObject->setCopyCount(mode.copies);
            printerObject->setPageOrientation(QPageLayout::Orientation(mode.orientation));
            printerObject->setPageSize(QPageSize(QPageSize::PageSizeId(mode.pageSizeId)));
            printerObject->setResolution(mode.resolution);
        }
        return true;
    }

    QPagedPaintDevice* paintDevice(QPrinter* printer) override { return printer; }

    // A null printer counts as not failed.
    bool failed(QPrinter* printer) override { return printer && printer->printerState() == QPrinter::Error; }

private:
    std::unique_ptr<QPrinter> m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
};

} // namespace
} // namespace mCommonDialog

extern "C" Q_DECL_EXPORT mCommonDialog::PrintModule* quendaPrintModule()
{
    // One module serves the whole process, built on the first call. The caller does not own it.
    static mCommonDialog::QtPrintModule module;
    return &module;
}
