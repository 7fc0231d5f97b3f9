// The demo edition's content lies where the path manager looks, and reads back through the
// program's own readers with the edition's settings.
#include "TestEnv.h"

#include "content/JoinedArchive.h"
#include "content/MessageTexts.h"
#include "core/ProgramState.h"
#include "platform/PeResources.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>

namespace {

/// The texts the builder drew on each page picture, by page key ("page-texts.txt": a line a page,
/// its key and its texts between tabs); false when the list is not there.
bool readPageTexts(QMap<QString, QStringList>& texts)
{
    QFile list(QStringLiteral(QUENDA_BINARY_DIR "/demo/content/page-texts.txt"));
    if (!list.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : list.readAll().split('\n'))
        if (!line.isEmpty())
            texts.insert(QString::fromUtf8(line).section(u'\t', 0, 0), QString::fromUtf8(line).section(u'\t', 1).split(u'\t'));
    return true;
}

class DemoEditionTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        const QString edition = QStringLiteral(QUENDA_BINARY_DIR "/demo/content/edition/");
        if (!QDir(edition).exists())
            GTEST_SKIP() << "the demo edition is not built";
        ProgramState& s = programState();
        s.ProgramFolder = edition;
        s.MediaFolder = edition; // run-from-hard: the copy is the program folder
        s.TempFolder = dir();
        s.EditionNumber = 10;
        s.PackNumber = 2;
        s.ResourceDllName = "Lindmoor32.dll";
        s.PageArchiveInverted = true;
        s.IndexFileName = "Index.idx";
        s.JoinedFileName = "joined.dlx";
    }
};

TEST_F(DemoEditionTest, BookArchivesHoldPagePicturesAndSounds)
{
    for (const char* book : {"T0", "T1", "T2", "T3"}) {
        programState().BookCode = book;
        const QString key = QString(book) + "U01L01";
        const QString picture = Module1::ExtractFileFromJoined(key, dir() + "Temp134~2.jpg", "Index.idx", "joined.dlx", true);
        ASSERT_FALSE(picture.isEmpty()) << book;
        // As large as the 1024-pixel window's page area (908 x 562), which it fills there.
        EXPECT_EQ(QImage(picture).size(), QSize(908, 562));
        const QString sound = Module1::ExtractFileFromJoined("1" + key.left(5) + "S01", dir() + "Temp134~3.wav",
                                                             "Index.idx", "joined.dlx", true);
        ASSERT_FALSE(sound.isEmpty()) << book;
        QFile f(sound);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.read(4) == "RIFF");
    }
}

TEST_F(DemoEditionTest, PageArchiveAndMessagesAreFound)
{
    const QString page = Module1::ExtractPageFile("T1U01G01.htm", dir() + "Temp134~10.tmp", "index.COX", "Joined.COD");
    ASSERT_FALSE(page.isEmpty());
    QFile f(page);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("<html>"));
    EXPECT_EQ(Module1::GetMessageText(150), "The default learner cannot be deleted.");
}

// Each page picture names at its head where it stands, in words a learner reads (the book's title,
// the unit, the part), never its page key. The builder lists what it printed at the head of every
// page picture it drew (page-headings.txt); every picture page of every book archive is in it.
TEST_F(DemoEditionTest, PageHeadingsNameTheBookUnitAndPartInWords)
{
    QFile list(QStringLiteral(QUENDA_BINARY_DIR "/demo/content/page-headings.txt"));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly)) << "the builder lists the page headings";
    QMap<QString, QString> headings;
    for (const QByteArray& line : list.readAll().split('\n'))
        if (const qsizetype tab = line.indexOf('\t'); tab > 0)
            headings.insert(QString::fromUtf8(line.left(tab)), QString::fromUtf8(line.mid(tab + 1)));

    // A page key: the book code, "U", the unit (digits, or letters for a unit page), the part's
    // letter and the page number of two digits.
    static const QRegularExpression pageKey(QStringLiteral("^([A-Za-z]{1,2}\\d)U([A-Za-z]{2,3}|\\d{2,3})([A-Za-z])(\\d{2})$"));
    ProgramState& s = programState();
    int pages = 0;
    for (const char* book : {"T0", "T1", "T2", "T3", "H1", "H2", "H3", "L1", "W1", "W3", "CA1"}) {
        s.BookCode = book;
        QStringList keys;
        for (bool inverted : {true, false}) { // the series' archives are stored either way
            s.PageArchiveInverted = inverted;
            for (const JoinedIndexRecord& r : Module1::LoadBookIndex()) {
                const QString name = r.Name.section(u'.', 0, 0);
                // The grammar part's pages are HTML documents, which carry their own titles.
                if (const auto m = pageKey.match(name); m.hasMatch() && m.captured(3) != u"G")
                    keys << name;
            }
            if (!keys.isEmpty())
                break;
        }
        EXPECT_FALSE(keys.isEmpty()) << book;
        for (const QString& key : std::as_const(keys)) {
            ++pages;
            const QString heading = headings.value(key);
            EXPECT_FALSE(heading.trimmed().isEmpty()) << key.toStdString() << " has no heading";
            EXPECT_FALSE(heading.contains(key, Qt::CaseInsensitive)) << key.toStdString() << ": " << heading.toStdString();
        }
    }
    EXPECT_GT(pages, 300) << "every unit of the long books has its page";

    // A few pages in words: the title of the book code, the unit number, the part's caption; a
    // level of a series is named as the book names itself, never as another level.
    const struct {
        const char* key;
        QStringList words;
        QStringList notWords = {};
    } named[] = {
        {"T0U01W01", {"Lindmoor 3'rd Edition Intro", "Unit 1", "Work Book", "page 1"}},
        {"T1U01L01", {"Lindmoor 3'rd Edition Book1", "Unit 1", "Lesson", "page 1"}},
        {"T2U01A02", {"Lindmoor 3'rd Edition Book2", "Unit 1", "Activities", "page 2"}},
        {"T2UAAq01", {"Lindmoor 3'rd Edition Book2", "Start"}},
        {"T2U01B01", {"Lindmoor 3'rd Edition Book2", "Unit 1", "Vocabulary", "page 1"}, {"Page,"}},
        {"T3U16L01", {"Lindmoor 3'rd Edition Book3", "Unit 16", "Lesson"}},
        {"H1UAAq01", {"Harrowgate Basic", "Start"}},
        {"L1U15L01", {"Larkspur Book1", "Unit 15", "Lesson"}},
        // "Wordhaven - Basic - American" and "Wordhaven - Upper Intermediate - American"
        {"W1U01L01", {"Wordhaven", "Basic", "Unit 1", "Lesson"}, {"Elementary", "Intermediate"}},
        {"W3UAAAq01", {"Wordhaven", "Upper", "Intermediate", "Start"}, {"Pre-", "Pre "}},
        {"W3U100L01", {"Wordhaven", "Upper", "Intermediate", "Unit 100", "Lesson"}, {"Pre-", "Pre "}},
    };
    for (const auto& n : named) {
        const QString heading = headings.value(QString::fromLatin1(n.key));
        for (const QString& word : n.words)
            EXPECT_TRUE(heading.contains(word)) << n.key << ": \"" << heading.toStdString() << "\" lacks \"" << word.toStdString() << "\"";
        for (const QString& word : n.notWords)
            EXPECT_FALSE(heading.contains(word)) << n.key << ": \"" << heading.toStdString() << "\" names \"" << word.toStdString() << "\"";
        EXPECT_FALSE(heading.contains(QStringLiteral("U0"))) << n.key << ": " << heading.toStdString();
    }
}

// The series books of the combined pack carry no lessons in the demo: each unit's page says so, and
// the book's start page says the same (it promises no units of lessons) and how many units it has.
TEST_F(DemoEditionTest, SeriesStartPagesSayWhatTheirUnitsHold)
{
    QMap<QString, QStringList> texts;
    ASSERT_TRUE(readPageTexts(texts)) << "the builder lists the texts of its pages";
    const struct {
        const char* book;
        const char* start;
    } series[] = {{"H1", "H1UAAq01"}, {"H2", "H2UAAq01"}, {"H3", "H3UAAq01"}, {"L1", "L1UAAq01"},
                  {"W1", "W1UAAq01"}, {"W3", "W3UAAAq01"}, {"CA1", "CA1UAAq01"}};
    static const QRegularExpression unitPage(QStringLiteral("^([A-Z]+\\d)U\\d{2,3}L01$"));
    for (const auto& b : series) {
        SCOPED_TRACE(b.book);
        int units = 0;
        for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
            const auto m = unitPage.match(it.key());
            if (!m.hasMatch() || m.captured(1) != QLatin1String(b.book))
                continue;
            ++units;
            EXPECT_TRUE(it.value().join(u' ').contains("no lessons")) << it.key().toStdString();
        }
        ASSERT_GT(units, 0);
        ASSERT_TRUE(texts.contains(b.start));
        const QString start = texts.value(b.start).join(u' ');
        EXPECT_TRUE(start.contains("No lessons of this book are in the demo")) << start.toStdString();
        EXPECT_TRUE(start.contains(QStringLiteral("each of its %1 ").arg(units))) << start.toStdString();
        EXPECT_FALSE(start.contains("demo units")) << start.toStdString();
    }
}

// A book that opens in four parts shows its contents page in the first part, which holds units 1
// to 4: the page names no unit past them, in the Intro book and in every other book.
TEST_F(DemoEditionTest, ContentsPagesPromiseNoUnitTheFirstPartLacks)
{
    QMap<QString, QStringList> texts;
    ASSERT_TRUE(readPageTexts(texts)) << "the builder lists the texts of its pages";
    static const QRegularExpression number(QStringLiteral("\\b(\\d+)\\b"));
    for (const char* page : {"T0UAAL01", "T1UAAL01", "T2UAAL01", "T3UAAL01", "T2UAAL02"}) {
        SCOPED_TRACE(page);
        ASSERT_TRUE(texts.contains(page));
        const QStringList lines = texts.value(page);
        EXPECT_TRUE(lines.join(u' ').contains("Unit 04")) << lines.join(u'|').toStdString();
        for (const QString& line : lines)
            for (auto it = number.globalMatch(line); it.hasNext();)
                EXPECT_LE(it.next().captured(1).toInt(), 4) << line.toStdString();
    }
}

// Edition 4 wears the classic library with its own words; its Help page is its own too, not the
// page of the demo's pack 2, which speaks of buttons edition 4 does not have.
TEST_F(DemoEditionTest, EditionFourHasAHelpPageOfItsOwn)
{
    const auto help = [](const char* library) {
        QFile f(QStringLiteral(QUENDA_BINARY_DIR "/demo/resources/") + library);
        if (!f.open(QIODevice::ReadOnly))
            return QImage();
        return Platform::PeResources::fromBytes(f.readAll()).bitmap(QStringLiteral("Documnet"));
    };
    const QImage pack2 = help("Lindmoor32.dll");
    const QImage edition4 = help("Tallowby.dll");
    ASSERT_FALSE(pack2.isNull());
    ASSERT_FALSE(edition4.isNull()) << "edition 4's library has a Help page";
    EXPECT_NE(edition4, pack2) << "edition 4 shows the Help page of pack 2";
    QDir().mkpath(QStringLiteral(QUENDA_BINARY_DIR "/screens"));
    edition4.save(QStringLiteral(QUENDA_BINARY_DIR "/screens/demo_help_edition4.png"));
}

} // namespace

// The authors' design page is unit 1's Activities page of book 2, and its movie icon plays unit 2's
// movie (unit 1 has none): the words under the icon say whose movie it is.
TEST_F(DemoEditionTest, DesignPageSaysWhoseMovieItsIconPlays)
{
    QMap<QString, QStringList> texts;
    ASSERT_TRUE(readPageTexts(texts)) << "the builder lists the texts of its pages";
    const QStringList lines = texts.value(QStringLiteral("T2U01A01"));
    ASSERT_FALSE(lines.isEmpty());
    bool named = false;
    for (const QString& line : lines)
        named = named || (line.contains("Unit 2") && line.contains("movie"));
    EXPECT_TRUE(named) << lines.join(u'|').toStdString();
}

namespace {

/// The last of a page's lines that starts with `start` (empty when none does).
QString lineStartingWith(const QStringList& lines, const char* start)
{
    QString found;
    for (const QString& line : lines)
        if (line.startsWith(QLatin1String(start)))
            found = line;
    return found;
}

} // namespace

// The activities pages of book 2 carry no boxes in any pack: each asks what a learner answers
// aloud and gives her what she checks herself by (the missing words, the answers), never a blank
// with nothing to fill.
TEST_F(DemoEditionTest, ActivitiesPagesAskWhatALearnerCanAnswer)
{
    QMap<QString, QStringList> texts;
    ASSERT_TRUE(readPageTexts(texts)) << "the builder lists the texts of its pages";
    QFile lessonsFile(QStringLiteral(QUENDA_SOURCE_DIR "/demo/content/lessons.json"));
    ASSERT_TRUE(lessonsFile.open(QIODevice::ReadOnly));
    const QJsonArray units = QJsonDocument::fromJson(lessonsFile.readAll()).object().value("units").toArray();
    ASSERT_FALSE(units.isEmpty());
    for (const QJsonValue& v : units) {
        const QJsonObject u = v.toObject();
        const QString unit = u.value("unit").toString();
        SCOPED_TRACE(unit.toStdString());
        const QStringList fill = texts.value("T2U" + unit + "A01");
        ASSERT_FALSE(fill.isEmpty());
        EXPECT_TRUE(fill.first().contains("say", Qt::CaseInsensitive)) << fill.first().toStdString();
        const QString missing = lineStartingWith(fill, "The missing words:");
        for (const QJsonValue& f : u.value("fill_in").toArray())
            EXPECT_TRUE(missing.contains(f.toObject().value("key").toString())) << missing.toStdString();

        const QStringList trueFalse = texts.value("T2U" + unit + "A02");
        ASSERT_FALSE(trueFalse.isEmpty());
        EXPECT_TRUE(trueFalse.first().contains("say", Qt::CaseInsensitive)) << trueFalse.first().toStdString();
        const QString answers = lineStartingWith(trueFalse, "Answers:");
        int n = 0;
        for (const QJsonValue& q : u.value("true_false").toArray())
            EXPECT_TRUE(answers.contains(QStringLiteral("%1 %2").arg(++n).arg(q.toObject().value("answer").toBool() ? "true" : "false")))
                << answers.toStdString();
    }
}
