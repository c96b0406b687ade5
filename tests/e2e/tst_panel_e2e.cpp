#include "AppProcess.h"
#include "Nginx.h"
#include "PanelReader.h"
#include "PrivateBus.h"
#include "TestMain.h"
#include "TestWatcher.h"

#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <memory>

using testsupport::AppProcess;
using testsupport::Nginx;
using testsupport::PanelReader;

namespace {

const QString user = QStringLiteral("ada@example.com");
const QString password = QStringLiteral("s3cr:et");

QByteArray configWith(const QString& apiKey)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("email"), user},
                                     {QStringLiteral("apiKey"), apiKey},
                                     {QStringLiteral("refreshMinutes"), 60},
                                     {QStringLiteral("currencySymbol"), QStringLiteral("€")}})
        .toJson();
}

QString itemName(const QProcess* process)
{
    return QStringLiteral("org.kde.StatusNotifierItem-%1-1").arg(process->processId());
}

} // namespace

class TestPanelEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void firstStartAsksForTheConfiguration();
    void configuredStartShowsTheCredit();
    void wrongCredentialsShowAnInvalidReply();
    void serverDownKeepsTheLastFigures();
    void refreshNowAsksAgain();
    void quitEndsTheProcessAtOnce();
    void registersWithAWatcherThatComesLater();

private:
    // The unique name behind a well-known one, or "" while nobody owns it.
    QString ownerOf(const QString& name) const { return m_connection->interface()->serviceOwner(name).value(); }
    // Starts the application on the private bus, pointed at `server`, and waits for its item.
    std::unique_ptr<PanelReader> launch(AppProcess& app, const Nginx& server);

    std::unique_ptr<testsupport::PrivateBus> m_bus;
    std::unique_ptr<QDBusConnection> m_connection;
    std::unique_ptr<testsupport::TestWatcher> m_watcher;
    std::unique_ptr<Nginx> m_nginx;
};

void TestPanelEndToEnd::initTestCase()
{
    m_bus = std::make_unique<testsupport::PrivateBus>();
    QVERIFY2(m_bus->isRunning(), qPrintable(m_bus->error()));
    m_connection = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(m_bus->address(), QStringLiteral("panel-tests")));
    QVERIFY(m_connection->isConnected());
    m_watcher = std::make_unique<testsupport::TestWatcher>(*m_connection);
    QVERIFY(m_watcher->appear());
    m_nginx = std::make_unique<Nginx>(user, password);
    QString why;
    QVERIFY2(m_nginx->start(&why), qPrintable(why));
}

void TestPanelEndToEnd::cleanupTestCase()
{
    m_watcher.reset();
    m_connection.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("panel-tests"));
    m_bus.reset();
}

std::unique_ptr<PanelReader> TestPanelEndToEnd::launch(AppProcess& app, const Nginx& server)
{
    app.setEnvironment(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus->address());
    app.setUserDefault(QStringLiteral("CreditEndpointURL"), server.url(QStringLiteral("/credit")).toString());
    const QProcess* process = app.start();
    const QString name = itemName(process);
    if (!QTest::qWaitFor([&] { return m_watcher->registrations().contains(ownerOf(name)); }, 10000))
        return nullptr;
    return std::make_unique<PanelReader>(*m_connection, name);
}

void TestPanelEndToEnd::firstStartAsksForTheConfiguration()
{
    AppProcess app;
    const auto panel = launch(app, *m_nginx);
    QVERIFY(panel);
    QTRY_COMPARE_WITH_TIMEOUT(panel->label(), QStringLiteral("⚠︎ Config"), 10000);
    QTRY_COMPARE(panel->menuLabels(),
                 (QStringList{QStringLiteral("Configurazione mancante"),
                              QStringLiteral("Apri \"Impostazioni…\" e inserisci le credenziali"),
                              QStringLiteral("Mai aggiornato"), QString(), QStringLiteral("Aggiorna ora"),
                              QStringLiteral("Impostazioni…"), QString(), QStringLiteral("Informazioni su Saldora Credit"),
                              QStringLiteral("Controlla aggiornamenti…"), QString(), QStringLiteral("Esci")}));
    const QList<PanelReader::Entry> menu = panel->menu();
    QVERIFY(!menu[0].enabled && !menu[1].enabled && !menu[2].enabled);
    QVERIFY(menu[4].enabled && menu[10].enabled);
    QCOMPARE(menu[4].shortcut, (QStringList{QStringLiteral("Control"), QStringLiteral("R")}));
    QCOMPARE(menu[5].shortcut, (QStringList{QStringLiteral("Control"), QStringLiteral("comma")}));
    QCOMPARE(menu[10].shortcut, (QStringList{QStringLiteral("Control"), QStringLiteral("Q")}));

    QCOMPARE(panel->property(QStringLiteral("Title")).toString(), QStringLiteral("Saldora Credit"));
    QCOMPARE(panel->property(QStringLiteral("Id")).toString(), QStringLiteral("saldora-credit"));
    QCOMPARE(panel->property(QStringLiteral("Status")).toString(), QStringLiteral("Active"));
    QCOMPARE(panel->property(QStringLiteral("Menu")).value<QDBusObjectPath>().path(), QStringLiteral("/MenuBar"));
    QCOMPARE(panel->property(QStringLiteral("ItemIsMenu")).toBool(), true);
    QCOMPARE(panel->iconName(), QStringLiteral("saldora-credit-symbolic"));
    QCOMPARE(panel->toolTipTitle(), QStringLiteral("⚠︎ Config"));
    QCOMPARE(panel->toolTipText(), QStringLiteral("Configurazione mancante\nApri \"Impostazioni…\" e inserisci le "
                                                  "credenziali\nMai aggiornato"));
}

void TestPanelEndToEnd::configuredStartShowsTheCredit()
{
    testsupport::BusSignalRecorder item(*m_connection, QStringLiteral("/StatusNotifierItem"),
                                        QStringLiteral("org.kde.StatusNotifierItem"));
    testsupport::BusSignalRecorder properties(*m_connection, QStringLiteral("/StatusNotifierItem"),
                                              QStringLiteral("org.freedesktop.DBus.Properties"));
    testsupport::BusSignalRecorder menu(*m_connection, QStringLiteral("/MenuBar"),
                                        QStringLiteral("com.canonical.dbusmenu"));
    AppProcess app;
    app.writeConfig(configWith(password));
    const auto panel = launch(app, *m_nginx);
    QVERIFY(panel);
    QTRY_COMPARE_WITH_TIMEOUT(panel->label(), QStringLiteral("€12.35"), 10000);
    QTRY_COMPARE(panel->menuLabels().value(0), QStringLiteral("Credito: €12.35"));
    const QStringList labels = panel->menuLabels();
    QCOMPARE(labels[1], QStringLiteral("Preciso: €12.34568"));
    QVERIFY2(QRegularExpression(QStringLiteral("^Aggiornato: \\d\\d:\\d\\d:\\d\\d$")).match(labels[2]).hasMatch(),
             qPrintable(labels[2]));

    // Each change was announced, so that a panel redraws without asking.
    QTRY_VERIFY(item.has(QStringLiteral("XAyatanaNewLabel")));
    QTRY_VERIFY(item.has(QStringLiteral("NewToolTip")));
    QTRY_VERIFY(menu.has(QStringLiteral("ItemsPropertiesUpdated")));
    QTRY_VERIFY(std::any_of(properties.signals_().begin(), properties.signals_().end(), [](const auto& s) {
        return s.member == QLatin1String("PropertiesChanged") &&
               qdbus_cast<QVariantMap>(s.arguments.value(1)).value(QStringLiteral("XAyatanaLabel")) ==
                   QStringLiteral("€12.35");
    }));
}

void TestPanelEndToEnd::wrongCredentialsShowAnInvalidReply()
{
    AppProcess app;
    app.writeConfig(configWith(QStringLiteral("wrong")));
    const auto panel = launch(app, *m_nginx);
    QVERIFY(panel);
    QTRY_COMPARE_WITH_TIMEOUT(panel->label(), QStringLiteral("⚠︎ Errore"), 10000);
    QTRY_COMPARE(panel->menuLabels().value(0), QStringLiteral("Risposta non valida"));
    QVERIFY(m_nginx->countOf("/credit", 401) >= 1);
}

void TestPanelEndToEnd::serverDownKeepsTheLastFigures()
{
    auto server = std::make_unique<Nginx>(user, password);
    QString why;
    QVERIFY2(server->start(&why), qPrintable(why));
    AppProcess app;
    app.writeConfig(configWith(password));
    const auto panel = launch(app, *server);
    QVERIFY(panel);
    QTRY_COMPARE_WITH_TIMEOUT(panel->label(), QStringLiteral("€12.35"), 10000);
    QTRY_COMPARE(panel->menuLabels().value(1), QStringLiteral("Preciso: €12.34568"));
    const QString updated = panel->menuLabels().value(2);

    server.reset();
    QVERIFY(panel->click(QStringLiteral("Aggiorna ora")));
    QTRY_COMPARE_WITH_TIMEOUT(panel->label(), QStringLiteral("⚠︎ Rete"), 10000);
    QTRY_COMPARE(panel->menuLabels().value(0), QStringLiteral("Errore: Connessione rifiutata"));
    QCOMPARE(panel->menuLabels().value(1), QStringLiteral("Preciso: €12.34568"));
    QCOMPARE(panel->menuLabels().value(2), updated);
}

void TestPanelEndToEnd::refreshNowAsksAgain()
{
    auto server = std::make_unique<Nginx>(user, password);
    QString why;
    QVERIFY2(server->start(&why), qPrintable(why));
    AppProcess app;
    app.writeConfig(configWith(password));
    const auto panel = launch(app, *server);
    QVERIFY(panel);
    QTRY_COMPARE_WITH_TIMEOUT(panel->label(), QStringLiteral("€12.35"), 10000);

    server->setCreditReply(R"({"success":true,"data":{"credit":7.5,"accurate_credit":7.499991}})");
    QVERIFY(panel->click(QStringLiteral("Aggiorna ora")));
    QTRY_COMPARE_WITH_TIMEOUT(panel->label(), QStringLiteral("€7.50"), 10000);
    QTRY_COMPARE(panel->menuLabels().mid(0, 2),
                 (QStringList{QStringLiteral("Credito: €7.50"), QStringLiteral("Preciso: €7.49999")}));
    QCOMPARE(server->countOf("/credit", 200), 2);
}

void TestPanelEndToEnd::quitEndsTheProcessAtOnce()
{
    AppProcess app;
    const auto panel = launch(app, *m_nginx);
    QVERIFY(panel);
    // The click is answered before the process ends.
    QVERIFY(panel->click(QStringLiteral("Esci")));
    QVERIFY(app.process()->waitForFinished(5000));
    QCOMPARE(app.process()->exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.process()->exitCode(), 0);
}

void TestPanelEndToEnd::registersWithAWatcherThatComesLater()
{
    m_watcher->disappear();
    AppProcess app;
    app.setEnvironment(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus->address());
    const QProcess* process = app.start();
    const QString name = itemName(process);
    // The item is on the bus, waiting for a panel.
    QTRY_VERIFY_WITH_TIMEOUT(m_connection->interface()->isServiceRegistered(name), 10000);
    PanelReader panel(*m_connection, name);
    QTRY_COMPARE(panel.label(), QStringLiteral("⚠︎ Config"));
    const QString owner = ownerOf(name);
    QCOMPARE(m_watcher->registrations().count(owner), 0);

    QVERIFY(m_watcher->appear());
    QTRY_COMPARE(m_watcher->registrations().count(owner), 1);

    // A panel that restarts gets the item again.
    m_watcher->disappear();
    QVERIFY(m_watcher->appear());
    QTRY_COMPARE(m_watcher->registrations().count(owner), 2);
}

SALDORA_TEST_MAIN(TestPanelEndToEnd)
#include "tst_panel_e2e.moc"
