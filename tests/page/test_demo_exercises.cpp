// The demo edition's Work Book page: a learner answers, the answers survive a restart, a check
// counts every group into the book's score document, and a truncated document comes back from its
// backup.
#include "TestEnv.h"

#include "content/JoinedArchive.h"
#include "core/ProgramState.h"
#include "page/ExerciseInput.h"
#include "page/PageAnswers.h"
#include "platform/PeResources.h"

#include <QDir>
#include <QFile>

namespace {

class DemoExercisesTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        const QString edition = QStringLiteral(QUENDA_BINARY_DIR "/demo/content/edition/");
        if (!QFile::exists(edition + "Res/xml/Book1.xml"))
            GTEST_SKIP() << "the demo edition is not built";
        ProgramState& s = programState();
        // The program folder is a copy of the edition's, so that the learner's folder is the test's.
        s.ProgramFolder = dir() + "prog/";
        s.MediaFolder = edition;
        s.TempFolder = dir() + "tmp/";
        QDir().mkpath(s.TempFolder);
        QDir().mkpath(s.ProgramFolder + "Res/default");
        QDir().mkpath(s.ProgramFolder + "Res/UNI");
        QDir().mkpath(s.ProgramFolder + "Res/xml");
        for (const char* f : {"Res/UNI/index.COX", "Res/UNI/Joined.COD", "Res/xml/Book1.xml"})
            ASSERT_TRUE(QFile::copy(edition + f, s.ProgramFolder + f)) << f;
        s.EditionNumber = 10;
        s.PackNumber = 2;
        s.PageArchiveInverted = true;
        s.CurrentUser = "default";
        s.BookCode = "T1";
        s.UnitCode = "U01";
        // As the book's single-book pack sets them: answers are checked and scored.
        s.AnswerCheckEnabled = true;
        s.AnswerTextColor = 0xFF0000;
        s.XmlRootTag = "<LindmoorBook1XmlFileVer1.0>";
        s.XmlFileName = "Book1.xml";
    }

    std::unique_ptr<Page::PageModel> load()
    {
        auto m = std::make_unique<Page::PageModel>();
        AnswerCheck::installAnswerFileServices(*m);
        m->PageKey = "T1U01W01";
        m->SetObjectProperties();
        return m;
    }

    QByteArray scoreDocument(const char* name = "Book1.xml")
    {
        QFile f(programState().ProgramFolder + "Res/default/" + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(DemoExercisesTest, AnswersAreKeptCheckedAndScored)
{
    auto model = load();
    // Four fill-in boxes, two true/false questions of two boxes, one choice of three.
    ASSERT_EQ(model->PageObjects.size(), 11);
    QList<PageObjectRecord>& o = model->PageObjects;
    Exercise::StoreTypedAnswer(o, 0, "name");  // right
    Exercise::StoreTypedAnswer(o, 1, "frm");   // wrong
    Exercise::StoreTypedAnswer(o, 3, "where"); // right, case aside; box 2 left empty
    Exercise::SetCheckBoxToObject(o, 4);       // "Ali is from Tehran." True: right
    Exercise::SetCheckBoxToObject(o, 6);       // "Sara is from Tehran." True: wrong
    Exercise::SetCheckBoxToObject(o, 8);       // "Hello!": right
    model->SaveObjects2File();

    model = load(); // the program starts again
    ASSERT_EQ(model->PageObjects.size(), 11);
    EXPECT_EQ(trimField(model->PageObjects[1].Text), "frm");
    EXPECT_EQ(model->PageObjects[8].Solid, VbTrue);

    model->PageFileTypes[1] = PageFileCan;
    model->PageObjects.clear();
    model->SetObjectProperties();
    const QString picture = Module1::ExtractFileFromJoined("T1U01W01", dir() + "tmp/Temp134~2.jpg", "Index.idx",
                                                           "joined.dlx", true);
    ASSERT_FALSE(picture.isEmpty()) << "the page picture is in the book archive";
    Page::PageBuffer buffer;
    buffer.setPagePicture(QImage(picture));
    ASSERT_EQ(buffer.PictureTemp.size(), QSize(908, 562)); // the wide page window's page area
    buffer.PrintObjects2PictureBox(model->PageObjects);
    AnswerCheck::ShowPageAnswers(*model, buffer, -1);
    QDir().mkpath(QUENDA_BINARY_DIR "/screens");
    buffer.PictureTemp.save(QUENDA_BINARY_DIR "/screens/demo_exercises_checked.png");

    const QByteArray doc = scoreDocument();
    EXPECT_TRUE(doc.contains("<Exercise1>2,1,1</Exercise1>")) << doc.toStdString();
    EXPECT_TRUE(doc.contains("<Exercise2>1,1,0</Exercise2>")) << doc.toStdString();
    EXPECT_TRUE(doc.contains("<Exercise3>1,0,0</Exercise3>")) << doc.toStdString();
    EXPECT_TRUE(doc.contains("<ExerciseTotal1>4</ExerciseTotal1>"));

    // The learner mends an answer and checks again; then a save is cut short and leaves half a
    // document: the next load takes the backup, the document as the last check found it.
    model->PageFileTypes[1] = PageFileVar;
    model->PageObjects.clear();
    model->SetObjectProperties();
    Exercise::StoreTypedAnswer(model->PageObjects, 1, "from");
    model->SaveObjects2File();
    model->PageFileTypes[1] = PageFileCan;
    model->PageObjects.clear();
    model->SetObjectProperties();
    AnswerCheck::ShowPageAnswers(*model, buffer, -1);
    const QByteArray latest = scoreDocument();
    ASSERT_TRUE(latest.contains("<Exercise1>3,0,1</Exercise1>")) << latest.toStdString();
    {
        QFile f(programState().ProgramFolder + "Res/default/Book1.xml");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(latest.left(latest.size() / 2));
    }
    QDomDocument restored;
    ASSERT_EQ(ModuleXML::LoadXMLFile(restored, "Book1.xml"), ModuleXML::XmlLoadResult::Restored);
    QString value;
    ASSERT_TRUE(ModuleXML::MSXmlAction(restored.childNodes(),
                                       "<LindmoorBook1XmlFileVer1.0><Unit01><W1><Exercise1>", value, 0));
    EXPECT_EQ(value, "2,1,1") << "only the last check is lost";
    EXPECT_TRUE(scoreDocument().contains("<Exercise3>1,0,0</Exercise3>")) << "the file itself is mended";
}
