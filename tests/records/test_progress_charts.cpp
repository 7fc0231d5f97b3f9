// Progress data and charts without windows: rows read from small score documents, the labels of the
// general window, and the values each chart shows.
#include "TestEnv.h"

#include "core/ProgramState.h"
#include "records/ModuleXML.h"
#include "records/ProgressCharts.h"

#include <QDomDocument>

using namespace Records;
using ModuleXML::ProgressChartRow;

namespace {

// A text that does not parse fails the test but does not end it: EXPECT_TRUE may stand in a
// function that returns a value, while the ASSERT macros may not. The caller then goes on with
// whatever document is left, so the first failure in the log is the one to read.
QDomDocument docOf(const QString& xml)
{
    QDomDocument doc;
    EXPECT_TRUE(bool(doc.setContent(xml))) << xml.toStdString();
    return doc;
}

// The brackets in the "P" text are escaped, so a page named L1 parses to the text "<L1>" and not
// to a nested element. Both values go into one arg call, which replaces them in a single pass; a
// percent marker inside the inner text is therefore left alone.
QString page(const QString& name, const QString& inner)
{
    return QStringLiteral("<%1><P>&lt;%1&gt;</P>%2</%1>").arg(name, inner);
}

// Each arg call fills the lowest marker still present, so the order k, value, total matters. ex(1,
// "2,1,0", 3) gives Exercise1 holding "2,1,0" (right, wrong, unanswered) and ExerciseTotal1
// holding 3.
QString ex(int k, const QString& value, int total)
{
    return QStringLiteral("<Exercise%1>%2</Exercise%1><ExerciseTotal%1>%3</ExerciseTotal%1>").arg(k).arg(value).arg(total);
}

class ProgressChartsTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        // Set after the base SetUp so that this list is the one in force. A test that needs a part
        // at another position assigns its own list before it draws.
        programState().LessonParts = {{"Listen", "L", "Listening", 0, 0}, {"Speak", "S", "Speaking", 0, 0}};
    }
};

TEST_F(ProgressChartsTest, SumExerciseScoresCountsFirstExercisesOfPagesOfThePartBelowTheUnit)
{
    const QDomDocument doc = docOf(QStringLiteral(
        "<Book><Unit05>"
        "<L1><Exercise1>3,1,0</Exercise1><Exercise2>9,9,9</Exercise2></L1>"
        "<L12><Exercise1>2,0,4</Exercise1></L12>"
        "<LX><Exercise1>1,1,1</Exercise1></LX>"   // any page whose name begins with the letter
        "<l3><Exercise1>5,5,5</Exercise1></l3>"   // the letter's case counts
        "<S1><Exercise1>7,7,7</Exercise1></S1>"
        "<L4><Exercise1>x,2,</Exercise1></L4>"    // fields that are no numbers count 0
        "</Unit05><Unit06><L1><Exercise1>8,8,8</Exercise1></L1></Unit06></Book>"));
    ProgressChartRow row;
    row.Correct = 1; // added to, not reset
    EXPECT_FALSE(ModuleXML::SumExerciseScores(doc, "<Book><Unit05><L>", "L", row));
    // The seed of 1 stays in the sum, then L1 adds 3, L12 adds 2, LX adds 1 and L4 adds 0 for its
    // "x", which makes 7. The second exercise of L1, page l3, page S1 and Unit06 would each show
    // up here as a larger number.
    EXPECT_EQ(row.Correct, 1 + 3 + 2 + 1);
    EXPECT_EQ(row.Wrong, 1 + 0 + 1 + 2);
    EXPECT_EQ(row.Unanswered, 0 + 4 + 1);
    // The three sums are 7, 4 and 5, so Questions is 16. That includes the seeded 1, which shows
    // that the total is taken from the finished sums and not added up page by page, as that would
    // give 15.
    EXPECT_EQ(row.Questions, row.Correct + row.Wrong + row.Unanswered);

    ProgressChartRow other;
    ModuleXML::SumExerciseScores(doc, "<Other><Unit05><L>", "L", other);
    EXPECT_EQ(other.Questions, 0) << "a unit below another root is not counted";
}

TEST_F(ProgressChartsTest, ConvertLegendsGivesReadableLabels)
{
    // The expected texts are compared character by character, so double blanks and the missing
    // blank in "MoviePart 1" are part of the rule. A letter without a name, such as X, gives an
    // empty label, and "<W12" gets no part number because its closing bracket is missing.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"<L12>", "Lesson 1 Part 2"},   {"<L52>", "Check Point  Part 2"}, {"<W12G>", "Workbook Grammar Part 12"},
        {"<W3>", "Workbook  Part 3"},   {"<F21>", "Movie Scene1 Part 1"}, {"<F91>", "MoviePart 1"},
        {"<X11>", ""},                  {"<C11>", "Review  Part 1"},      {"<G24>", "Grammar  Part 4"},
        {"<W12", "Workbook "},                   {"<W7F>", "Workbook  Fun Part 7"}, {"<W7c>", "Workbook Check Point Part 7"},
        {"<W7O>", "Workbook Vocab Part 7"}, {"<W7Z>", "Workbook 7"},       {"", ""},
        {"<", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConvertLegends(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
    // Edition 24 names its first book's scenes apart; the book is told by its code, not its score root.
    programState().EditionNumber = 24;
    programState().BookCode = "Y1";
    programState().XmlRootTag = "<VelmoraBook1>";
    EXPECT_EQ(ConvertLegends("<F21>"), "Movie Sitcom Part 1");
    // Only some scene digits have a name here: digit 5 gives none, and the label falls back to
    // "MoviePart 1", as digit 9 does in the table above.
    EXPECT_EQ(ConvertLegends("<F51>"), "MoviePart 1");
    programState().BookCode = "Y2";
    programState().XmlRootTag = "<Velmorafundamental>";
    EXPECT_EQ(ConvertLegends("<F21>"), "Movie Scene1 Part 1");
}

TEST_F(ProgressChartsTest, PageWalkStopsAtAMissingPageWhileTheElementScanTakesEveryPage)
{
    // Page L3 is left out on purpose. L2 is present but has no exercise, which gives no row yet
    // does not by itself show where the walk ends; L4 and L5 are there to prove that the walk
    // never gets past the gap.
    const QDomDocument doc = docOf(QStringLiteral("<Book><Unit05>%1%2%3%4</Unit05></Book>")
                                       .arg(page("L1", ex(1, "2,1,0", 3)), page("L2", ""),
                                            page("L4", ex(1, "0,0,0", 5)), page("L5", ex(1, "1,0,0", 1))));
    const QList<ProgressChartRow> walk = PageWalkRows(doc, "<Book>", 5, "L", true);
    ASSERT_EQ(walk.size(), 1) << "L2 has no exercise, L3 is missing: the walk ends there";
    EXPECT_EQ(walk[0].Label, "<L1>");
    EXPECT_EQ(walk[0].Correct, 2);
    EXPECT_EQ(walk[0].Questions, 3);

    // The letter is given in lower case while the pages are named with a capital L: the scan
    // matches either case, unlike SumExerciseScores. L1, L4 and L5 give the three rows, and L2
    // gives none.
    const QList<ProgressChartRow> scan = ElementScanRows(doc, "<Book>", 5, "l");
    ASSERT_EQ(scan.size(), 3);
    EXPECT_EQ(scan[0].Label, "Lesson 1 Part >") << "the fourth character of <L1> is its bracket";
    EXPECT_EQ(scan[1].Questions, 5);
    EXPECT_EQ(scan[1].Unanswered, 0) << "the element scan has no rule for untouched exercises";
}

TEST_F(ProgressChartsTest, CorvaneUnitChartCountsUntouchedExercisesAsUnanswered)
{
    ProgressCharts c(true);
    c.ProgressDocument = docOf(QStringLiteral("<Book><Unit05>%1%2</Unit05></Book>")
                                   .arg(page("L1", ex(1, "2,1,0", 3)), page("L2", ex(1, "0,0,0", 4))));
    c.rootTag = "<Book>";
    // Tab 0 stands for firstUnit, so the unit drawn is firstUnit plus MainTabIndex: 5 + 0 reads
    // Unit05, and index 1 further down reads Unit06, which this document does not have.
    c.firstUnit = 5;
    c.MainTabIndex = 0;
    programState().LessonParts = {{"Start", "q", "Start", 0, 0}, {"Lesson", "L", "Lesson", 0, 0}};
    c.DrawChartUnitExercises("L");
    ASSERT_EQ(c.MSChart1.rowCount(), 2);
    EXPECT_EQ(c.MSChart1.rowLabels, (QStringList{"<L1>", "<L2>"})) << "each bar under its page's \"P\" text";
    // The scores of L2 are all 0 while its total is 4, so all four questions are counted as
    // unanswered. Together with the three of L1 this makes the 7 questions below.
    EXPECT_EQ(c.MSChart1.values[1], (QList<double>{0, 0, 4}));
    EXPECT_EQ(c.LabelTotalQuestion, "7");
    EXPECT_EQ(c.LabelCorrectAnswer, "2");
    EXPECT_EQ(c.LabelWrongAnswer, "1");
    EXPECT_EQ(c.LabelUnsolvedQuestions, "4");
    // The second chart holds shares of the total, not counts: 2, 1 and 4 of 7 questions.
    EXPECT_DOUBLE_EQ(c.MSChart2.values[0][0], 2.0 / 7);
    EXPECT_DOUBLE_EQ(c.MSChart2.values[0][1], 1.0 / 7);
    EXPECT_DOUBLE_EQ(c.MSChart2.values[0][2], 4.0 / 7);
    EXPECT_EQ(c.MSChart1.seriesFills, (QList<QColor>{QColor(0, 255, 0), QColor(255, 0, 0), QColor(255, 255, 0)}));

    // A unit without rows shows nothing, never the values drawn before.
    c.MainTabIndex = 1;
    c.DrawChartUnitExercises("L");
    EXPECT_EQ(c.MSChart1.rowCount(), 0);
    EXPECT_EQ(c.LabelTotalQuestion, "0");
    // With no questions the shares are plain zeros. A division by the total of 0 would give values
    // that are not numbers, and these never compare equal.
    EXPECT_EQ(c.MSChart2.values[0], (QList<double>{0, 0, 0}));
}

TEST_F(ProgressChartsTest, RangeChartLeavesOutUnitsWithoutResults)
{
    ProgressCharts c(true);
    c.ProgressDocument = docOf(QStringLiteral("<Book><Unit05>%1</Unit05><Unit07>%2</Unit07><Unit08>%3</Unit08></Book>")
                                   .arg(page("L1", ex(1, "1,0,0", 2)), page("L1", ex(1, "0,2,0", 2)),
                                        page("L1", ex(1, "0,0,0", 6))));
    c.rootTag = "<Book>";
    c.firstUnit = 5;
    c.lastUnit = 8;
    // Units 5 to 8 take tabs 0 to 3, so index 4 is the range tab and index 5 the progress bar.
    c.MainTabIndex = 4;
    c.DrawChart4UnitsExercises("L");
    // Unit06 is missing from the document and gets no row. The double blank comes from the place
    // kept for a sign, as in SignPadded(5), which gives " 5".
    EXPECT_EQ(c.MSChart1.rowLabels, (QStringList{"Unit  5", "Unit  7", "Unit  8"}));
    EXPECT_EQ(c.MSChart1.values[2], (QList<double>{0, 0, 6})) << "an untouched unit shows all its questions";
}

TEST_F(ProgressChartsTest, ListeningCapsEachSoundAtItsLength)
{
    ProgressCharts c(true);
    c.ProgressDocument = docOf(QStringLiteral(
        "<Book><Unit05><L1><P>&lt;L1&gt;</P><Audio1>a.wav,True,30000,40000</Audio1>"
        "<Audio2>b.wav,True,50000,45000</Audio2></L1><S1><P>Speaking, page 1</P><Audio1>c.wav,True,2500,4900</Audio1></S1>"
        "</Unit05></Book>"));
    c.rootTag = "<Book>";
    c.firstUnit = 5;
    c.lastUnit = 8;
    c.DrawChartUnitWave();
    ASSERT_EQ(c.MSChart1.rowCount(), 2);
    // Listened and remaining seconds. The second sound was played for 50000 ms but is 45000 ms
    // long, so it counts 45: 30 + 45 = 75 listened, and 10 + 0 = 10 left.
    EXPECT_EQ(c.MSChart1.values[0], (QList<double>{75, 10}));
    EXPECT_EQ(c.MSChart1.values[1], (QList<double>{2, 2}));
    EXPECT_EQ(c.MSChart1.rowLabels, (QStringList{"<L1>", "Speaking, page 1"})) << "each bar under its \"P\" text";
    EXPECT_EQ(c.LabelUnsolvedQuestions, "0");
    c.SetLegends(false);
    EXPECT_FALSE(c.unsolvedShown);
    EXPECT_EQ(c.Label4, "Total Sounds(Sec):");

    c.Drawchart4unitsDetailWave();
    // Unlike the exercise range chart, this one keeps a row for each unit from 5 to 8, with zeros
    // for units that have no sounds. Unit 5 adds its two pages, 75 + 2 and 10 + 2, and the total
    // is 77 + 12 = 89.
    ASSERT_EQ(c.MSChart1.rowCount(), 4);
    EXPECT_EQ(c.MSChart1.values[0], (QList<double>{77, 12}));
    EXPECT_EQ(c.MSChart1.values[1], (QList<double>{0, 0}));
    EXPECT_EQ(c.LabelTotalQuestion, "89");
}

TEST_F(ProgressChartsTest, ProgressBarShowsWholePercentagesPerUnit)
{
    ProgressCharts corvane(true);
    corvane.ProgressDocument =
        docOf(QStringLiteral("<Book><Unit06>%1%2</Unit06><Unit07>%3</Unit07></Book>")
                  .arg(page("L1", ex(1, "7,2,0", 9)), page("S1", ex(1, "0,0,0", 0)), page("L1", ex(1, "29,21,0", 50))));
    corvane.rootTag = "<Book>";
    corvane.firstUnit = 5;
    corvane.lastUnit = 8;
    corvane.MainTabIndex = 5;
    corvane.DrawChartProgressBar({"L", "S"});
    corvane.SetBarTexts();
    EXPECT_EQ(corvane.MSChart1.rowLabels, (QStringList{"Unit 1", "Unit 2", "Unit 3", "Unit 4"}));
    // 7 of 9 is 77.8 percent, and the fraction is cut off, not rounded.
    EXPECT_EQ(corvane.MSChart1.values[1][0], 77);
    EXPECT_EQ(corvane.MSChart1.values[0][0], 0) << "a unit without questions shows 0";
    // In floating point 29 / 50 * 100 comes out just below 58, and cutting that off would show 57.
    // The case guards the way the percentage is calculated.
    EXPECT_EQ(corvane.MSChart1.values[2][0], 58) << "29 of 50 is 58 percent exactly";
    EXPECT_FALSE(corvane.MSChart1.autoScale);
    EXPECT_TRUE(corvane.MSChart1.labelsAsPercent);

    ProgressCharts general(false);
    general.ProgressDocument = docOf(QStringLiteral("<Book><Unit00/><Unit01/><Unit02><L1><Exercise1>1,1,0</Exercise1>"
                                                    "</L1></Unit02><Unit03/></Book>"));
    general.rootTag = "<Book>";
    general.firstUnit = 0;
    // Here lastUnit is one past the last unit: units are numbered from 0, and 4 gives the rows
    // Unit 0 to Unit 3. The Corvane chart above takes lastUnit as the last unit itself and labels
    // its bars by position from 1.
    general.UnitTabCount = general.lastUnit = 4;
    general.MainTabIndex = 5;
    general.DrawChartProgressBar({"L"});
    EXPECT_EQ(general.MSChart1.rowLabels, (QStringList{"Unit 0", "Unit 1", "Unit 2", "Unit 3"}));
    EXPECT_EQ(general.MSChart1.values[2][0], 50);
}

TEST_F(ProgressChartsTest, NumbersAndPartWordsReadAsTheChartsNeed)
{
    EXPECT_EQ(NumericValue("12"), 12);
    EXPECT_EQ(NumericValue("3,1,0"), 3);
    EXPECT_EQ(NumericValue("abc"), 0);
    // A number too large for an int gives 0 and not a wrapped or cut value.
    EXPECT_EQ(NumericValue("99999999999"), 0);
    EXPECT_EQ(SignPadded(5), " 5");
    EXPECT_EQ(SignPadded(-5), "-5");
    EXPECT_EQ(TwoDigits(5), "05");
    // The position counts from 1: in "<W12>" the third character is the 1, so the number read is
    // 12. Without a closing bracket, or with position 0, the result is empty.
    EXPECT_EQ(getLegensPartNumber("<W12>", 3), " Part 12");
    EXPECT_EQ(getLegensPartNumber("<W12", 3), "");
    EXPECT_EQ(getLegensPartNumber("<W12>", 0), "");
}

} // namespace
