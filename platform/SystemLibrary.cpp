#include "platform/SystemLibrary.h"

namespace Platform {

SystemLibrary::SystemLibrary(const QString& name, int version)
    : m_library(name, version), m_fileName(QStringLiteral("lib%1.so.%2").arg(name).arg(version))
{
    if (!m_library.load())
        m_openError = m_library.errorString();
}

QString SystemLibrary::errorString() const
{
    if (!m_library.isLoaded())
        // Named as its package installs it: the loader's own words name whatever it tried last.
        return QStringLiteral("The system library \"%1\" could not be opened: %2").arg(m_fileName, m_openError);
    if (!m_missing.isEmpty())
        return QStringLiteral("The system library \"%1\" lacks %2.")
            .arg(m_library.fileName(), m_missing.join(QStringLiteral(", ")));
    return QString();
}

} // namespace Platform
