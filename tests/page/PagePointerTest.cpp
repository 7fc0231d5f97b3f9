/*
 * Checks the rules that turn a pointer position and a press on a page into a result: the objects
 * under a point, the resize handle near it, the cursor, the drag, the label beside an object and
 * the action of a press. Most tests build bare records with the helpers below, run a table of rows
 * through one function and print the row's name or input when it fails. Records hold page
 * coordinates, while points and drags arrive in drawn pixels, so the rows with a scroll or a scale
 * of 0.7 check the conversion between the two. The last test runs on real timers.
 */
#include "TestEnv.h"

#include "core/ProgramState.h"
#include "page/PagePointer.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Page;

namespace {

// The last two numbers are the right and bottom coordinates, not a size. Fields not set here keep
// the record's defaults, and many rows lean on that: the "empty link" row, for one, needs a Text
// that nobody filled in.
PageObjectRecord obj(uint8_t type, int l, int t, int r, int b)
{
    PageObjectRecord o;
    o.FileType = PageFileCon;
    o.ObjectType = type;
    o.Left = l;
    o.Top = t;
    o.Right = r;
    o.Bottom = b;
    return o;
}

// Associate 14 is what makes a sound link a script line in these tests. The same type without it
// counts as a plain sound, as the translation button test shows.
PageObjectRecord scriptLine(int l, int t, int r, int b)
{
    PageObjectRecord o = obj(OTSoundHyperlink, l, t, r, b);
    o.Associate = 14;
    return o;
}

class PointerTest : public QuendaTest {};

// objectsAt gives back the indexes of all objects under the point, in list order, so overlapping
// objects come out together.
TEST_F(PointerTest, HitTestFollowsPageOrderScaleAndScroll)
{
    // The two lines have no width or no height, so a plain rectangle test would hit them on a
    // single row of pixels. They check the band around a line.
    const QList<PageObjectRecord> page = {
        obj(OTBox, 100, 100, 200, 200),      // 0
        obj(OTText, 150, 150, 300, 300),     // 1 overlaps 0
        obj(otline, 400, 50, 400, 250),      // 2 vertical line
        obj(otline, 50, 400, 350, 400),      // 3 horizontal line
    };
    struct Case {
        const char* what;
        PageView view;
        int x, y;
        QList<int> expected;
    };
    // The scroll is added before the scale is divided out: with scroll 70 and scale 0.7, drawn 14
    // gives (14 + 70) / 0.7 = 120, inside object 0. The other order would give 14 / 0.7 + 70 = 90
    // and miss it. Drawn 120 at 70 % gives 171, which lies in both 0 and 1. The line at x = 400 is
    // hit at 403 and missed at 404.
    const Case cases[] = {
        {"inside the first only", {0, 0, 1.0}, 120, 120, {0}},
        {"overlap, page order", {0, 0, 1.0}, 160, 160, {0, 1}},
        {"bottom-right edge included", {0, 0, 1.0}, 200, 200, {0, 1}},
        {"empty page", {0, 0, 1.0}, 20, 20, {}},
        {"scroll offsets are added", {100, 50, 1.0}, 20, 70, {0}},
        {"70 %: drawn 84 is record 120", {0, 0, 0.7}, 84, 84, {0}},
        {"70 %: drawn 120 is record 171", {0, 0, 0.7}, 120, 120, {0, 1}},
        {"70 % with scroll", {70, 70, 0.7}, 14, 14, {0}},
        {"vertical line, on it", {0, 0, 1.0}, 400, 100, {2}},
        {"vertical line, 3 pixels beside", {0, 0, 1.0}, 403, 100, {2}},
        {"vertical line, 4 pixels beside", {0, 0, 1.0}, 404, 100, {}},
        {"vertical line, past its end", {0, 0, 1.0}, 400, 260, {}},
        {"horizontal line band", {0, 0, 1.0}, 200, 397, {3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(objectsAt(page, c.view.recordPoint(c.x, c.y)), c.expected) << c.what;
}

// Hovering settles on one object, unlike the hit test, and index -1 means none. The result also
// tells whether a handle was found, whether the cursor may change and which press meaning applies.
TEST_F(PointerTest, HoverFindsHandlesFirstAndTheFirstObjectInPageOrder)
{
    // Two hidden objects are needed because hiding alone does not decide the matter: the hidden
    // sound is still found at (20, 20), while the hidden link lets the text beneath it be found at
    // (20, 320).
    PageObjectRecord hidden = obj(OTSound, 0, 0, 50, 50);
    hidden.Invisible = VbTrue;
    PageObjectRecord hiddenLink = obj(OTHyperlink, 0, 300, 50, 350);
    hiddenLink.Invisible = VbTrue;
    const QList<PageObjectRecord> page = {
        obj(OTBox, 100, 100, 200, 200),          // 0
        obj(OTHyperlink, 150, 150, 250, 250),    // 1 under the box where they overlap
        scriptLine(300, 100, 400, 120),          // 2
        obj(otline, 300, 300, 400, 350),         // 3
        hidden,                                  // 4 hidden, not a handle type
        obj(OTTextbox, 500, 100, 600, 130),      // 5
        hiddenLink,                              // 6
        obj(OTText, 0, 300, 50, 350),            // 7 under the hidden link
    };
    struct Case {
        const char* what;
        int x, y;
        HoverContext context;
        HoverHit expected;
    };
    const HoverContext learner{};
    // The three values are the keys held, design mode and design answer mode. The default context
    // above has none of them set.
    const HoverContext designCtrl{CtrlKey, true, false};
    // A handle reaches one pixel to either side of its edge: 101 is near the left edge at 100, 102
    // is not. Near both the right and bottom edges the corner wins over either edge. A false third
    // value in the expected hit keeps the pointer as it was although a handle was found, as on a
    // link's edge for the learner. A script line's corner does change it, and Alt turns off the
    // script line's edge handle.
    const Case cases[] = {
        {"box corner", 201, 199, learner, {0, true, true, ResizeCorner}},
        {"box left edge", 101, 150, learner, {0, true, true, ResizeLeft}},
        {"box top edge", 150, 99, learner, {0, true, true, ResizeTop}},
        {"box right edge", 199, 120, learner, {0, true, true, ResizeRight}},
        {"box bottom edge", 120, 200, learner, {0, true, true, ResizeBottom}},
        {"2 pixels is not near", 102, 150, learner, {0, false, true, ResizeInside}},
        {"overlap: the box comes first", 180, 180, learner, {0, false, true, ResizeInside}},
        {"link body", 230, 230, learner, {1, false, true, ResizeLink}},
        {"link with design Ctrl moves", 230, 230, designCtrl, {1, false, true, ResizeInside}},
        {"link edge keeps the pointer", 249, 230, learner, {1, true, false, ResizeRight}},
        {"link edge with design Ctrl", 249, 230, designCtrl, {1, true, true, ResizeRight}},
        {"script line body", 350, 110, learner, {2, false, true, ResizeLink}},
        {"script line edge, learner", 399, 110, learner, {2, true, false, ResizeRight}},
        {"script line corner, learner", 400, 120, learner, {2, true, true, ResizeCorner}},
        {"script line with Alt is a plain object", 399, 110, {AltKey}, {2, false, true, ResizeInside}},
        {"line end", 401, 349, learner, {3, true, true, ResizeLineEnd}},
        {"line start", 300, 300, learner, {3, true, true, ResizeLineEnd}},
        {"line band", 350, 325, learner, {3, false, true, ResizeInside}},
        {"hidden icon still counts", 20, 20, learner, {4, false, true, ResizeInside}},
        {"text box edge, learner: pointer kept", 599, 120, learner, {5, true, false, ResizeRight}},
        {"text box edge, design answer mode", 599, 120, {0, true, true}, {5, true, true, ResizeRight}},
        {"hidden link passes to the text below", 20, 320, learner, {7, false, true, ResizeInside}},
        {"nothing", 700, 500, learner, {-1, false, true, ResizeNone}},
    };
    for (const Case& c : cases) {
        // A default view must leave the point as it is, since the table gives its points in record
        // coordinates.
        const HoverHit h = findHover(page, c.x, c.y, PageView{}, c.context);
        EXPECT_EQ(h.index, c.expected.index) << c.what;
        EXPECT_EQ(h.setCurrent, c.expected.setCurrent) << c.what;
        EXPECT_EQ(h.changeShape, c.expected.changeShape) << c.what;
        EXPECT_EQ(h.resizeDirection, c.expected.resizeDirection) << c.what;
    }
    // At 70 % and scrolled, the handle is found where the object is drawn.
    const HoverHit scaled = findHover(page, 140 - 40, 140 - 10, PageView{40, 10, 0.7}, learner);
    // The drawn point is (100, 130); with the scroll added it is (140, 140), and divided by 0.7 it
    // is (200, 200), the bottom right corner of object 0.
    EXPECT_EQ(scaled.index, 0);
    EXPECT_EQ(scaled.resizeDirection, ResizeCorner);
}

// Opposite edges share a cursor, and the one corner handle is at the bottom right, hence the
// single diagonal shape. Being inside an object keeps the arrow even where a drag would move it.
TEST_F(PointerTest, CursorGoesWithEveryPressMeaning)
{
    const std::pair<int, Qt::CursorShape> table[] = {
        {ResizeNone, Qt::ArrowCursor},      {ResizeLineEnd, Qt::CrossCursor},
        {ResizeInside, Qt::ArrowCursor},    {ResizeBottom, Qt::SizeVerCursor},
        {ResizeCorner, Qt::SizeFDiagCursor}, {ResizeRight, Qt::SizeHorCursor},
        {ResizeLeft, Qt::SizeHorCursor},    {ResizeTop, Qt::SizeVerCursor},
        {ResizeLink, Qt::PointingHandCursor},
    };
    for (const auto& [code, shape] : table)
        EXPECT_EQ(cursorFor(code), shape) << code;
}

// The answer depends on the object's type, its file type, the keys held and the two modes
// together, so each row changes little from a neighbour to show which of them decides.
TEST_F(PointerTest, DragRules)
{
    PageObjectRecord key = obj(OTText, 0, 0, 10, 10);
    // The file type alone makes this an answer key object. The same text with the default file
    // type is one the learner may drag.
    key.FileType = PageFileCan;
    struct Case {
        const char* what;
        PageObjectRecord o;
        int shift;
        bool design, answers, expected;
    };
    // Text boxes and check boxes differ in design answer mode: the text box moves with no key
    // held, the check box needs Ctrl. Ctrl does not free a text box for the learner, and design
    // mode alone frees neither a link nor a text box.
    const Case cases[] = {
        {"learner drags a text", obj(OTText, 0, 0, 10, 10), 0, false, false, true},
        {"a sound stays", obj(OTSound, 0, 0, 10, 10), 0, false, false, false},
        {"a sound moves with design Ctrl", obj(OTSound, 0, 0, 10, 10), CtrlKey, true, false, true},
        {"a link stays", obj(OTHyperlink, 0, 0, 10, 10), 0, true, false, false},
        {"a script line moves with Alt", scriptLine(0, 0, 10, 10), AltKey, false, false, true},
        {"a script line stays without", scriptLine(0, 0, 10, 10), 0, false, false, false},
        {"the answer key stays for the learner", key, 0, false, false, false},
        {"the answer key moves with Alt", key, AltKey, false, false, true},
        {"a text box never moves for the learner", obj(OTTextbox, 0, 0, 10, 10), CtrlKey, false, false, false},
        {"a text box stays in design with answers up", obj(OTTextbox, 0, 0, 10, 10), 0, true, false, false},
        {"a text box moves in design answer mode", obj(OTTextbox, 0, 0, 10, 10), 0, true, true, true},
        {"a check box needs Ctrl in design", obj(OTCheckBox, 0, 0, 10, 10), 0, true, true, false},
        {"a check box moves with Ctrl", obj(OTCheckBox, 0, 0, 10, 10), CtrlKey, true, true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mayDrag(c.o, c.shift, c.design, c.answers), c.expected) << c.what;
}

// A box must have both corners shifted or it would change size. An icon has just its left and top
// shifted.
TEST_F(PointerTest, MoveKeepsSizeOfBoxesAndLetsIconsSizeThemselves)
{
    PageObjectRecord box = obj(OTBox, 100, 100, 200, 150);
    moveObject(box, -10, 5, 0, 1.0);
    // Building the rectangles from two points compares the stored corners directly. QRect's own
    // width counts the last pixel, so it would be one more than Right - Left.
    EXPECT_EQ(QRect(QPoint(box.Left, box.Top), QPoint(box.Right, box.Bottom)), QRect(QPoint(90, 105), QPoint(190, 155)));
    PageObjectRecord icon = obj(OTPicture, 100, 100, 120, 120);
    moveObject(icon, 7, 7, 0, 1.0);
    EXPECT_EQ(QPoint(icon.Left, icon.Top), QPoint(107, 107));
    EXPECT_EQ(QPoint(icon.Right, icon.Bottom), QPoint(120, 120)); // the next drawing rewrites them
    // With Alt held a script line is moved as an icon is, so Right stays at 50 after a drag of 7.
    PageObjectRecord line = scriptLine(0, 0, 50, 10);
    moveObject(line, 7, 0, AltKey, 1.0);
    EXPECT_EQ(line.Right, 50);
    // At 70 % a drag of 7 drawn pixels is 10 record pixels.
    PageObjectRecord small = obj(OTBox, 0, 0, 10, 10);
    // 7 / 0.7 = 10, so the top edge goes from 0 to -10. Negative coordinates are kept, not held at
    // the page's edge.
    moveObject(small, 7, -7, 0, 0.7);
    EXPECT_EQ(QRect(QPoint(small.Left, small.Top), QPoint(small.Right, small.Bottom)), QRect(QPoint(10, -10), QPoint(20, 0)));
}

// The new value is value + anchor - pos, held between the two limits. A drag from 50 to 30 gives
// 100 + 50 - 30 = 120; a drag to -500 gives 650, which is cut to 400; a drag from 50 to 60 at
// value 0 gives -10, which is cut to 0.
TEST_F(PointerTest, HandScrollStopsAtTheLimits)
{
    struct Case {
        int value, anchor, pos, expected;
    };
    const Case cases[] = {
        {100, 50, 50, 100}, // no movement
        {100, 50, 30, 120}, // drag left: scroll right
        {100, 50, 80, 70},
        {100, 50, -500, 400}, // reaches the maximum
        {100, 50, 400, 0},    // reaches the minimum
        {0, 50, 60, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(handScroll(c.value, c.anchor, c.pos, 0, 400), c.expected) << c.value << " " << c.pos;
}

// The label goes above the object unless that would put it over the top of the view, and is then
// pushed left to fit the width.
TEST_F(PointerTest, LabelSitsAboveBelowAndInsideThePage)
{
    const QSize label(80, 20);
    struct Case {
        const char* what;
        PageObjectRecord o;
        PageView view;
        QPoint expected;
    };
    // Above means 100 - 20 = 80. With the top at 10 that would be -10, so the label goes to the
    // object's bottom, 30. At left 580 it would end at 660, so it starts at 600 - 80 = 520. At 70
    // % the object's corner is scaled to 70 but the label keeps its height: 70 - 20 = 50.
    const Case cases[] = {
        {"above", obj(OTBox, 100, 100, 150, 120), {}, {100, 80}},
        {"below at the top", obj(OTBox, 100, 10, 150, 30), {}, {100, 30}},
        {"scrolled", obj(OTBox, 100, 100, 150, 120), {50, 30, 1.0}, {50, 50}},
        {"kept inside the width", obj(OTBox, 580, 100, 600, 120), {}, {520, 80}},
        {"70 %", obj(OTBox, 100, 100, 150, 120), {0, 0, 0.7}, {70, 50}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(labelPosition(c.o, label, c.view, 600), c.expected) << c.what;
    // Width and height are plain differences, 110 - 10 and 70 - 20, with no pixel added. The
    // comparison is exact, so tabs, line ends and letter case all count.
    EXPECT_EQ(infoLabelText(3, obj(OTBox, 10, 20, 110, 70)),
              QStringLiteral("ID = 3\r\nLeft: \t10\r\nTop: \t20\r\nWidth: \t100\r\nheight: \t50\r\n"));
}

// A hint stands in its object's own row, right of it, else left of it, where that place is in the
// page shown and clear; else where the label rule puts it.
TEST_F(PointerTest, AHintLabelStandsBesideItsObjectWhereThatIsClear)
{
    const QSize label(80, 20);
    const PageObjectRecord box = obj(OTTextbox, 300, 100, 400, 130); // its row: y 100 to 130
    // Covers x 450 to 549. The label on the right would take 405 to 484 and touch it; on the left
    // it takes 216 to 295 and does not.
    const QRect blocked(450, 0, 100, 600);                              // something written right of it
    struct Case {
        const char* what;
        PageObjectRecord o;
        QSize shown;
        // Receives the rectangle the label would take and answers whether nothing is in the way
        // there.
        std::function<bool(const QRect&)> clear;
        QPoint expected;
    };
    const auto everywhere = [](const QRect&) { return true; };
    const auto nowhere = [](const QRect&) { return false; };
    // The label starts 5 right of the box, 400 + 5, and is centred in its row, 100 + (30 - 20) / 2
    // = 105. On the left its last pixel is 295, so it starts at 216. When 460 pixels are shown,
    // 405 + 80 passes the edge and the left is taken. The last box leaves no room on either side:
    // 560 + 5 + 80 is more than 600, and 40 is less than the label's width. The fallback place is
    // used even when the callback refuses everything.
    const Case cases[] = {
        {"right of it", box, {600, 400}, everywhere, {405, 105}},
        {"left of it when the right is written on", box, {600, 400}, [&](const QRect& r) { return !r.intersects(blocked); },
         {216, 105}},
        {"left of it when the right is outside the page shown", box, {460, 400}, everywhere, {216, 105}},
        {"the rule's place when neither is clear", box, {600, 400}, nowhere, {300, 80}},
        {"the rule's place when neither fits", obj(OTTextbox, 40, 100, 560, 130), {600, 400}, everywhere, {40, 80}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hintLabelPosition(c.o, label, {}, c.shown, c.clear), c.expected) << c.what;
}

// A script text holds the translation, then "//", then the English. The edition number decides how
// the translation is cleaned, so the same text can give different results.
TEST_F(PointerTest, ScriptTextsForTheLabels)
{
    struct Case {
        QString text;
        int edition;
        QString translation, english;
    };
    // The two kaf letters look alike on screen, and the code points keep them apart: U+06A9 is the
    // Persian letter and U+0643 the Arabic one, which edition 12 expects in its place.
    const QString kaf = QString(QChar(0x06A9)) + u"تاب"_qs;
    // The text is cut at the first "//", so a later one stays in the English part. Without a "//"
    // the whole text is the translation and the English is empty. Edition 10 drops the apostrophe
    // and the line break, giving "its ok"; edition 7 keeps both.
    const Case cases[] = {
        {u" سلام //Hello"_qs, 10, u"سلام"_qs, u"Hello"_qs},
        {u"سلام"_qs, 10, u"سلام"_qs, QString()},
        {u"it's\r\n ok//x//y"_qs, 10, u"its ok"_qs, u"x//y"_qs},
        {u"it's\r\n ok//x"_qs, 7, u"it's\r\n ok"_qs, u"x"_qs},
        {kaf, 12, QString(QChar(0x0643)) + u"تاب"_qs, QString()},
    };
    for (const Case& c : cases) {
        const ScriptTranslation t = splitTranslation(c.text, c.edition);
        EXPECT_EQ(t.translation, c.translation) << c.text.toStdString();
        EXPECT_EQ(t.english, c.english) << c.text.toStdString();
    }
    // A star stands for a space between words. Edition 10 also drops the apostrophe, which edition
    // 12 keeps.
    EXPECT_EQ(dictionaryPhrase(u" good*morning's "_qs, 10), u"good mornings"_qs);
    EXPECT_EQ(dictionaryPhrase(u"good*morning's"_qs, 12), u"good morning's"_qs);
    // Two stars in a row leave an empty entry, so the later words keep their positions in the
    // list.
    EXPECT_EQ(dictionaryWords(u"a**b*c"_qs), (QStringList{"a", "", "b", "c"}));
    EXPECT_EQ(dictionaryWords(u"word"_qs), (QStringList{"word"}));
    // The extension and a closing digit are taken off and the rest is put in capitals. A name as
    // short as "ab" gives an empty string.
    EXPECT_EQ(edition14Word(u"apple1.wav"_qs), u"APPLE"_qs);
    EXPECT_EQ(edition14Word(u"pizza.wav"_qs), u"PIZZA"_qs); // a final Z or A is a letter
    EXPECT_EQ(edition14Word(u"ab"_qs), QString());
}

// A text that starts with "//" after its blanks has an empty translation and does not count. A
// second argument of 0 gives false even for a page with a translated line.
TEST_F(PointerTest, TranslationButtonNeedsAButtonAndATranslatedLine)
{
    PageObjectRecord english = scriptLine(0, 0, 1, 1);
    english.Text = u"  //Hello"_qs;
    PageObjectRecord farsi = scriptLine(0, 0, 1, 1);
    farsi.Text = u"سلام//Hello"_qs;
    // Its text has no "//", so on a script line it would count as a translation. It must be left
    // out because Associate is not 14.
    PageObjectRecord sound = obj(OTSoundHyperlink, 0, 0, 1, 1);
    sound.Text = u"a.wav"_qs;
    EXPECT_FALSE(IsThereisAnyTranslation({}, 10));
    EXPECT_FALSE(IsThereisAnyTranslation({english, sound}, 10));
    EXPECT_TRUE(IsThereisAnyTranslation({english, farsi}, 10));
    EXPECT_FALSE(IsThereisAnyTranslation({farsi}, 0));
}

// The sound's name is the part before the colon. It is compared without regard to letter case or
// trailing blanks, and the matching lines keep their order in the list.
TEST_F(PointerTest, RolePlayTestTakesOnlyThisPagesLinesOfItsSound)
{
    PageObjectRecord a = scriptLine(0, 0, 1, 1);
    a.PicID = u"Dialog1.WAV  "_qs;
    PageObjectRecord b = a;
    b.PicID = u"other.wav"_qs;
    PageObjectRecord c = a;
    c.PicID = u"dialog1.wav"_qs;
    const QList<PageObjectRecord> lines = rolePlayTestLines({a, b, c}, u"DIALOG1.wav:Anna,Ben,"_qs);
    // Stops the test on a wrong count, because the next checks index into the list.
    ASSERT_EQ(lines.size(), 2);
    // The record comes back with its own spelling and blanks; the tidying is for the comparison.
    EXPECT_EQ(lines[0].PicID, a.PicID);
    EXPECT_EQ(lines[1].PicID, c.PicID);
    EXPECT_TRUE(rolePlayTestLines({b}, u"dialog1.wav:Anna,"_qs).isEmpty());
}

TEST_F(PointerTest, WebLinksAreEncoded)
{
    EXPECT_EQ(webLinkAddress(QString(), u"www2.x"_qs), QString());
    // A host under ".invalid" is an address that is not set.
    EXPECT_EQ(webLinkAddress(u"http://www.quenda.invalid/QuendaWeb/"_qs, u"www2.x"_qs), QString());
    // The blanks around the text are cut and the rest is percent-encoded. Left as they are, &
    // would start another query parameter and # would end the query.
    EXPECT_EQ(webLinkAddress(u"https://example.org/app/"_qs, u" www2 a&b=c#d "_qs),
              u"https://example.org/app/WebformGranthorpe.aspx?add=www2%20a%26b%3Dc%23d"_qs);
}

// Keys and modes are weighed along with the type, so one object can have several actions.
TEST_F(PointerTest, PressActionOfEveryType)
{
    // Takes the record by value and changes that copy, so a record such as link can serve as the
    // base of another and stay as it was.
    auto with = [](PageObjectRecord o, auto change) {
        change(o);
        return o;
    };
    const PageObjectRecord sound = obj(OTSound, 0, 0, 1, 1);
    // Solid means different things by type: on a script line it makes a dictionary line, on a page
    // link a web link.
    const PageObjectRecord dict = with(scriptLine(0, 0, 1, 1), [](auto& o) { o.Solid = VbTrue; });
    const PageObjectRecord link = with(obj(OTHyperlink, 0, 0, 1, 1), [](auto& o) { o.Text = "A1U01A1"; });
    const PageObjectRecord web = with(link, [](auto& o) { o.Solid = VbTrue; });
    const PageObjectRecord swf = with(obj(OTHyperlinkIcon, 0, 0, 1, 1), [](auto& o) { o.Text = "intro.swf"; });
    // The text is not empty, but its first character is NUL and it must be treated as an empty
    // link. A test on the length alone would try to open a page.
    const PageObjectRecord nulLink = with(obj(OTHyperlink, 0, 0, 1, 1), [](auto& o) { o.Text = QString(2, QChar(0)) + "x"; });
    const PageObjectRecord hidden = with(sound, [](auto& o) { o.Invisible = VbTrue; });
    const PageObjectRecord test = with(obj(OTRolePlay, 0, 0, 1, 1), [](auto& o) { o.ExtraValue = 1; });
    // ExtraValue picks the kind of role play: the default starts it, 1 starts the test, and
    // another value such as 7 ends the press with NothingMore, not CommonEnd.
    const PageObjectRecord odd = with(obj(OTRolePlay, 0, 0, 1, 1), [](auto& o) { o.ExtraValue = 7; });
    // The first value is design mode, the second says whether the answers are shown.
    const PressContext learner{}, design{true, false}, answers{false, true}, designAnswers{true, true};
    struct Case {
        const char* what;
        PageObjectRecord o;
        int shift;
        PressContext context;
        PressAction expected;
    };
    // In design the key pairs come before the type: Ctrl+Alt removes a sound there, while for the
    // learner it plays it. Ctrl alone takes links, movies and text boxes to the common end. Shown
    // answers block a text box, except in design mode. A check box in design needs Shift to be
    // ticked.
    const Case cases[] = {
        {"design Ctrl+Alt removes", sound, CtrlKey + AltKey, design, PressAction::DeleteObject},
        {"learner Ctrl+Alt plays", sound, CtrlKey + AltKey, learner, PressAction::PlaySound},
        {"design Shift+Ctrl copies", link, ShiftKey + CtrlKey, design, PressAction::CopyObject},
        {"hidden passes on", hidden, 0, learner, PressAction::PassOn},
        {"sound", sound, 0, learner, PressAction::PlaySound},
        {"script line", scriptLine(0, 0, 1, 1), 0, learner, PressAction::PlaySound},
        {"dictionary line", dict, 0, learner, PressAction::DictionaryWord},
        {"dictionary line with Ctrl plays", dict, CtrlKey, learner, PressAction::PlaySound},
        {"recording", obj(OTRecord, 0, 0, 1, 1), 0, learner, PressAction::PlayRecording},
        {"movie", obj(OTMovie, 0, 0, 1, 1), ShiftKey, learner, PressAction::OpenMovie},
        {"movie with Ctrl", obj(OTMovie, 0, 0, 1, 1), CtrlKey, learner, PressAction::CommonEnd},
        {"page link", link, 0, learner, PressAction::OpenPage},
        {"web link", web, 0, learner, PressAction::OpenWebLink},
        {"link with Ctrl", link, CtrlKey, learner, PressAction::CommonEnd},
        {"empty link", obj(OTHyperlink, 0, 0, 1, 1), 0, learner, PressAction::CommonEnd},
        {"link starting with NUL", nulLink, 0, learner, PressAction::CommonEnd},
        {"Flash in design", swf, 0, design, PressAction::OpenFlash},
        {"Flash name for the learner is a page key", swf, 0, learner, PressAction::OpenPage},
        {"memo", obj(OTMemo, 0, 0, 1, 1), 0, learner, PressAction::PressedLook},
        {"message", obj(OTMessage, 0, 0, 1, 1), 0, learner, PressAction::ShowMessagePicture},
        {"message with Ctrl", obj(OTMessage, 0, 0, 1, 1), CtrlKey, learner, PressAction::PressedLook},
        {"message text", obj(OTMessageText, 0, 0, 1, 1), 0, learner, PressAction::ToggleMessageText},
        {"role play", obj(OTRolePlay, 0, 0, 1, 1), 0, learner, PressAction::StartRolePlay},
        {"role-play test", test, 0, learner, PressAction::StartRolePlayTest},
        {"role play of another kind", odd, 0, learner, PressAction::NothingMore},
        {"role play with Ctrl", test, CtrlKey, learner, PressAction::CommonEnd},
        {"text box", obj(OTTextbox, 0, 0, 1, 1), 0, learner, PressAction::ActivateTextBox},
        {"text box with the key shown", obj(OTTextbox, 0, 0, 1, 1), 0, answers, PressAction::CommonEnd},
        {"text box in design answer mode", obj(OTTextbox, 0, 0, 1, 1), 0, designAnswers, PressAction::ActivateTextBox},
        {"text box in design answer mode, Ctrl", obj(OTTextbox, 0, 0, 1, 1), CtrlKey, designAnswers, PressAction::CommonEnd},
        {"check box", obj(OTCheckBox, 0, 0, 1, 1), 0, learner, PressAction::TickCheckBox},
        {"check box with the key shown", obj(OTCheckBox, 0, 0, 1, 1), 0, answers, PressAction::CommonEnd},
        {"check box in design", obj(OTCheckBox, 0, 0, 1, 1), 0, design, PressAction::CommonEnd},
        {"check box in design with Shift", obj(OTCheckBox, 0, 0, 1, 1), ShiftKey, design, PressAction::TickCheckBox},
        {"picture", obj(OTPicture, 0, 0, 1, 1), 0, learner, PressAction::CommonEnd},
        {"box", obj(OTBox, 0, 0, 1, 1), 0, learner, PressAction::CommonEnd},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pressAction(c.o, c.shift, c.context), c.expected) << c.what;

    // A 19 in either number gives the full dictionary. After that 14 gives the design sound, and
    // the flag or a 30 gives the pronunciation; what is left plays the word's sounds.
    EXPECT_EQ(dictionaryAction(19, 0, false), DictionaryAction::FullDictionary);
    EXPECT_EQ(dictionaryAction(10, 19, false), DictionaryAction::FullDictionary);
    EXPECT_EQ(dictionaryAction(14, 0, false), DictionaryAction::DesignSound);
    EXPECT_EQ(dictionaryAction(10, 0, true), DictionaryAction::Pronounce);
    EXPECT_EQ(dictionaryAction(30, 0, false), DictionaryAction::Pronounce);
    EXPECT_EQ(dictionaryAction(10, 0, false), DictionaryAction::WordSounds);
}

// The callback's answer steers the loop: 0 offers the press to the next object under the point,
// while 1 or 2 stops there and becomes the result.
TEST_F(PointerTest, PressIsOfferedInPageOrderUntilAnObjectFinishesIt)
{
    const QList<PageObjectRecord> page = {
        obj(OTBox, 0, 0, 100, 100), obj(OTText, 500, 500, 600, 600), obj(OTSound, 50, 50, 150, 150),
        obj(OTPicture, 60, 60, 70, 70),
    };
    struct Case {
        const char* what;
        QList<int> answers; // by object index
        int expected, last;
        QList<int> offered;
    };
    // The point (65, 65) lies in objects 0, 2 and 3, so 1 is not offered the press. In the second
    // row object 2 answers 1: that is the result, 2 is the last index, and 3 is not asked.
    const Case cases[] = {
        {"nobody finishes", {0, 0, 0, 0}, 0, 3, {0, 2, 3}},
        {"the second leaves the loop", {0, 0, 1, 0}, 1, 2, {0, 2}},
        {"the first handles it", {2, 0, 0, 0}, 2, 0, {0}},
    };
    for (const Case& c : cases) {
        QList<int> offered;
        int last = -1;
        const int r = offerPress(page, QPoint(65, 65), [&](int i) {
            offered.append(i);
            return c.answers[i];
        }, &last);
        EXPECT_EQ(r, c.expected) << c.what;
        EXPECT_EQ(last, c.last) << c.what;
        EXPECT_EQ(offered, c.offered) << c.what;
    }
    // With no objects the result is 0 although this callback would answer 2, so it was not called.
    // The index of the last object may be left out.
    EXPECT_EQ(offerPress({}, QPoint(1, 1), [](int) { return 2; }), 0);
}

} // namespace

#include "page/PageServices.h"

#include <QElapsedTimer>
#include <QTimer>

namespace {

// The wait gives true when its condition is met, and false on a stop or a time out.
TEST_F(PointerTest, WaitsEndOnDoneStopOrTimeOut)
{
    bool done = false, stop = false;
    // The timer can fire only if the wait handles events while it runs. A wait that just blocked
    // would reach its limit of 5000 ms and give false.
    QTimer::singleShot(30, [&] { done = true; });
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(Page::waitWithEvents([&] { return done; }, 5000));
    EXPECT_LT(clock.elapsed(), 2000);

    QTimer::singleShot(30, [&] { stop = true; });
    clock.restart();
    EXPECT_FALSE(Page::waitWithEvents([] { return false; }, 5000, [&] { return stop; }));
    // The result is false for a stop and for a time out alike, so it is the short time that shows
    // the stop ended the wait.
    EXPECT_LT(clock.elapsed(), 2000);

    clock.restart();
    EXPECT_FALSE(Page::waitWithEvents([] { return false; }, 60));
    // Leaves 5 ms below the limit of 60, as a timer and the clock may round differently.
    EXPECT_GE(clock.elapsed(), 55);
    EXPECT_LT(clock.elapsed(), 2000);
}

} // namespace
