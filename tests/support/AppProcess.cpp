/*
 * Runs the built application as a child process inside a throwaway home. The constructor builds
 * the folders and the environment, and setUserDefault and writeConfig put settings there. start
 * launches as many instances as a test wants, each with m_environment as it stands at that moment.
 * Settings and environment must therefore be set before start. The destructor kills any instance
 * still running and deletes every QProcess; exitsCleanly looks only at the first instance.
 */
#include "AppProcess.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QUrl>

namespace testsupport {

AppProcess::AppProcess() : m_environment(QProcessEnvironment::systemEnvironment())
{
    const QString root = m_home.path();
    for (const char* folder : {"config", "data", "cache", "runtime"})
        QDir().mkpath(root + u'/' + QLatin1String(folder));
    // The runtime folder is made owner-only, mode 0700, the mode expected of XDG_RUNTIME_DIR.
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_environment.insert(QStringLiteral("HOME"), root);
    m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
    m_environment.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/data"));
    m_environment.insert(QStringLiteral("XDG_CACHE_HOME"), root + QStringLiteral("/cache"));
    m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/runtime"));
    // The offscreen platform lets the application run without a display.
    m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Never the user's own session bus; a test that needs one gives its private bus.
    m_environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
    // The update check made at launch reads a manifest that is not there, and stays silent, instead of
    // asking the real release server; a test of updates sets a manifest of its own.
    setUserDefault(QStringLiteral("UpdateManifestURL"),
                   QUrl::fromLocalFile(root + QStringLiteral("/no-manifest.json")).toString());
}

AppProcess::~AppProcess()
{
    for (QProcess* process : m_processes) {
        // Only running instances are killed, each waited on for up to 5 s so the QProcess is not
        // deleted while its child still runs.
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(5000);
        }
        delete process;
    }
}

bool AppProcess::exitsCleanly(int timeoutMs) const
{
    QProcess* first = process();
    // False when nothing was started, when the first instance is still running after timeoutMs,
    // when it crashed, or when it exited with a nonzero code.
    return first && first->waitForFinished(timeoutMs) && first->exitStatus() == QProcess::NormalExit
           && first->exitCode() == 0;
}

void AppProcess::writeConfig(const QByteArray& json)
{
    // The config folder may not exist yet; if the open fails, nothing is written and nothing is
    // reported.
    QDir().mkpath(configFolder());
    QFile file(configFile());
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(json);
}

void AppProcess::setUserDefault(const QString& key, const QString& value)
{
    // An INI file under the temporary config folder; sync writes it now, so it exists before any
    // child starts.
    QSettings settings(m_home.path() + QStringLiteral("/config/Saldora/Saldora Credit.conf"), QSettings::IniFormat);
    settings.setValue(key, value);
    settings.sync();
}

QProcess* AppProcess::start()
{
    auto* process = new QProcess;
    process->setProcessEnvironment(m_environment);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(QStringLiteral(SALDORA_EXECUTABLE), {});
    // A failed start is not reported here; the process is still kept and returned.
    process->waitForStarted(5000);
    m_processes.append(process);
    return process;
}

} // namespace testsupport
