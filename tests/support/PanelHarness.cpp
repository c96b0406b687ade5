/*
 * Sets up an end-to-end run in a fixed order and stops at the first step that fails. start brings
 * up a private dbus-daemon, opens a named connection to it, puts a test watcher under the watcher
 * name and then starts the Nginx server with the harness's account. launch points an application
 * process at that bus and at a credit URL, waits for its item to own its name, and returns a
 * reader that shares the connection. The destructor takes the watcher off the bus before it closes
 * the named connection.
 */
#include "PanelHarness.h"

#include <QDBusConnectionInterface>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace testsupport {

namespace {
// Every harness uses this one connection name, so the destructor can close the connection by name
// once the QDBusConnection object is gone.
const QString connectionName = QStringLiteral("panel-harness");
} // namespace

bool PanelHarness::start(QString* why)
{
    m_bus = std::make_unique<PrivateBus>();
    if (!m_bus->isRunning()) {
        *why = m_bus->error();
        return false;
    }
    m_connection = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(m_bus->address(), connectionName));
    m_watcher = std::make_unique<TestWatcher>(*m_connection);
    if (!m_connection->isConnected() || !m_watcher->appear()) {
        *why = QStringLiteral("cannot put the watcher on the private bus");
        return false;
    }
    m_nginx = std::make_unique<Nginx>(user, password);
    return m_nginx->start(why);
}

PanelHarness::~PanelHarness()
{
    m_watcher.reset();
    m_connection.reset();
    QDBusConnection::disconnectFromBus(connectionName);
}

QByteArray PanelHarness::config(const QString& apiKey, const QString& symbol)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("email"), user},
                                     {QStringLiteral("apiKey"), apiKey},
                                     {QStringLiteral("refreshMinutes"), 60},
                                     {QStringLiteral("currencySymbol"), symbol}})
        .toJson();
}

QString PanelHarness::ownerOf(const QString& name)
{
    return m_connection->interface()->serviceOwner(name).value();
}

std::unique_ptr<PanelReader> PanelHarness::launch(AppProcess& app, Nginx* server, bool registered,
                                                  const QString& platform)
{
    app.setEnvironment(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus->address());
    app.setEnvironment(QStringLiteral("QT_QPA_PLATFORM"), platform);
    app.setUserDefault(QStringLiteral("CreditEndpointURL"),
                       (server ? server : m_nginx.get())->url(QStringLiteral("/credit")).toString());
    // The item is looked for under a name built from the child's process id, so pid 4242 gives
    // org.kde.StatusNotifierItem-4242-1. qWaitFor checks it again, processing events in between,
    // for up to 10 seconds.
    const QString name = QStringLiteral("org.kde.StatusNotifierItem-%1-1").arg(app.start()->processId());
    const bool ready = QTest::qWaitFor(
        [&] {
            const QString owner = ownerOf(name);
            // With registered set, the watcher must have recorded the owner's unique name itself,
            // not the well-known name.
            return !owner.isEmpty() && (!registered || m_watcher->registrations().contains(owner));
        },
        10000);
    return ready ? std::make_unique<PanelReader>(*m_connection, name) : nullptr;
}

} // namespace testsupport
