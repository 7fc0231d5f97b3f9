#pragma once
// Builds a headword list and its parallel meaning list (".ind" files) from a table of word pairs:
// an SQLite database or a CSV file. Headwords and meanings lose their double quotes and surrounding
// blanks; the pairs are sorted by the readers' own comparison of the headwords (meanings follow
// their headword), and both files are replaced whole.
#include <QList>
#include <QString>

namespace WordList {

struct WordPair {
    QString word;
    QString meaning;
};

/// Every row of `table` in an SQLite database, its columns `wordField` and `meaningField`. The
/// table and column names must be ones the database has (they are checked, then quoted); false
/// with `error` set otherwise.
bool readWordPairsSqlite(const QString& databasePath, const QString& table, const QString& wordField,
                         const QString& meaningField, QList<WordPair>* pairs, QString* error);

/// A CSV file in UTF-8: a header row naming the columns, then one row per pair; fields may be
/// quoted ("" inside quotes is one quote) and hold commas and line breaks.
bool readWordPairsCsv(const QString& csvPath, const QString& wordField, const QString& meaningField,
                      QList<WordPair>* pairs, QString* error);

/// Headword text as stored: double quotes removed, then trimmed.
QString cleanWordListText(const QString& text);

/// Writes the sorted headword list to `wordPath` and the meaning list to `meaningPath`. Headwords
/// are stored in Windows-1252, meanings in Windows-1256 (the Farsi display code page). A text that
/// the code page cannot hold fails the build (nothing is written) with the row named in `error`.
/// The two files are replaced together: a failure on the way leaves the old pair as it was.
bool buildWordLists(QList<WordPair> pairs, const QString& wordPath, const QString& meaningPath, QString* error);

/// "Create Index Like Merrowdale": the French-Farsi table "fretoper" (columns "fre" and "far") of
/// programFolder's "FrenchPersianDic/" (FrenchPersian.sqlite, .db or .csv, the first found) into
/// "123.tzh/Data/Index/v/Frenchdic.ind" and "FrenchdicMean.ind". Returns the number of pairs, or -1
/// with `error` set.
int createFrenchWordLists(const QString& programFolder, QString* error);

} // namespace WordList
