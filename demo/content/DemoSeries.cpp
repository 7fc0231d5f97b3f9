// The books the combined pack (edition 10, pack 11) opens besides its own four: the three books of
// the listening series (packs 4, 5 and 10 open them too), the first of Larkspur, two Wordhaven
// levels (one with three-digit units) and the Cadencia course, each with the page its opener starts
// at and the first sound it takes out.
#include "DemoContent.h"

namespace Demo {

void addCombinedPackContent(const Lessons& lessons, Edition& edition)
{
    struct Start {
        const char* book;
        const char* pageKey;
        const char* title;
        const char* firstSound; ///< "" for none
    };
    const Start starts[] = {
        {"H1", "H1UAAq01", "Harrowgate for Listening - Basic", "1H1U00S01.wav"},
        {"H2", "H2UAAq01", "Harrowgate for Listening - Developing", "1H2U00S01.wav"},
        {"H3", "H3UAAq01", "Harrowgate for Listening - Expanding", "1H3U00SS01.wav"},
        {"L1", "L1UAAq01", "Larkspur - Book1", "1L1U00S01.wav"},
        {"W1", "W1UAAq01", "Wordhaven - Basic - American", ""},
        {"W3", "W3UAAAq01", "Wordhaven - Upper Intermediate - American (units 001 to 100)", ""},
        // The course's start page, which the page window loads first, and the session it then opens.
        {"CA1", "CA1UAAq01", "Cadencia Video Training", ""},
        {"CA1", "CA1U05L01", "Cadencia Video Training - Session 05", ""},
    };
    for (const Start& s : starts) {
        const QString book = QString::fromLatin1(s.book);
        const QString key = QString::fromLatin1(s.pageKey);
        edition.addBookMember(book, key + QStringLiteral(".jpg"),
                              pagePicture(key, QString::fromLatin1(s.title),
                                          {QStringLiteral("Demo edition: the start page of this book"),
                                           QStringLiteral("%1 demo units").arg(lessons.units.size())}));
        if (*s.firstSound)
            edition.addBookMember(book, QString::fromLatin1(s.firstSound), toneWave(400, 440));
        edition.addBookMember(book, QStringLiteral("zzz.jpg"), pagePicture(QStringLiteral("zzz"), QStringLiteral("end"), {}));
    }
}

} // namespace Demo
