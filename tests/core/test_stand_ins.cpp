// Windows of subsystems still to come: whatever a person presses to reach one gets the same plain
// answer instead of nothing at all.
#include "TestEnv.h"

#include "core/Services.h"

#include <functional>

namespace {

class StandInTest : public QuendaTest {};

TEST_F(StandInTest, EveryReachableWindowThatIsNotThereYetSaysSo)
{
    Services::Hooks& h = Services::hooks();
    const struct {
        std::function<void()> press;
        const char* what;
    } windows[] = {
        {[&] { h.showFormVoiceCommand(); }, "Voice commands"},
        {[&] { h.showSmallDictionary(nullptr); }, "The dictionary window"},
    };
    for (const auto& w : windows) {
        messages.clear();
        w.press();
        EXPECT_EQ(messages, QStringList{QString::fromLatin1(w.what) + " is not available in this version yet."});
    }
}

} // namespace
