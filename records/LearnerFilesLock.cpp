#include "records/LearnerFilesLock.h"

#include "platform/LockFile.h"
#include "records/LearnerList.h"

#include <QDir>
#include <QFileInfo>

namespace Records {
namespace {

/// How many holders of this program hold the lock now (one UI thread changes the files).
thread_local int t_depth = 0;

} // namespace

QString LearnerFilesLock::path()
{
    const QString list = UsersFilePath();
    if (list.isEmpty())
        return QString();
    return QFileInfo(list).absolutePath() + QStringLiteral("/Learners.lock");
}

LearnerFilesLock::LearnerFilesLock()
{
    if (t_depth > 0) {
        ++t_depth;
        m_held = true;
        return;
    }
    const QString file = path();
    if (file.isEmpty()) {
        m_problem = QStringLiteral("There is no folder for the learners' files.");
        return;
    }
    QDir().mkpath(QFileInfo(file).absolutePath());
    m_lock = std::make_unique<Platform::LockFile>(file);
    if (!m_lock->tryLock(kWaitMs)) {
        const Platform::LockFile::Holder holder = m_lock->holder();
        // Another machine user's copy is named: by her login name, or as one who has no account now.
        const QString who = holder.name.isEmpty()
                                ? QStringLiteral("another user of this computer who no longer has an account here")
                                : QStringLiteral("the computer user \"%1\"").arg(holder.name);
        if (m_lock->unwritable())
            m_problem = QStringLiteral("The learners' folder cannot be written now (%1), so nothing was changed.")
                            .arg(WhyInWords(m_lock->errorString(), file));
        else if (holder.otherUser && holder.leftBehind)
            m_problem = QStringLiteral("A copy of the program run by %1 ended without removing %2, which you may not "
                                       "remove, so nothing was changed. Whoever looks after this computer can remove "
                                       "it; then the learners' files can be changed again.")
                            .arg(who, FileInWords(file));
        else if (holder.otherUser)
            m_problem = QStringLiteral("Another copy of the program, run by %1, is changing the learners' files (it holds "
                                       "%2), so nothing was changed. Please try again in a moment; if this stays so once "
                                       "that user has left the program, whoever looks after this computer can remove %2.")
                            .arg(who, FileInWords(file));
        else
            m_problem = QStringLiteral("Another copy of the program is changing the learners' files (it holds %1), "
                                       "so nothing was changed. Please try again in a moment.")
                            .arg(FileInWords(file));
        m_lock.reset();
        return;
    }
    m_held = true;
    m_outer = true;
    t_depth = 1;
}

LearnerFilesLock::~LearnerFilesLock()
{
    if (!m_held)
        return;
    --t_depth;
    if (m_outer && m_lock)
        m_lock->unlock();
}

} // namespace Records
