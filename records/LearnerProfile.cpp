/*
 * Keeps the learner's profile inside the score document and reads an exported progress file back
 * into such a document. PrepareProfile creates what is missing, so it comes before
 * SetProfileValue, which changes existing fields only. These functions alter the document in
 * memory and leave saving to the caller. LoadImportedXml undoes the export mapping, then checks
 * the XML before handing it over.
 */
#include "records/LearnerProfile.h"
#include "platform/SharedFolder.h"
#include "records/LearnerList.h"

#include <QFile>
#include <QXmlStreamReader>

namespace Records {
namespace {

QDomElement childNamed(const QDomElement& parent, const QString& name)
{
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (e.tagName().compare(name, Qt::CaseInsensitive) == 0)
            return e;
    return QDomElement();
}

QDomElement infoOf(const QDomDocument& doc)
{
    return childNamed(doc.documentElement(), QStringLiteral("Info"));
}

} // namespace

bool PrepareProfile(QDomDocument& doc, const QString& currentUser)
{
    QDomElement root = doc.documentElement();
    if (root.isNull())
        return false;
    QDomElement info = infoOf(doc);
    // QDomElement is a handle into the tree, so fields appended to `info` below land in `doc`
    // itself.
    if (info.isNull())
        info = root.appendChild(doc.createElement(QStringLiteral("Info"))).toElement();
    for (const QString& f : kProfileFields) {
        if (!childNamed(info, f).isNull())
            continue;
        QDomElement e = doc.createElement(f);
        // Only a newly created first field gets text; a UserName that is already there, even an
        // empty one, keeps its content.
        if (f == kProfileFields.first())
            e.appendChild(doc.createTextNode(currentUser));
        info.appendChild(e);
    }
    return true;
}

QString ProfileValue(const QDomDocument& doc, const QString& field)
{
    return childNamed(infoOf(doc), field).text();
}

bool SetProfileValue(QDomDocument& doc, const QString& field, const QString& value)
{
    QDomElement e = childNamed(infoOf(doc), field);
    if (e.isNull())
        return false;
    // Every child goes, not just the first, so no piece of the old text is left beside the new
    // value. A value of blanks only leaves the element empty but present.
    while (!e.firstChild().isNull())
        e.removeChild(e.firstChild());
    const QString v = value.trimmed();
    if (!v.isEmpty())
        e.appendChild(doc.createTextNode(v));
    return true;
}

QByteArray ScrambleExport(QByteArray bytes)
{
    // For example "<" (0x3C) becomes 0xC3, and a second pass turns 0xC3 back into 0x3C.
    for (char& c : bytes)
        c = char(~uchar(c));
    return bytes;
}

} // namespace Records

namespace FormSendInfo_ {

bool CheckEmailFormat(const QString& text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '+'
                        || u == '-' || u == '_' || u == '@' || u == '.';
        if (!ok)
            return false;
    }
    // An address needs its "@": one, with something on either side.
    const qsizetype at = text.indexOf(u'@');
    return text.count(u'@') == 1 && text.contains(u'.') && at > 0 && at < text.size() - 1 && !text.startsWith(u'.');
}

} // namespace FormSendInfo_

namespace ModuleXML {

bool LoadImportedXml(QDomDocument& doc, const QString& path, QString* problem)
{
    // Cleared first, so each failure below leaves the caller an empty document.
    doc = QDomDocument();
    const auto fail = [&](const QString& why) {
        if (problem)
            *problem = why;
        return false;
    };
    QFile f;
    if (!Platform::openPlainFile(f, path))
        return fail(Platform::pathTrust(path) == Platform::PathTrust::Usable
                        ? QStringLiteral("The file %1 cannot be read.").arg(Records::FileInWords(path))
                        : QStringLiteral("The file %1 was left alone: %2.")
                              .arg(Records::FileInWords(path), Platform::leftAloneReason(Platform::pathTrust(path))));
    if (f.size() > Records::kMaxImportSize)
        return fail(QStringLiteral("The file %1 is too large to be a progress file.").arg(Records::FileInWords(path)));
    const QByteArray bytes = Records::ScrambleExport(f.read(Records::kMaxImportSize + 1));
    QXmlStreamReader scan(bytes);
    // The scan runs before setContent, so a document type declaration is refused before the DOM is
    // built; malformed XML also ends the loop and is caught by hasError.
    while (!scan.atEnd())
        if (scan.readNext() == QXmlStreamReader::DTD)
            return fail(QStringLiteral("The file %1 is not a progress file.").arg(Records::FileInWords(path)));
    QDomDocument parsed;
    if (scan.hasError() || !parsed.setContent(bytes) || parsed.documentElement().isNull())
        return fail(QStringLiteral("The file %1 is not a progress file.").arg(Records::FileInWords(path)));
    doc = parsed;
    return true;
}

} // namespace ModuleXML
