/*
 * Pins down the fixed 1244-byte form of a page object record, in which every field has its own
 * offset and no gap lies between neighbours. A sample record with known values is encoded and then
 * read back byte by byte, and other tests send bytes through decoding and encoding to see that
 * nothing is lost. The remaining tests cover the helpers around the record: copying one onto
 * another, naming object types, trimming padded fields and naming page file extensions.
 */
#include "page/PageObjectRecord.h"

#include <QRandomGenerator>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// The values are picked to expose a wrong width or sign: Top is 70000, which a 16-bit field would
// turn into 4464, and Left, PointX and BackColor are negative. Reserved stays unset, which the
// offset test relies on.
PageObjectRecord sample()
{
    PageObjectRecord r;
    r.FileType = 3;
    r.ObjectType = 18;
    r.Left = -5;
    r.Top = 70000;
    r.Right = 123;
    r.Bottom = 456;
    r.Text = QStringLiteral("name/Name//noun");
    r.PicID = QStringLiteral("<L2><Exercise2>");
    r.PicMove = QStringLiteral("move");
    r.PicDown = QStringLiteral("down");
    r.Picmask = QStringLiteral("mask");
    r.PageObjectFont.FontName = QStringLiteral("Arial");
    r.PageObjectFont.FontSize = 14;
    r.PageObjectFont.FontUnderline = VbFalse;
    r.PageObjectFont.FontBold = VbTrue;
    r.PageObjectFont.FontItalic = VbTrue;
    r.Lock = VbTrue;
    r.Color = 255;
    r.BackColor = -1;
    r.PointX = -90;
    r.PointY = 12;
    r.Solid = VbTrue;
    r.Associate = 14;
    r.PersonajID = 2;
    // Four different bytes, so a wrong byte order shows: the file must hold 04 03 02 01.
    r.ExtraValue = 0x01020304;
    r.PopupMenu = 7;
    r.StartPos2 = 1500;
    r.EndPos2 = 2500;
    r.Invisible = VbTrue;
    r.InvisibleErshad = VbFalse;
    r.Selected = 1;
    return r;
}

// Reads straight from the bytes, so odd alignment does not matter. There is no range check: offset
// plus the size of T must stay within the array.
template <typename T> T at(const QByteArray& b, int offset)
{
    return qFromLittleEndian<T>(b.constData() + offset);
}

} // namespace

TEST(PageObjectRecord, FieldsLieAtTheirOffsets)
{
    const QByteArray b = PageFile::encodeRecord(sample());
    // Stops here on a wrong size, since the reads below index up to the last byte.
    ASSERT_EQ(b.size(), 1244);
    EXPECT_EQ(uint8_t(b[0]), 3);
    EXPECT_EQ(uint8_t(b[1]), 18);
    struct Int { int offset; int size; int64_t value; };
    // The numbers start right after the two type bytes and resume at 1168, where the last text
    // ends. Fields are packed: the 4-byte colour at 1178 directly follows the 2-byte Lock at 1176.
    // A set flag is stored as -1 in two bytes.
    const Int ints[] = {{2, 4, -5},      {6, 4, 70000},   {10, 4, 123},       {14, 4, 456},
                        {1168, 2, 14},   {1170, 2, 0},    {1172, 2, -1},      {1174, 2, -1},
                        {1176, 2, -1},   {1178, 4, 255},  {1182, 4, -1},      {1186, 4, -90},
                        {1190, 4, 12},   {1194, 2, -1},   {1196, 2, 14},      {1198, 2, 2},
                        {1200, 4, 0x01020304}, {1204, 4, 7}, {1208, 4, 1500}, {1212, 4, 2500},
                        {1216, 2, -1},   {1218, 2, 0}};
    for (const Int& i : ints) {
        // The 16-bit read is signed, so a stored FF FF widens to -1 and not to 65535.
        const int64_t got = i.size == 2 ? at<int16_t>(b, i.offset) : at<int32_t>(b, i.offset);
        EXPECT_EQ(got, i.value) << "offset " << i.offset;
    }
    struct Text { int offset; int size; const char* value; };
    // Each text begins where the one before ends: 18 + 1020 = 1038, then steps of 25 up to 1138,
    // and 1138 + 30 = 1168.
    const Text texts[] = {{18, 1020, "name/Name//noun"}, {1038, 25, "<L2><Exercise2>"}, {1063, 25, "move"},
                          {1088, 25, "down"}, {1113, 25, "mask"}, {1138, 30, "Arial"}};
    for (const Text& t : texts) {
        const QByteArray field = b.mid(t.offset, t.size);
        const QByteArray v(t.value);
        EXPECT_EQ(field.left(v.size()), v) << "offset " << t.offset;
        EXPECT_EQ(field.mid(v.size()), QByteArray(t.size - v.size(), ' ')) << "blank padding at " << t.offset;
    }
    // Selected takes one byte, and the 23 reserved bytes after it fill the record up to 1244.
    EXPECT_EQ(uint8_t(b[1220]), 1);
    EXPECT_EQ(b.mid(1221), QByteArray(23, '\0'));
}

TEST(PageObjectRecord, NeverSetTextsAreNulAndLongTextsAreCut)
{
    PageObjectRecord r;
    r.PicID = QString(40, u'x');
    r.PicMove = QStringLiteral(""); // assigned, even if empty: blanks
    const QByteArray b = PageFile::encodeRecord(r);
    // Text and FontName were never assigned, so their whole fields are NUL, unlike the blanks of
    // an assigned empty text.
    EXPECT_EQ(b.mid(18, 1020), QByteArray(1020, '\0'));
    EXPECT_EQ(b.mid(1038, 25), QByteArray(25, 'x'));
    EXPECT_EQ(b.mid(1063, 25), QByteArray(25, ' '));
    EXPECT_EQ(b.mid(1138, 30), QByteArray(30, '\0'));
}

TEST(PageObjectRecord, FarsiTextIsStoredInTheArabicCodePage)
{
    PageObjectRecord r;
    r.Text = QStringLiteral("سلام//Hello");
    const QByteArray b = PageFile::encodeRecord(r);
    // One byte for each of the four letters. The explicit length keeps the comparison to exactly
    // these bytes.
    EXPECT_EQ(b.mid(18, 4), QByteArray("\xD3\xE1\xC7\xE3", 4));
    const PageObjectRecord back = PageFile::decodeRecord(b);
    EXPECT_EQ(trimField(back.Text), QStringLiteral("سلام//Hello"));
}

// Random bytes are mostly no sensible text or flag, yet decoding must keep enough to write each
// one back unchanged.
TEST(PageObjectRecord, AnyBytesRoundTripExactly)
{
    auto* rng = QRandomGenerator::global();
    for (int round = 0; round < 50; ++round) {
        QByteArray bytes(1244, Qt::Uninitialized);
        for (char& c : bytes)
            c = char(rng->bounded(256));
        if (round % 3 == 0) // some fields NUL, as a record never fully set
            std::fill(bytes.begin() + 18, bytes.begin() + 1038, '\0');
        EXPECT_EQ(PageFile::encodeRecord(PageFile::decodeRecord(bytes)), bytes);
    }
}

TEST(PageObjectRecord, PartialTrailingRecordIsIgnored)
{
    QByteArray data = PageFile::encodeRecord(sample()) + PageFile::encodeRecord(PageObjectRecord());
    // One byte short of a third record: 3731 bytes hold two whole records and 1243 left over.
    data.append(QByteArray(1243, 'z'));
    const QList<PageObjectRecord> records = PageFile::decodeRecords(data);
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].Top, 70000);
    EXPECT_TRUE(PageFile::decodeRecords(QByteArray(1243, 'z')).isEmpty());
}

// Source and destination differ in Selected (1 against 9) and in Reserved, so a copy of either
// would show.
TEST(PageObjectRecord, CopyKeepsSelectedAndReservedOfTheDestination)
{
    PageObjectRecord src = sample();
    src.Reserved = QByteArray(23, 's');
    PageObjectRecord dest;
    dest.Selected = 9;
    dest.Reserved = QByteArray(23, 'd');
    Module1::CopyPageObjectRecord(dest, src);
    EXPECT_EQ(dest.Text, src.Text);
    EXPECT_EQ(dest.Top, 70000);
    EXPECT_EQ(dest.PageObjectFont.FontBold, VbTrue);
    EXPECT_EQ(dest.Selected, 9);
    EXPECT_EQ(dest.Reserved, QByteArray(23, 'd'));
}

TEST(PageObjectRecord, TypeNames)
{
    struct Case { int code; const char* display; const char* enumerator; };
    // Display name and enumerator are separate tables: 19 and 20 have a display name but an empty
    // enumerator, while codes such as 17, 22 and -1 give "Invalid" and an empty text.
    const Case cases[] = {{0, "Sound", "OTSound"},          {4, "Check Mark", "OTCheckMark"},
                          {5, "Shape", "otshape"},          {6, "Line", "otline"},
                          {12, "Sound HL", "OTSoundHyperlink"}, {13, "H L I", "OTHyperlinkIcon"},
                          {16, "Select", "OTSelectMode"},   {17, "Invalid", ""},
                          {18, "TextBox", "OTTextbox"},     {19, "CheckBox", ""},
                          {20, "Message Text", ""},         {21, "ShapeTip", "OTshapeTip"},
                          {22, "Invalid", ""},              {-1, "Invalid", ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(Page::GetObjectType(c.code), QLatin1String(c.display)) << c.code;
        EXPECT_EQ(Module1::GetObjectTypeName(c.code), QLatin1String(c.enumerator)) << c.code;
    }
}

TEST(PageObjectRecord, TrimFieldDropsBlanksAndNuls)
{
    // Only the ends are trimmed; the blank inside stays.
    EXPECT_EQ(trimField(QStringLiteral("  ab c   ")), QStringLiteral("ab c"));
    EXPECT_EQ(trimField(QString(5, QChar(0))), QString());
    EXPECT_EQ(PageFile::extensionOf(1), QStringLiteral("Con"));
    EXPECT_EQ(PageFile::extensionOf(4), QStringLiteral("Cav"));
    EXPECT_EQ(PageFile::extensionOf(5), QString());
}
