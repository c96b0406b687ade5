#include "AppProcess.h"
#include "Desktop.h"
#include "Nginx.h"
#include "PanelReader.h"
#include "PrivateBus.h"
#include "TestMain.h"
#include "TestWatcher.h"

#include <QDBusConnectionInterface>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

using testsupport::AppProcess;
using testsupport::Nginx;
using testsupport::PanelReader;
namespace desktop = testsupport::desktop;

namespace {

const QString user = QStringLiteral("ada@example.com");
const QString password = QStringLiteral("s3cr:et");

QJsonObject readJson(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

} // namespace

// The settings window as a person uses it: opened from the panel's menu, typed into, saved with Return.
class TestSettingsEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void typedSettingsReachTheFileAndThePanel();
    void escapeClosesWithoutSaving();
    void quitEndsTheProcessWithTheWindowAndASheetOpen();

private:
    std::unique_ptr<PanelReader> launch(AppProcess& app);

    std::unique_ptr<testsupport::PrivateBus> m_bus;
    std::unique_ptr<QDBusConnection> m_connection;
    std::unique_ptr<testsupport::TestWatcher> m_watcher;
    std::unique_ptr<Nginx> m_nginx;
};

void TestSettingsEndToEnd::initTestCase()
{
    QVERIFY2(qEnvironmentVariableIsSet("DISPLAY"), "run with tests/support/with-display.sh");
    m_bus = std::make_unique<testsupport::PrivateBus>();
    QVERIFY2(m_bus->isRunning(), qPrintable(m_bus->error()));
    m_connection = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(m_bus->address(), QStringLiteral("settings-tests")));
    m_watcher = std::make_unique<testsupport::TestWatcher>(*m_connection);
    QVERIFY(m_watcher->appear());
    m_nginx = std::make_unique<Nginx>(user, password);
    QString why;
    QVERIFY2(m_nginx->start(&why), qPrintable(why));
}

void TestSettingsEndToEnd::cleanupTestCase()
{
    m_watcher.reset();
    m_connection.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("settings-tests"));
}

std::unique_ptr<PanelReader> TestSettingsEndToEnd::launch(AppProcess& app)
{
    app.setEnvironment(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus->address());
    app.setEnvironment(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    app.setUserDefault(QStringLiteral("CreditEndpointURL"), m_nginx->url(QStringLiteral("/credit")).toString());
    const QString name = QStringLiteral("org.kde.StatusNotifierItem-%1-1").arg(app.start()->processId());
    if (!QTest::qWaitFor([&] { return m_connection->interface()->isServiceRegistered(name).value(); }, 10000))
        return nullptr;
    return std::make_unique<PanelReader>(*m_connection, name);
}

void TestSettingsEndToEnd::typedSettingsReachTheFileAndThePanel()
{
    AppProcess app;
    const auto panel = launch(app);
    QVERIFY(panel);
    QTRY_COMPARE_WITH_TIMEOUT(panel->label(), QStringLiteral("⚠︎ Config"), 10000);

    QVERIFY(panel->click(QStringLiteral("Impostazioni…")));
    const QString window = desktop::waitForWindow(QStringLiteral("Saldora Credit — Impostazioni"));
    QVERIFY2(!window.isEmpty(), "the settings window did not appear");
    QVERIFY(desktop::activate(window));

    // The e-mail field has the focus; the example file left the other fields at 60.0 and €.
    QVERIFY(desktop::type(user));
    QVERIFY(desktop::key(QStringLiteral("Tab")));
    QVERIFY(desktop::type(password));
    QVERIFY(desktop::key(QStringLiteral("Tab ctrl+a")));
    QVERIFY(desktop::type(QStringLiteral("2,5")));
    QVERIFY(desktop::key(QStringLiteral("Tab ctrl+a")));
    QVERIFY(desktop::type(QStringLiteral("$")));
    QVERIFY(desktop::key(QStringLiteral("Return")));

    QTRY_COMPARE_WITH_TIMEOUT(panel->label(), QStringLiteral("$12.35"), 10000);
    const QJsonObject saved = readJson(app.configFile());
    QCOMPARE(saved.value(QStringLiteral("email")).toString(), user);
    QCOMPARE(saved.value(QStringLiteral("apiKey")).toString(), password);
    QCOMPARE(saved.value(QStringLiteral("refreshMinutes")).toDouble(), 2.5);
    QCOMPARE(saved.value(QStringLiteral("currencySymbol")).toString(), QStringLiteral("$"));
    QTRY_VERIFY(desktop::waitForWindow(QStringLiteral("Saldora Credit — Impostazioni"), 0).isEmpty());
}

void TestSettingsEndToEnd::escapeClosesWithoutSaving()
{
    AppProcess app;
    const auto panel = launch(app);
    QVERIFY(panel);
    QTRY_COMPARE_WITH_TIMEOUT(panel->label(), QStringLiteral("⚠︎ Config"), 10000);
    QFile file(app.configFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();

    QVERIFY(panel->click(QStringLiteral("Impostazioni…")));
    const QString window = desktop::waitForWindow(QStringLiteral("Saldora Credit — Impostazioni"));
    QVERIFY(!window.isEmpty());
    QVERIFY(desktop::activate(window));
    QVERIFY(desktop::type(user));
    QVERIFY(desktop::key(QStringLiteral("Escape")));
    QTRY_VERIFY(desktop::waitForWindow(QStringLiteral("Saldora Credit — Impostazioni"), 0).isEmpty());
    QFile again(app.configFile());
    QVERIFY(again.open(QIODevice::ReadOnly));
    QCOMPARE(again.readAll(), before);
    QCOMPARE(panel->label(), QStringLiteral("⚠︎ Config"));
}

void TestSettingsEndToEnd::quitEndsTheProcessWithTheWindowAndASheetOpen()
{
    AppProcess app;
    const auto panel = launch(app);
    QVERIFY(panel);
    QVERIFY(panel->click(QStringLiteral("Impostazioni…")));
    const QString window = desktop::waitForWindow(QStringLiteral("Saldora Credit — Impostazioni"));
    QVERIFY(!window.isEmpty());
    QVERIFY(desktop::activate(window));
    QVERIFY(desktop::key(QStringLiteral("Return"))); // empty fields: the message sheet opens
    QTRY_VERIFY(desktop::visibleWindows().size() >= 2);

    QVERIFY(panel->click(QStringLiteral("Esci")));
    QVERIFY(app.process()->waitForFinished(5000));
    QCOMPARE(app.process()->exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.process()->exitCode(), 0);
}

SALDORA_TEST_MAIN(TestSettingsEndToEnd)
#include "tst_settings_e2e.moc"
