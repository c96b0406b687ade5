#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

namespace testsupport {

// A real nginx on 127.0.0.1 in a folder of its own: `/credit` behind HTTP Basic authentication for one
// user, answering with a file the test can change; everything else served from `www`.
class Nginx
{
public:
    Nginx(const QString& user, const QString& password);
    ~Nginx();

    // Starts the server and waits until it accepts connections; false (with a reason) if it could not.
    bool start(QString* why = nullptr);

    QUrl url(const QString& path) const;
    QString wwwFolder() const { return m_dir.path() + QStringLiteral("/www"); }
    void setCreditReply(const QByteArray& json);
    // The access log as it stands now.
    QByteArray accessLog() const;
    // How many requests for `path` were answered with `status`.
    int countOf(const QByteArray& path, int status) const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};

} // namespace testsupport
