// The books the combined pack (edition 10, pack 11) opens besides its own four: the three books of
// the listening series (packs 4, 5 and 10 open them too), the first of Larkspur, two Wordhaven
// levels (one with three-digit units) and the Cadencia course, each with the page its opener starts
// at, the first sound it takes out and a page in every unit up to the book's last.
#include "DemoContent.h"

namespace Demo {

void addCombinedPackContent(const Lessons&, Edition& edition)
{
    struct Book {
        const char* book;
        const char* startKey; ///< the page the opener starts at (the course's, loaded before its session)
        const char* title;
        const char* firstSound; ///< "" for none
        const char* unitName;   ///< what the book calls a unit
        int lastUnit;           ///< the openers' unit count of the book
        int unitDigits;
    };
    const Book books[] = {
        {"H1", "H1UAAq01", "Harrowgate for Listening - Basic", "1H1U00S01.wav", "Unit", 24, 2},
        {"H2", "H2UAAq01", "Harrowgate for Listening - Developing", "1H2U00S01.wav", "Unit", 24, 2},
        {"H3", "H3UAAq01", "Harrowgate for Listening - Expanding", "1H3U00SS01.wav", "Unit", 24, 2},
        {"L1", "L1UAAq01", "Larkspur - Book1", "1L1U00S01.wav", "Unit", 15, 2},
        {"W1", "W1UAAq01", "Wordhaven - Basic - American", "", "Unit", 60, 2},
        {"W3", "W3UAAAq01", "Wordhaven - Upper Intermediate - American (units 001 to 100)", "", "Unit", 100, 3},
        {"CA1", "CA1UAAq01", "Cadencia Video Training", "", "Session", 15, 2},
    };
    for (const Book& b : books) {
        const QString book = QString::fromLatin1(b.book);
        const QString key = QString::fromLatin1(b.startKey);
        const QString title = QString::fromLatin1(b.title);
        edition.addBookMember(book, key + QStringLiteral(".jpg"),
                              pagePicture(key, title,
                                          {QStringLiteral("Demo edition: the start page of this book"),
                                           QStringLiteral("No lessons of this book are in the demo:"),
                                           QStringLiteral("each of its %1 %2s has one page that says so.")
                                               .arg(b.lastUnit)
                                               .arg(QString::fromLatin1(b.unitName).toLower()),
                                           QStringLiteral("The lessons are in the Intro book and Books 1 to 3.")}));
        if (*b.firstSound)
            edition.addBookMember(book, QString::fromLatin1(b.firstSound), toneWave(400, 440));
        edition.addBookMember(book, QStringLiteral("zzz.jpg"), pagePicture(QStringLiteral("zzz"), QStringLiteral("end"), {}));
        // The next-unit button opens the lesson's first page of every unit up to the last: each has a
        // page, a small one, so the walk never meets a missing file.
        for (int n = 1; n <= b.lastUnit; ++n) {
            const QString number = QStringLiteral("%1").arg(n, b.unitDigits, 10, QLatin1Char('0'));
            const QString unitKey = book + u'U' + number + QStringLiteral("L01");
            edition.addBookMember(book, unitKey + QStringLiteral(".jpg"),
                                  smallPagePicture(unitKey, title + QStringLiteral(" - ") + QString::fromLatin1(b.unitName) + u' ' + number,
                                                   QStringLiteral("This %1 has no lessons in the demo edition.")
                                                       .arg(QString::fromLatin1(b.unitName).toLower())));
        }
    }
}

} // namespace Demo
