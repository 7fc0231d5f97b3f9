// The installed program started by a new learner (an empty home folder): the settings its start
// makes for the learner reach the settings file once its first window is up, not on the way to it;
// the installation's own (its run-from-hard mode and folders) stay the installation's.
#include "InstalledDemo.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QList>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

TEST(InstalledFreshHome, TheSettingsOfTheStartAreWrittenOnceTheWindowIsUpAndNoneOfTheInstallations)
{
    // The demo's first window is the splash it waits for: the settings do not wait for its end.
    const struct {
        const char* program;
        QList<QByteArray> expected;
    } cases[] = {
        {"quenda", {"[SoftWare\\QuendaRadarivaProps\\102]", "Limited=False"}},
        // The demo also keeps the pack it chose for the launcher's program.
        {"quenda-demo", {"[SoftWare\\QuendaRadarivaProps\\1010]", "Pack=", "Limited=False"}},
    };
    if (!programBuilt())
        GTEST_SKIP() << "the program is not built";
    // An installation of its own: the run is killed, and what it made for its first learner (her
    // folder, a save cut off) must not reach build/dist, which the walks copy.
    QTemporaryDir installation;
    ASSERT_TRUE(installation.isValid());
    ASSERT_TRUE(installInto(installation.path()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        const QString program = installation.path() + u'/' + QString::fromLatin1(c.program);
        ASSERT_TRUE(QFile::exists(program));
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        QProcess quenda;
        quenda.setProcessEnvironment(freshHomeEnvironment(home.path()));
        quenda.setProcessChannelMode(QProcess::MergedChannels);
        quenda.start(program, {});
        ASSERT_TRUE(quenda.waitForStarted(30000));

        // The program runs on until it is closed: the file is looked for while it runs.
        const QString settings = home.path() + QStringLiteral("/.config/quenda/registry.ini");
        QByteArray text;
        for (QDeadlineTimer deadline(60000); !deadline.hasExpired() && quenda.state() == QProcess::Running;) {
            QFile file(settings);
            if (file.open(QIODevice::ReadOnly))
                text = file.readAll();
            if (text.contains("Limited"))
                break;
            QThread::msleep(50);
        }
        const QString output = QString::fromLocal8Bit(quenda.readAll());
        EXPECT_EQ(quenda.state(), QProcess::Running) << "the program ended: " << output.toStdString();
        quenda.kill();
        quenda.waitForFinished(10000);
        for (const QByteArray& line : c.expected)
            EXPECT_TRUE(text.contains(line)) << line.toStdString() << " in:\n" << text.toStdString();
        for (const char* installations : {"RunFromHard", "HardPath"})
            EXPECT_FALSE(text.contains(installations)) << installations << " in:\n" << text.toStdString();
    }
}

// A logout or shutdown sends the program SIGTERM (a closed terminal SIGHUP): it ends through its
// own end, as Exit does (its lock given up, its temporary folder removed), not killed mid-way.
TEST(InstalledFreshHome, AnEndSignalEndsTheProgramThroughItsOwnEnd)
{
    if (!programBuilt())
        GTEST_SKIP() << "the program is not built";
    QTemporaryDir installation;
    ASSERT_TRUE(installation.isValid());
    ASSERT_TRUE(installInto(installation.path()));
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGHUP");
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        EXPECT_EQ(endBySignalOnceUp(installation.path() + QStringLiteral("/quenda-demo"),
                                    freshHomeEnvironment(home.path()),
                                    home.path() + QStringLiteral("/.config/quenda/registry.ini"), signal),
                  QString());
    }
}
