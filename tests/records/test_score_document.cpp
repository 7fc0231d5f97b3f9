/*
 * Checks how a learner's score document is loaded, saved, restored and edited, from whole files
 * down to one comma-separated field of an element. The file tests go through LoadXMLFile, which
 * yields the learner's document, its backup or a fresh copy of the template, and through
 * SaveExerciseScores, which loads, changes and writes back. The path and wave tests parse XML in
 * memory and call the MSXmlAction family directly. The file tests share the ProgramState filled in
 * SetUp, the files below dir() and the messages list, whose size shows how often the learner was
 * told something. A load writes to disk too, so the order of loads, saves and planted files
 * matters.
 */
#include "FullDisk.h"
#include "TestEnv.h"

#include "core/ProgramState.h"
#include "records/ModuleXML.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace ModuleXML;

namespace {

// Tests depend on details of this text: x.wav stands in both units, "a.wav" is a part of "ba.wav",
// and Exercise3 and email are empty elements. Some tests also cut or replace it at exact
// substrings such as "<Unit05>" or "<Exercise2>0,0,4", so a change of layout here can move those
// cuts.
const QByteArray kTemplate = R"(<?xml version="1.0"?>
<Book1 Version="1.00" Date="14021010" Time="10:00:00 AM">
  <Unit01>
    <L1><P>&lt;L1&gt;</P><Exercise1>0,0,4</Exercise1><ExerciseTotal1>4</ExerciseTotal1>
      <Audio1>ba.wav,,0,1000</Audio1><Audio2>x.wav,,1200,5000</Audio2></L1>
  </Unit01>
  <Unit05>
    <L2><P>&lt;L2&gt;</P><Exercise1>0,0,4</Exercise1><Exercise2>0,0,4</Exercise2><Exercise3></Exercise3>
      <Audio1>x.wav,,0,5000</Audio1></L2>
    <L3><Exercise1>0,0,2</Exercise1></L3>
  </Unit05>
  <Info><UserName>ali</UserName><email/></Info>
</Book1>
)";

// Gives a test one learner with an empty folder and one intact template. Tests that loop over
// cases must restore that state themselves, since SetUp runs once per test and not once per case.
class ScoreDocumentTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        ProgramState& s = programState();
        s.ProgramFolder = dir() + "prog/";
        s.CurrentUser = "Ali";
        // The root tag and the unit code complete the short paths of the score records:
        // "<L2><Exercise1>" is saved at "<Book1><Unit05><L2><Exercise1>".
        s.XmlRootTag = "<Book1>";
        s.XmlFileName = "Book1.xml";
        s.UnitCode = "U05";
        s.EditionNumber = 10;
        s.PackNumber = 2;
        QDir().mkpath(dir() + "prog/Res/Ali");
        // The template lies outside the learner's folder, so a case that deletes that folder still
        // has a template to start from unless it removes this file as well.
        writeFile("prog/res/xml/Book1.xml", kTemplate);
    }
    QString docPath() const { return dir() + "prog/Res/Ali/Book1.xml"; }
    QString backupPath() const { return dir() + "prog/Res/Ali/Book1_Back.xml"; }
    // Reads through a fresh load, so the value comes from disk and not from a document the test
    // still holds. That load can itself create, restore or back up files. An empty element counts
    // as not found by MSXmlAction and would fail the expectation here, so this helper suits filled
    // elements.
    QString read(const QString& path)
    {
        QDomDocument doc;
        EXPECT_NE(LoadXMLFile(doc, "Book1.xml"), XmlLoadResult::Failed);
        QString v;
        EXPECT_TRUE(MSXmlAction(doc.childNodes(), path, v, ActionRead)) << path.toStdString();
        return v;
    }
    // A file that is missing or cannot be opened gives the same empty array as an empty file. Two
    // missing files would therefore compare equal, which is why a test may need a separate check
    // that the file exists.
    static QByteArray fileBytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(ScoreDocumentTest, FirstLoadCopiesTemplateAndKeepsBackup)
{
    ASSERT_FALSE(QFileInfo::exists(docPath()));
    QDomDocument doc;
    ASSERT_EQ(LoadXMLFile(doc, "Book1.xml"), XmlLoadResult::Loaded);
    EXPECT_EQ(doc.documentElement().tagName(), "Book1");
    // Must hold for the next comparison to mean anything, as fileBytes would return empty for both
    // files if neither had been made.
    EXPECT_TRUE(QFileInfo::exists(docPath()));
    EXPECT_EQ(fileBytes(backupPath()), fileBytes(docPath()));
}

TEST_F(ScoreDocumentTest, MissingTemplateLoadsNothing)
{
    programState().XmlFileName = "Other.xml";
    programState().DebugMode = true;
    QDomDocument doc;
    EXPECT_EQ(LoadXMLFile(doc, "Other.xml"), XmlLoadResult::Failed);
    EXPECT_TRUE(doc.documentElement().isNull());
    EXPECT_EQ(messages.size(), 1);
}

// A new learner (no document yet) whose book's template is missing or damaged: her scores cannot be
// kept, and she is told so once, in the words a learner with a damaged document hears.
TEST_F(ScoreDocumentTest, ANewLearnerWithoutAUsableTemplateIsToldOnceThatScoresAreNotSaved)
{
    struct Case {
        const char* name;
        QByteArray templ; // empty: none
    } cases[] = {
        {"the template is missing", {}},
        {"the template is damaged", "<Book1><Unit0"},
    };
    // Both cases expect a message of their own although the notice is given once per run of
    // failures: the load and save that succeed at the end of the first case come between them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(dir() + "prog/Res/Ali").removeRecursively();
        QDir().mkpath(dir() + "prog/Res/Ali");
        messages.clear();
        // The template from SetUp or from the mended end of the previous case is still there, so
        // it has to go before the case's own state is set.
        QFile::remove(dir() + "prog/res/xml/Book1.xml");
        if (!c.templ.isEmpty())
            writeFile("prog/res/xml/Book1.xml", c.templ);

        // Three rounds of a load and a save give six chances to complain, yet one message is
        // expected in total. The load and the save therefore share the memory of having told her.
        for (int i = 0; i < 3; ++i) {
            QDomDocument doc;
            EXPECT_EQ(LoadXMLFile(doc, "Book1.xml"), XmlLoadResult::Failed);
            QList<ExerciseScoreRecord> r{{"<L2><Exercise1>", 1, 0, 0}};
            SaveExerciseScores(r);
        }
        EXPECT_FALSE(QFileInfo::exists(docPath())) << "no damaged template is taken for her document";
        // An ASSERT, since messages[0] below would be out of range on an empty list.
        ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
        EXPECT_TRUE(messages[0].contains("Book1.xml")) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains("Scores of this book are not saved until it is mended"))
            << messages[0].toStdString();

        // The template mended, her document is made from it and her scores are kept.
        writeFile("prog/res/xml/Book1.xml", kTemplate);
        QList<ExerciseScoreRecord> r{{"<L2><Exercise1>", 2, 1, 0}};
        SaveExerciseScores(r);
        // The value proves the save made the document by itself: no load succeeded before it in
        // this case.
        EXPECT_EQ(read("<Book1><Unit05><L2><Exercise1>"), "2,1,0");
        EXPECT_EQ(messages.size(), 1);
        QFile::remove(docPath());
        QFile::remove(backupPath());
    }
}

TEST_F(ScoreDocumentTest, TruncatedDocumentFallsBackToLastGoodState)
{
    QList<ExerciseScoreRecord> first{{"<L2><Exercise1>", 3, 1, 0}};
    SaveExerciseScores(first); // load (backup = template), change, save
    QList<ExerciseScoreRecord> second{{"<L2><Exercise2>", 4, 0, 0}};
    SaveExerciseScores(second); // backup now holds the first change
    const QByteArray good = fileBytes(docPath());
    // Cuts 20 bytes after the start of "<Unit05>", which leaves the unit and the root unclosed, so
    // the text no longer parses.
    writeFile("prog/Res/Ali/Book1.xml", good.left(good.indexOf("<Unit05>") + 20));

    // In design mode the general error text asserted at the end comes first. Without it, as in the
    // next test, the single message is the one that names the files.
    programState().DesignMode = true;
    QDomDocument doc;
    EXPECT_EQ(LoadXMLFile(doc, "Book1.xml"), XmlLoadResult::Restored);
    EXPECT_EQ(read("<Book1><Unit05><L2><Exercise1>"), "3,1,0");
    EXPECT_EQ(read("<Book1><Unit05><L2><Exercise2>"), "0,0,4"); // the last change only is lost
    // value(0) gives an empty string when there is no message, so the comparison fails cleanly
    // instead of reading past the list.
    EXPECT_EQ(messages.value(0), "error loading XML File,Please check Log file!");
}

// The backup holds the document as it was last read (every load, and so every save, rewrites it), so
// it is older than the document:
// whatever the backup, the damaged document is kept aside under a name of its own and the learner
// hears once what became of it.
TEST_F(ScoreDocumentTest, ADamagedDocumentIsKeptAsideAndToldWhateverItsBackup)
{
    QByteArray older = kTemplate;
    // The search text includes the L2 heading because "<Exercise1>0,0,4" also stands in L1 of unit
    // 1, and replace changes every match. Only the L2 score becomes 3,1,0.
    older.replace("<L2><P>&lt;L2&gt;</P><Exercise1>0,0,4", "<L2><P>&lt;L2&gt;</P><Exercise1>3,1,0");
    QByteArray newer = older;
    newer.replace("<Exercise2>0,0,4", "<Exercise2>4,0,0");
    // The tag "<Exercise2>" is 11 characters long, so adding 14 keeps three characters of the
    // score: the text ends in "4,0", in the middle of "4,0,0".
    const QByteArray cut = newer.left(newer.indexOf("<Exercise2>") + 14);
    static const char kGarbage[] = "\x89PNG\r\n\x1a\n\0\0\x13 not a score document";
    // The array contains zero bytes, so its length must come from sizeof, less the closing zero. A
    // length found by searching for the end of the string would stop at the first zero byte.
    const QByteArray garbage(kGarbage, sizeof kGarbage - 1);
    // Good is the complete older document, Cut its first half, and Missing means no backup file is
    // written.
    enum Backup { Good, Cut, Missing };
    struct Case {
        const char* name;
        QByteArray document;
        Backup backup;
    } cases[] = {
        {"cut document, good backup", cut, Good},        {"cut document, cut backup", cut, Cut},
        {"cut document, no backup", cut, Missing},       {"garbage document, good backup", garbage, Good},
        {"garbage document, cut backup", garbage, Cut},  {"garbage document, no backup", garbage, Missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(dir() + "prog/Res/Ali").removeRecursively();
        messages.clear();
        writeFile("prog/Res/Ali/Book1.xml", c.document);
        if (c.backup == Good)
            writeFile("prog/Res/Ali/Book1_Back.xml", older);
        if (c.backup == Cut)
            writeFile("prog/Res/Ali/Book1_Back.xml", older.left(older.size() / 2));

        QDomDocument doc;
        EXPECT_EQ(LoadXMLFile(doc, "Book1.xml"), c.backup == Good ? XmlLoadResult::Restored : XmlLoadResult::StartedAnew);
        EXPECT_EQ(fileBytes(dir() + "prog/Res/Ali/Book1_Unreadable.xml"), c.document) << "the damaged document is kept";
        // Compared byte for byte: the replacement is the backup or the template as it stood, not a
        // parsed and rewritten form of it.
        EXPECT_EQ(fileBytes(docPath()), c.backup == Good ? older : kTemplate);
        ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
        EXPECT_TRUE(messages[0].contains("Book1.xml")) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains("Book1_Unreadable.xml")) << messages[0].toStdString();
        if (c.backup == Good) {
            EXPECT_TRUE(messages[0].contains("backup")) << messages[0].toStdString();
            // What the backup is: the document before its last change, not the book as last opened.
            EXPECT_TRUE(messages[0].contains("as it stood before its last change")) << messages[0].toStdString();
            EXPECT_FALSE(messages[0].contains("last opened")) << messages[0].toStdString();
        }

        // She goes on in the document in its place: nothing more is set aside, nothing more said.
        EXPECT_EQ(read("<Book1><Unit05><L2><Exercise1>"), c.backup == Good ? "3,1,0" : "0,0,4");
        // A named list is passed because SaveExerciseScores may change the paths in it, as the
        // edition 24 test shows.
        QList<ExerciseScoreRecord> r{{"<L2><Exercise2>", 1, 0, 0}};
        SaveExerciseScores(r);
        EXPECT_EQ(read("<Book1><Unit05><L2><Exercise2>"), "1,0,0");
        // The load, the save and the reads since then all found a sound document, so no second
        // file with "Unreadable" in its name may appear.
        EXPECT_EQ(QDir(dir() + "prog/Res/Ali").entryList({"*Unreadable*"}, QDir::Files),
                  QStringList{"Book1_Unreadable.xml"});
        EXPECT_EQ(messages.size(), 1);
    }
}

// When the backup cannot be put in the damaged document's place (a full disk), the document stays
// under its own name, the backup is not replaced, and the learner hears once that scores are not saved.
TEST_F(ScoreDocumentTest, ADamagedDocumentWhoseBackupCannotTakeItsPlaceStays)
{
    QByteArray older = kTemplate;
    older.replace("<L2><P>&lt;L2&gt;</P><Exercise1>0,0,4", "<L2><P>&lt;L2&gt;</P><Exercise1>3,1,0");
    // Half of the older document is unparseable, while the full text in the backup is fit to
    // restore. The full disk is thus the one obstacle in this test.
    const QByteArray cut = older.left(older.size() / 2);
    writeFile("prog/Res/Ali/Book1.xml", cut);
    writeFile("prog/Res/Ali/Book1_Back.xml", older);
    {
        // The disk counts as full while this object lives. The closing brace ends that, and the
        // files are compared after it.
        FullDisk full;
        for (int i = 0; i < 2; ++i) {
            QDomDocument doc;
            EXPECT_EQ(LoadXMLFile(doc, "Book1.xml"), XmlLoadResult::Failed);
            QList<ExerciseScoreRecord> r{{"<L2><Exercise2>", 1, 0, 0}};
            SaveExerciseScores(r);
        }
    }
    EXPECT_EQ(fileBytes(docPath()), cut);
    // If the failed load had copied the damaged document over the backup, the last readable scores
    // would be gone. The restore further down depends on this file being untouched.
    EXPECT_EQ(fileBytes(backupPath()), older);
    // The exact list also rules out a half-written temporary file and an early "Unreadable" copy.
    // The listing is sorted by name, and "." sorts before "_", hence this order.
    EXPECT_EQ(QDir(dir() + "prog/Res/Ali").entryList(QDir::Files), (QStringList{"Book1.xml", "Book1_Back.xml"}));
    ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
    EXPECT_TRUE(messages[0].contains("not saved")) << messages[0].toStdString();

    // With room again the backup takes its place and the damaged document is kept.
    QDomDocument doc;
    EXPECT_EQ(LoadXMLFile(doc, "Book1.xml"), XmlLoadResult::Restored);
    EXPECT_EQ(fileBytes(dir() + "prog/Res/Ali/Book1_Unreadable.xml"), cut);
    EXPECT_EQ(fileBytes(docPath()), older);
    // One message for the run of failures and one for the restore that followed.
    EXPECT_EQ(messages.size(), 2);
}

TEST_F(ScoreDocumentTest, UnreadableDocumentWithoutGoodBackupIsKeptAsideAndStartedAnew)
{
    // This text is well formed and has the right root, so the document type declaration is what
    // makes the load refuse it. A parse error is covered by the truncated case.
    const QByteArray doctype = R"(<?xml version="1.0"?>
<!DOCTYPE Book1 [<!ENTITY e SYSTEM "file:///etc/passwd">]>
<Book1><Unit05><L2><Exercise1>&e;</Exercise1></L2></Unit05></Book1>)";
    // "<Unit05>" takes 8 characters, so 12 ends the text in the indentation of the next line, with
    // the unit and the root still open.
    const QByteArray truncated = kTemplate.left(kTemplate.indexOf("<Unit05>") + 12);
    struct Case {
        const char* name;
        QByteArray document;
        QByteArray backup; // empty: none
    } cases[] = {
        {"a document type declaration is refused", doctype, {}},
        {"a truncated document whose backup is truncated too", truncated, "<Book1><Unit0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(dir() + "prog/Res/Ali").removeRecursively();
        messages.clear();
        writeFile("prog/Res/Ali/Book1.xml", c.document);
        if (!c.backup.isEmpty())
            writeFile("prog/Res/Ali/Book1_Back.xml", c.backup);
        // An earlier unreadable document is never overwritten: this one takes the next name.
        writeFile("prog/Res/Ali/Book1_Unreadable.xml", "earlier");

        QDomDocument doc;
        EXPECT_EQ(LoadXMLFile(doc, "Book1.xml"), XmlLoadResult::StartedAnew);
        EXPECT_EQ(doc.documentElement().tagName(), "Book1");
        // With "Book1_Unreadable.xml" taken, the number 2 goes before the extension. The message
        // must name this file and not the earlier one.
        EXPECT_EQ(fileBytes(dir() + "prog/Res/Ali/Book1_Unreadable2.xml"), c.document);
        EXPECT_EQ(fileBytes(dir() + "prog/Res/Ali/Book1_Unreadable.xml"), "earlier");
        EXPECT_EQ(fileBytes(docPath()), kTemplate);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains("Book1_Unreadable2.xml")) << messages[0].toStdString();

        // The learner goes on in the new document and is not told again.
        QList<ExerciseScoreRecord> r{{"<L2><Exercise1>", 1, 0, 0}};
        SaveExerciseScores(r);
        EXPECT_EQ(read("<Book1><Unit05><L2><Exercise1>"), "1,0,0");
        EXPECT_EQ(messages.size(), 1);
    }
}

TEST_F(ScoreDocumentTest, WithNoTemplateToStartFromAnUnreadableDocumentStaysAndIsToldOnce)
{
    const QByteArray damaged = kTemplate.left(kTemplate.indexOf("<Unit05>") + 12);
    struct Case {
        const char* name;
        QByteArray templ; // empty: none
    } cases[] = {
        {"the template is damaged too", "<Book1><Unit0"},
        {"the template is missing", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(dir() + "prog/Res/Ali").removeRecursively();
        messages.clear();
        writeFile("prog/Res/Ali/Book1.xml", damaged);
        // A backup that does not parse rules out a restore, so the template decides what happens.
        writeFile("prog/Res/Ali/Book1_Back.xml", "<Book1><Unit0");
        QFile::remove(dir() + "prog/res/xml/Book1.xml");
        if (!c.templ.isEmpty())
            writeFile("prog/res/xml/Book1.xml", c.templ);

        // Score after score (in a Corvane pack every sound played is one): nothing more is set aside.
        for (int i = 0; i < 3; ++i) {
            QDomDocument doc;
            EXPECT_EQ(LoadXMLFile(doc, "Book1.xml"), XmlLoadResult::Failed);
            QList<ExerciseScoreRecord> r{{"<L2><Exercise1>", 1, 0, 0}};
            SaveExerciseScores(r);
        }
        // Setting the document aside before a replacement is at hand would leave the learner with
        // no document under its own name, and repeated loads could pile up copies.
        EXPECT_EQ(QDir(dir() + "prog/Res/Ali").entryList({"*Unreadable*"}, QDir::Files), QStringList());
        EXPECT_EQ(fileBytes(docPath()), damaged) << "the learner's document is where it was";
        ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
        EXPECT_FALSE(messages[0].contains("started")) << "no new document is started: " << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains("not saved")) << messages[0].toStdString();

        // Once the template is mended, the document is set aside and a new one started: said once.
        writeFile("prog/res/xml/Book1.xml", kTemplate);
        QDomDocument doc;
        EXPECT_EQ(LoadXMLFile(doc, "Book1.xml"), XmlLoadResult::StartedAnew);
        EXPECT_EQ(fileBytes(dir() + "prog/Res/Ali/Book1_Unreadable.xml"), damaged);
        EXPECT_EQ(fileBytes(docPath()), kTemplate);
        // The first message belongs to the failures and the second to the new start. The ASSERT
        // guards the access to messages[1].
        ASSERT_EQ(messages.size(), 2);
        EXPECT_TRUE(messages[1].contains("a new score document is started")) << messages[1].toStdString();
    }
}

TEST_F(ScoreDocumentTest, SavesOnAFullDiskKeepTheOldDocumentAndTellTheLearnerOnce)
{
    QList<ExerciseScoreRecord> first{{"<L2><Exercise1>", 3, 1, 0}};
    SaveExerciseScores(first);
    // Taken after a successful save, so the comparison below covers real scores and not just a
    // copy of the template.
    const QByteArray before = fileBytes(docPath());
    ASSERT_TRUE(before.contains("3,1,0"));
    {
        FullDisk full;
        // Both records would change the document. Finding the old bytes afterwards shows that
        // neither reached the file, not even the first of the two.
        QList<ExerciseScoreRecord> second{{"<L2><Exercise1>", 4, 0, 0}, {"<L2><Exercise2>", 2, 2, 0}};
        SaveExerciseScores(second);
        SaveExerciseScores(second);
    }
    EXPECT_EQ(fileBytes(docPath()), before);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("The score document Book1.xml could not be saved")) << messages[0].toStdString();
    const QStringList leftovers = QDir(dir() + "prog/Res/Ali").entryList(QDir::Files);
    EXPECT_EQ(leftovers, (QStringList{"Book1.xml", "Book1_Back.xml"})) << "no partial file is left behind";

    // Once saving works again, a later failure is told again.
    QList<ExerciseScoreRecord> third{{"<L2><Exercise1>", 5, 0, 0}};
    SaveExerciseScores(third);
    EXPECT_EQ(read("<Book1><Unit05><L2><Exercise1>"), "5,0,0");
    {
        FullDisk full;
        // Writes 3,1,0 over 5,0,0. The final read would show 3,1,0 if any of this failed save had
        // reached the document.
        SaveExerciseScores(first);
    }
    EXPECT_EQ(messages.size(), 2);
    EXPECT_EQ(read("<Book1><Unit05><L2><Exercise1>"), "5,0,0");
}

TEST_F(ScoreDocumentTest, FirstCopyOfTheTemplateOnAFullDiskLoadsNothingAndSaysSo)
{
    QDomDocument doc;
    {
        FullDisk full;
        // The disk fills before the learner has any document, so there is nothing to fall back on:
        // the load must report Failed and leave doc without a root.
        EXPECT_EQ(LoadXMLFile(doc, "Book1.xml"), XmlLoadResult::Failed);
    }
    EXPECT_TRUE(doc.documentElement().isNull());
    // A partly written copy under this name would be taken for a damaged document at the next
    // load.
    EXPECT_FALSE(QFileInfo::exists(docPath()));
    EXPECT_EQ(messages.size(), 1);
}

// No file is involved: the walk starts at the child nodes of a document parsed in memory, so the
// path begins with the root tag.
TEST_F(ScoreDocumentTest, PathWalkRules)
{
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(kTemplate));
    // Tags match without regard to case, text after the last tag is ignored, and entities come
    // back decoded, so "&lt;L1&gt;" reads as "<L1>". An empty element and an absent one give the
    // same answer.
    struct Case {
        const char* path;
        bool found;
        const char* value;
    } cases[] = {
        {"<Book1><Unit05><L2><Exercise2>", true, "0,0,4"},
        {"<BOOK1><UNIT05><l2><exercise2>", true, "0,0,4"}, // case aside
        {"<Book1><Unit05><L2><Exercise3>", false, ""},     // empty element is not found
        {"<Book1><Unit05><L2><Exercise9>", false, ""},
        {"<Book1><Unit05><L2><Exercise2>trailing", true, "0,0,4"},
        {"<Book1><Unit01><L1><P>", true, "<L1>"},
    };
    for (const Case& c : cases) {
        QString v;
        EXPECT_EQ(MSXmlAction(doc.childNodes(), c.path, v, ActionRead), c.found) << c.path;
        if (c.found)
            EXPECT_EQ(v, c.value) << c.path;
    }
    // The blanks around the value test trimming: after a write and a read, 7,1,0 comes back
    // without them.
    QString v = "  7,1,0 ";
    ASSERT_TRUE(MSXmlAction(doc.childNodes(), "<Book1><Unit05><L3><Exercise1>", v, ActionWrite));
    QString back;
    MSXmlAction(doc.childNodes(), "<Book1><Unit05><L3><Exercise1>", back, ActionRead);
    EXPECT_EQ(back, "7,1,0");
}

// MSXmlActionNew differs from MSXmlAction in two ways: it finds an empty element, so a blank
// profile field can be read and filled, and it demands the exact case of the tag names.
TEST_F(ScoreDocumentTest, EmptyElementRuleOfProfileFields)
{
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(kTemplate));
    // Starts non-empty, so the empty string expected later proves that a read stored it.
    QString v = "x";
    EXPECT_FALSE(MSXmlAction(doc.childNodes(), "<Book1><Info><email>", v, ActionRead));
    EXPECT_FALSE(MSXmlActionNew(doc.childNodes(), "<Book1><Info><EMAIL>", v, ActionRead)); // exact case
    ASSERT_TRUE(MSXmlActionNew(doc.childNodes(), "<Book1><Info><email>", v, ActionRead));
    EXPECT_EQ(v, "");
    v = " a@b.c ";
    ASSERT_TRUE(MSXmlActionNew(doc.childNodes(), "<Book1><Info><email>", v, ActionWrite));
    QString back;
    // The element now has text, so MSXmlAction finds it where it returned false at the start.
    ASSERT_TRUE(MSXmlAction(doc.childNodes(), "<Book1><Info><email>", back, ActionRead));
    EXPECT_EQ(back, "a@b.c");
}

// The walk enters the first L1 and does not turn back to the second when Exercise2 is missing
// there. A repeated page is therefore out of reach of a path.
TEST_F(ScoreDocumentTest, FirstPageElementOfANameIsTheOnlyOneUsed)
{
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(QByteArray("<R><Unit01><L1><Exercise1>1,0,0</Exercise1></L1>"
                                          "<L1><Exercise2>2,0,0</Exercise2></L1></Unit01></R>")));
    QString v;
    EXPECT_FALSE(MSXmlAction(doc.childNodes(), "<R><Unit01><L1><Exercise2>", v, ActionRead));
}

// Fields are counted from 1, the file name being the first. Writing past the end fills the gap
// with empty fields: field 3 of "x.wav" set to 5 gives "x.wav,,5".
TEST_F(ScoreDocumentTest, WaveFieldActions)
{
    struct Case {
        const char* text;
        int16_t action;
        const char* newValue;
        const char* textAfter;
        const char* read;
    } cases[] = {
        {"x.wav,True,1200,5000", ActionWriteField4, "5100", "x.wav,True,1200,5100", ""},
        {"x.wav,True,1200,5000", ActionWriteField3, "1300", "x.wav,True,1300,5000", ""},
        {"x.wav,,1200,5000", ActionWriteField2, "True", "x.wav,True,1200,5000", ""},
        {"x.wav,True,1200", ActionWriteField4, "900", "x.wav,True,1200,900", ""},
        {"x.wav", ActionWriteField3, "5", "x.wav,,5", ""},
        {"x.wav,True,1200,5000", ActionReadField2, "", "x.wav,True,1200,5000", "True"},
        {"x.wav,True,1200,5000", ActionReadField3, "", "x.wav,True,1200,5000", "1200"},
        {"x.wav,True,1200,5000", ActionReadField4, "", "x.wav,True,1200,5000", "5000"},
        {"x.wav,True,1200", ActionReadField4, "", "x.wav,True,1200", ""},
    };
    for (const Case& c : cases) {
        QDomDocument doc;
        ASSERT_TRUE(doc.setContent(QByteArray("<R><Unit01><L1><Audio1>") + c.text + "</Audio1></L1></Unit01></R>"));
        QString search = "x.wav";
        // Carries the new value in for a write and the field's value out for a read.
        QString nv = c.newValue;
        ASSERT_TRUE(MSXmlActionWave(doc.childNodes(), "<R><Unit01>", search, nv, c.action)) << c.text;
        QString after;
        MSXmlAction(doc.childNodes(), "<R><Unit01><L1><Audio1>", after, ActionRead);
        EXPECT_EQ(after, c.textAfter) << c.text << " action " << c.action;
        // An empty expectation means the value is not compared. For the missing fourth field, the
        // success of the call and the unchanged text are what is checked.
        if (*c.read)
            EXPECT_EQ(nv, c.read);
    }
}

TEST_F(ScoreDocumentTest, WaveSearchTakesFirstTextInDocumentOrder)
{
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(kTemplate));
    // The search matches a part of the text, so "a.wav" is found inside "ba.wav,,0,1000", and
    // field 4 of that text is 1000.
    QString search = "a.wav", nv;
    ASSERT_TRUE(MSXmlActionWave(doc.childNodes(), "<Book1><Unit05>", search, nv, ActionReadField4));
    EXPECT_EQ(nv, "1000"); // ba.wav of unit 1, whatever the path says
    search = "nothing.wav";
    EXPECT_FALSE(MSXmlActionWave(doc.childNodes(), "<Book1><Unit05>", search, nv, ActionReadField4));
}

TEST_F(ScoreDocumentTest, HelpersOfPathsAndFields)
{
    // A piece ends at its ">". Text after the last one is dropped, while blanks before a tag stay
    // with that tag's piece.
    EXPECT_EQ(SplitXmlPath("<A><B>x"), (QStringList{"<A>", "<B>"}));
    EXPECT_EQ(SplitXmlPath("<L2>  <Exercise2>  "), (QStringList{"<L2>", "  <Exercise2>"}));
    EXPECT_EQ(StripAngleBrackets("<R><Unit05>"), "RUnit05");
    EXPECT_EQ(GetCsvFieldValue(1, "3,1,0"), 3);
    EXPECT_EQ(GetCsvFieldValue(2, "3,1,0"), 1);
    EXPECT_EQ(GetCsvFieldValue(3, "3,1,0"), 0);
    // An absent field and one that is no number both give nullopt, which keeps them apart from a
    // real score of 0.
    EXPECT_EQ(GetCsvFieldValue(4, "3,1,0"), std::nullopt);
    EXPECT_EQ(GetCsvFieldValue(1, "x,1,0"), std::nullopt);
}

TEST_F(ScoreDocumentTest, ExerciseScoresOfAPage)
{
    // The first path ends in blanks and must still find its element. The third names the empty
    // Exercise3, whose failure must not stop the other two from being saved.
    QList<ExerciseScoreRecord> r{{"<L2><Exercise1>          ", 3, 1, 0}, {"<L2><Exercise2>", 4, 0, 0},
                                 {"<L2><Exercise3>", 1, 1, 1}};
    programState().DebugMode = true;
    SaveExerciseScores(r);
    EXPECT_EQ(read("<Book1><Unit05><L2><Exercise1>"), "3,1,0");
    EXPECT_EQ(read("<Book1><Unit05><L2><Exercise2>"), "4,0,0");
    // The empty exercise element is not written and the author hears of it in debug mode.
    EXPECT_EQ(messages, QStringList{"Error writing XML File"});
    // Survives the next load (a "restart") and the backup is the saved state.
    EXPECT_EQ(read("<Book1><Unit01><L1><Exercise1>"), "0,0,4");
}

// In this edition a record may name a page alone. "<L3>" with its trailing blanks becomes
// "<L3><Exercise1>" in the caller's own list, while a path that already names an exercise stays as
// it is.
TEST_F(ScoreDocumentTest, Edition24WritesIntoThePagesFirstExercise)
{
    programState().EditionNumber = 24;
    QList<ExerciseScoreRecord> r{{"<L3>                     ", 2, 0, 0}, {"<L2><Exercise1>", 1, 0, 0}};
    SaveExerciseScores(r);
    EXPECT_EQ(r[0].ExercisePath, "<L3><Exercise1>");
    EXPECT_EQ(r[1].ExercisePath, "<L2><Exercise1>");
    EXPECT_EQ(read("<Book1><Unit05><L3><Exercise1>"), "2,0,0");
}

// A reset differs from a save in that it makes no document when there is none. Where one exists it
// writes 0,0,0, not the template's 0,0,4.
TEST_F(ScoreDocumentTest, ResetCreatesNoDocumentAndResetsGroups)
{
    ResetExerciseScores({"<L2><Exercise1>"});
    EXPECT_FALSE(QFileInfo::exists(docPath()));
    QList<ExerciseScoreRecord> r{{"<L2><Exercise1>", 3, 1, 0}, {"<L2><Exercise2>", 4, 0, 0}};
    SaveExerciseScores(r);
    // Blanks on both sides of a path are ignored, and L9, which unit 5 does not have, does not
    // keep the other path from being reset.
    ResetExerciseScores({"  <L2><Exercise1>  ", "<L9><Exercise1>"});
    EXPECT_EQ(read("<Book1><Unit05><L2><Exercise1>"), "0,0,0");
    EXPECT_EQ(read("<Book1><Unit05><L2><Exercise2>"), "4,0,0");
}

TEST_F(ScoreDocumentTest, ListeningRecordsOnlyInCorvanePacks)
{
    const int32_t ms = 2500;
    SetSoundPlayedFlag("x.wav", 0);
    AddListenedTime("x.wav", ms);
    EXPECT_FALSE(QFileInfo::exists(docPath())); // not even loaded outside the Corvane packs

    // With this pack number the two calls do take effect. The flag sets field 2 to True, and the
    // listened time is added to field 3: 1200 + 2500 = 3700.
    programState().PackNumber = 6;
    SetSoundPlayedFlag(" x.wav ", 0);
    AddListenedTime("x.wav", ms);
    // The sound is used in units 1 and 5: unit 1 comes first in the document and takes it.
    EXPECT_EQ(read("<Book1><Unit01><L1><Audio2>"), "x.wav,True,3700,5000");
    EXPECT_EQ(read("<Book1><Unit05><L2><Audio1>"), "x.wav,,0,5000");

    programState().DebugMode = true;
    AddListenedTime("missing.wav", ms);
    // Comparing the whole list also shows that the earlier calls, which found their sound, added
    // no message.
    EXPECT_EQ(messages, QStringList{"Error Reading XML File"});
}

// The first call creates Unit07 with page L4. The second finds the unit and appends another L4
// without looking for an existing one, so a caller that wants no duplicate has to check first.
TEST_F(ScoreDocumentTest, AddExercisePageAppendsPageAndUnit)
{
    QDomDocument doc;
    ASSERT_EQ(LoadXMLFile(doc, "Book1.xml"), XmlLoadResult::Loaded);
    // The result is false although the page is added and saved, so false must not be read as a
    // failure here.
    EXPECT_FALSE(AddExercisePage(doc, "Unit07", "<L4><Exercise1>", 6));
    EXPECT_FALSE(AddExercisePage(doc, "Unit07", "<L4><Exercise1>", 6));
    // Each read loads the file again, which shows that AddExercisePage wrote the document and did
    // not just change doc. The count 6 appears twice, as the third score field and as the exercise
    // total.
    EXPECT_EQ(read("<Book1><Unit07><L4><Exercise1>"), "0,0,6");
    EXPECT_EQ(read("<Book1><Unit07><L4><ExerciseTotal1>"), "6");
    EXPECT_EQ(read("<Book1><Unit07><L4><P>"), "<L4>");
    QDomDocument again;
    ASSERT_EQ(LoadXMLFile(again, "Book1.xml"), XmlLoadResult::Loaded);
    // Both pages are counted inside the first Unit07, so the second call reused the unit. The
    // reads above reach the first of the two pages.
    EXPECT_EQ(again.documentElement().firstChildElement("Unit07").elementsByTagName("L4").size(), 2);
}

} // namespace
