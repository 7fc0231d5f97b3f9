/*
 * Runs the dialog in which a learner speaks a sentence and compares it with a model recording. The
 * model is converted, cut to the sentence and drawn in the upper graph; the recogniser's signals
 * bring in the attempt, which is drawn in the lower one, measured against the model, scored and,
 * where a practice folder is usable, kept in one of five slots. RecordedWaveFileName says where
 * the next attempt lands, CurrentAttemptFile which one is shown and played. The model's measures
 * must be in place before an attempt is scored. The flag m_older selects a plainer window without
 * gauges, bars or kept attempts.
 */
#include "audio/windows/FormSentencePronounce3.h"

#include "audio/AudioDevice.h"
#include "audio/AudioHelpers.h"
#include "audio/Decoder.h"
#include "audio/windows/FormSR2.h"
#include "audio/windows/FormVoiceCommand.h"
#include "audio/OggClass.h"
#include "audio/ProgramBitmaps.h"
#include "audio/PronounceGraph.h"
#include "audio/SR.h"
#include "audio/WavFile.h"
#include "content/PathManager.h"
#include "controls/Button.h"
#include "core/LearnerFolder.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/ErrorReport.h"
#include "core/ResourcePictures.h"
#include "core/Services.h"
#include "core/VbRuntime.h"
#include "core/VoiceCommandTarget.h"
#include "platform/SafeSave.h"
#include "platform/SharedFolder.h"
#include "records/Charts.h"

#include <QCheckBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <algorithm>
#include <cmath>

#include <sys/stat.h>

namespace {
// The window opened last. A QPointer empties itself when its object is destroyed, so current()
// gives null rather than a dangling pointer.
QPointer<FormSentencePronounce3> g_current;

constexpr int kBaseWidth = 480;
constexpr int kBaseHeight = 530; // the window without the history bars, when no skin gives it
// The history bars start at y 530, just below the base height, and their labels end at 640, so
// this height brings both into view.
constexpr int kGrownHeight = 650;
const QColor kModelColor(0, 255, 0);   // &HFF00
const QColor kAttemptColor(0, 0, 255); // &HFF0000
const QColor kBack(144, 28, 64);

// Switches one voice command under the id 18, the same id Form_Load gives to installTarget.
// Without voice commands, or when the registered form is of another type, nothing happens.
void setVoiceCommandsFor18(const QString& what, bool on)
{
    const ProgramState& s = programState();
    if (!(s.VoiceCommandAvailable && s.VoiceCommandOn))
        return;
    if (auto* vc = qobject_cast<FormVoiceCommand*>(s.VoiceCommandForm))
        vc->setVoiceCommand(what, 18, on);
}

/// A plain file stands there (never another user's link, never a pipe).
bool exists(const QString& path)
{
    return !path.isEmpty() && Platform::isPlainFile(path);
}

const QString kPracticeKept = QStringLiteral("your practice of this sentence");
const QString kPracticesKept = QStringLiteral("your practice of sentences");
const QString kPracticeNotKept = QStringLiteral("Your attempts here are shown and scored but not kept.");

// The model and the attempts are compared by their byte counts: the model is made 44.1 kHz 16-bit
// mono like the recogniser's recordings.
void convertModel(const QString& source, const QString& target)
{
    // A result other than 0 ends the conversion here, and the target stays as the converter left
    // it.
    OGGClass converter;
    if (converter.ConvertMP3ToWav(source, target) != 0)
        return;
    QFile f;
    if (!Platform::openPlainFile(f, target))
        return;
    // 44 bytes are the length of a plain PCM wave header. The file is closed before the check
    // because it may be written again below.
    const QByteArray head = f.read(44);
    f.close();
    const Pronounce::WaveHeader h = Pronounce::readWaveHeader(head);
    if (h.sampleRate == 44100 && h.channels == 1 && h.bits == 16)
        return;
    // Any other format is decoded, converted and written over the same target. An undecodable or
    // empty result keeps the first conversion instead of replacing it with nothing.
    const Audio::DecodeResult d = Audio::decodeFile(target);
    if (d.status != Audio::DecodeStatus::Ok || d.pcm.isEmpty())
        return;
    Audio::writeWavFile(target, Audio::convertPcm(d.pcm, 44100, 1));
}
} // namespace

// --- the picture box ---

PronounceWaveBox::PronounceWaveBox(QWidget* parent) : QWidget(parent)
{
    // Qt does not erase an opaque widget before painting, so paintEvent has to cover the whole
    // rectangle itself; both of its background branches do.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Clears the drawing as well, so a waveform has to be drawn after the background is set.
void PronounceWaveBox::setBackground(const QPixmap& picture)
{
    m_background = picture;
    clear();
}

// Replaces the drawing layer with a transparent one of the box's present size. The background and
// the play line are separate and stay.
void PronounceWaveBox::clear()
{
    // At least 1 x 1, because a QPainter cannot work on the null image that an empty size would
    // give.
    m_drawing = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    m_drawing.fill(Qt::transparent);
    update();
}

// Position and visibility are kept apart, so callers can hide the line and keep its place, or move
// it while it is hidden.
void PronounceWaveBox::setLine(int x, bool visible)
{
    m_lineX = x;
    m_lineVisible = visible;
    update();
}

void PronounceWaveBox::resizeEvent(QResizeEvent*)
{
    // The drawing stays when the box is first shown or keeps its size.
    if (m_drawing.size() != size().expandedTo(QSize(1, 1)))
        clear();
}

// Paints from back to front: the skin picture stretched to the box, or a drawn grid with a centre
// line; then the waveform, transparent where nothing was drawn; then the play line on top.
void PronounceWaveBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!m_background.isNull())
        p.drawPixmap(rect(), m_background);
    else {
        p.fillRect(rect(), QColor(16, 16, 16));
        p.setPen(QColor(60, 60, 60));
        for (int y = 0; y < height(); y += 20)
            p.drawLine(0, y, width(), y);
        for (int x = 0; x < width(); x += 24)
            p.drawLine(x, 0, x, height());
        p.setPen(QColor(110, 110, 110));
        p.drawLine(0, height() / 2, width(), height() / 2);
    }
    p.drawImage(0, 0, m_drawing);
    if (m_lineVisible) {
        p.setPen(Qt::white);
        p.drawLine(m_lineX, 0, m_lineX, height());
    }
}

// --- the window ---

FormSentencePronounce3* FormSentencePronounce3::current()
{
    return g_current.data();
}

// The window lives on the stack, so leaving exec() destroys it, and the destructor's Form_Unload
// removes the temporary files before this returns.
void FormSentencePronounce3::showModal(QWidget* owner)
{
    FormSentencePronounce3 w(owner);
    w.exec();
}

FormSentencePronounce3::FormSentencePronounce3(QWidget* parent) : FormSentencePronounce3(parent, false) {}

// Both windows are set up here. build() has to come before Form_Load(), which fills the widgets
// and connects the recogniser. Form_Load runs while the base class is still being constructed, so
// virtual calls made from it do not reach a derived class.
FormSentencePronounce3::FormSentencePronounce3(QWidget* parent, bool older)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_older(older)
{
    setObjectName(older ? QStringLiteral("FormSentencePronounce") : QStringLiteral("FormSentencePronounce3"));
    setModal(true);
    build();
    g_current = this;
    Form_Load();
}

FormSentencePronounce3::~FormSentencePronounce3()
{
    Form_Unload();
}

// Returns the learner's practice folder with a trailing slash, or an empty string when attempts
// cannot be kept. leftAlone gets words for the user only when making the folder failed; a missing
// learner path or a deleted learner gives an empty result without words, so callers must test the
// result and not the words.
QString FormSentencePronounce3::practiceFolder(QString* leftAlone)
{
    const QString probe = Module1::PathManager(QStringLiteral(".wav"), false, -1);
    if (probe.isEmpty())
        return QString();
    // The probe is a path for the bare name ".wav"; dropping those 4 characters leaves the
    // learner's folder, to which the subfolder is added.
    const QString folder = probe.chopped(4) + QStringLiteral("Pronounce/");
    // A learner deleted meanwhile (in another copy) does not get her folder back for a recording.
    if (!Module1::DeletedLearnerProblem(folder + QStringLiteral("x.wav")).isEmpty())
        return QString();
    // Made and walked by the layer: another user's link at its name is never entered.
    QString why;
    if (Platform::makeFolders(folder, &why))
        return folder;
    // Three causes are told apart: the path is not usable by the trust check, something other than
    // a folder stands there, or making it failed for the reason in "why".
    if (leftAlone) {
        const Platform::PathTrust trust = Platform::pathTrust(folder.chopped(1), false);
        struct stat st {};
        // The trailing slash is dropped because with it lstat would look through a link to the
        // folder behind it, while without it the entry itself is examined.
        if (trust != Platform::PathTrust::Usable)
            *leftAlone = Audio::leftAloneWords(folder, kPracticesKept, trust, kPracticeNotKept);
        else if (::lstat(QFile::encodeName(folder.chopped(1)).constData(), &st) == 0 && !S_ISDIR(st.st_mode))
            *leftAlone = Audio::leftAloneWords(
                folder, kPracticesKept, QStringLiteral("it is not a folder (a pipe, a device or a file stands at its name)"),
                kPracticeNotKept);
        else
            *leftAlone = QStringLiteral("The folder where your practice of sentences is kept could not be made (%1). %2")
                             .arg(why, kPracticeNotKept);
    }
    return QString();
}

// Creates the widgets once, at fixed pixel positions. Gauges, history bars and their labels are
// made only for the newer window, so code that touches them has to check m_older first.
void FormSentencePronounce3::build()
{
    resize(kBaseWidth, kBaseHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    // The older window keeps the system's window colour; the newer one uses the colour its buttons
    // are also given, so they blend in.
    pal.setColor(QPalette::Window, m_older ? palette().color(QPalette::Window) : kBack);
    setPalette(pal);

    TextSentence = new QTextEdit(this);
    TextSentence->setObjectName(QStringLiteral("TextSentence"));
    TextSentence->setReadOnly(true);
    TextSentence->setAlignment(Qt::AlignCenter);
    TextSentence->setStyleSheet(QStringLiteral("QTextEdit { background: #FFFFE0; color: black; font: bold 12pt \"Arial\"; }"));
    TextSentence->setGeometry(50, 52, 355, 56);

    PictureRecognized = new QLabel(this);
    PictureRecognized->setObjectName(QStringLiteral("PictureRecognized"));
    PictureRecognized->setGeometry(26, 91, 15, 19);

    PictureGraph1 = new PronounceWaveBox(this);
    PictureGraph1->setObjectName(QStringLiteral("PictureGraph1"));
    PictureGraph1->setGeometry(26, 118, 380, 160);
    PictureGraph2 = new PronounceWaveBox(this);
    PictureGraph2->setObjectName(QStringLiteral("PictureGraph2"));
    PictureGraph2->setGeometry(26, 288, 380, 160);

    MSChart1 = Records::createChartView(this, Records::ChartViewLook{}, chartLook());
    MSChart1->setObjectName(QStringLiteral("MSChart1"));
    MSChart1->setGeometry(142, 57, 264, 391);
    MSChart1->hide();

    const auto label = [this](const char* name, const QString& text, QRect at) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(at);
        l->setStyleSheet(QStringLiteral("color: white; font: bold 8pt \"Arial\";"));
        return l;
    };
    // A gauge is a framed label showing a coloured strip, with a white child widget on top. The
    // value is shown by moving or resizing the white child, so that more or less of the strip
    // stays uncovered; the strip itself is not redrawn.
    const auto gauge = [this](const char* name, QRect at, bool vertical, QWidget** inside) {
        auto* outer = new QLabel(this);
        outer->setObjectName(QString::fromLatin1(name));
        outer->setGeometry(at);
        outer->setFrameShape(QFrame::Box);
        outer->setLineWidth(1);
        outer->setStyleSheet(QStringLiteral("QLabel { border: 1px solid black; background: white; }"));
        outer->setPixmap(Audio::ProgramBitmap(vertical ? Audio::kHistoryStripBitmap : Audio::kGaugeStripBitmap));
        outer->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        auto* in = new QWidget(outer);
        in->setObjectName(QString::fromLatin1(name) + QStringLiteral("_inside"));
        in->setAutoFillBackground(true);
        QPalette p = in->palette();
        p.setColor(QPalette::Window, Qt::white);
        in->setPalette(p);
        *inside = in;
        return outer;
    };
    if (!m_older) {
        LabelTiming = label("LabelTiming", QStringLiteral("Timing:"), QRect(26, 462, 70, 14));
        LabelLoadness = label("LabelLoadness", QStringLiteral("Loadness:"), QRect(26, 482, 70, 14));
        LabelOverall = label("LabelOverall", QStringLiteral("Overall:"), QRect(26, 502, 70, 14));
        PictureTiming = gauge("PictureTiming", QRect(100, 462, 92, 14), false, &PictureInsideTiming);
        PictureLoadness = gauge("PictureLoadness", QRect(100, 482, 92, 14), false, &PictureInsideLoadness);
        PictureOverall = gauge("PictureOverall", QRect(100, 502, 92, 14), false, &PictureInsideOverall);
        for (int i = 0; i < 5; ++i) {
            QWidget* inside = nullptr;
            auto* bar = gauge(qPrintable(QStringLiteral("PictureSalmples_%1").arg(i)), QRect(60 + 70 * i, 530, 14, 92),
                              true, &inside);
            bar->hide();
            // The white child covers part of the bar and receives the clicks there, so both are
            // watched; eventFilter treats them as one bar.
            bar->installEventFilter(this);
            inside->installEventFilter(this);
            inside->hide();
            PictureSalmples << bar;
            PictureInsideSamples << inside;
            QLabel* l = label(qPrintable(QStringLiteral("LabelSample_%1").arg(i)), QString(), QRect(50 + 70 * i, 626, 34, 14));
            l->setAlignment(Qt::AlignCenter);
            l->hide();
            LabelSample << l;
        }
    }

    const auto button = [this](const QString& name) {
        auto* b = new Button(this);
        b->setObjectName(name);
        const QColor back = m_older ? palette().color(QPalette::Window) : kBack;
        // The button takes its colour with red in the lowest byte. kBack (144, 28, 64) is 0x90,
        // 0x1C, 0x40 in hex and becomes 0x401C90.
        b->setBackColor(uint32_t(back.red()) | uint32_t(back.green()) << 8 | uint32_t(back.blue()) << 16);
        b->setForeColor(m_older ? 0 : 0xFFFFFF);
        return b;
    };
    for (int i = 0; i < 4; ++i) {
        Button* b = button(QStringLiteral("MyButtons_%1").arg(i));
        b->setIndex(i);
        connect(b, &Button::Click, this, [this, i] { MyButtons_Click(i); });
        MyButtons << b;
    }
    MyButtonMute = button(QStringLiteral("MyButtonMute"));
    MyButtonMute->setButtonStyle(1);
    connect(MyButtonMute, &Button::Click, this, &FormSentencePronounce3::MyButtonMute_Click);

    // This hidden button is not connected to anything; its text is the state of the chart. "Show"
    // means the chart is hidden, and MyButtons_Click(0) reads and flips it.
    CmdCompareVoice = new QPushButton(QStringLiteral("Show"), this);
    CmdCompareVoice->setObjectName(QStringLiteral("CmdCompareVoice"));
    CmdCompareVoice->hide();
    CheckAnalize = new QCheckBox(QStringLiteral("Analyze"), this);
    CheckAnalize->setObjectName(QStringLiteral("CheckAnalize"));
    CheckAnalize->setGeometry(26, 30, 80, 18);
    CheckAnalize->hide();
    connect(CheckAnalize, &QCheckBox::clicked, this, &FormSentencePronounce3::CheckAnalize_Click);
    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    HScroll1->setGeometry(110, 30, 200, 16);
    HScroll1->hide();
    connect(HScroll1, &QScrollBar::valueChanged, this, &FormSentencePronounce3::HScroll1_Change);
    Command4 = new QPushButton(QStringLiteral("Dic"), this);
    Command4->setObjectName(QStringLiteral("Command4"));
    Command4->hide();
    connect(Command4, &QPushButton::clicked, this, &FormSentencePronounce3::Command4_Click);
    // The text of this button also serves as state: CmdRecord_Click starts a recording on "Record"
    // and ends it on any other text.
    CmdRecord = new QPushButton(QStringLiteral("Record"), this);
    CmdRecord->setObjectName(QStringLiteral("CmdRecord"));
    CmdRecord->hide();
    connect(CmdRecord, &QPushButton::clicked, this, &FormSentencePronounce3::CmdRecord_Click);

    // One control serves both playing and recording, so each use closes it before opening another
    // file. Its updates move the play lines and its Done signal puts the microphone back to the
    // mute setting.
    MMControlRecord = std::make_unique<Audio::MMControl>();
    MMControlRecord->setUpdateInterval(100);
    connect(MMControlRecord.get(), &Audio::MMControl::StatusUpdate, this,
            &FormSentencePronounce3::MMControlRecord_StatusUpdate);
    connect(MMControlRecord.get(), &Audio::MMControl::Done, this, &FormSentencePronounce3::MMControlRecord_Done);
}

// Loads the skin into the window, the two graphs and the buttons. It has to run before the size is
// chosen in Form_Load, which reads m_background. A missing picture is no error: the window, the
// graphs and the buttons each have a plain fallback.
void FormSentencePronounce3::SetPicturesToControls()
{
    const intptr_t dll = programState().ResourceDllHandle;
    const auto pic = [this, dll](const char* name) {
        return Module1::LoadPictureFromResDll(this, dll, QString::fromLatin1(name), false);
    };
    m_background = pic("GraphBackground");
    if (!m_older) {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, kBack);
        setPalette(pal);
    }
    PictureGraph1->setBackground(pic("Graph1BG"));
    PictureGraph2->setBackground(pic("Graph2BG"));
    struct Skin {
        Button* button;
        int left, top;
        const char *up, *down, *move;
        const char* tip;
        const char* caption;
    };
    const Skin skins[] = {
        {MyButtons[0], 419, 115, "GraphGraphUp", "GraphGraphDown", "GraphGraphMove", "Graph", "Graph"},
        {MyButtons[1], 176, 7, "play_orgUp", "play_orgdown", "play_orgMove",
         m_older ? "Play Original Sound" : "Play Original Voice", "Original"},
        {MyButtons[2], 321, 7, "play_SrcUp", "play_Srcdown", "play_SrcMove", m_older ? "Play My Sound" : "Play My Voice",
         "My Voice"},
        {MyButtons[3], 419, 482, "GraphexitUp", "Graphexitdown", "GraphexitMove", "Exit", "Exit"},
        {MyButtonMute, 419, 300, "GraphMuteUp", "GraphMutedown", "GraphMuteMove", "Mute", "Mute"},
    };
    for (const Skin& sp : skins) {
        const QPixmap up = pic(sp.up);
        sp.button->setToolTip(QString::fromLatin1(sp.tip));
        sp.button->setPicture(up);
        sp.button->setPictureDown(pic(sp.down));
        sp.button->setPictureMove(pic(sp.move));
        // The four buttons animate their hover pictures; the mute toggle shows its own without.
        sp.button->setMoveAnimate(sp.button != MyButtonMute);
        if (up.isNull()) {
            // Without the edition's pictures the buttons still say what they do.
            sp.button->setCaption(QString::fromLatin1(sp.caption));
            // The width is held inside the base window: a button at 419 has 480 - 419 - 2 = 59
            // pixels to the edge, so it gets the full 58.
            sp.button->resize(std::min(58, kBaseWidth - sp.left - 2), 34);
        }
        sp.button->move(sp.left, sp.top);
        sp.button->show();
    }
}

// Shows the recognition state by picture name. The name is remembered in recognizedMark even when
// its picture cannot be loaded and a coloured dot stands in; a name other than the green and red
// ones gives grey.
void FormSentencePronounce3::showMark(const QString& name)
{
    recognizedMark = name;
    const QPixmap p = Module1::LoadPictureFromResDll(this, programState().ResourceDllHandle, name, false);
    if (!p.isNull()) {
        PictureRecognized->setPixmap(p);
        return;
    }
    // Without the picture the state still shows: grey, green or red.
    QPixmap dot(15, 19);
    dot.fill(Qt::transparent);
    QPainter g(&dot);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::black);
    g.setBrush(name == QStringLiteral("GraphGreenRec") ? QColor(0, 200, 0)
               : name == QStringLiteral("GraphRedRec") ? QColor(220, 0, 0)
                                                        : QColor(150, 150, 150));
    g.drawEllipse(QRectF(1, 3, 13, 13));
    // The painter has to let go of the pixmap before the label takes it.
    g.end();
    PictureRecognized->setPixmap(dot);
}

// Removes the highlight that Mysr_Hypothesis puts on the words heard so far; called once a phrase
// has ended, recognised or not.
void FormSentencePronounce3::clearSelection()
{
    QTextCursor c = TextSentence->textCursor();
    c.clearSelection();
    TextSentence->setTextCursor(c);
}

// Names the file of attempt n from the sound's base, the sentence's start and the slot. Slots
// count from 1, matching the score history, whose entry 0 is not a score. An empty name means
// attempts are not kept, and exists() answers false for it.
QString FormSentencePronounce3::attemptFile(int n) const
{
    return SoundBasePath.isEmpty() ? QString()
                                   : Pronounce::attemptName(SoundBasePath, programState().CurrentAudioFrom, n);
}

// The file that receives a new attempt once all five slots are taken, so that the attempt to be
// replaced survives until the new one has been recognised.
QString FormSentencePronounce3::scratchFile() const
{
    return SoundBasePath.isEmpty() ? QString()
                                   : Pronounce::scratchName(SoundBasePath, programState().CurrentAudioFrom);
}

QString FormSentencePronounce3::sentenceSegment() const
{
    // The sentence's own segment, also while a dictionary word is the model.
    const ProgramState& s = programState();
    const QString base = Pronounce::soundBase(s.CurrentSoundName);
    return base.isEmpty() ? QString() : s.TempFolder + base + QStringLiteral("_C.wav");
}

// Works on a copy and removes a single "/", so SentenceToSay itself keeps its ending for the
// recogniser.
QString FormSentencePronounce3::shownSentence()
{
    // The recogniser's set-up leaves a "/" after the sentence; the learner never sees it.
    QString sentence = programState().SentenceToSay;
    if (sentence.endsWith(u'/'))
        sentence.chop(1);
    return sentence;
}

QString FormSentencePronounce3::historyFile() const
{
    return SoundBasePath.isEmpty() ? QString()
                                   : Pronounce::historyName(SoundBasePath, programState().CurrentAudioFrom);
}

// Prepares a session: texts, recogniser, practice folder, history, model, then the latest attempt.
// The older window takes a shorter path and returns early; SoundBasePath stays empty there, so it
// keeps no attempts.
void FormSentencePronounce3::Form_Load()
{
    ProgramState& s = programState();
    SetPicturesToControls();
    // The history starts with one entry that is not a score: the slot to overwrite next. The
    // number of attempts is therefore size - 1, which is 0 here.
    PronounceScoreHistory = {0};
    ModelTiming = ModelLoudness = AttemptTiming = AttemptLoudness = 0;
    NextHistorySlot = 1;

    const QString sentence = shownSentence();
    // In this edition the box shows the translation, so the words heard are searched in that text
    // and are highlighted only where they occur in it.
    if (!m_older && s.EditionNumber == 22) {
        TextSentence->setStyleSheet(QStringLiteral("QTextEdit { background: #FFFFE0; color: black; font: bold 12pt \"B Zar\"; }"));
        TextSentence->setPlainText(s.SentenceTranslation);
    } else {
        TextSentence->setPlainText(sentence);
    }
    // Alignment belongs to the current paragraph, so it is set after the text has been put in.
    TextSentence->setAlignment(Qt::AlignCenter);

    // The option steers the recogniser: "3" gives it the role-play sentences of this sound before
    // Init, while an empty value or "1" sets JustRolePlay after Init.
    const QString level = Lock::GetOptionValue(QStringLiteral("OptionRolePLay")).trimmed();
    Mysr = std::make_unique<SR>();
    connect(Mysr.get(), &SR::Hypothesis, this, [this](const QString& p, qint64) { Mysr_Hypothesis(p); });
    connect(Mysr.get(), &SR::PhraseRecognized, this, &FormSentencePronounce3::Mysr_PhraseRecognized);
    connect(Mysr.get(), &SR::PhraseFalseRecognized, this, &FormSentencePronounce3::Mysr_PhraseFalseRecognized);
    if (level == QStringLiteral("3")) {
        s.RolePlaySentences = FormSR2::hooks().getCnCRolePlay ? FormSR2::hooks().getCnCRolePlay(s.CurrentSoundName)
                                                             : QString();
        Mysr->SRWordCommands = s.RolePlaySentences;
    } else {
        Mysr->SRWordCommands.clear();
    }
    Mysr->Init(QString());
    Mysr->JustRolePlay = level.isEmpty() || level == QStringLiteral("1");
    if (!s.SentenceToSay.trimmed().contains(u' ')) {
        CheckAnalize->hide();
        HScroll1->hide();
    }

    if (m_older) {
        PictureRecognized->setGeometry(26, 91, 15, 19);
        const QString test = s.TempFolder + QStringLiteral("test.wav");
        // A recording left by an earlier session would otherwise be drawn as an attempt made now.
        Platform::removeFile(test);
        Mysr->RecordedWaveFileName = test;
        Mysr->SaveAudioFile = true;
        if (!m_background.isNull()) {
            Module1::SetFormPicture(this, m_background);
            Module1::FitFormToPicture(this, true);
        }
        MakeGraphWaveFile(s.ModelSoundFile, s.CurrentAudioFrom, s.CurrentAudioTo);
        // Called by hand without a recording, to fill the chart from the model and leave the lower
        // graph blank before the learner has spoken.
        Mysr_PhraseRecognized(QString());
        Platform::removeFile(test);
        Module1::CenterForm(this);
        return;
    }

    showMark(QStringLiteral("GraphNonRec"));
    PictureRecognized->setGeometry(26, 91, 15, 19);

    // The practice of a sentence stays with the learner: "Pronounce" in the learner's folder.
    const QString base = Pronounce::soundBase(s.CurrentSoundName);
    QString leftAlone;
    const QString folder = base.isEmpty() ? QString() : practiceFolder(&leftAlone);
    // An empty SoundBasePath is the one sign for "do not keep attempts". The attempt, scratch and
    // history names all come out empty then, and storing and bar clicks do nothing.
    SoundBasePath = folder.isEmpty() ? QString() : folder + base;
    // Another user's link, or a pipe, at one of the practice's names: nothing of it is read, replaced
    // or removed, and the attempts are not kept (every later step goes through the held folder too).
    for (const QString& file : SoundBasePath.isEmpty() ? QStringList()
                                                       : Pronounce::practiceNames(SoundBasePath, s.CurrentAudioFrom))
        if (const Platform::PathTrust trust = Platform::pathTrust(file); trust != Platform::PathTrust::Usable) {
            leftAlone = Audio::leftAloneWords(file, kPracticeKept, trust, kPracticeNotKept);
            SoundBasePath.clear();
            break;
        }
    // At most 64 bytes of the history are parsed, whatever the size of the file. If it cannot be
    // read, the history keeps its single starting entry.
    if (QByteArray history; !SoundBasePath.isEmpty() && Platform::readPlainFile(historyFile(), &history))
        PronounceScoreHistory = Pronounce::parseScoreHistory(history.left(64));
    // One message at most: the names are checked only when the folder was usable, so the two
    // causes cannot both arise.
    if (!leftAlone.isEmpty())
        Services::hooks().plainMessageBox(leftAlone);
    Mysr->SaveAudioFile = true;

    // The model is measured before any stored attempt is drawn, because the gauges compare the
    // attempt's measures with the model's.
    MakeGraphWaveFile(s.ModelSoundFile, s.CurrentAudioFrom, s.CurrentAudioTo);

    // u is the number of stored attempts. With {0, 70, 85} it is 2: the learner sees attempt 2,
    // and the next recording goes to attempt 3. From 5 on, recordings go to the scratch file.
    const int u = int(PronounceScoreHistory.size()) - 1;
    const int backgroundHeight = m_background.isNull() ? kBaseHeight : m_background.height();
    const int width = m_background.isNull() ? kBaseWidth : m_background.width();
    if (u == 0) {
        Mysr->RecordedWaveFileName = attemptFile(1);
        resize(width, backgroundHeight);
        CurrentAttemptFile = Mysr->RecordedWaveFileName;
    } else if (u <= 4) {
        Mysr->RecordedWaveFileName = attemptFile(u + 1);
        CurrentAttemptFile = attemptFile(u);
        resize(width, kGrownHeight);
    } else {
        Mysr->RecordedWaveFileName = scratchFile();
        CurrentAttemptFile = attemptFile(u);
        // Entry 0 matters only with a full history. It has to be read before the click on the last
        // bar below, which turns the bar into a slot with its help.
        NextHistorySlot = PronounceScoreHistory[0];
        resize(width, kGrownHeight);
        PictureSalmples_Click(4);
    }
    SetSampleGajes();
    DrawGraphs();
    SetGajes();
    // Centred last, since the branches above have changed the size.
    Module1::CenterForm(this);
    // The reserved words heard under the window's id press its buttons.
    VoiceCommands::installTarget(18, this, {[this](const VoiceCommands::Action& a) {
                                                if (a.act != VoiceCommands::Act::Click)
                                                    return;
                                                if (a.control == u"MyButtonMute")
                                                    MyButtonMute_Click();
                                                else
                                                    MyButtons_Click(a.index);
                                            },
                                            {}});
}

// Removes what this session made and releases the recogniser. m_unloaded makes a second call do
// nothing.
void FormSentencePronounce3::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    // Only its own registration is withdrawn; a window made later keeps its place in g_current.
    if (g_current == this)
        g_current = nullptr;
    // This name belongs to the next attempt or to a scratch recording, not to a stored one,
    // because storeScore moves it on after each success. What is deleted here is at most an
    // attempt that was not recognised. It has to happen before Mysr is reset, as the name is held
    // there.
    if (Mysr && exists(Mysr->RecordedWaveFileName))
        Platform::removeFile(Mysr->RecordedWaveFileName);
    if (exists(ConvertedModelFile))
        Platform::removeFile(ConvertedModelFile);
    if (exists(ModelSegmentFile))
        Platform::removeFile(ModelSegmentFile);
    if (MMControlRecord && !m_older)
        MMControlRecord->setCommand(QStringLiteral("close"));
    if (m_older)
        Platform::removeFile(programState().TempFolder + QStringLiteral("test.wav"));
    Mysr.reset();
}

// Converts a sound into the temporary folder and cuts the wanted part out of it. The file names
// come from CurrentSoundName whatever WaveFile is, and both are remembered so that Form_Unload can
// remove them.
void FormSentencePronounce3::prepareModel(const QString& WaveFile, int32_t AudioFrom, int32_t AudioTo)
{
    const ProgramState& s = programState();
    // A sound name that is not one file name draws no model (and names no file outside the
    // temporary folder).
    if (Pronounce::soundBase(s.CurrentSoundName).isEmpty()) {
        ConvertedModelFile.clear();
        ModelSegmentFile.clear();
        return;
    }
    ConvertedModelFile = s.TempFolder + s.CurrentSoundName.trimmed();
    convertModel(WaveFile, ConvertedModelFile);
    // Replaces a dot and three letters: "Lesson1.mp3" gives "Lesson1_C.wav". A name with a longer
    // or shorter extension would be cut in the wrong place.
    ModelSegmentFile = ConvertedModelFile.left(ConvertedModelFile.size() - 4) + QStringLiteral("_C.wav");
    if (m_older)
        Module1::CutSegmentFile(ConvertedModelFile, ModelSegmentFile, AudioFrom, AudioTo, 1);
    else
        Audio::CutSoundFile(ConvertedModelFile, ModelSegmentFile, AudioFrom, AudioTo, true);
}

// Makes and draws the model. In the newer window it also takes the model's measures and sets the
// gauges again against whatever attempt was measured last.
void FormSentencePronounce3::MakeGraphWaveFile(const QString& WaveFile, int32_t AudioFrom, int32_t AudioTo)
{
    PictureGraph1->clear();
    prepareModel(WaveFile, AudioFrom, AudioTo);
    if (m_older) {
        Module1::DrawWaveform(PictureGraph1->drawing(), ModelSegmentFile, 1, 0xFF00);
    } else {
        const Pronounce::Measures m =
            Pronounce::drawWaveformFile(&PictureGraph1->drawing(), ModelSegmentFile, kModelColor);
        ModelTiming = m.timing;
        ModelLoudness = m.loudness;
        SetGajes();
    }
    PictureGraph1->update();
}

// Compares the stored measures of model and attempt and moves the three gauges. The overall value
// is the plain mean: timing 80 and loudness 60 give 70. TimingGauge and LoudnessGauge are also
// what the stored score is made from.
void FormSentencePronounce3::SetGajes()
{
    if (m_older)
        return;
    TimingGauge = Pronounce::gaugeValue(ModelTiming, AttemptTiming);
    LoudnessGauge = Pronounce::gaugeValue(ModelLoudness, AttemptLoudness);
    OverallGauge = (TimingGauge + LoudnessGauge) / 2.0;
    const auto place = [](QLabel* outer, QWidget* inside, double value) {
        // The white cover starts behind the value. In a gauge 92 wide, 60 gives x = 61 and a width
        // of 30, leaving 60 pixels of strip in view; from 90 on the width is 0 and the strip shows
        // whole.
        const int x = int(std::lround(value)) + 1;
        inside->setGeometry(x, 1, std::max(0, outer->width() - 1 - x), outer->height() - 2);
    };
    place(PictureTiming, PictureInsideTiming, TimingGauge);
    place(PictureLoadness, PictureInsideLoadness, LoudnessGauge);
    place(PictureOverall, PictureInsideOverall, OverallGauge);
}

// Puts the stored scores on the bars and shows those in use. barSlots says which slot belongs to
// which bar, since after the slots have wrapped round, bar order and slot order can differ.
void FormSentencePronounce3::SetSampleGajes()
{
    if (m_older)
        return;
    const int u = int(PronounceScoreHistory.size()) - 1;
    const QList<int> bars = Pronounce::barSlots(NextHistorySlot, u);
    for (int j = 0; j < bars.size() && j < 5; ++j) {
        const int score = PronounceScoreHistory[bars[j]];
        QLabel* outer = PictureSalmples[j];
        QWidget* inner = PictureInsideSamples[j];
        // The cover hangs from the top, so the strip seems to rise from the bottom: in a bar 92
        // high a score of 60 leaves a cover of 92 - 2 - 60 = 30. Scores above 90 would make it
        // negative, hence the limit at 0.
        inner->setGeometry(1, 1, outer->width() - 2, std::max(0, outer->height() - 2 - score));
        outer->show();
        inner->show();
        outer->update();
        LabelSample[j]->setText(QString::number(score) + u'%');
        // Centres the text below its bar: the first bar is at 60 and 14 wide, so a label 34 wide
        // goes to 60 + 7 - 17 = 50.
        LabelSample[j]->move(outer->x() + outer->width() / 2 - LabelSample[j]->width() / 2, LabelSample[j]->y());
        LabelSample[j]->show();
    }
}

// Makes the attempt behind bar i the current one, counted from 0. Graph, chart, gauges and the
// button that plays the learner's voice all follow CurrentAttemptFile.
void FormSentencePronounce3::PictureSalmples_Click(int i)
{
    if (m_older || SoundBasePath.isEmpty())
        return;
    CurrentAttemptFile = attemptFile(Pronounce::slotOfBar(NextHistorySlot, i));
    DrawGraphs();
    SetGajes();
}

// Draws one attempt and refreshes the gauges from its measures. Scoring reads those gauges
// afterwards, so this has to run before storeScore.
void FormSentencePronounce3::drawAttempt(const QString& file)
{
    PictureGraph2->clear();
    const Pronounce::Measures m = Pronounce::drawWaveformFile(&PictureGraph2->drawing(), file, kAttemptColor);
    AttemptTiming = m.timing;
    AttemptLoudness = m.loudness;
    SetGajes();
    PictureGraph2->update();
}

// Shows the current attempt again, in the graph and in the chart. When its file is not there, the
// present drawing and measures stay as they are.
void FormSentencePronounce3::DrawGraphs()
{
    if (!exists(CurrentAttemptFile))
        return;
    drawAttempt(CurrentAttemptFile);
    MakeGraph(sentenceSegment(), 1, CurrentAttemptFile);
}

// Fills the chart with the envelopes of the model and the attempt; the number in the middle is not
// used.
void FormSentencePronounce3::MakeGraph(const QString& filename, int16_t, const QString& FileName2)
{
    // A missing model file is an empty one: the chart gets no rows.
    const QString model = Pronounce::soundBase(programState().CurrentSoundName).isEmpty() ? QString() : filename;
    fillChart(m_older ? Pronounce::olderEnvelopeChart(model, FileName2)
                      : Pronounce::envelopeChart(model, FileName2));
}

// The look shared by the empty chart made in build() and each later update, so the view does not
// change style when data arrives.
Records::ChartDescription FormSentencePronounce3::chartLook()
{
    Records::ChartDescription chart;
    chart.legendVisible = false;
    chart.margins = QMargins(2, 2, 2, 2);
    chart.backgroundRoundness = 0;
    return chart;
}

// Turns envelope data into the chart and keeps a copy of the values for chartRows() and
// chartValue(). Series are coloured by position, green first and blue second.
void FormSentencePronounce3::fillChart(const Pronounce::ChartData& data)
{
    m_chartRows = data.rows;
    Records::ChartDescription chart = chartLook();
    Records::ChartAxis x, y;
    x.minimum = 1;
    // With no rows or one, the axis would have no length or run backwards, so it spans at least 1
    // to 2.
    x.maximum = std::max(2, data.rows);
    x.labelFormat = QStringLiteral("%d");
    x.labelsVisible = false;
    y.alignment = Qt::AlignLeft;
    // Starting at 1 keeps the vertical axis from collapsing when there are no values or all are 0.
    // The axis ends 5 per cent higher: a peak of 200 gives 210.
    double top = 1;
    const QColor colors[2] = {QColor(0, 160, 0), QColor(0, 0, 255)};
    for (int k = 0; k < 2; ++k) {
        // A missing series is emptied, so that chartValue() does not return values from the chart
        // before.
        m_chart[k] = k < data.series ? data.values[k] : QVector<double>();
        if (k >= data.series)
            continue;
        Records::ChartSeries series;
        series.pen = QPen(colors[k], 2);
        for (int r = 0; r < data.rows; ++r) {
            // value(r) gives 0 past the end of the list, so a series shorter than the row count
            // continues along the bottom.
            series.points << QPointF(r + 1, data.values[k].value(r));
            top = std::max(top, data.values[k].value(r));
        }
        // Indexes into chart.axes, which is set to x and y in that order below.
        series.axes = {0, 1};
        chart.series << series;
    }
    y.minimum = 0;
    y.maximum = top * 1.05;
    y.labelFormat = QStringLiteral("%d");
    chart.axes = {x, y};
    Records::updateChartView(MSChart1, chart);
}

int FormSentencePronounce3::chartRows() const
{
    return m_chartRows;
}

// Both arguments count from 1. A row outside the data gives 0, but the series is not checked and
// has to be 1 or 2.
double FormSentencePronounce3::chartValue(int series, int row) const
{
    return m_chart[series - 1].value(row - 1);
}

// Handles a finished, accepted phrase; its text is not used, since the recording is what counts.
// It draws and measures the attempt, marks it green, fills the chart and then decides whether to
// store it.
void FormSentencePronounce3::Mysr_PhraseRecognized(const QString&)
{
    ProgramState& s = programState();
    if (m_older) {
        const QString test = s.TempFolder + QStringLiteral("test.wav");
        PictureGraph2->clear();
        // Colours here have red in the lowest byte, so 0xFF0000 is blue, as kAttemptColor is for
        // the newer window.
        Module1::DrawWaveform(PictureGraph2->drawing(), test, 1, 0xFF0000);
        PictureGraph2->update();
        showMark(QStringLiteral("GraphGreenRec"));
        MakeGraph(sentenceSegment(), 1, exists(test) ? test : QString());
        clearSelection();
        return;
    }
    // The name is copied first, because storeScore gives the recogniser a new one for the next
    // attempt.
    const QString recording = Mysr ? Mysr->RecordedWaveFileName : QString();
    drawAttempt(recording);
    showMark(QStringLiteral("GraphGreenRec"));
    if (exists(recording))
        MakeGraph(sentenceSegment(), 1, recording);
    clearSelection();
    // Without a folder of its own the attempt is shown and scored, never stored; nor is an attempt
    // at a dictionary word of the analyse mode.
    if (!SoundBasePath.isEmpty() && exists(recording) && recording.startsWith(SoundBasePath))
        storeScore(Pronounce::attemptScore(TimingGauge, LoudnessGauge));
}

// Files a recognised attempt and its score, then names the file for the next. Up to five attempts
// each take a new slot; after that the slots are overwritten in turn. The caller makes sure that
// there is a practice folder and that the recording exists in it.
void FormSentencePronounce3::storeScore(int16_t score)
{
    const int u = int(PronounceScoreHistory.size()) - 1;
    // The recording is already in its own slot, so only the score is added. With one attempt
    // stored (u = 1) this one becomes the second and the next goes to attemptFile(3). The fifth
    // switches recordings to the scratch file and writes the next slot, 1, into entry 0.
    if (u <= 4) {
        CurrentAttemptFile = Mysr->RecordedWaveFileName;
        PronounceScoreHistory.append(score);
        if (u + 1 >= 5) {
            Mysr->RecordedWaveFileName = scratchFile();
            PronounceScoreHistory[0] = NextHistorySlot;
        } else {
            Mysr->RecordedWaveFileName = attemptFile(u + 2);
        }
        // The first stored attempt makes the bars appear, so the window has to grow to hold them.
        resize(width(), kGrownHeight);
        Module1::CenterForm(this);
        SetSampleGajes();
    } else {
        // Taken before the slot number moves on: file and score must land in the same slot.
        // RecordedWaveFileName stays on the scratch file for the next attempt.
        const QString slotFile = attemptFile(NextHistorySlot);
        const QString scratch = scratchFile();
        // By the held practice folder: a link at either name is never followed or replaced.
        if (!Platform::renameFile(scratch, slotFile) && Platform::copyFile(scratch, slotFile))
            Platform::removeFile(scratch);
        CurrentAttemptFile = slotFile;
        PronounceScoreHistory[NextHistorySlot] = score;
        // Runs 1 to 5 and back to 1, skipping 0, which holds the next slot itself: after 5 the sum
        // is 6 and becomes 1.
        NextHistorySlot = int16_t(NextHistorySlot + 1 > 5 ? 1 : NextHistorySlot + 1);
        PronounceScoreHistory[0] = NextHistorySlot;
        SetSampleGajes();
    }
    SaveRandomFile();
}

// Writes the scores after each stored attempt, so a session that ends abruptly does not lose
// earlier ones. The write is atomic, so a failure does not leave half a history; it is reported,
// and the scores in memory stay in use.
void FormSentencePronounce3::SaveRandomFile()
{
    if (SoundBasePath.isEmpty())
        return;
    QString why;
    if (!Platform::writeFileAtomically(historyFile(), Pronounce::scoreHistoryBytes(PronounceScoreHistory), &why))
        Module1::ReportError(historyFile() + QStringLiteral(": ") + why, QStringLiteral("SaveRandomFile"));
}

// A rejected phrase is marked red and not stored. The recording name does not change, so the next
// try uses the same file.
void FormSentencePronounce3::Mysr_PhraseFalseRecognized(const QString&)
{
    showMark(QStringLiteral("GraphRedRec"));
    clearSelection();
}

// Selects the words heard so far in the text box. The first exact match counts, including upper
// and lower case; an empty phrase or one that is not in the text leaves the selection alone.
void FormSentencePronounce3::Mysr_Hypothesis(const QString& Phrase)
{
    const qsizetype p = Phrase.isEmpty() ? -1 : TextSentence->toPlainText().indexOf(Phrase);
    if (p < 0)
        return;
    QTextCursor c = TextSentence->textCursor();
    c.setPosition(int(p));
    // Moving the end while the anchor stays is what creates the selection.
    c.setPosition(int(p + Phrase.size()), QTextCursor::KeepAnchor);
    TextSentence->setTextCursor(c);
    if (isActiveWindow())
        TextSentence->setFocus();
}

// The actions behind the four picture buttons: chart, model, attempt, exit. Voice commands arrive
// here with the same index.
void FormSentencePronounce3::MyButtons_Click(int Index)
{
    switch (Index) {
    case 0:
        MSChart1->move(142, 57);
        if (CmdCompareVoice->text() == QStringLiteral("Show")) {
            MSChart1->show();
            MSChart1->raise();
            CmdCompareVoice->setText(QStringLiteral("Hide"));
        } else {
            CmdCompareVoice->setText(QStringLiteral("Show"));
            MSChart1->hide();
        }
        break;
    case 1:
        // The line is shown only over the graph whose sound is playing. Both keep their position,
        // as the status updates move the two together.
        PictureGraph1->setLine(PictureGraph1->lineX(), true);
        PictureGraph2->setLine(PictureGraph2->lineX(), false);
        if (Mysr)
            Mysr->setDisableMic(true);
        playFile(ModelSegmentFile);
        break;
    case 2: {
        const QString file = m_older ? (Mysr ? Mysr->RecordedWaveFileName : QString()) : CurrentAttemptFile;
        // Checked before anything is changed, so without an attempt the recogniser keeps running
        // and the lines stay as they are.
        if (!exists(file))
            break;
        PictureGraph2->setLine(PictureGraph2->lineX(), true);
        PictureGraph1->setLine(PictureGraph1->lineX(), false);
        if (Mysr)
            Mysr->StopSR();
        playFile(file);
        break;
    }
    case 3:
        done(QDialog::Accepted);
        break;
    default:
        break;
    }
}

// Plays a file through the shared control. The close comes first, so that a sound still open is
// released before the control gets another name.
void FormSentencePronounce3::playFile(const QString& file)
{
    Audio::MMControl& mm = *MMControlRecord;
    mm.setCommand(QStringLiteral("close"));
    mm.FileName = file;
    mm.Notify = true;
    mm.setCommand(QStringLiteral("open"));
    mm.setCommand(QStringLiteral("play"));
}

// Moves the play line along with the sound. Both graphs are equally wide, so one position serves
// both, and each keeps its own visibility.
void FormSentencePronounce3::MMControlRecord_StatusUpdate()
{
    const Audio::MMControl& mm = *MMControlRecord;
    const int width = PictureGraph1->width();
    // A sound of no length keeps the line at the start.
    const double per = mm.Length() > 0 ? double(mm.Length()) / width : 0;
    const int x = per > 0 ? Vb::CLng(mm.Position() / per) : 0;
    PictureGraph1->setLine(x, PictureGraph1->lineVisible());
    PictureGraph2->setLine(x, PictureGraph2->lineVisible());
    OGGClass converter;
    converter.Init(0);
}

// Runs when the control reports the end of its work: the file is released, both lines are hidden,
// and the microphone follows the mute button again, so a muted one is not switched on by playback.
void FormSentencePronounce3::MMControlRecord_Done()
{
    MMControlRecord->setCommand(QStringLiteral("close"));
    if (Mysr)
        Mysr->setDisableMic(MyButtonMute->isbuttondown());
    PictureGraph1->setLine(PictureGraph1->lineX(), false);
    PictureGraph2->setLine(PictureGraph2->lineX(), false);
}

void FormSentencePronounce3::MyButtonMute_Click()
{
    if (Mysr)
        Mysr->setDisableMic(MyButtonMute->isbuttondown());
}

// Switches between practising single words of the sentence and the whole sentence.
void FormSentencePronounce3::CheckAnalize_Click()
{
    ProgramState& s = programState();
    if (CheckAnalize->isChecked()) {
        MSChart1->hide();
        AnalyseMode = true;
        AnalyseWords.clear();
        const QString sentence = shownSentence() + u' ';
        // A sentence of one word leaves AnalyseWords empty, so scrolling has nothing to load.
        if (!shownSentence().trimmed().contains(u' '))
            return;
        for (const QString& part : sentence.split(u' ', Qt::SkipEmptyParts)) {
            const QString word = Module1::StripPunctuation(part).trimmed();
            // Only words for which the dictionary has a sound are offered; without the hook there
            // are none. A word that occurs twice is listed twice.
            if (!word.isEmpty() && Services::hooks().playWordPronunciation
                && !Services::hooks().playWordPronunciation(word, false).isEmpty())
                AnalyseWords << word;
        }
        if (AnalyseWords.isEmpty())
            return;
        HScroll1->setRange(1, int(AnalyseWords.size()));
        HScroll1->setValue(1);
        // Called directly because setValue sends no signal when the value is already 1, and the
        // first word would then not be loaded.
        HScroll1_Change();
    } else {
        if (Mysr) {
            Mysr->RebuildGrammar(QString());
            Mysr->RecordedWaveFileName = s.TempFolder + QStringLiteral("tets.wav");
            Platform::removeFile(Mysr->RecordedWaveFileName);
            Mysr->SaveAudioFile = true;
        }
        PictureGraph2->clear();
        // The word practised last has taken over the model's graph and measures, so the model is
        // built again from the sentence's range.
        MakeGraphWaveFile(s.ModelSoundFile, s.CurrentAudioFrom, s.CurrentAudioTo);
        TextSentence->setPlainText(shownSentence());
        // Attempts at the sentence are kept again from here on.
        const int u = int(PronounceScoreHistory.size()) - 1;
        if (Mysr && !SoundBasePath.isEmpty())
            Mysr->RecordedWaveFileName = u >= 5 ? scratchFile() : attemptFile(u + 1);
    }
}

// The scroll bar counts from 1 and the word list from 0. Positions outside the list, or changes
// outside the analyse mode, load nothing.
void FormSentencePronounce3::HScroll1_Change()
{
    setWindowTitle(QString::number(HScroll1->value()));
    const int i = HScroll1->value() - 1;
    if (AnalyseMode && i >= 0 && i < AnalyseWords.size())
        MakeGraphaWordFromDictionary(AnalyseWords[i]);
}

// Makes one word the thing to practise: text, grammar, recording file and model all change to it.
void FormSentencePronounce3::MakeGraphaWordFromDictionary(const QString& aWord)
{
    ProgramState& s = programState();
    TextSentence->setPlainText(aWord);
    if (Mysr) {
        Mysr->RebuildGrammar(aWord);
        // The recording goes to the temporary folder. Being outside SoundBasePath is what keeps it
        // out of the history, since the handler compares the start of the path before storing.
        Mysr->RecordedWaveFileName = s.TempFolder + QStringLiteral("tets.wav");
        Platform::removeFile(Mysr->RecordedWaveFileName);
        Mysr->SaveAudioFile = true;
    }
    PictureGraph2->clear();
    // The dictionary's look-up and extraction into "Temp1297.wav".
    const QString sound = Services::hooks().playWordPronunciation
                              ? Services::hooks().playWordPronunciation(aWord.trimmed(), false)
                              : QString();
    // Without a sound the word still shows and can be spoken, while the upper graph keeps what it
    // had.
    if (sound.isEmpty())
        return;
    MakeGraphWaveFile(sound, 0, 0);
}

// Looks up the selected text in the dictionary and draws its sound as the model. An empty
// selection is answered like a word that was not found.
void FormSentencePronounce3::Command4_Click()
{
    ProgramState& s = programState();
    const QString word = TextSentence->textCursor().selectedText().trimmed();
    const QString sound = word.isEmpty() || !Services::hooks().playWordPronunciation
                              ? QString()
                              : Services::hooks().playWordPronunciation(word, true);
    PictureGraph1->clear();
    if (sound.isEmpty()) {
        Services::hooks().plainMessageBox(QStringLiteral("Not Found"));
        return;
    }
    // A file of its own, so ModelSegmentFile is untouched and the button for the original still
    // plays what it played before. The measures do change, and the gauges follow at the next
    // SetGajes.
    const QString converted = s.TempFolder + QStringLiteral("Temp1297_C.wav");
    convertModel(sound, converted);
    if (m_older) {
        Module1::DrawWaveform(PictureGraph1->drawing(), converted, 1, 0xFF00);
    } else {
        const Pronounce::Measures m = Pronounce::drawWaveformFile(&PictureGraph1->drawing(), converted, kModelColor);
        ModelTiming = m.timing;
        ModelLoudness = m.loudness;
    }
    PictureGraph1->update();
}

// Starts recording into a fresh copy of a template wave file, which is opened and then recorded
// into. If the old file cannot be removed or the template not copied, the control is left as it
// was.
void FormSentencePronounce3::RecordaFile(const QString& FileName)
{
    const QString sample = Module1::PathManager(QStringLiteral("Sample44k.wav"), true, -3);
    // By the held folder: a link at the name is never followed; a missing template records nothing.
    if (!Platform::removeFile(FileName) || !Platform::copyFile(sample, FileName))
        return;
    // The learner's file, not the installation's: the permissions her umask gives.
    Platform::giveNewFilePermissions(FileName);
    if (Services::hooks().locateMediaDisc)
        Services::hooks().locateMediaDisc(1);
    Audio::MMControl& mm = *MMControlRecord;
    mm.setCommand(QStringLiteral("close"));
    mm.FileName = FileName;
    // Opening is waited for, because Record needs the device ready. Waiting is then turned off so
    // that the window stays responsive during the recording.
    mm.Wait = true;
    mm.Notify = false;
    mm.Shareable = false;
    mm.setUpdateInterval(200);
    mm.DeviceType = QStringLiteral("WaveAudio");
    mm.setCommand(QStringLiteral("Open"));
    mm.Wait = false;
    mm.Notify = true;
    mm.setCommand(QStringLiteral("Record"));
}

void FormSentencePronounce3::CmdRecord_Click()
{
    // The test recording goes to the temporary folder, never to a fixed drive.
    const QString test = programState().TempFolder + QStringLiteral("t1.wav");
    if (CmdRecord->text() == QStringLiteral("Record")) {
        RecordaFile(test);
        CmdRecord->setText(QStringLiteral("Stop"));
        return;
    }
    // Saved and closed before drawing, since the waveform is read back from the file on disk.
    MMControlRecord->setCommand(QStringLiteral("Save"));
    MMControlRecord->setCommand(QStringLiteral("Close"));
    CmdRecord->setText(QStringLiteral("Record"));
    PictureGraph2->clear();
    if (m_older) {
        Module1::DrawWaveform(PictureGraph2->drawing(), test, 1, 0xFF00);
    } else {
        const Pronounce::Measures m = Pronounce::drawWaveformFile(&PictureGraph2->drawing(), test, kModelColor);
        AttemptTiming = m.timing;
        AttemptLoudness = m.loudness;
    }
    PictureGraph2->update();
}

// F8 applies the present state of the mute button to the microphone and does not change the
// button.
void FormSentencePronounce3::keyPressEvent(QKeyEvent* e)
{
    if (!m_older && e->key() == Qt::Key_F8) {
        if (Mysr)
            Mysr->setDisableMic(MyButtonMute->isbuttondown());
        return;
    }
    // QDialog would close the window on Escape, so the key is taken here and not passed on.
    if (e->key() == Qt::Key_Escape)
        return; // the window closes through "Exit" only
    QDialog::keyPressEvent(e);
}

// The window has no title bar, so it is dragged by its surface. The point where it was taken is
// remembered in window coordinates.
void FormSentencePronounce3::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        m_drag = e->position().toPoint();
        m_dragging = true;
    }
}

void FormSentencePronounce3::mouseMoveEvent(QMouseEvent* e)
{
    // Subtracting the grip keeps the same spot under the pointer: taken at (20, 10) with the
    // pointer now at (520, 310), the window moves to (500, 300). A press in the leftmost pixel
    // column does not drag.
    if (m_dragging && m_drag.x() >= 1)
        move(e->globalPosition().toPoint() - m_drag);
}

void FormSentencePronounce3::mouseReleaseEvent(QMouseEvent*)
{
    m_dragging = false;
    m_drag = QPoint();
}

// The skin is drawn in its own size from the top left corner. Where the grown window reaches
// beyond it, the palette colour filled in by autoFillBackground shows.
void FormSentencePronounce3::paintEvent(QPaintEvent* e)
{
    if (!m_background.isNull()) {
        QPainter p(this);
        p.drawPixmap(0, 0, m_background);
        return;
    }
    QDialog::paintEvent(e);
}

// Each time the newer window becomes active, the named voice command is switched off under this
// window's id; the event then goes on to QDialog.
void FormSentencePronounce3::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !m_older)
        setVoiceCommandsFor18(QStringLiteral("VoiceCommandDeactive"), false);
    QDialog::changeEvent(e);
}

void FormSentencePronounce3::closeEvent(QCloseEvent* e)
{
    QDialog::closeEvent(e);
}

// Turns a press on a history bar, or on the white cover inside it, into a click on that bar. The
// press is consumed, so it does not also begin a drag. In the older window the list is empty and
// the loop finds nothing.
bool FormSentencePronounce3::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < PictureSalmples.size(); ++i)
            if (watched == PictureSalmples[i] || watched == PictureInsideSamples[i]) {
                PictureSalmples_Click(i);
                return true;
            }
    }
    return QDialog::eventFilter(watched, e);
}

// --- the older window ---

FormSentencePronounce::FormSentencePronounce(QWidget* parent) : FormSentencePronounce3(parent, true) {}

// Has to create the derived type itself, because the base class's showModal would open the newer
// window.
void FormSentencePronounce::showModal(QWidget* owner)
{
    FormSentencePronounce w(owner);
    w.exec();
}

// Gives null when no window is open and also when the open one is the newer kind.
FormSentencePronounce* FormSentencePronounce::currentOlder()
{
    return qobject_cast<FormSentencePronounce*>(FormSentencePronounce3::current());
}
