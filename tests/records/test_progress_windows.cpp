// The progress windows as a learner sees them: the demo edition's pictures, a score document in the
// learner's folder, tabs pressed with the mouse, charts grabbed to pictures.
#include "TestEnv.h"

#include "controls/Button.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VoiceCommandTarget.h"
#include "platform/CodePage.h"
#include "platform/PeResources.h"
#include "platform/ProgramModule.h"
#include "records/Charts.h"
#include "records/LearnerProfile.h"
#include "records/ProgressCharts.h"
#include "records/windows/FormProgressCheck.h"

#include <QAbstractBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QValueAxis>
#include <QXYSeries>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest/QTest>

#include <cmath>
#include <initializer_list>

#include <sys/stat.h>

using namespace Records;

namespace {

// The name stands in the unnamed namespace, so it can exist in several test sources of one program
// without a clash at link time. The escaped brackets make the "P" text of page L1 read "<L1>".
QString page(const QString& name, const QString& inner)
{
    return QStringLiteral("<%1><P>&lt;%1&gt;</P>%2</%1>").arg(name, inner);
}

// Writes the first exercise of a page only. The three numbers in value are right, wrong and
// unanswered; total is the number of questions, which may be larger than their sum when nothing
// has been answered yet.
QString ex(const QString& value, int total)
{
    return QStringLiteral("<Exercise1>%1</Exercise1><ExerciseTotal1>%2</ExerciseTotal1>").arg(value).arg(total);
}

// The windows take their settings from program-wide state and from replaceable functions, not from
// arguments. A test must therefore set these and write the score document before it constructs a
// window, and TearDown must put the functions back so that the next test does not inherit them.
class ProgressWindowsTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        // Comes before the assignments below so that they have the last word. The order of the
        // parts matters too: the Corvane window derives its opening tab from a part's position in
        // this list, where L is 0, S is 1, F is 2 and W is 3.
        setDemoBook("T1", "U02", {{"Listen", "L", "Listening", 0, 0}, {"Speak", "S", "Speaking", 0, 0},
                                  {"Movie", "F", "Movie", 0, 0}, {"Work", "W", "Workbook", 0, 0}});
        ProgramState& s = programState();
        s.ProgramFolder = dir() + "prog/";
        s.MediaFolder = dir() + "prog/";
        s.TempFolder = dir() + "tmp/";
        QDir().mkpath(s.TempFolder);
        s.DesignMode = true; // answer keys are read from the design folder
        // The tag is kept with its brackets and has to name the document element that writeScores
        // is given, since the score paths begin with it.
        s.XmlRootTag = "<Book1>";
        s.XmlFileName = "Book1.xml";
        s.ResourceDllHandle = Platform::loadResourceLibrary(QUENDA_BINARY_DIR "/demo/resources/Lindmoor32.dll");
        // A fatal failure in SetUp skips the test body, but TearDown still runs, which is why the
        // handle is checked there before it is freed.
        ASSERT_NE(s.ResourceDllHandle, 0);
        // Every unit has one page per part; parts L and F hold exercises.
        ProgressSources& src = progressSources();
        src.pageCount = [](const QString&, const QString&) { return 1; };
        // Decides by file name alone, so no real answer key is needed. As only L and F pages pass,
        // a window shows part tabs for Listening and Movie and none for Speaking or Workbook.
        src.isExercisePage = [](const QString& path) {
            const QString name = QFileInfo(path).fileName().toUpper();
            return name.contains("L01") || name.contains("F01");
        };
        // The member is read when the window asks, not here, so a test may set pressedPart at any
        // time before it opens the window. The function holds a pointer to this fixture and must
        // not outlive it.
        src.pressedLessonPart = [this] { return pressedPart; };
    }

    /// The demo edition as built, whose book files a test takes into its installation.
    static constexpr const char* kEdition = QUENDA_BINARY_DIR "/demo/content/edition/";
    /// Copies the edition's files of these names (relative to the installation) into it.
    void copyFromEdition(std::initializer_list<const char*> names)
    {
        for (const char* name : names) {
            // QFile::copy does not create folders, so the path is made first. It also refuses to
            // replace an existing file, so each name can be copied only once per installation.
            QDir().mkpath(QFileInfo(dir() + "prog/" + name).absolutePath());
            // The assertion leaves only this helper, not the test that called it. Callers wrap the
            // call in ASSERT_NO_FATAL_FAILURE to stop there as well.
            ASSERT_TRUE(QFile::copy(kEdition + QString::fromLatin1(name), dir() + "prog/" + name)) << name;
        }
    }
    void TearDown() override
    {
        // The handle is 0 when SetUp could not load the library. It is freed before the base
        // TearDown, while the program state still holds it.
        if (programState().ResourceDllHandle)
            Platform::freeResourceLibrary(programState().ResourceDllHandle);
        // Replaces the functions that point into this fixture, or into local variables of a test,
        // by ones that report no pages, no exercises and no pressed part.
        progressSources() = ProgressSources{[](const QString&, const QString&) { return 0; },
                                            [](const QString&) { return false; }, [] { return QString(); }};
        ProgressCheckWindow::chooseDataFile() = nullptr;
        QuendaTest::TearDown();
    }
    // Puts the document into the learner's folder under the name that SetUp gave as XmlFileName. A
    // test that changes the file name cannot use this helper.
    void writeScores(const QString& xml)
    {
        writeFile("prog/Res/default/Book1.xml", xml.toUtf8());
    }
    static void click(Button* b)
    {
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(b->width() / 2, b->height() / 2));
    }
    // The pictures are for looking at: nothing is compared and a failed save is not reported. They
    // go to the system's temporary folder rather than the test's own, and a later run overwrites
    // them.
    static void grab(QWidget* w, const QString& name)
    {
        const QString folder = QDir::tempPath() + "/quenda-screens/";
        QDir().mkpath(folder);
        w->grab().save(folder + name + ".png");
    }
    // Reads one bar set across all rows, while charts.MSChart1.values is ordered by row. With the
    // rows {2,1,1} and {0,0,5}, set 0 is {2,0} and set 2 is {1,5}. The widget must be a real chart
    // view, so this cannot be used when a message label stands in its place.
    static QList<double> bars(QWidget* view, int set)
    {
        for (QAbstractSeries* s : qobject_cast<QChartView*>(view)->chart()->series())
            if (auto* b = qobject_cast<QAbstractBarSeries*>(s)) {
                QList<double> values;
                // For a set number that does not exist, value gives a null pointer; the loop
                // condition checks it, and the result is an empty list.
                QBarSet* bs = b->barSets().value(set);
                for (int i = 0; bs && i < bs->count(); ++i)
                    values << bs->at(i);
                return values;
            }
        return {};
    }
    /// The value labels' font of a chart's first series.
    static QFont labelFont(QWidget* view)
    {
        // A line series counts only when its point labels are shown. If no series qualifies, a
        // default font is returned, and the size and weight checks of the caller are what catch
        // that.
        for (QAbstractSeries* s : qobject_cast<QChartView*>(view)->chart()->series()) {
            if (auto* b = qobject_cast<QAbstractBarSeries*>(s); b && !b->barSets().isEmpty())
                return b->barSets().first()->labelFont();
            if (auto* l = qobject_cast<QXYSeries*>(s); l && l->pointLabelsVisible())
                return l->pointLabelsFont();
        }
        return {};
    }
    // The letter of the part pressed in the page window. Empty unless a test sets it, which means
    // that no part is pressed.
    QString pressedPart;
};

TEST_F(ProgressWindowsTest, GeneralWindowShowsUnitsRangeAndProgressBar)
{
    // Unit02 gets an untouched page, L2, with 0,0,0 of 5 questions. It separates the two ways of
    // counting: the unit chart includes these five questions, the progress bar does not.
    writeScores(QStringLiteral("<?xml version=\"1.0\"?><Book1 Version=\"1.00\">"
                               "<Unit01>%1%2</Unit01><Unit02>%3%4%5</Unit02><Unit03>%6</Unit03>"
                               "<Info><UserName>sara</UserName><Name>Sara</Name><Family>Karimi</Family>"
                               "<Telephone/><Mobile/><email>sara@example.org</email></Info></Book1>")
                    .arg(page("L1", ex("3,1,0", 4)), page("F21", ex("1,0,0", 2)), page("L1", ex("2,1,1", 4)),
                         page("L2", ex("0,0,0", 5)), page("F21", ex("2,2,0", 4)), page("L1", ex("4,0,0", 4))));
    FormProgressCheck2 w;
    w.show();
    EXPECT_EQ(w.width(), 1024);
    ASSERT_EQ(w.CmdTabMain.size(), 5) << "three units, the range and the progress bar; the profile takes no tab";
    EXPECT_EQ(w.CmdTabMain[3]->Caption(), "Unit  1- 3");
    EXPECT_EQ(w.CmdTabMain[4]->Caption(), "Unit  1 -  3 Progress bar");
    EXPECT_EQ(w.charts.MainTabIndex, 1) << "unit U02 opens the second tab";
    EXPECT_EQ(w.CmdTabMain[1]->Value(), 1);
    ASSERT_EQ(w.CmdTab.size(), 2);
    EXPECT_EQ(w.CmdTab[0]->Caption(), "Listening");
    EXPECT_EQ(w.CmdTab[1]->Caption(), "Movie");
    EXPECT_EQ(w.charts.MSChart1.rowLabels, (QStringList{"Lesson 1 Part >", "Lesson 2 Part >"}));
    EXPECT_EQ(bars(w.MSChart1, 0), (QList<double>{2, 0}));
    // L1 has one unanswered question by its own score. L2 has none recorded, but its total of 5
    // with nothing answered makes all five unanswered, so the question count is 4 + 5 = 9.
    EXPECT_EQ(bars(w.MSChart1, 2), (QList<double>{1, 5}));
    EXPECT_EQ(w.LabelTotalQuestion->text(), "9");
    EXPECT_TRUE(w.PictureInfo->isVisible());
    // Taken from the Name element, not from UserName, which differs here only in its first letter.
    EXPECT_EQ(w.textName->text(), "Sara");
    EXPECT_EQ(w.textemail->text(), "sara@example.org");
    grab(&w, "progress-general-unit");

    click(w.CmdTab[1]);
    EXPECT_EQ(w.charts.MSChart1.rowLabels, (QStringList{"Movie Scene1 Part 1"}));

    click(w.CmdTabMain[3]);
    EXPECT_EQ(w.charts.MSChart1.rowLabels, (QStringList{"Unit  1", "Unit  2", "Unit  3"}));
    // These are the Listening results, although the Movie tab was pressed just before: 3, then 2 +
    // 0, then 4. Movie would give 1 and 2 and no third unit. Choosing the range thus returns to
    // the first part.
    EXPECT_EQ(bars(w.MSChart1, 0), (QList<double>{3, 2, 4}));
    EXPECT_EQ(labelFont(w.MSChart1).pointSize(), 20) << "every tab's value labels are size 20";
    grab(&w, "progress-general-range");

    click(w.CmdTabMain[4]);
    EXPECT_FALSE(w.Picture4->isVisible());
    EXPECT_FALSE(w.MSChart2->isVisible());
    EXPECT_FALSE(w.CmdTab[0]->isVisible());
    // The bar divides by the scores recorded, not by the exercise totals, and takes both parts
    // together. Unit 1 has 3 + 1 right of 4 + 1, which is 80; by totals it would be 4 of 6. Unit 2
    // has 4 right of 8 and leaves out the five untouched questions; unit 3 has 4 of 4.
    EXPECT_EQ(w.charts.MSChart1.values, (QList<QList<double>>{{80}, {50}, {100}}));
    {
        // The progress bar's scale is fixed at 0 to 100 in four steps; its labels are bold 20.
        auto* axis = qobject_cast<QValueAxis*>(qobject_cast<QChartView*>(w.MSChart1)->chart()->axes(Qt::Vertical).value(0));
        ASSERT_TRUE(axis);
        EXPECT_EQ(axis->min(), 0);
        EXPECT_EQ(axis->max(), 100);
        // Both ends of the scale count as ticks, so four steps of 25 need five.
        EXPECT_EQ(axis->tickCount(), 5);
        EXPECT_EQ(labelFont(w.MSChart1).pointSize(), 20);
        EXPECT_TRUE(labelFont(w.MSChart1).bold());
    }
    grab(&w, "progress-general-bar");

    click(w.CmdTabMain[0]);
    EXPECT_TRUE(w.Picture4->isVisible()) << "a unit tab shows the legend again";
    EXPECT_EQ(programState().XmlRootTag, "<Book1>");
    w.MyButtons_Click();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(ProgressWindowsTest, LoadDataFileTakesTheRootFromTheDocumentElementAndClosingRestoresIt)
{
    writeScores("<Book1><Unit01>" + page("L1", ex("1,0,0", 1)).toUtf8() + "</Unit01></Book1>");
    const QByteArray imported = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Other><Unit01>"
                                + page("L1", ex("0,3,0", 3)).toUtf8() + "</Unit01></Other>";
    // The export is stored scrambled, so loading it also proves that the window turns it back into
    // readable XML before it looks for the root.
    const QString apc = writeFile("export.apc", ScrambleExport(imported));
    {
        FormProgressCheck2 w;
        // Stands in for the file dialog, which would wait for a person. It is a setting shared by
        // all windows, and TearDown clears it.
        ProgressCheckWindow::chooseDataFile() = [&](QWidget*) { return apc; };
        w.CmdLoadXMLDateFile_Click();
        // The charts look up scores under this tag. Had it stayed "<Book1>", none of the paths
        // would match the loaded document and the three wrong answers would not be found.
        EXPECT_EQ(programState().XmlRootTag, "<Other>");
        EXPECT_EQ(w.LabelWrongAnswer->text(), "3");
        w.reject();
    }
    // Checked after the window has been closed and destroyed, since the rest of the program goes
    // on with the learner's own document and must find its root again.
    EXPECT_EQ(programState().XmlRootTag, "<Book1>");
}

TEST_F(ProgressWindowsTest, CorvaneWindowOpensAtTheUnitAndPartOfThePageWindow)
{
    ProgramState& s = programState();
    s.EditionNumber = 10;
    s.PackNumber = 7;
    s.FirstUnitNumber = 5;
    s.LastUnitNumber = 8;
    s.UnitCode = "U07";
    pressedPart = "F";
    // Unit07 is written before Unit05 on purpose: the bars further down still stand in the order
    // of the unit numbers, so units are found by name and not by their place in the document.
    writeScores(QStringLiteral("<Book1><Unit07>%1%2</Unit07><Unit05>%3</Unit05></Book1>")
                    .arg(page("L1", ex("2,1,0", 3) + "<Audio1>a.wav,True,30000,40000</Audio1>"),
                         page("F1", ex("0,0,0", 4)), page("L1", ex("1,0,0", 1))));
    FormProgressCheck w;
    w.show();
    // One tab for each of the units 5 to 8, then the range and the progress bar.
    ASSERT_EQ(w.CmdTabMain.size(), 6);
    EXPECT_EQ(w.CmdTabMain[5]->Caption(), "Unit 5 To 8 Progress bar");
    // Unit 7 minus the first unit, 5, gives index 2.
    EXPECT_EQ(w.charts.MainTabIndex, 2);
    // Parts L and F hold exercises: F is the second part tab, but F maps to position 2, which is "Sounds".
    ASSERT_EQ(w.CmdTab.size(), 3);
    EXPECT_EQ(w.CmdTab[2]->Caption(), "Sounds");
    EXPECT_EQ(w.PartTabIndex, 2);
    // 30 seconds listened and 10 left of the 40 second sound on page L1. Page F1 has no sound and
    // gets no row.
    EXPECT_EQ(w.charts.MSChart1.values, (QList<QList<double>>{{30, 10}}));
    EXPECT_FALSE(w.Label3->isVisible());
    grab(&w, "progress-corvane-sounds");

    click(w.CmdTab[1]);
    EXPECT_EQ(w.charts.MSChart1.values, (QList<QList<double>>{{0, 0, 4}}));
    EXPECT_EQ(w.LabelUnsolvedQuestions->text(), "4");
    grab(&w, "progress-corvane-unit");
    click(w.CmdTabMain[5]);
    EXPECT_EQ(w.charts.MSChart1.rowLabels, (QStringList{"Unit 1", "Unit 2", "Unit 3", "Unit 4"}));
    // Unit 5 has 1 of 1 right. Unit 7 has 2 right of 3 + 4 questions, which is 28.6 and is cut to
    // 28: this window counts the untouched Movie page, unlike the general one. Units 6 and 8 have
    // no results and show 0.
    EXPECT_EQ(w.charts.MSChart1.values, (QList<QList<double>>{{100}, {0}, {28}, {0}}));
    grab(&w, "progress-corvane-bar");
    EXPECT_TRUE(w.PartVoiceWords.contains("Listening/Movie/Sounds/"));
}

TEST_F(ProgressWindowsTest, SpokenCaptionsPressTheCorvaneWindowsTabsAndCloseIt)
{
    ProgramState& s = programState();
    s.EditionNumber = 10;
    s.PackNumber = 7;
    s.FirstUnitNumber = 5;
    s.LastUnitNumber = 8;
    s.UnitCode = "U07";
    s.VoiceCommandAvailable = true;
    s.VoiceCommandOn = true;
    // The hook is replaced by one that does nothing, so switching voice commands on does not reach
    // a speech recogniser.
    Services::hooks().setVoiceCommand = [](const QString&, int, bool) {};
    pressedPart = "L";
    writeScores(QStringLiteral("<Book1><Unit07>%1%2</Unit07></Book1>")
                    .arg(page("L1", ex("2,1,0", 3)), page("F1", ex("0,0,0", 4))));
    FormProgressCheck w;
    w.show();
    // Called by hand, because a test window cannot count on being given the focus by the system.
    // The target is looked up only after this.
    w.Form_Activate();
    const VoiceCommands::Target* t = VoiceCommands::target(15);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(w.charts.MainTabIndex, 2);
    // A main tab's caption, in any letter case and without its blanks around it.
    t->act({VoiceCommands::Act::Caption, "CmdTabMain", 0, false, w.CmdTabMain[0]->Caption().trimmed().toUpper()});
    EXPECT_EQ(w.charts.MainTabIndex, 0);
    // The spoken caption must also move the pressed state: the new tab is down and the one it
    // replaces is up again.
    EXPECT_EQ(w.CmdTabMain[0]->Value(), 1);
    EXPECT_EQ(w.CmdTabMain[2]->Value(), 0);
    // A part tab's caption.
    ASSERT_EQ(w.CmdTab.size(), 3);
    // The command names the main tabs, yet it presses a part tab. The caption alone decides, and
    // both rows of tabs are searched for it.
    t->act({VoiceCommands::Act::Caption, "CmdTabMain", 0, false, "sounds"});
    EXPECT_EQ(w.PartTabIndex, 2);
    EXPECT_EQ(w.CmdTab[2]->Value(), 1);
    // "Close Window" closes it.
    t->act({VoiceCommands::Act::Click, "MyButtons", 0});
    EXPECT_FALSE(w.isVisible());
}

TEST_F(ProgressWindowsTest, CorvaneWindowChartsTheDemoBookAfterAnAnswerCheckAndAPlayedSound)
{
    // The demo's Corvane book (pack 6) with its own score template, page archive and answer keys.
    const QString edition = kEdition;
    // The book files come from a separate build step. Where they are absent the test is skipped,
    // not failed.
    if (!QFile::exists(edition + "Res/xml/Intro.xml"))
        GTEST_SKIP() << "the demo edition is not built";
    ProgramState& s = programState();
    s.PackNumber = 6;
    s.BookCode = "T0";
    // Takes the answer keys from the page archive copied below instead of from the design folder
    // that SetUp selected.
    s.DesignMode = false;
    s.PageArchiveInverted = true;
    s.XmlRootTag = "<LindmoorInntroXmlFileVer1.0>";
    s.XmlFileName = "Intro.xml";
    s.FirstUnitNumber = 1;
    s.LastUnitNumber = 4;
    s.UnitCode = "U01";
    ASSERT_NO_FATAL_FAILURE(copyFromEdition({"Res/UNI/index.COX", "Res/UNI/Joined.COD", "Res/xml/Intro.xml"}));
    progressSources().pageCount = [](const QString& letter, const QString& unit) {
        return unit == "U01" && (letter == "W" || letter == "L") ? 1 : 0;
    };
    // Declared before the window, so it is destroyed after it: the function below keeps a
    // reference to this list and is called by the window.
    QStringList scanned;
    // The name is recorded before the size is judged, so a key that turns out empty can still be
    // seen in the list.
    progressSources().isExercisePage = [&](const QString& path) {
        scanned << QFileInfo(path).fileName();
        return QFileInfo(path).size() > 0;
    };
    pressedPart = "W";
    // Must exist before the scores are saved, and the saving must come before the window is
    // constructed, as the window reads the document when it opens.
    QDir().mkpath(dir() + "prog/Res/default"); // the chosen learner's folder
    // The learner checks the Work Book page (3 right, 1 wrong of the first group) and listens to
    // 5.3 seconds of the lesson's sound; the score document is written by the program's writers.
    QList<ModuleXML::ExerciseScoreRecord> results{{"<W1><Exercise1>", 3, 1, 0}};
    ModuleXML::SaveExerciseScores(results);
    ModuleXML::SetSoundPlayedFlag("1T0U01L01.wav");
    // 5300 ms are shown as 5 whole seconds in the listening chart below.
    ModuleXML::AddListenedTime("1T0U01L01.wav", 5300);

    FormProgressCheck w;
    w.show();
    EXPECT_EQ(w.charts.MainTabIndex, 0);
    Button* workBook = nullptr;
    // Searched by its tag and not by its position, since a part has a tab only when its answer key
    // holds exercises.
    for (Button* b : std::as_const(w.CmdTab))
        if (b->Tag().toString() == "W")
            workBook = b;
    ASSERT_NE(workBook, nullptr) << "the Work Book's answer key holds exercises";
    // The key taken out of the archive arrives at isExercisePage as a file of this name, which
    // shows that the archive was read and not a design folder.
    EXPECT_TRUE(scanned.contains("Temp134~5.can"));
    EXPECT_EQ(w.PartTabIndex, 3) << "W maps to the fourth position, past the strip: the listening chart";
    EXPECT_EQ(w.LabelCorrectAnswer->text(), "5") << "listened seconds of the unit";
    // The template's "P" texts are words, so a bracket in a label would mean that an element name
    // had been shown in their place.
    for (const QString& label : w.charts.MSChart1.rowLabels)
        EXPECT_FALSE(label.contains('<')) << label.toStdString();
    grab(&w, "progress-demo-corvane-sounds");

    click(workBook);
    // The first group gives 3 right and 1 wrong. The other two groups, of 2 and 1 questions, were
    // not touched and count as unanswered, which makes 7 questions in all.
    EXPECT_EQ(w.charts.MSChart1.values, (QList<QList<double>>{{3, 1, 0 + 2 + 1}}));
    EXPECT_EQ(w.charts.MSChart1.rowLabels, (QStringList{"Work Book page 1"}))
        << "the bar stands under the page's \"P\" text in the book's score template";
    EXPECT_EQ(w.LabelTotalQuestion->text(), "7");
    grab(&w, "progress-demo-corvane-unit");
    click(w.CmdTabMain[5]);
    // The bar divides by nine questions of the unit, two more than the seven of the Work Book
    // chart; 33.3 is cut to 33.
    EXPECT_EQ(w.charts.MSChart1.values.value(0), (QList<double>{33})) << "three of nine right is 33 percent";
    grab(&w, "progress-demo-corvane-bar");
}

TEST_F(ProgressWindowsTest, GeneralWindowChartsTheDemoBookTemplateAfterAnAnswerCheck)
{
    const QString edition = kEdition;
    if (!QFile::exists(edition + "Res/xml/Book2.xml"))
        GTEST_SKIP() << "the demo edition is not built";
    ProgramState& s = programState();
    s.EditionNumber = 26; // an edition of the general window
    s.BookCode = "T2";
    s.DesignMode = false;
    s.PageArchiveInverted = true;
    s.XmlRootTag = "<LindmoorBook2XmlFileVer1.0>";
    s.XmlFileName = "Book2.xml";
    s.UnitCode = "U01";
    ASSERT_NO_FATAL_FAILURE(copyFromEdition({"Res/UNI/index.COX", "Res/UNI/Joined.COD", "Res/xml/Book2.xml"}));
    // The demo's template is a Corvane book's, whose "P" texts are words; the books of the general
    // window name each page by its element, which the window turns into words itself.
    QFile templ(dir() + "prog/Res/xml/Book2.xml");
    ASSERT_TRUE(templ.open(QIODevice::ReadOnly));
    QByteArray bytes = templ.readAll();
    templ.close();
    // If the template's wording ever changed, the replacement below would silently do nothing and
    // the label check would fail for an unclear reason. This stops the test at the cause.
    ASSERT_TRUE(bytes.contains("<P>Work Book page 1</P>"));
    // The replacement changes the bytes in place and returns them. The template was closed before
    // this, because the same path is now written again.
    writeFile("prog/Res/xml/Book2.xml", bytes.replace("<P>Work Book page 1</P>", "<P>&lt;W1&gt;</P>"));
    QDir().mkpath(dir() + "prog/Res/default");
    // The unit is ignored, so each unit is said to have one Work Book page and no page of another
    // part.
    progressSources().pageCount = [](const QString& letter, const QString&) { return letter == "W" ? 1 : 0; };
    progressSources().isExercisePage = [](const QString& path) { return QFileInfo(path).size() > 0; };
    QList<ModuleXML::ExerciseScoreRecord> results{{"<W1><Exercise1>", 3, 1, 0}};
    ModuleXML::SaveExerciseScores(results);

    FormProgressCheck2 w;
    w.show();
    ASSERT_EQ(w.CmdTabMain.size(), 5);
    EXPECT_EQ(w.CmdTabMain[3]->Caption(), "Unit  1- 3");
    ASSERT_EQ(w.CmdTab.size(), 1) << "the Work Book's answer key is read out of the page archive";
    EXPECT_EQ(w.CmdTab[0]->Caption(), "Workbook");
    EXPECT_EQ(w.charts.MSChart1.rowLabels, (QStringList{"Workbook  Part 1"}));
    EXPECT_EQ(w.charts.MSChart1.values, (QList<QList<double>>{{3, 1, 3}}));
    grab(&w, "progress-demo-general-unit");
    click(w.CmdTabMain[4]);
    // 60 is three of five, while the unit chart above shows seven questions. As in the earlier
    // test of this window, the bar does not divide by the total that the unit chart shows.
    EXPECT_EQ(w.charts.MSChart1.values, (QList<QList<double>>{{60}, {0}, {0}}));
    grab(&w, "progress-demo-general-bar");
}

// A pipe standing in the place of the book's page index in "Res/": the answer keys cannot be read,
// so the Work Book takes no tab; nothing waits on the pipe, and the learner is told once why, in
// words naming the file alone.
TEST_F(ProgressWindowsTest, AnAnswerKeyArchiveLeftAloneIsSaidOnceAndItsPartTakesNoTab)
{
    const QString edition = kEdition;
    if (!QFile::exists(edition + "Res/xml/Book2.xml"))
        GTEST_SKIP() << "the demo edition is not built";
    ProgramState& s = programState();
    s.EditionNumber = 26;
    s.BookCode = "T2";
    s.DesignMode = false;
    s.PageArchiveInverted = true;
    s.XmlRootTag = "<LindmoorBook2XmlFileVer1.0>";
    s.XmlFileName = "Book2.xml";
    s.UnitCode = "U01";
    // The index is left out of the copy because the pipe takes its name. Copying Joined.COD also
    // creates the folder "Res/UNI", without which mkfifo would fail.
    ASSERT_NO_FATAL_FAILURE(copyFromEdition({"Res/UNI/Joined.COD", "Res/xml/Book2.xml"}));
    // Opening a pipe for reading normally blocks until someone writes to it, and nobody does here.
    // A reader that opened it like a file would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir() + "prog/Res/UNI/index.COX").constData(), 0600), 0);
    QDir().mkpath(dir() + "prog/Res/default");
    progressSources().pageCount = [](const QString& letter, const QString&) { return letter == "W" ? 1 : 0; };
    progressSources().isExercisePage = [](const QString& path) { return QFileInfo(path).size() > 0; };

    FormProgressCheck2 w;
    w.show();
    click(w.CmdTabMain[3]); // the range of units reads the keys again
    // Either outcome is accepted: no part tabs were made, or they exist but are hidden. The
    // emptiness check comes first so that the first tab is not touched when there is none.
    EXPECT_TRUE(w.CmdTab.isEmpty() || !w.CmdTab[0]->isVisible()) << "no part's key could be read";
    // The keys were asked for twice, on opening and on the click, so a count of one proves that
    // the message is not repeated.
    ASSERT_EQ(messages.size(), 1) << messages.join(" | ").toStdString();
    EXPECT_TRUE(messages[0].contains("left alone")) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains("index.COX")) << messages[0].toStdString();
    // The message may name the file but not the folder it is in.
    EXPECT_FALSE(messages[0].contains(dir())) << messages[0].toStdString();
}

TEST_F(ProgressWindowsTest, BookWithoutScoreDocumentShowsEmptyTabsAndWritesNothing)
{
    ProgramState& s = programState();
    s.XmlRootTag.clear();
    s.XmlFileName.clear();
    s.DesignMode = false;
    FormProgressCheck2 w;
    w.show();
    ASSERT_EQ(w.CmdTabMain.size(), 2) << "the range and progress-bar tabs alone";
    // Without units both ends of the range are 0, and each is written with a blank in the place of
    // its sign.
    EXPECT_EQ(w.CmdTabMain[0]->Caption(), "Unit  0- 0");
    EXPECT_EQ(w.charts.MSChart1.rowCount(), 0);
    EXPECT_EQ(w.LabelTotalQuestion->text(), "0");
    EXPECT_FALSE(w.PictureInfo->isVisible());
    grab(&w, "progress-general-empty");
    w.reject();
    // Passes when the folder is absent or when it is there but empty. It is checked after closing,
    // so writing on the way out would be caught too.
    EXPECT_FALSE(QDir(dir() + "prog/Res").exists() && !QDir(dir() + "prog/Res").isEmpty())
        << "no template is copied, nothing is written";
}

// The learner the charts are of is named as the learner lists name her: from the right edge of its
// box when her name is Farsi, the yeh Persian as stored in her profile or not, and with her kafs where
// another learner's name reads as hers.
TEST_F(ProgressWindowsTest, TheLearnerOfTheChartsIsNamedAsTheListsNameHer)
{
    // Two spellings of one name that look nearly alike: this one begins with the Arabic kaf,
    // U+0643, the next with the Persian keheh, U+06A9, and the other letters are the same.
    const QString arabicKaf = QString::fromUtf8("\u0643\u0627\u0645\u0631\u0627\u0646");
    const QString keheh = QString::fromUtf8("\u06A9\u0627\u0645\u0631\u0627\u0646");
    // Both spellings are entered as learners, one per line in the ANSI code page. That makes the
    // names collide, and only the one with the Arabic kaf is then shown with its letter in
    // brackets.
    writeFile("prog/Res/Users.inf", Platform::toAnsi(arabicKaf) + "\r\n" + Platform::toAnsi(keheh) + "\r\n");
    const struct {
        QString stored; // in her profile
        QString shown;
    } cases[] = {
        {QString::fromUtf8("\u0645\u0631\u064A\u0645"), QString::fromUtf8("\u0645\u0631\u06CC\u0645")},
        {arabicKaf, arabicKaf + QString::fromUtf8(" (\u0643)")},
        {keheh, keheh},
        {"Sara", "Sara"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        writeScores(QStringLiteral("<?xml version=\"1.0\"?><Book1 Version=\"1.00\"><Unit01>%1</Unit01>"
                                   "<Info><UserName>%2</UserName><Name>Sara</Name><Family>Karimi</Family>"
                                   "<Telephone/><Mobile/><email/></Info></Book1>")
                        .arg(page("L1", ex("3,1,0", 4)), c.stored));
        // A new window for each case, because the profile is read from the document that was just
        // written.
        FormProgressCheck2 w;
        w.show();
        EXPECT_EQ(w.textUserName->text(), c.shown);
        const QImage box = w.textUserName->grab().toImage();
        if (c.stored == arabicKaf)
            grab(&w, "progress-general-farsi-learner");
        // Where her name's letters stand in its box.
        int first = -1, last = -1;
        // The corner pixel is taken as the background. A lightness difference above 80 of 255
        // counts as ink, so the faint edges of smoothed letters are ignored.
        const QColor back = box.pixelColor(0, 0);
        for (int x = 0; x < box.width(); ++x)
            for (int y = 0; y < box.height(); ++y)
                if (std::abs(box.pixelColor(x, y).lightness() - back.lightness()) > 80) {
                    // Columns are searched from left to right: first keeps the earliest column
                    // with ink, last moves on with each later one. One such pixel settles a
                    // column, hence the break.
                    first = first < 0 ? x : first;
                    last = x;
                    break;
                }
        // The value is still -1 when nothing was drawn, and then the checks of the edges would
        // mean nothing.
        ASSERT_GE(first, 0) << "drawn";
        // Each direction checks only the edge at which the text begins, with 10 pixels allowed for
        // frame and margin. The other end depends on the length of the name.
        if (c.shown.isRightToLeft())
            EXPECT_GT(last, box.width() - 10) << "from the right edge";
        else
            EXPECT_LT(first, 10) << "from the left edge";
    }
}

TEST_F(ProgressWindowsTest, WithoutTheChartModuleTheWindowOpensWithTheMessageInPlaceOfEachChart)
{
    writeScores(QStringLiteral("<?xml version=\"1.0\"?><Book1 Version=\"1.00\"><Unit01>%1</Unit01>"
                               "<Unit02>%2</Unit02></Book1>")
                    .arg(page("L1", ex("3,1,0", 4)), page("L1", ex("2,1,1", 4))));
    // A copy, not a reference: chartModuleName gives access to the setting itself, which the next
    // line changes.
    const QByteArray kept = chartModuleName();
    chartModuleName() = "charts-not-installed";
    // Puts the name back even when an assertion leaves the test early. Declared before the window,
    // it runs after the window is gone, so the module counts as missing for the window's whole
    // life.
    const auto restore = qScopeGuard([&] { chartModuleName() = kept; });
    FormProgressCheck2 w;
    w.show();
    // The places of the large and the small chart. The message has to fill exactly the same
    // rectangle, so the rest of the window keeps its layout.
    const QRect places[] = {QRect(0, 167, 789, 597), QRect(792, 305, 218, 297)};
    for (int i = 0; i < 2; ++i) {
        // MSChart1 and MSChart2 are plain widgets to the window, holding a chart view or, as here,
        // a label. The cast gives null if a chart was created after all.
        auto* message = qobject_cast<QLabel*>(i == 0 ? w.MSChart1 : w.MSChart2);
        ASSERT_NE(message, nullptr) << "chart " << i + 1;
        EXPECT_TRUE(message->isVisible());
        EXPECT_EQ(message->geometry(), places[i]);
        EXPECT_TRUE(message->text().startsWith("A part of the program is missing")) << message->text().toStdString();
        EXPECT_TRUE(message->text().contains("libquenda-charts-not-installed.so"));
    }
    // Unit U02 is open, with 2 + 1 + 1 questions. The figures come from the chart values, which
    // are calculated whether or not they can be drawn.
    EXPECT_EQ(w.LabelTotalQuestion->text(), "4") << "the figures beside the charts are still given";
    grab(&w, "progress-general-no-chart-module");
    // Every tab still answers; the message stays where the chart would be drawn.
    for (int i = 0; i < w.CmdTabMain.size(); ++i)
        click(w.CmdTabMain[i]);
    // The last tab pressed by the loop is the progress bar: 3 of 4 right in unit 1 and 2 of 4 in
    // unit 2.
    EXPECT_EQ(w.charts.MSChart1.values, (QList<QList<double>>{{75}, {50}})) << "the progress bar tab";
    EXPECT_TRUE(qobject_cast<QLabel*>(w.MSChart1)->isVisible());
    w.MyButtons_Click();
    EXPECT_FALSE(w.isVisible());
}

} // namespace
