#pragma once
// The books the program knows: code and display title. A book code (a series letter or two and the
// book's number) names the book's content folder and begins its page keys, so the book openers, the
// content and the packing tool take their codes from here.
#include <QString>
#include <QStringList>

namespace BookCatalogue {

struct Book {
    const char* code;  ///< the book code: the content folder and the prefix of its page keys
    const char* title;
};

/// Every book the program knows, in catalogue order (the four books of edition 10 first).
const Book* books(int& count);
/// The book codes of an edition in catalogue order: the edition table names its first book, and its
/// series letters (the code less its number) take the catalogue's other books of that series. Empty
/// for an edition the table does not know.
QStringList editionBookCodes(int edition);
/// The codes of edition 10's four books in book order (Intro, Book1, Book2, Book3).
QString edition10BookCode(int index);

} // namespace BookCatalogue
