/*
 * Serves scripted HTTP on a loopback port chosen by the system. Each accepted socket gathers bytes
 * until a blank line ends the request headers, then the parsed request is recorded. The next
 * queued response, or the default one, is then written after its delay in the way its behaviour
 * asks. Sockets are children of the server and delete themselves when they disconnect.
 */
#include "TestHttpServer.h"

#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>

namespace testsupport {

TestHttpServer::TestHttpServer(QObject* parent) : QObject(parent)
{
    // Port 0 lets the system pick a free port, which port() then reports.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &TestHttpServer::onConnection);
}

QUrl TestHttpServer::url(const QString& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path));
}

void TestHttpServer::onConnection()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void TestHttpServer::onReadable(QTcpSocket* socket)
{
    // Partial headers are kept per socket in a dynamic property until the closing blank line
    // arrives. Bytes after that line stay buffered and are never parsed as a body.
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        socket->setProperty("buffer", buffer);
        return;
    }
    socket->setProperty("buffer", buffer.mid(end + 4));

    Request request;
    // Lines are split on LF only, and trimmed() removes the trailing CR. A request line such as
    // GET /credit HTTP/1.1 gives method GET and path /credit.
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.path = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        // A line with no name before its colon is skipped.
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    m_requests.append(request);
    emit requestReceived();

    // Every request uses up one queued response, even one that hangs.
    const Response response = m_queue.isEmpty() ? m_default : m_queue.takeFirst();
    if (response.behaviour == Behaviour::hang)
        return;
    // The socket is the timer's context, so the reply is dropped if the socket is deleted first.
    QTimer::singleShot(response.delayMs, socket, [socket, response] {
        const QByteArray length =
            response.behaviour == Behaviour::chunked
                ? QByteArray("Transfer-Encoding: chunked\r\n")
                : "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " Status\r\n"
                          "Content-Type: application/json\r\n" + length +
                          "Connection: close\r\n" + response.extraHeaders + "\r\n";
        const QByteArray half = response.body.left(response.body.size() / 2);
        switch (response.behaviour) {
        case Behaviour::dropMidBody:
            // The announced length is never reached: the client sees the connection end mid-body.
            socket->write(head + half);
            socket->disconnectFromHost();
            return;
        case Behaviour::stallMidBody:
            socket->write(head + half);
            return;
        case Behaviour::resetMidBody:
            socket->write(head + half);
            socket->flush();
            // A zero linger time makes the close a reset instead of an orderly end.
            {
                const linger reset{1, 0};
                ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
            }
            socket->abort();
            return;
        case Behaviour::chunked: {
            // A few chunks of uneven size, then the last, empty one.
            QByteArray body;
            // Chunk sizes grow as 1, 4, 13, 40 and so on. A 20-byte body goes out as chunks of 1,
            // 4 and 13 bytes plus the 2 bytes left over, each size written in hex, so 13 is d.
            for (qsizetype at = 0, size = 1; at < response.body.size(); at += size, size = size * 3 + 1) {
                const QByteArray chunk = response.body.mid(at, size);
                body += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
            }
            socket->write(head + body + "0\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
        case Behaviour::answer:
        case Behaviour::hang:
            break;
        }
        socket->write(head + response.body);
        socket->disconnectFromHost();
    });
}

quint16 closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort(); // free again once the server is gone
}

} // namespace testsupport
