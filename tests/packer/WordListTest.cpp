/*
 * Checks the paired index files that hold a dictionary's headwords and their meanings. Word pairs
 * come from a SQLite table, a CSV file or a literal list; the builder sorts them by headword and
 * writes two files in the same order, so the number found for a headword also fetches its meaning.
 * The tests then load the files through IndexedStringFile or compare raw bytes. Both files must
 * change together, since a new headword file beside an old meaning file would pair words wrongly.
 * Damaged input and failed writes are covered too, and a last test looks up words in the built
 * demo edition.
 */
#include "content/IndexedStringFile.h"
#include "content/SqliteDatabase.h"
#include "packer/WordListBuilder.h"
#include "FullDisk.h"
#include "TestEnv.h"
#include "platform/SafeSave_p.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <functional>

using namespace WordList;

namespace {

class WordListTest : public QuendaTest {
protected:
    // Gives empty bytes for a file that cannot be opened, so a missing file and an empty one look
    // alike to the caller.
    QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Returns void because the ASSERT macros leave the function with a plain return. Such a
    // failure ends only this helper, and the calling test runs on. The connection closes when db
    // goes out of scope, before the code under test opens the same file.
    void makeDatabase(const QString& path, const QList<std::pair<QString, QString>>& rows)
    {
        QString error;
        Sqlite::Module* sqlite = Sqlite::module(&error);
        ASSERT_TRUE(sqlite) << error.toStdString();
        const std::unique_ptr<Sqlite::Database> db = sqlite->open(path, false, &error);
        ASSERT_TRUE(db) << error.toStdString();
        ASSERT_TRUE(db->exec(QStringLiteral("CREATE TABLE fretoper (id INTEGER, fre TEXT, far TEXT)")));
        QList<QVariantList> values;
        for (const auto& [fre, far] : rows)
            values.append({int(values.size()) + 1, fre, far});
        ASSERT_TRUE(db->execEach(QStringLiteral("INSERT INTO fretoper VALUES (?, ?, ?)"), values));
    }
};

TEST_F(WordListTest, ThreeWordsGiveTheDocumentedOffsetsAndParallelMeanings)
{
    // The path below dir() has to match the one createFrenchWordLists builds from its folder
    // argument.
    const QString db = dir() + QStringLiteral("FrenchPersianDic/FrenchPersian.sqlite");
    QDir().mkpath(dir() + QStringLiteral("FrenchPersianDic"));
    // The rows are out of order on purpose: b, a, c must come out as a, b, c, with the meanings
    // moved along.
    makeDatabase(db, {{QStringLiteral("b"), QStringLiteral("ب")}, {QStringLiteral("a"), QStringLiteral("الف")},
                      {QStringLiteral("c"), QStringLiteral("ج")}});
    QString error;
    ASSERT_EQ(createFrenchWordLists(dir(), &error), 3) << error.toStdString();

    const QByteArray words = read(dir() + QStringLiteral("123.tzh/Data/Index/v/Frenchdic.ind"));
    // A little-endian count, one offset per entry from the start of the file, then the NUL-ended
    // texts. Three entries take 4 + 3 * 4 = 16 bytes, so the texts start at 0x10, and each
    // two-byte text moves the next offset on by 2.
    const QByteArray expected = QByteArray::fromHex("03000000" "10000000" "12000000" "14000000") + QByteArray("a\0b\0c\0", 6);
    EXPECT_EQ(words.toHex(), expected.toHex());

    IndexedStringFile meanings;
    ASSERT_TRUE(meanings.load(dir() + QStringLiteral("123.tzh/Data/Index/v/FrenchdicMean.ind")));
    ASSERT_EQ(meanings.count(), 3);
    EXPECT_EQ(meanings.text(1), QByteArray("\xC7\xE1\xDD")); // الف in Windows-1256
    EXPECT_EQ(meanings.text(2), QByteArray("\xC8"));
    EXPECT_EQ(meanings.text(3), QByteArray("\xCC"));
}

TEST_F(WordListTest, QuotesAndBlanksAreRemovedAndEmptyTextsAreLoneNuls)
{
    // The first field reads as blanks, "chat" in quotes and a blank once the CSV quoting is
    // undone; the builder must reduce it to chat. The second row keeps a comma and a line break
    // inside quoted fields, and the third is a pair of empty texts.
    const QString csv = writeFile(QStringLiteral("w.csv"),
                                  "fre,far\n"
                                  "\"  \"\"chat\"\" \",cat\n"
                                  "\"x, y\",\"two\nlines\"\n"
                                  ",\n");
    QList<WordPair> pairs;
    QString error;
    // The header says fre, so asking for FRE shows that column names match in any case.
    ASSERT_TRUE(readWordPairsCsv(csv, QStringLiteral("FRE"), QStringLiteral("far"), &pairs, &error)) << error.toStdString();
    ASSERT_EQ(pairs.size(), 3);
    ASSERT_TRUE(buildWordLists(pairs, dir() + QStringLiteral("w.ind"), dir() + QStringLiteral("m.ind"), &error));
    IndexedStringFile w, m;
    ASSERT_TRUE(w.load(dir() + QStringLiteral("w.ind")));
    ASSERT_TRUE(m.load(dir() + QStringLiteral("m.ind")));
    ASSERT_EQ(w.count(), 3);
    // The empty headword sorts first, which moves chat to 2 and "x, y" to 3.
    EXPECT_EQ(w.text(1), QByteArray());
    EXPECT_EQ(w.text(2), QByteArray("chat"));
    EXPECT_EQ(w.text(3), QByteArray("x, y"));
    EXPECT_EQ(m.text(3), QByteArray("two\nlines"));
    // Entries count from 1. Numbers 0 and 4 lie outside the list and give an empty text.
    EXPECT_EQ(w.text(0), QByteArray());
    EXPECT_EQ(w.text(4), QByteArray());
    // Count, three offsets, then a lone NUL, "chat" with its NUL and "x, y" with its NUL: 27
    // bytes.
    EXPECT_EQ(read(dir() + QStringLiteral("w.ind")).size(), 4 + 12 + 1 + 5 + 5);
}

TEST_F(WordListTest, SortIsTheReadersOwnSoEveryWordIsFound)
{
    // Mixed case, accented letters (bytes above 127) and a prefix of another word.
    QList<WordPair> pairs;
    const QStringList words{QStringLiteral("été"), QStringLiteral("Zoo"), QStringLiteral("abc"), QStringLiteral("ab"),
                            QStringLiteral("Abc"), QStringLiteral("zèbre"), QStringLiteral("ab")};
    for (const QString& word : words)
        pairs.append({word, QStringLiteral("m:") + word});
    QString error;
    ASSERT_TRUE(buildWordLists(pairs, dir() + QStringLiteral("w.ind"), dir() + QStringLiteral("m.ind"), &error));
    IndexedStringFile w, m;
    ASSERT_TRUE(w.load(dir() + QStringLiteral("w.ind")));
    ASSERT_TRUE(m.load(dir() + QStringLiteral("m.ind")));
    // find depends on this order, so neighbours are compared with compareEntries rather than with
    // a QString comparison, which could order them differently.
    for (int i = 1; i < w.count(); ++i)
        EXPECT_LE(compareEntries(w.text(i), w.text(i + 1)), 0) << i;
    for (const QString& word : words) {
        // Latin-1 gives the expected bytes here because é and è have the same codes, E9 and E8, in
        // Windows-1256.
        const QByteArray ansi = word.toLatin1();
        const int at = w.find(ansi);
        ASSERT_GT(at, 0) << word.toStdString();
        EXPECT_EQ(w.text(at), ansi);
        EXPECT_EQ(m.text(at), QByteArray("m:") + ansi) << "meaning follows its headword";
    }
    // Byte order: "Abc" and "Zoo" come before "ab"; of the two equal "ab" the first is found.
    EXPECT_EQ(w.text(1), QByteArray("Abc"));
    // The full order is Abc, Zoo, ab, ab, abc, zèbre, été, so the equal pair holds places 3 and 4.
    EXPECT_EQ(w.find("ab"), 3);
    EXPECT_EQ(w.text(4), QByteArray("ab"));
    // 0 means not found, which is free for that use because entries start at 1. The prefix or
    // inner letter of a stored word is no match.
    EXPECT_EQ(w.find("b"), 0);
}

TEST_F(WordListTest, ALongerOldFileLeavesNoStaleBytes)
{
    const QString path = writeFile(QStringLiteral("v.ind"), QByteArray(500, 'x'));
    ASSERT_TRUE(writeIndexedStringFile(path, {QByteArray("one"), QByteArray("two")}));
    IndexedStringFile f;
    ASSERT_TRUE(f.load(path));
    EXPECT_EQ(f.text(2), QByteArray("two"));
    // Two entries need 4 + 8 bytes of header and 4 + 4 bytes of text, so 20 bytes remain of the
    // former 500.
    EXPECT_EQ(read(path).size(), 4 + 8 + 8);
}

TEST_F(WordListTest, BadSourcesAreRefusedWithAReasonAndWriteNothing)
{
    const QString db = dir() + QStringLiteral("d.sqlite");
    makeDatabase(db, {{QStringLiteral("a"), QStringLiteral("b")}});
    struct Case {
        QString table, word, meaning, says;
    } cases[] = {
        {QStringLiteral("nope"), QStringLiteral("fre"), QStringLiteral("far"), QStringLiteral("no table")},
        {QStringLiteral("fretoper"), QStringLiteral("fre\" FROM x; --"), QStringLiteral("far"), QStringLiteral("no column")},
        {QStringLiteral("fretoper; DROP TABLE fretoper"), QStringLiteral("fre"), QStringLiteral("far"), QStringLiteral("no table")},
    };
    // Each name is looked up whole among the tables and columns that exist, so one carrying extra
    // SQL is just a name that is not there.
    for (const Case& c : cases) {
        QList<WordPair> pairs;
        QString error;
        EXPECT_FALSE(readWordPairsSqlite(db, c.table, c.word, c.meaning, &pairs, &error)) << c.table.toStdString();
        EXPECT_TRUE(error.contains(c.says)) << error.toStdString();
    }
    QList<WordPair> pairs;
    QString error;
    // Reading the single row also shows that the DROP TABLE text above was not run. Table and
    // column names match in any case.
    ASSERT_TRUE(readWordPairsSqlite(db, QStringLiteral("FRETOPER"), QStringLiteral("FRE"), QStringLiteral("far"), &pairs, &error));
    EXPECT_EQ(pairs.size(), 1);

    // -1 marks failure; on success the function returns the number of words, as the first test
    // shows.
    EXPECT_EQ(createFrenchWordLists(dir() + QStringLiteral("empty/"), &error), -1);
    EXPECT_TRUE(error.contains(QStringLiteral("FrenchPersian"))) << error.toStdString();

    // A headword the code page cannot hold stops the build before anything is written.
    EXPECT_FALSE(buildWordLists({{QStringLiteral("日本"), QStringLiteral("x")}}, dir() + QStringLiteral("j.ind"),
                                dir() + QStringLiteral("jm.ind"), &error));
    EXPECT_FALSE(QFile::exists(dir() + QStringLiteral("j.ind")));
}

TEST_F(WordListTest, AFailedRebuildLeavesTheOldPairWhole)
{
    const QString w = dir() + QStringLiteral("lists/w.ind"), m = dir() + QStringLiteral("lists/m.ind");
    QString error;
    // This first build must succeed, as its two files are the state that each failed rebuild has
    // to leave behind.
    ASSERT_TRUE(buildWordLists({{QStringLiteral("chat"), QStringLiteral("cat")}}, w, m, &error));
    const QByteArray oldWords = read(w), oldMeanings = read(m);
    QList<WordPair> bigger;
    for (int i = 0; i < 50; ++i)
        bigger.append({QStringLiteral("mot%1").arg(i), QStringLiteral("word %1").arg(i)});

    struct Case {
        const char* name;
        std::function<void()> build;
    } cases[] = {
        {"the second rename fails after the first one replaced the headwords",
         [&] {
             int renames = 0;
             // Lets the first rename through and fails the second, the moment when new headwords
             // would stand beside old meanings. The build must then put the old headwords back.
             Platform::SafeSaveDetail::setRenameFunction([&renames](const QString& from, const QString& to, QString* why) {
                 if (++renames == 2) {
                     *why = QStringLiteral("injected failure");
                     return false;
                 }
                 return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
             });
             EXPECT_FALSE(buildWordLists(bigger, w, m, &error));
             // Takes the hook out before renames, which it holds by reference, goes out of scope;
             // otherwise later saves would call it. The count of 2 also shows that restoring the
             // old file does not pass through the hook.
             Platform::SafeSaveDetail::setRenameFunction({});
             EXPECT_EQ(renames, 2);
         }},
        {"the disk is full",
         [&] {
             // Stays in force until the lambda returns, so the checks in the loop below run
             // without it.
             FullDisk full(64);
             EXPECT_FALSE(buildWordLists(bigger, w, m, &error));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared so that each failure has to supply its own reason instead of passing on the one
        // left by the case before.
        error.clear();
        c.build();
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(read(w), oldWords);
        EXPECT_EQ(read(m), oldMeanings);
        EXPECT_EQ(QDir(dir() + QStringLiteral("lists")).entryList(QDir::Files), (QStringList{"m.ind", "w.ind"}))
            << "no temporary or kept file is left behind";
    }
    // The same build succeeds once nothing interferes, so the failures left nothing that blocks a
    // later save.
    ASSERT_TRUE(buildWordLists(bigger, w, m, &error)) << error.toStdString();
    IndexedStringFile words, meanings;
    ASSERT_TRUE(words.load(w));
    ASSERT_TRUE(meanings.load(m));
    EXPECT_EQ(words.count(), 50);
    // Byte order puts mot10 to mot49 before mot5, so mot7 is entry 48, not 8; its meaning must
    // have moved with it.
    EXPECT_EQ(meanings.text(words.find("mot7")), QByteArray("word 7"));
}

TEST_F(WordListTest, DamagedFilesOpenEmpty)
{
    // Each case breaks one rule of the layout. In the fourth, both offsets are 12, which leaves
    // the first entry no bytes for even its closing NUL.
    const QByteArray cases[] = {
        QByteArray(),
        QByteArray::fromHex("05000000"),                         // count past the end
        QByteArray::fromHex("01000000" "40000000") + "a",        // offset past the end
        QByteArray::fromHex("02000000" "0c000000" "0c000000") + QByteArray("a\0b\0", 4), // no room for a NUL
        QByteArray::fromHex("ffffffff"),
    };
    for (const QByteArray& bytes : cases) {
        IndexedStringFile f(bytes);
        // One bad offset empties the whole list rather than dropping a single entry, and a search
        // in it ends with not found.
        EXPECT_EQ(f.count(), 0) << bytes.toHex().toStdString();
        EXPECT_EQ(f.find("a"), 0);
    }
}

} // namespace

namespace {

TEST(DemoWordList, EveryDictionaryWordOfTheLessonsIsFound)
{
    // The demo edition is a separate build product, so its absence skips the test instead of
    // failing it.
    const QString path = QStringLiteral(QUENDA_BINARY_DIR "/demo/content/edition/123.tzh/Data/Index/v/MWD4b.ind");
    if (!QFile::exists(path))
        GTEST_SKIP() << "the demo edition is not built";
    WordList::IndexedStringFile list;
    ASSERT_TRUE(list.load(path));
    EXPECT_GE(list.count(), 10);
    // "get up" has to be found as one entry, blank included.
    for (const char* word : {"boy", "get up", "where", "hello"})
        EXPECT_GT(list.find(word), 0) << word;
    EXPECT_EQ(list.find("zebra"), 0);
}

} // namespace
