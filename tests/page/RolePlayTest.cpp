// The role-play lines of a page sound and the say-the-sentence window on the scripted engine.
#include "audio/FakeSpeechEngine.h"
#include "audio/SR.h"
#include "audio/windows/FormSR2.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/windows/FormPopUp.h"
#include "page/RolePlayScript.h"
#include "TestEnv.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QTextEdit>
#include <QTimer>

namespace {

// Builds one sound line as a page record. Times are in milliseconds and go into text fields, as
// does the line's number, so a test can hand in a blank or padded number.
PageObjectRecord line(const char* sound, const char* number, int from, int to, int speaker, const char* text)
{
    PageObjectRecord o;
    o.ObjectType = OTSoundHyperlink;
    o.Associate = OTScript;
    o.PicID = QString::fromLatin1(sound);
    o.Picmask = QString::fromLatin1(number);
    o.PicDown = QString::number(from);
    o.PicMove = QString::number(to);
    o.Color = speaker;
    o.Text = QString::fromUtf8(text);
    // The place follows from the start time in whole numbers: 2500 gives Top 250 and Bottom 280.
    // The fixed 30 between them is the height the lookup test expects back.
    o.Top = 100 * from / 1000;
    o.Bottom = o.Top + 30;
    return o;
}

class RolePlay : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        auto engine = std::make_unique<Audio::FakeSpeechEngine>();
        // The plain pointer must be taken before the move, which leaves the unique_ptr empty. The
        // engine then belongs to the audio layer, and the test uses this pointer to play the
        // recogniser's part.
        fake = engine.get();
        Audio::setSpeechEngine(std::move(engine));
        ProgramState& s = programState();
        s.EditionNumber = 10;
        s.PackNumber = 2;
        s.ContentVersion = 2;
        s.BookCode = QStringLiteral("L1");
        s.CurrentUser = QStringLiteral("default");
        s.MediaFolder = dir() + QStringLiteral("media/");
        s.ProgramFolder = dir() + QStringLiteral("program/");
        s.TempFolder = dir();
        // Messages are collected instead of shown, so no dialog waits for a click. The lambda
        // holds the fixture's address and must not be called once the fixture is gone.
        Services::hooks().showMessageForm = [this](const QString& text, int16_t, bool, int16_t, const QString&) {
            shown << text;
            return int16_t(1);
        };
    }
    void TearDown() override
    {
        // The engine is given up here, so `fake` must not be used after this line.
        Audio::setSpeechEngine(nullptr);
        QuendaTest::TearDown();
    }
    Audio::FakeSpeechEngine* fake = nullptr;
    QStringList shown;
};

} // namespace

TEST_F(RolePlay, LinesAreCountedListedAndFoundByTheirNumbers)
{
    // Number 3 is missing, one number has a leading blank and one line has none. Two sounds differ
    // from D01.wav, one of them just in letter case.
    const QList<PageObjectRecord> page = {
        line("D01.wav", " 1", 0, 1200, 1, "salam//Hello."),
        line("D01.wav", "2", 1200, 2500, 2, "chetori//How are you?"),
        line("D02.wav", "9", 0, 500, 1, "x//Other sound."),
        line("D01.wav", "4", 2500, 4000, 1, "khoobam//Fine, thanks."),
        line("D01.wav", "", 4000, 4500, 2, "no number"),
        line("d01.WAV", "7", 4500, 5000, 2, "x//Another sound by its name."),
    };
    // The result is the highest number, not the count: three numbered lines of D01.wav give 4.
    // Blanks around the name asked for are dropped, but its case counts, so the 7 of "d01.WAV"
    // stays out.
    EXPECT_EQ(RolePlayScript::GetMaxRolePlay(page, QStringLiteral(" D01.wav ")), 4) << "names as they stand";
    EXPECT_EQ(RolePlayScript::GetMaxRolePlay(page, QStringLiteral("d01.WAV")), 7);
    EXPECT_EQ(RolePlayScript::GetMaxRolePlay(page, QStringLiteral("  ")), 0);
    EXPECT_EQ(RolePlayScript::GetMaxRolePlay({}, QStringLiteral("D01.wav")), 0);
    EXPECT_EQ(RolePlayScript::GetNextRoleStartTime(page, 2, QStringLiteral("D01.wav")), 1200);
    EXPECT_EQ(RolePlayScript::GetNextRoleStartTime(page, 3, QStringLiteral("D01.wav")), 0);
    // Each line gives the part after its "//", closed by one "/". A text without "//" adds
    // nothing, not even the closing slash.
    EXPECT_EQ(RolePlayScript::GetCnCRolePlay(page, QStringLiteral("D01.wav")),
              QStringLiteral("Hello./How are you?/Fine, thanks./"));
    EXPECT_EQ(RolePlayScript::GetCnCRolePlay({line("D03.wav", "1", 0, 9, 1, "no slashes")}, QStringLiteral("D03.wav")),
              QString());

    RolePlayScript::LineProperties p;
    p.EnglishText = QStringLiteral("kept");
    // A number that is not found gives -1 and must leave the caller's text as it was. A found one
    // gives the zero-based place in the page list, here 3 for line number 4.
    EXPECT_EQ(RolePlayScript::GetCurrentAudioProperties(page, QStringLiteral("D01.wav"), 3, p), -1);
    EXPECT_EQ(p.EnglishText, QStringLiteral("kept"));
    EXPECT_EQ(RolePlayScript::GetCurrentAudioProperties(page, QStringLiteral("D01.wav"), 4, p), 3);
    EXPECT_EQ(p.AudioFrom, 2500);
    EXPECT_EQ(p.AudioTo, 4000);
    EXPECT_EQ(p.PrrsonajID, 1);
    EXPECT_EQ(p.CurrentHeight, 30);
    EXPECT_EQ(p.EnglishText, QStringLiteral("Fine, thanks."));
    // The start time goes between the base name and the extension, so two lines of one sound
    // record to different files.
    EXPECT_EQ(RolePlayScript::recordingName(QStringLiteral("A05.wav"), 12500), QStringLiteral("A05_12500.wav"));
}

TEST_F(RolePlay, TimeTextHasNoLeadingZero)
{
    EXPECT_EQ(FormSR2::Mytimeformat(2.5f), QStringLiteral("2.5"));
    EXPECT_EQ(FormSR2::Mytimeformat(0.4f), QStringLiteral(".4"));
    EXPECT_EQ(FormSR2::Mytimeformat(12.25f), QStringLiteral("12.25"));
}

TEST_F(RolePlay, ARecognisedSentenceClosesTheWindowGreen)
{
    ProgramState& s = programState();
    s.SentenceToSay = QStringLiteral("How are you?");
    s.CurrentSoundName = QStringLiteral("A05.wav");
    s.CurrentAudioFrom = 12500;
    s.CurrentAudioTo = 13700;
    QString mark, recording;
    bool closedByRecognition = false;
    // Queued before showModal, which does not return until the window closes. The steps run inside
    // the window's own event loop, and the results go out through the captured locals.
    QTimer::singleShot(0, [&] {
        FormSR2* w = FormSR2::current();
        ASSERT_NE(w, nullptr);
        recording = w->recogniser()->RecordedWaveFileName;
        // 13700 less 12500 is 1200 milliseconds, so 1.2 seconds.
        EXPECT_FLOAT_EQ(w->modelLength(), 1.2f);
        // A false recognition turns the mark red but leaves the window open for the next try.
        fake->last()->emitFalse(QStringLiteral("who are you"));
        EXPECT_EQ(w->recognizedMark, QStringLiteral("Red_rec"));
        // The words heard so far are selected in the sentence, and 600 of the model's 1200
        // milliseconds fill half the gauge.
        fake->last()->emitHypothesis(QStringLiteral("How are"), 600);
        EXPECT_EQ(w->TextSentence->textCursor().selectedText(), QStringLiteral("How are"));
        EXPECT_EQ(w->PictureGage->property("gageText").toString(), QStringLiteral("50%"));
        fake->last()->emitRecognized(QStringLiteral("How are you?"));
        mark = w->recognizedMark;
        // Read inside the callback, so the window must have stopped being the current one by the
        // time the recognition call returns.
        closedByRecognition = FormSR2::current() == nullptr;
    });
    // If recognition does not close the window, button 2 is pressed after five seconds. The test
    // then fails on closedByRecognition instead of hanging in showModal.
    QTimer failSafe;
    failSafe.setSingleShot(true);
    QObject::connect(&failSafe, &QTimer::timeout, [] {
        if (FormSR2* w = FormSR2::current())
            w->MyButtons_Click(2);
    });
    failSafe.start(5000);
    FormSR2::showModal(nullptr);
    EXPECT_TRUE(closedByRecognition);
    EXPECT_EQ(mark, QStringLiteral("Green_rec"));
    EXPECT_TRUE(recording.endsWith(QStringLiteral("/A05_12500.wav"))) << recording.toStdString();
    EXPECT_TRUE(s.RolePlaySentences.isEmpty());
}

TEST_F(RolePlay, ExitAsksTheRunToStopAndAnEmptySentenceSaysSo)
{
    ProgramState& s = programState();
    s.SentenceToSay.clear();
    // Cleared first, so that a true value at the end can come just from the press of button 1.
    s.StopRolePlayRequest = false;
    QTimer::singleShot(0, [] {
        if (FormSR2* w = FormSR2::current())
            w->MyButtons_Click(1);
    });
    FormSR2::showModal(nullptr);
    EXPECT_TRUE(s.StopRolePlayRequest);
    EXPECT_EQ(shown, QStringList{QStringLiteral("Phrase is empty!")});
}

TEST_F(RolePlay, AGaugeNeverDividesByNothing)
{
    ProgramState& s = programState();
    s.SentenceToSay = QStringLiteral("Hello.");
    s.CurrentSoundName = QStringLiteral("A05.wav");
    s.CurrentAudioFrom = 0;
    // Equal times and no model file leave no length to divide 1.5 seconds by; the gauge must then
    // read full.
    s.CurrentAudioTo = 0;
    s.ModelSoundFile.clear();
    FormSR2 w;
    w.SetGage(1.5f);
    EXPECT_EQ(w.PictureGage->property("gageText").toString(), QStringLiteral("100%"));
    w.MyButtons_Click(2);
}

TEST_F(RolePlay, TheSoundScriptMenuHoldsItsItemsAndHandsTheirIndexes)
{
    FormPopUp* popup = FormPopUp::instance();
    const QStringList captions = {"Play Main Voice", "Play My Voice", "Role Play This Item", "Pronounce Check",
                                  "Show Dictionary", "Copy", "Paste", "Save My Voice "};
    // The menu items are numbered from 1 and the captions from 0. The first five items are
    // visible; the last three exist but stay hidden.
    for (int i = 1; i <= 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(popup->SoundScriptPopup[i]->text(), captions[i - 1]);
        EXPECT_EQ(popup->SoundScriptPopup[i]->isVisible(), i <= 5);
    }
    EXPECT_EQ(popup->mnuSoundScript->title(), QStringLiteral("Sound Scripts"));
    QList<int> handed;
    FormPopUp::setSoundScriptHandler([&handed](int i) { handed << i; });
    popup->SoundScriptPopup[3]->trigger();
    popup->SoundScriptPopupSave[11]->trigger();
    // The handler refers to the local list, so it has to be taken away before the test returns.
    FormPopUp::setSoundScriptHandler(nullptr);
    EXPECT_EQ(handed, (QList<int>{3, 11}));
}

TEST_F(RolePlay, TheWindowDrawsItsSentenceAndButtons)
{
    ProgramState& s = programState();
    s.SentenceToSay = QStringLiteral("Nice to meet you.");
    s.CurrentSoundName = QStringLiteral("A05.wav");
    s.CurrentAudioFrom = 1000;
    s.CurrentAudioTo = 2500;
    FormSR2 w;
    w.show();
    // Saving an image does not create missing folders, so the folder is made first.
    QDir().mkpath(QStringLiteral(QUENDA_BINARY_DIR "/screens"));
    const QImage shot = w.grab().toImage();
    shot.save(QStringLiteral(QUENDA_BINARY_DIR "/screens/FormSR2.png"));
    EXPECT_EQ(shot.size(), QSize(639, 200));
    EXPECT_EQ(w.TextSentence->toPlainText(), QStringLiteral("Nice to meet you."));
    // 2500 less 1000 milliseconds, written by the same rule as the other times.
    EXPECT_EQ(w.LabelTimer->text(), QStringLiteral("1.5"));
    w.MyButtons_Click(2);
}
