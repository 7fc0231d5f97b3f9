#pragma once
// Saving a file so that a failure never leaves a mix: the new content goes to a temporary file
// beside the target and is renamed over it only when every byte is on the disk. A link at the
// target's name is followed to the file it names only when it is the user's own or the
// installation's (SharedFolder.h); a save through another user's link, or over what is no plain
// file, fails and writes nothing anywhere. A full disk is
// caught too (a buffered save file alone would rename a cut-off file into place). The temporary
// file's name carries the program's mark (Leftovers.h), so that the next start removes it after a
// kill and never a file a person named.
#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

#include <sys/types.h>

namespace Platform {

namespace SafeSaveDetail {
class HeldSave;
}

/// Replaces the file at `path` with `bytes`: afterwards either the whole new file is there, or the
/// old one (or none, when there was none) is untouched. False with `error` set otherwise.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

/// The permissions a new file gets: 0666 less the user's umask. A save that replaces a file gives
/// the new one the old one's permissions; one that makes a file gives it these.
mode_t newFileMode();
/// Gives the file at `path` newFileMode(): for a file the program makes by other means than a save
/// (a copy of a template takes the template's permissions).
void giveNewFilePermissions(const QString& path);

struct FileContent {
    QString path;
    QByteArray bytes;
};

/// Replaces several files that belong together (a list and its parallel list): all are written to
/// temporary names first, then renamed into place; a failure on the way puts every old file back,
/// so readers find either the whole old set or the whole new one. False with `error` set otherwise.
/// Once every new file is whole the renames are noted as moves (JournaledMoves.h), and each old
/// file keeps a second name ("Users.inf~quenda.old") until the new set is in place, so that a kill
/// between the renames is finished or undone by finishUnfinishedMoves at the next start.
bool replaceFilesTogether(const QList<FileContent>& files, QString* error = nullptr);

/// A file written in parts (too large to hold whole) with the same promise as
/// writeFileAtomically: after commit() either every written byte is in place or the old file is
/// untouched. A writer destroyed without commit() leaves the old file as it was.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const QString& path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    bool open();
    /// False when not every byte could be written; the writer is then spoilt and commit() fails.
    bool write(const char* data, qint64 size);
    bool write(const QByteArray& bytes) { return write(bytes.constData(), bytes.size()); }
    /// Puts the file in place when every byte reached the disk.
    bool commit();
    /// Drops what was written; the old file stays.
    void cancel();
    QString errorString() const { return m_error; }

private:
    QString m_target;
    std::unique_ptr<SafeSaveDetail::HeldSave> m_file;
    QString m_error;
    bool m_spoilt = false;
    bool m_committed = false;
};

} // namespace Platform
