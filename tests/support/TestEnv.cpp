/*
 * Swaps the process-wide program state, hooks, registry and drives for private ones around each
 * test, and can lay the demo edition over them. SetUp has to run before setDemoBook or
 * useDemoEdition, because both fill the global state it resets. leaveDemoEdition finds the
 * library's handle in that same state, so it belongs before TearDown.
 */
#include "TestEnv.h"

#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/windows/CoreWindows.h"
#include "platform/Drives.h"
#include "platform/PeResources.h"
#include "platform/Registry.h"

#include <QDir>
#include <cstdio>
#include <cstdlib>
#include <QFile>
#include <QFileInfo>

void QuendaTest::SetUp()
{
    // A failed ASSERT leaves SetUp at once, and the test body is then skipped.
    ASSERT_TRUE(m_dir.isValid());
    resetProgramState();
    Services::resetHooks();
    installCoreWindows();
    // The hook holds this fixture's address, so TearDown resets the hooks before the fixture dies.
    Services::hooks().plainMessageBox = [this](const QString& text) { messages.append(text); };
    // Ending the process in the middle of a test would look like a pass to the test runner.
    Services::hooks().endProcess = [](int code) {
        std::fprintf(stderr, "The program ended (code %d) in the middle of a test.\n", code);
        std::fflush(stderr);
        // _Exit flushes no streams and runs no destructors. The fixed 86 makes even endProcess(0)
        // count as a failure.
        std::_Exit(86);
    };
    Platform::setRegistry(std::make_unique<Platform::Registry>(dir() + "user/registry.ini",
                                                               dir() + "machine/registry.ini"));
    Platform::setDriveProvider(std::make_unique<Platform::FakeDriveProvider>());
    qputenv("XDG_DATA_HOME", (dir() + "data").toUtf8());
}

void QuendaTest::TearDown()
{
    // The scratch folder goes only with the fixture, after TearDown, so the registry is dropped
    // while its files' folder still exists.
    Platform::setRegistry(nullptr);
    Platform::setDriveProvider(nullptr);
    Services::resetHooks();
    resetProgramState();
}

QString QuendaTest::writeFile(const QString& relative, const QByteArray& bytes)
{
    const QString path = dir() + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // ASSERT_ macros need a void function; this marks the test failed and carries on.
    if (!f.open(QIODevice::WriteOnly))
        ADD_FAILURE() << "cannot write " << path.toStdString();
    f.write(bytes);
    return path;
}

void setDemoBook(const QString& bookCode, const QString& unitCode, const QList<LessonPartRecord>& parts)
{
    ProgramState& s = programState();
    s.EditionNumber = 10;
    s.PackNumber = 2;
    s.CurrentUser = QStringLiteral("default");
    s.BookCode = bookCode;
    // The lengths cut a key in order: "T1U01L01" is T1, U, 01, L, 01, or 2+1+2+1+2 characters.
    s.BookCodeLength = 2;
    s.UnitPrefixLength = 1;
    s.UnitDigits = 2;
    s.LessonLetterLength = 1;
    s.PageDigits = 2;
    s.RecordLetterLength = 1;
    s.RecordNumberDigits = 3;
    s.IndexFileName = QStringLiteral("Index.idx");
    s.JoinedFileName = QStringLiteral("joined.dlx");
    s.LessonParts = parts;
    s.LessonPartCount = int16_t(parts.size());
    s.UnitCode = unitCode;
    s.FirstUnitNumber = 1;
    s.LastUnitNumber = 3;
    s.CurrentPartIndex = 1;
    s.CurrentPageIndex = 1;
}

QString demoEditionFolder()
{
    return QStringLiteral(QUENDA_BINARY_DIR "/demo/content/edition/");
}

QString demoResourceLibrary()
{
    return QStringLiteral(QUENDA_BINARY_DIR "/demo/resources/Lindmoor32.dll");
}

bool demoEditionBuilt(const QString& needed)
{
    // With `needed` empty, the first check is for the edition folder itself.
    return QFileInfo::exists(demoEditionFolder() + needed) && QFile::exists(demoResourceLibrary());
}

void useDemoEdition(const QString& programFolder, const QString& bookCode, const QString& unitCode,
                    const QList<LessonPartRecord>& parts)
{
    const QString edition = demoEditionFolder();
    ProgramState& s = programState();
    s.ProgramFolder = programFolder;
    s.MediaFolder = edition;
    s.TempFolder = programFolder + "tmp/";
    QDir().mkpath(s.TempFolder);
    // The page archive lives in the program folder: borrow the demo's.
    QDir().mkpath(programFolder + "Res/UNI");
    // QFile::copy does not overwrite: a page file already there stays as it is.
    for (const QString& f : QDir(edition + "Res/UNI").entryList(QDir::Files))
        QFile::copy(edition + "Res/UNI/" + f, programFolder + "Res/UNI/" + f);
    s.ContentVersion = 2;
    s.ResourceDllName = QStringLiteral("Lindmoor32.dll");
    s.ResourceDllHandle = Platform::loadResourceLibrary(demoResourceLibrary());
    s.PageArchiveInverted = true;
    setDemoBook(bookCode, unitCode, parts);
}

void leaveDemoEdition()
{
    if (programState().ResourceDllHandle)
        Platform::freeResourceLibrary(programState().ResourceDllHandle);
    // Cleared so that a second call frees nothing.
    programState().ResourceDllHandle = {};
}
