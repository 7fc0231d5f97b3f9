// The answer check on a page: answer files made from and kept in step with the key of the page
// archive, answers kept over a reload, marks in the page buffer, counts in the score document.
#include "FullDisk.h"
#include "MachineUser.h"
#include "TestEnv.h"

#include "content/ArchivePacker.h"
#include "content/PathManager.h"
#include "core/LearnerFolder.h"
#include "core/ProgramState.h"
#include "page/ExerciseInput.h"
#include "page/PageAnswers.h"
#include "page/PageModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

PageObjectRecord keyBox(uint8_t type, int left, int top, const QString& text, const QString& group)
{
    PageObjectRecord r;
    r.FileType = PageFileCan;
    r.ObjectType = type;
    r.Left = left;
    r.Top = top;
    r.Right = left + (type == OTTextbox ? 120 : 20);
    r.Bottom = top + 20;
    r.Text = text;
    r.PicID = group;
    r.PageObjectFont.FontName = "Arial";
    r.PageObjectFont.FontSize = 12;
    r.BackColor = 0xFFFFFF;
    return r;
}

class PageAnswersTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        ProgramState& s = programState();
        s.TempFolder = dir() + "tmp/";
        s.ProgramFolder = dir() + "prog/";
        s.CurrentUser = "default";
        s.EditionNumber = 10;
        s.PackNumber = 7;
        s.AnswerCheckEnabled = true;
        s.AnswerTextColor = 0xFF0000;
        s.UnitCode = "U01";
        s.XmlRootTag = "<Bk>";
        s.XmlFileName = "Bk.xml";
        for (const char* d : {"tmp", "prog/Res/UNI", "prog/Res/default", "src"})
            QDir().mkpath(dir() + d);
        writeFile("prog/res/xml/Bk.xml", "<Bk><Unit01><W1><P>&lt;W1&gt;</P><Exercise1>0,0,3</Exercise1>"
                                         "<Exercise2>0,0,2</Exercise2></W1></Unit01></Bk>");
        key = {
            keyBox(OTTextbox, 300, 100, "went/goes//past tense", "<W1><Exercise1>"),
            keyBox(OTTextbox, 300, 140, "cat", "<W1><Exercise1>"),
            keyBox(OTTextbox, 300, 180, "blank/none", "<W1><Exercise1>"),
            keyBox(OTCheckBox, 300, 220, "q1", "<W1><Exercise2>"),
            keyBox(OTCheckBox, 400, 220, "q1", "<W1><Exercise2>"),
            keyBox(OTCheckBox, 300, 260, "q2", "<W1><Exercise2>"),
        };
        key[4].Solid = VbTrue; // q1: the second box; q2: a single box, ticked
        key[5].Solid = VbTrue;
        packKey(key);
    }

    void packKey(const QList<PageObjectRecord>& boxes)
    {
        writeFile("src/T1U01W01.Can", PageFile::encodeRecords(boxes));
        const Packer::Result r =
            Packer::JoinPageFiles(dir() + "src", {"T1U01W01.Can"}, dir() + "prog/Res/UNI", Packer::Options{});
        ASSERT_TRUE(r.ok) << r.error.toStdString();
    }

    /// A fresh page model of the exercise page, as the page window keeps one, loaded.
    std::unique_ptr<Page::PageModel> load(const QString& page = QStringLiteral("T1U01W01"))
    {
        auto m = std::make_unique<Page::PageModel>();
        AnswerCheck::installAnswerFileServices(*m);
        m->PageKey = page;
        m->SetObjectProperties();
        return m;
    }

    QString answerPath() const { return dir() + "prog/Res/default/T1U01W01.Cav"; }
    QByteArray scoreDocument()
    {
        QFile f(dir() + "prog/Res/default/Bk.xml");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QList<PageObjectRecord> key;
};

} // namespace

TEST_F(PageAnswersTest, ANewAnswerFileIsTheKeysBoxesWithBlankAnswersByteForByte)
{
    load();
    QFile cav(answerPath());
    ASSERT_TRUE(cav.open(QIODevice::ReadOnly));
    const QByteArray bytes = cav.readAll();
    ASSERT_EQ(bytes.size(), 6 * 1244);
    const QByteArray keyBytes = PageFile::encodeRecords(key);
    // Byte offsets in a record: file type 0, text 18 (1020 bytes), colour 1178, Solid 1194.
    for (int i = 0; i < key.size(); ++i) {
        SCOPED_TRACE(i);
        const QByteArray got = bytes.mid(i * 1244, 1244);
        QByteArray want = keyBytes.mid(i * 1244, 1244);
        want[0] = char(PageFileCav);
        if (key[i].ObjectType == OTTextbox) {
            want.replace(18, 1020, QByteArray(1020, ' ')); // an unanswered box holds blanks, not NULs
            want.replace(1178, 4, QByteArray::fromHex("0000ff00")); // the answer colour, little-endian
        } else {
            want.replace(1194, 2, QByteArray(2, '\0')); // unticked
        }
        EXPECT_EQ(got.toHex().toStdString(), want.toHex().toStdString());
    }
}

TEST_F(PageAnswersTest, AnEmptiedAnswerIsSavedAsBlanks)
{
    auto model = load();
    ASSERT_TRUE(Exercise::StoreTypedAnswer(model->PageObjects, 0, "went"));
    model->SaveObjects2File();
    ASSERT_TRUE(Exercise::StoreTypedAnswer(model->PageObjects, 0, QString()));
    model->SaveObjects2File();
    QFile cav(answerPath());
    ASSERT_TRUE(cav.open(QIODevice::ReadOnly));
    EXPECT_EQ(cav.readAll().mid(18, 1020), QByteArray(1020, ' '));
}

TEST_F(PageAnswersTest, AnAnswerTheCodePageCannotHoldIsSavedWithMarksAndNamed)
{
    auto model = load();
    QString unstorable;
    ASSERT_TRUE(Exercise::StoreTypedAnswer(model->PageObjects, 0, QStringLiteral(u"caf\u00e9 \u65e5\u672c \u65e5"), &unstorable));
    EXPECT_EQ(unstorable, QStringLiteral(u"\u65e5\u672c")) << "each character once, in order";
    EXPECT_EQ(model->PageObjects[0].Text, QStringLiteral(u"caf\u00e9 ?? ?")) << "kept as the file holds it";
    ASSERT_TRUE(Exercise::StoreTypedAnswer(model->PageObjects, 1, QStringLiteral(u"\u06cc"), &unstorable));
    EXPECT_TRUE(unstorable.isEmpty()) << "the Persian yeh has its best fit";
}

TEST_F(PageAnswersTest, AnswersOnAFullDiskKeepTheOldFileAndSaySo)
{
    auto model = load();
    ASSERT_TRUE(Exercise::StoreTypedAnswer(model->PageObjects, 0, "went"));
    model->SaveObjects2File();
    QFile cav(answerPath());
    ASSERT_TRUE(cav.open(QIODevice::ReadOnly));
    const QByteArray before = cav.readAll();
    cav.close();
    ASSERT_TRUE(Exercise::StoreTypedAnswer(model->PageObjects, 1, "cat"));
    {
        FullDisk full(100);
        model->SaveObjects2File();
    }
    ASSERT_TRUE(cav.open(QIODevice::ReadOnly));
    EXPECT_EQ(cav.readAll(), before) << "the old answers, whole";
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("The answer file of " + Page::pageInWords("T1U01W01") + " could not be saved"))
        << messages[0].toStdString();
    EXPECT_EQ(QDir(dir() + "prog/Res/default").entryList({"T1U01W01*"}, QDir::Files),
              (QStringList{"T1U01W01.Cav", "T1U01W01.var"})) << "no partial file beside them";
}

// A learner deleted in another copy of the program while this copy has her page open: the next save
// of her answers says so, and her folder is not made again for a new learner of her name to find.
TEST_F(PageAnswersTest, AnswersOfALearnerDeletedMeanwhileDoNotMakeHerFolderAgain)
{
    programState().CurrentUser = "Sara";
    ASSERT_TRUE(Module1::MakeCurrentLearnerFolder()); // as choosing her does
    auto model = load();
    ASSERT_TRUE(Exercise::StoreTypedAnswer(model->PageObjects, 0, "went"));
    model->SaveObjects2File();
    ASSERT_TRUE(QFile::exists(dir() + "prog/Res/Sara/T1U01W01.Cav"));
    ASSERT_TRUE(QDir(dir() + "prog/Res/Sara").removeRecursively()); // the other copy deletes her
    ASSERT_TRUE(Exercise::StoreTypedAnswer(model->PageObjects, 1, "cat"));
    model->SaveObjects2File();
    EXPECT_FALSE(QFileInfo::exists(dir() + "prog/Res/Sara"));
    ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
    EXPECT_TRUE(messages[0].contains("the folder of learner \"Sara\" is gone")) << messages[0].toStdString();
}

// The advice after a refused save says who can mend what stands in the way, and names it as what it
// is: her own read-only answer file or her own read-only learner folder she makes writable herself;
// another's read-only file, or a folder that is not hers, is for whoever looks after this computer
// (a read-only folder is never called a read-only file). Said as the save fails and as the window
// closes. Run as a machine user of her own installation (root may write anywhere).
TEST_F(PageAnswersTest, TheAdviceOfARefusedSaveSaysWhoCanMakeTheFileOrFolderWritable)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as another machine user needs root";
    uid_t her = 47101;
    while (::getpwuid(her) || runsAProcess(her))
        ++her;
    const QString folder = dir() + "prog/Res/default";
    // She may pass every folder on the way, read the page's content and use the temporary folder.
    for (QString f = folder; f.startsWith(dir()); f = QFileInfo(f).absolutePath())
        ::chmod(QFile::encodeName(f).constData(), 0755);
    ::chmod(QFile::encodeName(dir()).constData(), 0755);
    ::chmod(QFile::encodeName(dir() + "tmp").constData(), 0777);
    QDir().mkpath(dir() + "told");
    ::chmod(QFile::encodeName(dir() + "told").constData(), 0777);

    enum class Fault { OwnFile, OthersFile, OwnFolder, OthersFolder };
    const QString ownFile = "make the answer file writable (it is your own file: you can do it yourself)";
    const QString othersFile = "have the answer file made writable (whoever looks after this computer can do it)";
    const QString ownFolder = "make your learner folder writable (it is your own folder: you can do it yourself)";
    const QString othersFolder = "have your learner folder made writable (whoever looks after this computer can do it)";
    const struct {
        const char* what;
        Fault fault;
        QString advice;
    } cases[] = {
        {"her own answer file, read-only", Fault::OwnFile, ownFile},
        {"another's answer file, read-only", Fault::OthersFile, othersFile},
        {"her own learner folder, read-only", Fault::OwnFolder, ownFolder},
        {"a learner folder not hers", Fault::OthersFolder, othersFolder},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        load(); // her answer file, made from the key
        ASSERT_TRUE(QFileInfo(answerPath()).isFile());
        const bool herFolder = c.fault != Fault::OthersFolder;
        const bool herFile = c.fault != Fault::OthersFile;
        if (herFolder)
            ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), her, her), 0);
        if (herFile)
            ASSERT_EQ(::chown(QFile::encodeName(answerPath()).constData(), her, her), 0);
        const bool readOnlyFile = c.fault == Fault::OwnFile || c.fault == Fault::OthersFile;
        ASSERT_EQ(::chmod(QFile::encodeName(answerPath()).constData(), readOnlyFile ? 0444 : 0644), 0);
        if (c.fault == Fault::OwnFolder)
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);

        const QString toldFile = dir() + QStringLiteral("told/%1.txt").arg(++n);
        const int ran = asMachineUser(her, her, [&] {
            messages.clear();
            auto model = load();
            if (!Exercise::StoreTypedAnswer(model->PageObjects, 0, "went"))
                return 1;
            model->SaveObjects2File();
            QFile out(toldFile);
            if (!out.open(QIODevice::WriteOnly))
                return 2;
            out.write((messages.join(u'\n') + "\n---\n" + Page::unsavedAnswersOnClose()).toUtf8());
            return 0;
        });
        ASSERT_EQ(ran, 0) << "1: no answer box, 2: nothing written of what was told, -1: not run as her";
        QFile in(toldFile);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QStringList told = QString::fromUtf8(in.readAll()).split("\n---\n");
        ASSERT_EQ(told.size(), 2);
        const QString atSave = told[0];
        const QString atClose = told[1];
        EXPECT_FALSE(atSave.contains('\n')) << "one message as the save fails: " << atSave.toStdString();
        EXPECT_TRUE(atSave.startsWith("The answer file of " + Page::pageInWords("T1U01W01"))) << atSave.toStdString();
        EXPECT_TRUE(atSave.endsWith(" The page keeps your answers while the program runs: " + c.advice
                                    + ", then open any page and they are saved."))
            << atSave.toStdString();
        EXPECT_TRUE(atClose.endsWith("They are kept until you leave the program: " + c.advice
                                     + ", then open any page and they are saved."))
            << atClose.toStdString();
        for (const QString& other : {ownFile, othersFile, ownFolder, othersFolder, QString("make room on the disk")})
            if (other != c.advice) {
                EXPECT_FALSE(atSave.contains(other)) << atSave.toStdString();
                EXPECT_FALSE(atClose.contains(other)) << atClose.toStdString();
            }
        if (!readOnlyFile)
            EXPECT_FALSE(atSave.contains("read-only")) << "a folder is not a read-only file: " << atSave.toStdString();
    }
    ::chmod(QFile::encodeName(folder).constData(), 0755);
}

// Each answer left on a full disk is told once, as its save fails: none goes without a word, and
// none is told twice (a save that changes nothing of hers says nothing).
TEST_F(PageAnswersTest, EachFailedSaveOfAnAnswerIsToldOnce)
{
    auto model = load();
    const auto leaveBoxes = [&](const QStringList& answers) {
        for (int box = 0; box < answers.size(); ++box) {
            ASSERT_TRUE(Exercise::StoreTypedAnswer(model->PageObjects, box, answers[box]));
            model->SaveObjects2File();
        }
    };
    {
        FullDisk full(100);
        leaveBoxes({"went", "cat", "none"});
        model->SaveObjects2File(); // nothing new of hers
    }
    ASSERT_EQ(messages.size(), 3) << messages.join('|').toStdString();
    for (const QString& m : std::as_const(messages))
        EXPECT_TRUE(m.startsWith("The answer file of " + Page::pageInWords("T1U01W01") + " could not be saved"))
            << m.toStdString();

    leaveBoxes({"goes"}); // room again: this one is saved, and nothing is said
    EXPECT_EQ(messages.size(), 3);
    {
        FullDisk full(100);
        leaveBoxes({"went", "dog"});
    }
    EXPECT_EQ(messages.size(), 5) << messages.join('|').toStdString();
}

TEST_F(PageAnswersTest, AnswerFileIsMadeFromTheKeyAndKeepsAnswersOverAReload)
{
    auto model = load();
    ASSERT_EQ(model->PageObjects.size(), 6);
    for (const PageObjectRecord& o : model->PageObjects) {
        EXPECT_EQ(o.FileType, PageFileCav);
        EXPECT_EQ(o.Solid, VbFalse);
        if (o.ObjectType == OTTextbox) {
            EXPECT_TRUE(trimField(o.Text).isEmpty());
            EXPECT_EQ(o.Color, 0xFF0000);
        }
    }
    ASSERT_EQ(QFileInfo(answerPath()).size(), 6 * 1244);
    EXPECT_TRUE(QDir(dir() + "tmp").isEmpty()) << "the extracted key is removed";

    ASSERT_TRUE(Exercise::StoreTypedAnswer(model->PageObjects, 0, " gone "));
    ASSERT_TRUE(Exercise::SetCheckBoxToObject(model->PageObjects, 4));
    model->SaveObjects2File();

    // The program starts again: the answers are there.
    model = load();
    ASSERT_EQ(model->PageObjects.size(), 6);
    EXPECT_EQ(trimField(model->PageObjects[0].Text), "gone");
    EXPECT_EQ(model->PageObjects[4].Solid, VbTrue);

    // A partial record after the answers (an interrupted write of old) does not make them stale.
    QFile f(answerPath());
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(QByteArray(1000, 'x'));
    f.close();
    model = load();
    EXPECT_EQ(trimField(model->PageObjects[0].Text), "gone");

    // The author moves a box: the answers to the old key are kept aside, fresh boxes are made.
    const QByteArray answered = [&] {
        QFile a(answerPath());
        return a.open(QIODevice::ReadOnly) ? a.readAll() : QByteArray();
    }();
    messages.clear();
    key[1].Left += 1;
    packKey(key);
    model = load();
    ASSERT_EQ(model->PageObjects.size(), 6);
    EXPECT_TRUE(trimField(model->PageObjects[0].Text).isEmpty());
    EXPECT_EQ(model->PageObjects[1].Left, 301);
    QFile aside(dir() + "prog/Res/default/T1U01W01_Unmatched.Cav");
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly)) << "the answers to the old key are kept";
    EXPECT_EQ(aside.readAll(), answered);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("T1U01W01_Unmatched.Cav")) << messages[0].toStdString();
}

TEST_F(PageAnswersTest, AnAnswerFileWithoutAnswersGoesWithoutAWord)
{
    // Nothing the learner gave is in such a file: nothing is kept aside and nothing is said.
    const QString learner = dir() + "prog/Res/default/";
    const auto asideFiles = [&] { return QDir(learner).entryList({"*_Unmatched*", "*_Damaged*"}, QDir::Files); };
    PageObjectRecord note;
    note.FileType = PageFileVar;
    note.ObjectType = OTText;
    note.Left = 50;
    note.Top = 60;
    note.Right = 150;
    note.Bottom = 80;

    // A page without exercises (the archive holds no key for it): each visit after a note saved
    // there goes quietly, the notes kept.
    for (int visit = 1; visit <= 3; ++visit) {
        SCOPED_TRACE(visit);
        messages.clear();
        auto model = load("T1U01W02");
        EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
        EXPECT_TRUE(asideFiles().isEmpty()) << asideFiles().join('|').toStdString();
        EXPECT_EQ(model->PageObjects.size(), visit - 1) << "the notes placed before";
        note.Text = QStringLiteral("note %1").arg(visit);
        model->PageObjects.append(note);
        model->SaveObjects2File();
    }
    // Boxes of a key that is gone, never answered.
    QList<PageObjectRecord> blank;
    for (PageObjectRecord r : key) {
        r.FileType = PageFileCav;
        r.Text = QString();
        r.Solid = VbFalse;
        blank << r;
    }
    writeFile("prog/Res/default/T1U01W02.Cav", PageFile::encodeRecords(blank));
    messages.clear();
    load("T1U01W02");
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_FALSE(QFileInfo::exists(learner + "T1U01W02.Cav"));

    // A key the author has changed since, its boxes never answered: a fresh file for the new key.
    load();
    ASSERT_TRUE(QFileInfo::exists(answerPath()));
    key[1].Left += 1;
    packKey(key);
    messages.clear();
    auto model = load();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    QList<PageObjectRecord> fresh;
    ASSERT_TRUE(Page::readPageFile(answerPath(), fresh));
    ASSERT_EQ(fresh.size(), 6);
    EXPECT_EQ(fresh[1].Left, 301);
    EXPECT_TRUE(asideFiles().isEmpty()) << asideFiles().join('|').toStdString();
}

TEST_F(PageAnswersTest, AnAnswerFileCutShortKeepsItsWholeAnswersAndTheFileAsItWas)
{
    struct Case {
        const char* what;
        int cutAt;         // bytes kept of the answer file
        const char* aside; // where the file as it was is kept
    };
    const Case cases[] = {
        {"cut at a record boundary", 2 * 1244, "T1U01W01_Unmatched.Cav"},
        {"cut inside the third record", 2 * 1244 + 500, "T1U01W01_Damaged.Cav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(dir() + "prog/Res/default").removeRecursively();
        QDir().mkpath(dir() + "prog/Res/default");
        auto model = load();
        ASSERT_TRUE(Exercise::StoreTypedAnswer(model->PageObjects, 0, "went"));
        ASSERT_TRUE(Exercise::StoreTypedAnswer(model->PageObjects, 1, "cat"));
        ASSERT_TRUE(Exercise::SetCheckBoxToObject(model->PageObjects, 5));
        model->SaveObjects2File();
        QFile f(answerPath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray cut = f.readAll().left(c.cutAt);
        f.close();
        writeFile("prog/Res/default/T1U01W01.Cav", cut);
        messages.clear();

        model = load();
        ASSERT_EQ(model->PageObjects.size(), 6) << "every box of the key";
        EXPECT_EQ(trimField(model->PageObjects[0].Text), "went") << "whole answers are kept";
        EXPECT_EQ(trimField(model->PageObjects[1].Text), "cat");
        EXPECT_EQ(model->PageObjects[5].Solid, VbFalse) << "the tick was in the lost part";
        QList<PageObjectRecord> onDisk;
        ASSERT_TRUE(Page::readPageFile(answerPath(), onDisk));
        ASSERT_EQ(onDisk.size(), 6);
        EXPECT_EQ(trimField(onDisk[1].Text), "cat") << "and saved";
        QFile aside(dir() + "prog/Res/default/" + c.aside);
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly)) << "the file as it was is kept aside";
        EXPECT_EQ(aside.readAll(), cut);
        ASSERT_EQ(messages.size(), 1) << "the learner is told";
        EXPECT_TRUE(messages[0].contains(c.aside)) << messages[0].toStdString();
    }
}

TEST_F(PageAnswersTest, ADamagedKeyLeavesTheLearnersAnswersAsTheyAre)
{
    struct Case {
        const char* what;
        std::function<QByteArray(const QByteArray&)> damage; // of the page archive's data file
    };
    const Case cases[] = {
        {"the archive cut inside the key", [](const QByteArray& d) { return d.left(1000); }},
        {"the key's bytes zeroed", [](const QByteArray& d) { return QByteArray(d.size(), '\0'); }},
        {"the archive emptied", [](const QByteArray&) { return QByteArray(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        packKey(key);
        QDir(dir() + "prog/Res/default").removeRecursively();
        QDir().mkpath(dir() + "prog/Res/default");
        auto model = load();
        ASSERT_TRUE(Exercise::StoreTypedAnswer(model->PageObjects, 1, "cat"));
        model->SaveObjects2File();
        QFile f(answerPath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray answers = f.readAll();
        f.close();
        QFile data(dir() + "prog/Res/UNI/Joined.COD");
        ASSERT_TRUE(data.open(QIODevice::ReadOnly));
        const QByteArray damaged = c.damage(data.readAll());
        data.close();
        writeFile("prog/Res/UNI/Joined.COD", damaged);
        messages.clear();

        model = load(); // the learner opens the page
        model->PageObjects.clear();
        model->SetObjectProperties(); // and opens it again
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), answers) << "the answer file is untouched";
        f.close();
        ASSERT_EQ(model->PageObjects.size(), 6);
        EXPECT_EQ(trimField(model->PageObjects[1].Text), "cat");
        ASSERT_EQ(messages.size(), 1) << "told once";
        EXPECT_TRUE(messages[0].contains("damaged")) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains("Joined.COD")) << messages[0].toStdString();
        EXPECT_FALSE(messages[0].contains("/")) << "a file name, no path";

        // No marks and no scores against a damaged key.
        const QByteArray doc = scoreDocument();
        Page::PageBuffer buffer;
        buffer.setPagePicture(QImage(600, 400, QImage::Format_RGB32));
        messages.clear();
        EXPECT_EQ(AnswerCheck::ShowPageAnswers(*model, buffer, -1), "");
        EXPECT_EQ(scoreDocument(), doc);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains("cannot be checked")) << messages[0].toStdString();
    }
}

TEST_F(PageAnswersTest, ACheckAfterAFailedSaveMarksTheAnswersThePageShows)
{
    auto model = load();
    ASSERT_TRUE(Exercise::StoreTypedAnswer(model->PageObjects, 1, "cat"));
    model->SaveObjects2File();
    ASSERT_TRUE(Exercise::StoreTypedAnswer(model->PageObjects, 1, "dog")); // wrong, and not saved
    ASSERT_TRUE(Exercise::SetCheckBoxToObject(model->PageObjects, 5));   // right, and not saved
    Page::PageBuffer buffer;
    QImage white(600, 400, QImage::Format_RGB32);
    white.fill(Qt::white);
    buffer.setPagePicture(white);
    buffer.setViewSize(QSize(600, 400));
    buffer.surface.loadBitmap = [](const QString&) { return QImage(); };
    {
        FullDisk full(100);
        model->SaveObjects2File();
    }
    // The check-answer button loads the page again in the answer view; the answer file still
    // cannot be written.
    QFile cav(answerPath());
    const QFileDevice::Permissions writable = cav.permissions();
    ASSERT_TRUE(cav.setPermissions(QFileDevice::ReadOwner));
    model->PageFileTypes[1] = PageFileCan;
    model->PageObjects.clear();
    model->SetObjectProperties();
    ASSERT_EQ(model->PageObjects.size(), 12);
    EXPECT_EQ(trimField(model->PageObjects[7].Text), "dog") << "the page still shows the answer given";
    EXPECT_EQ(model->PageObjects[11].Solid, VbTrue) << "and the tick";
    // Told as the save failed, and not again as the page comes back with them.
    ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
    EXPECT_TRUE(messages[0].contains("could not be saved")) << messages[0].toStdString();

    buffer.PrintObjects2PictureBox(model->PageObjects);
    AnswerCheck::ShowPageAnswers(*model, buffer, -1);
    const QByteArray doc = scoreDocument();
    EXPECT_TRUE(doc.contains("<Exercise1>1,1,1</Exercise1>")) << "dog is wrong: " << doc.toStdString();
    EXPECT_TRUE(doc.contains("<Exercise2>1,0,1</Exercise2>")) << "q2 ticked: " << doc.toStdString();

    // Once the file can be written again, the next load of the page saves them.
    ASSERT_TRUE(cav.setPermissions(writable));
    model->PageObjects.clear();
    model->SetObjectProperties();
    QList<PageObjectRecord> onDisk;
    ASSERT_TRUE(Page::readPageFile(answerPath(), onDisk));
    ASSERT_EQ(onDisk.size(), 6);
    EXPECT_EQ(trimField(onDisk[1].Text), "dog");
    EXPECT_EQ(onDisk[5].Solid, VbTrue);
}

TEST_F(PageAnswersTest, CheckMarksThePageAndCountsEveryGroup)
{
    auto model = load();
    Exercise::StoreTypedAnswer(model->PageObjects, 0, "gone"); // wrong, "go" typed right
    Exercise::StoreTypedAnswer(model->PageObjects, 1, "Cat.");  // right
    // box 2 left empty: right, its key allows a blank
    Exercise::SetCheckBoxToObject(model->PageObjects, 3);      // q1: the wrong box
    Exercise::SetCheckBoxToObject(model->PageObjects, 5);      // q2: ticked as the key
    model->SaveObjects2File();

    // The answer view, as the check-answer button shows it.
    model->PageFileTypes[1] = PageFileCan;
    model->PageObjects.clear();
    model->SetObjectProperties();
    ASSERT_EQ(model->PageObjects.size(), 12) << "the key's boxes, then the learner's";

    Page::PageBuffer buffer;
    QImage white(600, 400, QImage::Format_RGB32);
    white.fill(Qt::white);
    buffer.setPagePicture(white);
    buffer.setViewSize(QSize(600, 400));
    buffer.surface.loadBitmap = [](const QString&) { return QImage(); };
    buffer.PrintObjects2PictureBox(model->PageObjects);
    EXPECT_EQ(AnswerCheck::ShowPageAnswers(*model, buffer, -1), "");

    const QByteArray doc = scoreDocument();
    EXPECT_TRUE(doc.contains("<Exercise1>2,1,0</Exercise1>")) << doc.toStdString();
    EXPECT_TRUE(doc.contains("<Exercise2>1,1,0</Exercise2>")) << doc.toStdString();

    // Marks stand 20 pixels left of their boxes: green for right, red for wrong.
    auto inkNear = [&](int x, int y) {
        QColor found;
        for (int dx = 0; dx < 20; ++dx)
            for (int dy = 0; dy < 20; ++dy) {
                const QColor c = buffer.PictureTemp.pixelColor(x + dx, y + dy);
                if (c != Qt::white && (c.red() > 200 || c.green() > 200) && c.blue() < 80)
                    found = c;
            }
        return found;
    };
    EXPECT_GT(inkNear(280, 100).red(), 200) << "went/goes against gone";
    EXPECT_GT(inkNear(280, 140).green(), 200) << "cat";
    EXPECT_GT(inkNear(280, 220).red(), 200) << "q1";
    EXPECT_GT(inkNear(280, 260).green(), 200) << "q2";
    EXPECT_TRUE(buffer.PictureMain.size() == QSize(600, 400));
    QDir().mkpath(QUENDA_BINARY_DIR "/screens");
    buffer.PictureTemp.save(QUENDA_BINARY_DIR "/screens/answer_check_marks.png");

    // Hovering a key box shows its key; hovering a learner's box (beyond the key) shows nothing.
    EXPECT_EQ(AnswerCheck::ShowPageAnswers(*model, buffer, 0), "went/goespast tense");
    EXPECT_EQ(AnswerCheck::ShowPageAnswers(*model, buffer, 7), "");
}

TEST_F(PageAnswersTest, NothingIsCheckedOrSavedWithoutAnAnswerFile)
{
    auto model = load();
    QFile::remove(answerPath());
    Page::PageBuffer buffer;
    buffer.setPagePicture(QImage(100, 100, QImage::Format_RGB32));
    EXPECT_EQ(AnswerCheck::ShowPageAnswers(*model, buffer, -1), "");
    EXPECT_TRUE(scoreDocument().isEmpty()) << "no score document was even made";
}

TEST_F(PageAnswersTest, TypingTakesTheRulePhraseOfAnUnpackedKeyOnly)
{
    auto model = load();
    // The learner's book keeps its keys in the page archive, which typing does not search.
    EXPECT_EQ(AnswerCheck::GetTextBoxpossibleAnswers(*model, 0), "") << "no rule phrase from the archive";
    EXPECT_EQ(AnswerCheck::GetTextBoxpossibleAnswers(*model, 1), "");

    // An author's unpacked key gives each box its key text, the rule phrase after "//".
    const QString unpacked = Module1::PathManager("T1U01W01.Can", false, 0);
    ASSERT_FALSE(unpacked.isEmpty());
    QDir().mkpath(QFileInfo(unpacked).absolutePath());
    {
        QFile f(unpacked);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(PageFile::encodeRecords(key));
    }
    const QString keyText = AnswerCheck::GetTextBoxpossibleAnswers(*model, 0);
    EXPECT_EQ(trimField(keyText), "went/goes//past tense");
    EXPECT_EQ(AnswerCheck::GetRulePhrases(keyText).trimmed(), "past tense");
    EXPECT_EQ(trimField(AnswerCheck::GetTextBoxpossibleAnswers(*model, 1)), "cat");
    EXPECT_EQ(trimField(AnswerCheck::GetTextBoxpossibleAnswers(*model, 2)), "blank/none");
    QFile::remove(unpacked);
    EXPECT_EQ(AnswerCheck::GetTextBoxpossibleAnswers(*model, 0), "") << "no key, no rule phrase";
}

TEST_F(PageAnswersTest, ResetSetsThePagesGroupsBackToNoAnswers)
{
    auto model = load();
    Exercise::StoreTypedAnswer(model->PageObjects, 1, "cat");
    model->SaveObjects2File();
    Page::PageBuffer buffer;
    buffer.setPagePicture(QImage(600, 400, QImage::Format_RGB32));
    AnswerCheck::ShowPageAnswers(*model, buffer, -1);
    ASSERT_TRUE(scoreDocument().contains("<Exercise1>2,0,1</Exercise1>")) << scoreDocument().toStdString();
    ModuleXML::ResetExerciseScores(Exercise::ExerciseGroupPaths(model->PageObjects));
    EXPECT_TRUE(scoreDocument().contains("<Exercise1>0,0,0</Exercise1>"));
    EXPECT_TRUE(scoreDocument().contains("<Exercise2>0,0,0</Exercise2>"));
}

TEST_F(PageAnswersTest, APageWithoutExercisesWritesNoAnswerFile)
{
    // Another page of the archive whose key holds a text and no exercise box.
    PageObjectRecord title = keyBox(OTText, 40, 20, "Read the text.", "");
    writeFile("src/T1U01W03.Can", PageFile::encodeRecords({title}));
    const Packer::Result packed = Packer::JoinPageFiles(dir() + "src", {"T1U01W01.Can", "T1U01W03.Can"},
                                                        dir() + "prog/Res/UNI", Packer::Options{});
    ASSERT_TRUE(packed.ok) << packed.error.toStdString();
    const struct {
        const char* what;
        const char* page;
    } cases[] = {
        {"no key in the archive", "T1U01W02"},
        {"a key without text or check boxes", "T1U01W03"},
    };
    const QString learner = dir() + "prog/Res/default/";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int visit = 1; visit <= 2; ++visit) {
            auto model = load(c.page);
            PageObjectRecord note; // the learner's own text on the page, saved with it
            note.FileType = PageFileVar;
            note.ObjectType = OTText;
            note.Left = 50 * visit;
            note.Right = note.Left + 100;
            note.Bottom = 20;
            note.Text = "note";
            model->PageObjects.append(note);
            EXPECT_TRUE(model->SaveObjects2File());
            EXPECT_FALSE(QFileInfo::exists(learner + c.page + ".Cav")) << "visit " << visit;
            EXPECT_TRUE(QFileInfo::exists(learner + c.page + ".var")) << "her own objects are saved";
        }
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

TEST_F(PageAnswersTest, AnswersOfEveryPageWhoseSaveFailedAreSavedAtTheNextPageChange)
{
    writeFile("src/T1U01W02.Can", PageFile::encodeRecords(key));
    const Packer::Result packed = Packer::JoinPageFiles(dir() + "src", {"T1U01W01.Can", "T1U01W02.Can"},
                                                        dir() + "prog/Res/UNI", Packer::Options{});
    ASSERT_TRUE(packed.ok) << packed.error.toStdString();
    // One page model, as the page window keeps one, going from page to page.
    Page::PageModel model;
    AnswerCheck::installAnswerFileServices(model);
    const auto turnTo = [&](const QString& page) {
        model.PageObjects.clear();
        model.PageKey = page;
        model.SetObjectProperties();
    };
    turnTo("T1U01W01");
    turnTo("T1U01W02"); // both answer files made while there is room
    {
        FullDisk full(100);
        turnTo("T1U01W01");
        ASSERT_TRUE(Exercise::StoreTypedAnswer(model.PageObjects, 1, "cat"));
        EXPECT_FALSE(model.SaveObjects2File());
        turnTo("T1U01W02");
        ASSERT_TRUE(Exercise::StoreTypedAnswer(model.PageObjects, 1, "dog"));
        EXPECT_FALSE(model.SaveObjects2File());
    }
    turnTo("T1U01W03"); // room again, on a page of neither
    for (const auto& [page, answer] : {std::pair{"T1U01W01", "cat"}, std::pair{"T1U01W02", "dog"}}) {
        QList<PageObjectRecord> onDisk;
        ASSERT_TRUE(Page::readPageFile(dir() + "prog/Res/default/" + page + ".Cav", onDisk)) << page;
        ASSERT_EQ(onDisk.size(), 6) << page;
        EXPECT_EQ(trimField(onDisk[1].Text), answer) << page;
    }
}

// A page is named to the learner by what she sees: a unit by its number, a unit coded by letters
// alone (a book's opening pages) not as "Unit UAA", the part by its caption, the page by its number.
TEST_F(PageAnswersTest, APageIsNamedInWordsWithoutItsCodes)
{
    ProgramState& s = programState();
    s.BookCode = "T1";
    s.LessonParts.resize(1);
    s.LessonParts[0].Letter = "W";
    s.LessonParts[0].Caption = "Work Book";
    const struct {
        const char* unit;
        const char* key;
        const char* unitWords; ///< what names the unit, or "" for nothing
    } cases[] = {
        {"U01", "T1U01W03", "Unit 1"},
        {"U12", "T1U12W03", "Unit 12"},
        {"UAA", "T1UAAW03", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        s.UnitCode = c.unit;
        const QString words = Page::pageInWords(c.key);
        EXPECT_TRUE(words.endsWith("Work Book, page 3")) << words.toStdString();
        EXPECT_FALSE(words.contains(c.unit)) << "no code reaches her: " << words.toStdString();
        if (*c.unitWords)
            EXPECT_TRUE(words.contains(QString(c.unitWords) + ", ")) << words.toStdString();
        else
            EXPECT_FALSE(words.contains("Unit")) << words.toStdString();
    }
}
