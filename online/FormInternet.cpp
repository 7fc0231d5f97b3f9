/*
 * Asks the web server whether to show a start page, and shows it in a window of the size the
 * server gives. load() makes the window and sends the request; the reply travels through m_body
 * into the hidden list, whose first line is parsed for the answer, the page and the size. A
 * refusal, an HTTP error or an unset address closes the window, while a failure without an HTTP
 * status leaves it hidden with the error in its label. Inet1_StateChanged carries the sequence on,
 * so the body must be stored before state 12 is raised.
 */
#include "online/FormInternet.h"

#include "core/EditionCatalogue.h"
#include "controls/InternetNavigator1.h"
#include "core/ProgramState.h"
#include "core/ResourcePictures.h"
#include "core/Services.h"
#include "online/NetModule.h"
#include "online/OnlineSettings.h"
#include "online/StartupPage.h"
#include "platform/ProgramModule.h"
#include "platform/UnsetAddress.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QListWidget>
#include <QScreen>
#include <QTextBrowser>
#include <QVersionNumber>
#include <memory>
#include <QWindow>

namespace {

constexpr int kTimeoutMs = 15000;
constexpr qint64 kReplyLimit = 64 * 1024;
constexpr qint64 kPageLimit = 4 * 1024 * 1024;

/// The page browser fetches nothing by itself: no scripts, no outside resources.
class PageBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

// An empty name and a missing file both give an invalid date, so the request can be built without
// either file.
QDateTime fileDate(const QString& name)
{
    if (name.isEmpty())
        return {};
    const QFileInfo info(Services::hooks().pathManager(name, false, 0));
    return info.exists() ? info.lastModified() : QDateTime();
}

QString programVersion()
{
    QVersionNumber v = QVersionNumber::fromString(QCoreApplication::applicationVersion());
    if (v.isNull())
        v = QVersionNumber(1, 0, 0);
    return QStringLiteral("%1.%2.%3").arg(v.majorVersion()).arg(v.minorVersion()).arg(v.microVersion());
}

// Turns null by itself when the window is destroyed, so load() cannot delete a window that has
// already gone after closing.
QPointer<FormInternet> g_loaded;

} // namespace

FormInternet::FormInternet(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormInternet"));
    setWindowTitle(QStringLiteral("Quenda Online"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(887, 674);

    // If the module cannot be loaded, Inet1 stays empty and m_moduleError keeps the reason, which
    // noClient() shows later.
    if (Online::NetModule* net = Platform::programModule<Online::NetModule>(Online::kNetModuleName,
                                                                              Online::kNetModuleEntry, &m_moduleError))
        Inet1.reset(net->newHttpClient());
    lstRemoteFiles = new QListWidget(this);
    lstRemoteFiles->setObjectName(QStringLiteral("lstRemoteFiles"));
    lstRemoteFiles->setGeometry(624, 235, 128, 121);
    // Never laid out for the user: the list only holds the lines of the reply between
    // ShowRemoteFileList and the parsing.
    lstRemoteFiles->hide();
    auto* browser = new PageBrowser(this);
    WebBrowser1 = browser;
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->setGeometry(0, 0, 580, 421);
    // Keeps the browser from following a click itself; linkClicked decides where the link goes.
    WebBrowser1->setOpenLinks(false);
    connect(WebBrowser1, &QTextBrowser::anchorClicked, this, &FormInternet::linkClicked);
    LabelStatus = new QLabel(this);
    LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
    LabelStatus->setGeometry(-1, 422, 579, 23);
}

FormInternet::~FormInternet() = default;

// True means there is no HTTP client and the caller must stop; the reason is then already in
// LabelStatus.
bool FormInternet::noClient()
{
    if (Inet1)
        return false;
    LabelStatus->setText(QStringLiteral("Error! 0: ") + Platform::missingModuleMessage(m_moduleError));
    return true;
}

// The window may already have been closed when this returns. WA_DeleteOnClose deletes it later
// from the event loop, so a caller should not keep the plain pointer.
FormInternet* FormInternet::load()
{
    // One window at a time: a window left from an earlier load (hidden after an error) goes.
    if (g_loaded)
        delete g_loaded.data();
    auto* w = new FormInternet();
    g_loaded = w;
    w->Form_Load();
    return w;
}

void FormInternet::Form_Load()
{
    ProgramState& s = programState();
    // Must be set before the check below, which builds the request from it; the page address is
    // later derived from it too.
    s.WebBaseUrl = Online::webBaseUrl(s.DesignMode);
    CheckShowInternetPage();
}

void FormInternet::CheckShowInternetPage()
{
    const ProgramState& s = programState();
    const QString program = QString::number(s.EditionNumber) + Module1::GetPackText(s.EditionNumber);
    m_requestUrl = Online::startupRequestUrl(s.WebBaseUrl, program, programVersion(),
                                             fileDate(QStringLiteral("index.COX")), fileDate(s.ResourceDllName));
    // Command 0 makes ReactToResponse copy the reply into the list; with another value the list
    // would not be filled.
    iLastCommand = 0;
    // Without the web application's address there is nobody to ask: the window goes unseen.
    if (Platform::isUnsetAddress(s.WebBaseUrl)) {
        close();
        return;
    }
    if (noClient())
        return;
    Inet1_StateChanged(5);
    m_body.clear();
    // Only the first line counts: more than a small reply is never kept.
    Inet1->get(m_requestUrl, kTimeoutMs, kReplyLimit, [this] { Inet1_StateChanged(7); },
               [this](const Online::HttpResult& r) {
                   m_body = r.body;
                   // A 404 shows "Error! 404: " with the server's phrase and closes the window;
                   // with status 0 no HTTP answer came, so the client's own error is shown and the
                   // window stays.
                   if (!r.ok) {
                       LabelStatus->setText(QStringLiteral("Error! ") + QString::number(r.status ? r.status : r.error)
                                            + QStringLiteral(": ") + (r.status ? r.reasonPhrase : r.errorString));
                       // An HTTP error page is a reply that is not "True": the window closes.
                       if (r.status)
                           close();
                       return;
                   }
                   // State 8 only changes the caption; state 12 then works through m_body and may
                   // close the window, so it comes last.
                   Inet1_StateChanged(8);
                   Inet1_StateChanged(12);
               });
}

// States 0 to 10 set a caption, 12 handles the finished reply, and others, such as 11, do nothing.
void FormInternet::Inet1_StateChanged(int state)
{
    static const char* const captions[] = {"",
                                           "Resolving Host",
                                           "Host Resolved",
                                           "Connecting...",
                                           "Connected!",
                                           "Requesting...",
                                           "Request Sent",
                                           "Receiving Response...",
                                           "Response Received!",
                                           "Disconnecting...",
                                           "Disconnected"};
    if (state >= 0 && state <= 10) {
        LabelStatus->setText(QString::fromLatin1(captions[state]));
        return;
    }
    if (state != 12)
        return;
    LabelStatus->setText(QStringLiteral("Response Completed!"));
    ReactToResponse(iLastCommand);
    // Only the first item matters; an empty list gives an empty string to the parser.
    const QString first = lstRemoteFiles->count() ? lstRemoteFiles->item(0)->text() : QString();
    const Online::StartupReply reply = Online::parseStartupReply(first.toUtf8());
    if (!reply.show) {
        close();
        return;
    }
    const QUrl page = Online::startupPageUrl(programState().WebBaseUrl, reply.page, programState().ProductNumber);
    if (page.isEmpty()) {
        close();
        return;
    }
    const QSize screen = QApplication::primaryScreen() ? QApplication::primaryScreen()->availableSize() : QSize(1024, 768);
    navigate(page);
    // The reply gives the outer size, frame included; the frame is known once the window exists, and
    // a window manager may tell it only after the window is shown, so the size is fitted again then.
    const QSize outer(Online::clampPageSize(reply.width, screen.width()), Online::clampPageSize(reply.height, screen.height()));
    // For an outer size of 800 x 600 and a frame of 8 left, 8 right, 31 top and 8 bottom, the
    // inside becomes 784 x 561. Without a window handle the margins count as 0. The browser is
    // then stretched over the whole inside.
    auto fitOuter = [this, outer] {
        const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
        resize(outer.width() - frame.left() - frame.right(), outer.height() - frame.top() - frame.bottom());
        WebBrowser1->setGeometry(0, 0, width(), height());
    };
    // Forces the native window into being, so that windowHandle() is not null and the first fit
    // can already use its margins.
    winId();
    fitOuter();
    Module1::CenterForm(this);
    show();
    // Skipped when the first fit was right; otherwise the new size also needs centring again.
    if (frameGeometry().size() != outer) {
        fitOuter();
        Module1::CenterForm(this);
    }
}

void FormInternet::ReactToResponse(int16_t command)
{
    if (command == 0)
        ShowRemoteFileList();
}

void FormInternet::ShowRemoteFileList()
{
    // Without this, the lines of an earlier reply would stay in front and be parsed again. An
    // empty body still adds one empty line.
    lstRemoteFiles->clear();
    // Lines end in CR LF; a body without one is one line.
    lstRemoteFiles->addItems(QString::fromUtf8(m_body).split(QStringLiteral("\r\n")));
}

void FormInternet::navigate(const QUrl& url)
{
    // Stored before loading because linkClicked resolves relative links against it.
    m_pageUrl = url;
    // The label's text is repeated in the browser, and pageLoaded is still emitted, so a listener
    // hears of this failure too.
    if (noClient()) {
        WebBrowser1->setPlainText(LabelStatus->text());
        emit pageLoaded(false);
        return;
    }
    // The page is never kept past its cap: a server that sends without end is cut off there.
    Inet1->get(url, kTimeoutMs, kPageLimit, {}, [this](const Online::HttpResult& r) {
        if (r.ok)
            WebBrowser1->setHtml(QString::fromUtf8(r.body));
        else
            WebBrowser1->setPlainText(QStringLiteral("The page could not be loaded: ") + r.errorString);
        emit pageLoaded(r.ok);
    });
}

void FormInternet::linkClicked(const QUrl& link)
{
    // Links leave for the system browser (http and https only).
    const QUrl target = m_pageUrl.resolved(link);
    // On a page at /news/start.html, the link more.html becomes /news/more.html with the page's
    // scheme and host. Other schemes, such as mailto or file, are ignored.
    if (target.scheme() == u"http" || target.scheme() == u"https")
        InternetNavigator1().NavigateToURL(target.toString());
}
