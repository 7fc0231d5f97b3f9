#pragma once
// Web requests (Qt's network access) live in the module "net" (online/net/), opened the first time a
// page is fetched: the network libraries behind it are large and a start need not load them. This
// header is all the program and the module share, so it holds declarations and inline code only.
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <functional>

class QUrl;

namespace Online {

/// How one request ended.
struct HttpResult {
    /// The whole answer came, or it was cut off at the limit (what came first is in body).
    bool ok = false;
    /// The HTTP status and its reason phrase; 0 and empty when no answer came.
    int status = 0;
    QString reasonPhrase;
    /// QNetworkReply::NetworkError and its text; 0 and empty when ok.
    int error = 0;
    QString errorString;
    /// The answer's body, at most the limit asked.
    QByteArray body;
};

/// Requests of one window; deleting it drops the requests under way without calling back.
class HttpClient {
public:
    virtual ~HttpClient() = default;
    /// Sends a GET for url. A request that receives nothing for timeoutMs fails. The body is kept up
    /// to limit bytes and the transfer is stopped there. headersArrived is called when the answer's
    /// headers are in (it may be empty), finished once at the end; both on the caller's thread.
    virtual void get(const QUrl& url, int timeoutMs, qint64 limit, std::function<void()> headersArrived,
                     std::function<void(const HttpResult&)> finished) = 0;
};

/// What the module "net" offers.
class NetModule {
public:
    virtual ~NetModule() = default;
    virtual HttpClient* newHttpClient() = 0;
};

inline constexpr const char* kNetModuleName = "net";
inline constexpr const char* kNetModuleEntry = "quendaNetModule";

} // namespace Online
