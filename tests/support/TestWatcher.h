#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QObject>
#include <QStringList>

namespace testsupport {

// A minimal StatusNotifierWatcher, as a panel provides one: it takes registrations and says a host is
// there. It can leave the bus and come back, as a restarting panel does.
class TestWatcher : public QObject
{
    Q_OBJECT
public:
    explicit TestWatcher(const QDBusConnection& bus);
    ~TestWatcher() override;

    bool appear();
    void disappear();

    // The names the items registered with, in order, repeats included.
    const QStringList& registrations() const { return m_registrations; }
    void recordRegistration(const QString& name) { m_registrations.append(name); }

private:
    QDBusConnection m_bus;
    QStringList m_registrations;
};

class TestWatcherAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
public:
    explicit TestWatcherAdaptor(TestWatcher* watcher);
    QStringList items() const { return m_watcher->registrations(); }
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }

public slots:
    void RegisterStatusNotifierItem(const QString& service);
    void RegisterStatusNotifierHost(const QString& service);

signals:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierItemUnregistered(const QString& service);
    void StatusNotifierHostRegistered();

private:
    TestWatcher* m_watcher;
};

} // namespace testsupport
