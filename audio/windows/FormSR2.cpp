/*
 * Runs one spoken turn: Form_Load prepares the sentence and the recogniser from the shared program
 * state, and the recogniser's signals then move the highlight, the gauge and the mark. A
 * recognised phrase, Exit, Ignore and Escape all meet in EndTHisForm, which silences the
 * recogniser before the dialog ends. Recording is a second path: StartRecording, the 100 ms ticks
 * of TimerRecord_Timer, StopRecording and commitRecording, with one media control shared by
 * recording and playback. Form_Unload, run by the destructor, closes that control and drops an
 * uncommitted take. Calls to the page and the movie go through hooks(), whose entries may be
 * empty.
 */
#include "audio/windows/FormSR2.h"

#include "audio/AudioBackend.h"
#include "audio/AudioDevice.h"
#include "audio/AudioHelpers.h"
#include "audio/SR.h"
#include "audio/windows/FormSentencePronounce3.h"
#include "audio/windows/FormVoiceCommand.h"
#include "content/PathManager.h"
#include "controls/Button.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "core/Services.h"
#include "platform/SharedFolder.h"
#include "platform/PathResolver.h"
#include "platform/SafeSave.h"
#include "platform/StartCode.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
// A QPointer turns null by itself when the window is destroyed, so current() cannot hand out a
// dead window.
QPointer<FormSR2> g_current;

// Does nothing unless voice commands are both available and switched on, and nothing when the form
// kept in the program state is missing or of another class, because qobject_cast then gives null.
void setVoiceCommandsFor18(const QString& what, bool on)
{
    const ProgramState& s = programState();
    if (!(s.VoiceCommandAvailable && s.VoiceCommandOn))
        return;
    if (auto* vc = qobject_cast<FormVoiceCommand*>(s.VoiceCommandForm))
        vc->setVoiceCommand(what, 18, on);
}
} // namespace

// Made on first use and shared by all windows of this class. An entry nobody has filled is an
// empty std::function, and calling one throws, so callers test an entry before using it.
QUENDA_START_CODE FormSR2::Hooks& FormSR2::hooks()
{
    static Hooks h;
    return h;
}

FormSR2* FormSR2::current()
{
    return g_current.data();
}

// The window lives on the stack: exec() returns after EndTHisForm has called done(), and the
// destructor then runs Form_Unload. A caller learns of an exit from the program state, since the
// dialog result is not passed on.
void FormSR2::showModal(QWidget* owner)
{
    FormSR2 w(owner);
    w.exec();
}

// Builds the controls, the recorder and the ticker first and calls Form_Load last, because
// Form_Load uses them all without checking for null.
FormSR2::FormSR2(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FormSR2"));
    setModal(true);
    setFixedSize(639, 200);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);

    // Created stopped. startTimerMovie2 sets it going, and it then looks at the movie position
    // every 10 ms.
    TimerMovie2 = new QTimer(this);
    TimerMovie2->setInterval(10);
    connect(TimerMovie2, &QTimer::timeout, this, &FormSR2::TimerMovie2_Timer);

    TextSentence = new QTextEdit(this);
    TextSentence->setObjectName(QStringLiteral("TextSentence"));
    TextSentence->setReadOnly(true);
    TextSentence->setFrameShape(QFrame::NoFrame);
    TextSentence->setStyleSheet(QStringLiteral("QTextEdit { background: transparent; color: #C000C0; font: bold 12pt \"Arial\"; }"));
    TextSentence->viewport()->setAutoFillBackground(false);
    connect(TextSentence, &QTextEdit::textChanged, this, &FormSR2::TextSentence_Change);

    PictureRecognized = new QLabel(this);
    PictureRecognized->setObjectName(QStringLiteral("PictureRecognized"));
    PictureRecognized->setGeometry(20, 70, 48, 48);
    PictureGage = new QLabel(this);
    PictureGage->setObjectName(QStringLiteral("PictureGage"));
    PictureGage->setGeometry(93, 130, 493, 10);
    PictureGage->hide();

    const auto label = [this](const char* name, const QString& text, QRect at) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(at);
        l->setStyleSheet(QStringLiteral("color: white; font: 8pt \"Arial\";"));
        return l;
    };
    // The clock's row stands under the mute button, which shares its place in speak mode.
    LabelTotaTime = label("LabelTotaTime", QStringLiteral("Time:"), QRect(20, 183, 40, 17));
    LabelTimer = label("LabelTimer", QStringLiteral("02:04"), QRect(60, 183, 50, 17));
    LabelTimer->setStyleSheet(QStringLiteral("color: #00FF00; font: 12pt \"DSEG7 Classic\", \"LiquidCrystal\";"));
    LabelSec = label("LabelSec", QStringLiteral("Sec"), QRect(110, 183, 24, 17));
    LabelSpeechreco = label("LabelSpeechreco", QStringLiteral("Speech Rec"), QRect(135, 140, 70, 14));

    const auto button = [this](const QString& name) {
        auto* b = new Button(this);
        b->setObjectName(name);
        b->setBackColor(0); // the window's black
        b->setForeColor(0xFFFFFF);
        return b;
    };
    // The position in MyButtons is also the case number in MyButtons_Click and the row order in
    // SetPicturesToControls, so reordering means changing all three.
    for (int i = 0; i < 7; ++i) {
        Button* b = button(QStringLiteral("MyButtons_%1").arg(i));
        b->setIndex(i);
        connect(b, &Button::Click, this, [this, i] { MyButtons_Click(i); });
        MyButtons.append(b);
    }
    MyButtonMute = button(QStringLiteral("MyButtonMute"));
    MyButtonMute->setButtonStyle(1);
    connect(MyButtonMute, &Button::Click, this, &FormSR2::MyButtonMute_Click);
    MyButtonYesNo = button(QStringLiteral("MyButtonYesNo"));
    MyButtonYesNo->setButtonStyle(1);
    MyButtonYesNo->hide();
    connect(MyButtonYesNo, &Button::Click, this, &FormSR2::MyButtonYesNo_Click);

    CmdRecordVoice = new QPushButton(QStringLiteral("Record"), this);
    CmdRecordVoice->setObjectName(QStringLiteral("CmdRecordVoice"));
    // The caption is the state here: StartRecording sets it to Stop and StopRecording sets it back
    // to Record, so changing either text breaks the switch.
    connect(CmdRecordVoice, &QPushButton::clicked, this, [this] {
        if (CmdRecordVoice->text().toUpper() == QStringLiteral("RECORD"))
            StartRecording();
        else
            StopRecording();
    });
    cmdplay = new QPushButton(QStringLiteral("Play"), this);
    cmdplay->setObjectName(QStringLiteral("cmdplay"));
    connect(cmdplay, &QPushButton::clicked, this, &FormSR2::PlayMyVoice);
    CmdAddToDic = new QPushButton(QStringLiteral("Add Selected To Dic"), this);
    CmdAddToDic->setObjectName(QStringLiteral("CmdAddToDic"));
    CmdAddToDic->setGeometry(470, 10, 150, 24);
    connect(CmdAddToDic, &QPushButton::clicked, this, &FormSR2::CmdAddToDic_Click);
    Check1 = new QCheckBox(QStringLiteral("Auto Stop "), this);
    Check1->hide();

    // Made with the window, never kept past it: a player kept for the next window would hold the
    // sound device of this one.
    m_recorder = std::make_unique<Audio::MMControl>();
    m_recorder->setUpdateInterval(1000);
    TimerRecord = Audio::audioBackend().createTicker();
    connect(TimerRecord.get(), &Audio::Ticker::timeout, this, &FormSR2::TimerRecord_Timer);

    // Set before Form_Load, so current() already answers while Form_Load shows a message.
    g_current = this;
    Form_Load();
}

FormSR2::~FormSR2()
{
    Form_Unload();
}

int FormSR2::FillSREngineListBox(QWidget*)
{
    return 0;
}

// Two decimals, then trimmed from the right: 2.50 gives "2.5", 0.50 gives ".5", 3.00 gives "3" and
// 0 gives an empty text. The loop ends once the point is gone, so 10.00 becomes "10" and not "1".
QString FormSR2::Mytimeformat(float seconds)
{
    // "##.##": no leading zero, no trailing zeros.
    QString t = QString::number(double(seconds), 'f', 2);
    while (t.contains(u'.') && (t.endsWith(u'0') || t.endsWith(u'.')))
        t.chop(1);
    if (t.startsWith(QStringLiteral("0.")))
        t.remove(0, 1);
    else if (t == QStringLiteral("0"))
        t.clear();
    return t;
}

// Drops the last four characters of the sound name as its extension and adds the segment's start,
// so each segment has a recording of its own: "lesson.mp3" from 1500 gives "lesson_1500.wav". The
// max matters for names under four characters, since left() with a negative count returns the
// whole string. An empty result means there is no place to record.
QString FormSR2::recordingPath() const
{
    const ProgramState& s = programState();
    const QString sound = s.CurrentSoundName.trimmed();
    const QString name = sound.left(std::max<qsizetype>(0, sound.size() - 4)) + u'_'
                         + QString::number(s.CurrentAudioFrom) + QStringLiteral(".wav");
    // A sound name that would reach outside the learner's folder names no recording.
    if (sound.isEmpty() || !Platform::isSinglePathComponent(name))
        return QString();
    return Module1::PathManager(name, false, -1);
}

bool FormSR2::recordTimerActive() const
{
    return TimerRecord->isActive();
}

// Reads what the opener left in the program state, so the sentence, sound name and segment times
// must be set before the window is made. An empty sentence only brings a message: the recogniser
// object exists but is not started with Init.
void FormSR2::Form_Load()
{
    ProgramState& s = programState();
    cmdplay->hide();
    CmdRecordVoice->hide();
    CmdAddToDic->setVisible(s.DesignMode);
    SetPicturesToControls();
    TextSentence->setGeometry(93, 66, 493, 61);

    Mysr = std::make_unique<SR>();
    connect(Mysr.get(), &SR::Hypothesis, this, &FormSR2::Mysr_Hypothesis);
    connect(Mysr.get(), &SR::PhraseRecognized, this, &FormSR2::Mysr_PhraseRecognized);
    connect(Mysr.get(), &SR::PhraseFalseRecognized, this, &FormSR2::Mysr_PhraseFalseRecognized);
    const QString level = Lock::GetOptionValue(QStringLiteral("OptionRolePLay")).trimmed();

    // The model's length: the segment's, else the whole model sound's, so that a recording always
    // ends and the gauge never divides by nothing.
    m_modelLength = float(s.CurrentAudioTo - s.CurrentAudioFrom) / 1000.0f;
    // A segment from 12000 to 14500 gives 2.5 seconds. Only when the times give nothing positive
    // is the model file itself opened and its length in milliseconds used, a negative length
    // counting as zero.
    if (m_modelLength <= 0 && !s.ModelSoundFile.isEmpty()) {
        Audio::MMControl probe;
        probe.FileName = s.ModelSoundFile;
        probe.Wait = true;
        probe.setCommand(QStringLiteral("Open"));
        m_modelLength = float(std::max(0, probe.Length())) / 1000.0f;
        probe.setCommand(QStringLiteral("Close"));
    }

    if (s.SentenceToSay.trimmed().isEmpty()) {
        Services::hooks().showMessageForm(QStringLiteral("Phrase is empty!"), 1, false, 0, QString());
    } else {
        TimerRecord->stop();
        LabelTimer->setText(Mytimeformat(m_modelLength));
        s.SentenceToSay = Module1::NormalizeSentence(s.SentenceToSay);
        // At level 3 the phrases of the whole dialogue are given to the recogniser before Init.
        // Without the hook the list is empty, as it is at the other levels.
        if (level == QStringLiteral("3")) {
            s.RolePlaySentences = hooks().getCnCRolePlay ? hooks().getCnCRolePlay(s.CurrentSoundName) : QString();
            Mysr->SRWordCommands = s.RolePlaySentences;
        } else {
            Mysr->SRWordCommands.clear();
        }
        Mysr->Init(QString());
        // True for no level and for level 1; levels 2 and 3 leave it false.
        Mysr->JustRolePlay = level.isEmpty() || level == QStringLiteral("1");
        // m_keptText must change before the text box does: TextSentence_Change puts m_keptText
        // back whenever the two differ, so the other order would undo the new sentence. The
        // closing "/" is taken off for display only and stays in SentenceToSay.
        m_keptText = s.SentenceToSay.endsWith(u'/') ? s.SentenceToSay.chopped(1) : s.SentenceToSay;
        TextSentence->setPlainText(m_keptText);
        Mysr->RecordedWaveFileName = recordingPath();
        // With no usable recording name the recogniser still listens but is told to save nothing.
        Mysr->SaveAudioFile = !Mysr->RecordedWaveFileName.isEmpty();
        // Another user's link (or a pipe) at her recording's name: what she says is heard, never
        // saved over it (a take of the record mode is told again), and she is told here.
        if (const Platform::PathTrust trust = Platform::pathTrust(Mysr->RecordedWaveFileName);
            trust != Platform::PathTrust::Usable) {
            Services::hooks().showMessageForm(
                Audio::leftAloneWords(Mysr->RecordedWaveFileName, QStringLiteral("your recording of this line"), trust,
                                      QStringLiteral("What you say here is heard but not kept.")),
                1, false, 0, QString());
            Mysr->SaveAudioFile = false;
        }
        Mysr->AddSilentToRecognizedSpeech = true;
    }
    Module1::CenterForm(this);
}

// The destructor's clean-up, guarded so that a second call does nothing. The order counts: the
// ticks stop first so none can reach a closed recorder, and the recorder is closed before its
// temporary file is removed, since Windows may refuse to delete a file still open.
void FormSR2::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    programState().RolePlaySentences.clear();
    TimerRecord->stop();
    m_recorder->setCommand(QStringLiteral("close"));
    if (!m_recordingTemp.isEmpty())
        Platform::removeFile(m_recordingTemp); // an unsaved take never replaces the learner's recording
    Mysr.reset();
}

// Loads pictures, places the buttons and sets the starting look, which is speak mode with the
// neutral mark. Form_Load calls it before the recogniser exists, so nothing here may use Mysr.
void FormSR2::SetPicturesToControls()
{
    const intptr_t dll = programState().ResourceDllHandle;
    const auto pic = [this, dll](const char* name) {
        return Module1::LoadPictureFromResDll(this, dll, QString::fromLatin1(name), true);
    };
    m_background = pic("SRbackground");
    struct Skin {
        Button* button;
        int left, top;
        const char *up, *down, *move;
        const char* tip;
        bool loop;
    };
    const Skin skins[] = {
        {MyButtons[0], 240, 143, "GraphUp", "GraphDown", "GraphMove", "Graph", false},
        {MyButtons[1], 295, 142, "SrexitUp", "SRexitdown", "SRexitMove", "Exit", false},
        {MyButtons[2], 351, 142, "SrIgnorUp", "SRIgnorDown", "SRIgnorMove", "Ignore", false},
        {MyButtons[3], 525, 142, "SrMicSetupUp", "SrMicSetupDown", "SrMicSetupMove", "Microphone Configuration", true},
        {MyButtons[4], 432, 142, "SRPLayOrgUP", "SrPLayOrgDown", "SrPLayOrgMove", "Play Original Voice", true},
        {MyButtonMute, 73, 143, "SRMuteUp", "SRMuteDown", "SRMuteMove", "Mute", false},
    };
    for (const Skin& sp : skins) {
        const QPixmap up = pic(sp.up);
        sp.button->setToolTip(QString::fromLatin1(sp.tip));
        sp.button->setPicture(up);
        sp.button->setPictureDown(pic(sp.down));
        sp.button->setPictureMove(pic(sp.move));
        sp.button->setMoveAnimate(true);
        sp.button->setloopAnimate(sp.loop);
        // The caption is the first word of the tip cut to six letters: "Microphone Configuration"
        // shows "Microp" and "Play Original Voice" shows "Play". The fixed size is needed because
        // there is no picture to take one from.
        if (up.isNull()) {
            // Without the edition's pictures the buttons still show what they do.
            sp.button->setCaption(QString::fromLatin1(sp.tip).section(u' ', 0, 0).left(6));
            sp.button->resize(52, 28);
        }
        sp.button->move(sp.left, sp.top);
    }
    // One picture decides for the whole set: if it loads, the record mode switch and the clock's
    // row are offered, otherwise they stay hidden.
    const bool recordOffered = !pic("Speech_Recog_Play_Up").isNull();
    if (recordOffered) {
        // In these rows the third picture is the disabled look, not the hover one, and
        // MyButtonYesNo has none. Buttons 5 and 6 need it because they are disabled during a take.
        const Skin extra[] = {
            {MyButtons[5], 180, 159, "Speech_Recog_Play_Up", "Speech_Recog_Play_Down", "Speech_Recog_Play_Disable",
             "Play my voice", true},
            {MyButtons[6], 210, 159, "Speech_Recog_Record_Up", "Speech_Recog_Record_Down",
             "Speech_Recog_Record_Disable", "Record my voice", true},
            {MyButtonYesNo, 135, 162, "Speech_Recog_Yes", "Speech_Recog_No", nullptr, "Speech Recognition", false},
        };
        for (const Skin& sp : extra) {
            sp.button->setToolTip(QString::fromLatin1(sp.tip));
            sp.button->setPicture(pic(sp.up));
            sp.button->setPictureDown(pic(sp.down));
            sp.button->setPictureMove(QPixmap()); // no hover picture
            if (sp.move)
                sp.button->setPictureDisable(pic(sp.move));
            sp.button->setMoveAnimate(sp.loop);
            sp.button->setloopAnimate(sp.loop);
            sp.button->move(sp.left, sp.top);
        }
        MyButtonYesNo->show();
        LabelSpeechreco->move(135, 140);
        LabelSpeechreco->show();
        LabelTotaTime->show();
        LabelSec->show();
        LabelTimer->show();
    } else {
        // MyButtonYesNo keeps the hidden state the constructor gave it, so the learner has no way
        // into record mode here.
        MyButtons[6]->setToolTip(QStringLiteral("Record my voice"));
        MyButtons[5]->setToolTip(QStringLiteral("Play my voice"));
        for (QWidget* w : {static_cast<QWidget*>(LabelTotaTime), static_cast<QWidget*>(LabelSec),
                           static_cast<QWidget*>(LabelSpeechreco), static_cast<QWidget*>(PictureGage),
                           static_cast<QWidget*>(LabelTimer)})
            w->hide();
    }
    Check1->hide();
    // All are shown first and the exceptions hidden after, so this loop must stay ahead of the
    // hides below. Buttons 5 and 6 come back in MyButtonYesNo_Click.
    for (Button* b : MyButtons)
        b->show();
    showMark(QStringLiteral("non_rec"));
    if (programState().RolePlayContext == 2)
        MyButtons[0]->hide();
    MyButtons[5]->hide();
    MyButtons[6]->hide();
}

// The name is kept even when the picture is missing, so recognizedMark tells the state without any
// picture. The label then keeps its former size.
void FormSR2::showMark(const QString& name)
{
    recognizedMark = name;
    const QPixmap p = Module1::LoadPictureFromResDll(this, programState().ResourceDllHandle, name, true);
    PictureRecognized->setPixmap(p);
    if (!p.isNull())
        PictureRecognized->resize(p.size());
}

// Selects the words heard so far where they first occur in the sentence, matching case. An empty
// phrase is excluded because indexOf would find it at 0. The gauge moves whether or not the phrase
// is found.
void FormSR2::Mysr_Hypothesis(const QString& Phrase, qint64 audioSizeTime)
{
    const qsizetype p = Phrase.isEmpty() ? -1 : TextSentence->toPlainText().indexOf(Phrase);
    if (p >= 0) {
        QTextCursor c = TextSentence->textCursor();
        // The first call sets the anchor and the second moves only the cursor, which selects
        // exactly the phrase.
        c.setPosition(int(p));
        c.setPosition(int(p + Phrase.size()), QTextCursor::KeepAnchor);
        TextSentence->setTextCursor(c);
        if (m_activated)
            TextSentence->setFocus();
    }
    // The audio length comes in units of 100 nanoseconds: 25,000,000 of them make 2.5 seconds.
    SetGage(float(double(audioSizeTime) * 1e-7));
}

// The text that was heard is not looked at again, as the recogniser has already judged it.
// Clearing the selection removes the highlight left by Mysr_Hypothesis.
void FormSR2::Mysr_PhraseRecognized(const QString&)
{
    showMark(QStringLiteral("Green_rec"));
    QTextCursor c = TextSentence->textCursor();
    c.clearSelection();
    TextSentence->setTextCursor(c);
    EndTHisForm();
}

// The window stays open for another try, so the highlight, the clock and the gauge go back to
// their starting look while the red mark remains.
void FormSR2::Mysr_PhraseFalseRecognized(const QString&)
{
    showMark(QStringLiteral("Red_rec"));
    QTextCursor c = TextSentence->textCursor();
    c.clearSelection();
    TextSentence->setTextCursor(c);
    TimerRecord->stop();
    LabelTimer->setText(Mytimeformat(m_modelLength));
    printgage(-1);
}

// The common end for a recognised phrase, Exit and Ignore. All three give Accepted, and only
// StopRolePlayRequest, set by Exit, tells the role play to stop.
void FormSR2::EndTHisForm()
{
    if (m_ending)
        return;
    // Set before the recogniser is stopped, so an event raised meanwhile returns at once instead
    // of ending the window twice. closeEvent also lets the window go only once this is true.
    m_ending = true;
    // The recogniser's own event is still on the stack: it goes when the window does.
    if (Mysr) {
        Mysr->setDisableMic(true);
        Mysr->StopSR();
    }
    // Another window may have become the current one, and its pointer must not be cleared.
    if (g_current == this)
        g_current = nullptr;
    done(QDialog::Accepted);
}

// Also reached from the keyboard, where Escape counts as button 1. The recogniser is checked for
// null before use, and an unknown index does nothing.
void FormSR2::MyButtons_Click(int Index)
{
    ProgramState& s = programState();
    switch (Index) {
    case 0: {
        setVoiceCommandsFor18(QStringLiteral("VoiceCommandDeactive"), false);
        // The pronunciation window listens on its own: this one is deaf meanwhile, so one attempt
        // cannot close both windows or overwrite the role-play recording.
        const bool wasDeaf = Mysr && Mysr->DisableMic();
        if (Mysr)
            Mysr->setDisableMic(true);
        FormSentencePronounce3::showModal(this);
        // Puts back the earlier state instead of simply switching the microphone on, so a learner
        // who had muted it stays muted.
        if (Mysr)
            Mysr->setDisableMic(wasDeaf);
        setVoiceCommandsFor18(QStringLiteral("VoiceCommandEnabled"), true);
        setVoiceCommandsFor18(QStringLiteral("VoiceCommandActive"), true);
        break;
    }
    case 1:
        s.StopRolePlayRequest = true;
        if (hooks().unloadRolePlayStart)
            hooks().unloadRolePlayStart();
        EndTHisForm();
        break;
    // Ends the turn without the stop request, which is the only difference from Exit.
    case 2:
        EndTHisForm();
        break;
    case 3:
        if (Mysr)
            Mysr->DisplayMicWizard(this, QStringLiteral("MicTraining"));
        break;
    case 4:
        // Contexts other than 0 and 1 leave playback to the movie hook. Contexts 0 and 1 play the
        // segment of the model sound with the microphone off, so the model's voice is not taken
        // for the learner's.
        if (s.RolePlayContext != 0 && s.RolePlayContext != 1) {
            if (hooks().playPartOfMovie)
                hooks().playPartOfMovie();
        } else {
            if (Mysr)
                Mysr->setDisableMic(true);
            if (hooks().playaFile)
                hooks().playaFile(s.ModelSoundFile, QString::number(s.CurrentAudioFrom),
                                  QString::number(s.CurrentAudioTo), true);
            if (Mysr) {
                // The microphone returns to what the mute button says, except in record mode,
                // where it stays off. The visible time label stands for record mode being offered
                // at all.
                Mysr->setDisableMic(MyButtonMute->isbuttondown());
                if (LabelTotaTime->isVisible() && MyButtonYesNo->isbuttondown())
                    Mysr->setDisableMic(true);
            }
        }
        break;
    case 5:
        PlayMyVoice();
        break;
    case 6:
        // The three buttons stay disabled until TimerRecord_Timer sees the model's length used up,
        // so a second take or a change of mode cannot cut into this one.
        MyButtons[5]->setEnabled(false);
        MyButtons[6]->setEnabled(false);
        MyButtonYesNo->setEnabled(false);
        StartRecording();
        break;
    default:
        break;
    }
}

void FormSR2::startTimerMovie2()
{
    TimerMovie2->start();
}

// A PlayLastPosition of zero or less means there is nothing to wait for. With 5000, a position of
// 5000 still waits and 5010 pauses the movie; the value is then cleared so the same stop does not
// fire again.
void FormSR2::TimerMovie2_Timer()
{
    ProgramState& s = programState();
    if (s.PlayLastPosition <= 0) {
        TimerMovie2->stop();
        return;
    }
    if (!hooks().moviePositionMs || hooks().moviePositionMs() <= s.PlayLastPosition)
        return;
    if (hooks().pauseMovie)
        hooks().pauseMovie();
    s.PlayLastPosition = 0;
    TimerMovie2->stop();
}

void FormSR2::MyButtonMute_Click()
{
    if (Mysr)
        Mysr->setDisableMic(MyButtonMute->isbuttondown());
}

void FormSR2::CmdAddToDic_Click()
{
    ProgramState& s = programState();
    // The word list is shown modally, so the rewriting below already sees the author's changes.
    if (hooks().addToScriptDictionary)
        hooks().addToScriptDictionary(this);
    const auto rewrite = [](const QString& text) {
        return hooks().replaceScriptWords ? hooks().replaceScriptWords(text) : text;
    };
    // The sentence as shown: the grammar's closing "/" would hide the last word from the list.
    s.SentenceToSay = rewrite(m_keptText);
    if (Mysr && !Mysr->SRWordCommands.isEmpty()) {
        // Level 3 hears every line of the dialogue: the learner's line is heard as rewritten too.
        QStringList items = Mysr->SRWordCommands.split(u'/');
        for (QString& item : items)
            item = rewrite(item);
        Mysr->SRWordCommands = items.join(u'/');
        if (!s.RolePlaySentences.isEmpty())
            s.RolePlaySentences = Mysr->SRWordCommands;
    }
    // Init runs after the sentence and the phrase list are rewritten, so that it starts on the new
    // words. The muted state is read before it and applied again after it.
    if (Mysr && !s.SentenceToSay.trimmed().isEmpty()) {
        const bool muted = Mysr->DisableMic();
        Mysr->Init(QString());
        if (muted)
            Mysr->setDisableMic(true);
    }
    m_keptText = s.SentenceToSay.endsWith(u'/') ? s.SentenceToSay.chopped(1) : s.SentenceToSay;
    TextSentence->setPlainText(m_keptText);
}

// Down means record mode: the record and play buttons and the gauge appear, the mute button gives
// up its place, and the recogniser goes deaf so that a take is not judged as an attempt.
void FormSR2::MyButtonYesNo_Click()
{
    const bool down = MyButtonYesNo->isbuttondown();
    MyButtons[5]->setVisible(down);
    MyButtons[6]->setVisible(down);
    if (Mysr)
        Mysr->setDisableMic(down);
    MyButtonMute->setVisible(!down);
    PictureGage->setVisible(down);
}

// Starts the count with m_elapsed rising from 0 and m_remaining falling from the model's length.
// The ticker runs even if RecordaFile gives up early, and the ticks are what enable the buttons
// again.
void FormSR2::StartRecording()
{
    m_elapsed = 0;
    printgage(-1);
    TimerRecord->start(100);
    RecordaFile(Mysr ? Mysr->RecordedWaveFileName : recordingPath());
    m_remaining = m_modelLength;
    CmdRecordVoice->setText(QStringLiteral("Stop"));
}

// Records into a temporary file beside the target, begun as a copy of Sample44k.wav so that the
// recorder has an existing wave file to open. Without a name, or when the copy cannot be made, it
// returns before the device is opened.
void FormSR2::RecordaFile(const QString& FileName)
{
    Audio::MMControl& rec = *m_recorder;
    rec.setCommand(QStringLiteral("close"));
    if (FileName.isEmpty())
        return;
    // The take goes to a file of its own and replaces the learner's recording only once saved.
    m_recordingTemp = FileName + QStringLiteral(".rec.wav");
    Platform::removeFile(m_recordingTemp);
    const QString sample = Module1::PathManager(QStringLiteral("Sample44k.wav"), true, -3);
    // Saved, not copied: never through a link that stands at the take's name meanwhile.
    QByteArray sampleBytes;
    if (!Platform::readPlainFile(sample, &sampleBytes) || !Platform::writeFileAtomically(m_recordingTemp, sampleBytes)) {
        // An empty name tells commitRecording and Form_Unload that there is no take to handle.
        m_recordingTemp.clear();
        return;
    }
    // The learner's file, not the installation's: the permissions her umask gives.
    Platform::giveNewFilePermissions(m_recordingTemp);
    if (Services::hooks().locateMediaDisc)
        Services::hooks().locateMediaDisc(1);
    rec.setCommand(QStringLiteral("close"));
    rec.FileName = m_recordingTemp;
    rec.Wait = true;
    rec.Notify = false;
    rec.DeviceType = QStringLiteral("WaveAudio");
    rec.setCommand(QStringLiteral("Open"));
    rec.setCommand(QStringLiteral("Record"));
}

// One tick is 0.1 seconds, so a 2.5 second model lasts about 25 ticks.
void FormSR2::TimerRecord_Timer()
{
    m_elapsed += 0.1f;
    m_remaining -= 0.1f;
    SetGage(m_elapsed);
    // Repeated steps of 0.1 are not exact in a float and can leave a tiny rest above zero. The
    // small margin keeps that rest from costing an extra tick.
    if (m_remaining <= 0.0001f) {
        // If the device never began to record, only the ticker is stopped, and no commit is tried
        // for a take that does not exist.
        if (m_recorder->Mode() == Audio::Mci::Recording)
            StopRecording();
        else
            TimerRecord->stop();
        MyButtons[5]->setEnabled(true);
        MyButtons[6]->setEnabled(true);
        MyButtonYesNo->setEnabled(true);
        MyButtonYesNo->Refresh();
    }
}

// Saves, closes and then commits. The file must be closed before commitRecording checks and
// renames it.
void FormSR2::StopRecording()
{
    TimerRecord->stop();
    CmdRecordVoice->setText(QStringLiteral("Record"));
    Audio::MMControl& rec = *m_recorder;
    // Each command resets the error, so the save's own result is read at once: a take that was not
    // saved whole must never replace the learner's recording.
    QString failure;
    // Save comes first, while the recorded sound is still open in the device. Only its error
    // counts; errors from stop and close do not reject the take.
    for (const QString& command : {QStringLiteral("save"), QStringLiteral("stop"), QStringLiteral("close")}) {
        rec.setCommand(command);
        if (rec.Error() != 0 && command == QLatin1String("save"))
            failure = rec.ErrorMessage();
    }
    rec.Wait = false;
    commitRecording(failure);
    LabelTimer->setText(Mytimeformat(m_modelLength));
    m_elapsed = 0;
    printgage(-1);
}

// Checks the target, then the take, then renames, and the first problem found is the one reported.
// On the paths that fail, the take is removed and the earlier recording is not touched.
void FormSR2::commitRecording(const QString& failure)
{
    if (m_recordingTemp.isEmpty())
        return;
    // The suffix has eight characters: "lesson_1500.wav.rec.wav" gives "lesson_1500.wav". This
    // must match the suffix added in RecordaFile.
    const QString target = m_recordingTemp.chopped(8); // less ".rec.wav"
    QString why = failure;
    // Another user's link (or a pipe) at her recording's name is not hers to replace.
    if (const Platform::PathTrust trust = Platform::pathTrust(target); trust != Platform::PathTrust::Usable) {
        Platform::removeFile(m_recordingTemp);
        m_recordingTemp.clear();
        Services::hooks().showMessageForm(Audio::leftAloneWords(target, QStringLiteral("your recording of this line"),
                                                                trust, QStringLiteral("Your recording was not saved.")),
                                          1, false, 0, QString());
        return;
    }
    QFile take;
    // A plain PCM wave header alone takes 44 bytes, so a file no larger than that holds no sound.
    // The test is skipped when the save has already failed, which keeps the first reason.
    if (why.isEmpty() && (!Platform::openPlainFile(take, m_recordingTemp) || take.size() <= 44))
        why = QStringLiteral("Nothing was recorded.");
    // Closed before the rename, which Windows may refuse for an open file.
    take.close();
    // Renamed by the held folder: a link swapped in at either name since the look is never replaced
    // or followed.
    if (QString problem; why.isEmpty() && !Platform::renameFile(m_recordingTemp, target, &problem))
        why = problem;
    // After a successful rename nothing is left under this name; the removal is for the takes that
    // were refused.
    Platform::removeFile(m_recordingTemp);
    m_recordingTemp.clear();
    if (!why.isEmpty())
        Services::hooks().showMessageForm(
            QStringLiteral("Your recording could not be saved, so your earlier one is kept. ") + why, 1, false, 0, QString());
}

// Plays the committed recording, not the temporary take. The recorder is the same control that
// made it, so it is closed before it gets another file.
void FormSR2::PlayMyVoice()
{
    const QString path = recordingPath();
    Audio::MMControl& rec = *m_recorder;
    rec.setCommand(QStringLiteral("close"));
    if (path.isEmpty())
        return;
    rec.FileName = path;
    rec.Wait = true;
    rec.Notify = true;
    rec.setCommand(QStringLiteral("Open"));
    rec.setCommand(QStringLiteral("play"));
}

void FormSR2::SetGage(float TimePassed)
{
    const int scale = PictureGage->width();
    const float d = m_modelLength > 0 ? m_modelLength : 1.0f;
    const int width = int(std::lround(double(scale) * TimePassed / d));
    printgage(width);
    const int percent = int(std::floor(TimePassed / d * 100.0f));
    const QString text = (percent > 100 ? QStringLiteral("100") : QString::number(percent)) + u'%';
    // The text goes on top of the bar printgage has just drawn, so printgage must run first: it
    // replaces the whole picture.
    QPixmap gauge = PictureGage->pixmap();
    QPainter p(&gauge);
    p.setPen(Qt::white);
    const int tw = p.fontMetrics().horizontalAdvance(text);
    p.drawText(scale / 2 - tw / 2, p.fontMetrics().ascent(), text);
    p.end();
    PictureGage->setPixmap(gauge);
    PictureGage->setProperty("gageText", text);
    PictureGage->setProperty("gageWidth", std::min(width, scale));
}

// A negative width means an empty gauge and also clears the published text and width. Zero is not
// empty: the loop includes the width itself, so it draws one green column.
void FormSR2::printgage(int width)
{
    QPixmap gauge(PictureGage->size());
    gauge.fill(Qt::black);
    if (width >= 0) {
        QPainter p(&gauge);
        p.setPen(QColor(0, 255, 0));
        for (int x = 0; x <= width && x < gauge.width(); ++x)
            p.drawLine(x, 0, x, gauge.height() - 1);
    }
    PictureGage->setPixmap(gauge);
    if (width < 0) {
        PictureGage->setProperty("gageText", QString());
        PictureGage->setProperty("gageWidth", 0);
    }
}

// Puts the sentence back if the text changes in any way other than through m_keptText. The signals
// are blocked meanwhile, or setPlainText would call this method again. Selecting text does not
// raise the signal, so the highlight is left alone.
void FormSR2::TextSentence_Change()
{
    if (TextSentence->toPlainText() != m_keptText) {
        const QSignalBlocker block(TextSentence);
        TextSentence->setPlainText(m_keptText);
    }
}

void FormSR2::keyPressEvent(QKeyEvent* e)
{
    // Handled here because QDialog would answer Escape with reject(), which skips EndTHisForm and
    // the request to stop the role play.
    if (e->key() == Qt::Key_Escape) {
        MyButtons_Click(1);
        return;
    }
    QDialog::keyPressEvent(e);
}

// The window has no frame to drag it by, so the place of the press inside the window is kept for
// mouseMoveEvent.
void FormSR2::mousePressEvent(QMouseEvent* e)
{
    m_dragStart = e->position().toPoint();
}

void FormSR2::mouseMoveEvent(QMouseEvent* e)
{
    // Pressed at (30, 40) and moved to (530, 340) on the screen, the window goes to (500, 300).
    // The release resets the point to (0, 0), which the test on x takes as no drag.
    if ((e->buttons() & Qt::LeftButton) && m_dragStart.x() >= 1)
        move(e->globalPosition().toPoint() - m_dragStart);
}

void FormSR2::mouseReleaseEvent(QMouseEvent*)
{
    m_dragStart = QPoint();
}

void FormSR2::paintEvent(QPaintEvent* e)
{
    // Without a background picture the black of the palette set in the constructor shows.
    if (!m_background.isNull()) {
        QPainter p(this);
        p.drawPixmap(0, 0, m_background);
    }
    QDialog::paintEvent(e);
}

void FormSR2::changeEvent(QEvent* e)
{
    // Stays set once the window has been active. Until then Mysr_Hypothesis highlights words
    // without taking the keyboard focus.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        m_activated = true;
    QDialog::changeEvent(e);
}

// A close request from the system, such as Alt+F4, is ignored until EndTHisForm has set m_ending,
// so the window does not vanish with the recogniser still listening.
void FormSR2::closeEvent(QCloseEvent* e)
{
    // Only the window's own buttons close it.
    if (!m_ending)
        e->ignore();
    else
        QDialog::closeEvent(e);
}
