#include "page/PageModel.h"

#include "content/JoinedArchive.h"
#include "content/PathManager.h"
#include "core/BookCatalogue.h"
#include "core/EditionCatalogue.h"
#include "core/ErrorReport.h"
#include "core/LearnerFolder.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "platform/PathResolver.h"
#include "platform/PersianLetters.h"
#include "platform/SafeSave.h"
#include "platform/SharedFolder.h"
#include "records/LearnerList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <algorithm>
#include <optional>
#include <cerrno>
#include <cmath>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace Page {

namespace {

constexpr int DefaultFileRecords = 30;
const QString kPageIndex = QStringLiteral("index.COX");
const QString kPageData = QStringLiteral("Joined.COD");

QString pathOf(const QString& fileName)
{
    return Module1::PathManager(fileName, false, 0);
}

QString extractTarget(const QString& ext)
{
    return programState().TempFolder + QStringLiteral("Temp134~5.") + ext;
}

bool nonEmptyFile(const QString& path)
{
    const QFileInfo fi(path);
    return fi.isFile() && fi.size() > 0;
}

bool isAnswerBox(const PageObjectRecord& r)
{
    return r.ObjectType == OTTextbox || r.ObjectType == OTCheckBox;
}

QList<PageObjectRecord> answerBoxesOf(const QString& path)
{
    QList<PageObjectRecord> records, boxes;
    readPageFile(path, records);
    for (PageObjectRecord& r : records)
        if (isAnswerBox(r))
            boxes.append(std::move(r));
    return boxes;
}

/// An answer file that holds no answer: whole, and nothing in it but answer boxes with nothing typed
/// and nothing ticked (none at all: the empty file an earlier version left on a page without exercises).
bool holdsNoAnswer(const QString& path)
{
    QList<PageObjectRecord> records;
    if (isCutPageFile(path) || !readPageFile(path, records))
        return false;
    for (const PageObjectRecord& r : records) {
        if (!isAnswerBox(r))
            return false;
        if (r.ObjectType == OTTextbox ? !trimField(r.Text).isEmpty() : r.Solid != 0)
            return false;
    }
    return true;
}

/// Removes an answer file that holds no answer: nothing of the learner's goes, so nothing is kept
/// aside and nothing is said. False when it holds one (or cannot be removed).
bool removeWhenNoAnswer(const QString& path)
{
    if (!holdsNoAnswer(path) || !Platform::removeFile(path))
        return false;
    Platform::clearPathCache();
    return true;
}

/// A key that no save of a key could have written: cut inside a record, or holding a record of
/// another file type (every save writes a file's own type only).
bool keyIsDamagedImpl(const QString& path)
{
    if (isCutPageFile(path))
        return true;
    QList<PageObjectRecord> records;
    if (!readPageFile(path, records))
        return false;
    for (const PageObjectRecord& r : records)
        if (r.FileType != PageFileCan)
            return true;
    return false;
}

/// True when the answer boxes are fewer than the key's and each is the key's box of its place (same
/// type, same Left): the file was cut short, or the author added boxes after them.
bool holdsFirstKeyBoxes(const QList<PageObjectRecord>& key, const QList<PageObjectRecord>& answers)
{
    if (answers.isEmpty() || answers.size() >= key.size())
        return false;
    for (qsizetype i = 0; i < answers.size(); ++i)
        if (answers[i].ObjectType != key[i].ObjectType || answers[i].Left != key[i].Left)
            return false;
    return true;
}

/// The place of the kept answers of the answer file at path among UnsavedAnswers, or -1.
qsizetype keptAnswersAt(const QString& path)
{
    const QList<UnsavedAnswerFile>& kept = programState().UnsavedAnswers;
    for (qsizetype i = 0; !path.isEmpty() && i < kept.size(); ++i)
        if (kept[i].path == path)
            return i;
    return -1;
}

const QString kReadOnly = QStringLiteral("the file is read-only");

/// Ends a text as a sentence.
QString asSentence(const QString& text)
{
    const QString t = text.trimmed();
    return t.isEmpty() || t.endsWith(u'.') || t.endsWith(u'!') || t.endsWith(u'?') ? t : t + u'.';
}

/// What stands in the way of saving the answer file at path, by what can be done about it: the
/// advice after a failed save follows it. Looked at where the save failed, by the system's numbers,
/// since the save's words are in the system's language.
enum class SaveBlock {
    Room,         ///< nothing else found: a full disk (or a quota) is what is left
    OwnFile,      ///< the file is read-only and hers: she can make it writable herself
    OthersFile,   ///< the file is read-only and not hers (or no one may change it)
    OwnFolder,    ///< her learner folder takes no file, and is hers to make writable
    OthersFolder, ///< the folder takes no file, and is not hers to change
    Disk,         ///< the disk is read-only
    LinkAtFile,   ///< another user's link stands at the answer file's name
    LinkAtFolder, ///< another user's link stands in place of her folder (or one above it)
    NotPlainFile, ///< a pipe, a device or a folder stands at the answer file's name
};

bool onReadOnlyDisk(const QString& path)
{
    struct statvfs fs {};
    return ::statvfs(QFile::encodeName(path).constData(), &fs) == 0 && (fs.f_flag & ST_RDONLY);
}

SaveBlock saveBlockOf(const QString& path)
{
    // What is not hers at the name is looked at first: nothing is followed through it.
    switch (Platform::pathTrust(path)) {
    case Platform::PathTrust::OthersLink:
        return Platform::pathTrust(QFileInfo(path).absolutePath(), false) == Platform::PathTrust::OthersLink
                   ? SaveBlock::LinkAtFolder
                   : SaveBlock::LinkAtFile;
    case Platform::PathTrust::NotPlainFile: return SaveBlock::NotPlainFile;
    case Platform::PathTrust::Unusable:
    case Platform::PathTrust::Usable: break;
    }
    // A save writes a new file beside the old one and renames it over: the file's folder (or the
    // nearest one there, where it is still to be made) must take it.
    QString folder = QFileInfo(path).absolutePath();
    while (!QFileInfo(folder).isDir() && QFileInfo(folder).absolutePath() != folder)
        folder = QFileInfo(folder).absolutePath();
    if (onReadOnlyDisk(folder))
        return SaveBlock::Disk;
    const QByteArray file = QFile::encodeName(path);
    struct stat st {};
    if (::stat(file.constData(), &st) == 0) {
        const bool hers = st.st_uid == ::geteuid();
        // The program keeps a file without its owner's write right as read-only (isReadOnlyFile).
        if (!(st.st_mode & S_IWUSR))
            return hers ? SaveBlock::OwnFile : SaveBlock::OthersFile;
        if (::access(file.constData(), W_OK) != 0 && (errno == EACCES || errno == EPERM))
            return hers && errno == EACCES ? SaveBlock::OwnFile : SaveBlock::OthersFile;
    }
    const QByteArray dir = QFile::encodeName(folder);
    if (::access(dir.constData(), W_OK) != 0) {
        if (errno == EROFS)
            return SaveBlock::Disk;
        // Her own folder without its write right she can mend herself; one no one may change
        // (EPERM: made immutable) or another user's, only whoever looks after the computer.
        struct stat fs {};
        const bool hers = ::stat(dir.constData(), &fs) == 0 && fs.st_uid == ::geteuid() && !(fs.st_mode & S_IWUSR);
        if (errno == EACCES || errno == EPERM)
            return hers && errno == EACCES ? SaveBlock::OwnFolder : SaveBlock::OthersFolder;
    }
    return SaveBlock::Room;
}

/// Why the answer file could not be saved, in her words, where it is said better than by the save's
/// own words (which name the file): what stands at its name or in place of her folder.
QString saveBlockInWords(SaveBlock block, const QString& why, const QString& file = QStringLiteral("its answer file"))
{
    switch (block) {
    case SaveBlock::LinkAtFile:
        return QStringLiteral("%1 is a link another user of this computer made, and the program leaves it alone").arg(file);
    case SaveBlock::LinkAtFolder:
        return QStringLiteral("your learner folder is a link another user of this computer made, and the program "
                              "leaves it alone");
    case SaveBlock::NotPlainFile:
        return QStringLiteral("what stands at the name of %1 is not a plain file (a pipe, a device or a folder), and "
                              "the program leaves it alone")
            .arg(file);
    default: return why;
    }
}

/// What must change so that answers kept after a failed save can be saved, each step once, for
/// every cause among `blocks`.
QString whatTheSaveNeeds(const QList<SaveBlock>& blocks)
{
    const QString others = QStringLiteral(" (whoever looks after this computer can do it)");
    QStringList steps;
    for (const SaveBlock b : {SaveBlock::LinkAtFolder, SaveBlock::LinkAtFile, SaveBlock::NotPlainFile, SaveBlock::Disk,
                              SaveBlock::OthersFolder, SaveBlock::OwnFolder, SaveBlock::OthersFile, SaveBlock::OwnFile,
                              SaveBlock::Room}) {
        if (!blocks.contains(b))
            continue;
        switch (b) {
        case SaveBlock::LinkAtFolder:
            steps << QStringLiteral("have the link another user of this computer made in place of your learner folder "
                                    "removed")
                         + others;
            break;
        case SaveBlock::LinkAtFile:
            steps << QStringLiteral("have the link another user of this computer made at the answer file's name "
                                    "removed")
                         + others;
            break;
        case SaveBlock::NotPlainFile:
            steps << QStringLiteral("have what stands at the answer file's name removed") + others;
            break;
        case SaveBlock::Disk: steps << QStringLiteral("have the disk made writable") + others; break;
        case SaveBlock::OthersFolder: steps << QStringLiteral("have your learner folder made writable") + others; break;
        case SaveBlock::OwnFolder:
            steps << QStringLiteral("make your learner folder writable (it is your own folder: you can do it yourself)");
            break;
        case SaveBlock::OthersFile: steps << QStringLiteral("have the answer file made writable") + others; break;
        case SaveBlock::OwnFile:
            steps << QStringLiteral("make the answer file writable (it is your own file: you can do it yourself)");
            break;
        case SaveBlock::Room: steps << QStringLiteral("make room on the disk"); break;
        }
    }
    return steps.join(QStringLiteral(" and "));
}

/// The one instruction of every message that tells her of answers kept while the program runs
/// (every page opened tries them again).
QString whatSavesThem(const QList<SaveBlock>& blocks)
{
    return whatTheSaveNeeds(blocks) + QStringLiteral(", then open any page and they are saved.");
}

/// Whether kept answers are hers who is at work now, in the turn they were kept in: a learner
/// chosen since (maybe a new learner of a removed one's name) is never told of them.
bool keptInThisTurn(const UnsavedAnswerFile& kept)
{
    return Module1::LearnerName(programState().CurrentUser) == kept.learner
           && kept.learnerTurn == Module1::CurrentLearnerTurn();
}

/// Tells her that answers kept for her folder went because the folder is gone (`folderThere`
/// false) or was replaced since (moved, or copied away and back): they are never written into
/// another folder, so she gives them again. Another learner at work, or one chosen since, hears
/// nothing of them.
void tellAnswersLostWithHerFolder(const UnsavedAnswerFile& kept, bool folderThere)
{
    if (!keptInThisTurn(kept))
        return;
    const bool named = !kept.learner.isEmpty() && kept.learner.compare(QStringLiteral("default"), Qt::CaseInsensitive) != 0;
    QString why;
    if (folderThere)
        why = QStringLiteral("your learner folder was replaced after they were kept (moved, or copied away and back), "
                             "and answers are saved only into the folder they were given in. Please answer that page again.");
    else if (named)
        why = QStringLiteral("your learner folder is gone (it was removed, or you were deleted in another copy of the "
                             "program), and it is not made again. Please choose a learner.");
    else
        why = QStringLiteral("the learner folder is gone (it was removed). Please answer that page again.");
    Services::hooks().plainMessageBox(
        (named ? QStringLiteral("Learner \"%1\", your answers on %2").arg(Platform::shownName(kept.learner), kept.pageWords)
               : QStringLiteral("Your answers on %1").arg(kept.pageWords))
        + QStringLiteral(" could not be saved and are lost: ") + why);
}

/// Whether any answer box holds something typed or ticked.
bool holdsAnAnswer(const QList<PageObjectRecord>& records)
{
    return std::any_of(records.cbegin(), records.cend(), [](const PageObjectRecord& r) {
        return r.ObjectType == OTTextbox ? !trimField(r.Text).isEmpty() : r.ObjectType == OTCheckBox && r.Solid != 0;
    });
}

enum class KeptWrite { Saved, Failed, Waits, Gone };

/// Tells her, at work in a later turn than the one they were kept in, that answers given under her
/// name before her learner folder could be made are lost: the folder of her name was made since,
/// not by this copy of the program for her, so it cannot be told that she is the learner who gave
/// them (a new learner of a deleted one's name has such a folder too), and nothing is written into it.
void tellAnswersKeptBeforeAFolderOfHerName(const UnsavedAnswerFile& kept)
{
    const bool named = !kept.learner.isEmpty() && kept.learner.compare(QStringLiteral("default"), Qt::CaseInsensitive) != 0;
    Services::hooks().plainMessageBox(
        (named ? QStringLiteral("Learner \"%1\", the answers").arg(Platform::shownName(kept.learner))
               : QStringLiteral("The answers"))
        + QStringLiteral(" given under your name on %1 before your learner folder could be made are lost: a folder of "
                         "your name was made since (a learner of your name may have been deleted and made again "
                         "meanwhile), so they are not written into it. If they were yours, please answer that page "
                         "again.")
              .arg(kept.pageWords));
}

/// Writes kept answers into their learner's folder as it stood when they were kept. A folder that
/// is gone, or was made again since (a learner of her name made after she was deleted), is never
/// written into: Gone, and they go with her. Kept before her folder could be made, they wait for her
/// while another learner is at work (Waits), and go only into a folder this copy makes for her.
KeptWrite writeKeptAnswers(const UnsavedAnswerFile& kept, QString* why)
{
    LearnerFolderId now;
    const bool there = learnerFolderIdOf(QFileInfo(kept.path).absolutePath(), now);
    const bool known = kept.folderKnown();
    if (known && (!there || now != kept.folder)) {
        tellAnswersLostWithHerFolder(kept, there);
        return KeptWrite::Gone;
    }
    if (!known) {
        // Kept before her folder could be made: they are hers, still on a list (deleted here, they
        // went with her), and wait for her turn.
        if (Module1::LearnerName(programState().CurrentUser) != kept.learner)
            return Records::LearnerOnAList(kept.learner) ? KeptWrite::Waits : KeptWrite::Gone;
        // Her folder as found when she was made current, and gone since: she was deleted in
        // another copy, or it was removed.
        const bool deleted = !Module1::DeletedLearnerProblem(kept.path).isEmpty();
        // She was chosen again since they were kept: a folder of her name that this copy did not
        // make for her may be a new learner's. She hears of them, and they go.
        if (!keptInThisTurn(kept) && (there || deleted)) {
            tellAnswersKeptBeforeAFolderOfHerName(kept);
            return KeptWrite::Gone;
        }
        if (deleted) {
            tellAnswersLostWithHerFolder(kept, false);
            return KeptWrite::Gone;
        }
    }
    if (isReadOnlyFile(kept.path)) {
        *why = kReadOnly;
        return KeptWrite::Failed;
    }
    if (!known)
        return writePageFile(kept.path, PageFile::decodeRecords(kept.bytes), why) ? KeptWrite::Saved
                                                                                 : KeptWrite::Failed;
    if (!Platform::writeFileAtomically(kept.path, kept.bytes, why))
        return KeptWrite::Failed;
    Platform::clearPathCache();
    return KeptWrite::Saved;
}

/// What the kept answers wait for, each cause once.
QList<SaveBlock> unsavedAnswersWaitFor()
{
    QList<SaveBlock> blocks;
    for (const UnsavedAnswerFile& f : programState().UnsavedAnswers)
        if (const SaveBlock b = saveBlockOf(f.path); !blocks.contains(b))
            blocks << b;
    return blocks;
}

} // namespace

void saveUnsavedAnswers(const QString& skipPath)
{
    QList<UnsavedAnswerFile>& kept = programState().UnsavedAnswers;
    for (qsizetype i = 0; i < kept.size();) {
        if (kept[i].path != skipPath) {
            QString why;
            const KeptWrite done = writeKeptAnswers(kept[i], &why);
            if (done == KeptWrite::Saved || done == KeptWrite::Gone) {
                kept.removeAt(i);
                continue;
            }
            if (done == KeptWrite::Failed)
                kept[i].why = saveBlockInWords(saveBlockOf(kept[i].path), why);
        }
        ++i;
    }
}

QString unsavedAnswersNamed()
{
    QStringList lines;
    // The built-in learner has no name of her own to be called by.
    for (const UnsavedAnswerFile& f : programState().UnsavedAnswers)
        lines << (f.learner.isEmpty() || f.learner.compare(QStringLiteral("default"), Qt::CaseInsensitive) == 0
                      ? QString()
                      : QStringLiteral("Learner \"%1\", ").arg(Platform::shownName(f.learner)))
                     + asSentence(QStringLiteral("%1: %2").arg(f.pageWords, f.why));
    return lines.join(u'\n');
}

QString unsavedAnswersOnClose()
{
    const QString named = unsavedAnswersNamed();
    if (named.isEmpty())
        return QString();
    QString text = QStringLiteral("These answers could not be saved yet:\n%1\nThey are kept until you leave the program: %2")
                       .arg(named, whatSavesThem(unsavedAnswersWaitFor()));
    // Answers kept before a learner's folder could be made wait for her: a page opened by
    // another learner does not save them.
    const QString atWork = Module1::LearnerName(programState().CurrentUser);
    QStringList waiting;
    for (const UnsavedAnswerFile& f : programState().UnsavedAnswers)
        if (!f.folderKnown() && f.learner != atWork && !waiting.contains(f.learner))
            waiting << f.learner;
    for (const QString& learner : std::as_const(waiting))
        text += QStringLiteral("\nThose of learner \"%1\" are saved only when she is chosen again and opens a page.")
                    .arg(Platform::shownName(learner));
    return text;
}

QString unsavedAnswersOnLeaving(bool mayStay)
{
    const QString named = unsavedAnswersNamed();
    if (named.isEmpty())
        return QString();
    if (!mayStay)
        return QStringLiteral("These answers could not be saved, and are lost as the program ends:\n%1").arg(named);
    return QStringLiteral("These answers could not be saved:\n%1\nThey are lost when the program ends. To save them, "
                          "stay, %2, and leave again.\n\nLeave anyway?")
        .arg(named, whatTheSaveNeeds(unsavedAnswersWaitFor()));
}

QString pageInWords(const QString& pageKey)
{
    const ProgramState& s = programState();
    QStringList words;
    QString rest = pageKey;
    if (!s.BookCode.isEmpty() && rest.startsWith(s.BookCode, Qt::CaseInsensitive)) {
        const BookCatalogue::Book* book = BookCatalogue::findCode(s.BookCode);
        words << (book && *book->title ? QString::fromLatin1(book->title)
                  : book                ? QStringLiteral("Book %1").arg(book->number)
                                        : QStringLiteral("Book %1").arg(s.BookCode));
        rest = rest.mid(s.BookCode.size());
    }
    if (!s.UnitCode.isEmpty() && rest.startsWith(s.UnitCode, Qt::CaseInsensitive)) {
        QString digits;
        for (const QChar c : s.UnitCode)
            if (c.isDigit())
                digits += c;
        // A unit coded by letters alone (a book's opening pages, "UAA") has no number a learner knows it
        // by: the part and page that follow name the page.
        if (!digits.isEmpty())
            words << QStringLiteral("Unit %1").arg(digits.toInt());
        rest = rest.mid(s.UnitCode.size());
    }
    qsizetype digitsAt = rest.size();
    while (digitsAt > 0 && rest.at(digitsAt - 1).isDigit())
        --digitsAt;
    if (const QString letter = rest.left(digitsAt); !letter.isEmpty()) {
        QString part;
        for (const LessonPartRecord& p : s.LessonParts)
            if (p.Letter.trimmed().compare(letter, Qt::CaseInsensitive) == 0)
                part = p.Caption.trimmed().isEmpty() ? p.Name.trimmed() : p.Caption.trimmed();
        if (!part.isEmpty())
            words << part;
    }
    if (digitsAt < rest.size())
        words << QStringLiteral("page %1").arg(rest.mid(digitsAt).toInt());
    return words.isEmpty() ? QStringLiteral("a page of this book") : words.join(QStringLiteral(", "));
}

bool readPageFile(const QString& path, QList<PageObjectRecord>& records)
{
    // Only a plain file, never waited on, never through another user's link (SharedFolder.h).
    QByteArray data;
    if (!Platform::readPlainFile(path, &data))
        return false;
    records.append(PageFile::decodeRecords(data));
    return true;
}

bool writePageFile(const QString& path, const QList<PageObjectRecord>& records, QString* error)
{
    // A learner whose folder is not there yet still keeps what they put on the page; one deleted
    // meanwhile does not get it back.
    if (const QString deleted = Module1::DeletedLearnerProblem(path); !deleted.isEmpty()) {
        if (error)
            *error = deleted;
        return false;
    }
    const QString folder = QFileInfo(path).absolutePath();
    const bool there = QFileInfo(folder).isDir();
    if (QString why; !Platform::makeFolders(folder, &why)) {
        if (error)
            *error = why;
        return false;
    }
    // The folder made here for the learner at work is hers: her answers kept while it could not be
    // made go into it.
    if (!there && !programState().DesignMode)
        giveUnsavedAnswersTheirFolder(folder, Module1::LearnerName(programState().CurrentUser),
                                      Module1::CurrentLearnerTurn());
    if (!Platform::writeFileAtomically(path, PageFile::encodeRecords(records), error))
        return false;
    Platform::clearPathCache();
    return true;
}

bool isReadOnlyFile(const QString& path)
{
    // What another user's link leads to is no file of hers, read-only or not (SharedFolder.h).
    const QFileInfo fi(path);
    return fi.exists() && !(fi.permissions() & QFileDevice::WriteOwner)
           && Platform::pathTrust(path) == Platform::PathTrust::Usable;
}

QString leftAloneKeyWords(const QString& problem)
{
    return QStringLiteral("The answer key of this page cannot be read: the book's content file was left alone (%1), "
                          "so its answers cannot be checked.")
        .arg(problem);
}

bool isDamagedAnswerKey(const QString& path)
{
    return keyIsDamagedImpl(path);
}

bool isCutPageFile(const QString& path)
{
    // What is not a usable file of hers (another user's link, a pipe) is not damaged either.
    const QFileInfo fi(path);
    return fi.isFile() && fi.size() % PageFile::RecordSize != 0 && Platform::pathTrust(path) == Platform::PathTrust::Usable;
}

QString keepPageFileAside(const QString& path, const QString& why, QString* error)
{
    const QFileInfo info(path);
    const QString stem = info.dir().filePath(info.completeBaseName() + u'_' + why);
    const QString ext = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    for (int n = 1; n <= 9999; ++n) {
        const QString target = stem + (n > 1 ? QString::number(n) : QString()) + ext;
        const QFileInfo t(target);
        if (t.exists() || t.isSymLink())
            continue;
        // The name itself moves (a link stays a link), in its folder as reached by trusted links.
        QString why;
        if (Platform::renameWithin(path, t.fileName(), &why)) {
            Platform::clearPathCache();
            return target;
        }
        if (error)
            *error = why;
        return QString();
    }
    if (error)
        *error = QStringLiteral("every name for it is taken");
    return QString();
}

double pageScale()
{
    return programState().SmallScreenMode ? 0.7 : 1.0;
}

QPoint toRecordPoint(int x, int y)
{
    const double s = pageScale();
    return QPoint(int(std::nearbyint(x / s)), int(std::nearbyint(y / s)));
}

PageModel::PageModel()
{
    CompareCavandCanFile = [](const QString&, const QString&) { return true; };
    CreateCavFile = [](const QString&) {};
}

uint8_t PageModel::GetActiveFileType() const
{
    return CheckCorrectAnswer ? PageFileCan : PageFileVar;
}

QString PageModel::pageFilePath(uint8_t fileType) const
{
    if (PageKey.isEmpty())
        return QString();
    return pathOf(PageKey + u'.' + PageFile::extensionOf(fileType));
}

PageModel::AnswerKey PageModel::findAnswerKey() const
{
    AnswerKey key;
    const QString name = PageKey + QStringLiteral(".Can");
    auto damaged = [&](const QString& where) {
        return QStringLiteral("The answer key of this page is damaged (%1), so its answers cannot be checked. "
                              "Your answers are kept as they are.")
            .arg(where);
    };
    if (programState().DesignMode) {
        const QString p = pathOf(name);
        if (!p.isEmpty() && QFileInfo::exists(p)) {
            key.path = p;
            if (isDamagedAnswerKey(p))
                key.damage = damaged(QFileInfo(p).fileName());
        }
        return key;
    }
    const QString got = Module1::ExtractPageFile(name, extractTarget(QStringLiteral("Can")), kPageIndex, kPageData);
    const Archive::ExtractOutcome outcome = Archive::lastExtractOutcome();
    if (!got.isEmpty() && QFileInfo::exists(got)) {
        key.path = got;
        key.temporary = true;
        if (isDamagedAnswerKey(got))
            key.damage = damaged(QStringLiteral("in the content file %1").arg(outcome.archiveFile));
        return key;
    }
    if (outcome.failure == Archive::ExtractFailure::Damaged) {
        key.damage = damaged(QStringLiteral("the content file %1 is damaged").arg(outcome.archiveFile));
        return key;
    }
    if (outcome.failure == Archive::ExtractFailure::LeftAlone) {
        key.damage = Page::leftAloneKeyWords(outcome.problem) + QStringLiteral(" Your answers are kept as they are.");
        return key;
    }
    // Only an archive that could be read tells that the page has no key; a missing or unreadable
    // one tells nothing, and the learner's answers must not be thrown away because of it.
    const QString index = pathOf(kPageIndex);
    const QString data = pathOf(kPageData);
    if (!nonEmptyFile(index) || !QFileInfo(index).isReadable() || !nonEmptyFile(data)
        || !QFileInfo(data).isReadable())
        return key;
    int32_t start = 0, split = 0, length = 0;
    key.knownMissing = Module1::FindPageIndexEntry(name, kPageIndex, start, split, length) == -1
                       && (name.size() <= 12
                           || Module1::FindPageIndexEntry(name.left(12), kPageIndex, start, split, length) == -1);
    return key;
}

void PageModel::tellOncePerPage(const QString& text)
{
    const QString told = PageKey + u'|' + text;
    if (toldOnThisPage.contains(told))
        return;
    toldOnThisPage.append(told);
    Services::hooks().plainMessageBox(text);
}

void PageModel::keepUntrustedLearnerFileAside(uint8_t fileType)
{
    // Another user's link, or a pipe or the like, at her file's name is neither hers nor damaged:
    // nothing is read or written through it. What another user made is not moved either: it stays
    // where it is, and she is told so by the page (never by a file's name).
    const QString path = pageFilePath(fileType);
    if (path.isEmpty())
        return;
    const Platform::PathTrust trust = Platform::pathTrust(path);
    if (trust == Platform::PathTrust::Usable) {
        folderNotHersTold.clear(); // (so is her folder on its way)
        return;
    }
    const QString page = pageInWords(PageKey);
    // Her folder itself not hers (another user's link in its place): that is what she hears, once
    // while it stands, whichever of her files and pages were looked for in it.
    const QString folder = QFileInfo(path).absolutePath();
    if (const Platform::PathTrust folderTrust = Platform::pathTrust(folder, false);
        folderTrust != Platform::PathTrust::Usable) {
        if (folderNotHersTold == folder)
            return;
        folderNotHersTold = folder;
        const QString learner = Module1::LearnerName(programState().CurrentUser);
        const bool named = !learner.isEmpty() && learner.compare(QStringLiteral("default"), Qt::CaseInsensitive) != 0;
        const QString what = folderTrust == Platform::PathTrust::OthersLink
                                 ? QStringLiteral("a link another user of this computer made stands in its place")
                             : folderTrust == Platform::PathTrust::NotPlainFile
                                 ? QStringLiteral("what stands in its place is not a folder (a pipe, a device or a file)")
                                 : QStringLiteral("what stands in its place could not be opened safely");
        Services::hooks().plainMessageBox(
            (named ? QStringLiteral("Learner \"%1\", your folder is not yours any more: %2.")
                         .arg(Platform::shownName(learner), what)
                   : QStringLiteral("Your learner folder is not yours any more: %1.").arg(what))
            + QStringLiteral(" Nothing is read from it or saved into it, and nothing in it was changed: the pages open "
                             "without your earlier work. The answers you give are kept while the program runs. "
                             "Whoever looks after this computer can remove what stands in its place."));
        return;
    }
    // Only what is her own (a pipe of hers, say) is moved out of the way, as a damaged file is.
    bool hers = false;
    QByteArray leaf;
    if (const int dir = Platform::openTrustedParent(path, &leaf); dir >= 0) {
        struct stat st {};
        hers = ::fstatat(dir, leaf.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_uid == ::geteuid();
        ::close(dir);
    }
    const QString what = trust == Platform::PathTrust::OthersLink
                             ? QStringLiteral("a link another user of this computer made stands in its place")
                         : trust == Platform::PathTrust::NotPlainFile
                             ? QStringLiteral("what stands in its place is not a plain file (a pipe, a device or a folder)")
                             : QStringLiteral("what stands in its place could not be opened safely");
    QString why;
    const QString aside = hers && trust == Platform::PathTrust::NotPlainFile
                              ? keepPageFileAside(path, QStringLiteral("LeftAlone"), &why)
                              : QString();
    if (aside.isEmpty()) {
        tellOncePerPage(QStringLiteral("Your work on %1 could not be read: %2. It was left where it is: nothing is "
                                       "read from it or saved over it, and the page opens without it.")
                            .arg(page, what));
        return;
    }
    tellOncePerPage(QStringLiteral("Your work on %1 could not be read: %2. It was moved out of the way in your folder, "
                                   "and the page opens without it.")
                        .arg(page, what));
}

QString PageModel::keepCutLearnerFileAside(uint8_t fileType)
{
    // The whole records stay where they were; the file as it was is kept beside them.
    const QString path = pageFilePath(fileType);
    if (path.isEmpty() || !isCutPageFile(path))
        return QString();
    const QString name = QFileInfo(path).fileName();
    QList<PageObjectRecord> whole;
    if (!readPageFile(path, whole))
        return QString();
    QString why;
    const QString aside = keepPageFileAside(path, QStringLiteral("Damaged"), &why);
    if (aside.isEmpty()) {
        tellOncePerPage(QStringLiteral("Your file %1 is damaged (cut short) and could not be kept aside (%2). "
                                       "What can be read of it is used.")
                            .arg(name, why));
        return QString();
    }
    QString lost;
    if (!writePageFile(path, whole, &lost)) {
        Services::hooks().plainMessageBox(
            QStringLiteral("Your file %1 is damaged (cut short). It was kept as %2, but what can be read of it could "
                           "not be saved again: %3")
                .arg(name, QFileInfo(aside).fileName(), lost));
        return aside;
    }
    Services::hooks().plainMessageBox(QStringLiteral("Your file %1 was damaged (cut short). What could be read of it "
                                                     "is kept, and the file as it was is kept as %2.")
                                          .arg(name, QFileInfo(aside).fileName()));
    return aside;
}

void PageModel::keepCutAuthorFileAside(uint8_t fileType)
{
    const QString path = pageFilePath(fileType);
    if (path.isEmpty() || !isCutPageFile(path))
        return;
    const QString name = QFileInfo(path).fileName();
    QList<PageObjectRecord> whole;
    if (!readPageFile(path, whole)) {
        notToBeWrittenOver.append(path);
        tellOncePerPage(QStringLiteral("The page file %1 is damaged (it ends inside an object) and cannot be read. It "
                                       "is left as it is and nothing is written over it.")
                            .arg(name));
        return;
    }
    const bool readOnly = isReadOnlyFile(path);
    QString why;
    const QString aside = keepPageFileAside(path, QStringLiteral("Damaged"), &why);
    if (aside.isEmpty()) {
        notToBeWrittenOver.append(path);
        tellOncePerPage(QStringLiteral("The page file %1 is damaged (it ends inside an object) and could not be kept "
                                       "aside (%2). The %3 whole objects of it are on the page; the file is left as "
                                       "it is and nothing is written over it.")
                            .arg(name, why)
                            .arg(whole.size()));
        return;
    }
    // The whole objects stand in the file's place, protected as the file was.
    QString lost;
    if (!writePageFile(path, whole, &lost)) {
        Services::hooks().plainMessageBox(
            QStringLiteral("The page file %1 is damaged (it ends inside an object). It was kept as %2, but its whole "
                           "objects could not be written again: %3")
                .arg(name, QFileInfo(aside).fileName(), lost));
        return;
    }
    if (readOnly)
        Platform::setFileMode(path, Platform::newFileMode() & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH));
    Services::hooks().plainMessageBox(
        QStringLiteral("The page file %1 was damaged (it ended inside an object). Its %2 whole objects are on the page, "
                       "and the file as it was is kept as %3; move that copy out of the folder before packing.")
            .arg(name)
            .arg(whole.size())
            .arg(QFileInfo(aside).fileName()));
}

QString PageModel::keepUnmatchedAnswersAside(const QString& answerPath, const QString& reason)
{
    const QString name = QFileInfo(answerPath).fileName();
    QString why;
    const QString aside =
        keepPageFileAside(answerPath, isCutPageFile(answerPath) ? QStringLiteral("Damaged") : QStringLiteral("Unmatched"),
                          &why);
    if (aside.isEmpty())
        tellOncePerPage(QStringLiteral("%1 Your answer file %2 could not be kept aside (%3), so it stays as it is.")
                            .arg(reason, name, why));
    return aside;
}

void PageModel::readInto(const QString& path)
{
    QList<PageObjectRecord> loaded;
    if (!readPageFile(path, loaded))
        return;
    const ProgramState& s = programState();
    const bool corvane = !s.DesignMode && Module1::IsCorvanePack();
    for (PageObjectRecord& r : loaded) {
        if (!s.DesignMode) {
            if (r.ObjectType == OTSelectMode)
                continue;
            if (corvane && r.ObjectType == OTMovie && trimField(r.PicID) == QLatin1String("MovieI2"))
                continue;
        }
        PageObjects.append(std::move(r));
    }
}

void PageModel::SetObjectProperties()
{
    const ProgramState& s = programState();
    if (PageKey.isEmpty())
        return;
    const QString answerPath = pageFilePath(PageFileCav);
    // Her answers kept after a failed save stand aside while the page loads: the blank boxes a
    // first visit makes (and saves) must neither replace them nor, saved, count them as saved.
    std::optional<UnsavedAnswerFile> keptHere;
    if (const qsizetype k = keptAnswersAt(answerPath); k >= 0 && !s.DesignMode)
        keptHere = programState().UnsavedAnswers.takeAt(k);

    // The learner's files are never deleted or emptied here: a file that cannot be used as it
    // stands is kept aside under a name that says so, and the learner is told.
    keepUntrustedLearnerFileAside(PageFileVar);
    keepUntrustedLearnerFileAside(PageFileCav);
    keepCutLearnerFileAside(PageFileVar);
    // What still stands at her answer file's name, left alone (another user's link in place of her
    // folder), is not hers: not her answers, not damaged, and the page still gets its boxes.
    const bool answerFileUsable =
        answerPath.isEmpty() || Platform::pathTrust(answerPath) == Platform::PathTrust::Usable;

    // An author's page file that ends inside an object is named, and kept as it was before any
    // save can write over it.
    notToBeWrittenOver.clear();
    if (s.DesignMode) {
        keepCutAuthorFileAside(PageFileCon);
        keepCutAuthorFileAside(PageFileCan);
    }

    // Keep the learner's answer file in step with the key. Answers to another key are kept aside;
    // whole answers to the key's first boxes (a file cut short) are carried into the fresh file.
    QList<PageObjectRecord> carried;
    bool keyDamaged = false;
    if (s.AnswerCheckEnabled) {
        const AnswerKey key = findAnswerKey();
        keyDamaged = !key.damage.isEmpty();
        const bool answersThere = !answerPath.isEmpty() && answerFileUsable && QFileInfo::exists(answerPath);
        if (keyDamaged) {
            if (answersThere)
                tellOncePerPage(key.damage);
        } else if (!key.path.isEmpty() && answersThere && PageFileTypes[1] == PageFileVar) {
            // (The answer view follows a load of the learner view, which has kept the file in step.)
            if (!CompareCavandCanFile(key.path, answerPath) && !removeWhenNoAnswer(answerPath)) {
                const QString name = QFileInfo(answerPath).fileName();
                const QList<PageObjectRecord> answers = answerBoxesOf(answerPath);
                const bool firstBoxes = holdsFirstKeyBoxes(answerBoxesOf(key.path), answers);
                const QString reason =
                    firstBoxes ? QStringLiteral("Your answer file %1 holds only the first exercise boxes of this page "
                                                "(it may have been cut short).")
                                     .arg(name)
                               : QStringLiteral("Your answer file %1 does not fit the exercises of this page (they "
                                                "have changed since you answered them, or the file is damaged).")
                                     .arg(name);
                const QString aside = keepUnmatchedAnswersAside(answerPath, reason);
                if (!aside.isEmpty()) {
                    if (firstBoxes)
                        carried = answers;
                    Services::hooks().plainMessageBox(
                        reason + u' '
                        + (firstBoxes ? QStringLiteral("Your answers in it are kept, the other boxes start empty, and "
                                                       "the file as it was is kept as %1.")
                                      : QStringLiteral("Your answers were kept as %1, and the page's exercises start "
                                                       "anew."))
                              .arg(QFileInfo(aside).fileName()));
                }
            }
        }
        if (key.temporary)
            Platform::removeFile(key.path);
    }
    keepCutLearnerFileAside(PageFileCav);

    // The box tells this page's author files, not the page before: ticked when one of them is
    // read-only, clear when none is (or the page has none yet).
    if (s.DesignMode) {
        CheckReadonly = false;
        for (uint8_t type : {uint8_t(PageFileCon), uint8_t(PageFileCan)})
            if (const QString p = pageFilePath(type); !p.isEmpty() && isReadOnlyFile(p))
                CheckReadonly = true;
    }

    QString archiveLeftAlone;
    for (uint8_t type : PageFileTypes) {
        const QString ext = PageFile::extensionOf(type);
        if (ext.isEmpty())
            continue;
        if (type == PageFileVar || type == PageFileCav) {
            const QString p = pageFilePath(type);
            if (!p.isEmpty() && QFileInfo::exists(p))
                readInto(p);
        } else if (s.DesignMode) {
            const QString p = pageFilePath(type);
            if (!p.isEmpty() && QFileInfo::exists(p))
                readInto(p);
        } else {
            const QString got =
                Module1::ExtractPageFile(PageKey + u'.' + ext, extractTarget(ext), kPageIndex, kPageData);
            if (!got.isEmpty() && QFileInfo::exists(got)) {
                readInto(got);
                Platform::removeFile(got); // the temporary copy of an author file
            } else if (const Archive::ExtractOutcome o = Archive::lastExtractOutcome();
                       o.failure == Archive::ExtractFailure::LeftAlone) {
                archiveLeftAlone = o.problem;
            }
        }
    }
    // The page's objects come from the book's archive in the shared "Res/": what stands there in
    // its place is left alone, and the page that may lack its objects says why.
    if (!archiveLeftAlone.isEmpty())
        tellOncePerPage(QStringLiteral("This page may lack its exercises and other objects: the book's content file was left "
                                       "alone (%1).")
                            .arg(archiveLeftAlone));

    // No answer file is made from a damaged key: the one made when it is mended fits it.
    if (PageFileTypes[1] == PageFileVar && s.AnswerCheckEnabled && !answerPath.isEmpty() && !keyDamaged) {
        const AnswerKey key = findAnswerKey();
        if (key.path.isEmpty() && !s.DesignMode) {
            if (key.knownMissing && answerFileUsable && QFileInfo::exists(answerPath) && !removeWhenNoAnswer(answerPath)) {
                const QString reason = QStringLiteral("This page has no exercises any more.");
                const QString aside = keepUnmatchedAnswersAside(answerPath, reason);
                if (!aside.isEmpty())
                    Services::hooks().plainMessageBox(
                        reason + QStringLiteral(" Your answers to them were kept as %1.").arg(QFileInfo(aside).fileName()));
            }
        } else if (!answerFileUsable || !nonEmptyFile(answerPath)) {
            const qsizetype before = PageObjects.size();
            CreateCavFile(key.path);
            if (!carried.isEmpty()) {
                // The fresh boxes come last, in key order: the kept answers go into the first ones.
                qsizetype next = 0;
                for (qsizetype i = before; i < PageObjects.size() && next < carried.size(); ++i) {
                    PageObjectRecord& box = PageObjects[i];
                    if (box.FileType != PageFileCav || !isAnswerBox(box))
                        continue;
                    const PageObjectRecord& kept = carried[next++];
                    box.Text = kept.Text;
                    box.Solid = kept.Solid;
                    box.Color = kept.Color;
                }
                SaveObjects2File();
            }
        }
        if (key.temporary)
            Platform::removeFile(key.path);
    }
    putBackUnsavedAnswers(answerPath, std::move(keptHere));
}

bool PageModel::answersUnsaved() const
{
    return !programState().DesignMode && keptAnswersAt(pageFilePath(PageFileCav)) >= 0;
}

void PageModel::putBackUnsavedAnswers(const QString& answerPath, std::optional<UnsavedAnswerFile> keptHere)
{
    // Answers whose save failed are what the learner sees and what a check must grade: a reload
    // of their page shows them again, not the older ones on disk (nor the blank boxes of a first
    // visit), and tries to save them once more. Every page change passes here, so the kept answers
    // of other pages are tried again too.
    if (programState().DesignMode)
        return;
    saveUnsavedAnswers(answerPath);
    if (!keptHere)
        return;
    QList<UnsavedAnswerFile>& kept = programState().UnsavedAnswers;
    const QList<PageObjectRecord> answers = PageFile::decodeRecords(keptHere->bytes);
    QList<qsizetype> at;
    for (qsizetype i = 0; i < PageObjects.size(); ++i)
        if (PageObjects[i].FileType == PageFileCav && PageObjects[i].Lock != VbTrue)
            at.append(i);
    bool sameBoxes = at.size() == answers.size();
    for (qsizetype i = 0; sameBoxes && i < at.size(); ++i)
        sameBoxes = PageObjects[at[i]].ObjectType == answers[i].ObjectType && PageObjects[at[i]].Left == answers[i].Left;
    if (at.isEmpty()) {
        // The page's boxes could not be loaded (its content unreadable for now): the answers wait
        // as another page's do, tried again at every page change.
        kept.append(std::move(*keptHere));
        return;
    }
    if (!sameBoxes)
        return; // the page's boxes are others now: those answers fit none of them
    QString error;
    const KeptWrite done = writeKeptAnswers(*keptHere, &error);
    if (done == KeptWrite::Gone)
        return; // her folder is gone: they went with her
    if (done == KeptWrite::Waits) {
        kept.append(std::move(*keptHere)); // another learner's: they wait for her, off this page
        return;
    }
    for (qsizetype i = 0; i < at.size(); ++i)
        PageObjects[at[i]] = answers[i];
    if (done == KeptWrite::Saved) {
        if (const qsizetype k = keptAnswersAt(answerPath); k >= 0)
            kept.removeAt(k);
        return;
    }
    // Nothing is said: she was told of them as their save failed (and as their window closed), and
    // the page shows them as she gave them.
    keptHere->why = saveBlockInWords(saveBlockOf(keptHere->path), error);
    if (const qsizetype k = keptAnswersAt(answerPath); k >= 0)
        kept[k] = std::move(*keptHere);
    else
        kept.append(std::move(*keptHere));
}

bool PageModel::SaveObjects2File()
{
    const ProgramState& s = programState();
    CheckReadonlyForeColor = CheckReadonly ? 255 : 65280;
    if (paintCheckReadonly)
        paintCheckReadonly(CheckReadonlyForeColor);
    if (PageKey.isEmpty())
        return true;
    bool stored = true;
    for (int i = int(PageFileTypes.size()) - 1; i >= 0; --i) {
        const uint8_t type = PageFileTypes[size_t(i)];
        const bool learnerFile = type == PageFileVar || type == PageFileCav;
        const bool authorFile = type == PageFileCon || type == PageFileCan;
        if (!learnerFile && !(authorFile && s.DesignMode))
            continue;
        const QString path = pageFilePath(type);
        if (path.isEmpty())
            continue;
        // The design-mode marks are the author's until used: the file never holds them, the page keeps them.
        QList<PageObjectRecord> out;
        for (const PageObjectRecord& r : PageObjects) {
            if (r.FileType != type || r.Lock == VbTrue)
                continue;
            out.append(r);
            out.last().Selected = 0;
        }
        // The learner's answers that could not be saved are kept while the program runs, for a
        // reload of this page or another try, and she hears of each save that fails. Only what she
        // gave counts: the blank boxes of a page's first visit are nothing of hers to keep or name.
        const bool herAnswers = type == PageFileCav && !s.DesignMode;
        auto keepUnsaved = [&](bool saved, const QString& why) {
            if (!herAnswers)
                return;
            QList<UnsavedAnswerFile>& kept = programState().UnsavedAnswers;
            const qsizetype k = keptAnswersAt(path);
            if (saved) {
                if (k >= 0)
                    kept.removeAt(k);
                return;
            }
            if (k < 0 && !holdsAnAnswer(out)
                && (!QFileInfo::exists(path) || holdsNoAnswer(path)
                    || Platform::pathTrust(path) != Platform::PathTrust::Usable))
                return;
            // A deleted learner's answers go with her: nothing is kept for her folder.
            if (const QString deleted = Module1::DeletedLearnerProblem(path); !deleted.isEmpty()) {
                if (k >= 0)
                    kept.removeAt(k);
                if (!saveFailureTold.contains(PageKey))
                    saveFailureTold.append(PageKey);
                tellOncePerPage(QStringLiteral("Your answers on %1 are not saved: %2").arg(pageInWords(PageKey), deleted));
                return;
            }
            const QByteArray bytes = PageFile::encodeRecords(out);
            const SaveBlock block = saveBlockOf(path);
            if (k >= 0 && kept[k].bytes == bytes) {
                kept[k].why = saveBlockInWords(block, why); // nothing new of hers: she has heard of these
                return;
            }
            UnsavedAnswerFile now{path, PageKey, bytes, saveBlockInWords(block, why),
                                  Module1::LearnerName(programState().CurrentUser), pageInWords(PageKey)};
            now.learnerTurn = Module1::CurrentLearnerTurn();
            // Her folder is known by what stands there only when it is hers: in place of another
            // user's link they wait for her folder as for one not made yet.
            if (const QString folder = QFileInfo(path).absolutePath();
                Platform::pathTrust(folder, false) == Platform::PathTrust::Usable)
                learnerFolderIdOf(folder, now.folder);
            if (k >= 0)
                kept[k] = now;
            else
                kept.append(now);
            // Each failed save of a change of hers is told once, as it fails (and the page's other
            // file failing with it says nothing more).
            if (!saveFailureTold.contains(PageKey))
                saveFailureTold.append(PageKey);
            // The program being left names them in its own message, which is the one that holds.
            if (leaving)
                return;
            Services::hooks().plainMessageBox(
                (why == kReadOnly
                     ? QStringLiteral("The answer file of %1 is read-only, so your answers on this page are not saved.")
                           .arg(now.pageWords)
                     : asSentence(QStringLiteral("The answer file of %1 could not be saved: %2").arg(now.pageWords, now.why)))
                + QStringLiteral(" The page keeps your answers while the program runs: ") + whatSavesThem({block}));
        };
        if (isReadOnlyFile(path)) {
            stored = false;
            // Nothing is unsaved where the file already holds what the page shows.
            QByteArray current;
            keepUnsaved(Platform::readPlainFile(path, &current) && current == PageFile::encodeRecords(out), kReadOnly);
            if (!s.DesignMode && learnerFile && !herAnswers)
                tellOncePerPage(QStringLiteral("The file of your changes on %1 is read-only, so what you change on this "
                                               "page is not saved.")
                                    .arg(pageInWords(PageKey)));
            if (s.DesignMode && !CheckReadonly) {
                Services::hooks().plainMessageBox(QStringLiteral("File Is Readonly and can't be save!"));
            } else if (s.DesignMode && authorFile && ReadOnlyNoticePage != PageKey) {
                // The change stays on the page; the author hears once per page where it goes.
                QByteArray current;
                if (Platform::readPlainFile(path, &current) && current != PageFile::encodeRecords(out)) {
                    ReadOnlyNoticePage = PageKey;
                    Services::hooks().plainMessageBox(QStringLiteral(
                        "This page's files are read-only: your changes stay on the page until you leave it, and only "
                        "Save stores them."));
                }
            }
            continue;
        }
        if (notToBeWrittenOver.contains(path)) {
            // A damaged author file that could not be kept aside stays as it is.
            stored = false;
            tellOncePerPage(QStringLiteral("The page file %1 is damaged and could not be kept aside, so it is not "
                                           "written over: your changes on this page are not stored in it.")
                                .arg(QFileInfo(path).fileName()));
            continue;
        }
        // An author file the page never had is not made empty: the packing tool would ship it. Nor
        // is an answer file, on a page without exercises.
        if ((authorFile || type == PageFileCav) && out.isEmpty() && !QFileInfo::exists(path))
            continue;
        // Nor is anything written, or said, where nothing of hers is to be kept and what stands at
        // her file's name is left alone (she heard of it as the page opened).
        if (learnerFile && out.isEmpty() && Platform::pathTrust(path) != Platform::PathTrust::Usable)
            continue;
        // A file that already holds these records is left alone: an untouched page changes nothing.
        if (QByteArray current; Platform::readPlainFile(path, &current) && current == PageFile::encodeRecords(out)) {
            keepUnsaved(true, QString());
            continue;
        }
        QString error;
        // A file of hers that is not there and would hold nothing loses nothing when it is not made:
        // a page she did not change is never named.
        const bool nothingOfHers = learnerFile && !s.DesignMode && out.isEmpty() && !QFileInfo::exists(path);
        const bool written = writePageFile(path, out, &error);
        keepUnsaved(written, error);
        if (!written) {
            stored = false;
            // Said once for the page: every box left on a full disk would say it again. (Her
            // answers are told by keepUnsaved.)
            if (!herAnswers && !nothingOfHers && !saveFailureTold.contains(PageKey)) {
                saveFailureTold.append(PageKey);
                // The author works with the page's files by name; a learner knows the page.
                Services::hooks().plainMessageBox(
                    s.DesignMode ? QStringLiteral("The page file %1 could not be saved: %2").arg(QFileInfo(path).fileName(), error)
                                 : asSentence(QStringLiteral("What you changed on %1 could not be saved: %2")
                                                  .arg(pageInWords(PageKey),
                                                       saveBlockInWords(saveBlockOf(path), error,
                                                                        QStringLiteral("the file of your changes")))));
            }
        }
    }
    if (stored)
        saveFailureTold.removeAll(PageKey); // a later failure is news again
    return stored;
}

void PageModel::GetDefaultPropValues()
{
    const QString path = pathOf(QStringLiteral("param1.def"));
    if (path.isEmpty() || !nonEmptyFile(path))
        return;
    QList<PageObjectRecord> records;
    if (!readPageFile(path, records)) {
        Module1::ReportError(QStringLiteral("param1.def cannot be read"));
        return;
    }
    for (int i = 0; i < DefaultFileRecords && i < records.size(); ++i)
        DefaultObjects[size_t(i)] = records[i];
}

QString PageModel::SetDefaultPropValues()
{
    const QString path = pathOf(QStringLiteral("param1.def"));
    if (path.isEmpty())
        return QString();
    QByteArray data;
    for (int i = 0; i < DefaultFileRecords; ++i)
        data.append(PageFile::encodeRecord(DefaultObjects[size_t(i)]));
    // The file is overwritten in place, never shortened: bytes past the 30 records stay.
    QFile old;
    if (Platform::openPlainFile(old, path) && old.size() > data.size()) {
        old.seek(data.size());
        data.append(old.readAll());
    }
    old.close();
    QString why;
    if (Platform::writeFileAtomically(path, data, &why))
        return QString();
    Module1::ReportError(why, QStringLiteral("SetDefaultPropValues"));
    // What another user put at the name is said (the save's own words name the file). A full or
    // read-only disk is not said again here: the save of her answers that fails with it says it, and
    // the properties kept before stay as they were.
    if (const QString reason = Platform::leftAloneReason(Platform::pathTrust(path)); !reason.isEmpty())
        return QStringLiteral("The properties you last chose for new objects were not kept for next time: what "
                              "stands at the name of their file in your folder was left alone: %1. Nothing was "
                              "written there.")
            .arg(reason);
    return QString();
}

} // namespace Page
