#include "online/OnlineSettings.h"

#include "platform/Registry.h"

namespace Online {

namespace {

QString setting(const QString& name, const QString& fallback)
{
    const std::optional<QString> v =
        Platform::registry().value(Platform::RegRoot::Machine, QStringLiteral("SoftWare\\QuendaOnline"), name);
    return v && !v->trimmed().isEmpty() ? v->trimmed() : fallback;
}

} // namespace

// Without a setting the roads name hosts under the reserved name "invalid", an address that is not set
// (platform/UnsetAddress.h): an installation that sets none looks up and fetches nothing.
QString updateServer() { return setting(QStringLiteral("UpdateServer"), QStringLiteral("ftp://update.quenda.invalid:21")); }

QString webBaseUrl(bool designMode)
{
    QString url = designMode ? setting(QStringLiteral("WebBaseUrlDesign"), QStringLiteral("http://localhost:8080/QuendaWeb/"))
                             : setting(QStringLiteral("WebBaseUrl"), QStringLiteral("http://www.quenda.invalid/QuendaWeb/"));
    if (!url.endsWith(u'/'))
        url += u'/';
    return url;
}

} // namespace Online
