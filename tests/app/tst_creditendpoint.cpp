#include "TestMain.h"
#include "app/CreditEndpoint.h"
#include "platform/UserDefaults.h"

class TestCreditEndpoint : public QObject
{
    Q_OBJECT
private slots:
    void honoursOnlySafeOverrides_data();
    void honoursOnlySafeOverrides();
    void readsTheUserDefaultAtEveryCall();
};

namespace {
const QUrl builtIn(QStringLiteral("https://auth.saldora.example/credit"));
}

void TestCreditEndpoint::honoursOnlySafeOverrides_data()
{
    // An optional tells an absent override apart from an empty one, and both fall back to the
    // built-in URL.
    QTest::addColumn<std::optional<QString>>("override");
    QTest::addColumn<QUrl>("expected");
    auto url = [](const char* text) { return QUrl(QString::fromLatin1(text)); };
    auto some = [](const char* text) { return std::optional<QString>(QString::fromLatin1(text)); };
    QTest::addRow("none") << std::optional<QString>() << builtIn;
    QTest::addRow("https anywhere") << some("https://staging.example.org/credit") << url("https://staging.example.org/credit");
    QTest::addRow("http to localhost") << some("http://localhost:8080/credit") << url("http://localhost:8080/credit");
    QTest::addRow("http to 127.0.0.1") << some("http://127.0.0.1:9/credit") << url("http://127.0.0.1:9/credit");
    QTest::addRow("scheme and host in capitals") << some("HTTP://LOCALHOST/credit") << url("http://localhost/credit");
    QTest::addRow("http elsewhere") << some("http://example.org/credit") << builtIn;
    // Hosts are matched whole, and [::1] is not among the accepted names.
    QTest::addRow("http to a name that starts like localhost") << some("http://localhost.example.org/c") << builtIn;
    QTest::addRow("http to another loopback form") << some("http://[::1]/credit") << builtIn;
    QTest::addRow("another scheme") << some("ftp://localhost/credit") << builtIn;
    QTest::addRow("a file") << some("file:///etc/passwd") << builtIn;
    QTest::addRow("no host") << some("https:///credit") << builtIn;
    QTest::addRow("not a URL") << some("not a url") << builtIn;
    QTest::addRow("empty") << some("") << builtIn;
}

void TestCreditEndpoint::honoursOnlySafeOverrides()
{
    QFETCH(std::optional<QString>, override);
    QFETCH(QUrl, expected);
    QCOMPARE(chooseCreditEndpoint(override, builtIn), expected);
}

void TestCreditEndpoint::readsTheUserDefaultAtEveryCall()
{
    // Removed first so that a value left by another test does not apply.
    platform::UserDefaults::remove(QStringLiteral("CreditEndpointURL"));
    const QUrl compiledIn = creditEndpoint();
    QCOMPARE(compiledIn.scheme(), QStringLiteral("https"));
    QCOMPARE(compiledIn.path(), QStringLiteral("/credit"));

    platform::UserDefaults::setString(QStringLiteral("CreditEndpointURL"), QStringLiteral("http://127.0.0.1:1/credit"));
    QCOMPARE(creditEndpoint(), QUrl(QStringLiteral("http://127.0.0.1:1/credit")));
    platform::UserDefaults::remove(QStringLiteral("CreditEndpointURL"));
    // Removing the default again restores the compiled-in URL, so the result is not cached between
    // calls.
    QCOMPARE(creditEndpoint(), compiledIn);
}

SALDORA_TEST_MAIN(TestCreditEndpoint)
#include "tst_creditendpoint.moc"
