/*
 * Tests StatusItem against a real system tray and a private D-Bus session bus. A TestWatcher on
 * that bus can be made to appear and disappear. With no watcher the item shows as a tray icon.
 * Once the watcher appears, the item registers as a status notifier, and PanelReader reads its
 * label and menu over the bus. initTestCase points DBUS_SESSION_BUS_ADDRESS at the private bus
 * before anything opens the session bus, and cleanup removes the watcher after each test so the
 * next one begins without a panel.
 */
#include "PanelReader.h"
#include "PrivateBus.h"
#include "TestMain.h"
#include "TestWatcher.h"
#include "platform/Menu.h"
#include "platform/StatusItem.h"

#include <QDBusConnection>
#include <QSystemTrayIcon>

#include <memory>

using platform::StatusItem;

// Runs on a real X display with a system tray (tests/support/with-display.sh), on a private bus.
class TestStatusItem : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void showsExactlyOneOfPanelItemAndTrayIcon();
    void clicksRunEnabledEntriesOnce();

private:
    std::unique_ptr<testsupport::PrivateBus> m_bus;
    std::unique_ptr<QDBusConnection> m_connection;
    std::unique_ptr<testsupport::TestWatcher> m_watcher;
};

void TestStatusItem::initTestCase()
{
    m_bus = std::make_unique<testsupport::PrivateBus>();
    QVERIFY2(m_bus->isRunning(), qPrintable(m_bus->error()));
    // Before anything in this process opens the session bus (asking for a tray does).
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus->address().toUtf8());
    // The tray of tests/support/with-display.sh may still be starting.
    QTRY_VERIFY2_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), "run with tests/support/with-display.sh", 10000);
    // A separate named connection to the private bus, used by the watcher and the panel reader;
    // cleanupTestCase disconnects it by this name.
    m_connection = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(m_bus->address(), QStringLiteral("status-item-tests")));
    QVERIFY(m_connection->isConnected());
    m_watcher = std::make_unique<testsupport::TestWatcher>(*m_connection);
}

void TestStatusItem::cleanupTestCase()
{
    // The watcher goes before the connection it was built on; then the named connection is closed.
    m_watcher.reset();
    m_connection.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("status-item-tests"));
}

void TestStatusItem::cleanup()
{
    // Each test thus starts with no watcher, so a new StatusItem begins in tray form.
    m_watcher->disappear();
}

void TestStatusItem::showsExactlyOneOfPanelItemAndTrayIcon()
{
    StatusItem item;
    item.setIcon(QIcon(QStringLiteral(":/menubar.png")));
    item.setTitle(QStringLiteral("€1.00"));
    // No panel yet: the tray icon stands in, with the title as its tool tip.
    QTRY_COMPARE(item.presentation(), StatusItem::Presentation::systemTray);

    QVERIFY(m_watcher->appear());
    QTRY_COMPARE(item.presentation(), StatusItem::Presentation::statusNotifier);
    // Exactly one registration under the item's unique bus name after the first appearance.
    QCOMPARE(m_watcher->registrations().count(item.uniqueBusName()), 1);
    QCOMPARE(testsupport::PanelReader(*m_connection, item.busName()).label(), QStringLiteral("€1.00"));

    m_watcher->disappear();
    QTRY_COMPARE(item.presentation(), StatusItem::Presentation::systemTray);
    QVERIFY(m_watcher->appear());
    QTRY_COMPARE(item.presentation(), StatusItem::Presentation::statusNotifier);
    // Two registrations after the watcher comes back, so the item registers again rather than
    // staying in tray form.
    QCOMPARE(m_watcher->registrations().count(item.uniqueBusName()), 2);
}

void TestStatusItem::clicksRunEnabledEntriesOnce()
{
    QVERIFY(m_watcher->appear());
    StatusItem item;
    platform::Menu menu;
    int runs = 0;
    auto* entry = new platform::MenuItem(QStringLiteral("Aggiorna ora"));
    entry->setAction([&] { ++runs; });
    auto* disabled = new platform::MenuItem(QStringLiteral("—"));
    disabled->setEnabled(false);
    disabled->setAction([&] { runs += 100; });
    // The disabled entry goes first, so the enabled one is at index 1 of the panel's labels, as
    // checked at the end.
    menu.addItem(disabled);
    menu.addItem(entry);
    item.setMenu(&menu);
    QTRY_COMPARE(item.presentation(), StatusItem::Presentation::statusNotifier);

    testsupport::PanelReader panel(*m_connection, item.busName());
    QVERIFY(panel.click(QStringLiteral("Aggiorna ora")));
    QTRY_COMPARE(runs, 1);
    QVERIFY(panel.click(QStringLiteral("—")));
    // Gives a click that must change nothing 50 ms to act; if the disabled action ran, runs would
    // jump by 100.
    QTest::qWait(50);
    QCOMPARE(runs, 1); // a disabled entry does nothing

    entry->setTitle(QStringLiteral("Aggiorna adesso"));
    // Renaming the entry after setMenu must reach the panel's menu without setting the menu again.
    QCOMPARE(panel.menuLabels().value(1), QStringLiteral("Aggiorna adesso"));
}

SALDORA_TEST_MAIN(TestStatusItem)
#include "tst_statusitem.moc"
