/*
 * Exercises the shared update checker against a local HTTP server that answers each manifest
 * request with the next queued response. Alerts are never shown: a responder records each one and
 * answers it from a queue of buttons. Before every test function, init points the manifest URL
 * default at a fresh server and clears the ignored version and all records. A test may then
 * redirect the URL to a refused port or a file, or seed an ignored version. It starts a launch or
 * manual check and waits until the checker reports nothing in flight, then inspects the requests,
 * alerts and stored defaults. A one-shot action run while an alert is open covers checks requested
 * from inside an alert.
 */
#include "TestHttpServer.h"
#include "TestMain.h"
#include "platform/Alert.h"
#include "platform/Application.h"
#include "platform/InfoDictionary.h"
#include "platform/UserDefaults.h"
#include "update/UpdateChecker.h"

#include <QTcpServer>

#include <memory>

using platform::Alert;
using platform::AlertSpec;
using testsupport::TestHttpServer;

namespace {

// The running application in these tests: Saldora Credit 1.4.2, build 27.
const QByteArray identity = R"({"CFBundleName": "Saldora Credit", "CFBundleShortVersionString": "1.4.2",)"
                            R"( "CFBundleVersion": "27"})";
// User-defaults key for the ignored version; tests seed it and read it directly to see what each
// check leaves behind.
const QString skippedKey = QStringLiteral("skippedUpdateVersion");
const QString saveHint = QStringLiteral("La nuova versione verrà salvata nella cartella Download.");
// Well-formed manifest whose URL is plain http: a launch check stays silent on it, and a manual
// check reports it as untrusted.
const QByteArray untrustedRelease = R"({"version": "1.5", "build": 30, "url": "http://x.example/a"})";

QByteArray release(const QByteArray& version, int build = 30, const QByteArray& more = {})
{
    return "{\"version\": \"" + version + "\", \"build\": " + QByteArray::number(build)
           + ", \"url\": \"https://releases.saldora.example/SaldoraCredit.dmg\"" + more + '}';
}

// The user defaults as they stand on disk, read past any copy this process keeps.
QByteArray userDefaultsOnDisk()
{
    // Depends on the test environment setting XDG_CONFIG_HOME; a missing or unreadable file reads
    // as an empty array.
    QFile file(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Saldora/Saldora Credit.conf"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Checks end asynchronously, so this spins the event loop for up to 20 seconds; on time-out it
// returns false and the caller's QVERIFY fails instead of hanging.
bool waitForCheckToEnd()
{
    return QTest::qWaitFor([] { return !UpdateChecker::shared().inFlight(); }, 20000);
}

} // namespace

// Each private slot is a Qt Test function; those with a _data twin run once per row of their
// table.
class TestUpdateChecker : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void launchCheckStaysSilent_data();
    void launchCheckStaysSilent();
    void launchCheckOffers_data();
    void launchCheckOffers();
    void manualCheckAlwaysEndsInAnAlert_data();
    void manualCheckAlwaysEndsInAnAlert();
    void offerShowsNotesAfterABlankLine_data();
    void offerShowsNotesAfterABlankLine();
    void ignoredVersionIsStoredAndForgotten();
    void secondCheckIsDropped();
    void checkAskedForDuringAnAlertStartsNothing();
    void requestOnTheWire();
    void manifestFromAFile();

private:
    // Answers the next manifest request with `status` and `body`; status 0: nobody answers, the connection
    // is refused.
    void serve(int status, const QByteArray& body)
    {
        // A nonzero status queues a response, which the server hands to the next request it
        // receives.
        if (status != 0) {
            m_server->enqueue({.status = status, .body = body});
            return;
        }
        // Keeps the server's host and manifest path but moves to a closed port, so the connection
        // is refused and the server records no request.
        QUrl url = m_server->url(QStringLiteral("/saldora-credit/latest.json"));
        url.setPort(testsupport::closedPort());
        platform::UserDefaults::setString(QStringLiteral("UpdateManifestURL"), url.toString());
    }

    // Recreated by init for every test function, so queued responses and recorded requests never
    // carry over.
    std::unique_ptr<TestHttpServer> m_server;
    QList<AlertSpec> m_alerts;  // every alert shown, in order
    QList<int> m_answers;       // the answers to give, in order; then the second button
    // The responder takes this with std::exchange before running it, so it runs for one alert
    // only, and an alert raised from inside it cannot run it again.
    std::function<void()> m_duringAlert; // run while the next alert is open
};

void TestUpdateChecker::initTestCase()
{
    platform::Application::configure(*qobject_cast<QApplication*>(QCoreApplication::instance()));
    // Fixes the running identity at version 1.4.2, build 27; every comparison and message below
    // depends on these numbers.
    platform::setInfoDictionaryForTesting(identity);
    Alert::setResponder([this](const AlertSpec& alert) {
        m_alerts.append(alert);
        if (auto during = std::exchange(m_duringAlert, nullptr))
            during();
        // With no queued answer, the second button is returned. On an offer that is "Più tardi",
        // which leaves the ignored version alone.
        return m_answers.isEmpty() ? Alert::secondButton : m_answers.takeFirst();
    });
}

void TestUpdateChecker::init()
{
    m_server = std::make_unique<TestHttpServer>();
    const QUrl manifest = m_server->url(QStringLiteral("/saldora-credit/latest.json"));
    // Tests that want a refused connection or a file manifest overwrite this URL after init has
    // run.
    platform::UserDefaults::setString(QStringLiteral("UpdateManifestURL"), manifest.toString());
    platform::UserDefaults::remove(skippedKey);
    m_alerts.clear();
    m_answers.clear();
    m_duringAlert = nullptr;
}

void TestUpdateChecker::cleanupTestCase()
{
    // Removes the responder, which captures `this`, before the test object goes away.
    Alert::setResponder(nullptr);
}

void TestUpdateChecker::launchCheckStaysSilent_data()
{
    QTest::addColumn<int>("status"); // 0: nobody listens
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("skipped"); // null: no version ignored
    // Each row must end with no alert: no server, a server error, a manifest without a build, a
    // plain-http URL, the running version and build, or an ignored version. The last row has a
    // higher build than the running one, so it shows that ignoring goes by the version string and
    // not by the build.
    QTest::addRow("no server") << 0 << QByteArray() << QString();
    QTest::addRow("HTTP 500") << 500 << release("1.5") << QString();
    QTest::addRow("unreadable") << 200 << QByteArray("{\"version\": \"1.5\"}") << QString();
    QTest::addRow("untrusted") << 200 << untrustedRelease << QString();
    QTest::addRow("up to date") << 200 << release("1.4.2", 27) << QString();
    QTest::addRow("ignored version, higher build") << 200 << release("1.5", 99) << "1.5";
}

void TestUpdateChecker::launchCheckStaysSilent()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, skipped);
    serve(status, body);
    if (!skipped.isNull())
        platform::UserDefaults::setString(skippedKey, skipped);

    UpdateChecker::shared().checkAtLaunch();
    QVERIFY(waitForCheckToEnd());
    // A refused connection never reaches the server, so zero requests; every other row makes
    // exactly one.
    QCOMPARE(m_server->requests().size(), status == 0 ? 0 : 1);
    QCOMPARE(m_alerts.size(), 0);
    // A silent launch check neither sets nor clears the ignored version.
    QCOMPARE(platform::UserDefaults::string(skippedKey),
             skipped.isNull() ? std::nullopt : std::optional(skipped));
}

void TestUpdateChecker::launchCheckOffers_data()
{
    QTest::addColumn<QString>("skipped");
    QTest::addRow("nothing ignored") << QString();
    QTest::addRow("another version ignored") << "1.5";
}

void TestUpdateChecker::launchCheckOffers()
{
    QFETCH(QString, skipped);
    if (!skipped.isNull())
        platform::UserDefaults::setString(skippedKey, skipped);
    // Build 12 is lower than the running 27, yet 1.5.1 is still offered, so the version decides
    // here and not the build.
    serve(200, release("1.5.1", 12));

    UpdateChecker::shared().checkAtLaunch();
    QVERIFY(waitForCheckToEnd());
    QCOMPARE(m_alerts.size(), 1);
    const AlertSpec& offer = m_alerts.first();
    QCOMPARE(offer.messageText, QStringLiteral("È disponibile Saldora Credit 1.5.1"));
    // The informative text gives the running version and build, then the save hint.
    QCOMPARE(offer.informativeText, QStringLiteral("Hai la 1.4.2 (27). ") + saveHint);
    QCOMPARE(offer.buttons, QStringList({QStringLiteral("Scarica"), QStringLiteral("Più tardi"),
                                         QStringLiteral("Ignora questa versione")}));
    QVERIFY(!offer.icon.isNull());
    QVERIFY(offer.openedByItself);
    // "Più tardi" leaves the choices as they were.
    QCOMPARE(platform::UserDefaults::string(skippedKey),
             skipped.isNull() ? std::nullopt : std::optional(skipped));
}

void TestUpdateChecker::manualCheckAlwaysEndsInAnAlert_data()
{
    QTest::addColumn<int>("status"); // 0: nobody listens
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    const QString failure = QStringLiteral("Impossibile controllare gli aggiornamenti");
    // A manual check turns each failure into an alert that names its cause. A build sent as the
    // string "30" counts as unreadable, so the build must be a JSON number.
    QTest::addRow("no server") << 0 << QByteArray() << failure << "Connessione rifiutata";
    QTest::addRow("HTTP 404") << 404 << QByteArray("Not Found") << failure
                              << "Il server degli aggiornamenti ha risposto HTTP 404.";
    QTest::addRow("unreadable") << 200 << QByteArray("{\"version\": \"1.5\", \"build\": \"30\"}") << failure
                                << "Le informazioni sull'aggiornamento non sono leggibili.";
    QTest::addRow("untrusted") << 200 << untrustedRelease << failure
                               << "Le informazioni sull'aggiornamento non sono attendibili.";
    // Version 1.4.2 with build 3 counts as up to date, and the alert quotes the running build 27,
    // not the manifest's.
    QTest::addRow("up to date, with the running identity")
        << 200 << release("1.4.2", 3) << "Sei aggiornato"
        << "Saldora Credit 1.4.2 (27) è l'ultima versione.";
}

void TestUpdateChecker::manualCheckAlwaysEndsInAnAlert()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    serve(status, body);
    // Seeded with a version no row serves, to show that failures and an up-to-date answer leave it
    // in place.
    platform::UserDefaults::setString(skippedKey, QStringLiteral("1.3"));

    UpdateChecker::shared().checkManually();
    QVERIFY(waitForCheckToEnd());
    QCOMPARE(m_alerts.size(), 1);
    QTEST(m_alerts.first().messageText, "title");
    QTEST(m_alerts.first().informativeText, "text");
    QVERIFY(m_alerts.first().buttons.isEmpty()); // the toolkit's own single button
    QVERIFY(!m_alerts.first().icon.isNull());
    // Only a found release forgets an ignored version.
    QCOMPARE(platform::UserDefaults::string(skippedKey), std::optional(QStringLiteral("1.3")));
}

void TestUpdateChecker::offerShowsNotesAfterABlankLine_data()
{
    QTest::addColumn<QByteArray>("notes"); // the JSON member, or nothing
    QTest::addColumn<QString>("informative");
    const QString base = QStringLiteral("Hai la 1.4.2 (27). ") + saveHint;
    // Absent, null and empty notes add nothing. Other notes follow a blank line exactly as sent,
    // leading spaces and markup included.
    QTest::addRow("no notes") << QByteArray() << base;
    QTest::addRow("null notes") << QByteArray(", \"notes\": null") << base;
    QTest::addRow("empty notes") << QByteArray(", \"notes\": \"\"") << base;
    QTest::addRow("notes as they are") << QByteArray(", \"notes\": \"  Correzioni.\\n<b>Nuova</b> icona.\"")
                                       << base + QStringLiteral("\n\n  Correzioni.\n<b>Nuova</b> icona.");
}

void TestUpdateChecker::offerShowsNotesAfterABlankLine()
{
    QFETCH(QByteArray, notes);
    // 2.0 is newer than 1.4.2, so it is offered; a manual offer has two buttons and no option to
    // ignore.
    serve(200, release("2.0", 1, notes));
    UpdateChecker::shared().checkManually();
    QVERIFY(waitForCheckToEnd());
    QCOMPARE(m_alerts.size(), 1);
    QCOMPARE(m_alerts.first().messageText, QStringLiteral("È disponibile Saldora Credit 2.0"));
    QTEST(m_alerts.first().informativeText, "informative");
    QCOMPARE(m_alerts.first().buttons.size(), 2);
}

void TestUpdateChecker::ignoredVersionIsStoredAndForgotten()
{
    UpdateChecker& checker = UpdateChecker::shared();

    serve(200, release("1.5", 30));
    // The third button is "Ignora questa versione", so 1.5 becomes the ignored version.
    m_answers = {Alert::thirdButton};
    checker.checkAtLaunch();
    QVERIFY(waitForCheckToEnd());
    QCOMPARE(m_alerts.size(), 1);
    // The file on disk is read, not the in-memory defaults, so this proves the choice was written
    // through; on failure the file's contents are printed.
    QVERIFY2(userDefaultsOnDisk().contains("skippedUpdateVersion=1.5\n"), userDefaultsOnDisk().constData());

    // The same version with a new build stays silent at launch.
    serve(200, release("1.5", 31));
    checker.checkAtLaunch();
    QVERIFY(waitForCheckToEnd());
    QCOMPARE(m_alerts.size(), 1); // silent: the same version, whatever its build

    // A manual check still offers the ignored version, and finding a release clears it, even
    // though the answer given is the second button.
    serve(200, release("1.5", 31));
    m_answers = {Alert::secondButton};
    checker.checkManually();
    QVERIFY(waitForCheckToEnd());
    QCOMPARE(m_alerts.size(), 2);
    QCOMPARE(m_alerts.last().buttons.size(), 2); // no third button on a manual check
    QVERIFY(!userDefaultsOnDisk().contains("skippedUpdateVersion"));

    // With nothing ignored any more, the launch check offers 1.5 again, with all three buttons.
    serve(200, release("1.5", 31));
    checker.checkAtLaunch();
    QVERIFY(waitForCheckToEnd());
    QCOMPARE(m_alerts.size(), 3); // offered again
    QCOMPARE(m_alerts.last().buttons.size(), 3);
}

void TestUpdateChecker::secondCheckIsDropped()
{
    UpdateChecker& checker = UpdateChecker::shared();
    serve(200, release("1.5"));
    checker.checkAtLaunch();
    // Calls made while a check is in flight start nothing: one request, one alert, and that alert
    // is the launch offer with three buttons.
    checker.checkManually(); // while the launch check runs: dropped, no alert of its own
    checker.checkAtLaunch();
    QVERIFY(waitForCheckToEnd());
    QCOMPARE(m_server->requests().size(), 1);
    QCOMPARE(m_alerts.size(), 1);
    QCOMPARE(m_alerts.first().buttons.size(), 3); // the launch check's offer
}

void TestUpdateChecker::checkAskedForDuringAnAlertStartsNothing()
{
    UpdateChecker& checker = UpdateChecker::shared();
    serve(200, release("1.5"));
    // Starts true so the assertion fails if the action never ran.
    bool startedAnother = true;
    // Runs from inside the first check's alert; both checks must be refused, and nothing may be in
    // flight afterwards.
    m_duringAlert = [&] {
        checker.checkManually();
        checker.checkAtLaunch();
        startedAnother = checker.inFlight();
    };
    checker.checkManually();
    QVERIFY(waitForCheckToEnd());
    QVERIFY(!startedAnother);
    QCOMPARE(m_server->requests().size(), 1);
    QCOMPARE(m_alerts.size(), 1);
}

void TestUpdateChecker::requestOnTheWire()
{
    // Version 1.0 is older than the running one; only the request itself is checked here. The user
    // agent is built from the name, version and build, and caching is refused.
    serve(200, release("1.0"));
    UpdateChecker::shared().checkManually();
    QVERIFY(waitForCheckToEnd());
    QCOMPARE(m_server->requests().size(), 1);
    const TestHttpServer::Request& request = m_server->requests().first();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.path, QByteArray("/saldora-credit/latest.json"));
    QCOMPARE(request.headers.value("user-agent"), QByteArray("Saldora-Credit/1.4.2 (27)"));
    QCOMPARE(request.headers.value("cache-control"), QByteArray("no-cache"));
}

void TestUpdateChecker::manifestFromAFile()
{
    // A file has no HTTP status to look at: what it holds decides.
    QTemporaryDir folder;
    // The file does not exist yet, so the first check must end in a failure alert with some text.
    const QString path = folder.filePath(QStringLiteral("latest.json"));
    const QString manifest = QUrl::fromLocalFile(path).toString();
    platform::UserDefaults::setString(QStringLiteral("UpdateManifestURL"), manifest);

    UpdateChecker::shared().checkManually();
    QVERIFY(waitForCheckToEnd());
    QCOMPARE(m_alerts.size(), 1);
    QCOMPARE(m_alerts.last().messageText, QStringLiteral("Impossibile controllare gli aggiornamenti"));
    QVERIFY(!m_alerts.last().informativeText.isEmpty());

    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The same URL now holds a newer manifest, and the check turns into an offer.
    file.write(release("1.5"));
    file.close();
    UpdateChecker::shared().checkManually();
    QVERIFY(waitForCheckToEnd());
    QCOMPARE(m_alerts.size(), 2);
    QCOMPARE(m_alerts.last().messageText, QStringLiteral("È disponibile Saldora Credit 1.5"));
}

SALDORA_TEST_MAIN(TestUpdateChecker)
#include "tst_updatechecker.moc"
