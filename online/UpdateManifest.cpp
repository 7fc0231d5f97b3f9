/*
 * Reads the text list of an update into an UpdateManifest and checks its Ed25519 signature. The
 * parser is strict: the first line it cannot accept ends it with a reason and no partial result.
 * Parsing and signature check are separate and neither calls the other, so a caller has to do
 * both.
 */
#include "online/UpdateManifest.h"

#include "online/UpdateKey.h"

#include <QSet>
#include "platform/Sodium.h"

namespace Online {

bool isPlainFileName(const QString& name)
{
    // The length is counted in UTF-8 bytes, not characters, because file systems commonly limit a
    // name to 255 bytes.
    if (name.isEmpty() || name == u"." || name == u".." || name.toUtf8().size() > 255)
        return false;
    for (const QChar c : name)
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    return true;
}

std::optional<UpdateManifest> parseUpdateManifest(const QByteArray& text, QString* why)
{
    const auto fail = [why](const QString& reason) -> std::optional<UpdateManifest> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    QList<QByteArray> lines = text.split('\n');
    // The final line break leaves one empty piece, which is dropped. A further blank line stays
    // and is refused below as unreadable.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.size() < 3)
        return fail(QStringLiteral("too short"));
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    if (lines[0] != "QuendaUpdate 1")
        return fail(QStringLiteral("not an update manifest"));
    if (!lines[1].startsWith("Folder /"))
        return fail(QStringLiteral("no folder"));
    UpdateManifest m;
    // Seven characters are "Folder " with its blank, so the folder keeps its leading "/".
    m.folder = QString::fromUtf8(lines[1].mid(7));
    QSet<QString> seen;
    for (int i = 2; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        if (!line.startsWith("File "))
            return fail(QStringLiteral("line %1 unreadable").arg(i + 1));
        // Only the first two blanks after "File " separate fields, so a name may itself contain
        // blanks.
        const int sizeEnd = line.indexOf(' ', 5);
        const int hashEnd = sizeEnd < 0 ? -1 : line.indexOf(' ', sizeEnd + 1);
        if (hashEnd < 0)
            return fail(QStringLiteral("line %1 unreadable").arg(i + 1));
        bool ok = false;
        const QByteArray sizeText = line.mid(5, sizeEnd - 5);
        UpdateFile f;
        f.size = sizeText.toLongLong(&ok);
        // The sign is tested in the text because "-0" and "+5" would otherwise pass as numbers.
        if (!ok || f.size < 0 || sizeText.startsWith('+') || sizeText.startsWith('-'))
            return fail(QStringLiteral("line %1: bad size").arg(i + 1));
        const QByteArray hex = line.mid(sizeEnd + 1, hashEnd - sizeEnd - 1);
        f.sha256 = QByteArray::fromHex(hex);
        // fromHex skips characters that are not hex digits. Encoding the result again and
        // comparing shows that all 64 were digits.
        if (hex.size() != 64 || f.sha256.size() != 32 || f.sha256.toHex() != hex.toLower())
            return fail(QStringLiteral("line %1: bad hash").arg(i + 1));
        f.name = QString::fromUtf8(line.mid(hashEnd + 1));
        if (!isPlainFileName(f.name))
            return fail(QStringLiteral("the name \"%1\" is not a plain file name").arg(f.name));
        // Names that differ only in case count as the same file.
        if (seen.contains(f.name.toLower()))
            return fail(QStringLiteral("the name \"%1\" comes twice").arg(f.name));
        seen.insert(f.name.toLower());
        m.files << f;
    }
    return m;
}

bool verifyUpdateSignature(const QByteArray& manifest, const QByteArray& signature, const QByteArray& publicKey)
{
    // Without libsodium nothing can be verified: the update is refused.
    const Platform::SodiumLibrary* na = Platform::sodium();
    // libsodium reads fixed lengths from both pointers, so shorter arrays must be turned away
    // first.
    if (!na || signature.size() != crypto_sign_BYTES || publicKey.size() != crypto_sign_PUBLICKEYBYTES)
        return false;
    return na->crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                           reinterpret_cast<const unsigned char*>(manifest.constData()),
                                           size_t(manifest.size()),
                                           reinterpret_cast<const unsigned char*>(publicKey.constData()))
           == 0;
}

QByteArray updatePublicKey()
{
    return QByteArray(reinterpret_cast<const char*>(kUpdatePublicKey), sizeof kUpdatePublicKey);
}

} // namespace Online
