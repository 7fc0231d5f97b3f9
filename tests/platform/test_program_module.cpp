// Modules opened on first use: found in the build tree, opened once, and a clear reason when not.
#include "platform/ProgramModule.h"
#include "tests/support/ModuleFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>
#include <gtest/gtest.h>

using Platform::programModule;
using Platform::programModuleEntry;

TEST(ProgramModuleTest, OpensTheModuleOnceAndCallsItsEntry)
{
    QString error;
    ModuleFixture* first = programModule<ModuleFixture>("testfixture", "quenda_testfixture", &error);
    ASSERT_NE(first, nullptr) << error.toStdString();
    EXPECT_EQ(first->answer(), 42);
    const int calls = first->bump();
    ModuleFixture* again = programModule<ModuleFixture>("testfixture", "quenda_testfixture");
    ASSERT_EQ(again, first);
    EXPECT_EQ(again->bump(), calls + 1);
}

TEST(ProgramModuleTest, SaysWhichModuleOrEntryIsMissing)
{
    struct Case {
        const char* module;
        const char* symbol;
        const char* named; // what the reason must name
    };
    const Case cases[] = {
        {"nosuchpart", "quenda_nosuchpart", "libquenda-nosuchpart.so"},
        {"testfixture", "quenda_nosuchentry", "quenda_nosuchentry"},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_EQ(programModuleEntry(c.module, c.symbol, &error), nullptr) << c.module;
        EXPECT_TRUE(error.contains(QLatin1String(c.named))) << error.toStdString();
        // Asked again: the same answer, not a crash or a stale success.
        QString again;
        EXPECT_EQ(programModuleEntry(c.module, c.symbol, &again), nullptr);
        EXPECT_EQ(again, error);
    }
    EXPECT_TRUE(Platform::missingModuleMessage(QStringLiteral("x")).contains(QLatin1String("install the program again")));
}

// The installed program has no build tree: its modules must be found beside it.
TEST(ProgramModuleTest, TheFolderBesideTheProgramComesFirst)
{
    const QString programFolder = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
    const QString beside = programFolder + QStringLiteral("/modules/libquenda-besideprogram.so");
    QDir().mkpath(QFileInfo(beside).absolutePath());
    QFile::remove(beside);
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUENDA_BINARY_DIR "/modules/libquenda-testfixture.so"), beside));
    QString error;
    void* entry = programModuleEntry("besideprogram", "quenda_testfixture", &error);
    ASSERT_NE(entry, nullptr) << error.toStdString();
    Dl_info info{};
    ASSERT_NE(dladdr(entry, &info), 0);
    EXPECT_EQ(QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalFilePath(), QFileInfo(beside).canonicalFilePath());
    QFile::remove(beside);
}
