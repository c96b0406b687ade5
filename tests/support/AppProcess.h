#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// The built application, run as a separate process with a home of its own: HOME and the XDG folders in a
// temporary folder, the offscreen platform, and no session bus unless the test gives one.
class AppProcess
{
public:
    AppProcess();
    ~AppProcess();

    QString home() const { return m_home.path(); }
    QString configFolder() const { return m_home.path() + QStringLiteral("/config/Saldora Credit"); }
    QString configFile() const { return configFolder() + QStringLiteral("/config.json"); }

    void writeConfig(const QByteArray& json);
    void setUserDefault(const QString& key, const QString& value);
    void setEnvironment(const QString& name, const QString& value) { m_environment.insert(name, value); }

    // Starts one more instance of the application with this home.
    QProcess* start();
    QProcess* process() const { return m_processes.isEmpty() ? nullptr : m_processes.first(); }
    // Whether the first instance ends by itself, with status 0, within `timeoutMs`.
    bool exitsCleanly(int timeoutMs = 5000) const;

private:
    QTemporaryDir m_home;
    QProcessEnvironment m_environment;
    QList<QProcess*> m_processes;
};

} // namespace testsupport
