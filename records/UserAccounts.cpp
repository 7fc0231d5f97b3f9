#include "records/UserAccounts.h"
#include "records/LearnerFilesLock.h"
#include "records/LearnerList.h"
#include "records/LearnerPasswords.h"
#include "platform/SharedFolder.h"
#include "platform/SafeSave.h"

#include "content/PathManager.h"
#include "platform/CodePage.h"
#include "platform/PersianLetters.h"
#include "platform/Sodium.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <functional>

namespace Records {
namespace {

QByteArray field(const QString& text)
{
    QByteArray b = Platform::toAnsi(text).left(kAccountFieldSize);
    return b.leftJustified(kAccountFieldSize, ' ');
}

QByteArray hashBytes(const QByteArray& password, const QByteArray& salt6)
{
    const Platform::SodiumLibrary* na = Platform::sodium();
    if (!na)
        return QByteArray();
    unsigned char salt[crypto_pwhash_SALTBYTES];
    static const QByteArray label = QByteArrayLiteral("Quenda account");
    const QByteArray saltInput = salt6 + label;
    na->crypto_generichash(salt, sizeof salt, reinterpret_cast<const unsigned char*>(saltInput.constData()),
                           size_t(saltInput.size()), nullptr, 0);
    unsigned char out[16];
    if (na->crypto_pwhash(out, sizeof out, password.constData(), quint64(password.size()), salt,
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                          crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char*>(out), 12);
}

const auto b64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

bool writeWhole(const QString& path, const QByteArray& bytes, QString* error)
{
    Platform::makeFolders(QFileInfo(path).absolutePath());
    QString why;
    if (!Platform::writeFileAtomically(path, bytes, &why)) {
        if (error)
            *error = QStringLiteral("The account file %1 could not be written: %2").arg(FileInWords(path), WhyInWords(why, path));
        return false;
    }
    return true;
}

} // namespace

QList<UserAccountRecord> ParseAccounts(const QByteArray& bytes)
{
    QList<UserAccountRecord> records;
    const qsizetype count = bytes.size() / kAccountRecordSize;
    records.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const char* p = bytes.constData() + i * kAccountRecordSize;
        UserAccountRecord r;
        r.ProgramNumber = qFromLittleEndian<qint16>(p);
        r.UserName = QByteArray(p + 2, kAccountFieldSize);
        r.Password = QByteArray(p + 2 + kAccountFieldSize, kAccountFieldSize);
        records.append(r);
    }
    return records;
}

QByteArray SerializeAccount(const UserAccountRecord& record)
{
    QByteArray out(2, '\0');
    qToLittleEndian<qint16>(record.ProgramNumber, out.data());
    out += record.UserName.left(kAccountFieldSize).leftJustified(kAccountFieldSize, ' ');
    out += record.Password.left(kAccountFieldSize).leftJustified(kAccountFieldSize, ' ');
    return out;
}

QByteArray HashAccountPassword(const QString& password, QByteArray salt6)
{
    const Platform::SodiumLibrary* na = Platform::sodium();
    if (!na)
        return QByteArray();
    if (salt6.size() != 6) {
        salt6.resize(6);
        na->randombytes_buf(salt6.data(), 6);
    }
    const QByteArray hash = hashBytes(password.trimmed().toUtf8(), salt6);
    if (hash.isEmpty())
        return QByteArray();
    return '#' + salt6.toBase64(b64) + hash.toBase64(b64);
}

bool IsHashedAccountField(const QByteArray& field)
{
    if (field.size() != kAccountFieldSize || field[0] != '#')
        return false;
    for (qsizetype i = 1; i < field.size(); ++i) {
        const char c = field[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
            return false;
    }
    return true;
}

QString AccountFilePath()
{
    return Module1::PathManager(QStringLiteral("UserAccount.inf"), false, 0);
}

AccountFile ReadAccountFile()
{
    AccountFile result;
    const QString path = AccountFilePath();
    if (path.isEmpty()) {
        result.readable = false;
        return result;
    }
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return result;
    result.exists = true;
    // Only a plain file, never waited on, never through another user's link (SharedFolder.h).
    QByteArray bytes;
    if (!Platform::readPlainFile(path, &bytes)) {
        result.readable = false;
        return result;
    }
    result.size = bytes.size();
    result.records = ParseAccounts(bytes);
    return result;
}

namespace {

/// The records whose name `named` accepts are tried in order; the first whose field the trimmed
/// password matches ends the search. A plain field that matches is replaced by its hash (the file
/// rewritten whole).
LoginResult matchAccount(const std::function<bool(const QString&)>& named, const QString& password)
{
    AccountFile file = ReadAccountFile();
    if (!file.readable)
        return LoginResult::Unreadable;
    const QString wantPass = password.trimmed();
    for (qsizetype i = 0; i < file.records.size(); ++i) {
        UserAccountRecord& r = file.records[i];
        if (!named(Platform::decodeAnsi(r.UserName).trimmed()))
            continue;
        if (IsHashedAccountField(r.Password)) {
            const QByteArray salt = QByteArray::fromBase64(r.Password.mid(1, 8), b64);
            const QByteArray want = QByteArray::fromBase64(r.Password.mid(9, 16), b64);
            // Without the library nothing can be compared: never a match.
            const Platform::SodiumLibrary* na = Platform::sodium();
            if (!na)
                return LoginResult::NoHasher;
            const QByteArray got = hashBytes(wantPass.toUtf8(), salt);
            if (got.size() == want.size() && na->sodium_memcmp(got.constData(), want.constData(), size_t(got.size())) == 0)
                return LoginResult::Match;
            continue;
        }
        if (Platform::decodeAnsi(r.Password).trimmed() != wantPass)
            continue;
        // A plain password of an older file: it matched, so it is stored as its hash from now on.
        const QByteArray hashed = HashAccountPassword(wantPass);
        const LearnerFilesLock lock;
        if (!hashed.isEmpty() && lock.held()) {
            // Read again under the lock: another copy may have appended meanwhile; the record is
            // replaced only while it still holds the password that matched.
            if (QByteArray bytes; Platform::readPlainFile(AccountFilePath(), &bytes)) {
                const qsizetype at = i * kAccountRecordSize + 2 + kAccountFieldSize;
                if (at + kAccountFieldSize <= bytes.size() && bytes.mid(at, kAccountFieldSize) == r.Password) {
                    bytes.replace(at, kAccountFieldSize, hashed);
                    writeWhole(AccountFilePath(), bytes, nullptr);
                }
            }
        }
        return LoginResult::Match;
    }
    return LoginResult::NoMatch;
}

/// The learner's folder is one for every spelling her folder's name takes as the same (the kaf
/// counts: two learners may differ there alone).
bool sameLearner(const QString& account, const QString& name)
{
    return Platform::sameStoredName(account, name.trimmed());
}

/// An account that a password guards marks her folder, as the store's passwords do, the first time
/// it opens (an account made before the mark was written included): an account file that loses
/// her then leaves her refused, not open.
LoginResult marked(LoginResult result, const QString& name, const QString& password)
{
    if (result == LoginResult::Match && !password.trimmed().isEmpty())
        Lock::MarkGuardedFolder(name.trimmed());
    return result;
}

} // namespace

LoginResult Login(const QString& name, const QString& password)
{
    // The name as the file stores it: a Persian yeh typed is the Arabic yeh of the record.
    const QString wantName = Platform::storedLetters(name.trimmed());
    return marked(
        matchAccount([&](const QString& account) { return Platform::storedLetters(account) == wantName; }, password),
        name, password);
}

AccountGuard AccountGuardOf(const QString& name)
{
    if (name.trimmed().compare(DefaultLearner, Qt::CaseInsensitive) == 0 || AccountFilePath().isEmpty())
        return AccountGuard::Open;
    const AccountFile file = ReadAccountFile();
    if (!file.readable)
        return AccountGuard::Unreadable;
    for (const UserAccountRecord& r : file.records)
        if (sameLearner(Platform::decodeAnsi(r.UserName).trimmed(), name))
            return AccountGuard::Guarded;
    return AccountGuard::Open;
}

LoginResult CheckAccountPassword(const QString& name, const QString& typed)
{
    return marked(matchAccount([&](const QString& account) { return sameLearner(account, name); }, typed), name, typed);
}

bool AccountNameTaken(const AccountFile& file, const QString& name)
{
    const QString want = name.trimmed();
    for (const UserAccountRecord& r : file.records)
        if (Platform::samePersianName(Platform::decodeAnsi(r.UserName).trimmed(), want))
            return true;
    return false;
}

bool AddUserAccountRecord(int32_t program, const QString& name, const QString& password, QString* error)
{
    const QString path = AccountFilePath();
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("There is no folder for the account file.");
        return false;
    }
    // The password is hashed first: the lock is held only across the read and the write.
    const QByteArray hashed = HashAccountPassword(password);
    if (hashed.isEmpty()) {
        if (error) {
            QString why;
            Platform::sodium(&why);
            *error = QStringLiteral("The password could not be stored.");
            if (!why.isEmpty())
                *error += QLatin1Char(' ') + why;
        }
        return false;
    }
    const LearnerFilesLock lock;
    if (!lock.held()) {
        if (error)
            *error = lock.problem() + QStringLiteral(" No account was added.");
        return false;
    }
    QByteArray bytes;
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
        QString why;
        if (!Platform::readPlainFile(path, &bytes, &why)) {
            if (error)
                *error = Platform::pathTrust(path) == Platform::PathTrust::Usable
                             ? QStringLiteral("The account file %1 cannot be read.").arg(FileInWords(path))
                             : QStringLiteral("The account file %1 was left alone: %2. No account was added.")
                                   .arg(FileInWords(path), Platform::leftAloneReason(Platform::pathTrust(path)));
            return false;
        }
    }
    if (bytes.size() % kAccountRecordSize != 0) {
        // A partial record at the end: appending would shift every later record; leave it for
        // the learner to see rather than cut it.
        if (error)
            *error = QStringLiteral("The account file %1 is damaged (it ends in a partial record); "
                                    "no account was added.").arg(FileInWords(path));
        return false;
    }
    UserAccountRecord r;
    r.ProgramNumber = int16_t(program);
    r.UserName = field(name);
    r.Password = hashed;
    AccountFile now;
    now.records = ParseAccounts(bytes);
    if (AccountNameTaken(now, name)) {
        // Another copy of the program made an account of this name since it was looked at.
        if (error)
            *error = QStringLiteral("Please choose another Username and try again");
        return false;
    }
    if (!writeWhole(path, bytes + SerializeAccount(r), error))
        return false;
    if (!password.trimmed().isEmpty())
        Lock::MarkGuardedFolder(name.trimmed());
    return true;
}

} // namespace Records
