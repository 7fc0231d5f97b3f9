#pragma once
// A clean world for a test: fresh program state and hooks, a private registry and data folder.
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

struct LessonPartRecord;

/// The current-book globals that a book opener of the demo edition (edition 10, pack 2) sets: keys
/// laid out as "T1U01L01", the book's index and archive names, units 1 to 3, the first page of the
/// first part, learner "default".
void setDemoBook(const QString& bookCode, const QString& unitCode, const QList<LessonPartRecord>& parts);

/// The demo edition the build makes (ending in "/") and its resource library.
QString demoEditionFolder();
QString demoResourceLibrary();
/// Whether the build made the demo edition (and `needed`, relative to it, when given) and its resource library.
bool demoEditionBuilt(const QString& needed = {});
/// The program as installed with the demo edition: `programFolder` (ending in "/") is the program folder,
/// holding a "tmp/" folder and a copy of the demo's page files in "Res/UNI"; the edition is the media folder
/// (content version 2, inverted page archive), its resource library is loaded, and `setDemoBook` is done.
void useDemoEdition(const QString& programFolder, const QString& bookCode, const QString& unitCode,
                    const QList<LessonPartRecord>& parts);
/// Frees the resource library `useDemoEdition` loaded.
void leaveDemoEdition();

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
