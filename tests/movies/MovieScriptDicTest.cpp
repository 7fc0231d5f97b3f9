// The movie script word list: look-ups (letter case, first row, apostrophes, a criterion that
// tries to escape its quotes, a word not there), the window's buttons, and a foreign file left
// untouched.
#include "MachineUser.h"
#include "PathRecorder.h"
#include "TestEnv.h"

#include "audio/AudioBackend.h"
#include "audio/FakeAudioBackend.h"
#include "audio/FakeSpeechEngine.h"
#include "audio/SR.h"
#include "audio/windows/FormSR2.h"
#include "content/PathManager.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "movies/FormMovieScriptDic.h"
#include "movies/MoviePlayerWindow.h"
#include "movies/MovieScriptTable.h"
#include "platform/SharedFolder.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

using Movies::FormMovieScriptDic;
using Movies::MovieScriptTable;

namespace {

class MovieScriptDicTest : public QuendaTest {
protected:
    QString path;
    void SetUp() override
    {
        QuendaTest::SetUp();
        path = dir() + "Res/mdb/MovieScriptDic.mdb";
    }
    void fill(const QList<QPair<QString, QString>>& pairs)
    {
        MovieScriptTable t;
        ASSERT_TRUE(t.open(path)) << t.problem().toStdString();
        for (const auto& [w1, w2] : pairs)
            ASSERT_TRUE(t.append(w1, w2));
    }
    int rowsInFile()
    {
        MovieScriptTable t;
        if (!t.open(path))
            return -1;
        QList<Sqlite::Row> rows;
        if (!t.database()->exec("SELECT COUNT(*) FROM MovieScriptDic", {}, &rows) || rows.isEmpty())
            return -1;
        return rows.first().value(0).toInt();
    }
    QList<bool> buttons(const FormMovieScriptDic& w)
    {
        return {w.CmdNew->isEnabled(), w.CmdDelete->isEnabled(), w.CmdSave->isEnabled(), w.CmdCancel->isEnabled()};
    }
};

TEST_F(MovieScriptDicTest, LookUps)
{
    fill({{"gonna", "going to"},
          {QString::fromUtf8("ÉCOLE"), "school"},
          {"Hello", "first"},
          {"HELLO", "second"},
          {"don't", "do not"},
          {"' OR '1'='1", "quoted"},
          {QString::fromUtf8("ΣΟΦΙΑ"), "Sofia"}});
    FormMovieScriptDic w;
    w.openTable(path);
    ASSERT_EQ(w.rowCount(), 7);
    const struct {
        const char* word;
        const char* word2;
        int row;
    } cases[] = {
        {"GONNA", "going to", 0},
        {"école", "school", 1},        // letters beyond ASCII fold too
        {"hello", "first", 2},         // the first row in the table's order wins
        {"DON'T", "do not", 4},        // an apostrophe is part of the word
        {"' or '1'='1", "quoted", 5},  // found as a word, never as SQL
        {"σοφια", "Sofia", 6},
        {"'", "", 7},                  // not there: past the last row
        {"", "", 7},
        {"nothing", "", 7},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(w.findaword(QString::fromUtf8(c.word)), QString::fromUtf8(c.word2)) << c.word;
        EXPECT_EQ(w.currentRow(), c.row) << c.word;
        if (c.row < 7)
            EXPECT_EQ(w.TextWord2->text(), QString::fromUtf8(c.word2)) << c.word;
        else
            EXPECT_TRUE(w.TextWord1->text().isEmpty() && w.TextWord2->text().isEmpty()) << c.word;
    }
    // The escape attempt changed nothing.
    EXPECT_EQ(w.findaword("x' ; DELETE FROM MovieScriptDic; --"), "");
    EXPECT_EQ(rowsInFile(), 7);
}

TEST_F(MovieScriptDicTest, ButtonsAndEditing)
{
    fill({{"wanna", "want to"}});
    FormMovieScriptDic w;
    w.openTable(path);
    EXPECT_EQ(buttons(w), (QList<bool>{true, true, true, true})) << "after loading";
    w.CmdNew->click();
    EXPECT_EQ(buttons(w), (QList<bool>{false, false, true, true})) << "after New";
    w.TextWord1->setText(QString::fromUtf8("Ça"));
    w.TextWord2->setText("that");
    w.CmdSave->click();
    EXPECT_EQ(buttons(w), (QList<bool>{true, true, true, false})) << "after Save";
    EXPECT_EQ(rowsInFile(), 2);
    EXPECT_EQ(w.findaword(QString::fromUtf8("ça")), "that"); // the new row carries its folded copy

    w.CmdNew->click();
    w.TextWord1->setText("lost");
    w.CmdCancel->click();
    EXPECT_EQ(buttons(w), (QList<bool>{true, true, false, false})) << "after Cancel";
    EXPECT_EQ(rowsInFile(), 2);
    EXPECT_EQ(w.findaword("lost"), "");

    // Search looks the box's word up; Delete does nothing.
    w.TextSearch->setText("WANNA");
    w.CmdFind->click();
    EXPECT_EQ(w.currentRow(), 0);
    EXPECT_EQ(w.TextWord1->text(), "wanna");
    w.CmdDelete->click();
    EXPECT_EQ(rowsInFile(), 2);
    QDir().mkpath(QUENDA_BINARY_DIR "/screens");
    w.show();
    w.grab().save(QUENDA_BINARY_DIR "/screens/movie_script_dic.png");
}

TEST_F(MovieScriptDicTest, AMissingFileIsCreatedAndRowsOfOtherToolsAreFolded)
{
    {
        FormMovieScriptDic w;
        w.openTable(path);
        EXPECT_TRUE(QFile::exists(path));
        EXPECT_EQ(w.rowCount(), 0);
        EXPECT_EQ(w.findaword("any"), "");
    }
    {
        // A row written without the folded copy (another tool) is found after the next opening.
        MovieScriptTable t;
        ASSERT_TRUE(t.open(path));
        ASSERT_TRUE(t.database()->exec("INSERT INTO MovieScriptDic (Word1, Word2) VALUES ('Gotta', 'got to')"));
        ASSERT_TRUE(t.storeBack()) << t.problem().toStdString();
    }
    MovieScriptTable t;
    ASSERT_TRUE(t.open(path));
    QString word2;
    EXPECT_GT(t.find("gotta", &word2), 0);
    EXPECT_EQ(word2, "got to");
}

TEST_F(MovieScriptDicTest, AForeignFileIsNamedAndNeverWritten)
{
    QByteArray jet("\x00\x01\x00\x00Standard Jet DB\x00", 20);
    for (int i = 0; i < 4096; ++i)
        jet.append(char(i * 7));
    writeFile("Res/mdb/MovieScriptDic.mdb", jet);
    FormMovieScriptDic w;
    w.openTable(path);
    EXPECT_TRUE(w.table().foreign());
    EXPECT_TRUE(w.LabelProblem->isVisibleTo(&w));
    EXPECT_TRUE(w.LabelProblem->text().contains("MovieScriptDic.mdb"));
    EXPECT_EQ(w.findaword("anything"), "");
    w.CmdNew->click();
    w.CmdSave->click();
    w.CmdCancel->click();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), jet);
    w.show();
    w.grab().save(QUENDA_BINARY_DIR "/screens/movie_script_dic_foreign.png");
}

TEST_F(MovieScriptDicTest, AddSelectedToDicInTheSayWindowOfAPageRolePlayRewritesTheSentenceItHears)
{
    Audio::setAudioBackend(std::make_unique<Audio::FakeAudioBackend>());
    auto engine = std::make_unique<Audio::FakeSpeechEngine>();
    Audio::FakeSpeechEngine* fake = engine.get();
    Audio::setSpeechEngine(std::move(engine));
    ProgramState& s = programState();
    s.ProgramFolder = dir();
    s.TempFolder = dir() + "tmp/";
    QDir().mkpath(s.TempFolder);
    s.DesignMode = true;
    s.CurrentUser = "default";
    ASSERT_EQ(Module1::PathManager("MovieScriptDic.mdb", false, 0), path);
    Movies::installMovieWindows(); // as at start: no movie player is opened
    FormSR2::hooks().getCnCRolePlay = [](const QString&) { return QStringLiteral("Hello Sara./I'm gonna go now./Bye./"); };

    for (const char* level : {"2", "3"}) {
        SCOPED_TRACE(level);
        Lock::SaveOptionValue("OptionRolePLay", level);
        s.SentenceToSay = "I'm gonna go now.";
        s.CurrentSoundName = "dlg.wav";
        s.CurrentAudioFrom = 1000;
        s.CurrentAudioTo = 2500;
        s.RolePlayContext = 0; // a page role play
        bool listOpened = false;
        QString shown, heard, mark;
        QTimer::singleShot(0, [&] {
            FormSR2* w = FormSR2::current();
            ASSERT_NE(w, nullptr);
            ASSERT_TRUE(w->CmdAddToDic->isVisible());
            // The author adds a pair in the word list and closes it.
            QTimer::singleShot(0, [&] {
                auto* dic = qobject_cast<FormMovieScriptDic*>(QApplication::activeModalWidget());
                if (!dic)
                    return;
                listOpened = true;
                if (dic->findaword("gonna").isEmpty()) {
                    dic->CmdNew->click();
                    dic->TextWord1->setText("gonna");
                    dic->TextWord2->setText("going to");
                    dic->CmdSave->click();
                }
                dic->close();
            });
            w->CmdAddToDic->click();
            shown = w->TextSentence->toPlainText();
            ASSERT_NE(fake->last(), nullptr);
            for (const QString& phrase : fake->last()->phrases())
                if (phrase.contains("going to"))
                    heard = phrase;
            fake->last()->hear(heard); // the rewritten line is recognised and closes the window
            QTest::qWait(50);
            mark = w->recognizedMark;
            if (FormSR2::current())
                FormSR2::current()->MyButtons_Click(2);
        });
        FormSR2::showModal(nullptr);
        EXPECT_TRUE(listOpened) << "the word list did not open";
        EXPECT_EQ(shown, "I'm going to go now.");
        EXPECT_FALSE(heard.isEmpty()) << "the rewritten line is not in the grammar";
        EXPECT_EQ(mark, "Green_rec");
        EXPECT_EQ(rowsInFile(), 1);
    }
    FormSR2::hooks().getCnCRolePlay = nullptr;
    Movies::FormMovieScriptDic::unloadLoaded();
    Audio::setSpeechEngine(nullptr);
    Audio::setAudioBackend(nullptr);
}

} // namespace

// The word list lives in the learners' folder other users may write: a pipe at its name is never
// waited on, and another user's link there is never opened or written through (the list is
// refused, the link's target keeps its bytes); an edit of the list is stored back by the program,
// whole, as a plain file of this user.
TEST_F(MovieScriptDicTest, AnotherUsersLinkOrAPipeAtTheWordListIsNeverOpenedThrough)
{
    const QString res = dir() + "Res/";
    ASSERT_TRUE(QDir().mkpath(res + "mdb"));
    ::chmod(QFile::encodeName(res).constData(), 01777);
    ::chmod(QFile::encodeName(res + "mdb").constData(), 01777);
    Platform::addSharedFolder(res);

    // A pipe: refused at once (a thread opens its other end later, so a wait would show, not hang).
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0666), 0);
    std::thread unjam([p = QFile::encodeName(path)] {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        const int fd = ::open(p.constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    });
    const auto began = std::chrono::steady_clock::now();
    {
        MovieScriptTable t;
        EXPECT_FALSE(t.open(path));
        EXPECT_FALSE(t.problem().isEmpty());
    }
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(3)) << "the pipe was waited on";
    unjam.join();
    ASSERT_TRUE(QFile::remove(path));

    // Her own list: an edit reaches the file, a plain file.
    fill({{"Gotta", "got to"}});
    EXPECT_EQ(rowsInFile(), 1);
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    ASSERT_TRUE(QFile::remove(path));

    const int nobody = nobodyUid();
    if (nobody < 0)
        GTEST_SKIP() << "another machine user's link needs root and the user \"nobody\": not checked";
    // Another user's link to a root-only word list elsewhere: neither read nor written.
    const QString canary = dir() + "outside/MovieScriptDic.mdb";
    {
        MovieScriptTable t;
        ASSERT_TRUE(QDir().mkpath(dir() + "outside"));
        ASSERT_TRUE(t.open(dir() + "outside/MovieScriptDic.mdb"));
        ASSERT_TRUE(t.append("secret", "word"));
    }
    ::chmod(QFile::encodeName(canary).constData(), 0600);
    QFile before(canary);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();
    ASSERT_EQ(::symlink(QFile::encodeName(canary).constData(), QFile::encodeName(path).constData()), 0);
    ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), uid_t(nobody), gid_t(-1)), 0);
    {
        MovieScriptTable t;
        EXPECT_FALSE(t.open(path));
        EXPECT_FALSE(t.problem().isEmpty());
        EXPECT_FALSE(t.append("new", "pair"));
        EXPECT_EQ(t.find("secret"), 0);
    }
    QFile after(canary);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), bytes);
    Platform::clearSharedFolders();
}

// SQLite takes only a path and follows links in it itself: the word list in the learners' folder is
// never handed to it. Recorded at the C library, opening, editing, looking up and closing the list
// make no file call by path into that folder.
TEST_F(MovieScriptDicTest, TheWordListInTheLearnersFolderIsReachedOnlyThroughTheLayer)
{
    if (!PathRecorder::loaded()) {
        PathRecorder::runCurrentTestUnderRecorder();
        return;
    }
    const QString res = dir() + "Res/";
    ASSERT_TRUE(QDir().mkpath(res + "mdb"));
    fill({{"Gotta", "got to"}});
    PathRecorder::Recording rec({QDir::cleanPath(res)}, dir() + "calls.log");
    {
        PathRecorder::Recorded on(&rec);
        MovieScriptTable t;
        ASSERT_TRUE(t.open(path)) << t.problem().toStdString();
        EXPECT_GT(t.find("gotta"), 0);
        EXPECT_TRUE(t.append("Wanna", "want to"));
        t.close();
    }
    EXPECT_EQ(rowsInFile(), 2);
    const QList<PathRecorder::Call> calls = rec.calls();
    EXPECT_TRUE(calls.isEmpty()) << PathRecorder::describe(calls).toStdString();
}
