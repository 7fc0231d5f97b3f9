// The picture button driven by QTest: styles, looks, the watchdog, the hover strip and its speed,
// captions, sizing and stored properties.
#include "controls/Button.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "platform/PeResources.h"
#include "TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

namespace {

// Drives one picture button as a user would and checks its looks by reading single pixels from the
// surface it has drawn. The fixture builds a visible window with a button whose state pictures are
// flat colours, so the colour at one point tells which look is up. Pointer helpers move both the
// real cursor and the event stream, because the button reacts to mouse events while its watchdog
// goes by the cursor position. Timer steps are mostly called by hand, which keeps the order exact;
// a few tests wait for the real timers. Signal spies count what the button raises along the way.
const QSize Size(80, 30);
const QColor Normal(40, 120, 40), Down(20, 60, 20), Move(150, 220, 150), Disabled(128, 128, 128);

// A pixmap needs the running application object, so pictures are made inside tests through this
// helper, while the shared constants above are plain sizes and colours.
QPixmap solid(const QColor& c, QSize size = Size)
{
    QPixmap p(size);
    p.fill(c);
    return p;
}

/// A hover strip: frame i is filled with grey level 10 * (i + 1).
QPixmap strip(int frames)
{
    QPixmap p(Size.width(), Size.height() * frames);
    QPainter painter(&p);
    // The red channel alone carries the frame number, so a reader gets it back as red / 10 - 1:
    // frame 2 is painted with red 30, and 30 / 10 - 1 = 2. Red must stay within 255, which allows
    // up to 25 frames.
    for (int i = 0; i < frames; ++i)
        painter.fillRect(0, i * Size.height(), Size.width(), Size.height(), QColor::fromRgb(qRgb(10 * (i + 1), 0, 0)));
    return p;
}

class ButtonTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        window = std::make_unique<QWidget>();
        window->resize(300, 200);
        window->move(0, 0);
        // The window owns the button as its child, so the plain pointer is valid only until the
        // window goes.
        button = new Button(window.get());
        button->setPicture(solid(Normal));
        button->setPictureDown(solid(Down));
        button->setPictureDisable(solid(Disabled));
        button->move(100, 80);
        window->show();
        // Parks the cursor well away from the button at (100, 80), so that no test begins with the
        // pointer already over it.
        QCursor::setPos(5, 5);
    }
    void TearDown() override
    {
        // Deletes the button along with its window while the base fixture's environment is still
        // up; the base is torn down last.
        window.reset();
        QuendaTest::TearDown();
    }

    // The default point is the centre of the 80 x 30 picture. Tests that paint a caption or mark
    // an edge row pass a point of their own.
    QColor look(QPoint at = QPoint(40, 15)) const { return button->surface().toImage().pixelColor(at); }

    /// Puts the pointer on the button at a local point, as the platform does.
    void hover(QPoint local)
    {
        // The cursor has to move as well as the event: with the event alone, the next watchdog
        // tick would find the pointer elsewhere and end the hover.
        QCursor::setPos(button->mapToGlobal(local));
        QTest::mouseMove(button, local);
    }
    /// Takes the pointer off the button and lets the watchdog notice.
    void leave(Qt::MouseButtons held = Qt::NoButton)
    {
        const QPoint outside(-30, -30);
        QCursor::setPos(button->mapToGlobal(outside));
        // While a button is held, the widget that took the press goes on receiving moves from
        // outside its bounds, so such a move is sent before the tick. Without a held button no
        // event arrives, and the tick alone must notice.
        if (held != Qt::NoButton) {
            // A move has no button that caused it, hence NoButton first; the held ones go in the
            // following argument.
            QMouseEvent move(QEvent::MouseMove, QPointF(outside), button->mapToGlobal(QPointF(outside)),
                             Qt::NoButton, held, Qt::NoModifier);
            QApplication::sendEvent(button, &move);
        }
        // Ticking by hand makes the result immediate and independent of the timer's interval.
        button->watchdogTick();
    }

    std::unique_ptr<QWidget> window;
    Button* button = nullptr;
};

} // namespace

TEST_F(ButtonTest, PushButtonClickAndLooks)
{
    QSignalSpy clicks(button, &Button::Click);
    QSignalSpy downs(button, &Button::MouseDownEvent);
    QSignalSpy outs(button, &Button::MouseMoveOut);
    EXPECT_EQ(button->size(), Size);
    EXPECT_EQ(look(), Normal);
    // No hover comes first, so the single MouseMoveOut counted below can only stem from the press
    // itself.
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(look(), Down);
    EXPECT_TRUE(button->pressedLookShown());
    EXPECT_EQ(downs.size(), 1);
    EXPECT_EQ(outs.size(), 1) << "a press raises MouseMoveOut before MouseDown";
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(look(), Normal);
    EXPECT_EQ(clicks.size(), 1);
}

TEST_F(ButtonTest, LeavingWhileHeldKeepsThePressedLookAndReleaseOutsideDoesNotClick)
{
    QSignalSpy clicks(button, &Button::Click);
    QSignalSpy outs(button, &Button::MouseMoveOut);
    QSignalSpy ups(button, &Button::MouseUpEvent);
    hover(QPoint(10, 10));
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 10));
    // Drops the MouseMoveOut that the press has just raised, so the count after leaving covers the
    // leaving alone.
    outs.clear();
    leave(Qt::LeftButton);
    EXPECT_EQ(outs.size(), 1);
    // The signal carries four zeros on leaving, not the pointer's position at (-30, -30).
    EXPECT_EQ(outs.first(), (QList<QVariant>{0, 0, 0.0f, 0.0f}));
    EXPECT_EQ(look(), Down) << "the watchdog leaves the pressed look";
    EXPECT_FALSE(button->watchdogRunning());
    // The release is delivered to the button although its point lies outside, so MouseUp is raised
    // and the normal look returns, but no Click follows.
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(-30, -30));
    EXPECT_EQ(look(), Normal);
    EXPECT_EQ(ups.size(), 1);
    EXPECT_EQ(clicks.size(), 0);
}

TEST_F(ButtonTest, WatchdogNoticesLeavingWithoutAMouseMove)
{
    QSignalSpy outs(button, &Button::MouseMoveOut);
    button->setPictureMove(solid(Move));
    hover(QPoint(10, 10));
    EXPECT_TRUE(button->watchdogRunning());
    EXPECT_EQ(look(), Move);
    // The picture covers x 0 to 79 and y 0 to 29, so (80, 30) is one past the last pixel and still
    // counts as inside; (81, 31) below is the first diagonal point that does not.
    QCursor::setPos(button->mapToGlobal(QPoint(80, 30))); // edges count as inside
    // Waiting runs the event loop, which gives the watchdog's own timer the chance to tick; this
    // test never calls the tick itself.
    QTest::qWait(60);
    EXPECT_EQ(outs.size(), 0);
    EXPECT_EQ(look(), Move);
    QCursor::setPos(button->mapToGlobal(QPoint(81, 31)));
    QTRY_COMPARE(outs.size(), 1);
    EXPECT_EQ(look(), Normal);
    EXPECT_FALSE(button->hoverShown());
}

TEST_F(ButtonTest, RightButtonGivesOnlyMouseUp)
{
    QSignalSpy clicks(button, &Button::Click);
    QSignalSpy downs(button, &Button::MouseDownEvent);
    QSignalSpy ups(button, &Button::MouseUpEvent);
    QTest::mouseClick(button, Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_EQ(look(), Normal);
    EXPECT_EQ(downs.size(), 0);
    EXPECT_EQ(clicks.size(), 0);
    ASSERT_EQ(ups.size(), 1);
    // The first argument tells which button was released: 2 for the right one.
    EXPECT_EQ(ups.first().at(0).toInt(), 2);
}

TEST_F(ButtonTest, ToggleButtonFlipsAndDragOffRestores)
{
    button->setButtonStyle(1);
    QSignalSpy clicks(button, &Button::Click);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(button->isbuttondown());
    EXPECT_EQ(look(), Down);
    // Pressing previews the release; dragging off and releasing outside takes the preview back.
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(look(), Normal);
    // x = 200 lies beyond the width of 80, so the release cancels the toggle: the state stays
    // down, the pressed look returns and the click count stays at 1.
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(200, 10));
    EXPECT_EQ(look(), Down);
    EXPECT_TRUE(button->isbuttondown());
    EXPECT_EQ(clicks.size(), 1);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(button->isbuttondown());
    EXPECT_EQ(look(), Normal);
    EXPECT_EQ(clicks.size(), 2);
    // A toggled-down button shows no hover look.
    button->setPictureMove(solid(Move));
    // The previous click left the toggle up, so this one puts it down again before the hover is
    // tried.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 10));
    hover(QPoint(20, 20));
    EXPECT_EQ(look(), Down);
}

TEST_F(ButtonTest, OptionButtonStaysSelected)
{
    button->setButtonStyle(2);
    button->setPictureMove(solid(Move));
    QSignalSpy clicks(button, &Button::Click);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(button->Value(), 1);
    EXPECT_EQ(look(), Down);
    // A second click on a selected option still raises Click but does not clear Value, unlike the
    // toggle style.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks.size(), 2);
    EXPECT_EQ(button->Value(), 1);
    hover(QPoint(20, 20));
    EXPECT_EQ(look(), Down) << "a selected option shows no hover look";
    button->setValue(0); // the window releases the other members of the group
    EXPECT_EQ(look(), Normal);
}

TEST_F(ButtonTest, HoverStripSpeedFollowsTheDistanceFromTheCentre)
{
    button->setPictureMove(strip(3));
    EXPECT_EQ(button->frameCount(), 3);
    EXPECT_TRUE(button->MoveAnimate()) << "a strip of several frames animates";
    hover(QPoint(5, 5));
    EXPECT_TRUE(button->animationRunning());
    EXPECT_EQ(button->animationInterval(), 50) << "the first hover ticks at 50 ms";
    // A strip's hover look is drawn by a tick; calling it here puts the first frame up without
    // waiting 50 ms.
    button->animationTick();
    ASSERT_TRUE(button->hoverShown());
    // Centre (40, 15), R = round(sqrt(40^2 + 15^2)) = 43.
    const struct {
        QPoint at;
        int interval;
    } cases[] = {{{40, 15}, 0}, {{1, 0}, 195}, {{20, 15}, 93}, {{40, 0}, 69}, {{79, 29}, 190}};
    // The expected intervals fit 200 times d / R cut to a whole number, where d is the rounded
    // distance from the centre. For (1, 0), d = round(sqrt(39^2 + 15^2)) = 42 and 8400 / 43 =
    // 195.3, giving 195. For (40, 0), d = 15 and 3000 / 43 = 69.8, giving 69, so the last step
    // cuts rather than rounds. The nearer the centre, the faster the strip runs.
    for (const auto& c : cases) {
        hover(c.at);
        EXPECT_EQ(button->animationInterval(), c.interval) << c.at.x() << "," << c.at.y();
    }
    hover(QPoint(40, 15));
    const int frame = button->animationFrame();
    QTest::qWait(120);
    EXPECT_EQ(button->animationFrame(), frame) << "an interval of 0 gives no ticks";
    hover(QPoint(1, 0)); // (QTest takes a null point for the centre)
    QTRY_VERIFY(button->animationFrame() != frame);
}

TEST_F(ButtonTest, LooksLeftForLaterAreMadeOnlyWhenFirstShownAndThenAsIfSetAtOnce)
{
    int madeMove = 0, madeDown = 0;
    // The size is handed over ahead of the picture, so the frames can be counted without making
    // it: a height of 90 over a normal picture of 30 gives 3.
    button->setPictureMoveLater(QSize(Size.width(), Size.height() * 3), [&] {
        ++madeMove;
        return strip(3);
    });
    button->setPictureDownLater([&] {
        ++madeDown;
        return solid(Down);
    });
    EXPECT_EQ(button->frameCount(), 3) << "the strip's frames count from its size";
    EXPECT_TRUE(button->MoveAnimate());
    EXPECT_EQ(madeMove + madeDown, 0) << "nothing made before it is shown";

    hover(QPoint(5, 5));
    EXPECT_TRUE(button->animationRunning());
    button->animationTick();
    EXPECT_EQ(look(), QColor::fromRgb(qRgb(10, 0, 0))) << "the strip's first frame";
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(look(), Down);
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(10, 10));
    // A second round of hover and press shows that the made pictures are kept: both counters must
    // still read 1 afterwards.
    hover(QPoint(6, 6));
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(madeMove, 1) << "made once";
    EXPECT_EQ(madeDown, 1);
    EXPECT_EQ(button->PictureMove().size(), QSize(Size.width(), Size.height() * 3));

    // A picture set afterwards replaces one still left for later; stored properties carry the made
    // picture; released pictures are not made afterwards.
    Button other(window.get());
    other.setPicture(solid(Normal));
    other.setPictureDownLater([&] {
        ++madeDown;
        return solid(Down);
    });
    // Replaces the maker set just before, which therefore never runs and leaves madeDown at 1.
    other.setPictureDown(solid(Move));
    EXPECT_EQ(other.PictureDown().toImage().pixelColor(1, 1), Move);
    other.setPictureMoveLater(Size, [&] {
        ++madeMove;
        return solid(Move);
    });
    PropertyBag bag;
    // Writing needs the real picture, so the pending hover look is made here and madeMove goes
    // from 1 to 2.
    other.writeProperties(bag);
    EXPECT_TRUE(bag.contains(QStringLiteral("PictureMove")));
    other.setPictureDownLater([&] {
        ++madeDown;
        return solid(Down);
    });
    other.ReleasePictures();
    // Asking for a released picture gives a null one and does not run the maker that was pending.
    EXPECT_TRUE(other.PictureDown().isNull());
    EXPECT_EQ(madeDown, 1);
    EXPECT_EQ(madeMove, 2);
}

TEST_F(ButtonTest, ANormalLookLeftForLaterSizesTheButtonAtOnceAndIsMadeForItsFirstPainting)
{
    int made = 0;
    auto later = [&made](const QColor& c) {
        // The inner function outlives this call, so it holds its own copy of the colour; a
        // reference to the parameter would dangle by the time the picture is made. The counter is
        // shared by reference so that every maker adds to the same total.
        return [&made, c] {
            ++made;
            return solid(c);
        };
    };
    auto* b = new Button(window.get());
    b->setPictureLater(Size, later(Normal));
    b->setPictureMove(strip(3));
    EXPECT_EQ(b->size(), Size);
    EXPECT_EQ(b->frameCount(), 3) << "frames count from the size of the picture still to be made";
    // A child added to a window that is already visible stays hidden until it is shown itself.
    b->show();
    EXPECT_EQ(made, 0) << "shown is not yet painted";
    // grab() paints the widget on the spot, which is what calls for the picture; show() only
    // schedules a painting for the event loop.
    EXPECT_EQ(b->grab().toImage().pixelColor(40, 15), Normal);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(b->Picture().toImage().pixelColor(1, 1), Normal);
    EXPECT_EQ(made, 1) << "made once";

    // A visible button draws a later look at once; one replaced or released first is never made.
    b->setPictureLater(Size, later(Move));
    EXPECT_EQ(made, 2);
    EXPECT_EQ(b->surface().toImage().pixelColor(40, 15), Move);
    // Both are children of the window but live on the stack. They are destroyed at the end of the
    // test, before the window, and leave its child list then, so nothing is deleted twice.
    Button replaced(window.get()), released(window.get());
    replaced.setPictureLater(Size, later(Down));
    replaced.setPicture(solid(Disabled, QSize(20, 10)));
    replaced.show();
    EXPECT_EQ(replaced.size(), QSize(20, 10));
    EXPECT_EQ(replaced.grab().toImage().pixelColor(5, 5), Disabled);
    released.setPictureLater(Size, later(Down));
    released.ReleasePictures();
    EXPECT_TRUE(released.Picture().isNull());
    EXPECT_EQ(made, 2);
}

TEST_F(ButtonTest, StripRunsForwardsAndBackOrInALoop)
{
    const struct {
        bool loop;
        // Seven ticks cover more than one full pass of three frames. Running back, the end frames
        // 2 and 0 are each shown once at the turn, not twice.
        QList<int> frames;
    } cases[] = {{false, {0, 1, 2, 1, 0, 1, 2}}, {true, {0, 1, 2, 0, 1, 2, 0}}};
    for (const auto& c : cases) {
        // Each case takes a new button, because the strip's position carries over from tick to
        // tick.
        auto* b = new Button(window.get());
        b->setPicture(solid(Normal));
        b->setPictureMove(strip(3));
        b->setloopAnimate(c.loop);
        b->show();
        QList<int> seen;
        for (int i = 0; i < c.frames.size(); ++i) {
            b->animationTick();
            seen.append(b->surface().toImage().pixelColor(5, 5).red() / 10 - 1);
        }
        EXPECT_EQ(seen, c.frames) << (c.loop ? "loop" : "forwards and back");
        delete b;
    }
}

TEST_F(ButtonTest, NewHoverContinuesTheStripWhereItStopped)
{
    button->setPictureMove(strip(4));
    hover(QPoint(5, 5));
    button->animationTick();
    button->animationTick();
    // animationFrame() gives the frame that the next tick will draw. The two ticks have drawn 0
    // and 1, so it stands at 2 here, and the tick after the second hover must show that frame.
    const int frame = button->animationFrame();
    leave();
    EXPECT_FALSE(button->animationRunning());
    EXPECT_EQ(look(), Normal);
    hover(QPoint(5, 5));
    EXPECT_EQ(button->animationFrame(), frame);
    button->animationTick();
    EXPECT_EQ(look(QPoint(5, 5)).red() / 10 - 1, frame);
}

TEST_F(ButtonTest, CaptionsAreCentredAndShifted)
{
    const auto inkBox = [this](const QString& caption, int offset) {
        button->setCaption(caption);
        button->setCaptionOffsetY(int16_t(offset));
        button->setForeColor(0xffffff); // white ink
        button->Refresh();
        const QImage img = button->surface().toImage();
        // An empty rectangle united with a pixel gives just that pixel, so the box grows from the
        // first ink found and stays empty when there is none.
        QRect box;
        // The picture behind the text has a green value of 120 and the ink 255, so a threshold of
        // 200 picks out the solid parts of the letters and leaves out the background and faint
        // edges.
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qGreen(img.pixel(x, y)) > 200)
                    box |= QRect(x, y, 1, 1);
        return box;
    };
    const QRect plain = inkBox(QStringLiteral("Unit"), 0);
    ASSERT_FALSE(plain.isEmpty());
    // Letter shapes are not symmetrical, so the centre of the ink may lie a little off the middle
    // of the button. The shift below is compared exactly, since both captions have the same shape.
    EXPECT_NEAR(plain.center().x(), 40, 2);
    EXPECT_NEAR(plain.center().y(), 15, 3);
    const QRect shifted = inkBox(QStringLiteral("Unit"), -5);
    EXPECT_EQ(shifted.top(), plain.top() - 5);
    const QRect block = inkBox(QStringLiteral("A\r\nB"), 0);
    const QRect blockShifted = inkBox(QStringLiteral("A\r\nB"), -5);
    EXPECT_EQ(block, blockShifted) << "a caption with a carriage return ignores the offset";
    EXPECT_GT(block.height(), plain.height());

    // Saving an image does not create missing folders, so the folder is made first.
    QDir().mkpath(QStringLiteral(QUENDA_BINARY_DIR "/screenshots"));
    button->setCaption(QStringLiteral("Unit 3"));
    button->setCaptionOffsetY(-5);
    button->Refresh();
    window->grab().save(QStringLiteral(QUENDA_BINARY_DIR "/screenshots/button_caption.png"));
}

TEST_F(ButtonTest, ResizeSnapsBackExceptInSmallScreenMode)
{
    // With a picture set, the button takes back the picture's size of 80 x 30 whatever it is
    // given.
    button->resize(200, 100);
    EXPECT_EQ(button->size(), Size);
    // The mode must be on before the resize, as the button decides during the resize whether to
    // snap back.
    programState().SmallScreenMode = true;
    button->resize(56, 21);
    EXPECT_EQ(button->size(), QSize(56, 21));
}

TEST_F(ButtonTest, WithoutANormalPictureTheButtonHasNoVisibleSize)
{
    // The button takes its normal picture's size, so a missing picture leaves it 0 x 0, both on a
    // fresh 2 x 2 member and on one that had a picture before.
    Button fresh(window.get());
    fresh.resize(2, 2);
    fresh.setPicture(QPixmap());
    EXPECT_EQ(fresh.size(), QSize(0, 0));
    button->setPicture(QPixmap());
    EXPECT_EQ(button->size(), QSize(0, 0));
    // Size 0 x 0 is no dead end: the next real picture sizes the button again.
    button->setPicture(solid(Normal, QSize(33, 17)));
    EXPECT_EQ(button->size(), QSize(33, 17));
}

TEST_F(ButtonTest, DisabledButtonIgnoresThePointerAndDrawsAtTheTop)
{
    // Row 0 of each picture is marked, so a copy lifted by one pixel shows.
    QPixmap normal = solid(Normal);
    QPixmap disabled = solid(Disabled);
    {
        // Each painter is a temporary that ends with its statement, so the pixmap is no longer
        // being painted on when it is handed to the button.
        QPainter(&normal).fillRect(0, 0, 80, 1, Qt::yellow);
        QPainter(&disabled).fillRect(0, 0, 80, 1, Qt::cyan);
    }
    // With an offset of -1, row 1 of the picture lands on row 0 of the button and the marked row
    // falls off the top. The yellow mark is therefore gone in the up look, while the disabled
    // look, drawn without the offset, keeps its cyan one.
    programState().ButtonPaintOffsetY = -1;
    button->setPicture(normal);
    button->setPictureDisable(disabled);
    button->MouseUp();
    EXPECT_EQ(look(QPoint(5, 0)), Normal) << "state pictures are lifted by the paint offset";
    button->setEnabled(false);
    EXPECT_EQ(look(QPoint(5, 0)), QColor(Qt::cyan));
    QSignalSpy clicks(button, &Button::Click);
    QSignalSpy downs(button, &Button::MouseDownEvent);
    QSignalSpy moves(button, &Button::MouseMove);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 10));
    hover(QPoint(10, 10));
    EXPECT_EQ(clicks.size() + downs.size() + moves.size(), 0);
    EXPECT_FALSE(button->watchdogRunning());
    EXPECT_EQ(look(QPoint(5, 0)), QColor(Qt::cyan));
}

TEST_F(ButtonTest, StoredPropertiesSkipDefaultsAndReadAnyCase)
{
    PropertyBag fresh;
    Button plain(window.get());
    // Writing leaves out a back colour equal to this one, so it is set first to have every
    // property at its skipped value.
    plain.setBackColor(Button::SystemButtonFace);
    plain.writeProperties(fresh);
    EXPECT_TRUE(fresh.keys().isEmpty()) << fresh.keys().join(u',').toStdString();

    QSignalSpy changed(button, &Button::PropertyChanged);
    button->setCaption(QStringLiteral("Play"));
    button->setButtonStyle(1);
    // Must stop the test on failure, since the next line indexes into the recorded signals.
    ASSERT_EQ(changed.size(), 2) << "every setter marks its property changed";
    EXPECT_EQ(changed[0][0].toString(), u"Caption");
    button->setisbuttondown(true);
    button->setCaptionOffsetY(-5);
    button->setVoiceCommand(QStringLiteral("Play"));
    PropertyBag bag;
    button->writeProperties(bag);
    EXPECT_TRUE(bag.contains(QStringLiteral("ISBUTTONDOWN")));
    EXPECT_FALSE(bag.contains(QStringLiteral("PictureMove")));
    const QStringList keys = bag.keys();
    // Keys keep the order in which they were written. Sorted by name, PictureDisable would come
    // before PictureDown and this would fail.
    EXPECT_LT(keys.indexOf(QStringLiteral("PictureDown")), keys.indexOf(QStringLiteral("PictureDisable")));

    Button copy(window.get());
    copy.readProperties(bag);
    EXPECT_EQ(copy.Caption(), u"Play");
    EXPECT_EQ(copy.ButtonStyle(), 1);
    EXPECT_TRUE(copy.isbuttondown());
    EXPECT_EQ(copy.CaptionOffsetY(), -5);
    EXPECT_EQ(copy.size(), Size) << "Picture is read through its setter";
    EXPECT_EQ(copy.surface().toImage().pixelColor(40, 15), Down) << "toggled down paints the pressed look";

    PropertyBag lower;
    // The third argument is the default to compare with: true differs from false, so the value is
    // stored.
    lower.WriteProperty(QStringLiteral("isbuttondown"), true, false);
    lower.WriteProperty(QStringLiteral("movEANIMATE"), true, false);
    Button other(window.get());
    other.readProperties(lower);
    EXPECT_TRUE(other.isbuttondown());
    EXPECT_TRUE(other.MoveAnimate());
}

TEST_F(ButtonTest, LooksFromTheDemoSkin)
{
    const intptr_t dll = Platform::loadResourceLibrary(QStringLiteral(QUENDA_BINARY_DIR "/demo/resources/Lindmoor32.dll"));
    ASSERT_NE(dll, 0);
    const auto lib = Platform::resourceLibrary(dll);
    const auto pic = [&](const char* name) { return QPixmap::fromImage(lib->bitmap(QString::fromLatin1(name))); };
    // This widget hides the strip() helper for the rest of the test.
    QWidget strip;
    // Four cells of 90 plus 40 make 400 pixels; the buttons stand at x = 10, 100, 190 and 280,
    // which leaves room for the close button at the right edge.
    strip.resize(4 * 90 + 40, 50);
    QList<Button*> looks;
    for (int i = 0; i < 4; ++i) {
        auto* b = new Button(&strip);
        b->setPicture(pic("Messagebox_Cancel_Up"));
        b->setPictureDown(pic("Messagebox_Cancel_Down"));
        b->setPictureMove(pic("Messagebox_Ok_Up"));
        b->setPictureDisable(pic("MainForm_Tools_Text_Exit_Down"));
        b->move(10 + 90 * i, 10);
        looks.append(b);
    }
    auto* close = new Button(&strip);
    close->setPicture(pic("MainForm_Tools_Text_Exit_Up"));
    // The width is known only once the picture is set, so the placing has to follow it.
    close->move(strip.width() - close->width(), 0);
    strip.show();
    // From here each button is put into a state of its own: the first stays normal, the second is
    // pressed, the third hovered and the fourth disabled.
    looks[1]->MouseDown();
    QCursor::setPos(looks[2]->mapToGlobal(QPoint(5, 5)));
    QTest::mouseMove(looks[2], QPoint(5, 5));
    looks[3]->setEnabled(false);
    EXPECT_EQ(looks[0]->surface().toImage().pixelColor(3, 3), QColor(0xb5, 0x53, 0x3c));
    EXPECT_EQ(looks[1]->surface().toImage().pixelColor(3, 3), QColor(0x7a, 0x2e, 0x1d));
    EXPECT_EQ(looks[2]->surface().toImage().pixelColor(3, 3), QColor(0x3c, 0x8d, 0x40));
    EXPECT_EQ(looks[3]->surface().toImage().pixelColor(3, 3), QColor(0x3a, 0x3a, 0x55));
    QDir().mkpath(QStringLiteral(QUENDA_BINARY_DIR "/screenshots"));
    strip.grab().save(QStringLiteral(QUENDA_BINARY_DIR "/screenshots/button_looks.png"));
    const QCursor hand = Button::handCursor();
    EXPECT_EQ(hand.hotSpot(), QPoint(6, 0));
    // The cursor is composed by hand on grey, so pixels outside its mask stay grey and can be told
    // from its black and white parts.
    QImage cursor(32, 32, QImage::Format_RGB32);
    cursor.fill(Qt::gray);
    const QImage bits = hand.bitmap().toImage();
    const QImage mask = hand.mask().toImage();
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (mask.pixelColor(x, y) == Qt::black) // set mask bits: the visible part
                cursor.setPixel(x, y, bits.pixelColor(x, y) == Qt::black ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    EXPECT_EQ(cursor.pixelColor(6, 0), QColor(Qt::black)) << "the finger tip is the hot spot";
    EXPECT_EQ(cursor.pixelColor(30, 30), QColor(Qt::gray)) << "transparent around the hand";
    cursor.scaled(128, 128).save(QStringLiteral(QUENDA_BINARY_DIR "/screenshots/button_cursor.png"));
    Platform::freeResourceLibrary(dll);
}

TEST_F(ButtonTest, VoiceCommandPhraseIsSpokenOncePerHover)
{
    QString label;
    QStringList calls;
    auto& h = Services::hooks();
    h.voiceCommandPhrase = [&] { return label; };
    h.setVoiceCommandPhrase = [&](const QString& p) { label = p; };
    h.voiceCharacterStop = [&] { calls.append(QStringLiteral("stop")); };
    h.voiceCharacterSpeak = [&](const QString& t) { calls.append(QStringLiteral("speak ") + t); };
    button->setToolTip(QStringLiteral("Exit"));

    // The voice flags are not set yet, so this hover must stay silent.
    hover(QPoint(10, 10));
    EXPECT_TRUE(calls.isEmpty()) << "only while voice commands run";

    programState().VoiceCommandAvailable = true;
    programState().VoiceCommandRunning = true;
    // The user's option is needed besides the two program flags before anything is spoken.
    Lock::SaveOptionFlag(QStringLiteral("PlayVoiceCommands"), true);
    hover(QPoint(11, 10));
    // A second move within the same hover must not repeat the phrase, so the list still holds one
    // stop and one speak.
    hover(QPoint(12, 10));
    EXPECT_EQ(calls, (QStringList{QStringLiteral("stop"), QStringLiteral("speak Exit")}));
    EXPECT_EQ(label, u"Exit") << "the tooltip stands in for an empty VoiceCommand";
    leave();
    EXPECT_TRUE(label.isEmpty());
    EXPECT_EQ(calls.last(), u"stop");
    // A voice command of the button's own takes precedence over the tooltip, and the new hover
    // after leaving speaks it.
    button->setVoiceCommand(QStringLiteral("Close window"));
    hover(QPoint(10, 10));
    EXPECT_EQ(calls.last(), u"speak Close window");
}
