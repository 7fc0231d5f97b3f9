#include "movies/MovieScriptTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <QVariant>

namespace Movies {

bool isSqliteFileOrAbsent(const QString& path)
{
    QFile f(path);
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly))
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
    if (m_connection.isEmpty())
        return;
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
    m_connection.clear();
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
    QDir().mkpath(QFileInfo(path).absolutePath());
    m_connection = QStringLiteral("MovieScriptDic-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    m_db.setDatabaseName(path);
    if (!m_db.open() || !prepareTable()) {
        m_problem = QStringLiteral("The word list %1 cannot be opened: %2")
                        .arg(QDir::toNativeSeparators(path), m_db.lastError().text());
        close();
        return false;
    }
    return true;
}

bool MovieScriptTable::prepareTable()
{
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS MovieScriptDic (Word1 TEXT, Word2 TEXT)")))
        return false;
    if (!m_db.record(QStringLiteral("MovieScriptDic")).contains(QLatin1String(kFoldColumn))
        && !q.exec(QStringLiteral("ALTER TABLE MovieScriptDic ADD COLUMN Word1Fold TEXT")))
        return false;
    if (!q.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS MovieScriptDicFold ON MovieScriptDic (Word1Fold)")))
        return false;
    // Rows written by another tool carry no folded copy (or a stale one): bring them in line.
    if (!q.exec(QStringLiteral("SELECT rowid, Word1, Word1Fold FROM MovieScriptDic")))
        return false;
    QList<QPair<qint64, QString>> stale;
    while (q.next()) {
        const QString folded = fold(q.value(1).toString());
        if (q.value(2).isNull() || q.value(2).toString() != folded)
            stale.append({q.value(0).toLongLong(), folded});
    }
    q.finish();
    if (stale.isEmpty())
        return true;
    m_db.transaction();
    QSqlQuery u(m_db);
    u.prepare(QStringLiteral("UPDATE MovieScriptDic SET Word1Fold = ? WHERE rowid = ?"));
    for (const auto& [rowid, folded] : stale) {
        u.addBindValue(folded);
        u.addBindValue(rowid);
        if (!u.exec()) {
            m_db.rollback();
            return false;
        }
    }
    return m_db.commit();
}

qint64 MovieScriptTable::find(const QString& word, QString* word2) const
{
    if (word2)
        word2->clear();
    if (!m_db.isOpen())
        return 0;
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT rowid, Word2 FROM MovieScriptDic WHERE Word1Fold = ? ORDER BY rowid LIMIT 1"));
    q.addBindValue(fold(word));
    if (!q.exec() || !q.next())
        return 0;
    if (word2)
        *word2 = q.value(1).toString();
    return q.value(0).toLongLong();
}

bool MovieScriptTable::append(const QString& word1, const QString& word2)
{
    if (!m_db.isOpen())
        return false;
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("INSERT INTO MovieScriptDic (Word1, Word2, Word1Fold) VALUES (?, ?, ?)"));
    q.addBindValue(word1);
    q.addBindValue(word2);
    q.addBindValue(fold(word1));
    return q.exec();
}

} // namespace Movies
