/*
 * Runs a timed placement test in one frameless dialog: two opening pages, three question sections,
 * then a results page. The value of step decides what comes next: CmdStart_Click scores the
 * section being left, shows the next page with its sound and countdown, and moves step on. Start,
 * Next and the end of the countdown reach it through ButtonPush_Click. Question pages are live
 * radio buttons whose object names lead the scoring to the answers; the other pages are shown as
 * HTML. The scores gather in the window and are appended to the learner's results at the end, or
 * when the window closes during a section.
 */
#include "records/windows/FormQuiz.h"

#include "content/JoinedArchive.h"
#include "content/PathManager.h"
#include "controls/Button.h"
#include "core/LearnerFolder.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "core/DestroyingQuestion.h"
#include "core/Services.h"
#include "platform/CodePage.h"
#include "platform/PersianLetters.h"
#include "platform/SafeSave.h"
#include "records/LearnerList.h"
#include "records/PersianDate.h"
#include "platform/SharedFolder.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextTable>
#include <QTimer>
#include <QVBoxLayout>

namespace Records {

namespace {

/// Shows a piece of a page's HTML and fetches nothing: pictures and links of the bank stay unloaded.
class LocalBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int, const QUrl&) override { return QVariant(); }
};

/// A read-only block of rich text as tall as its content.
QTextBrowser* htmlBlock(QWidget* parent, const QString& html, bool rightToLeft)
{
    auto* b = new LocalBrowser(parent);
    b->setOpenLinks(false);
    b->setOpenExternalLinks(false);
    b->setFrameShape(QFrame::NoFrame);
    b->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    b->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    b->setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    b->document()->setDocumentMargin(2);
    // Lines break at the page's width, so the block is as tall as its text.
    b->setLineWrapMode(QTextEdit::FixedPixelWidth);
    b->setLineWrapColumnOrWidth(920);
    b->setHtml(html);
    b->document()->setTextWidth(920);
    // With the scroll bars off, a block that is too short would cut its text. The laid-out height
    // is rounded up and gets 4 pixels to spare: 57.2 becomes 58 + 4 = 62.
    b->setFixedHeight(int(std::ceil(b->document()->size().height())) + 4);
    return b;
}

QString decode(const QByteArray& bytes, bool rightToLeft)
{
    return Platform::decodeAnsi(bytes, rightToLeft ? Platform::CodePage::Windows1256 : Platform::CodePage::Windows1252);
}

QString trimmedText(const QByteArray& bytes)
{
    return decode(bytes, false).trimmed();
}

} // namespace

// Returned by reference so that another draw can be put in its place. That has to happen before a
// window is built, because the constructor draws once and keeps the result.
std::function<int()>& FormQuiz::drawVersion()
{
    // generateDouble stays below 1, so the cut product is 0, 1 or 2: a draw of 0.5 gives 1.5, cut
    // to 1, version 2; 0.99 gives 2.97, cut to 2, version 3.
    static std::function<int()> f = [] { return int(3 * QRandomGenerator::global()->generateDouble()) + 1; };
    return f;
}

namespace {
/// The window's colour where its picture does not reach.
const QColor kWindowColour(44, 74, 110);
} // namespace

// The order matters: CmdStart_Click uses the views, the label, the timer and the player, so they
// are made before it shows the first page. The skin comes before coverWindowBeneath, which
// measures the window at its final size and moves the buttons from their final places.
FormQuiz::FormQuiz(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormQuiz"));
    setWindowTitle(QStringLiteral("Placement Test"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    resize(1012, 732);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kWindowColour);
    setPalette(pal);

    WBQuiz = new LocalBrowser(this);
    WBQuiz->setObjectName(QStringLiteral("WBQuiz"));
    WBQuiz->setOpenLinks(false);
    WBQuiz->setGeometry(8, 64, 993, 575);
    QuizPage = new QScrollArea(this);
    QuizPage->setObjectName(QStringLiteral("QuizPage"));
    QuizPage->setGeometry(8, 64, 993, 575);
    QuizPage->setWidgetResizable(true);
    QuizPage->setBackgroundRole(QPalette::Base);
    QuizPage->hide();

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont lcd(QStringLiteral("LiquidCrystal"));
    lcd.setPointSizeF(21.75);
    Label1->setFont(lcd);
    Label1->setGeometry(500, 686, 120, 40);
    Label1->hide();

    TimerMain = new QTimer(this);
    TimerMain->setInterval(1000);
    connect(TimerMain, &QTimer::timeout, this, &FormQuiz::TimerMain_Timer);
    MMControlRecord = Services::hooks().makeSoundFilePlayer();
    CmdStart = new QPushButton(QStringLiteral("Next"), this);
    CmdStart->hide();
    connect(CmdStart, &QPushButton::clicked, this, &FormQuiz::CmdStart_Click);
    CmdShowScore = new QPushButton(QStringLiteral("Score"), this);
    CmdShowScore->hide();
    connect(CmdShowScore, &QPushButton::clicked, this, &FormQuiz::ShowScore);

    for (int i = 0; i < 4; ++i) {
        auto* b = new Button(this);
        b->setObjectName(QStringLiteral("ButtonPush"));
        b->setIndex(i);
        // The index is captured by value, since the loop variable is gone by the time a button is
        // clicked.
        connect(b, &Button::Click, this, [this, i] { ButtonPush_Click(i); });
        ButtonPush << b;
    }

    // Loading: the introduction, then the skin.
    // The window it opens over: the active one, else the start screen it is opened from.
    QWidget* beneath = QApplication::activeWindow();
    if (!beneath)
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->inherits("FormSelectBook"))
                beneath = w;
    step = -1;
    // A replaced draw may return any number. The version picks the bank's records by their Group
    // and is stored with the result, so it is held to 1 to 3 and stays the same for every section
    // of this window.
    version = std::clamp(drawVersion()(), 1, 3);
    CmdStart_Click();
    SetPicturesToControls();
    Module1::FitFormToPicture(this, true);
    coverWindowBeneath(beneath);
}

void FormQuiz::coverWindowBeneath(QWidget* beneath)
{
    // Centred on the screen, the test's picture (1012 x 732) is smaller than the start screen's
    // (1024 x 768) it opens from: the start screen's close and minimise buttons would show cut
    // beside the test's own close button. The window takes the start screen's drawn area instead,
    // its picture and buttons where the centred window had them, the rest in the window's colour.
    if (!beneath || beneath == this || !beneath->isVisible() || programState().SmallScreenMode)
        return;
    QRect drawn(beneath->mapToGlobal(QPoint(0, 0)), beneath->size());
    if (auto* background = beneath->findChild<QLabel*>(QStringLiteral("PictureBackground"));
        background && background->isVisible() && !background->pixmap().isNull())
        drawn = QRect(background->mapToGlobal(QPoint(0, 0)), background->size());
    const QRect own = geometry();
    // The larger area is taken over only when the whole test fits inside it; otherwise resizing to
    // it would cut off part of the picture or the buttons.
    if (!drawn.contains(own) || drawn == own)
        return;
    // On a 1920 x 1080 screen a centred start screen begins at (448, 156) and the centred test at
    // (454, 174), which gives a shift of (6, 18). Moving the children by it while the window's
    // corner goes back by the same amount leaves them where they were on the screen.
    const QPoint shift = own.topLeft() - drawn.topLeft();
    // Deeper widgets move along with their parents, and a child that is a window has its position
    // in screen coordinates, so both are left out.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow())
            child->move(child->pos() + shift);
    setGeometry(drawn);
    m_pictureAt = shift;
    QPalette pal = palette();
    // A background brush starts at the window's corner, but the picture now belongs at the shift.
    // The brush therefore becomes the plain colour, and paintEvent draws the picture at
    // m_pictureAt.
    pal.setBrush(QPalette::Window, kWindowColour);
    setPalette(pal);
}

void FormQuiz::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    if (m_pictureAt.isNull())
        return; // the picture is the window's own background
    const QPixmap picture = Module1::FormPicture(this);
    if (!picture.isNull()) {
        QPainter p(this);
        p.drawPixmap(m_pictureAt, picture);
    }
}

FormQuiz::~FormQuiz()
{
    Form_Unload();
}

void FormQuiz::SetPicturesToControls()
{
    const ProgramState& s = programState();
    const intptr_t dll = s.ResourceDllHandle;
    auto pic = [&](const QString& name) { return Module1::LoadPictureFromResDll(this, dll, name, true); };
    const QPixmap background = Module1::LoadPictureFromResDll(this, dll, QStringLiteral("PlacementTest_Background"), false);
    Module1::SetFormPicture(this, background);
    if (!background.isNull())
        resize(background.size());
    struct Look {
        QString prefix;
        QPoint at;
        const char* tip;
        bool disable;
    };
    // For other editions the prefix stays empty and no picture is loaded, so the button in the
    // header falls back to its "X" caption below.
    QString exitPrefix;
    if (s.EditionNumber == 24)
        exitPrefix = QStringLiteral("PlacementTest_Header_exit_");
    else if (s.EditionNumber == 10)
        exitPrefix = QStringLiteral("FormSelectBook_Header_exit_");
    const Look looks[4] = {
        {exitPrefix, {986, 0}, "Exit", false},
        {QStringLiteral("PlacementTest_Start_"), {653, 674}, "Start", true},
        {QStringLiteral("PlacementTest_Next_"), {737, 674}, "Next", true},
        {QStringLiteral("PlacementTest_Exit_"), {821, 674}, "Exit", false},
    };
    for (int i = 0; i < 4; ++i) {
        Button* b = ButtonPush.at(i);
        const Look& l = looks[i];
        if (!l.prefix.isEmpty()) {
            b->setPicture(pic(l.prefix + QStringLiteral("up")));
            b->setPictureDown(pic(l.prefix + QStringLiteral("Down")));
            b->setPictureMove(pic(l.prefix + QStringLiteral("Move")));
            if (l.disable)
                b->setPictureDisable(pic(l.prefix + QStringLiteral("Disable")));
        }
        if (b->Picture().isNull()) {
            // Without the edition's pictures the button still reads what it does.
            b->resize(i == 0 ? 26 : 80, i == 0 ? 26 : 40);
            b->setCaption(i == 0 ? QStringLiteral("X") : QString::fromLatin1(l.tip));
        }
        b->move(l.at);
        b->setToolTip(QString::fromLatin1(l.tip));
        b->show();
    }
    // Start waits until Next has led from the first page to the second; ButtonPush_Click then
    // swaps the two buttons.
    ButtonPush.at(1)->setEnabled(false);
}

QList<QuizBankRecord> FormQuiz::bank() const
{
    // The bank is read again on each call and not kept in the window. Display and scoring thus
    // read it separately and rely on its records and their order staying the same in between.
    return ReadQuizBank(Module1::PathManager(QStringLiteral("QuizBank.qzb"), true, 0));
}

// Finds an option by the name showQuestions gave it. An option number is one digit, so the last
// character is the option: "o123" is option 3 of the 12th question. A question that is not on the
// page counts as not ticked.
bool FormQuiz::ticked(int n, int option) const
{
    const auto* radio = QuizPage->findChild<QRadioButton*>(QStringLiteral("o%1%2").arg(n).arg(option));
    return radio && radio->isChecked();
}

// On entry step stands for the page being left: -1 opens the test, 0 leads to the second page, 1
// to 3 open the sections of the same number, and 4 ends the test. With step at 3, for instance,
// section 2 is scored into readingScore and section 3 is shown.
void FormQuiz::CmdStart_Click()
{
    ProgramState& s = programState();
    int score = 0;
    // The ticks live in the radio buttons of the current page, and ShowQuiz deletes that page, so
    // scoring has to come first.
    if (step >= 2 && step <= 4)
        score = ScoreSection(bank(), version, step - 1, [this](int n, int k) { return ticked(n, k); });
    QString sound;
    switch (step) {
    case -1:
        // A new test starts from nothing: scores of an earlier run in this window are not kept.
        listeningScore = readingScore = radarivaScore = 0;
        sound = ShowQuiz(version, 7, true);
        break;
    case 0:
        sound = ShowQuiz(version, 6);
        break;
    case 1:
        // A finished test leaves step at 1, so a run begun from there must also start with empty
        // scores.
        listeningScore = readingScore = radarivaScore = 0;
        sound = ShowQuiz(version, 1);
        break;
    case 2:
        listeningScore = score;
        sound = ShowQuiz(version, 2);
        break;
    case 3:
        readingScore = score;
        sound = ShowQuiz(version, 3);
        break;
    case 4:
        radarivaScore = score;
        break;
    default:
        break;
    }
    s.BookCode = QStringLiteral("Quiz");
    // Sounds are extracted to one and the same temporary file, so the player lets go of the last
    // one before it is written again.
    MMControlRecord->setCommand(QStringLiteral("Close"));
    soundName = sound;
    soundPath.clear();
    if (!sound.trimmed().isEmpty() && sound.trimmed().size() > 4) {
        // The last four characters are taken as the extension, so "abc.wav" asks the archive for
        // "abc". A name of four characters or fewer has nothing left to look up and plays nothing.
        const QString member = sound.trimmed().chopped(4);
        // The quiz's own archive pair, whatever book was opened last.
        soundPath = Module1::ExtractFileFromJoined(member, s.TempFolder + QStringLiteral("Temp134~2.wav"),
                                                   QStringLiteral("Index.idx"), QStringLiteral("joined.dlx"), true);
        if (!soundPath.isEmpty()) {
            MMControlRecord->FileName = soundPath;
            MMControlRecord->setCommand(QStringLiteral("open"));
            MMControlRecord->setCommand(QStringLiteral("play"));
        }
    }
    if (step >= 1 && step <= 3) {
        TimerMain->start();
        Label1->show();
        // step has not moved on yet, so 2 means that section II has just been shown: it gets 20
        // minutes, the other two 15.
        secondsLeft = step == 2 ? 1200 : 900;
        Label1->setText(SetTime(secondsLeft));
        Label1->setStyleSheet(QStringLiteral("color: black;"));
    } else if (step == 4) {
        // The increment at the end turns this into 1, which is below the limit at which
        // ButtonPush_Click asks before quitting, so the results page closes without a question.
        step = 0;
        // Stopped before saving for two reasons: ticks arriving while a message box is open would
        // run the countdown on, and Form_Unload takes a running timer as a result still to be
        // stored, which would add a second record.
        TimerMain->stop();
        // No section runs any more: a countdown left standing would read as time still running.
        Label1->hide();
        SaveScore();
        ShowScore();
    }
    ++step;
}

// WBQuiz and QuizPage cover the same rectangle, so showing one goes with hiding the other;
// showQuestions does the reverse.
void FormQuiz::showHtml(const QByteArray& page, bool rightToLeft)
{
    QuizPage->hide();
    WBQuiz->setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    // A Farsi page reads with the Persian yeh and kaf that its code page cannot hold.
    const QString text = decode(page, rightToLeft);
    WBQuiz->setHtml(rightToLeft ? Platform::persianLetters(text) : text);
    WBQuiz->show();
}

// Builds one section from the bank's records in file order. The section must be 1 to 3, as it
// indexes the titles; ShowQuiz sends no other number here.
void FormQuiz::showQuestions(int version, int section)
{
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("QuizContent"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(16, 12, 16, 12);
    static const char* const titles[] = {"", "Section I : Listening", "Section II : Reading", "Section III : Radariva Use"};
    auto* title = new QLabel(QString::fromLatin1(titles[section]), content);
    QFont tf = title->font();
    tf.setPointSize(14);
    tf.setBold(true);
    title->setFont(tf);
    layout->addWidget(title);
    int n = 0;
    for (const QuizBankRecord& r : bank()) {
        if (r.Group != version || r.Section != section)
            continue;
        const QString heading = decode(r.Heading, false).trimmed();
        const QString passage = decode(r.Passage, false).trimmed();
        if (!heading.isEmpty())
            layout->addWidget(htmlBlock(content, QStringLiteral("<b>") + heading + QStringLiteral("</b>"), false));
        if (!passage.isEmpty())
            layout->addWidget(htmlBlock(content, passage, false));
        // A record numbered 0 only brings a heading or passage. It must not raise n, which counts
        // the questions on this page: records numbered 0, 5, 6 give n = 1 and 2, so option 3 of
        // the question labelled 6 is named "o23".
        if (r.QuestionNumber == 0)
            continue;
        ++n;
        auto* q = new QLabel(QString::number(r.QuestionNumber) + QStringLiteral(") ")
                                 + QTextDocumentFragment::fromHtml(trimmedText(r.Question)).toPlainText(),
                             content);
        // The markup has been removed already; a "<" left in the text must appear as it is and not
        // be read as a tag.
        q->setTextFormat(Qt::PlainText);
        q->setWordWrap(true);
        q->setContentsMargins(40, 6, 0, 0);
        layout->addWidget(q);
        // All options share one parent, where radio buttons exclude each other. Without a group
        // for each question, a tick in one would clear the answer to another.
        auto* group = new QButtonGroup(content);
        for (int k = 1; k <= 4; ++k) {
            auto* option = new QRadioButton(
                QTextDocumentFragment::fromHtml(trimmedText(r.Option[k - 1])).toPlainText(), content);
            option->setObjectName(QStringLiteral("o%1%2").arg(n).arg(k));
            option->setStyleSheet(QStringLiteral("margin-left: 80px;"));
            group->addButton(option, k);
            layout->addWidget(option);
        }
    }
    layout->addStretch(1);
    QuizPage->setWidget(content); // the page before is deleted
    WBQuiz->hide();
    QuizPage->show();
}

// Builds the page as HTML for every section, because that also yields the sound's name and the
// copy in the temporary folder. Sections 1 to 3 are then displayed as widgets instead. A failed
// write does not stop the test, since the display does not use the file, and it is reported only
// in debug mode.
QString FormQuiz::ShowQuiz(int version, int section, bool rightToLeft)
{
    const ProgramState& s = programState();
    QString sound;
    const QList<QuizBankRecord> records = bank();
    const QByteArray page = BuildQuizPage(records, version, section, rightToLeft, &sound);
    QString why;
    if (!Platform::writeFileAtomically(s.TempFolder + QStringLiteral("Quiz.HTM"), page, &why) && s.DebugMode)
        Services::hooks().plainMessageBox(why);
    if (section >= 1 && section <= 3)
        showQuestions(version, section);
    else
        showHtml(page, rightToLeft);
    return sound;
}

// Builds the page from the stored results and not from the scores in the window, so SaveScore has
// to run first for a new result to be listed.
void FormQuiz::ShowScore()
{
    const ProgramState& s = programState();
    const QString path = Module1::PathManager(QStringLiteral("QuizRec.qzb"), false, 0);
    const QByteArray page = BuildScorePage(ReadQuizResults(path), s.EditionNumber);
    QString why;
    if (!Platform::writeFileAtomically(s.TempFolder + QStringLiteral("Score.HTM"), page, &why) && s.DebugMode)
        Services::hooks().plainMessageBox(why);
    showHtml(page, false);
    fitTablesToView();
}

// Works on the document now in WBQuiz, so it has to follow showHtml, which replaces that document.
// Only tables at the top level are reached.
void FormQuiz::fitTablesToView()
{
    // The results page gives its columns fixed widths that add up to more than the view is wide,
    // so the last column ("Level") would be cut off. The page file keeps them; the view shows each
    // column at its share of the view's width instead.
    for (QTextFrame* frame : WBQuiz->document()->rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        if (!table)
            continue;
        QTextTableFormat format = table->format();
        const QList<QTextLength> widths = format.columnWidthConstraints();
        double total = 0;
        for (const QTextLength& w : widths)
            total += w.type() == QTextLength::FixedLength ? w.rawValue() : 0;
        // Without a fixed width there is nothing to share out, and the division below would be by
        // zero.
        if (total <= 0)
            continue;
        QList<QTextLength> shares;
        // Fixed widths of 200, 300 and 500 add up to 1000 and become 20, 30 and 50 percent. A
        // column without a fixed width gets 0.
        for (const QTextLength& w : widths)
            shares << QTextLength(QTextLength::PercentageLength,
                                  w.type() == QTextLength::FixedLength ? 100.0 * w.rawValue() / total : 0);
        format.setColumnWidthConstraints(shares);
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        table->setFormat(format);
    }
}

// Stores the three scores as they stand. When the window is closed during a section, that section
// and those after it are stored as 0, because a score is set only on moving on.
void FormQuiz::SaveScore()
{
    QuizResultRecord r;
    const QDateTime now = QDateTime::currentDateTime();
    r.Date = Module1::ToPersianDate(now.date()).toLatin1();
    r.Time = Module1::RecordTimeText(now.time()).toLatin1();
    r.Group = uint8_t(version);
    r.Listening = int16_t(listeningScore);
    r.Reading = int16_t(readingScore);
    r.RadarivaUse = int16_t(radarivaScore);
    const QString path = Module1::PathManager(QStringLiteral("QuizRec.qzb"), false, 0);
    QString why;
    // The learner's folder may not be made yet (the default learner of a fresh installation), but
    // one deleted meanwhile is not made again.
    if (const QString deleted = Module1::DeletedLearnerProblem(path); !path.isEmpty() && !deleted.isEmpty()) {
        Services::hooks().plainMessageBox(QStringLiteral("The result of the placement test could not be stored: %1").arg(deleted));
        return;
    }
    // Another user's link or a pipe in her folder's place is no folder of hers: the result is not
    // stored there, and she is told what was left alone.
    if (const QString leftAlone = LearnerFolderLeftAlone(programState().CurrentUser); !path.isEmpty() && !leftAlone.isEmpty()) {
        Services::hooks().plainMessageBox(QStringLiteral("The result of the placement test could not be stored. %1").arg(leftAlone));
        return;
    }
    // Comes after both checks, as making the folders first would bring a deleted learner's folder
    // back.
    if (!path.isEmpty())
        Platform::makeFolders(QFileInfo(path).absolutePath());
    // An empty path skips the append and leaves why empty, which selects the "no learner folder"
    // wording.
    if (path.isEmpty() || !AppendQuizResult(path, r, &why))
        Services::hooks().plainMessageBox(QStringLiteral("The result of the placement test could not be stored: %1")
                                              .arg(why.isEmpty() ? QStringLiteral("no learner folder") : WhyInWords(why, path)));
}

// Index 0 is the exit in the header, 1 Start, 2 Next and 3 the lower exit. The buttons are
// switched before CmdStart_Click because it changes step, on which the choice depends.
void FormQuiz::ButtonPush_Click(int index)
{
    switch (index) {
    case 2:
        if (step == 0) {
            ButtonPush.at(1)->setEnabled(true);
            ButtonPush.at(2)->setEnabled(false);
        } else if (step == 4) {
            ButtonPush.at(2)->setEnabled(false);
        }
        if (step == 2 || step == 3)
            secondsLeft = 0;
        CmdStart_Click();
        break;
    case 1:
        ButtonPush.at(2)->setEnabled(true);
        ButtonPush.at(1)->setEnabled(false);
        CmdStart_Click();
        break;
    case 0:
    case 3:
        // step is 2 to 4 while a section runs, and only then is there a test to lose. Any answer
        // but 1 keeps the window open.
        if (step > 1) {
            const int16_t answer =
                Services::askBeforeDestroying(QStringLiteral("Are you sure you want to stop 'Placement Test' and quit?"));
            if (answer != 1)
                return;
        }
        close();
        break;
    default:
        break;
    }
}

void FormQuiz::TimerMain_Timer()
{
    --secondsLeft;
    // The countdown turns red at 179 seconds, the first tick below three minutes.
    Label1->setStyleSheet(secondsLeft > 179 ? QStringLiteral("color: black;") : QStringLiteral("color: rgb(255, 0, 0);"));
    Label1->setText(SetTime(secondsLeft));
    // Running out of time does the same as pressing Next: the ticks made so far are scored and the
    // next section, or the results page, follows.
    if (secondsLeft <= 0)
        ButtonPush_Click(2);
}

// Reached from closeEvent, done and the destructor, and one closing can pass through several of
// them, since QDialog's own closeEvent rejects the dialog and so calls done. The flag keeps the
// result from being stored twice.
void FormQuiz::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    // The timer runs only during a section, so an active one means an unfinished test whose scores
    // have not been stored yet.
    if (TimerMain->isActive()) {
        TimerMain->stop();
        SaveScore();
    }
    MMControlRecord->setCommand(QStringLiteral("Close"));
}

void FormQuiz::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    QDialog::closeEvent(event);
}

void FormQuiz::done(int result)
{
    Form_Unload();
    QDialog::done(result);
}

void FormQuiz::keyPressEvent(QKeyEvent* event)
{
    // Escape would close the window without the question a running section asks.
    if (event->key() == Qt::Key_Escape) {
        ButtonPush_Click(3);
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace Records
