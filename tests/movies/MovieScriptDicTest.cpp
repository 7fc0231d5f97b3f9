// The movie script word list: look-ups (letter case, first row, apostrophes, a criterion that
// tries to escape its quotes, a word not there), the window's buttons, and a foreign file left
// untouched.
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
