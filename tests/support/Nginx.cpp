/*
 * Runs a private nginx for HTTP tests. The constructor writes a password file and a default credit
 * reply into a temporary folder. start writes a config that uses that folder and a free port,
 * launches nginx in the foreground and polls the port until it accepts connections. A test can
 * then read its requests back with accessLog and countOf, and change the /credit reply with
 * setCreditReply, which rewrites the file nginx serves for that path. The destructor stops the
 * server, asking it to terminate first and killing it only if it has not ended within 5 s.
 */
#include "Nginx.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace testsupport {

namespace {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // False when the file cannot be opened or fewer bytes were written than given.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

quint16 freePort()
{
    QTcpServer probe;
    // Listening on port 0 makes the system pick a free port; the probe closes on return, freeing
    // it for nginx.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

Nginx::Nginx(const QString& user, const QString& password)
{
    const QString root = m_dir.path();
    QDir().mkpath(root + QStringLiteral("/www"));
    QDir().mkpath(root + QStringLiteral("/tmp"));
    // The {SHA} form holds any password, colons included.
    const QByteArray hash = QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha1).toBase64();
    writeFile(root + QStringLiteral("/htpasswd"), user.toUtf8() + ":{SHA}" + hash + "\n");
    // The /credit reply until a test sets its own.
    setCreditReply(R"({"success":true,"data":{"credit":12.3456,"accurate_credit":12.345678}})");
}

Nginx::~Nginx()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
}

void Nginx::setCreditReply(const QByteArray& json)
{
    writeFile(m_dir.path() + QStringLiteral("/credit.json"), json);
}

bool Nginx::start(QString* why)
{
    const QString root = m_dir.path();
    // Each start picks a new port, which the config below takes as %2.
    m_port = freePort();
    // %1 is the temporary folder and %2 the port; the pid file, logs and temp folders all point
    // inside that folder.
    const QByteArray config = QStringLiteral(R"(
# nginx started as root would serve as nobody, who cannot read this private folder.
user root;
daemon off;
master_process off;
worker_processes 1;
pid %1/nginx.pid;
error_log %1/error.log;
events { worker_connections 64; }
http {
    access_log %1/access.log;
    client_body_temp_path %1/tmp/body;
    proxy_temp_path %1/tmp/proxy;
    fastcgi_temp_path %1/tmp/fastcgi;
    uwsgi_temp_path %1/tmp/uwsgi;
    scgi_temp_path %1/tmp/scgi;
    server {
        listen 127.0.0.1:%2;
        location = /credit {
            auth_basic "Saldora";
            auth_basic_user_file %1/htpasswd;
            default_type application/json;
            alias %1/credit.json;
        }
        location / {
            root %1/www;
        }
    }
}
)").arg(root).arg(m_port).toUtf8();
    writeFile(root + QStringLiteral("/nginx.conf"), config);

    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // -p sets the prefix and -e the early error log, so paths nginx uses before reading its config
    // also point into the folder.
    m_process.start(QStringLiteral("nginx"), {QStringLiteral("-p"), root, QStringLiteral("-e"), root + QStringLiteral("/error.log"),
                                              QStringLiteral("-c"), root + QStringLiteral("/nginx.conf")});
    if (!m_process.waitForStarted(5000)) {
        if (why)
            *why = QStringLiteral("nginx did not start: ") + m_process.errorString();
        return false;
    }
    const QDeadlineTimer deadline(10000);
    // Tries for up to 10 s, each attempt waiting up to 200 ms and then 20 ms more; stops early
    // once nginx has exited, since it can no longer start listening.
    while (!deadline.hasExpired()) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, m_port);
        if (probe.waitForConnected(200))
            return true;
        if (m_process.state() == QProcess::NotRunning)
            break;
        QThread::msleep(20);
    }
    if (why) {
        // The reason joins nginx's merged output with its error log; the result of open is not
        // checked, so a missing log adds nothing.
        QFile log(root + QStringLiteral("/error.log"));
        log.open(QIODevice::ReadOnly);
        *why = QStringLiteral("nginx is not listening: ") + QString::fromLocal8Bit(m_process.readAll() + log.readAll());
    }
    return false;
}

QUrl Nginx::url(const QString& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path));
}

QByteArray Nginx::accessLog() const
{
    QFile log(m_dir.path() + QStringLiteral("/access.log"));
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

int Nginx::countOf(const QByteArray& path, int status) const
{
    // Matches log entries such as "GET /credit HTTP/1.1" 200 followed by a space. The path is
    // regex-escaped so that characters like . or ? match literally, and only GET requests are
    // counted.
    const QRegularExpression line(QStringLiteral("\"GET %1 HTTP/[0-9.]+\" %2 ")
                                      .arg(QRegularExpression::escape(QString::fromUtf8(path)))
                                      .arg(status));
    int count = 0;
    // Each match is one request; the log is read afresh on every call.
    for (auto matches = line.globalMatch(QString::fromUtf8(accessLog())); matches.hasNext(); matches.next())
        ++count;
    return count;
}

} // namespace testsupport
