#include "Desktop.h"
#include "PanelHarness.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

using testsupport::AppProcess;
using testsupport::PanelHarness;
namespace desktop = testsupport::desktop;

namespace {

const QString manifestPath = QStringLiteral("/saldora-credit/latest.json");
const QString alertTitle = QStringLiteral("Saldora Credit");

} // namespace

// The update check as a person meets it: chosen in the panel's menu, answered in a real alert window.
class TestUpdatesEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void upToDateAlertClosesWithReturnAndEscape_data();
    void upToDateAlertClosesWithReturnAndEscape();
    void anOpenAlertIsRaisedNotRepeated();
    void quitEndsTheProcessWhileAnAlertIsOpen();

private:
    void publish(const QString& version, qint64 build);
    std::unique_ptr<testsupport::PanelReader> launch(AppProcess& app);

    PanelHarness m_harness;
};

void TestUpdatesEndToEnd::initTestCase()
{
    QVERIFY2(qEnvironmentVariableIsSet("DISPLAY"), "run with tests/support/with-display.sh");
    QString why;
    QVERIFY2(m_harness.start(&why), qPrintable(why));
}

void TestUpdatesEndToEnd::publish(const QString& version, qint64 build)
{
    const QString folder = m_harness.nginx().wwwFolder() + QStringLiteral("/saldora-credit");
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/latest.json"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(QJsonObject{{QStringLiteral("version"), version},
                                         {QStringLiteral("build"), build},
                                         {QStringLiteral("url"), m_harness.nginx().url(QStringLiteral("/saldora-credit/image.dmg")).toString()}})
                   .toJson());
}

std::unique_ptr<testsupport::PanelReader> TestUpdatesEndToEnd::launch(AppProcess& app)
{
    app.setUserDefault(QStringLiteral("UpdateManifestURL"), m_harness.nginx().url(manifestPath).toString());
    return m_harness.launch(app, nullptr, true, QStringLiteral("xcb"));
}

void TestUpdatesEndToEnd::upToDateAlertClosesWithReturnAndEscape_data()
{
    QTest::addColumn<QString>("desktopName");
    QTest::addColumn<QString>("key");
    QTest::addRow("Return") << "" << "Return";
    QTest::addRow("Escape") << "" << "Escape";
    QTest::addRow("Return on GNOME") << "GNOME" << "Return";
    QTest::addRow("Escape on GNOME") << "GNOME" << "Escape";
}

void TestUpdatesEndToEnd::upToDateAlertClosesWithReturnAndEscape()
{
    QFETCH(QString, desktopName);
    QFETCH(QString, key);
    publish(QStringLiteral("0.9"), 1);
    AppProcess app;
    if (!desktopName.isEmpty())
        app.setEnvironment(QStringLiteral("XDG_CURRENT_DESKTOP"), desktopName);
    const auto panel = launch(app);
    QVERIFY(panel);
    // The launch check finds nothing newer and stays silent.
    QTRY_COMPARE_WITH_TIMEOUT(m_harness.nginx().countOf(manifestPath.toUtf8(), 200) >= 1, true, 10000);

    const int before = m_harness.nginx().countOf(manifestPath.toUtf8(), 200);
    QVERIFY(panel->click(QStringLiteral("Controlla aggiornamenti…")));
    const QString alert = desktop::waitForWindow(alertTitle);
    QVERIFY2(!alert.isEmpty(), "no alert after the manual check");
    QCOMPARE(m_harness.nginx().countOf(manifestPath.toUtf8(), 200), before + 1);
    QVERIFY(desktop::activate(alert));
    QVERIFY(desktop::key(key));
    QTRY_VERIFY(desktop::waitForWindow(alertTitle, 0).isEmpty());
}

void TestUpdatesEndToEnd::anOpenAlertIsRaisedNotRepeated()
{
    publish(QStringLiteral("0.9"), 1);
    AppProcess app;
    const auto panel = launch(app);
    QVERIFY(panel);
    QVERIFY(panel->click(QStringLiteral("Controlla aggiornamenti…")));
    QVERIFY(!desktop::waitForWindow(alertTitle).isEmpty());
    const int checks = m_harness.nginx().countOf(manifestPath.toUtf8(), 200);

    // The menu still answers while the alert runs; a second check is not started.
    QVERIFY(panel->click(QStringLiteral("Controlla aggiornamenti…")));
    QTest::qWait(300);
    QCOMPARE(m_harness.nginx().countOf(manifestPath.toUtf8(), 200), checks);
    QCOMPARE(desktop::visibleWindows().size(), 1);
}

void TestUpdatesEndToEnd::quitEndsTheProcessWhileAnAlertIsOpen()
{
    publish(QStringLiteral("99.0"), 9999);
    AppProcess app;
    const auto panel = launch(app);
    QVERIFY(panel);
    QVERIFY(panel->click(QStringLiteral("Controlla aggiornamenti…")));
    QVERIFY(!desktop::waitForWindow(alertTitle).isEmpty());
    QVERIFY(panel->click(QStringLiteral("Esci")));
    QVERIFY(app.process()->waitForFinished(5000));
    QCOMPARE(app.process()->exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.process()->exitCode(), 0);
}

SALDORA_TEST_MAIN(TestUpdatesEndToEnd)
#include "tst_updates_e2e.moc"
