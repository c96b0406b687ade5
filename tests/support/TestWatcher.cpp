/*
 * Exports a watcher object with its adaptor on the given connection and holds the watcher service
 * name while it appears. The adaptor passes each item registration into the watcher's list.
 */
#include "TestWatcher.h"

namespace testsupport {

namespace {
const QString service = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString path = QStringLiteral("/StatusNotifierWatcher");
} // namespace

TestWatcher::TestWatcher(const QDBusConnection& bus) : m_bus(bus)
{
    // The watcher becomes the adaptor's parent, so ExportAdaptors in appear exposes the adaptor
    // and it is destroyed along with the watcher.
    new TestWatcherAdaptor(this);
}

TestWatcher::~TestWatcher()
{
    disappear();
}

bool TestWatcher::appear()
{
    return m_bus.registerObject(path, this, QDBusConnection::ExportAdaptors) && m_bus.registerService(service);
}

void TestWatcher::disappear()
{
    m_bus.unregisterService(service);
    m_bus.unregisterObject(path);
}

TestWatcherAdaptor::TestWatcherAdaptor(TestWatcher* watcher) : QDBusAbstractAdaptor(watcher), m_watcher(watcher) {}

void TestWatcherAdaptor::RegisterStatusNotifierItem(const QString& service)
{
    m_watcher->recordRegistration(service);
    emit StatusNotifierItemRegistered(service);
}

void TestWatcherAdaptor::RegisterStatusNotifierHost(const QString&)
{
    emit StatusNotifierHostRegistered();
}

} // namespace testsupport
