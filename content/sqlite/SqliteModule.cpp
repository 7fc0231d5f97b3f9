// The module behind content/SqliteDatabase.h: Qt Sql's SQLite driver, one connection per open file.
#include "content/SqliteDatabase.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QUuid>

namespace {

/// The table in the order asked for, the derived column kept in step with every edit.
class TableModel : public QSqlTableModel {
public:
    // select() calls orderByClause while the constructor still runs, which works because
    // m_definition is filled in the initialiser list. The edit hooks are connected before any row
    // can change.
    TableModel(const QSqlDatabase& db, const Sqlite::EditableTableDefinition& definition)
        : QSqlTableModel(nullptr, db), m_definition(definition)
    {
        if (!m_definition.derivedColumn.isEmpty() && m_definition.derive) {
            const auto derived = [this](QSqlRecord& rec) {
                rec.setValue(m_definition.derivedColumn, m_definition.derive(rec.value(m_definition.sourceColumn)));
                // The model writes just the fields marked as generated, so without the mark an
                // edit of the source column would leave the derived one out of the statement.
                rec.setGenerated(m_definition.derivedColumn, true);
            };
            connect(this, &QSqlTableModel::beforeInsert, this, derived);
            connect(this, &QSqlTableModel::beforeUpdate, this, [derived](int, QSqlRecord& rec) { derived(rec); });
        }
        setTable(m_definition.table);
        setEditStrategy(QSqlTableModel::OnManualSubmit);
        select();
    }

protected:
    // The name is quoted as one identifier, so orderBy can hold a single column and no direction
    // such as DESC.
    QString orderByClause() const override
    {
        if (m_definition.orderBy.isEmpty())
            return QString();
        return QStringLiteral("ORDER BY ")
               + database().driver()->escapeIdentifier(m_definition.orderBy, QSqlDriver::FieldName);
    }

private:
    Sqlite::EditableTableDefinition m_definition;
};

// Holds its model by value, and the model keeps a handle on the connection. That is why each table
// must be destroyed before the Database that made it.
class EditableTable final : public Sqlite::EditableTable {
public:
    EditableTable(const QSqlDatabase& db, const Sqlite::EditableTableDefinition& definition)
        : m_model(db, definition)
    {
    }
    QAbstractItemModel* model() override { return &m_model; }
    int fieldIndex(const QString& column) const override { return m_model.fieldIndex(column); }
    bool submitAll() override { return m_model.submitAll(); }
    void revertAll() override { m_model.revertAll(); }
    QString lastError() const override { return m_model.lastError().text(); }

private:
    TableModel m_model;
};

class Database final : public Sqlite::Database {
public:
    explicit Database(const QString& connection) : m_db(QSqlDatabase::database(connection, false)), m_connection(connection) {}
    ~Database() override
    {
        // The order matters: Qt warns that a connection is still in use when it is removed while a
        // handle on it exists, so the member is emptied first.
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
    }

    QSqlDatabase db() const { return m_db; }

    bool exec(const QString& sql, const QVariantList& values, QList<Sqlite::Row>* rows) override
    {
        // Cleared before the statement runs, so a statement that is refused does not leave rows of
        // an earlier call in the list.
        if (rows)
            rows->clear();
        QSqlQuery q(db());
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            return failed(q);
        for (const QVariant& v : values)
            q.addBindValue(v);
        if (!q.exec())
            return failed(q);
        if (rows) {
            const int columns = q.record().count();
            while (q.next()) {
                Sqlite::Row row;
                row.reserve(columns);
                for (int i = 0; i < columns; ++i)
                    row.append(q.value(i));
                rows->append(row);
            }
        }
        return true;
    }

    // Stops at the first entry that fails. The entries before it stay written unless the caller
    // has opened a transaction around the call and rolls it back. Running the query starts the
    // positions over, so each list binds from the first ? again.
    bool execEach(const QString& sql, const QList<QVariantList>& valueLists) override
    {
        QSqlQuery q(db());
        if (!q.prepare(sql))
            return failed(q);
        for (const QVariantList& values : valueLists) {
            for (const QVariant& v : values)
                q.addBindValue(v);
            if (!q.exec())
                return failed(q);
        }
        return true;
    }

    bool transaction() override { return done(db().transaction()); }
    bool commit() override { return done(db().commit()); }
    bool rollback() override { return done(db().rollback()); }
    QStringList tables() override { return db().tables(); }

    QStringList columns(const QString& table) override
    {
        const QSqlRecord record = db().record(table);
        QStringList names;
        for (int i = 0; i < record.count(); ++i)
            names << record.fieldName(i);
        return names;
    }

    QString quoteName(const QString& name) const override
    {
        return db().driver()->escapeIdentifier(name, QSqlDriver::FieldName);
    }

    // A later success does not clear the text, so it is meaningful only right after a call that
    // returned false.
    QString lastError() const override { return m_error; }

    std::unique_ptr<Sqlite::EditableTable> editableTable(const Sqlite::EditableTableDefinition& definition) override
    {
        return std::make_unique<EditableTable>(db(), definition);
    }

private:
    bool failed(const QSqlQuery& q)
    {
        m_error = q.lastError().text();
        return false;
    }
    bool done(bool ok)
    {
        if (!ok)
            m_error = db().lastError().text();
        return ok;
    }

    QSqlDatabase m_db;
    QString m_connection;
    QString m_error;
};

class Module final : public Sqlite::Module {
public:
    std::unique_ptr<Sqlite::Database> open(const QString& path, bool readOnly, QString* error) override
    {
        // Qt keeps connections by name and replaces one that is added under the same name; a fresh
        // UUID lets one file be open several times.
        const QString connection = QStringLiteral("sqlite-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        QString problem;
        {
            // This handle has to be gone before removeDatabase below, hence the block. On success
            // Database fetches its own handle by name before this one goes.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(path);
            if (readOnly)
                db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            if (db.open())
                return std::make_unique<Database>(connection);
            problem = db.lastError().text();
        }
        QSqlDatabase::removeDatabase(connection);
        if (error)
            *error = problem;
        return nullptr;
    }
};

} // namespace

extern "C" Q_DECL_EXPORT Sqlite::Module* quendaSqliteModule()
{
    // Lives as long as the loaded module, and the caller gets a pointer it must not delete.
    static Module module;
    return &module;
}
