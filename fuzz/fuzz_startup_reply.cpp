// The first line of the web application's start-up reply, and the page address made from it.
#include "online/StartupPage.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const Online::StartupReply r = Online::parseStartupReply(body);
    if (r.show) {
        if (r.width < 0 || r.width > 999 || r.height < 0 || r.height > 999)
            std::abort();
        const QUrl page = Online::startupPageUrl(QStringLiteral("http://127.0.0.1:8080/QuendaWeb/"), r.page, 57);
        if (!page.isEmpty() && page.host() != QStringLiteral("127.0.0.1"))
            std::abort();
    }
    return 0;
}
