#pragma once
// The books the program knows: code and display title. A book code (a series letter or two and the
// book's number) names the book's content folder and begins its page keys, so the book openers, the
// content and the packing tool take their codes from here.
#include <QString>

namespace BookCatalogue {

struct Book {
    const char* code;  ///< the book code: the content folder and the prefix of its page keys
    const char* title;
};

/// Every book the program knows, in catalogue order (the four books of edition 10 first).
const Book* books(int& count);
/// The codes of edition 10's four books in book order (Intro, Book1, Book2, Book3).
QString edition10BookCode(int index);

} // namespace BookCatalogue
