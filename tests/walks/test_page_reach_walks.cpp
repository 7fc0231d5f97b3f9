// Every page of every book a pack's start screen opens, on the demo as quenda-demo starts it (the
// installed folder, an empty home): each unit to the book's last, each part and page as the learner
// reaches it, in the page window of that pack's look. Scrolled to its ends, the page area shows
// every object of the page whole, and each movie icon links a movie the demo carries.
#include "LauncherWalk.h"
#include "PageReach.h"

#include "controls/Button.h"
#include "core/ProgramState.h"
#include "page/FormMain.h"
#include "shell/FormSelectBook.h"

#include <QMenu>
#include <QTest>

namespace {

class PageReachWalk : public LauncherWalk, public ::testing::WithParamInterface<int> {};

} // namespace

TEST_P(PageReachWalk, EveryObjectOfEveryPageOfThePackCanBeSeenWhole)
{
    const int pack = GetParam();
    storeProperty(1010, QStringLiteral("Pack"), QString::number(pack));
    PageReach reach;
    for (int index = 0; index <= 3; ++index) {
        SCOPED_TRACE("start-screen button " + std::to_string(index));
        FormSelectBook* start = startDemo();
        ASSERT_NE(start, nullptr) << said().join(u'|').toStdString();
        ASSERT_EQ(programState().PackNumber, pack);
        Button* button = start->ButtonPush.value(index);
        if (!button || !button->isVisible())
            continue;
        click(button);
        checkTheOpenedBook(reach);
        closeEdition();
    }
    EXPECT_GT(reach.books, 0) << "a book opened from the start screen";
    EXPECT_GT(reach.pages, reach.books * 3) << "the pages of every unit";
}

INSTANTIATE_TEST_SUITE_P(Packs, PageReachWalk, ::testing::Values(1, 2, 3, 4, 5, 6, 7, 8, 9, 10),
                         [](const ::testing::TestParamInfo<int>& info) { return "Pack" + std::to_string(info.param); });

// The combined pack (11): its four books pop up their parts and the series buttons their books; each
// item of those menus is chosen on a fresh start and the book it opens walked to its last unit.
namespace {

/// The items of a menu that open something, its submenus' items included, in menu order.
QList<QAction*> leafItems(QMenu* menu)
{
    QList<QAction*> items;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible())
            continue;
        if (a->menu())
            items << leafItems(a->menu());
        else
            items << a;
    }
    return items;
}

class CombinedPackPageReachWalk : public LauncherWalk, public ::testing::WithParamInterface<int> {};

} // namespace

TEST_P(CombinedPackPageReachWalk, EveryObjectOfEveryPageOfTheButtonsBooksCanBeSeenWhole)
{
    const int index = GetParam();
    storeProperty(1010, QStringLiteral("Pack"), QStringLiteral("11"));
    PageReach reach;
    for (int item = 0;; ++item) {
        SCOPED_TRACE("menu item " + std::to_string(item));
        FormSelectBook* start = startDemo();
        ASSERT_NE(start, nullptr) << said().join(u'|').toStdString();
        Button* button = start->ButtonPush.value(index);
        ASSERT_NE(button, nullptr);
        click(button);
        QMenu* menu = start->lastPopup();
        ASSERT_TRUE(menu && QTest::qWaitForWindowExposed(menu)) << "the button's menu";
        const QList<QAction*> items = leafItems(menu);
        if (item >= items.size()) {
            menu->hide();
            closeEdition();
            break;
        }
        const QString text = items[item]->text();
        SCOPED_TRACE(text.toStdString());
        QAction* chosen = items[item];
        menu->hide();
        if (chosen->isEnabled())
            chosen->trigger();
        checkTheOpenedBook(reach);
        closeEdition();
    }
    EXPECT_GT(reach.books, 0) << "a book opened from the button's menu";
    // Items may open one book at different units; its pages are checked once.
    EXPECT_GT(reach.pages, 3) << "the pages of every unit";
}

INSTANTIATE_TEST_SUITE_P(Buttons, CombinedPackPageReachWalk, ::testing::Values(0, 1, 2, 3, 12, 13, 14, 15),
                         [](const ::testing::TestParamInfo<int>& info) { return "Button" + std::to_string(info.param); });
