// Exercise pages of the demo edition: one Work Book page per unit ("W01") with the unit's fill-in
// sentences as text boxes, its true/false questions and its choice question as check boxes, and
// the answer key of those boxes (from which the books' score templates are made). The page is
// shared by every pack of the book: the packs that check answers lay an answer box over each
// fill-in place, while the others take no typing and show no box there, only the picture. So the
// picture says at each place, under where a box would cover it, how such a pack shows the word.
#include "DemoContent.h"

#include "content/BookCatalogue.h"
#include "page/PageObjectRecord.h"

#include <QImage>
#include <QJsonArray>
#include <QPainter>

namespace Demo {

namespace {

constexpr int kBoxLeft = 470;   ///< column of the answer boxes (marks go to their left)
constexpr int kBoxWidth = 150;
constexpr int kBoxHeight = 28;
constexpr int kCheckSize = 22;
constexpr int kFalseLeft = 560; ///< second box of a true/false question
constexpr int kPageWidth = kWidePageWidth;
constexpr int kPageHeight = kWidePageHeight;
constexpr int kTextWidth = 680; ///< the texts stay within the 800-pixel window's page area
/// Where a fill-in box would be, in a pack that takes no typing: there the answer view shows the
/// word of the place the pointer rests on.
constexpr const char* kNoTypingNote = "Press Check Answers,\nthen point here.";

struct Line {
    int y = 0;
    QString text;
    bool heading = false;
};

/// One exercise page of a unit: its picture lines, the key boxes and the labels beside them.
struct ExercisePage {
    QList<Line> lines;
    QList<PageObjectRecord> key;
    QList<Line> labels;   ///< small labels at their own x: box columns and choice options
    QList<int> labelX;
};

PageObjectRecord box(uint8_t type, int left, int top, int right, int bottom, const QString& group)
{
    PageObjectRecord o = pageObject(PageFileCan, type, left, top, right, bottom);
    o.PicID = group;
    o.PageObjectFont.FontSize = 14;
    return o;
}

/// One box of a question of `count` boxes: the check-box dialog shows its count and size.
PageObjectRecord checkBox(int left, int top, const QString& question, bool ticked, const QString& group, int count)
{
    PageObjectRecord o = box(OTCheckBox, left, top, left + kCheckSize, top + kCheckSize, group);
    o.Text = question;
    o.Solid = ticked ? VbTrue : VbFalse;
    o.Picmask = QString::number(count);
    o.PicMove = QString::number(kCheckSize);
    o.PersonajID = 10;
    o.Color = 0x000000;
    return o;
}

ExercisePage exercisePage(const Unit& u)
{
    ExercisePage page;
    const QString fillGroup = QStringLiteral("<W1><Exercise1>");
    const QString tfGroup = QStringLiteral("<W1><Exercise2>");
    const QString choiceGroup = QStringLiteral("<W1><Exercise3>");
    int y = 100;

    const QJsonArray fill = u.json.value(QStringLiteral("fill_in")).toArray();
    page.lines << Line{y, QStringLiteral("A. The missing word."), true};
    y += 34;
    for (int i = 0; i < fill.size(); ++i, y += 38) {
        const QJsonObject f = fill[i].toObject();
        page.lines << Line{y, QStringLiteral("%1. %2").arg(i + 1).arg(f.value(QStringLiteral("text")).toString())};
        PageObjectRecord t = box(OTTextbox, kBoxLeft, y, kBoxLeft + kBoxWidth, y + kBoxHeight, fillGroup);
        QString keyText = f.value(QStringLiteral("key")).toString();
        const QString rule = f.value(QStringLiteral("rule")).toString();
        if (!rule.isEmpty())
            keyText += QStringLiteral("//") + rule;
        t.Text = keyText;
        page.key << t;
    }

    y += 10;
    const QJsonArray tf = u.json.value(QStringLiteral("true_false")).toArray();
    page.lines << Line{y, QStringLiteral("B. True or false?"), true};
    page.labels << Line{y, QStringLiteral("True")} << Line{y, QStringLiteral("False")};
    page.labelX << kBoxLeft - 8 << kFalseLeft - 10;
    y += 34;
    for (int i = 0; i < tf.size(); ++i, y += 36) {
        const QJsonObject q = tf[i].toObject();
        page.lines << Line{y, QStringLiteral("%1. %2").arg(i + 1).arg(q.value(QStringLiteral("question")).toString())};
        const bool answer = q.value(QStringLiteral("answer")).toBool();
        const QString name = QStringLiteral("U%1tf%2").arg(u.number).arg(i + 1);
        page.key << checkBox(kBoxLeft, y + 2, name, answer, tfGroup, 2)
                 << checkBox(kFalseLeft, y + 2, name, !answer, tfGroup, 2);
    }

    y += 10;
    const QJsonArray choice = u.json.value(QStringLiteral("choice")).toArray();
    page.lines << Line{y, QStringLiteral("C. Choose the right answer."), true};
    y += 34;
    for (int i = 0; i < choice.size() && i < 1; ++i) { // one question fits the page
        const QJsonObject q = choice[i].toObject();
        page.lines << Line{y, QStringLiteral("%1. %2").arg(i + 1).arg(q.value(QStringLiteral("question")).toString())};
        y += 36;
        const QJsonArray options = q.value(QStringLiteral("options")).toArray();
        const int answer = q.value(QStringLiteral("answer")).toInt();
        const QString name = QStringLiteral("U%1c%2").arg(u.number).arg(i + 1);
        for (int k = 0; k < options.size(); ++k) {
            const int x = 70 + k * 190;
            page.key << checkBox(x, y + 2, name, k == answer, choiceGroup, int(options.size()));
            page.labels << Line{y, options[k].toString()};
            page.labelX << x + kCheckSize + 10;
        }
    }
    return page;
}

QByteArray exercisePicture(const QString& pageKey, const QString& heading, const ExercisePage& page)
{
    QImage image(kPageWidth, kPageHeight, QImage::Format_RGB32);
    image.fill(QColor(246, 250, 240));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 140, 80), 6));
    p.drawRect(image.rect().adjusted(3, 3, -4, -4));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    p.setFont(font);
    p.setPen(QColor(90, 90, 90));
    p.drawText(QRect(20, 14, kTextWidth - 40, 24), Qt::AlignRight | Qt::AlignVCenter, pageHeading(pageKey));
    font.setPixelSize(28);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(40, 90, 50));
    p.drawText(QRect(20, 40, kTextWidth - 40, 44), Qt::AlignLeft | Qt::AlignVCenter, heading);
    for (const Line& l : page.lines) {
        font.setPixelSize(l.heading ? 19 : 18);
        font.setBold(l.heading);
        p.setFont(font);
        p.setPen(l.heading ? QColor(40, 90, 50) : Qt::black);
        p.drawText(QRect(30, l.y, kBoxLeft - 40, kBoxHeight), Qt::AlignLeft | Qt::AlignVCenter, l.text);
    }
    font.setPixelSize(11);
    font.setBold(false);
    p.setFont(font);
    p.setPen(QColor(70, 70, 70));
    for (const PageObjectRecord& o : page.key)
        if (o.ObjectType == OTTextbox)
            p.drawText(QRect(o.Left + 2, o.Top + 1, o.Right - o.Left - 4, o.Bottom - o.Top - 2), Qt::AlignCenter,
                       QString::fromLatin1(kNoTypingNote));
    font.setPixelSize(17);
    p.setFont(font);
    p.setPen(Qt::black);
    for (int k = 0; k < page.labels.size(); ++k)
        p.drawText(QRect(page.labelX[k], page.labels[k].y, 170, kBoxHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   page.labels[k].text);
    p.end();
    return jpegBytes(image, 90);
}

} // namespace

void addDemoExercises(const Lessons& lessons, Edition& edition)
{
    for (int b = 0; b < 4; ++b) {
        const QString book = BookCatalogue::edition10BookCode(b);
        for (const Unit& u : lessons.units) {
            const QString key = book + u'U' + u.number + QStringLiteral("W01");
            const ExercisePage page = exercisePage(u);
            edition.addBookMember(book, key + QStringLiteral(".jpg"),
                                  exercisePicture(key, QStringLiteral("Unit %1: Work Book").arg(u.number), page));
            // The page holds nothing but its boxes, so it has no ".Con".
            edition.addPageMember(key + QStringLiteral(".Can"), PageFile::encodeRecords(page.key));
        }
    }
}

} // namespace Demo
