// The Cadencia course's opener with the real page window on the demo edition: the window is loaded
// hidden, the session's page opened, and only then shown, so the learner never sees the course's
// start page on the way.
#include "ShellTestSupport.h"

#include "app/ProgramServices.h"
#include "authoring/FormAuthoring.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "page/FormMain.h"
#include "page/PageServices.h"
#include "shell/SeriesOpeners.h"

#include <QDir>
#include <QEvent>

namespace {

/// Notes the page the page window holds each time it is shown or exposed.
class ShowWatch : public QObject {
public:
    QStringList pagesAtShow;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if ((e->type() == QEvent::Show || e->type() == QEvent::Expose) && o->inherits("FormMain")
            && static_cast<QWidget*>(o)->isWindow())
            pagesAtShow << programState().CurrentPageKey;
        return false;
    }
};

class CadenciaPageWindowTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (!demoEditionBuilt(QStringLiteral("123.tzh/CA1")))
            GTEST_SKIP() << "the demo edition is not built";
        ProgramState& s = programState();
        useDemoWithServices("T2", "U01", {});
        s.EditionNumber = 10;
        s.PackNumber = 11;
        s.UserChosen = true;
    }
    // The session's page is open, and the window was never shown or exposed on another page.
    void opensOnTheSessionPage(const char* screenshot)
    {
        ShowWatch watch;
        qApp->installEventFilter(&watch);
        programState().PageArchiveInverted = true; // as the session menu item sets it
        Shell::ButtonClickCadencia(5);
        QApplication::processEvents();
        qApp->removeEventFilter(&watch);

        FormMain* f = FormMain::instance();
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(programState().CurrentPageKey.toStdString(), "CA1U05L01");
        ASSERT_FALSE(watch.pagesAtShow.isEmpty()) << "the page window was never shown";
        for (const QString& page : std::as_const(watch.pagesAtShow))
            EXPECT_EQ(page.toStdString(), "CA1U05L01") << "the window was shown on another page first";
        EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
        QDir().mkpath(QUENDA_BINARY_DIR "/screens");
        f->grab().save(QStringLiteral(QUENDA_BINARY_DIR "/screens/") + screenshot + ".png");
    }
};

TEST_F(CadenciaPageWindowTest, TheFullScreenWindowComesUpOnTheSessionPage)
{
    opensOnTheSessionPage("cadencia_session_full_screen");
}

TEST_F(CadenciaPageWindowTest, TheWindowSizedToItsPictureComesUpOnTheSessionPage)
{
    Lock::SaveOptionFlag("OptionBlackBack", true);
    opensOnTheSessionPage("cadencia_session_picture_size");
}

} // namespace
