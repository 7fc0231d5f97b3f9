/*
 * Turns the fixed-width bytes of the question bank and the stored results into records, and those
 * records into HTML pages, section scores and a level text. A bank list feeds both BuildQuizPage
 * and ScoreSection; the two count questions by the same test and in the same order, so a change to
 * one must be made in the other. A result goes to disk through AppendQuizResult, comes back as
 * part of a list and is shown by BuildScorePage, which asks GetUserLevel for the level of the
 * summed scores. No state is kept between calls.
 */
#include "records/PlacementTest.h"

#include <algorithm>

#include "platform/SharedFolder.h"
#include "platform/SafeSave.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace Records {

namespace {

const QByteArray kCrLf("\r\n");
// Readers take no more than this of a bank or results file: a bank of several thousand questions
// fits many times over, a damaged or hostile file does not fill the memory.
constexpr qint64 kMaxFile = 64 * 1024 * 1024;

// Copies the bytes with their padding and without a length check: the caller must hold at least
// offset + width bytes.
QByteArray field(const char* data, int offset, int width)
{
    return QByteArray(data + offset, width);
}

// Writes exactly `width` bytes, cutting a longer text and filling a shorter one with blanks.
// Because the lengths match, `out` keeps its size and the later offsets stay true; "1403" at width
// 8 gives four digits and four blanks.
void putText(QByteArray& out, int offset, int width, const QByteArray& text)
{
    QByteArray t = text.left(width);
    t.append(QByteArray(width - t.size(), ' '));
    out.replace(offset, width, t);
}

// Reads through a byte pointer because numbers sit at unaligned offsets such as 4869, and as
// little-endian whatever the machine's own order.
template<typename T>
T le(const char* data, int offset)
{
    return qFromLittleEndian<T>(data + offset);
}

template<typename T>
void putLe(QByteArray& out, int offset, T value)
{
    qToLittleEndian<T>(value, out.data() + offset);
}

// A file that cannot be opened gives an empty array, so the callers see an empty list and cannot
// tell it from an empty file.
QByteArray readCapped(const QString& path)
{
    QFile f;
    if (!Platform::openPlainFile(f, path))
        return QByteArray();
    return f.read(kMaxFile);
}

QByteArray number(int n)
{
    return QByteArray::number(n);
}

} // namespace

// Needs Size readable bytes at `d`. The fields lie without gaps: 4 + 1 + 1 + 255 + 4096 + 255 + 4
// * 64 + 1 + 2 + 20 = 4891. toBytes repeats these offsets and must change together with them.
QuizBankRecord QuizBankRecord::fromBytes(const char* d)
{
    QuizBankRecord r;
    r.Id = le<int32_t>(d, 0);
    r.Section = uint8_t(d[4]);
    r.Group = uint8_t(d[5]);
    r.Heading = field(d, 6, 255);
    r.Passage = field(d, 261, 4096);
    r.Question = field(d, 4357, 255);
    for (int k = 0; k < 4; ++k)
        r.Option[k] = field(d, 4612 + 64 * k, 64);
    r.CorrectOption = uint8_t(d[4868]);
    r.QuestionNumber = le<int16_t>(d, 4869);
    r.SoundFile = field(d, 4871, 20);
    return r;
}

QByteArray QuizBankRecord::toBytes() const
{
    QByteArray out(Size, ' ');
    putLe<int32_t>(out, 0, Id);
    out[4] = char(Section);
    out[5] = char(Group);
    putText(out, 6, 255, Heading);
    putText(out, 261, 4096, Passage);
    putText(out, 4357, 255, Question);
    for (int k = 0; k < 4; ++k)
        putText(out, 4612 + 64 * k, 64, Option[k]);
    out[4868] = char(CorrectOption);
    putLe<int16_t>(out, 4869, QuestionNumber);
    putText(out, 4871, 20, SoundFile);
    return out;
}

// Needs Size readable bytes: date at 0 to 7, time at 8 to 18, version at 19, then three 16-bit
// scores that end at 26.
QuizResultRecord QuizResultRecord::fromBytes(const char* d)
{
    QuizResultRecord r;
    r.Date = field(d, 0, 8);
    r.Time = field(d, 8, 11);
    r.Group = uint8_t(d[19]);
    r.Listening = le<int16_t>(d, 20);
    r.Reading = le<int16_t>(d, 22);
    r.RadarivaUse = le<int16_t>(d, 24);
    return r;
}

QByteArray QuizResultRecord::toBytes() const
{
    QByteArray out(Size, ' ');
    putText(out, 0, 8, Date);
    putText(out, 8, 11, Time);
    out[19] = char(Group);
    putLe<int16_t>(out, 20, Listening);
    putLe<int16_t>(out, 22, Reading);
    putLe<int16_t>(out, 24, RadarivaUse);
    return out;
}

QList<QuizBankRecord> ParseQuizBank(const QByteArray& bytes)
{
    QList<QuizBankRecord> records;
    for (qsizetype at = 0; at + QuizBankRecord::Size <= bytes.size(); at += QuizBankRecord::Size)
        records << QuizBankRecord::fromBytes(bytes.constData() + at);
    return records;
}

QList<QuizBankRecord> ReadQuizBank(const QString& path)
{
    return ParseQuizBank(readCapped(path));
}

QList<QuizResultRecord> ParseQuizResults(const QByteArray& bytes)
{
    QList<QuizResultRecord> records;
    // Runs while a whole record still fits: 60 bytes give records at 0 and 26, a third would end
    // at 78, so the last 8 bytes are left out.
    for (qsizetype at = 0; at + QuizResultRecord::Size <= bytes.size(); at += QuizResultRecord::Size)
        records << QuizResultRecord::fromBytes(bytes.constData() + at);
    return records;
}

QList<QuizResultRecord> ReadQuizResults(const QString& path)
{
    return ParseQuizResults(readCapped(path));
}

bool AppendQuizResult(const QString& path, const QuizResultRecord& record, QString* error)
{
    QByteArray bytes;
    // QFileInfo::exists is false for a link whose target is gone, so links are asked for as well;
    // such a path then goes to the plain-file read instead of passing for a new file.
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
        // Only a plain file, never waited on, never through another user's link (SharedFolder.h).
        if (!Platform::readPlainFile(path, &bytes, error))
            return false;
    }
    // Cuts back to a record border, 60 bytes to 52; otherwise the new record would start off the
    // 26-byte grid and the readers would split it in the wrong places.
    bytes.truncate(bytes.size() - bytes.size() % QuizResultRecord::Size);
    bytes += record.toBytes();
    return Platform::writeFileAtomically(path, bytes, error);
}

QByteArray BuildQuizPage(const QList<QuizBankRecord>& bank, int version, int section, bool rightToLeft,
                         QString* sound)
{
    QByteArray page;
    page += "<html dir='";
    page += rightToLeft ? "rtl" : "ltr";
    page += "'>";
    page += "<head>";
    page += "<meta http-equiv='Content-Type' content='text/html; charset=windows-";
    // The bank's bytes go into the page unconverted, so this name decides how they are read.
    page += rightToLeft ? "1256" : "1252";
    page += "'>";
    page += "<title>Quenda</title>";
    page += "</head>";
    page += "<body>";
    if (section == 6) {
        page += "<p dir='ltr'><b><font face='NewCenturySchlbk-Roman' size='5'>Placement Test ";
        page += VersionLetter(version).toLatin1();
        page += "</font></b></p>";
    }
    if (section == 1 || section == 6)
        page += "Section I : Listening";
    else if (section == 2)
        page += "Section II : Reading";
    else if (section == 3)
        page += "Section III : Radariva Use";
    QString soundName;
    int n = 0;
    for (const QuizBankRecord& r : bank) {
        const bool ofPage = r.Group == version && r.Section == section;
        if (ofPage) {
            const QString name = QString::fromLatin1(r.SoundFile).trimmed();
            if (!name.isEmpty())
                soundName = name;
        }
        // The introduction is found by its Id alone, whatever version is asked for. The other
        // records add nothing to the page, and no closing tags are appended below.
        if (section == 7) {
            if (r.Id == 275)
                page += r.Passage;
            continue;
        }
        if (!ofPage)
            continue;
        page += "<blockquote>" + r.Heading + "</blockquote>" + kCrLf;
        page += "<blockquote>" + r.Passage + "</blockquote>" + kCrLf;
        // A record numbered 0 gives its heading and passage but no inputs, and does not advance n.
        // The stored number is what the learner sees, while n names the inputs: the third question
        // gets the name option3 and the ids o31 to o34.
        if (r.QuestionNumber != 0) {
            ++n;
            page += "<blockquote><blockquote><P>" + number(r.QuestionNumber) + ") " + r.Question
                    + "</P></blockquote></blockquote>" + kCrLf;
            page += "<blockquote><blockquote><blockquote><table>" + kCrLf + "<tbody>" + kCrLf;
            static const char* const blocks[] = {"taans1_5", "taans1_38", "taans1_50", "taans1_53"};
            for (int k = 1; k <= 4; ++k) {
                page += "<tr><td><input type='radio' name='option" + number(n) + "' id='o" + number(n) + number(k)
                        + "' /></td><td>" + kCrLf;
                page += QByteArray("<div id='") + blocks[k - 1] + "' class='block' style='display:block'>"
                        + r.Option[k - 1] + kCrLf + "</div></td></tr>" + kCrLf;
            }
            page += "</tbody>" + kCrLf + "</table></blockquote></blockquote></blockquote>" + kCrLf;
        }
    }
    if (section != 7)
        page += "</body></html>";
    if (sound)
        *sound = soundName;
    return page;
}

// Makes one table row per result in list order. The eight columns and the `texts` of a row are
// matched by position, so both must be changed together.
QByteArray BuildScorePage(const QList<QuizResultRecord>& results, int edition)
{
    struct Column {
        const char* headOpen;
        const char* headClose;
        const char* cellOpen;
    };
    // The opening pieces break off inside an attribute, where the font size or the row's colour is
    // put in.
    static const char* const w100 = "<td align='center' bgcolor='#9933FF' width='100'><span lang='en-us'><font size='";
    static const char* const c100 = "<td align='center' width='100' bgcolor='";
    static const Column columns[8] = {
        {w100, "' color='#FFFFFF'>Date</font></span></td>", c100},
        {"<td align='center' bgcolor='#9933FF' width='120'><span lang='en-us'><font size='",
         "' color='#FFFFFF'>Time</font></span></td>", "<td align='center' width='120' bgcolor='"},
        {"<td align='center' bgcolor='#9933FF' width='200'><span lang='en-us'><font size='",
         "' color='#FFFFFF'>Placement Test</font></span></td>", "<td align='center' width='200' bgcolor='"},
        {w100, "' color='#FFFFFF'>Listening</font></span></td>", c100},
        {w100, "' color='#FFFFFF'>Reading</font></span></td>", c100},
        {"<td align='center' bgcolor='#9933FF' width='110'><span lang='en-us'><font size='",
         "' color='#FFFFFF'>Radariva Use</font></span></td>", "<td align='center' width='110' bgcolor='"},
        {w100, "' color='#FFFFFF'>Total Score</font></span></td>", c100},
        {"<td align='center' bgcolor='#9933FF' width='300'><span lang='en-us'><font size='",
         "' color='#FFFFFF'>Level</font></span></td>", "<td align='left' width='300' bgcolor='"},
    };
    QByteArray page;
    page += "<html dir='ltr'>";
    page += "<head>" + kCrLf;
    page += "<meta http-equiv='Content-Type' content='text/html; charset=windows-1252'>" + kCrLf;
    page += "<title>Quenda</title>" + kCrLf;
    page += "</head>" + kCrLf;
    page += "<body>" + kCrLf;
    page += "<table border='0' width='953' id='table1'>'" + kCrLf;
    page += "<tr>" + kCrLf;
    for (const Column& c : columns)
        page += QByteArray(c.headOpen) + "2" + c.headClose + kCrLf;
    page += "</tr>" + kCrLf;
    QByteArray letter;
    for (int i = 0; i < results.size(); ++i) {
        const QuizResultRecord& r = results.at(i);
        const QByteArray colour = (i + 1) % 2 == 1 ? "#DDDDDD" : "#EEEEEE";
        if (r.Group >= 1 && r.Group <= 3)
            letter = VersionLetter(r.Group).toLatin1();
        // Scores of 15, 12 and 20 give 47 of 70, which GetUserLevel calls "Book3, Second Half".
        const int total = r.Listening + r.Reading + r.RadarivaUse;
        // The record keeps eight digits; the learner reads a date.
        const QByteArray date = r.Date.trimmed();
        // "14030512" is shown as "1403/05/12"; anything but eight digits is shown as stored, only
        // trimmed.
        const bool digits = date.size() == 8 && std::all_of(date.begin(), date.end(), [](char c) { return c >= '0' && c <= '9'; });
        const QByteArray texts[8] = {
            digits ? date.left(4) + '/' + date.mid(4, 2) + '/' + date.mid(6, 2) : date,
            r.Time,
            letter,
            number(r.Listening) + " of 20 ",
            number(r.Reading) + " of 20 ",
            number(r.RadarivaUse) + " of 30 ",
            number(total) + " of 70",
            GetUserLevel(total, edition).toLatin1(),
        };
        page += "<tr>";
        for (int c = 0; c < 8; ++c)
            page += columns[c].cellOpen + colour + "'><font size='" + "2" + "'>" + texts[c] + "</font></td>";
        page += "</tr>";
    }
    page += "</table>";
    return page;
}

// `ticked` gets the n that BuildQuizPage put into the input names, so bank, version and section
// must be those of the page shown.
int ScoreSection(const QList<QuizBankRecord>& bank, int version, int section,
                 const std::function<bool(int n, int option)>& ticked)
{
    int score = 0, n = 0;
    for (const QuizBankRecord& r : bank) {
        // The page gives every record with a non-zero number its own options; count the same ones.
        if (r.Group != version || r.Section != section || r.QuestionNumber == 0)
            continue;
        // Counted before the option is checked, because the page gives such a record its inputs
        // too; skipping it would shift the n of the questions after it.
        ++n;
        if (r.CorrectOption >= 1 && r.CorrectOption <= 4 && ticked(n, r.CorrectOption))
            ++score;
    }
    return score;
}

// Up to 11 the text depends on the edition, and editions other than 10 and 24 get an empty one;
// from 12 on the edition plays no part.
QString GetUserLevel(int total, int edition)
{
    if (total < 0)
        return QString();
    if (total <= 11) {
        const bool firstHalf = total <= 5;
        if (edition == 10)
            return firstHalf ? QStringLiteral("Intro, First Half") : QStringLiteral("Intro, Second Half");
        if (edition == 24)
            return firstHalf ? QStringLiteral("Fundamentals, First Half") : QStringLiteral("Fundamentals, Second Half");
        return QString();
    }
    static const struct {
        int upTo;
        const char* text;
    } levels[] = {
        {17, "Book1, First Half"},
        {23, "Book1, Second Half"},
        {30, "Book2, First Half"},
        {36, "Book2, Second Half"},
        {42, "Book3, First Half"},
        {49, "Book3, Second Half"},
        {55, "Strandway Level1, First Half"},
        {61, "Strandway Level1, Second Half"},
        {68, "Strandway Level2, First Half"},
        {80, "Strandway Level2, Second Half"},
    };
    // The first bound not below the total wins, so the table must stay in rising order: 17 gives
    // its first row, 18 its second. Above 80 the result is empty.
    for (const auto& l : levels)
        if (total <= l.upTo)
            return QString::fromLatin1(l.text);
    return QString();
}

// A negative count shows 00:00. Minutes are not carried into hours: 3725 seconds give 62:05.
QString SetTime(int seconds)
{
    if (seconds < 0)
        seconds = 0;
    return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString VersionLetter(int version)
{
    return version >= 1 && version <= 3 ? QString(QChar(u'A' + version - 1)) : QString();
}

} // namespace Records
