#pragma once
// A test of learner records: the program folder "prog/" in the test's own folder, edition 10, pack 2,
// and learner "default" with its folder made.
#include "TestEnv.h"

#include "core/ProgramState.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QtEndian>

class LearnerFolderTest : public QuendaTest {
protected:
    void SetUp() override
    {
        QuendaTest::SetUp();
        ProgramState& s = programState();
        s.ProgramFolder = dir() + "prog/";
        s.EditionNumber = 10;
        s.PackNumber = 2;
        s.CurrentUser = "default";
        QDir().mkpath(dir() + "prog/Res/default");
    }
    /// The learners' folder, ending in "/".
    QString res() const { return dir() + "prog/Res/"; }
};

/// The combined pack's bookmark and visit files, and its page keys: a book letter, a unit of two
/// digits, a lesson letter and a page of two digits ("T1U05A02").
inline void useCombinedPackBookmarks()
{
    ProgramState& s = programState();
    s.PackNumber = 11;
    s.BookmarkFileName = "CorvaneAll.tag";
    s.VisitDatesFileName = "CorvaneAllDates.tag";
    s.UnitPrefixLength = 1;
    s.UnitDigits = 2;
    s.LessonLetterLength = 1;
    s.PageDigits = 2;
}

/// Every file below the folder (hidden ones too, links not followed into folders), by its path
/// relative to it, with its bytes; what is no plain file is never opened (a pipe would hold the test).
inline QMap<QString, QByteArray> filesBelow(const QString& folder)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        const bool plain = QFileInfo(path).isFile();
        out.insert(QDir(folder).relativeFilePath(path),
                   !plain ? QByteArray("<no plain file>") : f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unread>"));
    }
    return out;
}

/// One member of a learner's backup (".ndf"): its name and its bytes, each after its length.
inline QByteArray ndfEntry(const QByteArray& name, const QByteArray& data)
{
    QByteArray out(4, '\0');
    qToLittleEndian<qint32>(qint32(name.size()), out.data());
    out += name;
    QByteArray length(4, '\0');
    qToLittleEndian<qint32>(qint32(data.size()), length.data());
    return out + length + data;
}
