#pragma once
// The recognition grammar file "temp1.xml": a "/"-separated phrase list written as the small XML
// grammar the speech class loads, and read back into the phrases a recogniser hears.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace Audio {

/// Trims the list and ends it in "/" (the caller's text is changed), then cuts it into items at
/// every "/". An empty list gives one empty item; items are not trimmed.
QStringList splitPhraseList(QString& list);

/// An item as the grammar holds it: line breaks, brackets and double quotes removed, "-" and "/"
/// as blanks, runs of blanks shortened, "..." removed.
QString prepareGrammarItem(QString item);

/// The file's bytes for the list (ANSI, CR LF, one empty line after most lines). Edition 22 adds
/// each item's pronunciation text. "&", "<" and ">" are written as entities so that the file stays XML.
QByteArray grammarFileBytes(QString& list, int editionNumber);

/// The rules of a grammar file in rule order, each as its words joined by single blanks (the "+"
/// word marks dropped). Nothing when the file is not a well-formed grammar. No DTD or entity of the
/// file is ever resolved.
std::optional<QStringList> readGrammarFile(const QByteArray& bytes);

} // namespace Audio
