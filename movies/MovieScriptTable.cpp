#include "movies/MovieScriptTable.h"

#include "platform/SafeSave.h"
#include "platform/SharedFolder.h"
#include "platform/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVariant>

namespace Movies {

bool isSqliteFileOrAbsent(const QString& path)
{
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return true;
    // Opened as the layer opens a file: another user's link or a pipe is no word list.
    QFile f;
    if (!Platform::openPlainFile(f, path))
        return false;
    const QByteArray head = f.read(16);
    return head.isEmpty() || head == QByteArray("SQLite format 3\0", 16);
}

MovieScriptTable::~MovieScriptTable()
{
    close();
}

void MovieScriptTable::close()
{
    m_db.reset();
    if (!m_copy.isEmpty()) {
        Platform::removeFile(m_copy);
        for (const char* side : {"-journal", "-wal", "-shm"})
            Platform::removeFile(m_copy + QLatin1String(side));
    }
    m_copy.clear();
}

bool MovieScriptTable::storeBack()
{
    if (!m_db || m_copy.isEmpty())
        return false;
    QByteArray bytes;
    QString why;
    if (!Platform::readPlainFile(m_copy, &bytes, &why) || !Platform::writeFileAtomically(m_path, bytes, &why)) {
        m_problem = QStringLiteral("The word list could not be saved: %1").arg(why);
        return false;
    }
    return true;
}

bool MovieScriptTable::open(const QString& path)
{
    close();
    m_path = path;
    m_problem.clear();
    m_foreign = false;
    if (!isSqliteFileOrAbsent(path)) {
        m_foreign = true;
        m_problem = QStringLiteral("%1 is not a word list this program can read; it is left as it is.")
                        .arg(QDir::toNativeSeparators(path));
        return false;
    }
    Platform::makeFolders(QFileInfo(path).absolutePath());
    // The working copy: the word list's bytes as the layer reads them (none yet: a new list).
    QByteArray bytes;
    bool missing = false;
    QString why;
    if (!Platform::readPlainFile(path, &bytes, &why, &missing) && !missing) {
        m_foreign = true;
        m_problem = QStringLiteral("The word list cannot be read (%1); it is left as it is.").arg(why);
        return false;
    }
    static int copies = 0;
    const QString temp = Platform::privateTempFolder();
    if (temp.isEmpty()) {
        m_problem = QStringLiteral("The word list cannot be opened: %1").arg(Platform::privateTempFolderError());
        return false;
    }
    m_copy = QDir(temp).filePath(QStringLiteral("wordlist%1.sqlite").arg(++copies));
    if (!Platform::writeFileAtomically(m_copy, bytes, &why)) {
        m_problem = QStringLiteral("The word list cannot be opened: %1").arg(why);
        m_copy.clear();
        return false;
    }
    Sqlite::Module* sqlite = Sqlite::module(&m_problem);
    if (!sqlite) {
        close();
        return false;
    }
    QString error;
    m_db = sqlite->open(m_copy, false, &error);
    if (!m_db) {
        m_problem = QStringLiteral("The word list %1 cannot be opened: %2").arg(QDir::toNativeSeparators(path), error);
        close();
        return false;
    }
    if (!prepareTable()) {
        m_problem = QStringLiteral("The word list %1 cannot be opened: %2")
                        .arg(QDir::toNativeSeparators(path), m_db->lastError());
        close();
        return false;
    }
    // A new list, or rows brought in line: stored back. Where that cannot be done the list still
    // serves look-ups, and `problem` says why it was not saved.
    QByteArray prepared;
    if (Platform::readPlainFile(m_copy, &prepared) && prepared != bytes)
        storeBack();
    return true;
}

bool MovieScriptTable::prepareTable()
{
    Sqlite::Database& db = *m_db;
    if (!db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS MovieScriptDic (Word1 TEXT, Word2 TEXT)")))
        return false;
    if (!db.columns(QStringLiteral("MovieScriptDic")).contains(QLatin1String(kFoldColumn), Qt::CaseInsensitive)
        && !db.exec(QStringLiteral("ALTER TABLE MovieScriptDic ADD COLUMN Word1Fold TEXT")))
        return false;
    if (!db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS MovieScriptDicFold ON MovieScriptDic (Word1Fold)")))
        return false;
    // Rows written by another tool carry no folded copy (or a stale one): bring them in line.
    QList<Sqlite::Row> rows;
    if (!db.exec(QStringLiteral("SELECT rowid, Word1, Word1Fold FROM MovieScriptDic"), {}, &rows))
        return false;
    QList<QVariantList> stale;
    for (const Sqlite::Row& row : rows) {
        const QString folded = fold(row.value(1).toString());
        if (row.value(2).isNull() || row.value(2).toString() != folded)
            stale.append({folded, row.value(0).toLongLong()});
    }
    if (stale.isEmpty())
        return true;
    db.transaction();
    if (!db.execEach(QStringLiteral("UPDATE MovieScriptDic SET Word1Fold = ? WHERE rowid = ?"), stale)) {
        db.rollback();
        return false;
    }
    return db.commit();
}

qint64 MovieScriptTable::find(const QString& word, QString* word2) const
{
    if (word2)
        word2->clear();
    if (!m_db)
        return 0;
    QList<Sqlite::Row> rows;
    if (!m_db->exec(QStringLiteral("SELECT rowid, Word2 FROM MovieScriptDic WHERE Word1Fold = ? ORDER BY rowid LIMIT 1"),
                    {fold(word)}, &rows)
        || rows.isEmpty())
        return 0;
    if (word2)
        *word2 = rows.first().value(1).toString();
    return rows.first().value(0).toLongLong();
}

bool MovieScriptTable::append(const QString& word1, const QString& word2)
{
    if (!m_db)
        return false;
    return m_db->exec(QStringLiteral("INSERT INTO MovieScriptDic (Word1, Word2, Word1Fold) VALUES (?, ?, ?)"),
                      {word1, word2, fold(word1)})
           && storeBack();
}

} // namespace Movies
