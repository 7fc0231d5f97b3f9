// The voice-command hub on the scripted recogniser and voice: registration, presses, the fade, the
// muting around speech, and a message box closed by voice.
#include "audio/AudioDevice.h"
#include "audio/FakeSpeechEngine.h"
#include "audio/windows/AudioServices.h"
#include "audio/windows/FormVoiceCommand.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/Options.h"
#include "core/windows/FormPopUp.h"
#include "core/windows/FormSettings.h"
#include "core/windows/MessageForm.h"
#include "TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QCheckBox>
#include <QAction>
#include <QListWidget>
#include <QRadioButton>
#include <QPainter>
#include <QTest>
#include <QTimer>

using Audio::FakeSpeechEngine;
using Audio::FakeTextToSpeech;

namespace {

// Runs the voice-command form on a scripted recogniser and scripted voices, so no test here needs
// a sound device. A test registers words through the form or the service hooks, ends the greeting
// with finish() on the first voice, and then calls hear() on the recogniser to play the learner.
// The greeting has to end first, because the microphone is off while a voice speaks. What follows
// is read from the form, from its log or from a Pressed object.
class VoiceCommandWindow : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        auto engine = std::make_unique<FakeSpeechEngine>();
        // Taken before the engine is moved away: the speech layer owns it from then on, and this
        // pointer is good until TearDown replaces the engine.
        fake = engine.get();
        Audio::setSpeechEngine(std::move(engine));
        // Each voice the program asks for is noted in order of making, so first() is the greeting
        // and last() the newest. The caller owns the voice.
        Audio::setTextToSpeechMaker([this] {
            auto voice = std::make_unique<FakeTextToSpeech>();
            voices << voice.get();
            return voice;
        });
        programState().TempFolder = dir();
        programState().VoiceCommandAvailable = true;
        programState().VoiceCommandOn = true;
        Audio::installVoiceCommands();
    }
    void TearDown() override
    {
        // The form goes first, while the recogniser and the voice maker it works with are still in
        // place.
        Services::hooks().unloadVoiceCommandForm();
        // The maker captures this fixture, so it must not outlive it.
        Audio::setTextToSpeechMaker({});
        Audio::setSpeechEngine(nullptr);
        QuendaTest::TearDown();
    }
    // The first call loads the form and later calls give the same one, so tests may call this
    // freely without losing its state.
    FormVoiceCommand* form() { return static_cast<FormVoiceCommand*>(Services::hooks().loadVoiceCommandForm()); }
    // Needs at least one line in the log: on an empty list item(-1) gives null.
    QString lastLog() { return form()->List1->item(form()->List1->count() - 1)->text(); }

    FakeSpeechEngine* fake = nullptr;
    // Not owned. An entry is good for as long as the program keeps that voice.
    QList<FakeTextToSpeech*> voices;
};

// Stands in for a window that takes commands. It notes control and index run together, so a click
// on MyButtons with index 2 reads "MyButtons2"; the kind of act is not noted.
struct Pressed : QObject {
    QStringList actions;
    void install(int formId)
    {
        // The object passes itself as the owner of the target, so its destruction ends the
        // registration, which the test with two windows of one number relies on.
        VoiceCommands::installTarget(formId, this, {[this](const VoiceCommands::Action& a) {
                                                         actions << a.control + QString::number(a.index);
                                                     },
                                                     {}});
    }
};

} // namespace

// An ordinary list replaces the words, the window number and the recogniser's phrases together. A
// reserved word is logged under the caller's name but switches the microphone alone, so the list
// and number of window 3 survive a call from 18.
TEST_F(VoiceCommandWindow, RegistrationKeepsTheListAndIdUnlessAReservedWordOrDisabled)
{
    FormVoiceCommand* f = form();
    EXPECT_TRUE(programState().VoiceCommandRunning);
    f->setVoiceCommand("Exit/Close", 3, true);
    EXPECT_EQ(f->CommandWords, QStringList({"Exit", "Close"}));
    f->setVoiceCommand("Exit/Close/", 3, true);
    EXPECT_EQ(f->CommandWords, QStringList({"Exit", "Close"}));
    EXPECT_EQ(programState().VoiceCommandFormId, 3);
    EXPECT_EQ(lastLog(), QStringLiteral("Products SRWordCommands: Exit/Close......"));
    EXPECT_EQ(fake->last()->phrases(), QStringList({"Exit", "Close"}));

    f->setVoiceCommand("VoiceCommandDeactive", 18, false);
    EXPECT_EQ(lastLog(), QStringLiteral("SentencePronounce SRWordCommands: VoiceCommandDeactive Mic Disabled"));
    EXPECT_TRUE(f->Mysr.DisableMic());
    EXPECT_FALSE(f->Mysr.Enabled());
    EXPECT_EQ(programState().VoiceCommandFormId, 3);
    EXPECT_EQ(f->CommandWords, QStringList({"Exit", "Close"}));

    // The count of log lines is compared because an ignored call must not even leave a line.
    const int lines = f->List1->count();
    f->setVoiceCommand("Ok/Cancel", 14, true); // disabled: ignored entirely
    EXPECT_EQ(f->List1->count(), lines);
    EXPECT_EQ(programState().VoiceCommandFormId, 3);

    f->setVoiceCommand("VoiceCommandEnabled", 18, true);
    f->setVoiceCommand("VoiceCommandActive", 18, true);
    EXPECT_FALSE(f->Mysr.DisableMic());
    EXPECT_EQ(lastLog(), QStringLiteral("SentencePronounce SRWordCommands: VoiceCommandActive Mic Enabled"));
}

TEST_F(VoiceCommandWindow, AHeardPhrasePressesTheRegisteringWindowOrOnlyLogs)
{
    Pressed window;
    window.install(14);
    Services::hooks().setVoiceCommand("Ok/Cancel/Yes/No/Close window/Close/Exit/", 14, true);
    FormVoiceCommand* f = form();
    // The assistant's greeting ends first; until then the microphone is off.
    ASSERT_FALSE(voices.isEmpty());
    // The greeting is still being spoken, so a word that is in the list must press nothing.
    fake->last()->hear("No");
    EXPECT_TRUE(window.actions.isEmpty());
    voices.first()->finish();
    fake->last()->hear("No");
    EXPECT_EQ(window.actions, QStringList({"MyButtons2"}));
    EXPECT_EQ(f->LabelPhrase->text(), QStringLiteral("No"));
    EXPECT_EQ(lastLog(), QStringLiteral("MessagePhrase: No"));
    EXPECT_TRUE(f->Timer1->isActive());
    // Letter case counts: the list has "Exit", so "exit" presses nothing and the count stays at 1.
    fake->last()->hear("exit");
    EXPECT_EQ(window.actions.size(), 1);

    // Window 14's target is still installed, but the number registered last chooses who is
    // pressed. Nobody installed one for 2, so the phrase is logged and the count stays the same.
    Services::hooks().setVoiceCommand("Exit Window/Close window/Close/Exit/", 2, true); // no target
    fake->last()->hear("Close");
    EXPECT_EQ(lastLog(), QStringLiteral("AboutUsPhrase: Close"));
    EXPECT_EQ(window.actions.size(), 1);

    // A phrase outside the current list is answered by the assistant's animation.
    fake->last()->hear("Something");
    EXPECT_EQ(f->Agent1->animation(), QStringLiteral("Confused"));
}

// Targets of one number behave like a stack: the newest is pressed, and when it is destroyed the
// one before it takes over.
TEST_F(VoiceCommandWindow, WhenTheNewestWindowOfAnIdClosesTheOneOpenBeforeItTakesTheCommandsBack)
{
    Pressed outer;
    outer.install(14);
    auto inner = std::make_unique<Pressed>();
    inner->install(14);
    Services::hooks().setVoiceCommand("Ok/Cancel/Yes/No/Close window/Close/Exit/", 14, true);
    voices.first()->finish();
    fake->last()->hear("No");
    EXPECT_EQ(inner->actions, QStringList({"MyButtons2"}));
    EXPECT_TRUE(outer.actions.isEmpty());
    inner.reset();
    fake->last()->hear("No");
    EXPECT_EQ(outer.actions, QStringList({"MyButtons2"}));
    // A window that installs itself again stays the one pressed, once.
    Pressed other;
    other.install(14);
    // Installing again moves the window to the top instead of adding it twice. The size is then 2,
    // one press from before and one now; a double entry would make it 3.
    outer.install(14);
    fake->last()->hear("No");
    EXPECT_EQ(outer.actions.size(), 2);
    EXPECT_TRUE(other.actions.isEmpty());
}

// Each tick adds 10 up to 255, then takes 10 away down to 0. The 26th tick would reach 260 and is
// held at 255, the 27th gives 245, and the 52nd would give -5 and is held at 0, where the timer
// stops.
TEST_F(VoiceCommandWindow, OnePhraseFadesTheWindowInAndOutAgain)
{
    FormVoiceCommand* f = form();
    QList<int> alphas;
    f->Timer1->start();
    // The handler is called by hand, so the test doesn't wait for real ticks. The limit of 60 ends
    // the loop if the timer should fail to stop.
    for (int i = 0; i < 60 && f->Timer1->isActive(); ++i) {
        f->Timer1_Timer();
        alphas << f->WindowAlpha;
    }
    EXPECT_EQ(alphas.mid(0, 3), QList<int>({10, 20, 30}));
    EXPECT_EQ(alphas.at(25), 255); // 260 is held at 255
    EXPECT_EQ(alphas.at(26), 245);
    EXPECT_EQ(alphas.last(), 0);
    EXPECT_EQ(alphas.size(), 52);
    EXPECT_FALSE(f->Timer1->isActive());
}

TEST_F(VoiceCommandWindow, TheMicrophoneIsOffWhileTheProgramSpeaks)
{
    Services::hooks().setVoiceCommand("Ok/", 14, true);
    FormVoiceCommand* f = form();
    voices.first()->finish();
    EXPECT_FALSE(f->Mysr.DisableMic());

    f->SpeakaText("Welcome back");
    // SpeakaText has asked for a voice by now, so the newest entry is the one speaking.
    FakeTextToSpeech* voice = voices.last();
    ASSERT_EQ(voice->spoken.size(), 1);
    EXPECT_EQ(voice->spoken[0].flags, 11);
    EXPECT_EQ(voice->spoken[0].format, 22); // no option stored
    EXPECT_TRUE(f->Mysr.DisableMic());
    voice->finish();
    EXPECT_FALSE(f->Mysr.DisableMic());

    f->SpeakaText("   "); // nothing to say
    EXPECT_TRUE(voices.last()->spoken.isEmpty());

    f->Check1->click();
    EXPECT_TRUE(f->Mysr.DisableMic());
    f->Check1->click();
    EXPECT_FALSE(f->Mysr.DisableMic());

    // The assistant's own speech mutes the microphone in the same way as SpeakaText, and its end
    // turns it on again.
    f->Agent1->Speak("Play");
    EXPECT_TRUE(f->Mysr.DisableMic());
    voices.last()->finish();
    EXPECT_FALSE(f->Mysr.DisableMic());
}

TEST_F(VoiceCommandWindow, AfterAWindowTookTheMicrophoneTheNextListIsHeardUnlessTheProgramSpeaks)
{
    Pressed choice;
    choice.install(17);
    FormVoiceCommand* f = form();
    voices.first()->finish(); // the greeting is over
    const QString words = QStringLiteral("Start/Exit/Delete/Play/Record/Exit Window/Close window/Close/Exit/Sara/Ali/");
    // The role choice starts a page role play, which takes the microphone; when it ends the role
    // choice shows again and registers its words.
    Services::hooks().setVoiceCommand("VoiceCommandDeactive", 17, false);
    // Unlike in the registration test, no "VoiceCommandActive" follows. After this word and the
    // new list, commands must be heard again.
    Services::hooks().setVoiceCommand("VoiceCommandEnabled", 17, true);
    Services::hooks().setVoiceCommand(words, 17, true);
    // "Start" presses the role choice's start button (and looks for a role of that name).
    const auto starts = [&] { return choice.actions.count(QStringLiteral("MyButtons2")); };
    fake->last()->hear("Start");
    EXPECT_EQ(starts(), 1);

    // A list registered while the program speaks waits for the end of its voice.
    f->SpeakaText("Welcome back");
    // Registering must not open the microphone in the middle of speech, or the program could hear
    // itself. The count stays at 1 until the voice finishes.
    Services::hooks().setVoiceCommand(words, 17, true);
    fake->last()->hear("Start");
    EXPECT_EQ(starts(), 1);
    voices.last()->finish();
    fake->last()->hear("Start");
    EXPECT_EQ(starts(), 2);

    // Listening switched off by the learner stays off over a new list.
    f->Check1->click();
    Services::hooks().setVoiceCommand(words, 17, true);
    fake->last()->hear("Start");
    EXPECT_EQ(starts(), 2);
}

TEST_F(VoiceCommandWindow, MouthPicturesFollowTheVisemesAndTheEyesBlink)
{
    FormVoiceCommand* f = form();
    f->MouthImagesLoaded = true;
    f->MouthImgList.clear();
    // An empty picture fills place 0, so pictures are numbered from 1.
    f->MouthImgList << QPixmap();
    for (int i = 1; i <= 24; ++i) {
        QPixmap p(8, 8);
        // This colour counts as see-through when a mouth is laid over the face, which the check at
        // pixel 7,7 proves.
        p.fill(QColor(255, 0, 255));
        // The red value carries the picture number times ten; 24 gives 240, which still fits in a
        // colour channel.
        QPainter(&p).fillRect(0, 0, 4, 4, QColor(i * 10, 100, 50)); // the corner shows whose picture
        if (i == 1)
            p.fill(QColor(200, 200, 200));
        f->MouthImgList << p;
    }
    auto shownIndex = [&] {
        const QColor c = f->visemeShown().toImage().pixelColor(0, 0);
        // Picture 1 is the plain grey face. Its red of 200 would read as picture 20, so it is
        // recognised by its whole colour first.
        return c == QColor(200, 200, 200) ? 1 : c.red() / 10;
    };
    // In these cases a viseme that leaves 2 when divided by 6 shows picture 23 and one that leaves
    // 5 shows 24. The others show the picture of their own number, except 0, which shows the face,
    // picture 1.
    const struct {
        int viseme, picture;
    } cases[] = {{0, 1}, {1, 1}, {3, 3}, {2, 23}, {8, 23}, {14, 23}, {20, 23}, {5, 24}, {11, 24}, {17, 24}, {21, 21}};
    for (const auto& c : cases) {
        f->Voice_Viseme(c.viseme);
        EXPECT_EQ(shownIndex(), c.picture) << c.viseme;
        EXPECT_EQ(f->visemeShown().toImage().pixelColor(7, 7), QColor(200, 200, 200)); // the face shows through
    }
    f->Voice_EndStream();
    EXPECT_EQ(shownIndex(), 1);
}

TEST_F(VoiceCommandWindow, CloseWindowSaidToAMessageBoxAnswersTwo)
{
    Services::hooks().loadVoiceCommandForm();
    voices.first()->finish();
    // ShowMessageForm doesn't return until the box is answered, so the phrase is queued beforehand
    // and runs inside the box's own event loop.
    QTimer::singleShot(0, [&] {
        QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 5000);
        // The box may be up before its words are registered, and a phrase heard earlier would go
        // to the list before it.
        QTest::qWaitFor([&] { return programState().VoiceCommandFormId == 14; }, 5000);
        if (fake->last())
            fake->last()->hear("Close window");
    });
    // Closes the box if the phrase did not, so a failure doesn't hang the run.
    QTimer::singleShot(8000, [] {
        if (auto* w = QApplication::activeModalWidget())
            w->close();
    });
    // The table turns "Close window" for window 14 into a click on button 3, and the box then
    // answers 2.
    EXPECT_EQ(Module1::ShowMessageForm("Do you want to go on?", -3355), 2);
}

TEST_F(VoiceCommandWindow, SettingsWordsActOnTheTabShownWithThreeToSixTabs)
{
    // Voice commands are offered here, so the speech page brings the voice-command page with it.
    for (int tabs : {3, 4, 6}) {
        SCOPED_TRACE(tabs);
        // Set before the window is built, as the flags decide its tabs: three at the least, one
        // more with answer checking, and two more with speech settings.
        programState().SpeechSettingsTab = tabs == 6;
        programState().AnswerCheckEnabled = tabs >= 4;
        FormSettings w;
        ASSERT_EQ(FormSettings::TabCount(), tabs);
        w.TabButton1_Click(2);
        FormVoiceCommand* f = form();
        if (!voices.isEmpty())
            voices.first()->finish();
        ASSERT_EQ(programState().VoiceCommandFormId, 22);
        // Seven fixed words, one caption for each tab and eight words of the second tab: 18, 19 or
        // 21 in all.
        EXPECT_EQ(f->CommandWords.size(), 7 + tabs + 8);
        // Starts from the other option, so that the phrase alone can have ticked the second one.
        w.OptionTransition[0]->setChecked(true);
        fake->last()->hear("Transition Off");
        EXPECT_TRUE(w.OptionTransition[1]->isChecked());
        fake->last()->hear("Level 2"); // not a word of this tab
        fake->last()->hear("Backup and Restore"); // the third tab's caption
        EXPECT_EQ(w.CurrentPage(), 3);
        if (tabs == 6) {
            // Showing another tab registers its words, which is why "Level 2" works now and was no
            // command before.
            w.TabButton1_Click(5);
            fake->last()->hear("Level 2");
            EXPECT_TRUE(w.OptionRolePLay[1]->isChecked());
            fake->last()->hear("Voice Commands"); // the sixth tab's caption
            EXPECT_EQ(w.CurrentPage(), 6);
            fake->last()->hear("Play Voice Commands");
            EXPECT_TRUE(w.CheckPlayVoiceCommands->isChecked());
            fake->last()->hear("Play Voice Commands Inactive");
            EXPECT_FALSE(w.CheckPlayVoiceCommands->isChecked());
        }
        Services::hooks().unloadVoiceCommandForm();
        // The pointers belong to the form just unloaded, and first() must be the next round's
        // greeting.
        voices.clear();
    }
}

TEST_F(VoiceCommandWindow, SpokenSettingOpensTheTextToSpeechSettingsOverTheSettingsWindow)
{
    Audio::installAudioServices();
    programState().AnswerCheckEnabled = programState().SpeechSettingsTab = true;
    FormSettings w;
    w.show();
    // Both flags give six tabs, and "Setting" is a word of the sixth.
    w.TabButton1_Click(6);
    voices.first()->finish();
    bool opened = false;
    QWidget* owner = nullptr;
    // Looks for the window while it runs modally; closes it once seen.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->inherits("FormTextToSpeechSetting") && top->isVisible()) {
                poll.stop();
                opened = true;
                owner = top->parentWidget();
                // Saving a picture does not create its folder.
                QDir().mkpath(QUENDA_BINARY_DIR "/screens");
                top->grab().save(QUENDA_BINARY_DIR "/screens/settings_text_to_speech.png");
                top->close();
                return;
            }
    });
    poll.start();
    // Closes the window even if the poll missed it, since hear() below would otherwise not return.
    QTimer::singleShot(5000, [] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->inherits("FormTextToSpeechSetting"))
                top->close();
    });
    // The settings window opens modally inside this call, so the timers above do their work before
    // it comes back.
    fake->last()->hear("Setting");
    poll.stop();
    EXPECT_TRUE(opened); // the window lives only while it runs
    EXPECT_EQ(owner, &w);
    EXPECT_TRUE(w.isVisible()); // the settings window stays open under it
}

TEST_F(VoiceCommandWindow, ThePopupMenuItemsSwitchListeningDictationAndSpokenButtons)
{
    Services::hooks().setVoiceCommand("Ok/", 14, true);
    FormVoiceCommand* f = form();
    voices.first()->finish();
    FormPopUp* popUp = FormPopUp::instance();
    EXPECT_EQ(f->VoiceCommandMenu, popUp->VoiceCommand);
    EXPECT_TRUE(popUp->VoiceCommnadCheck->isChecked());

    // trigger() toggles the item and reports it as a user's choice; setChecked would toggle it
    // without the triggered signal.
    popUp->VoiceCommnadCheck->trigger(); // now unticked
    EXPECT_TRUE(f->Mysr.DisableMic());
    EXPECT_EQ(f->Agent1->animation(), QStringLiteral("StopListening"));
    popUp->VoiceCommnadCheck->trigger();
    EXPECT_EQ(f->Agent1->animation(), QStringLiteral("Startlistening"));

    popUp->FreeDictation->trigger();
    EXPECT_TRUE(f->Mysr.FreeDictation());
    EXPECT_TRUE(fake->last()->dictation());

    // Checked first, so that the stored option can only have come from the menu item.
    EXPECT_FALSE(Lock::GetOptionFlag("PlayVoiceCommands"));
    popUp->PlayVoiceCommand->trigger();
    EXPECT_TRUE(Lock::GetOptionFlag("PlayVoiceCommands"));
    // The menu is one shared instance, so it is removed to keep its ticks out of other tests.
    FormPopUp::unload();
}
