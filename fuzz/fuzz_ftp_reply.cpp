// An FTP server's error reply, read into the client's error number and text.
#include "online/FtpReply.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray reply(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    int32_t number = 0;
    QString text;
    if (Online::parseFtpReply(reply, number, text) && (number < 0 || text.size() > 254))
        std::abort();
    return 0;
}
