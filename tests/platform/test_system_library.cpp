// System libraries opened on first use: a table made once however many threads ask, handed out only
// when every library and function is there and the library's own start call succeeded.
#include "platform/SystemLibrary.h"

#include <QThread>
#include <gtest/gtest.h>

#include <cstring>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

using Platform::LoadedLibrary;
using Platform::SystemLibrary;

namespace {

// The pointer starts out null and is filled by resolve(); the tests call through it only after
// get() has handed out a table.
struct LibcTable {
    size_t (*length)(const char*) = nullptr;
};
using Table = LoadedLibrary<LibcTable>::Table;

// Atomic because the fill runs on whichever thread asks first, while the test reads the counts
// from its own thread.
std::atomic<int> g_fills{0}, g_starts{0};

const LibcTable* libc(QString* error = nullptr)
{
    // A function's static is initialised by one thread while others that arrive wait for it, so
    // the fill runs once per process and all callers share this object.
    static const LoadedLibrary<LibcTable> loaded([](auto& table) {
        ++g_fills;
        SystemLibrary& library = table.open(QStringLiteral("c"), 6);
        library.resolve(table.api.length, "strlen");
        QThread::msleep(50); // the other threads ask meanwhile
        // The new count is above zero, so this start call both counts itself and reports success.
        table.startWith([] { return ++g_starts > 0; });
    });
    return loaded.get(error);
}

} // namespace

TEST(LoadedLibraryTest, MadeOnceWhenManyThreadsAskAtOnce)
{
    // Sized before any thread starts and never resized, so each thread writes its own element
    // without a lock.
    std::vector<const LibcTable*> got(8, nullptr);
    std::vector<std::unique_ptr<QThread>> threads;
    for (size_t i = 0; i < got.size(); ++i)
        threads.emplace_back(QThread::create([&got, i] { got[i] = libc(); }));
    for (auto& t : threads)
        t->start();
    // The results may be read only after the threads have ended; the limit of ten seconds turns a
    // deadlock in the loading into a failure.
    for (auto& t : threads)
        ASSERT_TRUE(t->wait(10000));
    EXPECT_EQ(g_fills, 1);
    EXPECT_EQ(g_starts, 1);
    // Asserted rather than expected, as the table is dereferenced below.
    ASSERT_NE(got[0], nullptr);
    for (const LibcTable* table : got)
        EXPECT_EQ(table, got[0]);
    EXPECT_EQ(got[0]->length("abc"), 3u);
    // Asked again later: the same table, the start call not made again, an error left as it was.
    QString error = QStringLiteral("untouched");
    EXPECT_EQ(libc(&error), got[0]);
    EXPECT_EQ(error, QStringLiteral("untouched"));
    EXPECT_EQ(g_starts, 1);
}

TEST(LoadedLibraryTest, HandsOutNothingAndSaysWhatIsMissingOrDidNotStart)
{
    const QString noLibrary = QStringLiteral("quenda-no-such-library");
    struct Case {
        const char* what;
        std::function<void(Table&, bool& started)> fill;
        QString named; // a text the error must hold; empty: the error must be empty
        // Whether the start function is to be called at all: not when a library or function is
        // missing.
        bool startRuns;
        QString notNamed = QString();
    };
    const Case cases[] = {
        {"missing library",
         [&](Table& t, bool& started) {
             // open() hands back a library object even when nothing could be loaded, so a fill can
             // go on to resolve() without checking; the failure comes out later through get().
             t.open(noLibrary, 1).resolve(t.api.length, "strlen");
             t.startWith([&started] { return started = true; });
         },
         QStringLiteral("libquenda-no-such-library.so.1"), false},
        {"missing function",
         [](Table& t, bool& started) {
             SystemLibrary& library = t.open(QStringLiteral("c"), 6);
             library.resolve(t.api.length, "strlen");
             // A second pointer of the same type, as the table has only one. With strlen found
             // first, the case shows that one missing function is enough to withhold the whole
             // table.
             decltype(t.api.length) other = nullptr;
             library.resolve(other, "quenda_no_such_function");
             t.startWith([&started] { return started = true; });
         },
         QStringLiteral("quenda_no_such_function"), false},
        {"second of two libraries missing",
         [&](Table& t, bool&) {
             t.open(QStringLiteral("c"), 6).resolve(t.api.length, "strlen");
             t.open(noLibrary, 2);
         },
         QStringLiteral("libquenda-no-such-library.so.2"), false},
        {"both missing: the first opened is named",
         [&](Table& t, bool&) {
             t.open(noLibrary, 3);
             t.open(noLibrary, 4);
         },
         QStringLiteral("libquenda-no-such-library.so.3"), false, QStringLiteral("libquenda-no-such-library.so.4")},
        {"start call failed, with the library's own words",
         [](Table& t, bool& started) {
             t.open(QStringLiteral("c"), 6).resolve(t.api.length, "strlen");
             // The assignment records that the start ran, and the negation makes it report
             // failure.
             t.startWith([&started] { return !(started = true); }, QStringLiteral("libc could not be started."));
         },
         QStringLiteral("libc could not be started."), true},
        {"start call failed, no words given",
         [](Table& t, bool& started) {
             t.open(QStringLiteral("c"), 6).resolve(t.api.length, "strlen");
             t.startWith([&started] { return !(started = true); });
         },
         QString(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool started = false;
        // A fresh object for each case, not a static one, so every fill runs. The flag is checked
        // before get() is called, so the fill and its start call must have run during
        // construction.
        const LoadedLibrary<LibcTable> loaded([&](Table& t) { c.fill(t, started); });
        EXPECT_EQ(started, c.startRuns);
        // Text that is not empty to begin with, so the case without words proves that get()
        // cleared it.
        QString error = QStringLiteral("before");
        EXPECT_EQ(loaded.get(&error), nullptr);
        EXPECT_EQ(loaded.get(), nullptr);
        // Every string contains the empty one, so contains() would pass here whatever the error
        // said.
        if (c.named.isEmpty())
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        else
            EXPECT_TRUE(error.contains(c.named)) << error.toStdString();
        if (!c.notNamed.isEmpty())
            EXPECT_FALSE(error.contains(c.notNamed)) << error.toStdString();
    }
}

namespace {

// Two functions of the C library named by a list, as the bindings name theirs.
#define TEST_LIBC_FUNCTIONS(F) F(strlen) F(strcmp)
// The list gives each member the name of its function, so the table is called as
// first->strlen(...). The same list drives the resolving, which keeps the two in step.
struct ListedLibc {
    QUENDA_LIBRARY_FUNCTIONS(TEST_LIBC_FUNCTIONS)
};
#define TEST_LIBC_AND_MISSING_FUNCTIONS(F) F(strlen) F(quenda_test_missing_function)
extern "C" int quenda_test_missing_function(); // declared for its type only, never defined
struct LibcWithMissing {
    QUENDA_LIBRARY_FUNCTIONS(TEST_LIBC_AND_MISSING_FUNCTIONS)
};

std::atomic<int> g_firstFills{0}, g_secondFills{0};

const ListedLibc* firstSite(QString* error = nullptr)
{
    // Wrapped in a function so that repeated calls come from one and the same call site.
    return Platform::loadOnce<ListedLibc>(error, [](auto& table) {
        ++g_firstFills;
        QUENDA_RESOLVE_FUNCTIONS(table.open(QStringLiteral("c"), 6), table.api, TEST_LIBC_FUNCTIONS);
    });
}

const ListedLibc* secondSite()
{
    return Platform::loadOnce<ListedLibc>(nullptr, [](auto& table) {
        ++g_secondFills;
        // This fill cannot succeed, so a table shared by type with firstSite() would show up as a
        // result that is not null.
        table.open(QStringLiteral("quenda-no-such-library"), 5);
    });
}

const LibcWithMissing* missingSite(QString* error)
{
    return Platform::loadOnce<LibcWithMissing>(error, [](auto& table) {
        QUENDA_RESOLVE_FUNCTIONS(table.open(QStringLiteral("c"), 6), table.api, TEST_LIBC_AND_MISSING_FUNCTIONS);
    });
}

} // namespace

TEST(LoadedLibraryTest, EachCallSiteKeepsItsOwnTableOfItsListedFunctions)
{
    const ListedLibc* first = firstSite();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->strlen("quenda"), 6u);
    EXPECT_EQ(first->strcmp("a", "a"), 0);
    EXPECT_EQ(firstSite(), first);
    EXPECT_EQ(g_firstFills, 1);
    // The same table type asked for at another place is made there, by its own fill.
    EXPECT_EQ(secondSite(), nullptr);
    // A failure is kept like a success: the second call gets null again without another fill.
    EXPECT_EQ(secondSite(), nullptr);
    EXPECT_EQ(g_secondFills, 1);
    EXPECT_EQ(firstSite(), first);

    QString error;
    EXPECT_EQ(missingSite(&error), nullptr);
    EXPECT_TRUE(error.contains(QStringLiteral("quenda_test_missing_function"))) << error.toStdString();
    // Only the function that was not found is named, not the one resolved before it.
    EXPECT_FALSE(error.contains(QStringLiteral("strlen"))) << error.toStdString();
}
