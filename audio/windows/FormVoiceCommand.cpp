/*
 * Turns recognised phrases into actions on the program's windows, with a small talking figure
 * beside it. A window's command words come in through setVoiceCommand, which gives them to the
 * recogniser Mysr and splits them into CommandWords. A recognised phrase then runs through
 * Mysr_PhraseRecognized to DoCommand, which has VoiceCommands work out the actions and lets the
 * target window perform them. The events of both voices, the figure's and the form's own, switch
 * the microphone off while the program speaks. The hooks installed at the end share one form, made
 * on demand.
 */
#include "audio/windows/FormVoiceCommand.h"

#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "core/Services.h"
#include "core/windows/FormPopUp.h"
#include "platform/StartCode.h"

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace {

constexpr int kFadeIntervalMs = 30;

// A missing or blank option gives `empty`, but text that is not a number gives 0. Halves go to the
// even neighbour: " 22" gives 22 and "2.5" gives 2.
int optionNumber(const QString& option, int empty)
{
    const QString text = Lock::GetOptionValue(option).trimmed();
    return text.isEmpty() ? empty : int(std::lround(std::nearbyint(text.toDouble())));
}

} // namespace

// Makes a new engine set up from the options the settings window stores; the caller owns it and
// must expect null when no engine can be made.
std::unique_ptr<Audio::TextToSpeech> voiceWithLearnerOptions()
{
    auto voice = Audio::createTextToSpeech();
    if (!voice)
        return nullptr;
    voice->setFormat(optionNumber(QStringLiteral("FmtCB"), 22));
    // The stored index may point at a voice that is no longer there; when setVoice refuses it, the
    // first voice is taken.
    if (!voice->setVoice(optionNumber(QStringLiteral("VoiceCB"), 0)))
        voice->setVoice(0);
    voice->setRate(optionNumber(QStringLiteral("VoiceRate"), 0));
    voice->setVolume(optionNumber(QStringLiteral("VoiceVolume"), 100));
    return voice;
}

// ---------------------------------------------------------------------------------------------

VoiceAssistant::VoiceAssistant(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("Assistant"));
    // Showing the figure must not take the keyboard from the window the learner is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    resize(260, 110);
    m_balloon = new QLabel(this);
    m_balloon->setWordWrap(true);
    m_balloon->setStyleSheet(QStringLiteral("background: #ffffe1; border: 1px solid #404040; padding: 4px;"));
    m_balloon->setGeometry(96, 8, 156, 60);
    m_balloon->hide();
    move(0, 0);
}

VoiceAssistant::~VoiceAssistant() = default;

// Makes a fresh engine for each text, so changed voice options count from the next text on.
// BalloonShow goes out before any sound, which gives the form time to mute the microphone; each
// BalloonShow needs a later BalloonHide to end the balloon.
void VoiceAssistant::Speak(const QString& text)
{
    Stop();
    m_balloon->setText(text);
    m_balloon->show();
    emit BalloonShow();
    m_voice = voiceWithLearnerOptions();
    if (!m_voice) {
        // Without an engine no endStream will come, so the balloon is taken down and BalloonHide
        // sent here; otherwise the balloon would stay up.
        m_balloon->hide();
        emit BalloonHide();
        return;
    }
    QPointer<VoiceAssistant> self(this);
    // With `this` as the context object the connection ends together with the figure, so the
    // lambda cannot run on a deleted one.
    connect(m_voice.get(), &Audio::TextToSpeech::endStream, this, [this] {
        m_balloon->hide();
        update();
        emit BalloonHide();
    });
    m_voice->speak(text, Audio::SpeakAsync | Audio::SpeakPurgeBeforeSpeak);
    // The figure may be deleted while speak runs, so its members are touched only if the guard
    // still holds.
    if (self)
        update();
}

void VoiceAssistant::Stop()
{
    if (m_voice)
        m_voice->stop();
}

void VoiceAssistant::Play(const QString& animation)
{
    m_animation = animation;
    update();
}

// Gives 4 while the engine speaks and 0 otherwise, also before the first text; the callers here
// only compare it with 0.
int VoiceAssistant::AudioOutputStatus() const
{
    return m_voice && m_voice->speaking() ? 4 : 0;
}

void VoiceAssistant::paintEvent(QPaintEvent*)
{
    // Our own figure: a round face whose eyes and mouth follow the animation.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), palette().window());
    const QRectF face(8, 10, 80, 80);
    p.setBrush(QColor(0x4a, 0x90, 0xd9));
    p.setPen(QPen(Qt::black, 2));
    p.drawEllipse(face);
    p.setBrush(Qt::white);
    const bool listening = m_animation == QLatin1String("Startlistening");
    const bool confused = m_animation == QLatin1String("Confused");
    // Both eyes are centred on y = 34: open ones reach from 28 to 40, and closed ones, 3 high,
    // from 32.5 to 35.5.
    const double eyeH = m_animation == QLatin1String("StopListening") ? 3 : 12;
    p.drawEllipse(QRectF(28, 34 - eyeH / 2, 12, eyeH));
    p.drawEllipse(QRectF(56, 34 - eyeH / 2, 12, eyeH));
    p.setBrush(Qt::NoBrush);
    // The confused mouth wins over the speaking one. Qt counts arc angles in sixteenths of a
    // degree, counter-clockwise from three o'clock, so the resting mouth runs from 200 to 340
    // degrees, along the bottom of its box: a smile.
    if (confused)
        p.drawLine(QPointF(34, 66), QPointF(62, 60));
    else if (AudioOutputStatus() != 0)
        p.drawEllipse(QRectF(40, 58, 16, 12));
    else
        p.drawArc(QRectF(34, 50, 28, 20), 200 * 16, 140 * 16);
    // A green arc from 30 to 150 degrees, over the top of the head, marks listening.
    if (listening) {
        p.setPen(QPen(QColor(0, 160, 0), 3));
        p.drawArc(QRectF(2, 4, 92, 92), 30 * 16, 120 * 16);
    }
}

// Sends the position in screen coordinates, since the form opens its menu there and not inside the
// figure.
void VoiceAssistant::mousePressEvent(QMouseEvent* event)
{
    emit Click(event->button(), event->globalPosition().toPoint());
}

// ---------------------------------------------------------------------------------------------

FormVoiceCommand::FormVoiceCommand(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Voice Command"));
    auto* layout = new QVBoxLayout(this);
    LabelPhrase = new QLabel(this);
    QFont font(QStringLiteral("MS Sans Serif"), 12);
    font.setBold(true);
    LabelPhrase->setFont(font);
    LabelPhrase->setAutoFillBackground(true);
    LabelPhrase->setStyleSheet(QStringLiteral("background: #ffffc0;"));
    List1 = new QListWidget(this);
    Check1 = new QCheckBox(QStringLiteral("On"), this);
    Check1->setChecked(true);
    VisemePicture = new QLabel(this);
    VisemePicture->setMinimumSize(64, 64);
    layout->addWidget(LabelPhrase);
    layout->addWidget(VisemePicture);
    layout->addWidget(List1);
    layout->addWidget(Check1);
    resize(320, 360);

    Timer1 = new QTimer(this);
    Timer1->setInterval(kFadeIntervalMs);
    Timer2 = new QTimer(this);
    Timer2->setInterval(50);
    connect(Timer1, &QTimer::timeout, this, &FormVoiceCommand::Timer1_Timer);
    connect(Timer2, &QTimer::timeout, this, &FormVoiceCommand::Timer2_Timer);
    connect(Check1, &QCheckBox::clicked, this, &FormVoiceCommand::Check1_Click);

    // The menu lives on the popup-menu window; this window handles its items.
    FormPopUp* popUp = FormPopUp::instance();
    VoiceCommandMenu = popUp->VoiceCommand;
    MicrosoftAgentHide = popUp->MicrosoftAgentHide;
    VoiceCommnadCheck = popUp->VoiceCommnadCheck;
    PlayVoiceCommand = popUp->PlayVoiceCommand;
    FreeDictation = popUp->FreeDictation;
    // The menu ticks its items itself; each handler reads the new state.
    connect(VoiceCommnadCheck, &QAction::triggered, this, &FormVoiceCommand::VoiceCommnadCheck_Click);
    connect(PlayVoiceCommand, &QAction::triggered, this, &FormVoiceCommand::PlayVoiceCommand_Click);
    connect(FreeDictation, &QAction::triggered, this, &FormVoiceCommand::FreeDictation_Click);

    connect(&Mysr, &SR::PhraseRecognized, this, &FormVoiceCommand::Mysr_PhraseRecognized);
    connect(&Mysr, &SR::PhraseFalseRecognized, this, &FormVoiceCommand::Mysr_PhraseFalseRecognized);

    // Load.
    programState().VoiceCommandRunning = true;
    LoadMouthImages();
    // Made without a parent, as a window of its own, so the destructor has to delete it.
    Agent1 = new VoiceAssistant();
    connect(Agent1, &VoiceAssistant::BalloonShow, this, &FormVoiceCommand::Agent1_BalloonShow);
    connect(Agent1, &VoiceAssistant::BalloonHide, this, &FormVoiceCommand::Agent1_BalloonHide);
    connect(Agent1, &VoiceAssistant::Click, this, &FormVoiceCommand::Agent1_Click);
    Agent1->move(0, 0);
    Agent1->show();
    Agent1->Speak(QStringLiteral("Hello"));
    // setChecked does not emit triggered, so restoring the tick does not write the option again.
    if (PlayVoiceCommand)
        PlayVoiceCommand->setChecked(Lock::GetOptionFlag(QStringLiteral("PlayVoiceCommands")));
    if (MouthImagesLoaded)
        showComposite(1, 1);
    CommandWords = QStringList{QString()};
}

FormVoiceCommand::~FormVoiceCommand()
{
    programState().VoiceCommandRunning = false;
    // Clears the shared pointer only when it points at this form, so another form registered since
    // is left in place.
    if (programState().VoiceCommandForm == this)
        programState().VoiceCommandForm = nullptr;
    delete Agent1;
}

void FormVoiceCommand::LoadMouthImages()
{
    const intptr_t dll = programState().ResourceDllHandle;
    // One picture serves as a probe: when it cannot be loaded, MouthImagesLoaded is not set and
    // the speech handlers leave the picture alone.
    if (Module1::LoadPictureFromResDll(this, dll, QStringLiteral("MIC11"), true).isNull())
        return;
    MouthImagesLoaded = true;
    // The place in this list, counted from 1, is the number showComposite takes: 1 is "MICFULL",
    // the base, 5 is "MIC10", and 23 and 24 are the two eye pictures. Several numbers share a
    // picture, so entries must not be merged or reordered.
    static const char* const names[] = {"MICFULL", "MIC11", "MIC11", "MIC11", "MIC10", "MIC11", "MIC9", "MIC2",
                                        "MIC13",   "MIC9",  "MIC12", "MIC11", "MIC9",  "MIC3",  "MIC6", "MIC7",
                                        "MIC8",    "MIC5",  "MIC4",  "MIC7",  "MIC9",  "MIC11", "miceyecl", "miceyena"};
    MouthImgList.clear();
    MouthImgList.append(QPixmap()); // pictures count from 1
    for (const char* name : names)
        MouthImgList.append(Module1::LoadPictureFromResDll(this, dll, QString::fromLatin1(name), true));
}

// Lays picture `second` over picture `first`. A number past the end or an empty base leaves the
// old picture standing; an empty overlay shows the base alone.
void FormVoiceCommand::showComposite(int first, int second)
{
    if (first >= MouthImgList.size() || second >= MouthImgList.size() || MouthImgList.at(first).isNull())
        return;
    QPixmap picture = MouthImgList.at(first);
    QPixmap over = MouthImgList.at(second);
    if (!over.isNull()) {
        // Pure magenta counts as transparent. The mask is set on a local copy, so the picture in
        // the list stays as loaded.
        over.setMask(over.createMaskFromColor(QColor(255, 0, 255)));
        QPainter p(&picture);
        p.drawPixmap(0, 0, over);
    }
    m_shown = picture;
    VisemePicture->setPixmap(picture);
}

// SRWordCommands is either one of four control words, each handled and left at once, or the
// command list of the window formName. The order matters: a control word must be caught before it
// could be taken for a command list.
void FormVoiceCommand::setVoiceCommand(const QString& SRWordCommands, int formName, bool VoiceCommnadEnabled)
{
    ProgramState& s = programState();
    const QString name = GetFormnameByID(formName);
    if (SRWordCommands == QLatin1String("VoiceCommandDeactive")) {
        Mysr.setDisableMic(true);
        // With the flag set the recogniser stays enabled and only the microphone is off, so a
        // later "VoiceCommandActive" can go on even without enabling it.
        if (!VoiceCommnadEnabled)
            Mysr.setEnabled(false);
        hide();
        AddToList(name + QStringLiteral(" SRWordCommands: ") + SRWordCommands + QStringLiteral(" Mic Disabled"));
        return;
    }
    if (SRWordCommands == QLatin1String("VoiceCommandActive")) {
        if (VoiceCommnadEnabled)
            Mysr.setEnabled(true);
        // While the recogniser is disabled, activation changes nothing: the microphone is not
        // switched on and the form is not registered.
        if (!Mysr.Enabled())
            return;
        Mysr.setDisableMic(false);
        s.VoiceCommandForm = this;
        AddToList(name + QStringLiteral(" SRWordCommands: ") + SRWordCommands + QStringLiteral(" Mic Enabled"));
        return;
    }
    if (SRWordCommands == QLatin1String("VoiceCommandEnabled")) {
        Mysr.setEnabled(true);
        return;
    }
    if (SRWordCommands == QLatin1String("VoiceCommandDisabled")) {
        Mysr.setEnabled(false);
        return;
    }
    if (!Mysr.Enabled())
        return;
    AddToList(name + QStringLiteral(" SRWordCommands: ") + SRWordCommands.left(10) + QStringLiteral("......"));
    // Kept in eight bits, so ids must lie in 0 to 255. Mysr_PhraseRecognized reads it back to know
    // which window a phrase is meant for.
    s.VoiceCommandFormId = uint8_t(formName);
    Mysr.VoiceCommand = true;
    Mysr.SRWordCommands = SRWordCommands;
    // Reads the words from Mysr, so it must follow the assignment above; DoCommand then matches
    // against the same list the recogniser was given.
    SetVCtoArray();
    Mysr.Init(QString());
    // The new list is heard at once, unless the program itself is speaking (it must not hear its own
    // voice) or the learner has switched listening off.
    if ((Voice && Voice->speaking()) || Agent1->AudioOutputStatus() != 0 || !listeningTicked()
        || !Check1->isChecked())
        Mysr.setDisableMic(true);
    Mysr.JustRolePlay = false;
}

void FormVoiceCommand::SetVCtoArray()
{
    CommandWords = VoiceCommands::splitCommandWords(Mysr.SRWordCommands);
}

void FormVoiceCommand::AddToList(const QString& phrase)
{
    List1->addItem(phrase);
}

// Selects the new row as well, which AddToList does not.
void FormVoiceCommand::AddTagToListbox(const QString& tag)
{
    List1->addItem(tag);
    List1->setCurrentRow(List1->count() - 1);
}

void FormVoiceCommand::freeDictationStatus(bool flag)
{
    Mysr.setFreeDictation(flag);
}

// Speaks with the form's own voice, not the figure's. The signals are connected before speak, so
// the start event that mutes the microphone is not missed.
void FormVoiceCommand::SpeakaText(const QString& txt)
{
    Voice = voiceWithLearnerOptions();
    if (!Voice)
        return;
    connect(Voice.get(), &Audio::TextToSpeech::startStream, this, &FormVoiceCommand::Voice_StartStream);
    connect(Voice.get(), &Audio::TextToSpeech::endStream, this, &FormVoiceCommand::Voice_EndStream);
    connect(Voice.get(), &Audio::TextToSpeech::viseme, this, &FormVoiceCommand::Voice_Viseme);
    // Blank text starts no speech, so no start event comes and the microphone is left as it is.
    if (txt.trimmed().isEmpty())
        return;
    Voice->speak(txt, Audio::SpeakAsync | Audio::SpeakPurgeBeforeSpeak | Audio::SpeakIsXml);
}

// Works out all actions for the phrase first and then performs them one by one. An action can
// close the target window or even this form, so both are checked again on the way.
void FormVoiceCommand::DoCommand(const QString& phrase, int formId)
{
    AddTagToListbox(GetFormnameByID(formId) + QStringLiteral("Phrase: ") + phrase);
    const VoiceCommands::Target* target = VoiceCommands::target(formId);
    VoiceCommands::Situation situation;
    situation.freeDictation = Mysr.FreeDictation();
    // Only a target that can answer is asked about its tabs; for others the situation keeps its
    // default values.
    if (target && target->ask) {
        situation.tabCount = target->ask(QStringLiteral("TabCount"));
        situation.tabPage = target->ask(QStringLiteral("TabPage"));
    }
    const QList<VoiceCommands::Action> actions = VoiceCommands::actionsFor(phrase, formId, CommandWords, situation);
    if (!target)
        return; // no window of that id is open to press
    QPointer<FormVoiceCommand> self(this);
    bool rowActed = false;
    // The list is a local copy, so it stays valid whatever an action closes.
    for (const VoiceCommands::Action& a : actions) {
        // The target of a window that closed on the way is gone.
        const VoiceCommands::Target* live = VoiceCommands::target(formId);
        if (!live)
            break;
        // Set before the action runs, so that code reached from act finds the flag already raised.
        if (a.act == VoiceCommands::Act::ToolClick)
            programState().VoiceCommandToolClick = true;
        live->act(a);
        // The form itself may be gone after an action; nothing below may then touch a member.
        if (!self)
            return;
        rowActed = true;
    }
    if (formId == 7)
        programState().VoiceCommandToolClick = false;
    // Needs at least one action carried out; a phrase without actions adds no further row.
    if (formId == 1 && rowActed)
        AddToList(phrase);
}

void FormVoiceCommand::Mysr_PhraseRecognized(const QString& Phrase)
{
    LabelPhrase->setText(Phrase);
    AddToList(Phrase);
    // Starts the fade of the window; Timer1_Timer stops the timer itself when the fade is over.
    Timer1->start();
    QPointer<FormVoiceCommand> self(this);
    // Lets the label show the phrase before the command runs. Other pending events run too and may
    // delete this form, hence the guard.
    QCoreApplication::processEvents();
    if (self)
        DoCommand(Phrase, programState().VoiceCommandFormId);
}

void FormVoiceCommand::Mysr_PhraseFalseRecognized(const QString&)
{
    Agent1->Play(QStringLiteral("Confused"));
}

// Mutes for the time the figure speaks. Both Timer2 and BalloonHide lead back to listening, so it
// does not hang on one of them alone.
void FormVoiceCommand::Agent1_BalloonShow()
{
    Mysr.setDisableMic(true);
    Timer2->start();
}

// Polls every 50 ms until the figure is silent, then sets the microphone by the menu's tick and
// stops. The status is taken before the pending events run, so speech that ends during them is
// noticed one tick later.
void FormVoiceCommand::Timer2_Timer()
{
    const int status = Agent1->AudioOutputStatus();
    QPointer<FormVoiceCommand> self(this);
    QCoreApplication::processEvents();
    if (!self || status != 0)
        return;
    Mysr.setDisableMic(!listeningTicked());
    Timer2->stop();
}

void FormVoiceCommand::Agent1_BalloonHide()
{
    Mysr.setDisableMic(!listeningTicked());
}

// Other buttons are ignored; the menu belongs to the popup-menu window and is only opened from
// here.
void FormVoiceCommand::Agent1_Click(Qt::MouseButton button, QPoint globalPos)
{
    if (button == Qt::RightButton && VoiceCommandMenu)
        VoiceCommandMenu->popup(globalPos);
}

void FormVoiceCommand::Voice_StartStream()
{
    Mysr.setDisableMic(true);
}

void FormVoiceCommand::Voice_EndStream()
{
    // Puts the base picture back, so the mouth does not stay in its last speaking position.
    if (MouthImagesLoaded)
        showComposite(1, 1);
    Mysr.setDisableMic(false);
}

void FormVoiceCommand::Voice_Viseme(int visemeId)
{
    if (!MouthImagesLoaded)
        return;
    // Slot 0 of the list is only padding. Viseme 0 therefore becomes 1, which lays the base over
    // itself and shows it plain.
    if (visemeId == 0)
        visemeId = 1;
    showComposite(1, visemeId);
    if (visemeId % 6 == 2)
        showComposite(1, 23);
    else if (visemeId % 6 == 5)
        showComposite(1, 24);
}

void FormVoiceCommand::Check1_Click()
{
    Mysr.setDisableMic(!Check1->isChecked());
}

// Fades the window in and out once, in steps of 10. Starting at 0, the 26th tick reaches 260, is
// cut to 255 and sets the tag "Show", which here means counting down. Another 26 ticks reach -5,
// which becomes 0, clears the tag and stops the timer: 52 ticks of 30 ms, about 1.6 seconds.
void FormVoiceCommand::Timer1_Timer()
{
    if (Timer1->property("Tag").toString() == QLatin1String("Show"))
        WindowAlpha -= 10;
    else
        WindowAlpha += 10;
    if (WindowAlpha > 255) {
        WindowAlpha = 255;
        Timer1->setProperty("Tag", QStringLiteral("Show"));
    } else if (WindowAlpha < 0) {
        WindowAlpha = 0;
        Timer1->setProperty("Tag", QString());
        Timer1->stop();
    }
    // Qt takes an opacity from 0.0 to 1.0, so 255 must map to exactly 1; the limits above keep the
    // value in range.
    setWindowOpacity(WindowAlpha / 255.0);
}

void FormVoiceCommand::VoiceCommnadCheck_Click()
{
    if (!programState().VoiceCommandRunning)
        return;
    // The menu has already changed the tick when this runs, so this is the new state. Unticking
    // mutes at once and does not wait for a speech event.
    const bool on = listeningTicked();
    Agent1->Play(on ? QStringLiteral("Startlistening") : QStringLiteral("StopListening"));
    if (!on)
        Mysr.setDisableMic(true);
}

void FormVoiceCommand::PlayVoiceCommand_Click()
{
    if (PlayVoiceCommand)
        Lock::SaveOptionFlag(QStringLiteral("PlayVoiceCommands"), PlayVoiceCommand->isChecked());
}

void FormVoiceCommand::FreeDictation_Click()
{
    if (FreeDictation)
        freeDictationStatus(FreeDictation->isChecked());
}

// ---------------------------------------------------------------------------------------------

namespace Audio {
namespace {

// A QPointer turns null by itself when the form is deleted, so closing the window leaves no
// dangling pointer behind and the next loadForm makes a new one.
QPointer<FormVoiceCommand>& theForm()
{
    static QPointer<FormVoiceCommand> form;
    return form;
}

FormVoiceCommand* loadForm()
{
    if (!theForm()) {
        theForm() = new FormVoiceCommand();
        // Closing the window deletes it, which runs the destructor and with it the cleaning up of
        // the program state.
        theForm()->setAttribute(Qt::WA_DeleteOnClose);
    }
    programState().VoiceCommandForm = theForm();
    return theForm();
}

} // namespace

// Fills the hooks through which the rest of the program reaches this form. Loading, showing and
// setting commands make the form when there is none; the phrase and figure hooks do nothing then,
// or give an empty text.
QUENDA_START_CODE void installVoiceCommands()
{
    Services::Hooks& h = Services::hooks();
    h.loadVoiceCommandForm = []() -> QWidget* { return loadForm(); };
    h.setVoiceCommand = [](const QString& words, int window, bool enabled) {
        loadForm()->setVoiceCommand(words, window, enabled);
    };
    // Deleting null does nothing, so unloading without a form is harmless.
    h.unloadVoiceCommandForm = [] { delete theForm().data(); };
    h.showFormVoiceCommand = [] { loadForm()->show(); };
    h.voiceCommandPhrase = [] { return theForm() ? theForm()->LabelPhrase->text() : QString(); };
    h.setVoiceCommandPhrase = [](const QString& phrase) {
        if (theForm())
            theForm()->LabelPhrase->setText(phrase);
    };
    h.voiceCharacterStop = [] {
        if (theForm())
            theForm()->Agent1->Stop();
    };
    h.voiceCharacterSpeak = [](const QString& text) {
        if (theForm())
            theForm()->Agent1->Speak(text);
    };
}

} // namespace Audio
