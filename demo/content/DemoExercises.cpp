// Exercise pages of the demo edition: one Work Book page per unit ("W01") with the unit's fill-in
// sentences as text boxes, its true/false questions and its choice question as check boxes, and
// the answer key of those boxes (from which the books' score templates are made). The packs that
// check answers (the Corvane packs, which read a book part by part) build the learner's boxes from
// the key: an answer box over each fill-in place, a check box at each tick. The packs that take no
// typing build none; their learner sees the key's ticks and words only with Check Answers down. So
// the page's picture comes in two kinds: each says under every heading how that pack answers it.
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
/// The line under each heading (parts A, B and C): how the learner answers in a pack that checks
/// answers, and in one that takes no typing and shows no boxes until Check Answers is down.
constexpr const char* kHowWithBoxes[] = {
    "Press a box and type the word. Tab goes to the next box.",
    "Tick True or False.",
    "Tick the right answer.",
};
constexpr const char* kHowWithoutBoxes[] = {
    "Say the word, then press Check Answers and point at its place.",
    "Say True or False, then press Check Answers: the right box shows ticked.",
    "Say your answer, then press Check Answers: the right box shows ticked.",
};
constexpr int kHowHeight = 20;

struct Line {
    int y = 0;
    QString text;
    bool heading = false;
};

/// One exercise page of a unit: its picture lines, the key boxes and the labels beside them.
struct ExercisePage {
    QList<Line> lines;
    QList<int> howY; ///< where each part's line of how to answer stands (parts A, B, C)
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
    int y = 96;

    const QJsonArray fill = u.json.value(QStringLiteral("fill_in")).toArray();
    page.lines << Line{y, QStringLiteral("A. The missing word."), true};
    page.howY << y + 26;
    y += 30 + kHowHeight;
    for (int i = 0; i < fill.size(); ++i, y += 36) {
        const QJsonObject f = fill[i].toObject();
        page.lines << Line{y, QStringLiteral("%1. %2").arg(i + 1).arg(f.value(QStringLiteral("text")).toString())};
        PageObjectRecord t = box(OTTextbox, kBoxLeft, y, kBoxLeft + kBoxWidth, y + kBoxHeight, fillGroup);
        QString keyText = f.value(QStringLiteral("key")).toString();
        const QString rule = f.value(QStringLiteral("rule")).toString();
        // The answer view's hover runs the answer and the rule phrase together: the blank and the
        // brackets let them read as a word and its note ("name (noun)"); the answer the check
        // compares is the part before "//", trimmed, so they change nothing there.
        if (!rule.isEmpty())
            keyText += QStringLiteral(" //(%1)").arg(rule);
        t.Text = keyText;
        page.key << t;
    }

    y += 6;
    const QJsonArray tf = u.json.value(QStringLiteral("true_false")).toArray();
    page.lines << Line{y, QStringLiteral("B. True or false?"), true};
    page.labels << Line{y, QStringLiteral("True")} << Line{y, QStringLiteral("False")};
    page.labelX << kBoxLeft - 8 << kFalseLeft - 10;
    page.howY << y + 26;
    y += 30 + kHowHeight;
    for (int i = 0; i < tf.size(); ++i, y += 36) {
        const QJsonObject q = tf[i].toObject();
        page.lines << Line{y, QStringLiteral("%1. %2").arg(i + 1).arg(q.value(QStringLiteral("question")).toString())};
        const bool answer = q.value(QStringLiteral("answer")).toBool();
        const QString name = QStringLiteral("U%1tf%2").arg(u.number).arg(i + 1);
        page.key << checkBox(kBoxLeft, y + 2, name, answer, tfGroup, 2)
                 << checkBox(kFalseLeft, y + 2, name, !answer, tfGroup, 2);
    }

    y += 6;
    const QJsonArray choice = u.json.value(QStringLiteral("choice")).toArray();
    page.lines << Line{y, QStringLiteral("C. Choose the right answer."), true};
    page.howY << y + 26;
    y += 30 + kHowHeight;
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

/// The page's picture for the packs that check answers (`boxes`) or for those that take no typing.
QByteArray exercisePicture(const QString& pageKey, const QString& heading, const ExercisePage& page, bool boxes)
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
    font.setPixelSize(14);
    font.setBold(false);
    font.setItalic(true);
    p.setFont(font);
    p.setPen(QColor(60, 60, 60));
    QStringList texts{heading};
    for (int i = 0; i < page.howY.size(); ++i) {
        const QString how = QString::fromLatin1(boxes ? kHowWithBoxes[i] : kHowWithoutBoxes[i]);
        p.drawText(QRect(30, page.howY[i], kTextWidth - 40, kHowHeight), Qt::AlignLeft | Qt::AlignVCenter, how);
        texts << how;
    }
    font.setItalic(false);
    font.setPixelSize(11);
    p.setFont(font);
    p.setPen(QColor(70, 70, 70));
    if (!boxes) {
        for (const PageObjectRecord& o : page.key)
            if (o.ObjectType == OTTextbox)
                p.drawText(QRect(o.Left + 2, o.Top + 1, o.Right - o.Left - 4, o.Bottom - o.Top - 2), Qt::AlignCenter,
                           QString::fromLatin1(kNoTypingNote));
    }
    // The words a learner reads, for the demo's tests: the packs without typing read the book's
    // own archive, the others its part archives.
    for (const Line& l : page.lines)
        texts << l.text;
    notePageTexts(boxes ? pageKey + QStringLiteral(" parts") : pageKey, texts);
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
            const QString heading = QStringLiteral("Unit %1: Work Book").arg(u.number);
            edition.addBookMember(book, key + QStringLiteral(".jpg"), exercisePicture(key, heading, page, false));
            edition.addPartsMember(book, key + QStringLiteral(".jpg"), exercisePicture(key, heading, page, true));
            // The page holds nothing but its boxes, so it has no ".Con".
            edition.addPageMember(key + QStringLiteral(".Can"), PageFile::encodeRecords(page.key));
        }
    }
}

} // namespace Demo
