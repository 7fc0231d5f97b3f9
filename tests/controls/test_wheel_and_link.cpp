/*
 * Sends Qt events straight to a MouseWheel hook and to the window it was built on, and reads the
 * results from signal spies, the hook's getters and the window's own counter. The link half swaps
 * the opener of InternetNavigator1 for one that appends to a list, so what was handed on can be
 * compared with what NavigateToURL returned. Its messages are collected through the message form
 * hook. The opener is set by a static call and captures the fixture, so SetUp and TearDown have to
 * stay a pair.
 */
#include "TestEnv.h"
#include "controls/InternetNavigator1.h"
#include "core/Services.h"
#include "controls/MouseWheel.h"
#include "core/ProgramState.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

namespace {

/// A holding window that counts the wheel events it handles itself.
class Window : public QWidget {
public:
    int wheels = 0;

protected:
    void wheelEvent(QWheelEvent* e) override
    {
        ++wheels;
        e->accept();
    }
};

void turn(QWidget* target, int delta)
{
    // The turn travels in the angle delta, where 120 is one notch of an ordinary wheel; the pixel
    // delta stays null. sendEvent delivers before it returns, so callers can check results on the
    // next line without running an event loop.
    QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &e);
}

using MouseWheelTest = QuendaTest;

TEST_F(MouseWheelTest, WheelDistanceIsWholeNotchesTruncatedTowardsZero)
{
    Window w;
    auto* hook = new MouseWheel(&w);
    QSignalSpy spy(hook, &MouseWheel::MouseWheelEvent);
    // Division drops the fraction on both sides of zero: 359 / 120 gives 2 and -60 / 120 gives 0,
    // not -1. Turns shorter than a notch are still expected to emit the signal, with distance 0.
    const std::pair<int, int> cases[] = {{120, 1}, {240, 2}, {60, 0}, {-120, -1}, {-60, 0}, {359, 2}, {-360, -3}};
    for (auto [delta, distance] : cases) {
        turn(&w, delta);
        // takeFirst below needs an entry, so a missing signal has to stop the test here. Taking
        // the entry out also leaves the spy empty for the next delta.
        ASSERT_FALSE(spy.isEmpty()) << delta;
        EXPECT_EQ(spy.takeFirst().at(0).toInt(), distance) << delta;
        // The raw delta stays readable next to the rounded distance: after 359 the signal carries
        // 2 and lastDelta() gives 359.
        EXPECT_EQ(hook->lastDelta(), delta);
    }
    EXPECT_EQ(w.wheels, 7); // the window still handles every turn itself
}

TEST_F(MouseWheelTest, RemovingTheHookLeavesTheWindowWorking)
{
    Window w;
    auto* hook = new MouseWheel(&w);
    EXPECT_EQ(hook->size(), QSize(32, 32));
    // The hook keeps its 32 by 32 size even when asked for another one.
    hook->resize(100, 100);
    EXPECT_EQ(hook->size(), QSize(32, 32));
    delete hook;
    // The hook is gone by now; a count of 1 shows the window still receives the turn, and receives
    // it once.
    turn(&w, 120);
    EXPECT_EQ(w.wheels, 1);
}

TEST_F(MouseWheelTest, EnterAndLeaveOfItsOwnArea)
{
    Window w;
    auto* hook = new MouseWheel(&w);
    QSignalSpy enters(hook, &MouseWheel::MouseEnter), leaves(hook, &MouseWheel::MouseLeave);
    // The events are built by hand, so the test does not depend on where the real pointer stands.
    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    QApplication::sendEvent(hook, &enter);
    QTest::mouseMove(hook, QPoint(3, 3)); // already inside: no second enter
    EXPECT_EQ(enters.size(), 1);
    EXPECT_TRUE(hook->pointerInside());
    QApplication::sendEvent(hook, &leave);
    EXPECT_EQ(leaves.size(), 1);
    EXPECT_FALSE(hook->pointerInside());
}

TEST_F(MouseWheelTest, MovingAndSizingTheWindowReportStatus)
{
    Window w;
    w.resize(200, 100);
    auto* hook = new MouseWheel(&w);
    w.show();
    // The spy is attached after show(), so statuses caused by first showing the window are not
    // recorded.
    QSignalSpy status(hook, &MouseWheel::Status);
    // Moving relative to the current position guarantees a real change; a move to the same place
    // would cause no move event.
    w.move(w.pos() + QPoint(30, 20));
    QApplication::processEvents();
    ASSERT_FALSE(status.isEmpty());
    EXPECT_EQ(status.last().at(0).toString(), "Form is moving...");
    // The closing status arrives later, while the event loop runs and with no further move; wait()
    // returns false if nothing is emitted within two seconds.
    EXPECT_TRUE(status.wait(2000));
    EXPECT_EQ(status.last().at(0).toString(), "Finished moving.");

    // Without this the statuses left from the move would satisfy the isEmpty check below before
    // any sizing was reported.
    status.clear();
    w.resize(260, 140);
    QApplication::processEvents();
    ASSERT_FALSE(status.isEmpty());
    EXPECT_EQ(status.last().at(0).toString(), "Form is sizing...");
    EXPECT_TRUE(status.wait(2000));
    EXPECT_EQ(status.last().at(0).toString(), "Finished sizing.");
}

class WebLinkTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        programState().ProgramFolder = dir() + "prog/";
        programState().MediaFolder = dir() + "media/";
        writeFile("prog/Help/Help.htm", "<html></html>");
        writeFile("media/Html/Part.htm", "<html></html>");
        writeFile("outside/evil.htm", "<html></html>");
        // The link lies inside the program folder but its target lies outside, so a check of the
        // path text alone would let it through.
        QFile::link(dir() + "outside/evil.htm", dir() + "prog/Help/link.htm");
        // Records the address and reports success, so in tests that keep this opener a false from
        // NavigateToURL means the address was turned down before reaching it.
        InternetNavigator1::setOpener([this](const QUrl& u) {
            opened.append(u);
            return true;
        });
        // What the learner is told comes in the program's message box: kept with the plain ones.
        Services::hooks().showMessageForm = [this](const QString& text, int16_t, bool, int16_t, const QString&) {
            messages.append(text);
            return int16_t(1);
        };
    }
    void TearDown() override
    {
        // The opener holds a pointer to this fixture and would outlive it, so it is replaced
        // before the fixture goes.
        InternetNavigator1::setOpener({});
        QuendaTest::TearDown();
    }
    QList<QUrl> opened;
};

TEST_F(WebLinkTest, OnlyWebAddressesAndDocumentsOfTheProgramOrContentOpen)
{
    // Local paths are accepted in another letter case, with backslashes or as a file URL, provided
    // they name an existing file under one of the two folders. Folders, relative paths, missing
    // files and paths that leave through ".." or a link are refused.
    struct Case { QString given; bool opens; } cases[] = {
        {"http://example.com/page?a=1", true},
        {"HTTPS://Example.com", true},
        {"  https://example.com/x  ", true},
        {dir() + "prog/Help/Help.htm", true},
        {dir() + "PROG/help/HELP.HTM", true},
        {QString(dir() + "prog/Help/Help.htm").replace('/', '\\'), true},
        {dir() + "media/Html/Part.htm", true},
        {QUrl::fromLocalFile(dir() + "prog/Help/Help.htm").toString(), true},
        {"ftp://example.com/file", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.com", false},
        {"http://", false},
        {"http://www.quenda.invalid/QuendaWeb/WebformAppOnlinePage.aspx", false}, // an address not set
        {"https://Invalid./", false},
        {"", false},
        {"file:///etc/passwd", false},
        {dir() + "outside/evil.htm", false},
        {dir() + "prog/../outside/evil.htm", false},
        {dir() + "prog/Help/link.htm", false}, // a link out of the folder
        {dir() + "prog/Help/Missing.htm", false},
        {dir() + "prog/Help", false},
        {"Help/Help.htm", false},
        {"C:\\Windows\\notepad.exe", false},
    };
    for (const auto& c : cases) {
        // Emptied for each case so that the count below is exactly 1 or 0 for this address.
        opened.clear();
        InternetNavigator1 nav;
        EXPECT_EQ(nav.NavigateToURL(c.given), c.opens) << c.given.toStdString();
        EXPECT_EQ(opened.size(), c.opens ? 1 : 0) << c.given.toStdString();
    }
    EXPECT_TRUE(messages.isEmpty()); // refusals are silent outside DebugMode
}

TEST_F(WebLinkTest, RefusalIsShownInDebugMode)
{
    programState().DebugMode = true;
    InternetNavigator1 nav;
    EXPECT_FALSE(nav.NavigateToURL("ftp://example.com"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("ftp://example.com"));

    InternetNavigator1::setOpener([](const QUrl&) { return false; });
    // Here the address is acceptable but the opener fails; the total of 2 means this failure adds
    // exactly one message.
    EXPECT_FALSE(nav.NavigateToURL("https://example.com"));
    EXPECT_EQ(messages.size(), 2);
}

// A system without a web browser refuses every address: the learner reads why nothing opened and
// which address to open elsewhere; a local document is not named (it is no address).
TEST_F(WebLinkTest, AnAddressNoBrowserTakesIsToldWithTheAddress)
{
    InternetNavigator1::setOpener([](const QUrl&) { return false; });
    InternetNavigator1 nav;
    EXPECT_FALSE(nav.NavigateToURL("https://example.com/demo/"));
    // DebugMode is not switched on in this test: a failing opener is reported to the learner
    // anyway, unlike a refused address.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("No web browser could be started")) << messages[0].toStdString();
    // Section -1 is the text after the last line break, so the address must end the message with
    // nothing behind it.
    EXPECT_EQ(messages[0].section(u'\n', -1), "https://example.com/demo/") << "the address whole, on a line of its own";

    messages.clear();
    EXPECT_FALSE(nav.NavigateToURL(dir() + "prog/Help/Help.htm"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_FALSE(messages[0].contains(dir())) << messages[0].toStdString();
}

TEST_F(WebLinkTest, LocalDocumentOpensByItsSpellingOnDisk)
{
    InternetNavigator1 nav;
    ASSERT_TRUE(nav.NavigateToURL(dir() + "prog\\HELP\\help.htm"));
    // The path handed on is the canonical one, with the letter case found on disk. Canonicalising
    // the expected side too keeps the comparison valid if the scratch folder is itself reached
    // through a link.
    EXPECT_EQ(opened.at(0), QUrl::fromLocalFile(QFileInfo(dir() + "prog/Help/Help.htm").canonicalFilePath()));
}

} // namespace
