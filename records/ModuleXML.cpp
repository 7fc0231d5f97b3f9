#include "records/ModuleXML.h"

#include "content/PathManager.h"
#include "core/EditionCatalogue.h"
#include "core/ErrorReport.h"
#include "core/LearnerFolder.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbRuntime.h"
#include "platform/JournaledMoves.h"
#include "platform/PathResolver.h"
#include "platform/PersianLetters.h"
#include "platform/SafeSave.h"
#include "platform/SharedFolder.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QXmlStreamReader>

#include <cmath>

namespace ModuleXML {

namespace {

const QString kText = QStringLiteral("#text");

bool writeAtomically(const QString& path, const QByteArray& bytes, QString* why = nullptr)
{
    if (const QString deleted = Module1::DeletedLearnerProblem(path); !deleted.isEmpty()) {
        if (why)
            *why = deleted;
        return false;
    }
    return Platform::writeFileAtomically(path, bytes, why);
}

bool readAll(const QString& path, QByteArray& bytes)
{
    // Only a plain file, never waited on, never through another user's link (SharedFolder.h).
    return Platform::readPlainFile(path, &bytes);
}

/// Parses learner data: no document type declaration (and so no entities of any kind) is accepted.
bool parseDocument(const QByteArray& bytes, QDomDocument& doc, QString& why)
{
    QXmlStreamReader scan(bytes);
    while (!scan.atEnd()) {
        if (scan.readNext() == QXmlStreamReader::DTD) {
            why = QStringLiteral("the document carries a document type declaration");
            return false;
        }
    }
    if (scan.hasError()) {
        why = QStringLiteral("line %1: %2").arg(scan.lineNumber()).arg(scan.errorString());
        return false;
    }
    QDomDocument parsed;
    QString message;
    int line = 0;
    if (!parsed.setContent(bytes, false, &message, &line)) {
        why = QStringLiteral("line %1: %2").arg(line).arg(message);
        return false;
    }
    if (parsed.documentElement().isNull()) {
        why = QStringLiteral("the document has no root element");
        return false;
    }
    doc = parsed;
    return true;
}

bool nameMatches(const QDomNode& node, const QString& part)
{
    return (u'<' + node.nodeName().toUpper() + u'>') == part.toUpper();
}

QString lastElementPart(const QStringList& parts)
{
    // The walk's parts end in "#text"; the element part before it is the one an empty element may match.
    for (qsizetype i = parts.size() - 1; i >= 0; --i)
        if (parts[i] != kText)
            return parts[i];
    return QString();
}

bool walk(const QDomNodeList& nodes, const QStringList& parts, QString& value, int16_t action, bool emptyCounts)
{
    if (parts.isEmpty())
        return false;
    const QString& first = parts.first();
    const QString last = emptyCounts ? lastElementPart(parts) : QString();
    for (int i = 0; i < nodes.size(); ++i) {
        QDomNode node = nodes.at(i);
        if (node.hasChildNodes()) {
            if (nameMatches(node, first))
                return walk(node.childNodes(), parts.mid(1), value, action, emptyCounts);
            continue;
        }
        if (node.nodeName() == first && node.isText()) {
            if (action == ActionRead)
                value = node.nodeValue();
            else if (action == ActionWrite)
                node.setNodeValue(value.trimmed());
            return true;
        }
        if (emptyCounts && node.isElement() && !last.isEmpty() && u'<' + node.nodeName() + u'>' == last) {
            if (action == ActionRead)
                value.clear();
            else if (action == ActionWrite)
                node.appendChild(node.ownerDocument().createTextNode(value.trimmed()));
            return true;
        }
    }
    return false;
}

/// Position of the n-th comma (1-based) in the text, -1 when it has fewer.
qsizetype nthComma(const QString& text, int n)
{
    qsizetype at = -1;
    for (int i = 0; i < n; ++i) {
        at = text.indexOf(u',', at + 1);
        if (at < 0)
            return -1;
    }
    return at;
}

QString readField(const QString& text, int field)
{
    // Field 1 starts at the beginning: there is no comma before it.
    const qsizetype before = field <= 1 ? -1 : nthComma(text, field - 1);
    if (field > 1 && before < 0)
        return QString();
    const qsizetype after = text.indexOf(u',', before + 1);
    return text.mid(before + 1, after < 0 ? -1 : after - before - 1);
}

QString writeField(QString text, int field, const QString& value)
{
    // A text with too few fields gets the missing ones empty, so the value lands in its own field.
    while (nthComma(text, field - 1) < 0)
        text += u',';
    const qsizetype before = nthComma(text, field - 1);
    const qsizetype after = text.indexOf(u',', before + 1);
    QString result = text.left(before + 1) + value;
    if (after >= 0)
        result += u',' + text.mid(after + 1);
    if (result.endsWith(u','))
        result.chop(1);
    return result;
}

/// Performs a field action on the hit; false when the action code is none of the known ones.
bool fieldAction(QDomNode& hit, QString& search, QString& newValue, int16_t action)
{
    const QString text = hit.nodeValue();
    switch (action) {
    case ActionRead: search = text; return true;
    case ActionWrite: hit.setNodeValue(search.trimmed()); return true;
    case ActionReadField2: newValue = readField(text, 2); return true;
    case ActionReadField3: newValue = readField(text, 3); return true;
    case ActionReadField4: newValue = readField(text, 4); return true;
    case ActionWriteField2: hit.setNodeValue(writeField(text, 2, newValue)); return true;
    case ActionWriteField3: hit.setNodeValue(writeField(text, 3, newValue)); return true;
    case ActionWriteField4: hit.setNodeValue(writeField(text, 4, newValue)); return true;
    default: return false;
    }
}

bool waveSearch(const QDomNodeList& nodes, const QStringList& parts, QString& search, QString& newValue,
                int16_t action)
{
    const QString first = parts.isEmpty() ? QString() : parts.first();
    for (int i = 0; i < nodes.size(); ++i) {
        QDomNode node = nodes.at(i);
        if (!node.hasChildNodes()) {
            if (node.nodeValue().contains(search) && fieldAction(node, search, newValue, action))
                return true;
            continue;
        }
        const bool matched = !first.isEmpty() && nameMatches(node, first);
        if (waveSearch(node.childNodes(), matched ? parts.mid(1) : parts, search, newValue, action))
            return true;
    }
    return false;
}

/// Files the learner has been told about in this run: a folder that cannot be written is reported
/// once, not at every score of every press.
QSet<QString>& toldAbout()
{
    static QSet<QString> told;
    return told;
}

void tellLearnerOnce(const QString& path, const QString& text)
{
    if (toldAbout().contains(path))
        return;
    toldAbout().insert(path);
    Services::hooks().plainMessageBox(text);
}

/// The book's score template, read and parsed: a template that does not load is never copied, so
/// it is never taken for the learner's own document and set aside later.
bool readTemplate(const QString& fileName, QByteArray& bytes, QString* templ, QString* why)
{
    *templ = Platform::resolvePath(programState().ProgramFolder + QStringLiteral("res/xml/") + fileName);
    if (!readAll(*templ, bytes)) {
        *why = QStringLiteral("it cannot be read");
        return false;
    }
    QDomDocument check;
    return parseDocument(bytes, check, *why);
}

/// Copies the book's template to the learner's path; false (reported) when it cannot.
bool copyTemplate(const QString& fileName, const QString& path)
{
    QByteArray bytes;
    QString templ, why;
    if (!readTemplate(fileName, bytes, &templ, &why)) {
        // A new learner's scores would go nowhere without a word: she hears it once, as a learner
        // whose document and backup are damaged does.
        qWarning().noquote() << "score template does not load:" << templ << why;
        tellLearnerOnce(path, QStringLiteral("The score document %1 cannot be made: the book's score template %2 "
                                             "cannot be read. Scores of this book are not saved until it is mended.")
                                  .arg(QFileInfo(path).fileName(), QFileInfo(templ).fileName()));
        return false;
    }
    if (!writeAtomically(path, bytes, &why)) {
        tellLearnerOnce(path, QStringLiteral("The score document %1 could not be saved: %2")
                                  .arg(QFileInfo(path).fileName(), why));
        return false;
    }
    return true;
}

/// Renames an unreadable document to "<name>_Unreadable.xml", or "<name>_Unreadable2.xml" and so on
/// when that is taken (`kind` "LeftAlone": what is no file of hers); the new name, or empty (with the
/// reason) when it cannot be renamed. The name itself moves: a link stays a link.
QString keepAside(const QString& path, QString* why, const QString& kind = QStringLiteral("Unreadable"))
{
    const QFileInfo info(path);
    const QString stem = info.dir().filePath(info.completeBaseName() + u'_' + kind);
    for (int n = 1; n <= 9999; ++n) {
        const QString target = stem + (n > 1 ? QString::number(n) : QString()) + QStringLiteral(".xml");
        const QFileInfo t(target);
        if (t.exists() || t.isSymLink())
            continue;
        if (Platform::renameWithin(path, t.fileName(), why))
            return target;
        return QString();
    }
    *why = QStringLiteral("every name for it is taken");
    return QString();
}

QString unitPath(const QString& unitPart)
{
    return programState().XmlRootTag + QStringLiteral("<Unit") + unitPart + u'>';
}

} // namespace

QStringList SplitXmlPath(const QString& path)
{
    QStringList parts;
    qsizetype start = 0;
    for (qsizetype at = path.indexOf(u'>'); at >= 0; at = path.indexOf(u'>', start)) {
        parts << path.mid(start, at - start + 1);
        start = at + 1;
    }
    return parts;
}

QString StripAngleBrackets(const QString& text)
{
    QString t = text;
    t.remove(u'<');
    t.remove(u'>');
    return t;
}

std::optional<int16_t> GetCsvFieldValue(int index, const QString& text)
{
    if (index < 1 || (index > 1 && nthComma(text, index - 1) < 0))
        return std::nullopt;
    bool ok = false;
    const int v = readField(text, index).trimmed().toInt(&ok);
    if (!ok || v < INT16_MIN || v > INT16_MAX)
        return std::nullopt;
    return int16_t(v);
}

QString ScoreDocumentPath(const QString& fileName)
{
    return Module1::PathManager(fileName, false, 0);
}

QString ScoreBackupPath(const QString& fileName)
{
    if (fileName.size() < 4)
        return QString();
    return Module1::PathManager(fileName.left(fileName.size() - 4) + QStringLiteral("_Back.xml"), false, 0);
}

XmlLoadResult LoadXMLFile(QDomDocument& doc, const QString& fileName)
{
    doc = QDomDocument();
    const ProgramState& s = programState();
    const QString path = ScoreDocumentPath(fileName);
    const QString backup = ScoreBackupPath(fileName);
    if (path.isEmpty() || backup.isEmpty()) {
        Module1::ReportError(QStringLiteral("No learner folder for the score document \"%1\"").arg(fileName),
                             QStringLiteral("LoadXMLFile"));
        return XmlLoadResult::Failed;
    }
    // A folder in the middle of a restore (another run's, or one left for the user who began it)
    // takes nothing: no template, no backup, no document set aside, until that restore is finished.
    if (Platform::hasUnfinishedMoves(QFileInfo(path).absolutePath())) {
        tellLearnerOnce(path, QStringLiteral("The folder of learner \"%1\" is in the middle of a restore, so her scores "
                                             "are not saved until it is finished.")
                                  .arg(Platform::shownName(s.CurrentUser)));
        return XmlLoadResult::Failed;
    }
    // Her folder replaced by another user's link is not hers: nothing is read or made there.
    if (const Platform::PathTrust trust = Platform::pathTrust(QFileInfo(path).absolutePath(), false);
        trust != Platform::PathTrust::Usable) {
        tellLearnerOnce(path, QStringLiteral("The folder of learner \"%1\" was left alone: %2. Her scores are not "
                                             "saved.")
                                  .arg(Platform::shownName(s.CurrentUser), Platform::leftAloneReason(trust)));
        return XmlLoadResult::Failed;
    }
    // Another user's link, or a pipe, at the document's name or its backup's is no file of hers:
    // nothing is read or written through it, and it is moved out of the way as an unreadable
    // document is (the backup is written at every load).
    for (const QString& file : {path, backup}) {
        const Platform::PathTrust trust = Platform::pathTrust(file);
        if (trust == Platform::PathTrust::Usable)
            continue;
        const QString what = file == path ? QStringLiteral("The score document %1").arg(QFileInfo(path).fileName())
                                          : QStringLiteral("The backup %1 of the score document")
                                                .arg(QFileInfo(backup).fileName());
        QString why;
        const QString aside = Platform::pathTrust(QFileInfo(file).absolutePath(), false) == Platform::PathTrust::Usable
                                  ? keepAside(file, &why, QStringLiteral("LeftAlone"))
                                  : QString();
        if (aside.isEmpty()) {
            tellLearnerOnce(file, QStringLiteral("%1 was left alone: %2. Nothing is read from it or saved over it, so "
                                                 "scores of this book are not saved until whoever looks after this "
                                                 "computer removes it.")
                                      .arg(what, Platform::leftAloneReason(trust)));
            if (file == path)
                return XmlLoadResult::Failed;
            continue;
        }
        Services::hooks().plainMessageBox(
            QStringLiteral("%1 was left alone: %2. It was moved out of the way as %3%4")
                .arg(what, Platform::leftAloneReason(trust), QFileInfo(aside).fileName(),
                     file == path ? QStringLiteral(", and a new score document is started.") : QStringLiteral(".")));
    }
    if (!QFileInfo::exists(path) && !copyTemplate(fileName, path))
        return XmlLoadResult::Failed;

    QByteArray bytes;
    QString why = QStringLiteral("the file cannot be read");
    if (readAll(path, bytes) && parseDocument(bytes, doc, why)) {
        if (!writeAtomically(backup, bytes, &why))
            qWarning().noquote() << "score document backup not written:" << backup << why;
        return XmlLoadResult::Loaded;
    }
    qWarning().noquote() << "score document does not load:" << path << why;
    if (s.DesignMode)
        Services::hooks().plainMessageBox(QStringLiteral("error loading XML File,Please check Log file!"));

    // The backup takes the document's place only when it loads itself: an unreadable document is
    // never overwritten by another unreadable one. The backup is older than the document (it is the
    // state of the last load), so the damaged document is kept aside first and the learner told,
    // as when there is no backup.
    QByteArray good;
    QString backupWhy = QStringLiteral("there is no backup");
    if (readAll(backup, good) && parseDocument(good, doc, backupWhy)) {
        const QString aside = keepAside(path, &why);
        if (aside.isEmpty()) {
            doc = QDomDocument();
            tellLearnerOnce(path, QStringLiteral("The score document %1 cannot be read, and it could not be set aside "
                                                 "(%2). Scores of this book are not saved until it is mended or removed.")
                                      .arg(QFileInfo(path).fileName(), why));
            return XmlLoadResult::Failed;
        }
        if (!writeAtomically(path, good, &why)) {
            // Left without a document, the next load would start anew from the template and write
            // that over the backup: the damaged document goes back to its name instead.
            Platform::renameWithin(aside, QFileInfo(path).fileName());
            doc = QDomDocument();
            tellLearnerOnce(path, QStringLiteral("The score document %1 cannot be read, and its backup could not be put "
                                                 "in its place (%2): scores of this book are not saved until there is "
                                                 "room for it.")
                                      .arg(QFileInfo(path).fileName(), why));
            return XmlLoadResult::Failed;
        }
        Services::hooks().plainMessageBox(
            QStringLiteral("The score document %1 cannot be read. It was kept as %2, and its backup %3, the document as "
                           "it stood before its last change, takes its place: that last change may be lost.")
                .arg(QFileInfo(path).fileName(), QFileInfo(aside).fileName(), QFileInfo(backup).fileName()));
        toldAbout().remove(path);
        return XmlLoadResult::Restored;
    }
    qWarning().noquote() << "score document backup does not load either:" << backup << backupWhy;
    doc = QDomDocument();

    // Without a template that loads there is nothing to start anew from: the document stays where
    // it is (setting it aside would only make room for nothing), and the learner hears it once.
    QByteArray fresh;
    QString templ, templateWhy;
    if (!readTemplate(fileName, fresh, &templ, &templateWhy)) {
        qWarning().noquote() << "score template does not load:" << templ << templateWhy;
        tellLearnerOnce(path, QStringLiteral("The score document %1 cannot be read, nor can its backup or the book's "
                                             "score template %2. The document is left as it is, and scores of this "
                                             "book are not saved until one of them is mended.")
                                  .arg(QFileInfo(path).fileName(), QFileInfo(templ).fileName()));
        return XmlLoadResult::Failed;
    }

    const QString aside = keepAside(path, &why);
    if (aside.isEmpty()) {
        tellLearnerOnce(path, QStringLiteral("The score document %1 cannot be read, and it could not be set aside (%2). "
                                             "Scores of this book are not saved until it is mended or removed.")
                                  .arg(QFileInfo(path).fileName(), why));
        return XmlLoadResult::Failed;
    }
    if (!writeAtomically(path, fresh, &why)) {
        tellLearnerOnce(path, QStringLiteral("The score document %1 cannot be read. It was kept as %2, but a new score "
                                             "document could not be saved (%3): scores of this book are not saved "
                                             "until there is room for it.")
                                  .arg(QFileInfo(path).fileName(), QFileInfo(aside).fileName(), why));
        return XmlLoadResult::Failed;
    }
    Services::hooks().plainMessageBox(
        QStringLiteral("The score document %1 cannot be read. It was kept as %2, and a new score document is started.")
            .arg(QFileInfo(path).fileName(), QFileInfo(aside).fileName()));
    toldAbout().remove(path);
    parseDocument(fresh, doc, why); // the template loaded above
    if (!writeAtomically(backup, fresh, &why))
        qWarning().noquote() << "score document backup not written:" << backup << why;
    return XmlLoadResult::StartedAnew;
}

bool SaveXMLFile(const QDomDocument& doc, const QString& fileName)
{
    const QString path = ScoreDocumentPath(fileName);
    if (path.isEmpty() || doc.documentElement().isNull())
        return false;
    // The writer always writes UTF-8; a declaration that names another encoding would misname it.
    QDomDocument out = doc.cloneNode(true).toDocument();
    QDomNode first = out.firstChild();
    if (first.isProcessingInstruction() && first.nodeName() == u"xml")
        first.toProcessingInstruction().setData(QStringLiteral("version=\"1.0\" encoding=\"UTF-8\""));
    QString why;
    if (!writeAtomically(path, out.toByteArray(1), &why)) {
        tellLearnerOnce(path, QStringLiteral("The score document %1 could not be saved: %2")
                                  .arg(QFileInfo(path).fileName(), why));
        return false;
    }
    toldAbout().remove(path);
    return true;
}

bool MSXmlAction(const QDomNodeList& nodes, const QString& linestr, QString& ReturnString, int16_t Action)
{
    return walk(nodes, SplitXmlPath(linestr) << kText, ReturnString, Action, false);
}

bool MSXmlActionNew(const QDomNodeList& nodes, const QString& linestr, QString& ReturnString, int16_t Action)
{
    return walk(nodes, SplitXmlPath(linestr) << kText, ReturnString, Action, true);
}

bool MSXmlActionWave(const QDomNodeList& nodes, const QString& linestr, QString& ReturnString,
                     QString& Newvalue, int16_t Action)
{
    return waveSearch(nodes, SplitXmlPath(linestr), ReturnString, Newvalue, Action);
}

void SaveExerciseScores(QList<ExerciseScoreRecord>& records)
{
    const ProgramState& s = programState();
    QDomDocument doc;
    if (LoadXMLFile(doc, s.XmlFileName) == XmlLoadResult::Failed)
        return;
    for (ExerciseScoreRecord& r : records) {
        // Compared and extended without the padding blanks: appended after them, the part would not match.
        if (s.EditionNumber == 24 && !r.ExercisePath.trimmed().toUpper().endsWith(u"<EXERCISE1>"))
            r.ExercisePath = r.ExercisePath.trimmed() + QStringLiteral("<Exercise1>");
        const QString path = unitPath(s.UnitCode.mid(1)) + r.ExercisePath;
        QString value = QStringLiteral("%1,%2,%3").arg(r.Correct).arg(r.Wrong).arg(r.Unanswered);
        if (MSXmlAction(doc.childNodes(), path, value, ActionWrite))
            SaveXMLFile(doc, s.XmlFileName);
        else if (s.DebugMode)
            Services::hooks().plainMessageBox(QStringLiteral("Error writing XML File"));
    }
}

void ResetExerciseScores(const QStringList& paths)
{
    const ProgramState& s = programState();
    const QString docPath = ScoreDocumentPath(s.XmlFileName);
    if (docPath.isEmpty() || !QFileInfo::exists(docPath))
        return;
    QDomDocument doc;
    if (LoadXMLFile(doc, s.XmlFileName) == XmlLoadResult::Failed)
        return;
    for (const QString& p : paths) {
        QString value = QStringLiteral("0,0,0");
        if (MSXmlAction(doc.childNodes(), unitPath(s.UnitCode.right(2)) + p.trimmed(), value, ActionWrite))
            SaveXMLFile(doc, s.XmlFileName);
    }
}

void SetSoundPlayedFlag(const QString& soundFileName, int32_t)
{
    const ProgramState& s = programState();
    if (!Module1::IsCorvanePack())
        return;
    QDomDocument doc;
    if (LoadXMLFile(doc, s.XmlFileName) == XmlLoadResult::Failed)
        return;
    QString search = soundFileName.trimmed();
    QString value = QStringLiteral("True");
    if (MSXmlActionWave(doc.childNodes(), unitPath(s.UnitCode.mid(1)), search, value, ActionWriteField2))
        SaveXMLFile(doc, s.XmlFileName);
}

void AddListenedTime(const QString& soundFileName, const int32_t& milliseconds)
{
    const ProgramState& s = programState();
    if (!Module1::IsCorvanePack())
        return;
    QDomDocument doc;
    if (LoadXMLFile(doc, s.XmlFileName) == XmlLoadResult::Failed)
        return;
    const QString path = unitPath(s.UnitCode.mid(1));
    QString search = soundFileName.trimmed();
    QString field;
    if (!MSXmlActionWave(doc.childNodes(), path, search, field, ActionReadField3)) {
        if (s.DebugMode)
            Services::hooks().plainMessageBox(QStringLiteral("Error Reading XML File"));
        return;
    }
    const double total = Vb::Val(field) + milliseconds;
    QString value = total == std::trunc(total) && std::abs(total) < 9e15 ? QString::number(qint64(total))
                                                                          : QString::number(total, 'g', 15);
    search = soundFileName.trimmed();
    if (!MSXmlActionWave(doc.childNodes(), path, search, value, ActionWriteField3)) {
        Services::hooks().plainMessageBox(QStringLiteral("Error writing XML File"));
        return;
    }
    SaveXMLFile(doc, s.XmlFileName);
}

namespace {

/// Elements named `name` at any depth below `from` (not `from` itself), in document order.
void descendantsNamed(const QDomNode& from, const QString& name, QList<QDomElement>& out)
{
    for (QDomElement e = from.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() == name)
            out << e;
        descendantsNamed(e, name, out);
    }
}

void allDescendants(const QDomNode& from, QList<QDomElement>& out)
{
    for (QDomElement e = from.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        out << e;
        allDescendants(e, out);
    }
}

} // namespace

bool SumExerciseScores(const QDomNode& document, const QString& path, const QString& partLetter,
                       ProgressChartRow& row)
{
    QStringList parts = SplitXmlPath(path);
    if (parts.isEmpty() || partLetter.isEmpty())
        return false;
    parts.removeLast();
    // "//R//Unit05//*": each step searches below every element the step before found.
    QList<QDomNode> found{document};
    for (const QString& part : parts) {
        const QString name = StripAngleBrackets(part);
        QList<QDomElement> next;
        for (const QDomNode& n : found)
            descendantsNamed(n, name, next);
        found.clear();
        for (const QDomElement& e : next)
            if (!found.contains(e))
                found << e;
    }
    QList<QDomElement> selected;
    for (const QDomNode& n : found) {
        QList<QDomElement> below;
        allDescendants(n, below);
        for (const QDomElement& e : below)
            if (!selected.contains(e))
                selected << e;
    }
    const QChar letter = partLetter.at(0);
    for (const QDomElement& e : selected) {
        if (e.tagName() != QStringLiteral("Exercise1"))
            continue;
        const QString parentName = e.parentNode().nodeName();
        if (parentName.isEmpty() || parentName.at(0) != letter)
            continue;
        const QString value = e.text();
        row.Correct += GetCsvFieldValue(1, value).value_or(0);
        row.Wrong += GetCsvFieldValue(2, value).value_or(0);
        row.Unanswered += GetCsvFieldValue(3, value).value_or(0);
        row.Questions = row.Correct + row.Wrong + row.Unanswered;
    }
    return false;
}

bool AppendExercisePage(QDomDocument& doc, const QString& unitElementName, const QString& exercisePath,
                        int16_t questionCount)
{
    const QStringList parts = SplitXmlPath(exercisePath);
    QDomElement root = doc.documentElement();
    if (parts.isEmpty() || root.isNull())
        return false;
    QDomElement unit = root.firstChildElement(unitElementName);
    if (unit.isNull()) {
        unit = doc.createElement(unitElementName);
        root.appendChild(unit);
    }
    const QString count = QString::number(questionCount);
    auto child = [&](QDomElement& parent, const QString& name, const QString& text) {
        QDomElement e = doc.createElement(name);
        e.appendChild(doc.createTextNode(text));
        parent.appendChild(e);
    };
    QDomElement page = doc.createElement(StripAngleBrackets(parts.first()));
    unit.appendChild(page);
    child(page, QStringLiteral("P"), parts.first());
    child(page, QStringLiteral("Exercise1"), QStringLiteral("0,0,") + count);
    child(page, QStringLiteral("ExerciseTotal1"), count);
    return true;
}

bool AddExercisePage(QDomDocument& doc, const QString& unitElementName, const QString& exercisePath,
                     int16_t questionCount)
{
    const ProgramState& s = programState();
    const QString rootName = StripAngleBrackets(s.XmlRootTag);
    if (doc.documentElement().tagName() != rootName
        || !AppendExercisePage(doc, unitElementName, exercisePath, questionCount)) {
        Module1::ReportError(QStringLiteral("No root element \"%1\" or no page in \"%2\"").arg(rootName, exercisePath),
                             QStringLiteral("AddExercisePage"));
        return false;
    }
    SaveXMLFile(doc, s.XmlFileName);
    return false;
}

} // namespace ModuleXML
