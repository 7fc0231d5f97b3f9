// The classic start screens of the other editions and packs on the demo's classic library, drawn
// by the real start screen: each member its look places stands there with its picture's size.
// The screens are kept as PNG files for a look at them.
#include "ShellTestSupport.h"
#include "shell/FormSelectBook.h"

#include "controls/Button.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "page/FormMain.h"
#include "platform/PeResources.h"
#include "skins/LayoutFamilies.h"

#include <QDir>
#include <QFile>

namespace {

class EditionStartScreensTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        const QString dll = QStringLiteral(QUENDA_BINARY_DIR "/demo/resources/Lindmoor32.dll");
        if (!QFile::exists(dll))
            GTEST_SKIP() << "the demo library is not built";
        ProgramState& s = programState();
        s.ResourceDllHandle = Platform::loadResourceLibrary(dll);
        ASSERT_NE(s.ResourceDllHandle, 0);
        s.ProgramFolder = dir();
        s.MediaFolder = dir();
        s.CurrentUser = "default";
        s.UserChosen = true;
        Lock::SaveOptionFlag("OptionBlackBack", true);
        Lock::SaveOptionFlag("ShowHelpMovie", true);
        Services::hooks().showMessageForm = [this](const QString& text, int16_t, bool, int16_t, const QString&) -> int16_t {
            shown.append(text);
            return 1;
        };
        FormMain::install();
        Shell::installStartScreen();
    }
    void TearDown() override
    {
        delete FormMain::instance();
        Shell::destroyStartScreen();
        if (programState().ResourceDllHandle)
            Platform::freeResourceLibrary(programState().ResourceDllHandle);
        ShellTest::TearDown();
    }
    QStringList shown;
};

} // namespace

TEST_F(EditionStartScreensTest, ClassicLooksOnTheClassicLibrary)
{
    struct Case { int edition; int pack; int members; QList<int> bare; };
    const Case cases[] = {
        {1, 0, 11, {}},  {4, 0, 18, {}},  {5, 1, 9, {}},   {6, 0, 12, {}},  {8, 0, 12, {}},
        {9, 0, 14, {}},  {11, 0, 11, {0}}, {13, 0, 11, {2}}, {14, 0, 9, {}},  {16, 0, 10, {}},
        {17, 0, 9, {}},  {18, 0, 12, {}}, {19, 2, 15, {0}}, {10, 1, 11, {}}, {10, 4, 15, {}},
        {10, 5, 14, {0, 1, 2, 3, 4, 5, 6, 7, 11, 12, 13}}, {10, 10, 22, {}},
    };
    const QString out = QStringLiteral(QUENDA_BINARY_DIR "/screens/");
    QDir().mkpath(out);
    for (const Case& c : cases) {
        Shell::destroyStartScreen();
        ProgramState& s = programState();
        s.EditionNumber = c.edition;
        s.PackNumber = int16_t(c.pack);
        Services::hooks().showFormSelectBook();
        FormSelectBook* start = Shell::startScreen();
        ASSERT_NE(start, nullptr);
        const QString look = Skins::startScreenLayoutName(c.edition, int16_t(c.pack), false);
        const Skins::LayoutTable table = Skins::layoutTable("FormSelectBook", look);
        EXPECT_EQ(start->ButtonPush.size(), c.members) << look.toStdString();
        // Every member the look dresses has its picture's size and stands where its last row puts it.
        QMap<int, QPoint> places;
        for (const Skins::MemberSpec& m : table.members)
            if (m.control.isEmpty() && m.placement == Skins::Placement::At)
                places[m.index] = m.at;
        for (auto it = start->ButtonPush.begin(); it != start->ButtonPush.end(); ++it) {
            Button* b = it.value();
            const bool visible = !(c.edition == 19 && it.key() == 0);
            EXPECT_EQ(b->isVisible(), visible) << look.toStdString() << " " << it.key();
            if (c.bare.contains(it.key())) {
                EXPECT_TRUE(b->Picture().isNull()) << look.toStdString() << " " << it.key();
                continue;
            }
            EXPECT_GT(b->width(), 2) << look.toStdString() << " " << it.key();
            if (places.contains(it.key()))
                EXPECT_EQ(b->pos(), places[it.key()]) << look.toStdString() << " " << it.key();
        }
        start->grab().save(out + QStringLiteral("start-%1-%2.png").arg(c.edition).arg(c.pack));
    }
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
}
