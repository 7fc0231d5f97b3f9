/*
 * Reads the learner's score document into progress rows and fills two chart models and their
 * captions from them. The row builders (PageWalkRows, ElementScanRows, PartSumRow, ListeningRows)
 * take a document and a unit; the Draw methods choose a builder by `corvane`, add the rows up and
 * write the figures into MSChart1, with totals in MSChart2 and the labels for most charts. Chart
 * cells are addressed from 1 and writes outside the current size are dropped, so the row and
 * column counts must be set before the values. SetColumnColor follows the column count and
 * SetBarTexts the selected tab, so both depend on what was set before them.
 */
#include "records/ProgressCharts.h"

#include "content/JoinedArchive.h"
#include "content/PathManager.h"
#include "core/BookCatalogue.h"
#include "core/ProgramState.h"
#include "platform/StartCode.h"

#include <cmath>
#include <limits>

namespace Records {

namespace {

const QColor kBackdrop(32, 69, 110);

// Unit 5 gives "<Unit05>", the form in which the document names its units.
QString unitElement(int unit)
{
    return QStringLiteral("<Unit") + TwoDigits(unit) + u'>';
}

/// The text at the path below the root, read as the path operation reads it.
bool readAt(const QDomDocument& doc, const QString& path, QString& value)
{
    // Cleared first so that a failed read cannot pass on the text of the read before. An element
    // without content counts as not found, which is what ends the numbered loops below.
    value.clear();
    return ModuleXML::MSXmlAction(doc.childNodes(), path, value, ModuleXML::ActionRead);
}

/// Field `n` (from 1) of a comma-separated text as its numeric value; 0 when missing.
int32_t fieldValue(const QString& text, int n)
{
    // Used instead of ModuleXML::GetCsvFieldValue because that returns 16 bits: a listened time of
    // 45000 milliseconds would not fit. In "7,2,1" field 2 is 2.
    const QStringList fields = text.split(u',');
    return n <= fields.size() ? NumericValue(fields.at(n - 1)) : 0;
}

// Walks depth first, so matches arrive in document order, and looks inside a match for further
// ones. Case counts here, unlike in the path operations. Matches are added to `out`, which is not
// cleared.
void descendantsNamed(const QDomNode& from, const QString& name, QList<QDomElement>& out)
{
    for (QDomElement e = from.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() == name)
            out << e;
        descendantsNamed(e, name, out);
    }
}

// Three zeros mean that the row holds no results yet, so its whole question count is taken as
// unanswered: 0, 0, 0 with 10 questions gives 10, while 4, 1, 5 gives 5.
int notAnswered(const ProgressChartRow& r)
{
    return r.Correct == 0 && r.Wrong == 0 && r.Unanswered == 0 ? r.Questions : r.Unanswered;
}

// The movie pages of this one book use their own scene words in ConvertLegends.
bool firstBookOfFundamentals()
{
    const ProgramState& s = programState();
    return s.EditionNumber == 24
           && s.BookCode.compare(QLatin1String(BookCatalogue::firstCode(24)), Qt::CaseInsensitive) == 0;
}

} // namespace

// Skips leading blanks and tabs, takes one sign and reads digits up to the first other character:
// " 12abc" gives 12, "abc" and an empty text give 0. The callers rely on this to count damaged
// fields as nothing.
int32_t NumericValue(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && (text.at(i) == u' ' || text.at(i) == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    int64_t v = 0;
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i) {
        v = v * 10 + (text.at(i).unicode() - u'0');
        // Tested after each digit, so the 64-bit value cannot overflow however long the text is.
        if (v > std::numeric_limits<int32_t>::max())
            return 0; // too large to be a count
    }
    return int32_t(negative ? -v : v);
}

// Pads 0 to 9 to the two digits used in unit and page names; larger and negative numbers stay as
// they are.
QString TwoDigits(int number)
{
    return number >= 0 && number < 10 ? QStringLiteral("0") + QString::number(number) : QString::number(number);
}

// Puts a blank where a minus sign would stand, so a label "Unit" followed by 5 reads "Unit 5"
// without a blank of its own.
QString SignPadded(int number)
{
    return number >= 0 ? u' ' + QString::number(number) : QString::number(number);
}

// `start` counts from 1. Reads the digits from there and lets the character after them choose the
// wording: for "<W12>" and start 3 the digits are 12 and the ">" gives " Part 12"; "<W3F>" gives "
// Fun Part 3".
QString getLegensPartNumber(const QString& text, int start)
{
    qsizetype i = start - 1;
    if (i < 0)
        return QString();
    QString number;
    // isDigit also accepts the digits of other scripts; the second test keeps to ASCII.
    while (i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128)
        number += text.at(i++);
    // Digits that run to the end of the text lack the character that chooses the wording, so there
    // is no caption.
    if (i >= text.size())
        return QString();
    const QChar after = text.at(i);
    if (after == u'>')
        return QStringLiteral(" Part ") + number;
    switch (after.toUpper().unicode()) {
    case 'F':
        return QStringLiteral(" Fun Part ") + number;
    case 'C':
        return QStringLiteral("Check Point Part ") + number;
    case 'O':
        return QStringLiteral("Vocab Part ") + number;
    case 'G':
        return QStringLiteral("Grammar Part ") + number;
    default:
        return number;
    }
}

// Turns a stored page name into a caption by position: character 2 is the part letter (upper
// case), 3 and 4 are usually digits. "<L23>" gives "Lesson 2 Part 3", and "<L53>" gives a check
// point caption because its third character is not below 5. A short text is harmless, since mid()
// past the end gives an empty string.
QString ConvertLegends(const QString& text)
{
    if (text.size() < 2)
        return QString();
    const QString c3 = text.mid(2, 1);
    const QString c4 = text.mid(3, 1);
    switch (text.at(1).unicode()) {
    case 'L':
        if (NumericValue(c3) < 5)
            return QStringLiteral("Lesson ") + c3 + QStringLiteral(" Part ") + c4;
        return QStringLiteral("Check Point  Part ") + c4;
    case 'F': {
        static const char* const velmora[] = {" Preview ", " Sitcom ", " Interviews ", " Pop Song "};
        static const char* const other[] = {" Preview ", " Scene1 ", " Scene2 ", " Interviews ", " Pop Song "};
        const int scene = NumericValue(c3);
        QString word;
        // The same scene number means different things: scene 2 is " Sitcom " in this book and "
        // Scene1 " in the others. A number outside the list adds no word.
        if (firstBookOfFundamentals()) {
            if (scene >= 1 && scene <= 4)
                word = QString::fromLatin1(velmora[scene - 1]);
        } else if (scene >= 1 && scene <= 5) {
            word = QString::fromLatin1(other[scene - 1]);
        }
        return QStringLiteral("Movie") + word + QStringLiteral("Part ") + c4;
    }
    case 'W':
        return QStringLiteral("Workbook ") + getLegensPartNumber(text, 3);
    case 'C':
        return QStringLiteral("Review  Part ") + c4;
    case 'G':
        return QStringLiteral("Grammar  Part ") + c4;
    default:
        return QString();
    }
}

// Hands out the one shared set of callbacks by reference, so that the program can replace them.
// With the defaults there are no pages, and SetGraphParts finds no letters.
QUENDA_START_CODE ProgressSources& progressSources()
{
    static ProgressSources sources{
        [](const QString&, const QString&) { return 0; },
        [](const QString&) { return false; },
        [] { return QString(); },
    };
    return sources;
}

// The first part with the letter wins, without regard to case; an unknown letter gives an empty
// caption.
QString LessonPartCaption(const QString& letter)
{
    for (const LessonPartRecord& part : programState().LessonParts)
        if (part.Letter.compare(letter, Qt::CaseInsensitive) == 0)
            return part.Caption;
    return QString();
}

// Visits the pages letter1, letter2 and so on and makes a row for each that has exercises. With
// `untouchedRule` an exercise at "0,0,0" counts its total as unanswered one by one. Take a page
// with "5,1,0" of 6 and "0,0,0" of 8: the rule gives 8 unanswered, while without it the row has 0,
// and notAnswered() does not step in because the row has answers.
QList<ProgressChartRow> PageWalkRows(const QDomDocument& doc, const QString& rootTag, int unit,
                                     const QString& letter, bool untouchedRule)
{
    QList<ProgressChartRow> rows;
    const QString unitPath = rootTag + unitElement(unit);
    for (int n = 1;; ++n) {
        const QString page = unitPath + u'<' + letter + QString::number(n) + u'>';
        QString label, value;
        // A page without a "P" text ends the walk, so page names must be numbered without gaps:
        // after L1 and L2, an L4 is not reached. A page that lacks just its first exercise is
        // passed over instead.
        if (!readAt(doc, page + QStringLiteral("<P>"), label))
            break;
        if (!readAt(doc, page + QStringLiteral("<Exercise1>"), value))
            continue;
        ProgressChartRow row;
        row.Label = label;
        row.UnitNumber = int16_t(unit);
        for (int k = 1; readAt(doc, page + QStringLiteral("<Exercise%1>").arg(k), value); ++k) {
            const int32_t correct = fieldValue(value, 1), wrong = fieldValue(value, 2);
            int32_t unanswered = fieldValue(value, 3);
            if (untouchedRule && correct == 0 && wrong == 0 && unanswered == 0) {
                QString total;
                if (readAt(doc, page + QStringLiteral("<ExerciseTotal%1>").arg(k), total))
                    unanswered = NumericValue(total);
            }
            row.Correct += correct;
            row.Wrong += wrong;
            row.Unanswered += unanswered;
        }
        // Totals are counted in a loop of their own, which ends at the first missing total and not
        // at the first missing exercise.
        for (int k = 1; readAt(doc, page + QStringLiteral("<ExerciseTotal%1>").arg(k), value); ++k)
            row.Questions += NumericValue(value);
        rows << row;
    }
    return rows;
}

// Takes the unit's child elements in document order instead of asking for numbered names, so gaps
// in the numbering do not matter. The first root that holds the unit is used, and in it the first
// such unit.
QList<ProgressChartRow> ElementScanRows(const QDomDocument& doc, const QString& rootTag, int unit,
                                        const QString& letter)
{
    QList<ProgressChartRow> rows;
    QList<QDomElement> roots, units;
    descendantsNamed(doc, ModuleXML::StripAngleBrackets(rootTag), roots);
    for (const QDomElement& r : roots) {
        descendantsNamed(r, QStringLiteral("Unit") + TwoDigits(unit), units);
        if (!units.isEmpty())
            break;
    }
    if (units.isEmpty() || letter.isEmpty())
        return rows;
    for (QDomElement page = units.first().firstChildElement(); !page.isNull(); page = page.nextSiblingElement()) {
        // The part letter is compared with the start of the element name, without regard to case.
        if (page.tagName().left(letter.size()).compare(letter, Qt::CaseInsensitive) != 0 || !page.hasChildNodes())
            continue;
        bool hasExercise = false;
        for (QDomElement c = page.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
            hasExercise = hasExercise || c.tagName().startsWith(QStringLiteral("Exercise"), Qt::CaseInsensitive);
        if (!hasExercise)
            continue;
        ProgressChartRow row;
        row.UnitNumber = int16_t(unit);
        for (QDomElement c = page.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
            const QString name = c.tagName();
            if (name.compare(QStringLiteral("P"), Qt::CaseInsensitive) == 0) {
                // The stored "P" text is a page name here and is turned into a caption;
                // PageWalkRows shows it as it stands.
                row.Label = ConvertLegends(c.text());
            } else if (name.size() == 9 && name.startsWith(QStringLiteral("Exercise"))) {
                // Both kinds of element begin with "Exercise", so the length tells them apart:
                // "Exercise1" has 9 characters, "ExerciseTotal1" has 14.
                row.Correct += fieldValue(c.text(), 1);
                row.Wrong += fieldValue(c.text(), 2);
                row.Unanswered += fieldValue(c.text(), 3);
            } else if (name.size() == 14 && name.startsWith(QStringLiteral("ExerciseTotal"))) {
                row.Questions += NumericValue(c.text());
            }
        }
        rows << row;
    }
    return rows;
}

// One row for the whole part of a unit, without a label. Questions is the sum of the three
// results, not a stored total. The return value says nothing about success and is ignored.
ProgressChartRow PartSumRow(const QDomDocument& doc, const QString& rootTag, int unit, const QString& letter)
{
    ProgressChartRow row;
    row.UnitNumber = int16_t(unit);
    ModuleXML::SumExerciseScores(doc, rootTag + unitElement(unit) + u'<' + letter + u'>', letter, row);
    return row;
}

// Covers the pages of every lesson part that has a letter, in the order of the parts, with the
// same gap rule as PageWalkRows. Pages without a first audio value give no row.
QList<ProgressChartRow> ListeningRows(const QDomDocument& doc, const QString& rootTag, int unit)
{
    QList<ProgressChartRow> rows;
    const QString unitPath = rootTag + unitElement(unit);
    for (const LessonPartRecord& part : programState().LessonParts) {
        if (part.Letter.isEmpty())
            continue;
        for (int n = 1;; ++n) {
            const QString page = unitPath + u'<' + part.Letter + QString::number(n) + u'>';
            QString label, value;
            if (!readAt(doc, page + QStringLiteral("<P>"), label))
                break;
            if (!readAt(doc, page + QStringLiteral("<Audio1>"), value))
                continue;
            ProgressChartRow row;
            row.Label = label;
            row.UnitNumber = int16_t(unit);
            for (int k = 1; readAt(doc, page + QStringLiteral("<Audio%1>").arg(k), value); ++k) {
                // Milliseconds are cut to whole seconds for each sound: 12500 of 30000 gives 12 of
                // 30, and two sounds of 1500 give 2 seconds, not 3.
                const int32_t listened = fieldValue(value, 3) / 1000;
                const int32_t length = fieldValue(value, 4) / 1000;
                // Repeated listening can exceed the length of the sound; the cap keeps the part
                // not listened to from going below zero.
                row.Correct += std::min(listened, length);
                row.Questions += length;
            }
            rows << row;
        }
    }
    return rows;
}

// Finds the parts that have at least one exercise page in the unit by looking into the page files,
// up to the first such page of a part.
QStringList SetGraphParts(int unit, QString* leftAlone)
{
    const ProgramState& s = programState();
    const QString unitCode = u'U' + TwoDigits(unit);
    QStringList letters;
    ProgressSources& src = progressSources();
    for (const LessonPartRecord& part : s.LessonParts) {
        if (part.Letter.isEmpty())
            continue;
        const int pages = src.pageCount(part.Letter, unitCode);
        for (int p = 1; p <= pages; ++p) {
            const QString name = s.BookCode + unitCode + part.Letter + TwoDigits(p) + QStringLiteral(".can");
            // Outside design mode each page is extracted to the same temporary name, so a page
            // must be examined before the next one is fetched.
            const QString path = s.DesignMode
                                     ? Module1::PathManager(name, false, 0)
                                     : Module1::ExtractPageFile(name, s.TempFolder + QStringLiteral("Temp134~5.can"),
                                                                QStringLiteral("index.COX"), QStringLiteral("Joined.COD"));
            if (path.isEmpty()) {
                // The outcome belongs to the latest extraction and has to be read before another
                // page is tried. In design mode nothing was extracted here, so it would not
                // describe this page. With several such pages the last problem is the one
                // reported.
                if (const Archive::ExtractOutcome o = Archive::lastExtractOutcome();
                    leftAlone && !s.DesignMode && o.failure == Archive::ExtractFailure::LeftAlone)
                    *leftAlone = o.problem;
                continue;
            }
            if (src.isExercisePage(path)) {
                letters << part.Letter;
                break;
            }
        }
    }
    return letters;
}

// Joins the letters of the units without repeats, in order of first appearance: L, F and then L, W
// give L, F, W.
QStringList SetGraphParts4UnitsDetail(int first, int last, QString* leftAlone)
{
    QStringList letters;
    for (int u = first; u <= last; ++u)
        for (const QString& l : SetGraphParts(u, leftAlone))
            if (!letters.contains(l))
                letters << l;
    return letters;
}

// Keeps the values of rows that remain and fills new cells with 0. Labels are resized along with
// the values, which lets the setters check one count for both.
void ChartModel::setRowCount(int rows)
{
    rows = std::max(rows, 0);
    values.resize(rows);
    // New rows start as empty lists and need the current column count before a value can be
    // written to them.
    for (QList<double>& r : values)
        r.resize(columnCount);
    rowLabels.resize(rows);
}

void ChartModel::setColumnCount(int columns)
{
    columnCount = std::max(columns, 0);
    for (QList<double>& r : values)
        r.resize(columnCount);
    columnLabels.resize(columnCount);
}

// Rows and columns count from 1. A cell outside the current size is ignored, so a value set before
// the counts is lost.
void ChartModel::setValue(int row, int column, double value)
{
    if (row >= 1 && row <= rowCount() && column >= 1 && column <= columnCount)
        values[row - 1][column - 1] = value;
}

void ChartModel::setRowLabel(int row, const QString& label)
{
    if (row >= 1 && row <= rowCount())
        rowLabels[row - 1] = label;
}

// The tabs after the unit tabs show progress in percent; SetBarTexts picks the scale by this.
bool ProgressCharts::progressTabPressed() const
{
    return corvane ? MainTabIndex > 4 : MainTabIndex > UnitTabCount;
}

// Fills the single row of MSChart2 with shares of the question count. Of 20 questions with 12
// right and 5 wrong the shares are 0.6, 0.25 and 0.15; the last is the remainder, not the number
// passed in.
void ProgressCharts::summary(int correct, int wrong, int questions, int notAnswered)
{
    Q_UNUSED(notAnswered);
    MSChart2.setColumnCount(3);
    MSChart2.setRowCount(1);
    // No questions: the shares are shown as 0 rather than left from the chart before.
    const double q = questions;
    MSChart2.setValue(1, 1, questions ? correct / q : 0);
    MSChart2.setValue(1, 2, questions ? wrong / q : 0);
    MSChart2.setValue(1, 3, questions ? (questions - wrong - correct) / q : 0);
}

void ProgressCharts::figures(int total, int correct, int wrong, int unsolved)
{
    LabelTotalQuestion = QString::number(total);
    LabelCorrectAnswer = QString::number(correct);
    LabelWrongAnswer = QString::number(wrong);
    LabelUnsolvedQuestions = QString::number(unsolved);
}

// One chart row per page of the unit on the selected tab, where tab 0 is `firstUnit`.
// notAnswered() is applied to each row, so the total shown is the sum of the bars.
void ProgressCharts::DrawChartUnitExercises(const QString& letters)
{
    const int unit = firstUnit + MainTabIndex;
    const QList<ProgressChartRow> rows = corvane ? PageWalkRows(ProgressDocument, rootTag, unit, letters, true)
                                                 : ElementScanRows(ProgressDocument, rootTag, unit, letters);
    MSChart1.setColumnCount(3);
    MSChart1.backdrop = kBackdrop;
    MSChart1.setRowCount(int(rows.size()));
    int correct = 0, wrong = 0, questions = 0, unanswered = 0;
    for (int r = 0; r < rows.size(); ++r) {
        const ProgressChartRow& row = rows.at(r);
        MSChart1.setValue(r + 1, 1, row.Correct);
        MSChart1.setValue(r + 1, 2, row.Wrong);
        MSChart1.setValue(r + 1, 3, notAnswered(row));
        MSChart1.setRowLabel(r + 1, row.Label);
        correct += row.Correct;
        wrong += row.Wrong;
        questions += row.Questions;
        unanswered += notAnswered(row);
    }
    SetBarTexts();
    summary(correct, wrong, questions, unanswered);
    figures(questions, correct, wrong, unanswered);
    SetColumnColor();
}

// One chart row per unit, summed from its page rows or its part row.
void ProgressCharts::DrawChart4UnitsExercises(const QString& letters)
{
    QList<ProgressChartRow> rows;
    for (int u = firstUnit; u <= lastUnit; ++u) {
        if (corvane)
            rows << PageWalkRows(ProgressDocument, rootTag, u, letters, false);
        else
            rows << PartSumRow(ProgressDocument, rootTag, u, letters);
    }
    MSChart1.setColumnCount(3);
    MSChart1.setRowCount(corvane ? 4 : UnitTabCount);
    int chartRow = 0, correct = 0, wrong = 0, questions = 0, unanswered = 0;
    for (int u = firstUnit; u <= lastUnit; ++u) {
        int c = 0, w = 0, q = 0, n = 0;
        for (const ProgressChartRow& row : rows) {
            if (row.UnitNumber != u)
                continue;
            c += row.Correct;
            w += row.Wrong;
            q += row.Questions;
            n += notAnswered(row);
        }
        // A unit without figures takes no chart row, so rows and units can drift apart: with
        // results in units 1 and 3, row 2 is labelled as unit 3. A unit whose exercises stand at
        // "0,0,12" does get a row, with 12 not answered.
        if (c == 0 && w == 0 && q == 0 && n == 0)
            continue;
        ++chartRow;
        if (chartRow > MSChart1.rowCount())
            MSChart1.setRowCount(chartRow);
        MSChart1.setValue(chartRow, 1, c);
        MSChart1.setValue(chartRow, 2, w);
        MSChart1.setValue(chartRow, 3, n == 0 && w == 0 && c == 0 ? q : n);
        MSChart1.setRowLabel(chartRow, QStringLiteral("Unit ") + SignPadded(u));
        correct += c;
        wrong += w;
        questions += q;
        unanswered += n == 0 && w == 0 && c == 0 ? q : n;
    }
    // Removes the rows reserved above that no unit has used.
    MSChart1.setRowCount(chartRow);
    summary(correct, wrong, questions, unanswered);
    figures(questions, correct, wrong, unanswered);
    SetColumnColor();
}

// Shows listened and remaining seconds per page. Unlike summary(), MSChart2 receives the seconds
// themselves, not shares.
void ProgressCharts::DrawChartUnitWave()
{
    const QList<ProgressChartRow> rows = ListeningRows(ProgressDocument, rootTag, firstUnit + MainTabIndex);
    MSChart1.setColumnCount(2);
    MSChart1.backdrop = kBackdrop;
    MSChart1.setRowCount(int(rows.size()));
    int listened = 0, notListened = 0;
    for (int r = 0; r < rows.size(); ++r) {
        const ProgressChartRow& row = rows.at(r);
        MSChart1.setValue(r + 1, 1, row.Correct);
        MSChart1.setValue(r + 1, 2, row.Questions - row.Correct);
        MSChart1.setRowLabel(r + 1, row.Label);
        listened += row.Correct;
        notListened += row.Questions - row.Correct;
    }
    MSChart2.setColumnCount(2);
    MSChart2.setRowCount(1);
    MSChart2.setValue(1, 1, listened);
    MSChart2.setValue(1, 2, notListened);
    figures(listened + notListened, listened, notListened, 0);
    SetColumnColor();
}

void ProgressCharts::Drawchart4unitsDetailWave()
{
    MSChart1.setColumnCount(2);
    MSChart1.backdrop = kBackdrop;
    // Units without sounds write no values below; without this clearing they would show the
    // figures of the chart drawn before.
    MSChart1.values.clear();
    MSChart1.rowLabels.clear();
    MSChart1.setRowCount(4);
    int listened = 0, notListened = 0;
    for (int u = firstUnit, q = 1; u <= lastUnit; ++u, ++q) {
        const QList<ProgressChartRow> rows = ListeningRows(ProgressDocument, rootTag, u);
        int l = 0, sound = 0;
        for (const ProgressChartRow& row : rows) {
            l += row.Correct;
            sound += row.Questions;
        }
        // Grows the chart when the range holds more than four units; otherwise the setters would
        // drop the extra ones.
        if (q > MSChart1.rowCount())
            MSChart1.setRowCount(q);
        MSChart1.setRowLabel(q, QStringLiteral("Unit ") + SignPadded(u));
        // The label is already set, so the unit keeps its place with zero bars, whereas
        // DrawChart4UnitsExercises leaves such a unit out.
        if (rows.isEmpty())
            continue;
        MSChart1.setValue(q, 1, l);
        MSChart1.setValue(q, 2, sound - l);
        listened += l;
        notListened += sound - l;
    }
    MSChart2.setColumnCount(2);
    MSChart2.setRowCount(1);
    MSChart2.setValue(1, 1, listened);
    MSChart2.setValue(1, 2, notListened);
    figures(listened + notListened, listened, notListened, 0);
    SetColumnColor();
}

// Shows per unit the percentage of questions answered correctly, over the given parts together.
// Chart row q stands for unit firstUnit + q - 1, and a row without questions shows 0.
void ProgressCharts::DrawChartProgressBar(const QStringList& letters)
{
    QList<ProgressChartRow> rows;
    for (int u = firstUnit; u <= lastUnit; ++u)
        for (const QString& letter : letters) {
            if (letter.isEmpty())
                continue;
            if (corvane)
                rows << PageWalkRows(ProgressDocument, rootTag, u, letter, false);
            else
                rows << PartSumRow(ProgressDocument, rootTag, u, letter);
        }
    MSChart1.values.clear();
    MSChart1.rowLabels.clear();
    MSChart1.setColumnCount(1);
    MSChart1.setRowCount(corvane ? 4 : UnitTabCount);
    for (int q = 1; q <= MSChart1.rowCount(); ++q) {
        // 64 bits, because the sum is multiplied by 100 before the division.
        int64_t correct = 0, questions = 0;
        for (const ProgressChartRow& row : rows)
            if (row.UnitNumber == q + firstUnit - 1) {
                correct += row.Correct;
                questions += row.Questions;
            }
        // Whole numbers: in floating point 29 / 50 * 100 falls just below 58.
        MSChart1.setValue(q, 1, questions > 0 ? double(correct * 100 / questions) : 0);
        // The labels count from 1, except where the book's first unit is 0 in packs other than
        // Corvane: there row 1 is "Unit 0".
        const int shown = corvane ? q : (firstUnit == 0 ? q - 1 : q);
        MSChart1.setRowLabel(q, QStringLiteral("Unit") + SignPadded(shown));
    }
}

void ProgressCharts::SetLegends(bool exercises)
{
    if (exercises) {
        Label1 = QStringLiteral("Correct Answers");
        Label2 = QStringLiteral("Wrong Answers");
        Label3 = QStringLiteral("Not Answered");
        unsolvedShown = true;
        Label4 = QStringLiteral("Total Questions:");
        MSChart1.kind = 0;
        // The three labels below are written by index, so the columns must exist; after the
        // one-column progress chart this widens it. The count is not reduced here, which would
        // discard values.
        MSChart1.setColumnCount(std::max(MSChart1.columnCount, 3));
        MSChart1.columnLabels[0] = QStringLiteral("Correct Answers");
        MSChart1.columnLabels[1] = QStringLiteral("Wrong Answers");
        MSChart1.columnLabels[2] = QStringLiteral("Not Answered");
    } else {
        Label1 = QStringLiteral("Listened (Sec):");
        Label2 = QStringLiteral("Not Listened (Sec):");
        unsolvedShown = false;
        Label4 = QStringLiteral("Total Sounds(Sec):");
        MSChart1.setColumnCount(std::max(MSChart1.columnCount, 2));
        MSChart1.columnLabels[0] = QStringLiteral("Listened");
        MSChart1.columnLabels[1] = QStringLiteral("Not Listened");
    }
    SetBarTexts();
}

// Green, red and yellow stand for the columns in order: correct, wrong and not answered, or
// listened and not listened. The count comes from MSChart1 for both charts, so its columns must be
// set first.
void ProgressCharts::SetColumnColor()
{
    static const QColor fills[] = {QColor(0, 255, 0), QColor(255, 0, 0), QColor(255, 255, 0)};
    MSChart1.seriesFills.clear();
    MSChart2.seriesFills.clear();
    for (int i = 0; i < MSChart1.columnCount && i < 3; ++i) {
        MSChart1.seriesFills << fills[i];
        MSChart2.seriesFills << fills[i];
    }
}

void ProgressCharts::SetBarTexts()
{
    if (progressTabPressed()) {
        // Percentages need a fixed scale to be comparable: 0 to 100 in four steps of 25. Counts
        // and seconds have no fixed top and scale themselves.
        MSChart1.autoScale = false;
        MSChart1.minimum = 0;
        MSChart1.maximum = 100;
        MSChart1.divisions = 4;
    } else {
        MSChart1.autoScale = true;
    }
    MSChart1.labelsAsPercent = progressTabPressed();
    MSChart1.labelFontSize = 20;
    MSChart1.labelColour = QColor(255, 255, 255);
}

} // namespace Records
