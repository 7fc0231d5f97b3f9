// Pictures from the resource library and the layout of skinned windows.
#include "controls/Button.h"
#include "controls/PictureScrollBar.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "platform/PeResources.h"
#include "TestEnv.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace {

const QString DemoDll = QStringLiteral(QUENDA_BINARY_DIR "/demo/resources/Lindmoor32.dll");

// Loads the demo resource library for each test and frees it afterwards. The handle is kept twice:
// in dll for explicit calls and for TearDown, and in programState() for calls that name no
// library.
class ResourcePicturesTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        dll = Platform::loadResourceLibrary(DemoDll);
        // A fatal failure in SetUp makes the test body be skipped, but TearDown still runs, then
        // with dll at 0.
        ASSERT_NE(dll, 0) << "build the demo_resources target first";
        programState().ResourceDllHandle = dll;
    }
    void TearDown() override
    {
        Platform::freeResourceLibrary(dll);
        QuendaTest::TearDown();
    }
    intptr_t dll = 0;
    QRect screen() const { return QGuiApplication::primaryScreen()->geometry(); }
};

} // namespace

TEST_F(ResourcePicturesTest, LoadsNamedBitmapsAndEmptyPicturesForMissingOnes)
{
    QWidget w;
    // The name is written in another case than in the tests below, which get the same 80 by 30
    // picture: resource names are matched without regard to case.
    const QPixmap ok = Module1::LoadPictureFromResDll(&w, dll, QStringLiteral("messagebox_OK_up"), true);
    EXPECT_EQ(ok.size(), QSize(80, 30));
    EXPECT_EQ(ok.toImage().pixelColor(2, 2), QColor(0x3c, 0x8d, 0x40));

    EXPECT_TRUE(Module1::LoadPictureFromResDll(&w, dll, QStringLiteral("Nothing_Here"), true).isNull());
    EXPECT_TRUE(Module1::LoadPictureFromResDll(&w, 0, QStringLiteral("Messagebox_Ok_Up"), true).isNull());
    EXPECT_TRUE(messages.isEmpty()) << "quiet outside DebugMode";
    programState().DebugMode = true;
    EXPECT_TRUE(Module1::LoadPictureFromResDll(&w, dll, QStringLiteral("Nothing_Here"), true).isNull());
    // Exactly one message is expected. The two failed loads before DebugMode was set must not have
    // added any, and this one adds a single text.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Low memory")});

    // An empty picture clears what a control showed.
    Button b(&w);
    b.setPicture(ok);
    b.setPicture(Module1::LoadPictureFromResDll(&w, dll, QStringLiteral("Nothing_Here"), true));
    EXPECT_TRUE(b.Picture().isNull());
}

// The last argument of LoadPictureFromResDll chooses how the picture shrinks in SmallScreenMode.
// With true the pixmap itself becomes smaller, 80 x 30 to 56 x 21; with false the pixmap keeps its
// size and only the drawing in it shrinks.
TEST_F(ResourcePicturesTest, SmallScreenModeDrawsAtSeventyPercent)
{
    programState().SmallScreenMode = true;
    QWidget w;
    const QPixmap small = Module1::LoadPictureFromResDll(&w, dll, QStringLiteral("Messagebox_Ok_Up"), true);
    EXPECT_EQ(small.size(), QSize(56, 21));
    const QPixmap full = Module1::LoadPictureFromResDll(&w, dll, QStringLiteral("Messagebox_Ok_Up"), false);
    EXPECT_EQ(full.size(), QSize(80, 30)) << "a background keeps its size; the window shrinks later";
    // The shrunken drawing covers 56 by 21 pixels, so (10, 10) still has the button colour while
    // (70, 25) lies outside it.
    EXPECT_EQ(full.toImage().pixelColor(10, 10), QColor(0x3c, 0x8d, 0x40));
    EXPECT_NE(full.toImage().pixelColor(70, 25), QColor(0x3c, 0x8d, 0x40)) << "drawn in the upper-left 70 %";
}

TEST_F(ResourcePicturesTest, StringsByNumber)
{
    EXPECT_EQ(Module1::LoadResString(107), u"Exit");
    EXPECT_EQ(Module1::LoadResString(143, dll), u"Message");
    EXPECT_TRUE(Module1::LoadResString(9999).isEmpty());
    // Only the shared handle is cleared. A call without a library then finds no string, while dll
    // stays valid for TearDown to free.
    programState().ResourceDllHandle = 0;
    EXPECT_TRUE(Module1::LoadResString(107).isEmpty());
}

TEST_F(ResourcePicturesTest, FitAndCentre)
{
    QWidget w;
    w.resize(100, 50);
    Module1::FitFormToPicture(&w, true); // no picture: only centred
    EXPECT_EQ(w.size(), QSize(100, 50));
    // The centre is taken from the whole screen, not from the area left by panels, and with
    // integer division. On a screen 1024 wide starting at 0, a window 100 wide goes to x = 462.
    EXPECT_EQ(w.pos(), QPoint(screen().x() + (screen().width() - 100) / 2, screen().y() + (screen().height() - 50) / 2));

    // The picture must be set before the fit, which takes the window size from it: 392 by 151
    // replaces the 100 by 50 above.
    Module1::SetFormPicture(&w, Module1::LoadPictureFromResDll(&w, dll, QStringLiteral("MessageBox_Background"), false));
    Module1::FitFormToPicture(&w, true);
    EXPECT_EQ(w.size(), QSize(392, 151));
    EXPECT_EQ(w.pos(), QPoint(screen().x() + (screen().width() - 392) / 2, screen().y() + (screen().height() - 151) / 2));
}

TEST_F(ResourcePicturesTest, FullScreenLayoutCentresTheBackgroundAndMovesEveryControl)
{
    QWidget w;
    auto* background = new QLabel(&w);
    background->setObjectName(QStringLiteral("PictureBackground"));
    QPixmap bg(1024, 768);
    bg.fill(Qt::darkGreen);
    background->setPixmap(bg);
    auto* other = new QLabel(QStringLiteral("control"), &w);
    other->move(10, 20);
    // A child that is not a widget. The layout goes through the children of the window and has to
    // cope with one that has no position.
    auto* timer = new QTimer(&w);
    Q_UNUSED(timer);
    Module1::LayoutFullScreenForm(&w);
    const int dx = (screen().width() - 1024) / 2;
    const int dy = (screen().height() - 768) / 2;
    EXPECT_EQ(background->size(), QSize(1024, 768));
    // Other controls move by the same offset as a picture centred on the screen, so they keep
    // their place on the background. The offset may be negative: on an 800 x 600 screen it is -112
    // and -84, and (10, 20) becomes (-102, -64).
    EXPECT_EQ(other->pos(), QPoint(10 + dx, 20 + dy));
    EXPECT_EQ(background->pos(), QPoint((w.width() - 1024) / 2, (w.height() - 768) / 2));
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(w.palette().color(QPalette::Window), QColor(Qt::black));
}

TEST_F(ResourcePicturesTest, SeventyPercentScalingOnlyInSmallScreenMode)
{
    QWidget w;
    w.resize(400, 200);
    auto* label = new QLabel(QStringLiteral("text"), &w);
    label->setGeometry(100, 50, 200, 40);
    QFont f = label->font();
    f.setPointSizeF(8.25);
    label->setFont(f);
    auto* res = new QLabel(&w);
    res->setObjectName(QStringLiteral("PictureRes"));
    res->setGeometry(0, 0, 50, 50);

    // Ratios have to be stored before ScaleFormControls uses them. This first round runs outside
    // SmallScreenMode and must leave the window as it was, so the second round starts from the
    // same geometry.
    Module1::StoreControlRatios(&w);
    Module1::ScaleFormControls(&w);
    EXPECT_EQ(w.size(), QSize(400, 200)) << "nothing changes outside SmallScreenMode";
    EXPECT_EQ(label->geometry(), QRect(100, 50, 200, 40));

    programState().SmallScreenMode = true;
    Module1::StoreControlRatios(&w);
    // Both labels get an entry, PictureRes too, although it is not scaled later. Entry 0 is the
    // label created first, with 100 / 400 = 0.25 as its left ratio.
    ASSERT_EQ(programState().ControlRatios.size(), 2);
    EXPECT_FLOAT_EQ(programState().ControlRatios[0].LeftRatio, 0.25f);
    Module1::ScaleFormControls(&w);
    EXPECT_EQ(w.size(), QSize(280, 140));
    EXPECT_EQ(label->geometry(), QRect(70, 35, 140, 28));
    // The size is cut to a whole number: 0.7 * 8.25 = 5.775 gives 5. ShrinkSubtitlePicture below
    // does not cut, so 12 becomes 8.4.
    EXPECT_EQ(label->font().pointSizeF(), 5.0) << "Int(0.7 * 8.25)";
    EXPECT_EQ(res->geometry(), QRect(0, 0, 50, 50)) << "PictureRes is never scaled";

    QLabel subtitle;
    subtitle.setGeometry(100, 200, 300, 40);
    QFont sf = subtitle.font();
    sf.setPointSizeF(12);
    subtitle.setFont(sf);
    Module1::ShrinkSubtitlePicture(&subtitle);
    EXPECT_DOUBLE_EQ(subtitle.font().pointSizeF(), 12 * 0.7);
    EXPECT_EQ(subtitle.geometry(), QRect(70, 140, 210, 28));
}

TEST_F(ResourcePicturesTest, ReleaseKeepsElementZeroAndRemovesTheRest)
{
    QWidget w;
    // QPointer turns null when its object is deleted, which lets the test ask about removed
    // buttons without touching freed memory.
    QList<QPointer<Button>> buttons;
    for (int i = 0; i <= 5; ++i) {
        auto* b = new Button(&w);
        b->setIndex(i);
        b->setPicture(QPixmap(10, 10));
        b->setPictureDown(QPixmap(10, 10));
        buttons.append(b);
    }
    auto* loose = new Button(&w); // not in an array
    auto* box = new QLabel(&w);
    box->setPixmap(QPixmap(5, 5));
    auto* bar = new NewVScrollBar(&w);
    bar->setThumbPic(QPixmap(8, 8));
    bar->setNextUpPic(QPixmap(8, 8));
    Module1::SetFormPicture(&w, QPixmap(20, 20));
    // A new widget counts as hidden until it is shown. Without this call the isHidden checks below
    // would hold before anything was released.
    w.show();
    Module1::ReleaseFormPictures(&w);
    // Objects given to deleteLater are destroyed only when such events are delivered. No event
    // loop runs here, so the test delivers them itself before it looks at the pointers.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isHidden());
    EXPECT_TRUE(Module1::FormPicture(&w).isNull());
    ASSERT_TRUE(buttons[0]);
    EXPECT_TRUE(buttons[0]->Picture().isNull());
    EXPECT_TRUE(buttons[0]->PictureDown().isNull());
    EXPECT_TRUE(buttons[0]->isHidden());
    for (int i = 1; i <= 5; ++i)
        EXPECT_FALSE(buttons[i]) << "element " << i;
    // A button without an index is treated like element 0: hidden but not deleted, so the plain
    // pointer is still valid here.
    EXPECT_TRUE(loose->isHidden());
    EXPECT_TRUE(box->pixmap().isNull());
    EXPECT_TRUE(box->isHidden());
    EXPECT_TRUE(bar->isHidden());
    EXPECT_TRUE(bar->ThumbPic().isNull());
    EXPECT_TRUE(bar->NextUpPic().isNull());
}

TEST_F(ResourcePicturesTest, TopmostWithoutActivating)
{
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QWidget w;
    w.setGeometry(50, 60, 200, 100);
    Module1::ShowFormTopmost(&w, false);
    EXPECT_FALSE(w.isVisible());
    Module1::ShowFormTopmost(&w, true);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(w.testAttribute(Qt::WA_ShowWithoutActivating));
    // Changing the flags of a window makes Qt hide it and may move it, so the position and size
    // set before the call are checked again.
    EXPECT_EQ(w.geometry(), QRect(50, 60, 200, 100));
}
