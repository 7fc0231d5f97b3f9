// The combined pack of the demo edition (edition 10, pack 11) as a learner walks it: its own
// resource library and books, the About members, the products, a part of book 2 from the menu and
// the series books it carries, each opened in the real page window.
#include "ShellTestSupport.h"
#include "shell/FormAbout.h"
#include "shell/FormHelp.h"
#include "shell/FormProducts.h"
#include "shell/FormSelectBook.h"

#include "controls/Button.h"
#include "controls/PictureScrollBar.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/windows/FormPopUp.h"
#include "dictionary/FormDic.h"
#include "dictionary/FormQuendaDic.h"
#include "page/FormMain.h"
#include "platform/PeResources.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QApplication>

namespace {

/// What of the page area shows no page, as grabbed: "right 148" when the column 3 pixels inside
/// its right edge, "foot 10" when the row 3 pixels above its foot, is mostly the area's own white
/// (the band a page smaller than the area leaves); empty when the page reaches both edges.
QString blankBand(QWidget* pageArea)
{
    const QImage shown = pageArea->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const auto blank = [&shown](int x, int y) {
        const QRgb c = shown.pixel(x, y);
        return qRed(c) >= 253 && qGreen(c) >= 253 && qBlue(c) >= 253;
    };
    int column = 0, row = 0;
    for (int y = 0; y < shown.height(); ++y)
        column += blank(shown.width() - 4, y) ? 1 : 0;
    for (int x = 0; x < shown.width(); ++x)
        row += blank(x, shown.height() - 4) ? 1 : 0;
    // How far each band reaches in, for the message.
    const auto reach = [&](bool across) {
        int n = 0;
        while (n < (across ? shown.width() : shown.height())
               && (across ? blank(shown.width() - 1 - n, shown.height() / 2) : blank(shown.width() / 2, shown.height() - 1 - n)))
            ++n;
        return n;
    };
    QStringList bands;
    if (column > shown.height() / 4)
        bands << QStringLiteral("right %1").arg(reach(true));
    if (row > shown.width() / 4)
        bands << QStringLiteral("foot %1").arg(reach(false));
    return bands.join(u", ");
}

class CombinedPackDemoTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        const QString edition = QStringLiteral(QUENDA_BINARY_DIR "/demo/content/edition/");
        const QString resources = QStringLiteral(QUENDA_BINARY_DIR "/demo/resources/");
        if (!QDir(edition + "123.tzh/CA1").exists() || !QFile::exists(resources + "CorvaneAll.dll"))
            GTEST_SKIP() << "the demo edition is not built";
        ASSERT_TRUE(useInstalledDemo(dir(), 11, "CorvaneAll.dll", false));
        ProgramState& s = programState();
        s.BookCode = "T0";
        Lock::SaveOptionFlag("OptionBlackBack", true);
        Lock::SaveOptionFlag("ShowHelpMovie", true); // the tutorial question was answered before
        Services::hooks().showMessageForm = [this](const QString& text, int16_t, bool, int16_t, const QString&) -> int16_t {
            shown.append(text + " (" + programState().CurrentPageKey + ")");
            return 1;
        };
        FormMain::install();
        Shell::installStartScreen();
        Services::hooks().showFormSelectBook();
        start = Shell::startScreen();
        ASSERT_NE(start, nullptr);
    }
    void TearDown() override
    {
        delete FormMain::instance();
        Shell::destroyStartScreen();
        FormPopUp::unload();
        if (programState().ResourceDllHandle)
            Platform::freeResourceLibrary(programState().ResourceDllHandle);
        ShellTest::TearDown();
    }
    void press(int index) { QTest::mouseClick(start->ButtonPush[index], Qt::LeftButton, {}, QPoint(30, 12)); }
    /// Presses a book or series button and chooses the menu's item.
    void choose(int button, QMap<int, QAction*> FormPopUp::*items, int item)
    {
        press(button);
        QMenu* menu = start->lastPopup();
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(menu->isVisible());
        (FormPopUp::instance()->*items)[item]->trigger();
        menu->hide();
        QTest::qWait(10);
    }
    void backToStart()
    {
        // The page window's home button: the book closes and the start screen comes back.
        if (FormMain* f = FormMain::instance())
            f->ButtonControl_Click(0);
        QTest::qWait(10);
        EXPECT_TRUE(start->isVisible());
    }
    void screenshot(QWidget* w, const QString& name)
    {
        QDir().mkpath(QUENDA_BINARY_DIR "/screens");
        w->grab().save(QStringLiteral(QUENDA_BINARY_DIR "/screens/") + name + ".png");
    }

    FormSelectBook* start = nullptr;
    QStringList shown;
};

} // namespace

TEST_F(CombinedPackDemoTest, AboutMembersAndProducts)
{
    screenshot(start, "combined_pack_start_demo");
    EXPECT_TRUE(whileModal([&] { press(4); }, [&](QWidget* w) {
        auto* about = qobject_cast<FormAbout*>(w);
        ASSERT_NE(about, nullptr);
        EXPECT_EQ(about->look(), Shell::AboutLook::Corvane);
        // The pointer over the third member (a move event as the window system sends it).
        QMouseEvent move(QEvent::MouseMove, QPointF(20, 20), about->MyButtons[2]->mapToGlobal(QPointF(20, 20)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(about->MyButtons[2], &move);
        EXPECT_TRUE(about->PictureInfo->isVisible());
        EXPECT_FALSE(about->PictureInfo->pixmap().isNull()) << "the Designer's information picture";
        screenshot(about, "about_corvane_demo");
        QTest::keyClick(about, Qt::Key_Escape);
    }));
    Shell::setProductRandom([] { return 0.0; });
    EXPECT_TRUE(whileModal([&] { press(7); }, [&](QWidget* w) {
        auto* products = qobject_cast<FormProducts*>(w);
        ASSERT_NE(products, nullptr);
        int visible = 0;
        for (int i = 0; i <= 32; ++i)
            visible += products->MyButtons[i]->isVisible() && !products->MyButtons[i]->Picture().isNull() ? 1 : 0;
        EXPECT_EQ(visible, 33);
        QTest::mouseClick(products->MyButtons[23], Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(products->lastPicture(), 20);
        screenshot(products, "products_demo");
        QTest::mouseClick(products->MyButtons[33], Qt::LeftButton, {}, QPoint(5, 5));
    }));
    Shell::setProductRandom({});
}

TEST_F(CombinedPackDemoTest, BookTwoPartOneAndTheSeriesOpenInThePageWindow)
{
    choose(2, &FormPopUp::Parts, 1);
    FormMain* f = FormMain::instance();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(programState().CurrentPageKey, "T2UAAq01");
    EXPECT_EQ(programState().XmlFileName, "Book2.xml");
    screenshot(f, "combined_pack_book2_part1");
    backToStart();

    choose(12, &FormPopUp::Harrowgate, 1);
    EXPECT_EQ(programState().CurrentPageKey, "H1UAAq01");
    EXPECT_EQ(programState().XmlFileName, "H1.xml");
    backToStart();

    choose(14, &FormPopUp::Wordhaven, 3);
    EXPECT_EQ(programState().CurrentPageKey, "W3UAAAq01");
    EXPECT_EQ(programState().FirstUnitNumber, 1);
    screenshot(FormMain::instance(), "combined_pack_wordhaven3");
    backToStart();

    choose(15, &FormPopUp::Session, 5);
    EXPECT_EQ(programState().CurrentPageKey, "CA1U05L01");
    screenshot(FormMain::instance(), "combined_pack_cadencia5");
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
}

// The combined pack's page window is the 1024-pixel one: its page area (908 pixels wide) is filled
// by the page on every kind of page a learner meets there, the book's pages, its Work Book and the
// series books' pages, with no blank band right of or below the page.
TEST_F(CombinedPackDemoTest, PagesFillThePageAreaOfTheWidePageWindow)
{
    choose(2, &FormPopUp::Parts, 1);
    FormMain* f = FormMain::instance();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->PictureMain->width(), 908);
    for (const char* key : {"T2UAAq01", "T2U01L01", "T2U01W01", "T2U04L01"}) {
        SCOPED_TRACE(key);
        f->SetCurrentUnitLessonPartAndPage(QString::fromLatin1(key), 0, 0, true);
        ASSERT_EQ(programState().CurrentPageKey, key);
        EXPECT_EQ(blankBand(f->PictureMain).toStdString(), "") << key;
    }
    screenshot(f, "combined_pack_book2_unit4");
    backToStart();
    struct Series {
        int button;
        QMap<int, QAction*> FormPopUp::*items;
        int item;
    };
    for (const Series& c : {Series{14, &FormPopUp::Wordhaven, 3}, Series{13, &FormPopUp::Larkspur, 1},
                            Series{12, &FormPopUp::Harrowgate, 1}, Series{15, &FormPopUp::Session, 5}}) {
        choose(c.button, c.items, c.item);
        f = FormMain::instance();
        ASSERT_NE(f, nullptr);
        SCOPED_TRACE(programState().CurrentPageKey.toStdString());
        EXPECT_EQ(blankBand(f->PictureMain).toStdString(), "");
        f->ButtonUnitnavigator_Click(2); // a unit's page of the long book
        EXPECT_EQ(blankBand(f->PictureMain).toStdString(), "") << programState().CurrentPageKey.toStdString();
        screenshot(f, QStringLiteral("combined_pack_page_area_%1").arg(programState().BookCode));
        backToStart();
    }
}

TEST_F(CombinedPackDemoTest, SeriesBooksWalkNextUnitToTheirLastUnit)
{
    // Each series book from its menu, walked with the next-unit button as a learner walks it: every
    // unit's lesson page opens, up to the book's last unit, where the button stays.
    Services::hooks().plainMessageBox = [this](const QString& text) { shown.append(text); };
    Lock::SaveOptionFlag("Transition", true); // transitions off (the option is stored inverted): 262 pages
    struct Case {
        int button;
        QMap<int, QAction*> FormPopUp::*items;
        int item;
        const char* book;
        int lastUnit;
        int digits;
        bool opensInUnit; ///< the course opens at its session, the books at their start page
    };
    const Case cases[] = {
        {12, &FormPopUp::Harrowgate, 1, "H1", 24, 2, false}, {12, &FormPopUp::Harrowgate, 2, "H2", 24, 2, false},
        {12, &FormPopUp::Harrowgate, 3, "H3", 24, 2, false}, {13, &FormPopUp::Larkspur, 1, "L1", 15, 2, false},
        {14, &FormPopUp::Wordhaven, 1, "W1", 60, 2, false},  {14, &FormPopUp::Wordhaven, 3, "W3", 100, 3, false},
        {15, &FormPopUp::Session, 1, "CA1", 15, 2, true},
    };
    ProgramState& s = programState();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.book);
        shown.clear();
        choose(c.button, c.items, c.item);
        FormMain* f = FormMain::instance();
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(s.BookCode, c.book);
        if (!c.opensInUnit)
            f->ButtonUnitnavigator_Click(2); // from the start page on to the first unit
        QStringList opened{s.CurrentPageKey};
        for (int guard = 0; guard < c.lastUnit + 2; ++guard) {
            f->ButtonUnitnavigator_Click(2);
            if (s.CurrentPageKey == opened.last())
                break;
            opened << s.CurrentPageKey;
        }
        QStringList expected;
        for (int unit = 1; unit <= c.lastUnit; ++unit)
            expected << QString::fromLatin1(c.book) + QStringLiteral("U%1L01").arg(unit, c.digits, 10, QLatin1Char('0'));
        EXPECT_EQ(opened, expected);
        EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
        backToStart();
    }
}

TEST_F(CombinedPackDemoTest, SeriesEditionsOnTheirOwn)
{
    struct Case { int32_t edition; const char* dll; int button; const char* page; };
    const Case cases[] = {{11, "Harrowgate.dll", 1, "H1UAAq01"}, {20, "Larkspur.dll", 1, "L1UAAq01"},
                          {19, "Wordhaven.dll", 3, "W3UAAAq01"}};
    for (const Case& c : cases) {
        Shell::destroyStartScreen();
        delete FormMain::instance();
        ProgramState& s = programState();
        Platform::freeResourceLibrary(s.ResourceDllHandle);
        s.EditionNumber = c.edition;
        s.PackNumber = 0;
        s.ResourceDllName = c.dll;
        s.ResourceDllHandle = Platform::loadResourceLibrary(QStringLiteral(QUENDA_BINARY_DIR "/demo/resources/") + c.dll);
        ASSERT_NE(s.ResourceDllHandle, 0) << c.dll;
        Services::hooks().showFormSelectBook();
        start = Shell::startScreen();
        ASSERT_NE(start, nullptr);
        ASSERT_TRUE(start->ButtonPush.contains(c.button)) << c.edition;
        EXPECT_TRUE(start->ButtonPush[c.button]->isVisible());
        press(c.button);
        ASSERT_NE(FormMain::instance(), nullptr) << c.edition;
        EXPECT_EQ(s.CurrentPageKey, c.page) << c.edition;
        EXPECT_TRUE(s.XmlFileName.isEmpty()) << "no score document outside the combined pack";
        backToStart();
    }
    // Larkspur's product list is a help picture of its own.
    Shell::destroyStartScreen();
    Platform::freeResourceLibrary(programState().ResourceDllHandle);
    programState().EditionNumber = 20;
    programState().ResourceDllHandle =
        Platform::loadResourceLibrary(QStringLiteral(QUENDA_BINARY_DIR "/demo/resources/Larkspur.dll"));
    Services::hooks().showFormSelectBook();
    start = Shell::startScreen();
    EXPECT_TRUE(whileModal([&] { press(11); }, [&](QWidget* w) {
        auto* help = qobject_cast<FormHelp*>(w);
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->helpPicture().height(), 1200) << "the demo's \"Products\" picture";
    }));
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
}

// Edition 11 on its own opens the small dictionary from the page window's dictionary button (it
// does not use the full one), in the small window's own pictures; with the full dictionary set the
// same button opens the full one.
TEST_F(CombinedPackDemoTest, DictionaryButtonOfEditionElevenChoosesTheSmallWindow)
{
    Dictionary::install(); // the program's dictionary windows behind the page window's button
    Shell::destroyStartScreen();
    ProgramState& s = programState();
    Platform::freeResourceLibrary(s.ResourceDllHandle);
    s.EditionNumber = 11;
    s.PackNumber = 0;
    s.ResourceDllName = "Harrowgate.dll";
    s.ResourceDllHandle = Platform::loadResourceLibrary(QStringLiteral(QUENDA_BINARY_DIR "/demo/resources/Harrowgate.dll"));
    ASSERT_NE(s.ResourceDllHandle, 0);
    Services::hooks().showFormSelectBook();
    start = Shell::startScreen();
    ASSERT_NE(start, nullptr);
    press(1);
    FormMain* f = FormMain::instance();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->ButtonControl.contains(2));
    ASSERT_TRUE(f->ButtonControl[2]->isVisible());
    const struct {
        bool full;
        const char* window;
    } cases[] = {{false, "FormDic"}, {true, "FormQuendaDic"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        s.UseFullDictionary = c.full;
        bool came = whileModal([&] { QTest::mouseClick(f->ButtonControl[2], Qt::LeftButton); }, [&](QWidget* w) {
            EXPECT_EQ(w->objectName(), QString::fromLatin1(c.window));
            auto* dic = qobject_cast<FormDic*>(w);
            if (!dic)
                return;
            // The small window's 401 x 310 background, its exit button and its top-right "X" inside it.
            EXPECT_EQ(dic->size(), QSize(401, 310));
            ASSERT_EQ(dic->MyButtons.size(), 2);
            for (Button* b : dic->MyButtons) {
                EXPECT_TRUE(b->isVisible());
                EXPECT_TRUE(dic->rect().contains(b->geometry())) << b->geometry().x() << "," << b->geometry().y();
            }
            EXPECT_EQ(dic->MyButtons[1]->geometry(), QRect(383, 0, 18, 18)) << "the exit at the top right";
            EXPECT_EQ(dic->MyButtons[0]->size(), QSize(115, 26));
            screenshot(dic, "edition11_small_dictionary");
            // Its exit button closes it.
            QTest::mouseClick(dic->MyButtons[1], Qt::LeftButton);
            EXPECT_FALSE(dic->isVisible());
        });
        EXPECT_TRUE(came);
    }
    backToStart();
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
}

TEST_F(CombinedPackDemoTest, CorvaneLookInTheWideWindow)
{
    // The combined pack's normal window is the 1024-pixel one: the Corvane look's tool column, audio
    // row, history buttons and volume bar stand inside it.
    programState().LayoutMode = 1;
    programState().FlipPageButtonVisible = true;
    programState().TranslateButtonPos = {0, 0};
    choose(2, &FormPopUp::Parts, 1);
    FormMain* f = FormMain::instance();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->size(), QSize(1024, 768));
    const QRect window = f->rect();
    for (QWidget* w : {static_cast<QWidget*>(f->ButtonTools[0]), static_cast<QWidget*>(f->ButtonTools[6]),
                       static_cast<QWidget*>(f->ButtonPrint), static_cast<QWidget*>(f->ButtonControl[3]),
                       static_cast<QWidget*>(f->ButtonNavigate[2]), static_cast<QWidget*>(f->ButtonShowHelp[0]),
                       static_cast<QWidget*>(f->ButtonFlip)}) {
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
        EXPECT_TRUE(window.contains(w->geometry())) << w->objectName().toStdString();
        EXPECT_GT(w->width(), 2) << w->objectName().toStdString();
    }
    EXPECT_EQ(f->ButtonTools[0]->pos(), QPoint(950, 137));
    EXPECT_FALSE(f->ButtonNavigate[0]->isEnabled());
    screenshot(f, "combined_pack_book2_part1_wide");
    backToStart();
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
}
