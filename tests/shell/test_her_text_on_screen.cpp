// Her own Farsi text in the installed demo, as a learner walks it: the demo's own start (the Corvane
// look), Part One, unit 1's lesson, the text tool, a few Farsi words typed and Ok; then the Work Book
// tab and the Lesson tab, which read the page again from her page file. What the page shows of her
// text is compared, as pixels, with what it showed while her typing was fresh.
#include "PageFreePoint.h"
#include "ShellTestSupport.h"

#include "authoring/EditorDialogs.h"
#include "controls/Button.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/Startup.h"
#include "page/FormMain.h"
#include "page/PagePointer.h"
#include "platform/CodePage.h"
#include "shell/FormSelectBook.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>

#include <optional>

namespace {

using HerTextOnScreenTest = InstalledDemoShellTest;

TEST_F(HerTextOnScreenTest, HerFarsiTextShowsThePersianYehAfterThePageIsReadAgain)
{
    Module1::MainDemo();
    Lock::SaveOptionFlag("Transition", true);
    // The tutorial's question comes when the start screen is first activated, which off screen may
    // fall inside the text dialog; it is not under test.
    Lock::SaveOptionFlag("ShowHelpMovie", true);
    Services::hooks().showFormUser = [] {}; // the learner list is not under test
    ProgramState& s = programState();
    ASSERT_EQ(s.PackNumber, 6) << "the demo's own start: the Corvane look";
    FormSelectBook* start = Shell::startScreen();
    ASSERT_NE(start, nullptr);
    start->show();
    QTest::mouseClick(start->ButtonPush[0], Qt::LeftButton); // Part One
    ASSERT_TRUE(eventsUntil([] { return FormMain::instance() && FormMain::instance()->isVisible(); }));
    FormMain* f = FormMain::instance();
    f->ButtonUnitnavigator_Click(2);
    const QString lesson = s.CurrentPageKey;
    ASSERT_TRUE(lesson.endsWith("U01L01")) << lesson.toStdString();
    Button* workBook = pageTab(f, "Work Book");
    Button* lessonTab = pageTab(f, "Lesson");
    ASSERT_NE(workBook, nullptr);
    ASSERT_NE(lessonTab, nullptr);

    for (const char* t : {"بازی کن", "می‌خواهم نمی‌دانم", "کی", "كتاب"}) {
        const QString typed = QString::fromUtf8(t);
        SCOPED_TRACE(typed.toStdString());
        QTest::mouseClick(f->ButtonTools[0], Qt::LeftButton);
        const QPoint at = freePagePoint(f, 160); // room for her words
        ASSERT_GE(at.x(), 0);
        // Any other question is answered No; then the text dialog.
        bool modal = false;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || !w->isVisible())
                return;
            auto* d = qobject_cast<Authoring::FormText*>(w);
            if (!d) {
                if (auto* q = qobject_cast<QDialog*>(w))
                    q->reject();
                return;
            }
            poll.stop();
            modal = true;
            for (QChar c : typed) { // letter by letter, as her keyboard sends them
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                QApplication::sendEvent(d->Text1, &press);
            }
            QTest::mouseClick(d->MyButtons.value(3), Qt::LeftButton);
        });
        poll.start();
        QTest::mouseClick(f->PictureMain, Qt::LeftButton, {}, at);
        eventsUntil([&] { return modal && !QApplication::activeModalWidget(); });
        poll.stop();
        ASSERT_TRUE(modal) << "the text dialog";
        int placed = -1;
        for (int i = 0; i < f->model.PageObjects.size(); ++i)
            if (f->model.PageObjects[i].ObjectType == OTText && f->model.PageObjects[i].FileType == PageFileVar
                && f->model.PageObjects[i].Text == typed)
                placed = i;
        ASSERT_GE(placed, 0);
        const PageObjectRecord object = f->model.PageObjects[placed];
        QCoreApplication::processEvents();
        const QRect where = f->pageView().visibleRect(object);
        const QImage fresh = f->PictureMain->grab(where).toImage();

        QTest::mouseClick(workBook, Qt::LeftButton);
        ASSERT_NE(s.CurrentPageKey, lesson);
        QTest::mouseClick(lessonTab, Qt::LeftButton);
        ASSERT_EQ(s.CurrentPageKey, lesson);
        QCoreApplication::processEvents();
        bool again = false;
        for (const PageObjectRecord& o : std::as_const(f->model.PageObjects))
            again |= o.ObjectType == OTText && o.FileType == PageFileVar && o.Left == object.Left && o.Top == object.Top
                     && Platform::toAnsi(trimField(o.Text)) == Platform::toAnsi(typed);
        ASSERT_TRUE(again) << "read again from her page file, its bytes as they were";
        EXPECT_EQ(f->PictureMain->grab(where).toImage(), fresh) << "the page shows what she typed";
    }
    QDir().mkpath(QUENDA_BINARY_DIR "/screens");
    f->grab().save(QUENDA_BINARY_DIR "/screens/her_farsi_text_corvane.png");
}

} // namespace
