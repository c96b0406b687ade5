/*
 * Tests platform::Http::get against a local TestHttpServer. fetch issues one get, waits up to 10 s
 * for the callback and returns nullopt if none arrives. The tests check that every status hands
 * back its body without an error, and that transport failures give a non-empty Italian description
 * and no body. They also check that given headers are sent and that, with sameOriginRedirectsOnly,
 * a redirect to another origin is not followed while a same-origin redirect keeps the credentials.
 */
#include "TestHttpServer.h"
#include "TestMain.h"
#include "platform/Application.h"
#include "platform/Http.h"

#include <optional>

using testsupport::TestHttpServer;

namespace {

std::optional<platform::HttpReply> fetch(const platform::HttpRequest& request)
{
    std::optional<platform::HttpReply> result;
    // The callback writes into result by reference; the context object exists only for the
    // duration of this call.
    QObject context;
    platform::Http::get(request, &context, [&](const platform::HttpReply& reply) { result = reply; });
    // Returning nullopt lets tests tell a missing callback apart from a reply that carries an
    // error.
    if (!QTest::qWaitFor([&] { return result.has_value(); }, 10000))
        return std::nullopt;
    return result;
}

} // namespace

class TestHttp : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void repliesWithAnyStatusCarryTheirBody_data();
    void repliesWithAnyStatusCarryTheirBody();
    void transportFailuresAreDescribedInItalian_data();
    void transportFailuresAreDescribedInItalian();
    void sendsTheGivenHeaders();
    void credentialsNeverFollowARedirectToAnotherOrigin();
};

void TestHttp::initTestCase()
{
    platform::Application::configure(*qobject_cast<QApplication*>(QCoreApplication::instance()));
}

void TestHttp::repliesWithAnyStatusCarryTheirBody_data()
{
    QTest::addColumn<int>("status");
    QTest::addRow("200") << 200;
    QTest::addRow("401") << 401;
    QTest::addRow("404") << 404;
    QTest::addRow("500") << 500;
    QTest::addRow("503") << 503;
}

void TestHttp::repliesWithAnyStatusCarryTheirBody()
{
    QFETCH(int, status);
    TestHttpServer server;
    server.enqueue({.status = status, .body = "{\"a\":1}"});
    const auto reply = fetch({.url = server.url(QStringLiteral("/x"))});
    QVERIFY(reply);
    QVERIFY2(!reply->error, qPrintable(reply->error.value_or(QString())));
    QCOMPARE(reply->status, status);
    QCOMPARE(reply->body, QByteArray("{\"a\":1}"));
}

void TestHttp::transportFailuresAreDescribedInItalian_data()
{
    QTest::addColumn<int>("behaviour"); // -1: nobody listens
    QTest::addColumn<QString>("expected");
    QTest::addRow("connection refused") << -1 << "Connessione rifiutata";
    QTest::addRow("time-out") << int(TestHttpServer::Behaviour::hang) << "Operazione di rete scaduta";
    QTest::addRow("closed mid-body") << int(TestHttpServer::Behaviour::dropMidBody) << "";
}

void TestHttp::transportFailuresAreDescribedInItalian()
{
    QFETCH(int, behaviour);
    QFETCH(QString, expected);
    TestHttpServer server;
    QUrl url = server.url(QStringLiteral("/credit"));
    if (behaviour < 0)
        url.setPort(testsupport::closedPort());
    else
        server.enqueue({.status = 200, .body = QByteArray(4000, 'x'),
                        .behaviour = TestHttpServer::Behaviour(behaviour)});
    // A 0.3 s time-out keeps the hang row short.
    const auto reply = fetch({.url = url, .timeoutSeconds = 0.3});
    QVERIFY(reply);
    QVERIFY(reply->error);
    // On a transport error the body optional is empty, not merely an empty array.
    QVERIFY(!reply->body);
    QVERIFY(!reply->error->isEmpty());
    QVERIFY2(!reply->error->contains(QLatin1String("annullat")), qPrintable(*reply->error));
    if (!expected.isEmpty())
        QCOMPARE(*reply->error, expected);
}

void TestHttp::sendsTheGivenHeaders()
{
    TestHttpServer server;
    // Only the request the server received is checked; the reply is ignored.
    fetch({.url = server.url(), .headers = {{"Authorization", "Basic abc="}}});
    QCOMPARE(server.requests().size(), 1);
    QCOMPARE(server.requests()[0].method, QByteArray("GET"));
    QCOMPARE(server.requests()[0].headers.value("authorization"), QByteArray("Basic abc="));
}

void TestHttp::credentialsNeverFollowARedirectToAnotherOrigin()
{
    // Same host but a different port, which counts as a different origin.
    TestHttpServer elsewhere; // another port: another origin
    TestHttpServer server;
    server.enqueue({.status = 302, .extraHeaders = "Location: " + elsewhere.url(QStringLiteral("/steal")).toEncoded() + "\r\n"});
    const auto reply = fetch({.url = server.url(QStringLiteral("/credit")),
                              .headers = {{"Authorization", "Basic c2VjcmV0"}},
                              .sameOriginRedirectsOnly = true});
    QVERIFY(reply);
    // A reply still arrives, but the other server received no request, so the Authorization header
    // never left the original origin.
    QCOMPARE(elsewhere.requests().size(), 0);

    // On the same origin the redirect is followed, credentials included.
    server.enqueue({.status = 302, .extraHeaders = "Location: " + server.url(QStringLiteral("/moved")).toEncoded() + "\r\n"});
    server.enqueue({.status = 200, .body = "ok"});
    const auto followed = fetch({.url = server.url(QStringLiteral("/credit")),
                                 .headers = {{"Authorization", "Basic c2VjcmV0"}},
                                 .sameOriginRedirectsOnly = true});
    QVERIFY(followed);
    QCOMPARE(followed->body, QByteArray("ok"));
    // The final request went to the redirect target and still carried the same Authorization
    // value.
    QCOMPARE(server.requests().last().path, QByteArray("/moved"));
    QCOMPARE(server.requests().last().headers.value("authorization"), QByteArray("Basic c2VjcmV0"));
}

SALDORA_TEST_MAIN(TestHttp)
#include "tst_http.moc"
