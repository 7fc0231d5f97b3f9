// The learner's road into role play in the demo: from the start screen to each unit's dialogue
// page of Book 2, a click on the role-play icon, the role choice (the dialogue's two names and
// "All", Record pressed, Delete disabled), Start, the page playback with the say-the-sentence window
// at the learner's lines ("Graph" to the pronunciation window and back), and the role choice again
// when the run ends. Fake audio clock and
// recogniser; the real windows.
#include "ShellTestSupport.h"
#include "shell/FormSelectBook.h"

#include "audio/AudioBackend.h"
#include "audio/FakeAudioBackend.h"
#include "audio/FakeSpeechEngine.h"
#include "audio/SpeechEngine.h"
#include "audio/windows/FormSR2.h"
#include "audio/windows/FormSentencePronounce3.h"
#include "controls/Button.h"
#include "controls/PictureScrollBar.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "movies/FormRolePlayStart.h"
#include "movies/MoviePlayerWindow.h"
#include "movies/RolePlayChoice.h"
#include "page/FormMain.h"
#include "page/PagePointer.h"
#include "platform/PeResources.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

namespace {

class RolePlayDemoTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        const QString edition = QStringLiteral(QUENDA_BINARY_DIR "/demo/content/edition/");
        const QString resources = QStringLiteral(QUENDA_BINARY_DIR "/demo/resources/");
        if (!QFile::exists(edition + "123.tzh/AVI/T2U02.avi") || !QFile::exists(resources + "Help.dll"))
            GTEST_SKIP() << "the demo edition is not built";
        Audio::setAudioBackend(std::make_unique<Audio::FakeAudioBackend>());
        Audio::setSpeechEngine(std::make_unique<Audio::FakeSpeechEngine>());
        useInstalledDemo(dir(), 2, "Lindmoor32.dll", true);
        ProgramState& s = programState();
        s.ContentVersion = 2;
        s.UseMciSound = true;
        s.PageArchiveInverted = true;
        Lock::SaveOptionFlag("Transition", false);
        Services::hooks().showMessageForm = [this](const QString& text, int16_t, bool, int16_t, const QString&) -> int16_t {
            shown.append(text);
            return 1;
        };
        FormMain::install();
        Shell::installStartScreen();
        Movies::installMovieWindows();
        QDir().mkpath(QUENDA_BINARY_DIR "/screens");
    }
    void TearDown() override
    {
        Movies::resetMoviePlayers();
        delete FormMain::instance();
        Shell::destroyStartScreen();
        if (programState().ResourceDllHandle)
            Platform::freeResourceLibrary(programState().ResourceDllHandle);
        Audio::setSpeechEngine(nullptr);
        Audio::setAudioBackend(nullptr);
        ShellTest::TearDown();
    }
    QStringList shown;
};

/// Clicks a picture button as the learner does.
void press(Button* b)
{
    const QPoint c = b->rect().center();
    QTest::mousePress(b, Qt::LeftButton, {}, c);
    QTest::mouseRelease(b, Qt::LeftButton, {}, c);
}

TEST_F(RolePlayDemoTest, TheRolePlayIconLeadsThroughTheRoleChoiceIntoThePagePlaybackInEveryUnit)
{
    Services::hooks().showFormSelectBook();
    ASSERT_NE(Shell::startScreen(), nullptr);
    Shell::startScreen()->ButtonPush_Click(2);
    FormMain* f = FormMain::instance();
    ASSERT_NE(f, nullptr);
    for (const QString unit : {"U01", "U02", "U03"}) {
        SCOPED_TRACE(unit.toStdString());
        const QString key = "T2" + unit + "L01";
        f->WebBrowser1_BeforeNavigate2(QUrl(key + "_GO"));
        ASSERT_EQ(programState().CurrentPageKey, key);
        PageObjectRecord role;
        for (const PageObjectRecord& o : f->model.PageObjects)
            if (o.ObjectType == OTRolePlay && o.ExtraValue == 0) {
                role = o;
                break;
            }
        ASSERT_EQ(role.ObjectType, OTRolePlay);
        const QString text = role.Text.trimmed();
        const QStringList names = RolePlayChoice::roleNames(text);
        ASSERT_EQ(names.size(), 2) << text.toStdString();
        // The last unit takes every part ("All"), the others the first name: the learner's lines are
        // the lines of that speaker.
        const int row = unit == u"U03" ? 2 : 0;
        QStringList learnersLines;
        for (const PageObjectRecord& o : f->model.PageObjects)
            if (o.ObjectType == OTSoundHyperlink && o.Associate == 14 && o.PicID.trimmed() == RolePlayChoice::soundName(text)
                && (row == 2 || o.Color == 1))
                learnersLines << o.Text.trimmed().section("//", 1).trimmed();
        ASSERT_FALSE(learnersLines.isEmpty());

        int choices = 0, speechWindows = 0, runsWithoutLines = 0;
        QStringList listed, sentences;
        bool recordPressed = false, deleteEnabled = true, audioBarHidden = false;
        QTimer driver;
        QStringList graphed;
        bool speechOpenAfterGraph = false;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            if (FormSentencePronounce3* p = FormSentencePronounce3::current()) {
                // "Graph": the pronunciation window on the same sentence
                if (p->isVisible() && !p->property("seen").toBool()) {
                    p->setProperty("seen", true);
                    graphed << p->TextSentence->toPlainText();
                    QTimer::singleShot(0, p, [p] { p->MyButtons_Click(3); });
                }
                return;
            }
            if (FormSR2* sr = FormSR2::current()) {
                // the learner's line: the say-the-sentence window over the page
                if (sr->isVisible() && sentences.size() == speechWindows) {
                    ++speechWindows;
                    sentences << sr->TextSentence->toPlainText();
                    audioBarHidden = f->HScrollAudio && f->HScrollAudio->isHidden();
                    if (speechWindows == 1)
                        sr->grab().save(QStringLiteral(QUENDA_BINARY_DIR "/screens/role_play_%1_speech.png").arg(unit));
                    const bool graph = speechWindows == 1;
                    QTimer::singleShot(0, sr, [&, sr, graph] {
                        if (graph) {
                            emit sr->MyButtons[0]->Click(); // "Graph", back when the learner closes it
                            speechOpenAfterGraph = FormSR2::current() == sr && sr->isVisible();
                        }
                        sr->MyButtons_Click(2);
                    });
                }
                return;
            }
            Movies::FormRolePlayStart* d = Movies::FormRolePlayStart::current();
            if (!d || !d->isVisible())
                return;
            if (d->property("seen").toBool()) {
                // Start came back without a run (no lines): leave rather than wait for ever
                if (d->property("started").toBool() && !programState().RolePlayRunning && !d->property("left").toBool()) {
                    d->setProperty("left", true);
                    ++runsWithoutLines;
                    QTimer::singleShot(0, d, [d] { press(d->MyButtons[1]); });
                }
                return;
            }
            d->setProperty("seen", true);
            ++choices;
            if (choices == 1) {
                for (int i = 0; i < d->ListChars->count(); ++i)
                    listed << d->ListChars->item(i)->text();
                recordPressed = d->MyButtonMedia[1]->Value() == 1 && d->MyButtonMedia[0]->Value() == 0;
                deleteEnabled = d->MyButtons[0]->Enabled();
                d->grab().save(QStringLiteral(QUENDA_BINARY_DIR "/screens/role_play_%1_choice.png").arg(unit));
                const QRect first = d->ListChars->visualItemRect(d->ListChars->item(row));
                QTest::mouseClick(d->ListChars->viewport(), Qt::LeftButton, {}, first.center());
                // Start, after this tick: the run nests inside the click and the driver must tick on
                QTimer::singleShot(0, d, [&, d] {
                    d->setProperty("started", true);
                    press(d->MyButtons[2]);
                });
            } else {
                QTimer::singleShot(0, d, [d] { press(d->MyButtons[1]); }); // Exit from the choice shown again
            }
        });
        driver.start(10);
        const QPoint centre((role.Left + role.Right) / 2, (role.Top + role.Bottom) / 2);
        f->VScroll1->setValue(std::clamp(centre.y() - f->PictureMain->height() / 2, 0, std::max(0, f->VScroll1->Max())));
        const QPoint at = centre - QPoint(f->HScroll1->Value(), f->VScroll1->Value());
        f->PictureMain_MouseDown(Page::LeftButton, 0, at.x(), at.y());
        f->PictureMain_MouseUp(Page::LeftButton, 0, at.x(), at.y());
        driver.stop();

        EXPECT_EQ(listed, names + QStringList{"All"});
        EXPECT_TRUE(recordPressed);
        EXPECT_FALSE(deleteEnabled);
        // the run went through the learner's lines and came back to the role choice
        EXPECT_EQ(runsWithoutLines, 0);
        EXPECT_EQ(sentences, learnersLines);
        EXPECT_EQ(graphed, learnersLines.mid(0, 1));
        EXPECT_TRUE(speechOpenAfterGraph);
        EXPECT_TRUE(audioBarHidden);
        EXPECT_EQ(choices, 2);
        EXPECT_EQ(Movies::FormRolePlayStart::current(), nullptr);
        EXPECT_EQ(programState().RolePlayCharacter, -1);
        EXPECT_FALSE(programState().RolePlayRunning);
    }
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
}

} // namespace
