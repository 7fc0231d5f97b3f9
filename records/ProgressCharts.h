#pragma once
// The learner's progress as charts, without windows: the chart rows read from a score document, the
// part scan of a book's answer keys, and a chart model that the progress windows paint. The twin
// progress windows differ in how they read rows (the Corvane packs walk pages, the general window
// scans elements and sums parts); `ProgressCharts` holds both ways behind its `corvane` flag.
#include "records/ModuleXML.h"

#include <QColor>
#include <QDomDocument>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace Records {

using ModuleXML::ProgressChartRow;

/// The leading whole number of a text (12 for "12", 3 for "3,1,0"); 0 when it does not start with one.
int32_t NumericValue(const QString& text);
/// The number with two digits, a leading zero below 10.
QString TwoDigits(int number);
/// A whole number with one blank in front when it is not negative.
QString SignPadded(int number);

/// The chart label of a page label of the general window ("<L12>" reads "Lesson 1 Part 2").
QString ConvertLegends(const QString& text);
/// A part word with the number that starts at 1-based position `start` ("" when the text ends
/// inside the number).
QString getLegensPartNumber(const QString& text, int start);

/// What the progress windows need of the page window; the page window fills it in when it is installed.
struct ProgressSources {
    /// Pages of a lesson part ("L") in a unit ("U05") of the open book.
    std::function<int(const QString& letter, const QString& unitCode)> pageCount;
    /// True when the page file at the path holds a check box, or a text box with a group name.
    std::function<bool(const QString& path)> isExercisePage;
    /// The letter of the lesson-part tab pressed in the page window ("" when none).
    std::function<QString()> pressedLessonPart;
};
ProgressSources& progressSources();

/// The caption of the first lesson part whose letter matches, case aside; "" when none.
QString LessonPartCaption(const QString& letter);

/// Rows of the pages of part `letter` in unit `unit`, walked L1, L2, ... up to the first page
/// without "P". With `untouchedRule` an exercise reading 0,0,0 counts its total as unanswered.
QList<ProgressChartRow> PageWalkRows(const QDomDocument& doc, const QString& rootTag, int unit,
                                     const QString& letter, bool untouchedRule);
/// Rows of the pages of part `letter` among the children of the unit element, labelled by ConvertLegends.
QList<ProgressChartRow> ElementScanRows(const QDomDocument& doc, const QString& rootTag, int unit,
                                        const QString& letter);
/// One row of the summed "Exercise1" results of part `letter` in unit `unit`.
ProgressChartRow PartSumRow(const QDomDocument& doc, const QString& rootTag, int unit, const QString& letter);
/// Listening rows of a unit (Correct: listened seconds, each sound capped at its length; Questions:
/// sound seconds), over every lesson part of the book.
QList<ProgressChartRow> ListeningRows(const QDomDocument& doc, const QString& rootTag, int unit);

/// The letters of the lesson parts of the unit whose answer keys hold an exercise, in table order.
/// Where given, `leftAlone` is set to what stood in the place of the book's content file when a key
/// could not be read because of it (another user's link or a pipe, left alone), in words naming
/// the file alone; it is left as it was otherwise.
QStringList SetGraphParts(int unit, QString* leftAlone = nullptr);
/// The same over units first..last; each letter once, in order of first discovery.
QStringList SetGraphParts4UnitsDetail(int first, int last, QString* leftAlone = nullptr);

/// A chart as the progress windows draw it.
struct ChartModel {
    int kind = 1; ///< 0 three-dimensional bars, 1 bars, 4 area
    int columnCount = 0;
    QList<QList<double>> values; ///< values[row][column]
    QStringList rowLabels;
    QStringList columnLabels;
    QColor backdrop = QColor(32, 69, 110);
    QList<QColor> seriesFills;
    bool labelsAsPercent = false; ///< data labels show "0%" percentages, else the value
    int labelFontSize = 20;
    QColor labelColour = QColor(255, 255, 255);
    bool autoScale = true;
    double minimum = 0, maximum = 100;
    int divisions = 4;

    int rowCount() const { return int(values.size()); }
    /// Keeps the values that fit; new cells are 0.
    void setRowCount(int rows);
    void setColumnCount(int columns);
    void setValue(int row, int column, double value); ///< 1-based, as the chart surface counts
    void setRowLabel(int row, const QString& label);
};

/// Everything a progress window shows besides its tabs: both charts, the legend and the figures.
class ProgressCharts {
public:
    explicit ProgressCharts(bool corvane) : corvane(corvane) {}

    bool corvane;
    QDomDocument ProgressDocument;
    QString rootTag;
    int firstUnit = 1;     ///< FirstUnitNumber or FirstUnitInDocument
    int lastUnit = 4;      ///< LastUnitNumber or UnitTabCount
    int UnitTabCount = 0;  ///< general window
    int MainTabIndex = 0;

    ChartModel MSChart1, MSChart2;
    QString Label1, Label2, Label3, Label4;
    bool unsolvedShown = true; ///< Label3, LabelUnsolvedQuestions and Picture3
    QString LabelTotalQuestion, LabelCorrectAnswer, LabelWrongAnswer, LabelUnsolvedQuestions;

    void DrawChartUnitExercises(const QString& letters);
    void DrawChart4UnitsExercises(const QString& letters);
    void DrawChartUnitWave();
    void Drawchart4unitsDetailWave();
    void DrawChartProgressBar(const QStringList& letters);
    void SetLegends(bool exercises);
    void SetColumnColor();
    void SetBarTexts();
    /// True while the progress-bar tab is the pressed main tab.
    bool progressTabPressed() const;

private:
    void summary(int correct, int wrong, int questions, int notAnswered);
    void figures(int total, int correct, int wrong, int unsolved);
};

} // namespace Records
