/*
 * Builds the full path of a content or learner file from a bare name and the program state. The
 * steps run in a fixed order: the name is checked, a base folder and a top folder are chosen, the
 * last three characters select a rule, and the finished path is resolved against the disk. Rules
 * for learner files share one helper that checks the learner's name and consults the cached
 * "Limited" flag. A refused name is reported and gives an empty path.
 */
#include "content/PathManager.h"

#include "core/EditionCatalogue.h"
#include "core/ErrorReport.h"
#include "core/LearnerFolder.h"
#include "core/Options.h"
#include "core/ProgramState.h"
#include "core/SystemServices.h"
#include "platform/PathResolver.h"
#include "platform/Registry.h"

#include <QFileInfo>

namespace Module1 {
namespace {

const QString kMediaTop = QStringLiteral("123.tzh/");
const QString kProgramTop = QStringLiteral("Res/");

/// A folder name from program state (book code, edition sub-folder) as one path part: empty parts
/// are left out, so a missing book code never makes a "//".
QString part(const QString& name)
{
    return name.isEmpty() ? QString() : name + u'/';
}

void refuse(const QString& why)
{
    ReportError(QStringLiteral("Pathmanager Error") + why);
}

} // namespace

QString GetUserFileExt(uint8_t index)
{
    switch (index) {
    case 1: return QStringLiteral("Con");
    case 2: return QStringLiteral("var");
    case 3: return QStringLiteral("Can");
    case 4: return QStringLiteral("Cav");
    default: return QString();
    }
}

QString LearnerNameProblem(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("The learner name is empty.");
    if (!Platform::isSinglePathComponent(name))
        return QStringLiteral("The learner name \"%1\" cannot name a folder: it must not be \".\" or "
                              "\"..\" nor hold \"/\", \"\\\" or control characters.")
            .arg(name);
    if (IsProgramResName(name))
        return QStringLiteral("\"%1\" is the name of one of the program's own folders or files, so it cannot be "
                              "a learner's name. Please choose another name.")
            .arg(name);
    return QString();
}

bool LimitedMode()
{
    // Cached until the registry store changes or another edition asks; the portable INI reader
    // keeps its own cache of the file.
    struct Cache {
        quint64 registry = 0, generation = 0;
        int32_t program = 0;
        bool known = false, value = false;
    };
    // One copy per thread, so no lock is needed. The value stands only while registry instance,
    // generation and edition number all equal those noted with it; a change in any one causes a
    // new read.
    static thread_local Cache cache;
    const ProgramState& s = programState();
    if (s.PortableMode)
        return Lock::GetProgramPropertyFlag(s.EditionNumber, QStringLiteral("Limited"));
    const Platform::Registry& r = Platform::registry();
    if (!cache.known || cache.registry != r.instanceId() || cache.generation != r.generation()
        || cache.program != s.EditionNumber) {
        cache.value = Lock::GetProgramPropertyFlag(s.EditionNumber, QStringLiteral("Limited"));
        // The read may copy the machine-wide value into the user's key: note the generation after it.
        cache.registry = r.instanceId();
        cache.generation = r.generation();
        cache.program = s.EditionNumber;
        cache.known = true;
    }
    return cache.value;
}

QString MediaFolderPath()
{
    const ProgramState& s = programState();
    return Platform::folderWithSlash(s.MediaFolder.isEmpty() ? s.ProgramFolder : s.MediaFolder);
}

QString PathManager(const QString& fileName, bool fromMedia, int16_t kind)
{
    const ProgramState& s = programState();
    const QString& n = fileName;
    // The name is one file in the folder a rule chooses; a name from outside (a page record, a
    // download) must not reach any other folder.
    if (!n.isEmpty() && !Platform::isSinglePathComponent(n)) {
        refuse(QStringLiteral("the file name \"%1\" is not a single file name").arg(n));
        return QString();
    }

    const QString program = Platform::folderWithSlash(s.ProgramFolder);
    const QString media = MediaFolderPath();
    const QString base = fromMedia ? media : program;
    const QString top = fromMedia ? kMediaTop : kProgramTop;
    // With fromMedia and a media folder "/cd/" this is "/cd/123.tzh/"; without fromMedia it is the
    // program folder followed by "Res/".
    const QString bt = base + top;
    const QString book = part(s.BookCode);

    // Learner files: the learner's folder under the chosen base, or under the application-data
    // base while "Limited" is set.
    auto learnerFile = [&](const QString& unmoved) -> QString {
        // The name becomes a folder in the path, so it is checked again for each file. The empty
        // path returned here passes through the rule to the end of PathManager.
        if (const QString why = LearnerNameProblem(s.CurrentUser); !why.isEmpty()) {
            refuse(why);
            return QString();
        }
        // While limited, the base handed in is dropped altogether, even when it lies on the media:
        // user "u1" and file "x.var" give the application-data base followed by "Res/u1/x.var".
        if (LimitedMode())
            return AppDataBase() + kProgramTop + s.CurrentUser + u'/' + n;
        return unmoved + s.CurrentUser + u'/' + n;
    };

    // Just the last three characters count and no dot is looked for; a shorter name is compared
    // whole.
    const QString e = n.right(3).toUpper();
    QString path;
    if (e == u"WAV" || e == u"MP3") {
        // Only sounds and movies look at kind. An unknown kind leaves at once with an empty path
        // and no error report.
        switch (kind) {
        case -3: path = bt + QStringLiteral("Wav/") + n; break;
        case -2: path = bt + book + n; break;
        case -1: path = learnerFile(bt); break;
        default: return QString();
        }
    } else if (e == u"JPG") {
        const int prefix = s.BookCodeLength + s.UnitPrefixLength + s.UnitDigits;
        // Pictures of the open unit carry its code in front. With lengths 3, 1 and 2 the first six
        // characters are compared, so "ab1u02x.jpg" belongs to book AB1, unit U02, and lies in the
        // book's folder; other pictures go to the shared one.
        if (n.left(prefix).toUpper() == (s.BookCode + s.UnitCode).toUpper())
            path = bt + book + n;
        else
            path = bt + QStringLiteral("BMP/") + n;
    } else if (e == u"SWF" || e == u"TXT") {
        path = bt + book + n;
    } else if (e == u"TIT") {
        path = bt + QStringLiteral("UNI/") + n;
    } else if (e == u"BMP") {
        path = bt + QStringLiteral("BMP/") + n;
    } else if (e == GetUserFileExt(1).toUpper() || e == GetUserFileExt(3).toUpper()) {
        path = bt + QStringLiteral("UNI/") + n;
    } else if (e == GetUserFileExt(2).toUpper() || e == GetUserFileExt(4).toUpper() || e == u"DEF") {
        // The program folder is handed over instead of bt, so these learner files stay off the
        // media even when fromMedia is set.
        path = learnerFile(program + kProgramTop);
    } else if (e == u"COX" || e == u"COD") {
        // Drops the last four characters, "abcd.dll" giving "abcd". The lower bound matters for a
        // name shorter than that, because left() with a negative length returns the whole string.
        const QString edition = s.ResourceDllName.left(std::max<qsizetype>(0, s.ResourceDllName.size() - 4));
        path = bt + QStringLiteral("UNI/") + n;
        if (!edition.isEmpty() && Platform::isSinglePathComponent(edition)) {
            const QString inEdition =
                Platform::resolvePath(bt + QStringLiteral("UNI/") + edition + u'/' + n);
            // A copy in the edition's own folder wins; without one the shared path set above
            // stays. The path is resolved before the test so that a difference in letter case does
            // not hide the file.
            if (QFileInfo(inEdition).isFile())
                return inEdition;
        }
    } else if (e == u"DAT") {
        // Video-CD tracks live in the media's "MPEGAV" folder.
        path = media + QStringLiteral("MPEGAV/") + n;
    } else if (e == u"MPG" || e == u"WMV") {
        switch (kind) {
        case 0: path = bt + QStringLiteral("MPG/") + book + n; break;
        case 1: path = bt + QStringLiteral("MPG/") + n; break;
        default: return QString();
        }
    } else if (e == u"DLL") {
        path = bt + QStringLiteral("dll/") + n;
    } else if (e == u"MDB") {
        path = bt + QStringLiteral("mdb/") + n;
    } else if (e == u"CUR") {
        path = bt + QStringLiteral("CUR/") + n;
    } else if (e == u"IDX" || e == u"DLX") {
        // The media folder is fixed here and fromMedia picks just the top folder; the next rule
        // does the reverse, fixing the top folder and letting fromMedia pick the base.
        path = media + top + book + n;
    } else if (e == u"DXU" || e == u"LXU") {
        path = base + kMediaTop + book + n;
    } else if (e == u"INF") {
        path = (LimitedMode() ? AppDataBase() : program) + kProgramTop + n;
    } else if (e == u"FAR") {
        path = bt + QStringLiteral("Far/") + n;
    } else if (e == u"FON" || e == u"TTF") {
        path = bt + QStringLiteral("Fon/") + n;
    } else if (e == u"BIN") {
        path = bt + QStringLiteral("bin/") + n;
    } else if (e == u"EXE") {
        path = bt + QStringLiteral("ID/") + n;
    } else if (e == u"SG3") {
        path = bt + QStringLiteral("SG3/") + n;
    } else if (e == u"INI") {
        path = bt + QStringLiteral("INI/") + n;
    } else if (e == u"SYS") {
        path = media + top + n;
    } else if (e == u"IND") {
        path = bt + QStringLiteral("DATA/Index/v/") + n;
    } else if (e == u"HTM") {
        path = bt + QStringLiteral("htm/") + n;
    } else if (e == u"XML") {
        // fromMedia does not lead to the media folder here: it selects the content tree inside the
        // program folder, and without it the file belongs to the learner.
        if (fromMedia)
            path = program + kMediaTop + QStringLiteral("XmL/") + n;
        else
            path = learnerFile(program + kProgramTop);
    } else if (e == u"AVI") {
        path = bt + QStringLiteral("AVI/") + n;
    } else if (e == u"TAG") {
        // Bookmarks are learner data: they move with the learner's folder.
        path = learnerFile(bt);
    } else if (e == u"QZB") {
        if (fromMedia)
            path = bt + QStringLiteral("Quiz/") + n;
        else // placement-test results are learner data too
            path = learnerFile(bt);
    } else if (e == u"GIF") {
        path = bt + QStringLiteral("gif/") + n;
    } else {
        // An empty name passes the check at the top and ends here too, giving the top folder
        // itself.
        path = bt + n;
    }
    if (path.isEmpty())
        return path;
    return Platform::resolvePath(path);
}

} // namespace Module1
