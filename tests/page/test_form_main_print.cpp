// The print button: a picture page and an HTML page printed to a PDF file through the print
// dialog, and a cancelled dialog that prints nothing.
#include "FormMainFixture.h"
#include "controls/Button.h"
#include "core/CommonDialogs.h"

#include <QDialog>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextBrowser>

namespace {

class FormMainPrintTest : public FormMainTest {
protected:
    void TearDown() override
    {
        mCommonDialog::printDialogRunner() = nullptr;
        FormMainTest::TearDown();
    }
    /// Answers the next print dialogs: confirmed onto a PDF file, or cancelled.
    void answerPrintDialog(bool confirm, const QString& pdf)
    {
        mCommonDialog::printDialogRunner() = [this, confirm, pdf](QPrintDialog& d) {
            ++dialogs;
            d.printer()->setOutputFormat(QPrinter::PdfFormat);
            d.printer()->setOutputFileName(pdf);
            d.printer()->setPageSize(QPageSize(QPageSize::A4));
            d.printer()->setPageOrientation(QPageLayout::Portrait);
            return confirm ? int(QDialog::Accepted) : int(QDialog::Rejected);
        };
    }
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static int pages(const QByteArray& pdf)
    {
        return int(QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
    }
    int dialogs = 0;
};

TEST_F(FormMainPrintTest, PicturePageAndHtmlPagePrintToPdfThroughTheDialog)
{
    FormMain* f = open();
    f->ButtonUnitnavigator[2]->Click(); // unit 1, lesson part: a picture page 900 by 700
    ASSERT_EQ(key(), "T2U01L01");

    const QString picturePdf = dir() + "picture.pdf";
    answerPrintDialog(true, picturePdf);
    f->ButtonPrint->Click();
    EXPECT_EQ(dialogs, 1);
    const QByteArray picture = read(picturePdf);
    ASSERT_TRUE(picture.startsWith("%PDF")) << "the picture page is printed";
    // A4 holds about 1270 rows of a 900-pixel-wide page: the 700 rows fit one sheet.
    EXPECT_EQ(pages(picture), 1);
    EXPECT_TRUE(picture.contains("/Subtype /Image")) << "the page is printed as its picture";
    EXPECT_EQ(key(), "T2U01L01") << "printing leaves the learner on the page";

    f->CmdTab[2]->Click(); // Grammar: an HTML page
    ASSERT_FALSE(f->WebBrowser1->isHidden());
    const QString htmlPdf = dir() + "html.pdf";
    answerPrintDialog(true, htmlPdf);
    f->ButtonPrint->Click();
    EXPECT_EQ(dialogs, 2);
    const QByteArray html = read(htmlPdf);
    ASSERT_TRUE(html.startsWith("%PDF")) << "the HTML page is printed";
    EXPECT_EQ(pages(html), 1);
    EXPECT_FALSE(html.contains("/Subtype /Image")) << "an HTML page prints from its document, as text";
    EXPECT_TRUE(html.contains("/Font")) << "an HTML page prints from its document, as text";
}

TEST_F(FormMainPrintTest, CancelledDialogPrintsNothing)
{
    FormMain* f = open();
    f->ButtonUnitnavigator[2]->Click();
    const QString pdf = dir() + "cancelled.pdf";
    answerPrintDialog(false, pdf);
    f->ButtonPrint->Click();
    f->CmdTab[2]->Click();
    f->ButtonPrint->Click();
    EXPECT_EQ(dialogs, 2);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(f->ButtonPrint_Click(), 0);
}

} // namespace
