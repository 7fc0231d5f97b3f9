#include "TestEnv.h"
#include "controls/TabButton.h"

#include <QSignalSpy>
#include <QTest>

namespace {

class TabButtonTest : public QuendaTest {
protected:
    /// A strip of `total` tabs, 320 x 120, black captions on a light face, painted once.
    std::unique_ptr<TabButton> strip(int total)
    {
        auto t = std::make_unique<TabButton>();
        t->setBackColor(0xE0E0E0);
        t->setForeColor(0x000000);
        t->setTabTotal(uint8_t(total));
        const char* names[] = {"", "General", "Sound", "Page", "Help", "More"};
        for (int i = 1; i <= total && i <= 5; ++i)
            t->SetCaption(uint8_t(i), names[i]);
        t->resize(320, 120);
        return t;
    }
    static QRgb px(const TabButton& t, int x, int y) { return t.surface().pixel(x, y) & 0xffffff; }
};

constexpr QRgb kBlack = 0x000000, kWhite = 0xffffff, kGrey = 0x808080, kBack = 0xe0e0e0;

TEST_F(TabButtonTest, TabPrintChoosesTheTabUnderX)
{
    struct Case { int total; int x; int expected; } cases[] = {
        {4, 0, 1},   {4, 62, 1},  {4, 63, 2},  {4, 125, 2},  {4, 189, 4},
        {4, 251, 4}, {4, 252, 0}, {1, 63, 0},  {1, 10, 1},   {4, -5, 1},
    };
    for (const auto& c : cases) {
        auto t = strip(c.total);
        EXPECT_EQ(t->TabPrint(int16_t(c.x), 0), c.expected) << "total " << c.total << " x " << c.x;
        if (c.expected != 0)
            EXPECT_EQ(t->TabCurrent(), c.expected);
    }
}

TEST_F(TabButtonTest, RaisedTabIsOpenBelowAndNeighboursJoinIt)
{
    auto t = strip(3);
    t->TabPrint(70, 5); // tab 2 raised, tab 1 its first left neighbour, tab 3 its right neighbour
    // Tab 2 (x 63..125): no bottom lines, left edge reaches y 3, chamfer one pixel higher.
    EXPECT_EQ(px(*t, 63 + 30, 30), kBack);
    EXPECT_EQ(px(*t, 63 + 30, 29), kBack);
    EXPECT_EQ(px(*t, 63, 4), kBlack);
    EXPECT_EQ(px(*t, 63, 3), kBack); // a line's end point is not set
    EXPECT_EQ(px(*t, 63 + 1, 10), kWhite);
    EXPECT_EQ(px(*t, 63 + 2, 4), kWhite); // white diagonal of the raised chamfer
    // Tab 1: plain chamfer (column 1 black at y 4 and 5) and the join rising to the raised tab.
    EXPECT_EQ(px(*t, 1, 4), kBlack);
    EXPECT_EQ(px(*t, 1, 3), kBack);
    EXPECT_EQ(px(*t, 30, 30), kBlack);
    EXPECT_EQ(px(*t, 30, 29), kWhite);
    // Tab 3 (x 126..): bottom lines start at x+3, join from (x, 27); as the last tab it carries
    // the strip's base line on to the right.
    EXPECT_EQ(px(*t, 126 + 1, 27), kWhite);
    EXPECT_EQ(px(*t, 126 + 10, 30), kBlack);
    EXPECT_EQ(px(*t, 126 + 10, 31), kGrey);
    EXPECT_EQ(px(*t, 300, 30), kBlack);
    EXPECT_EQ(px(*t, 300, 31), kGrey);
}

TEST_F(TabButtonTest, PlainTabHasItsBottomAndOnlyTabIsLastSelected)
{
    auto t = strip(3);
    t->TabPrint(1, 1); // tab 1 raised: tab 3 is plain
    EXPECT_EQ(px(*t, 126 + 30, 29), kWhite);
    EXPECT_EQ(px(*t, 126 + 30, 30), kBlack);
    EXPECT_EQ(px(*t, 126 + 30, 31), kGrey);
    EXPECT_EQ(px(*t, 1, 30), kWhite); // first selected: white left edge runs down to 31

    auto one = strip(1);
    EXPECT_EQ(one->TabPrint(10, 1), 1);
    EXPECT_EQ(px(*one, 30, 30), kBack);  // raised, open below
    EXPECT_EQ(px(*one, 64, 28), kBlack); // the foot
    EXPECT_EQ(px(*one, 62, 27), kGrey);
    EXPECT_EQ(px(*one, 100, 30), kBlack); // base line from x+66
}

TEST_F(TabButtonTest, PageFrameLinesFollowTheBoxSize)
{
    auto t = strip(2);
    t->TabPrint(1, 1);
    const int W = 320, H = 120;
    EXPECT_EQ(px(*t, 0, 60), kBlack);
    EXPECT_EQ(px(*t, W - 1, 60), kBlack);
    EXPECT_EQ(px(*t, W - 2, 60), kGrey);
    EXPECT_EQ(px(*t, 100, H - 1), kBlack);
    EXPECT_EQ(px(*t, 100, H - 2), kGrey);
    EXPECT_EQ(px(*t, 100, 60), kBack);
}

TEST_F(TabButtonTest, PressesRaiseTabClickExceptOnDisabledTabs)
{
    auto t = strip(4);
    t->SetDisable(3);
    t->TabPrint(1, 1);
    QSignalSpy clicks(t.get(), &TabButton::TabClick);

    QTest::mouseClick(t.get(), Qt::LeftButton, {}, QPoint(70, 10));
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks.takeFirst().at(0).value<uint8_t>(), 2);
    EXPECT_EQ(t->TabCurrent(), 2);

    const QImage before = t->surface();
    QTest::mouseClick(t.get(), Qt::RightButton, {}, QPoint(130, 10)); // disabled tab 3, any button
    EXPECT_TRUE(clicks.isEmpty());
    EXPECT_EQ(t->TabCurrent(), 2);
    EXPECT_EQ(t->surface(), before);

    QTest::mouseClick(t.get(), Qt::LeftButton, {}, QPoint(70, 50)); // below the row
    QTest::mouseClick(t.get(), Qt::LeftButton, {}, QPoint(300, 10)); // beyond the last tab
    ASSERT_EQ(clicks.size(), 2);
    EXPECT_EQ(clicks.at(0).at(0).value<uint8_t>(), 0);
    EXPECT_EQ(clicks.at(1).at(0).value<uint8_t>(), 0);
    EXPECT_EQ(t->TabCurrent(), 2);
}

TEST_F(TabButtonTest, DisabledCaptionIsGreyAndLaterCaptionsKeepTheForeColour)
{
    auto t = strip(4);
    t->SetDisable(2);
    t->TabPrint(1, 1);
    auto darkest = [&](int tab) {
        int best = 255;
        for (int y = 8; y < 26; ++y)
            for (int x = (tab - 1) * 63 + 6; x < tab * 63 - 6; ++x)
                best = std::min(best, qGray(t->surface().pixel(x, y)));
        return best;
    };
    EXPECT_GE(darkest(2), 150);
    EXPECT_LE(darkest(3), 80);
    EXPECT_LE(darkest(4), 80);
}

TEST_F(TabButtonTest, ACaptionWiderThanItsTabWrapsWithinIt)
{
    auto t = strip(3);
    t->SetCaption(1, QString());
    t->SetCaption(2, QStringLiteral("Shift Script Goftari"));
    t->SetCaption(3, QString());
    t->TabPrint(70, 1); // the long caption's tab raised (bold)
    // No ink of the caption inside its neighbours' faces, left and right.
    for (const int left : {0, 2 * TabButton::CellWidth})
        for (int y = 8; y < TabButton::RowHeight - 4; ++y)
            for (int x = left + 8; x < left + TabButton::CellWidth - 8; ++x)
                ASSERT_EQ(px(*t, x, y), kBack) << "caption ink at " << x << "," << y;
    // The caption is there, in its own tab.
    int ink = 0;
    for (int y = 2; y < TabButton::RowHeight; ++y)
        for (int x = TabButton::CellWidth + 6; x < 2 * TabButton::CellWidth - 6; ++x)
            ink += qGray(t->surface().pixel(x, y)) < 100;
    EXPECT_GT(ink, 20);
}

TEST_F(TabButtonTest, ResizeRaisesTheFirstTab)
{
    auto t = strip(3);
    t->show();
    t->TabPrint(140, 1);
    EXPECT_EQ(t->TabCurrent(), 3);
    t->resize(300, 100);
    EXPECT_EQ(t->TabCurrent(), 1);
}

TEST_F(TabButtonTest, CaptionsSetBeforeTabTotalGrowToTheStoredTotal)
{
    TabButton t;
    t.setTabTotal(3);
    TabButton fresh;
    EXPECT_FALSE(fresh.SetCaption(1, "x")); // no tabs yet: nothing to grow to
    EXPECT_TRUE(t.SetCaption(3, "Help"));
    EXPECT_EQ(t.Caption(3), "Help");
    EXPECT_FALSE(t.SetCaption(4, "Beyond"));
    t.setTabTotal(2); // shrinking keeps the lower captions
    t.setTabTotal(3);
    EXPECT_EQ(t.Caption(3), "");
}

TEST_F(TabButtonTest, TheShownWindowKeepsTheRaisedTab)
{
    auto t = strip(5);
    t->SetCaption(2, "Sound\nfiles");
    t->SetDisable(4);
    t->show();
    t->TabPrint(130, 1);
    const QImage shot = t->grab().toImage().convertToFormat(QImage::Format_RGB32);
    shot.save(QString(QUENDA_BINARY_DIR) + "/tab_button.png");
    ASSERT_EQ(shot.size(), QSize(320, 120));
    // A repaint shows the drawing box with tab 3 still raised: open below, tab 1 closed.
    EXPECT_EQ(t->TabCurrent(), 3);
    EXPECT_EQ(shot, t->surface().convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(shot.pixel(126 + 30, 30) & 0xffffff, kBack);
    EXPECT_EQ(shot.pixel(30, 30) & 0xffffff, kBlack);
}

} // namespace

namespace {

TEST_F(TabButtonTest, StoredSettingsRoundTripAndDefaultsAreNotWritten)
{
    QWidget window;
    auto* t = new TabButton(&window);
    t->setTabTotal(4);
    t->setTabCurrent(2);
    t->setForeColor(0x0000FF);
    t->setRightToLeft(true);
    PropertyBag bag;
    t->writeProperties(bag);
    EXPECT_FALSE(bag.contains("BackColor"));
    EXPECT_FALSE(bag.contains("Font")); // the container's font
    EXPECT_FALSE(bag.contains("TabWidth"));
    EXPECT_TRUE(bag.contains("fontsize")); // its write default is 0
    EXPECT_EQ(bag.keys().indexOf("ForeColor"), 0);
    EXPECT_LT(bag.keys().indexOf("RightToLeft"), bag.keys().indexOf("TabTotal"));

    TabButton copy;
    copy.readProperties(bag);
    EXPECT_EQ(copy.TabTotal(), 4);
    EXPECT_EQ(copy.TabCurrent(), 2);
    EXPECT_EQ(copy.ForeColor(), 0x0000FFu);
    EXPECT_TRUE(copy.RightToLeft());
    EXPECT_TRUE(copy.SetCaption(3, "x")); // the first caption grows the list to the stored TabTotal
    EXPECT_EQ(copy.Caption(3), "x");

    TabButton blank; // absent keys: Arial 10, no tabs
    blank.readProperties(PropertyBag());
    EXPECT_EQ(blank.FontName(), "Arial");
    EXPECT_DOUBLE_EQ(blank.FontSize(), 10.0);
    EXPECT_EQ(blank.TabTotal(), 0);
}

} // namespace

TEST_F(TabButtonTest, LongCaptionsStayWholeWithinTheirTabsFace)
{
    // The settings window's tabs: 11-pixel captions that wrap to three lines, or hold a word wider
    // than the tab. Raised (bold) or not, none reaches the strip's top, the tab's foot or its sides.
    const char* captions[] = {"Backup and Restore", "Speech Recognition", "Voice Commands"};
    for (const char* caption : captions)
        for (const bool raised : {false, true}) {
            SCOPED_TRACE(std::string(caption) + (raised ? " raised" : ""));
            auto t = strip(3);
            QFont f(QStringLiteral("Liberation Sans"));
            f.setPixelSize(11);
            t->setFont(f);
            t->setForeColor(0x0000FF); // red: the only red on the strip is the caption's
            t->SetCaption(1, QString());
            t->SetCaption(2, QString::fromLatin1(caption));
            t->SetCaption(3, QString());
            t->TabPrint(int16_t(raised ? 70 : 1), 1);
            const int left = TabButton::CellWidth;
            int ink = 0;
            for (int y = 0; y < TabButton::RowHeight + 2; ++y)
                for (int x = left - 4; x < left + TabButton::CellWidth + 4; ++x) {
                    const QRgb c = t->surface().pixel(x, y);
                    if (qRed(c) < qGreen(c) + 60 || qRed(c) < qBlue(c) + 60)
                        continue;
                    ++ink;
                    EXPECT_TRUE(y >= 2 && y < TabButton::RowHeight - 3 && x >= left + 2
                                && x < left + TabButton::CellWidth - 2)
                        << "caption ink at " << x << "," << y;
                }
            EXPECT_GT(ink, 20);
        }
}
