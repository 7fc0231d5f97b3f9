/*
 * Stages an online update on the local machine, with a signed manifest and files in a server
 * folder, an FTP peer and a program folder to update. SetUp replaces the message boxes and the
 * program starter with functions that record their calls, so nothing waits for a user. startServer
 * installs a registry holding the peer's address, and publish writes the files and then their
 * manifest. programFiles takes a snapshot of the program folder for comparison.
 */
#include "UpdateFixture.h"

#include "core/ProgramState.h"
#include "core/Services.h"
#include "online/FormUpdate.h"
#include "platform/Registry.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <sodium.h>

void UpdateTest::SetUp()
{
    QuendaTest::SetUp();
    QDir().mkpath(serverFolder());
    QDir().mkpath(programFolder());
    programState().UpdatePath = QStringLiteral("/UpdateApps/CorvaneAll");
    Services::Hooks& h = Services::hooks();
    h.programFolder = [this] { return programFolder(); };
    h.showMessageForm = [this](const QString& text, int16_t buttons, bool, int16_t, const QString&) -> int16_t {
        boxes << text;
        return buttons == -3355 ? cancelAnswer : 1;
    };
    h.plainMessageBox = [this](const QString& text) { boxes << text; };
    FormUpdate::setExclamationBox([this](const QString& title, const QString& text) { exclamations << title + ": " + text; });
    FormUpdate::setProgramStarter([this](const QString& path, const QString&) {
        started << path;
        return true;
    });
}

void UpdateTest::TearDown()
{
    // Both callbacks capture this fixture, so they are removed before it is destroyed.
    FormUpdate::setProgramStarter({});
    FormUpdate::setExclamationBox({});
    peer.reset();
    QuendaTest::TearDown();
}

void UpdateTest::startServer(int rate)
{
    peer = std::make_unique<FtpPeer>(dir() + "server", rate);
    ASSERT_TRUE(peer->running());
    // The port is known only after the peer has started, so the registry file is written
    // afterwards.
    writeFile("machine/registry.ini",
              QStringLiteral("[SoftWare\\QuendaOnline]\r\nUpdateServer=%1\r\n").arg(peer->address()).toUtf8());
    Platform::setRegistry(std::make_unique<Platform::Registry>(dir() + "user/registry.ini",
                                                               dir() + "machine/registry.ini"));
}

// Builds one line per file with size, SHA-256 in hex and name: three bytes "abc" named a.txt give
// "File 3 ba7816bf... a.txt", with the full hash.
QByteArray UpdateTest::manifestFor(const QList<UpdateEntry>& files, const QString& folder)
{
    QByteArray m = "QuendaUpdate 1\nFolder " + folder.toUtf8() + "\n";
    for (const UpdateEntry& f : files)
        m += "File " + QByteArray::number(f.bytes.size()) + ' '
             + QCryptographicHash::hash(f.bytes, QCryptographicHash::Sha256).toHex() + ' ' + f.name.toUtf8() + '\n';
    return m;
}

void UpdateTest::writeManifest(const QByteArray& manifest, bool sign)
{
    writeFile("server/UpdateApps/CorvaneAll/update.manifest", manifest);
    QFile key(QStringLiteral(QUENDA_UPDATE_KEY));
    ASSERT_TRUE(key.open(QIODevice::ReadOnly));
    const QByteArray sk = key.readAll();
    // The signing call takes no key length, so a shorter key file would make it read past the
    // buffer.
    ASSERT_EQ(sk.size(), int(crypto_sign_SECRETKEYBYTES));
    QByteArray sig(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(manifest.constData()), size_t(manifest.size()),
                         reinterpret_cast<const unsigned char*>(sk.constData()));
    // Flipping one bit keeps the signature's length but makes it fail to match the manifest.
    if (!sign)
        sig[0] = char(sig[0] ^ 1);
    writeFile("server/UpdateApps/CorvaneAll/update.manifest.sig", sig);
}

void UpdateTest::publish(const QList<UpdateEntry>& files, const QString& folder)
{
    for (const UpdateEntry& f : files)
        writeFile("server/UpdateApps/CorvaneAll/" + f.name, f.bytes);
    writeManifest(manifestFor(files, folder));
}

QMap<QString, QByteArray> UpdateTest::programFiles() const
{
    QMap<QString, QByteArray> out;
    QDirIterator it(programFolder(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        out.insert(path.mid(programFolder().size()), f.readAll());
    }
    // The first pass lists files alone. Folders are added with a trailing slash, so an empty
    // folder left behind or removed also changes the snapshot.
    QDirIterator dirs(programFolder(), QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (dirs.hasNext())
        out.insert(dirs.next().mid(programFolder().size()) + "/", "<folder>");
    return out;
}
