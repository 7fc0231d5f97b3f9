// Leaving the program from the start screen while the page window holds answers that could not be
// saved (the disk is full): the save is tried again, and where it still fails the learner is asked
// before they go; Enter, pressed out of habit, keeps the program and her answers.
#include "ChildRun.h"
#include "FullDisk.h"
#include "ShellTestSupport.h"
#include "shell/StartScreenActions.h"

#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/Shutdown.h"
#include "core/windows/MessageForm.h"
#include "page/ExerciseEditBox.h"
#include "page/FormMain.h"
#include "page/PageObjectRecord.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QThread>

#include <QMessageBox>

#include <algorithm>
#include <csignal>
#include <iterator>
#include <optional>
#include <cstdio>
#include <cstdlib>

namespace {

struct ProgramEnded {};

class UnsavedAnswersExitTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (!demoEditionBuilt(QStringLiteral("Res/UNI/index.COX")))
            GTEST_SKIP() << "the demo edition is not built";
        useDemoWithServices("T1", "U01",
                            {{"Start", "q", "Start", 0, 0}, {"Lesson", "L", "Lesson", 0, 0}, {"Work Book", "W", "Work Book", 0, 0}});
        ProgramState& s = programState();
        // As the book's single-book pack sets them: answers are checked and kept.
        s.AnswerCheckEnabled = true;
        s.AnswerTextColor = 0xFF0000;
        Lock::SaveOptionFlag("Transition", true);
        Lock::SaveOptionFlag("OptionBlackBack", true);
        Services::hooks().showFormSelectBook = [] {};
        Services::hooks().endProcess = [](int) { throw ProgramEnded{}; };
        // The program's own message box.
        Services::hooks().showMessageForm = [this](const QString& text, int16_t set, bool farsi, int16_t size,
                                                   const QString& option) {
            asked << text;
            return Module1::ShowMessageForm(text, set, farsi, size, option);
        };
    }

    /// Answers the next message boxes as each opens: `okFirst` presses OK on the first (yes, she
    /// wants to leave), Enter answers the others, as a person presses it out of habit. A few
    /// thousand turns of the event loop at most, so that a box that never comes fails the test
    /// instead of hanging it.
    static void answerBoxes(int count, bool okFirst, QPointer<FormMessage> last = nullptr, int turns = 5000)
    {
        QTimer::singleShot(0, [count, okFirst, last, turns] {
            auto* box = qobject_cast<FormMessage*>(QApplication::activeModalWidget());
            if (!box || box == last || !box->isVisible()) {
                if (turns > 0)
                    answerBoxes(count, okFirst, last, turns - 1);
                return;
            }
            if (okFirst) {
                box->MyButtons_Click(0);
            } else {
                question() = box->grab(); // saved once the disk has room
                QTest::keyClick(box, Qt::Key_Return);
            }
            if (count > 1)
                answerBoxes(count - 1, false, box);
        });
    }

    static QPixmap& question()
    {
        static QPixmap shot;
        return shot;
    }

    static bool exits()
    {
        try {
            Shell::ExitSequence();
        } catch (const ProgramEnded&) {
            return true;
        }
        return false;
    }

    static void answer(FormMain* f, int box, const char* text)
    {
        f->TextBoxmakeActive(box);
        QTest::keyClicks(f->TextBox, text);
        QTest::keyClick(f->TextBox, Qt::Key_Return);
    }

    QString savedAnswer(int box) const
    {
        QFile cav(dir() + "Res/default/T1U01W01.Cav");
        return cav.open(QIODevice::ReadOnly) ? trimField(PageFile::decodeRecords(cav.readAll()).value(box).Text)
                                             : QString();
    }

    QStringList asked;
};

} // namespace

TEST_F(UnsavedAnswersExitTest, EnterOnTheQuestionKeepsTheProgramAndALaterExitSavesThem)
{
    FormMain::showFormMain();
    FormMain* f = FormMain::instance();
    ASSERT_NE(f, nullptr);
    f->SetCurrentUnitLessonPartAndPage("T1U01W01", 0, 0, true);
    ASSERT_EQ(programState().CurrentPageKey, "T1U01W01");
    answer(f, 0, "name");
    ASSERT_EQ(savedAnswer(0), "name");
    {
        FullDisk full(100);
        answer(f, 1, "from");
        ASSERT_TRUE(std::any_of(messages.cbegin(), messages.cend(),
                                [](const QString& m) { return m.contains("could not be saved"); }))
            << messages.join('|').toStdString();
        asked.clear();
        answerBoxes(2, true); // yes to leaving, then Enter on the question of her answers
        EXPECT_FALSE(exits()) << "Enter keeps the program: " << asked.join('|').toStdString();
        // (The start screen asks whether to leave through its own box, not the hook.)
        ASSERT_EQ(asked.size(), 1) << asked.join('|').toStdString();
        EXPECT_TRUE(asked[0].contains("Unit 1, Work Book, page 1")) << asked[0].toStdString();
    }
    QDir().mkpath(QUENDA_BINARY_DIR "/screens");
    question().save(QUENDA_BINARY_DIR "/screens/unsaved_answers_question.png");
    EXPECT_EQ(FormMain::instance(), f);
    EXPECT_EQ(trimField(f->model.PageObjects[1].Text), "from") << "the page still shows her answer";

    // Room again: the next exit saves them, and asks nothing more than whether to leave.
    asked.clear();
    answerBoxes(1, true);
    EXPECT_TRUE(exits());
    EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();
    EXPECT_EQ(savedAnswer(1), "from");
}

// A logout or shutdown sends SIGTERM, a closed terminal SIGHUP, Ctrl+C in it SIGINT: the program
// leaves as Exit does, without a question. The answer left in its box and one kept after a failed
// save are saved once the file may be written again. One that still cannot be saved is named where
// no one need answer it (standard error), and the program ends without a window waiting; signals
// back to back end it once, and a signal while Exit's own message waits ends that end, not a second
// one inside it. The program runs in a process of its own (this test, run again), which the signals
// are sent to.
TEST_F(UnsavedAnswersExitTest, AnEndSignalSavesKeptAnswersAsExitDoesAndWaitsOnNoOne)
{
    enum class Fault { None, ReadOnlyMended, ReadOnly, FullDisk };
    const struct {
        const char* name;
        QList<int> sent; // the signals, back to back
        Fault fault;
        bool leftInItsBox; // typed, and Enter not pressed
        bool exitFirst;    // the learner left through Exit, whose message waits when the signal comes
        bool saved;
        bool askedFirst = false; // Exit's question (may she leave them?) waits when the signal comes
    } cases[] = {
        {"TERM, made writable", {SIGTERM}, Fault::ReadOnlyMended, false, false, true},
        {"HUP, made writable", {SIGHUP}, Fault::ReadOnlyMended, false, false, true},
        {"INT, made writable", {SIGINT}, Fault::ReadOnlyMended, false, false, true},
        {"INT, the answer left in its box", {SIGINT}, Fault::None, true, false, true},
        {"TERM, still read-only", {SIGTERM}, Fault::ReadOnly, false, false, false},
        {"TERM, the disk still full, the answer left in its box", {SIGTERM}, Fault::FullDisk, true, false, false},
        {"TERM twice back to back, still read-only", {SIGTERM, SIGTERM}, Fault::ReadOnly, false, false, false},
        {"TERM and HUP back to back, the disk still full", {SIGTERM, SIGHUP}, Fault::FullDisk, false, false, false},
        {"TERM while Exit's message waits", {SIGTERM}, Fault::ReadOnly, false, true, false},
        {"TERM while Exit's question waits", {SIGTERM}, Fault::ReadOnly, false, false, false, true},
    };
    const QString caseName = qEnvironmentVariable("QUENDA_TEST_END_SIGNAL_CASE");
    if (inChildRun()) {
        const auto c = std::find_if(std::begin(cases), std::end(cases), [&](const auto& k) { return caseName == k.name; });
        ASSERT_NE(c, std::end(cases)) << caseName.toStdString();
        FormMain::showFormMain();
        FormMain* f = FormMain::instance();
        ASSERT_NE(f, nullptr);
        f->SetCurrentUnitLessonPartAndPage("T1U01W01", 0, 0, true);
        answer(f, 0, "name");
        const QString cavPath = dir() + "Res/default/T1U01W01.Cav";
        QFile cav(cavPath);
        const QFileDevice::Permissions writable = cav.permissions();
        static std::optional<FullDisk> full; // to the program's end
        if (c->fault == Fault::ReadOnly || c->fault == Fault::ReadOnlyMended)
            ASSERT_TRUE(cav.setPermissions(QFileDevice::ReadOwner));
        else if (c->fault == Fault::FullDisk)
            full.emplace(100);
        if (c->leftInItsBox) {
            f->TextBoxmakeActive(1);
            QTest::keyClicks(f->TextBox, "from");
        } else {
            answer(f, 1, "from");
            ASSERT_EQ(programState().UnsavedAnswers.isEmpty(), c->fault == Fault::None);
        }
        if (c->fault == Fault::ReadOnlyMended)
            ASSERT_TRUE(cav.setPermissions(writable));
        // From now on the program's messages are its own boxes, each waiting until OK.
        Services::hooks().plainMessageBox = [](const QString& text) {
            std::printf("BOX: %s\n", qPrintable(QString(text).replace(u'\n', u' ')));
            std::fflush(stdout);
            QMessageBox::information(nullptr, QStringLiteral("Quenda"), text);
        };
        Services::hooks().endProcess = [](int code) {
            std::printf("ENDED THROUGH THE PROGRAM'S END\n");
            std::fflush(stdout);
            std::_Exit(code);
        };
        // Each time the end (or Exit's question before it) takes up her answers, so that an end run
        // again inside the first shows.
        Services::hooks().keepUnsavedWork = [keep = Services::hooks().keepUnsavedWork](bool mayStay) {
            std::printf("LEAVING %d\n", int(mayStay));
            std::fflush(stdout);
            return keep(mayStay);
        };
        Services::hooks().showMessageForm = [](const QString& text, int16_t set, bool farsi, int16_t size,
                                               const QString& option) -> int16_t {
            std::printf("ASK: %s\n", qPrintable(QString(text).replace(u'\n', u' ')));
            std::fflush(stdout);
            return Module1::ShowMessageForm(text, set, farsi, size, option);
        };
        Module1::EndProgramOnTerminationSignals();
        std::printf("KEPT %s\n", qPrintable(cavPath));
        std::fflush(stdout);
        if (c->exitFirst)
            QTimer::singleShot(0, [] { Module1::EndProgram(); });
        if (c->askedFirst) // Exit's road once she said she wants to leave
            QTimer::singleShot(0, [] {
                if (Services::hooks().keepUnsavedWork(true))
                    Module1::EndProgram();
            });
        QTimer::singleShot(60000, [] { std::_Exit(3); }); // no signal came
        QApplication::exec();
        FAIL() << "the event loop ended without the signal's road";
    }

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir scratch; // the child's test folder lives in it, and goes with it
        ASSERT_TRUE(scratch.isValid());
        const auto child = startCurrentTestInChild(
            {{"QUENDA_TEST_END_SIGNAL_CASE", QString::fromLatin1(c.name)}, {"TMPDIR", scratch.path()}},
            QProcess::SeparateChannels);
        // Ready for the signal: the answer is in place (and, leaving through Exit, its message is up).
        const QByteArray ready = c.exitFirst    ? "BOX: These answers could not be saved"
                                 : c.askedFirst ? "ASK: These answers could not be saved"
                                                : "KEPT ";
        QByteArray out;
        QString cavPath;
        for (QDeadlineTimer deadline(120000); !deadline.hasExpired() && (cavPath.isEmpty() || !out.contains(ready));) {
            if (!child->waitForReadyRead(1000) && child->state() != QProcess::Running)
                break;
            out += child->readAllStandardOutput();
            for (const QByteArray& line : out.split('\n'))
                if (line.startsWith("KEPT ") && out.contains(line + '\n'))
                    cavPath = QString::fromLocal8Bit(line.mid(5));
        }
        ASSERT_TRUE(!cavPath.isEmpty() && out.contains(ready)) << out.toStdString();
        for (const int sig : c.sent)
            ASSERT_EQ(::kill(pid_t(child->processId()), sig), 0);
        // A generous bound: the end waits on no one, so the process is gone long before it.
        const bool ended = child->waitForFinished(10000);
        if (!ended) {
            child->kill();
            child->waitForFinished(10000);
        }
        out += child->readAllStandardOutput();
        const QString err = QString::fromLocal8Bit(child->readAllStandardError());
        const std::string output = out.toStdString() + "\n--- standard error ---\n" + err.toStdString();
        ASSERT_TRUE(ended) << "still up 10 s after the signal: " << output;
        EXPECT_EQ(child->exitStatus(), QProcess::NormalExit) << output;
        EXPECT_EQ(child->exitCode(), 0) << output;
        EXPECT_EQ(out.count("ENDED THROUGH THE PROGRAM'S END"), 1) << "ended once: " << output;
        EXPECT_EQ(out.count("LEAVING 0"), 1) << "the end ran once, never again inside itself: " << output;
        EXPECT_EQ(out.count("LEAVING 1"), c.askedFirst ? 1 : 0) << output;
        EXPECT_EQ(out.count("BOX: "), c.exitFirst ? 1 : 0) << "no window waits on the signal's road: " << output;
        EXPECT_EQ(out.count("ASK: "), c.askedFirst ? 1 : 0) << output;
        QFile cav(cavPath);
        ASSERT_TRUE(cav.open(QIODevice::ReadOnly)) << output;
        const QString second = trimField(PageFile::decodeRecords(cav.readAll()).value(1).Text);
        const QString lost = "These answers could not be saved, and are lost as the program ends:\n";
        if (c.saved) {
            EXPECT_EQ(second, "from") << output;
            EXPECT_FALSE(err.contains("These answers")) << output;
            continue;
        }
        EXPECT_EQ(second, "");
        if (c.exitFirst) {
            // Told in Exit's own box, once: the signal only closed it.
            EXPECT_FALSE(err.contains("These answers")) << output;
            continue;
        }
        // Named once, where no one need answer it, as a sentence; nothing else is said of them.
        EXPECT_EQ(err.count(lost), 1) << output;
        const QString line = c.fault == Fault::ReadOnly
                                 ? "Unit 1, Work Book, page 1: the file is read-only.\n"
                                 : "Unit 1, Work Book, page 1: not all of the file could be written (the disk may be full).\n";
        EXPECT_TRUE(err.contains(lost + "Lindmoor 3'rd Edition Book1, " + line)) << output;
        EXPECT_FALSE(err.contains("The page keeps your answers")) << output;
    }
}
