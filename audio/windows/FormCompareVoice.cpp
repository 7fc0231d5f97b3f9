/*
 * Lets a learner record their own voice and compare it, by ear and as loudness curves, with the
 * recording of the current sound. Form_Load fetches the model recording, clears any earlier voice
 * file and draws the first curve. Recording goes through userSoundPlayer into MyVoicePath and ends
 * in SaveAndPlay, whether the user presses Stop or Timer1 runs out. The buttons then replay either
 * sound or redraw the chart with both curves. The one player also serves the model sound in design
 * mode, so it is closed before each new use.
 */
#include "audio/windows/FormCompareVoice.h"

#include "audio/AudioBackend.h"
#include "audio/AudioDevice.h"
#include "audio/SimpleSound.h"
#include "content/JoinedArchive.h"
#include "content/PathManager.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "core/Services.h"
#include "platform/PathResolver.h"
#include "platform/SafeSave.h"
#include "platform/SharedFolder.h"
#include "records/Charts.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

#include <cmath>

namespace {

/// The chart's look, drawn empty until the window loads.
Records::ChartDescription chartLook()
{
    Records::ChartDescription chart;
    chart.legendVisible = true;
    chart.legendAlignment = Qt::AlignBottom;
    chart.margins = QMargins(6, 6, 6, 6);
    chart.backgroundRoundness = 0;
    return chart;
}

// The longest recording in milliseconds; after 10 seconds Timer1 ends it as if Stop had been
// pressed.
constexpr int kRecordLimitMs = 10000;
// Shared by the button pictures and the chart lines, so each voice has the same colour in both
// places.
const QColor kModelColour(0x20, 0x90, 0x30), kVoiceColour(0x20, 0x50, 0xC0);

// The QPointer clears itself when the window is destroyed, so current() cannot return a dangling
// pointer.
QPointer<FormCompareVoice>& currentWindow()
{
    static QPointer<FormCompareVoice> w;
    return w;
}

// An empty path and a failed read both give an empty array, so callers cannot tell the two apart.
QByteArray readAll(const QString& path)
{
    QByteArray bytes;
    return !path.isEmpty() && Platform::readPlainFile(path, &bytes) ? bytes : QByteArray();
}

/// The record and stop pictures of the record button: a red disc and a dark square.
QPixmap buttonPicture(bool stop)
{
    QPixmap p(28, 28);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(60, 60, 60), 1));
    if (stop) {
        g.setBrush(QColor(50, 50, 60));
        g.drawRoundedRect(QRectF(5.5, 5.5, 17, 17), 2, 2);
    } else {
        g.setBrush(QColor(210, 30, 30));
        g.drawEllipse(QRectF(4.5, 4.5, 19, 19));
    }
    return p;
}

/// A play picture for the listening buttons.
QPixmap playPicture(const QColor& colour)
{
    QPixmap p(28, 28);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(colour.darker(150), 1));
    g.setBrush(colour);
    const QPointF tri[3] = {{8, 5}, {23, 14}, {8, 23}};
    g.drawPolygon(tri, 3);
    return p;
}

QPixmap comparePicture()
{
    QPixmap p(28, 28);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(kModelColour, 2.5));
    g.drawPolyline(QPolygonF({{3, 20}, {9, 9}, {15, 16}, {21, 6}, {25, 12}}));
    g.setPen(QPen(kVoiceColour, 2.5));
    g.drawPolyline(QPolygonF({{3, 23}, {9, 14}, {15, 20}, {21, 11}, {25, 17}}));
    return p;
}

} // namespace

FormCompareVoice* FormCompareVoice::current()
{
    return currentWindow().data();
}

// The window lives on the stack and exec() blocks, so the player and timer are gone by the time
// this returns.
void FormCompareVoice::showModal(QWidget* owner)
{
    FormCompareVoice w(owner);
    w.exec();
}

FormCompareVoice::FormCompareVoice(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FormCompareVoice"));
    setWindowTitle(QStringLiteral("Compare Voice"));
    setModal(true);
    setFixedSize(681, 502);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    setPalette(pal);

    LabelWord = new QLabel(this);
    LabelWord->setObjectName(QStringLiteral("LabelWord"));
    QFont word(QStringLiteral("MS Sans Serif"));
    word.setPointSizeF(9.75);
    word.setBold(true);
    LabelWord->setFont(word);
    LabelWord->setAlignment(Qt::AlignCenter);
    LabelWord->setGeometry(20, 10, 641, 26);

    MSChart1 = Records::createChartView(this, Records::ChartViewLook{}, chartLook());
    MSChart1->setObjectName(QStringLiteral("MSChart1"));
    MSChart1->setGeometry(20, 40, 641, 330);

    ImageRec = buttonPicture(false);
    ImageStop = buttonPicture(true);
    // Each row holds the address of a member pointer, and the loop below stores the new button
    // through it. The members stay unset until that loop has run, so the connects must follow it.
    struct Button {
        QPushButton** button;
        const char* name;
        const char* caption;
        QPixmap picture;
        int left;
    } buttons[] = {
        {&CmdRecord, "CmdRecord", "Record", ImageRec, 52},
        {&cmdPlayMyVoice, "cmdPlayMyVoice", "My Voice", playPicture(kVoiceColour), 196},
        {&CmdPlayMainVoice, "CmdPlayMainVoice", "Original", playPicture(kModelColour), 340},
        {&CmdCompare, "CmdCompare", "Compare", comparePicture(), 484},
    };
    for (const Button& b : buttons) {
        auto* button = new QPushButton(QIcon(b.picture), QString::fromLatin1(b.caption), this);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setIconSize(b.picture.size());
        button->setGeometry(b.left, 384, 132, 48);
        // Keeps Enter from pressing a button that merely became the dialog's automatic default.
        button->setAutoDefault(false);
        *b.button = button;
    }
    Command1 = new QPushButton(QStringLiteral("Exit"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(561, 452, 100, 32);
    Command1->setAutoDefault(false);

    connect(CmdRecord, &QPushButton::clicked, this, &FormCompareVoice::CmdRecord_Click);
    connect(cmdPlayMyVoice, &QPushButton::clicked, this, &FormCompareVoice::cmdPlayMyVoice_Click);
    connect(CmdPlayMainVoice, &QPushButton::clicked, this, &FormCompareVoice::CmdPlayMainVoice_Click);
    connect(CmdCompare, &QPushButton::clicked, this, &FormCompareVoice::CmdCompare_Click);
    connect(Command1, &QPushButton::clicked, this, &FormCompareVoice::Command1_Click);

    userSoundPlayer = std::make_unique<Audio::MMControl>();
    Timer1 = Audio::audioBackend().createTicker();
    connect(Timer1.get(), &Audio::Ticker::timeout, this, &FormCompareVoice::Timer1_Timer);

    currentWindow() = this;
    // Runs last because it writes to LabelWord and draws into MSChart1, which must exist by then.
    Form_Load();
}

FormCompareVoice::~FormCompareVoice()
{
    Timer1->stop();
    userSoundPlayer->setCommand(QStringLiteral("Close"));
    // Cleared only if it still points here, so a window opened later keeps its registration.
    if (currentWindow() == this)
        currentWindow() = nullptr;
}

bool FormCompareVoice::recordTimerActive() const
{
    return Timer1->isActive();
}

// Finds the model sound's file for the current name. In design mode this is the existing file in
// the book's folder, or an empty string. Otherwise the sound is extracted from the joined archive
// into the temp folder on each call, so every play or comparison works on a fresh copy.
QString FormCompareVoice::modelRecording()
{
    ProgramState& s = programState();
    const QString name = s.CurrentSoundName.trimmed();
    if (s.DesignMode) {
        // The book's own sound folder; a name that is not one file name names nothing.
        if (!Platform::isSinglePathComponent(name))
            return QString();
        const QString path = Module1::PathManager(name, true, -2);
        return QFile::exists(path) ? path : QString();
    }
    // Extracted again, so the file it plays is closed first.
    Audio::sndPlaySoundA(QString(), Audio::SND_ASYNC);
    return Module1::ExtractSentenceSound(Module1::SentenceSoundKey(name), s.TempFolder + QStringLiteral("Temp134~2.wav"),
                                         s.IndexFileName, s.JoinedFileName, true);
}

void FormCompareVoice::Form_Load()
{
    ProgramState& s = programState();
    // The trimmed name is written back to the shared program state, so later readers see it
    // without the spaces.
    s.CurrentSoundName = s.CurrentSoundName.trimmed();
    // Drops the last four characters, taken to be the extension: "apple.wav" has 9, so 5 remain
    // and the label shows "apple". The max keeps the count from going negative for names shorter
    // than four characters.
    LabelWord->setText(s.CurrentSoundName.left(std::max<qsizetype>(0, s.CurrentSoundName.size() - 4)));
    MyVoicePath = s.TempFolder + QStringLiteral("MyVoice.wav");
    const QString model = modelRecording();
    if (!s.DesignMode)
        Audio::sndPlaySoundA(model, Audio::SND_ASYNC);
    // Removes a recording left by an earlier window, so that another word's voice is not played or
    // charted here.
    Platform::removeFile(MyVoicePath);
    MakeGraph(MSChart1, model, 1);
    Module1::CenterForm(this);
}

// The caption is more than decoration: CmdRecord_Click reads it to decide between starting and
// stopping.
void FormCompareVoice::setRecordLook(bool recording)
{
    CmdRecord->setText(recording ? QStringLiteral("Stop") : QStringLiteral("Record"));
    CmdRecord->setIcon(QIcon(recording ? ImageStop : ImageRec));
}

void FormCompareVoice::CmdRecord_Click()
{
    // Any caption but "Record" means a recording is running, so the press takes the same path as
    // the time limit.
    if (CmdRecord->text() != QStringLiteral("Record")) {
        Timer1_Timer();
        return;
    }
    Audio::MMControl& rec = *userSoundPlayer;
    // The player may still hold the model sound from CmdPlayMainVoice_Click, so it is closed
    // before being pointed at another file.
    rec.setCommand(QStringLiteral("Close"));
    const QString sample = Module1::PathManager(QStringLiteral("sample22K8.wav"), true, -3);
    if (!QFile::exists(sample)) {
        // Without the template there is nothing to record into: say so rather than seem to record.
        Services::hooks().showMessageForm(
            QStringLiteral("The recording template \"sample22K8.wav\" is missing, so your voice cannot be recorded."), 1,
            false, 0, QString());
        return;
    }
    setRecordLook(true);
    rec.FileName.clear();
    // Recording is made into a copy of the template, so the template itself stays unchanged and
    // each attempt starts from the same file.
    Platform::removeFile(MyVoicePath);
    if (!Platform::copyFile(sample, MyVoicePath)) {
        setRecordLook(false);
        Services::hooks().showMessageForm(QStringLiteral("Your voice cannot be recorded: the temporary folder cannot be written."),
                                          1, false, 0, QString());
        return;
    }
    Platform::giveNewFilePermissions(MyVoicePath);
    rec.FileName = MyVoicePath;
    rec.Wait = true;
    rec.Notify = false;
    rec.setCommand(QStringLiteral("Open"));
    rec.setCommand(QStringLiteral("Record"));
    // The mode read back after Record is the test for success. On failure the player is closed and
    // the button restored, leaving the window ready for another try.
    if (rec.Mode() != Audio::Mci::Recording) {
        rec.setCommand(QStringLiteral("Close"));
        rec.FileName.clear();
        setRecordLook(false);
        Services::hooks().showMessageForm(QStringLiteral("No microphone can be opened, so your voice cannot be recorded."), 1,
                                          false, 0, QString());
        return;
    }
    // Started only once recording is confirmed, so none of the failure exits above leaves a timer
    // running.
    Timer1->start(kRecordLimitMs);
}

void FormCompareVoice::Timer1_Timer()
{
    // Stopped first, so the ticker cannot fire a second time while SaveAndPlay is busy.
    Timer1->stop();
    CmdRecord->setIcon(QIcon(ImageRec));
    SaveAndPlay();
}

// Finishes the recording and plays it back at once. The four sound buttons are disabled meanwhile,
// because the playback is synchronous and the player and voice file are in use.
void FormCompareVoice::SaveAndPlay()
{
    for (QPushButton* b : {CmdRecord, cmdPlayMyVoice, CmdPlayMainVoice, CmdCompare})
        b->setEnabled(false);
    // True only under a QApplication; the cursor calls need one and are skipped without it. The
    // same flag guards set and restore, which must pair because override cursors form a stack.
    const bool gui = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    if (gui)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    Audio::MMControl& rec = *userSoundPlayer;
    if (rec.Mode() != Audio::Mci::NotOpen) {
        // Save has to come before Close, while the recording is still open in the player. Close
        // then lets go of the file before it is played below.
        rec.setCommand(QStringLiteral("Save"));
        rec.setCommand(QStringLiteral("Close"));
    }
    rec.FileName.clear();
    Audio::sndPlaySoundA(MyVoicePath, Audio::SND_SYNC);
    for (QPushButton* b : {CmdRecord, cmdPlayMyVoice, CmdPlayMainVoice, CmdCompare})
        b->setEnabled(true);
    if (gui)
        QApplication::restoreOverrideCursor();
    // The caption returns to "Record" only here, after playback, although the icon was already
    // changed in Timer1_Timer.
    setRecordLook(false);
}

void FormCompareVoice::cmdPlayMyVoice_Click()
{
    Audio::sndPlaySoundA(MyVoicePath, Audio::SND_ASYNC);
}

// Outside design mode the sound is played once through sndPlaySoundA; in design mode
// userSoundPlayer plays it as well.
void FormCompareVoice::CmdPlayMainVoice_Click()
{
    const QString model = modelRecording();
    if (!programState().DesignMode) {
        Audio::sndPlaySoundA(model, Audio::SND_ASYNC);
        return;
    }
    // The author hears it on both devices, as the window always did.
    Audio::MMControl& rec = *userSoundPlayer;
    rec.setCommand(QStringLiteral("close"));
    rec.FileName = model;
    Audio::sndPlaySoundA(model, Audio::SND_ASYNC);
    if (model.isEmpty())
        return;
    // Recording sets Wait to true on this same player, so it is set back before Open.
    rec.Wait = false;
    rec.setCommand(QStringLiteral("Open"));
    rec.setCommand(QStringLiteral("Play"));
}

// Fetches the model again and redraws the chart with both curves. Outside design mode the model is
// also heard while the user looks at them.
void FormCompareVoice::CmdCompare_Click()
{
    const QString model = modelRecording();
    if (!programState().DesignMode)
        Audio::sndPlaySoundA(model, Audio::SND_ASYNC);
    MakeGraph(MSChart1, model, 1, MyVoicePath);
}

void FormCompareVoice::Command1_Click()
{
    // Stopped before the dialog closes, so that no tick can start SaveAndPlay on a window that is
    // going away.
    Timer1->stop();
    userSoundPlayer->setCommand(QStringLiteral("Close"));
    accept();
}

void FormCompareVoice::keyPressEvent(QKeyEvent* e)
{
    // The window has no control box: Esc leaves through Exit, so a recording is closed properly.
    if (e->key() == Qt::Key_Escape) {
        Command1_Click();
        return;
    }
    QDialog::keyPressEvent(e);
}

namespace {

// Builds a complete chart description from the series and hands it to the view. Series 0 is drawn
// as the model and series 1 as the learner's voice, whatever files they came from.
void fillChart(QWidget* view, const QList<QList<int>>& series, int rowCount)
{
    Records::ChartDescription chart = chartLook();
    Records::ChartAxis x, y;
    x.labelFormat = QStringLiteral("%d");
    x.title = QStringLiteral("Time (1/20 s)");
    y.alignment = Qt::AlignLeft;
    y.labelFormat = QStringLiteral("%d");
    y.title = QStringLiteral("Loudness");
    // A floor for the scale: silent or empty series still get a usable loudness axis.
    int top = 1000;
    for (const QList<int>& s : series)
        for (int v : s)
            top = std::max(top, v);
    x.minimum = 1;
    // At least 2, so that with no rows or a single row the axis still has some width.
    x.maximum = std::max(2, rowCount);
    // Whole rows only, about five ticks: the labels print whole numbers, so a tick between rows
    // would show a row it does not stand on, and a short scale the same number twice.
    x.tickAnchor = 1;
    // Thirty rows give 29 / 4 = 7.25, rounded up to 8, so ticks fall on 1, 9, 17 and 25. Three
    // rows give 0.5, which becomes 1.
    x.tickInterval = std::max(1.0, std::ceil((*x.maximum - *x.minimum) / 4.0));
    y.minimum = 0;
    // Adds a tenth of headroom and rounds up to a full thousand: a peak of 7000 gives 7700 and
    // then 8000, while the floor of 1000 gives 2000.
    y.maximum = std::ceil(top * 1.1 / 1000.0) * 1000.0;
    chart.axes = {x, y};
    const char* names[2] = {"Original", "My Voice"};
    const QColor colours[2] = {kModelColour, kVoiceColour};
    // The bound of 2 matches the name and colour arrays; further series would be left out.
    for (int k = 0; k < series.size() && k < 2; ++k) {
        Records::ChartSeries line;
        line.name = QString::fromLatin1(names[k]);
        line.pen = QPen(colours[k], 2.5);
        // Rows are numbered from 1 on the axis, so element 0 is plotted at x = 1.
        for (int r = 0; r < series[k].size(); ++r)
            line.points << QPointF(r + 1, series[k][r]);
        // Positions in chart.axes as filled above: 0 is time, 1 is loudness.
        line.axes = {0, 1};
        chart.series << line;
    }
    Records::updateChartView(view, chart);
}

} // namespace

// The unnamed number has no effect. Whether a comparison is drawn depends on a second path being
// given, not on that file being readable. The result stays in m_chart even when Graph is null, so
// it can be computed without a view.
void FormCompareVoice::MakeGraph(QWidget* Graph, const QString& FileName, int, const QString& FileName2)
{
    m_chart = Audio::compareVoiceChart(readAll(FileName), readAll(FileName2), !FileName2.isEmpty());
    if (Graph)
        fillChart(Graph, m_chart.series, m_chart.rowCount);
}

// Charts one file through the earlier calculation, replacing what MakeGraph left in m_chart. As
// the sole series it is drawn under the name "Original", whatever ThisSet is.
void FormCompareVoice::MakeGraph1(QWidget* Graph, const QString& FileName, int ThisSet)
{
    const QList<int> series = Audio::earlierCompareChart(readAll(FileName), ThisSet);
    m_chart.series = {series};
    m_chart.rowCount = int(series.size());
    if (Graph)
        fillChart(Graph, m_chart.series, m_chart.rowCount);
}
