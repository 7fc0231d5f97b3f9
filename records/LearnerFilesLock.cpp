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
        m_problem = m_lock->unwritable()
                        ? QStringLiteral("The learners' folder cannot be written now (%1), so nothing was changed.")
                              .arg(WhyInWords(m_lock->errorString(), file))
                        : QStringLiteral("Another copy of the program is changing the learners' files (it holds %1), "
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
