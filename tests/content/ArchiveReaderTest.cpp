// Look-ups and extraction of the packed archives, on fixtures written byte by byte.
#include "ArchiveTestSupport.h"
#include "TestEnv.h"

#include "content/JoinedArchive.h"
#include "core/ProgramState.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QtEndian>

using namespace ArchiveFixture;

namespace {

// Checks the index look-up, the extractors and the record codec against small archives that the
// tests write to disk themselves. Most tests build an index and a data file from a sorted member
// list, store both, then call Module1 and compare the returned path or record number and the bytes
// in the target. The reader finds a name by bisection, takes the start and split code from its
// record and puts the two rotated parts of the member back in order. The tests share the global
// ProgramState, where folders, edition and book code decide which archive is read and whether its
// bytes are complemented, so these must be set before the call.
class ArchiveReaderTest : public QuendaTest {
protected:
    // Overrides the base fixture's SetUp, so that one has to be called explicitly. The folder
    // strings end in a slash because file names are appended to them directly, as target() does.
    // Edition 10 makes plain, uncomplemented archives the default; tests that need the other form
    // change the number themselves.
    void SetUp() override
    {
        QuendaTest::SetUp();
        ProgramState& s = programState();
        s.ProgramFolder = dir() + "prog/";
        s.MediaFolder = dir() + "media/";
        s.TempFolder = dir() + "temp/";
        // Only the temp folder is created here. Tests that read below the media or program folder
        // make those paths themselves.
        QDir().mkpath(s.TempFolder);
        s.EditionNumber = 10;
        s.BookCode = "T1";
    }

    QString indexPath() const { return dir() + "Index.IDX"; }
    QString dataPath() const { return dir() + "Joined.DLX"; }
    QString target() const { return programState().TempFolder + "Temp134~10.tmp"; }

    // Returns void because ASSERT_TRUE needs that. A failed write leaves only this helper, and the
    // calling test goes on. The members must already be sorted by name, since build() keeps their
    // order and the look-up bisects.
    void writeArchive(const QList<Member>& members, bool complemented = false)
    {
        const Built b = build(members, complemented);
        ASSERT_TRUE(ArchiveFixture::write(indexPath(), b.index));
        ASSERT_TRUE(ArchiveFixture::write(dataPath(), b.data));
    }

    // Gives the record number counted from 1, or -1 when the name is missing, and drops the start,
    // split code and length.
    int32_t find(const QString& name)
    {
        int32_t start = 0, split = 0, length = 0;
        return Module1::FindIndexEntryByPath(name, indexPath(), start, split, length);
    }

    // Gives the target path on success and an empty string on failure.
    QString extract(const QString& name)
    {
        return Module1::ExtractFileByPath(name, target(), indexPath(), dataPath());
    }
};

// Bisection errors tend to show only at certain sizes or at the ends, so each record is looked up
// in indexes of 1 to 40 records.
TEST_F(ArchiveReaderTest, BisectionFindsEveryRecordForEveryIndexSize)
{
    for (int n = 1; n <= 40; ++n) {
        QList<Member> members;
        // Numbers from 100 up keep every name at three digits, so that text order equals number
        // order and the index stays sorted.
        for (int i = 0; i < n; ++i)
            members.append({QByteArray("N") + QByteArray::number(100 + i), content("x", 4), 1});
        writeArchive(members);
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(find(QString("N%1").arg(100 + i)), i + 1) << "index of " << n << " records";
        // The three misses fall in different places: N0 sorts before N100, N999 after the last
        // record, and N1005 just behind N100, of which it is a longer form.
        EXPECT_EQ(find("N0"), -1);
        EXPECT_EQ(find("N999"), -1);
        EXPECT_EQ(find("N1005"), -1);
    }
}

// Bisection can land on any one of several equal names, so the finder must still get back to the
// first. Varying the records before and the number of copies moves the run across the probe
// points. With 2 before and 3 copies the records are A0, A1, SAME, SAME, SAME, Z0, Z1, Z2 and the
// answer is 3.
TEST_F(ArchiveReaderTest, FirstOfEqualNamesWins)
{
    for (int before = 0; before < 6; ++before) {
        for (int copies = 2; copies < 5; ++copies) {
            QList<Member> members;
            for (int i = 0; i < before; ++i)
                members.append({QByteArray("A") + QByteArray::number(i), "aa", 1});
            for (int i = 0; i < copies; ++i)
                members.append({"SAME", "ss", 1});
            for (int i = 0; i < 3; ++i)
                members.append({QByteArray("Z") + QByteArray::number(i), "zz", 1});
            writeArchive(members);
            EXPECT_EQ(find("same"), before + 1) << before << " before, " << copies << " copies";
        }
    }
}

// Case and outer blanks are ignored, but the rest must match in full: "ab" is only a prefix of ABC
// and "abcd" runs past it, so both miss. A name that is empty or all blanks matches no record
// either.
TEST_F(ArchiveReaderTest, NamesMatchWithoutCaseAndSurroundingBlanks)
{
    writeArchive({{"ABC", "abc-bytes", 3}, {"T1U01L01", "picture", 2}, {"ZZZEND", "end", 1}});
    const std::pair<const char*, int> cases[] = {
        {"abc", 1}, {" abc  ", 1}, {"AbC", 1}, {"t1u01l01", 2}, {"zzzend", 3},
        {"ab", -1}, {"abcd", -1}, {"", -1}, {"   ", -1},
    };
    for (const auto& [name, record] : cases)
        EXPECT_EQ(find(name), record) << '"' << name << '"';
}

// The length is not stored; it is the next record's start minus this one's. AAA fills bytes 1 to
// 5, so BBB starts at 6 and ZZZ at 10, which gives BBB 10 - 6 = 4. The split comes back still
// encoded and has to go through decodeSplitCode.
TEST_F(ArchiveReaderTest, FinderGivesStartSplitCodeAndLength)
{
    writeArchive({{"AAA", "12345", 2}, {"BBB", "6789", 3}, {"ZZZ", "end!!!", 4}});
    int32_t start = 0, split = 0, length = 0;
    EXPECT_EQ(Module1::FindIndexEntryByPath("bbb", indexPath(), start, split, length), 2);
    EXPECT_EQ(start, 6);
    EXPECT_EQ(Archive::decodeSplitCode(split), 3);
    EXPECT_EQ(length, 4);
    EXPECT_EQ(Module1::FindIndexEntryByPath("zzz", indexPath(), start, split, length), 3);
    // No record follows ZZZ to subtract from, so -1 stands for "up to the end of the data file".
    EXPECT_EQ(length, -1) << "the last member runs to the end of the data file";
}

TEST_F(ArchiveReaderTest, ExtractionGivesTheFileBackWhateverTheSplit)
{
    const QByteArray file = content("JFIF", 257);
    for (bool complemented : {false, true}) {
        // The values cover both ends and their neighbours for a 257-byte member. Splits 0 and 257
        // both store the file unrotated, because one of the two parts is then empty.
        for (int split : {0, 1, 2, 128, 256, 257}) {
            programState().EditionNumber = complemented ? 7 : 10;
            // FIRST gets its length from the start of MIDDLE, while ZZZ is last and runs to the
            // end of the data, so both ways of finding a length are tried with every split.
            writeArchive({{"FIRST", file, split}, {"MIDDLE", file.left(10), 5}, {"ZZZ", file, split}}, complemented);
            for (const char* name : {"first", "zzz"}) {
                ASSERT_EQ(extract(name), target()) << name << " split " << split;
                EXPECT_EQ(read(target()), file) << name << " split " << split << " complemented " << complemented;
            }
        }
    }
}

// The other tests encode and decode with the same Archive functions, so a mistake made alike on
// both sides would cancel out. These bytes are fixed independently: the data "EFGABCDzxy" holds A
// from byte 1 and B from byte 8, and moving the first 3 bytes of "EFGABCD" to the back gives
// "ABCDEFG".
TEST_F(ArchiveReaderTest, ReadsAnArchiveWrittenOutByHand)
{
    for (bool inverted : {false, true}) {
        programState().EditionNumber = inverted ? 7 : 10; // edition 7's archives are complemented
        const Built hand = handWritten('A', 'B', inverted);
        ASSERT_TRUE(ArchiveFixture::write(indexPath(), hand.index));
        ASSERT_TRUE(ArchiveFixture::write(dataPath(), hand.data));
        ASSERT_EQ(extract("a"), target()) << inverted;
        EXPECT_EQ(read(target()), QByteArray("ABCDEFG")) << inverted;
        ASSERT_EQ(extract("b"), target()) << inverted;
        EXPECT_EQ(read(target()), QByteArray("xyz")) << inverted;
    }
}

TEST_F(ArchiveReaderTest, TwelveCharacterRetryOnlyWhereTheReaderRetries)
{
    // The media folder's dictionary archive and a by-path archive hold the same cut name.
    const QList<Member> members = {{"ABCDEFGHIJKL", "twelve", 2}, {"ZZZ", "end", 1}};
    const Built b = build(members);
    ASSERT_TRUE(ArchiveFixture::write(indexPath(), b.index));
    ASSERT_TRUE(ArchiveFixture::write(dataPath(), b.data));
    QDir().mkpath(dir() + "media/123.tzh/d");
    ASSERT_TRUE(ArchiveFixture::write(dir() + "media/123.tzh/d/index.idx", b.index));
    ASSERT_TRUE(ArchiveFixture::write(dir() + "media/123.tzh/d/joined.dlx", b.data));

    // Short records hold 12 name characters, so this longer name can only be found once it is cut
    // to "ABCDEFGHIJKL".
    EXPECT_EQ(extract("ABCDEFGHIJKLM.Con"), target());
    EXPECT_EQ(read(target()), "twelve");
    EXPECT_EQ(Module1::ExtractDictionaryFile("ABCDEFGHIJKLM", target(), "index.idx", "joined.dlx"), QString());
    // The target was there from the extraction above, so its absence shows that the failed
    // dictionary look-up removed it.
    EXPECT_FALSE(QFileInfo::exists(target()));
    EXPECT_EQ(Module1::ExtractDictionaryFile("abcdefghijkl", target(), "index.idx", "joined.dlx"), target());
    // The retry cuts the name, it does not guess: a longer name with another start stays missing.
    EXPECT_EQ(extract("XBCDEFGHIJKLM"), QString());
}

TEST_F(ArchiveReaderTest, EachExtractorReadsItsOwnArchive)
{
    ProgramState& s = programState();
    const QByteArray member = content("RIFF", 300);

    // Book archive: media folder, book folder, complemented in edition 7 only.
    Built b = build({{"T1U01L01", member, 100}, {"ZZZ", "e", 0}});
    QDir().mkpath(dir() + "media/123.tzh/T1");
    ASSERT_TRUE(ArchiveFixture::write(dir() + "media/123.tzh/T1/Index.idx", b.index));
    ASSERT_TRUE(ArchiveFixture::write(dir() + "media/123.tzh/T1/joined.dlx", b.data));
    EXPECT_EQ(Module1::ExtractFileFromJoined("T1U01L01", target(), "Index.idx", "joined.dlx", true), target());
    EXPECT_EQ(read(target()), member);

    // Page archive: program folder "Res/UNI", complemented while PageArchiveInverted is set.
    b = build({{"T1U01L01.Con", member, 7}, {"ZZZ", "e", 0}}, true);
    QDir().mkpath(dir() + "prog/Res/UNI");
    ASSERT_TRUE(ArchiveFixture::write(dir() + "prog/Res/UNI/index.COX", b.index));
    ASSERT_TRUE(ArchiveFixture::write(dir() + "prog/Res/UNI/Joined.COD", b.data));
    s.PageArchiveInverted = true;
    EXPECT_EQ(Module1::ExtractPageFile("T1U01L01.Con", target(), "index.COX", "Joined.COD"), target());
    EXPECT_EQ(read(target()), member);
    int32_t start = 0, split = 0, length = 0;
    EXPECT_EQ(Module1::FindPageIndexEntry("t1u01l01.con", "index.COX", start, split, length), 1);

    // Sentence sounds: long records under "123.tzh/A", complemented in editions 7 and 14 only.
    const QString key = Module1::SentenceSoundKey("Where are-you from.wav");
    // The key loses blanks, hyphens and the extension but keeps its case. At 15 characters it
    // would not fit the 12-byte name of a short record, hence the long form below.
    EXPECT_EQ(key, "Whereareyoufrom");
    QDir().mkpath(dir() + "media/123.tzh/A");
    // PageArchiveInverted is still true from the page archive, so the plain archives of editions
    // 10 and 2 also show that this reader does not follow that flag.
    for (const auto& [edition, complemented] : {std::pair{14, true}, {7, true}, {10, false}, {2, false}}) {
        SCOPED_TRACE(edition);
        b = build({{"Whereareyoufrom", member, 1}, {"zzz", "e", 0}}, complemented, Archive::RecordForm::Long);
        ASSERT_TRUE(ArchiveFixture::write(dir() + "media/123.tzh/A/index.idx", b.index));
        ASSERT_TRUE(ArchiveFixture::write(dir() + "media/123.tzh/A/joined.dlx", b.data));
        s.EditionNumber = edition;
        EXPECT_EQ(Module1::ExtractSentenceSound(key, target(), "index.idx", "joined.dlx"), target());
        EXPECT_EQ(read(target()), member);
    }
}

TEST_F(ArchiveReaderTest, MissingMemberWritesNothingAndRemovesAnOldTarget)
{
    writeArchive({{"AAA", "aaa", 1}, {"ZZZ", "zz", 1}});
    // An old file at the target must not survive a failed extraction, or a caller could take it
    // for the requested member.
    ArchiveFixture::write(target(), "stale");
    EXPECT_EQ(extract("nothere"), QString());
    EXPECT_FALSE(QFileInfo::exists(target()));
    EXPECT_EQ(extract(""), QString());
}

// Three 50-byte members start at 1, 51 and 101 in 150 bytes of data. Records are 20 bytes long
// with the start at offset 12 and the split code at 16, so 20 + 12 is BBB's start and 40 + 12 is
// ZZZ's. Setting ZZZ's start to 2 makes BBB's length 2 - 51 = -49. Cutting the data to 70 leaves
// BBB 20 of its 50 bytes, and cutting it to 100 leaves ZZZ none.
TEST_F(ArchiveReaderTest, BrokenArchivesGiveMemberMissingAndNoTarget)
{
    const QByteArray good = content("abc", 50);
    struct Broken {
        const char* what;
        // Changes the archive in memory before it is written. The byte strings in the cases pass
        // an explicit length of 4 because some contain zero bytes, at which a plain literal would
        // end.
        std::function<void(Built&)> spoil;
        // The member to ask for, chosen so that the damage affects it; the others may still be
        // readable.
        const char* name;
    };
    const std::vector<Broken> cases = {
        {"start beyond the data file", [](Built& b) { b.index.replace(20 + 12, 4, QByteArray("\xff\xff\x00\x00", 4)); }, "BBB"},
        {"start 0", [](Built& b) { b.index.replace(20 + 12, 4, QByteArray(4, '\0')); }, "BBB"},
        {"negative start", [](Built& b) { b.index.replace(20 + 12, 4, QByteArray(4, '\xff')); }, "BBB"},
        {"next start before this one", [](Built& b) { b.index.replace(40 + 12, 4, QByteArray("\x02\x00\x00\x00", 4)); }, "BBB"},
        {"split longer than the member", [](Built& b) {
             char code[4];
             // Split 51 is one more than the 50 bytes of the member. It is encoded properly, so
             // that the length check is what refuses it and not a meaningless code.
             qToLittleEndian<int32_t>(Archive::encodeSplitLength(51), code);
             b.index.replace(20 + 16, 4, QByteArray(code, 4));
         }, "BBB"},
        {"split code garbage", [](Built& b) { b.index.replace(20 + 16, 4, QByteArray("\x12\x34\x56\x78", 4)); }, "BBB"},
        {"data file truncated inside a member", [](Built& b) { b.data.truncate(70); }, "BBB"},
        {"data file missing the last member", [](Built& b) { b.data.truncate(100); }, "ZZZ"},
        {"data file empty", [](Built& b) { b.data.clear(); }, "AAA"},
        {"index cut inside a record", [](Built& b) { b.index.truncate(30); }, "BBB"},
    };
    for (const Broken& c : cases) {
        // Built afresh for each case so that damage does not add up from one to the next.
        Built b = build({{"AAA", good, 3}, {"BBB", good, 10}, {"ZZZ", good, 5}});
        c.spoil(b);
        ASSERT_TRUE(ArchiveFixture::write(indexPath(), b.index));
        ASSERT_TRUE(ArchiveFixture::write(dataPath(), b.data));
        ArchiveFixture::write(target(), "stale");
        EXPECT_EQ(extract(c.name), QString()) << c.what;
        EXPECT_FALSE(QFileInfo::exists(target())) << c.what;
    }
}

TEST_F(ArchiveReaderTest, MissingFilesAndUnwritableTargetsFailQuietly)
{
    // Debug mode has to be on from the start, otherwise the empty message list below would not
    // show that missing files are passed over on purpose.
    programState().DebugMode = true;
    EXPECT_EQ(extract("AAA"), QString()) << "no index file";
    writeArchive({{"AAA", "aaa", 1}, {"ZZZ", "zz", 1}});
    // Leaves the index in place, so the look-up succeeds and the failure comes from the data file.
    QFile::remove(dataPath());
    EXPECT_EQ(extract("AAA"), QString()) << "no data file";
    EXPECT_TRUE(messages.isEmpty()) << "file not found is passed over without a word";

    // Restores the data file, so that only the missing target folder can make the next call fail.
    writeArchive({{"AAA", "aaa", 1}, {"ZZZ", "zz", 1}});
    const QString nowhere = dir() + "no/such/folder/t.tmp";
    EXPECT_EQ(Module1::ExtractFileByPath("AAA", nowhere, indexPath(), dataPath()), QString());
    EXPECT_FALSE(QFileInfo::exists(nowhere));
    EXPECT_FALSE(messages.isEmpty()) << "a failing write is reported in debug mode";
}

// A failed extraction normally removes its target, which here would destroy the archive. The
// refusal therefore has to come before anything is deleted or opened for writing, and the data is
// compared afterwards to show that.
TEST_F(ArchiveReaderTest, TheArchiveIsNeverItsOwnTarget)
{
    writeArchive({{"AAA", "aaa", 1}, {"ZZZ", "zz", 1}});
    const QByteArray data = read(dataPath());
    EXPECT_EQ(Module1::ExtractFileByPath("AAA", dataPath(), indexPath(), dataPath()), QString());
    // Differs from the index path only in case and must still be refused, so the comparison of
    // paths ignores case.
    EXPECT_EQ(Module1::ExtractFileByPath("AAA", dir() + "index.idx", indexPath(), dataPath()), QString());
    EXPECT_EQ(read(dataPath()), data);
}

TEST_F(ArchiveReaderTest, NamesOutsideTheirFolderAreNotLookedUp)
{
    EXPECT_EQ(Module1::ExtractDictionaryFile("AAA", target(), "../../Index.IDX", "../../Joined.DLX"), QString());
}

// Goes both ways: lengths from 0 to the largest int32_t survive encoding and decoding, and codes
// including negative ones survive decoding and encoding.
TEST(SplitCode, TransformIsABijectionAndNotTheIdentity)
{
    int same = 0;
    for (int64_t s : {0LL, 1LL, 2LL, 3LL, 1000LL, 65535LL, 1LL << 20, (1LL << 31) - 1}) {
        const int32_t v = int32_t(s);
        EXPECT_EQ(Archive::decodeSplitCode(Archive::encodeSplitLength(v)), v);
        // Counts sampled lengths that encode to themselves. One such value would let a reader that
        // forgot to decode pass unnoticed.
        same += Archive::encodeSplitLength(v) == v;
    }
    EXPECT_EQ(same, 0);
    for (int32_t code : {INT32_MIN, -1, 0, 12345, INT32_MAX})
        EXPECT_EQ(Archive::encodeSplitLength(Archive::decodeSplitCode(code)), code);
}

// A short record is 12 + 4 + 4 = 20 bytes, a long one 64 + 4 + 4 = 72. The 16-character name is
// cut to 12, while "abc" is filled up with 61 blanks. The split code is stored as passed in, so -2
// appears as fe ff ff ff; encoding the length is up to the caller.
TEST(IndexRecord, NamesArePaddedCutAndLittleEndian)
{
    const QByteArray r = Archive::encodeRecord("ABCDEFGHIJKLMNOP", 0x01020304, -2, Archive::RecordForm::Short);
    ASSERT_EQ(r.size(), 20);
    EXPECT_EQ(r.left(12), "ABCDEFGHIJKL");
    EXPECT_EQ(r.mid(12, 4), QByteArray("\x04\x03\x02\x01", 4));
    EXPECT_EQ(r.mid(16, 4), QByteArray("\xfe\xff\xff\xff", 4));
    const QByteArray l = Archive::encodeRecord("abc", 1, 2, Archive::RecordForm::Long);
    ASSERT_EQ(l.size(), 72);
    EXPECT_EQ(l.left(64), QByteArray("abc") + QByteArray(61, ' '));
    const Archive::IndexRecord back = Archive::decodeRecord(r.constData(), Archive::RecordForm::Short);
    EXPECT_EQ(back.start, 0x01020304);
    EXPECT_EQ(back.splitCode, -2);
    EXPECT_EQ(Archive::lookupKey(QByteArray("  t1u01 ")), "T1U01");
}

} // namespace

namespace {

// The book's records come first and the update's follow, 3 + 3 = 6. The update index lies under
// the program folder and has a "u" added to its file name. Names get ".jpg" but are held to 12
// characters: 8 characters take all of it, 10 take only ".j" and 12 take nothing.
TEST_F(ArchiveReaderTest, BookIndexInMemoryHoldsBookThenUpdateRecords)
{
    ProgramState& s = programState();
    s.IndexFileName = "Index.idx";
    Built book = build({{"T1U01L01", "page", 2}, {"T1U01L0201", "ten", 1}, {"ABCDEFGHIJKL", "12", 1}});
    Built update = build({{"T1U05L01", "u1", 1}, {"T1U05L02", "u2", 1}, {"T1U05L03", "u3", 1}});
    QDir().mkpath(dir() + "media/123.tzh/T1");
    QDir().mkpath(dir() + "prog/123.tzh/T1");
    // The 7 extra bytes are less than a 20-byte record and must not produce an entry.
    ASSERT_TRUE(ArchiveFixture::write(dir() + "media/123.tzh/T1/Index.idx", book.index + "partial"));
    ASSERT_TRUE(ArchiveFixture::write(dir() + "prog/123.tzh/T1/Index.idxu", update.index));
    const QList<JoinedIndexRecord> index = Module1::LoadBookIndex();
    ASSERT_EQ(index.size(), 6);
    EXPECT_EQ(index[0].Name, "T1U01L01.jpg");
    EXPECT_EQ(index[0].SplitCode, 2) << "stored decoded";
    EXPECT_EQ(index[1].Name, "T1U01L0201.j");
    EXPECT_EQ(index[2].Name, "ABCDEFGHIJKL");
    EXPECT_EQ(index[3].Name, "T1U05L01.jpg");
    // Starts stay relative to the update's own data: u1 and u2 take 2 bytes each, so the third
    // member begins at 5, not behind the book's members.
    EXPECT_EQ(index[5].Start, 5);

    // No book index: nothing of another book is kept.
    s.BookCode = "T2";
    EXPECT_TRUE(Module1::LoadBookIndex().isEmpty());
}

} // namespace

namespace {

// A deterministic cousin of the fuzz target for builds without libFuzzer: thousands of damaged
// copies of one archive, each read without a crash and without a partial target.
TEST_F(ArchiveReaderTest, DamagedArchivesNeverLeaveAPartialTarget)
{
    const Built good = build({{"AAA", content("a", 40), 7}, {"BBB", content("b", 33), 1},
                              {"CCC", content("c", 5), 4}, {"ZZZ", content("z", 9), 2}});
    // The fixed seed repeats the same damage in every run, so a round number in a failure message
    // can be reproduced.
    QRandomGenerator random(20261214);
    for (int round = 0; round < 300; ++round) {
        Built b = good;
        // A reference into this round's copy, so the damage lands in b while good stays whole for
        // the next round.
        QByteArray& victim = random.bounded(2) ? b.index : b.data;
        switch (random.bounded(3)) {
        case 0: // flip bytes
            // The upper bound is exclusive, so 1 to 3 bytes are overwritten. The emptiness test
            // guards the index draw, which needs at least one byte to choose from.
            for (int i = random.bounded(1, 4); i > 0 && !victim.isEmpty(); --i)
                victim[random.bounded(int(victim.size()))] = char(random.bounded(256));
            break;
        case 1: // cut
            // The + 1 lets the cut fall anywhere from an empty file to the full size, where
            // nothing is lost.
            victim.truncate(random.bounded(int(victim.size()) + 1));
            break;
        default: // grow
            victim += QByteArray(random.bounded(1, 30), char(random.bounded(256)));
            break;
        }
        ASSERT_TRUE(ArchiveFixture::write(indexPath(), b.index));
        ASSERT_TRUE(ArchiveFixture::write(dataPath(), b.data));
        for (const char* name : {"AAA", "BBB", "CCC", "ZZZ"}) {
            const QString out = extract(name);
            // Both outcomes are allowed, since damage may miss this member or change bytes in a
            // way no check can notice. What must hold is that an empty result leaves no target,
            // not even the one extracted for the previous name.
            if (out.isEmpty()) {
                ASSERT_FALSE(QFileInfo::exists(target())) << "round " << round << ' ' << name;
            } else {
                // A member is a piece of the data file, so a larger target would mean bytes that
                // were never read from it.
                ASSERT_LE(QFileInfo(target()).size(), b.data.size()) << "round " << round << ' ' << name;
            }
        }
    }
}

} // namespace
