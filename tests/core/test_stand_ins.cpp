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
        {[&] { h.showFormAbout(); }, "The About window"},
        {[&] { h.showFormHelp(); }, "Help"},
        {[&] { h.showFormProducts(); }, "The products window"},
        {[&] { h.showFormQuiz(); }, "The placement test"},
        {[&] { h.showFormVoiceCommand(); }, "Voice commands"},
        {[&] { h.showSmallDictionary(nullptr); }, "The dictionary window"},
    };
    for (const auto& w : windows) {
        messages.clear();
        w.press();
        EXPECT_EQ(messages, QStringList{QString::fromLatin1(w.what) + " is not available in this version yet."});
    }
    // Loading the hidden popup menu is no press: it says nothing.
    messages.clear();
    h.loadFormPopUp();
    EXPECT_TRUE(messages.isEmpty());
}

} // namespace
