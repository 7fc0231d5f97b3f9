// The installed launcher on a fresh home: each classic edition's button, and edition 10 with the
// packs the demo carries, opens its start screen with its content found by the edition's own roads
// (Compile off; the Media Path window's run-from-hard choice, then a second start). Only the editions
// whose setup takes no folder from the hard-disk copy say that the fonts could not be loaded.
#include "LauncherWalk.h"
#include "WindowBounds.h"

#include "core/EditionCatalogue.h"
#include "core/FormSelectProgram.h"
#include "core/ProgramState.h"
#include "shell/FormSelectBook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>

namespace {

const QString kFontMessage = QStringLiteral("Can't Load Font Files");

bool saysMissingFile(const QStringList& said)
{
    for (const QString& s : said)
        if (s.startsWith(QStringLiteral("File Not Found")))
            return true;
    return false;
}

std::string told(const QStringList& said)
{
    return said.isEmpty() ? std::string("(nothing)") : said.join(QStringLiteral(" | ")).toStdString();
}

struct Row {
    int edition;
    int pack;          ///< edition 10: the "Pack" of program 1010 in the registry store; 0 none
    const char* disc = nullptr;  ///< a setup that asks for its disc before any choice: the disc's label
};

void PrintTo(const Row& r, std::ostream* os)
{
    *os << "edition " << r.edition << " pack " << r.pack;
}

class LauncherRowWalk : public LauncherWalk, public ::testing::WithParamInterface<Row> {};

} // namespace

TEST_P(LauncherRowWalk, StartScreenFromAFreshHome)
{
    const Row row = GetParam();
    if (row.pack)
        storeProperty(1010, QStringLiteral("Pack"), QString::number(row.pack));
    startLauncher();
    if (HasFatalFailure())
        return;
    const QString name = row.pack ? QStringLiteral("launcher_ed%1_pack%2").arg(row.edition).arg(row.pack)
                                  : QStringLiteral("launcher_ed%1").arg(row.edition);

    // The first start: no copy chosen yet (an edition that searches for its disc from the launcher
    // finds it in the drive). The library is found; the person then chooses the installation's
    // folders in the Media Path window.
    if (row.disc)
        setDrives({{programFolder(), QString::fromLatin1(row.disc), Platform::DriveType::CdRom}});
    FormSelectBook* start = pressEdition(row.edition);
    ASSERT_NE(start, nullptr) << told(said());
    EXPECT_FALSE(saysMissingFile(said())) << told(said());
    EXPECT_TRUE(chooseRunFromHard(start)) << told(said());
    closeEdition();

    // The second start reads the content from the copy, the disc out of the drive.
    setDrives({});
    clearSaid();
    start = pressEdition(row.edition);
    ASSERT_NE(start, nullptr) << told(said());
    EXPECT_FALSE(saysMissingFile(said())) << told(said());
    // Its fonts are found, also where the setup takes no folder from the copy (the program
    // folder's are the copy's).
    EXPECT_FALSE(said().contains(kFontMessage)) << told(said());
    EXPECT_TRUE(said().size() <= 1) << told(said());
    shot(start, name);
    // Nothing a learner presses hides part of another.
    EXPECT_TRUE(pressableOverlaps(start).isEmpty()) << pressableOverlaps(start).join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LauncherRowWalk,
    ::testing::Values(Row{1, 0}, Row{3, 0}, Row{4, 0}, Row{5, 0}, Row{6, 0}, Row{7, 0}, Row{8, 0, "KestraHighpoint"},
                      Row{9, 0}, Row{11, 0, "QuendaHarrowgate"}, Row{12, 0}, Row{13, 0}, Row{14, 0}, Row{15, 0},
                      Row{16, 0}, Row{17, 0}, Row{18, 0}, Row{19, 0}, Row{20, 0}, Row{21, 0}, Row{10, 0}, Row{10, 1},
                      Row{10, 2}, Row{10, 3}, Row{10, 4}, Row{10, 5}, Row{10, 10}),
    [](const ::testing::TestParamInfo<Row>& info) {
        return "Edition" + std::to_string(info.param.edition)
               + (info.param.pack ? "Pack" + std::to_string(info.param.pack) : std::string());
    });

// The helper that runs a setup as the launcher's button does (for the editions without a button)
// gives the same start as the button.
TEST_F(LauncherWalk, SetupRunAsTheLauncherRunsIt)
{
    startLauncher();
    FormSelectBook* start = runSetupAsLauncher(13);
    ASSERT_NE(start, nullptr) << told(said());
    EXPECT_EQ(programState().LauncherProgram, 13);
    EXPECT_TRUE(programState().LauncherStarted);
    EXPECT_FALSE(saysMissingFile(said())) << told(said());
}

// The installed executable itself, started on the walk's display with the empty home: its window
// comes up and draws (the screen grabbed from outside the program).
TEST_F(LauncherWalk, InstalledExecutableShowsItsWindow)
{
    if (QGuiApplication::platformName() != u"xcb")
        GTEST_SKIP() << "needs the virtual display";
    QProcess launcher;
    launcher.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), homeFolder());
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    launcher.setProcessEnvironment(env);
    launcher.start(QStringLiteral(QUENDA_BINARY_DIR "/dist/quenda-launcher"), {});
    ASSERT_TRUE(launcher.waitForStarted(10000));
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // The window is drawn once some of the screen is no longer the empty display's black.
    QImage image;
    bool drawn = false;
    for (int i = 0; i < 100 && !drawn && launcher.state() == QProcess::Running; ++i) {
        QTest::qWait(100);
        image = screen->grabWindow(0).toImage();
        for (int y = 0; y < image.height() && !drawn; y += 8)
            for (int x = 0; x < image.width() && !drawn; x += 8)
                drawn = qGray(image.pixel(x, y)) > 128;
    }
    EXPECT_TRUE(drawn) << launcher.readAll().toStdString();
    QDir().mkpath(QStringLiteral(QUENDA_BINARY_DIR "/screens"));
    image.save(QStringLiteral(QUENDA_BINARY_DIR "/screens/launcher_installed_executable.png"));
    launcher.terminate();
    if (!launcher.waitForFinished(5000)) {
        launcher.kill();
        launcher.waitForFinished(5000);
    }
}

// On a fresh home every launcher row starts from the copy the demo installs: the launcher's first
// read makes the user's key for the edition, and the installed run-from-hard mode still holds.
TEST_F(LauncherWalk, EveryRowStartsWithoutADiscQuestionOnAFreshHome)
{
    startLauncher();
    for (int row = 0; row < FormSelectProgram::kRows; ++row) {
        const int edition = Module1::GetEditionByIndex(row);
        clearSaid();
        pressEdition(edition);
        for (const QString& line : said())
            EXPECT_FALSE(line.contains(u"Insert CD")) << "edition " << edition << ": " << line.toStdString();
        closeEdition();
    }
}
