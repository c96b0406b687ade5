#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

namespace testsupport {

// A scripted HTTP/1.1 server on 127.0.0.1: answers each request with the next queued response (or the
// default one) and records what it was asked.
class TestHttpServer : public QObject
{
    Q_OBJECT
public:
    enum class Behaviour {
        answer,        // the whole response
        dropMidBody,   // status line, headers announcing the full length, half the body, then close
        hang,          // read the request, never answer
        chunked,       // the whole body in chunked transfer coding, without a Content-Length
        stallMidBody,  // status line, headers announcing the full length, half the body, then silence
        resetMidBody,  // status line, headers announcing the full length, half the body, then a reset
    };
    struct Response
    {
        int status = 200;
        QByteArray body;
        int delayMs = 0;
        Behaviour behaviour = Behaviour::answer;
        QByteArray extraHeaders; // raw "Name: value\r\n" lines
    };
    struct Request
    {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers; // names in lower case
    };

    explicit TestHttpServer(QObject* parent = nullptr);

    QUrl url(const QString& path = QStringLiteral("/")) const;
    quint16 port() const { return m_server.serverPort(); }

    void enqueue(const Response& response) { m_queue.append(response); }
    void setDefaultResponse(const Response& response) { m_default = response; }
    const QList<Request>& requests() const { return m_requests; }

signals:
    void requestReceived();

private:
    void onConnection();
    void onReadable(QTcpSocket* socket);

    QTcpServer m_server;
    QList<Response> m_queue;
    Response m_default;
    QList<Request> m_requests;
};

// A port on 127.0.0.1 where nobody listens: connections to it are refused.
quint16 closedPort();

} // namespace testsupport
