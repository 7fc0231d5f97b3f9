// The launcher on a fresh home: edition 2's unit board, and edition 10's Corvane packs 6 (splash,
// start screen with the turning logo, "Part One" in the Corvane page window) and 11 (placement
// test and update shown, the logo still, the intro's first part from its menu). The Corvane page
// window draws every control on its 1024 x 768 background.
#include "LauncherWalk.h"
#include "WindowBounds.h"

#include "controls/Button.h"
#include "controls/FarsiShaper.h"
#include "controls/PictureScrollBar.h"
#include "core/FormSelectProgram.h"
#include "core/ProgramState.h"
#include "core/windows/FormSplash.h"
#include "page/FormFlip.h"
#include "page/FormMain.h"
#include "page/PagePointer.h"
#include "records/windows/FormQuiz.h"
#include "shell/FormSelectBook.h"

#include <QApplication>
#include <QScreen>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

/// The Corvane page window drawn for its 1024 x 768 window (edition 10 keeps the 800-pixel mode):
/// the page area of that window under the tab row, its scroll bars on its edges, the header's close
/// and minimise boxes at its right end; the audio row, shown as a sound plays, clear of the volume bar.
void expectCorvanePageWindow(FormMain* page)
{
    const QPoint origin = page->PictureBackground->pos();
    EXPECT_EQ(page->PictureMain->geometry().translated(-origin), QRect(12, 124, 908, 552));
    EXPECT_TRUE(pageBarsOutOfLine(page->PictureMain, page->VScroll1, page->HScroll1).isEmpty())
        << pageBarsOutOfLine(page->PictureMain, page->VScroll1, page->HScroll1).join(u'\n').toStdString();
    EXPECT_EQ(page->ButtonControl[0]->pos() - origin, QPoint(973, 0));
    EXPECT_EQ(page->ButtonControl[1]->pos() - origin, QPoint(947, 0));
    QList<QWidget*> audio{page->HScrollAudio};
    for (Button* b : page->ButtonAudio)
        audio << b;
    for (Button* b : page->ButtonAudioF)
        audio << b;
    for (QWidget* w : audio)
        w->show();
    EXPECT_TRUE(pressableOverlaps(page).isEmpty()) << pressableOverlaps(page).join(u'\n').toStdString();
    EXPECT_TRUE(controlsOutside(page).isEmpty()) << controlsOutside(page).join(u'\n').toStdString();
    for (QWidget* w : audio)
        w->hide();
}

} // namespace

TEST_F(LauncherWalk, EditionTwoUnitBoard)
{
    startLauncher();
    FormSelectBook* start = pressEdition(2);
    ASSERT_NE(start, nullptr) << said().join(u'\n').toStdString();
    EXPECT_EQ(start->layoutName(), "setPicturesToControlsGavotte");
    EXPECT_EQ(programState().GavottePack, 100);
    ASSERT_EQ(start->ButtonPush.size(), 33);
    for (Button* b : start->ButtonPush) {
        EXPECT_TRUE(b->isVisible()) << b->objectName().toStdString();
        EXPECT_FALSE(b->size().isEmpty()) << b->objectName().toStdString();
    }
    // The full-screen fitting shifts every control with the background.
    EXPECT_EQ(start->ButtonPush[9]->pos() - start->PictureBackground->pos(), QPoint(300, 127));
    shot(start, QStringLiteral("launcher_ed2_units"));
    EXPECT_TRUE(pressableOverlaps(start).isEmpty()) << pressableOverlaps(start).join(u'\n').toStdString();
    // Edition 2 finds its fonts on its disc only: the font message is the one thing said.
    for (const QString& text : said())
        EXPECT_EQ(text, "Can't Load Font Files");
}

TEST_F(LauncherWalk, CorvaneSingleBookPack)
{
    storeProperty(1010, QStringLiteral("Pack"), QStringLiteral("6"));
    startLauncher();
    chooseRunFromHardFirst(10);
    if (HasFatalFailure())
        return;
    // The Corvane setup waits for its splash: grab it before it is clicked away, whenever it comes.
    keepModal.insert(QStringLiteral("FormSplash"));
    bool splashSeen = false;
    const auto splashWatch = whenModal<FormSplash>(launcher(), [&](FormSplash* splash) {
        shot(splash, QStringLiteral("launcher_ed10_pack6_splash"));
        splashSeen = true;
        keepModal.remove(QStringLiteral("FormSplash")); // the walk clicks it away now
    });
    FormSelectBook* start = pressEdition(10);
    keepModal.remove(QStringLiteral("FormSplash"));
    EXPECT_TRUE(splashSeen);
    ASSERT_NE(start, nullptr) << said().join(u'\n').toStdString();
    EXPECT_EQ(start->layoutName(), "setPicturesToControlsLindmoor3Corvane");
    ASSERT_EQ(start->ButtonPush.size(), 12);
    // The start screen's second timer starts the logo, which turns every 50 ms.
    QSignalSpy turns(start->TimerQuenda, &QTimer::timeout);
    EXPECT_TRUE(QTest::qWaitFor([&] { return turns.count() >= 3; }, 30000)) << turns.count() << " turns";
    EXPECT_EQ(start->TimerQuenda->interval(), 50);
    shot(start, QStringLiteral("launcher_ed10_pack6_start"));
    EXPECT_TRUE(pressableOverlaps(start).isEmpty()) << pressableOverlaps(start).join(u'\n').toStdString();

    // "Part One" opens the book's first part in the Corvane page window.
    Button* partOne = start->ButtonPush[0];
    EXPECT_EQ(partOne->toolTip(), "Part One");
    click(partOne);
    QTest::qWait(300);
    FormMain* page = FormMain::instance();
    ASSERT_NE(page, nullptr) << said().join(u'\n').toStdString();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(page));
    EXPECT_EQ(programState().BookCode, "T0");
    EXPECT_EQ(programState().IndexFileName.toLower(), "index1.idx");
    EXPECT_FALSE(start->TimerQuenda->isActive()) << "the book stops the logo";
    shot(page, QStringLiteral("launcher_ed10_pack6_part1"));
    // Edition 10 keeps the 800-pixel mode in every pack; the Corvane look is a 1024-pixel layout all
    // the same, so its library's plain background is the 1024 × 768 one and every control stands on it.
    EXPECT_EQ(programState().LayoutMode, 0);
    EXPECT_EQ(page->PictureBackground->size(), QSize(1024, 768));
    EXPECT_TRUE(controlsOutside(page).isEmpty()) << controlsOutside(page).join(u'\n').toStdString();
    EXPECT_TRUE(pressableOverlaps(page).isEmpty()) << pressableOverlaps(page).join(u'\n').toStdString();
    expectCorvanePageWindow(page);
    // A fresh home has no learner yet: the learner window came up on the way (and was closed).
    for (const QString& text : said())
        EXPECT_EQ(text, "[window FormUser]");
}

TEST_F(LauncherWalk, CorvaneCombinedPack)
{
    FormSelectBook* start = startCombinedPack();
    ASSERT_NE(start, nullptr) << said().join(u'\n').toStdString();
    EXPECT_EQ(start->layoutName(), "setPicturesToControlsLindmoor3CorvaneAllPopup");
    EXPECT_FALSE(start->ButtonPush.contains(16));
    for (int i : {17, 18}) {
        ASSERT_TRUE(start->ButtonPush.contains(i));
        EXPECT_TRUE(start->ButtonPush[i]->isVisible()) << i;
    }
    // Past the second timer's first ticks the logo has not moved.
    QSignalSpy turns(start->TimerQuenda, &QTimer::timeout);
    QTest::qWait(2500);
    EXPECT_EQ(turns.count(), 0);
    EXPECT_FALSE(start->TimerQuenda->isActive());
    EXPECT_EQ(start->logoFrame(), 0);
    shot(start, QStringLiteral("launcher_ed10_pack11_start"));
    EXPECT_TRUE(pressableOverlaps(start).isEmpty()) << pressableOverlaps(start).join(u'\n').toStdString();
    EXPECT_TRUE(said().isEmpty()) << said().join(u'\n').toStdString();

    // Every book and series button opens its menu on the start screen, none past its edges.
    for (int i : {0, 1, 2, 3, 12, 13, 14, 15}) {
        click(start->ButtonPush[i]);
        QMenu* menu = start->lastPopup();
        ASSERT_NE(menu, nullptr) << i;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu)) << i;
        if (i == 12)
            shot(start, QStringLiteral("launcher_ed10_pack11_harrowgate_menu"));
        EXPECT_EQ(menuOutside(start, menu), QString()) << i;
        menu->close();
        QTest::qWait(50);
    }

    // "Intro", then the menu's first part: T0's part 1 in the Corvane page window.
    FormMain* page = openIntroPart(start, 1);
    ASSERT_NE(page, nullptr) << said().join(u'\n').toStdString();
    EXPECT_EQ(programState().BookCode, "T0");
    shot(page, QStringLiteral("launcher_ed10_pack11_part1"));
    EXPECT_EQ(programState().LayoutMode, 0);
    EXPECT_EQ(page->PictureBackground->size(), QSize(1024, 768));
    EXPECT_TRUE(controlsOutside(page).isEmpty()) << controlsOutside(page).join(u'\n').toStdString();
    EXPECT_TRUE(pressableOverlaps(page).isEmpty()) << pressableOverlaps(page).join(u'\n').toStdString();
    expectCorvanePageWindow(page);

    // The pack's setup offers the page-flip album: its button stands on the page window and opens
    // the album of the part shown.
    ASSERT_TRUE(page->ButtonFlip->isVisible());
    EXPECT_EQ(page->ButtonFlip->pos() - page->PictureBackground->pos(), QPoint(598, 60));
    EXPECT_EQ(page->ButtonFlip->toolTip(), "Flip Page");
    keepModal << QStringLiteral("FormFlip");
    bool albumOpened = false;
    const auto watch = whenModal<FormFlip>(page, [&](FormFlip* album) {
        albumOpened = true;
        EXPECT_FALSE(album->pages().isEmpty()) << "the pages of T0's part 1";
        QTest::qWait(200);
        shot(album, QStringLiteral("launcher_ed10_pack11_album"));
        album->reject();
    });
    click(page->ButtonFlip);
    EXPECT_TRUE(albumOpened);
    EXPECT_EQ(programState().BookCode, "T0") << "closing the album leaves the page window on its book";
    for (const QString& text : said())
        EXPECT_EQ(text, "[window FormUser]");
}

// The combined pack's placement test stands over its start screen: none of the start screen's
// buttons shows partly beside it (its close button peeking out next to the test's own), and the
// test's own close button closes it, leaving the start screen as it was.
TEST_F(LauncherWalk, PlacementTestLeavesNoStartScreenButtonHalfInView)
{
    FormSelectBook* start = startCombinedPack();
    ASSERT_NE(start, nullptr) << said().join(u'\n').toStdString();
    ASSERT_TRUE(start->ButtonPush.contains(17));
    Button* placement = start->ButtonPush[17];
    ASSERT_TRUE(placement->isVisible());
    EXPECT_EQ(placement->toolTip(), QStringLiteral("Placement Test"));
    keepModal << QStringLiteral("Records::FormQuiz");
    bool opened = false;
    const auto watch = whenModal<Records::FormQuiz>(start, [&](Records::FormQuiz* quiz) {
        opened = true;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(quiz));
        QTest::qWait(100);
        shot(quiz, QStringLiteral("launcher_ed10_pack11_placement"));
        const QStringList cut = controlsCutByWindowAbove(start, quiz);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
        // The screen as the learner sees it, both windows.
        if (QScreen* screen = quiz->screen())
            screen->grabWindow(0).save(QStringLiteral(QUENDA_BINARY_DIR "/screens/launcher_ed10_pack11_placement_screen.png"));
        ASSERT_TRUE(quiz->ButtonPush.value(0) && quiz->ButtonPush[0]->isVisible());
        click(quiz->ButtonPush[0]);
    });
    click(placement);
    QTRY_VERIFY_WITH_TIMEOUT(opened, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 5000);
    EXPECT_TRUE(start->isVisible());
    keepModal.remove(QStringLiteral("Records::FormQuiz"));
}

// Pack 6's Part One, unit 3, with Translate down: the pointer resting on "I walk to school with my
// friend." shows "با دوستم پیاده به مدرسه می‌روم." with nothing drawn for the zero-width non-joiner
// of "می‌روم": the label looks the same when it is given the same glyphs without the mark's.
TEST_F(LauncherWalk, CorvaneTranslationShowsNothingForTheNonJoiner)
{
    storeProperty(1010, QStringLiteral("Pack"), QStringLiteral("6"));
    FormSelectBook* start = startDemo();
    ASSERT_NE(start, nullptr) << said().join(u'\n').toStdString();
    click(start->ButtonPush[0]); // "Part One"
    QTest::qWait(300);
    FormMain* f = FormMain::instance();
    ASSERT_NE(f, nullptr) << said().join(u'\n').toStdString();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    for (int i = 0; i < 3; ++i)
        click(f->ButtonUnitnavigator[2]);
    ASSERT_TRUE(programState().CurrentPageKey.startsWith("T0U03")) << programState().CurrentPageKey.toStdString();
    ASSERT_TRUE(f->ButtonTranslate->isVisible());
    click(f->ButtonTranslate);
    ASSERT_TRUE(f->ButtonTranslate->isbuttondown());

    // "‌روم" of "می‌روم" (its yeh is stored as the Arabic one)
    const QString goes = QStringLiteral("\u200C\u0631\u0648\u0645");
    const QList<PageObjectRecord> page = f->model.PageObjects;
    int line = -1;
    for (int i = 0; i < page.size() && line < 0; ++i)
        if (Page::isScriptLine(page[i]) && page[i].Solid == 0
            && Page::splitTranslation(page[i].Text, 10).translation.contains(goes))
            line = i;
    ASSERT_GE(line, 0) << "the line of unit 3 with " << goes.toStdString();
    const PageObjectRecord& o = page[line];
    if (o.Bottom - f->VScroll1->Value() > f->PictureMain->height())
        f->VScroll1->setValue(std::min(f->VScroll1->Max(), o.Top - 60));
    const QPoint at(o.Left + 8 - f->HScroll1->Value(), (o.Top + o.Bottom) / 2 - f->VScroll1->Value());
    QTest::mouseMove(f->PictureMain, at - QPoint(4, 0));
    QTest::mouseMove(f->PictureMain, at);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->LabelMeaning->isVisible(); }, 30000)) << "the translation shows";
    ASSERT_EQ(f->LabelMeaning->font().family(), "Quend") << "drawn in the display font";
    const QChar mark(0xF000 + 157);
    ASSERT_TRUE(f->LabelMeaning->text().contains(mark)) << "the shaped line keeps the mark";
    shot(f, QStringLiteral("launcher_ed10_pack6_unit3_translation"));
    const QRect box(f->LabelMeaning->mapTo(f, QPoint(0, 0)), f->LabelMeaning->size());
    const QImage shown = f->grab().toImage().copy(box);
    f->LabelMeaning->setText(f->LabelMeaning->text().remove(mark));
    const QImage without = f->grab().toImage().copy(box);
    int differ = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            differ += std::abs(qGray(shown.pixel(x, y)) - qGray(without.pixel(x, y))) > 24;
    EXPECT_EQ(differ, 0) << "pixels the mark draws";
}
