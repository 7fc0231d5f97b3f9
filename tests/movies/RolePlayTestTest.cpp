// The role-play test: its turns, sentences, role names and box draws, and the window walked step
// by step with a scripted recogniser (both orders, five and six turns, short dialogues).
#include "TestEnv.h"

#include "audio/FakeSpeechEngine.h"
#include "audio/SR.h"
#include "controls/Button.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "movies/FormRolePlayTest1.h"
#include "movies/RolePlayTestLogic.h"
#include "page/PageServices.h"

#include <QDir>
#include <QLabel>
#include <QSet>
#include <QTextEdit>
#include <QTest>

using Movies::FormRolePlayTest1;

namespace {

// Checks the role-play test on two levels. Rule tests call the text cleaning, line sorting, turn
// building, name reading and box drawing directly, while window tests open the form on a made-up
// dialogue and answer it through a scripted speech engine. That dialogue starts turn k at k
// seconds, so the playing hook can turn a start time back into a turn. The dialogue's lines, the
// learner's role and the hooks are global and are set before the window is built.
PageObjectRecord line(int number, int role, const QString& english, int startMs, int endMs)
{
    PageObjectRecord o;
    o.ObjectType = 12;
    o.Text = QStringLiteral("fa//  ") + english + QStringLiteral(" ");
    o.PicID = QStringLiteral("dlg.wav");
    o.PicDown = QString::number(startMs);
    o.PicMove = QString::number(endMs);
    o.Picmask = QString::number(number);
    o.Color = role;
    return o;
}

/// A dialogue of one line per turn, roles as listed, sentence k "Sentence number k".
QList<PageObjectRecord> dialogue(const QList<int>& roles)
{
    QList<PageObjectRecord> lines;
    // Line numbers count from 1 and turns from 0: k = 2 gives number 3, "Sentence number 2" and
    // 2000 to 2900 ms. Neighbouring roles must differ, or their lines would join into one turn.
    for (int k = 0; k < roles.size(); ++k)
        lines << line(k + 1, roles[k], QStringLiteral("Sentence number %1").arg(k), 1000 * k, 1000 * k + 900);
    return lines;
}

// Hyphens, slashes and quotes become blanks, but runs are collapsed before the quotes are
// replaced, so a quote next to a blank leaves two. The runs of five, six and seven blanks must
// shrink to one whatever their length; a single pass over pairs would turn five into three.
TEST(RolePlayTestRules, CleartextBlanksMarksAndEllipses)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Hi - you/me  now", "Hi you me now"},
        {"Say \"yes\" now", "Say  yes  now"}, // quotes turn to blanks after the runs were collapsed
        {"Wait... what", "Wait what"},
        {"a     b", "a b"},
        {"a      b", "a b"},
        {"a       b", "a b"},
        {"well-known", "well known"},
        {"No change", "No change"},
        {"Case Stays", "Case Stays"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Movies::Cleartext(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// Numbers compare as numbers, so 10 comes after 3. A and B share number 1 and must come out as B,
// A, so a plain stable sort would break the expected order.
TEST(RolePlayTestRules, SortPutsEqualNumbersInReverseOrder)
{
    QList<PageObjectRecord> lines = {line(2, 1, "X", 0, 1), line(1, 1, "A", 0, 1), line(1, 1, "B", 0, 1),
                                     line(10, 2, "Z", 0, 1), line(3, 2, "C", 0, 1)};
    Movies::sortRolePlayLines(lines);
    QStringList order;
    for (const PageObjectRecord& o : lines)
        order << o.Text.section(u'/', 2).trimmed();
    EXPECT_EQ(order, (QStringList{"B", "A", "X", "C", "Z"}));
}

TEST(RolePlayTestRules, TurnsJoinARunOfOneRoleAndSkipRepeatedLines)
{
    QList<PageObjectRecord> lines = {line(1, 1, "One.", 0, 900),      line(2, 1, "Two.", 1000, 1900),
                                     line(3, 1, "Three.", 2000, 2900), line(4, 2, "Four.", 3000, 3900),
                                     line(5, 2, "Four.", 3000, 3900), line(6, 2, "Five.", 4000, 4900)};
    lines[2].Text = QStringLiteral("Three."); // a line without "//" is its own sentence
    const QList<PageObjectRecord> turns = Movies::buildRolePlayTurns(lines);
    ASSERT_EQ(turns.size(), 2);
    EXPECT_EQ(turns[0].Text, "One. Two. Three.");
    EXPECT_EQ(turns[0].PicDown, "0");
    EXPECT_EQ(turns[0].PicMove, "2900");
    EXPECT_EQ(turns[1].Text, "Four. Five."); // the repeated line (same start, same role) is left out
    EXPECT_EQ(turns[1].PicMove, "4900");
    EXPECT_EQ(turns[1].Color, 2);
}

TEST(RolePlayTestRules, RoleNamesFromTheRolePlayText)
{
    EXPECT_EQ(Movies::rolePlayNames("dlg.wav:Sara,Ali,"), qMakePair(QString("Sara"), QString("Ali")));
    EXPECT_EQ(Movies::rolePlayNames("dlg.wav:Sara,Ali,Reza,"), qMakePair(QString("Sara"), QString("Ali")));
    EXPECT_EQ(Movies::rolePlayNames("dlg.wav"), qMakePair(QString(), QString()));
}

TEST(RolePlayTestRules, BoxDrawsAreFairWithoutRepeatsAndNeverHang)
{
    Movies::seedMovieRandom(27);
    // Eight turns, step at 2 with the constant at 3: the answer's box is uniform, distractors come
    // from turns 0, 1, 4, 5, 6 only (never the last), never twice.
    int place[3] = {0, 0, 0};
    QSet<int> offered;
    for (int round = 0; round < 3000; ++round) {
        const Movies::BoxDraw d = Movies::drawAnswerBoxes(3, 2, 8, Movies::movieRandom());
        ++place[d.answerBox];
        EXPECT_EQ(d.boxTurn[size_t(d.answerBox)], 2);
        QSet<int> seen;
        for (int box = 0; box < 3; ++box) {
            const int t = d.boxTurn[size_t(box)];
            ASSERT_GE(t, 0);
            EXPECT_FALSE(seen.contains(t));
            seen.insert(t);
            if (box != d.answerBox)
                offered.insert(t);
        }
    }
    EXPECT_EQ(offered, (QSet<int>{0, 1, 4, 5, 6}));
    // Each box expects 1000 of the 3000 draws with a standard deviation of about 26, so a
    // tolerance of 110 is wide, and the fixed seed makes the result repeatable.
    for (int n : place)
        EXPECT_NEAR(n, 1000, 110);

    // Short dialogues: fewer distractors qualify and the spare boxes stay empty.
    const struct {
        // A negative boxTurn is an empty box. With 4 turns, constant 1 and answer 0, turn 3 is
        // barred as the last, so turn 2 is the one distractor and two boxes fill. With 1 turn and
        // answer 1 the answer itself does not exist, and no box fills.
        int turns, constant, answer, filled;
    } shortCases[] = {{1, 1, 0, 1}, {2, 1, 0, 1}, {3, 1, 0, 1}, {3, 0, 1, 1}, {4, 1, 0, 2}, {4, 3, 2, 3},
                      {4, 2, 3, 3}, {5, 4, 3, 3}, {2, 0, 1, 1}, {1, 0, 1, 0}};
    for (const auto& c : shortCases) {
        const Movies::BoxDraw d = Movies::drawAnswerBoxes(c.constant, c.answer, c.turns, Movies::movieRandom());
        int filled = 0;
        for (int t : d.boxTurn)
            filled += t >= 0;
        EXPECT_EQ(filled, c.filled) << c.turns << " turns, constant " << c.constant << ", answer " << c.answer;
    }
}

// Owns the window under test and logs its plays. A test calls open(), then speaks or clicks, and
// can still read the window after it has ended, since closing does not delete it.
class RolePlayTestWindow : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        auto engine = std::make_unique<Audio::FakeSpeechEngine>();
        fake = engine.get();
        Audio::setSpeechEngine(std::move(engine));
        ProgramState& s = programState();
        s.TempFolder = dir();
        s.ProgramFolder = dir();
        s.MediaFolder = dir();
        s.DesignMode = true;
        FormRolePlayTest1::hooks().playaFile = [this](const QString&, const QString& from, const QString&, bool) {
            // A start of 3000 ms is logged as turn 3. Until the constructor has returned, window
            // is still null and the colour is left out.
            played << from.toInt() / 1000;
            // What the learner sees while the reply plays.
            if (window && window->okBox() >= 0)
                okColourAtPlay << colour(window->okBox());
        };
        FormRolePlayTest1::hooks().rolePlayText = [] { return QStringLiteral("dlg.wav:Sara,Ali,"); };
        Movies::seedMovieRandom(4);
    }
    void TearDown() override
    {
        // The window goes first, while the engine and hooks it uses are still in place. Deleting
        // null is fine for a test that opened none.
        delete window;
        window = nullptr;
        Page::rolePlayLines().clear();
        FormRolePlayTest1::hooks().playaFile = nullptr;
        FormRolePlayTest1::hooks().rolePlayText = nullptr;
        Audio::setSpeechEngine(nullptr);
        QuendaTest::TearDown();
    }

    /// Opens the test on a dialogue with the learner in `character` and runs its first step.
    void open(const QList<int>& roles, int character)
    {
        // The window works from this global list, so it is filled before the window is built. The
        // pointer is overwritten below, so a test that opens twice has to delete the first window
        // itself.
        Page::rolePlayLines() = dialogue(roles);
        programState().RolePlayCharacter = int16_t(character);
        window = new FormRolePlayTest1;
        window->show();
        settle();
    }
    void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    QString okText() const
    {
        const int b = window->okBox();
        return b < 0 ? QString() : window->TextSR[b]->toPlainText();
    }
    /// The learner says the right sentence.
    void sayRight()
    {
        ASSERT_NE(fake->last(), nullptr);
        fake->last()->hear(okText());
        settle();
    }
    QColor colour(int box) const { return window->TextSR[box]->palette().color(QPalette::Text); }

    Audio::FakeSpeechEngine* fake = nullptr;
    FormRolePlayTest1* window = nullptr;
    QList<int> played; ///< the turns played, by their start second
    QList<QColor> okColourAtPlay;
};

// The learner has turns 0, 2 and 4 and the replies are 1, 3 and 5. A right answer plays its reply
// and moves on two turns; after reply 5 none are left and the window closes.
TEST_F(RolePlayTestWindow, LearnerFirstSixTurnsGreenPlaysTheReplyAndCloses)
{
    open({1, 2, 1, 2, 1, 2}, 1);
    EXPECT_EQ(window->LabelAnswer->text(), "Sara");
    EXPECT_EQ(window->LabelConstant2->text(), "Ali");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(window->TextSR[i]->y(), 60 + 80 * i);
    EXPECT_EQ(window->LabelConstant->y(), 336);
    QDir().mkpath(QUENDA_BINARY_DIR "/screens");
    window->grab().save(QUENDA_BINARY_DIR "/screens/roleplay_test_learner_first.png");

    for (int step : {0, 2, 4}) {
        ASSERT_EQ(window->CurrentTurn, step);
        EXPECT_EQ(okText(), QStringLiteral("Sentence number %1").arg(step));
        EXPECT_EQ(window->LabelConstant->text(), QStringLiteral("Sentence number %1").arg(step + 1));
        // Each step listens for its own three sentences.
        EXPECT_EQ(fake->last()->phrases().size(), 3) << "step " << step;
        sayRight();
    }
    EXPECT_EQ(played, (QList<int>{1, 3, 5}));
    // The right sentence is green while the other role's reply plays.
    EXPECT_EQ(okColourAtPlay, QList<QColor>(3, QColor(0, 255, 0)));
    EXPECT_TRUE(window->ended());
    EXPECT_FALSE(window->isVisible());
}

// Here a step opens with the other role's turn, played before the learner answers, so CurrentTurn
// names the opening and the answer is one turn later: step 2 plays turn 2 and expects sentence 3.
// The constant line moves to the top and the boxes start below it at 181.
TEST_F(RolePlayTestWindow, OtherRoleFirstSixTurnsPlaysEachOpeningAndClosesAfterTheLastAnswer)
{
    open({1, 2, 1, 2, 1, 2}, 2);
    EXPECT_EQ(window->LabelAnswer->text(), "Ali");
    EXPECT_EQ(window->LabelConstant->y(), 60);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(window->TextSR[i]->y(), 181 + 80 * i);
    window->grab().save(QUENDA_BINARY_DIR "/screens/roleplay_test_other_first.png");
    for (int step : {0, 2, 4}) {
        ASSERT_EQ(window->CurrentTurn, step);
        EXPECT_EQ(okText(), QStringLiteral("Sentence number %1").arg(step + 1));
        sayRight();
    }
    EXPECT_EQ(played, (QList<int>{0, 2, 4}));
    EXPECT_TRUE(window->ended());
}

TEST_F(RolePlayTestWindow, FiveTurnsInBothOrders)
{
    // Other role first: the last step plays turn 4, hides the boxes and closes.
    open({1, 2, 1, 2, 1}, 2);
    // Turns 0 and 2 are answered by 1 and 3; turn 4 has no answer, so two sentences end a dialogue
    // of three steps.
    sayRight();
    sayRight();
    EXPECT_EQ(played, (QList<int>{0, 2, 4}));
    EXPECT_TRUE(window->ended());
    // isHidden() tells that the boxes themselves were hidden; isVisible() would be false anyway
    // once their window is closed.
    for (QTextEdit* box : window->TextSR)
        EXPECT_TRUE(box->isHidden());
    delete window;
    window = nullptr;
    played.clear();

    // Learner first: the last step has no reply to show; its answer closes the test.
    open({1, 2, 1, 2, 1}, 1);
    sayRight();
    sayRight();
    ASSERT_EQ(window->CurrentTurn, 4);
    EXPECT_TRUE(window->LabelConstant->isHidden());
    sayRight();
    EXPECT_EQ(played, (QList<int>{1, 3}));
    EXPECT_TRUE(window->ended());
}

TEST_F(RolePlayTestWindow, ADistractorTurnsRedAndTheStepGoesOn)
{
    open({1, 2, 1, 2, 1, 2, 1, 2}, 1);
    int other = -1;
    for (int i = 0; i < 3; ++i)
        if (i != window->okBox() && !window->TextSR[i]->isHidden())
            other = i;
    ASSERT_GE(other, 0);
    fake->last()->hear(window->TextSR[other]->toPlainText());
    settle();
    EXPECT_EQ(colour(other), QColor(255, 0, 0));
    EXPECT_EQ(window->CurrentTurn, 0);
    EXPECT_TRUE(played.isEmpty());

    // Ignore moves two turns on without colouring anything; Exit closes.
    window->MyButtons[0]->Click();
    settle();
    EXPECT_EQ(window->CurrentTurn, 2);
    // Yellow is the resting colour, so the red of the last step has to be gone in the new one.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(colour(i), QColor(255, 255, 0));
    window->MyButtons[2]->Click();
    settle();
    EXPECT_TRUE(window->ended());
    EXPECT_EQ(window->Mysr, nullptr);
}

TEST_F(RolePlayTestWindow, ShortDialoguesEndWithoutHanging)
{
    for (int turns = 1; turns <= 4; ++turns)
        for (int character : {1, 2}) {
            QList<int> roles;
            for (int k = 0; k < turns; ++k)
                roles << 1 + k % 2;
            open(roles, character);
            // A click skips two turns, so ten are ample for four turns; the bound turns a window
            // that does not end into a failed check. ended() is tested first because a dialogue
            // can be over right after open().
            for (int guard = 0; guard < 10 && !window->ended(); ++guard) {
                // Every shown box holds a sentence; hidden ones are empty.
                for (QTextEdit* box : window->TextSR)
                    if (!box->isHidden())
                        EXPECT_FALSE(box->toPlainText().isEmpty());
                window->MyButtons_Click(0);
                settle();
            }
            EXPECT_TRUE(window->ended()) << turns << " turns, learner " << character;
            delete window;
            window = nullptr;
        }
}

TEST_F(RolePlayTestWindow, ASoundWithoutLinesSaysSoAndCloses)
{
    // With no lines there is no first step to run: the window reports it once and ends by itself.
    open({}, 1);
    EXPECT_EQ(messages, QStringList{"This role play has no lines to test."});
    EXPECT_TRUE(window->ended());
}

} // namespace
