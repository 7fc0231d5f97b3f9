/*
 * Holds the one program-wide state object and the work on its list of unsaved answers that needs
 * the file system. Callers get the object by reference, and a reset assigns over it in place, so
 * such references stay valid. An answer file belongs to a folder when the cleaned absolute path of
 * its parent equals the folder's, without regard to case; files in subfolders do not match. An
 * answer kept before its folder existed is later bound to the identity read from that folder.
 */
#include "core/ProgramState.h"

#include "platform/SharedFolder.h"

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
ProgramState g_state;
}

ProgramState& programState()
{
    return g_state;
}

void resetProgramState()
{
    g_state = ProgramState{};
}

QList<UnsavedAnswerFile> takeUnsavedAnswersIn(const QString& folder)
{
    QList<UnsavedAnswerFile> taken;
    if (folder.isEmpty())
        return taken;
    const QString gone = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // Matching entries are copied to the result while they are being removed, so both happen in
    // one pass and the order is kept.
    g_state.UnsavedAnswers.removeIf([&gone, &taken](const UnsavedAnswerFile& f) {
        if (QDir::cleanPath(QFileInfo(f.path).absolutePath()).compare(gone, Qt::CaseInsensitive) != 0)
            return false;
        taken.append(f);
        return true;
    });
    return taken;
}

bool learnerFolderIdOf(const QString& folder, LearnerFolderId& id)
{
    struct statx st {};
    constexpr unsigned int wanted = STATX_TYPE | STATX_INO | STATX_BTIME;
    // Read through one descriptor, so that every number is of the same folder: the folder as the
    // shared-folder layer holds it. A folder she may pass but not list is held without reading,
    // and has no generation.
    const int fd = Platform::openTrustedFolder(folder);
    if (fd < 0)
        return false;
    // The empty path with AT_EMPTY_PATH asks about the descriptor itself, so the name is not
    // looked up again.
    const int got = ::statx(fd, "", AT_EMPTY_PATH, wanted, &st);
    long generation = 0;
    const bool hasGeneration = ::ioctl(fd, FS_IOC_GETVERSION, &generation) == 0;
    ::close(fd);
    if (got != 0 || !S_ISDIR(st.stx_mode))
        return false;
    // The major number fills the upper 32 bits: device 8:1 becomes 0x800000001.
    id.device = (quint64(st.stx_dev_major) << 32) | st.stx_dev_minor;
    id.inode = st.stx_ino;
    id.born = (st.stx_mask & STATX_BTIME) ? qint64(st.stx_btime.tv_sec) * 1000000000 + st.stx_btime.tv_nsec : 0;
    id.generation = hasGeneration ? std::optional<quint64>(quint64(generation)) : std::nullopt;
    return true;
}

void giveUnsavedAnswersTheirFolder(const QString& folder, const QString& learner, quint64 turn)
{
    if (folder.isEmpty() || learner.isEmpty())
        return;
    const QString made = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    LearnerFolderId id;
    bool read = false;
    for (UnsavedAnswerFile& f : g_state.UnsavedAnswers) {
        if (f.folderKnown() || f.learner != learner
            || QDir::cleanPath(QFileInfo(f.path).absolutePath()).compare(made, Qt::CaseInsensitive) != 0)
            continue;
        // The identity is read at the first match only and then shared by the later ones.
        if (!read && !(read = learnerFolderIdOf(made, id)))
            return; // gone again already: they wait on
        f.folder = id;
        f.learnerTurn = turn;
    }
}
