// The pages that let a learner walk through Book 2 in the page window: the book's start page and
// contents on the unit page, several lesson parts in every unit (lesson, activities, vocabulary, and
// an HTML grammar part with page links) and a page larger than the page area in each unit.
#include "DemoContent.h"

#include "content/BookCatalogue.h"
#include "page/PageObjectRecord.h"
#include "platform/CodePage.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QPainter>

namespace Demo {

namespace {

/// The book the start screen's "Book 2" opens.
const int kBook = 2;
/// The units of an edition-10 book.
const int kLastUnit = 16;

QString key(const QString& book, const QString& unit, const char* letter, int page)
{
    return book + unit + QString::fromLatin1(letter) + QStringLiteral("%1").arg(page, 2, 10, QLatin1Char('0'));
}

/// A page larger than the page area in both directions: a grid of the unit's words, with where the
/// page stands in the corners so that scrolling to the far edges shows it.
QByteArray largePage(const QString& pageKey, const QString& heading, const QStringList& words)
{
    QImage image(1100, 900, QImage::Format_RGB32);
    image.fill(QColor(244, 249, 240));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 120, 80), 6));
    p.drawRect(image.rect().adjusted(3, 3, -4, -4));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(18);
    p.setFont(font);
    p.setPen(QColor(120, 120, 120));
    const QString place = pageHeading(pageKey);
    for (int y : {14, 860}) {
        p.drawText(QRect(20, y, 520, 26), Qt::AlignLeft | Qt::AlignVCenter, place);
        p.drawText(QRect(560, y, 520, 26), Qt::AlignRight | Qt::AlignVCenter, place);
    }
    font.setPixelSize(34);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(40, 90, 60));
    p.drawText(QRect(40, 50, 1020, 50), Qt::AlignLeft | Qt::AlignVCenter, heading);
    font.setPixelSize(26);
    font.setBold(false);
    p.setFont(font);
    for (int i = 0; i < words.size(); ++i) {
        const QRect cell(40 + (i % 3) * 340, 140 + (i / 3) * 120, 320, 100);
        p.setPen(QPen(QColor(60, 120, 80), 2));
        p.setBrush(QColor(255, 255, 255));
        p.drawRoundedRect(cell, 10, 10);
        p.setPen(Qt::black);
        p.drawText(cell, Qt::AlignCenter, words[i]);
    }
    font.setPixelSize(18);
    p.setFont(font);
    p.setPen(QColor(90, 90, 90));
    p.drawText(QRect(40, 800, 1020, 30), Qt::AlignCenter,
               QStringLiteral("This page is larger than the page area: scroll down and to the right."));
    p.end();
    return jpegBytes(image, 85);
}

/// A grammar page of the HTML part, with links to another page and back.
QByteArray grammarPage(const QString& book, const QString& unit, const QString& title, const QString& body,
                       const QString& nextUnit)
{
    const QString heading = body.contains(QStringLiteral("<h2")) ? QString() : QStringLiteral("<h2>%1</h2>").arg(title);
    QString html = QStringLiteral("<html><head><meta charset=\"windows-1256\"><title>%1</title></head>\r\n"
                                  "<body dir=\"ltr\">\r\n%2\r\n%3\r\n")
                       .arg(title, heading, body);
    html += QStringLiteral("<p><a href=\"%1_GO\">The lesson of this unit</a></p>\r\n").arg(key(book, unit, "L", 1));
    if (!nextUnit.isEmpty())
        html += QStringLiteral("<p><a href=\"%1_GO\">The next unit</a></p>\r\n").arg(key(book, nextUnit, "L", 1));
    html += QStringLiteral("<p><a href=\"page_Back\">Back to the page before</a></p>\r\n</body></html>\r\n");
    return Platform::toAnsi(html);
}

/// The common background of HTML pages ("file.jpg"): a pale tile.
QByteArray backgroundTile()
{
    QImage image(120, 120, QImage::Format_RGB32);
    image.fill(QColor(252, 250, 240));
    QPainter p(&image);
    p.setPen(QColor(236, 230, 210));
    for (int i = 0; i < 120; i += 12)
        p.drawLine(0, i, 119, i);
    p.end();
    return jpegBytes(image, 90);
}

QString unitCode(int n)
{
    return QStringLiteral("U%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

void addPageWindowDemoPages(const Lessons& lessons, Edition& edition)
{
    const QString book = BookCatalogue::edition10BookCode(kBook);

    // The background the page window gives every HTML page, in the content's picture folder.
    const QString bmp = edition.root() + QStringLiteral("/123.tzh/BMP/");
    QDir().mkpath(bmp);
    QFile tile(bmp + QStringLiteral("file.jpg"));
    if (tile.open(QIODevice::WriteOnly))
        tile.write(backgroundTile());

    // The unit page: the book's start page (the first part, which the window opens first) and a
    // second page in the lesson part with the book's contents.
    edition.addBookMember(book, key(book, "UAA", "q", 1) + ".jpg",
                          pagePicture(key(book, "UAA", "q", 1), QStringLiteral("Welcome to Book 2"),
                                      {QStringLiteral("Tabs above the page choose a lesson part,"),
                                       QStringLiteral("numbers below them choose its pages."),
                                       QStringLiteral("The unit buttons go to the previous and next unit"),
                                       QStringLiteral("or back to this unit page."),
                                       QStringLiteral("Turn the wheel or use the bars to scroll a page.")}));
    edition.addBookMember(book, key(book, "UAA", "L", 2) + ".jpg",
                          pagePicture(key(book, "UAA", "L", 2), QStringLiteral("Contents"), contentsLines(lessons)));
    edition.addPageMember(key(book, "UAA", "L", 2) + ".Con", PageFile::encodeRecords(contentsLinks(book, lessons)));

    // The units of the lessons: more pages in several parts.
    for (int i = 0; i < lessons.units.size(); ++i) {
        const Unit& u = lessons.units[i];
        const QString unit = u'U' + u.number;
        const QString next = i + 1 < kLastUnit ? unitCode(u.number.toInt() + 1) : QString();
        QStringList words;
        for (const QJsonValue& w : u.json.value(QStringLiteral("words")).toArray())
            words << w.toString();
        edition.addBookMember(book, key(book, unit, "L", 2) + ".jpg",
                              largePage(key(book, unit, "L", 2), QStringLiteral("Unit %1: words").arg(u.number), words));

        // The activities pages have no boxes in any pack: they ask what a learner answers aloud, and
        // give the words to choose from and the answers to check herself by.
        QStringList fillIn, missing;
        for (const QJsonValue& v : u.json.value(QStringLiteral("fill_in")).toArray()) {
            fillIn << QStringLiteral("%1. %2").arg(fillIn.size() + 1).arg(v.toObject().value(QStringLiteral("text")).toString());
            missing << v.toObject().value(QStringLiteral("key")).toString();
        }
        missing.sort(Qt::CaseInsensitive);
        fillIn << QStringLiteral("The missing words: %1.").arg(missing.join(QStringLiteral(", ")));
        // Tall enough for the row of objects the design page puts below its script lines.
        edition.addBookMember(book, key(book, unit, "A", 1) + ".jpg",
                              pagePicture(key(book, unit, "A", 1),
                                          QStringLiteral("Unit %1: say the missing words").arg(u.number),
                                          fillIn, 580));
        QStringList trueFalse, answers;
        for (const QJsonValue& v : u.json.value(QStringLiteral("true_false")).toArray()) {
            const QJsonObject q = v.toObject();
            trueFalse << QStringLiteral("%1. %2").arg(trueFalse.size() + 1).arg(q.value(QStringLiteral("question")).toString());
            answers << QStringLiteral("%1 %2").arg(answers.size() + 1).arg(
                q.value(QStringLiteral("answer")).toBool() ? QStringLiteral("true") : QStringLiteral("false"));
        }
        trueFalse << QStringLiteral("Answers: %1.").arg(answers.join(QStringLiteral(", ")));
        edition.addBookMember(book, key(book, unit, "A", 2) + ".jpg",
                              pagePicture(key(book, unit, "A", 2),
                                          QStringLiteral("Unit %1: true or false? Say it").arg(u.number),
                                          trueFalse));
        edition.addBookMember(book, key(book, unit, "B", 1) + ".jpg",
                              pagePicture(key(book, unit, "B", 1), QStringLiteral("Unit %1: vocabulary").arg(u.number),
                                          words));

        // The grammar part holds HTML pages: the lessons' grammar where the unit has one.
        QString title = QStringLiteral("Unit %1: grammar").arg(u.number);
        QString body = QStringLiteral("<p>Read the dialogue of the unit again and find the verbs.</p>");
        for (const QJsonValue& v : lessons.grammar) {
            const QJsonObject g = v.toObject();
            if (g.value(QStringLiteral("unit")).toString() == u.number) {
                title = g.value(QStringLiteral("title")).toString();
                body = g.value(QStringLiteral("html_body")).toString();
            }
        }
        edition.addBookMember(book, key(book, unit, "G", 1) + ".htm", grammarPage(book, unit, title, body, next));
    }
    // The units the lessons do not reach have one page each, as in every book (addDemoContent).
}

} // namespace Demo
