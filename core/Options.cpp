#include "core/Options.h"
#include "core/DiscCopy.h"
#include "core/EditionCatalogue.h"
#include "core/ErrorReport.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/SystemServices.h"
#include "platform/PathResolver.h"
#include "platform/Registry.h"
#include "platform/SharedFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

using namespace Module1;

namespace Lock {
namespace {

bool readsTrue(const QString& text)
{
    return text.toUpper() == u"TRUE";
}

QString flagText(bool v)
{
    return v ? QStringLiteral("True") : QStringLiteral("False");
}

bool portable()
{
    return programState().PortableMode;
}

// Reads of the registry store are cached per key and value name until the store changes.
struct ReadCache {
    quint64 registry = 0;
    quint64 generation = 0;
    QHash<QString, std::optional<QString>> values;
};

std::optional<QString> readUserValueUncached(const QString& keyPath, const QString& name);

// The user's value, or nothing when the key or the value is missing.
std::optional<QString> userValue(const QString& keyPath, const QString& name)
{
    static thread_local ReadCache cache;
    const Platform::Registry& r = Platform::registry();
    if (cache.registry != r.instanceId() || cache.generation != r.generation()) {
        cache.values.clear();
        cache.registry = r.instanceId();
        cache.generation = r.generation();
    }
    const QString id = (keyPath + QChar(0) + name).toCaseFolded();
    auto it = cache.values.constFind(id);
    if (it != cache.values.constEnd())
        return *it;
    const std::optional<QString> v = readUserValueUncached(keyPath, name);
    cache.values.insert(id, v);
    return v;
}

QString readUserValue(const QString& keyPath, const QString& name)
{
    return userValue(keyPath, name).value_or(QString());
}

std::optional<QString> readUserValueUncached(const QString& keyPath, const QString& name)
{
    std::optional<QString> result;
    HKEY key = 0;
    if (RegOpenKeyPath(HKEY_CURRENT_USER, keyPath, key)) {
        QString text;
        if (RegQueryString(key, name, text))
            result = text;
        RegCloseKeyHandle(key);
    }
    return result;
}

// Failed saves are told to the person: once for a group of saves (SaveGroup), else once until a
// save succeeds again, so that a full disk does not bring one message per option.
struct SaveFailures {
    int groupDepth = 0;
    QString groupMessage; ///< the first failure of the open group
    bool toldSinceLastSuccess = false;
};

SaveFailures& saveFailures()
{
    static SaveFailures f;
    static quint64 store = 0;
    // A new store (another home) starts untold.
    if (const quint64 id = Platform::registry().instanceId(); id != store) {
        store = id;
        f.toldSinceLastSuccess = false;
    }
    return f;
}

void tell(const QString& text)
{
    if (Services::hooks().plainMessageBox)
        Services::hooks().plainMessageBox(text);
}

void saveFailed(const QString& message)
{
    SaveFailures& f = saveFailures();
    if (f.groupDepth > 0) {
        if (f.groupMessage.isEmpty())
            f.groupMessage = message;
        return;
    }
    if (f.toldSinceLastSuccess)
        return;
    f.toldSinceLastSuccess = true;
    tell(message);
}

void saveSucceeded()
{
    SaveFailures& f = saveFailures();
    if (f.groupDepth == 0)
        f.toldSinceLastSuccess = false;
}

void writeUserValue(const QString& keyPath, const QString& name, const QString& value)
{
    HKEY key = 0;
    bool saved = RegCreateKeyPath(HKEY_CURRENT_USER, keyPath, QString(), key);
    if (saved) {
        saved = RegSetString(key, name, value);
        RegCloseKeyHandle(key);
    }
    TellSettingsFileNotice();
    if (saved) {
        saveSucceeded();
        return;
    }
    // The store keeps the value for the rest of this run; the next start would not have it.
    saveFailed(QStringLiteral("Your settings could not be saved: %1\nThey hold only until the program is closed.")
                   .arg(Platform::registry().lastError()));
}

void writePortable(const QString& section, const QString& name, const QString& value)
{
    QString error;
    const bool saved = basCommon::WriteIniValue(programState().PortableIniPath, section, name, value, &error);
    TellSettingsFileNotice();
    if (saved)
        saveSucceeded();
    else
        saveFailed(QStringLiteral("Your settings could not be saved: %1").arg(error));
}

// The installation's machine-wide key of a program (edition 2's pack 200 may still have the older
// key only); false when neither is there.
bool openMachineKey(int32_t program, HKEY& machine)
{
    if (RegOpenKeyPath(HKEY_CLASSES_ROOT, ProgramKeyName(program), machine))
        return true;
    const ProgramState& s = programState();
    return s.EditionNumber == 2 && s.GavottePack == 200
           && RegOpenKeyPath(HKEY_CLASSES_ROOT, QStringLiteral("SoftWare\\QuendaRadarivaProps\\200"), machine);
}

// The installation's value of a program's property; nothing when its key or the value is missing.
std::optional<QString> machineValue(int32_t program, const QString& property)
{
    HKEY machine = 0;
    if (!openMachineKey(program, machine))
        return std::nullopt;
    std::optional<QString> result;
    QString text;
    if (RegQueryString(machine, property, text))
        result = text;
    RegCloseKeyHandle(machine);
    return result;
}

// The properties that describe an installation rather than its user: its run-from-hard mode and
// the folders of its disc copies.
bool isInstallationProperty(const QString& property)
{
    if (property.compare(u"RunFromHard", Qt::CaseInsensitive) == 0)
        return true;
    if (!property.startsWith(u"HardPath", Qt::CaseInsensitive) || property.size() == 8)
        return false;
    for (qsizetype i = 8; i < property.size(); ++i)
        if (!property[i].isDigit())
            return false;
    return true;
}

// Beside a user's own installation values: the installation they were chosen in.
const QString kInstallationValue = QStringLiteral("Installation");

// This installation: the folder of its machine-wide settings.
QString thisInstallation()
{
    const QString file = Platform::registry().machineFile();
    return file.isEmpty() ? QString() : QFileInfo(file).absolutePath() + u'/';
}

// Where the learners' folders live ("Limited") is decided at every start by whether this
// installation's folder may be written: a decision for another installation is none for this one.
bool isDecidedPerInstallation(const QString& property)
{
    return property.compare(u"Limited", Qt::CaseInsensitive) == 0;
}

// Beside such a decision: the installation it was made in.
const QString kDecidedInValue = QStringLiteral("LimitedInstallation");

// A property's value: the user's own where it counts, else the installation's; nothing when
// neither holds one. Reading never writes: the user's file holds only what was set for the user.
// `installations`, when given, tells whether the value is the installation's own run-from-hard
// mode or copy folder, not one the user chose.
std::optional<QString> propertyValue(int32_t program, const QString& property, bool* installations = nullptr)
{
    if (installations)
        *installations = false;
    const QString key = ProgramKeyName(program);
    const std::optional<QString> own = userValue(key, property);
    if (isDecidedPerInstallation(property))
        return own && userValue(key, kDecidedInValue) == thisInstallation() ? own : machineValue(program, property);
    if (!isInstallationProperty(property))
        return own ? own : machineValue(program, property);
    // The installation's mode and folders are read from it on every start, so a second
    // installation, or this one moved, starts from its own copy. A user's own choice (the Media
    // Path window) counts in the installation where it was made, or where the installation says
    // nothing; what an older version copied into the user's file carries no installation.
    const std::optional<QString> installed = machineValue(program, property);
    if (!installed)
        return own;
    if (own && userValue(key, kInstallationValue) == thisInstallation())
        return own;
    if (installations)
        *installations = true;
    return installed;
}

// Saves a user's own run-from-hard mode or copy folder, marked with this installation; the user's
// values of another installation (or of none) go, so none of them is taken for this one's.
void writeInstallationValue(int32_t program, const QString& property, const QString& value)
{
    const QString key = Platform::Registry::normalizePath(ProgramKeyName(program));
    Platform::Registry& r = Platform::registry();
    const QString here = thisInstallation();
    if (userValue(key, kInstallationValue) != here) {
        for (const QString& name : r.valueNames(Platform::RegRoot::CurrentUser, key))
            if (isInstallationProperty(name) && name.compare(property, Qt::CaseInsensitive) != 0)
                r.deleteValue(Platform::RegRoot::CurrentUser, key, name);
    }
    writeUserValue(key, property, value);
    writeUserValue(key, kInstallationValue, here);
}

} // namespace

SaveGroup::SaveGroup()
{
    if (saveFailures().groupDepth++ == 0)
        saveFailures().groupMessage.clear();
}

SaveGroup::~SaveGroup()
{
    SaveFailures& f = saveFailures();
    if (--f.groupDepth > 0)
        return;
    if (f.groupMessage.isEmpty()) {
        f.toldSinceLastSuccess = false;
        return;
    }
    const QString message = std::exchange(f.groupMessage, QString());
    f.toldSinceLastSuccess = true;
    tell(message);
}

void TellSettingsFileNotice()
{
    for (const QString& notice : {Platform::registry().takeNotice(), basCommon::TakeIniFileNotice()})
        if (!notice.isEmpty())
            tell(notice);
}

QString OptionsKeyName()
{
    return programState().ResourceDllName.chopped(std::min<qsizetype>(4, programState().ResourceDllName.size())).trimmed();
}

QString ProgramKeyName(int32_t program)
{
    return QStringLiteral("SoftWare\\QuendaRadarivaProps\\") + QString::number(program)
           + Module1::GetPackText(program) + u'\\';
}

QString PortableOptionsSection()
{
    return QStringLiteral("HKEY_CURRENT_USERSoftWare\\") + OptionsKeyName();
}

QString PortablePropertySection(int32_t program)
{
    return QStringLiteral("HKEY_CURRENT_USER") + ProgramKeyName(program);
}

QString GetOptionValue(const QString& option)
{
    if (portable())
        return basCommon::ReadIniValue(programState().PortableIniPath, PortableOptionsSection(), option);
    return readUserValue(QStringLiteral("SoftWare\\") + OptionsKeyName(), option);
}

bool GetOptionFlag(const QString& option)
{
    return readsTrue(GetOptionValue(option));
}

void SaveOptionValue(const QString& option, const QString& value)
{
    if (portable())
        writePortable(PortableOptionsSection(), option, value);
    else
        writeUserValue(QStringLiteral("SoftWare\\") + OptionsKeyName(), option, value);
}

void SaveOptionFlag(const QString& option, bool value)
{
    SaveOptionValue(option, flagText(value));
}

void SaveProgramProperty(int32_t program, const QString& property, const QString& value)
{
    if (portable())
        writePortable(PortablePropertySection(program), property, value);
    else if (isInstallationProperty(property))
        writeInstallationValue(program, property, value);
    else if (isDecidedPerInstallation(property)) {
        writeUserValue(ProgramKeyName(program), property, value);
        writeUserValue(ProgramKeyName(program), kDecidedInValue, thisInstallation());
    } else
        writeUserValue(ProgramKeyName(program), property, value);
}

bool GetProgramPropertyFlag(int32_t program, const QString& property)
{
    if (portable())
        return readsTrue(basCommon::ReadIniValue(programState().PortableIniPath,
                                                 PortablePropertySection(program), property));
    return readsTrue(propertyValue(program, property).value_or(QString()));
}

bool IsInvertedOption(const QString& option)
{
    static const QStringList inverted = {
        QStringLiteral("Transition"),        QStringLiteral("OptionBlackBack"),
        QStringLiteral("OptionPagePreview"), QStringLiteral("InternetOnStartup"),
        QStringLiteral("PlayRolePlayAudio"), QStringLiteral("ShowHelp")};
    return inverted.contains(option, Qt::CaseInsensitive);
}

bool IsFeatureOn(const QString& invertedOption)
{
    return !GetOptionFlag(invertedOption);
}

} // namespace Lock

namespace Module1 {

QString GetProgramProperty(int32_t program, const QString& property)
{
    if (programState().PortableMode)
        return basCommon::ReadIniValue(programState().PortableIniPath,
                                       Lock::PortablePropertySection(program), property);
    return Lock::propertyValue(program, property).value_or(QString());
}

namespace {

bool isProgramFolder(const QString& folder)
{
    const QString here = FolderWithSlash(programState().ProgramFolder);
    return !folder.isEmpty() && QFileInfo(folder).canonicalFilePath() == QFileInfo(here).canonicalFilePath();
}

// True when a folder that is there is the one this installation was made in: this program folder,
// or one that holds the very settings this installation has (it was copied from there). Another
// disc's folder holds no settings, or its own.
bool isMadeInFolder(const QString& folder)
{
    if (isProgramFolder(folder))
        return true;
    const QString settings = Platform::registry().machineFile();
    if (settings.isEmpty())
        return false;
    // The other folder may be anyone's (a disc, a shared folder): read as a plain file only.
    QByteArray ours, theirs;
    return Platform::readPlainFile(settings, &ours)
           && Platform::readPlainFile(Platform::resolvePath(folder + QFileInfo(settings).fileName()), &theirs)
           && ours == theirs;
}

// True when one of the disc folders the installation's settings name is there and is the folder
// it was made in: then none of its missing folders is that folder moved away.
bool madeInFolderIsThere(int32_t program)
{
    for (const char* property : {"HardPath1", "HardPath2"}) {
        const std::optional<QString> named = Lock::machineValue(program, QString::fromLatin1(property));
        const QString folder = named ? FolderWithSlash(*named) : QString();
        if (!folder.isEmpty() && QFileInfo::exists(Platform::resolvePath(folder)) && isMadeInFolder(folder))
            return true;
    }
    return false;
}

// Whether a folder the installation's settings name is the program folder this installation was
// made in, now copied or moved here: it holds the very settings this installation has (copied from
// there), or it is gone while no folder the settings name is the one it was made in (moved away).
// A folder that is missing beside the folder the installation was made in (a disc kept on a drive
// that is unplugged) is missing: it is asked for as a missing disc is.
bool isOriginalProgramFolder(int32_t program, const QString& named)
{
    const QString folder = FolderWithSlash(named);
    if (folder.isEmpty())
        return true;
    if (!QFileInfo::exists(Platform::resolvePath(folder)))
        return !madeInFolderIsThere(program);
    return isMadeInFolder(folder);
}

} // namespace

QString DiscCopyFolder(int32_t program, const QString& property)
{
    const ProgramState& s = programState();
    if (s.PortableMode)
        return GetProgramProperty(program, property);
    bool installations = false;
    const QString named = Lock::propertyValue(program, property, &installations).value_or(QString());
    // The installation's settings name its folder by the path it was installed to; a copy or a move
    // of it carries that path along, and would read the original's books, or ask for a disc once
    // they are gone. Only that folder gives way: a disc kept in a folder of its own is read there.
    if (installations && FolderHoldsDiscCopy(s.ProgramFolder) && isOriginalProgramFolder(program, named))
        return FolderWithSlash(s.ProgramFolder);
    return named;
}

} // namespace Module1
