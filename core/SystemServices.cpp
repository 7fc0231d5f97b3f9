/*
 * Registry calls turn a numeric handle into a root and path through g_keys and pass those on to
 * the registry store, while INI calls work on documents kept per resolved path in g_ini. Each
 * table has its own mutex: lookup and remember lock g_keysMutex themselves, but cachedIni relies
 * on its caller already holding g_iniMutex. A handle from an open or create call stays in the
 * table until RegCloseKeyHandle drops it. The remaining functions keep no state here and ask the
 * platform layer, Qt or the system at each call.
 */
#include "core/SystemServices.h"
#include "core/ErrorReport.h"
#include "core/ProgramState.h"
#include "platform/Drives.h"
#include "platform/IniFile.h"
#include "platform/PathResolver.h"
#include "platform/Registry.h"
#include "platform/SharedFolder.h"
#include "platform/TempFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QLineEdit>
#include <QMutex>
#include <QMutexLocker>
#include <QScreen>
#include <ifaddrs.h>
#include <map>
#include <net/if.h>
#include <sys/socket.h>
#include <utility>
#include <fcntl.h>
#include <unistd.h>

using Platform::RegRoot;

namespace Module1 {
namespace {

// What a handle stands for. The path is relative to the root, and an empty path is the root
// itself.
struct OpenKey {
    RegRoot root;
    QString path;
};

QMutex g_keysMutex;
std::map<HKEY, OpenKey> g_keys;
// Handles only count up, so a closed one is not handed out again, and 0 stays free to mean "no
// key".
HKEY g_nextKey = 0x1000;

// The predefined keys are answered without the table or its lock. Other handles give a copy of the
// entry, so the caller can go on using it after the lock is released, even if the handle is closed
// meanwhile.
std::optional<OpenKey> lookup(HKEY key)
{
    if (key == HKEY_CURRENT_USER)
        return OpenKey{RegRoot::CurrentUser, QString()};
    // Both keys share the machine root with an empty path, so the same sub-path under either one
    // reaches the same key.
    if (key == HKEY_LOCAL_MACHINE || key == HKEY_CLASSES_ROOT)
        return OpenKey{RegRoot::Machine, QString()};
    QMutexLocker lock(&g_keysMutex);
    auto it = g_keys.find(key);
    if (it == g_keys.end())
        return std::nullopt;
    return it->second;
}

HKEY remember(const OpenKey& k)
{
    QMutexLocker lock(&g_keysMutex);
    const HKEY h = g_nextKey++;
    g_keys.emplace(h, k);
    return h;
}

// The separator goes in only between two non-empty parts: "A" and "B" are normalized as "A\B", but
// an empty first part must not leave a backslash in front.
QString join(const QString& a, const QString& b)
{
    if (a.isEmpty())
        return Platform::Registry::normalizePath(b);
    if (b.isEmpty())
        return Platform::Registry::normalizePath(a);
    return Platform::Registry::normalizePath(a + u'\\' + b);
}

} // namespace

bool RegOpenKeyPath(HKEY root, const QString& subKey, HKEY& key)
{
    const auto r = lookup(root);
    if (!r)
        return false;
    const QString path = join(r->path, subKey);
    // A missing key gets no handle, and the caller's key variable keeps its old value.
    if (!Platform::registry().keyExists(r->root, path))
        return false;
    key = remember({r->root, path});
    return true;
}

bool RegCreateKeyPath(HKEY root, const QString& path, const QString& subPath, HKEY& key)
{
    if (path.isEmpty())
        return false;
    const auto r = lookup(root);
    if (!r)
        return false;
    QString sub = subPath;
    // One leading backslash is dropped because the join below adds its own: path "A" with subPath
    // "\B" gives "A\B", not a doubled separator.
    if (sub.startsWith(u'\\'))
        sub.remove(0, 1);
    const QString full = join(r->path, sub.isEmpty() ? path : path + u'\\' + sub);
    if (!Platform::registry().createKey(r->root, full))
        return false;
    key = remember({r->root, full});
    return true;
}

bool RegQueryString(HKEY key, const QString& name, QString& text)
{
    const auto k = lookup(key);
    if (!k)
        return false;
    const auto v = Platform::registry().value(k->root, k->path, name);
    if (!v)
        return false;
    // The text ends at the first NUL, as it would for a reader of C strings: "abc", NUL, "def"
    // comes back as "abc".
    const int nul = v->indexOf(QChar(0));
    text = nul < 0 ? *v : v->left(nul);
    return true;
}

bool RegSetString(HKEY key, const QString& name, const QString& text)
{
    if (key == 0)
        return false;
    const auto k = lookup(key);
    if (!k)
        return false;
    return Platform::registry().setValue(k->root, k->path, name, text);
}

// An unknown handle and a negative index give the same answer as the end of the list, so a loop
// that counts up until a non-zero result stops in these cases too. The sub-keys are listed afresh
// at each call; adding or removing some during such a loop can shift the indexes.
long RegEnumSubKey(HKEY key, int index, QString& name)
{
    constexpr long kNoMoreItems = 259;
    const auto k = lookup(key);
    if (!k || index < 0)
        return kNoMoreItems;
    const QStringList subs = Platform::registry().subKeys(k->root, k->path);
    if (index >= subs.size())
        return kNoMoreItems;
    name = subs[index].left(300);
    return 0;
}

// Predefined keys were never put in the table, so closing one succeeds and changes nothing.
// Closing another handle a second time gives false.
bool RegCloseKeyHandle(HKEY key)
{
    if (key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE || key == HKEY_CLASSES_ROOT)
        return true;
    QMutexLocker lock(&g_keysMutex);
    return g_keys.erase(key) > 0;
}

// Only the parts both versions have are compared, from the left, and the first difference decides.
// "7.10" against "7.9" gives 1, because 10 is greater than 9 as a number; "9.0" against "9.0.1"
// gives 0, because the third part has no counterpart.
int FileVersionCompare(QString& version1, QString& version2)
{
    if (!version1.endsWith(u'.'))
        version1 += u'.';
    if (!version2.endsWith(u'.'))
        version2 += u'.';
    // Parts are read as numbers (a leading run of digits; none counts as 0), wider than 16 bits so
    // that a large build number still compares as a number.
    auto partValue = [](QStringView part) -> qint64 {
        qint64 v = 0;
        for (QChar c : part) {
            // isDigit also accepts the digits of other scripts; the second test keeps to '0' to
            // '9', which the subtraction below needs.
            if (!c.isDigit() || c.unicode() > u'9')
                break;
            v = v * 10 + (c.unicode() - u'0');
            // Stopping just past 2^40 keeps the multiplication far from overflowing, however long
            // the run of digits is.
            if (v > (qint64(1) << 40))
                break;
        }
        return v;
    };
    const QStringList a = version1.split(u'.');
    const QStringList b = version2.split(u'.');
    // Both end in "."; the empty last element is not a part.
    const qsizetype n = std::min(a.size(), b.size()) - 1;
    for (qsizetype i = 0; i < n; ++i) {
        const qint64 x = partValue(a[i]);
        const qint64 y = partValue(b[i]);
        if (x != y)
            return x > y ? 1 : -1;
    }
    return 0;
}

void CheckMediaPlayerVersion() {}

} // namespace Module1

namespace basCommon {
namespace {

// One INI file in memory, with the time and size the disk file had when the two were last in step.
// A size of -1 stands for a file that does not exist.
struct CachedIni {
    QDateTime modified;
    qint64 size = -1;
    Platform::IniFile file;
    bool damageKept = false; ///< the damaged file on disk has been kept aside
};

QMutex g_iniMutex;
QHash<QString, CachedIni> g_ini;
QString g_iniNotice; ///< what to tell once of a damaged INI file kept aside

// The cached document of the file, reloaded when the file changed on disk.
CachedIni& cachedIni(const QString& path)
{
    const QFileInfo fi(path);
    // A first request creates an empty entry here; its path differs from the one asked for, which
    // forces the load below. The returned reference points into the hash, so it is good only while
    // the mutex is held and no other entry is added.
    CachedIni& c = g_ini[path];
    const QDateTime m = fi.exists() ? fi.lastModified() : QDateTime();
    const qint64 s = fi.exists() ? fi.size() : -1;
    if (c.file.path() != path || c.modified != m || c.size != s) {
        c.file.setPath(path);
        c.file.load();
        c.damageKept = false;
        c.modified = m;
        c.size = s;
    }
    return c;
}

// Only the space character is removed; tabs and line ends stay.
QString trimmedRight(const QString& s)
{
    int end = s.size();
    while (end > 0 && s[end - 1] == u' ')
        --end;
    return s.left(end);
}

// Takes the first matching CD-ROM in the provider's order and sets driveRoot only then. With
// prefix, "disc" matches a volume labelled "DISC2"; without it, only "DISC" in any letter case. An
// empty label with prefix matches the first CD-ROM there is.
bool findDrive(const QString& label, QString& driveRoot, bool prefix)
{
    const QString want = label.toUpper();
    for (const Platform::DriveInfo& d : Platform::driveProvider().drives()) {
        const QString root = d.root.toLower();
        if (root == u"a:\\" || root == u"b:\\")
            continue;
        if (d.type != Platform::DriveType::CdRom)
            continue;
        const QString have = d.label.section(QChar(0), 0, 0).toUpper();
        if (prefix ? have.left(want.size()) == want : have == want) {
            driveRoot = d.root;
            return true;
        }
    }
    return false;
}

} // namespace

QString ReadIniValue(const QString& iniPath, const QString& section, const QString& key)
{
    QMutexLocker lock(&g_iniMutex);
    const QString path = Platform::resolvePath(iniPath);
    const auto v = cachedIni(path).file.value(section, key);
    if (!v)
        return QString();
    // The cut to 254 comes before the NUL and the trailing spaces are dealt with, so text beyond
    // that limit never moves into the result.
    QString text = v->left(254);
    const int nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);
    return trimmedRight(text);
}

QString TakeIniFileNotice()
{
    QMutexLocker lock(&g_iniMutex);
    // Reading and clearing happen under one lock, so a notice is handed out a single time.
    return std::exchange(g_iniNotice, QString());
}

bool WriteIniValue(const QString& iniPath, const QString& section, const QString& key,
                   const QString& value, QString* error)
{
    QMutexLocker lock(&g_iniMutex);
    const QString path = Platform::resolvePath(iniPath);
    CachedIni& c = cachedIni(path);
    // A damaged file is kept before it is written over, and only the sound lines go on.
    if (!c.file.damage().isEmpty() && QFileInfo::exists(path)) {
        // The flag spares later writes another copy of the same damage; cachedIni clears it when
        // it reloads a file that changed on disk.
        if (!c.damageKept) {
            QString why;
            const QString kept = Platform::keepDamagedFileAside(path, &why);
            if (kept.isEmpty()) {
                if (error)
                    *error = why;
                // Giving up here leaves the damaged file as it was, since nothing has been written
                // yet.
                return false;
            }
            c.damageKept = true;
            g_iniNotice = Platform::damagedFileKeptNotice(path, c.file.damage(), kept);
        }
        c.file.removeDamagedLines();
    }
    c.file.setValue(section, key, value);
    const bool ok = c.file.save();
    if (!ok) {
        if (error)
            *error = c.file.errorString();
        c.file.load(); // keep the cache equal to the file
    }
    // The stamp is taken again after the write; otherwise the next cachedIni call would take the
    // program's own save for an outside change and reload.
    const QFileInfo fi(path);
    c.modified = fi.exists() ? fi.lastModified() : QDateTime();
    c.size = fi.exists() ? fi.size() : -1;
    return ok;
}

// True means a file that can be opened for reading, not just a name that is present. Quotes and
// one trailing slash are dropped first, so "/" alone becomes empty and gives false.
bool FileExists(const QString& path)
{
    QString p = StripQuotes(path);
    if (p.endsWith(u'\\') || p.endsWith(u'/'))
        p.chop(1);
    if (p.isEmpty())
        return false;
    const QString real = Platform::resolvePath(p);
    // Folders are ruled out beforehand because a read-only open can succeed on a folder too.
    if (QFileInfo(real).isDir())
        return false;
    // Opened as the shared-folder layer opens a file: a pipe never blocks, another user's link in a
    // shared folder is never followed.
    const int fd = Platform::openPlainFile(real, O_RDONLY);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool FolderExists(const QString& path)
{
    const QString p = StripQuotes(path);
    if (p.isEmpty())
        return false;
    const QFileInfo fi(Platform::resolvePath(p));
    // "." and ".." count as entries, so a readable folder always lists something.
    return fi.isDir() && fi.isReadable();
}

// A path that already ends in a slash is left untouched, outer spaces included. Otherwise trailing
// spaces go before the slash is added, so "data  " becomes "data/", and an empty path becomes "/".
void AddBackslash(QString& path)
{
    const QString t = path.trimmed();
    if (!t.endsWith(u'\\') && !t.endsWith(u'/'))
        path = trimmedRight(path) + u'/';
}

QString StripQuotes(const QString& text)
{
    QString t = text.trimmed();
    // The length test keeps a lone quote from counting as both ends of a pair. Only one pair is
    // removed, and spaces inside it stay.
    if (t.size() >= 2 && t.front() == u'"' && t.back() == u'"')
        t = t.mid(1, t.size() - 2);
    return t;
}

QString GetTempFolder()
{
    return Platform::privateTempFolder();
}

QString GetAppDataFolder()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/quenda/");
}

QString GetWindowsFolder()
{
    return QString();
}

QString GetSystemFolder()
{
    return QString();
}

bool FindDriveByLabelPrefix(const QString& label, QString& driveRoot)
{
    return findDrive(label, driveRoot, true);
}

bool FindDriveByLabel(const QString& label, QString& driveRoot)
{
    return findDrive(label, driveRoot, false);
}

int64_t GetDiskFreeSpace(const QString& path)
{
    const qint64 bytes = Platform::driveProvider().freeBytes(Platform::resolvePath(path));
    // Division rounds down, so 3,000,000 free bytes count as 2 megabytes.
    return bytes < 0 ? 0 : bytes / 1048576;
}

bool IsWindowsNT()
{
    return true;
}

} // namespace basCommon

namespace Utils {

// Unlike AddBackslash this trims nothing: spaces at the end stay in front of the added slash.
QString QualifyPath(const QString& path)
{
    if (path.isEmpty())
        return QStringLiteral("/");
    if (path.endsWith(u'/') || path.endsWith(u'\\'))
        return path;
    return path + u'/';
}

void SelectAllText(QLineEdit* box)
{
    if (box)
        box->setSelection(0, box->text().size());
}

} // namespace Utils

namespace Resolution {

void StoreScreenSize()
{
    ProgramState& s = programState();
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the stored width and height keep their earlier values.
    if (!screen)
        return;
    const QSize size = screen->geometry().size();
    s.ScreenWidth = static_cast<int16_t>(size.width());
    s.ScreenHeight = static_cast<int16_t>(size.height());
}

} // namespace Resolution

namespace Module2 {

void RestoreResolution()
{
    const ProgramState& s = programState();
    if (SavedScreenWidth == s.ScreenWidth && SavedScreenHeight == s.ScreenHeight)
        return;
    // A saved size of 0 by 0 is not a display mode; there is nothing to go back to.
}

} // namespace Module2

namespace Internet {

// On failure flags is 0 and connectionName is left as the caller had it.
bool GetConnectionState(int32_t& flags, QString& connectionName)
{
    // A connection is an interface that is up and running, not the loopback, with an address; the
    // first such in the system's order of interfaces names it. Asked of the system directly: the
    // network library is too large to load at every start for this one question.
    constexpr int32_t kConnectionLan = 2;
    flags = 0;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    unsigned firstIndex = 0;
    QString firstName;
    for (const ifaddrs* a = list; a; a = a->ifa_next) {
        // The system lists one entry per address, so an interface can turn up several times or
        // with no address at all; only IPv4 and IPv6 entries count.
        if (!a->ifa_addr || (a->ifa_addr->sa_family != AF_INET && a->ifa_addr->sa_family != AF_INET6) || !a->ifa_name)
            continue;
        const unsigned f = a->ifa_flags;
        if (!(f & IFF_UP) || !(f & IFF_RUNNING) || (f & IFF_LOOPBACK))
            continue;
        const unsigned index = if_nametoindex(a->ifa_name);
        // The lowest interface index wins: a name found at index 3 gives way to a later one at
        // index 2. Index 0 means the look-up failed and never displaces a name already found.
        if (firstName.isEmpty() || (index && index < firstIndex)) {
            firstIndex = index;
            firstName = QString::fromLocal8Bit(a->ifa_name);
        }
    }
    freeifaddrs(list);
    if (firstName.isEmpty())
        return false;
    flags = kConnectionLan;
    connectionName = firstName;
    return true;
}

} // namespace Internet
