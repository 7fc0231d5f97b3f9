#pragma once
// SQLite files (the movie script word list, the word tables the packer reads) through the program
// module "sqlite" (content/sqlite/), opened the first time a feature reads one: the database library
// would otherwise load at every start, while few runs touch these files. Values are always bound to
// the ? of a statement, never pasted into its text; names that cannot be bound are quoted by quoteName.
#include "platform/ProgramModule.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class QAbstractItemModel;

namespace Sqlite {

using Row = QList<QVariant>;

/// The rows of one table in a grid, edited in place and written only by submitAll.
class EditableTable {
public:
    virtual ~EditableTable() = default;
    /// The grid's model, owned by this object.
    virtual QAbstractItemModel* model() = 0;
    /// The model column of a table column; -1 when the table has none of that name.
    virtual int fieldIndex(const QString& column) const = 0;
    /// Writes the pending edits; false with lastError() when the database refused them.
    virtual bool submitAll() = 0;
    /// Drops the pending edits.
    virtual void revertAll() = 0;
    virtual QString lastError() const = 0;
};

struct EditableTableDefinition {
    QString table;
    /// A column (or rowid) the rows are shown in.
    QString orderBy;
    /// A column written from another on every insert and update (e.g. a folded copy for look-ups).
    QString derivedColumn;
    QString sourceColumn;
    std::function<QVariant(const QVariant&)> derive;
};

/// One open database file; closed when destroyed (after every EditableTable made from it).
class Database {
public:
    virtual ~Database() = default;
    /// Runs one statement with values bound to its ? in order; the rows it returns go to rows.
    virtual bool exec(const QString& sql, const QVariantList& values = {}, QList<Row>* rows = nullptr) = 0;
    /// Runs one statement once per entry of valueLists, prepared once.
    virtual bool execEach(const QString& sql, const QList<QVariantList>& valueLists) = 0;
    virtual bool transaction() = 0;
    virtual bool commit() = 0;
    virtual bool rollback() = 0;
    /// The user tables, and the columns of one of them (empty when there is no such table).
    virtual QStringList tables() = 0;
    virtual QStringList columns(const QString& table) = 0;
    /// A table or column name quoted for the statement's text.
    virtual QString quoteName(const QString& name) const = 0;
    /// Why the last call failed.
    virtual QString lastError() const = 0;
    virtual std::unique_ptr<EditableTable> editableTable(const EditableTableDefinition& definition) = 0;
};

class Module {
public:
    virtual ~Module() = default;
    /// Opens (read-only: never writes, never creates) or creates the file; nullptr with error set.
    virtual std::unique_ptr<Database> open(const QString& path, bool readOnly, QString* error) = 0;
};

/// The module, opened on first use; nullptr when it is missing, with error set to the learner's
/// message for that (Platform::missingModuleMessage).
inline Module* module(QString* error)
{
    QString why;
    Module* found = Platform::programModule<Module>("sqlite", "quendaSqliteModule", &why);
    if (!found && error)
        *error = Platform::missingModuleMessage(why);
    return found;
}

} // namespace Sqlite
