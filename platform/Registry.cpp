#include "platform/Registry.h"
#include "platform/PathResolver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QStandardPaths>

namespace Platform {

Registry::Registry(QString userFile, QString machineFile)
    : m_user(std::move(userFile)), m_machine(std::move(machineFile))
{
    static QAtomicInteger<quint64> instances{0};
    m_instanceId = instances.fetchAndAddRelaxed(1) + 1;
    m_user.load();
    m_machine.load();
    // Section names are key paths in one spelling: "A\B\" and "A/B" both name the key "A\B".
    for (IniFile* part : {&m_user, &m_machine}) {
        for (const QString& s : part->sections()) {
            const QString n = normalizePath(s);
            if (n != s)
                part->renameSection(s, n);
        }
    }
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

bool Registry::commit()
{
    m_generation.fetchAndAddRelaxed(1);
    if (!m_user.save()) {
        m_error = m_user.errorString();
        return false;
    }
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
    if (m_user.hasSection(p))
        return true;
    QDir().mkpath(QFileInfo(m_user.path()).absolutePath());
    m_user.ensureSection(p);
    return commit();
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
    if (!m_user.hasSection(p)) {
        m_error = QStringLiteral("The key \"%1\" does not exist.").arg(p);
        return false;
    }
    m_user.setValue(p, name, encodeValue(value));
    return commit();
}

bool Registry::deleteValue(RegRoot root, const QString& path, const QString& name)
{
    QMutexLocker lock(&m_mutex);
    if (root == RegRoot::Machine)
        return false;
    const QString p = normalizePath(path);
    if (!m_user.value(p, name))
        return false;
    m_user.removeKey(p, name);
    return commit();
}

bool Registry::deleteKey(RegRoot root, const QString& path)
{
    QMutexLocker lock(&m_mutex);
    if (root == RegRoot::Machine)
        return false;
    const QString p = normalizePath(path);
    const QString prefix = p + u'\\';
    bool any = false;
    for (const QString& s : m_user.sections()) {
        if (s.compare(p, Qt::CaseInsensitive) == 0 || s.startsWith(prefix, Qt::CaseInsensitive)) {
            m_user.removeSection(s);
            any = true;
        }
    }
    return any && commit();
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
} // namespace

QString executableFolder()
{
    return folderWithSlash(QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                        : QDir::currentPath());
}

Registry& registry()
{
    auto& r = instance();
    if (!r) {
        QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
        if (config.isEmpty())
            config = QDir::homePath() + QStringLiteral("/.config");
        r = std::make_unique<Registry>(config + QStringLiteral("/quenda/registry.ini"),
                                       executableFolder() + QStringLiteral("registry.ini"));
    }
    return *r;
}

void setRegistry(std::unique_ptr<Registry> r)
{
    instance() = std::move(r);
}

} // namespace Platform
