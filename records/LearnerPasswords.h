#pragma once
// Learner passwords of the user list: one per learner and program, in the value "Pass" of the
// learner's settings key (the registry store, or the portable INI file). The value holds a one-way
// hash (Argon2id); a plain value left by an older installation is accepted once and then replaced
// by its hash.
#include <QString>
#include <cstdint>

namespace Lock {

enum class PasswordCheck {
    Match,      ///< the typed password is the learner's (no stored value: the empty one)
    NoMatch,
    Unreadable, ///< the store cannot be read; nothing guarded may be chosen
    NoHasher,   ///< the hashing library is missing on the machine (PasswordLibraryProblem() says why)
};

/// Why passwords can be neither hashed nor checked on this machine; empty when they can.
QString PasswordLibraryProblem();

/// "SoftWare\QuendaRadarivaProps\" + program + pack text + "\" + the trimmed name.
QString UserPasswordKey(int32_t program, const QString& name);

/// Compares the typed password, exactly, with the learner's stored one.
PasswordCheck CheckUserPassword(int32_t program, const QString& name, const QString& typed);
/// True when the learner has a stored password value (of any form).
bool HasUserPassword(int32_t program, const QString& name);
/// Stores the hash of the password (the key is made when missing). False when it cannot be stored.
bool SaveUserPassword(int32_t program, const QString& name, const QString& password);

} // namespace Lock
