/*
 * These helpers convert between text and numbers in the manner of the Visual Basic functions of
 * the same names, keep no state, and turn unusable input into 0 or a limit instead of failing.
 */
#include "core/VbRuntime.h"

#include <cmath>

namespace Vb {

// Reads the longest numeric start: " 12.5.3kg" gives 12.5, as the second point ends it. Empty text
// or a lone sign gives 0.
double Val(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\r' || text[i] == u'\n'))
        ++i;
    QString number;
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        number += text[i++];
    bool point = false;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9')
            number += QChar(c);
        else if (c == u'.' && !point)
            point = true, number += QChar(c);
        else
            break;
    }
    bool ok = false;
    const double v = number.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

int32_t CLng(double v)
{
    if (std::isnan(v))
        return 0;
    // In the default rounding mode halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
    const double r = std::nearbyint(v);
    if (r >= 2147483647.0)
        return 2147483647;
    if (r <= -2147483648.0)
        return int32_t(-2147483647 - 1);
    return int32_t(r);
}

QString Str(qint64 n)
{
    // The space holds the place of a sign: 5 becomes " 5".
    return n < 0 ? QString::number(n) : u' ' + QString::number(n);
}

QString Trim(const QString& text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && text[b] == u' ')
        ++b;
    while (e > b && text[e - 1] == u' ')
        --e;
    return text.mid(b, e - b);
}

} // namespace Vb
