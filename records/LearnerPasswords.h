#pragma once
// Learner passwords of the user list: one per learner of the installation, kept beside the list they
// guard ("UsersPass.inf" next to "Users.inf"), so that every pack, look and account of the machine
// that reads the list reads the same guard. One INI section per learner ("Learner\" + the trimmed
// name), value "Pass" holding a one-way hash (Argon2id, libsodium's string form); a header counts
// the sections, so a store cut short or emptied is known as damaged, and a mark in the learner's
// folder (Records::GuardMarkName) keeps her guarded when the store itself is lost. The empty
// password is no password: it has no entry and no mark (an entry holding its hash, left by an
// earlier start, goes the first time she is asked for), so a learner without one stays open
// whatever the store lost.
// Older stores kept one section per program and pack ("SoftWare\QuendaRadarivaProps\" + program +
// pack text + "\" + name), and older installations a value in the account's settings (the registry
// store or the portable INI file, plain or hashed): such a value becomes the learner's the first
// time she is asked for (the running pack's first), and the older entries of her name go.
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

/// The learner's section of the store: "Learner\" + the name in its one form (Module1::LearnerName);
/// a section the store holds under another yeh or kaf form of it is the same.
QString UserPasswordKey(const QString& name);
/// The section an older store, or the account's settings, kept per program and pack:
/// "SoftWare\QuendaRadarivaProps\" + program + pack text + "\" + the name in its one form.
QString PackPasswordKey(int32_t program, const QString& name);
/// The store's full path: "UsersPass.inf" in the folder of "Users.inf".
QString PasswordStorePath();
/// Why the password store was left alone unread (another user's link, a pipe), in words; empty
/// when it is not.
QString PasswordStoreLeftAlone();
/// The same as a sentence naming the store: 'The learners' password store "UsersPass.inf" in the
/// learners' folder was left alone: it is a link another user of this computer made.'; empty when
/// it is not. Each window adds what it means there.
QString PasswordStoreLeftAloneText();

/// Where a learner stands in the store.
enum class Guard {
    Open,       ///< not guarded: the empty password opens
    Hash,       ///< guarded by a readable hash
    Damaged,    ///< guarded, its hash damaged or missing (or the store was cut short or lost)
    Unreadable, ///< the store exists but cannot be read
};
/// The learner's guard (an older entry of her name is taken over first). "default" is never guarded.
Guard UserGuard(const QString& name);

/// Compares the typed password, exactly, with the learner's stored one.
PasswordCheck CheckUserPassword(const QString& name, const QString& typed);
/// True when the learner may not be opened with the empty password without a check: guarded, or
/// the store cannot tell.
bool HasUserPassword(const QString& name);
/// Stores the hash of the password as the learner's (the store made when missing) and marks her
/// folder, where it exists, as guarded. The empty password takes her entries out of the store and
/// the mark out of her folder (a mark an account of her name made stays). False when it cannot be
/// stored.
bool SaveUserPassword(const QString& name, const QString& password);
/// Marks the learner's folder, where it exists, as guarded: by the store, or by the password of an
/// account of her name ("UserAccount.inf"). A store or account file that loses her then refuses her
/// instead of opening her with the empty password.
void MarkGuardedFolder(const QString& name);
/// Why the mark that keeps the learner guarded could not be put in her folder: another user's link
/// or a pipe stands at its name there. A sentence naming her folder in words; empty when nothing of
/// that stands there. Said by each window that gives a learner a password or checks it.
QString GuardMarkLeftAloneText(const QString& name);
/// The learner was deleted with her folder: her entries leave the store and the mark its folder.
/// False when the store cannot be written (she then stays guarded).
bool ForgetUserPassword(const QString& name);
/// Removes the password store when it is whole and guards nobody (one made for a learner who was
/// then not made). False when it stays.
bool RemovePasswordStoreGuardingNobody();

} // namespace Lock
