// Typing into text boxes, Tab order, check-box answers and scrolling a box into view.
#include "TestEnv.h"

#include "page/ExerciseInput.h"

using namespace Exercise;

namespace {

PageObjectRecord obj(uint8_t type, int left, int top, const QString& text = QString(), uint8_t fileType = PageFileCav)
{
    PageObjectRecord r;
    r.FileType = fileType;
    r.ObjectType = type;
    r.Left = left;
    r.Top = top;
    r.Right = left + 40;
    r.Bottom = top + 20;
    r.Text = text;
    return r;
}

} // namespace

TEST(ExerciseInput, TabFollowsReadingOrderAndWraps)
{
    // Page order differs from reading order; a check box and a picture take no part.
    const QList<PageObjectRecord> page{
        obj(OTTextbox, 300, 50),  // 0: second row, right
        obj(OTPicture, 0, 0),     // 1
        obj(OTTextbox, 10, 10),   // 2: first row
        obj(OTCheckBox, 5, 20),   // 3
        obj(OTTextbox, 20, 50),   // 4: second row, left
        obj(OTTextbox, 10, 90),   // 5: last
    };
    struct Case {
        int from, to;
    } cases[] = {{2, 4}, {4, 0}, {0, 5}, {5, 2}, {3, -1}, {1, -1}, {99, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(NextTextBox(page, c.from), c.to) << "from " << c.from;
    EXPECT_EQ(NextTextBox({obj(OTTextbox, 1, 1)}, 0), 0) << "a single box stays";
    EXPECT_EQ(NextTextBox({}, 0), -1);
}

TEST(ExerciseInput, StoredAnswersAreTrimmedAndShownWithoutDoubleSlashes)
{
    QList<PageObjectRecord> page{obj(OTTextbox, 1, 1)};
    ASSERT_TRUE(StoreTypedAnswer(page, 0, "  went//gone \r\n"));
    EXPECT_EQ(page[0].Text, "went//gone") << "stored as typed, blanks cut";
    EXPECT_EQ(EditBoxText(page[0].Text), "wentgone");
    EXPECT_EQ(EditBoxText(QString("cat") + QString(10, u' ')), "cat") << "the padding of a read record";
    EXPECT_FALSE(StoreTypedAnswer(page, 1, "x")) << "no such object: nothing changes";
    EXPECT_FALSE(StoreTypedAnswer(page, -1, "x"));
    ASSERT_TRUE(StoreTypedAnswer(page, 0, QString(2000, u'a')));
    EXPECT_EQ(page[0].Text.size(), PageFile::TextLength);
    EXPECT_EQ(ClearEntersJust("a\r\nb\nc\rd"), "abcd");
}

TEST(ExerciseInput, CheckBoxesTickAloneOrAsAGroup)
{
    QList<PageObjectRecord> page{
        obj(OTCheckBox, 10, 10, "q1"),
        obj(OTCheckBox, 60, 10, "q1 "), // the same name with its padding
        obj(OTCheckBox, 110, 10, "q1"),
        obj(OTCheckBox, 10, 50, "alone"),
        obj(OTText, 10, 80, "q1"),                    // a text that happens to share the name
        obj(OTCheckBox, 10, 10, "q1", PageFileCan),   // the key's box shown beside the answers
    };
    page[4].Solid = VbTrue;
    page[5].Solid = VbTrue;
    page[0].Solid = VbTrue;

    ASSERT_TRUE(SetCheckBoxToObject(page, 1));
    EXPECT_EQ(page[0].Solid, VbFalse);
    EXPECT_EQ(page[1].Solid, VbTrue);
    EXPECT_EQ(page[2].Solid, VbFalse);
    ASSERT_TRUE(SetCheckBoxToObject(page, 1));
    EXPECT_EQ(page[1].Solid, VbTrue) << "pressing the ticked box of a group keeps it ticked";
    EXPECT_EQ(page[4].Solid, VbTrue) << "other objects of the same text are left alone";
    EXPECT_EQ(page[5].Solid, VbTrue) << "the key is left alone";

    ASSERT_TRUE(SetCheckBoxToObject(page, 3));
    EXPECT_EQ(page[3].Solid, VbTrue);
    ASSERT_TRUE(SetCheckBoxToObject(page, 3));
    EXPECT_EQ(page[3].Solid, VbFalse) << "a box alone toggles";
    EXPECT_FALSE(SetCheckBoxToObject(page, 6));
}

TEST(ExerciseInput, PageScrollsABoxIntoView)
{
    struct Case {
        int value, height, top, bottom, expected;
    } cases[] = {
        {0, 400, 100, 130, 0},     // visible: unchanged
        {0, 400, 500, 530, 130},   // below: its bottom is the last visible line
        {300, 400, 100, 130, 100}, // above: its top is the first visible line
        {0, 20, 100, 150, 100},    // taller than the view: its top wins
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScrollValueToShow(c.value, c.height, c.top, c.bottom), c.expected);
}

TEST(ExerciseInput, ExerciseGroupsOfThePage)
{
    QList<PageObjectRecord> page{obj(OTTextbox, 1, 1), obj(OTCheckBox, 1, 1), obj(OTText, 1, 1), obj(OTTextbox, 1, 1)};
    page[0].PicID = "<W1><Exercise1>   ";
    page[1].PicID = "<W1><Exercise2>";
    page[2].PicID = "<W1><Exercise9>";
    page[3].PicID = "<W1><Exercise1>";
    EXPECT_EQ(ExerciseGroupPaths(page), QStringList({"<W1><Exercise1>", "<W1><Exercise2>"}));
}
