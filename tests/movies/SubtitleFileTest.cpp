// Subtitle files: the reader in design and learner mode for each reader flavour, the member names
// by edition, the name rule, and the writer's round trips and refusals.
#include "TestEnv.h"

#include "content/ArchivePacker.h"
#include "content/MessageTexts.h"
#include "core/ProgramState.h"
#include "movies/SubtitleFile.h"
#include "platform/CodePage.h"

#include <QDir>
#include <QFile>
#include <unistd.h>

namespace {

using Movies::SubtitleLineRecord;
using Movies::SubtitleReader;

QByteArray ansi(const QString& text)
{
    return Platform::toAnsi(text);
}

// Encodes line by line and adds the CRLF after encoding, so the line ends stay readable between
// the scrambled lines. The text becomes code page bytes first, because the encoder is given bytes,
// not a QString.
QByteArray scrambled(const QStringList& lines)
{
    QByteArray out;
    for (const QString& l : lines)
        out += Module1::EncodeTextLineBytes(ansi(l)) + "\r\n";
    return out;
}

// Ends the last line with CRLF as well: {"a", "b"} becomes "a\r\nb\r\n". The round trip test
// compares these bytes with the written file, so the final line end counts.
QByteArray plain(const QStringList& lines)
{
    return ansi(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

class SubtitleFileTest : public QuendaTest {};

TEST_F(SubtitleFileTest, NameRule)
{
    // The rule depends on the book code in the program state, so it is set before the first call.
    programState().BookCode = QStringLiteral("T2");
    EXPECT_EQ(Module1::GetSubtitleFileName(QStringLiteral("C:\\Movies\\T2U02.wmv")), QStringLiteral("T2U02.tit"));
    EXPECT_EQ(Module1::GetSubtitleFileName(QStringLiteral("/opt/q/123.tzh/AVI/T2U02.avi")), QStringLiteral("T2U02.tit"));
    // With no folder separator in the path the result is empty, though the same name behind a
    // folder gives T2U02.tit.
    EXPECT_EQ(Module1::GetSubtitleFileName(QStringLiteral("T2U02.wmv")), QString());
    // The name "x" does not contain the book code, and the result is the code alone with the
    // extension.
    EXPECT_EQ(Module1::GetSubtitleFileName(QStringLiteral("/a/x.wmv")), QStringLiteral("T2.tit"));
}

TEST_F(SubtitleFileTest, NewerReaderInDesignMode)
{
    // Records count from 1, so the string at index n here is checked below as c.lines[n + 1]: "a
    // free line" has index 3 and becomes record 4.
    const QStringList lines = {
        QStringLiteral("MovieTitle:My Family/hello=hallo,book=buk"),
        QStringLiteral("1200/2500/Mina: This is my family./این خانواده من است./ignored"),
        QStringLiteral("2600/4100/And this is my house./این خانه من است."),
        QStringLiteral("a free line"),
        QStringLiteral("4200/5000/No speaker here./ "),
        QStringLiteral("0/0/Ali: starts at zero/"),
        QStringLiteral("6000/7000/only English"),
        QStringLiteral("7100/one slash"),
        QStringLiteral("x/y/ /blank English"),
        QStringLiteral("8.5/9.5/half to even/"),
    };
    const Movies::SubtitleContent c = Movies::parseSubtitleFile(plain(lines), false, 10, SubtitleReader::Newer);
    EXPECT_EQ(c.title, QStringLiteral("My Family"));
    // The text after the slash of the title line is cut at commas into pairs, and the pairs at
    // "=". The last pair needs no comma behind it. The size is asserted first because the next
    // checks index into the list.
    ASSERT_EQ(c.titleWords.size(), 2);
    EXPECT_EQ(c.titleWords[0].English, QStringLiteral("hello"));
    EXPECT_EQ(c.titleWords[1].Farsi, QStringLiteral("buk"));
    // The count leaves out the blank record at index 0: ten input lines give 10, and the last one
    // is c.lines[10].
    ASSERT_EQ(c.lineCount(), 10);
    EXPECT_EQ(c.lines[0], SubtitleLineRecord{});
    // the title line becomes a line of its own in design mode
    EXPECT_EQ(c.lines[1].English, QStringLiteral("MovieTitle:My Family"));
    EXPECT_EQ(c.lines[1].Farsi, QStringLiteral("hello=hallo,book=buk"));
    EXPECT_EQ(c.lines[1].Speaker, QString());
    // The fields are start, end, English and Farsi. The speaker is cut from the English at the
    // colon, and a fifth field, here "ignored", does not reach the Farsi text.
    EXPECT_EQ(c.lines[2].StartMs, 1200);
    EXPECT_EQ(c.lines[2].Speaker, QStringLiteral("Mina"));
    // stored Persian yeh reads back as Arabic yeh (code page 1256 has one)
    EXPECT_EQ(c.lines[2].Farsi, Platform::decodeAnsi(ansi(QStringLiteral("این خانواده من است."))));
    EXPECT_EQ(c.lines[3].Speaker, QStringLiteral("Mina")); // carried over
    EXPECT_EQ(c.lines[4].English, QStringLiteral("a free line"));
    EXPECT_EQ(c.lines[4].EndMs, 0);
    EXPECT_EQ(c.lines[5].Speaker, QString()); // the free line broke the chain
    EXPECT_EQ(c.lines[6].StartMs, 0);         // kept in design mode
    EXPECT_EQ(c.lines[6].Speaker, QStringLiteral("Ali"));
    // With three fields there is no Farsi part, and the speaker stays empty even though the line
    // before names Ali. Compare record 3, which has a Farsi field and inherits Mina.
    EXPECT_EQ(c.lines[7].English, QStringLiteral("only English"));
    EXPECT_EQ(c.lines[7].Speaker, QString());
    // With a single slash the first field serves twice, as start time and as English text. The
    // second field is taken as Farsi, and the end time stays 0.
    EXPECT_EQ(c.lines[8].StartMs, 7100);
    EXPECT_EQ(c.lines[8].EndMs, 0);
    EXPECT_EQ(c.lines[8].English, QStringLiteral("7100"));
    EXPECT_EQ(c.lines[8].Farsi, QStringLiteral("one slash"));
    // A time that is not a number reads as 0; in design mode this does not drop the line.
    EXPECT_EQ(c.lines[9].StartMs, 0);
    EXPECT_EQ(c.lines[9].Speaker, QString());
    // Fractions are rounded with halves going to the even neighbour: 8.5 gives 8 and 9.5 gives 10.
    // Plain rounding up would give 9 for the start.
    EXPECT_EQ(c.lines[10].StartMs, 8);
    EXPECT_EQ(c.lines[10].EndMs, 10);
}

TEST_F(SubtitleFileTest, LearnerModeDescramblesAndDropsLinesStartingAtZero)
{
    const QStringList lines = {QStringLiteral("MovieTitle:Title/a=b,"), QStringLiteral("0/900/zero start/"),
                               QStringLiteral("free"), QStringLiteral("1000/2000/Sara: Hi./سلام")};
    const Movies::SubtitleContent c = Movies::parseSubtitleFile(scrambled(lines), true, 10, SubtitleReader::Newer);
    EXPECT_EQ(c.title, QStringLiteral("Title"));
    // Four lines go in and two records come out: the title line sets the title without becoming a
    // record, and "0/900/zero start/" is dropped for its start time. The line without a slash
    // stays in edition 10, although it has no time either.
    ASSERT_EQ(c.lineCount(), 2);
    EXPECT_EQ(c.lines[1].English, QStringLiteral("free"));
    EXPECT_EQ(c.lines[2].Farsi, QStringLiteral("سلام"));
    // edition 24 appends "/" to a free line, which then starts at 0 and is dropped
    EXPECT_EQ(Movies::parseSubtitleFile(scrambled(lines), true, 24, SubtitleReader::Newer).lineCount(), 1);
}

TEST_F(SubtitleFileTest, OlderAndGameReadersDifferInTitleAndSpeaker)
{
    // Here the title line carries two times in front, unlike the bare "MovieTitle:" line in the
    // tests of the newer reader.
    const QStringList lines = {QStringLiteral("0/0/MovieTitle:T/a=b,"), QStringLiteral("1/2/Reza: one/x"),
                               QStringLiteral("3/4/two/y")};
    const auto older = Movies::parseSubtitleFile(plain(lines), false, 10, SubtitleReader::Older);
    // The older reader joins the title and the field after it without the slash, so "T" and "a=b,"
    // become one title and no word list is filled.
    EXPECT_EQ(older.title, QStringLiteral("Ta=b,"));
    EXPECT_TRUE(older.titleWords.isEmpty());
    EXPECT_EQ(older.lines[1].Speaker, QStringLiteral("MovieTitle")); // kept by the older reader
    EXPECT_EQ(older.lines[2].Speaker, QStringLiteral("Reza"));
    EXPECT_EQ(older.lines[3].Speaker, QString()); // no carry-over
    const auto game = Movies::parseSubtitleFile(plain(lines), false, 10, SubtitleReader::Game);
    // The game reader leaves the speaker empty even where the line itself names one, as "Reza:
    // one" does.
    EXPECT_EQ(game.lines[2].Speaker, QString());
}

TEST_F(SubtitleFileTest, EmptyFileAndGarbage)
{
    const auto empty = Movies::parseSubtitleFile(QByteArray(), false, 10, SubtitleReader::Newer);
    EXPECT_EQ(empty.lineCount(), 0);
    QByteArray junk;
    // A fixed sequence keeps the test repeatable. 7919 is odd, so the low byte runs through all
    // 256 values before it repeats, and 2000 bytes hold each value at least seven times, including
    // zero bytes, slashes and line ends.
    for (int i = 0; i < 2000; ++i)
        junk += char((i * 7919) % 256);
    // Nothing is compared here: the test passes when each reader returns in both modes. The
    // appended number is too large for 64 bits, and the title line after it has empty parts.
    for (bool learner : {false, true})
        for (auto r : {SubtitleReader::Newer, SubtitleReader::Older, SubtitleReader::Game})
            Movies::parseSubtitleFile(junk + "/99999999999999999999/" + "MOVIETITLE:/=,", learner, 24, r);
}

TEST_F(SubtitleFileTest, DamagedSubtitlesAreNamedAsDamaged)
{
    ProgramState& s = programState();
    // ReadSubtitles is given just the reader flavour, so the folders, edition, book code and movie
    // it works from have to be in the program state beforehand.
    s.ProgramFolder = dir() + "prog/";
    s.TempFolder = dir() + "tmp/";
    QDir().mkpath(s.TempFolder);
    QDir().mkpath(dir() + "prog/Res/UNI");
    s.EditionNumber = 10;
    s.BookCode = QStringLiteral("T2");
    s.MovieFile = QStringLiteral("/m/T2U02.avi"); // its subtitles: member "D2U02.tit"
    // The packer scrambles the lines of a subtitle member itself.
    const QByteArray good = plain({QStringLiteral("1000/2000/Hi./x"), QStringLiteral("2000/3000/Bye./y")});
    const struct {
        const char* what;
        QByteArray member;
        qint64 archiveCutTo; // -1: whole
        // The full message expected. An empty text marks the case that must be read successfully.
        const char* damage;
    } cases[] = {
        {"whole", good, -1, ""},
        {"no timed line in the member", QByteArray(3000, '\0'), -1,
         "The subtitles D2U02.tit in the content file Joined.COD are damaged and cannot be shown."},
        {"archive cut short", good, 20,
         "The content file Joined.COD is damaged: the subtitles D2U02.tit cannot be read from it."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile("src/D2U02.tit", c.member);
        writeFile("src/Z2U02.tit", good); // a member after it, so that a cut leaves it short
        Packer::Options quiet;
        // An empty notice function swallows what the packer would report during the test.
        quiet.notice = [](const QString&) {};
        ASSERT_TRUE(
            Packer::JoinPageFiles(dir() + "src", {"D2U02.tit", "Z2U02.tit"}, dir() + "prog/Res/UNI", quiet).ok);
        // The cut comes after packing, so the archive was complete before it lost everything
        // beyond its first 20 bytes. Packing again in the next round would undo it.
        if (c.archiveCutTo >= 0)
            ASSERT_TRUE(QFile(dir() + "prog/Res/UNI/Joined.COD").resize(c.archiveCutTo));
        const Movies::SubtitleReadResult r = Movies::ReadSubtitles(SubtitleReader::Newer);
        EXPECT_EQ(r.damage, QString::fromLatin1(c.damage));
        // Exactly one of the two outcomes holds: subtitles were found, or the damage text says why
        // not.
        EXPECT_EQ(r.found, r.damage.isEmpty());
        if (r.found)
            EXPECT_EQ(r.content.lineCount(), 2);
    }
}

TEST_F(SubtitleFileTest, MemberNamesByEdition)
{
    programState().BookCode = QStringLiteral("T2");
    const QString movie = QStringLiteral("/m/T2U02.avi");
    // The columns are the inputs, the expected member name and the three button flags. Without a
    // subtitle file, editions 1 and 10 replace the first letter of the movie's name (T2U02 gives
    // D2U02.tit), while edition 21 keeps it. Editions 5 and 29 ignore a given subtitle file and
    // give no name, and a bare ".tit" counts as no name too.
    const struct {
        SubtitleReader reader;
        int32_t edition;
        const char* subtitleFile;
        const char* member;
        // Hiding and showing the Corvane button are separate flags, and both may be false. Edition
        // 26 shows why the reader matters: the newer reader hides the button, the older one shows
        // it.
        bool hideEnglish, hideCorvane, showCorvane;
    } cases[] = {
        {SubtitleReader::Newer, 10, "", "D2U02.tit", false, false, false},
        {SubtitleReader::Newer, 1, "", "D2U02.tit", false, false, false},
        {SubtitleReader::Newer, 2, "abc.tit", "abc.tit", false, false, false},
        {SubtitleReader::Newer, 2, ".tit", "", false, false, false},
        {SubtitleReader::Newer, 21, "", "T2U02.tit", true, false, false},
        {SubtitleReader::Newer, 24, "abc.tit", "abc.tit", false, true, false},
        {SubtitleReader::Newer, 26, "abc.tit", "abc.tit", false, true, false},
        {SubtitleReader::Newer, 29, "abc.tit", "", false, false, false},
        {SubtitleReader::Older, 26, "abc.tit", "abc.tit", false, false, true},
        {SubtitleReader::Older, 30, "abc.tit", "abc.tit", false, false, true},
        {SubtitleReader::Older, 24, "abc.tit", "abc.tit", false, true, false},
        {SubtitleReader::Older, 21, "", "T2U02.tit", true, false, false},
        {SubtitleReader::Game, 21, "", "T2U02.tit", false, false, false},
        {SubtitleReader::Game, 24, "abc.tit", "", false, false, false},
        {SubtitleReader::Newer, 5, "abc.tit", "", false, false, false},
    };
    for (const auto& k : cases) {
        // The call sets its flags in this object, so a fresh one per case keeps a flag from
        // leaking into the next.
        Movies::SubtitleContent c;
        EXPECT_EQ(Movies::subtitleMemberName(k.reader, k.edition, movie, QString::fromLatin1(k.subtitleFile), &c),
                  QString::fromLatin1(k.member))
            << k.edition;
        EXPECT_EQ(c.hideEnglishButton, k.hideEnglish) << k.edition;
        EXPECT_EQ(c.hideEnglishCorvaneButton, k.hideCorvane) << k.edition;
        EXPECT_EQ(c.showEnglishCorvaneButton, k.showCorvane) << k.edition;
    }
}

TEST_F(SubtitleFileTest, WriterRoundTripsByteForByte)
{
    // The writer puts out two times and a Farsi field even for a title or free line, so the input
    // already has them. A bare "a free line" would come back as "0/0/a free line/" and the bytes
    // would differ.
    const QByteArray bytes = plain({QStringLiteral("0/0/MovieTitle:My Family/hello=hallo,"),
                                    QStringLiteral("1200/2500/Mina: This is my family./این خانواده\u200cی من است."),
                                    QStringLiteral("0/0/a free line/"), QStringLiteral("4200/5000/گربه/كتاب")});
    const auto c = Movies::parseSubtitleFile(bytes, false, 10, SubtitleReader::Newer);
    // The file exists with other content, so the byte comparison also proves that the old text is
    // replaced and not added to.
    const QString path = writeFile(QStringLiteral("T2U02.tit"), "old");
    const Movies::WriteOutcome out = Movies::writeSubtitleFile(path, c.lines);
    EXPECT_EQ(out.status, Movies::WriteStatus::Written);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);
    // a free line read in design mode is written with two zero times and an empty Farsi field
    const auto free = Movies::parseSubtitleFile("just text\r\n", false, 10, SubtitleReader::Newer);
    EXPECT_EQ(Movies::serializeSubtitleLines(free.lines).bytes, QByteArray("0/0/just text/\r\n"));
}

TEST_F(SubtitleFileTest, WriterRefusesWhatTheFileCannotHoldAndKeepsTheFile)
{
    const QString path = writeFile(QStringLiteral("x.tit"), "keep me");
    // The three texts fail for different reasons: "/" separates fields, a line break ends a
    // record, and U+4E2D has no place in the Arabic code page. The last column is what the notice
    // has to mention.
    const struct {
        const char* english;
        const char16_t* farsi;
        const char* named;
    } cases[] = {
        {"a/b", u"", "\"/\""},
        {"two\nlines", u"", "a line break"},
        {"ok", u"\u4e2d", "\u4e2d"},
    };
    for (const auto& k : cases) {
        QList<SubtitleLineRecord> lines{SubtitleLineRecord{}, SubtitleLineRecord{1, 2, QStringLiteral("fine"), {}, {}},
                                        SubtitleLineRecord{3, 4, QString::fromUtf8(k.english), QString::fromUtf16(k.farsi), {}}};
        const auto out = Movies::writeSubtitleFile(path, lines);
        EXPECT_EQ(out.status, Movies::WriteStatus::Refused);
        EXPECT_TRUE(out.notice.startsWith(QStringLiteral("Line 2 "))) << out.notice.toStdString();
        EXPECT_TRUE(out.notice.contains(QString::fromUtf8(k.named))) << out.notice.toStdString();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("keep me"));
    }
}

TEST_F(SubtitleFileTest, ReadOnlyHoldsForEveryUserAndFailedWritesAreReported)
{
    const QString path = writeFile(QStringLiteral("ro.tit"), "keep me");
    ASSERT_TRUE(Movies::setReadOnlyFile(path, true));
    EXPECT_TRUE(Movies::isReadOnlyFile(path));
    const QList<SubtitleLineRecord> lines{SubtitleLineRecord{}, SubtitleLineRecord{1, 2, QStringLiteral("a"), {}, {}}};
    EXPECT_EQ(Movies::writeSubtitleFile(path, lines).status, Movies::WriteStatus::ReadOnly);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("keep me"));
    f.close();
    // The same lines are written once the flag is gone, which shows that the flag alone caused the
    // refusal above.
    ASSERT_TRUE(Movies::setReadOnlyFile(path, false));
    EXPECT_EQ(Movies::writeSubtitleFile(path, lines).status, Movies::WriteStatus::Written);
    // The missing folder is not created: the write ends as Failed, apart from ReadOnly and
    // Refused, and the notice names the file.
    const auto failed = Movies::writeSubtitleFile(dir() + QStringLiteral("no/such/folder/x.tit"), lines);
    EXPECT_EQ(failed.status, Movies::WriteStatus::Failed);
    EXPECT_TRUE(failed.notice.contains(QStringLiteral("x.tit")));
}

} // namespace
