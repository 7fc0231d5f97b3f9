/*
 * Turns a table of word pairs into two sorted list files in which entry n of one belongs to entry
 * n of the other. createFrenchWordLists picks the source by which file exists and lets one of the
 * two readers fill a list of raw pairs; buildWordLists then cleans, encodes, sorts and writes
 * them. The readers hand on the text as the source holds it, so cleaning happens in one place for
 * both. Failures come back as false or -1, and the list files are not touched until every pair is
 * encoded and both lists are checked.
 */
#include "packer/WordListBuilder.h"

#include "content/IndexedStringFile.h"
#include "content/SqliteDatabase.h"
#include "platform/CodePage.h"
#include "platform/SafeSave.h"
#include "platform/SharedFolder.h"
#include "platform/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace WordList {

namespace {

// A null `error` drops the message; the return value alone then tells of the failure.
void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// Finds a name among the ones the database has, ignoring case; empty when there is none.
QString knownName(const QStringList& names, const QString& wanted)
{
    // Returns the list's own spelling, not the caller's: readWordPairsCsv looks the result up
    // again with an exact indexOf. Of names that differ only in case, the first wins.
    for (const QString& n : names)
        if (n.compare(wanted, Qt::CaseInsensitive) == 0)
            return n;
    return {};
}

// Splits the text in one pass, with `quoted` deciding whether commas and line breaks are data or
// separators. The line a,"b ""x"", c" gives the two fields a and b "x", c. A quote that is never
// closed takes the rest of the text into its field.
QList<QStringList> parseCsv(const QString& text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false, fieldStarted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < text.size() && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
            fieldStarted = true;
        } else if (c == u',') {
            // The comma already opens the next field, so a line "a," ends with two fields, the
            // second one empty.
            row << field;
            field.clear();
            fieldStarted = true;
        } else if (c == u'\n' || c == u'\r') {
            // CR LF is one line end: the LF is skipped here. A lone CR or a lone LF ends the row
            // too.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            // A blank line has started no field and adds no row, while a line holding just "" sets
            // `fieldStarted` and gives a row with one empty field.
            if (fieldStarted || !field.isEmpty() || !row.isEmpty()) {
                row << field;
                rows << row;
            }
            row.clear();
            field.clear();
            fieldStarted = false;
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    // The last row may lack a line break; without this step it would be lost.
    if (fieldStarted || !field.isEmpty() || !row.isEmpty()) {
        row << field;
        rows << row;
    }
    return rows;
}

} // namespace

QString cleanWordListText(const QString& text)
{
    // Quotes go before the trim, so blanks just inside them are cut as well: " chat " in quotes
    // becomes chat.
    QString t = text;
    t.remove(u'"');
    return t.trimmed();
}

bool readWordPairsSqlite(const QString& databasePath, const QString& table, const QString& wordField,
                         const QString& meaningField, QList<WordPair>* pairs, QString* error)
{
    // SQLite takes only a path and follows links in it: it reads a private copy made through the
    // shared-folder layer (the file may lie in the learners' folder other users may write).
    QByteArray bytes;
    QString why;
    bool missing = false;
    if (!Platform::readPlainFile(databasePath, &bytes, &why, &missing)) {
        setError(error, missing ? QStringLiteral("The database %1 does not exist.").arg(databasePath)
                                : QStringLiteral("Cannot open the database %1: %2").arg(databasePath, why));
        return false;
    }
    // An empty `copy` stands for a missing temporary folder, both in the test below and in the
    // choice of the error text.
    const QString temp = Platform::privateTempFolder();
    const QString copy = temp.isEmpty() ? QString() : QDir(temp).filePath(QStringLiteral("wordpairs.sqlite"));
    if (copy.isEmpty() || !Platform::writeFileAtomically(copy, bytes, &why)) {
        setError(error, QStringLiteral("Cannot open the database %1: %2")
                            .arg(databasePath, copy.isEmpty() ? Platform::privateTempFolderError() : why));
        return false;
    }
    // Declared before `db`, so it is destroyed after it: the database is closed before its file is
    // removed, on every return from here on.
    struct RemoveCopy {
        QString path;
        ~RemoveCopy() { Platform::removeFile(path); }
    } removeCopy{copy};
    Sqlite::Module* sqlite = Sqlite::module(error);
    if (!sqlite)
        return false;
    const std::unique_ptr<Sqlite::Database> db = sqlite->open(copy, true, &why);
    if (!db) {
        setError(error, QStringLiteral("Cannot open the database %1: %2").arg(databasePath, why));
        return false;
    }
    // Names cannot be bound as parameters: take only names the database itself reports.
    const QString t = knownName(db->tables(), table);
    const QStringList fieldNames = t.isEmpty() ? QStringList() : db->columns(t);
    const QString w = knownName(fieldNames, wordField);
    const QString m = knownName(fieldNames, meaningField);
    // Must come before the column test: with an unknown table no columns are fetched, and the
    // column test would blame a column instead.
    if (t.isEmpty()) {
        setError(error, QStringLiteral("The database %1 has no table \"%2\".").arg(databasePath, table));
        return false;
    }
    if (w.isEmpty() || m.isEmpty()) {
        setError(error, QStringLiteral("The table \"%1\" has no column \"%2\".").arg(t, w.isEmpty() ? wordField : meaningField));
        return false;
    }
    const QString sql = QStringLiteral("SELECT %1, %2 FROM %3").arg(db->quoteName(w), db->quoteName(m), db->quoteName(t));
    QList<Sqlite::Row> rows;
    if (!db->exec(sql, {}, &rows)) {
        setError(error, QStringLiteral("Cannot read the table \"%1\": %2").arg(t, db->lastError()));
        return false;
    }
    // The caller's list is emptied only after the query has succeeded; an earlier failure leaves
    // it unchanged.
    pairs->clear();
    pairs->reserve(rows.size());
    for (const Sqlite::Row& row : rows)
        pairs->append({row.value(0).toString(), row.value(1).toString()});
    return true;
}

bool readWordPairsCsv(const QString& csvPath, const QString& wordField, const QString& meaningField,
                      QList<WordPair>* pairs, QString* error)
{
    QByteArray bytes;
    if (QString why; !Platform::readPlainFile(csvPath, &bytes, &why)) {
        setError(error, QStringLiteral("Cannot read %1: %2").arg(csvPath, why));
        return false;
    }
    QString text = QString::fromUtf8(bytes);
    // A byte order mark left in place would stick to the first column name, which would then not
    // be found.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QList<QStringList> rows = parseCsv(text);
    if (rows.isEmpty()) {
        setError(error, QStringLiteral("%1 has no header row.").arg(csvPath));
        return false;
    }
    QStringList header;
    for (const QString& h : rows.first())
        header << h.trimmed();
    const QString w = knownName(header, wordField), m = knownName(header, meaningField);
    if (w.isEmpty() || m.isEmpty()) {
        setError(error, QStringLiteral("%1 has no column \"%2\".").arg(csvPath, w.isEmpty() ? wordField : meaningField));
        return false;
    }
    // Both names come from `header` itself, so indexOf finds them and the indexes are never -1.
    const qsizetype wi = header.indexOf(w), mi = header.indexOf(m);
    pairs->clear();
    // Row 0 is the header, hence the start at 1 and the `r + 1` in the message: the first pair is
    // row 2. Blank lines are not counted, so this can differ from the line number in the file.
    for (qsizetype r = 1; r < rows.size(); ++r) {
        const QStringList& row = rows[r];
        // Extra fields are ignored, but both wanted columns must be there. On failure `pairs`
        // keeps the rows read so far, so callers must go by the return value.
        if (row.size() <= std::max(wi, mi)) {
            setError(error, QStringLiteral("%1: row %2 has too few fields.").arg(csvPath).arg(r + 1));
            return false;
        }
        pairs->append({row[wi], row[mi]});
    }
    return true;
}

bool buildWordLists(QList<WordPair> pairs, const QString& wordPath, const QString& meaningPath, QString* error)
{
    // Word and meaning travel in one record through the sort; sorting two separate lists would
    // break their pairing.
    struct Row {
        QByteArray word, meaning;
    };
    QList<Row> rows;
    rows.reserve(pairs.size());
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        const QString word = cleanWordListText(pairs[i].word);
        const QString meaning = cleanWordListText(pairs[i].meaning);
        const Platform::AnsiText w = Platform::encodeAnsi(word, Platform::CodePage::Windows1252);
        const Platform::AnsiText m = Platform::encodeAnsi(meaning, Platform::CodePage::Windows1256);
        // One text that cannot be encoded stops the build before any file is touched. The number
        // in the message counts pairs from 1 in source order, without a header row.
        if (!w.ok() || !m.ok()) {
            setError(error, QStringLiteral("Row %1 (\"%2\") holds characters that the word list cannot store.")
                                .arg(i + 1)
                                .arg(word));
            return false;
        }
        rows.append({w.bytes, m.bytes});
    }
    // Compares the encoded bytes with compareEntries, the order in which the lists are stored. The
    // sort is stable, so pairs with equal headwords keep their source order; duplicates are not
    // merged.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return compareEntries(a.word, b.word) < 0; });
    QList<QByteArray> words, meanings;
    for (const Row& r : rows) {
        words << r.word;
        meanings << r.meaning;
    }
    // Both lists are checked before the folders are made, so a list that is refused leaves no
    // trace on disk.
    if (!checkIndexedStrings(wordPath, words, error) || !checkIndexedStrings(meaningPath, meanings, error))
        return false;
    for (const QString& p : {wordPath, meaningPath})
        Platform::makeFolders(QFileInfo(p).absolutePath());
    // The readers pair entry n of one list with entry n of the other: both change together or neither.
    return Platform::replaceFilesTogether({{wordPath, encodeIndexedStrings(words)},
                                           {meaningPath, encodeIndexedStrings(meanings)}},
                                          error);
}

int createFrenchWordLists(const QString& programFolder, QString* error)
{
    const QString base = QDir(programFolder).filePath(QStringLiteral("FrenchPersianDic/FrenchPersian"));
    QList<WordPair> pairs;
    bool read = false;
    // Existence alone decides: if the .sqlite file is there but cannot be read, the build fails
    // without trying the .db or .csv file.
    if (QFileInfo::exists(base + QStringLiteral(".sqlite")))
        read = readWordPairsSqlite(base + QStringLiteral(".sqlite"), QStringLiteral("fretoper"), QStringLiteral("fre"), QStringLiteral("far"), &pairs, error);
    else if (QFileInfo::exists(base + QStringLiteral(".db")))
        read = readWordPairsSqlite(base + QStringLiteral(".db"), QStringLiteral("fretoper"), QStringLiteral("fre"), QStringLiteral("far"), &pairs, error);
    else if (QFileInfo::exists(base + QStringLiteral(".csv")))
        read = readWordPairsCsv(base + QStringLiteral(".csv"), QStringLiteral("fre"), QStringLiteral("far"), &pairs, error);
    else
        setError(error, QStringLiteral("No French-Farsi word table: put FrenchPersian.sqlite or FrenchPersian.csv into %1.")
                            .arg(QFileInfo(base).absolutePath()));
    if (!read)
        return -1;
    const QString out = QDir(programFolder).filePath(QStringLiteral("123.tzh/Data/Index/v/"));
    if (!buildWordLists(pairs, out + QStringLiteral("Frenchdic.ind"), out + QStringLiteral("FrenchdicMean.ind"), error))
        return -1;
    // `pairs` was passed by value, so this still counts the rows read, duplicates and empty texts
    // included.
    return int(pairs.size());
}

} // namespace WordList
