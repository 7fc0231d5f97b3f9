#include "TestEnv.h"

#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/windows/CoreWindows.h"
#include "platform/Drives.h"
#include "platform/Registry.h"

#include <QDir>
#include <cstdio>
#include <cstdlib>
#include <QFile>
#include <QFileInfo>

void QuendaTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    resetProgramState();
    Services::resetHooks();
    installCoreWindows();
    Services::hooks().plainMessageBox = [this](const QString& text) { messages.append(text); };
    // Ending the process in the middle of a test would look like a pass to the test runner.
    Services::hooks().endProcess = [](int code) {
        std::fprintf(stderr, "The program ended (code %d) in the middle of a test.\n", code);
        std::fflush(stderr);
        std::_Exit(86);
    };
    Platform::setRegistry(std::make_unique<Platform::Registry>(dir() + "user/registry.ini",
                                                               dir() + "machine/registry.ini"));
    Platform::setDriveProvider(std::make_unique<Platform::FakeDriveProvider>());
    qputenv("XDG_DATA_HOME", (dir() + "data").toUtf8());
}

void QuendaTest::TearDown()
{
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
