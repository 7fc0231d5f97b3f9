#include "records/LearnerPasswords.h"

#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/SystemServices.h"
#include "core/LearnerFolder.h"
#include "platform/JournaledMoves.h"
#include "platform/IniFile.h"
#include "platform/PersianLetters.h"
#include "platform/Registry.h"
#include "platform/SafeSave.h"
#include "platform/SharedFolder.h"
#include "platform/Sodium.h"
#include "records/LearnerFilesLock.h"
#include "records/LearnerList.h"
#include "records/UserAccounts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>

#include <functional>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

namespace Lock {
namespace {

const QString kPass = QStringLiteral("Pass");
const QString kHeader = QStringLiteral("Learner passwords");
const QString kCount = QStringLiteral("Count");
const QString kKeyRoot = QStringLiteral("SoftWare\\QuendaRadarivaProps\\");

// ---- the value an older installation left in the account's settings ----

struct LegacyValue {
    std::optional<QString> value;
    bool readable = true;
};

LegacyValue readLegacy(const QString& key)
{
    LegacyValue v;
    const ProgramState& s = programState();
    if (s.PortableMode) {
        Platform::IniFile ini(s.PortableIniPath);
        if (ini.load() == Platform::IniFile::LoadStatus::Unreadable) {
            v.readable = false;
            return v;
        }
        v.value = ini.value(QStringLiteral("HKEY_CURRENT_USER") + key, kPass);
        return v;
    }
    const Platform::Registry& r = Platform::registry();
    if (!r.userPartReadable()) {
        v.readable = false;
        return v;
    }
    v.value = r.value(Platform::RegRoot::CurrentUser, key, kPass);
    return v;
}

void forgetLegacy(const QString& key)
{
    const ProgramState& s = programState();
    if (s.PortableMode) {
        Platform::IniFile ini(s.PortableIniPath);
        if (ini.load() != Platform::IniFile::LoadStatus::Ok)
            return;
        ini.removeKey(QStringLiteral("HKEY_CURRENT_USER") + key, kPass);
        ini.save();
        return;
    }
    Platform::registry().deleteValue(Platform::RegRoot::CurrentUser, key, kPass);
}

// ---- hashes ----

bool isHash(const QString& value)
{
    // libsodium's string form: parameters, 16 bytes of salt and 32 of hash in unpadded base64.
    static const QRegularExpression form(QStringLiteral(
        "^\\$argon2id\\$v=19\\$m=[0-9]{1,10},t=[0-9]{1,10},p=[0-9]{1,3}\\$[A-Za-z0-9+/]{22}\\$[A-Za-z0-9+/]{43}$"));
    return form.match(value).hasMatch();
}

std::optional<QString> hashOf(const QString& password)
{
    const Platform::SodiumLibrary* na = Platform::sodium();
    if (!na)
        return std::nullopt;
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (na->crypto_pwhash_str_alg(out, utf8.constData(), quint64(utf8.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                  crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        return std::nullopt;
    return QString::fromLatin1(out);
}

// ---- the store beside the list ----

const QString kLearnerRoot = QStringLiteral("Learner\\");

struct Store {
    Platform::IniFile ini;
    bool exists = false;
    bool readable = true;
    bool intact = true; ///< the header's count agrees with the learners' sections
};

bool isLearnerSection(const QString& section)
{
    return section.startsWith(kLearnerRoot, Qt::CaseInsensitive) || section.startsWith(kKeyRoot, Qt::CaseInsensitive);
}

int learnerSections(const Platform::IniFile& ini)
{
    int n = 0;
    for (const QString& section : ini.sections())
        n += isLearnerSection(section) ? 1 : 0;
    return n;
}

bool isDefault(const QString& name)
{
    return name.trimmed().compare(Records::DefaultLearner, Qt::CaseInsensitive) == 0;
}

/// The learner's own section as the store spells it, or empty.
QString learnerSection(const Platform::IniFile& ini, const QString& name)
{
    const QString want = name.trimmed();
    for (const QString& section : ini.sections())
        if (section.startsWith(kLearnerRoot, Qt::CaseInsensitive)
            && Platform::sameStoredName(QStringView(section).mid(kLearnerRoot.size()), want))
            return section;
    return QString();
}

/// The older per-pack sections of the learner's name, the running program's first.
QStringList packSections(const Platform::IniFile& ini, const QString& name)
{
    const QString want = name.trimmed();
    const QString running = PackPasswordKey(programState().EditionNumber, name);
    QStringList found;
    for (const QString& section : ini.sections()) {
        if (!section.startsWith(kKeyRoot, Qt::CaseInsensitive))
            continue;
        const qsizetype cut = section.indexOf(u'\\', kKeyRoot.size());
        if (cut < 0 || !Platform::sameStoredName(QStringView(section).mid(cut + 1), want))
            continue;
        if (section.compare(running, Qt::CaseInsensitive) == 0)
            found.prepend(section);
        else
            found.append(section);
    }
    return found;
}

} // namespace

QString PasswordStoreLeftAlone()
{
    const QString path = PasswordStorePath();
    if (path.isEmpty())
        return QString();
    // (A folder at its name is merely unreadable: nobody's door to anything.)
    const Platform::PathTrust trust = Platform::pathTrust(path);
    if (trust == Platform::PathTrust::NotPlainFile && QFileInfo(path).isDir())
        return QString();
    return Platform::leftAloneReason(trust);
}

QString PasswordStoreLeftAloneText()
{
    const QString leftAlone = PasswordStoreLeftAlone();
    if (leftAlone.isEmpty())
        return QString();
    return QStringLiteral("The learners' password store %1 was left alone: %2.")
        .arg(Records::FileInWords(PasswordStorePath()), leftAlone);
}

namespace {

Store readStore()
{
    Store s;
    const QString path = PasswordStorePath();
    s.ini.setPath(path);
    const QFileInfo info(path);
    if (path.isEmpty() || (!info.exists() && !info.isSymLink()))
        return s;
    s.exists = true;
    // Only a plain file, never waited on, never through another user's link (SharedFolder.h).
    QByteArray bytes;
    if (!Platform::readPlainFile(path, &bytes)) {
        s.readable = false;
        s.intact = false;
        return s;
    }
    s.ini.parse(QString::fromUtf8(bytes));
    bool ok = false;
    const int count = s.ini.value(kHeader, kCount).value_or(QString()).toInt(&ok);
    // A store is never written without its header: emptied or cut before its end, it is damaged.
    s.intact = ok && count == learnerSections(s.ini);
    return s;
}

bool marked(const QString& name);

/// Every change of the store: read afresh, changed, written whole. A damaged store keeps the
/// learners of the list it says nothing of guarded, by a damaged entry, rather than open with the
/// empty password once it is mended (those whose folders say they are guarded: the others never
/// were). False (nothing written) when it cannot be read or written.
bool changeStore(const std::function<void(Platform::IniFile&)>& change)
{
    // Read and written under the lock, so a password another copy of the program stored meanwhile stays.
    const Records::LearnerFilesLock lock;
    if (!lock.held())
        return false;
    Store s = readStore();
    if (!s.readable)
        return false;
    if (!s.exists) {
        s.ini.setValue(kHeader, kCount, QStringLiteral("0"));
    } else if (!s.intact) {
        for (const QString& name : Records::ReadUsersFile().names) {
            if (!Records::IsUsableLearnerName(name) || isDefault(name) || !marked(name))
                continue;
            if (learnerSection(s.ini, name).isEmpty() && packSections(s.ini, name).isEmpty())
                s.ini.setValue(UserPasswordKey(name), kPass, QString());
        }
    }
    change(s.ini);
    s.ini.setValue(kHeader, kCount, QString::number(learnerSections(s.ini)));
    const QString path = PasswordStorePath();
    if (path.isEmpty())
        return false;
    Platform::makeFolders(QFileInfo(path).absolutePath());
    return Platform::writeFileAtomically(path, s.ini.toText().toUtf8());
}

// ---- the mark in the learner's folder ----

QString markPath(const QString& name)
{
    const QString folder = Records::LearnerFolderPath(name);
    return folder.isEmpty() ? QString() : folder + u'/' + Records::GuardMarkName;
}

bool marked(const QString& name)
{
    // Another user's link or a pipe at the mark's name is none: nobody else makes a learner guarded.
    const QString path = markPath(name);
    return !path.isEmpty() && Platform::isPlainFile(path);
}

/// Marks the learner's folder, where it exists, as guarded. Her folder is held from the look to the
/// write: a folder swapped in at her name meanwhile is not marked, and whatever stands at the mark's
/// name (hers, another user's link, a pipe) is left as it is (GuardMarkLeftAloneText says the last two).
void mark(const QString& name)
{
    const QString folder = Records::LearnerFolderPath(name);
    if (folder.isEmpty())
        return;
    const int held = Platform::openTrustedFolder(folder);
    if (held < 0)
        return;
    const auto closeFolder = qScopeGuard([held] { ::close(held); });
    // A folder in the middle of a restore takes nothing until it is finished: the mark follows later.
    if (Platform::hasUnfinishedMoves(folder))
        return;
    const QByteArray leaf = QFile::encodeName(Records::GuardMarkName);
    const int fd = ::openat(held, leaf.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                            Platform::newFileMode());
    if (fd < 0)
        return;
    const QByteArray text = QByteArrayLiteral(
        "This learner has a password, kept in \"UsersPass.inf\" beside \"Users.inf\" or in \"UserAccount.inf\".\r\n");
    // Only the mark's being there counts; a write cut short leaves a mark all the same.
    [[maybe_unused]] const ssize_t written = ::write(fd, text.constData(), size_t(text.size()));
    ::fsync(fd);
    ::close(fd);
}

/// Makes the hash the learner's own: her older per-pack entries go, and her folder is marked.
bool takeOver(const QString& name, const QString& hash)
{
    const bool saved = changeStore([&](Platform::IniFile& ini) {
        // Another copy of the program may have taken her over meanwhile: its entry holds.
        if (learnerSection(ini, name).isEmpty())
            ini.setValue(UserPasswordKey(name), kPass, hash);
        for (const QString& older : packSections(ini, name))
            ini.removeSection(older);
    });
    mark(name);
    return saved;
}

/// Her entries leave the store and her older values this account's settings; with `dropMark` her
/// folder's mark goes too. False when the store cannot be read or written.
bool forgetGuard(const QString& name, bool dropMark)
{
    const Store store = readStore();
    if (!store.readable)
        return false;
    if (store.exists && (!learnerSection(store.ini, name).isEmpty() || !packSections(store.ini, name).isEmpty())) {
        const bool saved = changeStore([&](Platform::IniFile& ini) {
            for (QString own = learnerSection(ini, name); !own.isEmpty(); own = learnerSection(ini, name))
                ini.removeSection(own);
            for (const QString& older : packSections(ini, name))
                ini.removeSection(older);
        });
        if (!saved)
            return false;
    }
    forgetLegacy(PackPasswordKey(programState().EditionNumber, name));
    if (const QString path = markPath(name); dropMark && !path.isEmpty() && QFileInfo::exists(path))
        return Platform::removeFile(path);
    return true;
}

/// True when the hash is that of the empty password, which guards nothing. Without the library
/// nothing can be told (the check that follows says so).
bool emptyPasswordHash(const QString& hash)
{
    // A check costs a moment of Argon2id: a hash found to be another password's is noted.
    static QSet<QString> others;
    if (others.contains(hash))
        return false;
    const Platform::SodiumLibrary* na = Platform::sodium();
    if (!na)
        return false;
    const QByteArray h8 = hash.toLatin1();
    if (na->crypto_pwhash_str_verify(h8.constData(), "", 0) == 0)
        return true;
    others.insert(hash);
    return false;
}

/// The learner's standing and, when guarded by a readable hash, the hash.
Guard resolveStored(const QString& name, QString* hash)
{
    if (isDefault(name))
        return Guard::Open;
    Store store = readStore();
    if (!store.readable)
        return Guard::Unreadable;
    const QString own = learnerSection(store.ini, name);
    const QString ownValue = own.isEmpty() ? QString() : store.ini.value(own, kPass).value_or(QString());
    // An empty entry says only that a damaged store did not know her: her folder's mark tells.
    if (!own.isEmpty() && (!ownValue.isEmpty() || marked(name))) {
        if (!isHash(ownValue))
            return Guard::Damaged;
        // A guard the store knew before her folder carried its mark: the mark now follows.
        mark(name);
        if (hash)
            *hash = ownValue;
        return Guard::Hash;
    }
    // An entry an older store kept for one pack guards her in every pack from now on.
    if (const QStringList older = packSections(store.ini, name); !older.isEmpty()) {
        const QString value = store.ini.value(older.first(), kPass).value_or(QString());
        if (!isHash(value))
            return Guard::Damaged;
        takeOver(name, value);
        if (hash)
            *hash = value;
        return Guard::Hash;
    }
    // Not in the store: a value this account's settings still hold is moved into it, once (it may
    // stand under the name as typed, in the Persian letters).
    QString key = PackPasswordKey(programState().EditionNumber, name);
    LegacyValue legacy = readLegacy(key);
    if (legacy.readable && (!legacy.value || legacy.value->isEmpty()) && Platform::shownName(key) != key) {
        const LegacyValue typed = readLegacy(Platform::shownName(key));
        if (typed.value && !typed.value->isEmpty()) {
            legacy = typed;
            key = Platform::shownName(key);
        }
    }
    if (legacy.value && !legacy.value->isEmpty()) {
        // A hash cut short is no password to take over.
        if (legacy.value->startsWith(QStringLiteral("$argon2"), Qt::CaseInsensitive) && !isHash(*legacy.value))
            return Guard::Damaged;
        const std::optional<QString> taken = isHash(*legacy.value) ? legacy.value : hashOf(*legacy.value);
        if (!taken)
            return Guard::Damaged;
        if (takeOver(name, *taken))
            forgetLegacy(key);
        if (hash)
            *hash = *taken;
        return Guard::Hash;
    }
    // Her folder says she is guarded: a store that lost her (deleted, emptied, cut short) has
    // lost her hash, not her guard. An account of her name keeps her password instead of the store;
    // an account file that lost her has lost it the same way.
    // A learner whose folder carries no mark was never guarded, whatever the store lost.
    if (marked(name))
        return Records::AccountGuardOf(name) == Records::AccountGuard::Guarded ? Guard::Open : Guard::Damaged;
    // A settings file that cannot be read may still hold this learner's older password.
    if (!legacy.readable)
        return Guard::Unreadable;
    return Guard::Open;
}

Guard resolve(const QString& name, QString* hash)
{
    QString stored;
    const Guard guard = resolveStored(name, &stored);
    if (guard == Guard::Hash && emptyPasswordHash(stored)) {
        // A learner made with the empty password has none: her entry goes, and her folder's mark
        // with it (unless an account of her name made it), so a store lost later leaves her open.
        forgetGuard(name, Records::AccountGuardOf(name) == Records::AccountGuard::Open);
        return Guard::Open;
    }
    if (hash)
        *hash = stored;
    return guard;
}

} // namespace

QString PasswordLibraryProblem()
{
    QString why;
    Platform::sodium(&why);
    return why;
}

QString UserPasswordKey(const QString& name)
{
    return kLearnerRoot + Module1::LearnerName(name);
}

QString PackPasswordKey(int32_t program, const QString& name)
{
    return ProgramKeyName(program) + Module1::LearnerName(name);
}

QString PasswordStorePath()
{
    const QString list = Records::UsersFilePath();
    if (list.isEmpty())
        return QString();
    return QFileInfo(list).absolutePath() + QStringLiteral("/UsersPass.inf");
}

Guard UserGuard(const QString& name)
{
    return resolve(name, nullptr);
}

bool HasUserPassword(const QString& name)
{
    return UserGuard(name) != Guard::Open;
}

PasswordCheck CheckUserPassword(const QString& name, const QString& typed)
{
    QString stored;
    switch (resolve(name, &stored)) {
    case Guard::Unreadable: return PasswordCheck::Unreadable;
    case Guard::Damaged: return PasswordCheck::Damaged;
    case Guard::Open: return typed.isEmpty() ? PasswordCheck::Match : PasswordCheck::NoMatch;
    case Guard::Hash: break;
    }
    // Without the library nothing can be compared: never a match.
    const Platform::SodiumLibrary* na = Platform::sodium();
    if (!na)
        return PasswordCheck::NoHasher;
    const QByteArray s8 = stored.toLatin1();
    const QByteArray t8 = typed.toUtf8();
    return na->crypto_pwhash_str_verify(s8.constData(), t8.constData(), quint64(t8.size())) == 0
               ? PasswordCheck::Match
               : PasswordCheck::NoMatch;
}

bool SaveUserPassword(const QString& name, const QString& password)
{
    if (password.isEmpty())
        return forgetGuard(name, Records::AccountGuardOf(name) == Records::AccountGuard::Open);
    const std::optional<QString> hash = hashOf(password);
    if (!hash)
        return false;
    const bool saved = changeStore([&](Platform::IniFile& ini) {
        const QString own = learnerSection(ini, name);
        ini.setValue(own.isEmpty() ? UserPasswordKey(name) : own, kPass, *hash);
        for (const QString& older : packSections(ini, name))
            ini.removeSection(older);
    });
    if (!saved)
        return false;
    mark(name);
    // An older value in this account's settings is the learner's no longer.
    forgetLegacy(PackPasswordKey(programState().EditionNumber, name));
    return true;
}

QString GuardMarkLeftAloneText(const QString& name)
{
    const QString path = isDefault(name) ? QString() : markPath(name);
    if (path.isEmpty())
        return QString();
    const QString why = Platform::leftAloneReason(Platform::pathTrust(path));
    if (why.isEmpty())
        return QString();
    return QStringLiteral("The mark in %1 that says she has a password was left alone: %2.")
        .arg(Records::LearnerFolderInWords(name), why);
}

void MarkGuardedFolder(const QString& name)
{
    if (!isDefault(name))
        mark(name);
}

bool ForgetUserPassword(const QString& name)
{
    return isDefault(name) || forgetGuard(name, true);
}

bool RemovePasswordStoreGuardingNobody()
{
    const Records::LearnerFilesLock lock;
    if (!lock.held())
        return false;
    const Store s = readStore();
    if (!s.exists || !s.readable || !s.intact || learnerSections(s.ini) != 0)
        return false;
    const QString path = PasswordStorePath();
    const QFileInfo info(path);
    // Only the plain file the program writes, never through a link (a link put there meanwhile goes
    // as itself).
    return !path.isEmpty() && !info.isSymLink() && Platform::isPlainFile(path) && Platform::removeFile(path);
}

} // namespace Lock
