/*
 * Loads and saves pages through a page model on real files in a test folder, then checks the
 * records, the files left behind and the messages shown. Records are encoded into loose files or
 * packed into an archive, SetObjectProperties gathers them into PageObjects, and SaveObjects2File
 * splits them back into one file per file type. Author files (Con, Can) belong in the content
 * folder and learner files (var, Cav) in the user folder. PageKey names the files, while
 * DesignMode and PageFileTypes decide which of them may be written, so tests set these before they
 * load or save.
 */
#include "TestEnv.h"

#include "core/ProgramState.h"
#include "content/ArchivePacker.h"
#include "page/PageModel.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <gtest/gtest.h>

namespace {

// Builds a box 50 wide and 30 high. Tests give each record its own left value and later use it to
// tell which records survived and in what order.
PageObjectRecord rec(uint8_t fileType, uint8_t type, int32_t left, const QString& text = QString())
{
    PageObjectRecord r;
    r.FileType = fileType;
    r.ObjectType = type;
    r.Left = left;
    r.Top = 10;
    r.Right = left + 50;
    r.Bottom = 40;
    r.Text = text;
    return r;
}

// File types 1 to 4 stand for Con, var, Can and Cav, in that order. Each test gets its own model
// and starts with no archive and no page files.
class PageModelTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        ProgramState& s = programState();
        s.TempFolder = dir() + "tmp/";
        s.ProgramFolder = dir() + "prog/";
        s.CurrentUser = QStringLiteral("default");
        s.EditionNumber = 10;
        s.PackNumber = 2;
        for (const char* d : {"tmp", "prog/Res/UNI", "prog/Res/default", "src"})
            QDir().mkpath(dir() + d);
        model.PageKey = QStringLiteral("B1U01A01");
    }

    /// Packs the page archive ("index.COX" + "Joined.COD") from the members put so far.
    void makeArchive()
    {
        // With nothing put so far, an unrelated member is packed. That yields a readable archive
        // which holds nothing for the tested page, a different case from having no archive.
        if (members.isEmpty())
            putMember("other.Con", {rec(1, 7, 1)});
        const Packer::Result r =
            Packer::JoinPageFiles(dir() + "src", members, dir() + "prog/Res/UNI", Packer::Options{});
        ASSERT_TRUE(r.ok) << r.error.toStdString();
    }
    // Writes the member to the source folder and queues its name; it reaches the archive when
    // makeArchive runs, so put all members first.
    void putMember(const QString& name, const QList<PageObjectRecord>& records)
    {
        writeFile("src/" + name, PageFile::encodeRecords(records));
        members.append(name);
    }
    /// "uni": the content folder of author files; "user": the learner's folder.
    QString filePath(const QString& folder, const QString& ext) const
    {
        return dir() + (folder == "uni" ? "prog/Res/UNI" : "prog/Res/default") + "/B1U01A01." + ext;
    }
    void writeRecords(const QString& folder, const QString& ext, const QList<PageObjectRecord>& records)
    {
        // writeFile takes a path relative to the test folder, so the leading dir() is cut off the
        // full path.
        writeFile(filePath(folder, ext).mid(dir().size()), PageFile::encodeRecords(records));
    }
    QList<PageObjectRecord> readBack(const QString& path)
    {
        // The result of the read is dropped, so callers notice a failed read by the number or
        // content of the records.
        QList<PageObjectRecord> out;
        Page::readPageFile(path, out);
        return out;
    }

    Page::PageModel model;
    QStringList members;
};

} // namespace

TEST_F(PageModelTest, PageWithoutFilesIsEmptyAndWithOnlyVarHasTheLearnersObjects)
{
    model.SetObjectProperties();
    EXPECT_TRUE(model.PageObjects.isEmpty());

    writeRecords("user", "var", {rec(2, 5, 1), rec(2, 2, 2, "note")});
    model.SetObjectProperties();
    ASSERT_EQ(model.PageObjects.size(), 2);
    EXPECT_EQ(trimField(model.PageObjects[1].Text), QStringLiteral("note"));
}

TEST_F(PageModelTest, LearnerModeTakesAuthorFilesFromTheArchiveAndDropsSelectBoxes)
{
    // Type 16 is a select box, which a learner must not get. Lefts 1 and 3 remain, followed by the
    // learner's own 4: author objects come before learner objects.
    putMember("B1U01A01.Con", {rec(1, 0, 1), rec(1, 16, 2), rec(1, 8, 3)});
    makeArchive();
    writeRecords("user", "var", {rec(2, 6, 4)});
    model.SetObjectProperties();
    ASSERT_EQ(model.PageObjects.size(), 3);
    EXPECT_EQ(model.PageObjects[0].Left, 1);
    EXPECT_EQ(model.PageObjects[1].Left, 3);
    EXPECT_EQ(model.PageObjects[2].Left, 4);
    // An archive member is unpacked to this name in the temporary folder before it is read, so a
    // leftover here would mean the load did not tidy up.
    EXPECT_FALSE(QFileInfo::exists(dir() + "tmp/Temp134~5.Con")) << "the temporary copy is deleted";
    EXPECT_TRUE(QFileInfo::exists(filePath("user", "var"))) << "the learner's file stays";
}

TEST_F(PageModelTest, DesignModeReadsAuthorFilesDirectlyAndKeepsSelectBoxes)
{
    // No archive is made here, so the two objects can come from nowhere but the loose file in the
    // content folder.
    programState().DesignMode = true;
    writeRecords("uni", "Con", {rec(1, 16, 2), rec(1, 8, 3)});
    model.SetObjectProperties();
    ASSERT_EQ(model.PageObjects.size(), 2);
    EXPECT_EQ(model.PageObjects[0].ObjectType, 16);
    EXPECT_FALSE(model.CheckReadonly);
}

TEST_F(PageModelTest, CorvanePacksDropTheSecondMoviePlayer)
{
    programState().PackNumber = 6;
    PageObjectRecord movie = rec(1, 1, 1);
    // The trailing spaces are deliberate: the name must match although it is padded, as text in a
    // fixed-size record can be.
    movie.PicID = QStringLiteral("MovieI2  ");
    PageObjectRecord other = rec(1, 1, 2);
    other.PicID = QStringLiteral("MovieI1");
    putMember("B1U01A01.Con", {movie, other});
    makeArchive();
    model.SetObjectProperties();
    ASSERT_EQ(model.PageObjects.size(), 1);
    EXPECT_EQ(model.PageObjects[0].Left, 2);
}

TEST_F(PageModelTest, PartialRecordAndUnknownTypeLoadWhatTheyCan)
{
    // An unknown object type is no reason to drop a record. The 600 bytes appended next are less
    // than one 1244-byte record, so they must not become a third object.
    QByteArray data = PageFile::encodeRecords({rec(2, 99, 1), rec(2, 7, 2)});
    data.append(QByteArray(600, 'x'));
    writeFile("prog/Res/default/B1U01A01.var", data);
    model.SetObjectProperties();
    ASSERT_EQ(model.PageObjects.size(), 2);
    EXPECT_EQ(model.PageObjects[0].ObjectType, 99);
}

TEST_F(PageModelTest, SaveWritesOnlyTheFilesTheModeAllows)
{
    // One save: the mode, the file types the page currently shows, and which of the four files
    // must exist afterwards.
    struct Case {
        bool design;
        std::array<uint8_t, 3> types;
        bool con, var, can, cav;
    };
    // Author files need design mode, and var or Can is written depending on which one the middle
    // type names. In learner mode with types 1, 3, 4 just Cav is left: the key is shown but must
    // not be stored.
    const Case cases[] = {
        {false, {1, 2, 4}, false, true, false, true},
        {false, {1, 3, 4}, false, false, false, true},
        {true, {1, 2, 4}, true, true, false, true},
        {true, {1, 3, 4}, true, false, true, true},
    };
    for (const Case& c : cases) {
        // Files from the previous case are removed first, so a file found afterwards was written
        // by this save.
        for (const char* folder : {"uni", "user"})
            for (const char* ext : {"Con", "var", "Can", "Cav"})
                QFile::remove(filePath(folder, ext));
        programState().DesignMode = c.design;
        model.PageFileTypes = c.types;
        // One record for each file type, so every file would have something to store and the mode
        // alone decides.
        model.PageObjects = {rec(1, 0, 1), rec(2, 5, 2), rec(3, 18, 3), rec(4, 18, 4)};
        model.SaveObjects2File();
        // types[1] is cast to int because a uint8_t would be printed as a character in the failure
        // text.
        EXPECT_EQ(QFileInfo::exists(filePath("uni", "Con")), c.con) << c.design << int(c.types[1]);
        EXPECT_EQ(QFileInfo::exists(filePath("user", "var")), c.var) << c.design << int(c.types[1]);
        EXPECT_EQ(QFileInfo::exists(filePath("uni", "Can")), c.can) << c.design << int(c.types[1]);
        EXPECT_EQ(QFileInfo::exists(filePath("user", "Cav")), c.cav) << c.design << int(c.types[1]);
    }
}

TEST_F(PageModelTest, SaveSkipsRemovedAndForeignRecordsAndLeavesTheMarksOutOfTheFileOnly)
{
    PageObjectRecord removed = rec(2, 5, 1);
    removed.Lock = VbTrue;
    PageObjectRecord kept = rec(2, 6, 2);
    kept.Selected = 1;
    kept.Reserved = QByteArray(23, 'r');
    // File type 9 belongs to none of the four files, so that record must be written nowhere.
    model.PageObjects = {removed, kept, rec(9, 5, 3)};
    model.SaveObjects2File();
    const QList<PageObjectRecord> var = readBack(filePath("user", "var"));
    ASSERT_EQ(var.size(), 1);
    EXPECT_EQ(var[0].Left, 2);
    EXPECT_EQ(var[0].Selected, 0);
    EXPECT_EQ(var[0].Reserved, QByteArray(23, 'r'));
    EXPECT_EQ(model.PageObjects[1].Selected, 1) << "the page keeps the author's mark until it is used";
    EXPECT_FALSE(QFileInfo::exists(filePath("user", "Cav"))) << "a page without exercises gets no answer file";
    const QStringList leftovers = QDir(dir() + "prog/Res/default").entryList(QDir::Files);
    // The var file must be the sole file in the folder, so a save may not leave a temporary file
    // behind either.
    EXPECT_EQ(leftovers.size(), 1) << leftovers.join(',').toStdString();
    model.PageObjects[1].Lock = VbTrue; // the learner removes her last object
    model.SaveObjects2File();
    // If an empty result were not written, the old file would stay and the removed object would
    // return on the next load.
    EXPECT_EQ(QFileInfo(filePath("user", "var")).size(), 0) << "a file is written even when empty";
}

TEST_F(PageModelTest, SavedRecordsComeBackByteForByte)
{
    QByteArray original;
    for (int i = 0; i < 3; ++i) {
        // Filling a whole 1244-byte record with one letter gives every field an odd value, so a
        // byte that is lost, reset or reformatted on the way shows up in the final comparison.
        QByteArray r(1244, char('a' + i));
        r[0] = char(2);
        // Bytes 1176 and 1177 hold Lock and byte 1220 holds Selected. They must be zero, because a
        // save skips removed records and clears marks, which would change the bytes for a valid
        // reason.
        r[1176] = 0;
        r[1177] = 0; // not removed
        r[1220] = 0; // not selected
        original.append(r);
    }
    writeFile("prog/Res/default/B1U01A01.var", original);
    model.SetObjectProperties();
    ASSERT_EQ(model.PageObjects.size(), 3);
    model.SaveObjects2File();
    QFile f(filePath("user", "var"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), original);
}

TEST_F(PageModelTest, ReadOnlyAuthorFileIsLeftAloneWithAMessageOnlyWhenNotTicked)
{
    programState().DesignMode = true;
    writeRecords("uni", "Con", {rec(1, 5, 1)});
    // The protection must be in place before the load, since loading sets CheckReadonly from the
    // file.
    QFile::setPermissions(filePath("uni", "Con"), QFile::ReadOwner | QFile::ReadGroup);
    model.SetObjectProperties();
    EXPECT_TRUE(model.CheckReadonly);
    // Gives the page a change to store; without one a save has nothing to write and the protection
    // would not be tested.
    model.PageObjects.append(rec(1, 6, 2));
    model.SaveObjects2File();
    EXPECT_EQ(readBack(filePath("uni", "Con")).size(), 1);
    // The change stays on the page; the author is told once per page that only Save stores it.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("only Save stores them"));
    model.SaveObjects2File();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(model.PageObjects.size(), 2);
    EXPECT_EQ(model.CheckReadonlyForeColor, 255);

    // Clearing the tick asks for a write, but the file itself is still protected. The save must
    // leave it alone and say so with a different message.
    model.CheckReadonly = false;
    model.SaveObjects2File();
    EXPECT_EQ(readBack(filePath("uni", "Con")).size(), 1);
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[1], QStringLiteral("File Is Readonly and can't be save!"));
    EXPECT_EQ(model.CheckReadonlyForeColor, 65280);
}

TEST_F(PageModelTest, SmallScreenModeNeverChangesStoredCoordinates)
{
    programState().SmallScreenMode = true;
    writeRecords("user", "var", {rec(2, 5, 100)});
    // Repeated visits expose a scaling error that builds up: if stored values were reduced each
    // time, Left would go from 100 to 70, 49 and 34.
    for (int visit = 0; visit < 3; ++visit) {
        model.PageObjects.clear();
        model.SetObjectProperties();
        model.SaveObjects2File();
    }
    const QList<PageObjectRecord> var = readBack(filePath("user", "var"));
    ASSERT_EQ(var.size(), 1);
    EXPECT_EQ(var[0].Left, 100);
    EXPECT_EQ(var[0].Right, 150);
    // Screen points are turned back into page units by dividing by 0.7: 70 / 0.7 = 100 and 7 / 0.7
    // = 10.
    EXPECT_EQ(Page::toRecordPoint(70, 7), QPoint(100, 10));
}

TEST_F(PageModelTest, AnswerFileGoesOnlyWhenTheArchiveSurelyLacksTheKey)
{
    programState().AnswerCheckEnabled = true;
    int created = 0;
    // Replaces the creation of a new answer file with a counter, so the test can tell that none
    // was asked for.
    model.CreateCavFile = [&](const QString&) { ++created; };

    // There is no archive to read: the learner's answers stay, and nothing is made up.
    writeRecords("user", "Cav", {rec(4, 18, 1, "my answer")});
    model.SetObjectProperties();
    EXPECT_TRUE(QFileInfo::exists(filePath("user", "Cav")));
    EXPECT_EQ(created, 0);

    // A readable archive without the key: the answers belong to no key and are kept aside.
    makeArchive();
    model.PageObjects.clear();
    model.SetObjectProperties();
    EXPECT_FALSE(QFileInfo::exists(filePath("user", "Cav")));
    const QList<PageObjectRecord> aside = readBack(dir() + "prog/Res/default/B1U01A01_Unmatched.Cav");
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(trimField(aside[0].Text), "my answer");
    // One message over both loads: the first, without an archive, must have stayed silent.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("B1U01A01_Unmatched.Cav")) << messages[0].toStdString();
}

TEST_F(PageModelTest, AnswerFileFollowsTheKey)
{
    programState().AnswerCheckEnabled = true;
    putMember("B1U01A01.Can", {rec(3, 18, 1, "key")});
    makeArchive();
    QStringList compared;
    // Captured by reference, so setting it to true further down changes the verdict of the same
    // callback.
    bool match = false;
    model.CompareCavandCanFile = [&](const QString& key, const QString& answers) {
        compared << QFileInfo(key).fileName() << QFileInfo(answers).fileName();
        return match;
    };
    QStringList createdWith;
    model.CreateCavFile = [&](const QString& key) { createdWith << QFileInfo(key).fileName(); };

    writeRecords("user", "Cav", {rec(4, 18, 1, "old")});
    model.SetObjectProperties();
    // The key is compared from its unpacked temporary copy, the answers from the learner's own
    // file. The copy must therefore exist until both callbacks have run and be deleted after that.
    EXPECT_EQ(compared, QStringList({"Temp134~5.Can", "B1U01A01.Cav"}));
    EXPECT_FALSE(QFileInfo::exists(filePath("user", "Cav"))) << "answers to another key make way";
    EXPECT_EQ(readBack(dir() + "prog/Res/default/B1U01A01_Unmatched.Cav").value(0).Text.trimmed(), "old")
        << "kept aside";
    EXPECT_EQ(createdWith, QStringList({"Temp134~5.Can"})) << "and a fresh file is made";
    EXPECT_FALSE(QFileInfo::exists(dir() + "tmp/Temp134~5.Can"));

    // Now the answers fit the key, so they must stay where they are and no new file may be made.
    match = true;
    createdWith.clear();
    writeRecords("user", "Cav", {rec(4, 18, 1, "mine")});
    model.PageObjects.clear();
    model.SetObjectProperties();
    EXPECT_TRUE(QFileInfo::exists(filePath("user", "Cav")));
    EXPECT_TRUE(createdWith.isEmpty());
}

TEST_F(PageModelTest, ALearnersFileCutShortKeepsItsWholeRecordsAndTheFileAsItWas)
{
    for (const char* ext : {"var", "Cav"}) {
        SCOPED_TRACE(ext);
        const uint8_t type = QString(ext) == "var" ? PageFileVar : PageFileCav;
        const QByteArray whole = PageFile::encodeRecords({rec(type, 2, 5, "first"), rec(type, 2, 60, "second")});
        // Two whole records and 700 bytes of a third: 2 * 1244 + 700 = 3188 bytes. Loading must
        // cut the file back to 2488 bytes and keep all 3188 in the copy set aside.
        const QByteArray cut = whole + PageFile::encodeRecords({rec(type, 2, 90, "third")}).left(700);
        writeRecords("user", ext, {});
        writeFile(filePath("user", ext).mid(dir().size()), cut);
        messages.clear();
        model.PageObjects.clear();
        model.SetObjectProperties();

        ASSERT_EQ(model.PageObjects.size(), 2);
        EXPECT_EQ(trimField(model.PageObjects[1].Text), "second");
        QFile kept(filePath("user", ext));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), whole) << "the whole records stay in place";
        QFile aside(dir() + "prog/Res/default/B1U01A01_Damaged." + ext);
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        EXPECT_EQ(aside.readAll(), cut) << "the file as it was";
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(QString("B1U01A01_Damaged.") + ext)) << messages[0].toStdString();
        // Without this the var file would be loaded again in the Cav round, giving four objects
        // instead of two.
        QFile::remove(filePath("user", ext));
    }
}

TEST_F(PageModelTest, AnAuthorFileCutInsideAnObjectIsNamedAndKeptAsItWasBeforeAnySave)
{
    programState().DesignMode = true;
    programState().AnswerCheckEnabled = true;
    // The read-only case matters because trimming the file means replacing a protected one, and
    // the protection must be back afterwards.
    const struct {
        const char* ext;
        uint8_t type;
        bool readOnly;
    } cases[] = {{"Con", PageFileCon, false}, {"Can", PageFileCan, false}, {"Can", PageFileCan, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.ext) + (c.readOnly ? " read-only" : ""));
        const QByteArray whole = PageFile::encodeRecords({rec(c.type, 18, 5, "go/went"), rec(c.type, 19, 60, "1")});
        const QByteArray cut = whole + PageFile::encodeRecords({rec(c.type, 19, 90, "1")}).left(600);
        const QString path = filePath("uni", c.ext);
        writeFile(path.mid(dir().size()), cut);
        if (c.readOnly)
            QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup);
        messages.clear();
        model.PageObjects.clear();
        // The key's type has to be in the list, or the Can cases would neither load nor save the
        // damaged file.
        model.PageFileTypes = {PageFileCon, PageFileCan, PageFileCav};
        model.SetObjectProperties();

        const QString asideName = QStringLiteral("B1U01A01_Damaged.") + c.ext;
        QFile aside(dir() + "prog/Res/UNI/" + asideName);
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        EXPECT_EQ(aside.readAll(), cut) << "the file as it was";
        QFile kept(path);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), whole) << "its whole objects stand in its place";
        EXPECT_EQ(Page::isReadOnlyFile(path), c.readOnly) << "protected as it was";
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(QStringLiteral("B1U01A01.") + c.ext)) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(asideName)) << messages[0].toStdString();
        int loaded = 0;
        for (const PageObjectRecord& o : model.PageObjects)
            loaded += o.FileType == c.type ? 1 : 0;
        EXPECT_EQ(loaded, 2);

        // The author's next save writes the page over the whole objects; the copy stays as it was.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        model.CheckReadonly = false;
        model.PageObjects.append(rec(c.type, 18, 200, "new"));
        model.SaveObjects2File();
        EXPECT_EQ(readBack(path).size(), 3);
        // Closed and opened again so that the bytes are read from the start of the file as it is
        // after the save.
        aside.close();
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        EXPECT_EQ(aside.readAll(), cut);
        // Two of the cases use the same Can names, so the copy and the page file must both go
        // before the next round.
        aside.remove();
        QFile::remove(path);
    }
}

TEST_F(PageModelTest, ASaveWritesNothingWhereNothingChanged)
{
    programState().DesignMode = true;
    writeRecords("uni", "Con", {rec(1, 5, 1), rec(1, 7, 40)});
    writeRecords("user", "var", {rec(2, 6, 2)});
    // A stamp 400 days back makes any write visible, even one within the same second as the test's
    // own set-up.
    const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-400);
    for (const QString& p : {filePath("uni", "Con"), filePath("user", "var")}) {
        // setFileTime works on an open file, hence the open without any reading or writing.
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    }
    const auto stamp = [](const QString& p) { return QFileInfo(p).lastModified().toSecsSinceEpoch(); };
    model.SetObjectProperties();
    model.SaveObjects2File();
    EXPECT_EQ(stamp(filePath("uni", "Con")), old.toSecsSinceEpoch()) << "the author's file is not written";
    EXPECT_EQ(stamp(filePath("user", "var")), old.toSecsSinceEpoch()) << "nor the learner's";

    // A change writes its own file only.
    model.PageObjects[0].Left += 3;
    model.SaveObjects2File();
    EXPECT_NE(stamp(filePath("uni", "Con")), old.toSecsSinceEpoch());
    EXPECT_EQ(readBack(filePath("uni", "Con")).value(0).Left, 4);
    EXPECT_EQ(stamp(filePath("user", "var")), old.toSecsSinceEpoch());

    // An answer key the page never had is not made, empty, by a save with the answers shown.
    model.PageFileTypes = {PageFileCon, PageFileCan, PageFileCav};
    model.SaveObjects2File();
    EXPECT_FALSE(QFileInfo::exists(filePath("uni", "Can")));
}

TEST_F(PageModelTest, DefaultObjectsKeepThirtyRecords)
{
    model.GetDefaultPropValues(); // missing file: all stay zero
    EXPECT_EQ(model.DefaultObjects[5].Color, 0);
    // All 31 elements get a distinct colour, but the file holds thirty records, 30 * 1244 = 37320
    // bytes, so index 30 must be lost on the way.
    for (int i = 0; i < 31; ++i)
        model.DefaultObjects[size_t(i)].Color = 1000 + i;
    model.SetDefaultPropValues();
    const QString path = dir() + "prog/Res/default/param1.def";
    EXPECT_EQ(QFileInfo(path).size(), 30 * 1244);

    Page::PageModel other;
    other.GetDefaultPropValues();
    EXPECT_EQ(other.DefaultObjects[0].Color, 1000);
    EXPECT_EQ(other.DefaultObjects[29].Color, 1029);
    EXPECT_EQ(other.DefaultObjects[30].Color, 0) << "element 30 is never stored";

    // A longer file keeps what lies beyond the thirty records.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("tail");
    // Closing flushes the four bytes to disk before the save; the file must then still be 37324
    // bytes long, not cut back to its records.
    f.close();
    other.SetDefaultPropValues();
    EXPECT_EQ(QFileInfo(path).size(), 30 * 1244 + 4);
}

TEST_F(PageModelTest, NewObjectsGoToTheKeyWhileAnswersAreShown)
{
    // Type 2 is the learner's var file and type 3 the answer key, so the switch decides which file
    // a newly drawn object is saved to.
    EXPECT_EQ(model.GetActiveFileType(), 2);
    model.CheckCorrectAnswer = true;
    EXPECT_EQ(model.GetActiveFileType(), 3);
}

TEST_F(PageModelTest, LongPageNameStoredUnderItsFirstTwelveCharactersStillLoads)
{
    model.PageKey = QStringLiteral("B1U001A001");
    // The full name "B1U001A001.Con" has 14 characters; its first twelve are "B1U001A001.C". The
    // load must find the member under this shortened name and still treat it as the Con file.
    putMember("B1U001A001.C", {rec(1, 7, 5)});
    makeArchive();
    model.SetObjectProperties();
    ASSERT_EQ(model.PageObjects.size(), 1);
    EXPECT_EQ(model.PageObjects[0].Left, 5);
}
