/*
 * Converts page objects to and from the fixed-size binary records of the page files, and answers
 * small questions about an object, such as its shown text, its type name and whether it is hidden.
 * encodeRecord and decodeRecord walk the same fields in the same order through Writer and Reader,
 * which hold no field names or tags, so the two must be changed together. Decoded texts keep the
 * padding of their fields; trimField takes it off.
 */
#include "page/PageObjectRecord.h"

#include "core/ProgramState.h"
#include "platform/CodePage.h"
#include "platform/PersianLetters.h"

#include <QtEndian>
#include <cstring>

namespace PageFile {
namespace {

// Appends to the caller's buffer, which must outlive it. Integers go out in little-endian order
// whatever the machine uses.
class Writer {
public:
    explicit Writer(QByteArray& out) : m_out(out) {}
    void u8(uint8_t v) { m_out.append(char(v)); }
    void i16(int16_t v)
    {
        char b[2];
        qToLittleEndian(v, b);
        m_out.append(b, 2);
    }
    void i32(int32_t v)
    {
        char b[4];
        qToLittleEndian(v, b);
        m_out.append(b, 4);
    }
    void text(const QString& s, int length)
    {
        // A null string fills the field with zero bytes, while an empty but non-null one fills it
        // with spaces, so the two differ on disk.
        if (s.isNull()) {
            m_out.append(QByteArray(length, '\0'));
            return;
        }
        QByteArray bytes = Platform::toAnsi(s);
        // The limit counts encoded bytes, so the cut comes after the conversion; a longer text
        // loses its end without notice.
        if (bytes.size() > length)
            bytes.truncate(length);
        m_out.append(bytes);
        m_out.append(QByteArray(length - bytes.size(), ' '));
    }
    void raw(const QByteArray& b, int length)
    {
        m_out.append(b.left(length));
        if (b.size() < length)
            m_out.append(QByteArray(length - b.size(), '\0'));
    }

private:
    QByteArray& m_out;
};

// Keeps a bare pointer and checks no bounds: the bytes must outlive it, and the caller must have
// made sure that a whole record is there.
class Reader {
public:
    explicit Reader(QByteArrayView in) : m_p(reinterpret_cast<const uchar*>(in.data())) {}
    uint8_t u8() { return m_p[m_pos++]; }
    int16_t i16()
    {
        const auto v = qFromLittleEndian<int16_t>(m_p + m_pos);
        m_pos += 2;
        return v;
    }
    int32_t i32()
    {
        const auto v = qFromLittleEndian<int32_t>(m_p + m_pos);
        m_pos += 4;
        return v;
    }
    QString text(int length)
    {
        const QString s = Platform::decodeAnsi(
            QByteArrayView(reinterpret_cast<const char*>(m_p + m_pos), length));
        m_pos += length;
        return s;
    }
    QByteArray raw(int length)
    {
        // This constructor copies the bytes, so the record does not depend on the input buffer
        // afterwards.
        QByteArray b(reinterpret_cast<const char*>(m_p + m_pos), length);
        m_pos += length;
        return b;
    }

private:
    const uchar* m_p;
    int m_pos = 0;
};

} // namespace

// The order and width of these writes are the disk format; moving one would make existing page
// files unreadable.
QByteArray encodeRecord(const PageObjectRecord& r)
{
    QByteArray out;
    out.reserve(RecordSize);
    Writer w(out);
    w.u8(r.FileType);
    w.u8(r.ObjectType);
    w.i32(r.Left);
    w.i32(r.Top);
    w.i32(r.Right);
    w.i32(r.Bottom);
    w.text(r.Text, TextLength);
    w.text(r.PicID, PicLength);
    w.text(r.PicMove, PicLength);
    w.text(r.PicDown, PicLength);
    w.text(r.Picmask, PicLength);
    w.text(r.PageObjectFont.FontName, FontNameLength);
    w.i16(r.PageObjectFont.FontSize);
    w.i16(r.PageObjectFont.FontUnderline);
    w.i16(r.PageObjectFont.FontBold);
    w.i16(r.PageObjectFont.FontItalic);
    w.i16(r.Lock);
    w.i32(r.Color);
    w.i32(r.BackColor);
    w.i32(r.PointX);
    w.i32(r.PointY);
    w.i16(r.Solid);
    w.i16(r.Associate);
    w.i16(r.PersonajID);
    w.i32(r.ExtraValue);
    w.i32(r.PopupMenu);
    w.i32(r.StartPos2);
    w.i32(r.EndPos2);
    w.i16(r.Invisible);
    w.i16(r.InvisibleErshad);
    // The mark is written as it stands, so a caller that wants it left out of a file must clear it
    // beforehand.
    w.u8(r.Selected);
    w.raw(r.Reserved, ReservedLength);
    Q_ASSERT(out.size() == RecordSize);
    return out;
}

PageObjectRecord decodeRecord(QByteArrayView bytes)
{
    // Q_ASSERT is compiled out of release builds, so passing at least RecordSize bytes is the
    // caller's duty.
    Q_ASSERT(bytes.size() >= RecordSize);
    PageObjectRecord r;
    Reader in(bytes);
    r.FileType = in.u8();
    r.ObjectType = in.u8();
    r.Left = in.i32();
    r.Top = in.i32();
    r.Right = in.i32();
    r.Bottom = in.i32();
    r.Text = in.text(TextLength);
    r.PicID = in.text(PicLength);
    r.PicMove = in.text(PicLength);
    r.PicDown = in.text(PicLength);
    r.Picmask = in.text(PicLength);
    r.PageObjectFont.FontName = in.text(FontNameLength);
    r.PageObjectFont.FontSize = in.i16();
    r.PageObjectFont.FontUnderline = in.i16();
    r.PageObjectFont.FontBold = in.i16();
    r.PageObjectFont.FontItalic = in.i16();
    r.Lock = in.i16();
    r.Color = in.i32();
    r.BackColor = in.i32();
    r.PointX = in.i32();
    r.PointY = in.i32();
    r.Solid = in.i16();
    r.Associate = in.i16();
    r.PersonajID = in.i16();
    r.ExtraValue = in.i32();
    r.PopupMenu = in.i32();
    r.StartPos2 = in.i32();
    r.EndPos2 = in.i32();
    r.Invisible = in.i16();
    r.InvisibleErshad = in.i16();
    r.Selected = in.u8();
    r.Reserved = in.raw(ReservedLength);
    return r;
}

QList<PageObjectRecord> decodeRecords(QByteArrayView data)
{
    QList<PageObjectRecord> out;
    // Whole-number division ignores an incomplete record at the end: two and a half records give
    // 2, with no sign to the caller that bytes were left over.
    const qsizetype count = data.size() / RecordSize;
    out.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        out.append(decodeRecord(data.sliced(i * RecordSize, RecordSize)));
    return out;
}

QByteArray encodeRecords(const QList<PageObjectRecord>& records)
{
    QByteArray out;
    out.reserve(records.size() * RecordSize);
    for (const PageObjectRecord& r : records)
        out.append(encodeRecord(r));
    return out;
}

QString extensionOf(int fileType)
{
    switch (fileType) {
    case PageFileCon: return QStringLiteral("Con");
    case PageFileVar: return QStringLiteral("var");
    case PageFileCan: return QStringLiteral("Can");
    case PageFileCav: return QStringLiteral("Cav");
    default: return QString();
    }
}

} // namespace PageFile

// QString::trimmed() would leave zero characters in place, hence the own test for both kinds of
// padding. Padding inside the text stays, and a field of nothing but padding gives an empty
// string.
QString trimField(const QString& field)
{
    qsizetype b = 0, e = field.size();
    auto pad = [](QChar c) { return c == u' ' || c == QChar(0); };
    while (b < e && pad(field[b]))
        ++b;
    while (e > b && pad(field[e - 1]))
        --e;
    return field.mid(b, e - b);
}

QString shownText(const PageObjectRecord& o)
{
    // The conversion applies to the learner's file types and to the returned text alone; o.Text
    // stays as it will be saved.
    const bool learners = o.FileType == PageFileVar || o.FileType == PageFileCav;
    return learners ? Platform::shownName(o.Text) : o.Text;
}

bool isHiddenObject(const PageObjectRecord& o)
{
    // Invisible hides the object in every mode, InvisibleErshad just while ErshadMode is on; any
    // nonzero value counts as set.
    return o.Invisible != 0 || (o.InvisibleErshad != 0 && programState().ErshadMode);
}

namespace Module1 {

void CopyPageObjectRecord(PageObjectRecord& dest, const PageObjectRecord& source)
{
    // The whole-record assignment overwrites these two, so they are set aside first and put back:
    // dest keeps its own selection mark and reserved bytes.
    const uint8_t selected = dest.Selected;
    QByteArray reserved = dest.Reserved;
    dest = source;
    dest.Selected = selected;
    dest.Reserved = std::move(reserved);
}

QString GetObjectTypeName(int objectType)
{
    static const char* const names[] = {
        "OTSound", "OTMovie", "OTText", "OTMemo", "OTCheckMark", "otshape", "otline", "OTBox",
        "OTPicture", "OTHyperlink", "OTRecord", "OTMessage", "OTSoundHyperlink", "OTHyperlinkIcon",
        "OTScript", "OTRolePlay", "OTSelectMode", "", "OTTextbox", "", "", "OTshapeTip"};
    // The bounds match the 22 entries of the table and must change with it. Types 17, 19 and 20
    // are in range but have an empty name.
    if (objectType < 0 || objectType > 21)
        return QString();
    return QString::fromLatin1(names[objectType]);
}

} // namespace Module1

namespace Page {

// Names for display, indexed by the same type numbers as GetObjectTypeName. Type 17 and numbers
// outside 0 to 21 both give "Invalid", so the result is never empty.
QString GetObjectType(int objectType)
{
    static const char* const names[] = {
        "Sound", "Movie", "Text", "Memo", "Check Mark", "Shape", "Line", "Box", "Picture",
        "HyperLink", "Record", "Message", "Sound HL", "H L I", "Script", "Role Play", "Select",
        "Invalid", "TextBox", "CheckBox", "Message Text", "ShapeTip"};
    if (objectType < 0 || objectType > 21)
        return QStringLiteral("Invalid");
    return QString::fromLatin1(names[objectType]);
}

} // namespace Page
