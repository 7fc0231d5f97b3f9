/*
 * Compares a learner's answer boxes with the author's key boxes and returns marks, redraw data and
 * score counts without drawing anything. CheckAnswers pairs the boxes by position; text boxes go
 * through IsTextAnswerRight, which normalises both sides with SetAnswer, and check boxes of the
 * same name are judged as one question. SaveCheckScores passes the counts on afterwards. A key
 * text holds "/"-separated alternatives, optionally followed by "//" and a rule phrase, so the
 * "//" part must be cut off before splitting at "/". The last functions map a page object to its
 * box in the key.
 */
#include "page/AnswerCheck.h"

#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/VbRuntime.h"

#include <QStringList>

namespace AnswerCheck {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

/// The "/"-separated alternatives of a key part, line breaks and "/" removed from each.
QStringList alternatives(QString key)
{
    // The added "/" makes the last piece always empty, so it can be dropped blindly: "a/b" and
    // "a/b/" both give a and b. An empty key gives one empty alternative.
    if (!key.endsWith(u'/'))
        key += u'/';
    QStringList pieces = key.split(u'/');
    pieces.removeLast(); // after the closing "/"
    for (QString& p : pieces)
        p.remove(kCrLf);
    return pieces;
}

/// The answer's characters before its first difference from the key, case aside.
QString sharedBeginning(const QString& answer, const QString& key)
{
    qsizetype n = 0;
    while (n < answer.size() && n < key.size() && answer[n].toUpper() == key[n].toUpper())
        ++n;
    return answer.left(n);
}

} // namespace

// Compares Left alone; a box moved only up or down still agrees.
bool CompareCavandCanFile(const QList<AnswerBox>& key, const QList<AnswerBox>& answers)
{
    if (key.size() != answers.size())
        return false;
    for (qsizetype i = 0; i < key.size(); ++i)
        if (key[i].Left != answers[i].Left)
            return false;
    return true;
}

QString SetAnswer(const QString& answer)
{
    const bool writingRule = Lock::GetOptionFlag(QStringLiteral("CheckAnswerWritingRule"));
    const bool caseSensitive = Lock::GetOptionFlag(QStringLiteral("CheckCaseSensitive"));
    QString a = answer;
    // Line breaks and tabs are removed, not turned into blanks, so words on either side join. Key
    // and answer both pass through here, which keeps them comparable.
    a.remove(kCrLf);
    a.remove(u'\t');
    a.remove(u'\r');
    a.remove(u'\n');
    a.remove(QChar(0));
    if (!caseSensitive)
        a = a.toUpper();
    if (!writingRule) {
        for (QChar c : {u',', u'.', u')', u'(', u'-', u'_', u'?'})
            a.replace(c, u' ');
        // Longer runs go first: seven blanks become three at run 5, then one at run 3. This
        // follows the punctuation step because that step creates new blanks.
        for (int run = 5; run >= 2; --run)
            a.replace(QString(run, u' '), QStringLiteral(" "));
    }
    return Vb::Trim(a);
}

QString getcorrectAnswerPart(const QString& answer, const QString& key)
{
    if (!key.contains(u'/'))
        return sharedBeginning(answer, key);
    // The longest match wins and a tie keeps the earlier one. Answer "Colt" against "cat/color"
    // shares "C", then "Col", and gives "Col" in the learner's own case.
    QString best;
    QString k = key;
    k.remove(kCrLf);
    for (const QString& alt : k.split(u'/')) {
        const QString part = sharedBeginning(answer, alt);
        if (part.size() > best.size())
            best = part;
    }
    return best;
}

QString GetRulePhrases(const QString& keyText)
{
    const qsizetype at = keyText.indexOf(QStringLiteral("//"));
    return at < 0 ? QString() : keyText.mid(at + 2);
}

QString KeyAnswerPart(const QString& keyText)
{
    const QString t = keyText.trimmed();
    // The cut comes after the trim, so "went //past" gives "went" with its trailing blank.
    const qsizetype at = t.indexOf(QStringLiteral("//"));
    return at < 0 ? t : t.left(at);
}

bool IsTextAnswerRight(const QString& answer, const QString& keyText)
{
    const QString k = KeyAnswerPart(keyText);
    const QString a = answer.trimmed();
    // A filled-in answer must equal one whole alternative; typing the full "go/went" does not
    // match that key. An empty answer goes on to the tests below.
    if (!a.isEmpty() && k.contains(u'/')) {
        const QString mine = SetAnswer(a);
        for (const QString& piece : alternatives(k))
            if (mine == SetAnswer(piece))
                return true;
        return false;
    }
    if (SetAnswer(a) == SetAnswer(k))
        return true;
    // "blank" is a whole alternative meaning "leave it empty", not a part of a word ("blanket").
    if (a.isEmpty())
        for (const QString& piece : alternatives(k))
            if (piece.trimmed() == u"blank")
                return true;
    return false;
}

PageCheck CheckAnswers(const QList<AnswerBox>& key, const QList<AnswerBox>& answers, int markOffset)
{
    PageCheck check;
    // An answer file longer than its key is paired only as far as the key goes.
    const qsizetype count = qMin(key.size(), answers.size());
    // Sized by the answers, not by `count`, because a check-box question may take in boxes beyond
    // the key's end.
    QList<bool> handled(answers.size(), false);

    for (qsizetype i = 0; i < count; ++i) {
        const AnswerBox& k = key[i];
        const AnswerBox& a = answers[i];
        const QString group = k.PicID.trimmed();
        qsizetype g = 0;
        // The group is found or added before the `handled` test, so a group whose boxes were all
        // counted elsewhere still gets a record, with zero counts.
        while (g < check.Scores.size() && check.Scores[g].ExercisePath.trimmed() != group)
            ++g;
        if (g == check.Scores.size())
            check.Scores.append(ModuleXML::ExerciseScoreRecord{k.PicID, 0, 0, 0});
        ModuleXML::ExerciseScoreRecord& score = check.Scores[g];
        if (handled[i])
            continue;
        handled[i] = true;

        if (a.ObjectType == kTextBoxType) {
            const bool right = IsTextAnswerRight(a.Text, k.Text);
            check.Marks.append({right, QPoint(k.Left - markOffset, k.Top)});
            BoxResult box{int(i), right ? kRightColor : kWrongColor, QString()};
            if (right) {
                ++score.Correct;
            } else {
                box.RightPart = getcorrectAnswerPart(a.Text, KeyAnswerPart(k.Text));
                if (a.Text.trimmed().isEmpty())
                    ++score.Unanswered;
                else
                    ++score.Wrong;
            }
            check.Boxes.append(box);
        } else if (a.ObjectType == kCheckBoxType) {
            // Boxes with the same trimmed text form one question, wherever they stand in the list.
            // It is counted in the group of its first box.
            QList<qsizetype> question{i};
            const QString name = a.Text.trimmed();
            for (qsizetype j = i + 1; j < answers.size(); ++j) {
                if (answers[j].ObjectType == kCheckBoxType && answers[j].Text.trimmed() == name) {
                    question << j;
                    handled[j] = true;
                }
            }
            // The mark stands left of the leftmost box of the question.
            int x = a.Left - markOffset;
            for (qsizetype j : question)
                x = qMin(x, answers[j].Left - markOffset);
            // A lone check box is right when its state equals the key's, so leaving it unticked
            // can be right; it never counts as unanswered.
            if (question.size() == 1) {
                const bool right = (a.Solid != 0) == (k.Solid != 0);
                check.Marks.append({right, QPoint(x, a.Top)});
                right ? ++score.Correct : ++score.Wrong;
            } else {
                bool right = false, anyTicked = false;
                qint64 topSum = 0;
                for (qsizetype j : question) {
                    const bool ticked = answers[j].Solid != 0;
                    anyTicked = anyTicked || ticked;
                    // One ticked box that the key also has ticked makes the question right. Boxes
                    // beyond the key's end have nothing to match and cannot.
                    right = right || (ticked && j < key.size() && key[j].Solid != 0);
                    topSum += answers[j].Top;
                }
                const qint64 n = question.size();
                // The mark's height is the average Top. Plain division rounds towards zero, so
                // negatives are handled apart: -5 over 2 boxes gives -3, not -2.
                const int y = int(topSum >= 0 ? topSum / n : -((-topSum + n - 1) / n)); // rounded down
                check.Marks.append({right, QPoint(x, y)});
                if (right)
                    ++score.Correct;
                else if (!anyTicked)
                    ++score.Unanswered;
                else
                    ++score.Wrong;
            }
        }
    }
    return check;
}

bool SaveCheckScores(QList<ModuleXML::ExerciseScoreRecord>& scores)
{
    if (programState().XmlRootTag.isEmpty() || scores.isEmpty())
        return false;
    ModuleXML::SaveExerciseScores(scores);
    return true;
}

int HoveredBoxNumber(const QList<uint8_t>& objectTypes, int hoverIndex)
{
    // With types 18, 5, 19 and `hoverIndex` 2, one object is no box, so the result is 2 - 1 + 1 =
    // 2. The object at `hoverIndex` is itself taken to be a box.
    int others = 0;
    for (int i = 0; i < hoverIndex && i < objectTypes.size(); ++i)
        if (objectTypes[i] != kTextBoxType && objectTypes[i] != kCheckBoxType)
            ++others;
    return hoverIndex - others + 1;
}

std::optional<QString> HoverKeyText(const QList<AnswerBox>& key, int k)
{
    if (k < 1 || k > key.size())
        return std::nullopt;
    // Only the "//" itself goes and the rule phrase stays: "go //past" shows as "go past".
    QString t = key[k - 1].Text.trimmed();
    t.remove(QStringLiteral("//"));
    return t;
}

QString GetTextBoxpossibleAnswers(const QList<uint8_t>& objectTypes, int boxIndex, const QList<AnswerBox>& key)
{
    // Counts text boxes up to and including `boxIndex`, then takes the key's text box of that
    // number. For types 18, 19, 18 and index 2 that is the second one; check boxes are passed over
    // on both sides.
    int number = 0;
    for (int i = 0; i <= boxIndex && i < objectTypes.size(); ++i)
        if (objectTypes[i] == kTextBoxType)
            ++number;
    int seen = 0;
    for (const AnswerBox& b : key) {
        if (b.ObjectType != kTextBoxType)
            continue;
        if (++seen == number)
            return b.Text;
    }
    return QString();
}

} // namespace AnswerCheck
