// The role-choice dialogs: the name lists, the media choice, Delete of a sound's recordings, the
// test context's shorter window, and the movie twin's rows, thumbnails and hand-over to the player.
#include "MachineUser.h"
#include "MessageBoxKeys.h"
#include "TestEnv.h"

#include "audio/FakeAudioBackend.h"
#include "audio/AudioBackend.h"
#include "content/PathManager.h"
#include "controls/Button.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/windows/MessageForm.h"
#include "movies/FormRolePlayStart.h"
#include "movies/MediaEngine.h"
#include "movies/MoviePlayerWindow.h"
#include "movies/RolePlayChoice.h"
#include "page/FormMain.h"
#include "platform/PeResources.h"
#include "platform/SharedFolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <sys/stat.h>
#include <unistd.h>

using Movies::FormRolePlayStart;

namespace {

// These are plain text functions, so the tests use TEST without a fixture: no demo book, audio
// backend or window has to exist for them.
TEST(RolePlayChoiceNames, TheListIsTheNamesClosedByACommaAfterTheColon)
{
    // Where an empty name stands decides its effect. Between two names, as in "Tom,,Mary,", it is
    // kept as an empty entry, but right after the colon it empties the whole list, even though
    // "Tom," follows.
    const struct {
        const char* text;
        QStringList names;
    } cases[] = {
        {"a.wav:Tom,Mary,", {"Tom", "Mary"}},
        {"a.wav:Tom,Mary", {"Tom"}},         // a last name without its comma is not listed
        {"a.wav:,Tom,", {}},                 // a list that begins with a comma lists nothing
        {"a.wav:Tom, Mary,", {"Tom", " Mary"}}, // names keep their blanks
        {"a.wav", {}},                       // no colon, no list
        {":Anna,Ben,", {"Anna", "Ben"}},     // the movie players' form
        {":", {}},
        {"  a.wav:Tom,  ", {"Tom"}},         // the text is trimmed first
        {"a.wav:Tom,,Mary,", {"Tom", "", "Mary"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RolePlayChoice::roleNames(QString::fromUtf8(c.text)), c.names);
    }
    // The sound is the part before the colon with its blanks trimmed on both sides. Without a
    // colon there is no sound name at all, in the same way as roleNames then finds no names.
    EXPECT_EQ(RolePlayChoice::soundName(" a.wav :Tom,"), "a.wav");
    EXPECT_EQ(RolePlayChoice::soundName("a.wav"), "");
    // Apostrophes, blanks, dots, hyphens and backquotes are dropped while letters keep their case,
    // so a role's name can become part of a bitmap name.
    EXPECT_EQ(RolePlayChoice::MyReplace("O'Neil Jr.-`x y"), "ONeilJrxy");
    // The file name is what follows the last separator, a slash or a backslash. A bare name such
    // as "Film3.wmv" has no separator and gives an empty string, so a caller has to pass a path.
    EXPECT_EQ(RolePlayChoice::GetMediaFileName("/m/AVI/T2U02.avi"), "T2U02.avi");
    EXPECT_EQ(RolePlayChoice::GetMediaFileName("C:\\m\\Film3.wmv"), "Film3.wmv");
    EXPECT_EQ(RolePlayChoice::GetMediaFileName("Film3.wmv"), "");
    // "All" is recognised despite its leading blank and keeps its plain name, without the film in
    // front. An ordinary role gets the film's name and an underscore, and loses its inner blank.
    EXPECT_EQ(RolePlayChoice::characterBitmap("Film3", " All", true), "All");
    EXPECT_EQ(RolePlayChoice::characterBitmap("Film3", "Mary Ann", true), "Film3_MaryAnn");
}

TEST(RolePlayChoiceDelete, OnlyTheSoundsLineRecordingsGo)
{
    QTemporaryDir folder;
    // The names that must survive each miss the pattern "stem, underscore, digits, .wav" in one
    // way: letters instead of digits, another stem, a further extension, or no digits at all.
    // A_5000.WAV fits because letter case does not count.
    const QStringList files = {"a_1200.wav", "a_3400.wav", "A_5000.WAV", "a_x.wav", "ab_1200.wav",
                               "a_12.wav.bak", "a_.wav", "b_1200.wav"};
    for (const QString& name : files) {
        QFile f(folder.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The matching rule is checked by itself before anything is deleted, so a wrong match shows
    // here under its file name and not just as a wrong count of removed files.
    const struct {
        const char* file;
        bool recording;
    } table[] = {{"a_1200.wav", true}, {"a_3400.wav", true}, {"A_5000.WAV", true}, {"a_x.wav", false},
                 {"ab_1200.wav", false}, {"a_12.wav.bak", false}, {"a_.wav", false}, {"b_1200.wav", false}};
    for (const auto& t : table)
        EXPECT_EQ(RolePlayChoice::isRecordingOf(t.file, "a.wav"), t.recording) << t.file;
    // a sound whose extension is written in capitals finds the same recordings
    EXPECT_TRUE(RolePlayChoice::isRecordingOf("a_1200.wav", "a.WAV"));
    // A sound name that is nothing but an extension has an empty stem and must match no recording.
    EXPECT_FALSE(RolePlayChoice::isRecordingOf("a_1200.wav", ".wav"));

    // Three of the eight files fit the pattern, so removed is 3 and five stay. An empty leftAlone
    // means there is nothing to tell the user about.
    const RolePlayChoice::DeleteOutcome r = RolePlayChoice::deleteRecordings(folder.path(), "a.wav");
    EXPECT_EQ(r.removed, 3);
    EXPECT_EQ(r.leftAlone, "");
    QStringList left = QDir(folder.path()).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(left, QStringList({"a_.wav", "a_12.wav.bak", "a_x.wav", "ab_1200.wav", "b_1200.wav"}));
    EXPECT_EQ(RolePlayChoice::deleteRecordings(folder.path(), "a.wav").removed, 0); // none left is no error
    EXPECT_EQ(RolePlayChoice::deleteRecordings(folder.path(), "a.wav").leftAlone, "");
}

// Her folder in the shared learners' folder swapped for another machine user's link to a private
// folder holding files of her recordings' names: Delete lists nothing there and removes nothing, and
// she is told in words, without a path. A link of that user, or a pipe, at one recording's name
// inside her own folder is no recording the program made: it stays, and so does what it names.
TEST(RolePlayChoiceDelete, AnotherUsersLinkIsNeverFollowedAndSheIsTold)
{
    // Giving a link to another user takes root. The skip comes before any folder is made or
    // registered, so nothing needs undoing.
    if (nobodyUid() < 0)
        GTEST_SKIP() << "a link of another machine user needs root and the user \"nobody\"";
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString res = root.filePath("Res");
    const QString secret = root.filePath("private");
    ASSERT_TRUE(QDir().mkpath(res) && QDir().mkpath(secret));
    // The private folder is closed to other users, while Res is writable for everyone with the
    // sticky bit set, as a folder shared by several users is.
    ASSERT_EQ(::chmod(QFile::encodeName(secret).constData(), 0700), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(res).constData(), 01777), 0);
    // The ASSERT macros return without a value, so a lambda that uses them must return void. They
    // leave the lambda and not the test around it.
    auto plant = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    };
    for (const char* name : {"a_1200.wav", "a_3400.wav", "other.txt"})
        plant(secret + u'/' + QLatin1String(name), "root only");
    auto linkOfNobody = [](const QString& target, const QString& at) {
        ASSERT_TRUE(QFile::link(target, at));
        // lchown changes the owner of the link itself, where chown would follow it to the target.
        // A group of -1 leaves the group as it was.
        ASSERT_EQ(::lchown(QFile::encodeName(at).constData(), uid_t(nobodyUid()), gid_t(-1)), 0);
    };
    linkOfNobody(secret, res + "/Sara");
    Platform::addSharedFolder(res);
    // The shared folders are kept outside this test, so they are cleared in a destructor, which
    // also runs when an ASSERT returns early. As forget is declared after root, the registration
    // goes before the temporary folder is deleted.
    const struct Forget {
        ~Forget() { Platform::clearSharedFolders(); }
    } forget;

    // Here the folder itself is the link. The files behind it carry fitting names, so a deletion
    // that followed the link would report 2 removed and leave just other.txt.
    const RolePlayChoice::DeleteOutcome r = RolePlayChoice::deleteRecordings(res + "/Sara", "a.wav");
    EXPECT_EQ(r.removed, 0);
    EXPECT_TRUE(r.leftAlone.contains("a link another user of this computer made")) << r.leftAlone.toStdString();
    EXPECT_TRUE(r.leftAlone.contains("Nothing was deleted")) << r.leftAlone.toStdString();
    EXPECT_FALSE(r.leftAlone.contains(u'/')) << "no path reaches her: " << r.leftAlone.toStdString();
    EXPECT_TRUE(RolePlayChoice::recordingsOf(res + "/Sara", "a.wav").isEmpty());
    EXPECT_EQ(QDir(secret).entryList(QDir::Files, QDir::Name), (QStringList{"a_1200.wav", "a_3400.wav", "other.txt"}));

    // Her real folder: her recording goes; another user's link and a pipe at recordings' names stay
    // where they are, and she is told; the file the link names stays too.
    ASSERT_TRUE(QFile::remove(res + "/Sara"));
    // The link had to be removed first, because mkpath is content with an existing link to a
    // folder and Sara would still lead to the private one. QFile::remove takes away the link and
    // not its target.
    ASSERT_TRUE(QDir().mkpath(res + "/Sara"));
    plant(res + "/Sara/a_5000.wav", "hers");
    linkOfNobody(secret + "/a_1200.wav", res + "/Sara/a_1200.wav");
    ASSERT_EQ(::mkfifo(QFile::encodeName(res + "/Sara/a_3400.wav").constData(), 0600), 0);
    // Three names fit the sound, but one is a foreign link and one a pipe, so a_5000.wav alone is
    // removed and the other two are reported in leftAlone.
    const RolePlayChoice::DeleteOutcome own = RolePlayChoice::deleteRecordings(res + "/Sara", "a.wav");
    EXPECT_EQ(own.removed, 1);
    EXPECT_TRUE(own.leftAlone.contains("left alone")) << own.leftAlone.toStdString();
    EXPECT_FALSE(own.leftAlone.contains(u'/')) << "no path reaches her: " << own.leftAlone.toStdString();
    // QDir::System is needed for the pipe to be listed; with QDir::Files alone it would seem to
    // have been deleted.
    EXPECT_EQ(QDir(res + "/Sara").entryList(QDir::Files | QDir::System, QDir::Name),
              (QStringList{"a_1200.wav", "a_3400.wav"}));
    EXPECT_EQ(QDir(secret).entryList(QDir::Files, QDir::Name), (QStringList{"a_1200.wav", "a_3400.wav", "other.txt"}));
}

TEST(RolePlayChoiceSentences, MovieSentencesAreMadeSpeakable)
{
    // A three-digit number is split after its first digit, 410 becoming "4 10", and a zero in the
    // middle is spoken as "o", 807 becoming "8 o 7". Three dots in a row vanish, so four leave
    // one. Blanks are not trimmed or merged.
    const struct {
        const char* in;
        const char* out;
    } learner[] = {
        {"Flight 410 leaves.", "Flight 4 10 leaves."}, {"Wait...", "Wait"},      {"Wait....", "Wait."},
        {"807 and 510", "8 o 7 and 5 10"},             {"203 or 302", "2 o 3 or 3 o 2"}, {" keep  blanks ", " keep  blanks "},
    };
    for (const auto& c : learner)
        EXPECT_EQ(RolePlayChoice::ReplaceWordsFromScriptDictionary(c.in, false, {}), c.out) << c.in;
    // design mode: the words found in the word list, stripped of their marks
    QStringList asked;
    // The look-up notes each word it is asked for, in order. An empty answer means that the word
    // is not in the list, and the sentence then keeps it.
    const auto lookUp = [&asked](const QString& w) {
        asked << w;
        return w == u"gonna" ? QStringLiteral("going to") : QString();
    };
    // The marks are taken off for the question but stay in the sentence: "gonna," is asked as
    // "gonna" and comes back as "going to,". In design mode 410 is not split into "4 10".
    EXPECT_EQ(RolePlayChoice::ReplaceWordsFromScriptDictionary("I'm gonna, go; 410.", true, lookUp), "I'm going to, go; 410.");
    EXPECT_EQ(asked, QStringList({"I'm", "gonna", "go", "410"}));
    // Design mode without a look-up must still work: the text comes back as it was, with its
    // number whole.
    EXPECT_EQ(RolePlayChoice::ReplaceWordsFromScriptDictionary("410", true, {}), "410");
    EXPECT_EQ(RolePlayChoice::CearTextCompletly("a.b,c;d"), "abcd");
}

/// The page dialog over the demo's page window (book T0, unit 2) with the demo's resource library.
class RoleChoiceDialogTest : public QuendaTest {
protected:
    QString edition;
    QString resources;
    // Not owned: the installed audio backend holds the object, so the pointer is good only until
    // TearDown replaces that backend.
    Audio::FakeAudioBackend* audio = nullptr;
    // The texts of the questions the dialog asked, oldest first; tests compare the whole list, so
    // an extra question fails them too.
    QStringList asked;

    void SetUp() override
    {
        QuendaTest::SetUp();
        edition = QStringLiteral(QUENDA_BINARY_DIR "/demo/content/edition/");
        resources = QStringLiteral(QUENDA_BINARY_DIR "/demo/resources/");
        if (!QDir(edition).exists() || !QFile::exists(resources + "CorvaneMovieT0.dll"))
            GTEST_SKIP() << "the demo edition is not built";
        // The plain pointer has to be taken before the move, which leaves backend empty.
        auto backend = std::make_unique<Audio::FakeAudioBackend>();
        audio = backend.get();
        Audio::setAudioBackend(std::move(backend));
        ProgramState& s = programState();
        // The program folder is the test's own while the media come from the built demo edition,
        // so recordings and copied files do not end up in the demo.
        s.ProgramFolder = dir();
        s.MediaFolder = edition;
        s.TempFolder = dir() + "tmp/";
        QDir().mkpath(s.TempFolder);
        QDir().mkpath(dir() + "Res/UNI");
        QDir().mkpath(dir() + "Res/dll");
        for (const QString& f : QDir(edition + "Res/UNI").entryList(QDir::Files))
            QFile::copy(edition + "Res/UNI/" + f, dir() + "Res/UNI/" + f);
        // The library of T0 is copied under the name for T2. Tests that need character pictures
        // therefore set BookCode to T2, and one that needs a book without a library uses T3.
        QFile::copy(resources + "CorvaneMovieT0.dll", dir() + "Res/dll/CorvaneMovieT2.dll");
        s.ContentVersion = 2;
        s.UseMciSound = true;
        s.ResourceDllName = "Lindmoor32.dll";
        s.ResourceDllHandle = Platform::loadResourceLibrary(resources + "Lindmoor32.dll");
        s.PageArchiveInverted = true;
        s.CurrentUser = "default";
        setDemoBook("T0", "U02", {{"Lesson", "L", "Lesson", 0, 0}});
        Lock::SaveOptionFlag("Transition", true);
        Lock::SaveOptionFlag("OptionBlackBack", true);
        // learnerFolder() asks the program's path manager, so it is called after the folders and
        // the user have been set in the program state.
        QDir().mkpath(learnerFolder());
        // Stands in for the message box, which would otherwise wait for a click. It reads answer
        // at the moment of the question, so a test can change the reply between two clicks on one
        // dialog.
        Services::hooks().showMessageForm = [this](const QString& text, int16_t, bool, int16_t, const QString&) -> int16_t {
            asked << text;
            return answer;
        };
        Movies::installMovieWindows();
        FormMain::showFormMain();
        ASSERT_NE(FormMain::instance(), nullptr);
        QDir().mkpath(QUENDA_BINARY_DIR "/screens");
    }
    // GoogleTest also calls this when SetUp skipped, so it has to cope with what was never made:
    // deleting a null main window does nothing, and the library handle is tested before it is
    // freed.
    void TearDown() override
    {
        Movies::resetMoviePlayers();
        Movies::setMediaEngineFactory({});
        delete FormMain::instance();
        if (programState().ResourceDllHandle)
            Platform::freeResourceLibrary(programState().ResourceDllHandle);
        Audio::setAudioBackend(nullptr);
        QuendaTest::TearDown();
    }

    // The file x.wav need not exist; it is a sample name whose folder is where the program looks
    // for this user's recordings.
    QString learnerFolder() const { return QFileInfo(Module1::PathManager("x.wav", false, -1)).path(); }
    void touch(const QString& name)
    {
        QFile f(learnerFolder() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Builds the page object of one spoken line. The start and end go in as text in PicDown and
    // PicMove, the line's number in Picmask and the speaker in Color. A start of 1200 in a.wav
    // belongs to the recording a_1200.wav.
    static PageObjectRecord line(const QString& sound, int number, int from, int to, int speaker)
    {
        PageObjectRecord o;
        o.ObjectType = OTSoundHyperlink;
        o.Associate = 14;
        o.PicID = sound;
        o.PicDown = QString::number(from);
        o.PicMove = QString::number(to);
        o.Picmask = QString::number(number);
        o.Color = speaker;
        o.Text = QStringLiteral("x//Line %1.").arg(number);
        return o;
    }
    /// Shows the dialog of the context on text and runs `inside` once it is up.
    QString choose(const QString& text, int context, const std::function<void(FormRolePlayStart&)>& inside,
                   bool movie = false)
    {
        // The context must be set before the dialog opens, since its entries, buttons and height
        // depend on it.
        programState().RolePlayContext = int16_t(context);
        bool ran = false;
        // showModal does not return while the dialog is up, so the checks are queued beforehand
        // and run from the dialog's own event loop.
        QTimer::singleShot(0, [&] {
            FormRolePlayStart* d = FormRolePlayStart::current();
            if (!d)
                return;
            ran = true;
            inside(*d);
            // If the checks left the dialog open it is closed here, or showModal would never
            // return. If they closed it, d no longer points to the current dialog and is only
            // compared, not used.
            if (FormRolePlayStart::current() == d)
                FormRolePlayStart::unloadCurrent();
        });
        const QString out = FormRolePlayStart::showModal(text, movie, FormMain::instance());
        // Without this a dialog that never came up would pass, because none of the checks inside
        // would have run.
        EXPECT_TRUE(ran);
        return out;
    }
    static QStringList entries(const FormRolePlayStart& d)
    {
        QStringList out;
        for (int i = 0; i < d.ListChars->count(); ++i)
            out << d.ListChars->item(i)->text();
        return out;
    }

    // The reply given to the next question: 1 agrees to the deletion, 2 cancels it.
    int16_t answer = 1;
};

TEST_F(RoleChoiceDialogTest, NamesAllAndTheMediaChoiceByContext)
{
    // "All" is missing in context 1, the role-play test, where one role has to be chosen.
    const struct {
        int context;
        QStringList entries;
    } cases[] = {{0, {"Tom", "Mary", "All"}}, {1, {"Tom", "Mary"}}, {2, {"Tom", "Mary", "All"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.context);
        choose("a.wav:Tom,Mary,", c.context, [&](FormRolePlayStart& d) {
            EXPECT_EQ(entries(d), c.entries);
            EXPECT_EQ(d.ListChars->currentRow(), 0);
            // no recordings: Record pressed, Delete disabled
            EXPECT_EQ(d.pressedMedia(), 1);
            EXPECT_EQ(d.MyButtonMedia[1]->Value(), 1);
            EXPECT_FALSE(d.MyButtons[0]->Enabled());
            EXPECT_EQ(d.MyButtonMedia[0]->isVisible(), c.context != 1);
            EXPECT_EQ(d.MyButtonMedia[1]->isVisible(), c.context != 1);
            if (c.context == 1) {
                // the test's shorter window: Start and Exit on the band moved up
                EXPECT_EQ(d.height(), 270);
                // Start and Exit move up by 120, from 319 to 199, to fit a window that is 100
                // lower, 270 instead of 370. Delete keeps its place at 319 and so lies below the
                // window's edge.
                EXPECT_EQ(d.MyButtons[2]->y(), 199);
                EXPECT_EQ(d.MyButtons[1]->y(), 199);
                EXPECT_EQ(d.MyButtons[0]->y(), 319);
                d.grab().save(QUENDA_BINARY_DIR "/screens/role_choice_test_context.png");
            } else {
                EXPECT_EQ(d.size(), QSize(320, 370));
                EXPECT_EQ(d.MyButtons[2]->pos(), QPoint(30, 319));
                EXPECT_EQ(d.ListChars->geometry(), QRect(24, 28, 236, 152));
                EXPECT_FALSE(d.ListChars->pattern().isNull());
            }
            // the media buttons: a click on the pressed one keeps it; exactly one stays pressed
            d.MyButtonMedia_Click(0);
            // The second click on the same button is the point: a simple toggle would release it
            // and leave neither button pressed.
            d.MyButtonMedia_Click(0);
            EXPECT_EQ(d.MyButtonMedia[0]->Value(), 1);
            EXPECT_EQ(d.MyButtonMedia[1]->Value(), 0);
            d.MyButtonMedia_Click(1);
            d.MyButtonMedia_Click(0);
            EXPECT_EQ(d.MyButtonMedia[0]->Value(), 1);
            EXPECT_EQ(d.MyButtonMedia[1]->Value(), 0);
        });
    }
    // design mode draws the list without its pattern
    programState().DesignMode = true;
    choose("a.wav:Tom,", 0, [](FormRolePlayStart& d) { EXPECT_TRUE(d.ListChars->pattern().isNull()); });
}

TEST_F(RoleChoiceDialogTest, DeleteRemovesTheSoundsRecordingsAndDisablesItself)
{
    FormMain* f = FormMain::instance();
    // The two lines start at 1200 and 3400, the numbers in the first two recordings' names; no
    // line starts at 5000.
    f->model.PageObjects = {line("a.wav", 1, 1200, 3000, 1), line("a.wav", 2, 3400, 5000, 2)};
    for (const char* name : {"a_1200.wav", "a_3400.wav", "A_5000.WAV", "a_x.wav", "ab_1200.wav"})
        touch(name);
    answer = 2; // Cancel keeps them
    choose("a.wav:Tom,Mary,", 0, [&](FormRolePlayStart& d) {
        EXPECT_EQ(d.pressedMedia(), 0); // recordings: Play pressed, Delete enabled
        EXPECT_TRUE(d.MyButtons[0]->Enabled());
        d.grab().save(QUENDA_BINARY_DIR "/screens/role_choice_with_recordings.png");
        d.MyButtons_Click(0);
        EXPECT_EQ(asked, QStringList{"Are You sure you want to delete recorded files?"});
        EXPECT_TRUE(QFile::exists(learnerFolder() + "/a_1200.wav"));
        answer = 1;
        // The same button now asks again and gets a yes. With the recordings gone there is nothing
        // more to delete, so it disables itself.
        d.MyButtons_Click(0);
        EXPECT_FALSE(d.MyButtons[0]->Enabled());
        EXPECT_EQ(d.pressedMedia(), 0); // Play stays pressed
    });
    // A_5000.WAV is gone although no line of the page starts at 5000: the file's name decides what
    // is deleted, not the page's lines.
    EXPECT_EQ(QDir(learnerFolder()).entryList({"*.wav", "*.WAV"}, QDir::Files, QDir::Name),
              QStringList({"a_x.wav", "ab_1200.wav"}));
}

// The question asked in the program's own box takes Enter and Esc as Cancel: the recordings stay.
TEST_F(RoleChoiceDialogTest, EnterAndEscKeepTheRecordings)
{
    Services::hooks().showMessageForm = [this](const QString& text, int16_t set, bool farsi, int16_t size,
                                               const QString& option) {
        asked << text;
        return Module1::ShowMessageForm(text, set, farsi, size, option);
    };
    FormMain::instance()->model.PageObjects = {line("a.wav", 1, 1200, 3000, 1)};
    touch("a_1200.wav");
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Enter" : "Esc");
        bool closed = false;
        // Cleared for each key, so that the comparison below proves one question per pass. The one
        // recording serves both passes because neither may delete it.
        asked.clear();
        choose("a.wav:Tom,Mary,", 0, [&](FormRolePlayStart& d) {
            // The key press is arranged before the click, as the click does not return until the
            // box has been answered.
            pressOnNextMessageBox(key, &closed);
            d.MyButtons_Click(0);
            EXPECT_TRUE(d.MyButtons[0]->Enabled());
        });
        EXPECT_EQ(asked, QStringList{"Are You sure you want to delete recorded files?"});
        EXPECT_TRUE(closed) << "the key answered";
        EXPECT_TRUE(QFile::exists(learnerFolder() + "/a_1200.wav"));
    }
}

TEST_F(RoleChoiceDialogTest, ExitStartAndTheTestContext)
{
    ProgramState& s = programState();
    // Exit, in every context: cancelled, running state cleared
    for (int context : {0, 1, 2}) {
        // The state is filled with running values first, so the checks below show that Exit
        // cleared them and not that they were empty anyway. The mode and the context have to
        // survive it.
        s.RolePlayRunning = true;
        s.CurrentSoundName = "a.wav";
        s.RolePlayMode = 2;
        choose("a.wav:Tom,Mary,", context, [](FormRolePlayStart& d) { d.MyButtons_Click(3); });
        EXPECT_EQ(s.RolePlayCharacter, -1);
        EXPECT_FALSE(s.RolePlayRunning);
        EXPECT_TRUE(s.CurrentSoundName.isEmpty());
        EXPECT_EQ(s.RolePlayMode, 2);
        EXPECT_EQ(s.RolePlayContext, context);
    }
    // movie context: the chosen name comes back, "All" as the number of names + 1
    const QString chosen = choose(":Anna,Ben,", 2, [](FormRolePlayStart& d) {
        d.ListChars->setCurrentRow(2);
        d.MyButtonMedia_Click(0);
        d.MyButtons_Click(2);
    });
    EXPECT_EQ(chosen, "All");
    EXPECT_EQ(s.RolePlayCharacter, 3);
    // The pressed media button gives the mode counted from 1: button 0 gives 1, and button 1, the
    // one pressed when there are no recordings, gives 2.
    EXPECT_EQ(s.RolePlayMode, 1);
    // test context: the role-play test opens with the chosen role
    int testOpened = 0;
    // The test window is replaced by a counter, which also checks the order: the choice dialog
    // must be unloaded before the next window opens.
    Services::hooks().showRolePlayTest = [&](QWidget*) {
        ++testOpened;
        EXPECT_EQ(FormRolePlayStart::current(), nullptr); // this dialog is gone first
    };
    choose("a.wav:Tom,Mary,", 1, [](FormRolePlayStart& d) {
        d.ListChars->setCurrentRow(1);
        d.MyButtons_Click(2);
    });
    EXPECT_EQ(testOpened, 1);
    // The role is the list's row plus one, so row 1, "Mary", is 2.
    EXPECT_EQ(s.RolePlayCharacter, 2);
    // page context without a sound: no lines, the run ends at once and the dialog stays open
    bool stillOpen = false;
    // Nothing stands before the colon, so the sound's name is empty and no line on the page can
    // belong to it. The chosen role is still stored.
    choose(":Mina,Ali,", 0, [&](FormRolePlayStart& d) {
        d.ListChars->setCurrentRow(1);
        d.MyButtons_Click(2);
        stillOpen = FormRolePlayStart::current() == &d && d.isVisible();
        EXPECT_EQ(s.RolePlayCharacter, 2);
        EXPECT_FALSE(s.RolePlayRunning);
    });
    EXPECT_TRUE(stillOpen);
}

TEST_F(RoleChoiceDialogTest, MovieTwinRowsThumbnailsAndThePlayersPicture)
{
    ProgramState& s = programState();
    s.BookCode = "T2";
    s.MovieFile = edition + "123.tzh/AVI/T2U02.avi";
    Movies::FakeMediaEngine::openEverything = true;
    Movies::setMediaEngineFactory([](QObject* parent) { return std::make_unique<Movies::FakeMediaEngine>(parent); });
    Movies::MoviePlayerWindow& player = Movies::FormPlayMovieWMP2();
    s.MovieSubtitleFile = "T2U02.tit";
    // The player has to be loaded before the dialog opens, because Start puts the chosen role's
    // picture into the player's ImagePersonaj.
    ASSERT_TRUE(player.Form_Load());
    ASSERT_NE(player.ImagePersonaj, nullptr);

    // The last argument, true, asks for the movie twin, which shows its roles in ListView1 and
    // hides the plain list.
    const QString chosen = choose(":Mina,Ali,", 2, [&](FormRolePlayStart& d) {
        ASSERT_NE(d.ListView1, nullptr);
        EXPECT_FALSE(d.ListChars->isVisible());
        EXPECT_EQ(d.ListView1->geometry(), QRect(24, 30, 251, 139));
        ASSERT_EQ(d.ListView1->topLevelItemCount(), 3);
        QStringList names;
        for (int i = 0; i < 3; ++i) {
            // The name is in column 1; column 0 carries the row's index as text in its user data.
            names << d.ListView1->topLevelItem(i)->text(1);
            EXPECT_EQ(d.ListView1->topLevelItem(i)->data(0, Qt::UserRole).toString(), QString::number(i));
        }
        EXPECT_EQ(names, QStringList({"Mina", "Ali", "All"}));
        ASSERT_EQ(d.ImageList1.size(), 3);
        for (const QPixmap& thumb : d.ImageList1)
            EXPECT_EQ(thumb.size(), QSize(36, 36));
        // the thumbnails are the characters' bitmaps, not blank boxes
        EXPECT_EQ(d.ImageList1[0].toImage().pixelColor(18, 3), QColor("#6A1B9A"));
        EXPECT_EQ(d.ImageList1[2].toImage().pixelColor(18, 3), QColor("#455A64"));
        EXPECT_EQ(d.pressedMedia(), 1);
        EXPECT_FALSE(d.MyButtons[0]->Enabled());
        d.grab().save(QUENDA_BINARY_DIR "/screens/role_choice_movie.png");
        // Unlike the page dialog, whose list begins on row 0, the movie twin opens with no row
        // selected, so Start has to do nothing until one is.
        d.MyButtons_Click(2); // no row selected: nothing happens
        EXPECT_EQ(FormRolePlayStart::current(), &d);
        d.ListView1->setCurrentItem(d.ListView1->topLevelItem(1));
        d.MyButtons_Click(2);
    }, true);
    EXPECT_EQ(chosen, "Ali");
    EXPECT_EQ(s.RolePlayCharacter, 2);
    EXPECT_EQ(s.RolePlayMode, 2);
    EXPECT_EQ(player.ImagePersonaj->geometry(), QRect(27, 337, 81, 82));
    EXPECT_FALSE(player.ImagePersonaj->isHidden());
    // This blue differs from the colours checked for Mina and "All" above, which shows that the
    // player got the picture of the chosen role, Ali.
    EXPECT_EQ(player.ImagePersonaj->pixmap().toImage().pixelColor(74, 4), QColor("#1565C0"));

    // edition 24 without its library: rows without pictures
    s.EditionNumber = 24;
    choose(":Mina,Ali,", 2, [&](FormRolePlayStart& d) {
        ASSERT_EQ(d.ListView1->topLevelItemCount(), 3);
        // The middle of the thumbnail is plain white: the row still gets an image, but a blank
        // one.
        EXPECT_EQ(d.ImageList1[0].toImage().pixelColor(18, 18), QColor(Qt::white));
    }, true);
    player.MyButtons_Click(3);
}

} // namespace

namespace {

TEST_F(RoleChoiceDialogTest, PageDialogInACorvanePackShowsTheCharactersInRowsOfFive)
{
    ProgramState& s = programState();
    s.PackNumber = 8; // a Corvane pack
    s.BookCode = "T2";
    s.MovieFile = edition + "123.tzh/AVI/T2U02.avi";
    // The movie argument is left at false, so this is the page dialog, which in this pack shows
    // pictures in place of the name list.
    choose(":Mina,Ali,Mina,Ali,Mina,Ali,", 2, [&](FormRolePlayStart& d) {
        EXPECT_FALSE(d.ListChars->isVisible());
        ASSERT_EQ(d.ImagePersonaj.size(), 7); // six names and "All"
        EXPECT_EQ(d.ImagePersonaj[0]->geometry(), QRect(20, 26, 52, 52));
        // Pictures are 52 wide and start at x 20, so the fifth stands at 20 + 4 * 52 = 228. The
        // sixth, index 5, goes back to x 20 and one height down, to y 78.
        EXPECT_EQ(d.ImagePersonaj[4]->pos(), QPoint(20 + 4 * 52, 26));
        EXPECT_EQ(d.ImagePersonaj[5]->pos(), QPoint(20, 26 + 52));
        EXPECT_EQ(d.ImagePersonaj[1]->toolTip(), "Ali");
        EXPECT_FALSE(d.ImagePersonaj[0]->pixmap().isNull());
        EXPECT_TRUE(d.ImagePersonaj[6]->pixmap().isNull()); // no "T2U02_All" bitmap: empty, with its tooltip
        EXPECT_EQ(d.ImagePersonaj[6]->toolTip(), "All");
        // hovering a picture shows it enlarged, once until another one was hovered
        d.ImagePersonaj_MouseMove(1);
        EXPECT_FALSE(d.ImageZoom->isHidden());
        EXPECT_EQ(d.ImageZoom->pos(), QPoint(112, 168));
        EXPECT_EQ(d.ImageZoom->size(), QSize(148, 148));
        d.grab().save(QUENDA_BINARY_DIR "/screens/role_choice_pictures.png");
        d.ImageZoom->hide();
        // The enlarged picture was hidden by hand, so hovering picture 1 again must not bring it
        // back, while moving to picture 0 must.
        d.ImagePersonaj_MouseMove(1);
        EXPECT_TRUE(d.ImageZoom->isHidden());
        d.ImagePersonaj_MouseMove(0);
        EXPECT_FALSE(d.ImageZoom->isHidden());
    });
    // without the book's library the list stays
    s.BookCode = "T3";
    // SetUp places a library for T2 and none for T3, so the dialog falls back to the names, and
    // ImagePersonaj stays at a single entry instead of one for each role.
    choose(":Mina,Ali,", 2, [](FormRolePlayStart& d) {
        EXPECT_TRUE(d.ListChars->isVisibleTo(&d));
        EXPECT_EQ(d.ImagePersonaj.size(), 1);
    });
}

} // namespace
