#pragma once
// The movie script word list's table: SQLite file with the table MovieScriptDic(Word1, Word2) and a
// folded copy of Word1 (indexed) so that a look-up ignores letter case for every script, not only
// for ASCII. A file there that is not SQLite (an old database of another engine) is never written:
// the table stays closed and every look-up finds nothing.
//
// The word list lives in the installation's "Res/", a folder other users may write, and SQLite
// takes only a path (and resolves links in it itself). So the file is read through the shared-folder
// layer into a copy in this run's private temporary folder, SQLite works on that copy, and every
// change is stored back whole through SafeSave (storeBack): another user's link or pipe at the word
// list's name is never opened or written through.
#include "content/SqliteDatabase.h"

#include <QString>
#include <memory>

namespace Movies {

class MovieScriptTable {
public:
    MovieScriptTable() = default;
    ~MovieScriptTable();
    MovieScriptTable(const MovieScriptTable&) = delete;
    MovieScriptTable& operator=(const MovieScriptTable&) = delete;

    /// Opens (or creates) the word list at path; false when it is foreign or cannot be opened
    /// (`problem` says why).
    bool open(const QString& path);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    /// True when the file exists but is no SQLite database.
    bool foreign() const { return m_foreign; }
    QString problem() const { return m_problem; }
    QString path() const { return m_path; }
    /// The open database; nullptr when closed.
    Sqlite::Database* database() const { return m_db.get(); }

    /// The table's rowid of the first row (table order) whose Word1 equals word in any letter case;
    /// 0 when none. word2 receives its Word2.
    qint64 find(const QString& word, QString* word2 = nullptr) const;
    /// Appends a pair (tests, demo), stored back at once.
    bool append(const QString& word1, const QString& word2);
    /// Writes the working copy over the word list (after the grid's edits were submitted); false
    /// with `problem` set.
    bool storeBack();

    /// The folded form stored beside Word1.
    static QString fold(const QString& word) { return word.toCaseFolded(); }
    static constexpr const char* kFoldColumn = "Word1Fold";

private:
    bool prepareTable();

    std::unique_ptr<Sqlite::Database> m_db;
    QString m_path;
    QString m_copy; ///< the working copy in the private temporary folder
    QString m_problem;
    bool m_foreign = false;
};

/// True when the file's first bytes are SQLite's header (or the file is missing or empty).
bool isSqliteFileOrAbsent(const QString& path);

} // namespace Movies
