// The demo's placement test, from the lessons: three versions, each with a Listening section of 20
// questions on the spoken dialogues of every unit, a Reading section of 20 on the same dialogues
// printed and a Radariva Use section of 30 on the lessons' gaps and choices; a title record per
// version and a Farsi introduction. The versions draw their questions from the same pools, so each
// section's passage names every unit its questions may come from.
#include "DemoContent.h"

#include "platform/CodePage.h"
#include "platform/SafeSave.h"
#include "records/PlacementTest.h"

#include <QDir>

namespace Demo {

namespace {

using Records::QuizBankRecord;

// The three pool builders turn the lessons' different JSON shapes into this one form, so that
// mixed pools can be joined and sampled alike. The right answer is a position in options, so the
// list must not be reordered once correct is set.
struct Question {
    QString text;
    QStringList options; ///< four
    int correct = 1;     ///< 1 to 4
};

// The width counts bytes after the conversion. Windows-1252 has one byte for each character, so
// the cut cannot split one.
QByteArray western(const QString& text, int width)
{
    return Platform::toAnsi(text, Platform::CodePage::Windows1252).left(width);
}

// The options are the names of roles 1 to 4 in that order, so a line's role number is also the
// position of its right answer.
QList<Question> dialogueQuestions(const Lessons& lessons)
{
    QList<Question> out;
    for (const Unit& u : lessons.units)
        for (const DialogueLine& l : u.dialogue) {
            Question q;
            q.text = QStringLiteral("Who says: \"%1\"").arg(l.english);
            // A role without a name still takes its place as "Nobody"; leaving it out would shift
            // the later names away from their role numbers.
            for (int role = 1; role <= 4; ++role)
                q.options << lessons.characters.value(role, QStringLiteral("Nobody"));
            q.correct = std::clamp(l.role, 1, 4);
            out << q;
        }
    return out;
}

QList<Question> trueFalseQuestions(const Lessons& lessons)
{
    QList<Question> out;
    for (const Unit& u : lessons.units)
        for (const QJsonValue& v : u.json.value(QStringLiteral("true_false")).toArray()) {
            const QJsonObject o = v.toObject();
            Question q;
            q.text = o.value(QStringLiteral("question")).toString();
            q.options = {QStringLiteral("True"), QStringLiteral("False"), QStringLiteral("Not said"),
                         QStringLiteral("Both")};
            // A missing or non-boolean answer reads as false and so gives 2, "False". The last two
            // options are never the right one.
            q.correct = o.value(QStringLiteral("answer")).toBool() ? 1 : 2;
            out << q;
        }
    return out;
}

QList<Question> gapQuestions(const Lessons& lessons)
{
    // The keys are gathered before any question is made, so that wrong options can also come from
    // later units. They stand in the order of the second loop: keys[n] is the key of gap question
    // n.
    QStringList keys;
    for (const Unit& u : lessons.units)
        for (const QJsonValue& v : u.json.value(QStringLiteral("fill_in")).toArray())
            keys << v.toObject().value(QStringLiteral("key")).toString();
    QList<Question> out;
    int n = 0;
    for (const Unit& u : lessons.units)
        for (const QJsonValue& v : u.json.value(QStringLiteral("fill_in")).toArray()) {
            const QJsonObject o = v.toObject();
            Question q;
            q.text = o.value(QStringLiteral("text")).toString();
            const QString key = o.value(QStringLiteral("key")).toString();
            // The right answer's place rotates with the question: n = 0, 1, 2, 3 give 1, 2, 3, 4
            // and n = 4 gives 1 again.
            q.correct = n % 4 + 1;
            // Three other keys of the lessons stand beside the right one.
            for (int k = 1, d = 1; k <= 4; ++k) {
                if (k == q.correct) {
                    q.options << key;
                    continue;
                }
                // d runs on from slot to slot, so each search resumes where the last one stopped.
                // With 12 keys and n = 2 the candidates are keys 7, 0 and 5. The question's own
                // key is compared separately because it may not be among the options yet. The
                // limit on d ends the search when the lessons have too few different keys, and the
                // slot then takes the last candidate tried.
                QString other;
                while (d < 40 && (other.isEmpty() || other.compare(key, Qt::CaseInsensitive) == 0
                                  || q.options.contains(other)))
                    other = keys.value((n + d++ * 5) % std::max<qsizetype>(1, keys.size()));
                q.options << other;
            }
            out << q;
            ++n;
        }
    for (const Unit& u : lessons.units)
        for (const QJsonValue& v : u.json.value(QStringLiteral("choice")).toArray()) {
            const QJsonObject o = v.toObject();
            Question q;
            q.text = o.value(QStringLiteral("question")).toString();
            for (const QJsonValue& option : o.value(QStringLiteral("options")).toArray())
                q.options << option.toString();
            // A short list is filled up and a long one cut, as a bank record is given exactly four
            // options.
            while (q.options.size() < 4)
                q.options << QStringLiteral("None of them");
            q.options = q.options.mid(0, 4);
            // The lessons count answers from 0 and the bank from 1, so answer 2 becomes 3.
            q.correct = std::clamp(o.value(QStringLiteral("answer")).toInt() + 1, 1, 4);
            out << q;
        }
    return out;
}

/// `count` questions of the pool, starting at a place of their own for each version.
QList<Question> take(const QList<Question>& pool, int count, int version)
{
    // Versions start 7 places apart and wrap round: version 2 takes 20 from a pool of 30 as 14 to
    // 29, then 0 to 3. A pool smaller than count repeats its questions, and an empty one gives
    // none.
    QList<Question> out;
    for (int i = 0; i < count && !pool.isEmpty(); ++i)
        out << pool.at((i + version * 7) % pool.size());
    return out;
}

// Sections 1 to 3 hold questions, 6 a version's title and 7 the introduction.
QuizBankRecord record(int id, int section, int version)
{
    QuizBankRecord r;
    r.Id = id;
    r.Section = uint8_t(section);
    r.Group = uint8_t(version);
    return r;
}

/// The units in words: 01 "Hello!", 02 "My family" and 03 "Every day".
QString unitList(const Lessons& lessons)
{
    // Needs at least one unit, since takeLast() may not be called on an empty list; addDemoQuiz()
    // checks this first. The result is plain text, which the caller escapes for HTML.
    QStringList units;
    for (const Unit& u : lessons.units)
        units << QStringLiteral("%1 \"%2\"").arg(u.number, u.title);
    const QString last = units.takeLast();
    return units.isEmpty() ? last : units.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

/// Every unit's dialogue, printed under its unit's title.
QString dialogueText(const Lessons& lessons)
{
    QStringList parts;
    for (const Unit& u : lessons.units) {
        QStringList lines;
        for (const DialogueLine& l : u.dialogue)
            lines << QStringLiteral("<b>%1:</b> %2").arg(lessons.characters.value(l.role), l.english.toHtmlEscaped());
        // All three values go into one arg() call, so a percent sign followed by a digit in a
        // title or a line is not taken for a place marker.
        parts << QStringLiteral("<p><i>Unit %1, \"%2\"</i><br>%3</p>")
                     .arg(u.number, u.title.toHtmlEscaped(), lines.join(QStringLiteral("<br>")));
    }
    return parts.join(QString());
}

} // namespace

// Builds the bank in memory as records end to end: the introduction, then for each version its
// title and three sections. The recording joins the edition before the folder is made, so a false
// result can still leave it there.
bool addDemoQuiz(const Lessons& lessons, Edition& edition, QString* error)
{
    if (lessons.units.isEmpty()) {
        *error = QStringLiteral("the lessons hold no unit for the placement test");
        return false;
    }
    // The order of the joined pools matters: take() starts near the front, so the first pool fills
    // most of a section when it is long enough.
    const QList<Question> listening = dialogueQuestions(lessons) + trueFalseQuestions(lessons);
    const QList<Question> reading = trueFalseQuestions(lessons) + gapQuestions(lessons);
    const QList<Question> usage = gapQuestions(lessons) + dialogueQuestions(lessons);
    QByteArray bank;
    // Ids run on through all versions. Each uses at most 1 + 20 + 20 + 30 = 71, so three end at
    // 213, below the introduction's fixed 275; a fourth would reach 284 and collide with it.
    int id = 1;
    QuizBankRecord intro = record(275, 7, 1);
    // Minutes in Western digits: the bank's code page (Windows-1256) has no Persian digits.
    intro.Passage = Platform::toAnsi(QStringLiteral(
        "<h2>\u0622\u0632\u0645\u0648\u0646 \u062A\u0639\u06CC\u06CC\u0646 \u0633\u0637\u062D</h2>"
        "<p>\u0627\u06CC\u0646 \u0622\u0632\u0645\u0648\u0646 \u0633\u0647 \u0628\u062E\u0634 \u062F\u0627\u0631\u062F: "
        "\u0634\u0646\u06CC\u062F\u0646 (15 \u062F\u0642\u06CC\u0642\u0647)\u060C "
        "\u062E\u0648\u0627\u0646\u062F\u0646 (20 \u062F\u0642\u06CC\u0642\u0647) \u0648 "
        "\u06A9\u0627\u0631\u0628\u0631\u062F \u0632\u0628\u0627\u0646 (15 \u062F\u0642\u06CC\u0642\u0647).</p>"
        "<p>\u0628\u0631\u0627\u06CC \u0647\u0631 \u067E\u0631\u0633\u0634 \u06CC\u06A9 \u06AF\u0632\u06CC\u0646\u0647 "
        "\u0631\u0627 \u0627\u0646\u062A\u062E\u0627\u0628 \u06A9\u0646\u06CC\u062F. \u0628\u0631\u0627\u06CC "
        "\u0634\u0631\u0648\u0639 \u062F\u06A9\u0645\u0647 \u0628\u0639\u062F\u06CC \u0631\u0627 \u0628\u0632\u0646\u06CC\u062F.</p>"));
    bank += intro.toBytes();
    // One recording of every unit's dialogue serves the Listening section of each version.
    const QString sound = QStringLiteral("Listen.wav");
    QList<DialogueLine> spoken;
    for (const Unit& u : lessons.units)
        spoken += u.dialogue;
    edition.addBookMember(QStringLiteral("Quiz"), sound, spokenDialogueWave(spoken));
    for (int v = 1; v <= 3; ++v) {
        // The counts and minutes in this text are typed by hand and must change together with the
        // take() calls below and the introduction's minutes.
        QuizBankRecord title = record(id++, 6, v);
        title.Passage = western(QStringLiteral("<p>Three sections: Listening (20 questions, 15 minutes), Reading "
                                               "(20 questions, 20 minutes) and Radariva Use, the use of the "
                                               "language: the right word or speaker in a sentence (30 questions, "
                                               "15 minutes). Press Start when you are ready.</p>"),
                                4096);
        bank += title.toBytes();
        const struct {
            int section;
            QList<Question> questions;
            QString heading, passage;
        } sections[] = {
            {1, take(listening, 20, v), QStringLiteral("Listen to the dialogues, then answer."),
             QStringLiteral("<p>You hear the dialogues of units %1, one after another. Answer while they "
                            "play; the clock runs for 15 minutes.</p>").arg(unitList(lessons).toHtmlEscaped())},
            {2, take(reading, 20, v), QStringLiteral("Read the dialogues, then answer."), dialogueText(lessons)},
            {3, take(usage, 30, v), QStringLiteral("Choose the right word or speaker."), QString()},
        };
        for (const auto& s : sections) {
            for (int i = 0; i < s.questions.size(); ++i) {
                const Question& q = s.questions.at(i);
                QuizBankRecord r = record(id++, s.section, v);
                // The section's heading, passage and sound travel on its first question. A section
                // whose pool is empty therefore writes no record at all.
                if (i == 0) {
                    r.Heading = western(s.heading, 255);
                    r.Passage = western(s.passage, 4096);
                    if (s.section == 1)
                        r.SoundFile = western(sound, 20);
                }
                r.Question = western(q.text, 255);
                for (int k = 0; k < 4; ++k)
                    r.Option[k] = western(q.options.value(k), 64);
                // This counts from 1 while Option is indexed from 0: a value of 3 means Option[2].
                r.CorrectOption = uint8_t(q.correct);
                // Numbers start again at 1 in each section, unlike the ids.
                r.QuestionNumber = int16_t(i + 1);
                bank += r.toBytes();
            }
        }
    }
    const QString folder = edition.root() + QStringLiteral("/123.tzh/Quiz/");
    // mkpath() also succeeds when the folder already exists, so the demo can be built again over
    // an earlier one.
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("%1 cannot be made").arg(folder);
        return false;
    }
    return Platform::writeFileAtomically(folder + QStringLiteral("QuizBank.qzb"), bank, error);
}

} // namespace Demo
