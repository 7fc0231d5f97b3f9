// The small dictionary's look-up on outside bytes: "DataIdx.Far" and "DataDic.Far" from the input.
// Looking words up and reading their meanings must end without a crash; a found record is one whose
// word equals the key.
//
// Input: bytes 0-1 (little-endian) are the length of "DataIdx.Far", then its bytes, then the bytes of
// "DataDic.Far".
#include "core/ProgramState.h"
#include "dictionary/DictionaryFiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {

QString folder()
{
    static const QString f = [] {
        QByteArray templ = QDir::tempPath().toLocal8Bit() + "/quenda-fuzz-smalldic-XXXXXX";
        if (!::mkdtemp(templ.data()))
            std::abort();
        const QString root = QString::fromLocal8Bit(templ) + u'/';
        QDir().mkpath(root + QStringLiteral("Res/Far"));
        return root;
    }();
    return f;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    programState().ProgramFolder = folder();
    const size_t idxSize = std::min<size_t>(size - 2, data[0] | (data[1] << 8));
    const QByteArray idx(reinterpret_cast<const char*>(data + 2), qsizetype(idxSize));
    const QByteArray dic(reinterpret_cast<const char*>(data + 2 + idxSize), qsizetype(size - 2 - idxSize));
    writeFile(folder() + QStringLiteral("Res/Far/DataIdx.Far"), idx);
    writeFile(folder() + QStringLiteral("Res/Far/DataDic.Far"), dic);
    QStringList words = {QStringLiteral("a"), QStringLiteral("zzz"), QStringLiteral(" ")};
    for (qsizetype at = 0; at + 32 <= idx.size() && words.size() < 8; at += 36)
        words << QString::fromLatin1(idx.mid(at, 32));
    for (const QString& w : words) {
        int32_t r = 0;
        const QString meaning = Module1::GetFarsiMeaning(w, r);
        if (r > int32_t(idx.size() / 36) || meaning.size() > 32767 + 2)
            std::abort();
    }
    return 0;
}
