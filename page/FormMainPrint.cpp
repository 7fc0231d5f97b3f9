// The page window's print button.
#include "core/CommonDialogs.h"
#include "page/FormMain.h"

#include <QTextBrowser>
#include <QTextDocument>

int FormMain::ButtonPrint_Click()
{
    // Both kinds of page go through the print dialog, so the learner can choose the printer or
    // cancel; an HTML page does not pass through the picture buffer, it is laid out anew for paper.
    QPrinter* printer = nullptr;
    int16_t range = 0, fromPage = 0, toPage = 0, copies = 1;
    bool toFile = false, collate = false;
    if (!mCommonDialog::ShowPrintDialog(printer, range, true, fromPage, toPage, true, copies, true, false, toFile,
                                        collate, false, this, nullptr, 0)
        || !printer)
        return 0;
    QPagedPaintDevice* device = mCommonDialog::PrinterDevice(printer);
    if (!device)
        return 0;
    // The page shown in a browser (a part's HTML page, or the online page) prints from its document.
    for (QTextBrowser* browser : {WebBrowser1, WebBrowser2})
        if (!browser->isHidden()) {
            browser->document()->print(device);
            return mCommonDialog::PrinterFailed(printer) ? 0 : 1;
        }
    return buffer.PrintPage(*device);
}
