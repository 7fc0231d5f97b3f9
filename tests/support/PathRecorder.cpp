/*
 * Controls the preloaded shim that logs file calls, and makes its logs readable. The shim's
 * functions are looked up by name at run time, so this code also runs without it and then records
 * nothing. A Recording clears its old logs, hands the folders and log names to the shim, and
 * switches recording on and off. readLog() parses what was written, and describe() resolves the
 * frames with addr2line and merges equal calls for a failure message.
 */
#include "PathRecorder.h"

#include "ChildRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>

namespace PathRecorder {
namespace {

// Null when the shim is not loaded, so callers test the result before calling it. `F` must match
// the C function's signature exactly, as nothing checks the cast.
template <typename F>
F shimCall(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_DEFAULT, name));
}

/// Where a frame's code is: "function (file:line)" from the build's line tables, or the frame as
/// the shim wrote it. Each module is asked once for all its frames.
QHash<QString, QString> placesOf(const QList<Call>& calls)
{
    QHash<QString, QStringList> byModule; // module -> offsets
    for (const Call& c : calls)
        for (const QString& f : c.frames) {
            // The search runs backwards from the bracket, so a plus inside the symbol is not
            // taken: "libstdc++.so.6+0x1f(f+0x8)" splits into "libstdc++.so.6" and "0x1f". Without
            // a bracket it starts from the end of the frame.
            const int plus = f.lastIndexOf(u'+', f.indexOf(u'('));
            if (plus > 0)
                byModule[f.left(plus)] << f.mid(plus + 1).section(u'(', 0, 0);
        }
    QHash<QString, QString> places;
    const QString addr2line = QStandardPaths::findExecutable(QStringLiteral("addr2line"));
    // With no tool the map stays empty, and describe() falls back to module and symbol names.
    if (addr2line.isEmpty())
        return places;
    for (auto it = byModule.cbegin(); it != byModule.cend(); ++it) {
        QStringList offsets = it.value();
        offsets.removeDuplicates();
        QProcess p;
        p.start(addr2line, QStringList{QStringLiteral("-C"), QStringLiteral("-f"), QStringLiteral("-e"), it.key()} + offsets);
        // A module whose run fails to start or takes over 30 seconds is left unresolved, and the
        // others are still asked.
        if (!p.waitForFinished(30000))
            continue;
        const QStringList lines = QString::fromLocal8Bit(p.readAllStandardOutput()).split(u'\n');
        for (int i = 0; i < offsets.size() && 2 * i + 1 < lines.size(); ++i) {
            QString function = lines[2 * i];
            const QString where = lines[2 * i + 1];
            // Nothing is known about this offset, so it gets no entry and describe() names the
            // frame from the shim's text.
            if (function == u"??" && where.startsWith(u"??"))
                continue;
            if (function.size() > 120)
                function = function.left(117) + QStringLiteral("...");
            // A library without line tables: the function is the nearest name it exports.
            QString file = where.section(u' ', 0, 0);
            if (file.startsWith(u"??")) {
                places.insert(it.key() + u'+' + offsets[i], function + QStringLiteral(" [") + QFileInfo(it.key()).fileName() + u']');
                continue;
            }
            // Named from the source tree's top: "records/LearnerList.cpp:120".
            const QString src = QStringLiteral(QUENDA_SOURCE_DIR "/");
            // Cleaning comes first so that a path through the build folder matches the prefix:
            // "<source>/build/../records/A.cpp:12" becomes "<source>/records/A.cpp:12" and then
            // "records/A.cpp:12".
            file = QDir::cleanPath(file);
            if (file.startsWith(src))
                file = file.mid(src.size());
            else if (file.startsWith(u"build/"))
                file = QDir::cleanPath(file.mid(6));
            places.insert(it.key() + u'+' + offsets[i], function + QStringLiteral(" (") + file + u')');
        }
    }
    return places;
}

} // namespace

QString shimFile()
{
#ifdef QUENDA_PATH_RECORDER_SHIM
    return QStringLiteral(QUENDA_PATH_RECORDER_SHIM);
#else
    return QString();
#endif
}

bool loaded()
{
    // Only asks whether the function exists; recording is not switched on.
    return shimCall<void (*)(int)>("quenda_path_recorder_set_active") != nullptr;
}

void runCurrentTestUnderRecorder(const QMap<QString, QString>& extra)
{
    const QString shim = shimFile();
    // GTEST_SKIP returns from this function alone, so the calling test must return by itself
    // afterwards.
    if (shim.isEmpty() || !QFileInfo(shim).isFile())
        GTEST_SKIP() << "the file-call recorder was not built (" << shim.toStdString() << "): the calls by path are not checked";
    // A child that still lacks the shim fails here. Starting another child instead would repeat
    // without end.
    if (inChildRun()) {
        ADD_FAILURE() << "the file-call recorder " << shim.toStdString() << " was asked for but is not loaded";
        return;
    }
    QMap<QString, QString> env = extra;
    // Inserted after the copy, so it replaces an LD_PRELOAD given in `extra`.
    env.insert(QStringLiteral("LD_PRELOAD"), shim);
    runCurrentTestInChild({}, env);
}

QList<Call> readLog(const QString& file)
{
    QList<Call> calls;
    QFile f(file);
    // A log that cannot be opened gives an empty list, the same result as a run without calls.
    if (!f.open(QIODevice::ReadOnly))
        return calls;
    // Each line holds call, path, frames parted by semicolons, and errno, with tabs between them.
    // The fields "path:stat", "/a/b", "m+0x10(f);n+0x20" and "2" give a stat by path with two
    // frames and error 2. The last two fields may be absent.
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split('\t');
        // Also drops the empty piece after the final newline.
        if (parts.size() < 2)
            continue;
        Call c;
        c.call = QString::fromLatin1(parts[0]);
        // The shim marks a look by path so.
        if (c.call.startsWith(u"path:")) {
            c.call = c.call.mid(5);
            c.byPath = true;
        }
        c.path = QFile::decodeName(parts[1]);
        if (parts.size() > 2)
            for (const QByteArray& frame : parts[2].split(';'))
                if (!frame.trimmed().isEmpty())
                    c.frames << QString::fromLocal8Bit(frame.trimmed());
        if (parts.size() > 3)
            c.error = parts[3].trimmed().toInt();
        calls << c;
    }
    return calls;
}

bool isLook(const QString& call)
{
    // Names are compared whole, so each variant needs its own entry, and a name must come without
    // the "path:" mark, as readLog() leaves it.
    static const QStringList looks = {QStringLiteral("fstatat"),          QStringLiteral("fstatat64"),
                                      QStringLiteral("__fxstatat"),       QStringLiteral("__fxstatat64"),
                                      QStringLiteral("statx"),            QStringLiteral("faccessat"),
                                      QStringLiteral("readlinkat"),       QStringLiteral("__readlinkat_chk"),
                                      QStringLiteral("stat"),             QStringLiteral("stat64"),
                                      QStringLiteral("lstat"),            QStringLiteral("lstat64"),
                                      QStringLiteral("__xstat"),          QStringLiteral("__xstat64"),
                                      QStringLiteral("__lxstat"),         QStringLiteral("__lxstat64"),
                                      QStringLiteral("access"),           QStringLiteral("euidaccess"),
                                      QStringLiteral("eaccess"),          QStringLiteral("readlink"),
                                      QStringLiteral("__readlink_chk"),   QStringLiteral("realpath"),
                                      QStringLiteral("__realpath_chk"),   QStringLiteral("canonicalize_file_name"),
                                      QStringLiteral("statvfs"),          QStringLiteral("statvfs64"),
                                      QStringLiteral("statfs"),           QStringLiteral("statfs64")};
    return looks.contains(call);
}

QString describe(const QList<Call>& calls)
{
    const QHash<QString, QString> places = placesOf(calls);
    const auto place = [&](const QString& frame) {
        // The text before the bracket is module+offset, the form in which placesOf() stores its
        // keys.
        const QString key = frame.section(u'(', 0, 0);
        if (places.contains(key))
            return places.value(key);
        // A system library's frame: its name and symbol are enough.
        const QString module = key.section(u'+', 0, -2);
        // The module above loses only its last plus part, so pluses in a library's name survive.
        // Here the closing bracket is cut: "m+0x10(f+0x4)" gives "f+0x4".
        const QString symbol = frame.contains(u'(') ? frame.section(u'(', 1).chopped(1) : QString();
        return QFileInfo(module).fileName() + (symbol.isEmpty() ? QString() : QStringLiteral(" (") + symbol + u')');
    };
    // The hash has no stable order, so this list keeps the texts in the order they first occurred.
    QStringList order;
    QHash<QString, int> counts;
    for (const Call& c : calls) {
        QString text = c.call + (c.byPath ? QStringLiteral(" (a look by path)") : QString()) + u' ' + c.path;
        // Error 2 reads "(failed: ENOENT)" on Linux. By-path records leave the error at 0 and get
        // no such note.
        if (c.error != 0)
            text += QStringLiteral(" (failed: %1)").arg(QString::fromLatin1(::strerrorname_np(c.error)));
        // The library calls on the way collapse to the one the program made (the outermost of a
        // run of them); the program's own frames follow, up to six.
        int shown = 0;
        QString libraryCall;
        for (const QString& f : c.frames) {
            const QString at = place(f);
            // Code inlined from system headers says nothing about the origin, and skipping it
            // leaves the remembered library call in place.
            if (at.contains(u"(/usr/include/"))
                continue;
            // A closing square bracket marks a module without line tables. Each further library
            // frame overwrites the last, and since frames run innermost first, the outermost of
            // the run remains.
            if (at.endsWith(u']') || !places.contains(f.section(u'(', 0, 0))) {
                libraryCall = at;
                continue;
            }
            if (!libraryCall.isEmpty())
                text += QStringLiteral("\n      in ") + libraryCall;
            // Cleared once written, so the next program frame does not repeat it.
            libraryCall.clear();
            // The seventh program frame ends the loop before its own line is added.
            if (++shown > 6)
                break;
            text += QStringLiteral("\n      from ") + at;
        }
        // No program frame was found, so the outermost library call is the only origin to show.
        if (shown == 0 && !libraryCall.isEmpty())
            text += QStringLiteral("\n      in ") + libraryCall;
        // The text includes the frames, so the same call on the same path from two places stays
        // two entries.
        if (!counts.contains(text))
            order << text;
        ++counts[text];
    }
    QString out;
    for (const QString& text : std::as_const(order)) {
        const int n = counts.value(text);
        // The count belongs on the first line, between the call and its frames, so the text is
        // split at its first newline.
        out += QStringLiteral("\n  ") + text.section(u'\n', 0, 0) + (n > 1 ? QStringLiteral(" (%1 times)").arg(n) : QString())
               + u'\n' + text.section(u'\n', 1);
    }
    return out;
}

void ignoreThisThread(bool ignored)
{
    // Has no effect when the shim is not loaded.
    if (auto f = shimCall<void (*)(int)>("quenda_path_recorder_ignore_thread"))
        f(ignored ? 1 : 0);
}

Recording::Recording(const QStringList& folders, const QString& logFile, const QString& heldLogFile)
    : m_log(logFile), m_heldLog(heldLogFile)
{
    // An old log is removed first, so that calls() cannot return an earlier run's entries.
    QFile::remove(m_log);
    if (!m_heldLog.isEmpty()) {
        QFile::remove(m_heldLog);
        // The held form passes both logs in one call, and the return below keeps the plain watch
        // from being set after it. The encoded names are temporaries, valid only until the call
        // returns.
        if (auto watch = shimCall<void (*)(const char*, const char*, const char*)>("quenda_path_recorder_watch_held"))
            watch(QFile::encodeName(folders.join(u':')).constData(), QFile::encodeName(m_log).constData(),
                  QFile::encodeName(m_heldLog).constData());
        return;
    }
    if (auto watch = shimCall<void (*)(const char*, const char*)>("quenda_path_recorder_watch"))
        watch(QFile::encodeName(folders.join(u':')).constData(), QFile::encodeName(m_log).constData());
}

Recording::~Recording()
{
    // Recording is switched off before the watch is replaced. The log files stay on disk.
    stop();
    if (auto watch = shimCall<void (*)(const char*, const char*)>("quenda_path_recorder_watch"))
        watch("", "");
}

void Recording::start()
{
    // Without the shim this does nothing and calls() stays empty, so a test must ask loaded()
    // first or its check proves nothing. No handle is passed, so the switch is not tied to this
    // Recording.
    if (auto on = shimCall<void (*)(int)>("quenda_path_recorder_set_active"))
        on(1);
}

void Recording::stop()
{
    if (auto on = shimCall<void (*)(int)>("quenda_path_recorder_set_active"))
        on(0);
}

} // namespace PathRecorder
