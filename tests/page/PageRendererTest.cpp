/*
 * Draws page objects into a small in-memory image and checks single pixels or counts of a colour,
 * so the tests need no stored reference pictures. The fixture gives each test a blank page and a
 * surface that paints on it, and the program state (design mode, edition, pack) decides what the
 * learner or the author sees. Drawing may also write an object's size back into its record, which
 * several tests read afterwards. The geometry tests call the line width, rotation and hit test
 * functions directly, without a surface.
 */
#include "TestEnv.h"

#include "RenderFixture.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "page/PageBuffer.h"
#include "page/PageRenderer.h"
#include "platform/CodePage.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace PageFixture;

namespace {

// The surface is built on the address of the image member, so the image must outlive it; declaring
// image first ensures this, as members are destroyed in reverse order.
class RendererTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        // Edition 10 with pack 2 is a combination in which links get no frame. Tests that depend
        // on another edition or pack set it themselves.
        programState().EditionNumber = 10;
        programState().PackNumber = 2;
        reset(QColor(Qt::white));
    }
    // Clears the page and rebuilds the surface with it. Anything set on the old surface, such as
    // scale, is lost, and loadBitmap has to be set again or icons would have no source for their
    // pictures.
    void reset(QColor page)
    {
        image = QImage(400, 300, QImage::Format_RGB32);
        image.fill(page);
        surface = Page::PageSurface(&image);
        surface.loadBitmap = &PageFixture::bitmap;
    }
    QColor at(int x, int y) const { return image.pixelColor(x, y); }
    // Takes the record by reference because drawing can change its Right and Bottom. The optional
    // text is the right answer shown with an answer box.
    void draw(PageObjectRecord& o, const QString& text = QString()) { Module1::DrawPageObject(o, surface, text); }
    // Counts exact matches only, so blended edge pixels of smoothed text are left out.
    // QRect::right() is left + width - 1: a width of 100 from x = 150 covers 150 to 249. The
    // rectangle should lie within the 400 by 300 image.
    int countColour(QRect r, QColor c) const
    {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += image.pixelColor(x, y) == c;
        return n;
    }

    QImage image;
    Page::PageSurface surface;
};

} // namespace

TEST(Geometry, LineWidthByStyle)
{
    // Only 16, 29 and 60 give more than one pixel here; 12, 0 and -1 fall back to 1.
    const std::pair<int, int> cases[] = {{8, 1}, {16, 2}, {29, 3}, {60, 4}, {12, 1}, {0, 1}, {-1, 1}};
    for (auto [code, width] : cases)
        EXPECT_EQ(Module1::GetLineWidthByStyle(code), width) << code;
}

TEST(Geometry, RotationUsesThreePointOneFour)
{
    // A quarter turn of (10, 0) about the origin: clockwise on screen, a hair short.
    const double a = 90 * 3.14 / 180;
    // The angle is 1.57, whose cosine is about 0.0008: 10 pixels out gives 0.008, which rounds to
    // 0, and 1000 pixels out gives 0.8, which rounds to 1.
    EXPECT_EQ(Module1::RotatePointX(10, 0, 0, 0, a), 0);
    EXPECT_EQ(Module1::RotatePointY(10, 0, 0, 0, a), 10);
    // 1000 pixels out, the missing 0.0008 radians shows as a pixel.
    EXPECT_EQ(Module1::RotatePointX(1000, 0, 0, 0, a), 1);
    // Halves round to even.
    EXPECT_EQ(Module1::RotatePointX(5, 0, 0, 0, std::acos(0.5)), 2);

    // Even unturned, the bounds reach one pixel beyond the shape on each side.
    const auto b = Module1::GetRotatedShapePoints(0, 0, 100, 50, 0);
    EXPECT_EQ(std::tie(b.left, b.top, b.right, b.bottom), std::make_tuple(-1, -1, 101, 51));
    // Turned by 30 degrees about its centre (50, 25), the box has a half-width of about 43.3 +
    // 12.5 = 55.8 and a half-height of about 25 + 21.7 = 46.7, so all four bounds move outwards.
    const auto r = Module1::GetRotatedShapePoints(0, 0, 100, 50, 30);
    EXPECT_LT(r.left, -1);
    EXPECT_LT(r.top, -1);
    EXPECT_GT(r.right, 101);
    EXPECT_GT(r.bottom, 51);
}

TEST(Geometry, HitTests)
{
    struct Case { int x, y, l, t, r, b, type; bool hit; const char* what; };
    // Type 6 is tested by distance to the line, other types by their box with all edges included.
    // Horizontal and vertical lines have a box without height or width, so a plain box test would
    // reject a click beside them. The steep case needs care: at y = 80 the line is at x = 18.75,
    // just over a pixel from the click, but at x = 20 it is at y = 90, ten pixels away.
    const Case cases[] = {
        {10, 10, 10, 10, 50, 40, 7, true, "top-left corner"},
        {50, 40, 10, 10, 50, 40, 7, true, "right and bottom edges are inside"},
        {51, 40, 10, 10, 50, 40, 7, false, "one past the right edge"},
        {30, 9, 10, 10, 50, 40, -1, false, "above, no type given"},
        {30, 23, 10, 20, 90, 20, 6, true, "3 below a horizontal line"},
        {30, 17, 10, 20, 90, 20, 6, true, "3 above a horizontal line"},
        {30, 25, 10, 20, 90, 20, 6, false, "5 below a horizontal line"},
        {100, 50, 100, 10, 100, 90, 6, true, "on a vertical line"},
        {102, 50, 100, 10, 100, 90, 6, true, "beside a vertical line"},
        {106, 50, 100, 10, 100, 90, 6, false, "well off a vertical line"},
        {50, 50, 0, 0, 100, 100, 6, true, "on a diagonal"},
        {60, 40, 0, 0, 100, 100, 6, false, "off a diagonal"},
        {20, 80, 10, 10, 20, 90, 6, true, "steep line"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Module1::IsPointInShape(c.x, c.y, c.l, c.t, c.r, c.b, c.type), c.hit) << c.what;
}

TEST_F(RendererTest, OpaqueIconIsCopiedAndSizesTheObject)
{
    // Right and Bottom start at 0, so the 30 and 20 found later can only come from the 20 by 10
    // bitmap.
    PageObjectRecord o = object(0, 10, 10, 0, 0);
    // Capitals and a trailing blank must still find the picture that other tests ask for as
    // "icon".
    o.PicID = QStringLiteral("ICON ");
    draw(o);
    EXPECT_EQ(at(15, 15), QColor(Qt::blue));
    EXPECT_EQ(o.Right, 30);
    EXPECT_EQ(o.Bottom, 20);
}

TEST_F(RendererTest, MaskedIconLetsThePageShowThrough)
{
    // A grey page can be told from the black that surrounds the icon when it is drawn opaque.
    reset(QColor(128, 128, 128));
    PageObjectRecord o = object(8, 10, 10, 0, 0);
    o.PicID = QStringLiteral("masked");
    o.Picmask = QStringLiteral("maskbits");
    draw(o);
    EXPECT_EQ(at(20, 20), QColor(Qt::red));
    EXPECT_EQ(at(11, 11), QColor(128, 128, 128));

    // A subtitle file name in Picmask, or no "MAsk" bitmap for the icon: drawn opaque.
    for (const char* mask : {"EPISOD1.tit", "x.TIT"}) {
        // A fresh page each time, or pixels of the previous drawing could pass for this one.
        reset(QColor(128, 128, 128));
        o.Picmask = QString::fromLatin1(mask);
        draw(o);
        EXPECT_EQ(at(11, 11), QColor(Qt::black)) << mask;
    }
    reset(QColor(128, 128, 128));
    o.PicID = QStringLiteral("down"); // no "downMAsk"
    // Picmask is filled in here too, so it is the missing mask bitmap alone that makes the icon
    // opaque.
    o.Picmask = QStringLiteral("maskbits");
    draw(o);
    EXPECT_EQ(at(11, 11), QColor(Qt::green));
}

TEST_F(RendererTest, InvisibleIconIsAbsentForTheLearnerAndFramedForTheAuthor)
{
    PageObjectRecord o = object(0, 40, 40, 60, 50);
    o.PicID = QStringLiteral("icon");
    o.Invisible = VbTrue;
    draw(o);
    EXPECT_EQ(at(45, 45), QColor(Qt::white));

    // Nothing is reset: the learner's drawing left this spot white, so the blue must come from the
    // author's.
    programState().DesignMode = true;
    draw(o);
    EXPECT_EQ(at(45, 45), QColor(Qt::blue));
    EXPECT_EQ(at(38, 45), QColor(0, 255, 0)) << "green frame two pixels outside";
}

TEST_F(RendererTest, TextSizesItsObjectFromTheText)
{
    PageObjectRecord o = object(2, 10, 10, 0, 0);
    o.Text = QStringLiteral("Hello");
    o.Color = 0;
    // Colour numbers keep red in the lowest byte: 0x00FFFF is red 255, green 255, blue 0. Likewise
    // 0x0000FF is red and 0xFF0000 is blue.
    o.BackColor = 0x00FFFF; // yellow
    draw(o);
    const int shortWidth = o.Right - o.Left;
    EXPECT_GT(shortWidth, 20);
    EXPECT_EQ(o.Bottom - o.Top, QFontMetrics(Page::pageFont(o.PageObjectFont)).height());
    EXPECT_EQ(at(o.Left + 1, o.Top + 1), QColor(Qt::yellow)) << "opaque background";
    EXPECT_GT(countColour(QRect(o.Left, o.Top, shortWidth, o.Bottom - o.Top), Qt::black), 10);
    o.Text = QStringLiteral("Hello, longer");
    draw(o);
    EXPECT_GT(o.Right - o.Left, shortWidth);
    // The hit test works on the edges that drawing wrote back, so a click near the end of the
    // longer text finds it.
    EXPECT_TRUE(Module1::IsPointInShape(o.Right - 1, o.Top + 1, o.Left, o.Top, o.Right, o.Bottom, 2));
}

TEST_F(RendererTest, CheckMarks)
{
    PageObjectRecord o = object(4, 10, 10, 0, 0);
    // A text of blanks alone counts as empty.
    o.Text = QStringLiteral("   ");
    o.BackColor = -1;
    draw(o);
    EXPECT_EQ(o.Right - o.Left, 100) << "an empty mark is 100 pixels wide";

    reset(QColor(200, 200, 200));
    o.Text = QString(QChar(0xFC));
    o.PageObjectFont.FontName = QStringLiteral("Wingdings");
    o.PageObjectFont.FontSize = 24;
    o.Color = 0x0000FF; // red
    draw(o);
    // Built after drawing, because the size of the mark is known only then.
    const QRect r(o.Left, o.Top, o.Right - o.Left, o.Bottom - o.Top);
    EXPECT_GT(countColour(r, QColor(255, 0, 0)), 20) << "the sign in its colour";
    // BackColor is still -1, so no box is painted behind the sign and over half the area keeps the
    // page's grey.
    EXPECT_GT(countColour(r, QColor(200, 200, 200)), r.width() * r.height() / 2) << "the page around it";
}

TEST_F(RendererTest, ShapesFillOpaqueOrTintThePage)
{
    reset(QColor(200, 200, 200));
    PageObjectRecord o = object(5, 10, 10, 60, 60);
    o.Color = 0;
    o.BackColor = 0x0000FF; // red
    o.Solid = VbTrue;
    draw(o);
    EXPECT_EQ(at(30, 30), QColor(255, 0, 0));
    EXPECT_EQ(at(10, 30), QColor(0, 0, 0));

    o.Solid = VbFalse;
    // Moved to a clean part of the page, since the fill now depends on what lies beneath it.
    o.Left = 100;
    o.Right = 150;
    draw(o);
    // Per channel, 200 AND 255 is 200 and 200 AND 0 is 0.
    EXPECT_EQ(at(120, 30), QColor(200, 0, 0)) << "the fill is ANDed into the page";

    PageObjectRecord tip = object(21, 200, 10, 240, 50);
    tip.Color = 0;
    tip.BackColor = 0x00FF00;
    tip.Solid = VbTrue;
    draw(tip);
    EXPECT_EQ(at(220, 30), QColor(0, 255, 0));
    // The corner is about 27 pixels from the centre (220, 30), while the radius is only 20.
    EXPECT_EQ(at(201, 11), QColor(200, 200, 200)) << "a circle leaves the corners";
}

TEST_F(RendererTest, RotatedShapeTurnsAboutItsCentre)
{
    PageObjectRecord o = object(5, 100, 100, 200, 120);
    o.Color = 0;
    o.BackColor = 0x0000FF;
    o.Solid = VbTrue;
    // PointX holds the angle in degrees. The 100 by 20 box around (150, 110) then covers about x
    // 140 to 160 and y 60 to 160, so (150, 70) is newly inside and (105, 110) newly outside.
    o.PointX = 90;
    draw(o);
    EXPECT_EQ(at(150, 110), QColor(255, 0, 0));
    EXPECT_EQ(at(150, 70), QColor(255, 0, 0)) << "stands upright after a quarter turn";
    EXPECT_EQ(at(105, 110), QColor(Qt::white)) << "its old ends are empty";
}

TEST_F(RendererTest, LinesBoxesAndSelectBoxes)
{
    PageObjectRecord line = object(6, 10, 50, 200, 50);
    line.Color = 0xFF0000; // blue
    // For lines and boxes FontSize carries the width code: 29 means 3 pixels, here rows 49 to 51,
    // and 8 means one.
    line.PageObjectFont.FontSize = 29;
    draw(line);
    EXPECT_EQ(at(100, 50), QColor(Qt::blue));
    EXPECT_EQ(at(100, 51), QColor(Qt::blue)) << "3 pixels wide";
    EXPECT_EQ(at(100, 53), QColor(Qt::white));

    PageObjectRecord box = object(7, 10, 100, 100, 150);
    box.Color = 0x00FF00;
    box.PageObjectFont.FontSize = 8;
    draw(box);
    EXPECT_EQ(at(50, 100), QColor(Qt::green));
    EXPECT_EQ(at(50, 125), QColor(Qt::white)) << "not filled";

    PageObjectRecord select = object(16, 150, 100, 250, 150);
    select.Color = 0;
    draw(select);
    // One more than the box's width and height, so the right and bottom edges are searched as
    // well.
    EXPECT_EQ(countColour(QRect(150, 100, 101, 51), Qt::black), 0) << "invisible to the learner";
    programState().DesignMode = true;
    draw(select);
    const int dots = countColour(QRect(150, 100, 100, 1), Qt::black);
    EXPECT_GT(dots, 10);
    EXPECT_LT(dots, 90) << "dotted";
}

TEST_F(RendererTest, LinkFramesDependOnTheEdition)
{
    PageObjectRecord o = object(9, 20, 20, 120, 60);
    draw(o);
    EXPECT_EQ(at(70, 20), QColor(Qt::white)) << "no frame in edition 10 pack 2";
    programState().EditionNumber = 6;
    draw(o);
    EXPECT_EQ(at(70, 20), QColor(240, 178, 255));
    o.Invisible = VbTrue;
    // The edition still draws frames, so only Invisible can suppress this one. It is moved down,
    // away from the frame already on the page.
    o.Top = 100;
    o.Bottom = 140;
    draw(o);
    EXPECT_EQ(at(70, 100), QColor(Qt::white)) << "a hidden link has no frame";
}

TEST_F(RendererTest, DictionaryWordsOfScriptLinesAreMarkedForAuthors)
{
    ProgramState& s = programState();
    s.DesignMode = true;
    s.PackNumber = 6; // a Corvane pack
    QStringList asked;
    // The hook holds a reference to the local list, so it must not be called once this test has
    // returned.
    Services::hooks().wordExists = [&](const QString& w) { asked << w; return w == "Hello"; };
    PageObjectRecord o = object(12, 20, 20, 120, 60);
    o.Associate = 14;
    o.Solid = VbTrue;
    // Only the part after "//" is looked up, with its blanks trimmed, and just once.
    o.Text = QStringLiteral("سلام// Hello ");
    draw(o);
    EXPECT_EQ(asked, QStringList({"Hello"}));
    const QColor bead = at(24, 24);
    // Equal red and blue rule out a tinted bead, and a value under 250 rules out the bare white
    // page.
    EXPECT_EQ(bead.red(), bead.blue());
    EXPECT_LT(bead.red(), 250) << "a grey bead";
}

TEST_F(RendererTest, AnswerBoxesAreDrawnForTheLearnerAndOtherBoxesOnlyForAuthors)
{
    PageObjectRecord key = object(18, 20, 20, 120, 50);
    key.FileType = 3;
    key.Text = QStringLiteral("name//noun");
    key.Color = 0;
    key.BackColor = 0xFFFFFF;
    draw(key);
    // The area reaches one pixel beyond the box on every side, where an answer box has its
    // outline.
    EXPECT_EQ(countColour(QRect(19, 19, 103, 33), Qt::black), 0);

    // Same place and colours as the key; the file type, 4 in place of 3, is what makes the box
    // appear.
    PageObjectRecord answer = key;
    answer.FileType = 4;
    answer.Text = QStringLiteral("nmae");
    draw(answer);
    EXPECT_EQ(at(19, 30), QColor(Qt::black)) << "outline one pixel outside";
    EXPECT_GT(countColour(QRect(20, 20, 100, 30), Qt::black), 5) << "the learner's text";
    // The right answer comes in through the text argument and not from the record, whose Text
    // stays the learner's.
    draw(answer, QStringLiteral("name"));
    EXPECT_GT(countColour(QRect(20, 20, 100, 30), QColor(0, 255, 0)), 5) << "the right answer in green";
}

TEST_F(RendererTest, CheckBoxes)
{
    PageObjectRecord o = object(19, 20, 20, 44, 44);
    o.Color = 0x0000FF;
    o.BackColor = 0xFFFFFF;
    draw(o);
    EXPECT_EQ(at(20, 30), QColor(Qt::black)) << "square outline";
    // The inside only, without the outline. Solid holds the ticked state, so no sign may appear
    // before it is set.
    EXPECT_EQ(countColour(QRect(21, 21, 22, 22), QColor(Qt::red)), 0);
    o.Solid = VbTrue;
    draw(o);
    EXPECT_GT(countColour(QRect(21, 21, 22, 22), QColor(Qt::red)), 15) << "the check sign";

    programState().EditionNumber = 22;
    o.Associate = 1;
    // Drawn at a new place, since the square box's corner would still be black at the old one.
    o.Left = 100;
    o.Right = 124;
    draw(o);
    EXPECT_EQ(at(100, 20), QColor(Qt::white)) << "round in edition 22: the corner stays clear";
}

TEST_F(RendererTest, UnknownTypesAndScriptsDrawNothingForTheLearner)
{
    // QImage shares its pixels until one copy is painted on, so this keeps the page as it was
    // before any drawing.
    const QImage before = image;
    for (int type : {14, 17, 22, 99, 255}) {
        PageObjectRecord o = object(uint8_t(type), 10, 10, 100, 100);
        draw(o);
    }
    EXPECT_EQ(image, before);
}

TEST_F(RendererTest, DesignFramesShowEveryObject)
{
    programState().DesignMode = true;
    // Type 14 draws nothing for the learner, so what appears here is the design frame alone.
    PageObjectRecord o = object(14, 10, 10, 100, 100);
    draw(o);
    EXPECT_EQ(at(50, 10), QColor(255, 0, 255)) << "the frame removes the pen's green from the page";
    o.Selected = 1;
    // Clear of the first frame, which would otherwise mix with the dots.
    o.Top = o.Left = 150;
    o.Right = o.Bottom = 250;
    draw(o);
    const int dots = countColour(QRect(150, 150, 100, 1), QColor(0, 255, 0));
    EXPECT_GT(dots, 10);
    EXPECT_LT(dots, 90) << "a selected object has a dotted frame";
}

TEST_F(RendererTest, SmallScreenDrawsAtSeventyPercentWithoutTouchingRecords)
{
    // At 0.7 the box runs from 70 to 140. (100, 70) is on its top edge, while (100, 100), the
    // corner of an unscaled box, is inside it and stays white. The record must keep 100, or each
    // redraw would shrink the object again.
    surface.scale = 0.7;
    PageObjectRecord o = object(7, 100, 100, 200, 200);
    o.Color = 0;
    draw(o);
    EXPECT_EQ(o.Left, 100);
    EXPECT_EQ(at(100, 70), QColor(Qt::black));
    EXPECT_EQ(at(100, 100), QColor(Qt::white));
}

TEST_F(RendererTest, EveryTypeOnOnePage)
{
    // The picture of every object type, as authors and learners see it (written for a look).
    const QString out = QStringLiteral(QUENDA_BINARY_DIR "/screens/");
    // Saving does not create folders, so the folder has to exist first.
    QDir().mkpath(out);
    for (bool design : {false, true}) {
        programState().DesignMode = design;
        Page::PageBuffer buffer;
        buffer.surface.loadBitmap = &PageFixture::bitmap;
        buffer.setPagePicture(pagePicture());
        buffer.surface.CheckInfo = design;
        // A new list each round, because drawing writes sizes into the records and the learner's
        // pass would hand them on to the author's.
        QList<PageObjectRecord> objects = everyType();
        buffer.PrintObjects2PictureBox(objects);
        EXPECT_NE(buffer.PictureTemp, pagePicture());
        EXPECT_TRUE(buffer.PictureTemp.save(out + (design ? "page_design.png" : "page_learner.png")));
        // Icons took their sizes from their bitmaps.
        EXPECT_EQ(objects[0].Right - objects[0].Left, 20);
        EXPECT_EQ(objects[1].Right - objects[1].Left, 20);
    }
}

// Her own texts and answers come back from code page 1256 with the Arabic yeh it stores for the
// Persian one: the page draws them as she typed them (the kaf as stored); an author's text is drawn
// as its file holds it.
TEST_F(RendererTest, HerOwnFarsiTextIsDrawnAsSheTypedIt)
{
    // Draws one text on a fresh white page with everything else equal, so two pictures differ only
    // if the letters drawn differ.
    auto drawn = [&](uint8_t fileType, uint8_t objectType, const QString& text) {
        reset(QColor(Qt::white));
        PageObjectRecord o = object(objectType, 20, 20, 220, 60);
        o.FileType = fileType;
        o.Color = 0;
        o.BackColor = 0xFFFFFF;
        o.PageObjectFont.FontName = QStringLiteral("Tahoma");
        o.PageObjectFont.FontSize = 16;
        o.Text = text;
        draw(o);
        return image.copy();
    };
    // In the words with a Persian yeh it ends the word or stands before a non-joiner, where it has
    // no dots and the Arabic one has two, so a wrong letter is visible. The word without it is the
    // one that comes back unchanged.
    const char* const typed[] = {"بازی", "می‌خواهم", "کی", "كتاب", "بازی کن"};
    const struct {
        uint8_t fileType;
        uint8_t objectType;
    } hers[] = {{PageFileVar, OTText}, {PageFileCav, OTTextbox}};
    for (const char* t : typed) {
        const QString text = QString::fromUtf8(t);
        SCOPED_TRACE(text.toStdString());
        // What a page file gives back: the text through the code page, its bytes as they were.
        const QString stored = Platform::decodeAnsi(Platform::toAnsi(text));
        // Encoding the decoded text again must give the same bytes; otherwise stored would not
        // stand for what a page file returns.
        ASSERT_EQ(Platform::toAnsi(stored), Platform::toAnsi(text));
        EXPECT_EQ(stored == text, !text.contains(QChar(0x06CC))) << "the yeh alone comes back changed";
        for (const auto& road : hers) {
            SCOPED_TRACE(int(road.fileType));
            EXPECT_EQ(drawn(road.fileType, road.objectType, stored), drawn(road.fileType, road.objectType, text));
        }
        // An author's text is drawn with the letters its file holds.
        const QImage author = drawn(PageFileCon, OTText, stored);
        // Holds both ways: the pictures must differ when the yeh was changed and match when it was
        // not, so an author's text is never turned back to the Persian letter.
        EXPECT_EQ(author == drawn(PageFileCon, OTText, text), stored == text);
    }
}
