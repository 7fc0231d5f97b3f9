// The placement test: its two record files, the pages it writes byte for byte, the level table, and
// the window walked as a learner walks it (pages, ticks, time running out, exit, the score table).
#include "MessageBoxKeys.h"
#include "TestEnv.h"

#include "controls/Button.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/windows/MessageForm.h"
#include "platform/CodePage.h"
#include "platform/PeResources.h"
#include "records/PlacementTest.h"
#include "records/windows/FormQuiz.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>
#include <QScrollArea>
#include <QTextBrowser>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QtTest/QTest>

#include <sys/stat.h>

using namespace Records;

namespace {

// The width must be at least the text's size to pad anything: longer text comes back whole, never
// cut, because a negative count gives an empty run of spaces.
QByteArray pad(const QByteArray& text, int width)
{
    return text + QByteArray(width - text.size(), ' ');
}

// Correct is the 1-based option, so 2 means the text ending in "option 2". Ids start at 100 plus
// the number and stay clear of the introduction's 275 for the small numbers used here, but they
// repeat across sections and groups. Heading, passage, question and options all carry q, so a
// record from the wrong section or version shows up in a page comparison.
QuizBankRecord question(int section, int group, int number, const QByteArray& q, int correct,
                        const QByteArray& sound = QByteArray())
{
    QuizBankRecord r;
    r.Id = 100 + number;
    r.Section = uint8_t(section);
    r.Group = uint8_t(group);
    r.Heading = "Heading " + q;
    r.Passage = "Passage <b>" + q + "</b>";
    r.Question = q + "?";
    for (int k = 0; k < 4; ++k)
        r.Option[k] = q + " option " + QByteArray::number(k + 1);
    r.CorrectOption = uint8_t(correct);
    r.QuestionNumber = int16_t(number);
    r.SoundFile = sound;
    return r;
}

// The passage is held as code page bytes, not as Unicode, since the page is built from raw bytes
// and declares its own charset. The record is in group 1, yet the tests expect it for versions 2
// and 3 as well.
QuizBankRecord introduction()
{
    QuizBankRecord r;
    r.Id = 275;
    r.Section = 7;
    r.Group = 1;
    r.Passage = Platform::toAnsi(u"<p>\u0628\u0647 \u0622\u0632\u0645\u0648\u0646 \u062E\u0648\u0634 \u0622\u0645\u062F\u06CC\u062F</p>");
    return r;
}

// Records follow one another with no header or separator, so one record of the wrong length would
// shift all those after it.
QByteArray bankBytes(const QList<QuizBankRecord>& records)
{
    QByteArray bytes;
    for (const QuizBankRecord& r : records)
        bytes += r.toBytes();
    return bytes;
}

// The page text of one question record, as the page carries it.
QByteArray questionBlock(const QuizBankRecord& r, int n)
{
    // These four ids belong to the options by position and are the same for each question; what
    // tells the questions apart is the radio button's name and id.
    static const char* const blocks[] = {"taans1_5", "taans1_38", "taans1_50", "taans1_53"};
    QByteArray b = "<blockquote>" + pad(r.Heading, 255) + "</blockquote>\r\n<blockquote>" + pad(r.Passage, 4096)
                   + "</blockquote>\r\n<blockquote><blockquote><P>" + QByteArray::number(r.QuestionNumber) + ") "
                   + pad(r.Question, 255) + "</P></blockquote></blockquote>\r\n"
                   + "<blockquote><blockquote><blockquote><table>\r\n<tbody>\r\n";
    // The ids join the question's place on the page and the option, both counted from 1: the third
    // option of the second question is o23. The place n is passed in separately from
    // QuestionNumber, which is just the number printed before the text.
    for (int k = 1; k <= 4; ++k)
        b += "<tr><td><input type='radio' name='option" + QByteArray::number(n) + "' id='o" + QByteArray::number(n)
             + QByteArray::number(k) + "' /></td><td>\r\n<div id='" + blocks[k - 1]
             + "' class='block' style='display:block'>" + pad(r.Option[k - 1], 64) + "\r\n</div></td></tr>\r\n";
    return b + "</tbody>\r\n</table></blockquote></blockquote></blockquote>\r\n";
}

TEST(PlacementTestPages, QuestionAndIntroductionPagesAreWrittenByteForByte)
{
    // The third record has the same section and number as the first question but belongs to
    // version 2, so the version 1 page must leave it out and number bank[1] and bank[3] as 1 and
    // 2.
    const QList<QuizBankRecord> bank = ParseQuizBank(bankBytes(
        {introduction(), question(1, 1, 1, "One", 2, "L1.wav"), question(1, 2, 1, "Other", 1),
         question(1, 1, 2, "Two", 3)}));
    ASSERT_EQ(bank.size(), 4);
    QString sound;
    const QByteArray page = BuildQuizPage(bank, 1, 1, false, &sound);
    const QByteArray expected = "<html dir='ltr'><head><meta http-equiv='Content-Type' content='text/html; "
                                "charset=windows-1252'><title>Quenda</title></head><body>Section I : Listening"
                                + questionBlock(bank[1], 1) + questionBlock(bank[3], 2) + "</body></html>";
    EXPECT_EQ(page, expected);
    EXPECT_EQ(sound, "L1.wav");

    // The call asks for version 3 while the stored introduction has group 1. The page must not end
    // in the closing body and html tags, which is why the whole text is compared.
    const QByteArray intro = BuildQuizPage(bank, 3, 7, true, &sound);
    EXPECT_EQ(intro, "<html dir='rtl'><head><meta http-equiv='Content-Type' content='text/html; charset=windows-1256'>"
                     "<title>Quenda</title></head><body>"
                         + pad(introduction().Passage, 4096))
        << "the introduction of any version, and the page left open";
    // The variable still held "L1.wav" from the first page, so this shows that a page without
    // sound clears it and does not leave the earlier name.
    EXPECT_EQ(sound, "");

    // The bank has no record for section 6, so the title comes from the builder alone, and version
    // 2 gives the letter B.
    const QByteArray title = BuildQuizPage(bank, 2, 6, false);
    EXPECT_TRUE(title.endsWith("<body><p dir='ltr'><b><font face='NewCenturySchlbk-Roman' size='5'>Placement Test "
                               "B</font></b></p>Section I : Listening</body></html>"));

    // No bank: the frame and the title alone.
    EXPECT_TRUE(BuildQuizPage({}, 1, 3, false).endsWith("<body>Section III : Radariva Use</body></html>"));
}

TEST(PlacementTestPages, ScorePageListsEveryResultWithItsLevel)
{
    // The three scores add up to 12 + 10 + 20 = 42 of the 20 + 20 + 30 = 70 possible, which
    // edition 10 places at "Book3, First Half".
    QuizResultRecord a{"14050923", "10:15:02 AM", 1, 12, 10, 20};
    QuizResultRecord b{"14050924", " 9:01:00 PM", 9, 0, 0, 0}; // an unknown version repeats the letter before
    const QByteArray page = BuildScorePage({a, b}, 10);
    const QByteArray head =
        "<html dir='ltr'><head>\r\n<meta http-equiv='Content-Type' content='text/html; charset=windows-1252'>\r\n"
        "<title>Quenda</title>\r\n</head>\r\n<body>\r\n<table border='0' width='953' id='table1'>'\r\n<tr>\r\n"
        "<td align='center' bgcolor='#9933FF' width='100'><span lang='en-us'><font size='2' "
        "color='#FFFFFF'>Date</font></span></td>\r\n";
    EXPECT_TRUE(page.startsWith(head)) << page.left(400).toStdString();
    const QByteArray row1 =
        "<tr><td align='center' width='100' bgcolor='#DDDDDD'><font size='2'>1405/09/23</font></td>"
        "<td align='center' width='120' bgcolor='#DDDDDD'><font size='2'>10:15:02 AM</font></td>"
        "<td align='center' width='200' bgcolor='#DDDDDD'><font size='2'>A</font></td>"
        "<td align='center' width='100' bgcolor='#DDDDDD'><font size='2'>12 of 20 </font></td>"
        "<td align='center' width='100' bgcolor='#DDDDDD'><font size='2'>10 of 20 </font></td>"
        "<td align='center' width='110' bgcolor='#DDDDDD'><font size='2'>20 of 30 </font></td>"
        "<td align='center' width='100' bgcolor='#DDDDDD'><font size='2'>42 of 70</font></td>"
        "<td align='left' width='300' bgcolor='#DDDDDD'><font size='2'>Book3, First Half</font></td></tr>";
    // The first row must follow the header row directly, and the second must start right after it
    // with nothing between them.
    EXPECT_TRUE(page.contains("</tr>\r\n" + row1 + "<tr>"));
    // The second row takes the other background colour. Version 9 has no letter of its own, so the
    // A of the row before is expected again.
    EXPECT_TRUE(page.contains("bgcolor='#EEEEEE'><font size='2'>A</font></td>"));
    // A total of 0 still has a level, the lowest one, and the table closes straight after the last
    // row.
    EXPECT_TRUE(page.contains("<font size='2'>Intro, First Half</font></td></tr></table>"));
    EXPECT_TRUE(page.endsWith("</table>"));
    EXPECT_TRUE(BuildScorePage({}, 10).endsWith("Level</font></span></td>\r\n</tr>\r\n</table>"));
}

TEST(PlacementTestPages, LevelsAndCountdown)
{
    // The same total means different things in different editions: edition 26 has no level for 3
    // and starts 12 at Book1. In edition 10 the step from 5 to 6 crosses from the first half to
    // the second, and 81, above the 70 a test can give, has an empty level.
    const struct {
        int total, edition;
        const char* level;
    } levels[] = {
        {0, 10, "Intro, First Half"},       {5, 10, "Intro, First Half"},
        {6, 10, "Intro, Second Half"},      {11, 24, "Fundamentals, Second Half"},
        {3, 26, ""},                        {12, 26, "Book1, First Half"},
        {30, 10, "Book2, First Half"},      {49, 24, "Book3, Second Half"},
        {55, 10, "Strandway Level1, First Half"}, {70, 10, "Strandway Level2, Second Half"},
        {81, 10, ""},
    };
    for (const auto& l : levels)
        EXPECT_EQ(GetUserLevel(l.total, l.edition), QString::fromLatin1(l.level)) << l.total << " " << l.edition;
    EXPECT_EQ(SetTime(900), "15:00");
    EXPECT_EQ(SetTime(65), "01:05");
    EXPECT_EQ(SetTime(0), "00:00");
    // Minutes are not carried into hours: 6000 / 60 = 100, so the field grows to three digits.
    EXPECT_EQ(SetTime(6000), "100:00");
}

TEST(PlacementTestFiles, DamagedFilesGiveWholeRecordsOnlyAndNeverAWrongScore)
{
    // The correct options are 0, 7 and 4, so with every box ticked the third question alone can
    // score.
    QByteArray bytes = bankBytes({question(1, 1, 1, "A", 0), question(1, 1, 2, "B", 7), question(1, 1, 3, "C", 4)});
    bytes += QByteArray(100, '\xff'); // a partial tail
    const QList<QuizBankRecord> bank = ParseQuizBank(bytes);
    ASSERT_EQ(bank.size(), 3);
    // Options outside 1 to 4 never count, whatever is ticked.
    EXPECT_EQ(ScoreSection(bank, 1, 1, [](int, int) { return true; }), 1);
    EXPECT_EQ(ScoreSection(bank, 1, 1, [](int n, int k) { return n == 3 && k == 4; }), 1);
    EXPECT_TRUE(ParseQuizBank(QByteArray(4890, 'x')).isEmpty());
    EXPECT_TRUE(ParseQuizResults(QByteArray(25, 'x')).isEmpty());
    // Garbage is read as records of its bytes; the page is still made and nothing is fetched from it.
    const QList<QuizBankRecord> garbage = ParseQuizBank(QByteArray(QuizBankRecord::Size * 2, '\x01'));
    // Bytes of value 1 give both records section 1 and version 1, so the page built next really
    // includes them and is not just an empty frame.
    EXPECT_EQ(garbage.size(), 2);
    EXPECT_TRUE(BuildQuizPage(garbage, 1, 1, false).endsWith("</body></html>"));
}

TEST(PlacementTestFiles, TheScoreCountsTheQuestionsThePageNumbers)
{
    // A stored number below 0 still prints a question with its own options on the page, so the score
    // must count it too, or every later question reads the ticks of the one before it.
    QuizBankRecord odd = question(1, 1, 1, "A", 2);
    odd.QuestionNumber = -1;
    const QList<QuizBankRecord> bank = {odd, question(1, 1, 2, "B", 3)};
    const QByteArray page = BuildQuizPage(bank, 1, 1, false);
    ASSERT_TRUE(page.contains("id='o23'")) << "the second question's options are o21..o24";
    // The callback is asked by place on the page, not by stored number: the second question is n =
    // 2, and the one stored as -1 is n = 1 in the next check.
    EXPECT_EQ(ScoreSection(bank, 1, 1, [](int n, int k) { return n == 2 && k == 3; }), 1);
    EXPECT_EQ(ScoreSection(bank, 1, 1, [](int n, int k) { return n == 1 && k == 2; }), 1);
}

class PlacementTestFileTest : public QuendaTest {};

TEST_F(PlacementTestFileTest, AResultGoesAfterTheLastWholeRecord)
{
    // One whole record of 26 bytes is followed by 4 stray ones, as an interrupted write would
    // leave.
    const QString path = writeFile("QuizRec.qzb", QuizResultRecord{"14050101", "1:00:00 AM", 1, 1, 2, 3}.toBytes() + "torn");
    ASSERT_TRUE(AppendQuizResult(path, QuizResultRecord{"14050102", "2:00:00 AM", 2, 4, 5, 6}));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Two records of 26 bytes make 52. Writing at the plain end of the file would give 56 and put
    // the new record out of step with the 26-byte grid.
    ASSERT_EQ(bytes.size(), 52);
    const QList<QuizResultRecord> results = ParseQuizResults(bytes);
    EXPECT_EQ(results[1].Date, "14050102");
    // The time field is 11 characters wide, so a one-digit hour comes back with a trailing space.
    EXPECT_EQ(results[1].Time, "2:00:00 AM ");
    EXPECT_EQ(results[1].RadarivaUse, 6);
    // The new date starts at byte 26, exactly where "torn" began, so the partial tail was
    // overwritten.
    EXPECT_EQ(bytes.mid(26, 8), "14050102");
}

// Runs the real window against a small bank in the test's own folders. The global program state
// points the window there, the version draw is fixed, and the question box is replaced by one that
// notes its text and gives a preset answer, so a test can walk through the sections without a
// person or chance involved.
class FormQuizTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        ProgramState& s = programState();
        s.ProgramFolder = dir() + "prog/";
        s.MediaFolder = dir() + "media/";
        s.TempFolder = dir() + "tmp/";
        QDir().mkpath(s.TempFolder);
        QDir().mkpath(dir() + "prog/Res/default");
        s.EditionNumber = 10;
        s.PackNumber = 2;
        s.CurrentUser = "default";
        s.BookCode = "T1";
        s.ResourceDllHandle = Platform::loadResourceLibrary(QUENDA_BINARY_DIR "/demo/resources/Lindmoor32.dll");
        QList<QuizBankRecord> records{introduction()};
        // Three sections of two questions, all in version 2. The right option equals the question
        // number, so on each page o11 and o22 are the right ticks. The first question of a section
        // alone names a sound, such as Sec1.wav.
        for (int section = 1; section <= 3; ++section)
            for (int n = 1; n <= 2; ++n)
                records << question(section, 2, n, "S" + QByteArray::number(section) + "Q" + QByteArray::number(n), n,
                                    n == 1 ? "Sec" + QByteArray::number(section) + ".wav" : QByteArray());
        writeFile("media/123.tzh/Quiz/QuizBank.qzb", bankBytes(records));
        // The draw must match the group of the questions above; another version would find no
        // questions in this bank.
        FormQuiz::drawVersion() = [] { return 2; };
        // The hook holds this fixture, so it is set again for each test. It returns at once where
        // the real box would wait for an answer.
        Services::hooks().showMessageForm = [this](const QString& text, int16_t, bool, int16_t, const QString&) -> int16_t {
            asked << text;
            return answer;
        };
    }
    void TearDown() override
    {
        // The handle may be null when the demo library could not be loaded.
        if (programState().ResourceDllHandle)
            Platform::freeResourceLibrary(programState().ResourceDllHandle);
        QuendaTest::TearDown();
    }
    // Sends real mouse events to the middle of the button, so the test passes through the widget's
    // own handling instead of calling its handler.
    static void click(Button* b)
    {
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(b->width() / 2, b->height() / 2));
    }
    // Reads the file afresh on each call. The path must agree with the ProgramFolder and
    // CurrentUser given in SetUp, or the list would look empty whatever the window wrote.
    QList<QuizResultRecord> stored() const
    {
        return ReadQuizResults(dir() + "prog/Res/default/QuizRec.qzb");
    }
    // Pictures go to a fixed folder in the system's temporary place under fixed names, so a later
    // run replaces them. A failed save does not fail the test.
    static void grab(QWidget* w, const QString& name)
    {
        const QString folder = QDir::tempPath() + "/quenda-screens/";
        QDir().mkpath(folder);
        w->grab().save(folder + name + ".png");
    }
    QStringList asked;
    // What the replaced box returns: 1 confirms quitting, 2 is Cancel.
    int16_t answer = 1;
};

TEST_F(FormQuizTest, LearnerRunsOutOfTimeOnListeningAndQuitsDuringReading)
{
    FormQuiz w;
    w.show();
    EXPECT_TRUE(w.WBQuiz->isVisible());
    EXPECT_TRUE(w.WBQuiz->toPlainText().contains(QString::fromUtf8("\u0628\u0647 \u0622\u0632\u0645\u0648\u0646")))
        << "the introduction reads in its declared code page";
    // Start stays disabled until the title page, so a section cannot begin from the introduction.
    EXPECT_FALSE(w.ButtonPush[1]->Enabled());
    grab(&w, "quiz-introduction");

    click(w.ButtonPush[2]); // Next: the title page
    EXPECT_TRUE(w.WBQuiz->toPlainText().contains("Placement Test B"));
    EXPECT_TRUE(w.ButtonPush[1]->Enabled());
    EXPECT_FALSE(w.ButtonPush[2]->Enabled());
    click(w.ButtonPush[1]); // Start: Listening
    EXPECT_TRUE(w.QuizPage->isVisible());
    EXPECT_EQ(w.Label1->text(), "15:00");
    EXPECT_TRUE(w.TimerMain->isActive());
    EXPECT_EQ(w.soundName, "Sec1.wav");
    auto* right = w.QuizPage->findChild<QRadioButton*>("o11");
    ASSERT_NE(right, nullptr);
    // A point near the left edge falls on the round indicator; the middle of a button wider than
    // its contents can miss the part that reacts.
    QTest::mouseClick(right, Qt::LeftButton, {}, QPoint(6, right->height() / 2));
    EXPECT_TRUE(right->isChecked());
    w.QuizPage->findChild<QRadioButton*>("o21")->setChecked(true); // wrong: question 2 wants option 2
    grab(&w, "quiz-listening");

    // The handler is called directly, so no real time has to pass. 180 drops to 179, shown as
    // 02:59, and the text is red by then.
    w.secondsLeft = 180;
    w.TimerMain_Timer();
    EXPECT_EQ(w.Label1->text(), "02:59");
    EXPECT_TRUE(w.Label1->styleSheet().contains("255, 0, 0"));
    w.secondsLeft = 1;
    w.TimerMain_Timer(); // time is up: Listening is scored and Reading shown
    // Question 1 was ticked right and question 2 wrong, and running out of time keeps what was
    // ticked.
    EXPECT_EQ(w.listeningScore, 1);
    EXPECT_EQ(w.Label1->text(), "20:00");
    // The new page uses the same object names again, so finding o11 proves little by itself; the
    // unticked state shows that the old page is gone.
    EXPECT_NE(w.QuizPage->findChild<QRadioButton*>("o11"), nullptr);
    EXPECT_FALSE(w.QuizPage->findChild<QRadioButton*>("o11")->isChecked()) << "a fresh page";

    answer = 2; // Cancel keeps the test going
    click(w.ButtonPush[3]);
    EXPECT_TRUE(w.isVisible());
    answer = 1;
    click(w.ButtonPush[3]);
    EXPECT_FALSE(w.isVisible());
    // One question for the cancelled attempt and one for the confirmed one.
    EXPECT_EQ(asked.size(), 2);
    const QList<QuizResultRecord> results = stored();
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0].Group, 2);
    // Quitting keeps the score of the finished section. Nothing was ticked in Reading, so its 0
    // holds whether or not the broken-off section is scored.
    EXPECT_EQ(results[0].Listening, 1);
    EXPECT_EQ(results[0].Reading, 0);
    EXPECT_EQ(results[0].Date.size(), 8);
}

TEST_F(FormQuizTest, AWholeTestStoresItsResultAndShowsTheTable)
{
    // A second run with a new window shows that results are added to the file and do not replace
    // the first.
    for (int run = 0; run < 2; ++run) {
        FormQuiz w;
        w.show();
        click(w.ButtonPush[2]);
        click(w.ButtonPush[1]);
        w.QuizPage->findChild<QRadioButton*>("o22")->setChecked(true);
        click(w.ButtonPush[2]); // Listening scored
        w.QuizPage->findChild<QRadioButton*>("o11")->setChecked(true);
        w.QuizPage->findChild<QRadioButton*>("o22")->setChecked(true);
        click(w.ButtonPush[2]); // Reading scored
        // Nothing is ticked in the last section, so the total is 1 + 2 + 0 = 3.
        click(w.ButtonPush[2]); // Radariva Use scored, the table shown
        EXPECT_FALSE(w.TimerMain->isActive());
        EXPECT_FALSE(w.ButtonPush[2]->Enabled());
        EXPECT_TRUE(w.WBQuiz->isVisible());
        EXPECT_TRUE(w.WBQuiz->toPlainText().contains("3 of 70"));
        if (run == 1)
            grab(&w, "quiz-score");
        click(w.ButtonPush[3]);
        EXPECT_TRUE(asked.isEmpty()) << "the table is no running section";
    }
    const QList<QuizResultRecord> results = stored();
    ASSERT_EQ(results.size(), 2);
    EXPECT_EQ(results[1].Listening, 1);
    EXPECT_EQ(results[1].Reading, 2);
    EXPECT_EQ(results[1].RadarivaUse, 0);
}

// At the end of the test the results table is read whole in its view (every column, the last one
// "Level" too, inside the view's width, no sideways scrolling) and no countdown is left standing.
TEST_F(FormQuizTest, TheResultsTableFitsItsViewAndTheCountdownGoes)
{
    FormQuiz w;
    w.show();
    click(w.ButtonPush[2]);
    click(w.ButtonPush[1]);
    EXPECT_TRUE(w.Label1->isVisible()) << "a section runs";
    // Next ends each section in turn with nothing ticked; the third click brings up the table.
    for (int section = 1; section <= 3; ++section)
        click(w.ButtonPush[2]);
    ASSERT_TRUE(w.WBQuiz->isVisible());
    EXPECT_FALSE(w.Label1->isVisible()) << "the countdown stays after the end";
    // Pending layout and resize events must be handled first, or the measurements below could be
    // taken from an unfinished layout.
    QApplication::processEvents();

    QTextDocument* doc = w.WBQuiz->document();
    QTextTable* table = nullptr;
    // A table is a kind of text frame directly under the root frame; the first one found is kept
    // and other frames are passed over.
    for (QTextFrame* f : doc->rootFrame()->childFrames())
        table = table ? table : qobject_cast<QTextTable*>(f);
    ASSERT_NE(table, nullptr);
    // Stops here on a wrong count, since the loop below pairs each column with a header by index.
    ASSERT_EQ(table->columns(), 8);
    const int viewWidth = w.WBQuiz->viewport()->width();
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    // The page's HTML does not ensure the fit: the cell widths written in a row add up to 1130,
    // while the table itself asks for 953.
    EXPECT_LE(layout->frameBoundingRect(table).right(), viewWidth);
    EXPECT_EQ(w.WBQuiz->horizontalScrollBar()->maximum(), 0);
    const char* const headers[] = {"Date", "Time", "Placement Test", "Listening", "Reading", "Radariva Use",
                                   "Total Score", "Level"};
    for (int c = 0; c < 8; ++c) {
        const QTextBlock block = table->cellAt(0, c).firstCursorPosition().block();
        EXPECT_EQ(block.text(), headers[c]);
        const QRectF cell = layout->blockBoundingRect(block);
        EXPECT_GE(cell.left(), 0) << headers[c];
        EXPECT_LE(cell.right(), viewWidth) << headers[c] << " lies outside the view";
        const QTextCharFormat chars = block.begin().fragment().charFormat();
        // The header text, measured in the font it is really drawn with, must fit its cell on one
        // line; the extra 1 allows for rounding.
        EXPECT_LE(QFontMetricsF(chars.font()).horizontalAdvance(block.text()), cell.width() + 1) << headers[c];
    }
    grab(&w, "quiz-score-fits");
}

TEST_F(FormQuizTest, ExitBeforeTheFirstSectionStoresNothing)
{
    FormQuiz w;
    w.show();
    click(w.ButtonPush[2]);
    // Leaves from the title page by the first button, before any section has run, so there is
    // nothing to ask about or to score.
    click(w.ButtonPush[0]);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(stored().isEmpty());
    // SetUp put "T1" here, so the window itself made the change.
    EXPECT_EQ(programState().BookCode, "Quiz");
}

// A pipe in the place of her folder is no folder of hers: the whole test is taken, its result is not
// stored there, nothing waits on the pipe, and she is told what was left alone, without a path.
TEST_F(FormQuizTest, APipeInHerFoldersPlaceIsLeftAloneAndSaid)
{
    const QString folder = dir() + "prog/Res/default";
    // The folder has to go first, because mkfifo fails when the name is already taken.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // Opening a pipe for reading or writing normally waits for the other end, so code that simply
    // opened this path would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder).constData(), 0600), 0);
    FormQuiz w;
    w.show();
    click(w.ButtonPush[2]);
    click(w.ButtonPush[1]);
    for (int section = 1; section <= 3; ++section)
        click(w.ButtonPush[2]);
    EXPECT_TRUE(w.WBQuiz->isVisible()) << "the table is shown all the same";
    ASSERT_EQ(messages.size(), 1) << messages.join(" | ").toStdString();
    EXPECT_TRUE(messages[0].contains("could not be stored")) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains("left alone")) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains("pipe")) << messages[0].toStdString();
    EXPECT_FALSE(messages[0].contains(dir())) << messages[0].toStdString();
    struct stat st {};
    // lstat looks at the name without opening it, so the check cannot wait on the pipe, and it
    // would not follow a link put in its place.
    ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe stays as it was";
}

} // namespace

// Quitting a running test, asked in the program's own box, takes Enter and Esc as Cancel: the test
// goes on and nothing is stored.
TEST_F(FormQuizTest, EnterAndEscKeepTheRunningTest)
{
    // Replaces the fixture's preset answer with the program's real box, still noting the text,
    // because the key handling under test lives in that box.
    Services::hooks().showMessageForm = [this](const QString& text, int16_t set, bool farsi, int16_t size,
                                               const QString& option) {
        asked << text;
        return Module1::ShowMessageForm(text, set, farsi, size, option);
    };
    FormQuiz w;
    w.show();
    click(w.ButtonPush[2]); // the title page
    click(w.ButtonPush[1]); // Listening
    ASSERT_TRUE(w.TimerMain->isActive());
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Enter" : "Esc");
        bool closed = false;
        // Cleared for each key, so the check below expects exactly one question per round. The
        // window and its running section carry over from Enter to Esc.
        asked.clear();
        // Must be set up before the click: the box is answered while the click is still being
        // handled, so code after the click would come too late.
        pressOnNextMessageBox(key, &closed);
        click(w.ButtonPush[3]);
        EXPECT_EQ(asked, QStringList{"Are you sure you want to stop 'Placement Test' and quit?"});
        EXPECT_TRUE(closed) << "the key answered";
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(stored().isEmpty());
    }
}

namespace {

/// The trimmed text of a fixed-width field of the demo's bank (Windows-1252).
QString field(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes).trimmed();
}

} // namespace

// The demo's placement test quotes, in each version's Listening and Reading sections, only lines
// of the units its passages name; its title page says what the third section tests.
TEST(PlacementTestDemo, EachSectionQuotesOnlyTheUnitsItsPassageNames)
{
    const QList<QuizBankRecord> bank = ReadQuizBank(QStringLiteral(QUENDA_BINARY_DIR "/demo/content/edition/123.tzh/Quiz/QuizBank.qzb"));
    QFile lessonsFile(QStringLiteral(QUENDA_SOURCE_DIR "/demo/content/lessons.json"));
    // Both files come from the demo, so a build without it skips the test instead of failing.
    if (bank.isEmpty() || !lessonsFile.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "the demo edition is not built";
    // Which unit each dialogue line belongs to.
    QMap<QString, QString> unitOfLine;
    // Maps the English text of a line to its unit. A line spoken in more than one unit keeps the
    // last unit read.
    for (const QJsonValue& u : QJsonDocument::fromJson(lessonsFile.readAll()).object().value("units").toArray())
        for (const QJsonValue& l : u.toObject().value("dialogue").toArray())
            unitOfLine.insert(l.toObject().value("en").toString(), u.toObject().value("unit").toString());
    ASSERT_FALSE(unitOfLine.isEmpty());

    static const QRegularExpression quoted(QStringLiteral("^Who says: \"(.*)\"$"));
    int quotes = 0;
    for (int version = 1; version <= 3; ++version) {
        SCOPED_TRACE("version " + std::to_string(version));
        // Filled in a pass of its own, so the quote check does not depend on where the first
        // question stands among the bank's records.
        QMap<int, QString> passage; // by section: the passage at its first question
        for (const QuizBankRecord& r : bank) {
            // The introduction serves all versions, so its group says nothing about the version
            // being checked.
            if (r.Group != version || r.Id == 275)
                continue;
            if (r.Section == 6) {
                const QString title = field(r.Passage);
                EXPECT_TRUE(title.contains("Radariva Use, the use of the language")) << title.toStdString();
            }
            if (r.QuestionNumber == 1)
                passage.insert(r.Section, field(r.Passage));
        }
        for (const QuizBankRecord& r : bank) {
            if (r.Group != version || (r.Section != 1 && r.Section != 2))
                continue;
            // Questions in another form quote no dialogue line and are passed over.
            const auto m = quoted.match(field(r.Question));
            if (!m.hasMatch())
                continue;
            ++quotes;
            const QString line = m.captured(1);
            ASSERT_TRUE(unitOfLine.contains(line)) << line.toStdString();
            const QString unit = unitOfLine.value(line);
            // Two forms are accepted: the unit followed by a space, as in "3 and", or the word
            // Unit before it, which also covers a unit at the end of the text or before a full
            // stop.
            EXPECT_TRUE(passage.value(r.Section).contains(unit + " ") || passage.value(r.Section).contains("Unit " + unit))
                << "section " << int(r.Section) << " quotes unit " << unit.toStdString() << " (\"" << line.toStdString()
                << "\") but its passage says: " << passage.value(r.Section).toStdString();
        }
    }
    // Without this, a change in the wording of the questions would match nothing, and the test
    // would pass without checking a single quote.
    EXPECT_GT(quotes, 0) << "the Listening sections quote the dialogues";
}
