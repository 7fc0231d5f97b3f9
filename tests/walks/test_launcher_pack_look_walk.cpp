// The developer launcher starts each pack in its own look: after a Corvane pack, pack 2 of the
// same edition shows the list look of the learner window again.
#include "LauncherWalk.h"

#include "core/ProgramState.h"
#include "records/windows/FormUser.h"
#include "shell/FormSelectBook.h"

#include "controls/Button.h"

TEST_F(LauncherWalk, EachPackStartedFromTheLauncherTakesItsOwnLook)
{
    keepModal << QStringLiteral("FormUser");
    const struct Start {
        int pack;
        bool corvane;
    } starts[] = {{2, false}, {6, true}, {2, false}, {11, true}, {2, false}};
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
        ASSERT_TRUE(start->ButtonPush.contains(10));
        bool seen = false;
        const auto watch = whenModal<FormUser>(start, [&](FormUser* users) {
            seen = true;
            EXPECT_EQ(users->corvaneLook(), st.corvane);
            click(users->MyButtons[2]);
        });
        click(start->ButtonPush[10]);
        EXPECT_TRUE(seen) << "no learner window";
    }
}
