#pragma once
// Every page of the book open in the page window, reached as a learner reaches it: the next-unit
// button from the book's unit page to its last unit, each part with its tab, each page with its page
// button. Each page is checked with GoogleTest's EXPECT: scrolled to its ends, the page area shows
// every object of the page whole, and each movie icon links a movie the installation carries.
#include <QSet>
#include <QString>

class FormMain;

struct PageReach {
    QSet<QString> seen; ///< the page keys checked (a page seen again is not checked twice)
    int movies = 0;     ///< the movie icons met
    int books = 0;      ///< the books walked by checkTheOpenedBook
    int pages = 0;      ///< the pages those walks checked
};

/// Walks the book open in `f`, checking every page not in `reach.seen`; the pages newly checked.
int checkEveryPageOfTheBook(FormMain* f, PageReach& reach);
/// After a press that may open a book: when the page window is up, walks its book (counted in
/// `reach`); whether a book opened.
bool checkTheOpenedBook(PageReach& reach);
