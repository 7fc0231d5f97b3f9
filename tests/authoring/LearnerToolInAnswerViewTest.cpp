// A learner's text placed with her tool bar while the page shows the answers (Check Answers down):
// it goes into her own page file as any text she places, and is there when she comes back.
#include "DesignPageFixture.h"
#include "TestEnv.h"

#include "authoring/FormAuthoring.h"
#include "controls/Button.h"
#include "core/ProgramState.h"
#include "page/FormMain.h"
#include "page/PageModel.h"
#include "page/PageServices.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

class LearnerToolInAnswerViewTest : public DesignPageFixture {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        if (!demoEditionBuilt(QStringLiteral("Res/xml/Book1.xml")))
            GTEST_SKIP() << "the demo edition is not built";
        openDemoBook();
        // Book 1's Work Book, whose exercises have a key, as its single-book pack shows it.
        ProgramState& s = programState();
        setDemoBook("T1", "U01", {{"Start", "q", "Start", 0, 0}, {"Lesson", "L", "Lesson", 0, 0},
                                  {"Work Book", "W", "Work Book", 0, 0}});
        QDir().mkpath(s.ProgramFolder + "Res/xml");
        QFile::copy(demoEditionFolder() + "Res/xml/Book1.xml", s.ProgramFolder + "Res/xml/Book1.xml");
        s.XmlRootTag = "<LindmoorBook1XmlFileVer1.0>";
        s.XmlFileName = "Book1.xml";
        s.CheckAnswerButtonPos = {640, 72};
        s.AnswerTextColor = 0xFF0000;
    }

    void TearDown() override
    {
        programState().VoiceCommandToolClick = false;
        closeDemoBook();
        QuendaTest::TearDown();
    }

    static void pressCheckAnswers(FormMain* f)
    {
        QTest::mouseClick(f->CheckCorrectAnswer, Qt::LeftButton, {}, f->CheckCorrectAnswer->rect().center());
    }

    /// Her texts on the page: the Text objects of her own file type.
    static QStringList herTexts(const QList<PageObjectRecord>& records)
    {
        QStringList texts;
        for (const PageObjectRecord& r : records)
            if (r.ObjectType == OTText && r.FileType == PageFileVar)
                texts << trimField(r.Text);
        return texts;
    }
};

} // namespace

// Whichever comes first, the answer view or the armed tool, and also when the tool is spoken: the
// text she places is written to her page's own file, the page shows it again when she comes back,
// and the key (the answer view's file type) never gets it.
TEST_F(LearnerToolInAnswerViewTest, TextPlacedWhileTheAnswersAreShownIsKeptInHerPageFile)
{
    enum class Road { CheckThenTool, ToolThenCheck, Spoken };
    const struct {
        const char* what;
        Road road;
    } roads[] = {
        {"Check Answers pressed, then the text tool", Road::CheckThenTool},
        {"the text tool armed, then Check Answers pressed", Road::ToolThenCheck},
        {"Check Answers pressed, then the text tool spoken", Road::Spoken},
    };
    Authoring::registerEditorDialog("FormText", [](PageObjectRecord& ex, const QString& tag, int) {
        EXPECT_EQ(tag, "New");
        ex.Text = QStringLiteral("mine");
    });
    const QString page = QStringLiteral("T1U01W01");
    for (const auto& r : roads) {
        SCOPED_TRACE(r.what);
        delete FormMain::instance();
        programState().CurrentPageKey.clear();
        FormMain* f = open(false, page);
        ASSERT_NE(f, nullptr);
        const QString herFile = f->model.pageFilePath(PageFileVar);
        QFile::remove(herFile);
        f->SetCurrentUnitLessonPartAndPage(page, 0, 0, true);
        ASSERT_TRUE(f->CheckCorrectAnswer->isVisible()) << "the page has a key";
        ASSERT_TRUE(f->ButtonTools.contains(0));
        const QPoint p = freePoint(f);
        ASSERT_GE(p.x(), 0);

        if (r.road == Road::ToolThenCheck)
            f->ButtonTools[0]->Click();
        pressCheckAnswers(f);
        ASSERT_TRUE(f->answersShown());
        if (r.road == Road::CheckThenTool)
            f->ButtonTools[0]->Click();
        if (r.road == Road::Spoken) {
            programState().VoiceCommandToolClick = true;
            f->ButtonTools[0]->Click();
            programState().VoiceCommandToolClick = false;
        } else {
            ASSERT_TRUE(f->InsertMode);
            f->PictureMain_MouseDown(Page::LeftButton, 0, p.x(), p.y());
            f->PictureMain_MouseUp(Page::LeftButton, 0, p.x(), p.y());
        }

        EXPECT_EQ(herTexts(f->model.PageObjects), QStringList{"mine"}) << "shown as hers";
        EXPECT_EQ(herTexts(fileOf(f, PageFileVar)), QStringList{"mine"}) << "written to her page's own file";
        for (const PageObjectRecord& o : f->model.PageObjects)
            EXPECT_FALSE(o.ObjectType == OTText && o.FileType == PageFileCan && trimField(o.Text) == "mine")
                << "never of the key's file type";

        // She leaves the page and comes back: her text is there.
        f->SetCurrentUnitLessonPartAndPage(QStringLiteral("T1U01L01"), 0, 0, true);
        f->SetCurrentUnitLessonPartAndPage(page, 0, 0, true);
        EXPECT_EQ(herTexts(f->model.PageObjects), QStringList{"mine"}) << "there when she comes back";
    }
}
