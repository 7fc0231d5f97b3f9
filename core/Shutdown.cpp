#include "core/Shutdown.h"
#include "core/ErrorReport.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/SingleInstance.h"
#include "platform/PathResolver.h"
#include "platform/Registry.h"
#include "platform/TempFolder.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QStandardPaths>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <utility>
#include <cerrno>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace Module1 {
namespace {

// Font ids by the case-folded path they were registered under.
QHash<QString, int>& registeredFonts()
{
    static QHash<QString, int> fonts;
    return fonts;
}

QString fontKey(const QString& path)
{
    return QDir::cleanPath(Platform::toNativeSeparators(path)).toCaseFolded();
}

// The file of that name in the font folders of the user and the system (they stand in for the
// Windows folder's "Fonts"), or "".
QString systemFontFile(const QString& fileName)
{
    if (!Platform::isSinglePathComponent(fileName))
        return QString();
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::FontsLocation)) {
        const QString candidate = Platform::resolvePath(folder + u'/' + fileName);
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return QString();
}

// The file a font path stands for: itself, else the file of its name in the font folders; "" when
// there is none.
QString fontFile(const QString& fontPath)
{
    const QString file = Platform::resolvePath(fontPath);
    if (QFileInfo(file).isFile())
        return file;
    return systemFontFile(Platform::toNativeSeparators(fontPath).section(u'/', -1));
}

struct PendingFonts {
    QStringList paths;
    bool failureSaid = false; // by the start-up, for a missing file
};

PendingFonts& pendingFonts()
{
    static PendingFonts pending;
    return pending;
}

} // namespace

void WriteHeldSettings()
{
    Platform::Registry& registry = Platform::registry();
    if (!registry.writeHeldChanges())
        Services::hooks().plainMessageBox(
            QStringLiteral("Your settings could not be saved: %1").arg(registry.lastError()));
    Lock::TellSettingsFileNotice();
}

namespace {

int g_signalPipe[2] = {-1, -1};
bool g_endRunning = false; ///< EndProgram has begun: the end runs once
/// The first end signal that came (0: none yet): the one a blocked program ends by. Signals sent
/// back to back may be handled at once on two threads: the first to set it is the first.
std::atomic<int> g_firstSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "set in a signal handler");

/// What the program says while it ends on a signal goes to standard error: no one is there to
/// answer a window (a logout, a shutdown, a closed terminal), and the end waits on no one.
void sayToNoOne(const QString& text)
{
    const QByteArray line = (QStringLiteral("quenda: ") + text + u'\n').toLocal8Bit();
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

/// From now on every message of the program goes where no one need answer it, and a box the end
/// already waits on (its road from Exit) is closed, so that the end goes on at once.
void endWithoutWindows()
{
    Services::Hooks& h = Services::hooks();
    h.plainMessageBox = sayToNoOne;
    // A box that asks gets the answer of one closed without a choice: nothing is destroyed on it.
    h.showMessageForm = [](const QString& text, int16_t, bool, int16_t, const QString&) -> int16_t {
        sayToNoOne(text);
        return 2;
    };
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        if (QWidget* box = QApplication::activeModalWidget())
            box->close();
}

/// The watchdog's end (SIGALRM): the first end signal was not taken up in time, or its end did not
/// finish; the program ends as that signal's default would, by the signal itself.
void endAsTheSignalWould(int)
{
    // Only what is safe in a signal handler.
    const int signal = g_firstSignal;
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    ::sigaction(signal, &byDefault, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
    ::_exit(128 + signal); // not reached: the default of these signals ends the process
}

void noteTerminationSignal(int signal)
{
    // Only what is safe in a signal handler: one byte into the pipe the event loop watches, and,
    // for the first signal, the watchdog that ends a program whose one thread does not take it up.
    const int saved = errno;
    if (int none = 0; g_firstSignal.compare_exchange_strong(none, signal)) {
        struct sigaction watchdog {};
        watchdog.sa_handler = endAsTheSignalWould;
        sigemptyset(&watchdog.sa_mask);
        watchdog.sa_flags = SA_RESTART;
        ::sigaction(SIGALRM, &watchdog, nullptr);
        ::alarm(kEndSignalTakeUpSeconds);
    }
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

void EndProgramOnTerminationSignals()
{
    if (g_signalPipe[0] >= 0 || !QCoreApplication::instance())
        return;
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_signalPipe[0] = g_signalPipe[1] = -1;
        ReportError(QStringLiteral("no pipe for the end signals: %1").arg(QString::fromLocal8Bit(std::strerror(errno))),
                    QStringLiteral("Module1.EndProgramOnTerminationSignals"));
        return;
    }
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier] {
        char bytes[16];
        while (::read(g_signalPipe[0], bytes, sizeof bytes) > 0) {
        }
        // The end runs once. Its answers are saved first, so a later signal does nothing more
        // (a logout sends SIGTERM and SIGHUP back to back); the end, which waits on no one, ends.
        notifier->setEnabled(false);
        // Taken up: the watchdog now gives the end itself its time (a settings file's lock, the
        // saves), after which the signal's default ends what is still blocked.
        ::alarm(kEndSignalEndSeconds);
        endWithoutWindows();
        if (!g_endRunning)
            EndProgram();
    });
    struct sigaction action {};
    action.sa_handler = noteTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int sig : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(sig, &action, nullptr);
}

void EndProgram()
{
    g_endRunning = true;
    // Answers still unsaved are tried once more, and named when they still cannot be kept.
    if (Services::hooks().keepUnsavedWork)
        Services::hooks().keepUnsavedWork(false);
    WriteHeldSettings();
    const ProgramState& s = programState();
    if (s.DebugMode)
        Services::hooks().plainMessageBox(QStringLiteral("Exit Happened Here"));
    Services::Hooks& h = Services::hooks();
    // Audio first: a sound still playing from the temporary folder would outlive its file.
    if (h.stopAudio)
        h.stopAudio();
    if (s.ResourceDllHandle != 0 && h.freeResourceLibrary)
        h.freeResourceLibrary(s.ResourceDllHandle);
    programState().ResourceDllHandle = 0;
    pendingFonts() = {}; // never registered: nothing to remove
    for (const char* font : {"Quend.fon", "Deh_f1.fon"}) {
        const QString path = h.pathManager(QString::fromLatin1(font), true, 0);
        if (!path.isEmpty())
            RemoveFontFile(path);
    }
    Platform::removePrivateTempFolder();
    // A normal end leaves no lock behind (a home shared with another machine would keep it).
    ReleaseSingleInstance();
    h.endProcess(0);
    // A process-ending hook that returned (it must not): end anyway.
    std::_Exit(0);
}

bool ShowStartupError(int16_t code, const QString& name)
{
    switch (code) {
    case -1001:
        Services::hooks().plainMessageBox(QStringLiteral("File Not Found:") + name);
        break;
    case -1002:
        Services::hooks().showMessageForm(QStringLiteral("File Not Found:") + name, 1, false, 0, QString());
        break;
    case -1003:
        Services::hooks().showMessageForm(QStringLiteral("Can't Load Font Files"), 1, false, 0, QString());
        break;
    default:
        break;
    }
    return false;
}

int32_t InstallFontFile(const QString& fontPath)
{
    InstallPendingFonts();
    const QString file = fontFile(fontPath);
    if (file.isEmpty())
        return 0;
    const QString key = fontKey(fontPath);
    if (registeredFonts().contains(key))
        return int32_t(QFontDatabase::applicationFontFamilies(registeredFonts().value(key)).size());
    const int id = QFontDatabase::addApplicationFont(file);
    if (id < 0) {
        ReportError(QStringLiteral("The font file \"%1\" could not be registered.").arg(file),
                    QStringLiteral("Module1.InstallFontFile"));
        return 0;
    }
    registeredFonts().insert(key, id);
    // Qt tells its own windows about the new font; there is no one else to notify.
    return int32_t(QFontDatabase::applicationFontFamilies(id).size());
}

bool InstallFontFilesLater(const QStringList& fontPaths)
{
    PendingFonts& pending = pendingFonts();
    const bool waiting = !pending.paths.isEmpty();
    bool allFound = true;
    for (const QString& path : fontPaths) {
        if (fontFile(path).isEmpty())
            allFound = false;
        else
            pending.paths.append(path);
    }
    pending.failureSaid = pending.failureSaid || !allFound;
    if (!waiting && !pending.paths.isEmpty())
        QTimer::singleShot(0, qApp, &InstallPendingFonts);
    return allFound;
}

void InstallPendingFonts()
{
    const PendingFonts pending = std::exchange(pendingFonts(), {});
    bool failed = false;
    for (const QString& path : pending.paths)
        failed = InstallFontFile(path) == 0 || failed;
    if (failed && !pending.failureSaid)
        ShowStartupError(-1003, QString());
}

bool RemoveFontFile(const QString& fontPath)
{
    const QString key = fontKey(fontPath);
    pendingFonts().paths.removeIf([&](const QString& path) { return fontKey(path) == key; });
    const auto it = registeredFonts().find(key);
    if (it == registeredFonts().end())
        return false;
    const bool removed = QFontDatabase::removeApplicationFont(it.value());
    registeredFonts().erase(it);
    return removed;
}

void WarnScreenResolution()
{
    Services::hooks().plainMessageBox(
        QStringLiteral("For better resolution set your windows reolution to : 1024x768\r\n"
                       "you can set it from this address:\r\n"
                       "Control Panel-> Display-> Settings -> Screen resolution"));
    // The display settings belong to the desktop in use: this program cannot open them for the learner.
    Services::hooks().plainMessageBox(
        QStringLiteral("On this system the screen resolution is a setting of your desktop: open its display "
                       "settings (for example Settings -> Displays) and choose 1024x768 or more."));
    if (!Services::hooks().okCancelBox(QStringLiteral("Screen resolution warning!"),
                                       QStringLiteral("Please set your 'Screen resolution' and press Ok to continue.")))
        EndProgram();
}

void OfferMediaPlayerSetup(const QString& installedVersion)
{
    Services::hooks().showMessageForm(
        QStringLiteral("Your media player cannot play every movie of this program: it lacks '%1'.\r\nPlease "
                       "install the GStreamer plug-ins (gstreamer1.0-plugins-good, gstreamer1.0-plugins-ugly and "
                       "gstreamer1.0-libav).")
            .arg(installedVersion),
        1, false, 0, QString());
}

} // namespace Module1
