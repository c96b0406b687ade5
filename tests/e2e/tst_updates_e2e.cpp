/*
 * Checks the update flow through real alert windows on the X display. A JSON manifest is published
 * in the harness nginx's web folder, and the UpdateManifestURL user default points the application
 * at it. The check is chosen from the panel menu and the alerts are answered with Return or
 * Escape. publish writes the manifest, and publishImage adds a downloadable image with its digest
 * and size. launch sets the manifest URL before starting the application. The download slot puts
 * RecordingOpener's folder first on PATH, so the file the application opens is recorded instead of
 * shown.
 */
#include "Desktop.h"
#include "PanelHarness.h"
#include "TestMain.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>

using testsupport::AppProcess;
using testsupport::PanelHarness;
namespace desktop = testsupport::desktop;

namespace {

const QString manifestPath = QStringLiteral("/saldora-credit/latest.json");
const QString alertTitle = QStringLiteral("Saldora Credit");
const QString imagePath = QStringLiteral("/saldora-credit/Saldora-Credit-99.0.dmg");

// A folder holding an xdg-open that only writes down what it was asked to open.
class RecordingOpener
{
public:
    // Writes a shell script named xdg-open that appends each of its arguments, one per line, to a
    // file named opened beside it.
    RecordingOpener()
    {
        QFile script(m_dir.path() + QStringLiteral("/xdg-open"));
        script.open(QIODevice::WriteOnly);
        script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$(dirname \"$0\")/opened\"\n");
        script.close();
        // Owner-only read, write and execute, so the script can run once it is found on PATH.
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QString folder() const { return m_dir.path(); }
    QString opened() const
    {
        QFile log(m_dir.path() + QStringLiteral("/opened"));
        // Empty until the script has run; trimmed so that a single opened item compares as a plain
        // string.
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()).trimmed() : QString();
    }

private:
    QTemporaryDir m_dir;
};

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
    void escapeOnTheOfferDownloadsNothing();
    void returnOnTheOfferPlacesTheVerifiedImageAndOpensIt();

private:
    void publish(const QString& version, qint64 build, const QJsonObject& extra = {});
    // An image on the server, published with its digest and size.
    QByteArray publishImage();
    // Chooses "Controlla aggiornamenti…" and waits for the alert that answers: its window, or "".
    static QString checkManually(const testsupport::PanelReader& panel);
    std::unique_ptr<testsupport::PanelReader> launch(AppProcess& app);

    PanelHarness m_harness;
};

void TestUpdatesEndToEnd::initTestCase()
{
    QVERIFY2(qEnvironmentVariableIsSet("DISPLAY"), "run with tests/support/with-display.sh");
    QString why;
    QVERIFY2(m_harness.start(&why), qPrintable(why));
}

void TestUpdatesEndToEnd::publish(const QString& version, qint64 build, const QJsonObject& extra)
{
    const QString folder = m_harness.nginx().wwwFolder() + QStringLiteral("/saldora-credit");
    QDir().mkpath(folder);
    // The url is always set to the image path, even when no image is published; extra keys are
    // inserted afterwards and replace any of these with the same name.
    QJsonObject manifest{{QStringLiteral("version"), version},
                         {QStringLiteral("build"), build},
                         {QStringLiteral("url"), m_harness.nginx().url(imagePath).toString()}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        manifest.insert(it.key(), it.value());
    QFile file(folder + QStringLiteral("/latest.json"));
    // Truncate replaces the manifest left by an earlier slot, because the server is shared.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(manifest).toJson());
}

QByteArray TestUpdatesEndToEnd::publishImage()
{
    // 3 MiB, that is 3,145,728 bytes, each filled from its own index so the content varies across
    // the file.
    QByteArray image(3 * 1024 * 1024, '\0');
    for (qsizetype i = 0; i < image.size(); ++i)
        image[i] = char((i * 7919) >> 5);
    QFile file(m_harness.nginx().wwwFolder() + imagePath);
    // An empty result tells callers that the image could not be placed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write(image);
    // Published as version 99.0, build 9999, with the image's hex SHA-256 digest and its size in
    // bytes.
    publish(QStringLiteral("99.0"), 9999,
            {{QStringLiteral("sha256"),
              QString::fromLatin1(QCryptographicHash::hash(image, QCryptographicHash::Sha256).toHex())},
             {QStringLiteral("size"), image.size()}});
    return image;
}

std::unique_ptr<testsupport::PanelReader> TestUpdatesEndToEnd::launch(AppProcess& app)
{
    // Set before the launch so that the application's first check already reads this server's
    // manifest.
    app.setUserDefault(QStringLiteral("UpdateManifestURL"), m_harness.nginx().url(manifestPath).toString());
    return m_harness.launch(app, nullptr, true, QStringLiteral("xcb"));
}

QString TestUpdatesEndToEnd::checkManually(const testsupport::PanelReader& panel)
{
    // A failed click gives an empty string, the same as a missing alert.
    if (!panel.click(QStringLiteral("Controlla aggiornamenti…")))
        return {};
    return desktop::waitForWindow(alertTitle);
}

void TestUpdatesEndToEnd::upToDateAlertClosesWithReturnAndEscape_data()
{
    QTest::addColumn<QString>("desktopName");
    QTest::addColumn<QString>("key");
    // An empty desktop name leaves XDG_CURRENT_DESKTOP as the test process has it; the GNOME rows
    // set it, and each key must close the alert in both cases.
    QTest::addRow("Return") << "" << "Return";
    QTest::addRow("Escape") << "" << "Escape";
    QTest::addRow("Return on GNOME") << "GNOME" << "Return";
    QTest::addRow("Escape on GNOME") << "GNOME" << "Escape";
}

void TestUpdatesEndToEnd::upToDateAlertClosesWithReturnAndEscape()
{
    QFETCH(QString, desktopName);
    QFETCH(QString, key);
    // Version 0.9, build 1, is expected to count as not newer, so both the launch check and the
    // manual check find nothing to offer.
    publish(QStringLiteral("0.9"), 1);
    AppProcess app;
    if (!desktopName.isEmpty())
        app.setEnvironment(QStringLiteral("XDG_CURRENT_DESKTOP"), desktopName);
    const auto panel = launch(app);
    QVERIFY(panel);
    // The launch check finds nothing newer and stays silent.
    QTRY_COMPARE_WITH_TIMEOUT(m_harness.nginx().countOf(manifestPath.toUtf8(), 200) >= 1, true, 10000);

    const int before = m_harness.nginx().countOf(manifestPath.toUtf8(), 200);
    const QString alert = checkManually(*panel);
    QVERIFY2(!alert.isEmpty(), "no alert after the manual check");
    // The manual check must fetch the manifest exactly once more.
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
    QVERIFY(!checkManually(*panel).isEmpty());
    const int checks = m_harness.nginx().countOf(manifestPath.toUtf8(), 200);

    // The menu still answers while the alert runs; a second check is not started.
    QVERIFY(panel->click(QStringLiteral("Controlla aggiornamenti…")));
    // Gives a second, unwanted request time to reach the server before the count is compared.
    QTest::qWait(300);
    QCOMPARE(m_harness.nginx().countOf(manifestPath.toUtf8(), 200), checks);
    // Only the first alert is on screen.
    QCOMPARE(desktop::visibleWindows().size(), 1);
}

void TestUpdatesEndToEnd::quitEndsTheProcessWhileAnAlertIsOpen()
{
    // A newer release, so the alert is an offer that stays open while the application quits.
    publish(QStringLiteral("99.0"), 9999);
    AppProcess app;
    const auto panel = launch(app);
    QVERIFY(panel);
    QVERIFY(!checkManually(*panel).isEmpty());
    QVERIFY(panel->click(QStringLiteral("Esci")));
    QVERIFY(app.exitsCleanly());
}

void TestUpdatesEndToEnd::escapeOnTheOfferDownloadsNothing()
{
    QVERIFY(!publishImage().isEmpty());
    AppProcess app;
    const auto panel = launch(app);
    QVERIFY(panel);
    const QString offer = checkManually(*panel);
    QVERIFY(!offer.isEmpty());
    QVERIFY(desktop::activate(offer));
    QVERIFY(desktop::key(QStringLiteral("Escape"))); // "Più tardi"
    QTRY_VERIFY(desktop::waitForWindow(alertTitle, 0).isEmpty());
    // Lets a late download request show up in the count.
    QTest::qWait(300);
    QCOMPARE(m_harness.nginx().countOf(imagePath.toUtf8(), 200), 0);
    // Downloads may be absent or empty, with no hidden or partial file in it.
    QVERIFY(!QDir(app.home() + QStringLiteral("/Downloads")).exists()
            || QDir(app.home() + QStringLiteral("/Downloads")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

void TestUpdatesEndToEnd::returnOnTheOfferPlacesTheVerifiedImageAndOpensIt()
{
    const QByteArray image = publishImage();
    QVERIFY(!image.isEmpty());
    RecordingOpener opener;
    AppProcess app;
    // The recording xdg-open comes first on the application's PATH.
    app.setEnvironment(QStringLiteral("PATH"), opener.folder() + u':' + qEnvironmentVariable("PATH"));
    const auto panel = launch(app);
    QVERIFY(panel);
    const QString offer = checkManually(*panel);
    QVERIFY(!offer.isEmpty());
    QVERIFY(desktop::activate(offer));
    QVERIFY(desktop::key(QStringLiteral("Return"))); // "Scarica"

    const QString placed = app.home() + QStringLiteral("/Downloads/Saldora-Credit-99.0.dmg");
    // Twenty seconds for the 3 MiB download and the call to the opener.
    QTRY_VERIFY_WITH_TIMEOUT(!opener.opened().isEmpty(), 20000);
    // The opener may get a file URL or a plain path; a URL is turned into a local path, and
    // anything else is compared as it is.
    QCOMPARE(QUrl(opener.opened()).toLocalFile().isEmpty() ? opener.opened() : QUrl(opener.opened()).toLocalFile(),
             placed);
    QFile file(placed);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll() == image);
    // ReadUser and WriteUser are masked out; what remains must be owner read-write, plus read for
    // group and others.
    QCOMPARE(file.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // Only the image is left in Downloads, with no temporary file beside it.
    QCOMPARE(QDir(app.home() + QStringLiteral("/Downloads")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("Saldora-Credit-99.0.dmg")});
    // The image is fetched exactly once.
    QCOMPARE(m_harness.nginx().countOf(imagePath.toUtf8(), 200), 1);
}

SALDORA_TEST_MAIN(TestUpdatesEndToEnd)
#include "tst_updates_e2e.moc"
