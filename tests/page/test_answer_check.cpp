/*
 * Checks how a learner's answers on a page are compared with its key, from single strings up to
 * the saved score document. Most tests build key boxes, derive the answers from them so that both
 * lists pair up by position, and pass both to CheckAnswers, which returns scores by exercise,
 * marks to draw and coloured boxes. Text is compared in the normalised form SetAnswer gives, which
 * depends on two saved options, so these must be set before the call. The last test passes the
 * scores on to SaveCheckScores, which also relies on the shared program state.
 */
#include "TestEnv.h"

#include "core/Options.h"
#include "core/ProgramState.h"
#include "page/AnswerCheck.h"

#include <QDir>
#include <QFile>

using namespace AnswerCheck;

namespace {

// The values are given by position and must follow the order of AnswerBox's fields. The exercise
// path is padded with blanks to 25 characters, and the scores give it back with that padding.
AnswerBox text(int left, int top, const QString& t, const QString& group = "<L2><Exercise1>")
{
    return AnswerBox{kTextBoxType, 3, left, top, t, group.leftJustified(25), 0, 0};
}

// For a check box the text is the question, and neighbouring boxes with the same text form one
// question. The tick is kept in Solid as 1 or 0.
AnswerBox check(int left, int top, const QString& question, bool ticked, const QString& group = "<L2><Exercise1>")
{
    return AnswerBox{kCheckBoxType, 3, left, top, question, group.leftJustified(25), int16_t(ticked ? 1 : 0), 0};
}

// Works on a copy of the key box, so place and exercise stay equal to the key's while the text
// becomes the learner's.
AnswerBox answered(AnswerBox key, const QString& t)
{
    key.FileType = kAnswerFileType;
    key.Text = t;
    return key;
}

// Leaves the text alone, since it names the question the box belongs to; the tick is all that the
// learner changes.
AnswerBox ticked(AnswerBox key, bool on)
{
    key.FileType = kAnswerFileType;
    key.Solid = on ? 1 : 0;
    return key;
}

class AnswerCheckTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        programState().ResourceDllName = "Demo.dll";
    }
};

TEST_F(AnswerCheckTest, NormalisingAnswers)
{
    // `equal` tells whether both texts normalise to the same string under the given options, not
    // what that string is.
    struct Case {
        const char* a;
        const char* b;
        bool caseSensitive, writingRule, equal;
    } cases[] = {
        {"i don't know.", "I DON'T KNOW", false, false, true},
        {"well-known", "well known", false, false, true},
        {"a  ,  b", "a b", false, false, true},
        {"went\r\n", "went", false, false, true},
        {"it's", "its", false, false, false},
        {"yes!", "yes", false, false, false},
        {"Went", "went", true, false, false},
        {"went.", "went", false, true, false},
        {"went.", "WENT", false, false, true},
    };
    // Both options are written for every case, because a saved value would otherwise carry over
    // into the next one.
    for (const Case& c : cases) {
        Lock::SaveOptionFlag("CheckCaseSensitive", c.caseSensitive);
        Lock::SaveOptionFlag("CheckAnswerWritingRule", c.writingRule);
        EXPECT_EQ(SetAnswer(c.a) == SetAnswer(c.b), c.equal) << c.a << " / " << c.b;
    }
}

TEST_F(AnswerCheckTest, NormalisedFormCharacterByCharacter)
{
    const QString nbsp(QChar(0xA0));
    struct Case {
        QString in, out;
        bool caseSensitive = false, writingRule = false;
    };
    // A run of 39 blanks shrinks to 11 after the pass of fives, 5 after fours, 3 after threes and
    // 2 after twos; a run of 9 goes to 5, 2, 2 and 1. The text with a NUL is given its length of
    // 5, as it would otherwise end at the NUL. Flags left out are false.
    const Case cases[] = {
        // Line breaks, tabs and NULs go without leaving a blank.
        {"we\r\nnt", "WENT"}, {"we\tnt", "WENT"}, {"we\rnt", "WENT"}, {"we\nnt", "WENT"},
        {QString::fromLatin1("we\0nt", 5), "WENT"}, {"a\r\n\r\nb", "AB"},
        // These seven become blanks; every other mark stays.
        {"a,b", "A B"}, {"a.b", "A B"}, {"a)b", "A B"}, {"a(b", "A B"}, {"a-b", "A B"}, {"a_b", "A B"},
        {"a?b", "A B"}, {"a!b", "A!B"}, {"a'b", "A'B"}, {"a;b", "A;B"}, {"a:b", "A:B"}, {"a/b", "A/B"},
        // Runs of blanks fold by passes of five, four, three and two: one pass each, so a run of
        // 39 leaves two.
        {"a  b", "A B"}, {"a   b", "A B"}, {"a    b", "A B"}, {"a     b", "A B"}, {"a      b", "A B"},
        {"a" + QString(9, u' ') + "b", "A B"}, {"a" + QString(39, u' ') + "b", "A  B"}, {"a . b", "A B"},
        // Only blanks are trimmed at the ends.
        {"  went.  ", "WENT"}, {nbsp + "went", nbsp + "WENT"}, {"went\f", "WENT\f"},
        // The options: case kept; marks kept and blanks not folded.
        {"Went", "Went", true}, {"a,  b.", "A,  B.", false, true}, {" a\t(b) ", "a(b)", true, true},
    };
    for (const Case& c : cases) {
        Lock::SaveOptionFlag("CheckCaseSensitive", c.caseSensitive);
        Lock::SaveOptionFlag("CheckAnswerWritingRule", c.writingRule);
        EXPECT_EQ(SetAnswer(c.in), c.out) << '"' << c.in.toStdString() << '"';
    }
}

TEST_F(AnswerCheckTest, TextAnswersAgainstKeys)
{
    // Single slashes part the alternatives and a double slash starts the rule phrase. `green` is
    // the beginning of a wrong answer that agrees with an alternative: "gone" shares "go" with
    // "goes", while "run" shares nothing.
    struct Case {
        const char* answer;
        const char* key;
        bool right;
        const char* green;
    } cases[] = {
        {"Went", "went/goes//past tense", true, ""},
        {"went.", "went/goes//past tense", true, ""},
        {"run", "went/goes//past tense", false, ""},
        {"gone", "went/goes//past tense", false, "go"},
        {"wen", "went/goes//past tense", false, "wen"},
        {"", "blank", true, ""},
        {"", "a/blank", true, ""},
        {"", "cat", false, ""},
        {"", "blanket", false, ""}, // "blank" counts only as a whole alternative
        {"", "a blank space", false, ""},
        {"b", "a/\r\nb", true, ""},
        {"Cat", "cat", true, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsTextAnswerRight(c.answer, c.key), c.right) << c.answer << " against " << c.key;
        if (!c.right)
            EXPECT_EQ(getcorrectAnswerPart(c.answer, KeyAnswerPart(c.key)), c.green) << c.answer;
    }
    // The rule phrase comes back as written, with its trailing blanks; a key without "//" has
    // none.
    EXPECT_EQ(GetRulePhrases("went/goes//past tense  "), "past tense  ");
    EXPECT_EQ(GetRulePhrases("went"), "");
}

TEST_F(AnswerCheckTest, CheckCountsMarksAndColours)
{
    const QList<AnswerBox> key{text(100, 10, "went/goes//past"), text(100, 40, "cat"), text(100, 70, "blank"),
                               text(300, 10, "dog", "<L2><Exercise2>")};
    const QList<AnswerBox> answers{answered(key[0], "gone"), answered(key[1], ""), answered(key[2], ""),
                                   answered(key[3], " Dog ")};
    // The 16 is how far a mark stands to the left of its box, so a box at 100 has its mark at 84.
    const PageCheck c = CheckAnswers(key, answers, 16);
    ASSERT_EQ(c.Scores.size(), 2);
    EXPECT_EQ(c.Scores[0].ExercisePath, QString("<L2><Exercise1>").leftJustified(25));
    // "gone" is wrong, the empty answer to "cat" is unanswered, and the empty answer to "blank" is
    // correct.
    EXPECT_EQ((std::tuple(c.Scores[0].Correct, c.Scores[0].Wrong, c.Scores[0].Unanswered)), std::tuple(1, 1, 1));
    EXPECT_EQ((std::tuple(c.Scores[1].Correct, c.Scores[1].Wrong, c.Scores[1].Unanswered)), std::tuple(1, 0, 0));
    // Each text box gets a mark, the unanswered one included.
    ASSERT_EQ(c.Marks.size(), 4);
    EXPECT_FALSE(c.Marks[0].Right);
    EXPECT_EQ(c.Marks[0].Position, QPoint(84, 10));
    EXPECT_TRUE(c.Marks[2].Right);
    ASSERT_EQ(c.Boxes.size(), 4);
    EXPECT_EQ(c.Boxes[0].Color, kWrongColor);
    EXPECT_EQ(c.Boxes[0].RightPart, "go");
    EXPECT_EQ(c.Boxes[3].Color, kRightColor);
}

TEST_F(AnswerCheckTest, CheckBoxQuestions)
{
    // Three boxes of one question, the key ticks the second; then a single box left unticked.
    const QList<AnswerBox> key{check(50, 100, "q1", false), check(40, 120, "q1", true), check(60, 141, "q1", false),
                               check(50, 200, "q2", false)};
    // The counts take in both questions. In the first case the third box is ticked besides the
    // right one and the question still counts as right; the single box, left empty as in the key,
    // makes the second correct answer. With no box of the first question ticked, it is unanswered
    // rather than wrong.
    struct Case {
        bool t1, t2, t3, single;
        bool right;
        int correct, wrong, unanswered;
    } cases[] = {
        {false, true, true, false, true, 2, 0, 0},
        {true, false, false, false, false, 1, 1, 0},
        {false, false, false, false, false, 1, 0, 1},
        {false, true, false, true, true, 1, 1, 0},
    };
    for (const Case& k : cases) {
        const QList<AnswerBox> answers{ticked(key[0], k.t1), ticked(key[1], k.t2), ticked(key[2], k.t3),
                                       ticked(key[3], k.single)};
        const PageCheck c = CheckAnswers(key, answers, 20);
        ASSERT_EQ(c.Marks.size(), 2);
        EXPECT_EQ(c.Marks[0].Right, k.right);
        // The leftmost box is at 40, less 20 gives 20; the tops 100, 120 and 141 add up to 361, a
        // third of which is 120.
        EXPECT_EQ(c.Marks[0].Position, QPoint(20, 120)); // leftmost box, mean top rounded down
        EXPECT_EQ(c.Marks[1].Position, QPoint(30, 200));
        ASSERT_EQ(c.Scores.size(), 1);
        EXPECT_EQ(c.Scores[0].Correct, k.correct);
        EXPECT_EQ(c.Scores[0].Wrong, k.wrong);
        EXPECT_EQ(c.Scores[0].Unanswered, k.unanswered);
    }
}

TEST_F(AnswerCheckTest, AlternatingGroupsAndShortKeys)
{
    // The exercises take turns, yet each must end up with a single score: "a" and "c" add up under
    // the first, "x" and "d" under the second.
    const QList<AnswerBox> key{text(1, 0, "a", "<A>"), text(2, 0, "b", "<B>"), text(3, 0, "c", "<A>"),
                               text(4, 0, "d", "<B>")};
    QList<AnswerBox> answers{answered(key[0], "a"), answered(key[1], "x"), answered(key[2], "c"),
                             answered(key[3], "d")};
    PageCheck c = CheckAnswers(key, answers);
    ASSERT_EQ(c.Scores.size(), 2);
    EXPECT_EQ(c.Scores[0].Correct, 2);
    EXPECT_EQ(c.Scores[1].Correct, 1);
    EXPECT_EQ(c.Scores[1].Wrong, 1);
    // An answer file longer than its key is checked only as far as the key goes.
    answers << answered(key[0], "z");
    c = CheckAnswers(key.mid(0, 2), answers);
    EXPECT_EQ(c.Marks.size(), 2);
}

TEST_F(AnswerCheckTest, AnswerFilesFromAndAgainstTheKey)
{
    QList<AnswerBox> key{text(10, 5, "went"), {2, 3, 0, 0, "label", "", 0, 0}, check(30, 5, "q", true)};
    // The label is dropped, so three objects give two records. A new answer file starts with empty
    // text and no tick, but a check box keeps its question.
    const QList<AnswerBox> cav = CreateCavRecords(key, 0x123456);
    ASSERT_EQ(cav.size(), 2);
    EXPECT_EQ(cav[0].Text, "");
    EXPECT_EQ(cav[0].Color, 0x123456);
    EXPECT_EQ(cav[0].FileType, kAnswerFileType);
    EXPECT_EQ(cav[1].Solid, 0);
    EXPECT_EQ(cav[1].Text, "q");

    // The label has to be filtered out of the key as well, or the two lists would differ in length
    // and never match.
    const QList<AnswerBox> keyBoxes = answerBoxes(key);
    EXPECT_TRUE(CompareCavandCanFile(keyBoxes, cav));
    EXPECT_TRUE(CompareCavandCanFile({}, {}));
    QList<AnswerBox> moved = cav;
    // A shift of one unit is enough to make the answer file unfit for the key, and so is a missing
    // record below.
    moved[1].Left += 1;
    EXPECT_FALSE(CompareCavandCanFile(keyBoxes, moved));
    EXPECT_FALSE(CompareCavandCanFile(keyBoxes, cav.mid(0, 1)));

    // A partial record at the end of a file does not count as one.
    EXPECT_EQ(PageRecordCount(2 * 1244 + 1243), 2);
    EXPECT_EQ(PageRecordCount(0), 0);
}

TEST_F(AnswerCheckTest, HoverAndTypingKeys)
{
    const QList<AnswerBox> key{text(10, 5, " went/goes//past tense "), check(30, 5, "q", true), text(10, 50, "cat ")};
    // Page objects: a picture, the three key boxes, a label.
    const QList<uint8_t> types{8, kTextBoxType, kCheckBoxType, kTextBoxType, 2};
    EXPECT_EQ(HoveredBoxNumber(types, 1), 1);
    // The object's place in the page counts from 0, but the box number counts from 1 and passes
    // over objects that are not answer boxes: object 3 is the third box, after the picture.
    EXPECT_EQ(HoveredBoxNumber(types, 3), 3);
    // The outer blanks and the double slash go, and the single slash between alternatives stays. A
    // number past the last box gives no text at all.
    EXPECT_EQ(HoverKeyText(key, 1), QString("went/goespast tense"));
    EXPECT_EQ(HoverKeyText(key, 4), std::nullopt);
    // Here the key's text keeps its trailing blank, unlike the hover text; an object that is not a
    // text box gives an empty string.
    EXPECT_EQ(GetTextBoxpossibleAnswers(types, 3, key), "cat ");
    EXPECT_EQ(GetTextBoxpossibleAnswers(types, 0, key), "");
}

TEST_F(AnswerCheckTest, ScoresReachTheScoreDocument)
{
    ProgramState& s = programState();
    s.ProgramFolder = dir() + "prog/";
    s.CurrentUser = "Ali";
    s.XmlFileName = "Book1.xml";
    // The unit code U05 leads to the element Unit05, and the exercise path of the boxes leads on
    // from there.
    s.UnitCode = "U05";
    QDir().mkpath(dir() + "prog/Res/Ali");
    writeFile("prog/res/xml/Book1.xml",
              "<Book1><Unit05><L2><Exercise1>0,0,3</Exercise1></L2></Unit05></Book1>");
    const QList<AnswerBox> key{text(1, 0, "a"), text(2, 0, "b"), text(3, 0, "c")};
    PageCheck c = CheckAnswers(key, {answered(key[0], "a"), answered(key[1], "x"), answered(key[2], "")});
    // Has to come before the root tag is set, since the missing tag is what makes the save refuse.
    EXPECT_FALSE(SaveCheckScores(c.Scores)); // the book keeps no score document
    s.XmlRootTag = "<Book1>";
    EXPECT_TRUE(SaveCheckScores(c.Scores));
    // The scores are looked for in the learner's own folder, not in the document written above,
    // whose 0,0,3 must have become one right, one wrong and one unanswered.
    QFile f(dir() + "prog/Res/Ali/Book1.xml");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("<Exercise1>1,1,1</Exercise1>"));
}

} // namespace
