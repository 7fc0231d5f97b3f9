#pragma once
// The signed list of an update: which server folder it belongs to and, in order, each file's name,
// size and SHA-256. Text lines (LF or CR LF):
//   QuendaUpdate 1
//   Folder /UpdateApps/CorvaneAll
//   File <size> <sha256 in hex> <name>
// "update.manifest.sig" beside it holds the 64-byte Ed25519 signature of the manifest's bytes.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace Online {

struct UpdateFile {
    QString name;
    qint64 size = 0;
    QByteArray sha256; ///< 32 bytes
};

struct UpdateManifest {
    QString folder;
    QList<UpdateFile> files;
};

/// A name that can only mean a file directly inside the target folder: not empty, not "." or "..",
/// no "/" or "\", no control characters.
bool isPlainFileName(const QString& name);

/// The manifest, or nothing with the reason in `why` (a line it cannot read, a name that is not a
/// plain file name, a file named twice, no files).
std::optional<UpdateManifest> parseUpdateManifest(const QByteArray& text, QString* why = nullptr);

/// Whether signature is the Ed25519 signature of manifest under publicKey (32 bytes).
bool verifyUpdateSignature(const QByteArray& manifest, const QByteArray& signature, const QByteArray& publicKey);

/// The public key this program trusts for updates.
QByteArray updatePublicKey();

} // namespace Online
