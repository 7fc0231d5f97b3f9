#include "records/LearnerPasswords.h"

#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/SystemServices.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "platform/Sodium.h"

#include <optional>

namespace Lock {
namespace {

const QString kPass = QStringLiteral("Pass");

struct StoredValue {
    std::optional<QString> value;
    bool readable = true;
};

StoredValue readStored(const QString& key)
{
    StoredValue v;
    const ProgramState& s = programState();
    if (s.PortableMode) {
        Platform::IniFile ini(s.PortableIniPath);
        const Platform::IniFile::LoadStatus status = ini.load();
        if (status == Platform::IniFile::LoadStatus::Unreadable) {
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

bool writeStored(const QString& key, const QString& value)
{
    const ProgramState& s = programState();
    if (s.PortableMode)
        return basCommon::WriteIniValue(s.PortableIniPath, QStringLiteral("HKEY_CURRENT_USER") + key, kPass, value);
    Platform::Registry& r = Platform::registry();
    return r.createKey(Platform::RegRoot::CurrentUser, key)
           && r.setValue(Platform::RegRoot::CurrentUser, key, kPass, value);
}

bool isHash(const QString& value)
{
    return value.startsWith(QStringLiteral("$argon2id$"));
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

} // namespace

QString PasswordLibraryProblem()
{
    QString why;
    Platform::sodium(&why);
    return why;
}

QString UserPasswordKey(int32_t program, const QString& name)
{
    return ProgramKeyName(program) + name.trimmed();
}

bool HasUserPassword(int32_t program, const QString& name)
{
    const StoredValue v = readStored(UserPasswordKey(program, name));
    return !v.readable || (v.value && !v.value->isEmpty());
}

PasswordCheck CheckUserPassword(int32_t program, const QString& name, const QString& typed)
{
    const QString key = UserPasswordKey(program, name);
    const StoredValue v = readStored(key);
    if (!v.readable)
        return PasswordCheck::Unreadable;
    const QString stored = v.value.value_or(QString());
    if (isHash(stored)) {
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
    // No value or a plain one left by an older installation: compared as it stands, then hashed.
    if (stored != typed)
        return PasswordCheck::NoMatch;
    if (v.value)
        SaveUserPassword(program, name, typed);
    return PasswordCheck::Match;
}

bool SaveUserPassword(int32_t program, const QString& name, const QString& password)
{
    const std::optional<QString> hash = hashOf(password);
    return hash && writeStored(UserPasswordKey(program, name), *hash);
}

} // namespace Lock
