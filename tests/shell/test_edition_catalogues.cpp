#include "TestEnv.h"
#include "ShellTestSupport.h"
#include "shell/BookOpeners.h"
#include "shell/EditionCatalogues.h"
#include "shell/FormSelectBook.h"
#include "skins/LayoutFamilies.h"
#include "shell/StartScreenActions.h"

#include "controls/Button.h"
#include "content/MediaDisc.h"
#include "content/MessageTexts.h"
#include "core/BookCatalogue.h"
#include "core/EditionTable.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"

#include <QDir>
#include <map>
#include <tuple>

using namespace Shell;

namespace {

// What a start-screen press of editions 1 to 8 must do, written from the catalogues: the books by
// index (book number, first and last unit, whether the unit numbers are stored before the disc),
// the lesson-part count, and the actions by index.
struct ExpectedBook { int index; int digit; int first; int last; bool before; const char* code = nullptr; };
struct ExpectedEdition {
    int edition;
    const char* opener;
    int parts;
    std::vector<ExpectedBook> books;
    std::map<int, Action> actions;
    char order = 'c'; ///< classic, newer, or newer without the start unit ('p')
};

const std::vector<ExpectedEdition>& expectations()
{
    using A = Action;
    static const std::vector<ExpectedEdition> e = {
        {1, "ButtonClickLindmoor", 14, {{0, 0, 1, 16, false}, {1, 1, 1, 16, false}, {2, 2, 1, 16, false}, {3, 3, 1, 16, false}},
         {{4, A::Credits}, {5, A::HelpPicture}, {6, A::WebSite}, {7, A::Exit}, {9, A::Exit}, {8, A::Minimize},
          {10, A::Learner}}},
        {3, "ButtonClickFerncastle", 11, {{0, 0, 1, 12, true}, {1, 1, 1, 24, true}, {2, 2, 1, 24, true}, {3, 3, 1, 22, true},
                 {4, 4, 1, 18, true}, {13, 6, 1, 8, true}, {14, 7, 1, 8, true}, {15, 8, 1, 7, true}},
         {{5, A::HelpPicture}, {6, A::Credits}, {7, A::WebSite}, {8, A::ProductsPicture}, {9, A::Exit},
          {11, A::Exit}, {10, A::Minimize}, {12, A::Learner}}},
        {4, "ButtonClickTallowby", 11, {{0, 0, 1, 14, true}, {1, 1, 1, 14, true}, {2, 2, 1, 14, true}, {3, 3, 1, 12, true},
                 {4, 4, 1, 12, true}, {5, 5, 1, 7, true}, {15, 6, 1, 0, true}, {16, 7, 1, 0, true},
                 {17, 8, 1, 12, true}},
         {{6, A::HelpPicture}, {7, A::Credits}, {8, A::Exit}, {13, A::Exit}, {12, A::Minimize}, {14, A::Learner}}},
        {5, "ButtonClickStrandway", 14, {{0, 1, 1, 12, true}, {1, 2, 1, 12, true}},
         {{2, A::HelpPicture}, {3, A::Credits}, {4, A::ProductsPicture}, {5, A::Exit}, {7, A::Exit},
          {6, A::Minimize}, {8, A::Learner}}},
        {6, "ButtonClickQuillfen", 13, {{0, 0, 1, 14, true}, {1, 1, 1, 14, true}, {2, 2, 1, 14, true}, {3, 3, 1, 12, true},
                 {11, 4, 1, 12, true}},
         {{4, A::HelpPicture}, {5, A::Credits}, {6, A::Exit}, {8, A::Exit}, {7, A::Minimize}, {9, A::Learner},
          {10, A::ProductsPicture}}},
        {7, "ButtonClickVerbena", 17, {{0, 1, 0, 16, true}, {1, 2, 1, 16, true}, {2, 3, 1, 16, true}, {3, 3, 1, 16, true}},
         {{4, A::Credits}, {5, A::HelpPicture}, {6, A::WebSite}, {7, A::Exit}, {9, A::Exit}, {8, A::Minimize},
          {10, A::Learner}}},
        {8, "ButtonClickHighpoint", 37, {{0, 0, 1, 9, true}, {1, 1, 1, 4, true}, {2, 2, 1, 12, true}, {3, 3, 1, 6, true},
                 {4, 4, 1, 5, true}, {5, 5, 1, 14, true}},
         {{6, A::HelpPicture}, {7, A::Credits}, {8, A::Exit}, {10, A::Exit}, {9, A::Minimize}, {11, A::Learner}}},
        {9, "ButtonClickOakridge1to8", 13, {{0, 1, 1, 6, true}, {1, 2, 1, 8, true}, {2, 3, 1, 7, true},
                 {3, 4, 1, 7, true}, {4, 5, 1, 7, true}, {5, 6, 1, 7, true}, {6, 7, 1, 7, true}, {7, 8, 1, 7, true}},
         {{9, A::Exit}, {10, A::Learner}, {11, A::Credits}, {12, A::HelpPicture}, {13, A::WebSite},
          {14, A::ProductsPicture}, {15, A::Minimize}, {16, A::Settings}}},
        {9, "ButtonClickOakridge", 13, {{0, 1, 1, 6, true}, {1, 2, 1, 8, true}, {2, 3, 1, 7, true},
                 {3, 4, 1, 7, true}, {11, 5, 1, 7, true}, {12, 6, 1, 7, true}, {13, 7, 1, 7, true}},
         {{4, A::HelpPicture}, {5, A::Credits}, {6, A::ProductsPicture}, {7, A::Exit}, {9, A::Exit},
          {8, A::Minimize}, {10, A::Learner}}},
        {12, "ButtonClickBrambleton", 11, {{0, 4, 1, 1, true}, {1, 1, 1, 20, true}, {2, 2, 1, 30, true},
                 {3, 3, 1, 33, true}, {12, 5, 1, 2, true}},
         {{4, A::Credits}, {5, A::HelpPicture}, {6, A::ProductsPicture}, {7, A::Exit}, {9, A::Exit},
          {8, A::Minimize}, {10, A::Learner}}},
        {13, "ButtonClickDunmore", 14, {{0, 1, 1, 12, false}, {1, 2, 1, 12, false}, {2, 2, 1, 12, false, "ed1"},
                 {3, 3, 1, 12, false, "ed1"}},
         {{4, A::Credits}, {5, A::HelpPicture}, {6, A::WebSite}, {7, A::Exit}, {9, A::Exit}, {8, A::Minimize},
          {10, A::Learner}}},
        {14, "ButtonClickKelverin", 14, {{0, 1, 1, 12, true}, {1, 2, 1, 83, true}},
         {{2, A::Credits}, {3, A::HelpPicture}, {4, A::WebSite}, {5, A::Exit}, {7, A::Exit}, {6, A::Minimize},
          {8, A::Learner}}},
        {15, "ButtonClickAuralis", 22, {{0, 1, 1, 14, true}, {1, 2, 1, 14, true}, {2, 3, 1, 14, true},
                 {3, 4, 1, 14, true}, {11, 5, 1, 12, true}, {12, 6, 1, 12, true}},
         {{4, A::Credits}, {5, A::HelpPicture}, {6, A::WebSite}, {7, A::Exit}, {9, A::Exit}, {8, A::Minimize},
          {10, A::Learner}, {13, A::ProductsPicture}}},
        {16, "ButtonClickPellucid", 12, {{0, 1, 1, 12, false}, {10, 2, 1, 12, false}, {11, 3, 1, 12, false}},
         {{1, A::Credits}, {2, A::HelpPicture}, {3, A::WebSite}, {4, A::ProductsPicture}, {5, A::Exit},
          {7, A::Exit}, {6, A::Minimize}, {8, A::Learner}, {9, A::TutorialMovie}}},
        {17, "ButtonClickTradewell", 12, {{0, 1, 1, 12, false}},
         {{1, A::Credits}, {2, A::HelpPicture}, {3, A::WebSite}, {4, A::ProductsPicture}, {5, A::Exit},
          {7, A::Exit}, {6, A::Minimize}, {8, A::Learner}}},
        {18, "ButtonClickColdharbour", 6, {{0, 1, 1, 80, true}, {1, 2, 1, 80, true}, {2, 3, 1, 80, true, "lower"},
                 {3, 4, 1, 80, true, "lower"}, {11, 5, 1, 80, true}},
         {{4, A::Credits}, {5, A::HelpPicture}, {6, A::WebSite}, {7, A::Exit}, {9, A::Exit}, {8, A::Minimize},
          {10, A::Learner}}},
        {21, "ButtonClickRidgeway", 11, {{1, 1, 1, 15, true}, {2, 2, 0, 15, true}, {3, 3, 1, 15, true},
                 {11, 4, 1, 15, true}, {12, 5, 1, 15, true}, {13, 6, 1, 15, true}, {15, 7, 1, 6, true},
                 {16, 8, 1, 6, true}},
         {{4, A::Credits}, {5, A::HelpPicture}, {6, A::WebSite}, {7, A::Exit}, {9, A::Exit}, {8, A::Minimize},
          {10, A::Learner}, {14, A::ProductsPicture}}},
        {22, "ButtonClickRizodEvazidar", 14, {{0, 1, 0, 17, true}, {1, 2, 0, 17, true}, {2, 3, 0, 17, true},
                 {3, 4, 0, 17, true}},
         {{4, A::Credits}, {5, A::TutorialMovie}, {6, A::WebSite}, {7, A::Products}, {8, A::Minimize},
          {9, A::Exit}, {10, A::Learner}}, 'n'},
        {23, "ButtonClickOakridge3", 8, {{0, 1, 1, 25, true}, {1, 2, 1, 25, true}, {2, 1, 1, 25, true},
                 {3, 1, 1, 25, true}},
         {{4, A::Credits}, {5, A::HelpPicture}, {6, A::WebSite}, {7, A::Products}, {8, A::Minimize},
          {9, A::Exit}, {10, A::Learner}}, 'p'},
        {24, "ButtonClickVelmora", 12, {{0, 1, 0, 15, true}, {1, 2, 0, 11, true}, {2, 3, 1, 11, true},
                 {3, 4, 1, 11, true}},
         {{4, A::Credits}, {5, A::TutorialMovie}, {6, A::WebSite}, {7, A::Products}, {8, A::Minimize},
          {9, A::Exit}, {10, A::Learner}, {12, A::PlacementTest}, {13, A::Update}, {14, A::TutorialMovie}}, 'n'},
        // Outside packs 6 and 7 the third and fourth levels open the first and the second book.
        {25, "ButtonClickStrandway1024", 14, {{0, 1, 1, 12, true, "ed5"}, {1, 2, 1, 12, true, "ed5"},
                 {2, 1, 1, 16, true, "ed5"}, {3, 2, 1, 16, true, "ed5"}},
         {{4, A::Credits}, {5, A::HelpPicture}, {6, A::WebSite}, {7, A::Products}, {8, A::Minimize},
          {9, A::Exit}, {10, A::Learner}}, 'p'},
        {26, "ButtonClickFullmoor", 11, {{0, 1, 1, 11, true}, {1, 2, 1, 13, true}, {2, 3, 1, 13, true},
                 {3, 4, 1, 11, true}, {12, 5, 1, 13, true}},
         {{4, A::Credits}, {5, A::HelpPicture}, {6, A::WebSite}, {7, A::Products}, {8, A::Minimize},
          {9, A::Exit}, {10, A::Learner}}, 'n'},
        {27, "ButtonClickSkyhold", 11, {{0, 1, 1, 28, true}, {1, 2, 1, 28, true}, {2, 3, 1, 28, true},
                 {3, 4, 1, 28, true}},
         {{4, A::Credits}, {5, A::TutorialMovie}, {6, A::WebSite}, {7, A::Products}, {8, A::Minimize},
          {9, A::Exit}, {10, A::Learner}}, 'n'},
        {29, "ButtonClickDrillmark", 18, {{0, 1, 1, 15, true}, {1, 2, 1, 15, true}},
         {{2, A::Credits}, {3, A::TutorialMovie}, {4, A::WebSite}, {5, A::Products}, {6, A::Minimize},
          {7, A::Exit}, {8, A::Learner}, {11, A::PlacementTest}, {12, A::Update}}, 'n'},
        {30, "ButtonClickCargowen", 14, {{0, 1, 1, 14, true}, {1, 2, 1, 14, true}, {2, 3, 1, 14, true},
                 {3, 4, 1, 14, true}},
         {{4, A::Credits}, {5, A::TutorialMovie}, {6, A::WebSite}, {7, A::Products}, {8, A::Minimize},
          {9, A::Exit}, {10, A::Learner}}, 'n'},
        {31, "ButtonClickGainsford", 19, {{0, 1, 1, 15, true}, {1, 2, 1, 15, true}, {2, 3, 1, 15, true},
                 {3, 4, 1, 15, true}},
         {{4, A::Credits}, {5, A::TutorialMovie}, {6, A::WebSite}, {7, A::Products}, {8, A::Minimize},
          {9, A::Exit}, {10, A::Learner}}, 'n'},
    };
    return e;
}

class EditionOpenerTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        auto& h = Services::hooks();
        h.showFormMain = [this] { ++pageWindows; };
        h.showFormUser = [this] { ++userWindows; };
        h.showFormUserAccount = [this] { ++accountWindows; };
        h.locateMediaDisc = [this](int16_t mode) -> int16_t { ++mediaDiscs; lastMode = mode; return discAnswer; };
        h.locateBookDisc = [this](int16_t mode) -> int16_t { ++bookDiscs; lastMode = mode; return discAnswer; };
        setStopLogoAnimation([this] { ++logoStops; });
    }
    void TearDown() override
    {
        setStopLogoAnimation({});
        ShellTest::TearDown();
    }
    void press(const char* opener, int index)
    {
        int16_t i = int16_t(index);
        EXPECT_TRUE(ButtonClickOpener(QString::fromLatin1(opener), i, nullptr));
        EXPECT_EQ(i, index) << "an opener never changes the index";
    }
    static QString expectedCode(const ExpectedEdition& ed, const ExpectedBook& b)
    {
        if (!b.code)
            return editionBookCode(ed.edition, b.digit);
        if (b.code[0] == 'e')
            return editionBookCode(QByteArray(b.code + 2).toInt(), b.digit);
        return editionBookCode(ed.edition, b.digit).toLower();
    }
    int pageWindows = 0, userWindows = 0, accountWindows = 0, mediaDiscs = 0, bookDiscs = 0, logoStops = 0;
    int16_t lastMode = 0, discAnswer = 0;
};

} // namespace

TEST_F(EditionOpenerTest, EveryIndexOfEditionsOneToEighteenAgainstItsCatalogue)
{
    for (const ExpectedEdition& ed : expectations()) {
        for (int index = -1; index <= 40; ++index) {
            SCOPED_TRACE(testing::Message() << ed.opener << " index " << index);
            const auto book = std::find_if(ed.books.begin(), ed.books.end(),
                                           [&](const ExpectedBook& b) { return b.index == index; });
            const auto action = ed.actions.find(index);
            const Action expectedAction = action == ed.actions.end() ? Action::None : action->second;
            EXPECT_EQ(openerAction(ed.opener, 2, index), book == ed.books.end() ? expectedAction : Action::None);
            if (book == ed.books.end()) {
                EXPECT_EQ(openerBook(ed.opener, index), nullptr);
                continue;
            }
            ProgramState& s = programState();
            s.BookCode = "??";
            s.StartUnitCode = "UBB";
            const int pagesBefore = pageWindows;
            press(ed.opener, index);
            EXPECT_EQ(pageWindows, pagesBefore + 1);
            EXPECT_EQ(s.BookCode, expectedCode(ed, *book));
            EXPECT_EQ(s.BookCode.size(), s.BookCodeLength) << "a book code is as long as its key part";
            EXPECT_EQ(s.LessonPartCount, ed.parts);
            EXPECT_EQ(s.LessonParts.size(), ed.parts);
            EXPECT_EQ(s.LastUnitNumber, book->last);
            EXPECT_EQ(s.FirstUnitNumber, book->first);
            EXPECT_EQ(s.UnitCode, "UAA");
            EXPECT_EQ(s.StartUnitCode, ed.order == 'n' ? "UAA" : "");
            EXPECT_EQ(s.CurrentPartIndex, 1);
            EXPECT_EQ(s.CurrentPageIndex, 1);
            EXPECT_EQ(s.LessonParts[0].Name, ed.edition == 16 ? "Beginn" : "Start");
            EXPECT_EQ(s.LessonParts[0].Letter, "q");
        }
    }
    EXPECT_EQ(bookDiscs, 5) << "edition 6 asks for the book's own disc";
    // Every table with a name the start screen routes to.
    for (const ExpectedEdition& ed : expectations())
        if (ed.edition != 9)
            EXPECT_EQ(Shell::openerName(ed.edition, 2, false), QString::fromLatin1(ed.opener));
    EXPECT_EQ(Shell::openerName(9, 2, true), "ButtonClickOakridge1to8");
    EXPECT_EQ(userWindows + accountWindows, 1) << "only the run's first book of the newer order asks for a learner";
}

TEST_F(EditionOpenerTest, BookCodesAreDistinctPerEdition)
{
    for (const ExpectedEdition& ed : expectations()) {
        QSet<QString> codes, books;
        for (const ExpectedBook& b : ed.books) {
            const QString code = expectedCode(ed, b);
            codes << code;
            books << QString::fromLatin1(b.code ? b.code : "") + QString::number(b.digit);
            EXPECT_EQ(code.size(), ed.edition >= 26 ? 3 : 2) << code.toStdString();
            EXPECT_EQ(code.startsWith(u'F'), ed.edition == 3) << code.toStdString() << ": only Ferncastle's begin with F";
        }
        EXPECT_EQ(codes.size(), books.size()) << ed.opener;
    }
    // No edition's own book takes a code of another edition (titles and disc labels go by code).
    std::map<QString, int> owner;
    for (int book = 0; book <= 3; ++book)
        owner[edition10BookCode(book)] = 10;
    for (const ExpectedEdition& ed : expectations())
        for (const ExpectedBook& b : ed.books) {
            if (b.code && b.code[0] == 'e')
                continue; // a book shared with another edition on purpose
            const auto [it, fresh] = owner.emplace(expectedCode(ed, b), ed.edition);
            EXPECT_TRUE(fresh || it->second == ed.edition)
                << it->first.toStdString() << " of edition " << ed.edition << " and " << it->second;
        }
}

TEST_F(EditionOpenerTest, DecliningTheDiscKeepsWhatWasWrittenBeforeIt)
{
    // Edition 1 stores its last unit after the disc, edition 3 before it.
    press("ButtonClickLindmoor", 0);
    ProgramState& s = programState();
    s.LessonParts[5].Name = "marker";
    s.LastUnitNumber = 99;
    discAnswer = 2;
    press("ButtonClickLindmoor", 2);
    EXPECT_EQ(s.BookCode, editionBookCode(1, 2));
    EXPECT_EQ(s.LastUnitNumber, 99);
    EXPECT_EQ(s.LessonParts[5].Name, "marker");
    press("ButtonClickFerncastle", 1);
    EXPECT_EQ(s.BookCode, editionBookCode(3, 1));
    EXPECT_EQ(s.LastUnitNumber, 24);
    EXPECT_EQ(s.LessonPartCount, 11);
    EXPECT_EQ(s.LessonParts[5].Name, "marker") << "rows are written only after the disc";
    EXPECT_EQ(lastMode, -3355);
    EXPECT_EQ(pageWindows, 1);
    EXPECT_EQ(logoStops, 1);
}

TEST_F(EditionOpenerTest, DunmoreAndColdharbourDepartures)
{
    ProgramState& s = programState();
    press("ButtonClickDunmore", 0);
    EXPECT_EQ(s.LessonParts[2].Caption, "Give it  a try 1") << "two blanks after it";
    EXPECT_EQ(s.LessonParts[8].Name, "");
    press("ButtonClickDunmore", 3);
    EXPECT_EQ(s.BookCode, editionBookCode(1, 3)) << "shares edition 1's third book";
    discAnswer = 2;
    press("ButtonClickColdharbour", 2);
    EXPECT_EQ(s.BookCode, editionBookCode(18, 3).toLower());
    EXPECT_EQ(s.LastUnitNumber, 80);
    EXPECT_EQ(s.LessonPartCount, 6);
    EXPECT_EQ(s.LessonParts[2].Caption, "Give it  a try 1") << "rows are written after the disc";
    discAnswer = 0;
    s.BookCode = "??";
    press("ButtonClickColdharbour", 11);
    EXPECT_EQ(s.BookCode, editionBookCode(18, 5)) << "the fifth button opens a book of its own";
    EXPECT_EQ(pageWindows, 3);
}

TEST_F(EditionOpenerTest, EditionSevenKeepsItsFirstUnitAndSharesTheThirdBook)
{
    press("ButtonClickVerbena", 0);
    ProgramState& s = programState();
    EXPECT_EQ(s.FirstUnitNumber, 0);
    EXPECT_EQ(s.LessonParts[16].HtmlPages, 1);
    EXPECT_EQ(s.LessonParts[12].Caption, "Cahier d'exercice");
    press("ButtonClickVerbena", 2);
    const QString code = s.BookCode;
    press("ButtonClickVerbena", 3);
    EXPECT_EQ(s.BookCode, code);
    EXPECT_EQ(s.FirstUnitNumber, 1);
}

TEST_F(EditionOpenerTest, LearnerActionHonoursAccountLogins)
{
    for (const ExpectedEdition& ed : expectations()) {
        for (const auto& [index, action] : ed.actions) {
            if (action != Action::Learner)
                continue;
            for (bool accounts : {false, true}) {
                programState().AccountLoginMode = accounts;
                const int users = userWindows, logins = accountWindows;
                press(ed.opener, index);
                EXPECT_EQ(userWindows - users, accounts ? 0 : 1) << "edition " << ed.edition;
                EXPECT_EQ(accountWindows - logins, accounts ? 1 : 0) << "edition " << ed.edition;
            }
        }
    }
}

TEST_F(EditionOpenerTest, StrandwayPublisherSiteOnlyInPackFive)
{
    EXPECT_EQ(openerAction("ButtonClickStrandway", 5, 4), Action::BrandWebSite);
    EXPECT_EQ(openerAction("ButtonClickStrandway", 1, 4), Action::ProductsPicture);
}

TEST_F(EditionOpenerTest, UnknownEditionsAndIndicesDoNothing)
{
    for (int edition : {0, 28, 32, -1}) {
        int16_t i = 0;
        EXPECT_FALSE(ButtonClickOpener(Shell::openerName(edition, 2, false), i, nullptr)) << edition;
    }
    programState().BookCode = "X";
    for (int index : {11, 12, -1, 99, 32767})
        press("ButtonClickLindmoor", index);
    EXPECT_EQ(programState().BookCode, "X");
    EXPECT_EQ(pageWindows + mediaDiscs + userWindows, 0);
}

TEST_F(EditionOpenerTest, GavotteUnitsPerPress)
{
    ProgramState& s = programState();
    s.GavottePack = 100;
    press("ButtonClickGavotte", 5);
    EXPECT_EQ(s.BookCode, "GA");
    EXPECT_EQ(s.UnitCode, "U05");
    EXPECT_EQ(s.LessonPartCount, 14);
    EXPECT_EQ(s.LastUnitNumber, 26);
    EXPECT_EQ(s.FirstUnitNumber, 0);
    EXPECT_EQ(QList<int>({s.BookCodeLength, s.UnitPrefixLength, s.UnitDigits, s.LessonLetterLength, s.PageDigits,
                          s.RecordLetterLength, s.RecordNumberDigits}),
              QList<int>({2, 1, 2, 2, 1, 1, 2}));
    EXPECT_EQ(s.LessonParts[2].Caption, QString::fromUtf8("\u0629PELER"));
    EXPECT_EQ(s.LessonParts[11].Letter, "CA");
    EXPECT_EQ(s.LessonParts[12].Name, "");
    press("ButtonClickGavotte", 26);
    EXPECT_EQ(s.UnitCode, "U26");
    EXPECT_EQ(mediaDiscs, 0) << "no disc check on this course's books";
    EXPECT_EQ(pageWindows, 2);
    s.BookCode = "??";
    press("ButtonClickGavotte", 27);
    EXPECT_EQ(userWindows, 1);
    EXPECT_EQ(s.BookCode, "GA") << "every press sets the first book";
    press("ButtonClickGavotte", 40);
    EXPECT_EQ(pageWindows, 2);
}

TEST_F(EditionOpenerTest, GavotteSecondBookFillsStateOnEveryPress)
{
    ProgramState& s = programState();
    s.GavottePack = 200;
    press("ButtonClickGavotte", 10);
    EXPECT_EQ(userWindows, 1);
    EXPECT_EQ(s.BookCode, "G2");
    EXPECT_EQ(s.LessonPartCount, 16);
    EXPECT_EQ(s.LastUnitNumber, 13);
    EXPECT_EQ(s.LessonParts[14].HtmlPages, 1);
    EXPECT_EQ(pageWindows, 0) << "only index 1 opens the page window";
    press("ButtonClickGavotte", 1);
    EXPECT_EQ(pageWindows, 1);
    EXPECT_EQ(openerAction("ButtonClickGavotte", 0, 4), Action::Credits);
    s.GavottePack = 300;
    press("ButtonClickGavotte", 1);
    EXPECT_EQ(s.BookCode, "G3");
    EXPECT_EQ(pageWindows, 1);
    s.GavottePack = 7;
    s.BookCode = "x";
    press("ButtonClickGavotte", 1);
    EXPECT_EQ(s.BookCode, "x");
}

TEST_F(EditionOpenerTest, StartPageCommandWords)
{
    struct Case { int edition; const char* word; int index; };
    const Case cases[] = {
        {10, "EXIT", 7}, {10, "exit", 7}, {10, "Exit", 7}, {10, " Exit", -1}, {10, "Expanding", 13},
        {10, "aboutus", 4}, {5, "Book2", -1}, {5, "BOOK1", 1}, {5, "Contact", 4}, {5, "Exit", 5},
        {19, "Intro", 1}, {19, "Book3", 12}, {19, "Basic", 11}, {19, "Developing", -1},
        {7, "Exit", -1}, {1, "Intro", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StartPageCommandIndex(c.edition, QString::fromLatin1(c.word)), c.index)
            << c.edition << " " << c.word;
}

TEST_F(EditionOpenerTest, StartPageWordOpensStrandwayBook)
{
    programState().EditionNumber = 5;
    FormSelectBook form;
    form.RunStartPageCommand("intro", QString());
    EXPECT_EQ(programState().BookCode, editionBookCode(5, 1));
    EXPECT_EQ(pageWindows, 1);
    form.RunStartPageCommand("Book2", QString());
    EXPECT_EQ(pageWindows, 1);
}

TEST_F(EditionOpenerTest, NewerOrderAsksForALearnerOnceAndHonoursAccountLogins)
{
    ProgramState& s = programState();
    s.AccountLoginMode = true;
    s.UserChosen = false;
    int pagesAtLearner = -1;
    Services::hooks().showFormUserAccount = [&] {
        ++accountWindows;
        pagesAtLearner = pageWindows;
    };
    press("ButtonClickFullmoor", 12);
    EXPECT_EQ(accountWindows, 1);
    EXPECT_EQ(userWindows, 0) << "a plain list must not bypass account logins";
    EXPECT_EQ(pagesAtLearner, 0) << "the learner is chosen before the book opens";
    EXPECT_EQ(s.BookCode, editionBookCode(26, 5));
    EXPECT_EQ(s.BookCodeLength, 3);
    EXPECT_EQ(s.LastUnitNumber, 13);
    EXPECT_EQ(s.IndexFileName, "Index.idx");
    EXPECT_TRUE(s.UserChosen);
    press("ButtonClickFullmoor", 0);
    EXPECT_EQ(accountWindows, 1) << "the second book of the run shows no learner window";
    EXPECT_EQ(pageWindows, 2);

    // A declined disc ends before the learner step; steps before it stay written.
    s.UserChosen = false;
    discAnswer = 2;
    press("ButtonClickRizodEvazidar", 2);
    EXPECT_EQ(accountWindows, 1);
    EXPECT_FALSE(s.UserChosen);
    EXPECT_EQ(s.IndexFileName, "Index1.idx");
    EXPECT_EQ(s.JoinedFileName, "joined1.dlx");
    EXPECT_EQ(s.LastUnitNumber, 17);
    EXPECT_EQ(s.LessonParts[1].Name, "Lesson") << "rows of the book before";
}

TEST_F(EditionOpenerTest, RidgewayCancelsTheTeacherAfterThePageWindow)
{
    ProgramState& s = programState();
    QString letterAtPageWindow;
    Services::hooks().showFormMain = [&] { letterAtPageWindow = s.LessonParts[9].Letter; };
    for (int pack : {100, 200, 300}) {
        s.RidgewayPack = int16_t(pack);
        press("ButtonClickRidgeway", 1);
        EXPECT_EQ(letterAtPageWindow, "K") << pack;
        EXPECT_EQ(s.LessonParts[9].Letter, pack == 100 ? "K" : "K cancel") << pack;
    }
    press("ButtonClickRidgeway", 2);
    EXPECT_EQ(s.FirstUnitNumber, 0);
}

TEST_F(EditionOpenerTest, VelmoraScoreDocumentsAndMovies)
{
    ProgramState& s = programState();
    s.MediaFolder = dir();
    s.XmlRootTag = "<Setup>";
    discAnswer = 2;
    press("ButtonClickVelmora", 2);
    EXPECT_EQ(s.XmlRootTag, "<VelmoraBook2>") << "set even when the disc is declined";
    EXPECT_EQ(s.XmlFileName, "VelmoraBook2.XML");
    EXPECT_TRUE(whileModal([&] { press("ButtonClickVelmora", 4); }, [](QWidget*) {}));
    EXPECT_EQ(s.XmlRootTag, "<VelmoraBook2>");
    int movies = 0;
    Services::hooks().showFormHelpMovie = [&] { ++movies; };
    press("ButtonClickVelmora", 14);
    EXPECT_EQ(movies, 1);
    EXPECT_EQ(s.MovieFile, "miravel.wmv");
    // Without its tutorial on the media the help picture comes instead.
    s.MovieFile.clear();
    QString shown;
    EXPECT_TRUE(whileModal([&] { press("ButtonClickVelmora", 5); }, [&](QWidget* w) { shown = w->objectName(); }));
    EXPECT_EQ(shown, "FormHelp") << "the book help instead of the missing movie";
    EXPECT_EQ(movies, 1);
    EXPECT_EQ(s.MovieFile, "");
}

TEST_F(EditionOpenerTest, StrandwayLevelsFollowThePack)
{
    ProgramState& s = programState();
    for (const auto& [pack, index, book, last] :
         {std::tuple{6, 2, 1, 16}, {6, 3, 1, 16}, {7, 2, 2, 16}, {6, 0, 1, 12}, {7, 1, 2, 12}, {1, 3, 2, 16}}) {
        s.PackNumber = int16_t(pack);
        press("ButtonClickStrandway1024", index);
        EXPECT_EQ(s.BookCode, editionBookCode(5, book)) << pack << " " << index;
        EXPECT_EQ(s.LastUnitNumber, last) << pack << " " << index;
        EXPECT_EQ(s.StartUnitCode, "");
        EXPECT_EQ(s.LessonParts[6].Name, "");
    }
    press("ButtonClickOakridge3", 1);
    EXPECT_EQ(s.LessonParts[1].Caption, "Lesson");
    press("ButtonClickOakridge3", 3);
    EXPECT_EQ(s.BookCode, editionBookCode(23, 1));
    EXPECT_EQ(s.LessonParts[1].Caption, "Context listening");
}

TEST_F(EditionOpenerTest, StandInButtonsOpenTheirBooksFromTheStartScreen)
{
    // Looks without their own layout get a captioned button per index the opener answers. A look
    // that has its own table by now is dressed by it instead, and is tested with the looks.
    ProgramState& s = programState();
    Lock::SaveOptionFlag("OptionBlackBack", true);
    QDir().mkpath(QUENDA_BINARY_DIR "/screens");
    for (const auto& [edition, bookIndex, screen] :
         {std::tuple{26, 12, "edition26_start"}, {8, 5, "edition8_start"}, {2, 5, "edition2_start"}}) {
        SCOPED_TRACE(edition);
        s.EditionNumber = edition;
        s.PackNumber = 1;
        s.GavottePack = 100;
        s.UserChosen = false;
        FormSelectBook f;
        f.Form_Load();
        if (Skins::hasOwnTable(f.layoutName()))
            continue;
        f.show();
        QTest::qWait(10);
        Button* book = f.ButtonPush.value(bookIndex);
        ASSERT_NE(book, nullptr);
        EXPECT_TRUE(book->isVisible());
        Button* exit = f.ButtonPush.value(edition == 2 ? 32 : edition == 26 ? 9 : 8);
        ASSERT_NE(exit, nullptr);
        EXPECT_EQ(exit->toolTip(), "Exit");
        f.grab().save(QStringLiteral(QUENDA_BINARY_DIR "/screens/%1.png").arg(screen));
        const int pages = pageWindows;
        QTest::mouseClick(book, Qt::LeftButton, {}, QPoint(20, 10));
        EXPECT_EQ(pageWindows, pages + 1);
        if (edition == 2) {
            EXPECT_EQ(s.BookCode, "GA");
            EXPECT_EQ(s.UnitCode, "U05");
            EXPECT_EQ(s.LessonParts[1].Letter, "Le");
        }
    }
}

TEST_F(EditionOpenerTest, ExitAsksAndNoKeepsTheStartScreen)
{
    // Gavotte's unit pack asks from its message file; a "no" leaves everything as it was.
    ProgramState& s = programState();
    for (const auto& [opener, gavotte, index] :
         {std::tuple{"ButtonClickGavotte", 100, 32}, {"ButtonClickDunmore", 0, 9}, {"ButtonClickDrillmark", 0, 7}}) {
        s.GavottePack = int16_t(gavotte);
        answerNextMessageBox(2);
        press(opener, index);
        EXPECT_TRUE(messageBoxAnswered()) << opener;
        EXPECT_FALSE(messageBoxText().isEmpty()) << opener;
    }
    EXPECT_EQ(pageWindows, 0);
}

TEST_F(EditionOpenerTest, SetupsTitlesAndDiscsKnowTheBooksThePressesOpen)
{
    // Every book a press opens is the catalogue's, and the setup's first book is one of them.
    for (const ExpectedEdition& ed : expectations()) {
        const Module1::EditionValues* row = Module1::EditionRow(ed.edition);
        ASSERT_NE(row, nullptr) << ed.edition;
        const QString first = QString::fromLatin1(row->bookCode);
        EXPECT_EQ(first.size(), ed.edition >= 26 ? 3 : 2) << ed.edition;
        EXPECT_NE(BookCatalogue::findCode(first), nullptr) << first.toStdString();
        for (const ExpectedBook& b : ed.books)
            EXPECT_NE(BookCatalogue::findCode(expectedCode(ed, b)), nullptr) << ed.opener << " " << b.index;
    }
    // The disc a press asks for and the title it shows are its book's.
    struct Case { const char* opener; int edition; int index; const char* label; int disc; const char* title; };
    const Case cases[] = {
        {"ButtonClickFerncastle", 3, 0, "Ferncastle1", 1, "Ferncastle Starter"},
        {"ButtonClickFerncastle", 3, 3, "Ferncastle2", 2, "Ferncastle Intermediate"},
        {"ButtonClickTallowby", 4, 17, "Tallowby2", 2, ""},
        {"ButtonClickHighpoint", 8, 0, "KestraHighpoint", 1, ""},
        {"ButtonClickOakridge1to8", 9, 7, "QuendaOakridge", 1, ""},
        {"ButtonClickBrambleton", 12, 0, "QuendaOakridge2", 1, "QuendaOakridge2"},
        {"ButtonClickColdharbour", 18, 3, "QuendaColdharbour", 1, "QuendaColdharbour"},
        {"ButtonClickOakridge3", 23, 1, "QuendaOakridge3", 1, "QuendaOakridge3"},
        {"ButtonClickFullmoor", 26, 12, "Fullmoor5", 1, "Fullmoor5"},
        {"ButtonClickSkyhold", 27, 3, "Skyhold4", 1, "Skyhold4"},
        {"ButtonClickGainsford", 31, 3, "Gainsford4", 1, "Gainsford Upper-Intermediate"},
    };
    ProgramState& s = programState();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.opener << " index " << c.index);
        s.EditionNumber = c.edition;
        press(c.opener, c.index);
        int16_t disc = 0;
        EXPECT_EQ(Module1::GetDiscLabel(s.BookCode, disc, false), c.label);
        EXPECT_EQ(disc, c.disc);
        EXPECT_EQ(Module1::GetBookTitle(s.BookCode), c.title);
    }
}
