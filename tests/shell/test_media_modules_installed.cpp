// The installed programs start without Qt Multimedia and the sound server's client libraries: sound
// devices and the movie player are modules beside the program, opened on the first sound or movie.
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

const QString kInstalled = QStringLiteral(QUENDA_BINARY_DIR "/dist/");

/// What the dynamic loader loads with `file`, one library a line (ldd's list).
QString loadedWith(const QString& file)
{
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {file});
    if (!ldd.waitForFinished(30000) || ldd.exitCode() != 0)
        return QStringLiteral("ldd failed on %1: %2").arg(file, QString::fromLocal8Bit(ldd.readAllStandardError()));
    return QString::fromLocal8Bit(ldd.readAllStandardOutput());
}

TEST(InstalledMediaModules, TheProgramsStartWithoutQtMultimediaAndTheModulesHaveIt)
{
    if (!QFile::exists(kInstalled + "quenda"))
        GTEST_SKIP() << "the program is not installed (cmake --install)";
    for (const char* program : {"quenda", "quenda-demo", "quenda-launcher"}) {
        const QString libraries = loadedWith(kInstalled + program);
        ASSERT_TRUE(libraries.contains("libQt6Core")) << program << ": " << libraries.toStdString();
        for (const char* later : {"libQt6Multimedia", "libpulse"})
            EXPECT_FALSE(libraries.contains(later)) << program << " loads " << later << " at every start";
    }
    for (const char* module : {"libquenda-qtaudio.so", "libquenda-qtmedia.so"}) {
        const QString path = kInstalled + "modules/" + module;
        ASSERT_TRUE(QFile::exists(path)) << module << " is installed beside the program";
        const QString libraries = loadedWith(path);
        EXPECT_TRUE(libraries.contains("libQt6Multimedia")) << module << ": " << libraries.toStdString();
        EXPECT_FALSE(libraries.contains("not found")) << module << ": " << libraries.toStdString();
    }
}

} // namespace
