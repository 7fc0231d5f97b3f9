#pragma once
// A hierarchical string store standing in for the Windows registry. Two roots: the user's part, kept in
// an INI file under $XDG_CONFIG_HOME/quenda/, and the machine-wide part (HKEY_LOCAL_MACHINE and
// HKEY_CLASSES_ROOT alike), read-only, in "registry.ini" beside the program. One INI section per key
// (its path, parts joined by "\"), one entry per string value. Paths and names match without regard
// to case. The whole store is held in memory; every change is written through at once, made on the
// file as it is at that moment under a lock file, so programs that share the file (the launcher and
// the program) keep each other's values: only the keys a change touches change.
#include "platform/IniFile.h"

#include <QAtomicInteger>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace Platform {

enum class RegRoot { CurrentUser, Machine };

class Registry {
public:
    /// userFile is created on the first write; machineFile may be missing (an installation without it).
    Registry(QString userFile, QString machineFile);

    bool keyExists(RegRoot root, const QString& path) const;
    /// Creates the key and its parents in the user part; the machine part refuses (false).
    bool createKey(RegRoot root, const QString& path);
    std::optional<QString> value(RegRoot root, const QString& path, const QString& name) const;
    /// False when the key is missing, the root is read-only or the file cannot be written.
    bool setValue(RegRoot root, const QString& path, const QString& name, const QString& value);
    /// Creates the key when missing and sets every value, in one write of the file.
    bool setValues(RegRoot root, const QString& path, const QList<std::pair<QString, QString>>& values);
    bool deleteValue(RegRoot root, const QString& path, const QString& name);
    /// Removes the key with its sub-keys.
    bool deleteKey(RegRoot root, const QString& path);
    /// Names of the direct sub-keys, in the order they were first created.
    QStringList subKeys(RegRoot root, const QString& path) const;
    QStringList valueNames(RegRoot root, const QString& path) const;

    /// Until writeHeldChanges(), while the user's file does not exist yet (a fresh home), changes
    /// are kept in memory only: the first window need not wait for the disk. Where the file exists,
    /// changes are written through as always.
    void holdFirstWrite();
    /// Ends the hold: what was held is written in one write, merged under the lock with what another
    /// program wrote meanwhile. False (with lastError()) when that write fails; the values then
    /// still hold for the rest of this run.
    bool writeHeldChanges();

    QString lastError() const;
    /// What the person should be told once about the user's file, then empty: set when a damaged
    /// file (see IniFile::damage; for this file, text that is not UTF-8 too) was kept aside, under
    /// a name that says so beside it, before the first write over it. A damaged file that cannot be
    /// kept aside is not written over (the write fails, the values hold for this run).
    QString takeNotice();
    /// False while the user's file exists but could not be read when last loaded: its values then
    /// read as missing, which must not pass for "no value".
    bool userPartReadable() const;
    /// Changes with every write, so callers may cache what they read.
    quint64 generation() const { return m_generation.loadRelaxed(); }
    /// Distinct for every store made in this run (a new store may reuse an old one's address).
    quint64 instanceId() const { return m_instanceId; }
    QString userFile() const { return m_user.path(); }
    /// The installation's file (may not exist).
    QString machineFile() const { return m_machine.path(); }

    /// "SoftWare\\A\\B\\" -> "SoftWare\\A\\B": one form for every path.
    static QString normalizePath(const QString& path);

    /// Escaping used for values in the file, so any text (leading spaces, line breaks) comes back whole.
    static QString encodeValue(const QString& v);
    static QString decodeValue(const QString& raw);

private:
    IniFile& part(RegRoot root) { return root == RegRoot::Machine ? m_machine : m_user; }
    const IniFile& part(RegRoot root) const { return root == RegRoot::Machine ? m_machine : m_user; }
    /// Re-reads the user file under its lock, applies `change` (false: nothing to write) and writes
    /// it back; the held copy becomes the file as written.
    bool commit(const std::function<bool(IniFile&)>& change);

    /// What tells one version of the user file from another without reading it.
    struct FileStamp {
        bool exists = false;
        qint64 device = 0, inode = 0, size = 0, modifiedNs = 0;
        bool operator==(const FileStamp&) const = default;
    };
    static FileStamp stampOf(const QString& path);

    mutable QMutex m_mutex;
    IniFile m_user;
    /// The user file as m_user last read or wrote it; unset when m_user may differ from the file.
    std::optional<FileStamp> m_userStamp;
    IniFile m_machine;
    IniFile::LoadStatus m_userStatus = IniFile::LoadStatus::Missing;
    /// What is wrong with the user file as last read; empty when it is sound (or was kept aside).
    QString m_userDamage;
    /// The damaged user file last kept aside.
    std::optional<FileStamp> m_keptAside;
    QString m_notice;
    QString m_error;
    QAtomicInteger<quint64> m_generation{1};
    quint64 m_instanceId = 0;
    bool m_holdFirstWrite = false;
    bool m_holding = false; ///< changes were kept back from a file that did not exist
};

/// The process-wide store. Created on first use from the environment (user file under
/// $XDG_CONFIG_HOME/quenda/, machine file beside the executable) unless a test installed its own.
Registry& registry();
void setRegistry(std::unique_ptr<Registry> r);
/// Folder of the executable; tests may point it elsewhere.
QString executableFolder();

} // namespace Platform
