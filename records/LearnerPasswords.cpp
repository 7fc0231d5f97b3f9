#include "records/LearnerPasswords.h"

#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/SystemServices.h"
#include "core/LearnerFolder.h"
#include "platform/IniFile.h"
#include "platform/PersianLetters.h"
#include "platform/Registry.h"
#include "platform/SafeSave.h"
#include "platform/Sodium.h"
#include "records/LearnerFilesLock.h"
#include "records/LearnerList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <optional>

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

struct Store {
    Platform::IniFile ini;
    bool exists = false;
    bool readable = true;
    bool intact = true; ///< the header's count agrees with the learners' sections
};

bool isLearnerSection(const QString& section)
{
    return section.startsWith(kKeyRoot, Qt::CaseInsensitive);
}

int learnerSections(const Platform::IniFile& ini)
{
    int n = 0;
    for (const QString& section : ini.sections())
        n += isLearnerSection(section) ? 1 : 0;
    return n;
}

Store readStore()
{
    Store s;
    const QString path = PasswordStorePath();
    s.ini.setPath(path);
    const QFileInfo info(path);
    if (path.isEmpty() || (!info.exists() && !info.isSymLink()))
        return s;
    s.exists = true;
    QFile f(path);
    if (!info.isFile() || !f.open(QIODevice::ReadOnly)) {
        s.readable = false;
        s.intact = false;
        return s;
    }
    s.ini.parse(QString::fromUtf8(f.readAll()));
    bool ok = false;
    const int count = s.ini.value(kHeader, kCount).value_or(QString()).toInt(&ok);
    // A store is never written without its header: emptied or cut before its end, it is damaged.
    s.intact = ok && count == learnerSections(s.ini);
    // A learner's key made under the other yeh or kaf form of her name (before names had one form)
    // is hers: it takes the stored form, and a hash wins over a damaged entry of the same learner.
    for (const QString& section : s.ini.sections()) {
        const QString stored = Platform::storedLetters(section);
        if (!isLearnerSection(section) || stored == section)
            continue;
        if (!s.ini.hasSection(stored)) {
            s.ini.renameSection(section, stored);
            continue;
        }
        const QString other = s.ini.value(section, kPass).value_or(QString());
        if (!isHash(s.ini.value(stored, kPass).value_or(QString())) && isHash(other))
            s.ini.setValue(stored, kPass, other);
        s.ini.removeSection(section);
    }
    return s;
}

bool writeStore(Store& s, int32_t program)
{
    if (!s.readable)
        return false;
    if (!s.intact) {
        // Learners of the list the damaged store says nothing of may have been guarded: they stay
        // guarded, by a damaged entry, rather than open with the empty password once it is mended.
        for (const QString& name : Records::ReadUsersFile().names) {
            if (!Records::IsUsableLearnerName(name)
                || name.trimmed().compare(Records::DefaultLearner, Qt::CaseInsensitive) == 0)
                continue;
            const QString key = UserPasswordKey(program, name);
            if (!s.ini.hasSection(key))
                s.ini.setValue(key, kPass, QString());
        }
    }
    s.ini.setValue(kHeader, kCount, QString::number(learnerSections(s.ini)));
    const QString path = PasswordStorePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!Platform::writeFileAtomically(path, s.ini.toText().toUtf8()))
        return false;
    s.exists = true;
    s.intact = true;
    return true;
}

Store freshStore()
{
    Store s;
    s.ini.setPath(PasswordStorePath());
    s.ini.setValue(kHeader, kCount, QStringLiteral("0"));
    return s;
}

bool onTheList(const QString& name)
{
    const QString want = name.trimmed();
    for (const QString& listed : Records::ReadUsersFile().names)
        if (Platform::samePersianName(listed.trimmed(), want))
            return true;
    return false;
}

/// The learner's standing and, when guarded by a readable hash, the hash.
Guard resolve(int32_t program, const QString& name, QString* hash)
{
    const QString key = UserPasswordKey(program, name);
    Store store = readStore();
    if (!store.readable)
        return Guard::Unreadable;
    if (store.ini.hasSection(key)) {
        const QString value = store.ini.value(key, kPass).value_or(QString());
        if (!isHash(value))
            return Guard::Damaged;
        if (hash)
            *hash = value;
        return Guard::Hash;
    }
    // Not in the store: a value this account's settings still hold is moved into it, once (it may
    // stand under the name as typed, in the Persian letters).
    QString legacyKey = key;
    LegacyValue legacy = readLegacy(key);
    if (legacy.readable && (!legacy.value || legacy.value->isEmpty()) && Platform::persianLetters(key) != key) {
        const LegacyValue typed = readLegacy(Platform::persianLetters(key));
        if (typed.value && !typed.value->isEmpty()) {
            legacy = typed;
            legacyKey = Platform::persianLetters(key);
        }
    }
    if (legacy.value && !legacy.value->isEmpty()) {
        // A hash cut short is no password to take over.
        if (legacy.value->startsWith(QStringLiteral("$argon2"), Qt::CaseInsensitive) && !isHash(*legacy.value))
            return Guard::Damaged;
        const std::optional<QString> taken = isHash(*legacy.value) ? legacy.value : hashOf(*legacy.value);
        if (!taken)
            return Guard::Damaged;
        // The store is changed as it is now: another copy of the program may have written it.
        const Records::LearnerFilesLock lock;
        if (lock.held()) {
            store = readStore();
            if (store.readable && !store.ini.hasSection(key)) {
                if (!store.exists)
                    store = freshStore();
                store.ini.setValue(key, kPass, *taken);
                if (writeStore(store, program))
                    forgetLegacy(legacyKey);
            }
        }
        if (hash)
            *hash = *taken;
        return Guard::Hash;
    }
    // A store cut short may have lost the entry of a learner of the list; a name the list does
    // not hold was never guarded by it.
    if (!store.intact && onTheList(name))
        return Guard::Damaged;
    // A settings file that cannot be read may still hold this learner's older password.
    if (!legacy.readable)
        return Guard::Unreadable;
    return Guard::Open;
}

} // namespace

QString PasswordLibraryProblem()
{
    QString why;
    Platform::sodium(&why);
    return why;
}

QString UserPasswordKey(int32_t program, const QString& name)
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

Guard UserGuard(int32_t program, const QString& name)
{
    return resolve(program, name, nullptr);
}

bool HasUserPassword(int32_t program, const QString& name)
{
    return UserGuard(program, name) != Guard::Open;
}

PasswordCheck CheckUserPassword(int32_t program, const QString& name, const QString& typed)
{
    QString stored;
    switch (resolve(program, name, &stored)) {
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

bool SaveUserPassword(int32_t program, const QString& name, const QString& password)
{
    const std::optional<QString> hash = hashOf(password);
    if (!hash)
        return false;
    // Read and written under the lock, so a password another copy of the program stored meanwhile stays.
    const Records::LearnerFilesLock lock;
    if (!lock.held())
        return false;
    Store store = readStore();
    if (!store.readable)
        return false;
    if (!store.exists)
        store = freshStore();
    const QString key = UserPasswordKey(program, name);
    store.ini.setValue(key, kPass, *hash);
    if (!writeStore(store, program))
        return false;
    // An older value in this account's settings is the learner's no longer.
    forgetLegacy(key);
    return true;
}

} // namespace Lock
