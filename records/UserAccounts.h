#pragma once
// "UserAccount.inf": the accounts of the login mode, 52-byte records (program number, name and
// password field, 25 ANSI bytes each padded with blanks). The password field holds "#", 8
// characters of salt and 16 of an Argon2id hash (base64url); a field of any other form is a plain
// password of an older installation, accepted once and then replaced by its hash.
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>

namespace Records {

inline constexpr int kAccountRecordSize = 52;
inline constexpr int kAccountFieldSize = 25;

struct UserAccountRecord {
    int16_t ProgramNumber = 0;
    QByteArray UserName; ///< 25 bytes
    QByteArray Password; ///< 25 bytes
};

/// Whole records of the file's bytes; a partial record at the end is left out.
QList<UserAccountRecord> ParseAccounts(const QByteArray& bytes);
QByteArray SerializeAccount(const UserAccountRecord& record);

/// The stored form of a password: "#", salt, hash (25 characters); `salt6` empty draws a random one.
QByteArray HashAccountPassword(const QString& password, QByteArray salt6 = QByteArray());
/// True when the field is in the hashed form.
bool IsHashedAccountField(const QByteArray& field);

struct AccountFile {
    QList<UserAccountRecord> records;
    bool exists = false;
    bool readable = true;
    qint64 size = 0;
};
QString AccountFilePath();
AccountFile ReadAccountFile();

enum class LoginResult {
    Match,
    NoMatch,
    Unreadable,
    NoHasher, ///< a hashed password, and the hashing library is missing (Lock::PasswordLibraryProblem())
};
/// The login: the trimmed name equals a record's name exactly, and the trimmed password matches its
/// field. A plain field that matches is replaced by its hash (the file rewritten whole). A match
/// with a password marks her folder as guarded (Lock::MarkGuardedFolder).
LoginResult Login(const QString& name, const QString& password);

/// Whether an account holds the learner's name (trimmed; letter case and the yeh forms aside, as
/// her folder's name): her folder is then guarded by that account's password.
enum class AccountGuard {
    Open,       ///< no account of her name (or "default")
    Guarded,
    Unreadable, ///< the account file exists but cannot be read
};
AccountGuard AccountGuardOf(const QString& name);
/// The typed password (trimmed, as the login takes it) opens an account of the learner's name,
/// spelt as AccountGuardOf spells it. A plain field that matches is replaced by its hash; a match
/// with a password marks her folder as guarded.
LoginResult CheckAccountPassword(const QString& name, const QString& typed);

/// True when an account's name equals the name (both trimmed), without regard to case.
bool AccountNameTaken(const AccountFile& file, const QString& name);

/// Lock.AddUserAccountRecord: appends a record with the hashed password, rewriting the file
/// through a temporary file, and marks her folder, where it exists, as guarded when the password is
/// not empty. False with a description when it cannot be written.
bool AddUserAccountRecord(int32_t program, const QString& name, const QString& password, QString* error = nullptr);

} // namespace Records
