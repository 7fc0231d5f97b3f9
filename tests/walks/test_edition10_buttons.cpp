// Every pack of edition 10 from the installed launcher on a fresh home: each button of its start
// screen that a learner can press leads somewhere (a page window, a menu, a window, a web address)
// and none answers with a message. The window's own minimise and exit buttons are left out (the
// exit asks before the program ends).
#include "LauncherWalk.h"
#include "WindowBounds.h"

#include "controls/Button.h"
#include "controls/InternetNavigator1.h"
#include "core/ProgramState.h"
#include "page/FormMain.h"
#include "shell/FormSelectBook.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {

/// The controls a learner presses on the start screen, each with a name that finds it again on a
/// fresh start of the same pack.
QStringList pressableNames(FormSelectBook* start)
{
    QStringList names;
    for (auto it = start->ButtonPush.cbegin(); it != start->ButtonPush.cend(); ++it) {
        Button* b = it.value();
        if (!b || !b->isVisible() || !b->isEnabled() || b->size().isEmpty())
            continue;
        if (b->toolTip() == u"Exit" || b->toolTip() == u"Min")
            continue;
        names << QStringLiteral("ButtonPush(%1)").arg(it.key());
    }
    if (start->CmdSettings && start->CmdSettings->isVisible())
        names << QStringLiteral("CmdSettings");
    for (QPushButton* b : start->findChildren<QPushButton*>())
        if (b->objectName().startsWith(QStringLiteral("StartPageCommand_")) && b->isVisible()
            && !b->objectName().endsWith(QStringLiteral("_Exit")))
            names << b->objectName();
    return names;
}

QWidget* findPressable(FormSelectBook* start, const QString& name)
{
    if (name.startsWith(QStringLiteral("ButtonPush("))) {
        const int index = name.mid(11).chopped(1).toInt();
        return start->ButtonPush.value(index);
    }
    if (name == u"CmdSettings")
        return start->CmdSettings;
    return start->findChild<QPushButton*>(name);
}

QSet<QWidget*> shownWindows()
{
    QSet<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowType() != Qt::ToolTip)
            out.insert(w);
    return out;
}

class PackButtonsWalk : public LauncherWalk {
protected:
    void TearDown() override
    {
        InternetNavigator1::setOpener({});
        LauncherWalk::TearDown();
    }
};

} // namespace

TEST_F(PackButtonsWalk, EveryStartScreenButtonOfEveryPackLeadsSomewhere)
{
    QList<QUrl> addresses;
    InternetNavigator1::setOpener([&](const QUrl& url) {
        addresses << url;
        return true;
    });
    startLauncher();
    ASSERT_FALSE(HasFatalFailure());
    for (int pack = 1; pack <= 11; ++pack) {
        SCOPED_TRACE("pack " + std::to_string(pack));
        storeProperty(1010, QStringLiteral("Pack"), QString::number(pack));
        chooseRunFromHardFirst(10);
        if (HasFatalFailure())
            return;
        FormSelectBook* start = pressEdition(10);
        ASSERT_NE(start, nullptr) << said().join(u'|').toStdString();
        shot(start, QStringLiteral("launcher_ed10_pack%1_buttons").arg(pack));
        const QStringList names = pressableNames(start);
        EXPECT_FALSE(names.isEmpty());
        for (const QString& name : names) {
            SCOPED_TRACE(name.toStdString());
            start = Shell::startScreen();
            if (!start || !start->isVisible()) {
                closeEdition();
                start = pressEdition(10);
                ASSERT_NE(start, nullptr);
            }
            QWidget* control = findPressable(start, name);
            ASSERT_NE(control, nullptr);
            const QSet<QWidget*> before = shownWindows();
            QMenu* popupBefore = start->lastPopup();
            clearSaid();
            addresses.clear();
            click(control);
            QTest::qWait(300);

            QStringList messages, windows;
            // The exit's question (answered no) is the Part's: the button leads there.
            for (const QString& s : said())
                (s.startsWith(QStringLiteral("[window ")) || s == u"Are you sure you want to exit?" ? windows : messages)
                    << s;
            const bool page = FormMain::instance() != nullptr;
            QMenu* menu = start == Shell::startScreen() ? start->lastPopup() : nullptr;
            const bool popped = menu && (menu != popupBefore || menu->isVisible()) && menu->isVisible();
            const bool newWindow = !(shownWindows() - before).isEmpty();
            EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
            EXPECT_TRUE(page || popped || !windows.isEmpty() || !addresses.isEmpty() || newWindow)
                << "the button leads nowhere";
            if (menu)
                menu->close();
            for (QWidget* w : shownWindows() - before)
                if (w != FormMain::instance())
                    w->close();
            if (page)
                closeEdition();
        }
        closeEdition();
    }
}
