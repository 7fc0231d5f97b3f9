// The recognition grammar file read back before it is loaded ("temp1.xml", a file in a folder that
// other programs can write).
#include "audio/GrammarFile.h"

#include <QByteArray>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (const auto rules = Audio::readGrammarFile(bytes))
        for (const QString& r : *rules)
            (void)r.size();
    QString list = QString::fromLatin1(bytes.left(200));
    (void)Audio::readGrammarFile(Audio::grammarFileBytes(list, 22));
    return 0;
}
