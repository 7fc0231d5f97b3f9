#include "platform/Registry.h"
#include "platform/LockFile.h"
#include "platform/PathResolver.h"
#include "platform/SharedFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

/// Section names are key paths in one spelling: "A\\B\\" and "A/B" both name the key "A\\B".
void normalizeSections(IniFile& part)
{
    for (const QString& s : part.sections()) {
        const QString n = Registry::normalizePath(s);
        if (n != s)
            part.renameSection(s, n);
    }
}

/// What is wrong with the user's file as read into `part`; empty when nothing is. The store writes
/// that file as UTF-8 only (and reads it so), so text that is not UTF-8 was damaged too.
QString damageOf(const IniFile& part)
{
    if (!part.damage().isEmpty())
        return part.damage();
    if (part.notUtf8())
        return QStringLiteral("it holds bytes that are not text");
    return QString();
}

/// How long a write waits for another program (the launcher, a second window) to finish its own.
constexpr int kLockWaitMs = 5000;

} // namespace

Registry::Registry(QString userFile, QString machineFile)
    : m_user(std::move(userFile)), m_machine(std::move(machineFile))
{
    static QAtomicInteger<quint64> instances{0};
    m_instanceId = instances.fetchAndAddRelaxed(1) + 1;
    // Taken before reading: a write by another program while we read shows as a change later.
    const FileStamp stamp = stampOf(m_user.path());
    m_userStatus = m_user.load(true);
    if (m_userStatus != IniFile::LoadStatus::Unreadable)
        m_userStamp = stamp;
    m_userDamage = damageOf(m_user);
    m_machine.load();
    normalizeSections(m_user);
    normalizeSections(m_machine);
}

QString Registry::normalizePath(const QString& path)
{
    QString p = path;
    p.replace(u'/', u'\\');
    const QStringList parts = p.split(u'\\', Qt::SkipEmptyParts);
    QStringList clean;
    for (const QString& s : parts)
        clean.append(s.trimmed());
    return clean.join(u'\\');
}

QString Registry::encodeValue(const QString& v)
{
    const bool plain = !v.contains(u'\n') && !v.contains(u'\r') && v == v.trimmed()
                       && !v.startsWith(u'"') && !v.startsWith(u'\'');
    if (plain)
        return v;
    QString out = QStringLiteral("\"");
    for (QChar c : v) {
        if (c == u'\\') out += QStringLiteral("\\\\");
        else if (c == u'\n') out += QStringLiteral("\\n");
        else if (c == u'\r') out += QStringLiteral("\\r");
        else if (c == u'"') out += QStringLiteral("\\\"");
        else out += c;
    }
    return out + u'"';
}

QString Registry::decodeValue(const QString& raw)
{
    const QString t = raw.trimmed();
    if (t.size() < 2 || !t.startsWith(u'"') || !t.endsWith(u'"'))
        return iniCookedValue(raw);
    QString out;
    for (int i = 1; i < t.size() - 1; ++i) {
        QChar c = t[i];
        if (c == u'\\' && i + 1 < t.size() - 1) {
            const QChar n = t[++i];
            out += n == u'n' ? QChar(u'\n') : n == u'r' ? QChar(u'\r') : n;
        } else {
            out += c;
        }
    }
    return out;
}

bool Registry::keyExists(RegRoot root, const QString& path) const
{
    QMutexLocker lock(&m_mutex);
    const QString p = normalizePath(path);
    if (p.isEmpty())
        return true;
    if (part(root).hasSection(p))
        return true;
    // A key exists when one of its sub-keys does.
    const QString prefix = p + u'\\';
    for (const QString& s : part(root).sections())
        if (s.startsWith(prefix, Qt::CaseInsensitive))
            return true;
    return false;
}

Registry::FileStamp Registry::stampOf(const QString& path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {true, qint64(st.st_dev), qint64(st.st_ino), qint64(st.st_size),
            qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

void Registry::holdFirstWrite()
{
    QMutexLocker lock(&m_mutex);
    m_holdFirstWrite = true;
}

bool Registry::writeHeldChanges()
{
    QMutexLocker lock(&m_mutex);
    m_holdFirstWrite = false;
    if (!m_holding)
        return true;
    m_holding = false;
    // Everything held was made here since the file did not exist: laid over whatever another
    // program has written meanwhile.
    const IniFile held = m_user;
    m_userStamp.reset();
    return commit([&held](IniFile& file) {
        for (const QString& section : held.sections()) {
            file.ensureSection(section);
            for (const QString& key : held.keys(section))
                if (const auto raw = held.rawValue(section, key))
                    file.setValue(section, key, *raw);
        }
        return true;
    });
}

bool Registry::commit(const std::function<bool(IniFile&)>& change)
{
    m_generation.fetchAndAddRelaxed(1);
    if (m_holdFirstWrite && (m_holding || !stampOf(m_user.path()).exists)) {
        if (!change(m_user))
            return false;
        m_holding = true;
        m_userStamp.reset(); // the held copy now differs from the file
        return true;
    }
    // A change that cannot reach the file still holds for the rest of this run.
    auto keepInMemory = [&](const QString& why) {
        const QString error = why;
        change(m_user);
        m_userStamp.reset(); // the held copy now differs from the file
        m_error = error;
        return false;
    };
    // A change that changes nothing (a key or value already there) needs neither the lock nor a
    // write while the file is still the one held here.
    if (m_userStamp && *m_userStamp == stampOf(m_user.path())) {
        IniFile probe = m_user;
        if (!change(probe))
            return false;
    }
    // Other programs (the launcher beside the program) write the same file: each change is made on
    // the file as it is now, under a lock, so that only the keys changed here change.
    makeFolders(QFileInfo(m_user.path()).absolutePath());
    LockFile lock(m_user.path() + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockWaitMs)) {
        if (!QFileInfo::exists(lock.fileName()))
            return keepInMemory(QStringLiteral("no file can be made beside \"%1\" (the disk may be full, or the "
                                               "folder read-only)").arg(m_user.path()));
        return keepInMemory(QStringLiteral("The settings file \"%1\" is locked by another program.").arg(m_user.path()));
    }
    // The file is read again only when another program has written it since we last saw it.
    const FileStamp stamp = stampOf(m_user.path());
    IniFile current = m_user;
    if (m_userStamp != stamp) {
        current = IniFile(m_user.path());
        if (current.load(true) == IniFile::LoadStatus::Unreadable) {
            m_userStatus = IniFile::LoadStatus::Unreadable;
            // Writing only what this program holds would drop what the others wrote.
            return keepInMemory(QStringLiteral("The settings file \"%1\" cannot be read.").arg(m_user.path()));
        }
        normalizeSections(current);
        m_userStamp = stamp;
        m_userDamage = damageOf(current);
    }
    if (!change(current)) {
        m_user = current;
        m_userStatus = IniFile::LoadStatus::Ok;
        return false;
    }
    // A damaged file is kept before it is written over: what it held may still be recovered by hand.
    if (const FileStamp onDisk = stampOf(m_user.path()); !m_userDamage.isEmpty() && onDisk.exists) {
        // Once for each damaged file (a write that fails leaves it there to be read again).
        if (m_keptAside != onDisk) {
            QString why;
            const QString kept = keepDamagedFileAside(m_user.path(), &why);
            if (kept.isEmpty())
                return keepInMemory(why);
            m_keptAside = onDisk;
            m_notice = damagedFileKeptNotice(m_user.path(), m_userDamage, kept);
        }
        m_userDamage.clear();
        current.removeDamagedLines();
    }
    if (!current.save())
        return keepInMemory(current.errorString());
    m_user = current;
    m_userStamp = stampOf(m_user.path());
    m_userStatus = IniFile::LoadStatus::Ok;
    return true;
}

bool Registry::createKey(RegRoot root, const QString& path)
{
    QMutexLocker lock(&m_mutex);
    if (root == RegRoot::Machine) {
        m_error = QStringLiteral("The machine-wide part of the registry is read-only.");
        return false;
    }
    const QString p = normalizePath(path);
    if (p.isEmpty())
        return true;
    bool created = false;
    const bool ok = commit([&](IniFile& user) {
        if (user.hasSection(p))
            return false;
        user.ensureSection(p);
        created = true;
        return true;
    });
    return ok || (!created && m_user.hasSection(p));
}

std::optional<QString> Registry::value(RegRoot root, const QString& path, const QString& name) const
{
    QMutexLocker lock(&m_mutex);
    const auto raw = part(root).rawValue(normalizePath(path), name);
    if (!raw)
        return std::nullopt;
    return decodeValue(*raw);
}

bool Registry::setValue(RegRoot root, const QString& path, const QString& name, const QString& value)
{
    QMutexLocker lock(&m_mutex);
    if (root == RegRoot::Machine) {
        m_error = QStringLiteral("The machine-wide part of the registry is read-only.");
        return false;
    }
    const QString p = normalizePath(path);
    bool unchanged = false;
    const bool written = commit([&](IniFile& user) {
        if (!user.hasSection(p)) {
            m_error = QStringLiteral("The key \"%1\" does not exist.").arg(p);
            return false;
        }
        if (const auto raw = user.rawValue(p, name); raw && decodeValue(*raw) == value) {
            unchanged = true; // already so: nothing to write
            return false;
        }
        user.setValue(p, name, encodeValue(value));
        return true;
    });
    return written || unchanged;
}

bool Registry::setValues(RegRoot root, const QString& path, const QList<std::pair<QString, QString>>& values)
{
    QMutexLocker lock(&m_mutex);
    if (root == RegRoot::Machine) {
        m_error = QStringLiteral("The machine-wide part of the registry is read-only.");
        return false;
    }
    const QString p = normalizePath(path);
    if (p.isEmpty()) {
        m_error = QStringLiteral("Values need a key.");
        return false;
    }
    bool unchanged = false;
    const bool written = commit([&](IniFile& user) {
        bool any = !user.hasSection(p);
        user.ensureSection(p);
        for (const auto& [name, value] : values) {
            if (const auto raw = user.rawValue(p, name); raw && decodeValue(*raw) == value)
                continue;
            user.setValue(p, name, encodeValue(value));
            any = true;
        }
        unchanged = !any;
        return any;
    });
    return written || unchanged;
}

bool Registry::deleteValue(RegRoot root, const QString& path, const QString& name)
{
    QMutexLocker lock(&m_mutex);
    if (root == RegRoot::Machine)
        return false;
    const QString p = normalizePath(path);
    return commit([&](IniFile& user) {
        if (!user.value(p, name))
            return false;
        user.removeKey(p, name);
        return true;
    });
}

bool Registry::deleteKey(RegRoot root, const QString& path)
{
    QMutexLocker lock(&m_mutex);
    if (root == RegRoot::Machine)
        return false;
    const QString p = normalizePath(path);
    const QString prefix = p + u'\\';
    return commit([&](IniFile& user) {
        bool any = false;
        for (const QString& s : user.sections()) {
            if (s.compare(p, Qt::CaseInsensitive) == 0 || s.startsWith(prefix, Qt::CaseInsensitive)) {
                user.removeSection(s);
                any = true;
            }
        }
        return any;
    });
}

QStringList Registry::subKeys(RegRoot root, const QString& path) const
{
    QMutexLocker lock(&m_mutex);
    const QString p = normalizePath(path);
    const QString prefix = p.isEmpty() ? QString() : p + u'\\';
    QStringList out;
    for (const QString& s : part(root).sections()) {
        const QString n = normalizePath(s);
        if (!n.startsWith(prefix, Qt::CaseInsensitive) || n.size() == prefix.size())
            continue;
        const QString child = n.mid(prefix.size()).section(u'\\', 0, 0);
        bool seen = false;
        for (const QString& o : out)
            seen = seen || o.compare(child, Qt::CaseInsensitive) == 0;
        if (!seen)
            out.append(child);
    }
    return out;
}

QStringList Registry::valueNames(RegRoot root, const QString& path) const
{
    QMutexLocker lock(&m_mutex);
    return part(root).keys(normalizePath(path));
}

bool Registry::userPartReadable() const
{
    QMutexLocker lock(&m_mutex);
    return m_userStatus != IniFile::LoadStatus::Unreadable;
}

QString Registry::takeNotice()
{
    QMutexLocker lock(&m_mutex);
    return std::exchange(m_notice, QString());
}

QString Registry::lastError() const
{
    QMutexLocker lock(&m_mutex);
    return m_error;
}

namespace {
std::unique_ptr<Registry>& instance()
{
    static std::unique_ptr<Registry> r;
    return r;
}

QString userRegistryFile()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/quenda/registry.ini");
}
} // namespace

QString executableFolder()
{
    return folderWithSlash(QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                        : QDir::currentPath());
}

Registry& registry()
{
    auto& r = instance();
    if (!r)
        r = std::make_unique<Registry>(userRegistryFile(), executableFolder() + QStringLiteral("registry.ini"));
    return *r;
}

void setRegistry(std::unique_ptr<Registry> r)
{
    instance() = std::move(r);
}

} // namespace Platform
