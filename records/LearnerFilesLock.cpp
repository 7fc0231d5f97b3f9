#include "records/LearnerFilesLock.h"

#include "platform/LockFile.h"
#include "platform/SharedFolder.h"
#include "records/LearnerList.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

namespace Records {
namespace {

/// How many holders of this program hold the lock now (one UI thread changes the files).
thread_local int t_depth = 0;

/// A wait between two tries of the lock. On the thread that draws the windows the program's events
/// go on meanwhile (paints, timers, the end signals' notice), all but the learner's input, which
/// waits for the change: a sleep there would freeze the windows and hold an end signal until it is
/// over. False once the program is quitting.
bool pauseKeepingWindowsDrawn(int ms)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        QThread::msleep(ulong(ms));
        return true;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, [&loop] { loop.exit(0); });
    return loop.exec(QEventLoop::ExcludeUserInputEvents) == 0;
}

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
    Platform::makeFolders(QFileInfo(file).absolutePath());
    m_lock = std::make_unique<Platform::LockFile>(file);
    // Another copy of this user's ends its change in a moment; another user's is hers, and she may
    // be away for long: refused at once.
    Platform::LockFile* lock = m_lock.get();
    m_lock->setPause([lock](int ms) { return !lock->holder().otherUser && pauseKeepingWindowsDrawn(ms); });
    if (!m_lock->tryLock(kWaitMs)) {
        const Platform::LockFile::Holder holder = m_lock->holder();
        // Another machine user's copy is named: by her login name, or as one who has no account now.
        const QString who = holder.name.isEmpty()
                                ? QStringLiteral("another user of this computer who no longer has an account here")
                                : QStringLiteral("the computer user \"%1\"").arg(holder.name);
        if (m_lock->obstacle() != Platform::PathTrust::Usable)
            m_problem = QStringLiteral("Nothing was changed in the learners' files: %1, which keeps two copies of the "
                                       "program from changing them at once, was left alone, since %2. Whoever looks after "
                                       "this computer can remove it; then the learners' files can be changed again.")
                            .arg(FileInWords(file), Platform::leftAloneReason(m_lock->obstacle()));
        else if (m_lock->unwritable())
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
