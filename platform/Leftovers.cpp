#include "platform/Leftovers.h"

#include "platform/Registry.h"
#include "platform/SafeSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace Platform {
namespace {

// A save's temporary file is its target's name, a dot and six random letters or digits (QSaveFile's
// and QTemporaryFile's "XXXXXX"); only targets of the kinds the program saves count, so that no
// file of another program or of the learner ever matches.
const QRegularExpression& leftoverPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("^(?:.+\\.(?:inf|ini|cav|can|con|var|def|xml|tag|tit|bin|wav|qzb)\\.[A-Za-z0-9]{6}"
                       "|.+\\.(?:xml|wav)\\.part"
                       "|.+\\.ndf\\.part~)$"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

QString notesPath()
{
    return QFileInfo(registry().userFile()).absolutePath() + QStringLiteral("/unfinished-files");
}

QStringList readNotes()
{
    QFile f(notesPath());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

void writeNotes(const QStringList& notes)
{
    if (notes.isEmpty()) {
        QFile::remove(notesPath());
        return;
    }
    QDir().mkpath(QFileInfo(notesPath()).absolutePath());
    // Best effort: a note that cannot be written only costs a leftover after a kill.
    writeFileAtomically(notesPath(), (notes.join(u'\n') + u'\n').toUtf8());
}

} // namespace

bool isLeftoverName(const QString& fileName)
{
    return leftoverPattern().match(fileName).hasMatch();
}

int removeLeftovers(const QString& folder)
{
    int removed = 0;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString path = dir.filePath(name);
        if (isLeftoverName(name) && !QFileInfo(path).isSymLink() && QFile::remove(path))
            ++removed;
    }
    return removed;
}

void noteUnfinishedFile(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList notes = readNotes();
    if (!notes.contains(absolute)) {
        notes << absolute;
        writeNotes(notes);
    }
}

void forgetUnfinishedFile(const QString& path)
{
    QStringList notes = readNotes();
    if (notes.removeAll(QFileInfo(path).absoluteFilePath()) > 0)
        writeNotes(notes);
}

void removeUnfinishedFiles()
{
    const QStringList notes = readNotes();
    if (notes.isEmpty())
        return;
    for (const QString& path : notes) {
        const QFileInfo info(path);
        if (info.isAbsolute() && isLeftoverName(info.fileName()) && info.isFile() && !info.isSymLink())
            QFile::remove(path);
    }
    QFile::remove(notesPath());
}

} // namespace Platform
