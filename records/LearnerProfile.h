#pragma once
// The learner's profile in the score document (the element "Info" below the root: UserName, Name,
// Family, Telephone, Mobile, email) and the progress export (".apc"): the saved score document with
// every byte complemented, read back by the progress windows.
#include <QByteArray>
#include <QDomDocument>
#include <QString>
#include <QStringList>

namespace Records {

/// The profile fields below "Info", in the order they are created.
inline const QStringList kProfileFields = {QStringLiteral("UserName"), QStringLiteral("Name"),
                                           QStringLiteral("Family"),   QStringLiteral("Telephone"),
                                           QStringLiteral("Mobile"),   QStringLiteral("email")};

/// Makes sure the root holds one "Info" element with every field (names matched without regard to
/// case): a missing Info is appended, missing fields are added to the existing one, a new
/// "UserName" holds `currentUser`. False when the document has no root.
bool PrepareProfile(QDomDocument& doc, const QString& currentUser);
/// The text of a profile field; empty when missing.
QString ProfileValue(const QDomDocument& doc, const QString& field);
/// Sets a profile field's text (trimmed); false when the field is missing.
bool SetProfileValue(QDomDocument& doc, const QString& field, const QString& value);

/// The export mapping: every byte complemented; applying it twice gives the bytes back.
QByteArray ScrambleExport(QByteArray bytes);

/// The largest progress file that is read back.
inline constexpr qint64 kMaxImportSize = 16 * 1024 * 1024;

} // namespace Records

namespace FormSendInfo_ {
/// The e-mail test: letters a-z and A-Z, digits, "+", "-", "_", "@" and "."; exactly one "@",
/// neither first nor last; at least one "."; not starting with ".".
bool CheckEmailFormat(const QString& text);
} // namespace FormSendInfo_

namespace ModuleXML {
/// Reads a progress export back into `doc`. False, with `doc` empty and `problem` saying why, for a
/// missing or oversized file and for bytes that are not a score document (a document type
/// declaration included).
bool LoadImportedXml(QDomDocument& doc, const QString& path, QString* problem = nullptr);
} // namespace ModuleXML
