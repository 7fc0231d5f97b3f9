// The demo's role-play test as a learner meets it: the test icon of a unit page, the first name
// chosen, the three boxes and the other role's line; the right sentence said turns green and the
// reply plays, a wrong one turns red, Ignore moves on, Exit closes. The recogniser is scripted.
#include "TestEnv.h"

#include "audio/FakeSpeechEngine.h"
#include "audio/SR.h"
#include "content/PathManager.h"
#include "controls/Button.h"
#include "controls/PictureScrollBar.h"
#include "core/FormShowMsg.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "movies/FormRolePlayTest1.h"
#include "movies/MoviePlayerWindow.h"
#include "page/FormMain.h"
#include "page/PagePointer.h"
#include "page/PageServices.h"
#include "platform/PeResources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTextEdit>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

using Movies::FormRolePlayTest1;

namespace {

// Walks the role-play test from a click on a page icon to its exit, using the built demo edition
// and a speech engine that hears whatever the test feeds it. The fixture puts the engine, folders,
// resource library and recording hooks in place. The page click leads to the role choice hook,
// which queues the walk and opens the test window; the walk then speaks and clicks while that
// window is open. Much of this state is global, so TearDown has to undo it in order.
class RolePlayTestDemo : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        const QString edition = QStringLiteral(QUENDA_BINARY_DIR "/demo/content/edition/");
        const QString dll = QStringLiteral(QUENDA_BINARY_DIR "/demo/resources/Lindmoor32.dll");
        if (!QDir(edition).exists() || !QFile::exists(dll))
            GTEST_SKIP() << "the demo edition is not built";
        auto engine = std::make_unique<Audio::FakeSpeechEngine>();
        // Ownership moves to Audio on the next line, so the plain pointer is taken first. It stays
        // usable until TearDown replaces the engine.
        fake = engine.get();
        Audio::setSpeechEngine(std::move(engine));
        ProgramState& s = programState();
        s.ProgramFolder = dir();
        s.MediaFolder = edition;
        s.TempFolder = dir() + "tmp/";
        QDir().mkpath(s.TempFolder);
        QDir().mkpath(dir() + "Res/UNI");
        for (const QString& f : QDir(edition + "Res/UNI").entryList(QDir::Files))
            QFile::copy(edition + "Res/UNI/" + f, dir() + "Res/UNI/" + f);
        s.ContentVersion = 2;
        s.ResourceDllName = "Lindmoor32.dll";
        s.ResourceDllHandle = Platform::loadResourceLibrary(dll);
        s.PageArchiveInverted = true;
        s.PackNumber = 2;
        QDir().mkpath(QFileInfo(Module1::PathManager("x.var", false, 0)).absolutePath());
        Services::hooks().showMessageForm = [this](const QString& text, int16_t, bool, int16_t, const QString&) -> int16_t {
            messages.append(text);
            return 1;
        };
        Movies::installMovieWindows();
        // Stands in for playing the sound and returns at once. The colour has to be read here,
        // during the play, because the step has already moved on when settle() returns. A negative
        // okBox() is no index into TextSR and is left out.
        FormRolePlayTest1::hooks().playaFile = [this](const QString& file, const QString& from, const QString&, bool) {
            plays << qMakePair(QFileInfo(file).exists(), from.toInt());
            if (FormRolePlayTest1* w = FormRolePlayTest1::current(); w && w->okBox() >= 0)
                okColourAtPlay << w->TextSR[w->okBox()]->palette().color(QPalette::Text);
        };
    }
    void TearDown() override
    {
        FormRolePlayTest1::hooks().playaFile = nullptr;
        // The forms go before the library is freed, so none is alive when its resources disappear.
        // TearDown also runs when SetUp skipped the test, and then this fixture has loaded no
        // library, hence the check of the handle.
        delete FormMain::instance();
        FormShowMsg::Unload();
        if (programState().ResourceDllHandle)
            Platform::freeResourceLibrary(programState().ResourceDllHandle);
        Audio::setSpeechEngine(nullptr);
        QuendaTest::TearDown();
    }
    // Runs five passes, since an event handled in one pass can post work for the next. It does not
    // wait for time to go by, so a longer delay needs waitWithEvents.
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    Audio::FakeSpeechEngine* fake = nullptr;
    QList<QPair<bool, int>> plays; ///< (the model sound was there, its start ms)
    QList<QColor> okColourAtPlay;
};

TEST_F(RolePlayTestDemo, TheTestIconInEveryUnit)
{
    for (const char* unit : {"U02", "U03"}) {
        SCOPED_TRACE(unit);
        plays.clear();
        okColourAtPlay.clear();
        setDemoBook("T2", unit, {{"Lesson", "L", "Lesson", 0, 0}});
        programState().PackNumber = 2;
        FormMain::showFormMain();
        FormMain* f = FormMain::instance();
        ASSERT_NE(f, nullptr);
        const QList<PageObjectRecord> page = f->model.PageObjects;
        int icon = -1;
        // The test icon is known by both its type and an ExtraValue of 1; with several matches the
        // last one is taken.
        for (int i = 0; i < page.size(); ++i)
            if (page[i].ObjectType == OTRolePlay && page[i].ExtraValue == 1)
                icon = i;
        ASSERT_GE(icon, 0) << "no role-play test icon";
        // The names follow the first colon: "dlg.wav:Sara,Ali," leaves "Sara,Ali,", whose first
        // two parts are Sara and Ali.
        const QString names = trimField(page[icon].Text).section(u':', 1);
        const QString first = names.section(u',', 0, 0), second = names.section(u',', 1, 1);

        // The role choice's Start in test context with the first name chosen.
        bool walked = false;
        // The walk is queued before showRolePlayTest is called, because that call has to handle
        // events until the window closes: the timer fires inside it, and walked is checked
        // straight after the click. An ASSERT leaves just the walk, and without the guard that
        // closes the window the call would go on waiting.
        Services::hooks().showRolePlayStart = [&, f](const QString&) {
            EXPECT_EQ(programState().RolePlayContext, 1);
            programState().RolePlayCharacter = 1;
            programState().StopRolePlayRequest = false; // every button of the choice clears it
            QTimer::singleShot(0, [&] {
                // A failed check leaves the walk early: the test window still goes.
                const auto closeLeftOver = qScopeGuard([] {
                    if (FormRolePlayTest1* left = FormRolePlayTest1::current())
                        left->EndMe();
                });
                settle();
                FormRolePlayTest1* w = FormRolePlayTest1::current();
                ASSERT_NE(w, nullptr);
                // The first step runs once the window stands on the screen.
                ASSERT_TRUE(Page::waitWithEvents([&] { return fake->last() != nullptr; }, 5000));
                // Set after the window and its first listening step are confirmed, so it tells
                // that the walk began, not that it reached its end.
                walked = true;
                EXPECT_EQ(w->LabelAnswer->text(), first);
                EXPECT_EQ(w->LabelConstant2->text(), second);
                for (int i = 0; i < 3; ++i) {
                    EXPECT_EQ(w->TextSR[i]->geometry().topLeft(), QPoint(130, 60 + 80 * i));
                    EXPECT_TRUE(w->TextSR[i]->isVisible());
                }
                EXPECT_EQ(w->LabelConstant->y(), 336);
                EXPECT_FALSE(w->LabelConstant->text().isEmpty());
                w->grab().save(QStringLiteral(QUENDA_BINARY_DIR "/screens/roleplay_test_demo_%1.png").arg(unit));

                // A distractor said: red, and the step waits.
                const int ok = w->okBox();
                // The modulo wraps round: with the right sentence in box 2 the wrong one is taken
                // from box 0.
                const int wrong = (ok + 1) % 3;
                ASSERT_NE(fake->last(), nullptr);
                EXPECT_EQ(fake->last()->phrases().size(), 3);
                fake->last()->hear(w->TextSR[wrong]->toPlainText());
                settle();
                EXPECT_EQ(w->TextSR[wrong]->palette().color(QPalette::Text), QColor(255, 0, 0));
                EXPECT_EQ(w->CurrentTurn, 0);
                w->grab().save(QStringLiteral(QUENDA_BINARY_DIR "/screens/roleplay_test_demo_red_%1.png").arg(unit));

                // "Mute Microphone" pressed: the right sentence said is not judged while it is down.
                QTest::mouseClick(w->MyButtonMute, Qt::LeftButton);
                EXPECT_TRUE(w->MyButtonMute->pressedLookShown());
                ASSERT_FALSE(w->Mysr.isNull());
                EXPECT_TRUE(w->Mysr->DisableMic());
                fake->last()->hear(w->TextSR[ok]->toPlainText());
                settle();
                EXPECT_TRUE(plays.isEmpty());
                EXPECT_EQ(w->CurrentTurn, 0);
                EXPECT_NE(w->TextSR[ok]->palette().color(QPalette::Text), QColor(0, 255, 0));
                QTest::mouseClick(w->MyButtonMute, Qt::LeftButton);
                EXPECT_FALSE(w->MyButtonMute->pressedLookShown());
                EXPECT_FALSE(w->Mysr->DisableMic());

                // The right one: green while the reply plays, then the next step.
                fake->last()->hear(w->TextSR[ok]->toPlainText());
                settle();
                ASSERT_EQ(plays.size(), 1);
                EXPECT_TRUE(plays[0].first) << "the reply's sound is not in the book";
                EXPECT_EQ(okColourAtPlay.value(0), QColor(0, 255, 0));
                // A step spans two turns, the learner's and the reply, so the turn goes 0, 2, 4.
                EXPECT_EQ(w->CurrentTurn, 2);

                // Ignore moves on without a word; a mute pressed before stays over the new step.
                QTest::mouseClick(w->MyButtonMute, Qt::LeftButton);
                w->MyButtons[0]->Click();
                settle();
                EXPECT_EQ(w->CurrentTurn, 4);
                ASSERT_NE(fake->last(), nullptr);
                // The right box is asked for again, since ok belongs to the first step's draw.
                fake->last()->hear(w->TextSR[w->okBox()]->toPlainText());
                settle();
                EXPECT_EQ(w->CurrentTurn, 4) << "judged while muted";
                EXPECT_EQ(plays.size(), 1);
                // Exit closes.
                w->MyButtons[2]->Click();
                settle();
            });
            Services::hooks().showRolePlayTest(f);
        };
        const PageObjectRecord& o = page[icon];
        const QPoint at((o.Left + o.Right) / 2, (o.Top + o.Bottom) / 2);
        // Scrolls the icon's centre to mid-view; the click point is then taken from the real
        // scroll values. With a centre at 900, a view 600 high and a Max of 450, 600 is wanted,
        // 450 is set and the click lands at 450. The inner max keeps the upper bound from falling
        // below 0, which std::clamp does not allow.
        f->VScroll1->setValue(std::clamp(at.y() - f->PictureMain->height() / 2, 0, std::max(0, f->VScroll1->Max())));
        const QPoint p = at - QPoint(f->HScroll1->Value(), f->VScroll1->Value());
        f->PictureMain_MouseDown(Page::LeftButton, 0, p.x(), p.y());
        f->PictureMain_MouseUp(Page::LeftButton, 0, p.x(), p.y());
        EXPECT_TRUE(walked);
        EXPECT_EQ(FormRolePlayTest1::current(), nullptr);
        EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
        delete FormMain::instance();
    }
}

} // namespace
