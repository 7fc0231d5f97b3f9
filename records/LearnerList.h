#pragma once
// The learners of an installation: the names in "Users.inf" behind the built-in learner "default",
// where each learner's folder lies, and the one rule every new learner name must pass.
#include <QString>
#include <QList>
#include <QStringList>

#include <functional>

namespace Records {

/// The built-in learner, first in every list, never stored.
inline const QString DefaultLearner = QStringLiteral("default");

/// The mark in a learner's folder that says she has a password: the password store that loses her
/// still knows her as guarded. Hidden, so that a backup leaves it out and no restore brings it in.
inline const QString GuardMarkName = QStringLiteral(".password-guard");

/// Where a typed learner name stands.
enum class NameVerdict {
    Ok,      ///< a new name that can name a folder and a settings key
    Empty,   ///< nothing but blanks
    Taken,   ///< "default" or a name of the list, compared trimmed and without regard to case
    Invalid, ///< cannot be one folder name, holds "]" or a character the ANSI code page lacks, or
             ///< names one of the program's own folders or files beside the learners' folders
};

struct NameCheck {
    NameVerdict verdict = NameVerdict::Ok;
    QString name;    ///< the name in its one stored form (Module1::LearnerName)
    QString problem; ///< what is wrong with an Invalid name, for the learner
};

/// Checks a typed name against the rule and the names already in use. Learners share folders and
/// settings keys on a file system that ignores case, so "Ali" and " ali " are the same learner; so
/// are names that differ only in the yeh or kaf form, or in a zero-width non-joiner for a space
/// (Platform::samePersianName). A
/// name of the program's own below "Res/" (its folders, and any file it keeps there) is Invalid.
NameCheck CheckNewLearnerName(const QString& typed, const QStringList& existing);

/// The entry of the list a typed name finds, trimmed, as the list stores it: the entry that is the
/// same stored name (the yeh forms as one letter), else the one entry a reader takes for it (the kaf
/// and yeh forms as one letter) when exactly one is; empty when none is, or several are and none is
/// stored as typed. A name made again finds her by it, as a keyboard's other kaf types it.
QString ListedLearnerNamed(const QString& typed, const QStringList& names);
/// The entries of the list a reader takes for the typed name (the kaf and yeh forms as one letter),
/// trimmed, each stored name once, in the list's order. More than one, and none stored as typed
/// (ListedLearnerNamed is empty): the name is neither learner's.
QStringList ListedLearnersLike(const QString& typed, const QStringList& names);

/// What tells a learner of the list apart from another of the list whose name reads as hers (the kaf
/// forms as one letter, a zero-width non-joiner as a space): where the names differ in a kaf, the kaf
/// letters of her name as she has them, in brackets ("(ك)"), when they are not all the keheh a Farsi
/// keyboard types; where they differ in the parting, "(نیم‌فاصله)" (half space) after the name that
/// holds the non-joiner. Empty when no other learner of the list reads as she does, or nothing of
/// hers is marked: the name alone tells her.
QString LookAlikeMark(const QString& name, const QStringList& names);

/// Why the name (trimmed) cannot be a learner's, for the learner: it cannot name one folder, it names
/// one of the program's own folders or files, or it is the name a deleted learner's files are kept
/// under (Module1::IsDeletedLearnerFolderName). Empty when it can.
QString LearnerNameRefusal(const QString& name);

/// True when the name (trimmed) can name a learner's folder; an entry of "Users.inf" that cannot
/// (an empty line, a name with a folder part, a folder of the program's own) has no folder to make
/// or remove.
bool IsUsableLearnerName(const QString& name);

/// The user-data base: the program folder, or the application-data base while "Limited" is set;
/// ends in "/".
QString UserDataBase();
/// The learner's folder: the user-data base, "Res/" and the name in its one form, spelled as on disk
/// where it exists (Module1::LearnerFolderIn: a folder of hers made under the other yeh form is
/// taken over); empty for a name that is not usable.
QString LearnerFolderPath(const QString& name);
/// Makes the learner's folder (and the user-data base's "Res/" folder) where missing.
/// Why her folder's place is not used (another user's link, a pipe or a device stands there), as a sentence
/// naming her; empty when it may be.
QString LearnerFolderLeftAlone(const QString& name);
bool MakeLearnerFolder(const QString& name);
/// What removing a learner's folder did.
struct FolderRemoval {
    bool removed = false; ///< nothing is left under her name (her folder is gone, or there was none)
    QStringList foreign;  ///< what the program did not put there
    QString keptAside;    ///< where `foreign` is kept now; empty when nothing was kept aside
    bool linkOnly = false;   ///< her folder was a link of hers: the link went, her work stays where it led
    bool othersLink = false; ///< her folder is a link another machine user made: left alone
    /// Why nothing was removed, or why her folder is still under her name, as the second half of a
    /// sentence ("her folder may be passed through but not listed, ..."); empty once removed.
    QString problem;
    /// Once removed: the pages (in words) of her answers that could not be saved yet, gone with her.
    QStringList unsavedAnswersGone;
    /// None of her files could be removed (this user may not change her folder): nothing was
    /// changed, her folder stands under her name as it was; `problem` says why.
    bool unchangeable = false;
    /// Once removed: files the program put in her folder that could not be removed (paths below
    /// it), kept with `keptAside`.
    QStringList notRemoved;
};
/// Why none of the learner's files could be removed by this user, decided before anything is
/// asked or changed: she may not write the learner's folder (its owner, mode and access list as the
/// system judges them). The second half of a sentence saying whose folder it is and who may change
/// it, no path; empty when her files may be removed (or nothing of the program's is in it).
QString LearnerFolderUnchangeable(const QString& name);
/// Removes the learner's folder. What the program puts in a learner's folder (score documents,
/// answers, recordings, bookmarks, test results, the "Pronounce" recordings) is deleted; anything
/// else is kept aside in her folder renamed to her name followed by " [deleted]" (" [deleted 2]",
/// ..., Module1::DeletedLearnerFolderName), a name no learner can take on any road
/// (Module1::IsDeletedLearnerFolderName), so that nothing of hers waits for a new learner of her name. When it cannot be set aside, nothing is changed. Never touches a
/// name that is not usable. Once her folder is gone, her answers kept after a failed save go too.
/// Her folder is held open and leaves her name first (renamed to its " [deleted]" name, checked to
/// be the very folder looked at), then is emptied relative to itself, never following a link in
/// it: whatever another user swaps in meanwhile, nothing of hers is left under her name when
/// `removed` says she is gone (else nothing is removed, or `problem` says what happened). What
/// could not be removed stays under the " [deleted]" name (`keptAside`). A link in place of her
/// folder goes as a link when it is hers or the installation's, and another user's is left alone
/// (nothing removed); a folder one may pass through but not list is not deleted. A folder this user
/// may not write is not touched (`unchangeable`), and one from which none of her files could be
/// removed goes back under her name.
FolderRemoval RemoveLearnerFolder(const QString& name);

/// A file named as a learner may read it: its name in quotes and its folder in words, never its
/// full path. '"Users.inf" in the learners' folder', '"CorvaneAll.tag" in the folder of learner
/// "Sara"'; a file anywhere else (one the learner chose herself) by its name alone.
QString FileInWords(const QString& path);
/// Why the file at `path` was not read, as a sentence to follow the one that says it cannot be (a
/// blank before it): ' "UsersPass.inf" was left alone: it is a link another user of this computer
/// made.'; empty when nothing of that stands at its name (the file is damaged, or this user may not
/// read it).
QString FileLeftAloneSentence(const QString& path);
/// A description from a save of the file (SafeSave's), with the file's folder taken out of it.
QString WhyInWords(const QString& why, const QString& path);
/// The text as a sentence another may follow: a full stop added where it ends without one (a system
/// error's words, "Operation not permitted").
QString AsSentence(const QString& text);
/// A learner's folder named as a learner may read it: 'the folder of learner "Sara"'.
QString LearnerFolderInWords(const QString& name);

/// The full path of "Users.inf".
QString UsersFilePath();

/// Result of reading "Users.inf".
struct UsersFile {
    QStringList names; ///< one entry per line, empty lines included, letters in their stored form
    int notNames = 0;  ///< lines left out: control characters, too long to be a name, or no folder name
    bool exists = false;
    bool readable = true;
    /// Why it was left alone unread (another user's link, a pipe), in words: "it is a link another
    /// user of this computer made"; empty otherwise.
    QString leftAlone;
};
UsersFile ReadUsersFile();
/// The learner list left alone unread, as a sentence naming it and why: 'The learner list
/// "Users.inf" in the learners' folder was left alone: it is a link another user of this computer
/// made.'; empty when it was not left alone. Each window adds what it means there.
QString UsersFileLeftAloneText(const UsersFile& file);
/// Writes the names, one per CR LF line, through a temporary file renamed over the old one. False
/// with a description when it cannot be written (nothing is changed then).
bool WriteUsersFile(const QStringList& names, QString* error = nullptr);

/// What a change of "Users.inf" did.
struct UsersChange {
    bool ok = false;
    QString error;   ///< why nothing was written, for the learner
    UsersFile after; ///< the list as the file holds it now (when ok)
};
/// Changes "Users.inf" as it is now, not as a window read it: under the learner files' lock the
/// file is read afresh, `edit` changes its names (true: write them; false: nothing to write) and
/// they are written, so what another copy of the program changed meanwhile is kept. A file that
/// cannot be read is never written; rows of the file that are not names are kept aside beside it
/// (KeepAside) before it is written without them.
UsersChange ChangeUsersFile(const std::function<bool(UsersFile&)>& edit);

/// Why this user cannot put a new copy of the files in place, said so that whoever looks after the
/// computer knows what to change: a file of them belongs to another user of this computer, and the
/// learners' folder lets every user add files but only their owner replace them (the sticky bit, a
/// folder shared with mode 1777). Empty when nothing of that stands in the way (a file of hers, or
/// none yet; root may replace any). The words name the file as "the learner list" for "Users.inf",
/// "the learners' passwords" for "UsersPass.inf", "the learners' accounts" for "UserAccount.inf",
/// and by its name otherwise.
QString SharedFilesProblem(const QStringList& paths);

/// Copies the file to a name of its own beside it ("Users-damaged.inf", then "Users-damaged-2.inf",
/// ...), never over another file; with `move` the file itself goes there. The path it went to, or
/// empty (with a description in `error`) when it could not.
QString KeepAside(const QString& path, bool move, QString* error = nullptr);

/// Sets a file of fixed-size records that ends in a partial record aside (KeepAside, a copy) and
/// puts in its place a file of its whole records only, so records keep their numbers and new ones
/// can follow. The path of the copy set aside, or empty (error set; nothing changed) on failure.
QString SetAsideDamagedRecords(const QString& path, int recordSize, QString* error = nullptr);

/// A score template of the program folder's "res/xml/" and the name it takes in a learner's folder.
struct LearnerTemplate {
    QString from;
    QString to;
};
/// Every score template of the program folder's "res/xml/" (Module1::ListScoreTemplates), each under
/// its own name.
QList<LearnerTemplate> AllLearnerTemplates();
/// What copying templates into a learner's folder did.
struct TemplateCopy {
    QStringList copied; ///< full paths of the files made
    QStringList kept;   ///< names the folder already held, left as they were
    QString error;      ///< the first copy that failed, for the learner; empty when none did
    /// Sentences for whoever made the learner: each score document not given to her because its
    /// template (or the templates' folder) was left alone, or because another user's link or a pipe
    /// stands at its name in her folder, and why. The learner is made all the same.
    QStringList leftAlone;
    bool ok() const { return error.isEmpty(); }
    /// The leftAlone sentences as one text; empty when none.
    QString leftAloneText() const { return leftAlone.join(u' '); }
};
/// Copies each template into the learner's folder where the folder has no file of that name: a
/// learner's work is never replaced by an empty template. Each file is read through the shared-folder
/// layer (never through another user's link, never a pipe) and saved whole or not at all, a new file
/// with the user's umask. A template missing is made at the book's first use; one left alone is
/// said in `leftAlone`. Nothing is copied into a folder in the middle of a restore (error:
/// Module1::LearnerFolderBusyProblem), nor for a name that is no learner's (a deleted learner's
/// folder of kept files among them).
TemplateCopy CopyMissingTemplates(const QString& name, const QList<LearnerTemplate>& templates);
/// The sentences of CopyMissingTemplates for the documents whose names in the learner's folder hold
/// another user's link or a pipe, for a road that copies nothing into a folder found standing.
QStringList ScoreDocumentsLeftAlone(const QString& name, const QList<LearnerTemplate>& templates);
/// Removes the files a copy made (a learner that could not be made whole is taken back).
void UndoTemplateCopy(const TemplateCopy& copy);
/// True when the learner's folder exists and holds at least one file: work of an earlier learner of
/// that name.
bool LearnerFolderHoldsWork(const QString& name);

/// Whether the learner may still be chosen: "default", a name of the learner list "Users.inf", or
/// the name of an account ("UserAccount.inf"). False only when the lists say she is on neither
/// (deleted, maybe in another copy of the program); true whenever they cannot tell (a list
/// unreadable or damaged, or no list at all).
bool LearnerOnAList(const QString& name);

} // namespace Records
