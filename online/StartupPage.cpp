/*
 * Builds the address of the start-up request, reads the first line of the answer, and turns the
 * page named there into an address on the same server. The functions keep no state and do no
 * network work. The page, width and height that parseStartupReply finds suit startupPageUrl and
 * clampPageSize, which check them before use.
 */
#include "online/StartupPage.h"

#include <QList>
#include <QUrlQuery>

namespace Online {

namespace {

/// VB's Val on a short text: the value of its leading digits (0 when none).
int leadingNumber(const QByteArray& text)
{
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

StartupReply parseStartupReply(const QByteArray& body)
{
    StartupReply r;
    const int end = body.indexOf("\r\n");
    const QByteArray line = end < 0 ? body : body.left(end);
    if (!line.startsWith("True"))
        return r;
    r.show = true;
    // "True,800,600,News.aspx" gives 800 from offset 5 and 600 from offset 9. A line that ends
    // earlier gives 0.
    r.width = leadingNumber(line.mid(5, 3));
    r.height = leadingNumber(line.mid(9, 3));
    const QList<QByteArray> fields = (line + ',').split(',');
    if (fields.size() >= 4)
        r.page = QString::fromUtf8(fields[3]).trimmed();
    if (r.page.isEmpty())
        r.page = QStringLiteral("WebFormPageforApp.aspx");
    return r;
}

QUrl startupRequestUrl(const QString& base, const QString& programName, const QString& version,
                       const QDateTime& uniFileDate, const QDateTime& dllFileDate)
{
    QUrl url(base + QStringLiteral("WebFormShowInetrnetPage.aspx"));
    QUrlQuery query;
    // Every value is percent-encoded, whatever characters it holds.
    auto add = [&query](const QString& key, const QString& value) {
        query.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    };
    add(QStringLiteral("ProgramName"), programName);
    add(QStringLiteral("FileVersion"), version);
    if (uniFileDate.isValid())
        add(QStringLiteral("UniFileDate"), uniFileDate.toString(Qt::ISODate));
    if (dllFileDate.isValid())
        add(QStringLiteral("DllFileDate"), dllFileDate.toString(Qt::ISODate));
    url.setQuery(query);
    return url;
}

QUrl startupPageUrl(const QString& base, const QString& page, int productNumber)
{
    if (page.contains(QStringLiteral("://")))
        return {};
    for (const QChar c : page)
        if (c.category() == QChar::Other_Control)
            return {};
    const QUrl baseUrl(base);
    const QUrl url(base + page + QStringLiteral("?PID= ") + QString::number(productNumber));
    // Base and page are joined as plain text, so the parsed result is compared with the base
    // again: a page cannot change scheme, host or port, or add a user name.
    if (!url.isValid() || url.scheme() != baseUrl.scheme() || url.host() != baseUrl.host()
        || url.port() != baseUrl.port() || !url.userInfo().isEmpty())
        return {};
    return url;
}

int clampPageSize(int asked, int screen)
{
    // The lower limit wins: a screen of 150 counts as 200. On a screen of 768, 999 becomes 768 and
    // 0 becomes 200.
    return std::max(200, std::min(asked, std::max(200, screen)));
}

} // namespace Online
