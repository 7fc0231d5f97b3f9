// Qt's network access behind the program's web request interface.
#include "online/NetModule.h"
#include "platform/UnsetAddress.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace Online {
namespace {

class QtHttpClient final : public HttpClient {
public:
    ~QtHttpClient() override
    {
        // The caller is going away: its requests end here without calling it back.
        for (QNetworkReply* reply : m_manager.findChildren<QNetworkReply*>()) {
            reply->disconnect();
            reply->abort();
        }
    }

    void get(const QUrl& url, int timeoutMs, qint64 limit, std::function<void()> headersArrived,
             std::function<void(const HttpResult&)> finished) override
    {
        if (Platform::isUnsetAddress(url)) {
            // An address that is not set is never looked up: the request ends unsent, as a caller's
            // other failures end, after the call has returned.
            QTimer::singleShot(0, &m_manager, [finished = std::move(finished)] {
                HttpResult r;
                r.error = int(QNetworkReply::HostNotFoundError);
                r.errorString = QStringLiteral("The address is not set.");
                if (finished)
                    finished(r);
            });
            return;
        }
        QNetworkRequest request(url);
        request.setTransferTimeout(timeoutMs);
        QNetworkReply* reply = m_manager.get(request);
        // The answer is read as it comes and never kept past the limit: a server that sends without
        // end is cut off there rather than filling the memory.
        auto body = std::make_shared<QByteArray>();
        auto take = [reply, body, limit] {
            if (body->size() < limit)
                *body += reply->read(limit - body->size());
        };
        if (headersArrived)
            QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, std::move(headersArrived));
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, body, limit, take] {
            take();
            if (body->size() >= limit)
                reply->abort();
        });
        QObject::connect(reply, &QNetworkReply::finished, reply,
                         [reply, body, limit, take, finished = std::move(finished)] {
                             reply->deleteLater();
                             take();
                             HttpResult r;
                             r.error = int(reply->error());
                             r.ok = reply->error() == QNetworkReply::NoError
                                    || (reply->error() == QNetworkReply::OperationCanceledError
                                        && body->size() >= limit);
                             if (r.ok)
                                 r.error = 0;
                             else
                                 r.errorString = reply->errorString();
                             r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                             if (r.status)
                                 r.reasonPhrase =
                                     reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
                             r.body = std::move(*body);
                             if (finished)
                                 finished(r);
                         });
    }

private:
    QNetworkAccessManager m_manager;
};

class QtNetModule final : public NetModule {
public:
    HttpClient* newHttpClient() override { return new QtHttpClient; }
};

} // namespace
} // namespace Online

extern "C" Q_DECL_EXPORT Online::NetModule* quendaNetModule()
{
    static Online::QtNetModule module;
    return &module;
}
