/*
 * Checks the splash screen in its two kinds, chosen by the pack number in the shared program
 * state: a plain rectangular card and a logo window cut to the logo's outline. The tests set that
 * state first, then build the form from a painted pixmap or from a resource library built on the
 * spot. Timer handlers are mostly called directly, so fading and closing are checked without real
 * waiting. A hook counts openings of the start screen, which tells a plain splash's close from a
 * logo splash's.
 */
#include "TestEnv.h"
#include "core/windows/FormSplash.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "core/Services.h"
#include "platform/PeResources.h"
#include "tests/platform/PeTestFiles.h"

#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QTimer>

class SplashTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        programState().EditionNumber = 10;
        // Pack 3 gives the plain splash; tests of the logo kind switch to pack 6 before
        // constructing the form.
        programState().PackNumber = 3;
        // Stands in for the start screen, so closing a splash only raises the counter.
        Services::hooks().showFormSelectBook = [this] { ++startScreens; };
    }

    // A white card with a red disc: the logo's outline is the disc.
    static QPixmap logo()
    {
        QPixmap p(80, 60);
        p.fill(Qt::white);
        QPainter painter(&p);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(200, 30, 30));
        painter.drawEllipse(QRect(10, 5, 60, 50));
        painter.setPen(Qt::yellow);
        // Lettering inside the disc gives the pixel comparison more to match than one flat colour.
        painter.drawText(QRect(10, 5, 60, 50), Qt::AlignCenter, "Logo");
        return p;
    }

    static QPixmap card()
    {
        QPixmap p(200, 120);
        p.fill(QColor(30, 60, 120));
        QPainter painter(&p);
        painter.setPen(Qt::white);
        painter.drawText(p.rect(), Qt::AlignCenter, "Splash");
        return p;
    }

    void saveScreenshot(QWidget& w, const QString& name)
    {
        const QString folder = QStringLiteral(QUENDA_BINARY_DIR "/screenshots/");
        // Saving an image does not create missing folders.
        QDir().mkpath(folder);
        // A failed ASSERT returns from this helper only; the calling test carries on, marked as
        // failed.
        ASSERT_TRUE(w.grab().save(folder + name));
    }

    int startScreens = 0;
};

TEST_F(SplashTest, OpacityPulsesBetweenZeroAnd250)
{
    FormSplash splash(card(), nullptr);
    // tick -> opacity after it
    const QList<std::pair<int, int>> expected = {{1, 10}, {25, 250}, {26, 250}, {27, 240},
                                                 {51, 0},  {52, 0},   {53, 10}};
    int tick = 0;
    for (const auto& [at, opacity] : expected) {
        // The tick count carries over between checkpoints, so going from 1 to 25 makes 24 calls.
        while (tick < at) {
            splash.Timer2_Timer();
            ++tick;
        }
        EXPECT_EQ(splash.Opacity(), opacity) << "tick " << at;
    }
    EXPECT_EQ(splash.Timer2->interval(), 10);
}

TEST_F(SplashTest, ClosesOnceByTimerClickOrEscapeAndOpensTheStartScreen)
{
    for (const char* how : {"timer", "click", "escape"}) {
        // Reset for each way of closing, so the expected count is 1 per splash rather than a
        // running total.
        startScreens = 0;
        FormSplash splash(card(), nullptr);
        splash.show();
        EXPECT_EQ(splash.Timer1->interval(), 4000);
        EXPECT_EQ(splash.size(), QSize(200, 120));
        if (QString(how) == "timer")
            splash.Timer1_Timer();
        else if (QString(how) == "click")
            QTest::mouseClick(&splash, Qt::LeftButton, {}, QPoint(20, 20));
        else
            QTest::keyClick(&splash, Qt::Key_Escape);
        EXPECT_FALSE(splash.isVisible()) << how;
        splash.Timer1_Timer(); // a late tick changes nothing
        EXPECT_EQ(startScreens, 1) << how;
    }
}

TEST_F(SplashTest, LogoSplashTakesTheLogoOutlineAndLetsTheSetupOpenTheStartScreen)
{
    programState().PackNumber = 6; // a Corvane pack
    ASSERT_TRUE(FormSplash::IsLogoSplash());
    FormSplash splash(logo(), nullptr);
    EXPECT_EQ(splash.Timer1->interval(), 8000);
    EXPECT_EQ(splash.Opacity(), 0);
    EXPECT_EQ(splash.size(), QSize(80, 60));
    const QRegion shape = splash.mask();
    // The disc fills x 10 to 69 and y 5 to 54: (40, 30) is near its centre, the two points below
    // lie on the white card.
    EXPECT_TRUE(shape.contains(QPoint(40, 30)));
    EXPECT_FALSE(shape.contains(QPoint(1, 1)));
    EXPECT_FALSE(shape.contains(QPoint(78, 58)));
    ASSERT_NE(splash.picMainSkin, nullptr);

    // Modal, as the setup shows it: a click on the logo ends the wait.
    QTimer::singleShot(20, [&] { QTest::mouseClick(splash.picMainSkin, Qt::LeftButton, {}, QPoint(40, 30)); });
    // Blocks until the dialog closes, so the click has to be queued beforehand; it arrives inside
    // this modal loop, long before the 8000 ms timer.
    splash.exec();
    EXPECT_EQ(startScreens, 0);
}

TEST_F(SplashTest, RegionSkipsTheCornerColour)
{
    QPixmap p(4, 2);
    p.fill(Qt::black);
    // The temporary painter ends with this statement, so the pixmap is finished before it is read.
    QPainter(&p).fillRect(QRect(1, 0, 2, 1), Qt::green);
    const QRegion r = FormSplash::RegionFromPicture(p);
    EXPECT_EQ(r, QRegion(QRect(1, 0, 2, 1)));
    EXPECT_TRUE(FormSplash::RegionFromPicture(QPixmap()).isEmpty());
}

TEST_F(SplashTest, BothKindsShowTheirPicture)
{
    // QImage equality also compares formats, so both sides are brought to one without alpha.
    auto rgb = [](const QPixmap& p) { return p.toImage().convertToFormat(QImage::Format_RGB32); };
    FormSplash plain(card(), nullptr);
    plain.show();
    saveScreenshot(plain, "splash_plain.png");
    EXPECT_EQ(rgb(plain.grab()), rgb(card()));

    // The logo splash shows the logo inside its outline: the disc, not the white card around it.
    programState().PackNumber = 6;
    FormSplash logoSplash(logo(), nullptr);
    logoSplash.show();
    saveScreenshot(logoSplash, "splash_logo.png");
    const QImage shot = rgb(logoSplash.grab()), want = rgb(logo());
    ASSERT_EQ(shot.size(), want.size());
    EXPECT_TRUE(QRect(10, 5, 60, 50).contains(logoSplash.mask().boundingRect()));
    EXPECT_FALSE(logoSplash.mask().contains(QPoint(2, 2)));
    int inside = 0;
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x)
            if (logoSplash.mask().contains(QPoint(x, y))) {
                ++inside;
                EXPECT_EQ(shot.pixel(x, y), want.pixel(x, y)) << x << "," << y;
            }
    // An empty mask would pass the loop without comparing anything. The disc covers about 2356
    // pixels (60 * 50 * pi / 4), well over the 1500 asked for.
    EXPECT_GT(inside, 60 * 50 / 2);
}

TEST_F(SplashTest, TakesTheEditionsSplashPictureFromItsResourceLibrary)
{
    if (!PeTest::haveMingw())
        GTEST_SKIP() << "the MinGW binutils build the test library";
    ASSERT_TRUE(card().toImage().save(dir() + "persian.bmp"));
    // The resource script names the bitmap by a relative path, so it was saved in the folder
    // handed to the build.
    const QByteArray bytes = PeTest::buildDll(dir(), "Persian BITMAP \"persian.bmp\"\n");
    ASSERT_FALSE(bytes.isEmpty());
    const QString path = writeFile("Splash.dll", bytes);
    const intptr_t dll = Platform::loadResourceLibrary(path);
    ASSERT_NE(dll, 0);
    programState().ResourceDllHandle = dll;
    {
        // Built without a pixmap, the form takes its picture from the library in
        // ResourceDllHandle, which must therefore be set first.
        FormSplash splash;
        EXPECT_EQ(splash.size(), QSize(200, 120));
        EXPECT_FALSE(Module1::FormPicture(&splash).isNull());
        splash.show();
        saveScreenshot(splash, "splash_from_library.png");
    }
    // The library has no logo: the logo splash shows nothing and keeps a plain outline.
    programState().PackNumber = 6;
    FormSplash logoSplash;
    EXPECT_TRUE(logoSplash.mask().isEmpty());
    Platform::freeResourceLibrary(dll);
}
