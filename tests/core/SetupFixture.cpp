/*
 * Builds a scratch program folder and media folder and points the service hooks at fakes, so that
 * start-up code can run without real dialogs, libraries or process exit. The fakes write to
 * prompts, promptModes and events and take replies from answers, which a test fills before it runs
 * the code. Ending the program becomes a ProgramEnded exception that ends() catches. The add and
 * set helpers then put in place the files, drives and registry values that a case needs.
 */
#include "SetupFixture.h"

#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/SingleInstance.h"
#include "platform/Drives.h"
#include "platform/PathResolver.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The few rules of the path manager that start-up uses.
QString fakePath(const QString& name, bool fromMedia, int16_t kind)
{
    // The folder is picked by the last three letters of the name, in any letter case: "Quend.fon"
    // from the media becomes MediaFolder + "123.tzh/Fon/Quend.fon". Other endings land directly in
    // the base folder, and any kind except 0 gives an empty path.
    const ProgramState& s = programState();
    const QString base = fromMedia ? s.MediaFolder + "123.tzh/" : s.ProgramFolder + "Res/";
    const QString ext = name.right(3).toUpper();
    if (kind != 0)
        return QString();
    if (ext == "DLL")
        return Platform::resolvePath(base + "dll/" + name);
    if (ext == "FON" || ext == "TTF")
        return Platform::resolvePath(base + "Fon/" + name);
    if (ext == "INI")
        return Platform::resolvePath(base + "INI/" + name);
    return Platform::resolvePath(base + name);
}

// This font has to be installed at this path, or addFonts fails its first assertion.
const char* const kFontSource = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

} // namespace

void SetupFixture::SetUp()
{
    QuendaTest::SetUp();
    QDir().mkpath(program());
    QDir().mkpath(media());
    QDir().mkpath(dir() + "lock");
    Module1::SetSingleInstanceFolder(dir() + "lock");
    auto& h = Services::hooks();
    h.programFolder = [this] { return program(); };
    h.pathManager = fakePath;
    h.showMessageForm = [this](const QString& text, int16_t buttons, bool, int16_t, const QString&) -> int16_t {
        prompts << text;
        promptModes << buttons;
        // The 51st prompt throws, which turns an endless question loop into a finished test.
        // ends() returns true for this as well, because it does not look at the code.
        if (prompts.size() > 50)
            throw ProgramEnded{-1};  // a search that never ends
        return answers.isEmpty() ? int16_t(2) : answers.takeFirst();
    };
    h.showFormSelectBook = [this] { events << "start screen"; };
    h.showFormSplash = [this](bool modal) { events << (modal ? "splash modal" : "splash"); };
    h.stopAudio = [this] { events << "audio stopped"; };
    // Nothing is loaded: any existing file gives handle 1 and a missing one gives 0, so the two
    // bytes written by addLibrary are enough.
    h.loadResourceLibrary = [](const QString& path) -> intptr_t { return QFileInfo(path).isFile() ? 1 : 0; };
    h.freeResourceLibrary = [this](intptr_t) { events << "library freed"; };
    h.okCancelBox = [this](const QString& title, const QString&) {
        events << title;
        return false;
    };
    h.endProcess = [this](int code) {
        events << "ended";
        // Throwing keeps the code after the call from running, as a real exit would; the event is
        // recorded first so that it survives the throw.
        throw ProgramEnded{code};
    };
}

void SetupFixture::TearDown()
{
    Module1::SetSingleInstanceFolder(QString());
    QuendaTest::TearDown();
}

void SetupFixture::addLibrary(const QString& name)
{
    writeFile("prog/Res/dll/" + name, "MZ");
}

void SetupFixture::addFonts(const QString& root)
{
    // The same font bytes are stored under all four names. root must begin with dir(), since its
    // length is cut off to get the relative path writeFile takes: media() becomes "media/".
    QFile source(kFontSource);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray font = source.readAll();
    for (const char* name : {"Quend.fon", "LIQUIDCR.TTF", "wingding.ttf", "DEH_F1.fon"})
        writeFile(root.mid(dir().size()) + "123.tzh/Fon/" + name, font);
}

void SetupFixture::addDiscMarker(const QString& root)
{
    writeFile(root.mid(dir().size()) + "autorun.exe", "");
}

void SetupFixture::setCdDrives(const QStringList& labels)
{
    QList<Platform::DriveInfo> drives;
    // The position in the list decides the folder: the second label belongs to "cd1/". An empty
    // list installs a provider with no drives.
    for (int i = 0; i < labels.size(); ++i) {
        const QString root = dir() + QStringLiteral("cd%1/").arg(i);
        QDir().mkpath(root);
        drives.append({root, labels[i], Platform::DriveType::CdRom});
    }
    Platform::setDriveProvider(std::make_unique<Platform::FakeDriveProvider>(drives));
}

void SetupFixture::setProperty(const QString& programAndPack, const QString& name, const QString& value)
{
    auto& r = Platform::registry();
    // For "102" the key ends in "\102"; it is created before the value is written into it.
    const QString key = "SoftWare\\QuendaRadarivaProps\\" + programAndPack;
    r.createKey(Platform::RegRoot::CurrentUser, key);
    r.setValue(Platform::RegRoot::CurrentUser, key, name, value);
}
