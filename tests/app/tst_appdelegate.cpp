/*
 * Drives AppDelegate end to end against a local HTTP test server. It checks the status item title,
 * the three disabled information lines of the menu, the refresh timer, and the requests the server
 * received. init wipes the configuration folder, starts a server that answers validReply by
 * default, and points the CreditEndpointURL user default at it. Each test then saves a Config if
 * it needs one and calls launch, which builds the delegate and runs applicationDidFinishLaunching.
 * Tests enqueue responses to script failures, delays and dropped connections for particular
 * requests, and waitForOutcome waits until the placeholder title is replaced.
 */
#include "TestHttpServer.h"
#include "TestMain.h"
#include "app/AppDelegate.h"
#include "platform/Application.h"
#include "platform/Menu.h"
#include "platform/RepeatingTimer.h"
#include "platform/StatusItem.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QRegularExpression>
#include <QSignalSpy>

#include <memory>

using testsupport::TestHttpServer;

namespace {

// With the euro symbol the tests expect this reply to show as €12.35 in the title and €12.34568 on
// the accurate line, that is, with two and five decimals.
const QByteArray validReply = R"({"success":true,"data":{"credit":12.3456,"accurate_credit":12.345678}})";

QByteArray replyWithCredit(double credit)
{
    // Seventeen significant digits write the double so that it reads back unchanged;
    // replyWithCredit(2) gives a credit of 2, shown as €2.00.
    return R"({"success":true,"data":{"credit":)" + QByteArray::number(credit, 'g', 17) +
           R"(,"accurate_credit":)" + QByteArray::number(credit, 'g', 17) + "}}";
}

// Sixty minutes is the default refresh period, which the tests expect to see as a 3600-second
// timer interval.
Config account(const QString& symbol = QStringLiteral("€"), double minutes = 60)
{
    return Config{QStringLiteral("ada@example.com"), QStringLiteral("key-123"), minutes, symbol};
}

} // namespace

class TestAppDelegate : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startsWithPlaceholdersAndTheWholeMenu();
    void firstStartShowsTheMissingConfiguration();
    void showsEachOutcome_data();
    void showsEachOutcome();
    void sendsTheCredentialsAsGiven_data();
    void sendsTheCredentialsAsGiven();
    void failuresKeepTheLastFiguresAndTime();
    void theReplyArrivingLastWins();
    void aRequestKeepsTheSymbolItStartedWith();
    void timerIntervalFollowsTheConfiguration_data();
    void timerIntervalFollowsTheConfiguration();
    void refreshNowLeavesTheTimerAlone();

private:
    void launch();
    void waitForOutcome();

    std::unique_ptr<TestHttpServer> m_server;
    std::unique_ptr<AppDelegate> m_delegate;
};

void TestAppDelegate::initTestCase()
{
    platform::Application::configure(*qobject_cast<QApplication*>(QCoreApplication::instance()));
}

void TestAppDelegate::init()
{
    // Each test starts with no configuration on disk, so a launch starts unconfigured unless the
    // test saves credentials first.
    QDir(Config::folder()).removeRecursively();
    m_server = std::make_unique<TestHttpServer>();
    m_server->setDefaultResponse({.status = 200, .body = validReply});
    // The override is written again for every test, because showsEachOutcome may point it at a
    // closed port.
    platform::UserDefaults::setString(QStringLiteral("CreditEndpointURL"),
                                      m_server->url(QStringLiteral("/credit")).toString());
}

void TestAppDelegate::cleanup()
{
    // The delegate is destroyed before the server it sends requests to.
    m_delegate.reset();
    m_server.reset();
}

void TestAppDelegate::launch()
{
    m_delegate = std::make_unique<AppDelegate>();
    m_delegate->applicationDidFinishLaunching();
}

void TestAppDelegate::waitForOutcome()
{
    QTRY_VERIFY(m_delegate->statusItem()->title() != QStringLiteral("Credito…"));
    QCoreApplication::processEvents(); // the menu lines follow the title
}

void TestAppDelegate::startsWithPlaceholdersAndTheWholeMenu()
{
    QVERIFY(Config::save(account()));
    launch();
    QCOMPARE(m_delegate->statusItem()->title(), QStringLiteral("Credito…"));
    QVERIFY(!m_delegate->statusItem()->icon().isNull());

    struct Entry
    {
        QString title;
        bool enabled;
        QString shortcut;
    };
    // An empty title marks a separator. Enabled entries are exactly those that have an action,
    // since the loop checks both against the same flag; the first three lines only display
    // figures.
    const QList<Entry> expected{
        {QStringLiteral("—"), false, {}},
        {QStringLiteral("—"), false, {}},
        {QStringLiteral("Mai aggiornato"), false, {}},
        {{}, true, {}},
        {QStringLiteral("Aggiorna ora"), true, QStringLiteral("Ctrl+R")},
        {QStringLiteral("Impostazioni…"), true, QStringLiteral("Ctrl+,")},
        {{}, true, {}},
        {QStringLiteral("Informazioni su Saldora Credit"), true, {}},
        {QStringLiteral("Controlla aggiornamenti…"), true, {}},
        {{}, true, {}},
        {QStringLiteral("Esci"), true, QStringLiteral("Ctrl+Q")},
    };
    const QList<platform::MenuItem*>& items = m_delegate->statusItem()->menu()->items();
    QCOMPARE(items.size(), expected.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        QCOMPARE(items[i]->isSeparator(), expected[i].title.isEmpty());
        if (items[i]->isSeparator())
            continue;
        QCOMPARE(items[i]->title(), expected[i].title);
        QCOMPARE(items[i]->isEnabled(), expected[i].enabled);
        QCOMPARE(items[i]->hasAction(), expected[i].enabled);
        QCOMPARE(items[i]->shortcut().toString(), expected[i].shortcut);
    }
    // Lets the launch request finish so that it does not run into cleanup.
    waitForOutcome();
}

void TestAppDelegate::firstStartShowsTheMissingConfiguration()
{
    launch();
    // The first launch creates a configuration file, yet it sends no request and keeps the default
    // hourly timer.
    QVERIFY(QFile::exists(Config::fileURL()));
    waitForOutcome();
    QCOMPARE(m_delegate->statusItem()->title(), QStringLiteral("⚠︎ Config"));
    QCOMPARE(m_delegate->creditItem()->title(), QStringLiteral("Configurazione mancante"));
    QCOMPARE(m_delegate->accurateItem()->title(), QStringLiteral("Apri \"Impostazioni…\" e inserisci le credenziali"));
    QCOMPARE(m_delegate->updatedItem()->title(), QStringLiteral("Mai aggiornato"));
    QCOMPARE(m_delegate->timer()->interval(), 3600.0);
    QCOMPARE(m_server->requests().size(), 0);
}

void TestAppDelegate::showsEachOutcome_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("behaviour"); // -1: nobody listens
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("creditLine"); // a pattern
    QTest::addColumn<QString>("accurateLine");
    QTest::addColumn<QString>("updatedLine"); // a pattern

    // Status, body and behaviour make up the queued response, and symbol goes into the saved
    // Config; the last four columns give what the title and menu lines must read afterwards.
    const int answer = int(TestHttpServer::Behaviour::answer);
    const QString updated = QStringLiteral("Aggiornato: \\d\\d:\\d\\d:\\d\\d");
    const QString never = QStringLiteral("Mai aggiornato");
    const QString dash = QStringLiteral("—");
    QTest::addRow("success") << 200 << validReply << answer << "€" << "€12.35" << "Credito: €12\\.35"
                             << "Preciso: €12.34568" << updated;
    // The HTTP status does not decide the outcome: a 500 with a valid body counts as a success.
    QTest::addRow("500 with a valid body") << 500 << validReply << answer << "€" << "€12.35" << "Credito: €12\\.35"
                                           << "Preciso: €12.34568" << updated;
    QTest::addRow("extra members") << 200 << QByteArray(R"({"success":true,"v":2,"data":{"credit":0,"accurate_credit":0,"x":1}})")
                                   << answer << "€" << "€0.00" << "Credito: €0\\.00" << "Preciso: €0.00000" << updated;
    // The symbol stays before the minus sign, and large values get no thousands separators.
    QTest::addRow("negative, no grouping") << 200 << QByteArray(R"({"success":true,"data":{"credit":-3.5,"accurate_credit":1234567.891}})")
                                           << answer << "€" << "€-3.50" << "Credito: €-3\\.50"
                                           << "Preciso: €1234567.89100" << updated;
    QTest::addRow("empty symbol") << 200 << validReply << answer << "" << "12.35" << "Credito: 12\\.35"
                                  << "Preciso: 12.34568" << updated;
    // Every unsuccessful or malformed body gives the same error title and message, a dash on the
    // accurate line, and no update time.
    QTest::addRow("401 without data") << 401 << QByteArray(R"({"success":false,"error":"Unauthorized"})") << answer
                                      << "€" << "⚠︎ Errore" << "Risposta non valida" << dash << never;
    QTest::addRow("success false") << 200 << QByteArray(R"({"success":false,"data":{"credit":5,"accurate_credit":5}})")
                                   << answer << "€" << "⚠︎ Errore" << "Risposta non valida" << dash << never;
    QTest::addRow("credit as a string") << 200 << QByteArray(R"({"success":true,"data":{"credit":"5","accurate_credit":5}})")
                                        << answer << "€" << "⚠︎ Errore" << "Risposta non valida" << dash << never;
    QTest::addRow("empty body") << 200 << QByteArray() << answer << "€" << "⚠︎ Errore" << "Risposta non valida" << dash
                                << never;
    QTest::addRow("connection refused") << 0 << QByteArray() << -1 << "€" << "⚠︎ Rete"
                                        << "Errore: Connessione rifiutata" << dash << never;
    QTest::addRow("connection closed mid-body") << 200 << validReply << int(TestHttpServer::Behaviour::dropMidBody)
                                                << "€" << "⚠︎ Rete" << "Errore: .+" << dash << never;
}

void TestAppDelegate::showsEachOutcome()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, behaviour);
    QFETCH(QString, symbol);
    QFETCH(QString, title);
    QFETCH(QString, creditLine);
    QFETCH(QString, accurateLine);
    QFETCH(QString, updatedLine);

    QVERIFY(Config::save(account(symbol)));
    // When nobody is listening, no response is queued; instead the endpoint is moved to a port
    // where nothing accepts connections.
    if (behaviour < 0) {
        platform::UserDefaults::setString(QStringLiteral("CreditEndpointURL"),
                                          QStringLiteral("http://127.0.0.1:%1/credit").arg(testsupport::closedPort()));
    } else {
        m_server->enqueue({.status = status, .body = body, .behaviour = TestHttpServer::Behaviour(behaviour)});
    }
    launch();
    waitForOutcome();
    QCOMPARE(m_delegate->statusItem()->title(), title);
    // The pattern is anchored, so it must match the whole line; on failure the message shows the
    // actual line.
    QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(creditLine)).match(m_delegate->creditItem()->title()).hasMatch(),
             qPrintable(m_delegate->creditItem()->title()));
    QCOMPARE(m_delegate->accurateItem()->title(), accurateLine);
    QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(updatedLine)).match(m_delegate->updatedItem()->title()).hasMatch(),
             qPrintable(m_delegate->updatedItem()->title()));
}

void TestAppDelegate::sendsTheCredentialsAsGiven_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("apiKey");
    QTest::addColumn<QByteArray>("header");
    QTest::addRow("plain") << "ada@example.com" << "key-123" << QByteArray("Basic YWRhQGV4YW1wbGUuY29tOmtleS0xMjM=");
    // The expected header is built here as Base64 of the email, a colon and the key, so the colon
    // inside the key and the surrounding spaces must reach the header unchanged.
    QTest::addRow("colon and non-ASCII in the key, untrimmed")
        << "ada@example.com" << " s3:cr€t " << ("Basic " + QByteArray("ada@example.com: s3:cr€t ").toBase64());
    // Blank values are still sent and are not treated as missing.
    QTest::addRow("blanks are not empty") << "  " << " " << QByteArray("Basic ICA6IA==");
}

void TestAppDelegate::sendsTheCredentialsAsGiven()
{
    QFETCH(QString, email);
    QFETCH(QString, apiKey);
    QFETCH(QByteArray, header);
    QVERIFY(Config::save(Config{email, apiKey, 60, QStringLiteral("€")}));
    launch();
    // Exactly one request follows the launch.
    QTRY_COMPARE(m_server->requests().size(), 1);
    const TestHttpServer::Request& request = m_server->requests().first();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.path, QByteArray("/credit"));
    // Header names are looked up in lower case.
    QCOMPARE(request.headers.value("authorization"), header);
    waitForOutcome();
}

void TestAppDelegate::failuresKeepTheLastFiguresAndTime()
{
    QVERIFY(Config::save(account()));
    launch();
    QTRY_COMPARE(m_delegate->statusItem()->title(), QStringLiteral("€12.35"));
    QTRY_COMPARE(m_delegate->accurateItem()->title(), QStringLiteral("Preciso: €12.34568"));
    // Kept to show that failures leave the last update time alone.
    const QString updated = m_delegate->updatedItem()->title();

    // A dropped connection replaces the title and credit line with a network error, but the
    // accurate figure and the time from the last success stay.
    m_server->enqueue({.status = 200, .body = validReply, .behaviour = TestHttpServer::Behaviour::dropMidBody});
    m_delegate->refreshNow();
    QTRY_COMPARE(m_delegate->statusItem()->title(), QStringLiteral("⚠︎ Rete"));
    QTRY_VERIFY(m_delegate->creditItem()->title().startsWith(QStringLiteral("Errore: ")));
    QCOMPARE(m_delegate->accurateItem()->title(), QStringLiteral("Preciso: €12.34568"));
    QCOMPARE(m_delegate->updatedItem()->title(), updated);

    // An empty JSON object is an invalid reply and follows the same rule, but with a different
    // error.
    m_server->enqueue({.status = 200, .body = "{}"});
    m_delegate->refreshNow();
    QTRY_COMPARE(m_delegate->statusItem()->title(), QStringLiteral("⚠︎ Errore"));
    QTRY_COMPARE(m_delegate->creditItem()->title(), QStringLiteral("Risposta non valida"));
    QCOMPARE(m_delegate->accurateItem()->title(), QStringLiteral("Preciso: €12.34568"));
    QCOMPARE(m_delegate->updatedItem()->title(), updated);
}

void TestAppDelegate::theReplyArrivingLastWins()
{
    QVERIFY(Config::save(account()));
    // The launch request is answered after 500 ms and the refresh at once, so the older reply
    // arrives last.
    m_server->enqueue({.status = 200, .body = replyWithCredit(1), .delayMs = 500});
    m_server->enqueue({.status = 200, .body = replyWithCredit(2)});
    launch();
    QTRY_COMPARE(m_server->requests().size(), 1);
    m_delegate->refreshNow();
    // The quick reply shows first and the delayed one then replaces it, so a reply is not dropped
    // for being older.
    QTRY_COMPARE(m_delegate->statusItem()->title(), QStringLiteral("€2.00"));
    QTRY_COMPARE(m_delegate->statusItem()->title(), QStringLiteral("€1.00"));
    QTRY_COMPARE(m_delegate->creditItem()->title(), QStringLiteral("Credito: €1.00"));
    // No request beyond the launch and the refresh was sent.
    QCOMPARE(m_server->requests().size(), 2);
}

void TestAppDelegate::aRequestKeepsTheSymbolItStartedWith()
{
    QVERIFY(Config::save(account(QStringLiteral("€"))));
    m_server->enqueue({.status = 200, .body = replyWithCredit(1), .delayMs = 200});
    m_server->enqueue({.status = 200, .body = replyWithCredit(2), .delayMs = 600});
    launch();
    // The spy is created after launch, so the placeholder title is not counted and exactly two
    // changes follow.
    QSignalSpy titles(m_delegate->statusItem(), &platform::StatusItem::titleChanged);
    QTRY_COMPARE(m_server->requests().size(), 1);
    // The save starts a second request while the first one, begun with €, is still pending.
    m_delegate->configurationSaved(account(QStringLiteral("$")));
    QTRY_COMPARE(m_delegate->statusItem()->title(), QStringLiteral("$2.00"));
    QCOMPARE(titles.size(), 2);
    // The first reply shows with € even though $ was saved before it arrived; only the request
    // sent after the save uses $.
    QCOMPARE(titles[0][0].toString(), QStringLiteral("€1.00"));
    QCOMPARE(titles[1][0].toString(), QStringLiteral("$2.00"));
    QTRY_COMPARE(m_delegate->creditItem()->title(), QStringLiteral("Credito: $2.00"));
}

void TestAppDelegate::timerIntervalFollowsTheConfiguration_data()
{
    QTest::addColumn<double>("minutes");
    QTest::addColumn<double>("seconds");
    // The interval is the minutes times 60 seconds, raised to at least 60: 1.5 minutes gives 90,
    // and anything at or below one minute gives 60.
    QTest::addRow("half a minute is raised") << 0.5 << 60.0;
    QTest::addRow("zero") << 0.0 << 60.0;
    QTest::addRow("negative") << -3.0 << 60.0;
    QTest::addRow("fractions count") << 1.5 << 90.0;
    QTest::addRow("default") << 60.0 << 3600.0;
    // 6e10 seconds is 6e13 ms, far past the 32-bit limit of about 2.1e9, so the timer must still
    // hold this value and stay valid.
    QTest::addRow("beyond a 32-bit millisecond count") << 1e9 << 6e10;
}

void TestAppDelegate::timerIntervalFollowsTheConfiguration()
{
    QFETCH(double, minutes);
    QFETCH(double, seconds);
    QVERIFY(Config::save(account(QStringLiteral("€"), 60)));
    launch();
    QCOMPARE(m_delegate->timer()->interval(), 3600.0);
    m_delegate->configurationSaved(account(QStringLiteral("€"), minutes));
    QCOMPARE(m_delegate->timer()->interval(), seconds);
    QVERIFY(m_delegate->timer()->isValid());
    QTRY_COMPARE(m_server->requests().size(), 2); // the save refreshes at once
}

void TestAppDelegate::refreshNowLeavesTheTimerAlone()
{
    QVERIFY(Config::save(account()));
    launch();
    // The pointer is kept to show that refreshNow reuses the same timer object instead of making a
    // new one.
    const platform::RepeatingTimer* timer = m_delegate->timer();
    m_delegate->refreshNow();
    QTRY_COMPARE(m_server->requests().size(), 2);
    QCOMPARE(m_delegate->timer(), timer);
}

SALDORA_TEST_MAIN(TestAppDelegate)
#include "tst_appdelegate.moc"
