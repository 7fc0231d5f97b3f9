#pragma once
// An address whose host lies under the reserved top-level name "invalid" is an address that is not
// set: the program's defaults use such names where an installation names no server. Such a host is
// never looked up or connected; every road to the network or the browser asks here first. Inline
// only, so the program modules use it without linking the platform layer.
#include <QString>
#include <QUrl>

namespace Platform {

/// True when host is "invalid" or ends in ".invalid" (any case, a trailing dot allowed).
inline bool isUnsetHost(const QString& host)
{
    QString h = host.trimmed().toLower();
    while (h.endsWith(u'.'))
        h.chop(1);
    return h == u"invalid" || h.endsWith(QStringLiteral(".invalid"));
}

/// True when the address is empty or names a host that is not set.
inline bool isUnsetAddress(const QUrl& address)
{
    return address.isEmpty() || isUnsetHost(address.host());
}

/// The same for an address as the settings give it; one without "://" is a host with an optional
/// port and path.
inline bool isUnsetAddress(const QString& address)
{
    const QString a = address.trimmed();
    if (a.isEmpty())
        return true;
    return isUnsetAddress(QUrl(a.contains(QStringLiteral("://")) ? a : QStringLiteral("ftp://") + a));
}

} // namespace Platform
