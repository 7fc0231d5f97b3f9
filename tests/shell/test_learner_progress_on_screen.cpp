// The progress report and the placement test in the installed demo edition, through the real windows:
// the program starts on a copy of the installed program folder with an empty home; the learner opens
// Book 2 and presses the page window's progress button, then takes the placement test with the
// edition's own question bank and its spoken Listening sound.
#include "ShellTestSupport.h"
#include "app/ProgramServices.h"
#include "audio/AudioDevice.h"
#include "controls/Button.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "content/PathManager.h"
#include "core/Startup.h"
#include "page/FormMain.h"
#include "platform/Registry.h"
#include "records/PlacementTest.h"
#include "records/windows/FormProgressCheck.h"
#include "records/windows/FormQuiz.h"
#include "shell/FormSelectBook.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTimer>
#include <functional>

namespace {

const QString kInstalled = installedProgramFolder();

void save(QWidget* w, const QString& name)
{
    QDir().mkpath(QUENDA_BINARY_DIR "/screens");
    w->grab().save(QStringLiteral(QUENDA_BINARY_DIR "/screens/") + name + ".png");
}

/// The modal window of the given type once it is open.
template<typename T>
T* openWindow()
{
    T* found = nullptr;
    eventsUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* t = qobject_cast<T*>(w); t && t->isVisible())
                found = t;
        return found != nullptr;
    });
    return found;
}

class LearnerProgressOnScreenTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (!QFile::exists(kInstalled + "123.tzh/Quiz/QuizBank.qzb"))
            GTEST_SKIP() << "the demo edition is not installed (cmake --install)";
        program = dir() + "prog/";
        ASSERT_TRUE(runAsInstalledCopy(kInstalled, program, dir() + "home"));
        Records::FormQuiz::drawVersion() = [] { return 1; };
    }
    void TearDown() override
    {
        delete FormMain::instance();
        Shell::destroyStartScreen();
        ShellTest::TearDown();
    }
    QString program;
};

TEST_F(LearnerProgressOnScreenTest, ProgressButtonOfBook2OpensTheGeneralWindowWithNothingToChart)
{
    Module1::Main();
    FormSelectBook* start = Shell::startScreen();
    ASSERT_NE(start, nullptr);
    QTest::mouseClick(start->ButtonPush[2], Qt::LeftButton);
    ASSERT_TRUE(eventsUntil([] { return FormMain::instance() && FormMain::instance()->isVisible(); }));
    FormMain* f = FormMain::instance();
    ASSERT_TRUE(f->ButtonControl.contains(5));
    const QStringList before = QDir(program + "Res/default").entryList(QDir::Files);
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* w = openWindow<Records::FormProgressCheck2>();
        ASSERT_NE(w, nullptr);
        seen = true;
        EXPECT_EQ(w->CmdTabMain.size(), 2) << "this book keeps no score document: the range and progress tabs";
        EXPECT_EQ(w->LabelTotalQuestion->text(), "0");
        save(w, "progress_book2");
        // The empty charts do not stand alone: words over them say there is nothing to chart.
        const QRect chart(w->MSChart1->mapTo(w, QPoint(0, 0)), w->MSChart1->size());
        QStringList said;
        for (QLabel* l : w->findChildren<QLabel*>())
            if (l->isVisible() && !l->text().trimmed().isEmpty()
                && chart.contains(QRect(l->mapTo(w, QPoint(0, 0)), l->size())))
                said << l->text();
        EXPECT_FALSE(said.isEmpty()) << "the empty charts say nothing";
        QTest::mouseClick(w->MyButtons, Qt::LeftButton);
    });
    f->ButtonControl_Click(5);
    EXPECT_TRUE(seen);
    EXPECT_EQ(QDir(program + "Res/default").entryList(QDir::Files), before) << "nothing written for the learner";
}

TEST_F(LearnerProgressOnScreenTest, PlacementTestFromTheInstalledBank)
{
    Module1::Main();
    bool walked = false;
    // Every text the placement test's window shows at this step: its code page 1256 Farsi stores the
    // Persian yeh and kaf as the Arabic letters, and a Farsi reader sees the Persian ones only.
    const auto noArabicYehOrKaf = [](QWidget* w, const char* step) {
        QStringList texts;
        for (QTextEdit* e : w->findChildren<QTextEdit*>())
            if (e->isVisible())
                texts << e->toPlainText();
        for (QLabel* l : w->findChildren<QLabel*>())
            if (l->isVisible())
                texts << l->text();
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
            if (b->isVisible())
                texts << b->text();
        for (const QString& t : texts)
            EXPECT_FALSE(t.contains(QChar(0x064A)) || t.contains(QChar(0x0643))) << step << ": " << t.toStdString();
    };
    QTimer::singleShot(0, [&] {
        auto* w = openWindow<Records::FormQuiz>();
        ASSERT_NE(w, nullptr);
        noArabicYehOrKaf(w, "introduction");
        EXPECT_TRUE(w->WBQuiz->toPlainText().contains(QString::fromUtf8("\u0622\u0632\u0645\u0648\u0646")))
            << "the Farsi introduction";
        // Its code page stores the Persian yeh and kaf as the Arabic letters; a Farsi reader sees the Persian.
        const QString intro = w->WBQuiz->toPlainText();
        EXPECT_TRUE(intro.contains(QChar(0x06CC))) << "the Persian yeh";
        EXPECT_FALSE(intro.contains(QChar(0x064A)) || intro.contains(QChar(0x0643))) << intro.toStdString();
        // The minutes of each section stand in the introduction, not marks of lost characters.
        EXPECT_FALSE(w->WBQuiz->toPlainText().contains(QStringLiteral("??"))) << w->WBQuiz->toPlainText().toStdString();
        EXPECT_EQ(w->WBQuiz->toPlainText().count(QStringLiteral("15")), 2) << "listening and language use";
        EXPECT_TRUE(w->WBQuiz->toPlainText().contains(QStringLiteral("20"))) << "reading";
        save(w, "quiz_introduction");
        QTest::mouseClick(w->ButtonPush[2], Qt::LeftButton);
        EXPECT_TRUE(w->WBQuiz->toPlainText().contains("Placement Test A"));
        noArabicYehOrKaf(w, "version page");
        QTest::mouseClick(w->ButtonPush[1], Qt::LeftButton);
        EXPECT_EQ(w->soundName, "Listen.wav");
        EXPECT_FALSE(w->soundPath.isEmpty()) << "the Listening sound comes out of the quiz archive";
        EXPECT_EQ(w->MMControlRecord->Mode(), Audio::Mci::Playing);
        const QList<QRadioButton*> options = w->QuizPage->findChildren<QRadioButton*>();
        EXPECT_EQ(options.size(), 80) << "20 questions of four options";
        // The learner answers every question with its first option.
        for (int n = 1; n <= 20; ++n)
            w->QuizPage->findChild<QRadioButton*>(QStringLiteral("o%1%2").arg(n).arg(1))->setChecked(true);
        save(w, "quiz_listening");
        noArabicYehOrKaf(w, "listening");
        w->secondsLeft = 1;
        w->TimerMain_Timer(); // the Listening time runs out
        EXPECT_EQ(w->Label1->text(), "20:00");
        QTest::mouseClick(w->ButtonPush[2], Qt::LeftButton);
        QTest::mouseClick(w->ButtonPush[2], Qt::LeftButton);
        EXPECT_TRUE(w->WBQuiz->isVisible());
        save(w, "quiz_score");
        noArabicYehOrKaf(w, "score");
        walked = true;
        QTest::mouseClick(w->ButtonPush[3], Qt::LeftButton);
    });
    Services::hooks().showFormQuiz();
    EXPECT_TRUE(walked);
    const QString results = Module1::PathManager("QuizRec.qzb", false, 0);
    QFile f(results);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << results.toStdString();
    const QList<Records::QuizResultRecord> stored = Records::ParseQuizResults(f.readAll());
    ASSERT_EQ(stored.size(), 1);
    // The bank's Listening keys: how many of its first 20 questions of version 1 want option 1.
    QFile bankFile(program + "123.tzh/Quiz/QuizBank.qzb");
    ASSERT_TRUE(bankFile.open(QIODevice::ReadOnly));
    int firstOptionRight = 0;
    for (const Records::QuizBankRecord& r : Records::ParseQuizBank(bankFile.readAll()))
        if (r.Group == 1 && r.Section == 1 && r.QuestionNumber > 0 && r.CorrectOption == 1)
            ++firstOptionRight;
    EXPECT_EQ(stored[0].Listening, firstOptionRight);
    EXPECT_EQ(stored[0].Group, 1);
}

} // namespace
