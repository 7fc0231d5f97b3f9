// Leaving the program from the start screen while the page window holds answers that could not be
// saved (the disk is full): the save is tried again, and where it still fails the learner is asked
// before they go; Enter, pressed out of habit, keeps the program and her answers.
#include "FullDisk.h"
#include "ShellTestSupport.h"
#include "shell/StartScreenActions.h"

#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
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

#include <algorithm>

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
        EXPECT_TRUE(asked[0].contains("T1U01W01")) << asked[0].toStdString();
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
