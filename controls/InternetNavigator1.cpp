#include "controls/InternetNavigator1.h"

#include "core/ErrorReport.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "platform/PathResolver.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

InternetNavigator1::Opener& opener()
{
    static InternetNavigator1::Opener o;
    return o;
}

/// True when `path` (canonical) lies inside `folder` (any spelling; must exist).
bool inside(const QString& path, const QString& folder)
{
    if (folder.isEmpty())
        return false;
    const QString root = QFileInfo(Platform::resolvePath(folder)).canonicalFilePath();
    if (root.isEmpty())
        return false;
    return path.startsWith(root.endsWith(u'/') ? root : root + u'/');
}

QUrl localDocument(const QString& given, QString* why)
{
    const QString path = Platform::toNativeSeparators(given);
    if (!QDir::isAbsolutePath(path)) {
        *why = QStringLiteral("Not a full path: ") + given;
        return {};
    }
    const QFileInfo info(Platform::resolvePath(QDir::cleanPath(path)));
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty() || !info.isFile()) {
        *why = QStringLiteral("File not found: ") + given;
        return {};
    }
    const ProgramState& s = programState();
    if (!inside(canonical, s.ProgramFolder) && !inside(canonical, s.MediaFolder)) {
        *why = QStringLiteral("Only documents of the program or its content can be opened: ") + given;
        return {};
    }
    return QUrl::fromLocalFile(canonical);
}

} // namespace

void InternetNavigator1::setOpener(Opener o)
{
    opener() = std::move(o);
}

QUrl InternetNavigator1::checkedTarget(const QString& URLName, QString* why)
{
    QString reason;
    QString* r = why ? why : &reason;
    const QString text = URLName.trimmed();
    if (text.isEmpty()) {
        *r = QStringLiteral("No address");
        return {};
    }
    // A scheme has two letters or more, so that a drive letter never counts as one.
    static const QRegularExpression schemeRe(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]+):"));
    const auto m = schemeRe.match(text);
    if (!m.hasMatch())
        return localDocument(text, r);
    const QString scheme = m.captured(1).toLower();
    const QUrl url(text, QUrl::StrictMode);
    if (scheme == u"http" || scheme == u"https") {
        if (!url.isValid() || url.host().isEmpty()) {
            *r = QStringLiteral("Invalid address: ") + text;
            return {};
        }
        return url;
    }
    if (scheme == u"file" && url.isValid() && url.isLocalFile())
        return localDocument(url.toLocalFile(), r);
    *r = QStringLiteral("Only web addresses (http, https) can be opened: ") + text;
    return {};
}

bool InternetNavigator1::NavigateToURL(const QString& URLName)
{
    QString why;
    const QUrl target = checkedTarget(URLName, &why);
    if (target.isEmpty()) {
        Module1::ReportError(why, QStringLiteral("NavigateToURL"));
        return false;
    }
    const bool opened = opener() ? opener()(target) : QDesktopServices::openUrl(target);
    if (!opened) {
        // A system without a web browser would otherwise say nothing at all; the learner is told,
        // and given the address to open elsewhere (a local document is not named: it is no address).
        const bool web = !target.isLocalFile();
        const QString text = web ? QStringLiteral("No web browser could be started on this computer. To see this "
                                                  "page, open this address in a web browser: ")
                                       + target.toDisplayString()
                                 : QStringLiteral("No program on this computer could open this document.");
        if (Services::hooks().showMessageForm)
            Services::hooks().showMessageForm(text, 1, false, 0, QString());
    }
    return opened;
}
