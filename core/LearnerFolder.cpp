#include "core/LearnerFolder.h"
#include "core/DiscCopy.h"
#include "core/EditionCatalogue.h"
#include "core/ErrorReport.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/Shutdown.h"
#include "core/SystemServices.h"
#include "platform/JournaledMoves.h"
#include "platform/Leftovers.h"
#include "platform/PersianLetters.h"
#include "platform/PathResolver.h"
#include "platform/Registry.h"
#include "platform/SafeSave.h"
#include "platform/SharedFolder.h"
#include "platform/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QScopeGuard>
#include <QUuid>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Module1 {
namespace {

bool folderExists(const QString& path)
{
    return QFileInfo(Platform::resolvePath(path)).isDir();
}

void saveLimited(bool limited)
{
    Lock::SaveProgramProperty(programState().EditionNumber, QStringLiteral("Limited"),
                              limited ? QStringLiteral("True") : QStringLiteral("False"));
}

// Why a template that could not be read was left alone, in words.
QString whyNotRead(const QString& path)
{
    const Platform::PathTrust trust = Platform::pathTrust(path);
    return trust == Platform::PathTrust::Usable ? QStringLiteral("it cannot be read") : Platform::leftAloneReason(trust);
}

bool makeFolder(const QString& path)
{
    const QString resolved = Platform::resolvePath(path);
    if (Platform::makeFolders(resolved))
        return true;
    ReportError(QStringLiteral("The folder \"%1\" could not be made.").arg(resolved),
                QStringLiteral("Module1.SetUserFolderOption"));
    return false;
}

/// Reads the whole plain file `name` of the folder open at `dir`, never a pipe, never through a link.
bool readPlainFileIn(int dir, const QByteArray& name, QByteArray* bytes)
{
    struct stat st {};
    if (::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
        return false;
    const int fd = ::openat(dir, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    char buffer[65536];
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n >= 0;
        if (n <= 0)
            break;
        bytes->append(buffer, qsizetype(n));
    }
    ::close(fd);
    return ok;
}

/// Moves what the folder `from` holds into `to` (the learner's folder of her one name form), both
/// names in the learners' folder held open at `res`: the folder itself when `to` is missing, else
/// each entry `to` lacks, or holds only as the program's untouched template. The folder `from` goes
/// when it is left empty. Every step acts on the held folders, a link never followed: another
/// user may swap either name in a learners' folder every user may write.
void takeOverFolder(int res, const QByteArray& from, const QByteArray& to)
{
    struct stat st {};
    if (::fstatat(res, from.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode))
        return;
    if (::fstatat(res, to.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            ::renameat2(res, from.constData(), res, to.constData(), RENAME_NOREPLACE);
        return;
    }
    if (!S_ISDIR(st.st_mode))
        return;
    const int source = ::openat(res, from.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int target = ::openat(res, to.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const auto close = qScopeGuard([source, target] {
        for (const int fd : {source, target})
            if (fd >= 0)
                ::close(fd);
    });
    if (source < 0 || target < 0)
        return;
    const QString templates = ScoreTemplateFolder();
    bool listed = false;
    const QList<QByteArray> there = Platform::namesInFolder(target, &listed);
    if (!listed)
        return;
    for (const QByteArray& name : Platform::namesInFolder(source)) {
        // The same name in her folder, without regard to case (as every look-up of a learner file).
        QByteArray taken;
        for (const QByteArray& t : there)
            if (t == name || (taken.isEmpty() && QFile::decodeName(t).compare(QFile::decodeName(name), Qt::CaseInsensitive) == 0))
                taken = t;
        if (!taken.isEmpty()) {
            // Her folder of the stored form was made afresh (by a start that did not find this one):
            // a template copied into it untouched gives way to her own file.
            struct stat mine {};
            QByteArray copied, original;
            const bool untouchedTemplate = ::fstatat(source, name.constData(), &mine, AT_SYMLINK_NOFOLLOW) == 0
                                           && S_ISREG(mine.st_mode) && readPlainFileIn(target, taken, &copied)
                                           && Platform::readPlainFile(templates + QFile::decodeName(taken), &original)
                                           && copied == original;
            if (!untouchedTemplate || ::unlinkat(target, taken.constData(), 0) != 0)
                continue;
        }
        ::renameat2(source, name.constData(), target, name.constData(), RENAME_NOREPLACE);
    }
    ::unlinkat(res, from.constData(), AT_REMOVEDIR); // fails, as it should, while something is left
}

} // namespace

QString LearnerName(const QString& name)
{
    return Platform::storedLetters(name.trimmed());
}

QString LearnerFolderIn(const QString& base, const QString& name)
{
    const QString learner = LearnerName(name);
    const QString res = Platform::resolvePath(FolderWithSlash(base) + QStringLiteral("Res"));
    if (learner.isEmpty())
        return res + u'/';
    const QString wanted = Platform::resolvePath(res + u'/' + learner);
    if (const int held = QFileInfo(res).isDir() ? Platform::openTrustedFolder(res) : -1; held >= 0) {
        for (const QByteArray& raw : Platform::namesInFolder(held)) {
            // Only the same name in the other yeh form: one that differs in case alone is the
            // same folder already (the path resolver finds it); one with the other kaf is another
            // learner's. (A link is none of hers to take over: takeOverFolder takes real folders.)
            const QString name = QFile::decodeName(raw);
            if (name.compare(learner, Qt::CaseInsensitive) == 0 || !Platform::sameStoredName(name, learner))
                continue;
            takeOverFolder(held, raw, QFile::encodeName(QFileInfo(wanted).fileName()));
        }
        ::close(held);
    }
    return Platform::resolvePath(res + u'/' + learner);
}

bool IsProgramResName(const QString& name)
{
    // Every folder the path manager sends content to below "Res/", and the lists kept there.
    static const QStringList names = {
        QStringLiteral("AVI"),  QStringLiteral("bin"),   QStringLiteral("BMP"),       QStringLiteral("CUR"),
        QStringLiteral("DATA"), QStringLiteral("dll"),   QStringLiteral("Far"),       QStringLiteral("Fon"),
        QStringLiteral("gif"),  QStringLiteral("htm"),   QStringLiteral("ID"),        QStringLiteral("INI"),
        QStringLiteral("mdb"),  QStringLiteral("MPG"),   QStringLiteral("Quiz"),      QStringLiteral("SG3"),
        QStringLiteral("UNI"),  QStringLiteral("Wav"),   QStringLiteral("xml"),       QStringLiteral("Users.inf"),
        QStringLiteral("UserAccount.inf"), QStringLiteral("UsersPass.inf"),
        QStringLiteral("Learners.lock"),
    };
    return names.contains(name.trimmed(), Qt::CaseInsensitive) || IsDeletedLearnerFolderName(name);
}

QString DeletedLearnerFolderName(const QString& folder, int n)
{
    return n < 2 ? folder + QStringLiteral(" [deleted]") : folder + QStringLiteral(" [deleted %1]").arg(n);
}

bool IsDeletedLearnerFolderName(const QString& name)
{
    // Without regard to case, as every learner name is compared: "sara [DELETED]" finds the folder
    // "Sara [deleted]" on the path resolver's way.
    static const QRegularExpression form(QStringLiteral("^.+ \\[deleted(?: [0-9]+)?\\]$"),
                                         QRegularExpression::CaseInsensitiveOption);
    return form.match(name.trimmed()).hasMatch();
}

QString AppDataBase()
{
    const int32_t edition = programState().EditionNumber;
    return Platform::folderWithSlash(basCommon::GetAppDataFolder()) + QString::number(edition) + GetPackText(edition) + u'/';
}

namespace {

// Where the learners' folders live this run ("Limited": under the application-data base).
QString learnersBase()
{
    const ProgramState& s = programState();
    return Lock::GetProgramPropertyFlag(s.EditionNumber, QStringLiteral("Limited")) ? AppDataBase()
                                                                                    : FolderWithSlash(s.ProgramFolder);
}

} // namespace

bool FolderIsWritable(const QString& folder, const QString& probeName)
{
    const QString path = Platform::resolvePath(folder);
    // A folder without write permission is read-only, as the read-only attribute is on Windows, even
    // for a user (root) whom the system would let write in it. A folder still to be made takes the
    // permission of the nearest folder that exists.
    QFileInfo nearest(path);
    while (!nearest.exists() && !nearest.isRoot() && nearest.absolutePath() != nearest.absoluteFilePath())
        nearest = QFileInfo(nearest.absolutePath());
    if (nearest.exists()
        && !(nearest.permissions() & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther)))
        return false;
    if (!Platform::makeFolders(path))
        return false;
    // A name of its own for every test, so a folder left behind never passes for a write. Made and
    // removed relative to the folder held open: in a folder every user may write, another user may
    // put a link at the probe's name, and a removal by path would empty what it names.
    const int held = Platform::openTrustedFolder(path);
    if (held < 0)
        return false;
    bool made = false;
    for (int tries = 0; tries < 16 && !made; ++tries) {
        const QByteArray name =
            QFile::encodeName(probeName + u'-' + QUuid::createUuid().toString(QUuid::Id128).left(6));
        made = ::mkdirat(held, name.constData(), 0700) == 0;
        if (made)
            ::unlinkat(held, name.constData(), AT_REMOVEDIR); // an empty folder: a link there is never followed
        else if (errno != EEXIST)
            break;
    }
    ::close(held);
    return made;
}

QString ScoreTemplateFolder()
{
    return Platform::folderWithSlash(Platform::resolvePath(programState().ProgramFolder + QStringLiteral("res/xml/")));
}

bool ListScoreTemplates(QStringList* names, QString* leftAlone)
{
    names->clear();
    const QString folder = ScoreTemplateFolder();
    // Held, never reached through another user's link: the folder lies in the shared "Res/".
    const int held = Platform::openTrustedFolder(folder);
    if (held < 0) {
        const Platform::PathTrust trust = Platform::pathTrust(QDir::cleanPath(folder), false);
        if (trust == Platform::PathTrust::Usable)
            return true; // no templates: nothing stands there
        if (leftAlone)
            *leftAlone = Platform::leftAloneReason(trust);
        return false;
    }
    const auto close = qScopeGuard([held] { ::close(held); });
    bool ok = false;
    for (const QByteArray& raw : Platform::namesInFolder(held, &ok)) {
        struct stat st {};
        if (raw.startsWith('.') || ::fstatat(held, raw.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode))
            continue;
        names->append(QFile::decodeName(raw));
    }
    if (!ok) {
        if (leftAlone)
            *leftAlone = QStringLiteral("it cannot be read");
        return false;
    }
    std::sort(names->begin(), names->end());
    return true;
}

QString TemplateLeftAloneText(const QString& learner, const QString& document, const QString& why)
{
    return QStringLiteral("The score document \"%1\" was not given to learner \"%2\": its template in the "
                          "learners' folder was left alone, because %3.")
        .arg(document, Platform::shownName(learner.trimmed()), why);
}

QString TemplateFolderLeftAloneText(const QString& learner, const QString& why)
{
    return QStringLiteral("No score document was given to learner \"%1\": the folder of the books' score templates "
                          "in the learners' folder was left alone, because %2.")
        .arg(Platform::shownName(learner.trimmed()), why);
}

QString ScoreDocumentPlaceLeftAlone(const QString& path)
{
    return Platform::leftAloneReason(Platform::pathTrust(Platform::resolvePath(path)));
}

QString ScoreDocumentLeftAloneText(const QString& learner, const QString& document, const QString& why)
{
    return QStringLiteral("The score document \"%1\" was not given to learner \"%2\": what stands at its name in her "
                          "folder was left alone, because %3.")
        .arg(document, Platform::shownName(learner.trimmed()), why);
}

QStringList CopyDefaultUserFiles(const QString& baseFolder, const QString& learner, bool keepExisting)
{
    const QString name = LearnerName(learner);
    if (!Platform::isSinglePathComponent(name) || IsProgramResName(name))
        return {};
    QStringList files;
    QString folderLeftAlone;
    if (!ListScoreTemplates(&files, &folderLeftAlone))
        return {TemplateFolderLeftAloneText(name, folderLeftAlone)};
    const QString source = ScoreTemplateFolder();
    const QString target = LearnerFolderIn(baseFolder, name) + u'/';
    Platform::makeFolders(target);
    QStringList told;
    for (const QString& file : files) {
        const QString to = target + file;
        // Another user's link or a pipe at her document's name is neither her work nor a place to write.
        if (const QString why = ScoreDocumentPlaceLeftAlone(to); !why.isEmpty()) {
            told.append(ScoreDocumentLeftAloneText(name, file, why));
            continue;
        }
        if (keepExisting && QFileInfo::exists(Platform::resolvePath(to)))
            continue;
        // Saved, not copied: a copy would take the installation's permissions, not the learner's.
        QByteArray bytes;
        bool missing = false;
        if (!Platform::readPlainFile(source + file, &bytes, nullptr, &missing)) {
            if (!missing)
                told.append(TemplateLeftAloneText(name, file, whyNotRead(source + file)));
            continue;
        }
        Platform::writeFileAtomically(to, bytes);
    }
    return told;
}

namespace {

// True when the folder at `res` cannot take a new folder for this user, read from its permissions
// without making one: a file of that name, or a folder (or, while it is missing, the nearest one that
// exists) without write permission.
bool refusesNewFolders(const QString& res)
{
    QFileInfo nearest(Platform::resolvePath(res));
    while (!nearest.exists() && !nearest.isSymLink() && !nearest.isRoot()
           && nearest.absolutePath() != nearest.absoluteFilePath())
        nearest = QFileInfo(nearest.absolutePath());
    if (!nearest.isDir())
        return true;
    const QByteArray native = QFile::encodeName(nearest.absoluteFilePath());
    return !(nearest.permissions() & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther))
           || ::faccessat(AT_FDCWD, native.constData(), W_OK | X_OK, AT_EACCESS) != 0;
}

// True when the folder `res` holds a learner's folder besides the built-in learner's.
bool holdsLearnerFolders(const QString& res)
{
    // Listed on the held folder: a learner's folder is a real folder there (a link is none), and a
    // hidden name is no learner's.
    const int fd = Platform::openTrustedFolder(Platform::resolvePath(res));
    if (fd < 0)
        return false;
    const auto closeFolder = qScopeGuard([fd] { ::close(fd); });
    for (const QByteArray& raw : Platform::namesInFolder(fd)) {
        struct stat st {};
        if (raw.startsWith('.') || ::fstatat(fd, raw.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode))
            continue;
        const QString name = QFile::decodeName(raw);
        if (IsProgramResName(name))
            continue;
        if (name.compare(QStringLiteral("default"), Qt::CaseInsensitive) != 0)
            return true;
    }
    return false;
}

// Chooses where the learners' folders live this run and keeps the choice in "Limited". False when
// a folder of the application-data base could not be made (already reported).
bool chooseLearnerBase()
{
    const ProgramState& s = programState();
    const QString base = AppDataBase();
    const QString defaultFolder = base + QStringLiteral("Res/default/");

    const QString res = s.ProgramFolder + QStringLiteral("Res/");
    // A decision for the application-data folder is kept while the program folder still refuses new
    // folders (read from its permissions, nothing made there); once it takes them again, the test
    // below brings the installation's learners back.
    const bool wasLimited = Lock::GetProgramPropertyFlag(s.EditionNumber, QStringLiteral("Limited"));
    if (wasLimited && folderExists(base)
        && folderExists(base + QStringLiteral("Res")) && folderExists(defaultFolder)
        && (!IsCorvanePack()
            || QFileInfo(Platform::resolvePath(defaultFolder + s.XmlFileName)).isFile())
        && refusesNewFolders(res))
        return true;

    saveLimited(false);
    // Only whether a folder can be made in "Res/" decides: a learner's file this user cannot save
    // over is told at its save, by name, and never hides the installation's learners.
    if (FolderIsWritable(res, QStringLiteral("test1234"))) {
        // The learners made in her own data folder meanwhile leave every list now: said once, at
        // the start that brings the installation's learners back, as the move away was.
        if (wasLimited && holdsLearnerFolders(base + QStringLiteral("Res")))
            Services::hooks().plainMessageBox(QStringLiteral(
                "You may make folders in this installation's learners' folder again, so its learners are listed. "
                "The learners made meanwhile are not listed now: they and their work are kept in your own data "
                "folder."));
        return true;
    }

    const QString appData = basCommon::GetAppDataFolder();
    if (!FolderIsWritable(appData, QStringLiteral("test123"))) {
        Services::hooks().plainMessageBox(QStringLiteral("there is no write access to foler ") + appData);
        EndProgram();
    }
    saveLimited(true);
    // The installation's learners are out of this user's sight from now on: said once, at the start
    // that moves her learners (a decision remade while "Res/" still refuses folders, as in a pack
    // without a score document name, moves nothing and says nothing).
    if (!wasLimited && (QFileInfo(Platform::resolvePath(res + QStringLiteral("Users.inf"))).isFile()
        || QFileInfo(Platform::resolvePath(res + QStringLiteral("UserAccount.inf"))).isFile()))
        Services::hooks().plainMessageBox(QStringLiteral(
            "You may not make folders in this installation's learners' folder, so its learners are not listed. "
            "Your learners are kept in your own data folder; once you may make folders there, "
            "the next start lists the installation's learners again."));
    return makeFolder(base) && makeFolder(base + QStringLiteral("Res")) && makeFolder(defaultFolder);
}

} // namespace

namespace {

/// The current learner's folder as MakeCurrentLearnerFolder last made or found it.
struct MadeFolder {
    QString learner;
    QString folder; ///< cleaned, without the last "/"
};
MadeFolder& madeFolder()
{
    static MadeFolder made;
    return made;
}

} // namespace

QString DeletedLearnerProblem(const QString& path)
{
    const MadeFolder& made = madeFolder();
    // The built-in learner is never deleted: her folder is made again wherever it went.
    if (made.folder.isEmpty() || made.learner != LearnerName(programState().CurrentUser)
        || made.learner.compare(QStringLiteral("default"), Qt::CaseInsensitive) == 0)
        return QString();
    const QString folder = QDir::cleanPath(QFileInfo(path).absolutePath());
    const bool inHers = folder.compare(made.folder, Qt::CaseInsensitive) == 0
                        || folder.startsWith(made.folder + u'/', Qt::CaseInsensitive);
    if (!inHers || QFileInfo(made.folder).isDir())
        return QString();
    // Which of the two happened is not known here: only that the folder is gone.
    return QStringLiteral("the folder of learner \"%1\" is gone (she was deleted in another copy of the program, or "
                          "her folder was removed), so nothing more is saved for her and her folder is not made again. "
                          "Please choose a learner.")
        .arg(Platform::shownName(made.learner));
}

namespace {

/// What the start that ended a restore of `learner`'s folder cut short tells her: how her folder
/// was left, naming her as shown, never a path.
QString endedRestoreText(const QString& learner, Platform::EndedRestore::How how)
{
    const QString shown = Platform::shownName(learner);
    switch (how) {
    case Platform::EndedRestore::How::Finished:
        return QStringLiteral("The restore of a backup into the folder of learner \"%1\" was cut short. It has now been "
                              "finished: her folder holds the files of the backup.")
            .arg(shown);
    case Platform::EndedRestore::How::PutBack:
        return QStringLiteral("The restore of a backup into the folder of learner \"%1\" was cut short and could not be "
                              "finished, so her folder was put back as it was before the restore. The backup file is "
                              "unchanged: you can restore it again.")
            .arg(shown);
    case Platform::EndedRestore::How::NotBegun:
        break;
    }
    return QStringLiteral("The restore of a backup into the folder of learner \"%1\" was cut short before it changed "
                          "anything, so it was not done: her folder is as it was before the restore. The backup file is "
                          "unchanged: you can restore it again.")
        .arg(shown);
}

} // namespace

QString LearnerFolderBusyProblem(const QString& name)
{
    const QString learner = LearnerName(name);
    if (!Platform::isSinglePathComponent(learner) || IsProgramResName(learner))
        return QString();
    const QString folder = Platform::resolvePath(learnersBase() + QStringLiteral("Res/") + learner);
    const QList<Platform::UnfinishedMovesNote> notes = Platform::unfinishedMovesNotes(folder);
    if (notes.isEmpty())
        return QString();
    const QString shown = Platform::shownName(learner);
    // A note no start will finish keeps her closed until a person removes it: that is said first,
    // with the note's name as it stands in the learners' folder, where that person finds it.
    for (const Platform::UnfinishedMovesNote& note : notes) {
        if (note.finishable)
            continue;
        const QString whose = !note.others ? QStringLiteral("that was cut short")
                              : note.user.isEmpty()
                                  ? QStringLiteral("begun by another user of this computer who no longer has an account here")
                                  : QStringLiteral("that the computer user \"%1\" began").arg(note.user);
        return QStringLiteral("The folder of learner \"%1\" is in the middle of a restore %2, and no start of the program "
                              "can finish it, so she cannot be chosen or deleted now. Whoever looks after this computer "
                              "can remove the file \"%3\" from the learners' folder (the files the restore set aside are "
                              "in the folders there whose names begin with \".%4.\"); then she can be chosen again.")
            .arg(shown, whose, note.fileName, learner);
    }
    for (const Platform::UnfinishedMovesNote& note : notes)
        if (note.others)
            return QStringLiteral("The folder of learner \"%1\" is in the middle of a restore that the computer user \"%2\" "
                                  "began, so she cannot be chosen or deleted now. Her folder is ready after that user next "
                                  "starts the program.")
                .arg(shown, note.user);
    return QStringLiteral("The folder of learner \"%1\" is in the middle of a restore (in another copy of the program, "
                          "or one cut short), so she cannot be chosen or deleted now. Her folder is ready once that "
                          "restore ends, or after the next start of the program.")
        .arg(shown);
}

namespace {
quint64 g_learnerTurn = 0;

// What this run told of templates left alone: each once.
QSet<QString>& toldTemplates()
{
    static QSet<QString> told;
    return told;
}
} // namespace

quint64 CurrentLearnerTurn()
{
    return g_learnerTurn;
}

bool MakeCurrentLearnerFolder()
{
    ++g_learnerTurn;
    // Her folder of an earlier turn says nothing of this one: until it is made or found now, she has
    // none (a folder removed since is made again, as for a learner of the list whose folder never was).
    madeFolder() = {};
    ProgramState& s = programState();
    // Every learner file follows the current learner: her name in its one form.
    s.CurrentUser = LearnerName(s.CurrentUser);
    const QString learner = s.CurrentUser;
    // A program folder ("xml" holds the templates every learner starts from) is never a learner's.
    if (!Platform::isSinglePathComponent(learner) || IsProgramResName(learner))
        return false;
    const QString base = learnersBase();
    const QString folder = LearnerFolderIn(base, learner) + u'/';
    // Her folder replaced by another user's link is not hers: nothing is made, read or saved there.
    if (const Platform::PathTrust trust = Platform::pathTrust(QDir::cleanPath(folder), false);
        trust != Platform::PathTrust::Usable) {
        Services::hooks().plainMessageBox(
            QStringLiteral("The folder of learner \"%1\" was left alone: %2. Nothing is read from it or saved in it. "
                           "Whoever looks after this computer can remove it from the learners' folder.")
                .arg(Platform::shownName(learner), Platform::leftAloneReason(trust)));
        return false;
    }
    const bool there = QFileInfo(folder).isDir();
    if (!there && !Platform::makeFolders(folder)) {
        ReportError(QStringLiteral("The folder \"%1\" could not be made.").arg(folder),
                    QStringLiteral("Module1.MakeCurrentLearnerFolder"));
        return false;
    }
    madeFolder() = {learner, QDir::cleanPath(folder)};
    // Her answers kept while her folder could not be made go into the folder made for her now
    // (one found made is not known to be hers: another copy may have made a new learner of her name).
    if (!there)
        giveUnsavedAnswersTheirFolder(folder, learner, g_learnerTurn);
    // The books that keep scores start from their templates; a folder in the middle of a restore
    // another run is making (or left for a user who may finish it) is not written into.
    // The templates' folder left alone (another user's link) gives nothing and is said.
    QStringList templates;
    const bool listed = ListScoreTemplates(&templates);
    if ((!listed || !templates.isEmpty()) && !Platform::hasUnfinishedMoves(folder)
        && (s.EditionNumber == 24 || IsCorvanePack())
        && (!listed || !QFileInfo::exists(Platform::resolvePath(folder + templates.first()))
            || !ScoreDocumentPlaceLeftAlone(folder + templates.first()).isEmpty()))
        // A score document the learner has already is her work, never replaced by its template. A
        // template left alone, or another user's link or a pipe at a document's name, is said once a run.
        for (const QString& text : CopyDefaultUserFiles(base, learner, true))
            if (!toldTemplates().contains(text)) {
                toldTemplates().insert(text);
                Services::hooks().plainMessageBox(text);
            }
    return true;
}

namespace {

/// The learners' folders ("Res/" of the installation and of the data folder) are shared by every
/// user who runs the installation: links in them are followed only when the running user's or the
/// installation's (SharedFolder.h). Named again once the data folder's is made.
void registerSharedLearnerFolders()
{
    const ProgramState& s = programState();
    for (const QString& base : {FolderWithSlash(s.ProgramFolder), AppDataBase()})
        Platform::addSharedFolder(Platform::resolvePath(base + QStringLiteral("Res")));
}

} // namespace

void SetUserFolderOption()
{
    ShowTrace(QStringLiteral("module1 -> SetUserFolderOption , :50001"));
    registerSharedLearnerFolders();
    // A restore or a set of files replaced together that a killed run left half done is finished
    // (or undone) before anything looks into a learner's folder: an emptied folder would be taken
    // for a new learner's, and a set's kept old files are the only way back.
    Platform::finishUnfinishedMoves();
    // A restore is noted beside the learner's folder: the start of the user who began it finishes
    // it; any other user's start leaves the folder half moved untouched for her.
    const ProgramState& s = programState();
    QStringList setAside;
    QList<Platform::EndedRestore> ended;
    for (const QString& base : {FolderWithSlash(s.ProgramFolder), AppDataBase()})
        Platform::finishUnfinishedMovesIn(Platform::resolvePath(base + QStringLiteral("Res")), &setAside, &ended);
    setAside.removeDuplicates();
    for (const QString& learner : setAside)
        Services::hooks().plainMessageBox(
            QStringLiteral("A note of an unfinished restore into the folder of learner \"%1\" could not be read, so it "
                           "was set aside. Her folder was left as it is.")
                .arg(Platform::shownName(learner)));
    // A restore cut short (a kill, a lost power, a signal while its files were being prepared) is
    // ended now, its note gone: she is told which way, here and never again.
    QStringList said;
    for (const Platform::EndedRestore& e : std::as_const(ended)) {
        const QString text = endedRestoreText(e.learner, e.how);
        if (!said.contains(text))
            said << text;
    }
    for (const QString& text : std::as_const(said))
        Services::hooks().plainMessageBox(text);
    if (!chooseLearnerBase())
        return;
    registerSharedLearnerFolders();
    // Nothing makes a learner's folder later: the first save of a new learner goes into it.
    MakeCurrentLearnerFolder();
    RemoveProgramLeftovers();
}

void RemoveProgramLeftovers()
{
    const QString res = Platform::resolvePath(learnersBase() + QStringLiteral("Res/"));
    if (QFileInfo(res).isDir()) {
        Platform::removeLeftovers(res);
        // The learners' folders, and the program's own beside them (page files saved in design mode).
        QList<QByteArray> names;
        Platform::listFolder(res, &names);
        for (const QByteArray& raw : names) {
            const QString sub = QFile::decodeName(raw);
            if (!sub.startsWith(u'.') && QFileInfo(res + sub).isDir() && !QFileInfo(res + sub).isSymLink()
                && !Platform::hasUnfinishedMoves(res + sub))
                Platform::removeLeftovers(res + sub);
        }
    }
    Platform::removeLeftovers(QFileInfo(Platform::registry().userFile()).absolutePath());
    Platform::removeUnfinishedFiles();
    Platform::removeStaleTempFolders();
}

} // namespace Module1
