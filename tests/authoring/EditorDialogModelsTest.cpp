// The editor dialogs' field maps without windows: what each reads for New and OLD, and which fields
// its Ok writes, refuses or leaves.
#include "authoring/EditorDialogModels.h"
#include "platform/CodePage.h"

#include <QPoint>
#include <gtest/gtest.h>

using namespace Authoring;

namespace {

// Builds the record the tests start from. Fields a dialog should leave alone get values other than
// zero or blank, such as PicID "keep", PointY 77 and ExtraValue 5, so that an Ok which clears or
// overwrites one of them shows up in expectOnlyChanged.
PageObjectRecord record(uint8_t type, const QString& text = {})
{
    PageObjectRecord r;
    r.ObjectType = type;
    r.FileType = PageFileVar;
    r.Left = 10;
    r.Top = 20;
    r.Right = 110;
    r.Bottom = 60;
    r.Text = text;
    r.PicID = QStringLiteral("keep");
    r.Color = 0x112233;
    r.BackColor = 0xFFFFFF;
    r.PageObjectFont.FontName = QStringLiteral("Times New Roman");
    r.PageObjectFont.FontSize = 12;
    r.PointY = 77;
    r.ExtraValue = 5;
    return r;
}

/// Every field but the listed ones is the same.
void expectOnlyChanged(const PageObjectRecord& before, const PageObjectRecord& after, const QStringList& allowed)
{
    // A working copy whose known fields are put back to their old values one at a time. Whatever
    // still differs at the end is a change in a field that has no name here, such as Left, Top,
    // PointY or ExtraValue, and those may not change for any dialog.
    PageObjectRecord a = after;
    // Being in the allowed list means a field may change, not that it must, so the tests check the
    // written values separately. The field is restored even after a mismatch, which keeps one
    // wrong field from being reported again by the final comparison.
    const auto restore = [&](const char* name, auto PageObjectRecord::*field) {
        if (!allowed.contains(QLatin1String(name)))
            EXPECT_EQ(a.*field, before.*field) << name;
        a.*field = before.*field;
    };
    restore("Text", &PageObjectRecord::Text);
    restore("PicID", &PageObjectRecord::PicID);
    restore("PicMove", &PageObjectRecord::PicMove);
    restore("PicDown", &PageObjectRecord::PicDown);
    restore("Picmask", &PageObjectRecord::Picmask);
    restore("Lock", &PageObjectRecord::Lock);
    restore("Color", &PageObjectRecord::Color);
    restore("BackColor", &PageObjectRecord::BackColor);
    restore("ObjectType", &PageObjectRecord::ObjectType);
    restore("Solid", &PageObjectRecord::Solid);
    restore("Right", &PageObjectRecord::Right);
    restore("Bottom", &PageObjectRecord::Bottom);
    restore("PointX", &PageObjectRecord::PointX);
    restore("PersonajID", &PageObjectRecord::PersonajID);
    restore("Associate", &PageObjectRecord::Associate);
    // The font is compared through the file encoding of two records that are otherwise default, so
    // one check covers whatever font parts are stored, and a difference can come from nothing but
    // the font.
    if (!allowed.contains(QStringLiteral("Font")))
        EXPECT_EQ(PageFile::encodeRecord(PageObjectRecord{.PageObjectFont = after.PageObjectFont}),
                  PageFile::encodeRecord(PageObjectRecord{.PageObjectFont = before.PageObjectFont}))
            << "font";
    a.PageObjectFont = before.PageObjectFont;
    EXPECT_EQ(PageFile::encodeRecord(a), PageFile::encodeRecord(before)) << "a field outside the dialog's list";
}

// 8.5 and 9.5 lie halfway between whole sizes and go to the even neighbour, 8 and 10. Rounding
// halves up would turn a stored 8 into 9 wherever a dialog works with 8.5.
TEST(EditorDialogModels, FontSizesRoundHalvesToEven)
{
    EXPECT_EQ(roundFontSize(8.25), 8);
    EXPECT_EQ(roundFontSize(8.5), 8);
    EXPECT_EQ(roundFontSize(9.5), 10);
    EXPECT_EQ(roundFontSize(9.75), 10);
}

// A blank box counts as 0 and a leading number is used without what follows it, so "12abc" gives
// 12. Text that does not start with a number, a lone "-" included, gives no value at all, which
// callers must keep apart from 0.
TEST(EditorDialogModels, WholeNumberBoxes)
{
    struct Case {
        const char* text;
        std::optional<int32_t> value;
    } cases[] = {{"", 0}, {"  ", 0}, {"12", 12}, {"12abc", 12}, {"-3", -3}, {"abc", std::nullopt},
                 {"-", std::nullopt}, {"x1", std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(wholeNumberBox(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(EditorDialogModels, TextOkWritesItsFieldsAndRemovesBlankTexts)
{
    // The trailing spaces are there on purpose: reading cuts them off, while reading the same
    // record as New ignores its text altogether.
    const PageObjectRecord old = record(OTText, QStringLiteral("Hello   "));
    TextModel m = TextModel::read(old, false);
    EXPECT_EQ(m.text, "Hello");
    EXPECT_EQ(m.sample.fontName, "Times New Roman");
    EXPECT_TRUE(TextModel::read(old, true).text.isEmpty());

    m.text = QStringLiteral("New words");
    m.sample.foreColor = 255;
    m.sample.fontSize = 8.5;
    PageObjectRecord r = old;
    EXPECT_TRUE(m.ok(r).isEmpty());
    EXPECT_EQ(r.Text, "New words");
    EXPECT_EQ(r.Color, 255);
    EXPECT_EQ(r.PageObjectFont.FontSize, 8);
    EXPECT_EQ(r.Lock, 0);
    expectOnlyChanged(old, r, {"Text", "Color", "BackColor", "Font", "Lock"});

    // Removal is not reported as a problem. Ok returns an empty string and sets Lock to VbTrue, so
    // a caller has to look at Lock as well as at the returned text.
    m.text = QStringLiteral("   ");
    r = old;
    EXPECT_TRUE(m.ok(r).isEmpty());
    EXPECT_EQ(r.Lock, VbTrue);

    // "Convert TextBox": the text becomes the key of a text box.
    m.text = QStringLiteral("go/went");
    r = old;
    // The second argument asks for the conversion. The text is stored as it stands, and since
    // "go/went" has no "//", TextBoxModel later reads it as answers with an empty rule.
    EXPECT_TRUE(m.ok(r, true).isEmpty());
    EXPECT_EQ(r.ObjectType, OTTextbox);
    EXPECT_EQ(r.Text, "go/went");
}

TEST(EditorDialogModels, TextRefusesWhatTheFileCannotStore)
{
    const PageObjectRecord old = record(OTText, QStringLiteral("x"));
    // The last member is a piece of the message that must come back: the limit, the character that
    // cannot be stored, or the name of the offending field.
    struct Case {
        QString text;
        QString font;
        QString named;
    } cases[] = {
        {QString(1021, u'a'), QStringLiteral("Arial"), QStringLiteral("1020")},
        {QStringLiteral("snow \u2603"), QStringLiteral("Arial"), QStringLiteral("\u2603")},
        {QStringLiteral("ok"), QString(31, u'F'), QStringLiteral("font name")},
    };
    for (const Case& c : cases) {
        // A new model for each case, so that the long text or font name of one case cannot cause
        // the refusal of the next.
        TextModel m = TextModel::read(old, false);
        m.text = c.text;
        m.sample.fontName = c.font;
        PageObjectRecord r = old;
        const QString problem = m.ok(r);
        EXPECT_TRUE(problem.contains(c.named)) << problem.toStdString();
        // A refusal must come before the first write. The record is compared as file bytes, so a
        // half-applied Ok fails here even if the field it touched is not named in the test.
        EXPECT_EQ(PageFile::encodeRecord(r), PageFile::encodeRecord(old));
    }
    // Farsi text is stored (the yeh by its best fit).
    TextModel m = TextModel::read(old, false);
    m.text = QStringLiteral("\u0633\u0644\u0627\u0645 \u06CC");
    PageObjectRecord r = old;
    EXPECT_TRUE(m.ok(r).isEmpty());
}

TEST(EditorDialogModels, TextBoxKeySplitsAtTheFirstRuleMark)
{
    // A single "/" separates answers and does not split the key. In the last row the first "//"
    // splits, the second stays in the rule, and both parts are trimmed: " a // b // c " becomes
    // "a" and "b // c", joined again as "a//b // c". The middle row shows that Ok adds "//" even
    // when the rule is empty.
    struct Case {
        const char* stored;
        const char* answers;
        const char* rule;
        const char* okKey;
    } cases[] = {
        {"go/went//past tense", "go/went", "past tense", "go/went//past tense"},
        {"go/went", "go/went", "", "go/went//"},
        {" a // b // c ", "a", "b // c", "a//b // c"},
    };
    for (const Case& c : cases) {
        const PageObjectRecord old = record(OTTextbox, QString::fromLatin1(c.stored));
        const TextBoxModel m = TextBoxModel::read(old, false);
        EXPECT_EQ(m.answers, c.answers);
        EXPECT_EQ(m.rule, c.rule);
        PageObjectRecord r = old;
        EXPECT_TRUE(m.ok(r).isEmpty());
        EXPECT_EQ(r.Text, c.okKey);
        expectOnlyChanged(old, r, {"Text", "Color", "BackColor", "Font", "Solid"});
    }
    // A cleared first box stores only the (empty) first box and removes the text box.
    TextBoxModel m = TextBoxModel::read(record(OTTextbox, QStringLiteral("a//b")), false);
    // The rule box still holds "b" here. It is dropped along with the answers, since a rule
    // without answers is not kept.
    m.answers.clear();
    PageObjectRecord r = record(OTTextbox);
    EXPECT_TRUE(m.ok(r).isEmpty());
    EXPECT_EQ(r.Text, "");
    EXPECT_EQ(r.Lock, VbTrue);
    // "Convert To Text" keeps the whole key with "//".
    m = TextBoxModel::read(record(OTTextbox, QStringLiteral("a//b")), false);
    r = record(OTTextbox);
    EXPECT_TRUE(m.ok(r, true).isEmpty());
    EXPECT_EQ(r.ObjectType, OTText);
    EXPECT_EQ(r.Text, "a//b");
    // A key over the field's width is refused, not cut: the rule part would be lost.
    m.answers = QString(1000, u'a');
    // The two-character mark counts towards the width: 1000 + 2 + 19 = 1021 is one over the limit
    // of 1020, and with 18 the key fits exactly.
    m.rule = QString(19, u'b');
    EXPECT_TRUE(m.ok(r).isEmpty() == false);
    m.rule = QString(18, u'b');
    EXPECT_TRUE(m.ok(r).isEmpty());
}

TEST(EditorDialogModels, MemoStoresSizeEightAndTheChosenIcon)
{
    PageObjectRecord old = record(OTMemo, QStringLiteral("note"));
    // Lower case on purpose. The match gives index 2, counted from 0, and Ok then writes the
    // list's own spelling "Memo3_UP" instead of the stored one.
    old.PicID = QStringLiteral("memo3_up");
    old.PageObjectFont.FontSize = 20;
    MemoModel m = MemoModel::read(old, false);
    EXPECT_EQ(m.icons.chosen, 2) << "icons match without regard to case";
    EXPECT_TRUE(m.icons.pressed[2]);
    PageObjectRecord r = old;
    EXPECT_TRUE(m.ok(r).isEmpty());
    // The record came in with size 20, so the 8 shows that a memo does not keep its stored size.
    EXPECT_EQ(r.PageObjectFont.FontSize, 8);
    EXPECT_EQ(r.PicID, "Memo3_UP");
    EXPECT_EQ(r.PicDown, "Memo3_Down");
    EXPECT_EQ(r.PicMove, "Memo3_Move");
    expectOnlyChanged(old, r, {"Text", "Font", "PicID", "PicDown", "PicMove"});

    // No icon matched and none clicked: the first one's names, though none shows pressed.
    old.PicID = QStringLiteral("Nothing");
    m = MemoModel::read(old, false);
    EXPECT_FALSE(m.icons.pressed.contains(true));
    // The icons work like radio buttons: the second click has to release the first, leaving index
    // 3 alone pressed.
    m.icons.click(1);
    m.icons.click(3);
    EXPECT_EQ(m.icons.pressed, QList<bool>({false, false, false, true}));
    r = old;
    EXPECT_TRUE(m.ok(r).isEmpty());
    EXPECT_EQ(r.PicID, "Memo4_UP");
    EXPECT_EQ(MemoModel::read(old, false).icons.chosenTag(), "Memo1_UP");

    // A blank note removes the memo before anything is written.
    m.note = QStringLiteral("  ");
    r = old;
    EXPECT_TRUE(m.ok(r).isEmpty());
    EXPECT_EQ(r.Lock, VbTrue);
    // Icon 3 is still clicked in this model, so an Ok that carried on after finding the note blank
    // would have written "Memo4_UP" here.
    EXPECT_EQ(r.PicID, old.PicID);
    EXPECT_EQ(MemoModel::read(old, true).fontSize, 8.5);
    // A note has a far smaller limit than the 1020 characters of a text; 256 is already refused.
    m.note = QString(256, u'n');
    EXPECT_FALSE(m.ok(r).isEmpty());
}

TEST(EditorDialogModels, CheckMarkSignsSizesAndTransparency)
{
    // The stored signs are the bytes of the symbol font in the page file's code page.
    EXPECT_EQ(Platform::toAnsi(QString(CheckMarkModel::signs().begin(), CheckMarkModel::signs().size())),
              QByteArray("\xFC\xFB\x75\x6C\x6E\xAB\xEC\xA4"));
    // Stored sizes 18, 24 and 30 select options 0 to 2. A size with no option, such as 20, reads
    // as -1 and must survive Ok unchanged, so opening and confirming the dialog does not resize an
    // older mark.
    struct Case {
        int16_t stored;
        int option;
        int16_t written;
    } sizes[] = {{18, 0, 18}, {24, 1, 24}, {30, 2, 30}, {20, -1, 20}};
    for (const Case& c : sizes) {
        PageObjectRecord old = record(OTCheckMark, QStringLiteral("l"));
        old.PageObjectFont.FontSize = c.stored;
        const CheckMarkModel m = CheckMarkModel::read(old);
        EXPECT_EQ(m.sizeOption, c.option);
        // "l" is byte 0x6C, the fourth of the signs listed above, hence index 3.
        EXPECT_EQ(m.sign, 3);
        PageObjectRecord r = old;
        m.ok(r);
        EXPECT_EQ(r.PageObjectFont.FontSize, c.written);
        EXPECT_EQ(r.Text, "l");
        expectOnlyChanged(old, r, {"Font", "Color", "BackColor", "Text"});
    }
    // "zz" is not one of the signs, so the index is -1. Unlike an unlisted size, an unlisted sign
    // is not kept: Ok writes an empty text.
    PageObjectRecord old = record(OTCheckMark, QStringLiteral("zz"));
    // A back colour of -1 stands for transparent. Ok writes -1 again while the flag is set and the
    // model's own colour once it is cleared.
    old.BackColor = -1;
    CheckMarkModel m = CheckMarkModel::read(old);
    EXPECT_TRUE(m.transparent);
    EXPECT_EQ(m.sign, -1);
    PageObjectRecord r = old;
    m.ok(r);
    EXPECT_EQ(r.BackColor, -1);
    EXPECT_EQ(r.Text, "");
    m.transparent = false;
    m.backColor = 0x00FF00;
    m.ok(r);
    EXPECT_EQ(r.BackColor, 0x00FF00);
}

TEST(EditorDialogModels, CheckBoxNewGroupAndStoredValues)
{
    PageObjectRecord fresh = record(OTCheckBox);
    // A new box has no rectangle yet. Ok works one out from the chosen size, which the existing
    // box further down must not have done to it.
    fresh.Right = 0;
    fresh.Bottom = 0;
    int n = 0;
    // The digit source is passed in to make the group predictable: the counter yields 1 to 8 for
    // the eight digits. The call without a source can be checked only for its length and for the
    // absence of zeros.
    const CheckBoxModel m = CheckBoxModel::read(fresh, true, 10, [&] { return ++n % 10; });
    EXPECT_EQ(m.group, "12345678");
    EXPECT_EQ(m.total, 1);
    EXPECT_EQ(m.size, 13);
    EXPECT_EQ(m.gap, "10");
    const CheckBoxModel random = CheckBoxModel::read(fresh, true, 10);
    EXPECT_EQ(random.group.size(), 8);
    EXPECT_FALSE(random.group.contains(u'0'));
    PageObjectRecord r = fresh;
    EXPECT_TRUE(m.ok(r, 10).isEmpty());
    // Total and size are list positions counted from 0, while the record holds the number itself
    // as text. Position 1 is therefore stored as "2" and position 13 as "14".
    EXPECT_EQ(r.Picmask, "2");
    EXPECT_EQ(r.PicMove, "14");
    EXPECT_EQ(r.PersonajID, 10);
    EXPECT_EQ(r.BackColor, 65535);
    // The corner is the top left point plus the size: 10 + 14 = 24 and 20 + 14 = 34.
    EXPECT_EQ(QPoint(r.Right, r.Bottom), QPoint(24, 34));
    expectOnlyChanged(fresh, r, {"Text", "Picmask", "PicMove", "Right", "Bottom", "BackColor", "PersonajID", "PointX"});

    // An existing box: size 30 changes the text, not the rectangle; values outside the lists stay.
    PageObjectRecord old = record(OTCheckBox, QStringLiteral("G1:tip"));
    // 12 is not in the list of totals, so it reads as -1, and Ok must then leave the stored "12"
    // alone.
    old.Picmask = QStringLiteral("12");
    old.PicMove = QStringLiteral("20");
    CheckBoxModel e = CheckBoxModel::read(old, false, 10);
    EXPECT_EQ(e.group, "G1:tip");
    EXPECT_EQ(e.total, -1);
    e.size = 29;
    r = old;
    EXPECT_TRUE(e.ok(r, 10).isEmpty());
    EXPECT_EQ(r.Picmask, "12");
    EXPECT_EQ(r.PicMove, "30");
    EXPECT_EQ(QPoint(r.Right, r.Bottom), QPoint(old.Right, old.Bottom));
    // Edition 22 keeps a tip after the first ":".
    CheckBoxModel t = CheckBoxModel::read(old, false, 22);
    // The same record read for edition 10 gave the whole "G1:tip" as its group, so read and ok
    // must be given the same edition number.
    EXPECT_EQ(t.group, "G1");
    EXPECT_EQ(t.tip, "tip");
    t.tip = QStringLiteral(" other ");
    EXPECT_TRUE(t.ok(r, 22).isEmpty());
    EXPECT_EQ(r.Text, "G1:other");

    // The gap must hold a whole number; nothing is written otherwise.
    e.gap = QStringLiteral("abc");
    r = old;
    EXPECT_TRUE(e.ok(r, 10).contains("Gap"));
    EXPECT_EQ(PageFile::encodeRecord(r), PageFile::encodeRecord(old));
    // An empty gap is accepted as 0, following the whole number rule for blank boxes, whereas
    // "abc" has no value and is refused.
    e.gap = QString();
    EXPECT_TRUE(e.ok(r, 10).isEmpty());
    EXPECT_EQ(r.PersonajID, 0);
    e.group = QStringLiteral(" ");
    EXPECT_TRUE(e.ok(r, 10).isEmpty());
    EXPECT_EQ(r.Lock, VbTrue);
}

TEST(EditorDialogModels, ShapesWidthCodesFillAndRotation)
{
    // The row is the position of the stored width in widthCodes: 8, 16, 29 and 60 are rows 0 to 3,
    // and 12 matches none. Whether the fill can be set depends on type and tip flag together, as
    // the two otshape cases show.
    struct Case {
        uint8_t type;
        bool tip;
        int16_t stored;
        int row;
        bool fillWritten;
    } cases[] = {{otshape, false, 8, 0, true},   {otline, false, 29, 2, false}, {OTBox, false, 12, -1, false},
                 {OTshapeTip, true, 60, 3, true}, {otshape, true, 16, 1, false}};
    for (const Case& c : cases) {
        PageObjectRecord old = record(c.type, QStringLiteral("tip text  "));
        old.PageObjectFont.FontSize = c.stored;
        // Solid starts as VbTrue in every case, so the cases whose fill box does not follow the
        // record show Ok clearing it to VbFalse.
        old.Solid = VbTrue;
        old.PointX = 15;
        ShapeModel m = ShapeModel::read(old, false, c.tip);
        EXPECT_EQ(m.row, c.row);
        EXPECT_EQ(m.fillEnabled, c.fillWritten);
        EXPECT_EQ(m.filled, !c.tip && c.type == otshape) << "only a shape's box follows the record";
        m.fill = 0x0000FF;
        m.border = 0x00FF00;
        int16_t last = 0;
        PageObjectRecord r = old;
        EXPECT_TRUE(m.ok(r, last).isEmpty());
        // The last width comes back through the second argument. For the width 12 it is still 12,
        // although the record itself is given -1 because no row is chosen.
        EXPECT_EQ(last, c.stored);
        EXPECT_EQ(r.PageObjectFont.FontSize, c.row >= 0 ? ShapeModel::widthCodes[c.row] : -1);
        EXPECT_EQ(r.BackColor, c.fillWritten ? 0x0000FF : old.BackColor);
        EXPECT_EQ(r.Color, 0x00FF00);
        EXPECT_EQ(r.Solid, m.filled ? VbTrue : VbFalse);
        // The two kinds of dialog own different fields. With a tip, PointX is missing from the
        // allowed list and must stay 15; without one, Text is missing and must keep even its
        // trailing spaces.
        if (c.tip) {
            EXPECT_EQ(m.tip, "tip text") << "the tip box shows the tip without its padding";
            EXPECT_EQ(r.Text, "tip text");
            expectOnlyChanged(old, r, {"Lock", "Color", "BackColor", "Solid", "Text", "Font"});
        } else {
            EXPECT_EQ(r.PointX, 15);
            expectOnlyChanged(old, r, {"Lock", "Color", "BackColor", "Solid", "PointX", "Font"});
        }
    }
    // Rotation by the leading-number rule, rounded; text without a number is 0 degrees.
    ShapeModel m = ShapeModel::read(record(OTBox), false, false);
    PageObjectRecord r = record(OTBox);
    int16_t last = 0;
    // Unlike the check box gap, a rotation without a number is not refused but becomes 0. The same
    // record is used throughout, so "abc" also shows that the 46 written before it is replaced.
    for (auto [text, degrees] : {std::pair{"45.5", 46}, {"abc", 0}, {"30deg", 30}}) {
        m.rotation = QString::fromLatin1(text);
        m.ok(r, last);
        EXPECT_EQ(r.PointX, degrees) << text;
    }
}

TEST(EditorDialogModels, SkinTables)
{
    const DialogSkin text = dialogSkin(QStringLiteral("FormText"));
    EXPECT_EQ(text.background, "MainForm_Tools_Text_Background");
    // ASSERT rather than EXPECT, because a shorter list would make the indexing below run past its
    // end.
    ASSERT_EQ(text.buttons.size(), 7);
    // Picture names are compared letter for letter, so the spelling here has to match the table
    // exactly.
    EXPECT_EQ(text.buttons[1].move, "MainForm_Tools_Text_backColoe_Move");
    EXPECT_EQ(QPoint(text.buttons[6].left, text.buttons[6].top), QPoint(282, 0));
    const DialogSkin box = dialogSkin(QStringLiteral("FormCheckBox"));
    EXPECT_TRUE(box.background.isEmpty());
    EXPECT_EQ(box.buttons[3].top, 205);
    const DialogSkin shape = dialogSkin(QStringLiteral("FormShapeTip"));
    ASSERT_EQ(shape.buttons.size(), 6);
    EXPECT_EQ(shape.buttons[1].tip, 125);
    EXPECT_EQ(shape.buttons[1].left, 156);
    const DialogSkin check = dialogSkin(QStringLiteral("FormCheck"));
    // Checks both directions at once: a button of the MyCheckButton array must have no move
    // picture, and a button outside it must have one.
    for (const SkinButton& b : check.buttons)
        EXPECT_EQ(b.move.isEmpty(), b.array == u"MyCheckButton") << b.up.toStdString();
    EXPECT_EQ(QPoint(check.buttons[5].left, check.buttons[5].top), QPoint(384, 0));
    const DialogSkin rec = dialogSkin(QStringLiteral("FormRec"));
    EXPECT_EQ(rec.buttons[0].tip, -1);
    QList<int> audioLefts;
    for (const SkinButton& b : rec.buttons)
        if (b.array == u"AudioButtons")
            audioLefts << b.left;
    // The audio buttons must come in table order from left to right, 26 apart: 154, 180 and so on
    // up to 258.
    EXPECT_EQ(audioLefts, QList<int>({154, 180, 206, 232, 258}));
    // The title depends on the second argument as well as on the dialog's name: FormBoxNew gives
    // 132 for 6 but 131 for 7.
    EXPECT_EQ(dialogTitleString(QStringLiteral("FormBoxNew"), 6), 132);
    EXPECT_EQ(dialogTitleString(QStringLiteral("FormShapeTip"), 21), 130);
    EXPECT_EQ(dialogTitleString(QStringLiteral("FormBoxNew"), 7), 131);
}

} // namespace
