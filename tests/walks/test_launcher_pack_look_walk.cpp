// The developer launcher starts one pack after another in one program: each pack takes its own
// look and its own books, whatever pack was started before it. After a Corvane pack, pack 2 shows
// the list look of the learner window again, and pack 4 then opens each of its books.
#include "LauncherWalk.h"

#include "controls/Button.h"
#include "core/ProgramState.h"
#include "page/FormMain.h"
#include "records/windows/FormUser.h"
#include "shell/ButtonBalloon.h"
#include "shell/FormSelectBook.h"

#include <QLabel>
#include <QTest>

TEST_F(LauncherWalk, EachPackStartedFromTheLauncherTakesItsOwnLookAndBooks)
{
    keepModal << QStringLiteral("FormUser");
    const struct Start {
        int pack;
        bool corvane;
    } starts[] = {{6, true}, {2, false}, {11, true}, {2, false}};
    bool launched = false;
    for (const Start& st : starts) {
        SCOPED_TRACE("pack " + std::to_string(st.pack));
        if (launched)
            closeEdition();
        storeProperty(1010, QStringLiteral("Pack"), QString::number(st.pack));
        if (!launched)
            startLauncher();
        launched = true;
        chooseRunFromHardFirst(10);
        if (HasFatalFailure())
            return;
        FormSelectBook* start = pressEdition(10);
        ASSERT_NE(start, nullptr) << said().join(u'\n').toStdString();
        EXPECT_EQ(programState().PackNumber, st.pack);
        EXPECT_EQ(programState().CorvaneSkin, st.corvane ? 1 : 0);
        // The learner window in the pack's own look: the list, or the Corvane drop-down.
        ASSERT_TRUE(start->ButtonPush.contains(10));
        bool seen = false;
        const auto watch = whenModal<FormUser>(start, [&](FormUser* users) {
            seen = true;
            EXPECT_EQ(users->corvaneLook(), st.corvane);
            click(users->MyButtons[2]);
        });
        click(start->ButtonPush[10]);
        QTRY_VERIFY_WITH_TIMEOUT(seen, 10000);
    }
    closeEdition();

    // Pack 4 after them: each of its four books opens its page.
    storeProperty(1010, QStringLiteral("Pack"), QStringLiteral("4"));
    chooseRunFromHardFirst(10);
    if (HasFatalFailure())
        return;
    for (int book = 0; book < 4; ++book) {
        SCOPED_TRACE("pack 4, book " + std::to_string(book));
        FormSelectBook* start = pressEdition(10);
        ASSERT_NE(start, nullptr) << said().join(u'\n').toStdString();
        EXPECT_EQ(programState().CorvaneSkin, 0);
        ASSERT_TRUE(start->ButtonPush.contains(book));
        clearSaid();
        click(start->ButtonPush[book]);
        QTest::qWait(300);
        const QLabel* balloon = Shell::shownButtonBalloon(start);
        EXPECT_EQ(balloon, nullptr) << balloon->text().toStdString();
        EXPECT_NE(FormMain::instance(), nullptr) << said().join(u'\n').toStdString();
        closeEdition();
    }
}
