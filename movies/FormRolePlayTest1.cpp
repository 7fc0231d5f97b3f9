/*
 * Runs a spoken role-play test in a modal dialog over a sorted list of dialogue turns. The
 * constructor builds the controls and loads the turns; the first show event queues
 * PlayNextRoleNew, which fills the boxes, plays the other role's line when that comes first and
 * hands the visible sentences to the recogniser. A right answer or the Ignore button moves
 * CurrentTurn on by two and calls PlayNextRoleNew again, until EndMe closes the dialog. Events run
 * in the middle of a step, so m_ended is tested again afterwards. The learner's role, stop
 * requests and the sentence to say travel through the shared ProgramState.
 */
#include "movies/FormRolePlayTest1.h"

#include "audio/PageAudio.h"
#include "audio/SR.h"
#include "content/JoinedArchive.h"
#include "content/PathManager.h"
#include "controls/Button.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "core/Services.h"
#include "movies/RolePlayTestLogic.h"
#include "page/FormMain.h"
#include "page/PageServices.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTextEdit>
#include <QTimer>

namespace Movies {

namespace {

// A QPointer turns null by itself when the window is destroyed, so current() cannot return a
// dangling pointer.
QPointer<FormRolePlayTest1> g_current;

const QColor kYellow(255, 255, 0);
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);

// Delivers pending events, clicks included, before returning. A handler may end the test during
// this call, so a caller that goes on with the step has to look at m_ended again.
void letEventsRun()
{
    QApplication::processEvents();
}

QString labelStyle()
{
    return QStringLiteral("QLabel { color: white; background: transparent; font: bold 12pt \"Arial\"; }");
}

} // namespace

FormRolePlayTest1::Hooks& FormRolePlayTest1::hooks()
{
    // The initialisers follow the member order of Hooks. Each looks FormMain up at the time of the
    // call; without one nothing is played and the role text is empty.
    static Hooks h{
        [](const QString& file, const QString& from, const QString& to, bool wait) {
            if (FormMain* m = FormMain::instance())
                m->PlayaFile(file, from, to, wait);
        },
        [] {
            if (FormMain* m = FormMain::instance(); m && m->pageAudio)
                m->pageAudio->TimerRolePlayEnabled = false;
        },
        [] {
            const FormMain* m = FormMain::instance();
            return m ? m->model.ExchangeObject.Text : QString();
        },
    };
    return h;
}

FormRolePlayTest1* FormRolePlayTest1::current()
{
    return g_current.data();
}

void FormRolePlayTest1::showModal(QWidget* owner)
{
    // EndMe finishes the earlier dialog but does not delete it. The new dialog is a local object,
    // so exec() has to block here for its whole life, and its destructor unloads it afterwards.
    if (g_current) {
        g_current->EndMe();
        g_current = nullptr;
    }
    FormRolePlayTest1 w(owner);
    w.exec();
}

FormRolePlayTest1::FormRolePlayTest1(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FormRolePlayTest1"));
    setWindowTitle(QStringLiteral("Role Play Test"));
    setModal(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    setPalette(pal);
    resize(700, 470);

    for (int i = 0; i < 3; ++i) {
        auto* box = new QTextEdit(this);
        box->setObjectName(QStringLiteral("TextSR_%1").arg(i));
        box->setReadOnly(true);
        box->setFrameShape(QFrame::NoFrame);
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box->setFixedSize(500, 66);
        QFont f(QStringLiteral("Arial"), 12);
        f.setBold(true);
        box->setFont(f);
        box->setStyleSheet(QStringLiteral("QTextEdit { background: #41647D; }"));
        TextSR.append(box);
    }
    const auto label = [this](const char* name, QSize size) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setStyleSheet(labelStyle());
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->resize(size);
        return l;
    };
    LabelAnswer = label("LabelAnswer", QSize(105, 40));
    LabelConstant2 = label("LabelConstant2", QSize(105, 40));
    LabelConstant = label("LabelConstant", QSize(544, 71));

    // Buttons 0 to 2 belong to the answer boxes and button 3 to the other role's line. The
    // captured i is also the index into BoxTurn.
    for (int i = 0; i < 4; ++i) {
        auto* b = new Button(this);
        b->setObjectName(QStringLiteral("Command1_%1").arg(i));
        b->setIndex(i);
        connect(b, &Button::Click, this, [this, i] { Command1_Click(i); });
        Command1.append(b);
    }
    for (int i = 0; i < 3; ++i) {
        auto* b = new Button(this);
        b->setObjectName(QStringLiteral("MyButtons_%1").arg(i));
        b->setIndex(i);
        connect(b, &Button::Click, this, [this, i] { MyButtons_Click(i); });
        MyButtons.append(b);
    }
    MyButtonMute = new Button(this);
    MyButtonMute->setObjectName(QStringLiteral("MyButtonMute"));
    MyButtonMute->setButtonStyle(1);
    connect(MyButtonMute, &Button::Click, this, &FormRolePlayTest1::MyButtonMute_Click);

    // Set before Form_Load, so current() already finds this window while it loads.
    g_current = this;
    Form_Load();
}

FormRolePlayTest1::~FormRolePlayTest1()
{
    Form_Unload();
    if (g_current == this)
        g_current = nullptr;
}

void FormRolePlayTest1::Form_Load()
{
    ProgramState& s = programState();
    QList<PageObjectRecord>& lines = Page::rolePlayLines();
    // The list is held by reference, so the page's own list is put in order here. This must come
    // before buildRolePlayTurns, which reads the lines in that order.
    sortRolePlayLines(lines);
    SetPicturesToControls();
    RolePlayTurns = buildRolePlayTurns(lines);
    CurrentTurn = 0;
    const QPair<QString, QString> names = rolePlayNames(hooks().rolePlayText ? hooks().rolePlayText() : QString());
    // Character 1 answers under the first name and any other value under the second; the remaining
    // name goes to the other role's label.
    LabelAnswer->setText(s.RolePlayCharacter == 1 ? names.first : names.second);
    LabelConstant2->setText(s.RolePlayCharacter == 1 ? names.second : names.first);

    Mysr = new SR(this);
    // Queued, because the handler may play a waiting sound or release the recogniser. It then runs
    // from the event loop, after the recogniser has returned from emitting the signal.
    connect(Mysr.data(), &SR::PhraseRecognized, this, &FormRolePlayTest1::Mysr_PhraseRecognized, Qt::QueuedConnection);
    connect(Mysr.data(), &SR::PhraseFalseRecognized, this, &FormRolePlayTest1::Mysr_PhraseFalseRecognized);
    connect(Mysr.data(), &SR::Hypothesis, this, [this](const QString& phrase, qint64) { Mysr_Hypothesis(phrase); });
    const QString level = Lock::GetOptionValue(QStringLiteral("OptionRolePLay")).trimmed();
    // An option that was never set counts the same as level 1.
    Mysr->JustRolePlay = level.isEmpty() || level == QStringLiteral("1");

    // The empty test must come first, since first() needs an element. The flag stays fixed for the
    // whole run and decides both the layout and when the other role's line is played.
    m_learnerFirst = RolePlayTurns.isEmpty() || RolePlayTurns.first().Color == s.RolePlayCharacter;
    if (m_learnerFirst) {
        // The boxes stand at y 60, 140 and 220. The last is 66 high, so bottom() gives 285, the
        // last row inside it; adding 1 and 30 makes the offset 316 and puts the other role's line
        // at y 336.
        SetAnswerBoxes(40);
        SetConstantboxes(TextSR[2]->geometry().bottom() + 1 + 30);
    } else {
        // The label stands at y 60 and is 71 high, so the answer boxes get offset 60 + 71 + 30 =
        // 161 and start at y 181.
        SetConstantboxes(40);
        SetAnswerBoxes(LabelConstant->geometry().bottom() + 1 + 30);
    }
    Module1::FitFormToPicture(this, true);
    m_noLines = RolePlayTurns.isEmpty();
}

void FormRolePlayTest1::Form_Unload()
{
    releaseRecogniser();
    TestStarted = false;
}

// Can be called repeatedly: once Mysr is null it returns at once. Deletion is deferred because the
// call may come from a handler of the recogniser's own signal, and the null pointer makes later
// steps skip listening.
void FormRolePlayTest1::releaseRecogniser()
{
    if (!Mysr)
        return;
    Mysr->setDisableMic(true);
    Mysr->StopSR();
    Mysr->deleteLater();
    Mysr = nullptr;
}

void FormRolePlayTest1::SetPicturesToControls()
{
    const intptr_t dll = programState().ResourceDllHandle;
    const auto pic = [this, dll](const char* name) {
        return Module1::LoadPictureFromResDll(this, dll, QString::fromLatin1(name), true);
    };
    Module1::SetFormPicture(this, pic("roleplaytest_BackGround"));
    struct Skin {
        Button* button;
        const char *up, *down, *move;
        int left, top;
        const char* tip;
        const char* caption;
    };
    const Skin skins[] = {
        {MyButtonMute, "RolePlayTest_Mute_Up", "RolePlayTest_Mute_down", "RolePlayTest_Mute_Move", 248, 416,
         "Mute Microphone", "Mute"},
        {MyButtons[0], "RolePlayTest_ignor_Up", "RolePlayTest_ignor_Down", "RolePlayTest_ignor_Move", 338, 416, "Ignore",
         "Ignore"},
        {MyButtons[1], "RolePlayTest_MicSetup_Up", "RolePlayTest_MicSetup_Down", "RolePlayTest_MicSetup_Move", 428, 416,
         "Microphone Configuration", "Mic"},
        {MyButtons[2], "RolePlayTest_Exit_UP", "RolePlayTest_Exit_Down", "RolePlayTest_Exit_Move", 658, 13, "Exit", "Exit"},
    };
    for (const Skin& sk : skins) {
        const QPixmap up = pic(sk.up);
        sk.button->setPicture(up);
        sk.button->setPictureDown(pic(sk.down));
        sk.button->setPictureMove(pic(sk.move));
        // Only the Ignore button's hover picture is an animation strip.
        if (sk.button != MyButtons[0])
            sk.button->setMoveAnimate(false);
        sk.button->setToolTip(QString::fromLatin1(sk.tip));
        if (up.isNull()) {
            // Without the edition's pictures the buttons still say what they do.
            sk.button->setCaption(QString::fromLatin1(sk.caption));
            // The Exit button stands at x 658 in a 700 wide window, so 36 keeps it inside where 80
            // would run over the edge. The lower buttons are 90 apart, which leaves 10 between
            // them.
            sk.button->resize(sk.button == MyButtons[2] ? 36 : 80, 30);
        }
        sk.button->move(sk.left, sk.top);
    }
    for (Button* b : MyButtons)
        b->show();
    for (Button* b : Command1) {
        const QPixmap normal = pic("PlayAudio_Move");
        b->setPicture(normal);
        b->setPictureDown(pic("PlayAudio_down"));
        b->setPictureMove(pic("PlayAudio_Up"));
        b->setToolTip(QStringLiteral("Play"));
        if (normal.isNull()) {
            b->setCaption(QStringLiteral("\u25B6"));
            b->resize(28, 28);
        }
        b->show();
    }
}

// Boxes are 66 high and 80 apart, leaving a gap of 14. Each play button follows its box 35 to the
// left, so the boxes have to be moved first.
void FormRolePlayTest1::SetAnswerBoxes(int offset)
{
    for (int i = 0; i < 3; ++i) {
        TextSR[i]->move(130, offset + 20 + 80 * i);
        Command1[i]->move(TextSR[i]->x() - 35, TextSR[i]->y());
        Command1[i]->show();
    }
    LabelAnswer->move(20, offset + 20);
}

void FormRolePlayTest1::SetConstantboxes(int offset)
{
    LabelConstant2->move(20, offset + 20);
    LabelConstant->move(130, offset + 20);
    Command1[3]->move(LabelConstant->x() - 35, offset + 20);
}

void FormRolePlayTest1::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A window can be shown more than once, but the test must start a single time and not again
    // after it has ended.
    if (TestStarted || m_ended)
        return;
    TestStarted = true;
    // The first step runs once the window stands on the screen.
    QTimer::singleShot(0, this, [this] {
        // The callback runs later than the show event, and the test may have been ended in
        // between.
        if (m_ended)
            return;
        if (m_noLines) {
            Services::hooks().plainMessageBox(QStringLiteral("This role play has no lines to test."));
            EndMe();
            return;
        }
        PlayNextRoleNew();
    });
}

// The end is marked before the base class rejects the dialog, so a step still suspended in an
// outer call stops at its next m_ended test.
void FormRolePlayTest1::closeEvent(QCloseEvent* e)
{
    releaseRecogniser();
    m_ended = true;
    QDialog::closeEvent(e);
}

int FormRolePlayTest1::okBox() const
{
    for (int i = 0; i < 3; ++i)
        if (m_tags[i] == u"ok")
            return i;
    return -1;
}

// A style sheet's colour wins over the palette, so both are set. Setting the sheet replaces the
// old one completely, which is why the background is repeated.
void FormRolePlayTest1::setBoxColour(int box, const QColor& colour)
{
    QPalette p = TextSR[box]->palette();
    p.setColor(QPalette::Text, colour);
    TextSR[box]->setPalette(p);
    TextSR[box]->setStyleSheet(QStringLiteral("QTextEdit { background: #41647D; color: %1; }").arg(colour.name()));
}

void FormRolePlayTest1::clearSelection(int box)
{
    // textCursor() returns a copy; the change shows only after the copy is set back.
    QTextCursor c = TextSR[box]->textCursor();
    c.clearSelection();
    TextSR[box]->setTextCursor(c);
}

// Carries out one step, starting at CurrentTurn. A step covers two turns: the learner's sentence
// and the other role's line, in whichever order the dialogue has them.
void FormRolePlayTest1::PlayNextRoleNew()
{
    ProgramState& s = programState();
    s.RolePlayMode = 2;
    const int last = int(RolePlayTurns.size()) - 1;
    if (FormMain* m = FormMain::instance())
        m->RolePlayLineCount = int16_t(last);
    // Removes the red and green marks left by the previous step.
    for (int i = 0; i < 3; ++i)
        setBoxColour(i, kYellow);
    // A stop request resets the shared state but leaves the window open, with no new sentences
    // offered.
    if (s.StopRolePlayRequest) {
        StopRolePlay();
        return;
    }
    // Reached when the Ignore button skips past the end: with five turns, last is 4 and skipping
    // from turn 4 gives 6.
    if (CurrentTurn > last) {
        EndMe();
        return;
    }
    // On the learner's own turn the reply shown is the next turn. Otherwise the current turn is
    // the other role's line and the learner answers with the next one.
    if (RolePlayTurns[CurrentTurn].Color == s.RolePlayCharacter) {
        FillBoxesRolePlayFirstPersonaj(CurrentTurn + 1, CurrentTurn);
    } else {
        FillBoxesRolePlaySecondPersonaj(CurrentTurn, CurrentTurn + 1);
        letEventsRun();
        // The sound is skipped when this flag is set. Playback is asked to wait, so the new
        // phrases reach the recogniser only after the line.
        if (!Lock::GetOptionFlag(QStringLiteral("PlayRolePlayAudio")))
            playTurn(CurrentTurn, true);
        letEventsRun();
        if (m_ended)
            return;
        // The other role has the last word here, so there is nothing for the learner to answer.
        if (CurrentTurn == last) {
            EndMe();
            return;
        }
    }
    letEventsRun();
    if (m_ended)
        return;
    if (Mysr) {
        // Each step listens for its own three sentences only.
        QString phrases;
        // Each phrase ends with a slash, so two visible boxes holding A and B give "A/B/". Hidden
        // boxes from a short dialogue are left out.
        for (int i = 0; i < 3; ++i)
            if (!TextSR[i]->isHidden() && !TextSR[i]->toPlainText().isEmpty())
                phrases += Cleartext(TextSR[i]->toPlainText()) + u'/';
        Mysr->SRWordCommands = phrases;
        Mysr->VoiceCommand = true;
        Mysr->Init(QString());
        // A new step listens anew; the mute stays as long as its button is down.
        MyButtonMute_Click();
    }
    letEventsRun();
    if (hooks().stopPageRolePlayTimer)
        hooks().stopPageRolePlayTimer();
}

void FormRolePlayTest1::FillBoxesRolePlayFirstPersonaj(int constantTurn, int answerTurn)
{
    fillBoxes(constantTurn, answerTurn, true);
}

void FormRolePlayTest1::FillBoxesRolePlaySecondPersonaj(int constantTurn, int answerTurn)
{
    fillBoxes(constantTurn, answerTurn, false);
}

// Either turn may lie one past the end of the list. Tags are cleared first, so okBox() gives -1
// unless this step places a right answer. drawAnswerBoxes decides which turn stands in which box;
// a negative turn means the box stays empty and hidden.
void FormRolePlayTest1::fillBoxes(int constantTurn, int answerTurn, bool learnerSpeaksFirst)
{
    const int count = int(RolePlayTurns.size());
    const auto exists = [count](int t) { return t >= 0 && t < count; };
    for (QString& tag : m_tags)
        tag.clear();
    if (exists(constantTurn)) {
        LabelConstant->setText(RolePlayTurns[constantTurn].Text);
        BoxTurn[3] = constantTurn;
    }
    const BoxDraw draw = drawAnswerBoxes(constantTurn, answerTurn, count, movieRandom());
    for (int box = 0; box < 3; ++box) {
        const int turn = draw.boxTurn[size_t(box)];
        BoxTurn[box] = turn;
        if (turn < 0) {
            TextSR[box]->clear();
            TextSR[box]->hide();
            Command1[box]->hide();
            continue;
        }
        if (box == draw.answerBox) {
            TextSR[box]->setPlainText(Cleartext(RolePlayTurns[turn].Text.trimmed()).trimmed());
            m_tags[box] = QStringLiteral("ok");
            programState().SentenceToSay = TextSR[box]->toPlainText();
        } else {
            TextSR[box]->setPlainText(RolePlayTurns[turn].Text.trimmed());
        }
        TextSR[box]->show();
        Command1[box]->show();
    }
    // When the learner has the last turn there is no reply to show, so the whole reply row is
    // hidden.
    if (learnerSpeaksFirst) {
        if (!exists(constantTurn)) {
            LabelConstant->hide();
            LabelConstant2->hide();
            Command1[3]->hide();
        }
    } else if (!exists(answerTurn)) {
        // No turn is left for the learner, so the drawn boxes are hidden again and the recogniser
        // is dropped. PlayNextRoleNew still plays the final line and then ends the test.
        LabelAnswer->hide();
        for (int i = 0; i < 3; ++i) {
            TextSR[i]->hide();
            Command1[i]->hide();
        }
        releaseRecogniser();
    }
}

QString FormRolePlayTest1::modelSound(int turn) const
{
    if (turn < 0 || turn >= RolePlayTurns.size())
        return QString();
    const ProgramState& s = programState();
    const QString id = RolePlayTurns[turn].PicID.trimmed();
    if (s.DesignMode)
        return Module1::PathManager(id, true, -2);
    // The stored name is padded to its field: the extension is cut from the trimmed name.
    const QString member = id.left(std::max<qsizetype>(0, id.size() - 4)).trimmed();
    // The maximum above matters for short names: "abc" gives 3 - 4 = -1, and left() with a
    // negative count would return the whole name. Clamped to 0 it gives an empty member, which
    // counts as no sound.
    if (member.isEmpty())
        return QString();
    // The same temporary name is used for every turn, so the file belongs to the turn asked for
    // last.
    return Module1::ExtractFileFromJoined(member, s.TempFolder + QStringLiteral("Temp134~2.wav"), s.IndexFileName,
                                          s.JoinedFileName, true);
}

void FormRolePlayTest1::playTurn(int turn, bool wait)
{
    const QString file = modelSound(turn);
    if (file.isEmpty() || !hooks().playaFile)
        return; // a sound missing from the archive plays nothing
    // The index is valid here, because modelSound returns an empty name for a turn outside the
    // list. PicDown and PicMove hold the start and end of the segment.
    const PageObjectRecord& t = RolePlayTurns[turn];
    hooks().playaFile(file, t.PicDown.trimmed(), t.PicMove.trimmed(), wait);
}

void FormRolePlayTest1::Mysr_PhraseRecognized(const QString& phrase)
{
    // The connection is queued, so a phrase may still arrive after the test has ended.
    if (m_ended)
        return;
    int match = -1;
    // Only an exact match with a visible box counts. A wrong sentence turns its box red and the
    // search goes on, as the same text may also stand in the right box.
    for (int i = 0; i < 3 && match < 0; ++i) {
        if (TextSR[i]->isHidden() || TextSR[i]->toPlainText() != phrase)
            continue;
        if (m_tags[i] == u"ok")
            match = i;
        else
            setBoxColour(i, kRed);
    }
    // Nothing right was said: the partial highlights go, and the same step keeps waiting.
    if (match < 0) {
        for (int i = 0; i < 3; ++i)
            clearSelection(i);
        return;
    }
    const int last = int(RolePlayTurns.size()) - 1;
    // The learner's sentence was the last turn. With five turns, last is 4, and at turn 4 the sum
    // 5 exceeds it.
    if (CurrentTurn + 1 > last) {
        EndMe();
        return;
    }
    // When the learner speaks first, the reply follows the right answer and is played now. In the
    // other order the next step plays the other role's line itself.
    if (m_learnerFirst) {
        setBoxColour(match, kGreen);
        clearSelection(match);
        if (!Lock::GetOptionFlag(QStringLiteral("PlayRolePlayAudio")))
            playTurn(CurrentTurn + 1, true);
        if (m_ended)
            return;
    }
    // With six turns last is 5: from turn 2 the test goes on to 4, and from turn 4 the sum equals
    // last and the test ends.
    if (CurrentTurn + 1 < last) {
        CurrentTurn += 2;
        PlayNextRoleNew();
    } else {
        EndMe();
    }
}

// Highlights what has been heard so far by selecting that many characters from the start of each
// visible box whose text begins with it. Boxes with the same beginning are all selected, and the
// last of them gets the focus.
void FormRolePlayTest1::Mysr_Hypothesis(const QString& phrase)
{
    // Any text starts with an empty string, so without this test each visible box would match.
    if (phrase.isEmpty())
        return;
    for (QTextEdit* box : TextSR) {
        if (box->isHidden() || !box->toPlainText().startsWith(phrase))
            continue;
        QTextCursor c = box->textCursor();
        c.setPosition(0);
        c.setPosition(int(phrase.size()), QTextCursor::KeepAnchor);
        box->setTextCursor(c);
        box->setFocus();
    }
}

void FormRolePlayTest1::Mysr_PhraseFalseRecognized(const QString&)
{
    for (int i = 0; i < 3; ++i)
        clearSelection(i);
}

// Replays a line without waiting. A box without a turn holds -1, for which playTurn does nothing.
void FormRolePlayTest1::Command1_Click(int index)
{
    if (index >= 0 && index < 4)
        playTurn(BoxTurn[index], false);
}

void FormRolePlayTest1::MyButtons_Click(int index)
{
    switch (index) {
    case 0:
        // Skips the step without an answer; PlayNextRoleNew ends the test if this runs past the
        // last turn.
        CurrentTurn += 2;
        PlayNextRoleNew();
        break;
    case 1:
        if (Mysr)
            Mysr->DisplayMicWizard(this, QStringLiteral("MicTraining"));
        break;
    case 2: EndMe(); break;
    default: break;
    }
}

// Copies the button's state and does not toggle it, so PlayNextRoleNew can call it to apply the
// mute again for a new step.
void FormRolePlayTest1::MyButtonMute_Click()
{
    if (Mysr)
        Mysr->setDisableMic(MyButtonMute->isbuttondown());
}

void FormRolePlayTest1::StopRolePlay()
{
    ProgramState& s = programState();
    CurrentTurn = 0;
    s.RolePlayRunning = false;
    s.CurrentSoundName.clear();
    if (FormMain* m = FormMain::instance())
        m->RolePlayLineCount = 0;
    // Cleared once handled; left set, it would stop the next PlayNextRoleNew as well.
    s.StopRolePlayRequest = false;
}

// Ends the test once, however often it is called. m_ended is set before anything else, so a nested
// call returns and a suspended step gives up; done() then lets exec() return.
void FormRolePlayTest1::EndMe()
{
    if (m_ended)
        return;
    m_ended = true;
    releaseRecogniser();
    TestStarted = false;
    if (g_current == this)
        g_current = nullptr;
    done(QDialog::Accepted);
}

void FormRolePlayTest1::mousePressEvent(QMouseEvent* e)
{
    // The added 1 keeps a press at (0, 0) apart from the null point that means no drag: it is
    // stored as (1, 1), which passes the x test in mouseMoveEvent.
    m_dragFrom = e->position().toPoint() + QPoint(1, 1);
    QDialog::mousePressEvent(e);
}

void FormRolePlayTest1::mouseMoveEvent(QMouseEvent* e)
{
    if (m_dragFrom.x() >= 1 && (e->buttons() & Qt::LeftButton))
        move(e->globalPosition().toPoint() - m_dragFrom);
    QDialog::mouseMoveEvent(e);
}

void FormRolePlayTest1::mouseReleaseEvent(QMouseEvent* e)
{
    m_dragFrom = QPoint();
    QDialog::mouseReleaseEvent(e);
}

} // namespace Movies
