// Every writer of a learner, author or tool file on a full disk: the file it would replace keeps its
// old bytes, and the failure is told (a message, a false result or a failed status), never passed
// off as a save. And no code outside platform/ saves with a bare QSaveFile, which would rename a
// cut-off file into place.
#include "FullDisk.h"
#include "TestEnv.h"

#include "audio/OggClass.h"
#include "audio/SR.h"
#include "audio/WavFile.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "dictionary/SpellCheck.h"
#include "movies/SubtitleFile.h"
#include "online/UpdateManifest.h"
#include "online/UpdateStaging.h"
#include "records/Bookmarks.h"
#include "records/LearnerList.h"
#include "records/UserAccounts.h"
#include "records/windows/FormSendInfo.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <functional>

namespace {

// Prepares old files while there is room, lets a writer run under a space limit, then compares
// bytes and reports once the limit is gone. The fixture points the global program state at a
// scratch folder and collects message texts, which many cases read to see the failure told. One
// test sends a table of writers through the same loop, another covers the commit of a staged
// update, and the last searches the source tree without the fixture.
class SavesOnFullDisk : public QuendaTest {
protected:
    std::unique_ptr<FormSendInfo> sendInfo;
    void SetUp() override
    {
        QuendaTest::SetUp();
        ProgramState& s = programState();
        s.ProgramFolder = dir() + "prog/";
        s.TempFolder = dir() + "tmp/";
        s.EditionNumber = 10;
        s.PackNumber = 2;
        s.CurrentUser = "default";
        s.BookmarkFileName = "CorvaneAll.tag";
        s.VisitDatesFileName = "CorvaneAllDates.tag";
        s.UnitPrefixLength = 1;
        s.UnitDigits = 2;
        s.LessonLetterLength = 1;
        s.PageDigits = 2;
        s.DebugMode = true;
        QDir().mkpath(dir() + "prog/Res/default");
        QDir().mkpath(dir() + "prog/123.tzh/default");
        QDir().mkpath(dir() + "tmp");
        // Records the text in place of a window, so a failing save neither waits for a click nor
        // goes unseen.
        Services::hooks().showMessageForm = [this](const QString& text, int, bool, int, const QString&) {
            messages.append(text);
            return 0;
        };
    }
    QByteArray bytesOf(const QString& path)
    {
        QFile f(path);
        // A file that cannot be opened gives a marker, not empty bytes, so a lost file is not
        // mistaken for an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

QByteArray wav(int dataBytes)
{
    // The size counts bytes, not samples: at 16 bits and one channel, wav(64) holds 32 samples.
    return Audio::canonicalWavHeader(44100, 1, 16, uint32_t(dataBytes)) + QByteArray(dataBytes, '\x11');
}

TEST_F(SavesOnFullDisk, EveryWriterKeepsTheOldFileAndSaysSo)
{
    const QString res = dir() + "prog/Res/";
    struct Case {
        const char* name;
        QString path;                 // the file the writer replaces
        QByteArray old;               // its bytes before
        std::function<bool()> save;   // true when the writer reported the failure
    };
    // Paths are worked out as the list is built, so the program state from SetUp must already
    // stand; the save functions run later, in the loop. Empty old bytes mean that the loop gets
    // the starting file from the writer itself.
    const QList<Case> cases{
        {"learner list", res + "Users.inf", "Ali\r\nSara\r\n",
         [] {
             QString why;
             return !Records::WriteUsersFile({"Ali", "Sara", QString(200, 'x')}, &why) && !why.isEmpty();
         }},
        {"accounts", res + "UserAccount.inf", QByteArray(),
         [] {
             QString why;
             return !Records::AddUserAccountRecord(10, "Nima", "secret", &why) && !why.isEmpty();
         }},
        {"bookmarks (reused slot)", Records::ReadBookmarkFile().path, QByteArray(),
         [this] { return !Module1::SaveBookmark("T1U02A01", "Second", 0) && !messages.isEmpty(); }},
        {"bookmarks (rename)", Records::ReadBookmarkFile().path, QByteArray(),
         [this] { return !Module1::SaveBookmark("T1U03A01", "Renamed", 1) && !messages.isEmpty(); }},
        {"exported profile", dir() + "progress.apc", "an older export",
         [this] {
             sendInfo->CmdExport_Click();
             return !messages.isEmpty() && messages.last().contains("could not be written");
         }},
        {"subtitles", dir() + "movie.srt", "1\r\n00:00:01,000 --> 00:00:02,000\r\nOld\r\n",
         [this] {
             QList<Movies::SubtitleLineRecord> lines;
             for (int i = 0; i < 20; ++i)
                 lines.append({i * 1000, i * 1000 + 900, QStringLiteral("Line %1 of the new file").arg(i), {}, {}});
             return Movies::writeSubtitleFile(dir() + "movie.srt", lines).status == Movies::WriteStatus::Failed;
         }},
        {"spell-check word list", Dictionary::customDictionaryPath(), "colour\n",
         [] {
             QString why;
             return !Dictionary::addToCustomDictionary("neighbourhoods", &why) && !why.isEmpty();
         }},
        {"padded recording", dir() + "said.wav", wav(64),
         [this] { return !SR().AddSilentSoundFile(dir() + "said.wav", 500) && !messages.isEmpty(); }},
        {"grammar file", dir() + "tmp/temp1.xml", "<GRAMMAR old/>",
         [this] {
             QString list = "Hello, my name is Sara./Good morning./";
             SR().makeGrammarFile(list);
             return !messages.isEmpty() && messages.last().startsWith("Make Grammar File");
         }},
        {"converted sound", dir() + "out.wav", wav(8),
         [this] { return OGGClass().ConvertMP3ToWav(dir() + "in.wav", dir() + "out.wav") != 0; }},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A message left by an earlier case would otherwise pass for this one's report.
        messages.clear();
        QFile::remove(c.path);
        // The old file, bytes that differ from anything the writer would put there.
        QByteArray old = c.old;
        if (QString(c.name).startsWith("bookmarks")) {
            // SaveBookmark returns false here too, where the save is meant to succeed, so in the
            // bookmark cases it is the message that tells a failure. Both cases start from two
            // saved bookmarks with one deleted.
            ASSERT_FALSE(Module1::SaveBookmark("T1U01A01", "First", 0));
            ASSERT_FALSE(Module1::SaveBookmark("T1U03A01", "Third", 0));
            Module1::DeleteBookmark(1);
            old = bytesOf(c.path);
        } else if (QString(c.name) == "accounts") {
            ASSERT_TRUE(Records::AddUserAccountRecord(10, "Ali", "pass"));
            old = bytesOf(c.path);
        } else {
            writeFile(QDir(dir()).relativeFilePath(c.path), old);
        }
        if (QString(c.name) == "exported profile") {
            programState().XmlRootTag = "<Intro>";
            programState().XmlFileName = "Intro.xml";
            writeFile("prog/Res/default/Intro.xml",
                      "<?xml version=\"1.0\"?>\n<Intro><Unit01/>" + QByteArray(300, ' ') + "</Intro>\n");
            FormSendInfo::chooseTarget() = [&c](QWidget*, const QString&) { return c.path; };
            // The save function uses this form under the limit, so the fixture holds it beyond
            // this block.
            sendInfo = std::make_unique<FormSendInfo>(); // opened before the disk fills
        }
        if (QString(c.name) == "converted sound")
            writeFile("in.wav", wav(4000));
        // Empty old bytes would make the limit zero and leave nothing to compare.
        ASSERT_FALSE(old.isEmpty());
        const QDir folder(QFileInfo(c.path).absolutePath());
        // Taken after all preparation: in.wav lies in the same folder as out.wav and must be
        // listed already, or it would count as a leftover below.
        const QStringList before = folder.entryList(QDir::Files);
        bool reported = false;
        {
            // The 11 bytes of the old learner list give a limit of 5, while the new list carries a
            // 200-letter name. The block ends the limit before the checks and before the next case
            // writes its starting file.
            FullDisk full(rlim_t(old.size() / 2)); // not even the old file would fit
            reported = c.save();
        }
        EXPECT_TRUE(reported) << messages.join('|').toStdString();
        EXPECT_EQ(bytesOf(c.path), old);
        EXPECT_EQ(folder.entryList(QDir::Files), before) << "no temporary file left beside it";
    }
    sendInfo.reset();
    // The chooser refers to an element of cases, which is gone once the test returns.
    FormSendInfo::chooseTarget() = nullptr;
}

TEST_F(SavesOnFullDisk, TheUpdateIsNotPutInPlaceWhenItsJournalCannotBeWritten)
{
    const QString program = dir() + "prog/";
    writeFile("prog/notes.txt", "old notes");
    const QByteArray fresh = "the new notes, longer than the old ones";
    Online::UpdateStaging staging(program);
    QString why;
    ASSERT_TRUE(staging.begin(&why)) << why.toStdString();
    // Size and hash come from the very bytes written below, so finishFile accepts them and the
    // failure is left to commit.
    const Online::UpdateFile file{"notes.txt", fresh.size(), QCryptographicHash::hash(fresh, QCryptographicHash::Sha256)};
    ASSERT_TRUE(staging.openFile(file, &why));
    ASSERT_TRUE(staging.write(fresh.constData(), fresh.size(), &why));
    ASSERT_TRUE(staging.finishFile(&why)) << why.toStdString();
    {
        // The limit starts only after staging is finished; 4 bytes are too few even for the 9 of
        // the old notes.
        FullDisk full(4);
        EXPECT_FALSE(staging.commit(&why));
    }
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(bytesOf(program + "notes.txt"), "old notes");
}

TEST(SaveRoad, NoBareSaveFileOutsideThePlatformLayer)
{
    const QString root = QStringLiteral(QUENDA_SOURCE_DIR) + u'/';
    // Matches the name in includes and comments too, but not inside a longer identifier.
    const QRegularExpression bare(QStringLiteral("\\bQSaveFile\\b"));
    QStringList offenders;
    QDirIterator it(root, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    int scanned = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = path.mid(root.size());
        // "build" has no slash, so a folder such as build-debug/ is skipped as well.
        if (relative.startsWith("platform/") || relative.startsWith("build") || relative.startsWith('.')
            || relative == "tests/online/test_saves_on_full_disk.cpp"
            || relative == "tests/platform/test_path_calls.cpp") // names it to find it
            continue;
        ++scanned;
        QFile f(path);
        if (f.open(QIODevice::ReadOnly) && bare.match(QString::fromUtf8(f.readAll())).hasMatch())
            offenders << relative;
    }
    // With a wrong root the loop would find no files, and the empty offender list would pass.
    EXPECT_GT(scanned, 100) << "the source tree was not found";
    EXPECT_EQ(offenders, QStringList()) << "save through platform/SafeSave.h instead";
}

} // namespace
