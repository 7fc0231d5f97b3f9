// The page window's exercises on the demo book: a learner types into the text boxes with Tab and
// Enter, ticks check boxes, presses the check-answer button and sees the marks; the answers and the
// scores are still there when the window opens again.
#include "MachineUser.h"
#include "FullDisk.h"
#include "LoopMount.h"
#include "MessageBoxKeys.h"
#include "PageObjectPress.h"
#include "PlantedAtName.h"
#include "TestEnv.h"

#include "controls/Button.h"
#include "controls/PictureScrollBar.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/Shutdown.h"
#include "core/windows/MessageForm.h"
#include "page/ExerciseEditBox.h"
#include "page/FormFlip.h"
#include "page/FormMain.h"
#include "page/PageNavigation.h"
#include "page/PageModel.h"
#include "records/LearnerBackup.h"
#include "page/PagePointer.h"
#include "records/LearnerList.h"
#include "records/windows/FormBackup.h"
#include "records/windows/FormUser.h"
#include "core/LearnerFolder.h"
#include "platform/CodePage.h"
#include "platform/PathResolver.h"
#include "platform/PeResources.h"
#include "platform/SharedFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include <fcntl.h>
#include <linux/fs.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class FormMainExerciseTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        const QString edition = QStringLiteral(QUENDA_BINARY_DIR "/demo/content/edition/");
        const QString dll = QStringLiteral(QUENDA_BINARY_DIR "/demo/resources/Lindmoor32.dll");
        if (!QFile::exists(edition + "Res/xml/Book1.xml") || !QFile::exists(dll))
            GTEST_SKIP() << "the demo edition is not built";
        ProgramState& s = programState();
        // The learner's folder is the test's: the program folder holds copies of what the page needs.
        s.ProgramFolder = dir() + "prog/";
        s.MediaFolder = edition;
        s.TempFolder = dir() + "tmp/";
        for (const char* d : {"tmp", "prog/Res/default", "prog/Res/UNI", "prog/Res/xml"})
            QDir().mkpath(dir() + d);
        for (const char* f : {"Res/UNI/index.COX", "Res/UNI/Joined.COD", "Res/xml/Book1.xml"})
            ASSERT_TRUE(QFile::copy(edition + f, s.ProgramFolder + f)) << f;
        s.ResourceDllName = "Lindmoor32.dll";
        s.ResourceDllHandle = Platform::loadResourceLibrary(dll);
        m_edition = edition;
        s.PageArchiveInverted = true;
        const QList<LessonPartRecord> parts = {
            {"Start", "q", "Start", 0, 0},
            {"Lesson", "L", "Lesson", 0, 0},
            {"Work Book", "W", "Work Book", 0, 0},
        };
        setDemoBook("T1", "U01", parts);
        s.TranslateButtonPos = {0, 0};
        s.UnitNavigatorButtonPos = {560, 44};
        s.CheckAnswerButtonPos = {640, 72};
        // As the book's single-book pack sets them: answers are checked and scored.
        s.AnswerCheckEnabled = true;
        s.AnswerTextColor = 0xFF0000;
        s.XmlRootTag = "<LindmoorBook1XmlFileVer1.0>";
        s.XmlFileName = "Book1.xml";
        Lock::SaveOptionFlag("Transition", true);
        Lock::SaveOptionFlag("OptionBlackBack", true);
        Services::hooks().showMessageForm = [this](const QString& text, int16_t, bool, int16_t, const QString&) -> int16_t {
            shown.append(text);
            return 1;
        };
    }

    void TearDown() override
    {
        delete FormMain::instance();
        if (programState().ResourceDllHandle)
            Platform::freeResourceLibrary(programState().ResourceDllHandle);
        QuendaTest::TearDown();
    }

    FormMain* openExercisePage()
    {
        FormMain::showFormMain();
        FormMain* f = FormMain::instance();
        if (f)
            f->SetCurrentUnitLessonPartAndPage("T1U01W01", 0, 0, true);
        return f;
    }

    /// Puts the program folder (and with it the learners' folders) in `base`: another file system.
    void useProgramFolderOn(const QString& base)
    {
        ProgramState& s = programState();
        s.ProgramFolder = base + "prog/";
        for (const char* d : {"Res/default", "Res/UNI", "Res/xml"})
            QDir().mkpath(s.ProgramFolder + d);
        for (const char* f : {"Res/UNI/index.COX", "Res/UNI/Joined.COD", "Res/xml/Book1.xml"})
            ASSERT_TRUE(QFile::copy(m_edition + f, s.ProgramFolder + f)) << f;
        Platform::clearPathCache();
    }

    /// Closes the page window and puts the program folder back in the test's folder, so that nothing
    /// is written where another file system was.
    void leaveProgramFolderOn()
    {
        delete FormMain::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        programState().UnsavedAnswers.clear();
        programState().ProgramFolder = dir() + "prog/";
        Platform::clearPathCache();
    }

    void keptAnswersGoOnlyIntoTheirLearnersFolder();

    QByteArray scoreDocument()
    {
        QFile f(programState().ProgramFolder + "Res/default/Book1.xml");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QStringList shown;

private:
    QString m_edition;
};

/// The system's messages (strerror's words) in another language while it lives, where the system
/// has that language's messages: a failure must then be told apart by its number, not its words.
class SystemMessagesIn {
public:
    explicit SystemMessagesIn(const char* language)
    {
        if (const char* old = std::getenv("LANGUAGE"))
            m_oldLanguage = old;
        m_oldMessages = std::setlocale(LC_MESSAGES, nullptr);
        ::setenv("LANGUAGE", language, 1);
        // The language list is used for any locale but the plain "C" one.
        std::setlocale(LC_MESSAGES, "C.UTF-8");
        m_translated = std::strcmp(std::strerror(EROFS), "Read-only file system") != 0;
    }
    ~SystemMessagesIn()
    {
        if (m_oldLanguage)
            ::setenv("LANGUAGE", m_oldLanguage->c_str(), 1);
        else
            ::unsetenv("LANGUAGE");
        std::setlocale(LC_MESSAGES, m_oldMessages.c_str());
    }
    bool translated() const { return m_translated; }

private:
    std::optional<std::string> m_oldLanguage;
    std::string m_oldMessages;
    bool m_translated = false;
};

/// Sets or clears the immutable flag of a folder: no file may be made, renamed or removed in it,
/// for root too (the system answers EPERM).
bool setImmutable(const QString& folder, bool on)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
}

} // namespace

// Erase empties every text box, the one she is typing into as well: what she typed there does not
// come back when the erase is done, nor on the page's next visit.
TEST_F(FormMainExerciseTest, ErasingWhileTypingLeavesTheBoxEmpty)
{
    FormMain* f = openExercisePage();
    ASSERT_NE(f, nullptr);
    f->TextBoxmakeActive(1);
    QTest::keyClicks(f->TextBox, "frm");
    f->ButtonControl[3]->Click(); // the question is answered OK
    ASSERT_EQ(shown.value(0), "Do you want to clear all created Shapes, Texts and Sounds?");
    EXPECT_FALSE(f->TextBox->isVisible());
    EXPECT_TRUE(trimField(f->model.PageObjects[1].Text).isEmpty()) << f->model.PageObjects[1].Text.toStdString();
    f->SetCurrentUnitLessonPartAndPage("T1U01W01", 0, 0, true);
    ASSERT_EQ(f->model.PageObjects.size(), 11);
    for (const PageObjectRecord& o : std::as_const(f->model.PageObjects))
        EXPECT_FALSE(o.Text.contains("frm"));
}

// Erase while the answers are shown does what its question says: her answers and her own shapes,
// texts and sounds (off the page while the answers are shown) go, from the page and from her files,
// and do not come back when the answers are hidden or the page opens again. Cancel keeps all.
TEST_F(FormMainExerciseTest, ErasingWhileTheAnswersAreShownClearsWhatItAsksAbout)
{
    const QString learner = programState().ProgramFolder + "Res/default/";
    const auto answerInFile = [](const QString& path, int box) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? trimField(PageFile::decodeRecords(file.readAll()).value(box).Text)
                                              : QString();
    };
    const auto notesOnPage = [](const FormMain* f) {
        return std::count_if(f->model.PageObjects.cbegin(), f->model.PageObjects.cend(),
                             [](const PageObjectRecord& o) { return o.FileType == PageFileVar; });
    };
    // The box the test answers: the answer file's second record, wherever the page holds it.
    const auto answerBox = [](const FormMain* f) {
        int seen = 0;
        for (int i = 0; i < f->model.PageObjects.size(); ++i)
            if (f->model.PageObjects[i].FileType == PageFileCav && seen++ == 1)
                return i;
        return -1;
    };
    PageObjectRecord note;
    note.FileType = PageFileVar;
    note.ObjectType = OTText;
    note.Left = 50;
    note.Top = 60;
    note.Right = 150;
    note.Bottom = 80;
    note.Text = QStringLiteral("mine");
    for (const int16_t answer : {int16_t(2), int16_t(1)}) {
        SCOPED_TRACE(answer == 1 ? "OK" : "Cancel");
        delete FormMain::instance();
        QFile::remove(learner + "T1U01W01.Cav");
        writeFile("prog/Res/default/T1U01W01.var", PageFile::encodeRecords({note}));
        FormMain* f = openExercisePage();
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(notesOnPage(f), 1) << "her note is on the page";
        f->TextBoxmakeActive(answerBox(f));
        QTest::keyClicks(f->TextBox, "from");
        QTest::keyClick(f->TextBox, Qt::Key_Return);
        ASSERT_EQ(answerInFile(learner + "T1U01W01.Cav", 1), "from");
        QTest::mouseClick(f->CheckCorrectAnswer, Qt::LeftButton, {}, f->CheckCorrectAnswer->rect().center());
        ASSERT_TRUE(f->model.CheckCorrectAnswer) << "the answers are shown";
        shown.clear();
        Services::hooks().showMessageForm = [this, answer](const QString& text, int16_t, bool, int16_t,
                                                           const QString&) -> int16_t {
            shown.append(text);
            return answer;
        };
        f->ButtonControl_Click(3);
        ASSERT_EQ(shown.value(0), "Do you want to clear all created Shapes, Texts and Sounds?");
        EXPECT_EQ(shown.size(), 1) << shown.join(" | ").toStdString();
        const bool cleared = answer == 1;
        const QString kept = cleared ? QString() : QStringLiteral("from");
        EXPECT_EQ(answerInFile(learner + "T1U01W01.Cav", 1), kept) << "her answer file";
        QFile notes(learner + "T1U01W01.var");
        ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
        EXPECT_EQ(PageFile::decodeRecords(notes.readAll()).size(), cleared ? 0 : 1) << "her notes' file";
        const bool answerOnPage = std::any_of(f->model.PageObjects.cbegin(), f->model.PageObjects.cend(),
                                              [](const PageObjectRecord& o) {
                                                  return o.FileType == PageFileCav && trimField(o.Text) == "from";
                                              });
        EXPECT_EQ(answerOnPage, !cleared) << "the page as shown";
        QTest::mouseClick(f->CheckCorrectAnswer, Qt::LeftButton, {}, f->CheckCorrectAnswer->rect().center());
        ASSERT_FALSE(f->model.CheckCorrectAnswer) << "the answers are hidden";
        EXPECT_EQ(notesOnPage(f), cleared ? 0 : 1) << "her note";
        f->SetCurrentUnitLessonPartAndPage("T1U01W01", 0, 0, true);
        EXPECT_EQ(trimField(f->model.PageObjects.value(answerBox(f)).Text), kept) << "the page opened again";
        EXPECT_EQ(notesOnPage(f), cleared ? 0 : 1) << "her note, the page opened again";
        EXPECT_EQ(shown.size(), 1) << shown.join(" | ").toStdString();
    }
}

TEST_F(FormMainExerciseTest, LearnerAnswersChecksAndFindsTheAnswersAgain)
{
    FormMain* f = openExercisePage();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(programState().CurrentPageKey, "T1U01W01");
    ASSERT_EQ(f->model.PageObjects.size(), 11) << "the learner's answer boxes, made from the key";
    ASSERT_TRUE(f->CheckCorrectAnswer->isVisible()) << "the page has a key";

    // Typing: the edit box lies over the first box; Tab stores and moves on in reading order.
    f->TextBoxmakeActive(0);
    ASSERT_TRUE(f->TextBoxActive);
    EXPECT_EQ(programState().SentenceToSay, "") << "the learner's book keeps its keys packed: no rule phrase";
    EXPECT_EQ(f->TextBox->geometry().topLeft(), QPoint(470, 146) - QPoint(f->HScroll1->Value(), f->VScroll1->Value()));
    QTest::keyClicks(f->TextBox, "name");
    QTest::keyClick(f->TextBox, Qt::Key_Tab);
    EXPECT_EQ(f->TypingObjectIndex, 1);
    QTest::keyClicks(f->TextBox, "frm");
    QDir().mkpath(QUENDA_BINARY_DIR "/screens");
    f->grab().save(QUENDA_BINARY_DIR "/screens/form_main_exercises_typing.png");
    QTest::keyClick(f->TextBox, Qt::Key_Tab);
    QTest::keyClick(f->TextBox, Qt::Key_Tab); // the third left empty
    QTest::keyClicks(f->TextBox, " where ");
    QTest::keyClick(f->TextBox, Qt::Key_Return);
    EXPECT_FALSE(f->TextBoxActive);
    EXPECT_FALSE(f->TextBox->isVisible());
    EXPECT_EQ(trimField(f->model.PageObjects[0].Text), "name");
    EXPECT_EQ(trimField(f->model.PageObjects[3].Text), "where");

    // Ticking: the True box of the first statement and of the second, and the first choice.
    for (int box : {4, 6, 9, 8}) {
        f->CheckBoxObjectIndex = box;
        f->SetCheckBoxToObject();
    }
    EXPECT_EQ(f->model.PageObjects[8].Solid, VbTrue);
    EXPECT_EQ(f->model.PageObjects[9].Solid, VbFalse) << "one choice of a question";

    // Check answers: the key view with the marks; the scores go to the learner's document.
    const QPoint button = f->CheckCorrectAnswer->rect().center();
    QTest::mouseClick(f->CheckCorrectAnswer, Qt::LeftButton, {}, button);
    ASSERT_TRUE(f->CheckCorrectAnswer->isbuttondown());
    EXPECT_EQ(f->CheckCorrectAnswer->toolTip(), "Check Answer Inactive");
    EXPECT_EQ(f->model.PageObjects.size(), 22) << "the key's boxes, then the learner's";
    const QByteArray doc = scoreDocument();
    EXPECT_TRUE(doc.contains("<Exercise1>2,1,1</Exercise1>")) << doc.toStdString();
    EXPECT_TRUE(doc.contains("<Exercise2>1,1,0</Exercise2>")) << doc.toStdString();
    EXPECT_TRUE(doc.contains("<Exercise3>1,0,0</Exercise3>")) << doc.toStdString();
    QDir().mkpath(QUENDA_BINARY_DIR "/screens");
    f->grab().save(QUENDA_BINARY_DIR "/screens/form_main_exercises_checked.png");

    // A press on a box while the answers are shown changes nothing; leaving the view restores it.
    f->DisableCorrectanswer();
    EXPECT_FALSE(f->CheckCorrectAnswer->isbuttondown());
    EXPECT_EQ(f->model.PageFileTypes[1], PageFileVar);

    // The program starts again: the page shows the learner's answers.
    delete FormMain::instance();
    f = openExercisePage();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->model.PageObjects.size(), 11);
    EXPECT_EQ(trimField(f->model.PageObjects[1].Text), "frm");
    EXPECT_EQ(f->model.PageObjects[4].Solid, VbTrue);
    f->grab().save(QUENDA_BINARY_DIR "/screens/form_main_exercises_reopened.png");
}

TEST_F(FormMainExerciseTest, CheckAnswersMarksTheAnswerOnThePageWhenItsSaveFailed)
{
    FormMain* f = openExercisePage();
    ASSERT_NE(f, nullptr);
    QStringList told;
    Services::hooks().plainMessageBox = [&told](const QString& text) { told << text; };
    f->TextBoxmakeActive(0);
    QTest::keyClicks(f->TextBox, "name"); // right, and saved
    QTest::keyClick(f->TextBox, Qt::Key_Return);
    QFile cav(programState().ProgramFolder + "Res/default/T1U01W01.Cav");
    const QFileDevice::Permissions writable = cav.permissions();
    ASSERT_TRUE(cav.setPermissions(QFileDevice::ReadOwner)); // the answer file cannot be written now
    f->TextBoxmakeActive(0);
    QTest::keyClicks(f->TextBox, "nam"); // over the selected answer: wrong, and not saved
    QTest::keyClick(f->TextBox, Qt::Key_Return);

    QTest::mouseClick(f->CheckCorrectAnswer, Qt::LeftButton, {}, f->CheckCorrectAnswer->rect().center());
    ASSERT_EQ(f->model.PageObjects.size(), 22);
    EXPECT_EQ(trimField(f->model.PageObjects[11].Text), "nam") << "the page shows the answer given";
    const QByteArray doc = scoreDocument();
    EXPECT_TRUE(doc.contains("<Exercise1>0,1,")) << "marked as shown, not as saved: " << doc.toStdString();
    ASSERT_FALSE(told.isEmpty());
    EXPECT_TRUE(told.last().contains("not saved")) << told.join('|').toStdString();

    // Once the file can be written again, leaving and opening the answers saves what was given.
    ASSERT_TRUE(cav.setPermissions(writable));
    QTest::mouseClick(f->CheckCorrectAnswer, Qt::LeftButton, {}, f->CheckCorrectAnswer->rect().center());
    ASSERT_TRUE(cav.open(QIODevice::ReadOnly));
    EXPECT_EQ(trimField(PageFile::decodeRecords(cav.readAll()).value(0).Text), "nam");
}

TEST_F(FormMainExerciseTest, NavigationStoresThePendingAnswer)
{
    FormMain* f = openExercisePage();
    ASSERT_NE(f, nullptr);
    f->TextBoxmakeActive(2);
    QTest::keyClicks(f->TextBox, "meet");
    f->ButtonUnitnavigator_Click(2); // the next unit
    EXPECT_FALSE(f->TextBoxActive);
    EXPECT_NE(programState().CurrentPageKey, "T1U01W01");
    QFile cav(programState().ProgramFolder + "Res/default/T1U01W01.Cav");
    ASSERT_TRUE(cav.open(QIODevice::ReadOnly));
    const QList<PageObjectRecord> saved = PageFile::decodeRecords(cav.readAll());
    ASSERT_EQ(saved.size(), 11);
    EXPECT_EQ(trimField(saved[2].Text), "meet");
}

// Her Farsi answer, read back from her answer file (code page 1256, one yeh), is offered in the
// edit box as she typed it; the file keeps the bytes it always held.
TEST_F(FormMainExerciseTest, HerFarsiAnswerComesBackAsSheTypedIt)
{
    FormMain* f = openExercisePage();
    ASSERT_NE(f, nullptr);
    for (const char* t : {"بازی", "می‌خواهم", "کی", "كتاب"}) {
        const QString typed = QString::fromUtf8(t);
        SCOPED_TRACE(typed.toStdString());
        f->TextBoxmakeActive(2);
        f->TextBox->setTextSelected(QString());
        for (QChar c : typed)
            QTest::sendKeyEvent(QTest::Click, f->TextBox, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::keyClick(f->TextBox, Qt::Key_Return);
        f->SetCurrentUnitLessonPartAndPage("T1U01L01", 0, 0, true);
        f->SetCurrentUnitLessonPartAndPage("T1U01W01", 0, 0, true);
        QFile cav(programState().ProgramFolder + "Res/default/T1U01W01.Cav");
        ASSERT_TRUE(cav.open(QIODevice::ReadOnly));
        EXPECT_EQ(Platform::toAnsi(trimField(PageFile::decodeRecords(cav.readAll()).value(2).Text)), Platform::toAnsi(typed));
        f->TextBoxmakeActive(2);
        EXPECT_EQ(f->TextBox->Text(), typed);
        QTest::keyClick(f->TextBox, Qt::Key_Return);
    }
}

TEST_F(FormMainExerciseTest, ACharacterTheAnswerFileCannotHoldIsNamedToTheLearner)
{
    FormMain* f = openExercisePage();
    ASSERT_NE(f, nullptr);
    f->TextBoxmakeActive(0);
    QTest::keyClicks(f->TextBox, "na");
    for (const QString& ch : {QStringLiteral(u"\u65e5"), QStringLiteral(u"\u00e9")})
        QTest::sendKeyEvent(QTest::Click, f->TextBox, Qt::Key_unknown, ch, Qt::NoModifier);
    QTest::keyClicks(f->TextBox, "me");
    messages.clear();
    QTest::keyClick(f->TextBox, Qt::Key_Return);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral(u"\u65e5"))) << messages[0].toStdString();
    EXPECT_FALSE(messages[0].contains(QStringLiteral(u"\u00e9"))) << "the code page has the accented letter";
    EXPECT_EQ(trimField(f->model.PageObjects[0].Text), QStringLiteral(u"na?\u00e9me"));
    QFile cav(programState().ProgramFolder + "Res/default/T1U01W01.Cav");
    ASSERT_TRUE(cav.open(QIODevice::ReadOnly));
    EXPECT_EQ(trimField(PageFile::decodeRecords(cav.readAll()).value(0).Text), QStringLiteral(u"na?\u00e9me"));
}

TEST_F(FormMainExerciseTest, EditionsWithoutAnswerCheckingKeepNoAnswersAndTakeNoTyping)
{
    programState().AnswerCheckEnabled = false;
    FormMain* f = openExercisePage();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->model.PageObjects.isEmpty()) << "no answer file is made";
    // The view switch still shows the key.
    QTest::mouseClick(f->CheckCorrectAnswer, Qt::LeftButton, {}, f->CheckCorrectAnswer->rect().center());
    EXPECT_EQ(f->model.PageObjects.size(), 11);
    EXPECT_TRUE(scoreDocument().isEmpty()) << "nothing is checked";

    ExerciseEditBox box;
    box.show();
    QTest::keyClicks(&box, "abc");
    EXPECT_EQ(box.Text(), "");
    programState().DesignMode = true;
    QTest::keyClicks(&box, "abc");
    EXPECT_EQ(box.Text(), "abc") << "authors type in design mode";
}

// Whatever leaves the page, a word typed and not yet confirmed goes into the answer file of the
// page it was typed on, and into no other page's (the Work Books of the units have boxes of the
// same numbers).
TEST_F(FormMainExerciseTest, EveryRoadOffThePageStoresTheTypingIntoThatPageOnly)
{
    Services::hooks().showFormSelectBook = [] {};
    const auto go = [](FormMain* f, const char* key) { f->SetCurrentUnitLessonPartAndPage(key, 0, 0, true); };
    const auto album = [](FormMain* f) {
        QTimer::singleShot(0, [] {
            auto* flip = qobject_cast<FormFlip*>(QApplication::activeModalWidget());
            ASSERT_NE(flip, nullptr);
            // The right page of the spread: the next unit's Work Book.
            QTest::mouseDClick(flip, Qt::LeftButton, {}, QPoint(flip->Area.x() + flip->Area.width() * 3 / 4, 300));
        });
        f->ButtonFlip_Click();
    };
    const auto link = [](FormMain* f) { pressNewObject(f, OTHyperlinkIcon, PageFileCon, "T1U02W01"); };
    struct Road {
        const char* name;
        std::function<void(FormMain*)> toThePage; // with the history the road needs
        std::function<void(FormMain*)> leave;
    };
    const Road roads[] = {
        {"history Back", [&](FormMain* f) { go(f, "T1U01L01"), go(f, "T1U01W01"); },
         [](FormMain* f) { f->ButtonNavigate_Click(2); }},
        {"history Forward", [&](FormMain* f) { go(f, "T1U01W01"), go(f, "T1U01L01"), f->CmdPrev_Click(); },
         [](FormMain* f) { f->ButtonNavigate_Click(0); }},
        {"unit navigator", {}, [](FormMain* f) { f->ButtonUnitnavigator_Click(PageNavigation::NextUnit); }},
        {"part tab", {},
         [](FormMain* f) {
             for (auto it = f->CmdTab.cbegin(); it != f->CmdTab.cend(); ++it)
                 if (it.value()->Tag().toString() == "L")
                     return f->CmdTab_Click(it.key());
             ADD_FAILURE() << "no Lesson tab";
         }},
        {"page button", {}, [](FormMain* f) { f->CmdPageNumber_Click(0); }},
        {"page link", {}, link},
        {"album", {}, album},
        {"bookmark", {}, [&](FormMain* f) { go(f, "T1U02W01"); }}, // the bookmark list opens its page so
        {"closing the window", {}, [](FormMain* f) { f->ButtonControl_Click(0); }},
    };
    const QString learner = programState().ProgramFolder + "Res/default/";
    int n = 0;
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        delete FormMain::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const QString& name : QDir(learner).entryList({"*.Cav"}, QDir::Files))
            QFile::remove(learner + name);
        FormMain* f = openExercisePage();
        ASSERT_NE(f, nullptr);
        if (road.toThePage)
            road.toThePage(f);
        ASSERT_EQ(programState().CurrentPageKey, "T1U01W01");
        const QString word = QStringLiteral("typed%1").arg(++n);
        f->TextBoxmakeActive(2);
        QTest::keyClicks(f->TextBox, word);
        road.leave(f);

        QFile cav(learner + "T1U01W01.Cav");
        ASSERT_TRUE(cav.open(QIODevice::ReadOnly));
        const QList<PageObjectRecord> saved = PageFile::decodeRecords(cav.readAll());
        ASSERT_EQ(saved.size(), 11);
        EXPECT_EQ(trimField(saved[2].Text), word);
        for (const QString& name : QDir(learner).entryList({"*.Cav"}, QDir::Files)) {
            QFile other(learner + name);
            ASSERT_TRUE(other.open(QIODevice::ReadOnly));
            if (name != "T1U01W01.Cav")
                EXPECT_FALSE(other.readAll().contains(word.toLatin1())) << name.toStdString();
        }
        FormMain* now = FormMain::instance();
        if (now && programState().CurrentPageKey != "T1U01W01") {
            EXPECT_FALSE(now->TextBoxActive);
            for (const PageObjectRecord& o : now->model.PageObjects)
                EXPECT_NE(trimField(o.Text), word) << "the page shown now holds none of it";
        }
    }
}

// An answer Entered where it cannot be saved (a full disk, a read-only answer file) and the page
// window then closed, or the program left: the save is tried again, and where it still fails the
// learner hears of it before the window or the program goes; a closed window's answers are found
// again when the page opens after the disk has room again.
TEST_F(FormMainExerciseTest, AnswersThatCouldNotBeSavedAreNeverDroppedWithoutAWord)
{
    struct Ended {};
    FormMain::install(); // the program's page window, as it meets the program's end
    Services::hooks().showFormSelectBook = [] {};
    enum class Fault { FullDisk, ReadOnlyFile };
    enum class Road { WindowsX, WindowManagersClose, Exit };
    const struct {
        const char* what;
        Fault fault;
        Road road;
        bool mendedFirst; // room made (or the file made writable) before the road is taken
    } cases[] = {
        {"full disk, the window's X", Fault::FullDisk, Road::WindowsX, false},
        {"full disk, the window manager's close", Fault::FullDisk, Road::WindowManagersClose, false},
        {"full disk, Exit", Fault::FullDisk, Road::Exit, false},
        {"read-only file, the window's X", Fault::ReadOnlyFile, Road::WindowsX, false},
        {"read-only file, the window manager's close", Fault::ReadOnlyFile, Road::WindowManagersClose, false},
        {"read-only file, Exit", Fault::ReadOnlyFile, Road::Exit, false},
        {"full disk mended, the window's X", Fault::FullDisk, Road::WindowsX, true},
        {"read-only file mended, the window manager's close", Fault::ReadOnlyFile, Road::WindowManagersClose, true},
        {"full disk mended, Exit", Fault::FullDisk, Road::Exit, true},
    };
    const QString dll = QStringLiteral(QUENDA_BINARY_DIR "/demo/resources/Lindmoor32.dll");
    const QString cavPath = programState().ProgramFolder + "Res/default/T1U01W01.Cav";
    const auto savedSecondAnswer = [&] {
        QFile cav(cavPath);
        return cav.open(QIODevice::ReadOnly) ? trimField(PageFile::decodeRecords(cav.readAll()).value(1).Text) : QString();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        delete FormMain::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QFile::remove(cavPath);
        if (!programState().ResourceDllHandle) // the end of the program before freed it
            programState().ResourceDllHandle = Platform::loadResourceLibrary(dll);
        QStringList told;
        Services::hooks().plainMessageBox = [&told](const QString& text) { told << text; };
        Services::hooks().endProcess = [](int) { throw Ended{}; };

        FormMain* f = openExercisePage();
        ASSERT_NE(f, nullptr);
        f->TextBoxmakeActive(0);
        QTest::keyClicks(f->TextBox, "name");
        QTest::keyClick(f->TextBox, Qt::Key_Return);
        ASSERT_EQ(savedSecondAnswer(), "");

        QFile cav(cavPath);
        const QFileDevice::Permissions writable = cav.permissions();
        std::optional<FullDisk> full;
        if (c.fault == Fault::FullDisk)
            full.emplace(100);
        else
            ASSERT_TRUE(cav.setPermissions(QFileDevice::ReadOwner));
        const auto mend = [&] {
            full.reset();
            cav.setPermissions(writable);
        };
        f->TextBoxmakeActive(1);
        QTest::keyClicks(f->TextBox, "from");
        QTest::keyClick(f->TextBox, Qt::Key_Return);
        ASSERT_FALSE(told.isEmpty()) << "the failed save is told as it fails";
        told.clear();

        if (c.mendedFirst)
            mend();
        bool ended = false;
        switch (c.road) {
        case Road::WindowsX:
            QTest::mouseClick(f->ButtonControl[0], Qt::LeftButton, {}, f->ButtonControl[0]->rect().center());
            break;
        case Road::WindowManagersClose:
            f->close();
            break;
        case Road::Exit:
            try {
                Module1::EndProgram();
            } catch (const Ended&) {
                ended = true;
            }
            EXPECT_TRUE(ended);
            break;
        }
        const bool toldOfThem = std::any_of(told.cbegin(), told.cend(), [](const QString& t) {
            return t.contains("Unit 1, Work Book, page 1") && t.contains("answers");
        });
        if (c.mendedFirst) {
            EXPECT_EQ(savedSecondAnswer(), "from") << "tried again, and saved";
            EXPECT_FALSE(toldOfThem) << told.join('|').toStdString();
            continue;
        }
        EXPECT_TRUE(toldOfThem) << "told before they go: " << told.join('|').toStdString();
        mend();
        if (c.road == Road::Exit)
            continue; // the program has ended: she was told, and that is all that can be done
        // The disk has room again and the page opens anew: her answer is on it, and saved.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(FormMain::instance(), nullptr) << "the window closed";
        f = openExercisePage();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(trimField(f->model.PageObjects[1].Text), "from");
        EXPECT_EQ(savedSecondAnswer(), "from");
    }
}

namespace {

/// Presses the tab of the lesson part whose letter is `letter`.
void pressPartTab(FormMain* f, const QString& letter)
{
    for (auto it = f->CmdTab.cbegin(); it != f->CmdTab.cend(); ++it)
        if (it.value()->Tag().toString() == letter)
            return f->CmdTab_Click(it.key());
    ADD_FAILURE() << "no tab " << letter.toStdString();
}

/// The trimmed text of box `box` of an answer file; "" when there is no file.
QString answerInFile(const QString& path, int box)
{
    QFile cav(path);
    return cav.open(QIODevice::ReadOnly) ? trimField(PageFile::decodeRecords(cav.readAll()).value(box).Text) : QString();
}

} // namespace

// An answer Entered on a full disk, on the page's first visit (no answer file yet) or over its
// file: the failed Enter is told once, nothing is told before she types, and what she typed is
// in the file once there is room, whichever road she takes; a page she never typed on (the next
// unit's Work Book, itself a first visit on the full disk) is never named.
TEST_F(FormMainExerciseTest, AnAnswerKeptOnAFullDiskReachesItsFileOnEveryRoadAndOnlyItsPageIsNamed)
{
    FormMain::install(); // the program's page window, with its close
    Services::hooks().showFormSelectBook = [] {};
    enum class Road { PartAndBack, Close, AnotherPage };
    const char* roadNames[] = {"another part and back", "close", "another page"};
    const QString learner = programState().ProgramFolder + "Res/default/";
    const QString cavPath = learner + "T1U01W01.Cav";
    const QString herPage = QStringLiteral("Unit 1, Work Book, page 1");
    for (const bool firstVisit : {true, false})
        for (const Road road : {Road::PartAndBack, Road::Close, Road::AnotherPage})
            for (const bool roomMade : {true, false}) {
                SCOPED_TRACE(std::string(firstVisit ? "first visit, " : "existing file, ") + roadNames[int(road)]
                             + (roomMade ? ", room made" : ", still full"));
                delete FormMain::instance();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                for (const QString& name : QDir(learner).entryList({"*.Cav"}, QDir::Files))
                    QFile::remove(learner + name);
                programState().UnsavedAnswers.clear();
                QStringList told;
                Services::hooks().plainMessageBox = [&told](const QString& text) { told << text; };

                // The learner's disk is full; the page's own files still come out of the book (in
                // the walks the temporary folder lay on another file system): on the first visit
                // the disk fills just before the load makes her answer file.
                std::optional<FullDisk> full;
                FormMain::showFormMain();
                FormMain* f = FormMain::instance();
                ASSERT_NE(f, nullptr);
                if (firstVisit) {
                    auto makeAnswerFile = f->model.CreateCavFile;
                    f->model.CreateCavFile = [&full, makeAnswerFile, armed = true](const QString& key) mutable {
                        if (std::exchange(armed, false))
                            full.emplace(100);
                        makeAnswerFile(key);
                    };
                }
                f->SetCurrentUnitLessonPartAndPage("T1U01W01", 0, 0, true);
                ASSERT_EQ(f->model.PageObjects.size(), 11);
                ASSERT_EQ(QFileInfo::exists(cavPath), !firstVisit);
                if (!firstVisit)
                    full.emplace(100);
                EXPECT_TRUE(told.isEmpty()) << "nothing is said before she types: " << told.join('|').toStdString();

                f->TextBoxmakeActive(1);
                QTest::keyClicks(f->TextBox, "from");
                QTest::keyClick(f->TextBox, Qt::Key_Return);
                EXPECT_EQ(told.size(), 1) << "the failed Enter, told once: " << told.join('|').toStdString();
                told.clear();

                if (roomMade)
                    full.reset();
                switch (road) {
                case Road::PartAndBack:
                    pressPartTab(f, "L");
                    pressPartTab(f, "W");
                    ASSERT_EQ(programState().CurrentPageKey, "T1U01W01");
                    // (With the whole process's writes stopped, a first visit's page cannot come out
                    // of the book again until there is room.)
                    if (roomMade || !firstVisit)
                        EXPECT_EQ(trimField(f->model.PageObjects.value(1).Text), "from") << "her answer, not a blank box";
                    break;
                case Road::Close:
                    f->ButtonControl_Click(0);
                    break;
                case Road::AnotherPage:
                    f->SetCurrentUnitLessonPartAndPage("T1U02W01", 0, 0, true);
                    break;
                }
                for (const QString& t : std::as_const(told))
                    EXPECT_FALSE(t.contains("Unit 2") || t.contains("T1U02")) << "a page she did not type on: "
                                                                              << t.toStdString();
                if (!roomMade && road == Road::Close)
                    EXPECT_TRUE(std::any_of(told.cbegin(), told.cend(),
                                            [&](const QString& t) { return t.contains(herPage); }))
                        << "named as the window closes: " << told.join('|').toStdString();

                // Room (again), and the page opened: her answer is in its file.
                full.reset();
                if (roomMade)
                    EXPECT_EQ(answerInFile(cavPath, 1), "from") << "saved on the road itself";
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                f = openExercisePage();
                ASSERT_NE(f, nullptr);
                EXPECT_EQ(trimField(f->model.PageObjects.value(1).Text), "from");
                EXPECT_EQ(answerInFile(cavPath, 1), "from");
                EXPECT_TRUE(programState().UnsavedAnswers.isEmpty());
            }
}

// Answers kept after a failed save belong to one learner and one page. Another learner at work
// hears whose they are and which page, in words; once their learner is deleted (here, or in another
// copy of the program, even with a new learner of her name made since) they go with her: no folder
// is made again and nothing reaches the new learner. Her own folder replaced under her (copied away
// and back) takes none of them either, and she is told.
void FormMainExerciseTest::keptAnswersGoOnlyIntoTheirLearnersFolder()
{
    FormMain::install();
    Services::hooks().showFormSelectBook = [] {};
    enum class Fate { Kept, DeletedHere, DeletedElsewhere, DeletedElsewhereAndMadeAgain, CopiedAwayAndBack };
    const struct {
        const char* what;
        Fate fate;
    } cases[] = {
        {"she stays", Fate::Kept},
        {"deleted in this copy", Fate::DeletedHere},
        {"deleted in another copy", Fate::DeletedElsewhere},
        {"deleted in another copy, a new learner of her name made", Fate::DeletedElsewhereAndMadeAgain},
        {"her folder copied away and back while she is at work", Fate::CopiedAwayAndBack},
    };
    ProgramState& s = programState();
    const QString sara = s.ProgramFolder + "Res/Sara/";
    const QString ali = s.ProgramFolder + "Res/Ali/";
    const QString away = dir() + "away/";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        delete FormMain::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QDir(s.ProgramFolder + "Res/Sara").removeRecursively();
        QDir(s.ProgramFolder + "Res/Ali").removeRecursively();
        s.UnsavedAnswers.clear();
        QStringList told;
        Services::hooks().plainMessageBox = [&told](const QString& text) { told << text; };

        s.CurrentUser = "Sara";
        ASSERT_TRUE(Module1::MakeCurrentLearnerFolder()); // as choosing her does
        FormMain* f = openExercisePage();
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(QFile::exists(sara + "T1U01W01.Cav"));
        {
            FullDisk full(100);
            f->TextBoxmakeActive(1);
            QTest::keyClicks(f->TextBox, "from");
            QTest::keyClick(f->TextBox, Qt::Key_Return);
            told.clear();
            f->ButtonControl_Click(0); // her window closes: kept, and said whose and where
            ASSERT_EQ(told.size(), 1) << told.join('|').toStdString();
            EXPECT_TRUE(told[0].contains("Learner \"Sara\", Lindmoor 3'rd Edition Book1, Unit 1, Work Book, page 1"))
                << told[0].toStdString();
            EXPECT_FALSE(told[0].contains("T1U01W01")) << "never by the page key";
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // Another learner starts work, and Sara is deleted (or not) meanwhile; or Sara's folder is
        // copied away and back while she is still at work.
        if (c.fate != Fate::CopiedAwayAndBack) {
            s.CurrentUser = "Ali";
            ASSERT_TRUE(Module1::MakeCurrentLearnerFolder());
        }
        switch (c.fate) {
        case Fate::Kept:
            break;
        case Fate::DeletedHere:
            ASSERT_TRUE(Records::RemoveLearnerFolder("Sara").removed);
            break;
        case Fate::DeletedElsewhere:
            ASSERT_TRUE(QDir(s.ProgramFolder + "Res/Sara").removeRecursively());
            break;
        case Fate::DeletedElsewhereAndMadeAgain:
            ASSERT_TRUE(QDir(s.ProgramFolder + "Res/Sara").removeRecursively());
            ASSERT_TRUE(QDir().mkpath(sara));
            break;
        case Fate::CopiedAwayAndBack: {
            QDir(away).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(away));
            const QStringList files = QDir(sara).entryList(QDir::Files);
            for (const QString& name : files)
                ASSERT_TRUE(QFile::copy(sara + name, away + name));
            ASSERT_TRUE(QDir(s.ProgramFolder + "Res/Sara").removeRecursively());
            ASSERT_TRUE(QDir().mkpath(sara));
            for (const QString& name : files)
                ASSERT_TRUE(QFile::copy(away + name, sara + name));
            Platform::clearPathCache();
            break;
        }
        }
        told.clear();
        f = openExercisePage(); // a page change: kept answers are tried again
        ASSERT_NE(f, nullptr);
        if (c.fate == Fate::CopiedAwayAndBack) {
            EXPECT_EQ(trimField(f->model.PageObjects.value(1).Text), "") << "her folder as it was copied";
            EXPECT_EQ(answerInFile(sara + "T1U01W01.Cav", 1), "") << "never written into another folder";
            EXPECT_TRUE(s.UnsavedAnswers.isEmpty());
            ASSERT_EQ(told.size(), 1) << "she is told: " << told.join('|').toStdString();
            EXPECT_TRUE(told[0].startsWith("Learner \"Sara\", your answers on Lindmoor 3'rd Edition Book1, Unit 1, "
                                           "Work Book, page 1 could not be saved and are lost"))
                << told[0].toStdString();
            EXPECT_FALSE(told[0].contains("T1U01W01")) << "never by the page key";
            EXPECT_TRUE(told[0].endsWith('.')) << told[0].toStdString();
            continue;
        }
        EXPECT_EQ(trimField(f->model.PageObjects.value(1).Text), "") << "Ali's page shows none of Sara's answers";
        EXPECT_EQ(answerInFile(ali + "T1U01W01.Cav", 1), "");
        if (c.fate == Fate::Kept) {
            EXPECT_EQ(answerInFile(sara + "T1U01W01.Cav", 1), "from") << "saved into her own folder";
        } else {
            EXPECT_FALSE(QFileInfo::exists(sara + "T1U01W01.Cav")) << "nothing of hers for a learner of her name";
            EXPECT_EQ(QFileInfo::exists(sara), c.fate == Fate::DeletedElsewhereAndMadeAgain) << "no folder made again";
        }
        EXPECT_TRUE(s.UnsavedAnswers.isEmpty());
        // Nothing of hers is left to name when Ali leaves.
        EXPECT_TRUE(Services::hooks().keepUnsavedWork(true));
        for (const QString& t : std::as_const(told))
            EXPECT_FALSE(t.contains("Sara")) << t.toStdString();
    }
    s.CurrentUser = "default";
}

TEST_F(FormMainExerciseTest, AKeptAnswerGoesOnlyIntoItsLearnersFolderAsItStands)
{
    keptAnswersGoOnlyIntoTheirLearnersFolder();
}

// The same where the file system keeps no birth time (ext4 made with small inodes): a folder made
// again takes the old one's inode number, and only the inode's generation tells them apart.
TEST_F(FormMainExerciseTest, AKeptAnswerGoesOnlyIntoItsLearnersFolderWhereNoBirthTimeIsKept)
{
    LoopMount fs({"-I", "128"});
    if (fs.path().isEmpty())
        GTEST_SKIP() << "no file system of the test's own: " << fs.why().toStdString();
    struct statx st {};
    ASSERT_EQ(::statx(AT_FDCWD, QFile::encodeName(fs.path()).constData(), 0, STATX_BTIME, &st), 0);
    ASSERT_FALSE(st.stx_mask & STATX_BTIME) << "this file system keeps birth times";
    useProgramFolderOn(fs.path());
    keptAnswersGoOnlyIntoTheirLearnersFolder();
    leaveProgramFolderOn();
}

// A failed save of her answers is told in her words: the page in words (never its file), the
// system's reason, and one instruction chosen by what failed, by the error's number whatever the
// language of the system's words: her own read-only answer file she makes writable herself, a disk
// made read-only or a folder the system lets no one write is named as the disk or the folder (not
// as a read-only file) for whoever looks after the computer, a full disk wants room. The window's
// close says the same instruction, the program's end names them too, each as sentences; the page
// opened again tells nothing she has already heard.
TEST_F(FormMainExerciseTest, AFailedSaveOfHerAnswersIsToldInHerWordsWithAdviceByTheErrorNumber)
{
    LoopMount fs;
    if (fs.path().isEmpty())
        GTEST_SKIP() << "no file system of the test's own: " << fs.why().toStdString();
    const SystemMessagesIn german("de");
    if (!german.translated())
        std::printf("(the system has no messages in German: its English ones are used)\n");
    useProgramFolderOn(fs.path());
    FormMain::install();
    Services::hooks().showFormSelectBook = [] {};
    const QString learner = programState().ProgramFolder + "Res/default/";
    const QString cavPath = learner + "T1U01W01.Cav";
    enum class Fault { ReadOnlyFile, ReadOnlyDisk, FolderNoOneMayWrite, FullDisk };
    const QString ownFile = "make the answer file writable (it is your own file: you can do it yourself)";
    const QString disk = "have the disk made writable (whoever looks after this computer can do it)";
    const QString folder = "have your learner folder made writable (whoever looks after this computer can do it)";
    const QString room = "make room on the disk";
    const QStringList everyAdvice = {ownFile, disk, folder, room, "have the answer file made writable"};
    const struct {
        const char* what;
        Fault fault;
        QString advice;
    } cases[] = {
        {"her own read-only answer file", Fault::ReadOnlyFile, ownFile},
        {"a disk made read-only (EROFS)", Fault::ReadOnlyDisk, disk},
        {"a folder no one may write (EPERM)", Fault::FolderNoOneMayWrite, folder},
        {"a full disk (ENOSPC)", Fault::FullDisk, room},
    };
    const QString instruction = ", then open any page and they are saved.";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        delete FormMain::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        programState().UnsavedAnswers.clear();
        QFile::remove(cavPath);
        QStringList told;
        Services::hooks().plainMessageBox = [&told](const QString& text) { told << text; };
        FormMain* f = openExercisePage();
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(QFile::exists(cavPath));

        QFile cav(cavPath);
        const QFileDevice::Permissions permissions = cav.permissions();
        switch (c.fault) {
        case Fault::ReadOnlyFile:
            ASSERT_TRUE(cav.setPermissions(QFileDevice::ReadOwner));
            break;
        case Fault::ReadOnlyDisk:
            ASSERT_TRUE(fs.remount(true));
            break;
        case Fault::FolderNoOneMayWrite:
            ASSERT_TRUE(setImmutable(learner, true));
            break;
        case Fault::FullDisk:
            ASSERT_TRUE(fs.fill());
            break;
        }
        const auto mend = [&] {
            switch (c.fault) {
            case Fault::ReadOnlyFile:
                cav.setPermissions(permissions);
                break;
            case Fault::ReadOnlyDisk:
                fs.remount(false);
                break;
            case Fault::FolderNoOneMayWrite:
                setImmutable(learner, false);
                break;
            case Fault::FullDisk:
                fs.makeRoom();
                break;
            }
        };
        const QString advice = c.advice + instruction;
        const auto saysOnlyItsAdvice = [&](const QString& text) {
            for (const QString& other : everyAdvice)
                if (other != c.advice && !c.advice.startsWith(other))
                    EXPECT_FALSE(text.contains(other)) << text.toStdString();
        };

        f->TextBoxmakeActive(1);
        QTest::keyClicks(f->TextBox, "from");
        QTest::keyClick(f->TextBox, Qt::Key_Return);
        ASSERT_EQ(told.size(), 1) << told.join('|').toStdString();
        const QString enter = told[0];
        EXPECT_TRUE(enter.startsWith("The answer file of Lindmoor 3'rd Edition Book1, Unit 1, Work Book, page 1 "))
            << enter.toStdString();
        EXPECT_FALSE(enter.contains("T1U01W01")) << enter.toStdString();
        EXPECT_TRUE(enter.endsWith(" The page keeps your answers while the program runs: " + advice)) << enter.toStdString();
        saysOnlyItsAdvice(enter);

        // Another part and back: her answers are on the page, and nothing she has heard is said again.
        told.clear();
        pressPartTab(f, "L");
        pressPartTab(f, "W");
        EXPECT_EQ(trimField(f->model.PageObjects.value(1).Text), "from");
        EXPECT_TRUE(told.isEmpty()) << told.join('|').toStdString();

        // The window closes: the same instruction, after her page in words.
        f->ButtonControl_Click(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(told.size(), 1) << told.join('|').toStdString();
        const QString close = told[0];
        EXPECT_TRUE(close.startsWith("These answers could not be saved yet:\nLindmoor 3'rd Edition Book1, Unit 1, "
                                     "Work Book, page 1: "))
            << close.toStdString();
        EXPECT_TRUE(close.endsWith(".\nThey are kept until you leave the program: " + advice)) << close.toStdString();
        saysOnlyItsAdvice(close);

        // The program ends: they are named, as a sentence.
        told.clear();
        EXPECT_TRUE(Services::hooks().keepUnsavedWork(false));
        ASSERT_EQ(told.size(), 1) << told.join('|').toStdString();
        EXPECT_TRUE(told[0].startsWith("These answers could not be saved, and are lost as the program ends:\nLindmoor "
                                       "3'rd Edition Book1, Unit 1, Work Book, page 1: "))
            << told[0].toStdString();
        EXPECT_TRUE(told[0].endsWith('.')) << told[0].toStdString();
        mend();
    }
    leaveProgramFolderOn();
}

// An answer typed and not yet entered, on a full disk, as she leaves the Work Book: she hears of it
// in one message, whichever way she leaves (the window closed, another part pressed on the strip),
// and while that message is up the strip still shows the part the page is on.
TEST_F(FormMainExerciseTest, LeavingThePageWithATypedAnswerOnAFullDiskIsToldOnceWithTheStripAsItStands)
{
    FormMain::install();
    Services::hooks().showFormSelectBook = [] {};
    const QString page = "Lindmoor 3'rd Edition Book1, Unit 1, Work Book, page 1";
    enum class Leave { CloseWindow, PressPart };
    const struct {
        const char* what;
        Leave leave;
        QString opening;
    } cases[] = {
        {"another part pressed", Leave::PressPart, "The answer file of " + page + " could not be saved: "},
        {"the window closed", Leave::CloseWindow, "These answers could not be saved yet:\n" + page + ": "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        delete FormMain::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        programState().UnsavedAnswers.clear();
        FormMain* f = openExercisePage();
        ASSERT_NE(f, nullptr);
        Button* work = nullptr;
        Button* lesson = nullptr;
        for (Button* tab : std::as_const(f->CmdTab)) {
            if (tab->Tag().toString() == "W")
                work = tab;
            if (tab->Tag().toString() == "L")
                lesson = tab;
        }
        ASSERT_TRUE(work && lesson);
        ASSERT_NE(work->Value(), 0);
        struct Seen {
            QString text;
            QString page;
            bool workPressed;
            bool lessonPressed;
        };
        QList<Seen> told;
        Services::hooks().plainMessageBox = [&](const QString& text) {
            told.append({text, programState().CurrentPageKey, work->Value() != 0, lesson->Value() != 0});
        };
        {
            FullDisk full(100);
            f->TextBoxmakeActive(1);
            QTest::keyClicks(f->TextBox, "from");
            if (c.leave == Leave::CloseWindow) {
                f->ButtonControl_Click(0);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            } else {
                QTest::mouseClick(lesson, Qt::LeftButton, {}, lesson->rect().center());
            }
        }
        ASSERT_EQ(told.size(), 1) << told.value(1).text.toStdString();
        EXPECT_TRUE(told[0].text.startsWith(c.opening)) << told[0].text.toStdString();
        EXPECT_EQ(programState().UnsavedAnswers.size(), 1) << "her answer is kept";
        if (c.leave == Leave::PressPart) {
            EXPECT_EQ(told[0].page, "T1U01W01") << "the message is up over the page she typed on";
            EXPECT_TRUE(told[0].workPressed) << "and the strip shows that page's part";
            EXPECT_FALSE(told[0].lessonPressed) << "not the part pressed, which is not open yet";
            EXPECT_TRUE(programState().CurrentPageKey.startsWith("T1U01L")) << "then the page changes";
            EXPECT_NE(lesson->Value(), 0);
            EXPECT_EQ(work->Value(), 0);
        }
    }
    delete FormMain::instance();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    programState().UnsavedAnswers.clear();
}

// Leaving the program where she may still stay (the start screen's Exit asks the page window so):
// answers that still cannot be saved are named in a question whose Enter keeps the program open.
TEST_F(FormMainExerciseTest, LeavingWithUnsavedAnswersAsksAndEnterStays)
{
    FormMain::install();
    QStringList asked;
    Services::hooks().showMessageForm = [&asked](const QString& text, int16_t set, bool farsi, int16_t size,
                                                 const QString& option) {
        asked << text;
        return Module1::ShowMessageForm(text, set, farsi, size, option);
    };
    FormMain* f = openExercisePage();
    ASSERT_NE(f, nullptr);
    {
        FullDisk full(100);
        f->TextBoxmakeActive(1);
        QTest::keyClicks(f->TextBox, "from");
        QTest::keyClick(f->TextBox, Qt::Key_Return);
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            SCOPED_TRACE(key == Qt::Key_Return ? "Enter" : "Esc");
            asked.clear();
            bool closed = false;
            pressOnNextMessageBox(key, &closed);
            EXPECT_FALSE(Services::hooks().keepUnsavedWork(true)) << "she stays";
            EXPECT_TRUE(closed) << "the key answered";
            ASSERT_EQ(asked.size(), 1);
            EXPECT_TRUE(asked[0].contains("Unit 1, Work Book, page 1")) << asked[0].toStdString();
        }
    }
    // Room again: leaving saves them, and asks nothing.
    asked.clear();
    EXPECT_TRUE(Services::hooks().keepUnsavedWork(true));
    EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();
    QFile cav(programState().ProgramFolder + "Res/default/T1U01W01.Cav");
    ASSERT_TRUE(cav.open(QIODevice::ReadOnly));
    EXPECT_EQ(trimField(PageFile::decodeRecords(cav.readAll()).value(1).Text), "from");
}

// A pack that takes no typing (pack 2: answers are not checked there): part A shows no box, and
// its page says "Press Check Answers, then point here" at each place. She does so: the answer view
// shows the place's word beside the pointer.
TEST_F(FormMainExerciseTest, WithoutTypingCheckAnswersShowsTheWordWhereSheRestsThePointer)
{
    ProgramState& s = programState();
    s.PackNumber = 2;
    s.AnswerCheckEnabled = false;
    s.XmlRootTag.clear();
    s.XmlFileName.clear();
    FormMain* f = openExercisePage();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(s.CurrentPageKey, "T1U01W01");
    for (const PageObjectRecord& o : std::as_const(f->model.PageObjects))
        EXPECT_NE(o.ObjectType, OTTextbox) << "no box to type into";
    QDir().mkpath(QUENDA_BINARY_DIR "/screens");
    f->grab().save(QUENDA_BINARY_DIR "/screens/pack2_workbook.png");
    ASSERT_TRUE(f->CheckCorrectAnswer->isVisible());
    QTest::mouseClick(f->CheckCorrectAnswer, Qt::LeftButton, {}, f->CheckCorrectAnswer->rect().center());
    ASSERT_TRUE(f->CheckCorrectAnswer->isbuttondown());
    // The first place of part A, as the page picture draws it (the key's first box).
    const QPoint place = QPoint(470 + 75, 146 + 14) - QPoint(f->HScroll1->Value(), f->VScroll1->Value());
    f->PictureMain_MouseMove(0, 0, place.x(), place.y());
    EXPECT_TRUE(f->LabelMeaning->isVisible());
    EXPECT_TRUE(f->LabelMeaning->text().startsWith("name")) << f->LabelMeaning->text().toStdString();
}

// The buttons around the page belong to the page the transition draws: from the Lesson, whose
// dialogue has translations, the Work Book tab shows its page without the Translate button from
// the transition's first step on, not once it has ended.
TEST_F(FormMainExerciseTest, TheWorkBookTabsTransitionShowsNoTranslateButtonOfTheLesson)
{
    ProgramState& s = programState();
    s.PackNumber = 2;
    s.AnswerCheckEnabled = false;
    s.TranslateButtonPos = {560, 72}; // as the classic pack places it
    FormMain* f = openExercisePage();
    ASSERT_NE(f, nullptr);
    f->SetCurrentUnitLessonPartAndPage("T1U01L01", 0, 0, true);
    ASSERT_EQ(s.CurrentPageKey, "T1U01L01");
    ASSERT_TRUE(f->ButtonTranslate->isVisible()) << "the lesson's dialogue has translations";
    int workBook = -1;
    for (int i = 0; i < f->CmdTab.size(); ++i)
        if (f->CmdTab[i]->isVisible() && f->CmdTab[i]->Caption() == "Work Book")
            workBook = i;
    ASSERT_GE(workBook, 0);
    Lock::SaveOptionFlag("Transition", false); // the transition runs
    QList<bool> shownDuringTheTransition;
    struct PaintWatch : QObject {
        std::function<void()> seen;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                seen();
            return false;
        }
    } paints;
    // The paints of the Work Book's page (the lesson's own may come before it is asked for).
    paints.seen = [&] {
        if (f->PictureMain->Tag == "T1U01W01")
            shownDuringTheTransition.append(f->ButtonTranslate->isVisible());
    };
    f->PictureMain->installEventFilter(&paints);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    f->CmdTab[workBook]->Click();
    f->PictureMain->removeEventFilter(&paints);
    ASSERT_EQ(s.CurrentPageKey, "T1U01W01");
    ASSERT_FALSE(shownDuringTheTransition.isEmpty()) << "the transition drew the page";
    EXPECT_EQ(shownDuringTheTransition.count(true), 0);
    EXPECT_FALSE(f->ButtonTranslate->isVisible());
}

// The answer view's word beside each place of part A (pack 2, no typing) stands in the place's own
// row: it covers neither the place above or below it nor the line above the first one (how to
// answer), nor the place the pointer rests on, and it stays within the page shown.
TEST_F(FormMainExerciseTest, TheWordOfAPlaceCoversNoOtherPlaceNorTheLineAboveIt)
{
    ProgramState& s = programState();
    s.PackNumber = 2;
    s.AnswerCheckEnabled = false;
    s.XmlRootTag.clear();
    s.XmlFileName.clear();
    FormMain* f = openExercisePage();
    ASSERT_NE(f, nullptr);
    QTest::mouseClick(f->CheckCorrectAnswer, Qt::LeftButton, {}, f->CheckCorrectAnswer->rect().center());
    ASSERT_TRUE(f->CheckCorrectAnswer->isbuttondown());
    const Page::PageView view = Page::currentView(f->HScroll1->Value(), f->VScroll1->Value());
    const auto onScreen = [&](const PageObjectRecord& o) {
        return QRect(QPoint(int(o.Left * view.scale) - view.hScroll, int(o.Top * view.scale) - view.vScroll),
                     QPoint(int(o.Right * view.scale) - view.hScroll - 1, int(o.Bottom * view.scale) - view.vScroll - 1));
    };
    QList<int> places;
    for (int i = 0; i < f->model.PageObjects.size(); ++i)
        if (f->model.PageObjects[i].ObjectType == OTTextbox)
            places.append(i);
    ASSERT_GE(places.size(), 3);
    for (const int i : places) {
        const PageObjectRecord& o = f->model.PageObjects[i];
        SCOPED_TRACE(trimField(o.Text).toStdString());
        const QRect place = onScreen(o);
        f->PictureMain_MouseMove(0, 0, place.center().x(), place.center().y());
        ASSERT_TRUE(f->LabelMeaning->isVisible());
        const QRect label(f->PictureMain->mapFrom(f->LabelMeaning->parentWidget(), f->LabelMeaning->pos()),
                          f->LabelMeaning->size());
        if (i == places.first())
            f->grab().save(QUENDA_BINARY_DIR "/screens/pack2_workbook_word.png");
        EXPECT_TRUE(f->PictureMain->rect().contains(label)) << "within the page shown";
        EXPECT_FALSE(label.intersects(place)) << "the pointer's place stays clear";
        for (int k = 0; k < f->model.PageObjects.size(); ++k)
            if (k != i && f->model.PageObjects[k].ObjectType != OTPicture)
                EXPECT_FALSE(label.intersects(onScreen(f->model.PageObjects[k]))) << "object " << k;
        // The rows above and below (the line of how to answer above the first place) stay clear.
        EXPECT_GE(label.top(), place.top() - 4);
        EXPECT_LE(label.bottom(), place.bottom() + 4);
    }
}

namespace {

QByteArray bytesAt(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

/// The roads of a page that read and write her files: the page opens, she types an answer and
/// presses Enter, and checks her answers (which loads and saves her score document and its backup).
void typeEnterAndCheck(FormMain* f)
{
    f->TextBoxmakeActive(0);
    QTest::keyClicks(f->TextBox, "name");
    QTest::keyClick(f->TextBox, Qt::Key_Return);
    QTest::mouseClick(f->CheckCorrectAnswer, Qt::LeftButton, {}, f->CheckCorrectAnswer->rect().center());
    f->DisableCorrectanswer();
}

} // namespace

// The shared learners' folder may hold links another machine user made in place of her files: on
// the page's roads nothing is read or written through them, nothing is made where they point, the
// page still opens and she is told in words what was left alone.
TEST_F(FormMainExerciseTest, AnotherUsersLinkAtHerFileIsLeftAloneOnEveryRoadOfThePage)
{
    const int nobody = nobodyUid();
    if (nobody < 0)
        GTEST_SKIP() << "links of another machine user need root and the user nobody";
    const QString res = programState().ProgramFolder + "Res/";
    const QString learner = res + "default/";
    ::chmod(QFile::encodeName(res).constData(), 01777);
    Platform::addSharedFolder(res);
    QDir().mkpath(dir() + "outside");
    struct Case {
        const char* file;
        bool targetExists;
    } cases[] = {
        {"T1U01W01.Cav", true}, {"T1U01W01.Cav", false}, {"T1U01W01.var", true}, {"T1U01W01.var", false},
        {"Book1.xml", true},    {"Book1.xml", false},    {"Book1_Back.xml", true}, {"Book1_Back.xml", false},
    };
    int n = 0;
    qsizetype existing = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.targetExists ? ", to a root-only file" : ", to a missing path"));
        delete FormMain::instance();
        QDir(learner).removeRecursively();
        QDir().mkpath(learner);
        shown.clear();
        messages.clear();
        const QString target = dir() + QStringLiteral("outside/target%1").arg(++n);
        const QByteArray secret = "root's own bytes, not a page file";
        if (c.targetExists) {
            writeFile(QStringLiteral("outside/target%1").arg(n), secret);
            ::chmod(QFile::encodeName(target).constData(), 0600);
        }
        const QString at = learner + c.file;
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()), 0);
        ASSERT_EQ(::lchown(QFile::encodeName(at).constData(), uid_t(nobody), gid_t(-1)), 0);

        FormMain* f = openExercisePage();
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(programState().CurrentPageKey, "T1U01W01") << "the page opens";
        ASSERT_EQ(f->model.PageObjects.size(), 11) << "with her answer boxes";
        typeEnterAndCheck(f);
        delete FormMain::instance();
        openExercisePage();

        EXPECT_EQ(bytesAt(target), c.targetExists ? secret : QByteArray("<missing>")) << "the target is untouched";
        existing += c.targetExists ? 1 : 0;
        EXPECT_EQ(QDir(dir() + "outside").entryList(QDir::Files | QDir::System | QDir::Hidden).size(), existing)
            << "nothing is made at a link's target";
        const QStringList told = shown + messages;
        // A page file of hers is told by the page; the score document by its own words.
        const bool pageFile = QByteArray(c.file).startsWith("T1U01W01");
        const bool toldInWords = std::any_of(told.cbegin(), told.cend(), [pageFile](const QString& t) {
            return t.contains(pageFile ? "could not be read: a link another user of this computer made stands in its "
                                         "place. It was left where it is"
                                       : "was left alone: it is a link another user of this computer made");
        });
        EXPECT_TRUE(toldInWords) << told.join(" | ").toStdString();
        for (const QString& t : told)
            EXPECT_FALSE(t.contains("damaged")) << "neither hers nor damaged: " << t.toStdString();
        // Her own files are there as ever: the answer typed, a score document of her own. Only his
        // link at her answer file's name keeps her answer from it: it stays, and her answer is kept.
        const QString answers = learner + "T1U01W01.Cav";
        if (QByteArray(c.file) == "T1U01W01.Cav") {
            EXPECT_TRUE(QFileInfo(answers).isSymLink()) << "his link is left where it is";
            EXPECT_EQ(programState().UnsavedAnswers.size(), 1) << "her answer is kept";
            programState().UnsavedAnswers.clear();
        } else {
            EXPECT_TRUE(QFileInfo(answers).isFile() && !QFileInfo(answers).isSymLink());
            EXPECT_TRUE(bytesAt(answers).contains("name"));
        }
    }
    Platform::clearSharedFolders();
}

// A save refused for what another user of this computer put where her answers go (his link at her
// answer file's name, his link in place of her folder, a pipe) is told as that: the page in words,
// no file named, and advice that fits (whoever looks after this computer removes it; never "make
// room"). Her answers are kept; once it is removed, the next page that opens saves them into her own
// file, with nothing more said, and what the link named is untouched.
TEST_F(FormMainExerciseTest, ASaveRefusedForWhatAnotherUserPutThereSaysWhoRemovesItAndSavesOnceItIsGone)
{
    const int nobody = nobodyUid();
    if (nobody < 0)
        GTEST_SKIP() << "links of another machine user need root and the user nobody";
    FormMain::install();
    Services::hooks().showFormSelectBook = [] {};
    const QString res = programState().ProgramFolder + "Res/";
    const QString learner = res + "default/";
    const QString cavPath = learner + "T1U01W01.Cav";
    ::chmod(QFile::encodeName(res).constData(), 01777);
    Platform::addSharedFolder(res);
    QDir().mkpath(dir() + "outside");
    enum class Put { LinkAtFile, LinkForFolder, Pipe };
    const QString others = " (whoever looks after this computer can do it)";
    const struct {
        const char* what;
        Put put;
        QString reason;
        QString advice;
    } cases[] = {
        {"another user's link at her answer file's name", Put::LinkAtFile,
         "its answer file is a link another user of this computer made",
         "have the link another user of this computer made at the answer file's name removed" + others},
        {"another user's link in place of her folder", Put::LinkForFolder,
         "your learner folder is a link another user of this computer made",
         "have the link another user of this computer made in place of your learner folder removed" + others},
        {"a pipe at her answer file's name", Put::Pipe, "is not a plain file",
         "have what stands at the answer file's name removed" + others},
    };
    int n = 0;
    qsizetype filesOutside = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        delete FormMain::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        programState().UnsavedAnswers.clear();
        QDir(learner).removeRecursively();
        QDir().mkpath(learner);
        QStringList told;
        Services::hooks().plainMessageBox = [&told](const QString& text) { told << text; };
        FormMain* f = openExercisePage();
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(QFileInfo(cavPath).isFile());
        ASSERT_TRUE(told.isEmpty()) << told.join(" | ").toStdString();

        // What another user puts there once the page is open: a link to root's own file (or folder).
        const QString target = dir() + QStringLiteral("outside/target%1").arg(++n);
        const QByteArray secret = "root's own bytes, not a page file";
        const bool folder = c.put == Put::LinkForFolder;
        const QString secretFile = folder ? target + "/T1U01W01.Cav" : target;
        filesOutside += folder ? 0 : 1;
        QDir().mkpath(QFileInfo(secretFile).absolutePath());
        writeFile(secretFile.mid(dir().size()), secret);
        ::chmod(QFile::encodeName(target).constData(), folder ? 0700 : 0600);
        const QString linkAt = folder ? res + "default" : cavPath;
        if (folder)
            ASSERT_TRUE(QDir().rename(learner, res + "default.hers"));
        else
            ASSERT_TRUE(QFile::remove(cavPath));
        if (c.put == Put::Pipe) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(cavPath).constData(), 0666), 0);
        } else {
            ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(linkAt).constData()), 0);
            ASSERT_EQ(::lchown(QFile::encodeName(linkAt).constData(), uid_t(nobody), gid_t(-1)), 0);
        }

        ::alarm(60); // a wait on the pipe ends the test program instead of holding the run
        f->TextBoxmakeActive(1);
        QTest::keyClicks(f->TextBox, "from");
        QTest::keyClick(f->TextBox, Qt::Key_Return);
        ASSERT_EQ(told.size(), 1) << told.join(" | ").toStdString();
        const QString enter = told[0];
        EXPECT_TRUE(enter.startsWith("The answer file of Lindmoor 3'rd Edition Book1, Unit 1, Work Book, page 1 could "
                                     "not be saved: "))
            << enter.toStdString();
        EXPECT_TRUE(enter.contains(c.reason)) << enter.toStdString();
        EXPECT_FALSE(enter.contains("T1U01W01")) << "no file is named: " << enter.toStdString();
        EXPECT_FALSE(enter.contains(dir())) << enter.toStdString();
        EXPECT_TRUE(enter.endsWith(" The page keeps your answers while the program runs: " + c.advice
                                   + ", then open any page and they are saved."))
            << enter.toStdString();
        EXPECT_FALSE(enter.contains("make room")) << enter.toStdString();
        EXPECT_FALSE(enter.contains("writable")) << enter.toStdString();
        EXPECT_EQ(programState().UnsavedAnswers.size(), 1) << "her answers are kept";
        if (folder) {
            // The page opened again while his link stands for her folder: with its answer boxes and
            // her answer in its box, and nothing of his called hers or damaged.
            told.clear();
            delete FormMain::instance();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            f = openExercisePage();
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->model.PageObjects.size(), 11) << "with her answer boxes";
            EXPECT_EQ(trimField(f->model.PageObjects.value(1).Text), "from");
            for (const QString& t : told) {
                EXPECT_FALSE(t.contains("damaged")) << t.toStdString();
                EXPECT_FALSE(t.contains("Your answer file")) << t.toStdString();
            }
            EXPECT_EQ(programState().UnsavedAnswers.size(), 1) << "still kept";
        }

        // Whoever looks after this computer removes it; another page opens.
        told.clear();
        ASSERT_EQ(::unlink(QFile::encodeName(linkAt).constData()), 0);
        if (folder)
            ASSERT_TRUE(QDir().rename(res + "default.hers", learner));
        pressPartTab(f, "L");
        ::alarm(0);
        EXPECT_TRUE(programState().UnsavedAnswers.isEmpty()) << "saved at the next page change";
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(cavPath).constData(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode)) << "a file of her own";
        EXPECT_EQ(trimField(PageFile::decodeRecords(bytesAt(cavPath)).value(1).Text), "from");
        EXPECT_TRUE(told.isEmpty()) << told.join(" | ").toStdString();
        EXPECT_EQ(bytesAt(secretFile), secret) << "what the link named is untouched";
        EXPECT_EQ(QDir(QFileInfo(secretFile).absolutePath()).entryList(QDir::Files | QDir::System | QDir::Hidden).size(),
                  folder ? 1 : filesOutside)
            << "nothing is made where the link points";
    }
    delete FormMain::instance();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Platform::clearSharedFolders();
}

// A pipe named like her page answer file: the page opens at once (it is never waited on), she is
// told, and the pipe is kept out of the way as a damaged file is, without being called damaged.
TEST_F(FormMainExerciseTest, APipeNamedLikeHerAnswerFileNeverHoldsThePage)
{
    const QString learner = programState().ProgramFolder + "Res/default/";
    Platform::addSharedFolder(programState().ProgramFolder + "Res");
    ASSERT_EQ(::mkfifo(QFile::encodeName(learner + "T1U01W01.Cav").constData(), 0666), 0);
    // A wait on the pipe ends the test program instead of holding the run.
    ::alarm(60);
    FormMain* f = openExercisePage();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(programState().CurrentPageKey, "T1U01W01");
    EXPECT_EQ(f->model.PageObjects.size(), 11);
    typeEnterAndCheck(f);
    ::alarm(0);
    const QStringList told = shown + messages;
    // The pipe is her own (made by this user): it is moved out of the way, and said so.
    EXPECT_TRUE(told.contains("Your work on Lindmoor 3'rd Edition Book1, Unit 1, Work Book, page 1 could not be read: "
                              "what stands in its place is not a plain file (a pipe, a device or a folder). It was "
                              "moved out of the way in your folder, and the page opens without it."))
        << told.join(" | ").toStdString();
    for (const QString& t : told) {
        EXPECT_FALSE(t.contains("damaged")) << t.toStdString();
        EXPECT_FALSE(t.contains("left alone")) << "it was moved: " << t.toStdString();
    }
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(learner + "T1U01W01_LeftAlone.Cav").constData(), &st), 0)
        << "kept out of the way";
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(bytesAt(learner + "T1U01W01.Cav").contains("name")) << "her answer is saved in a file of her own";
    Platform::clearSharedFolders();
}

// Another user's link at her page file's name, in her folder in the learners' folder or in a folder
// everyone may write that her folder is her own link to: it is left where it is (never renamed),
// she is told so once by the page's title (no file named, no move claimed), and her answer that
// cannot go into it is kept and told as such.
TEST_F(FormMainExerciseTest, AnotherUsersLinkAtHerPageFileStaysWhereItIsAndIsToldByThePage)
{
    const int nobody = nobodyUid();
    if (nobody < 0)
        GTEST_SKIP() << "links of another machine user need root and the user nobody";
    FormMain::install();
    const QString res = programState().ProgramFolder + "Res/";
    Platform::addSharedFolder(res);
    QDir().mkpath(dir() + "outside");
    const QString page = "Lindmoor 3'rd Edition Book1, Unit 1, Work Book, page 1";
    const struct Case {
        const char* what;
        const char* file;
        bool elsewhere; ///< her folder is her own link to a folder everyone may write (1777)
    } cases[] = {
        {"at her answer file, in the learners' folder", "T1U01W01.Cav", false},
        {"at her own objects' file, in the learners' folder", "T1U01W01.var", false},
        {"at her answer file, in the open folder her folder links to", "T1U01W01.Cav", true},
        {"at her own objects' file, in the open folder her folder links to", "T1U01W01.var", true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        delete FormMain::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        programState().UnsavedAnswers.clear();
        const QString learner = res + "default";
        QFile::remove(learner);
        QDir(learner).removeRecursively();
        QString folder = learner + "/";
        if (c.elsewhere) {
            folder = dir() + QStringLiteral("open%1/").arg(++n);
            QDir().mkpath(folder);
            ::chmod(QFile::encodeName(folder).constData(), 01777);
            ASSERT_EQ(::symlink(QFile::encodeName(folder).constData(), QFile::encodeName(learner).constData()), 0);
        } else {
            QDir().mkpath(folder);
        }
        const QString target = dir() + QStringLiteral("outside/t%1").arg(++n);
        writeFile(target.mid(dir().size()), "his");
        const QString at = folder + c.file;
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()), 0);
        ASSERT_EQ(::lchown(QFile::encodeName(at).constData(), uid_t(nobody), gid_t(-1)), 0);
        QStringList told;
        Services::hooks().plainMessageBox = [&told](const QString& text) { told << text; };

        FormMain* f = openExercisePage();
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(f->model.PageObjects.size(), 11) << "the page opens with her answer boxes";
        ASSERT_EQ(told.size(), 1) << told.join(" | ").toStdString();
        EXPECT_EQ(told[0], "Your work on " + page + " could not be read: a link another user of this computer made "
                           "stands in its place. It was left where it is: nothing is read from it or saved over it, "
                           "and the page opens without it.");
        // Pressing another part and back tells nothing new.
        pressPartTab(f, "L");
        pressPartTab(f, "W");
        f->TextBoxmakeActive(1);
        QTest::keyClicks(f->TextBox, "from");
        QTest::keyClick(f->TextBox, Qt::Key_Return);
        const bool answers = QByteArray(c.file).endsWith(".Cav");
        ASSERT_EQ(told.size(), answers ? 2 : 1) << told.join(" | ").toStdString();
        if (answers) {
            EXPECT_TRUE(told[1].startsWith("The answer file of " + page + " could not be saved: its answer file is a "
                                           "link another user of this computer made"))
                << told[1].toStdString();
            EXPECT_EQ(programState().UnsavedAnswers.size(), 1) << "her answer is kept";
        } else {
            EXPECT_TRUE(bytesAt(folder + "T1U01W01.Cav").contains("from")) << "her answers are saved as ever";
        }
        for (const QString& t : told) {
            EXPECT_FALSE(t.contains("T1U01W01")) << "no file is named: " << t.toStdString();
            EXPECT_FALSE(t.contains(" moved")) << "nothing was moved: " << t.toStdString();
            EXPECT_FALSE(t.contains(dir())) << t.toStdString();
        }
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(at).constData(), &st), 0) << "his link is where it was";
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        EXPECT_EQ(int(st.st_uid), nobody);
        EXPECT_EQ(QFileInfo(at).symLinkTarget(), target);
        EXPECT_EQ(bytesAt(target), "his");
        EXPECT_TRUE(QDir(folder).entryList({"*LeftAlone*"}, QDir::AllEntries | QDir::System).isEmpty())
            << QDir(folder).entryList(QDir::AllEntries | QDir::System).join(' ').toStdString();
    }
    delete FormMain::instance();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    programState().UnsavedAnswers.clear();
    Platform::clearSharedFolders();
}

// Her folder swapped for another user's link while she works: the page that opens next tells it
// once, in one message that names her folder (by her name when she has one), never a file of it,
// and says what is kept; nothing is read or written through the link.
TEST_F(FormMainExerciseTest, HerFolderSwappedForAnotherUsersLinkIsToldOnceAsHerFolder)
{
    const int nobody = nobodyUid();
    if (nobody < 0)
        GTEST_SKIP() << "links of another machine user need root and the user nobody";
    FormMain::install();
    Services::hooks().showFormSelectBook = [] {};
    ProgramState& s = programState();
    const QString res = s.ProgramFolder + "Res/";
    ::chmod(QFile::encodeName(res).constData(), 01777);
    Platform::addSharedFolder(res);
    const struct Case {
        const char* learner;
        QString opening;
    } cases[] = {
        {"default", "Your learner folder is not yours any more: "},
        {"Sara", "Learner \"Sara\", your folder is not yours any more: "},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.learner);
        delete FormMain::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        s.UnsavedAnswers.clear();
        s.CurrentUser = c.learner;
        ASSERT_TRUE(Module1::MakeCurrentLearnerFolder());
        QStringList told;
        Services::hooks().plainMessageBox = [&told](const QString& text) { told << text; };
        FormMain* f = openExercisePage();
        ASSERT_NE(f, nullptr);
        const QString folder = res + c.learner;
        ASSERT_TRUE(QFileInfo(folder + "/T1U01W01.Cav").isFile());
        ASSERT_TRUE(told.isEmpty()) << told.join(" | ").toStdString();

        // Another user moves her folder away and puts his link, to a folder of his, in its place.
        const QString his = dir() + QStringLiteral("his%1").arg(++n);
        QDir().mkpath(his);
        writeFile(his.mid(dir().size()) + "/T1U01W01.Cav", "his");
        writeFile(his.mid(dir().size()) + "/T1U01W01.var", "his");
        ASSERT_TRUE(QDir().rename(folder, folder + ".hers"));
        ASSERT_EQ(::symlink(QFile::encodeName(his).constData(), QFile::encodeName(folder).constData()), 0);
        ASSERT_EQ(::lchown(QFile::encodeName(folder).constData(), uid_t(nobody), gid_t(-1)), 0);

        pressPartTab(f, "L");
        pressPartTab(f, "W");
        ASSERT_EQ(told.size(), 1) << told.join(" | ").toStdString();
        EXPECT_EQ(told[0], c.opening
                               + "a link another user of this computer made stands in its place. Nothing is read from "
                                 "it or saved into it, and nothing in it was changed: the pages open without your "
                                 "earlier work. The answers you give are kept while the program runs. Whoever looks "
                                 "after this computer can remove what stands in its place.");
        EXPECT_EQ(f->model.PageObjects.size(), 11) << "the page opens with its answer boxes";
        for (const char* name : {"/T1U01W01.Cav", "/T1U01W01.var"})
            EXPECT_EQ(bytesAt(his + name), "his") << name;
        EXPECT_EQ(QDir(his).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size(), 2)
            << "nothing is made in his folder";

        delete FormMain::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(::unlink(QFile::encodeName(folder).constData()), 0);
        ASSERT_TRUE(QDir().rename(folder + ".hers", folder));
    }
    s.CurrentUser = "default";
    s.UnsavedAnswers.clear();
    Platform::clearSharedFolders();
}

// Her own links keep working: the learners' folder kept on another disk by a link of hers, and her
// learner's folder a link of hers to another folder of hers.
TEST_F(FormMainExerciseTest, HerOwnLinksKeepEveryRoadOfThePageWorking)
{
    const QString prog = programState().ProgramFolder;
    QDir().mkpath(dir() + "disk");
    ASSERT_TRUE(QDir().rename(prog + "Res", dir() + "disk/Res"));
    ASSERT_EQ(::symlink(QFile::encodeName(dir() + "disk/Res").constData(), QFile::encodeName(prog + "Res").constData()), 0);
    ASSERT_TRUE(QDir().rename(dir() + "disk/Res/default", dir() + "disk/her-work"));
    ASSERT_EQ(::symlink(QFile::encodeName(dir() + "disk/her-work").constData(),
                        QFile::encodeName(dir() + "disk/Res/default").constData()),
              0);
    Platform::addSharedFolder(prog + "Res");
    FormMain* f = openExercisePage();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->model.PageObjects.size(), 11);
    typeEnterAndCheck(f);
    EXPECT_TRUE(bytesAt(dir() + "disk/her-work/T1U01W01.Cav").contains("name"));
    const QByteArray scores = bytesAt(dir() + "disk/her-work/Book1.xml");
    EXPECT_TRUE(scores.startsWith("<?xml")) << "her score document, made from the template";
    EXPECT_NE(scores, bytesAt(dir() + "disk/Res/xml/Book1.xml")) << "and scored by the check";
    EXPECT_TRUE(QFileInfo::exists(dir() + "disk/her-work/Book1_Back.xml"));
    for (const QString& t : shown + messages)
        EXPECT_FALSE(t.contains("left alone")) << t.toStdString();
    delete FormMain::instance();
    f = openExercisePage();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(trimField(f->model.PageObjects[0].Text), "name") << "her answer comes back through her links";
    Platform::clearSharedFolders();
}

namespace {

/// Presses No on the restore's question (keep the folder's other files) as soon as it shows.
void answerTheRestoreQuestionNo()
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QDialog*>(top); box && box->isVisible() && box->objectName() == "AskDeleteFiles") {
                timer->stop();
                timer->deleteLater();
                if (auto* buttons = box->findChild<QDialogButtonBox*>())
                    buttons->button(QDialogButtonBox::No)->click();
                return;
            }
    });
    timer->start();
}

/// Types `text` into answer box `box` and presses Enter.
void enterAnswer(FormMain* f, int box, const char* text)
{
    f->TextBoxmakeActive(box);
    QTest::keyClicks(f->TextBox, text);
    QTest::keyClick(f->TextBox, Qt::Key_Return);
}

} // namespace

// A restore takes back what she had: an answer kept from before it (its save failed on a full disk)
// is never written over the restored file, neither by the page opened next nor by leaving. On the
// restore's road she hears which page it was on, by the page's title, and that it is hers to give
// again.
TEST_F(FormMainExerciseTest, AnAnswerKeptBeforeARestoreNeverWritesOverIt)
{
    FormMain::install();
    Services::hooks().showFormSelectBook = [] {};
    ProgramState& s = programState();
    writeFile("prog/Res/Users.inf", "Sara\r\n");
    s.CurrentUser = "Sara";
    ASSERT_TRUE(Module1::MakeCurrentLearnerFolder()); // as choosing her does
    const QString sara = s.ProgramFolder + "Res/Sara/";
    QStringList told;
    Services::hooks().plainMessageBox = [&told](const QString& text) { told << text; };

    FormMain* f = openExercisePage();
    ASSERT_NE(f, nullptr);
    enterAnswer(f, 1, "backed");
    ASSERT_EQ(answerInFile(sara + "T1U01W01.Cav", 1), "backed");
    const QString backup = dir() + "sara.ndf";
    ASSERT_TRUE(Records::WriteBackup(sara, backup, true).ok);
    {
        FullDisk full(100);
        enterAnswer(f, 1, "later");
        f->ButtonControl_Click(0); // her window closes: the answer is kept, and she was told
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(s.UnsavedAnswers.size(), 1);
    ASSERT_EQ(answerInFile(sara + "T1U01W01.Cav", 1), "backed");

    // Room again, and her backup restored.
    told.clear();
    FormRestore::chooseSource() = [&](QWidget*) { return backup; };
    {
        FormRestore r;
        r.show();
        r.ComboUsers->setCurrentIndex(2); // Sara
        answerTheRestoreQuestionNo();
        r.CmdRestore_Click();
    }
    FormRestore::chooseSource() = nullptr;
    EXPECT_EQ(told.size(), 2) << told.join('|').toStdString();
    EXPECT_EQ(told.value(0), "Restore completed successfully.");
    const QString ofHerAnswer = told.value(1);
    EXPECT_TRUE(ofHerAnswer.contains("Learner \"Sara\"")) << ofHerAnswer.toStdString();
    EXPECT_TRUE(ofHerAnswer.contains("Lindmoor 3'rd Edition Book1, Unit 1, Work Book, page 1")) << ofHerAnswer.toStdString();
    EXPECT_TRUE(ofHerAnswer.contains("again")) << "hers to give again: " << ofHerAnswer.toStdString();
    EXPECT_FALSE(ofHerAnswer.contains("T1U01W01")) << "never by the page key";
    EXPECT_TRUE(s.UnsavedAnswers.isEmpty());

    // The first page opened shows what the restore brought back, and writes nothing over it.
    told.clear();
    f = openExercisePage();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(trimField(f->model.PageObjects.value(1).Text), "backed");
    EXPECT_EQ(answerInFile(sara + "T1U01W01.Cav", 1), "backed");
    EXPECT_TRUE(Services::hooks().keepUnsavedWork(true));
    EXPECT_EQ(answerInFile(sara + "T1U01W01.Cav", 1), "backed");
    EXPECT_TRUE(told.isEmpty()) << told.join('|').toStdString();
    s.CurrentUser = "default";
}

// Her folder removed by hand while an answer of hers is kept (its save failed on a full disk): the
// next page she opens tells her once of that answer, by its page's title, and that her folder is
// gone; no page she did not change is named, and her folder is not made again. A new learner of her
// name, made afterwards, is never told of the removed learner's answer and gets none of it.
TEST_F(FormMainExerciseTest, AnAnswerKeptWhenHerFolderIsRemovedIsToldByItsPageAndNoNewLearnerOfHerNameHearsOfIt)
{
    FormMain::install();
    Services::hooks().showFormSelectBook = [] {};
    enum class Road { AnotherPageInTheOpenWindow, HerPageInANewWindow, AnotherPageInANewWindow, NewLearnerOfHerName };
    const struct {
        const char* what;
        Road road;
    } roads[] = {
        {"another page in the window still open", Road::AnotherPageInTheOpenWindow},
        {"her page in the window opened again", Road::HerPageInANewWindow},
        {"another page in the window opened again", Road::AnotherPageInANewWindow},
        {"a new learner of her name made, her page opened", Road::NewLearnerOfHerName},
    };
    ProgramState& s = programState();
    const QString sara = s.ProgramFolder + "Res/Sara/";
    const QString herPage = QStringLiteral("Lindmoor 3'rd Edition Book1, Unit 1, Work Book, page 1");
    for (const auto& r : roads) {
        SCOPED_TRACE(r.what);
        delete FormMain::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QDir(s.ProgramFolder + "Res/Sara").removeRecursively();
        s.UnsavedAnswers.clear();
        QStringList told;
        Services::hooks().plainMessageBox = [&told](const QString& text) { told << text; };
        s.CurrentUser = "Sara";
        ASSERT_TRUE(Module1::MakeCurrentLearnerFolder());
        FormMain* f = openExercisePage();
        ASSERT_NE(f, nullptr);
        {
            FullDisk full(100);
            enterAnswer(f, 1, "from");
            if (r.road != Road::AnotherPageInTheOpenWindow)
                f->ButtonControl_Click(0);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(s.UnsavedAnswers.size(), 1);

        // Her folder is removed by hand (or, for the new learner, her learner deleted elsewhere).
        ASSERT_TRUE(QDir(s.ProgramFolder + "Res/Sara").removeRecursively());
        Platform::clearPathCache();
        told.clear();
        shown.clear();
        switch (r.road) {
        case Road::AnotherPageInTheOpenWindow:
            f->SetCurrentUnitLessonPartAndPage("T1U02W01", 0, 0, true);
            break;
        case Road::HerPageInANewWindow:
            f = openExercisePage();
            break;
        case Road::AnotherPageInANewWindow:
            FormMain::showFormMain();
            f = FormMain::instance();
            ASSERT_NE(f, nullptr);
            f->SetCurrentUnitLessonPartAndPage("T1U02W01", 0, 0, true);
            break;
        case Road::NewLearnerOfHerName:
            ASSERT_TRUE(Module1::MakeCurrentLearnerFolder()); // the new learner chosen
            f = openExercisePage();
            break;
        }
        ASSERT_NE(f, nullptr);
        const QStringList said = told + shown;
        for (const QString& t : said) {
            EXPECT_FALSE(t.contains("Unit 2")) << "a page she did not change: " << t.toStdString();
            EXPECT_FALSE(t.contains("What you changed")) << t.toStdString();
        }
        const QStringList ofHerAnswer = said.filter("answers on " + herPage);
        if (r.road == Road::NewLearnerOfHerName) {
            EXPECT_TRUE(ofHerAnswer.isEmpty()) << "never told of the removed learner's answers: "
                                               << said.join('|').toStdString();
            EXPECT_EQ(trimField(f->model.PageObjects.value(1).Text), "");
            EXPECT_EQ(answerInFile(sara + "T1U01W01.Cav", 1), "") << "nothing of the removed learner's";
        } else {
            EXPECT_EQ(ofHerAnswer.size(), 1) << "told once of that answer: " << said.join('|').toStdString();
            for (const QString& t : ofHerAnswer) {
                EXPECT_TRUE(t.contains("folder is gone") || t.contains("folder of learner \"Sara\" is gone"))
                    << "her folder is gone: " << t.toStdString();
                EXPECT_TRUE(t.startsWith("Learner \"Sara\", your answers on " + herPage)
                            || t.startsWith("Your answers on " + herPage))
                    << t.toStdString();
                EXPECT_FALSE(t.contains("T1U01W01")) << "never by the page key";
            }
            EXPECT_FALSE(QFileInfo::exists(sara)) << "her folder is not made again";
        }
        EXPECT_TRUE(s.UnsavedAnswers.isEmpty());
    }
    s.CurrentUser = "default";
}

// Answers given while her learner folder could not be made (a full disk, a new learner of the
// list whose folder never was) are hers while she stays a learner: another learner at work in
// between takes nothing of them and drops nothing of them, and once she is chosen again they are
// written as soon as her folder can be made. Deleted in this copy, they go with her and the one
// deleting her hears on which page; deleted in another copy, they go without a word to anyone
// else; a learner of her name made since never gets them, and where this copy cannot tell her from
// the learner who gave them (a folder of her name made by another copy) she hears, by the page's
// title, that they are lost.
TEST_F(FormMainExerciseTest, AnswersKeptBeforeHerFolderCouldBeMadeAreHersWhenSheIsChosenAgain)
{
    LoopMount fs;
    if (fs.path().isEmpty())
        GTEST_SKIP() << "no file system of the test's own: " << fs.why().toStdString();
    useProgramFolderOn(fs.path());
    FormMain::install();
    Services::hooks().showFormSelectBook = [] {};
    enum class Fate {
        ChosenAgain,
        ChosenAgainStillFull,
        DeletedHereAndMadeAgain,
        DeletedElsewhere,
        DeletedElsewhereAndMadeAgainThere,
    };
    const struct {
        const char* what;
        Fate fate;
    } cases[] = {
        {"chosen again once there is room", Fate::ChosenAgain},
        {"chosen again on the full disk, room made later", Fate::ChosenAgainStillFull},
        {"deleted in this copy, a new learner of her name made", Fate::DeletedHereAndMadeAgain},
        {"deleted in another copy", Fate::DeletedElsewhere},
        {"deleted in another copy, a new learner of her name made there", Fate::DeletedElsewhereAndMadeAgainThere},
    };
    ProgramState& s = programState();
    const QString res = s.ProgramFolder + "Res/";
    const QString sara = res + "Sara/";
    const QString herPage = QStringLiteral("Lindmoor 3'rd Edition Book1, Unit 1, Work Book, page 1");
    const auto writeList = [&](const QByteArray& names) {
        QFile list(res + "Users.inf");
        ASSERT_TRUE(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(list.write(names), names.size());
    };
    const auto aboutHerAnswers = [&](const QStringList& said) {
        QStringList about;
        for (const QString& t : said)
            if (t.contains(herPage) && t.contains("lost"))
                about << t;
        return about;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        delete FormMain::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        s.UnsavedAnswers.clear();
        QDir(res + "Sara").removeRecursively();
        QDir(res + "Ali").removeRecursively();
        ASSERT_TRUE(QDir().mkpath(res + "Ali"));
        writeList("Sara\r\nAli\r\n");
        Platform::clearPathCache();
        QStringList told;
        Services::hooks().plainMessageBox = [&told](const QString& text) { told << text; };

        // Sara is chosen on a full disk: her folder cannot be made, and her answer is kept.
        ASSERT_TRUE(fs.fill());
        s.CurrentUser = "Sara";
        EXPECT_FALSE(Module1::MakeCurrentLearnerFolder());
        FormMain* f = openExercisePage();
        ASSERT_NE(f, nullptr);
        enterAnswer(f, 1, "from");
        f->ButtonControl_Click(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(s.UnsavedAnswers.size(), 1);
        ASSERT_FALSE(QFileInfo::exists(sara));

        // Ali works on the same page (room made, or not yet).
        if (c.fate != Fate::ChosenAgainStillFull)
            fs.makeRoom();
        s.CurrentUser = "Ali";
        ASSERT_TRUE(Module1::MakeCurrentLearnerFolder());
        told.clear();
        shown.clear();
        f = openExercisePage();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(trimField(f->model.PageObjects.value(1).Text), "") << "Ali's page shows none of Sara's answers";
        EXPECT_EQ(s.UnsavedAnswers.size(), 1) << "Sara's answer waits for her";
        EXPECT_FALSE(QFileInfo::exists(sara)) << "no folder is made for her while Ali works";
        // Leaving now, Ali hears that a page of his saves nothing of hers: she must be chosen again.
        const QString onClose = Page::unsavedAnswersOnClose();
        EXPECT_TRUE(onClose.contains("Learner \"Sara\", ") && onClose.contains(herPage)) << onClose.toStdString();
        EXPECT_TRUE(onClose.contains("Those of learner \"Sara\" are saved only when she is chosen again"))
            << onClose.toStdString();

        switch (c.fate) {
        case Fate::ChosenAgain:
        case Fate::ChosenAgainStillFull:
            break;
        case Fate::DeletedHereAndMadeAgain: {
            FormUser list;
            list.show();
            list.ListUsers->setCurrentRow(1);
            ASSERT_EQ(list.ListUsers->currentItem()->text(), "Sara");
            told.clear();
            shown.clear();
            list.MyButtons_Click(1); // Delete, and OK to its question
            ASSERT_FALSE(list.ListUsers->findItems("Sara", Qt::MatchExactly).size());
            const QStringList deleter = (told + shown).filter(herPage);
            ASSERT_EQ(deleter.size(), 1) << "the one deleting her hears of her answer: "
                                         << (told + shown).join('|').toStdString();
            EXPECT_TRUE(deleter[0].contains("Sara")) << deleter[0].toStdString();
            EXPECT_FALSE(deleter[0].contains("T1U01W01")) << "never by the page key";
            EXPECT_TRUE(s.UnsavedAnswers.isEmpty());
            writeList("Ali\r\nSara\r\n"); // a new learner of her name, with her folder, as Add makes them
            ASSERT_TRUE(Records::MakeLearnerFolder("Sara"));
            break;
        }
        case Fate::DeletedElsewhere:
            writeList("Ali\r\n");
            break;
        case Fate::DeletedElsewhereAndMadeAgainThere:
            writeList("Ali\r\nSara\r\n");
            ASSERT_TRUE(QDir().mkpath(sara));
            break;
        }
        Platform::clearPathCache();

        if (c.fate == Fate::DeletedElsewhere) {
            // Ali goes on: Sara's answer goes with her, and nothing of it is said to him.
            told.clear();
            shown.clear();
            pressPartTab(f, "L");
            EXPECT_TRUE(s.UnsavedAnswers.isEmpty());
            EXPECT_TRUE(Services::hooks().keepUnsavedWork(true));
            for (const QString& t : told + shown)
                EXPECT_FALSE(t.contains("Sara")) << t.toStdString();
            EXPECT_FALSE(QFileInfo::exists(sara)) << "no folder made again for a deleted learner";
            continue;
        }

        // Sara (or the new learner of her name) is chosen again.
        told.clear();
        shown.clear();
        s.CurrentUser = "Sara";
        EXPECT_EQ(Module1::MakeCurrentLearnerFolder(), c.fate != Fate::ChosenAgainStillFull);
        f = openExercisePage();
        ASSERT_NE(f, nullptr);
        if (c.fate == Fate::ChosenAgainStillFull) {
            EXPECT_EQ(trimField(f->model.PageObjects.value(1).Text), "from") << "her answer on her page";
            EXPECT_EQ(s.UnsavedAnswers.size(), 1) << "still kept";
            fs.makeRoom();
            pressPartTab(f, "L"); // a page change once there is room
        }
        const QStringList said = told + shown;
        switch (c.fate) {
        case Fate::ChosenAgain:
        case Fate::ChosenAgainStillFull:
            EXPECT_EQ(answerInFile(sara + "T1U01W01.Cav", 1), "from") << "saved into her folder";
            EXPECT_TRUE(aboutHerAnswers(said).isEmpty()) << said.join('|').toStdString();
            if (c.fate == Fate::ChosenAgain)
                EXPECT_EQ(trimField(f->model.PageObjects.value(1).Text), "from");
            break;
        case Fate::DeletedHereAndMadeAgain:
            EXPECT_EQ(trimField(f->model.PageObjects.value(1).Text), "");
            EXPECT_EQ(answerInFile(sara + "T1U01W01.Cav", 1), "") << "nothing of the deleted learner's";
            EXPECT_TRUE(said.filter(herPage).isEmpty()) << "the new learner hears nothing of them: "
                                                        << said.join('|').toStdString();
            break;
        case Fate::DeletedElsewhereAndMadeAgainThere: {
            EXPECT_EQ(trimField(f->model.PageObjects.value(1).Text), "");
            EXPECT_EQ(answerInFile(sara + "T1U01W01.Cav", 1), "") << "never written into a folder another copy made";
            // This copy cannot tell the new learner from the one who gave them: never silence.
            const QStringList about = aboutHerAnswers(said);
            ASSERT_EQ(about.size(), 1) << said.join('|').toStdString();
            EXPECT_TRUE(about[0].startsWith("Learner \"Sara\", ")) << about[0].toStdString();
            EXPECT_FALSE(about[0].contains("T1U01W01")) << "never by the page key";
            EXPECT_TRUE(about[0].endsWith('.')) << about[0].toStdString();
            break;
        }
        case Fate::DeletedElsewhere: break;
        }
        EXPECT_TRUE(s.UnsavedAnswers.isEmpty());
    }
    s.CurrentUser = "default";
    leaveProgramFolderOn();
}

// When the page window closes, the properties she last chose for new objects are kept in her folder
// (the Record tool numbers her recordings by them). Another user's link there (to a root-only file
// outside, or to a path where nothing stands) or a pipe is left alone: nothing is written there or
// where the link points, the window closes at once, and she is told in words, without a path. With
// nothing in the way they are kept and nothing is said of them.
TEST_F(FormMainExerciseTest, HerNewObjectsPropertiesNotKeptAsTheWindowClosesAreTold)
{
    const int nobody = nobodyUid();
    if (nobody < 0)
        GTEST_SKIP() << "links of another machine user need root and the user nobody";
    Services::hooks().showFormSelectBook = [] {};
    const QString res = programState().ProgramFolder + "Res/";
    const QString at = res + "default/param1.def";
    ::chmod(QFile::encodeName(res).constData(), 01777);
    Platform::addSharedFolder(res);
    QDir().mkpath(dir() + "outside");
    const Canary canary = Canary::make(dir() + "outside/secret.def", "root's own bytes");
    const QString nowhere = dir() + "outside/nothing.def";
    const auto closeTheWindow = [this] {
        FormMain* f = openExercisePage();
        ASSERT_NE(f, nullptr);
        shown.clear();
        messages.clear();
        f->ButtonControl_Click(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(FormMain::instance(), nullptr) << "the window closed";
    };
    const struct {
        Planted what;
        const char* reason;
    } cases[] = {
        {Planted::LinkToCanary, "it is a link another user of this computer made"},
        {Planted::LinkToNothing, "it is a link another user of this computer made"},
        {Planted::Pipe, "it is not a plain file (a pipe, a device or a folder stands at its name)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(plantedWords(c.what));
        ASSERT_TRUE(plantAt(c.what, at, uid_t(nobody), c.what == Planted::LinkToCanary ? canary.path : nowhere));
        {
            PipeWatch watch({at});
            closeTheWindow();
            EXPECT_FALSE(watch.blocked()) << "the window's close waited on the pipe";
        }
        EXPECT_EQ(canary.change(), QString());
        EXPECT_FALSE(QFileInfo::exists(nowhere)) << "nothing is made where the link points";
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(at).constData(), &st), 0);
        EXPECT_TRUE(c.what == Planted::Pipe ? S_ISFIFO(st.st_mode) : S_ISLNK(st.st_mode)) << "left where it is";
        const QString said = (shown + messages).join(" | ");
        EXPECT_TRUE(said.contains(QStringLiteral("The properties you last chose for new objects were not kept for next "
                                                 "time: what stands at the name of their file in your folder was left "
                                                 "alone: %1. Nothing was written there.")
                                      .arg(QLatin1String(c.reason))))
            << said.toStdString();
        EXPECT_FALSE(said.contains(dir())) << "no path reaches her: " << said.toStdString();
    }
    ::unlink(QFile::encodeName(at).constData());
    closeTheWindow();
    EXPECT_EQ(QFileInfo(at).size(), 30 * 1244) << "kept in her folder";
    EXPECT_FALSE((shown + messages).join(" | ").contains("next time")) << (shown + messages).join(" | ").toStdString();
    Platform::clearSharedFolders();
}
