#pragma once
// Runs the current test again in a fresh child process of this test program: for what only a new
// process shows (which libraries start-up opened), and for machines without some system library
// (an empty file of its name, first on the loader's path, hides the real one).
#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

/// True inside the child run.
inline bool inChildRun() { return qEnvironmentVariableIsSet("QUENDA_TEST_CHILD_RUN"); }

/// The gtest filter that runs the current test alone.
inline QString currentTestFilter()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return QStringLiteral("--gtest_filter=%1.%2")
        .arg(QString::fromUtf8(info->test_suite_name()), QString::fromUtf8(info->name()));
}

/// This process's environment marked as a child run's, with `extra` added (an empty value unsets).
inline QProcessEnvironment childRunEnvironment(const QMap<QString, QString>& extra)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUENDA_TEST_CHILD_RUN"), QStringLiteral("1"));
    for (auto it = extra.cbegin(); it != extra.cend(); ++it) {
        if (it.value().isEmpty())
            env.remove(it.key());
        else
            env.insert(it.key(), it.value());
    }
    return env;
}

/// Starts the current test in a child with `extra` in its environment and returns at once: for
/// several copies that must run side by side. The caller waits for it and reads its output (its
/// standard error apart, with SeparateChannels).
inline std::unique_ptr<QProcess> startCurrentTestInChild(const QMap<QString, QString>& extra,
                                                         QProcess::ProcessChannelMode channels = QProcess::MergedChannels)
{
    auto child = std::make_unique<QProcess>();
    child->setProcessEnvironment(childRunEnvironment(extra));
    child->setProcessChannelMode(channels);
    child->start(QCoreApplication::applicationFilePath(), {currentTestFilter()});
    return child;
}

/// Runs the current test in a child with the `hidden` libraries (file names such as
/// "libsodium.so.23") missing and `extra` added to its environment; the current test fails unless
/// the child's run passed. With `machineUser` the child runs as that user of the machine (the test
/// program runs as root and starts it through runuser); an empty value in `extra` unsets the variable.
inline void runCurrentTestInChild(const QStringList& hidden = {}, const QMap<QString, QString>& extra = {},
                                  const QString& machineUser = QString())
{
    const QString filter = currentTestFilter();
    QTemporaryDir standIns;
    ASSERT_TRUE(standIns.isValid());
    for (const QString& name : hidden) {
        QFile f(standIns.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(name);
    }
    QProcessEnvironment env = childRunEnvironment(extra);
    if (!hidden.isEmpty()) {
        const QString old = env.value(QStringLiteral("LD_LIBRARY_PATH"));
        env.insert(QStringLiteral("LD_LIBRARY_PATH"), standIns.path() + (old.isEmpty() ? QString() : u':' + old));
    }
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    if (machineUser.isEmpty())
        child.start(QCoreApplication::applicationFilePath(), {filter});
    else
        child.start(QStringLiteral("runuser"), {QStringLiteral("--preserve-environment"), QStringLiteral("-u"), machineUser,
                                                QStringLiteral("--"), QCoreApplication::applicationFilePath(), filter});
    ASSERT_TRUE(child.waitForFinished(180000));
    const QString out = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
}
