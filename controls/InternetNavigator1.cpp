#include "controls/InternetNavigator1.h"

#include "core/ErrorReport.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "platform/PathResolver.h"
#include "platform/UnsetAddress.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

/// What the learner is told when nothing on the computer opened the target.
void sayNotOpened(const QUrl& target)
{
    // The address is named, so it can be opened elsewhere (a local document is not: it is no address).
    // It stands on a line of its own: in the running text the box's wrapping broke it after "https://".
    const QString text = !target.isLocalFile()
                             ? QStringLiteral("No web browser could be started on this computer. To see this page, open "
                                              "this address in a web browser:\n")
                                   + target.toDisplayString()
                             : QStringLiteral("No program on this computer could open this document.");
    if (Services::hooks().showMessageForm)
        Services::hooks().showMessageForm(text, 1, false, 0, QString());
}

/// The desktop's opener (xdg-open) run for the target. It ends when it has handed the target on, or
/// with a failure status when it found nothing to open it with (a desktop without a browser): then
/// the learner is told. A browser it starts may keep it running; nobody waits for it.
bool openWithDesktopOpener(const QString& program, const QUrl& target)
{
    auto* run = new QProcess(QCoreApplication::instance());
    run->setProgram(program);
    run->setArguments({target.toString(QUrl::FullyEncoded)});
    run->setStandardInputFile(QProcess::nullDevice());
    run->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(run, &QProcess::finished, run, [run, target](int code, QProcess::ExitStatus status) {
        run->deleteLater();
        if (status != QProcess::NormalExit || code != 0)
            sayNotOpened(target);
    });
    QObject::connect(run, &QProcess::errorOccurred, run, [run, target](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            run->deleteLater();
            sayNotOpened(target);
        }
    });
    run->start();
    return true;
}

/// The system's way to open a target: on a desktop (X or Wayland) the desktop's opener where there is
/// one, so that its failure is seen (Qt counts a started opener as success), else Qt's own.
bool openWithSystem(const QUrl& target)
{
    const QString platform = QGuiApplication::platformName();
    const bool desktop = platform == u"xcb" || platform.startsWith(u"wayland");
    const QString xdgOpen = desktop ? QStandardPaths::findExecutable(QStringLiteral("xdg-open")) : QString();
    if (!xdgOpen.isEmpty())
        return openWithDesktopOpener(xdgOpen, target);
    const bool opened = QDesktopServices::openUrl(target);
    if (!opened)
        sayNotOpened(target);
    return opened;
}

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
        // A host under ".invalid" is an address that is not set: no browser is sent to it.
        if (Platform::isUnsetHost(url.host())) {
            *r = QStringLiteral("The address is not set: ") + text;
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
    if (!opener())
        return openWithSystem(target);
    // A system without a web browser would otherwise say nothing at all.
    const bool opened = opener()(target);
    if (!opened)
        sayNotOpened(target);
    return opened;
}
