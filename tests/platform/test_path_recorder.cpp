// The recorder of file calls by path (support/path_recorder), tried on itself: calls written here,
// in a test folder the static path-call check never reads, that reach a watched "Res/" by path are
// caught, with the code that made them named; the shared-folder layer's steps on held folders,
// paths outside the folder and looks are not. Those steps and looks relative to a held folder go to
// the held record instead, when one is asked for: each name in the folder with how its call ended.
// The test runs itself again with the recorder loaded when it is not.
#include "PathRecorder.h"
#include "TestEnv.h"

#include "platform/SharedFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

class PathRecorderTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        if (!PathRecorder::loaded())
            return;
        QDir().mkpath(res() + "Sara");
        QDir().mkpath(dir() + "outside");
        QDir().mkpath(dir() + "Res-other");
        writeFile("Res/Sara/answers.Cav", "her answers");
        writeFile("Res/Sara/old.Cav", "old answers");
        writeFile("outside/model.wav", "a model sound");
        writeFile("Res-other/note.txt", "beside Res, not in it");
        Platform::addSharedFolder(res());
    }
    void TearDown() override
    {
        Platform::clearSharedFolders();
        QuendaTest::TearDown();
    }
    QString res() const { return dir() + "Res/"; }
};

/// A call and whether the recorder must catch it.
struct Row {
    const char* what;
    bool caught;
    std::function<void(const QString& top)> act; ///< `top`: the test's folder, ending in "/"
};

QByteArray name(const QString& path)
{
    return QFile::encodeName(path);
}

const std::vector<Row>& rows()
{
    static const std::vector<Row> table = {
        {"QFile::copy into Res/", true,
         [](const QString& top) { QFile::copy(top + "outside/model.wav", top + "Res/Sara/model.wav"); }},
        {"a QFile of Res/ opened for reading", true,
         [](const QString& top) {
             QFile f(top + "Res/Sara/answers.Cav");
             f.open(QIODevice::ReadOnly);
         }},
        {"QDir::entryList of Res/", true, [](const QString& top) { QDir(top + "Res").entryList(); }},
        {"QFile::remove in Res/", true, [](const QString& top) { QFile::remove(top + "Res/Sara/old.Cav"); }},
        {"::rename in Res/", true,
         [](const QString& top) { ::rename(name(top + "Res/Sara/old.Cav"), name(top + "Res/Sara/older.Cav")); }},
        {"::mkdir in Res/", true, [](const QString& top) { ::mkdir(name(top + "Res/Lina"), 0777); }},
        {"::open by a relative path from a current folder in Res/", true,
         [](const QString& top) {
             const QString was = QDir::currentPath();
             ASSERT_EQ(::chdir(name(top + "Res/Sara")), 0);
             const int fd = ::open("../Sara/./answers.Cav", O_RDONLY | O_CLOEXEC);
             ::chdir(name(was));
             if (fd >= 0)
                 ::close(fd);
         }},
        {"fopen by a path that climbs out of Res/ and back", true,
         [](const QString& top) {
             if (FILE* f = ::fopen(name(top + "outside/../Res/Sara/answers.Cav"), "rb"))
                 ::fclose(f);
         }},
        {"::open of Res/ by its real path, watched as named through a link above it", true,
         [](const QString& top) {
             const int fd = ::open(name(top + "Res/Sara/answers.Cav"), O_RDONLY | O_CLOEXEC);
             if (fd >= 0)
                 ::close(fd);
         }},
        {"Platform::openPlainFile in Res/", false,
         [](const QString& top) {
             const int fd = Platform::openPlainFile(top + "Res/Sara/answers.Cav", O_RDONLY);
             EXPECT_GE(fd, 0);
             if (fd >= 0)
                 ::close(fd);
         }},
        {"Platform::removeFile in Res/", false,
         [](const QString& top) { EXPECT_TRUE(Platform::removeFile(top + "Res/Sara/old.Cav")); }},
        {"Platform::listFolder of Res/", false,
         [](const QString& top) {
             QList<QByteArray> names;
             EXPECT_TRUE(Platform::listFolder(top + "Res/Sara", &names));
             EXPECT_TRUE(names.contains("answers.Cav"));
         }},
        {"Platform::copyFile into Res/", false,
         [](const QString& top) { EXPECT_TRUE(Platform::copyFile(top + "outside/model.wav", top + "Res/Sara/model.wav")); }},
        {"Platform::makeFolders in Res/", false, [](const QString& top) { EXPECT_TRUE(Platform::makeFolders(top + "Res/Lina/Pronounce")); }},
        {"QFile::copy outside Res/", false,
         [](const QString& top) { QFile::copy(top + "outside/model.wav", top + "outside/copy.wav"); }},
        {"a file of a folder whose name begins as Res/'s", false,
         [](const QString& top) {
             QFile f(top + "Res-other/note.txt");
             f.open(QIODevice::ReadOnly);
             QDir(top + "Res-other").entryList();
         }},
        {"stat and QFileInfo::exists in Res/", false,
         [](const QString& top) {
             struct stat st {};
             ::stat(name(top + "Res/Sara/answers.Cav"), &st);
             ::access(name(top + "Res/Sara"), W_OK);
             EXPECT_TRUE(QFileInfo::exists(top + "Res/Sara/answers.Cav"));
         }},
    };
    return table;
}

} // namespace

TEST_F(PathRecorderTest, CallsByPathIntoTheWatchedFolderAreCaughtTheLayersStepsAndLooksAreNot)
{
    if (!PathRecorder::loaded()) {
        PathRecorder::runCurrentTestUnderRecorder();
        return;
    }
    // "alias" stands for the test's folder: the watched folder is named through it, the calls
    // reach it by its real path.
    ASSERT_EQ(::symlink(name(dir()), name(dir() + "alias")), 0);
    int n = 0;
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.what);
        // Each row on fresh files, the watched folder named as the program would name it.
        writeFile("Res/Sara/old.Cav", "old answers");
        QFile::remove(res() + "Sara/model.wav");
        QDir(res() + "Lina").removeRecursively();
        const QString watchedAs = QString::fromLatin1(row.what).contains("link above") ? dir() + "alias/Res/../Res/" : res();
        PathRecorder::Recording rec({watchedAs}, dir() + QStringLiteral("calls%1.log").arg(++n));
        rec.start();
        row.act(dir());
        rec.stop();
        const QList<PathRecorder::Call> calls = rec.calls();
        if (!row.caught) {
            EXPECT_TRUE(calls.isEmpty()) << "recorded:" << PathRecorder::describe(calls).toStdString();
            continue;
        }
        ASSERT_FALSE(calls.isEmpty()) << "nothing was recorded";
        for (const PathRecorder::Call& c : calls) {
            EXPECT_TRUE(c.path.startsWith(QDir::cleanPath(res())))
                << c.call.toStdString() << " " << c.path.toStdString();
            EXPECT_FALSE(c.path.contains("/./") || c.path.contains("/../")) << c.path.toStdString();
        }
        // The failure names the code that made the call: this file, by its line.
        const QString told = PathRecorder::describe(calls);
        EXPECT_TRUE(told.contains("tests/platform/test_path_recorder.cpp:")) << told.toStdString();
    }
}

// Recording runs only while switched on; a watched folder set anew replaces the last; a thread that
// asked to be left out is.
TEST_F(PathRecorderTest, OnlyWhileSwitchedOnAndOnlyTheCurrentFolders)
{
    if (!PathRecorder::loaded()) {
        PathRecorder::runCurrentTestUnderRecorder();
        return;
    }
    const auto openRes = [this] {
        QFile f(res() + "Sara/answers.Cav");
        f.open(QIODevice::ReadOnly);
    };
    {
        PathRecorder::Recording rec({res()}, dir() + "off.log");
        openRes();
        rec.start();
        rec.stop();
        openRes();
        EXPECT_TRUE(rec.calls().isEmpty()) << PathRecorder::describe(rec.calls()).toStdString();
    }
    {
        PathRecorder::Recording rec({dir() + "outside"}, dir() + "elsewhere.log");
        PathRecorder::Recorded on(&rec);
        openRes();
        EXPECT_TRUE(rec.calls().isEmpty()) << PathRecorder::describe(rec.calls()).toStdString();
    }
    {
        PathRecorder::Recording rec({res()}, dir() + "thread.log");
        PathRecorder::Recorded on(&rec);
        PathRecorder::ignoreThisThread(true);
        openRes();
        PathRecorder::ignoreThisThread(false);
        EXPECT_TRUE(rec.calls().isEmpty()) << PathRecorder::describe(rec.calls()).toStdString();
        openRes();
        EXPECT_FALSE(rec.calls().isEmpty());
    }
}

namespace {

/// A call relative to a held folder and what the held record must note of it: the name (relative to
/// the test's folder; none: nothing noted), the call, and the errno it ended with.
struct HeldRow {
    const char* what;
    std::function<void(int sara, int outside)> act; ///< folders held before recording began
    const char* noted;                              ///< nullptr: nothing is noted
    const char* call;
    int error;
    bool byPath = false; ///< noted as a look by path
};

/// The test's folder, ending in "/", for the rows that look by path.
QString heldTop;

QByteArray under(const char* relative)
{
    return QFile::encodeName(heldTop + QLatin1String(relative));
}

const std::vector<HeldRow>& heldRows()
{
    static const std::vector<HeldRow> table = {
        {"a plain file opened", [](int sara, int) { ::close(::openat(sara, "answers.Cav", O_RDONLY | O_CLOEXEC)); },
         "Res/Sara/answers.Cav", "openat", 0},
        {"an open where nothing stands", [](int sara, int) { ::openat(sara, "missing.Cav", O_RDONLY | O_CLOEXEC); },
         "Res/Sara/missing.Cav", "openat", ENOENT},
        {"a file's state looked at",
         [](int sara, int) {
             struct stat st {};
             ::fstatat(sara, "answers.Cav", &st, AT_SYMLINK_NOFOLLOW);
         },
         "Res/Sara/answers.Cav", "fstatat", 0},
        {"a look where nothing stands",
         [](int sara, int) {
             struct stat st {};
             ::fstatat(sara, "nothing.Cav", &st, AT_SYMLINK_NOFOLLOW);
         },
         "Res/Sara/nothing.Cav", "fstatat", ENOENT},
        {"a right asked", [](int sara, int) { ::faccessat(sara, "nothing.Cav", F_OK, 0); }, "Res/Sara/nothing.Cav", "faccessat",
         ENOENT},
        {"a plain file read as a link",
         [](int sara, int) {
             char target[64];
             ::readlinkat(sara, "answers.Cav", target, sizeof target);
         },
         "Res/Sara/answers.Cav", "readlinkat", EINVAL},
        {"statx of a file",
         [](int sara, int) {
             struct statx st {};
             ::statx(sara, "answers.Cav", AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &st);
         },
         "Res/Sara/answers.Cav", "statx", 0},
        {"a name that climbs out and back, cleaned",
         [](int sara, int) { ::close(::openat(sara, "../Sara/./answers.Cav", O_RDONLY | O_CLOEXEC)); }, "Res/Sara/answers.Cav",
         "openat", 0},
        {"a file removed", [](int sara, int) { ::unlinkat(sara, "old.Cav", 0); }, "Res/Sara/old.Cav", "unlinkat", 0},
        {"a folder made where a file stands", [](int sara, int) { ::mkdirat(sara, "answers.Cav", 0700); }, "Res/Sara/answers.Cav",
         "mkdirat", EEXIST},
        {"the held folder itself, by its empty name",
         [](int sara, int) {
             struct stat st {};
             ::fstatat(sara, "", &st, AT_EMPTY_PATH);
         },
         nullptr, "", 0},
        {"a name in a held folder outside the watched one",
         [](int, int outside) {
             struct stat st {};
             ::fstatat(outside, "model.wav", &st, AT_SYMLINK_NOFOLLOW);
         },
         nullptr, "", 0},
        {"a look by path (no held folder)",
         [](int, int) {
             struct stat st {};
             ::fstatat(AT_FDCWD, "/nonexistent-by-path", &st, 0);
         },
         nullptr, "", 0},
        {"a stat by path", [](int, int) {
             struct stat st {};
             EXPECT_EQ(::stat(under("Res/Sara/answers.Cav"), &st), 0);
         },
         "Res/Sara/answers.Cav", "stat", 0, true},
        {"an lstat by path where nothing stands, its errno kept",
         [](int, int) {
             struct stat st {};
             EXPECT_EQ(::lstat(under("Res/Sara/nothing.Cav"), &st), -1);
             EXPECT_EQ(errno, ENOENT);
         },
         "Res/Sara/nothing.Cav", "lstat", ENOENT, true},
        {"a right asked by path", [](int, int) { ::access(under("Res/Sara"), W_OK); }, "Res/Sara", "access", 0, true},
        {"statx from the current folder by an absolute name",
         [](int, int) {
             struct statx st {};
             ::statx(AT_FDCWD, under("Res/Sara/answers.Cav"), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &st);
         },
         "Res/Sara/answers.Cav", "statx", 0, true},
        {"a plain file read as a link by path",
         [](int, int) {
             char target[64];
             EXPECT_EQ(::readlink(under("Res/Sara/answers.Cav"), target, sizeof target), -1);
             EXPECT_EQ(errno, EINVAL);
         },
         "Res/Sara/answers.Cav", "readlink", EINVAL, true},
        {"a name resolved by path", [](int, int) { ::free(::realpath(under("Res/Sara/../Sara/answers.Cav"), nullptr)); },
         "Res/Sara/answers.Cav", "realpath", 0, true},
        {"the disk of a name asked by path",
         [](int, int) {
             struct statvfs fs {};
             ::statvfs(under("Res/Sara/answers.Cav"), &fs);
         },
         "Res/Sara/answers.Cav", "statvfs", 0, true},
        {"a stat by path outside the watched folder",
         [](int, int) {
             struct stat st {};
             ::stat(under("outside/model.wav"), &st);
         },
         nullptr, "", 0},
    };
    return table;
}

} // namespace

// The held record: each call relative to a held folder whose name lands in the watched folder is
// noted with its name and how it ended, looks and failed opens too, and so is each look by path
// there, marked as one; they stay out of the by-path record, which stays as it was.
TEST_F(PathRecorderTest, HeldFolderCallsAreNotedApartWithTheirNameAndHowTheyEnded)
{
    if (!PathRecorder::loaded()) {
        PathRecorder::runCurrentTestUnderRecorder();
        return;
    }
    const int sara = ::open(name(res() + "Sara"), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int outside = ::open(name(dir() + "outside"), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(sara, 0);
    ASSERT_GE(outside, 0);
    heldTop = dir();
    int n = 0;
    for (const HeldRow& row : heldRows()) {
        SCOPED_TRACE(row.what);
        writeFile("Res/Sara/old.Cav", "old answers");
        ++n;
        PathRecorder::Recording rec({res()}, dir() + QStringLiteral("calls%1.log").arg(n), dir() + QStringLiteral("held%1.log").arg(n));
        rec.start();
        row.act(sara, outside);
        rec.stop();
        EXPECT_TRUE(rec.calls().isEmpty()) << "in the by-path record:" << PathRecorder::describe(rec.calls()).toStdString();
        const QList<PathRecorder::Call> held = rec.heldCalls();
        if (!row.noted) {
            EXPECT_TRUE(held.isEmpty()) << PathRecorder::describe(held).toStdString();
            continue;
        }
        ASSERT_EQ(held.size(), 1) << PathRecorder::describe(held).toStdString();
        EXPECT_EQ(held[0].path, QDir::cleanPath(dir() + row.noted));
        EXPECT_EQ(held[0].call, QLatin1String(row.call));
        EXPECT_EQ(held[0].error, row.error) << held[0].error;
        EXPECT_EQ(held[0].byPath, row.byPath);
        const bool step = QByteArrayList{"openat", "unlinkat", "mkdirat"}.contains(row.call);
        EXPECT_EQ(PathRecorder::isLook(held[0].call), !step);
        const QString told = PathRecorder::describe(held);
        EXPECT_TRUE(told.contains("tests/platform/test_path_recorder.cpp:")) << told.toStdString();
    }
    ::close(sara);
    ::close(outside);
}

// The shared-folder layer's steps land in the held record (a plain file opened, a name tried where
// nothing stands), its calls by path in the by-path record alone, and a recording without a held log
// keeps them out of its by-path record all the same; a thread left out is left out of both.
TEST_F(PathRecorderTest, TheLayersStepsAreHeldCallsAndOnlyThere)
{
    if (!PathRecorder::loaded()) {
        PathRecorder::runCurrentTestUnderRecorder();
        return;
    }
    const auto layerSteps = [this] {
        const int fd = Platform::openPlainFile(res() + "Sara/answers.Cav", O_RDONLY);
        if (fd >= 0)
            ::close(fd);
        EXPECT_LT(Platform::openPlainFile(res() + "Sara/missing.Cav", O_RDONLY), 0);
    };
    {
        PathRecorder::Recording rec({res()}, dir() + "layer.log", dir() + "layer-held.log");
        PathRecorder::Recorded on(&rec);
        layerSteps();
        EXPECT_TRUE(rec.calls().isEmpty()) << PathRecorder::describe(rec.calls()).toStdString();
        const QList<PathRecorder::Call> held = rec.heldCalls();
        bool opened = false, tried = false;
        for (const PathRecorder::Call& c : held) {
            opened = opened || (c.path == res() + "Sara/answers.Cav" && !PathRecorder::isLook(c.call) && c.error == 0);
            tried = tried || (c.path == res() + "Sara/missing.Cav" && c.error == ENOENT);
        }
        EXPECT_TRUE(opened) << PathRecorder::describe(held).toStdString();
        EXPECT_TRUE(tried) << PathRecorder::describe(held).toStdString();
    }
    {
        PathRecorder::Recording rec({res()}, dir() + "bypath.log", dir() + "bypath-held.log");
        PathRecorder::Recorded on(&rec);
        QFile f(res() + "Sara/answers.Cav");
        f.open(QIODevice::ReadOnly);
        EXPECT_FALSE(rec.calls().isEmpty());
        EXPECT_TRUE(rec.heldCalls().isEmpty()) << PathRecorder::describe(rec.heldCalls()).toStdString();
    }
    {
        PathRecorder::Recording rec({res()}, dir() + "thread.log", dir() + "thread-held.log");
        PathRecorder::Recorded on(&rec);
        PathRecorder::ignoreThisThread(true);
        layerSteps();
        PathRecorder::ignoreThisThread(false);
        EXPECT_TRUE(rec.heldCalls().isEmpty()) << PathRecorder::describe(rec.heldCalls()).toStdString();
    }
    {
        PathRecorder::Recording rec({res()}, dir() + "plain.log");
        PathRecorder::Recorded on(&rec);
        layerSteps();
        EXPECT_TRUE(rec.calls().isEmpty()) << PathRecorder::describe(rec.calls()).toStdString();
    }
}
