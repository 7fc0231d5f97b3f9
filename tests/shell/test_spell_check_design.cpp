// Design mode's "Spell Check" on a demo page with the program's own services: the dictionary's spell
// check runs over the page's texts to "Finished", and a Change lands in its object.
#include "ShellTestSupport.h"

#include "app/ProgramServices.h"
#include "authoring/FormAuthoring.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "dictionary/SpellCheck.h"
#include "page/FormMain.h"
#include "page/PageServices.h"
#include "platform/PeResources.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <optional>

namespace {

class SpellCheckDesignTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (!demoEditionBuilt(QStringLiteral("Res/UNI/T2U01A01.Con")))
            GTEST_SKIP() << "the demo edition is not built";
        m_home.emplace(dir() + "home");
        useDemoWithServices("T2", "U01", {{"Lesson", "L", "Lesson", 0, 0}, {"Activities", "A", "Activities", 0, 0}});
        Lock::SaveOptionFlag("Transition", true);
        Lock::SaveOptionFlag("OptionBlackBack", true);
    }
    void TearDown() override
    {
        leaveDemoWithServices();
        m_home.reset();
        ShellTest::TearDown();
    }
    std::optional<EmptyHome> m_home; ///< the author's own words are kept in an empty home
};

TEST_F(SpellCheckDesignTest, SpellCheckRunsToFinishedAndAChangeLandsInItsObject)
{
    programState().DesignMode = true;
    FormMain::showFormMain();
    FormMain* f = FormMain::instance();
    ASSERT_NE(f, nullptr);
    f->SetCurrentUnitLessonPartAndPage("T2U01A01", 0, 0, true);
    Authoring::DesignTools* tools = Authoring::designTools();
    ASSERT_NE(tools, nullptr);
    // The author has typed a word wrongly in one text.
    QList<PageObjectRecord>& objects = f->model.PageObjects;
    int text = -1;
    for (int i = 0; i < objects.size() && text < 0; ++i)
        if (objects[i].Text.trimmed() == "Say each word aloud")
            text = i;
    ASSERT_GE(text, 0);
    objects[text].Text = "Say each word alowd";

    bool driven = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<frmSpellIt*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "the spell check is not the modal window";
            return;
        }
        dialog->cmdStart->click();
        for (int guard = 0; guard < 50 && dialog->isVisible() && dialog->lblFind->text() != "alowd"; ++guard)
            dialog->cmdIgnore->click(); // other texts' reports are passed over
        if (dialog->isVisible()) {
            EXPECT_EQ(dialog->lblFind->text(), "alowd");
            dialog->txtSpell->setText("aloud");
            dialog->cmdChange->click();
            for (int guard = 0; guard < 50 && dialog->isVisible(); ++guard)
                dialog->cmdIgnore->click();
        }
        driven = true;
    });
    tools->CmdSpell->click();
    EXPECT_TRUE(driven);
    EXPECT_TRUE(messages.contains("Finished")) << messages.join('|').toStdString();
    EXPECT_EQ(objects[text].Text.trimmed(), "Say each word aloud");
}

} // namespace
