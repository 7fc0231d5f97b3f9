#pragma once
// A clean world for a test: fresh program state and hooks, a private registry and data folder.
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class QuendaTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// The test's own scratch folder, ending in "/".
    QString dir() const { return m_dir.path() + u'/'; }
    /// Writes a file (parent folders made); returns its path.
    QString writeFile(const QString& relative, const QByteArray& bytes);
    /// Messages that went to the plain message box during the test.
    QStringList messages;

private:
    QTemporaryDir m_dir;
};
