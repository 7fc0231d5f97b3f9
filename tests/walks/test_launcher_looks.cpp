// Start screens whose members depend on the edition's pack, from the installed launcher on a fresh
// home: outside design mode each pack offers its own books in their places; with the launcher's
// "Design" box ticked every book is offered and the content is the program folder's (no message).
#include "LauncherWalk.h"

#include "controls/Button.h"
#include "core/ProgramState.h"
#include "shell/FormSelectBook.h"

namespace {

std::string told(const QStringList& said)
{
    return said.isEmpty() ? std::string("(nothing)") : said.join(QStringLiteral(" | ")).toStdString();
}

QList<int> shownBooks(FormSelectBook* start, const QList<int>& books)
{
    QList<int> out;
    for (int i : books)
        if (Button* b = start->ButtonPush.value(i); b && b->isVisible())
            out << i;
    return out;
}

class LauncherLookWalk : public LauncherWalk {
protected:
    /// The edition started twice from the launcher: the first time to choose the installation's copy
    /// in the Media Path window, the second to read from it.
    FormSelectBook* startEdition(int edition)
    {
        FormSelectBook* start = pressEdition(edition);
        if (!start)
            return nullptr;
        EXPECT_TRUE(chooseRunFromHard(start)) << told(said());
        closeEdition();
        clearSaid();
        return pressEdition(edition);
    }
    /// The same edition again with its "Design" box ticked.
    FormSelectBook* startDesign(int edition)
    {
        closeEdition();
        clearSaid();
        setDesign(edition, true);
        FormSelectBook* start = pressEdition(edition);
        EXPECT_TRUE(programState().DesignMode);
        EXPECT_TRUE(said().isEmpty()) << told(said());
        return start;
    }
};

} // namespace

TEST_F(LauncherLookWalk, VerbenaOffersBookTwoAloneInBookOnesPlace)
{
    startLauncher();
    FormSelectBook* start = startEdition(7);
    ASSERT_NE(start, nullptr) << told(said());
    EXPECT_EQ(programState().VerbenaPack, 20);
    EXPECT_TRUE(said().isEmpty()) << told(said());
    EXPECT_EQ(shownBooks(start, {0, 1, 2, 3}), QList<int>{1});
    EXPECT_EQ(start->ButtonPush.value(1)->pos() - start->ButtonPush.value(0)->pos(), QPoint(0, 0))
        << "book 2 stands where book 1 stands";
    shot(start, QStringLiteral("launcher_ed7"));

    start = startDesign(7);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(shownBooks(start, {0, 1, 2, 3}), (QList<int>{0, 1, 2, 3}));
    shot(start, QStringLiteral("launcher_ed7_design"));
}

TEST_F(LauncherLookWalk, AuralisOffersItsPairOfBooksForEachPackButton)
{
    startLauncher();
    const QList<int> pairs[] = {{0, 1}, {2, 3}, {11, 12}};
    for (int pack = 1; pack <= 3; ++pack) {
        SCOPED_TRACE(pack);
        choosePack(1515, pack);
        clearSaid();
        FormSelectBook* start = pressEdition(15);
        ASSERT_NE(start, nullptr) << told(said());
        EXPECT_EQ(programState().AuralisPack, pack);
        // The edition takes no folder from a copy: its fonts are the program folder's, and found.
        EXPECT_TRUE(said().isEmpty()) << told(said());
        EXPECT_EQ(shownBooks(start, {0, 1, 2, 3, 11, 12}), pairs[pack - 1]);
        shot(start, QStringLiteral("launcher_ed15_pack%1").arg(pack));
        closeEdition();
    }
    FormSelectBook* start = startDesign(15);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(shownBooks(start, {0, 1, 2, 3, 11, 12}), (QList<int>{0, 1, 2, 3, 11, 12}));
    shot(start, QStringLiteral("launcher_ed15_design"));
}

TEST_F(LauncherLookWalk, RidgewayOffersItsPacksBooksInTheLeftColumn)
{
    startLauncher();
    FormSelectBook* start = startEdition(21);
    ASSERT_NE(start, nullptr) << told(said());
    EXPECT_EQ(programState().RidgewayPack, 300);
    EXPECT_TRUE(said().isEmpty()) << told(said());
    EXPECT_EQ(shownBooks(start, {1, 2, 3, 11, 12, 13, 15, 16}), (QList<int>{12, 13, 16}));
    const int left = start->ButtonPush.value(4)->x() - (503 - 37);
    for (int i : {12, 13, 16})
        EXPECT_EQ(start->ButtonPush.value(i)->x(), left) << "member " << i;
    EXPECT_LT(start->ButtonPush.value(12)->y(), start->ButtonPush.value(13)->y());
    EXPECT_LT(start->ButtonPush.value(13)->y(), start->ButtonPush.value(16)->y());
    shot(start, QStringLiteral("launcher_ed21"));

    start = startDesign(21);
    ASSERT_NE(start, nullptr);
    shot(start, QStringLiteral("launcher_ed21_design"));
}

// The other looks of these editions with "Design" ticked: every member offered, nothing said.
TEST_F(LauncherLookWalk, DesignStartsOfFerncastleBrambletonAndLarkspur)
{
    startLauncher();
    for (int edition : {3, 12, 20}) {
        SCOPED_TRACE(edition);
        setDesign(edition, true);
        clearSaid();
        FormSelectBook* start = pressEdition(edition);
        ASSERT_NE(start, nullptr) << told(said());
        EXPECT_TRUE(said().isEmpty()) << told(said());
        shot(start, QStringLiteral("launcher_ed%1_design").arg(edition));
        closeEdition();
    }
}
