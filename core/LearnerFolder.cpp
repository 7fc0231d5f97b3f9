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
#include <QTemporaryDir>

#include <fcntl.h>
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

// The score templates: the files of the program folder's "res/xml/", by name, hidden ones left out.
QStringList templateFiles()
{
    const QDir xml(Platform::resolvePath(programState().ProgramFolder + QStringLiteral("res/xml/")));
    return xml.entryList(QDir::Files, QDir::Name);
}

bool makeFolder(const QString& path)
{
    const QString resolved = Platform::resolvePath(path);
    if (QFileInfo(resolved).isDir() || QDir().mkdir(resolved))
        return true;
    ReportError(QStringLiteral("The folder \"%1\" could not be made.").arg(resolved),
                QStringLiteral("Module1.SetUserFolderOption"));
    return false;
}

bool sameBytes(const QString& a, const QString& b)
{
    // Learner files: plain files only, never waited on, never through another user's link.
    QByteArray first, second;
    return Platform::readPlainFile(a, &first) && Platform::readPlainFile(b, &second) && first == second;
}

/// Moves what the folder `from` holds into `to` (the learner's folder of her one name form): the
/// folder itself when `to` is missing, else each entry `to` lacks, or holds only as the program's
/// untouched template. The folder `from` goes when it is left empty.
void takeOverFolder(const QString& from, const QString& to)
{
    if (!QFileInfo::exists(to) && !QFileInfo(to).isSymLink()) {
        QDir().rename(from, to);
        return;
    }
    if (!QFileInfo(to).isDir() || QFileInfo(to).isSymLink())
        return;
    const QString templates = Platform::resolvePath(programState().ProgramFolder + QStringLiteral("res/xml/"));
    const QDir source(from);
    for (const QFileInfo& e : source.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        const QString target = Platform::resolvePath(to + u'/' + e.fileName());
        const QFileInfo there(target);
        if (there.exists() || there.isSymLink()) {
            // Her folder of the stored form was made afresh (by a start that did not find this one):
            // a template copied into it untouched gives way to her own file.
            const bool untouchedTemplate = e.isFile() && !e.isSymLink() && there.isFile() && !there.isSymLink()
                                           && sameBytes(target, templates + there.fileName());
            if (!untouchedTemplate || !QFile::remove(target))
                continue;
        }
        QDir().rename(e.filePath(), to + u'/' + e.fileName());
    }
    QDir().rmdir(from);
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
    if (QFileInfo(res).isDir()) {
        for (const QFileInfo& e : QDir(res).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
            // Only the same name in the other yeh form: one that differs in case alone is the
            // same folder already (the path resolver finds it); one with the other kaf is another
            // learner's.
            if (e.isSymLink() || e.fileName().compare(learner, Qt::CaseInsensitive) == 0
                || !Platform::sameStoredName(e.fileName(), learner))
                continue;
            takeOverFolder(e.filePath(), wanted);
        }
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
    return names.contains(name.trimmed(), Qt::CaseInsensitive);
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
    if (!QFileInfo(path).isDir() && !QDir().mkpath(path))
        return false;
    // A name of its own for every test, so a folder left behind never passes for a write.
    QTemporaryDir probe(QDir(path).filePath(probeName + QStringLiteral("-XXXXXX")));
    return probe.isValid();
}

void CopyDefaultUserFiles(const QString& baseFolder, const QString& learner, bool keepExisting)
{
    const QString name = LearnerName(learner);
    if (!Platform::isSinglePathComponent(name) || IsProgramResName(name))
        return;
    const QString source = Platform::resolvePath(programState().ProgramFolder + QStringLiteral("res/xml/"));
    const QString target = LearnerFolderIn(baseFolder, name) + u'/';
    QDir().mkpath(target);
    for (const QString& file : templateFiles()) {
        const QString to = target + file;
        if (keepExisting && QFileInfo::exists(Platform::resolvePath(to)))
            continue;
        // Saved, not copied: a copy would take the installation's permissions, not the learner's.
        QFile from(source + file);
        if (from.open(QIODevice::ReadOnly))
            Platform::writeFileAtomically(to, from.readAll());
    }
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
    const QDir folder(Platform::resolvePath(res));
    for (const QFileInfo& e : folder.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (e.isSymLink() || IsProgramResName(e.fileName()))
            continue;
        if (e.fileName().compare(QStringLiteral("default"), Qt::CaseInsensitive) != 0)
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
} // namespace

quint64 CurrentLearnerTurn()
{
    return g_learnerTurn;
}

bool MakeCurrentLearnerFolder()
{
    ++g_learnerTurn;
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
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        ReportError(QStringLiteral("The folder \"%1\" could not be made.").arg(folder),
                    QStringLiteral("Module1.MakeCurrentLearnerFolder"));
        return false;
    }
    madeFolder() = {learner, QDir::cleanPath(folder)};
    // The books that keep scores start from their templates; a folder in the middle of a restore
    // another run is making (or left for a user who may finish it) is not written into.
    const QStringList templates = templateFiles();
    if (!templates.isEmpty() && !Platform::hasUnfinishedMoves(folder) && (s.EditionNumber == 24 || IsCorvanePack())
        && !QFileInfo::exists(Platform::resolvePath(folder + templates.first())))
        // A score document the learner has already is her work, never replaced by its template.
        CopyDefaultUserFiles(base, learner, true);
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
    for (const QString& base : {FolderWithSlash(s.ProgramFolder), AppDataBase()})
        Platform::finishUnfinishedMovesIn(Platform::resolvePath(base + QStringLiteral("Res")), &setAside);
    setAside.removeDuplicates();
    for (const QString& learner : setAside)
        Services::hooks().plainMessageBox(
            QStringLiteral("A note of an unfinished restore into the folder of learner \"%1\" could not be read, so it "
                           "was set aside. Her folder was left as it is.")
                .arg(Platform::shownName(learner)));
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
        for (const QString& sub : QDir(res).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (!QFileInfo(res + sub).isSymLink() && !Platform::hasUnfinishedMoves(res + sub))
                Platform::removeLeftovers(res + sub);
    }
    Platform::removeLeftovers(QFileInfo(Platform::registry().userFile()).absolutePath());
    Platform::removeUnfinishedFiles();
    Platform::removeStaleTempFolders();
}

} // namespace Module1
