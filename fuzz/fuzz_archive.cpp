// The archive readers on outside bytes: an index file and a data file from the input. Every look-up
// and extraction must end without a crash, and an extraction either gives a whole member or leaves
// no target file at all.
//
// Input: byte 0 selects the record form (bit 0) and the complement (bit 1); bytes 1-2 (little-
// endian) are the index length; then the index bytes, then the data bytes.
#include "content/ArchiveFormat.h"
#include "content/JoinedArchive.h"
#include "core/ProgramState.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {

const QString& folder()
{
    static const QString f = [] {
        QByteArray templ = QDir::tempPath().toLocal8Bit() + "/quenda-fuzz-archive-XXXXXX";
        if (!::mkdtemp(templ.data()))
            std::abort();
        return QString::fromLocal8Bit(templ) + u'/';
    }();
    static const struct Cleanup {
        ~Cleanup() { QDir(f).removeRecursively(); }
    } cleanup;
    return f;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const bool longForm = data[0] & 1;
    const bool complemented = data[0] & 2;
    const size_t indexSize = std::min<size_t>(size - 3, data[1] | (data[2] << 8));
    const QByteArray index(reinterpret_cast<const char*>(data + 3), qsizetype(indexSize));
    const QByteArray bytes(reinterpret_cast<const char*>(data + 3 + indexSize), qsizetype(size - 3 - indexSize));

    const QString indexPath = folder() + "Index.IDX";
    const QString dataPath = folder() + "Joined.DLX";
    const QString target = folder() + "target.tmp";
    writeFile(indexPath, index);
    writeFile(dataPath, bytes);

    const Archive::RecordForm form = longForm ? Archive::RecordForm::Long : Archive::RecordForm::Short;
    const int recordSize = Archive::recordSize(form);
    QList<QString> names = {QString(), QStringLiteral("   "), QStringLiteral("ABCDEFGHIJKLMNOP.Con")};
    for (qsizetype i = 0; i + recordSize <= index.size() && names.size() < 12; i += recordSize)
        names.append(Archive::lookupKey(Archive::decodeRecord(index.constData() + i, form).name) + QStringLiteral("xyz"));
    for (qsizetype i = 0; i + recordSize <= index.size() && names.size() < 20; i += recordSize)
        names.append(Archive::lookupKey(Archive::decodeRecord(index.constData() + i, form).name));

    for (const QString& name : names) {
        int32_t start = 0, split = 0, length = 0;
        const int32_t record = Archive::findEntry(name, indexPath, form, start, split, length);
        if (record > 0 && (record - 1) * int64_t(recordSize) >= index.size())
            std::abort();

        Archive::ExtractRequest r;
        r.name = name;
        r.target = target;
        r.indexPath = indexPath;
        r.dataPath = dataPath;
        r.form = form;
        r.complemented = complemented;
        const QString out = Archive::extract(r);
        const QFileInfo info(target);
        if (out.isEmpty() ? info.exists() : (!info.isFile() || info.size() > bytes.size()))
            std::abort();
        QFile::remove(target);
    }
    return 0;
}
