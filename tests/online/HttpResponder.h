#pragma once
// A small HTTP server on loopback playing the maker's web application in the start-up page's tests.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

/// Answers every GET: the start-up question with `reply` (and `status`), any other path with a page.
class HttpResponder : public QObject {
public:
    HttpResponder()
    {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                auto* buffer = new QByteArray;
                QObject::connect(s, &QTcpSocket::disconnected, s, [s, buffer] {
                    delete buffer;
                    s->deleteLater();
                });
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
                    *buffer += s->readAll();
                    if (!buffer->contains("\r\n\r\n"))
                        return;
                    const QByteArray line = buffer->left(buffer->indexOf("\r\n"));
                    requests << line;
                    buffer->clear();
                    const bool question = line.contains("WebFormShowInetrnetPage.aspx");
                    if (!question && endlessPage > 0) {
                        stream(s);
                        return;
                    }
                    const QByteArray body = question ? reply : page;
                    const QByteArray head = question ? status : QByteArray("200 OK");
                    s->write("HTTP/1.1 " + head + "\r\nContent-Type: text/html\r\nContent-Length: "
                             + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                    s->disconnectFromHost();
                });
            }
        });
    }
    /// Sends `page` with no length, then filler, until the peer goes away or `endlessPage` bytes
    /// have gone out (a server that sends without end, bounded so that a test always ends).
    void stream(QTcpSocket* s)
    {
        pageBytesSent = page.size();
        s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n" + page);
        auto more = [this, s] {
            const QByteArray chunk(64 * 1024, 'x');
            while (s->state() == QAbstractSocket::ConnectedState && s->bytesToWrite() < 4 * chunk.size()
                   && pageBytesSent < endlessPage) {
                s->write(chunk);
                pageBytesSent += chunk.size();
            }
            if (pageBytesSent >= endlessPage)
                s->disconnectFromHost();
        };
        QObject::connect(s, &QTcpSocket::bytesWritten, s, more);
        more();
    }

    QString base() const { return QStringLiteral("http://127.0.0.1:%1/QuendaWeb/").arg(server.serverPort()); }

    QTcpServer server;
    QByteArray reply = "False\r\n";
    QByteArray status = "200 OK";
    QByteArray page = "<html><body><p>Welcome to Quenda Online</p><a href=\"http://example.org/\">more</a></body></html>";
    QList<QByteArray> requests;
    qint64 endlessPage = 0;
    qint64 pageBytesSent = 0;
};
