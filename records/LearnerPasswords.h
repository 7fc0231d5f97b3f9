#pragma once
// Learner passwords of the user list: one per learner and program, kept beside the list they guard
// ("UsersPass.inf" next to "Users.inf"), so that every account of the machine that reads the list
// reads the same passwords. One INI section per learner, named like the learner's settings key
// ("SoftWare\QuendaRadarivaProps\" + program + pack text + "\" + the trimmed name), value "Pass"
// holding a one-way hash (Argon2id, libsodium's string form); a header counts the sections, so a
// store cut short or emptied is known as damaged. A value an older installation left in the
// account's settings (the registry store or the portable INI file, plain or hashed) is moved into
// the store the first time the learner is asked for.
#include <QString>
#include <cstdint>

namespace Lock {

enum class PasswordCheck {
    Match,      ///< the typed password is the learner's (not guarded: the empty one)
    NoMatch,
    Unreadable, ///< the store cannot be read; nothing guarded may be chosen
    NoHasher,   ///< the hashing library is missing on the machine (PasswordLibraryProblem() says why)
    Damaged,    ///< the learner is guarded, but the stored hash is damaged or missing
};

/// Why passwords can be neither hashed nor checked on this machine; empty when they can.
QString PasswordLibraryProblem();

/// "SoftWare\QuendaRadarivaProps\" + program + pack text + "\" + the name in its one form
/// (Module1::LearnerName); a key the store holds under another yeh or kaf form of it is the same.
QString UserPasswordKey(int32_t program, const QString& name);
/// The store's full path: "UsersPass.inf" in the folder of "Users.inf".
QString PasswordStorePath();

/// Where a learner stands in the store.
enum class Guard {
    Open,       ///< not guarded: the empty password opens
    Hash,       ///< guarded by a readable hash
    Damaged,    ///< guarded, its hash damaged or missing (or the store was cut short)
    Unreadable, ///< the store exists but cannot be read
};
/// The learner's entry (a value left in the account's settings is moved into the store first).
Guard UserGuard(int32_t program, const QString& name);

/// Compares the typed password, exactly, with the learner's stored one.
PasswordCheck CheckUserPassword(int32_t program, const QString& name, const QString& typed);
/// True when the learner may not be opened with the empty password without a check: guarded, or
/// the store cannot tell.
bool HasUserPassword(int32_t program, const QString& name);
/// Stores the hash of the password in the store beside the list (made when missing). False when
/// it cannot be stored.
bool SaveUserPassword(int32_t program, const QString& name, const QString& password);

} // namespace Lock
