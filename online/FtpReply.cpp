#include "online/FtpReply.h"

namespace Online {

bool parseFtpReply(const QByteArray& reply, int32_t& number, QString& text)
{
    QByteArray r = reply.left(254);
    const int nul = r.indexOf('\0');
    if (nul >= 0)
        r.truncate(nul);
    int digits = 0;
    while (digits < r.size() && r[digits] >= '0' && r[digits] <= '9')
        ++digits;
    if (digits == 0 || digits > 9)
        return false;
    number = r.left(digits).toInt();
    // The code is at the start, so its first occurrence ends where the digits end.
    text = QString::fromLatin1(r.mid(digits + 1));
    return true;
}

} // namespace Online
