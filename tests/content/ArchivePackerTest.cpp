// The packing commands: what they write must come back byte for byte through the readers.
#include "ArchiveTestSupport.h"
#include "TestEnv.h"

#include "content/ArchivePacker.h"
#include "content/JoinedArchive.h"
#include "content/MessageTexts.h"
#include "core/ProgramState.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>

using namespace ArchiveFixture;

namespace {

// Packs small made-up files into index and data pairs, then reads them back through the program's
// own readers and compares the bytes. A test writes its files under "in", packs them to "out" and
// extracts single members to a temporary target. Whether stored bytes are complemented depends on
// global program state, which the packer and the readers consult separately, so tests set it
// before packing and again before reading. Other tests compare the archive with bytes laid out by
// hand, or check refusals, notices, the export and the wave header test.
class ArchivePackerTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        programState().TempFolder = dir() + "temp/";
        QDir().mkpath(dir() + "temp");
        QDir().mkpath(dir() + "out");
        programState().EditionNumber = 10;
    }

    QString in(const QString& name) const { return dir() + "in/" + name; }
    QString out() const { return dir() + "out/"; }
    // One fixed place for extracted members; each extraction replaces the one before, so its bytes
    // are read at once.
    QString target() const { return dir() + "temp/Temp134~10.tmp"; }

    /// Input files with distinct contents; returns name -> bytes.
    QMap<QString, QByteArray> inputs(const QStringList& names, int size = 500)
    {
        // Sizes grow by 37 for each file already made, 500, 537, 574 and so on, so a member read
        // with a neighbour's length is noticed as well as one with a neighbour's bytes.
        QMap<QString, QByteArray> files;
        for (const QString& n : names) {
            const QByteArray bytes = content(n.toLatin1(), size + int(files.size()) * 37);
            writeFile("in/" + n, bytes);
            files.insert(n, bytes);
        }
        return files;
    }

    // Takes the name as the index holds it, without its extension. The readers answer an absent
    // member with an empty path, which becomes "<missing>" here so that it cannot be mistaken for
    // an empty file.
    QByteArray extractBy(const QString& name, const QString& indexName = "Index.IDX",
                         const QString& dataName = "Joined.DLX")
    {
        const QString t = Module1::ExtractFileByPath(name, target(), out() + indexName, out() + dataName);
        return t.isEmpty() ? QByteArray("<missing>") : read(t);
    }

    // Sends the packer's notices and progress captions to the lists below instead of the screen.
    // The lists are not cleared between packs, so a test sees the texts of its earlier packs too.
    // The callbacks refer to this fixture and must not outlive it.
    Packer::Options quiet()
    {
        Packer::Options o;
        o.notice = [this](const QString& text) { notices << text; };
        o.progress = [this](const QString& caption) { captions << caption; };
        return o;
    }
    QStringList notices, captions;
};

// Packs the same files twice over the same pair, once stored plainly (launcher 10) and once
// complemented (launcher 7).
TEST_F(ArchivePackerTest, JoinMediaRoundTripsEveryFileWithAndWithoutComplement)
{
    const QStringList names = {"T1U01L01.jpg", "T1U01L02.jpg", "t1u01s01.wav", "T1U02L01.htm", "zzz.jpg"};
    const auto files = inputs(names);
    for (int launcher : {10, 7}) {
        programState().LauncherProgram = int16_t(launcher);
        // The packer goes by the launcher and the readers by the edition, so both get the same
        // number; if they differed, the bytes would come back complemented.
        programState().EditionNumber = launcher;
        const Packer::Result r = Packer::JoinMedia(dir() + "in", Packer::FileList(dir() + "in", "*.jpg;*.wav;*.htm"), out(), quiet());
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(r.packed, names.size());
        for (const QString& n : names)
            EXPECT_EQ(extractBy(n.chopped(4)), files[n]) << n.toStdString() << " launcher " << launcher;
    }
    // The index is sorted by the readers' key.
    const QByteArray index = read(out() + "Index.IDX");
    // A record is 20 bytes and its first 12 are the name, so five files make 100 bytes. The strict
    // comparison below also rules out two records with one key.
    ASSERT_EQ(index.size(), 5 * 20);
    for (int i = 1; i < 5; ++i)
        EXPECT_LT(Archive::lookupKey(index.mid((i - 1) * 20, 12)), Archive::lookupKey(index.mid(i * 20, 12)));
}

TEST_F(ArchivePackerTest, PackedBytesAreTheStoredFormatWrittenOutByHand)
{
    writeFile("in/a.jpg", "ABCDEFG");
    writeFile("in/b.jpg", "xyz");
    Packer::Options o = quiet();
    // Without this the packer picks the split length itself and the output cannot be predicted.
    // Here the 7-byte file splits at 3 and the 3-byte file at 1.
    o.splitLength = [](int64_t length) { return length == 7 ? 3 : 1; };
    for (bool inverted : {false, true}) {
        programState().LauncherProgram = inverted ? 7 : 10;
        ASSERT_TRUE(Packer::JoinMedia(dir() + "in", {"a.jpg", "b.jpg"}, out(), o).ok);
        const Built hand = handWritten('a', 'b', inverted);
        EXPECT_EQ(read(out() + "Joined.DLX"), hand.data) << inverted;
        // Compared as hex text so that a mismatch can be read in the failure message.
        EXPECT_EQ(read(out() + "Index.IDX").toHex(' '), hand.index.toHex(' ')) << inverted;
    }
}

// Tries the split at both ends of its range, which runs from 1 to one less than the file's length.
TEST_F(ArchivePackerTest, AnySplitLengthComesBack)
{
    const auto files = inputs({"a.jpg", "b.jpg"}, 2);
    for (int64_t pick : {1, 2, 1000}) {
        Packer::Options o = quiet();
        // The files are 2 and 39 bytes long: a pick of 1000 becomes 1 and 38, and a pick of 2
        // becomes 1 and 2.
        o.splitLength = [pick](int64_t length) { return std::min(pick, length - 1); };
        ASSERT_TRUE(Packer::JoinMedia(dir() + "in", {"a.jpg", "b.jpg"}, out(), o).ok);
        EXPECT_EQ(extractBy("a"), files["a.jpg"]);
        EXPECT_EQ(extractBy("b"), files["b.jpg"]);
    }
}

// With no split length given, a new one is chosen at each pack. The first 16 bytes of a record, 12
// of name and 4 of start, do not depend on it, but the stored data does.
TEST_F(ArchivePackerTest, PackingTwiceKeepsNamesAndStartsButNotTheData)
{
    // Files of 4000 bytes and more leave so many possible splits that two packs agreeing by chance
    // is not to be expected.
    inputs({"a.jpg", "b.wav", "c.jpg", "d.jpg"}, 4000);
    const QStringList names = Packer::FileList(dir() + "in", "*.*");
    ASSERT_TRUE(Packer::JoinMedia(dir() + "in", names, out(), quiet()).ok);
    const QByteArray index1 = read(out() + "Index.IDX"), data1 = read(out() + "Joined.DLX");
    ASSERT_TRUE(Packer::JoinMedia(dir() + "in", names, out(), quiet()).ok);
    const QByteArray index2 = read(out() + "Index.IDX"), data2 = read(out() + "Joined.DLX");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(index1.mid(i * 20, 16), index2.mid(i * 20, 16)) << "name and start of record " << i;
    EXPECT_NE(data1, data2);
}

// The index drops extensions, so the .jpg and the .wav would both be stored as T1U01L01 and a
// reader could reach only one of them.
TEST_F(ArchivePackerTest, CollidingIndexNamesAreRefusedNamingBothFiles)
{
    inputs({"T1U01L01.jpg", "T1U01L01.wav", "other.jpg"});
    // An archive from before stands in the way on purpose: after the refusal it must be gone too,
    // so that it is not taken for the result of this pack.
    writeFile("out/Joined.DLX", "old");
    const Packer::Result r = Packer::JoinMedia(dir() + "in", Packer::FileList(dir() + "in", "*.*"), out(), quiet());
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains("T1U01L01.jpg")) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains("T1U01L01.wav"));
    EXPECT_FALSE(QFileInfo::exists(out() + "Joined.DLX"));
    EXPECT_FALSE(QFileInfo::exists(out() + "Index.IDX"));
}

TEST_F(ArchivePackerTest, NoticesProgressAndPictureCheck)
{
    QStringList names;
    for (int i = 0; i < 10; ++i)
        names << QString("f%1.jpg").arg(i);
    // Writes all ten first; the empty, the PCM and the real picture file then replace three of
    // them.
    inputs(names);
    writeFile("in/f3.jpg", QByteArray());                  // empty: left out with a notice
    QByteArray pcm = content("RIFF", 64);
    // Bytes 20 and 21 hold the format as a little-endian number, so 1 and 0 mean format 1, which
    // is PCM.
    pcm[20] = 1;
    pcm[21] = 0;
    writeFile("in/f4.jpg", pcm);                           // PCM header: noticed, packed
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(in("f6.jpg"), "JPG"));

    Packer::Options o = quiet();
    o.checkPictures = true;
    const Packer::Result r = Packer::JoinMedia(dir() + "in", names, out(), o);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // Ten names less the empty one. The picture check and the PCM notice only report, so those
    // files are still packed.
    EXPECT_EQ(r.packed, 9);
    ASSERT_EQ(notices.size(), 2);
    EXPECT_EQ(notices[0], in("f3.jpg") + "\r\nthis file size is zero ");
    EXPECT_EQ(notices[1], in("f4.jpg") + "\r\nthis file is PCM format please convert it to mpg format");
    EXPECT_TRUE(captions.contains(" 5 from  10"));
    // Only f6 was saved as a real JPEG; f0 has a picture's name but made-up bytes, and so is
    // listed.
    EXPECT_FALSE(r.listError.contains(in("f6.jpg")));
    EXPECT_TRUE(r.listError.contains(in("f0.jpg"))) << "not a picture";
    EXPECT_EQ(extractBy("f3"), "<missing>");
    EXPECT_EQ(extractBy("f6"), read(in("f6.jpg")));
}

// The name has 33 characters without its extension, far more than the 12 of an ordinary record, so
// the large format with its 72-byte records is needed.
TEST_F(ArchivePackerTest, LargeRecordsCarryLongSentenceNames)
{
    const QString sentence = "Niceto meetyoutoo Whereareyoufrom.wav";
    const auto files = inputs({sentence, "zzz.wav"});
    programState().LauncherProgram = 14;
    ASSERT_TRUE(Packer::JoinMediaLarge(dir() + "in", {sentence, "zzz.wav"}, out(), quiet()).ok);
    EXPECT_EQ(read(out() + "Index.IDX").size(), 2 * 72);
    // The sentence reader is given bare file names and finds them under the media folder, so the
    // packed pair is copied to where it looks, under the lower-case names asked for.
    QDir().mkpath(dir() + "media/123.tzh/A");
    QFile::copy(out() + "Index.IDX", dir() + "media/123.tzh/A/index.idx");
    QFile::copy(out() + "Joined.DLX", dir() + "media/123.tzh/A/joined.dlx");
    programState().MediaFolder = dir() + "media/";
    programState().EditionNumber = 14;
    EXPECT_EQ(Module1::ExtractSentenceSound(sentence.chopped(4), target(), "index.idx", "joined.dlx"), target());
    EXPECT_EQ(read(target()), files[sentence]);
}

TEST_F(ArchivePackerTest, CorvaneGroupsByUnit)
{
    // The two characters after "T1U" decide. Unit 04 is in group 1, 05 and 06 in group 2, 12 in
    // group 3 and 13 in group 4. AA belongs to group 1 alone, while BB, CC and DD belong to group
    // 1 and to groups 2, 3 and 4 in turn. ZZZ has no unit and is in none, and 1X falls into group
    // 1.
    const std::tuple<const char*, bool, bool, bool, bool> table[] = {
        {"T1UAA01.JPG", true, false, false, false},  {"T1U04L01.WAV", true, false, false, false},
        {"T1U05L01.WAV", false, true, false, false}, {"T1U06S01.WAV", false, true, false, false},
        {"T1UBB01.JPG", true, true, false, false},   {"T1UCC01.JPG", true, false, true, false},
        {"T1U12L01.JPG", false, false, true, false}, {"T1U13L01.JPG", false, false, false, true},
        {"T1UDD01.JPG", true, false, false, true},   {"ZZZ.JPG", false, false, false, false},
        {"T1U1X.JPG", true, false, false, false},
    };
    for (const auto& [name, g1, g2, g3, g4] : table) {
        EXPECT_EQ(Packer::InCorvaneGroup(name, 1), g1) << name;
        EXPECT_EQ(Packer::InCorvaneGroup(name, 2), g2) << name;
        EXPECT_EQ(Packer::InCorvaneGroup(name, 3), g3) << name;
        EXPECT_EQ(Packer::InCorvaneGroup(name, 4), g4) << name;
    }
    const auto files = inputs({"T1U06S01.wav", "T1UBB01.jpg", "T1U13L01.jpg"});
    programState().EditionNumber = 7; // never complemented, whatever the edition
    ASSERT_TRUE(Packer::JoinCorvane(dir() + "in", files.keys(), out(), quiet()).ok);
    // The readers take edition 10 as plain, so bytes packed under edition 7 come back right only
    // if the packer ignored that edition.
    programState().EditionNumber = 10;
    EXPECT_EQ(extractBy("T1U06S01", "Index2.IDX", "Joined2.DLX"), files["T1U06S01.wav"]);
    EXPECT_EQ(extractBy("T1U06S01", "Index1.IDX", "Joined1.DLX"), "<missing>");
    // A file of two groups is stored in both archives, and either copy must be complete.
    EXPECT_EQ(extractBy("T1UBB01", "Index1.IDX", "Joined1.DLX"), files["T1UBB01.jpg"]);
    EXPECT_EQ(extractBy("T1UBB01", "Index2.IDX", "Joined2.DLX"), files["T1UBB01.jpg"]);
    EXPECT_EQ(extractBy("T1U13L01", "Index4.IDX", "Joined4.DLX"), files["T1U13L01.jpg"]);
    EXPECT_EQ(read(out() + "Index3.IDX"), QByteArray()) << "an empty group gives an empty pair";
}

// Page files are complemented while PageArchiveInverted is set, except those of F books. Subtitle
// files are also scrambled line by line before that.
TEST_F(ArchivePackerTest, PageFilesScrambleSubtitlesAndSpareFBooks)
{
    const auto files = inputs({"T1U01L01.Con", "F1U01L01.Con", "T1U01L010001.Can"});
    // The last line has no line end, and one line holds bytes above 0x7F, so both cases go through
    // the line scrambling.
    writeFile("in/T1U01L01.tit", "1000 2000 Hello\r\n2500 3000 \xd3\xe1\xc7\xe3\nlast");
    programState().PageArchiveInverted = true;
    const QStringList names = Packer::FileList(dir() + "in", "*.Con;*.can;*.tit");
    const Packer::Result r = Packer::JoinPageFiles(dir() + "in", names, out(), quiet());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_FALSE(programState().PageArchiveInverted) << "cleared at the end";
    // Four files are packed, yet the caption counts up to 3. The text is compared exactly as the
    // packer writes it, spaces included.
    EXPECT_TRUE(captions.contains(" 0form  3"));

    programState().ProgramFolder = dir() + "prog/";
    QDir().mkpath(dir() + "prog/Res/UNI");
    QFile::copy(out() + "index.COX", dir() + "prog/Res/UNI/index.COX");
    QFile::copy(out() + "Joined.COD", dir() + "prog/Res/UNI/Joined.COD");
    auto page = [&](const QString& name) {
        const QString t = Module1::ExtractPageFile(name, target(), "index.COX", "Joined.COD");
        return t.isEmpty() ? QByteArray("<missing>") : read(t);
    };
    // The packer cleared the flag, so it has to be set again before reading.
    programState().PageArchiveInverted = true;
    EXPECT_EQ(page("T1U01L01.Con"), files["T1U01L01.Con"]);
    // A 16-character name is stored cut to 12 and found by the retry.
    EXPECT_EQ(page("T1U01L010001.Can"), files["T1U01L010001.Can"]);
    // The F page was stored plain although the flag was set while packing; with the flag on, the
    // reader would turn its bytes over.
    programState().PageArchiveInverted = false;
    EXPECT_EQ(page("F1U01L01.Con"), files["F1U01L01.Con"]);

    programState().PageArchiveInverted = true;
    const QList<QByteArray> lines = page("T1U01L01.tit").split('\n');
    // Three lines make four pieces because the packer ends the last line too, leaving an empty
    // piece behind it. Each line was scrambled by itself, so the text is split first, its carriage
    // return cut off, and only then decoded.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(Module1::DecodeTextLineBytes(lines[0].chopped(1)), "1000 2000 Hello");
    EXPECT_EQ(Module1::DecodeTextLineBytes(lines[1].chopped(1)), "2500 3000 \xd3\xe1\xc7\xe3");
    EXPECT_EQ(Module1::DecodeTextLineBytes(lines[2].chopped(1)), "last");
    EXPECT_EQ(lines[3], "");
}

// One page per book is gathered from four folders into a single archive.
TEST_F(ArchivePackerTest, GrammarPacksTheFourBookFolders)
{
    QMap<QString, QByteArray> files;
    for (int b = 0; b < 4; ++b) {
        const QString code = BookCatalogue::edition10BookCode(b);
        const QString name = code + "G01.htm";
        files[name] = content(name.toLatin1(), 80);
        writeFile("grammar/" + code + "/" + name, files[name]);
    }
    writeFile("grammar/T2/skip.txt", "not a page");
    programState().PageArchiveInverted = true;
    ASSERT_TRUE(Packer::PackGrammar(dir() + "grammar", out(), quiet()).ok);
    EXPECT_FALSE(programState().PageArchiveInverted);
    // Four records and no more: the text file beside the pages was left out.
    EXPECT_EQ(read(out() + "Grammar.cox").size(), 4 * 20);
    // The grammar archive is complemented; read it with the page archive's rule.
    programState().ProgramFolder = dir() + "prog/";
    QDir().mkpath(dir() + "prog/Res/UNI");
    QFile::copy(out() + "Grammar.cox", dir() + "prog/Res/UNI/Grammar.cox");
    QFile::copy(out() + "Grammar.cod", dir() + "prog/Res/UNI/Grammar.cod");
    // Needed again, because PackGrammar cleared the flag when it finished.
    programState().PageArchiveInverted = true;
    for (auto it = files.begin(); it != files.end(); ++it)
        EXPECT_EQ(read(Module1::ExtractPageFile(it.key(), target(), "Grammar.cox", "Grammar.cod")), it.value());
    EXPECT_EQ(Packer::GrammarGlobalFolder("/x/export"), "/x/export/Setup Files/AppPath/Res/UNI/");
}

// A failed pack has to report an error and leave neither half of the pair, since an index without
// its data, or the reverse, would pass for an archive.
TEST_F(ArchivePackerTest, FailuresLeaveNothingBehind)
{
    inputs({"a.jpg", "b.jpg"});
    Packer::Result r = Packer::JoinMedia(dir() + "in", {"a.jpg", "b.jpg"}, dir() + "no/such/folder", quiet());
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());

    // The first file is good and the second is absent, so the pack fails with part of its work
    // possibly done; the folder must still end up empty.
    r = Packer::JoinMedia(dir() + "in", {"a.jpg", "missing.jpg"}, out(), quiet());
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains("missing.jpg"));
    EXPECT_TRUE(QDir(out()).entryList(QDir::Files).isEmpty());

    // A name the index cannot store (not in the ANSI code page) is refused, not mangled.
    writeFile(QString("in/") + QChar(0x4E2D) + ".jpg", "ab");
    r = Packer::JoinMedia(dir() + "in", {QString(QChar(0x4E2D)) + ".jpg"}, out(), quiet());
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(QDir(out()).entryList(QDir::Files).isEmpty());
}

// The archive keeps no extensions, so the export finds them from a member's first bytes: JPEG
// gives .jpg, a RIFF wave gives .wav, and bytes it does not know leave the bare name.
TEST_F(ArchivePackerTest, ExportWritesEveryMemberAndRefusesPathNames)
{
    // The length is given because the text contains zero bytes; without it the array would end at
    // the first of them.
    const QByteArray jpeg = QByteArray("\xff\xd8\xff\xe0\x00\x10JFIF", 10) + content("x", 40);
    const QByteArray wave = QByteArray("RIFF\x24\x00\x00\x00WAVEfmt ", 16) + content("y", 40);
    writeFile("in/T1U01L01.jpg", jpeg);
    writeFile("in/T1U01S01.wav", wave);
    writeFile("in/zzz.jpg", "plain end marker");
    ASSERT_TRUE(Packer::JoinMedia(dir() + "in", Packer::FileList(dir() + "in", "*.*"), out(), quiet()).ok);
    const Packer::Result r = Packer::ExportArchive(out(), dir() + "export", quiet());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(read(dir() + "export/T1U01L01.jpg"), jpeg);
    EXPECT_EQ(read(dir() + "export/T1U01S01.wav"), wave);
    EXPECT_EQ(read(dir() + "export/zzz"), "plain end marker");
    EXPECT_TRUE(captions.contains(" 2 from  3"));

    // An index whose names would leave the export folder.
    QDir().mkpath(dir() + "evil");
    // Built by hand to put a path into an index name. Next to it stands an ordinary member, which
    // must still be exported.
    const Built b = build({{"../escape", "bad!", 1}, {"ok", "good", 2}});
    ArchiveFixture::write(dir() + "evil/Index.IDX", b.index);
    ArchiveFixture::write(dir() + "evil/Joined.DLX", b.data);
    QDir().mkpath(dir() + "export2");
    // Exports one level down, so that "../escape" would land in export2, inside the test's own
    // folder, where the check below can look for it.
    const Packer::Result e = Packer::ExportArchive(dir() + "evil", dir() + "export2/inner", quiet());
    EXPECT_EQ(e.listError.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(dir() + "export2/escape"));
    EXPECT_EQ(read(dir() + "export2/inner/ok"), "good");
}

// Byte 21 counted from one is offset 20 in the array. The rest of the header is zero, so only this
// field can decide the answer.
TEST(WaveFormat, PcmIsTheFormatFieldAtByte21)
{
    QTemporaryDir d;
    const QString p = d.path() + "/w.wav";
    QByteArray header(44, '\0');
    header[20] = 1;
    ArchiveFixture::write(p, header);
    EXPECT_TRUE(Packer::IsWaveFileFormatPCM(p));
    header[20] = 0x55; // MP3 in a WAVE file
    ArchiveFixture::write(p, header);
    EXPECT_FALSE(Packer::IsWaveFileFormatPCM(p));
    // Five bytes do not reach the format field; such a file counts as not PCM, and so does one
    // that does not exist.
    ArchiveFixture::write(p, "short");
    EXPECT_FALSE(Packer::IsWaveFileFormatPCM(p));
    EXPECT_FALSE(Packer::IsWaveFileFormatPCM(d.path() + "/none.wav"));
}

} // namespace
