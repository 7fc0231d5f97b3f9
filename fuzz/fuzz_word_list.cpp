// The dictionary's word-list search on outside bytes: a word and a list file from the input. The
// search and the reading of every entry must end without a crash and stay within the list.
//
// Input: byte 0 is the word's length L, bytes 1..L the word, the rest the list file.
#include "dictionary/DictionaryFiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

QString listPath()
{
    static const QString path = [] {
        QByteArray templ = QDir::tempPath().toLocal8Bit() + "/quenda-fuzz-wordlist-XXXXXX";
        if (!::mkdtemp(templ.data()))
            std::abort();
        return QString::fromLocal8Bit(templ) + QStringLiteral("/mwd4.ind");
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t wordSize = std::min<size_t>(size - 1, data[0]);
    const QByteArray word(reinterpret_cast<const char*>(data + 1), qsizetype(wordSize));
    const QByteArray list(reinterpret_cast<const char*>(data + 1 + wordSize), qsizetype(size - 1 - wordSize));
    QFile f(listPath());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(list) != list.size())
        std::abort();
    f.close();
    int32_t count = 0;
    if (list.size() >= 4)
        std::memcpy(&count, list.constData(), 4);
    for (int mode = 0; mode < 2; ++mode) {
        for (bool upper : {false, true}) {
            bool movedDown = false, found = false;
            const int32_t n = Module1::FindWordInIndexBytes(word, listPath(), upper, movedDown, mode, found);
            if (n < -1 || (count > 0 && n > count) || (found && n < 1))
                std::abort();
        }
    }
    for (int32_t e = -1; e < 8; ++e)
        QuendaDic::ReadIndexedString(e, listPath());
    return 0;
}
