/*
 * Builds the object records for the lesson page of the first unit and stores them in the edition
 * once for each of four books. A shared helper makes a record with common defaults, and a builder
 * turns it into a sample list covering the object types, placed on a grid. The entry point derives
 * the sound, recording and page names from the book code, encodes that list as the page's ".Con"
 * member, then copies two of its records, alters them and encodes them as the matching ".Can"
 * member.
 */
#include "DemoContent.h"

#include "content/BookCatalogue.h"
#include "page/PageObjectRecord.h"

#include <algorithm>

namespace Demo {

// The last two arguments are the right and bottom edges, not a width and height. Callers change
// fields afterwards, so a new default here reaches every record that does not override it.
PageObjectRecord pageObject(uint8_t fileType, uint8_t type, int left, int top, int right, int bottom)
{
    PageObjectRecord o;
    o.FileType = fileType;
    o.ObjectType = type;
    o.Left = left;
    o.Top = top;
    o.Right = right;
    o.Bottom = bottom;
    o.PageObjectFont.FontName = QStringLiteral("Arial");
    o.PageObjectFont.FontSize = 12;
    o.Color = 0x202020;
    o.BackColor = 0xFFFFFF;
    return o;
}

namespace {

/// One object of every type 0 to 21 but the movie (unit 1 has none), in two rows below the dialogue
/// of the page picture.
QList<PageObjectRecord> everyType(const QString& soundName, const QString& english, const QString& farsi,
                                  const QString& names, const QString& recordName, const QString& book)
{
    // Indexed by object type, so the order matters and the table must grow with the loop below. A
    // blank entry leaves the three picture names unset.
    static const char* const icons[22] = {"Page_Sound", "Page_Movie", "", "Page_Memo", "", "", "", "",
                                          "Page_Picture", "", "Page_Record", "Page_Message", "",
                                          "Page_Link", "", "Page_RolePlay", "", "", "", "", "Page_Message", ""};
    QList<PageObjectRecord> list;
    for (int type = 0; type <= 21; ++type) {
        if (type == OTMovie)
            continue;
        // Eleven columns, 66 apart, and two rows, 86 apart: type 13 gets column 2, row 1, so its
        // corner is at 150, 426. Boxes are 56 by 44, which leaves gaps of 10 and 42.
        const int col = type % 11, row = type / 11;
        const int x = 18 + col * 66, y = 340 + row * 86;
        PageObjectRecord o = pageObject(1, uint8_t(type), x, y, x + 56, y + 44);
        const QString icon = QString::fromLatin1(icons[type]);
        if (!icon.isEmpty()) {
            o.PicID = icon;
            o.PicDown = icon + QStringLiteral("_Down");
            o.PicMove = icon + QStringLiteral("_Move");
        }
        // Runs after the icon names are set, so a case may replace them. Types 12, 18 and 19 keep
        // other data in the picture fields; their icon entries are blank, so no "_Down" or "_Move"
        // name is left behind in 18 or 19.
        switch (type) {
        case 0: o.Text = soundName; o.BackColor = 0; o.ExtraValue = 1500; break;
        case 2: o.Text = QStringLiteral("Text"); o.BackColor = 0xE8F4FF; break;
        case 4: o.Text = QString(QChar(0xFC)); o.PageObjectFont.FontName = QStringLiteral("Wingdings");
                o.PageObjectFont.FontSize = 24; o.Color = 0x008000; o.BackColor = -1; break;
        case 5: o.Color = 0x804000; o.BackColor = 0xFFE0C0; o.PointX = 15; o.PageObjectFont.FontSize = 16; break;
        case 6: o.Color = 0x0000C0; o.PageObjectFont.FontSize = 29; break;
        case 7: o.Color = 0x008000; o.PageObjectFont.FontSize = 16; break;
        // A page link: the lesson page of the next unit.
        case 9: o.Text = book + QStringLiteral("U02L01"); break;
        case 10: o.Text = recordName; break; // a page recording's name: page key, "R", number
        case 12: o.Associate = 14; o.Text = farsi + QStringLiteral("//") + english; o.PicID = soundName;
                 o.PicDown = QStringLiteral("0"); o.PicMove = QStringLiteral("1500"); o.Picmask = QStringLiteral("1"); break;
        case 14: o.Text = english; break;
        case 15: o.Text = soundName + u':' + names; break;
        case 18: o.Text = QString(); o.PicID = QStringLiteral("<L1><Exercise1>"); o.PersonajID = 0; break;
        case 19: o.Right = x + 22; o.Bottom = y + 22; o.Text = QStringLiteral("q1");
                 o.PicID = QStringLiteral("<L1><Exercise2>"); break;
        case 20: o.Solid = -1; break;
        case 21: o.Color = 0x800080; o.BackColor = 0xFFD0FF; break;
        default: break;
        }
        list.append(o);
    }
    return list;
}

} // namespace

void addDemoPageFiles(const Lessons& lessons, Edition& edition)
{
    // Calling first() on an empty list is not allowed, so without units no member is added.
    if (lessons.units.isEmpty())
        return;
    const Unit& u = lessons.units.first();
    const QString english = u.dialogue.isEmpty() ? QString() : u.dialogue.first().english;
    const QString farsi = u.dialogue.isEmpty() ? QString() : u.dialogue.first().farsi;
    const QString names = lessons.rolePlayNames(u);
    // The list is rebuilt for each book because the sound, recording and link names in it contain
    // the book code.
    for (int b = 0; b < 4; ++b) {
        const QString book = BookCatalogue::edition10BookCode(b);
        const QString unit = u'U' + u.number;
        const QString key = book + unit + QStringLiteral("L01");
        const QString sound = u'1' + book + unit + QStringLiteral("S01.wav");
        const QString record = key + QStringLiteral("R001");
        const QList<PageObjectRecord> objects = everyType(sound, english, farsi, names, record, book);
        edition.addPageMember(key + QStringLiteral(".Con"), PageFile::encodeRecords(objects));
        // Searches by type because the skipped movie shifts list positions away from type numbers.
        // The result is dereferenced without an end check, so ask only for types that everyType
        // adds. It returns a copy, so the edits below leave the page's own objects unchanged.
        const auto ofType = [&objects](int type) {
            return *std::find_if(objects.cbegin(), objects.cend(),
                                 [type](const PageObjectRecord& o) { return o.ObjectType == type; });
        };
        // The answer key of the page's two exercise boxes.
        PageObjectRecord box = ofType(OTTextbox);
        box.FileType = 3;
        box.Text = QStringLiteral("name/Name//noun");
        PageObjectRecord check = ofType(OTCheckBox);
        check.FileType = 3;
        check.Solid = -1;
        edition.addPageMember(key + QStringLiteral(".Can"), PageFile::encodeRecords({box, check}));
    }
}

} // namespace Demo
