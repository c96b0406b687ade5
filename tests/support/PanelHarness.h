#pragma once

#include "AppProcess.h"
#include "Nginx.h"
#include "PanelReader.h"
#include "PrivateBus.h"
#include "TestWatcher.h"

#include <QDBusConnection>

#include <memory>

namespace testsupport {

// Everything an end-to-end test of the panel item needs: a private session bus with a watcher of the
// tests' own on it, nginx serving /credit to one account, and a way to start the application there.
class PanelHarness
{
public:
    static inline const QString user = QStringLiteral("ada@example.com");
    static inline const QString password = QStringLiteral("s3cr:et"); // a colon, which plain htpasswd would cut

    // Starts the bus, the watcher and nginx; false (with a reason) if any could not start.
    bool start(QString* why);
    ~PanelHarness();

    QDBusConnection& bus() { return *m_connection; }
    TestWatcher& watcher() { return *m_watcher; }
    Nginx& nginx() { return *m_nginx; }
    QString busAddress() const { return m_bus->address(); }

    // A configuration for the account, with `apiKey` in place of the right password when given.
    static QByteArray config(const QString& apiKey = password, const QString& symbol = QStringLiteral("€"));

    // Starts the application on the private bus (on the offscreen platform unless `platform` says
    // otherwise), pointed at `server` (by default the harness's nginx), and waits until its item is on the
    // bus and, when `registered`, known to the watcher. Null if that does not happen in time.
    std::unique_ptr<PanelReader> launch(AppProcess& app, Nginx* server = nullptr, bool registered = true,
                                        const QString& platform = QStringLiteral("offscreen"));

    // The unique name behind a well-known one, or "" while nobody owns it.
    QString ownerOf(const QString& name);

private:
    std::unique_ptr<PrivateBus> m_bus;
    std::unique_ptr<QDBusConnection> m_connection;
    std::unique_ptr<TestWatcher> m_watcher;
    std::unique_ptr<Nginx> m_nginx;
};

} // namespace testsupport
