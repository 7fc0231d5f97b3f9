// The installed demo edition as a new learner meets it: an empty home folder, no XDG variables, the
// program folder as `cmake --install` left it (and the same made read-only). The learner presses a
// dialogue line and turns pages in pack 2, then answers an exercise of pack 6 (the pack that checks
// answers, started from the developer launcher) with mouse and keys, closes the program, starts it
// again and finds the answers. No message box may appear on the way, but for the pack's tutorial
// question and the stand-ins of windows not built yet.
#include "ShellTestSupport.h"
#include "content/FormCDPath.h"
#include <QCheckBox>
#include <QLineEdit>
#include "shell/BookOpeners.h"
#include "shell/FormSelectBook.h"

#include "app/ProgramServices.h"
#include "controls/Button.h"
#include "controls/PictureScrollBar.h"
#include "core/FormSelectProgram.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/SingleInstance.h"
#include "core/Startup.h"
#include "core/windows/FormSplash.h"
#include "core/windows/MessageForm.h"
#include "page/FormMain.h"
#include "page/PagePointer.h"
#include "platform/PathResolver.h"
#include "platform/PeResources.h"
#include "platform/Registry.h"
#include "records/windows/FormUser.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <optional>

namespace {

const QString kTutorialQuestion = QStringLiteral("Do you want to watch the Tutorial Help?");

/// Takes every write bit away, as a read-only installation has it.
void makeReadOnly(const QString& folder, bool readOnly)
{
    const auto base = QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const auto exec = QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    const auto write = readOnly ? QFileDevice::Permissions() : QFileDevice::WriteOwner | QFileDevice::WriteUser;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    QStringList all;
    while (it.hasNext())
        all << it.next();
    all << folder;
    for (const QString& path : all) {
        const QFileInfo fi(path);
        QFile::setPermissions(path, base | write | (fi.isDir() || fi.isExecutable() ? exec : QFileDevice::Permissions()));
    }
}

QPoint centre(const PageObjectRecord& o)
{
    return QPoint((o.Left + o.Right) / 2, (o.Top + o.Bottom) / 2);
}

class NewLearnerTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (!programBuilt())
            GTEST_SKIP() << "the program and the demo edition are not built";
        // A new user: an empty home folder and no XDG variables at all.
        m_emptyHome.emplace(dir() + "home");
        m_home = m_emptyHome->folder();

        // Every message window the program opens is noted and closed.
        m_watch = new QTimer;
        QObject::connect(m_watch, &QTimer::timeout, m_watch, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            // The pack's logo is no message: the learner clicks it away.
            if (auto* splash = qobject_cast<FormSplash*>(modal)) {
                QTest::mouseClick(splash, Qt::LeftButton, {}, QPoint(5, 5));
                return;
            }
            // A book that keeps scores asks who is learning: a new learner takes "default", the
            // first entry, and presses Select.
            if (auto* users = qobject_cast<FormUser*>(modal)) {
                ++learnerChoices;
                const bool onDefault = users->corvaneLook()
                                           ? users->ComboUser->currentText() == u"default"
                                           : users->ListUsers->currentItem()
                                                 && users->ListUsers->currentItem()->text() == u"default";
                if (!onDefault) {
                    note(QStringLiteral("The learner window did not start on \"default\""));
                    users->close();
                    return;
                }
                QTest::mouseClick(users->MyButtons.at(0), Qt::LeftButton, {}, QPoint(5, 5));
                if (users->isVisible()) {
                    note(QStringLiteral("Select did not take \"default\""));
                    users->close();
                }
                return;
            }
            auto* box = qobject_cast<FormMessage*>(modal);
            const QString text = box ? box->message() : QString::fromLatin1(modal->metaObject()->className());
            note(text);
            if (box)
                box->MyButtons_Click(box->MyButtons.size() > 1 ? 1 : 0);
            else
                modal->close();
        });
        m_watch->start(10);
    }

    void TearDown() override
    {
        closeProgram();
        delete m_watch;
        m_watch = nullptr;
        if (!m_readOnlyCopy.isEmpty())
            makeReadOnly(m_readOnlyCopy, false);
        m_emptyHome.reset();
        ShellTest::TearDown();
    }

    /// A message the program showed. The pack's start asks whether to watch its tutorial (the
    /// learner says no); windows not built yet (the start-up web page) say so
    /// through their stand-ins. Anything else is a message the learner should not have met.
    void note(const QString& text)
    {
        if (text == kTutorialQuestion)
            questions << text;
        else if (text.endsWith(QStringLiteral(" is not available in this version yet.")))
            standIns << text;
        else
            boxes << text;
    }

    /// A fresh installation of its own for the test, ending in "/"; read-only: no write bit
    /// anywhere, as an installation made read-only has it.
    QString install(bool readOnly)
    {
        const QString folder = dir() + (readOnly ? "readonly/" : "installed/");
        if (!installInto(folder))
            return QString();
        if (readOnly) {
            makeReadOnly(folder, true);
            m_readOnlyCopy = folder;
        }
        return folder;
    }

    /// What the program does when it starts from `programFolder`: its settings from the home
    /// folder and beside the program, its services, the start-up of its edition (or the launcher).
    void startProgram(const QString& programFolder)
    {
        closeProgram();
        startAsInstalled(programFolder, m_home);
        Services::hooks().plainMessageBox = [this](const QString& text) { note(text); };
        Services::hooks().endProcess = [this](int code) {
            std::fprintf(stderr, "The program ended (code %d) in the middle of a test: %s\n", code,
                         qPrintable(boxes.join(" | ")));
            std::fflush(stderr);
            std::_Exit(86);
        };
    }

    /// The program as the learner closes it: the book left through its exit button, every window
    /// gone, the resource library freed.
    void closeProgram()
    {
        if (FormMain* f = FormMain::instance()) {
            QTest::mouseClick(f->ButtonControl[0], Qt::LeftButton, {}, f->ButtonControl[0]->rect().center());
            QTest::qWait(10);
        }
        closeInstalledProgram();
        delete m_launcher;
        m_launcher = nullptr;
    }

    /// The developer launcher with edition 10 chosen; its pack is the one the settings name.
    void startFromLauncher(const QString& programFolder)
    {
        startProgram(programFolder);
        Module1::SetProgramDefaults();
        m_launcher = new FormSelectProgram;
        m_launcher->show();
        QTest::qWait(10);
        QPushButton* edition10 = m_launcher->CmdSelectProgram[1];
        ASSERT_EQ(edition10->text(), FormSelectProgram::EditionName(10));
        QTest::mouseClick(edition10, Qt::LeftButton);
        QTest::qWait(10);
    }

    static void click(QWidget* w, QPoint at)
    {
        QTest::mouseMove(w, at);
        QTest::mouseClick(w, Qt::LeftButton, {}, at);
        QTest::qWait(5);
    }

    static void click(Button* b) { click(b, b->rect().center()); }

    /// The object's centre on the visible page, after scrolling the page to it with the scroll bar.
    static QPoint onPage(FormMain* f, const PageObjectRecord& o)
    {
        const QPoint c = centre(o);
        f->VScroll1->setValue(std::clamp(c.y() - f->PictureMain->height() / 2, 0, std::max(0, f->VScroll1->Max())));
        f->HScroll1->setValue(std::clamp(c.x() - f->PictureMain->width() / 2, 0, std::max(0, f->HScroll1->Max())));
        return c - QPoint(f->HScroll1->Value(), f->VScroll1->Value());
    }

    static void screenshot(QWidget* w, const QString& name)
    {
        QDir().mkpath(QUENDA_BINARY_DIR "/screens");
        w->grab().save(QStringLiteral(QUENDA_BINARY_DIR "/screens/") + name + ".png");
    }

    /// Pack 2 from its start screen: book 2, a press on a dialogue line, pages turned.
    void walkPackTwo(const QString& programFolder, const QString& learnerFolder);
    /// Pack 6: the first part's Work Book page of unit 1, two answers typed and a box ticked.
    FormMain* openPackSixWorkBook(const QString& programFolder);
    void answerPackSix(const QString& programFolder, const QString& learnerFolder);

    QString m_home;
    int learnerChoices = 0; ///< times the learner window asked who is learning
    QStringList boxes;     ///< every message shown, but for the tutorial question
    QStringList questions; ///< the tutorial questions asked
    QStringList standIns;  ///< what the stand-ins of windows not built yet said

private:
    std::optional<EmptyHome> m_emptyHome;
    QTimer* m_watch = nullptr;
    FormSelectProgram* m_launcher = nullptr;
    QString m_readOnlyCopy;
};

void NewLearnerTest::walkPackTwo(const QString& programFolder, const QString& learnerFolder)
{
    startProgram(programFolder);
    Module1::Main();
    FormSelectBook* start = Shell::startScreen();
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(start->isVisible());
    EXPECT_EQ(programState().PackNumber, 2);
    EXPECT_EQ(QDir(programState().MediaFolder).canonicalPath(), QDir(programFolder).canonicalPath())
        << "the installed settings make the program folder the content disc";
    ASSERT_NE(start->ButtonPush.value(2), nullptr);
    click(start->ButtonPush.value(2));
    FormMain* f = FormMain::instance();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->isVisible());
    EXPECT_EQ(programState().CurrentPageKey, "T2UAAq01");

    click(f->ButtonUnitnavigator[2]);
    ASSERT_EQ(programState().CurrentPageKey, "T2U01L01");
    const QList<PageObjectRecord> page = f->model.PageObjects;
    int line = -1;
    for (int i = 0; i < page.size() && line < 0; ++i)
        if (Page::isScriptLine(page[i]) && page[i].Solid == 0)
            line = i;
    ASSERT_GE(line, 0) << "the lesson page has a dialogue";
    click(f->PictureMain, onPage(f, page[line]));
    EXPECT_FALSE(programState().ClickedSoundFile.isEmpty()) << "the dialogue line plays";
    screenshot(f, "new_learner_dialogue");

    click(f->CmdPageNumber[1]);
    EXPECT_EQ(programState().CurrentPageKey, "T2U01L02");
    click(f->CmdPageNumber[0]);
    EXPECT_EQ(programState().CurrentPageKey, "T2U01L01");
    click(f->ButtonUnitnavigator[2]);
    EXPECT_EQ(programState().CurrentPageKey, "T2U02L01");
    closeProgram();

    // The pressed page's learner files were kept in the learner's folder.
    EXPECT_TRUE(QFileInfo(learnerFolder + "T2U01L01.var").isFile()) << learnerFolder.toStdString();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(" | ").toStdString();
    EXPECT_TRUE(standIns.isEmpty() && questions.isEmpty()) << "pack 2 meets no stand-in and no question";
}

FormMain* NewLearnerTest::openPackSixWorkBook(const QString& programFolder)
{
    startFromLauncher(programFolder);
    ProgramState& s = programState();
    EXPECT_EQ(s.PackNumber, 6);
    EXPECT_TRUE(s.AnswerCheckEnabled);
    FormSelectBook* start = Shell::startScreen();
    EXPECT_NE(start, nullptr);
    // The pack's own start screen is not built yet: its first part is opened as that screen's
    // first button will open it.
    int16_t part = 0;
    Shell::ButtonClick(Shell::Opener::Lindmoor3Corvane, part, start);
    FormMain* f = FormMain::instance();
    EXPECT_NE(f, nullptr);
    if (!f)
        return nullptr;
    click(f->ButtonUnitnavigator[2]);
    EXPECT_EQ(s.CurrentPageKey, "T0U01L01");
    screenshot(f, "new_learner_pack_six_lesson");
    Button* workBook = pageTab(f, "Work Book");
    EXPECT_NE(workBook, nullptr);
    if (!workBook)
        return nullptr;
    click(workBook);
    EXPECT_EQ(s.CurrentPageKey, "T0U01W01");
    return f;
}

void NewLearnerTest::answerPackSix(const QString& programFolder, const QString& learnerFolder)
{
    // The launcher's pack of edition 10, as a developer sets it (the launcher offers packs 1 and 2).
    startProgram(programFolder);
    Lock::SaveProgramProperty(1010, "Pack", "6");

    // The launcher's first read of the pack's settings leaves the installation's run-from-hard mode
    // and folders in force: the Media Path window shows them as they are.
    startFromLauncher(programFolder);
    {
        FormCDPath media(Shell::startScreen());
        ASSERT_TRUE(media.CheckRunFromHard->isChecked());
        EXPECT_EQ(media.TextPath1->text(), programFolder) << "the installation's folder came over";
        media.CmdOk_Click();
        EXPECT_EQ(media.result(), QDialog::Accepted);
    }
    closeProgram();
    boxes.clear(); // what the start without a media folder says is the launcher walks' to check
    learnerChoices = 0;

    FormMain* f = openPackSixWorkBook(programFolder);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->model.PageObjects.size(), 11) << "the learner's answer boxes, made from the key";

    // A press on the first text box, two answers typed with Tab between them.
    const PageObjectRecord first = f->model.PageObjects[0];
    click(f->PictureMain, onPage(f, first));
    ASSERT_TRUE(f->TextBoxActive);
    QTest::keyClicks(f->TextBox, "name");
    QTest::keyClick(f->TextBox, Qt::Key_Tab);
    QTest::keyClicks(f->TextBox, "from");
    QTest::keyClick(f->TextBox, Qt::Key_Return);
    EXPECT_FALSE(f->TextBoxActive);
    // A press on a check box ticks it.
    const int tick = 4;
    ASSERT_EQ(f->model.PageObjects[tick].ObjectType, OTCheckBox);
    click(f->PictureMain, onPage(f, f->model.PageObjects[tick]));
    EXPECT_EQ(f->model.PageObjects[tick].Solid, VbTrue);
    screenshot(f, "new_learner_answers");
    closeProgram();
    EXPECT_TRUE(QFileInfo(learnerFolder + "T0U01W01.Cav").isFile()) << learnerFolder.toStdString();

    // The program starts again: the answers are there.
    f = openPackSixWorkBook(programFolder);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->model.PageObjects.size(), 11);
    EXPECT_EQ(trimField(f->model.PageObjects[0].Text), "name");
    EXPECT_EQ(trimField(f->model.PageObjects[1].Text), "from");
    EXPECT_EQ(f->model.PageObjects[tick].Solid, VbTrue);
    QTest::qWait(400); // the page-turn effect
    screenshot(f, "new_learner_answers_again");
    closeProgram();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(" | ").toStdString();
    EXPECT_EQ(learnerChoices, 2) << "each start of the book asks who is learning";
}

} // namespace

TEST_F(NewLearnerTest, InstalledProgramFolderKeepsTheLearnersWork)
{
    const QString program = install(false);
    ASSERT_FALSE(program.isEmpty());
    ASSERT_FALSE(QFileInfo::exists(program + "Res/default")) << "an installation holds no learner's folder";
    const QString learner = program + "Res/default/";
    walkPackTwo(program, learner);
    answerPackSix(program, learner);
    EXPECT_FALSE(QFileInfo::exists(m_home + "/.local/share/quenda/102/Res/default/T2U01L01.var"));
}

TEST_F(NewLearnerTest, ReadOnlyProgramFolderKeepsTheLearnersWorkInTheDataFolder)
{
    const QString program = install(true);
    ASSERT_FALSE(program.isEmpty());
    walkPackTwo(program, m_home + "/.local/share/quenda/102/Res/default/");
    answerPackSix(program, m_home + "/.local/share/quenda/106/Res/default/");
    EXPECT_FALSE(QFileInfo::exists(program + "Res/default"));
}
