#include "page/PageModel.h"

#include "content/JoinedArchive.h"
#include "content/PathManager.h"
#include "core/EditionCatalogue.h"
#include "core/ErrorReport.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "platform/PathResolver.h"
#include "platform/SafeSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <cmath>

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

} // namespace

bool readPageFile(const QString& path, QList<PageObjectRecord>& records)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = f.readAll();
    records.append(PageFile::decodeRecords(data));
    return true;
}

bool writePageFile(const QString& path, const QList<PageObjectRecord>& records, QString* error)
{
    // A learner whose folder is not there yet still keeps what they put on the page.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!Platform::writeFileAtomically(path, PageFile::encodeRecords(records), error))
        return false;
    Platform::clearPathCache();
    return true;
}

bool isReadOnlyFile(const QString& path)
{
    const QFileInfo fi(path);
    return fi.exists() && !(fi.permissions() & QFileDevice::WriteOwner);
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
    if (programState().DesignMode) {
        const QString p = pathOf(name);
        if (!p.isEmpty() && QFileInfo::exists(p))
            key.path = p;
        return key;
    }
    const QString got = Module1::ExtractPageFile(name, extractTarget(QStringLiteral("Can")), kPageIndex, kPageData);
    if (!got.isEmpty() && QFileInfo::exists(got)) {
        key.path = got;
        key.temporary = true;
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

    // Keep the learner's answer file in step with the key: answers to an older key go.
    if (s.AnswerCheckEnabled) {
        const AnswerKey key = findAnswerKey();
        if (!key.path.isEmpty() && !answerPath.isEmpty() && QFileInfo::exists(answerPath)
            && !CompareCavandCanFile(key.path, answerPath))
            QFile::remove(answerPath);
        if (key.temporary)
            QFile::remove(key.path);
    }

    // The box tells this page's author files, not the page before: ticked when one of them is
    // read-only, clear when none is (or the page has none yet).
    if (s.DesignMode) {
        CheckReadonly = false;
        for (uint8_t type : {uint8_t(PageFileCon), uint8_t(PageFileCan)})
            if (const QString p = pageFilePath(type); !p.isEmpty() && isReadOnlyFile(p))
                CheckReadonly = true;
    }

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
                QFile::remove(got); // the temporary copy of an author file
            }
        }
    }

    if (PageFileTypes[1] == PageFileVar && s.AnswerCheckEnabled && !answerPath.isEmpty()) {
        const AnswerKey key = findAnswerKey();
        if (key.path.isEmpty() && !s.DesignMode) {
            if (key.knownMissing && QFileInfo::exists(answerPath))
                QFile::remove(answerPath);
        } else if (!nonEmptyFile(answerPath)) {
            CreateCavFile(key.path);
        }
        if (key.temporary)
            QFile::remove(key.path);
    }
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
        QList<PageObjectRecord> out;
        for (PageObjectRecord& r : PageObjects) {
            if (r.FileType != type || r.Lock == VbTrue)
                continue;
            r.Selected = 0;
            out.append(r);
        }
        if (isReadOnlyFile(path)) {
            stored = false;
            if (s.DesignMode && !CheckReadonly) {
                Services::hooks().plainMessageBox(QStringLiteral("File Is Readonly and can't be save!"));
            } else if (s.DesignMode && authorFile && ReadOnlyNoticePage != PageKey) {
                // The change stays on the page; the author hears once per page where it goes.
                QFile f(path);
                if (f.open(QIODevice::ReadOnly) && f.readAll() != PageFile::encodeRecords(out)) {
                    ReadOnlyNoticePage = PageKey;
                    Services::hooks().plainMessageBox(QStringLiteral(
                        "This page's files are read-only: your changes stay on the page until you leave it, and only "
                        "Save stores them."));
                }
            }
            continue;
        }
        QString error;
        if (!writePageFile(path, out, &error)) {
            stored = false;
            Services::hooks().plainMessageBox(QStringLiteral("The page file %1 could not be saved: %2")
                                                  .arg(QFileInfo(path).fileName(), error));
        }
    }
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

void PageModel::SetDefaultPropValues()
{
    const QString path = pathOf(QStringLiteral("param1.def"));
    if (path.isEmpty())
        return;
    QByteArray data;
    for (int i = 0; i < DefaultFileRecords; ++i)
        data.append(PageFile::encodeRecord(DefaultObjects[size_t(i)]));
    // The file is overwritten in place, never shortened: bytes past the 30 records stay.
    QFile old(path);
    if (old.open(QIODevice::ReadOnly) && old.size() > data.size()) {
        old.seek(data.size());
        data.append(old.readAll());
    }
    old.close();
    QString why;
    if (!Platform::writeFileAtomically(path, data, &why))
        Module1::ReportError(why, QStringLiteral("SetDefaultPropValues"));
}

} // namespace Page
