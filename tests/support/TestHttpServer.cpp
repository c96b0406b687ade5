#include "TestHttpServer.h"

#include <QTcpSocket>
#include <QTimer>

namespace testsupport {

TestHttpServer::TestHttpServer(QObject* parent) : QObject(parent)
{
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
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        socket->setProperty("buffer", buffer);
        return;
    }
    socket->setProperty("buffer", buffer.mid(end + 4));

    Request request;
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.path = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    m_requests.append(request);
    emit requestReceived();

    const Response response = m_queue.isEmpty() ? m_default : m_queue.takeFirst();
    if (response.behaviour == Behaviour::hang)
        return;
    QTimer::singleShot(response.delayMs, socket, [socket, response] {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " Status\r\n"
                          "Content-Type: application/json\r\n"
                          "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n"
                          "Connection: close\r\n" + response.extraHeaders + "\r\n";
        if (response.behaviour == Behaviour::dropMidBody) {
            // The announced length is never reached: the client sees the connection end mid-body.
            socket->write(head + response.body.left(response.body.size() / 2));
            socket->disconnectFromHost();
            return;
        }
        socket->write(head + response.body);
        socket->disconnectFromHost();
    });
}

} // namespace testsupport
