// SQLite files through the program module: values bound and read back with their types, names
// quoted, a read-only opening that neither writes nor creates; and the installed programs start
// without the database library (it loads with the module, on first use).
#include "TestEnv.h"

#include "content/SqliteDatabase.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace {

class SqliteModuleTest : public QuendaTest {
protected:
    std::unique_ptr<Sqlite::Database> open(const QString& path, bool readOnly, QString* error)
    {
        Sqlite::Module* sqlite = Sqlite::module(error);
        // A module that can't be loaded and a file that can't be opened look alike to the tests: a
        // null pointer, with error there to tell them apart.
        return sqlite ? sqlite->open(path, readOnly, error) : nullptr;
    }
};

TEST_F(SqliteModuleTest, ValuesAreBoundAndComeBackWithTheirTypes)
{
    QString error;
    const QString path = dir() + QStringLiteral("words.sqlite");
    auto db = open(path, false, &error);
    ASSERT_TRUE(db) << error.toStdString();
    // The quote, the semicolon and the blanks would each break the CREATE statement if the name
    // went in without quoteName().
    const QString table = QStringLiteral("odd \"name\"; table");
    ASSERT_TRUE(db->exec(QStringLiteral("CREATE TABLE %1 (n INTEGER, word TEXT, note TEXT)").arg(db->quoteName(table))))
        << db->lastError().toStdString();
    // Pasted into the SQL text, this value would end the literal and start a second statement;
    // bound to a placeholder, it is stored and returned as it is.
    const QString quoted = QStringLiteral("it's'); DROP TABLE x; --");
    // The statement runs once per inner list. The empty QVariant becomes a NULL, which the row
    // read back must still show.
    ASSERT_TRUE(db->execEach(QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?)").arg(db->quoteName(table)),
                             {{1, quoted, QVariant()}, {2, QString::fromUtf8("واژه"), QStringLiteral("fa")}}));
    EXPECT_EQ(db->tables(), QStringList{table});
    EXPECT_EQ(db->columns(table), (QStringList{"n", "word", "note"}));
    EXPECT_TRUE(db->columns(QStringLiteral("none")).isEmpty());

    QList<Sqlite::Row> rows;
    // The first row is matched by its word, the second by its number 2; ORDER BY fixes which one
    // is rows[0].
    ASSERT_TRUE(db->exec(QStringLiteral("SELECT n, word, note FROM %1 WHERE word = ? OR n = ? ORDER BY n")
                             .arg(db->quoteName(table)),
                         {quoted, 2}, &rows));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][0].toLongLong(), 1);
    EXPECT_EQ(rows[0][1].toString(), quoted);
    EXPECT_TRUE(rows[0][2].isNull());
    EXPECT_EQ(rows[1][1].toString(), QString::fromUtf8("واژه"));

    // rows still holds the two rows of the last query here, so finding it empty afterwards shows
    // that a failed query clears it.
    EXPECT_FALSE(db->exec(QStringLiteral("SELECT nothing FROM nowhere"), {}, &rows));
    EXPECT_FALSE(db->lastError().isEmpty());
    EXPECT_TRUE(rows.isEmpty());
}

TEST_F(SqliteModuleTest, ReadOnlyNeitherWritesNorCreates)
{
    QString error;
    const QString path = dir() + QStringLiteral("list.sqlite");
    {
        // The block closes the writing connection before the read-only one opens. Opening for
        // writing also creates the file.
        auto db = open(path, false, &error);
        ASSERT_TRUE(db) << error.toStdString();
        ASSERT_TRUE(db->exec(QStringLiteral("CREATE TABLE t (w TEXT)")));
    }
    auto db = open(path, true, &error);
    ASSERT_TRUE(db) << error.toStdString();
    // The table exists, so it is the read-only opening that has to make the INSERT fail.
    EXPECT_FALSE(db->exec(QStringLiteral("INSERT INTO t VALUES (?)"), {QStringLiteral("x")}));

    const QString missing = dir() + QStringLiteral("missing.sqlite");
    EXPECT_FALSE(open(missing, true, &error));
    EXPECT_FALSE(error.isEmpty());
    // SQLite creates a missing file by default; a read-only opening must leave nothing behind.
    EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(SqliteModuleTest, InstalledProgramsStartWithoutTheDatabaseLibrary)
{
    const QString readelf = QStandardPaths::findExecutable(QStringLiteral("readelf"));
    if (readelf.isEmpty())
        GTEST_SKIP() << "readelf (binutils) is not installed";
    for (const char* name : {"quenda", "quenda-demo", "quenda-launcher"}) {
        const QString program = QStringLiteral(QUENDA_BINARY_DIR "/dist/") + QLatin1String(name);
        if (!QFile::exists(program))
            GTEST_SKIP() << "the program is not installed (cmake --install build)";
        QProcess p;
        p.start(readelf, {QStringLiteral("-d"), program});
        ASSERT_TRUE(p.waitForFinished(30000));
        const QString dynamic = QString::fromLocal8Bit(p.readAllStandardOutput());
        // Shows that readelf did list the program's libraries; with empty output the next check
        // would pass without having looked at anything.
        ASSERT_TRUE(dynamic.contains(QStringLiteral("libQt6Core"))) << name;
        EXPECT_FALSE(dynamic.contains(QStringLiteral("libQt6Sql"))) << name;
    }
    ASSERT_TRUE(QFile::exists(QStringLiteral(QUENDA_BINARY_DIR "/dist/modules/libquenda-sqlite.so")));
}

} // namespace
