// The packing tool's batch work on page files: each edit changes exactly its records, every listed
// page file is taken (the last too), other files are never touched, and a page file that cannot be
// taken whole is reported by name and left as it was.
#include "packer/PageBatch.h"
#include "page/PageObjectRecord.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace {

// Runs the batch functions on small page files built in a test folder and compares the files byte
// by byte, and by decoded record, with what the edit should leave. Records start from a common
// base made here, are altered field by field, encoded, and written before the batch call. The
// returned report then gives the errors and counts, while the disk shows whether files were
// changed, left alone or made read-only. Refused files matter as much as edited ones: they must
// keep both their bytes and their attributes.
PageObjectRecord rec(uint8_t fileType, uint8_t type)
{
    PageObjectRecord r;
    r.FileType = fileType;
    r.ObjectType = type;
    r.Left = 10;
    r.Top = 20;
    r.Right = 30;
    r.Bottom = 40;
    r.PageObjectFont.FontName = QStringLiteral("Arial");
    r.PageObjectFont.FontSize = 12;
    return r;
}

class PageBatchTest : public QuendaTest {
protected:
    // Takes a path relative to the test folder, while the batch functions are given full folders.
    // A file that cannot be opened reads as empty.
    QByteArray read(const QString& relative)
    {
        QFile f(dir() + relative);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QList<PageObjectRecord> records(const QString& relative) { return PageFile::decodeRecords(read(relative)); }
    // Looks at the owner's write permission, the attribute that a read-only edit takes away.
    bool writable(const QString& relative)
    {
        return QFileInfo(dir() + relative).permissions() & QFileDevice::WriteOwner;
    }
    /// The numbers (from 0) of the records that differ byte for byte.
    static QList<int> changed(const QByteArray& before, const QByteArray& after)
    {
        // Walks the records of the old content, so bytes added at the end of the new one do not
        // show up here; callers compare the sizes as well. If the new content is shorter, the
        // records it lacks count as changed.
        QList<int> out;
        for (int i = 0; i * PageFile::RecordSize < before.size(); ++i)
            if (before.mid(i * PageFile::RecordSize, PageFile::RecordSize) != after.mid(i * PageFile::RecordSize, PageFile::RecordSize))
                out << i;
        return out;
    }
};

struct EditCase {
    const char* name;
    PageBatch::RecordEdit edit;
    // Serves both as the argument to EditPageFiles and as the attribute expected on the edited
    // files.
    bool readOnlyAfter;
    QList<PageObjectRecord> page;            ///< written as every listed page file
    QList<int> changedRecords;               ///< which records the edit must change
    std::function<void(const QList<PageObjectRecord>&)> check; ///< the new values
};

TEST_F(PageBatchTest, EachEditChangesExactlyItsRecordsInEveryListedPageFileAndNothingElse)
{
    // Scaling: halves go to the even neighbour (100 -> 133.5 -> 134, 300 -> 400.5 -> 400).
    PageObjectRecord big = rec(1, OTText);
    // The factor is 1.335. The negative edge checks that rounding mirrors around zero, -400.5 to
    // -400, and 7 gives 9.345, so 9. The font size goes from 12 to 16.02, so 16.
    big.Left = 100;
    big.Top = 300;
    big.Right = -300;
    big.Bottom = 7;
    PageObjectRecord noFont = rec(3, OTTextbox);
    // A font size of 0 must stay 0 while the rectangle of the same record is still scaled: Left 10
    // gives 13.35, so 13.
    noFont.PageObjectFont.FontSize = 0;

    // The first two should change. The others each miss one condition: the mark in another case,
    // the mark not at the beginning, and a record of file type 1 where the changed ones have type
    // 3.
    PageObjectRecord c1Box = rec(3, OTTextbox), c1Check = rec(3, OTCheckBox), lowerCase = rec(3, OTTextbox),
                     inside = rec(3, OTTextbox), c1Text = rec(1, OTText);
    c1Box.PicID = QStringLiteral("<C1><Exercise1>");
    // Leading blanks do not hide the mark, and both places where it occurs in the field are
    // replaced.
    c1Check.PicID = QStringLiteral("  <C1><Exercise2><C1>");
    lowerCase.PicID = QStringLiteral("<c1><Exercise3>"); // begins with it, but no exact "<C1" to change
    inside.PicID = QStringLiteral("<L2><C1>");
    c1Text.PicID = QStringLiteral("<C1>");

    PageObjectRecord sound = rec(1, OTSound), otherSound = rec(1, OTSound), unsetSound = rec(1, OTSound),
                     script = rec(1, OTSoundHyperlink), link = rec(1, OTSoundHyperlink);
    // The lower-case n checks that the prefix N1 is matched without regard to case; the stored
    // letter stays as it was and just gains a "1" in front.
    sound.Text = QStringLiteral("n1U01S01.wav");
    otherSound.Text = QStringLiteral("X1U01S01.wav");
    unsetSound.Text = QString(); // never set: NUL bytes
    // For a script line the sound name sits in PicID, so that field gets the prefix in place of
    // Text.
    script.Associate = 14;
    script.PicID = QStringLiteral("N1U01S02.wav");
    // Same type and a matching name, but Associate 3 is no script line, so record 4 must stay out
    // of the changed list.
    link.Associate = 3;
    link.PicID = QStringLiteral("N1U01S03.wav");

    const QList<EditCase> cases = {
        {"scale to 908", PageBatch::ScaleTo908, false, {big, noFont}, {0, 1}, [](const QList<PageObjectRecord>& r) {
             EXPECT_EQ(r[0].Left, 134);
             EXPECT_EQ(r[0].Top, 400);
             EXPECT_EQ(r[0].Right, -400);
             EXPECT_EQ(r[0].Bottom, 9);
             EXPECT_EQ(r[0].PageObjectFont.FontSize, 16);
             // The second record keeps font size 0 but its rectangle is scaled too.
             EXPECT_EQ(r[1].PageObjectFont.FontSize, 0);
             EXPECT_EQ(r[1].Left, 13);
         }},
        {"C1 to L5", PageBatch::MoveC1ToL5, true, {c1Box, c1Check, lowerCase, inside, c1Text}, {0, 1},
         [](const QList<PageObjectRecord>& r) {
             EXPECT_EQ(trimField(r[0].PicID), QStringLiteral("<L5><Exercise1>"));
             EXPECT_EQ(trimField(r[1].PicID), QStringLiteral("<L5><Exercise2><L5>"));
         }},
        {"wave prefix", PageBatch::PrefixWaveNames(QStringLiteral("N1")), true,
         {sound, otherSound, unsetSound, script, link}, {0, 3}, [](const QList<PageObjectRecord>& r) {
             EXPECT_EQ(trimField(r[0].Text), QStringLiteral("1n1U01S01.wav"));
             EXPECT_EQ(trimField(r[3].PicID), QStringLiteral("1N1U01S02.wav"));
         }},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case, so that no edit meets files left over from the one before.
        const QString folder = QString::fromLatin1(c.name).replace(u' ', u'_') + u'/';
        const QByteArray page = PageFile::encodeRecords(c.page);
        // Three spellings of the extension, all of which must be taken as page files.
        const QStringList names{"N1U01L01.Con", "N1U01L02.can", "N1U01L03.CON"};
        for (const QString& n : names)
            writeFile(folder + n, page);
        // Files that are listed but are no page files stay as they are, whatever their size.
        const QByteArray wave = page + "RIFF";
        // Four bytes over a whole number of records: if this file were taken for a page, it would
        // appear among the errors.
        writeFile(folder + "N1U01S01.wav", wave);
        // Holds a perfectly good page, so that the extension alone keeps it from being edited.
        writeFile(folder + "N1U01L01.tit", page);
        // A page that is read-only beforehand must still be edited. Where the case asks for no
        // read-only result, it ends up writable like the other two.
        QFile::setPermissions(dir() + folder + "N1U01L02.can", QFileDevice::ReadOwner); // read-only content

        const PageBatch::Report report = PageBatch::EditPageFiles(
            dir() + folder, names + QStringList{"N1U01S01.wav", "N1U01L01.tit"}, c.edit, c.readOnlyAfter);
        EXPECT_TRUE(report.errors.isEmpty()) << report.errors.join(u'\n').toStdString();
        // Counts the three pages; the sound and the .tit file are passed over without being
        // counted or reported.
        EXPECT_EQ(report.processed, 3);
        for (const QString& n : names) {
            SCOPED_TRACE(n.toStdString());
            const QByteArray after = read(folder + n);
            EXPECT_EQ(changed(page, after), c.changedRecords);
            EXPECT_EQ(after.size(), page.size());
            c.check(PageFile::decodeRecords(after));
            EXPECT_EQ(writable(folder + n), !c.readOnlyAfter);
        }
        EXPECT_EQ(read(folder + "N1U01S01.wav"), wave);
        EXPECT_EQ(read(folder + "N1U01L01.tit"), page);
    }
}

TEST_F(PageBatchTest, RunningAnEditTwiceAppliesItTwice)
{
    PageObjectRecord r = rec(1, OTText);
    r.Left = 1000;
    writeFile("p/S1U01L01.Con", PageFile::encodeRecords({r}));
    // Nothing in a page records that it was scaled, so the second run starts from the rounded
    // 1335. The folder is given without a closing slash here, with one in the test above.
    for (int i = 0; i < 2; ++i)
        PageBatch::EditPageFiles(dir() + "p", {"S1U01L01.Con"}, PageBatch::ScaleTo908, false);
    EXPECT_EQ(records("p/S1U01L01.Con").value(0).Left, 1782); // 1000 * 1.335 = 1335, * 1.335 = 1782.2
}

TEST_F(PageBatchTest, APageFileThatCannotBeTakenWholeIsReportedByNameAndLeftUntouched)
{
    PageObjectRecord sound = rec(1, OTSound);
    sound.Text = QStringLiteral("N1U01S01.wav");
    const QByteArray good = PageFile::encodeRecords({sound, rec(1, OTText)});
    PageObjectRecord notAnObject = rec(9, OTText); // file type 9 names no page file
    PageObjectRecord tooLong = rec(1, OTSoundHyperlink);
    tooLong.Associate = 14;
    // A PicID holds 25 characters, so this name has room for exactly one more.
    tooLong.PicID = QStringLiteral("N1U01S01_with_a_long.wav"); // 24 characters: "1" + it fills 25
    PageObjectRecord full = tooLong;
    full.PicID = QStringLiteral("N1U01S01_with_a_long2.wav"); // 25: the prefix would cut it

    // The four files to be refused come first, in the order of their errors, because the loop
    // below pairs error i with file i. Some also hold a sound that could be edited, which shows
    // that a page is changed whole or not at all.
    const QList<std::pair<QString, QByteArray>> files = {
        {"N1U01L01.Con", good + "xyz"},                                   // a partial record at the end
        {"N1U01L02.Con", QByteArray(100, 'a')},                           // shorter than a record
        {"N1U01L03.Con", PageFile::encodeRecords({sound, notAnObject})}, // not page records
        {"N1U01L04.Con", PageFile::encodeRecords({sound, full})},        // an edit that would lose a character
        {"N1U01L05.Con", PageFile::encodeRecords({sound, tooLong})},     // fits: edited
        {"N1U01L06.Con", QByteArray()},                                   // empty: nothing to do
    };
    QStringList names;
    for (const auto& f : files) {
        writeFile("c/" + f.first, f.second);
        names << f.first;
    }
    const PageBatch::Report report =
        PageBatch::EditPageFiles(dir() + "c", names, PageBatch::PrefixWaveNames(QStringLiteral("N1")), true);
    ASSERT_EQ(report.errors.size(), 4) << report.errors.join(u'\n').toStdString();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(files[i].first.toStdString());
        EXPECT_TRUE(report.errors[i].contains(files[i].first));
        EXPECT_EQ(read("c/" + files[i].first), files[i].second);
        // The call asked for read-only results, so a file that is still writable was not touched
        // even in its attributes.
        EXPECT_TRUE(writable("c/" + files[i].first)) << "an untouched file keeps its attributes";
    }
    EXPECT_EQ(trimField(records("c/N1U01L05.Con").value(1).PicID), QStringLiteral("1N1U01S01_with_a_long.wav"));
    EXPECT_EQ(trimField(records("c/N1U01L05.Con").value(0).Text), QStringLiteral("1N1U01S01.wav"));
    // An empty page is neither an error nor given any content.
    EXPECT_EQ(read("c/N1U01L06.Con"), QByteArray());
    // No temporary file is left beside the pages.
    EXPECT_EQ(QDir(dir() + "c").entryList(QDir::Files).size(), files.size());
}

TEST_F(PageBatchTest, TeacherLinksAreAppendedToBothPagesAndAMissingPageIsMade)
{
    // A real image is needed, as the batch refuses a .jpg it cannot read; the second file below
    // has the right name but no picture in it.
    QImage picture(40, 300, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QDir().mkpath(dir() + "pics");
    ASSERT_TRUE(picture.save(dir() + "pics/Y4U01l01.jpg"));
    const QByteArray existing = PageFile::encodeRecords({rec(1, OTText)});
    // The student page exists already with one record, while the teacher page does not, so both
    // ways are covered: appending and making.
    writeFile("pages/Y4U01l01.Con", existing);
    writeFile("pics/Y4U01l02.jpg", "not a picture");

    const PageBatch::Report report =
        PageBatch::AddTeacherLinks(dir() + "pics", {"Y4U01l01.jpg", "Y4U01l02.jpg"}, dir() + "pages");
    ASSERT_EQ(report.errors.size(), 1);
    EXPECT_TRUE(report.errors[0].contains(QStringLiteral("Y4U01l02.jpg")));

    const QByteArray student = read("pages/Y4U01l01.Con");
    // The old record stays first, byte for byte, and the link is added behind it.
    ASSERT_EQ(student.size(), 2 * PageFile::RecordSize);
    EXPECT_EQ(student.left(PageFile::RecordSize), existing);
    const PageObjectRecord toTeacher = PageFile::decodeRecords(student)[1];
    EXPECT_EQ(toTeacher.FileType, 1);
    EXPECT_EQ(toTeacher.ObjectType, OTHyperlinkIcon);
    EXPECT_EQ(toTeacher.Left, 444);
    EXPECT_EQ(toTeacher.Top, 256);
    EXPECT_EQ(toTeacher.Right, 0);
    EXPECT_EQ(trimField(toTeacher.PicID), QStringLiteral("gototeacher"));
    EXPECT_EQ(trimField(toTeacher.PicMove), QStringLiteral("gototeachermove"));
    EXPECT_EQ(trimField(toTeacher.PicDown), QStringLiteral("gototeacherdown"));
    // The teacher page takes the student name with T as the part letter, Y4U01l01 to Y4U01T01. The
    // link names it as a picture, with an upper-case extension.
    EXPECT_EQ(trimField(toTeacher.Text), QStringLiteral("Y4U01T01.JPG"));

    const QList<PageObjectRecord> teacher = records("pages/Y4U01T01.Con");
    ASSERT_EQ(teacher.size(), 1);
    EXPECT_EQ(trimField(teacher[0].PicID), QStringLiteral("backtostudent"));
    // The way back is written with an upper-case L, although the picture's own name has a small
    // one.
    EXPECT_EQ(trimField(teacher[0].Text), QStringLiteral("Y4U01L01.JPG"));
    EXPECT_FALSE(writable("pages/Y4U01T01.Con"));
    // A picture that was refused must not leave a page behind.
    EXPECT_FALSE(QFile::exists(dir() + "pages/Y4U01l02.Con"));
}

TEST_F(PageBatchTest, SoundScriptReportListsEachSegmentOncePerPageAndCountsEveryLink)
{
    auto line = [](const char* sound, const char* start, const char* end, const char* text, int16_t associate) {
        PageObjectRecord r = rec(1, OTSoundHyperlink);
        r.Associate = associate;
        r.PicID = QString::fromLatin1(sound);
        r.PicDown = QString::fromLatin1(start);
        r.PicMove = QString::fromLatin1(end);
        r.Text = QString::fromLatin1(text);
        return r;
    };
    // The second record repeats the segment 0 to 900, so it gets no row and the text of the first
    // one stands. The unlinked record has Associate 0 and is neither listed nor counted.
    writeFile("p/T0U01l01.con", PageFile::encodeRecords({line("a.wav", "0", "900", "Hello", 14),
                                                         line("a.wav", "0", "900", "Hello again", 3),
                                                         line("a.wav", "900", "1500", "Bye", 14),
                                                         line("b.wav", "0", "10", "unlinked", 0), rec(1, OTText)}));
    // The same segment on another page gets a row again, since repeats are dropped within a page
    // and not across the report.
    writeFile("p/T0U01l02.con", PageFile::encodeRecords({line("a.wav", "0", "900", "Hello", 14)}));
    int count = 0;
    const PageBatch::Report report = PageBatch::SoundScriptReport(dir() + "p", {"T0U01l01.con", "T0U01l02.con"},
                                                                  dir() + "ScriptReport.txt", count);
    EXPECT_TRUE(report.errors.isEmpty());
    // Three linked records on the first page and one on the second; the repeated segment is
    // counted although it has no row.
    EXPECT_EQ(count, 4);
    EXPECT_EQ(read("ScriptReport.txt"), QByteArray("T0U01l01.con\ta.wav\t0\t900\tHello\r\n"
                                                   "T0U01l01.con\ta.wav\t900\t1500\tBye\r\n"
                                                   "T0U01l02.con\ta.wav\t0\t900\tHello\r\n"));
}

TEST_F(PageBatchTest, NumberedFoldersAreCopiedUnderBookNamesAndTemplatePagesNamedAfterPictures)
{
    // The new name is built from the outer folder, the numbered folder and the number in the file
    // name: C2, 3 and x7 give C2U03L07. Sounds also get a "1" in front, and the extension keeps
    // its case.
    writeFile("C2/3/x7.jpg", "picture");
    writeFile("C2/3/y12.WAV", "sound");
    writeFile("C2/3/z1.txt", "other");
    const PageBatch::Report copies = PageBatch::CopyNumberedFolders(dir() + "C2");
    EXPECT_TRUE(copies.errors.isEmpty());
    EXPECT_EQ(read("C2/C2U03L07.jpg"), QByteArray("picture"));
    EXPECT_EQ(read("C2/1C2U03L12.WAV"), QByteArray("sound"));
    EXPECT_EQ(read("C2/3/x7.jpg"), QByteArray("picture")) << "copied, not moved";
    // Two of the three files: the .txt is neither picture nor sound and is passed over.
    EXPECT_EQ(copies.written.size(), 2);

    PageObjectRecord r = rec(1, OTSound);
    // Both fields contain the template's own page name. In the new page that part is exchanged for
    // the picture's name, while the leading "1" and the extension stay.
    r.Text = QStringLiteral("1C1U01L01.wav");
    r.PicID = QStringLiteral("C1U01L01");
    writeFile("uni/C1U01L01.Con", PageFile::encodeRecords({r, rec(1, OTText)}));
    // The first picture bears the template's own name, so the list also tests that the template is
    // not spoiled by the run.
    const PageBatch::Report pages = PageBatch::PagesFromTemplate(
        dir() + "uni/C1U01L01.Con", {"C1U01L01.jpg", "C1U02L05.jpg"}, dir() + "uni");
    EXPECT_TRUE(pages.errors.isEmpty());
    const QList<PageObjectRecord> made = records("uni/C1U02L05.Con");
    ASSERT_EQ(made.size(), 2);
    EXPECT_EQ(trimField(made[0].Text), QStringLiteral("1C1U02L05.wav"));
    EXPECT_EQ(trimField(made[0].PicID), QStringLiteral("C1U02L05"));
    EXPECT_EQ(trimField(records("uni/C1U01L01.Con")[0].PicID), QStringLiteral("C1U01L01")) << "the template stays";
}

} // namespace
