/*
 * Checks the status-notifier item that the application puts on the session bus, as a panel would
 * read it. It covers the label, the menu entries with their enabled state and shortcuts, the item
 * properties and tooltip, the change signals, and registration with a watcher that appears late.
 * Most slots use the harness's shared nginx. Slots that stop the server, change its reply or count
 * its requests exactly build their own through ownServer and launchConfigured. Each slot starts
 * its own application.
 */
#include "PanelHarness.h"
#include "TestMain.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QRegularExpression>

#include <memory>

using testsupport::AppProcess;
using testsupport::Nginx;
using testsupport::PanelHarness;
using testsupport::PanelReader;

class TestPanelEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void firstStartAsksForTheConfiguration();
    void configuredStartShowsTheCredit();
    void wrongCredentialsShowAnInvalidReply();
    void serverDownKeepsTheLastFigures();
    void refreshNowAsksAgain();
    void quitEndsTheProcessAtOnce();
    void registersWithAWatcherThatComesLater();

private:
    // An nginx of the test's own, for a test that changes or stops it.
    static std::unique_ptr<Nginx> ownServer();
    // Starts the application configured for the account against `server`, and waits for its first credit;
    // null if it never shows.
    std::unique_ptr<PanelReader> launchConfigured(AppProcess& app, Nginx& server);

    PanelHarness m_harness;
};

void TestPanelEndToEnd::initTestCase()
{
    QString why;
    QVERIFY2(m_harness.start(&why), qPrintable(why));
}

std::unique_ptr<Nginx> TestPanelEndToEnd::ownServer()
{
    auto server = std::make_unique<Nginx>(PanelHarness::user, PanelHarness::password);
    // Null when the server fails to start; callers check it with QVERIFY.
    return server->start() ? std::move(server) : nullptr;
}

std::unique_ptr<PanelReader> TestPanelEndToEnd::launchConfigured(AppProcess& app, Nginx& server)
{
    // The configuration matches the account the server accepts, so the first fetch succeeds.
    app.writeConfig(PanelHarness::config());
    auto panel = m_harness.launch(app, &server);
    // €12.35 is the rounded credit from the server's default reply; a failed launch, or no such
    // label within 10 s, both give null.
    if (!panel || !QTest::qWaitFor([&] { return panel->label() == QStringLiteral("€12.35"); }, 10000))
        return nullptr;
    return panel;
}

void TestPanelEndToEnd::firstStartAsksForTheConfiguration()
{
    AppProcess app;
    const auto panel = m_harness.launch(app);
    QVERIFY(panel);
    QTRY_COMPARE_WITH_TIMEOUT(panel->label(), QStringLiteral("⚠︎ Config"), 10000);
    // The empty strings are separators, at indexes 3, 6 and 9; the indexes used below rely on this
    // order.
    QTRY_COMPARE(panel->menuLabels(),
                 (QStringList{QStringLiteral("Configurazione mancante"),
                              QStringLiteral("Apri \"Impostazioni…\" e inserisci le credenziali"),
                              QStringLiteral("Mai aggiornato"), QString(), QStringLiteral("Aggiorna ora"),
                              QStringLiteral("Impostazioni…"), QString(), QStringLiteral("Informazioni su Saldora Credit"),
                              QStringLiteral("Controlla aggiornamenti…"), QString(), QStringLiteral("Esci")}));
    const QList<PanelReader::Entry> menu = panel->menu();
    // The three status rows are disabled, while refresh and quit stay usable even without a
    // configuration.
    QVERIFY(!menu[0].enabled && !menu[1].enabled && !menu[2].enabled);
    QVERIFY(menu[4].enabled && menu[10].enabled);
    QCOMPARE(menu[4].shortcut, (QStringList{QStringLiteral("Control"), QStringLiteral("R")}));
    QCOMPARE(menu[5].shortcut, (QStringList{QStringLiteral("Control"), QStringLiteral("comma")}));
    QCOMPARE(menu[10].shortcut, (QStringList{QStringLiteral("Control"), QStringLiteral("Q")}));

    QCOMPARE(panel->property(QStringLiteral("Title")).toString(), QStringLiteral("Saldora Credit"));
    QCOMPARE(panel->property(QStringLiteral("Id")).toString(), QStringLiteral("saldora-credit"));
    QCOMPARE(panel->property(QStringLiteral("Status")).toString(), QStringLiteral("Active"));
    // The menu is exported at /MenuBar, the same path the dbusmenu recorder listens on in the next
    // slot.
    QCOMPARE(panel->property(QStringLiteral("Menu")).value<QDBusObjectPath>().path(), QStringLiteral("/MenuBar"));
    QCOMPARE(panel->property(QStringLiteral("ItemIsMenu")).toBool(), true);
    QCOMPARE(panel->iconName(), QStringLiteral("saldora-credit-symbolic"));
    QCOMPARE(panel->toolTipTitle(), QStringLiteral("⚠︎ Config"));
    QCOMPARE(panel->toolTipText(), QStringLiteral("Configurazione mancante\nApri \"Impostazioni…\" e inserisci le "
                                                  "credenziali\nMai aggiornato"));
}

void TestPanelEndToEnd::configuredStartShowsTheCredit()
{
    // The recorders exist before the launch so that signals sent during the first update are not
    // missed.
    testsupport::BusSignalRecorder item(m_harness.bus(), QStringLiteral("/StatusNotifierItem"),
                                        QStringLiteral("org.kde.StatusNotifierItem"));
    testsupport::BusSignalRecorder properties(m_harness.bus(), QStringLiteral("/StatusNotifierItem"),
                                              QStringLiteral("org.freedesktop.DBus.Properties"));
    testsupport::BusSignalRecorder menu(m_harness.bus(), QStringLiteral("/MenuBar"),
                                        QStringLiteral("com.canonical.dbusmenu"));
    AppProcess app;
    app.writeConfig(PanelHarness::config());
    const auto panel = m_harness.launch(app);
    QVERIFY(panel);
    QTRY_COMPARE_WITH_TIMEOUT(panel->label(), QStringLiteral("€12.35"), 10000);
    QTRY_COMPARE(panel->menuLabels().value(0), QStringLiteral("Credito: €12.35"));
    const QStringList labels = panel->menuLabels();
    // The precise figure 12.34568 is shown with five decimals here, and rounded to €12.35 in the
    // label and the first row.
    QCOMPARE(labels[1], QStringLiteral("Preciso: €12.34568"));
    // The update time must be HH:MM:SS; on failure the message shows the actual row.
    QVERIFY2(QRegularExpression(QStringLiteral("^Aggiornato: \\d\\d:\\d\\d:\\d\\d$")).match(labels[2]).hasMatch(),
             qPrintable(labels[2]));

    // Each change was announced, so that a panel redraws without asking.
    QTRY_VERIFY(item.has(QStringLiteral("XAyatanaNewLabel")));
    QTRY_VERIFY(item.has(QStringLiteral("NewToolTip")));
    QTRY_VERIFY(menu.has(QStringLiteral("ItemsPropertiesUpdated")));
    // In PropertiesChanged, argument 1 is the map of changed properties, so the new label must
    // arrive inside it, not only through XAyatanaNewLabel.
    QTRY_VERIFY(std::any_of(properties.signals_().begin(), properties.signals_().end(), [](const auto& s) {
        return s.member == QLatin1String("PropertiesChanged") &&
               qdbus_cast<QVariantMap>(s.arguments.value(1)).value(QStringLiteral("XAyatanaLabel")) ==
                   QStringLiteral("€12.35");
    }));
}

void TestPanelEndToEnd::wrongCredentialsShowAnInvalidReply()
{
    AppProcess app;
    app.writeConfig(PanelHarness::config(QStringLiteral("wrong")));
    const auto panel = m_harness.launch(app);
    QVERIFY(panel);
    QTRY_COMPARE_WITH_TIMEOUT(panel->label(), QStringLiteral("⚠︎ Errore"), 10000);
    QTRY_COMPARE(panel->menuLabels().value(0), QStringLiteral("Risposta non valida"));
    // At least one, because the shared server's count also holds refusals from other slots.
    QVERIFY(m_harness.nginx().countOf("/credit", 401) >= 1);
}

void TestPanelEndToEnd::serverDownKeepsTheLastFigures()
{
    // The slot gets its own server because it stops it.
    auto server = ownServer();
    QVERIFY(server);
    AppProcess app;
    const auto panel = launchConfigured(app, *server);
    QVERIFY(panel);
    QTRY_COMPARE(panel->menuLabels().value(1), QStringLiteral("Preciso: €12.34568"));
    // Kept to show that the failed refresh leaves the last update time in place.
    const QString updated = panel->menuLabels().value(2);

    // With the server gone, the manual refresh is expected to fail with a refused connection,
    // while the precise figure and the update time keep their last good values.
    server.reset();
    QVERIFY(panel->click(QStringLiteral("Aggiorna ora")));
    QTRY_COMPARE_WITH_TIMEOUT(panel->label(), QStringLiteral("⚠︎ Rete"), 10000);
    QTRY_COMPARE(panel->menuLabels().value(0), QStringLiteral("Errore: Connessione rifiutata"));
    QCOMPARE(panel->menuLabels().value(1), QStringLiteral("Preciso: €12.34568"));
    QCOMPARE(panel->menuLabels().value(2), updated);
}

void TestPanelEndToEnd::refreshNowAsksAgain()
{
    auto server = ownServer();
    QVERIFY(server);
    AppProcess app;
    const auto panel = launchConfigured(app, *server);
    QVERIFY(panel);

    // Later fetches get this reply: credit 7.5 is expected as €7.50, and accurate_credit 7.499991
    // as €7.49999 with five decimals.
    server->setCreditReply(R"({"success":true,"data":{"credit":7.5,"accurate_credit":7.499991}})");
    QVERIFY(panel->click(QStringLiteral("Aggiorna ora")));
    QTRY_COMPARE_WITH_TIMEOUT(panel->label(), QStringLiteral("€7.50"), 10000);
    QTRY_COMPARE(panel->menuLabels().mid(0, 2),
                 (QStringList{QStringLiteral("Credito: €7.50"), QStringLiteral("Preciso: €7.49999")}));
    // Exactly two on a fresh server: the fetch at launch and the one from "Aggiorna ora".
    QCOMPARE(server->countOf("/credit", 200), 2);
}

void TestPanelEndToEnd::quitEndsTheProcessAtOnce()
{
    AppProcess app;
    const auto panel = m_harness.launch(app);
    QVERIFY(panel);
    // The click is answered before the process ends.
    QVERIFY(panel->click(QStringLiteral("Esci")));
    QVERIFY(app.exitsCleanly());
}

void TestPanelEndToEnd::registersWithAWatcherThatComesLater()
{
    testsupport::TestWatcher& watcher = m_harness.watcher();
    // The watcher is gone before the launch, so the item cannot register yet and its count stays
    // at zero.
    watcher.disappear();
    AppProcess app;
    // The item is on the bus, waiting for a panel.
    const auto panel = m_harness.launch(app, nullptr, false);
    QVERIFY(panel);
    QTRY_COMPARE(panel->label(), QStringLiteral("⚠︎ Config"));
    // Registrations are recorded by the item's bus owner, so the owner is the key counted.
    const QString owner = m_harness.ownerOf(panel->name());
    QCOMPARE(watcher.registrations().count(owner), 0);

    QVERIFY(watcher.appear());
    QTRY_COMPARE(watcher.registrations().count(owner), 1);

    // A panel that restarts gets the item again.
    watcher.disappear();
    QVERIFY(watcher.appear());
    // Each new appearance of the watcher must bring exactly one more registration from the same
    // owner.
    QTRY_COMPARE(watcher.registrations().count(owner), 2);
}

SALDORA_TEST_MAIN(TestPanelEndToEnd)
#include "tst_panel_e2e.moc"
