#pragma once
// One object of a page and its 1244-byte disk form. The same record serves every object type, the
// default records of "param1.def" and the record handed to editor dialogs.
//
// Text fields hold the decoded ANSI text as stored. A null QString is a field that was never
// assigned and is written as NUL bytes; any other text is cut to the field's length or padded with
// blanks. A record read from disk keeps its padding, so it writes back byte for byte.
// Booleans are 16-bit: -1 True, 0 False (any other value read is kept as it is).
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>

inline constexpr int16_t VbTrue = -1;
inline constexpr int16_t VbFalse = 0;

/// The font part of a page object (38 bytes on disk).
struct PageObjectFont {
    QString FontName; ///< 30 characters
    int16_t FontSize = 0;
    int16_t FontUnderline = 0;
    int16_t FontBold = 0;
    int16_t FontItalic = 0;
};

struct PageObjectRecord {
    uint8_t FileType = 0;   ///< PageFileType of the file that holds the object
    uint8_t ObjectType = 0; ///< PageObjectType code
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    QString Text;    ///< 1020 characters
    QString PicID;   ///< 25 characters
    QString PicMove; ///< 25 characters
    QString PicDown; ///< 25 characters
    QString Picmask; ///< 25 characters
    ::PageObjectFont PageObjectFont;
    int16_t Lock = 0;
    int32_t Color = 0;
    int32_t BackColor = 0;
    int32_t PointX = 0;
    int32_t PointY = 0;
    int16_t Solid = 0;
    int16_t Associate = 0;
    int16_t PersonajID = 0;
    int32_t ExtraValue = 0;
    int32_t PopupMenu = 0;
    int32_t StartPos2 = 0;
    int32_t EndPos2 = 0;
    int16_t Invisible = 0;
    int16_t InvisibleErshad = 0;
    uint8_t Selected = 0;
    QByteArray Reserved; ///< 23 bytes, kept as read; empty means NUL bytes
};

/// Object type codes.
enum PageObjectType : uint8_t {
    OTSound = 0,
    OTMovie = 1,
    OTText = 2,
    OTMemo = 3,
    OTCheckMark = 4,
    otshape = 5,
    otline = 6,
    OTBox = 7,
    OTPicture = 8,
    OTHyperlink = 9,
    OTRecord = 10,
    OTMessage = 11,
    OTSoundHyperlink = 12,
    OTHyperlinkIcon = 13,
    OTScript = 14,
    OTRolePlay = 15,
    OTSelectMode = 16,
    OTTextbox = 18,
    OTCheckBox = 19,
    OTMessageText = 20,
    OTshapeTip = 21,
};

/// Where an object is stored.
enum PageFileType : uint8_t {
    PageFileCon = 1, ///< author content
    PageFileVar = 2, ///< the learner's own objects
    PageFileCan = 3, ///< answer key
    PageFileCav = 4, ///< the learner's answers
};

namespace PageFile {

inline constexpr int RecordSize = 1244;
inline constexpr int TextLength = 1020;
inline constexpr int PicLength = 25;
inline constexpr int FontNameLength = 30;
inline constexpr int ReservedLength = 23;

QByteArray encodeRecord(const PageObjectRecord& record);
/// bytes must hold at least RecordSize bytes; only the first RecordSize are read.
PageObjectRecord decodeRecord(QByteArrayView bytes);
/// Every whole record of the data; a trailing partial record is ignored.
QList<PageObjectRecord> decodeRecords(QByteArrayView data);
QByteArray encodeRecords(const QList<PageObjectRecord>& records);

/// "Con", "var", "Can", "Cav" for file types 1 to 4; empty for any other.
QString extensionOf(int fileType);

/// An assigned empty text: written as blanks, where a never-set (null) field is written as NULs.
inline QString blankText()
{
    return QStringLiteral("");
}

} // namespace PageFile

/// A text field as readers use it: blanks (and the NULs of a never-set field) removed at both ends.
QString trimField(const QString& field);

/// An object's text as the page shows it. The learner's own objects and answers (".var", ".Cav")
/// are read back from code page 1256, which keeps her Persian yeh as the Arabic one: they are shown
/// with the Persian yeh, as her name is (Platform::shownName), the kaf as stored. An author's text
/// is shown as stored. The record itself keeps the stored form, which saves and compares.
QString shownText(const PageObjectRecord& object);

/// Not drawn and not pressed: Invisible, or InvisibleErshad while ErshadMode (the restricted
/// edition) is set.
bool isHiddenObject(const PageObjectRecord& o);

namespace Module1 {

/// Copies every field of source into dest except Selected and Reserved, which keep dest's values.
void CopyPageObjectRecord(PageObjectRecord& dest, const PageObjectRecord& source);
/// "OTSound", "otshape", ... by type code; empty for 17, 19, 20 and unknown codes.
QString GetObjectTypeName(int objectType);

} // namespace Module1

namespace Page {
/// The page window's display name of an object type: "Sound", "Check Mark", ...; "Invalid" for 17
/// and unknown codes.
QString GetObjectType(int objectType);
} // namespace Page
