// The demo's own start (pack 6, the Corvane look) as a learner meets its Work Book: the page gives
// her boxes to type into and tick, and the page's own words say so. The Corvane packs read their
// book part by part, from the part archives, whose Work Book picture says to type and tick; the
// book's own archive carries the picture for the packs that take no typing ("Say the word").
#include "ShellTestSupport.h"

#include "content/JoinedArchive.h"
#include "controls/Button.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/Startup.h"
#include "page/FormMain.h"
#include "shell/FormSelectBook.h"

#include <QImage>

namespace {

using CorvaneWorkBookTest = InstalledDemoShellTest;

/// The Work Book picture of unit 1 as the archive pair `index` + `joined` of the book holds it.
QImage workBookPicture(const QString& key, const char* index, const char* joined)
{
    const QString file = Module1::ExtractFileFromJoined(key, programState().TempFolder + "workbook.jpg",
                                                        QString::fromLatin1(index), QString::fromLatin1(joined), true);
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}

TEST_F(CorvaneWorkBookTest, TheWorkBookPageSaysToTypeWhereItGivesBoxes)
{
    Module1::MainDemo();
    Lock::SaveOptionFlag("Transition", true);
    Lock::SaveOptionFlag("ShowHelpMovie", true); // the tutorial's question is not under test
    Services::hooks().showFormUser = [] {};      // nor is the learner list
    ProgramState& s = programState();
    ASSERT_EQ(s.PackNumber, 6) << "the demo's own start: the Corvane look";
    FormSelectBook* start = Shell::startScreen();
    ASSERT_NE(start, nullptr);
    start->show();
    QTest::mouseClick(start->ButtonPush[0], Qt::LeftButton); // Part One
    ASSERT_TRUE(eventsUntil([] { return FormMain::instance() && FormMain::instance()->isVisible(); }));
    FormMain* f = FormMain::instance();
    f->ButtonUnitnavigator_Click(2); // unit 1
    Button* workBook = pageTab(f, "Work Book");
    ASSERT_NE(workBook, nullptr);
    QTest::mouseClick(workBook, Qt::LeftButton);
    const QString key = s.CurrentPageKey;
    ASSERT_TRUE(key.endsWith("U01W01")) << key.toStdString();

    int boxes = 0;
    for (const PageObjectRecord& o : std::as_const(f->model.PageObjects))
        boxes += o.ObjectType == OTTextbox && o.FileType == PageFileCav;
    EXPECT_EQ(boxes, 4) << "part A's boxes to type into";

    // Above part A's first box the page shows its heading and the line of how to answer it: the
    // part archive's words ("Press a box and type the word."), not the book archive's.
    const QImage parts = workBookPicture(key, "Index1.IDX", "Joined1.DLX");
    const QImage book = workBookPicture(key, "Index.IDX", "Joined.DLX");
    ASSERT_FALSE(parts.isNull());
    ASSERT_FALSE(book.isNull());
    const QRect howToAnswer(0, 90, parts.width(), 50);
    ASSERT_NE(parts.copy(howToAnswer), book.copy(howToAnswer)) << "the two pictures say different things there";
    const QImage shown = f->buffer.PictureTemp.convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.copy(howToAnswer), parts.copy(howToAnswer)) << "the page says to type and tick";
    QDir().mkpath(QUENDA_BINARY_DIR "/screens");
    shown.save(QUENDA_BINARY_DIR "/screens/corvane_work_book_pack6.png");
}

} // namespace
