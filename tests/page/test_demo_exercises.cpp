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

    /// The page's picture as a pack reads it: the packs that check answers read the book part by
    /// part (unit 1 is in part 1), the others the book's own archive.
    QString picture(bool parts)
    {
        return Module1::ExtractFileFromJoined("T1U01W01", dir() + "tmp/Temp134~2.jpg",
                                              parts ? "Index1.idx" : "Index.idx", parts ? "joined1.dlx" : "joined.dlx",
                                              true);
    }

    /// The pack as its edition sets it up: one that takes no typing checks no answers and keeps no
    /// score document.
    void usePack(int pack, bool checksAnswers)
    {
        ProgramState& s = programState();
        s.PackNumber = int16_t(pack);
        s.AnswerCheckEnabled = checksAnswers;
        if (!checksAnswers)
            s.XmlRootTag.clear();
    }

    /// The page's objects drawn over `picture` in `buffer`, as the page window shows them; kept in
    /// the build's screens folder as `shot` (".png") to be looked at.
    static QImage drawn(Page::PageBuffer& buffer, const QString& picture, QList<PageObjectRecord>& objects,
                        const QString& shot)
    {
        buffer.setPagePicture(QImage(picture));
        buffer.PrintObjects2PictureBox(objects);
        QDir().mkpath(QUENDA_BINARY_DIR "/screens");
        buffer.PictureTemp.save(QStringLiteral(QUENDA_BINARY_DIR "/screens/%1.png").arg(shot));
        return buffer.PictureTemp;
    }

    /// The page's answer key in place of her answers, as the answer view shows it.
    static void loadKey(Page::PageModel& model)
    {
        model.PageFileTypes[1] = PageFileCan;
        model.PageObjects.clear();
        model.SetObjectProperties();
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

    loadKey(*model);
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
    loadKey(*model);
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

namespace {

/// Pixels of visible ink (clearly darker than the page and than an empty answer box) in `r`.
int inkIn(const QImage& page, const QRect& r)
{
    int ink = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(page.pixel(x, y)) < 140)
                ++ink;
    return ink;
}

} // namespace

// Part A's places as a learner meets them: a pack that checks answers covers each with an empty
// answer box to type into; a pack that takes no typing shows no box there, so the page itself
// says at each place how to see its word, and the answer view shows that word where she points.
TEST_F(DemoExercisesTest, FillInPlacesSayWhatThePackDoes)
{
    struct Case {
        const char* name;
        int pack;
        bool checksAnswers;
    };
    for (const Case& c : {Case{"classic pack", 2, false}, Case{"Corvane pack", 7, true}}) {
        SCOPED_TRACE(c.name);
        usePack(c.pack, c.checksAnswers);
        auto model = load();
        const QString picture = this->picture(c.checksAnswers);
        ASSERT_FALSE(picture.isEmpty());
        Page::PageBuffer buffer;
        const QImage learnerView =
            drawn(buffer, picture, model->PageObjects, QStringLiteral("demo_exercises_pack%1").arg(c.pack));

        // The answer key names the places (the first four boxes are part A's).
        loadKey(*model);
        QList<int> places;
        for (int i = 0; i < model->PageObjects.size(); ++i)
            if (model->PageObjects[i].ObjectType == OTTextbox && model->PageObjects[i].FileType == PageFileCan)
                places << i;
        ASSERT_EQ(places.size(), 4);
        const QImage answerView =
            drawn(buffer, picture, model->PageObjects, QStringLiteral("demo_exercises_pack%1_key").arg(c.pack));

        for (int i : places) {
            const PageObjectRecord& o = model->PageObjects[i];
            const QRect r(o.Left, o.Top, o.Right - o.Left, o.Bottom - o.Top);
            if (c.checksAnswers) {
                EXPECT_EQ(inkIn(learnerView, r), 0) << "an empty box to type into at " << o.Top;
            } else {
                EXPECT_GT(inkIn(learnerView, r), 40) << "words at the place at " << o.Top;
                EXPECT_GT(inkIn(answerView, r), 40) << "the words stay in the answer view at " << o.Top;
            }
        }
        // Pointing at a place in the answer view gives its word with its rule phrase run on after
        // it, which reads as words: the word, then its note.
        const char* const hovers[] = {"name (noun)", "from (preposition)", "meet (verb)", "Where (question word)"};
        for (int k = 0; k < places.size(); ++k)
            EXPECT_EQ(AnswerCheck::ShowPageAnswers(*model, buffer, places[k]), hovers[k]);
    }
}

namespace {

/// The words the builder drew on a page picture ("page-texts.txt"), by the picture's key.
QStringList pageTexts(const QString& key)
{
    QFile list(QStringLiteral(QUENDA_BINARY_DIR "/demo/content/page-texts.txt"));
    if (!list.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : list.readAll().split('\n')) {
        const QString text = QString::fromUtf8(line);
        if (text.section(u'\t', 0, 0) == key)
            return text.section(u'\t', 1).split(u'\t');
    }
    return {};
}

} // namespace

// Each question of the Work Book page as a learner meets it in her pack, without Check Answers:
// a pack that checks answers gives her a box to tick for every true/false and choice question, and
// its page says to tick; a pack that takes no typing builds no answer file, so she meets no box at
// all (the key's check boxes draw only in the answer view), and its page asks her to say the answer
// and shows her where Check Answers ticks the right box.
TEST_F(DemoExercisesTest, EveryQuestionOffersAWayToAnswerInItsPack)
{
    struct Case {
        const char* name;
        int pack;
        bool checksAnswers;
        const char* texts; ///< the key of the words the pack's picture carries
        const char* partB; ///< what the line under part B asks of her
        const char* partC;
    } cases[] = {
        {"classic pack", 2, false, "T1U01W01", "Say True or False, then press Check Answers: the right box shows ticked.",
         "Say your answer, then press Check Answers: the right box shows ticked."},
        {"Corvane pack", 7, true, "T1U01W01 parts", "Tick True or False.", "Tick the right answer."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        usePack(c.pack, c.checksAnswers);
        const QStringList words = pageTexts(c.texts);
        ASSERT_FALSE(words.isEmpty()) << "the builder lists the words of " << c.texts;
        EXPECT_TRUE(words.contains(QString::fromLatin1(c.partB))) << words.join(u'|').toStdString();
        EXPECT_TRUE(words.contains(QString::fromLatin1(c.partC))) << words.join(u'|').toStdString();

        const QString picture = this->picture(c.checksAnswers);
        ASSERT_FALSE(picture.isEmpty());
        auto model = load();
        Page::PageBuffer buffer;
        const QImage learnerView =
            drawn(buffer, picture, model->PageObjects, QStringLiteral("demo_workbook_pack%1").arg(c.pack));

        // The key: where the check boxes stand and which of them are ticked.
        loadKey(*model);
        QList<PageObjectRecord> keyBoxes;
        for (const PageObjectRecord& o : std::as_const(model->PageObjects))
            if (o.ObjectType == OTCheckBox && o.FileType == PageFileCan)
                keyBoxes << o;
        ASSERT_EQ(keyBoxes.size(), 7); // two true/false questions of two boxes, a choice of three
        const QImage answerView =
            drawn(buffer, picture, model->PageObjects, QStringLiteral("demo_workbook_pack%1_answers").arg(c.pack));

        for (const PageObjectRecord& k : std::as_const(keyBoxes)) {
            // Inside the box's outline: a tick, or the empty box.
            const QRect inside(k.Left + 3, k.Top + 3, k.Right - k.Left - 6, k.Bottom - k.Top - 6);
            const QRect outline(k.Left, k.Top, k.Right - k.Left + 1, k.Bottom - k.Top + 1);
            SCOPED_TRACE(QStringLiteral("box at %1,%2").arg(k.Left).arg(k.Top).toStdString());
            if (c.checksAnswers) {
                // An empty box of her own to tick, at the key's place.
                EXPECT_GT(inkIn(learnerView, outline) - inkIn(learnerView, inside), 40) << "a box's outline";
                EXPECT_EQ(inkIn(learnerView, inside), 0) << "an empty box";
            } else {
                // Nothing to tick until Check Answers; then the right box shows ticked.
                EXPECT_EQ(inkIn(learnerView, outline), inkIn(QImage(picture).convertToFormat(QImage::Format_RGB32), outline))
                    << "the learner view draws no box";
                EXPECT_GT(inkIn(answerView, outline) - inkIn(answerView, inside), 40) << "the key's box in the answer view";
                if (k.Solid == VbTrue)
                    EXPECT_GT(inkIn(answerView, inside), 10) << "the right box is ticked";
                else
                    EXPECT_EQ(inkIn(answerView, inside), 0) << "a wrong box is not";
            }
        }
        int learnerBoxes = 0;
        model->PageFileTypes[1] = PageFileVar;
        model->PageObjects.clear();
        model->SetObjectProperties();
        for (const PageObjectRecord& o : std::as_const(model->PageObjects))
            learnerBoxes += o.ObjectType == OTCheckBox;
        EXPECT_EQ(learnerBoxes, c.checksAnswers ? 7 : 0);
    }
}

// Book 2's first activities page (the author's sample page, which the classic pack shows learners
// too) carries two rows of check boxes: the page asks what they answer, names each column over it
// and each row's word beside it, so no box stands there without a question.
TEST_F(DemoExercisesTest, TheActivitiesPagesCheckBoxesSayWhatTheyAsk)
{
    const QString edition = QStringLiteral(QUENDA_BINARY_DIR "/demo/content/edition/");
    QFile con(edition + "Res/UNI/T2U01A01.Con");
    ASSERT_TRUE(con.open(QIODevice::ReadOnly));
    QList<QRect> boxes;
    for (const PageObjectRecord& o : PageFile::decodeRecords(con.readAll()))
        if (o.ObjectType == OTCheckBox)
            boxes << QRect(o.Left, o.Top, o.Right - o.Left, o.Bottom - o.Top);
    ASSERT_EQ(boxes.size(), 4);
    const QImage page(edition + "123.tzh/T2/T2U01A01.jpg");
    ASSERT_FALSE(page.isNull());

    int right = 0, top = boxes.first().top();
    for (const QRect& b : boxes) {
        right = std::max(right, b.right());
        top = std::min(top, b.top());
        // Over each column the answer it stands for.
        EXPECT_GT(inkIn(page, QRect(b.left() - 6, top - 18, b.width() + 12, 16)), 15)
            << "a label over the box at " << b.left() << "," << b.top();
    }
    for (const QRect& b : boxes)
        EXPECT_GT(inkIn(page, QRect(right + 8, b.top(), 60, b.height())), 15)
            << "the row's word beside the box at " << b.left() << "," << b.top();
    // The question, in words she reads, before the labels.
    EXPECT_GT(inkIn(page, QRect(boxes.first().left() - 200, top - 18, 190, 16)), 60);
    const QStringList texts = pageTexts("T2U01A01");
    for (const char* words : {"Did you say each word aloud?", "Yes", "No", "hello", "name"})
        EXPECT_TRUE(texts.contains(words)) << words << " in " << texts.join('|').toStdString();
}
