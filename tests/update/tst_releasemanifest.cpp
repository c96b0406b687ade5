/*
 * Tests the pure parts of the update checker against a fixed running identity. It covers isNewer's
 * version and build comparison, and evaluate's verdict from an optional body, HTTP status and
 * transport error. It also covers Release decoding, including exact 64-bit integers, and which
 * stored manifest URL replaces the built-in one. Manifests come from fixture files or are
 * assembled as text, so a row can put a wrongly typed or malformed JSON value into a single
 * member. The identity is installed once, in initTestCase.
 */
#include "TestMain.h"
#include "platform/InfoDictionary.h"
#include "platform/JsonObject.h"
#include "platform/UserDefaults.h"
#include "update/UpdateChecker.h"

#include <limits>

using Kind = UpdateChecker::Outcome::Kind;
using Release = UpdateChecker::Release;

namespace {

// The running application in these tests: Saldora Credit 1.4.2, build 27.
const QByteArray identity = R"({"CFBundleName": "Saldora Credit", "CFBundleShortVersionString": "1.4.2",)"
                            R"( "CFBundleVersion": "27"})";
// The expected messages for a manifest that cannot be decoded and for one whose download URL is
// refused.
const QString unreadable = QStringLiteral("Le informazioni sull'aggiornamento non sono leggibili.");
const QString untrusted = QStringLiteral("Le informazioni sull'aggiornamento non sono attendibili.");

QByteArray fixture(const QString& name)
{
    // QFINDTESTDATA looks the file up near the test's source and build folders; a missing file
    // aborts the whole run.
    QFile file(QFINDTESTDATA(QStringLiteral("fixtures/") + name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture");
    return file.readAll();
}

// A manifest from its members' JSON values, written as they are.
QByteArray manifest(const QByteArray& version, const QByteArray& build, const QByteArray& url,
                    const QByteArray& more = {})
{
    // For example, the quoted string 1.5, the number 30 and a quoted URL give {"version": "1.5",
    // "build": 30, "url": ...}. `more` is pasted just before the closing brace, so it must begin
    // with a comma.
    return "{\"version\": " + version + ", \"build\": " + build + ", \"url\": " + url + more + '}';
}

QByteArray newerWithURL(const QByteArray& url)
{
    // Version 1.5, build 30 is newer than the running 1.4.2, build 27, so rows built on it test
    // only the URL checks.
    return manifest("\"1.5\"", "30", '"' + url + '"');
}

std::optional<Release> decode(const QByteArray& json)
{
    const std::optional<platform::JsonObject> object = platform::JsonObject::parse(json);
    // Text that fails to parse never reaches Release::decode.
    return object ? Release::decode(*object) : std::nullopt;
}

} // namespace

class TestReleaseManifest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void isNewer_data();
    void isNewer();
    void evaluate_data();
    void evaluate();
    void decodesEveryMember();
    void nullOptionalMembersAreAbsent();
    void integersStayExact_data();
    void integersStayExact();
    void manifestURL_data();
    void manifestURL();
};

void TestReleaseManifest::initTestCase()
{
    // The identity must be set before the first version comparison. The built-in manifest URL is
    // checked here because the manifestURL rows fall back to it.
    platform::setInfoDictionaryForTesting(identity);
    QVERIFY(UpdateChecker::releaseManifestURL().isValid());
    QCOMPARE(UpdateChecker::releaseManifestURL().scheme(), QStringLiteral("https"));
    QCOMPARE(UpdateChecker::releaseManifestURL().path(), QStringLiteral("/saldora-credit/latest.json"));
}

void TestReleaseManifest::isNewer_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<qint64>("build");
    QTest::addColumn<QString>("thanVersion");
    QTest::addColumn<qint64>("thanBuild");
    QTest::addColumn<bool>("newer");
    // Versions are compared piece by piece as numbers, so 1.10 beats 1.9, and missing pieces count
    // as 0. The build decides only when the versions are equal.
    QTest::addRow("1.10 > 1.9") << "1.10" << qint64(1) << "1.9" << qint64(1) << true;
    QTest::addRow("1.9 < 1.10") << "1.9" << qint64(1) << "1.10" << qint64(1) << false;
    QTest::addRow("2 > 1.99.99") << "2" << qint64(1) << "1.99.99" << qint64(1) << true;
    QTest::addRow("1.2 = 1.2.0, build 8 > 7") << "1.2" << qint64(8) << "1.2.0" << qint64(7) << true;
    QTest::addRow("1.2.0.0 = 1.2, build 7 = 7") << "1.2.0.0" << qint64(7) << "1.2" << qint64(7) << false;
    QTest::addRow("lower version, higher build") << "1.4.1" << qint64(99) << "1.4.2" << qint64(27) << false;
    QTest::addRow("higher version, lower build") << "1.4.3" << qint64(1) << "1.4.2" << qint64(27) << true;
    // Empty pieces are dropped: 1..2, .1.2 and 1.2. all equal 1.2, so the build decides.
    QTest::addRow("1..2 = 1.2") << "1..2" << qint64(2) << "1.2" << qint64(1) << true;
    QTest::addRow(".1.2 = 1.2") << ".1.2" << qint64(1) << "1.2" << qint64(1) << false;
    QTest::addRow("1.2. = 1.2") << "1.2." << qint64(2) << "1.2" << qint64(1) << true;
    // A piece that is not wholly a number reads 0. So 1.2b is 1.0, V2.0 is 0.0, and 2.0-beta is
    // 2.0 because only its last piece is bad.
    QTest::addRow("1.2b reads 1.0") << "1.2b" << qint64(9) << "1.1" << qint64(1) << false;
    QTest::addRow("V2.0 reads 0.0") << "V2.0" << qint64(9) << "1.0" << qint64(1) << false;
    QTest::addRow("2.0-beta reads 2.0") << "2.0-beta" << qint64(1) << "1.9" << qint64(1) << true;
    QTest::addRow("2.0-beta = 2.0") << "2.0-beta" << qint64(1) << "2.0" << qint64(1) << false;
    // A leading plus sign is accepted, but a leading blank is not.
    QTest::addRow("+3 reads 3") << "1.+3" << qint64(1) << "1.2" << qint64(1) << true;
    QTest::addRow("leading blank reads 0") << "1. 3" << qint64(1) << "1.2" << qint64(1) << false;
    // A piece above the largest signed 64-bit value reads 0, while that value itself still counts.
    QTest::addRow("beyond 64 bits reads 0")
        << "1.9223372036854775808" << qint64(1) << "1.1" << qint64(1) << false;
    QTest::addRow("largest piece") << "1.9223372036854775807" << qint64(1) << "1.1" << qint64(1) << true;
    // Pieces may be negative, so 1.-1 is older than 1.0 whatever the builds are.
    QTest::addRow("1.-1 older than 1.0") << "1.-1" << qint64(9) << "1.0" << qint64(1) << false;
    QTest::addRow("1.0 newer than 1.-1") << "1.0" << qint64(1) << "1.-1" << qint64(9) << true;
    // An empty version equals 0, which leaves the build to decide.
    QTest::addRow("both empty, builds decide") << "" << qint64(2) << "" << qint64(1) << true;
    QTest::addRow("both empty, equal builds") << "" << qint64(2) << "" << qint64(2) << false;
    QTest::addRow("empty = 0") << "" << qint64(5) << "0.0" << qint64(4) << true;
    QTest::addRow("negative builds") << "1" << qint64(-1) << "1" << qint64(-2) << true;
    // Builds compare as signed 64-bit values, even at the two extremes.
    QTest::addRow("extreme builds") << "1" << std::numeric_limits<qint64>::min() << "1"
                                    << std::numeric_limits<qint64>::max() << false;
}

void TestReleaseManifest::isNewer()
{
    QFETCH(QString, version);
    QFETCH(qint64, build);
    QFETCH(QString, thanVersion);
    QFETCH(qint64, thanBuild);
    QTEST(UpdateChecker::isNewer(version, build, thanVersion, thanBuild), "newer");
}

void TestReleaseManifest::evaluate_data()
{
    QTest::addColumn<std::optional<QByteArray>>("data");
    QTest::addColumn<int>("status");    // -1: not an HTTP reply
    QTest::addColumn<QString>("error"); // null: no error
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("message");
    // The parameters put message before error, but the row is filled in column order: data,
    // status, error, kind, message.
    const auto row = [](const char* name, const std::optional<QByteArray>& data, int status, Kind kind,
                        const QString& message = {}, const QString& error = {}) {
        QTest::newRow(name) << data << status << error << kind << message;
    };
    const auto http = [](int status) {
        return QStringLiteral("Il server degli aggiornamenti ha risposto HTTP %1.").arg(status);
    };
    const QByteArray newer = fixture(QStringLiteral("release-full.json"));
    const QByteArray v15 = "\"1.5\"";
    const QByteArray url = "\"https://r.example/a\"";
    const std::nullopt_t noBody = std::nullopt;
    const Kind failed = Kind::failed;

    const QString refused = QStringLiteral("Connessione rifiutata");
    const QString timedOut = QStringLiteral("Operazione di rete scaduta");
    // A transport error decides first: even with status 200 and a good body, its text becomes the
    // message.
    row("transport error", noBody, -1, failed, refused, refused);
    row("error before status and body", newer, 200, failed, timedOut, timedOut);
    // Any status other than 200 fails with the HTTP message, 204 and 304 included, whatever the
    // body is.
    row("HTTP 204", newer, 204, failed, http(204));
    row("HTTP 304", newer, 304, failed, http(304));
    row("HTTP 404", QByteArray("Not Found"), 404, failed, http(404));
    row("HTTP 500", QByteArray(), 500, failed, http(500));
    // With no HTTP status at all, the body alone decides.
    row("no HTTP status", newer, -1, Kind::available);

    // The following rows all have a 200 reply whose body is missing, is not JSON, or has a member
    // of the wrong type or range, and each ends as unreadable.
    row("no body", noBody, 200, failed, unreadable);
    row("empty body", QByteArray(), 200, failed, unreadable);
    row("not JSON", QByteArray("<html>"), 200, failed, unreadable);
    row("text after the object", newer + "x", 200, failed, unreadable);
    row("an array", "[" + newer + "]", 200, failed, unreadable);
    const QByteArray buildAsString = fixture(QStringLiteral("release-build-as-string.json"));
    const QByteArray buildFractional = fixture(QStringLiteral("release-build-fractional.json"));
    row("build as string", buildAsString, 200, failed, unreadable);
    row("build fractional", buildFractional, 200, failed, unreadable);
    row("build with a point", manifest(v15, "30.0", url), 200, failed, unreadable);
    row("build with an exponent", manifest(v15, "3e1", url), 200, failed, unreadable);
    row("build above 64 bits", manifest(v15, "9223372036854775808", url), 200, failed, unreadable);
    row("build below 64 bits", manifest(v15, "-9223372036854775809", url), 200, failed, unreadable);
    row("build null", manifest(v15, "null", url), 200, failed, unreadable);
    row("version a number", manifest("1.5", "30", url), 200, failed, unreadable);
    row("version null", manifest("null", "30", url), 200, failed, unreadable);
    row("without url", fixture(QStringLiteral("release-without-url.json")), 200, failed, unreadable);
    // A URL that does not parse strictly, or is empty, counts as unreadable rather than untrusted.
    row("url not a URL", newerWithURL("https://r.example/a b.dmg"), 200, failed, unreadable);
    row("url with a bad escape", newerWithURL("https://r.example/%zz.dmg"), 200, failed, unreadable);
    row("url empty", newerWithURL(""), 200, failed, unreadable);
    row("url a number", manifest(v15, "30", "5"), 200, failed, unreadable);
    row("size fractional", manifest(v15, "30", url, ", \"size\": 10.5"), 200, failed, unreadable);
    row("size as string", manifest(v15, "30", url, ", \"size\": \"10\""), 200, failed, unreadable);
    row("notes a number", manifest(v15, "30", url, ", \"notes\": 3"), 200, failed, unreadable);
    row("sha256 a number", manifest(v15, "30", url, ", \"sha256\": 12"), 200, failed, unreadable);

    row("http elsewhere", newerWithURL("http://releases.saldora.example/a.dmg"), 200, failed, untrusted);
    row("HTTPS in capitals", newerWithURL("HTTPS://releases.saldora.example/a.dmg"), 200, failed, untrusted);
    row("relative", newerWithURL("SaldoraCredit.dmg"), 200, failed, untrusted);
    row("file, no host", newerWithURL("file:///tmp/SaldoraCredit.dmg"), 200, failed, untrusted);
    row("http to IPv6 loopback", newerWithURL("http://[::1]/a.dmg"), 200, failed, untrusted);
    row("http to localhost, any port", newerWithURL("http://localhost:8123/a.dmg"), 200, Kind::available);
    row("http to 127.0.0.1", newerWithURL("http://127.0.0.1/a.dmg"), 200, Kind::available);

    row("newer version", newer, 200, Kind::available);
    // With equal versions, a higher build is an update, while an older version loses even with a
    // higher build.
    row("same version, higher build", manifest("\"1.4.2\"", "28", url), 200, Kind::available);
    row("same version, same build", manifest("\"1.4.2\"", "27", url), 200, Kind::upToDate);
    row("older version, higher build", manifest("\"1.4.1\"", "99", url), 200, Kind::upToDate);
    // The trust check comes before the version comparison, so an older release with an http URL
    // still fails as untrusted.
    row("untrusted and older", manifest("\"1.0\"", "1", "\"http://r.example/a\""), 200, failed, untrusted);
}

void TestReleaseManifest::evaluate()
{
    QFETCH(std::optional<QByteArray>, data);
    QFETCH(int, status);
    QFETCH(QString, error);
    QFETCH(Kind, kind);
    QFETCH(QString, message);
    const std::optional<int> httpStatus = status < 0 ? std::nullopt : std::optional(status);
    const std::optional<QString> transportError = error.isNull() ? std::nullopt : std::optional(error);
    const UpdateChecker::Outcome outcome = UpdateChecker::evaluate(data, httpStatus, transportError);
    QCOMPARE(outcome.kind, kind);
    QCOMPARE(outcome.message, message);
    // A release is attached exactly when the outcome is available.
    QCOMPARE(outcome.release.has_value(), kind == Kind::available);
}

void TestReleaseManifest::decodesEveryMember()
{
    const std::optional<Release> release = decode(fixture(QStringLiteral("release-full.json")));
    QVERIFY(release);
    // Every member, including the optional hash, size and notes, must come out of the full
    // fixture.
    const Release expected{
        QStringLiteral("1.5.0"),
        31,
        QUrl(QStringLiteral("https://releases.saldora.example/saldora-credit/SaldoraCredit-1.5.0.dmg")),
        QStringLiteral("9F86D081884C7D659A2FEAA0C55AD015A3BF4F1B2B0B822CD15D6C15B0F00A08"),
        4194304,
        QStringLiteral("Correzioni e miglioramenti.\nNuova icona."),
    };
    QCOMPARE(*release, expected);
}

void TestReleaseManifest::nullOptionalMembersAreAbsent()
{
    const std::optional<Release> release = decode(fixture(QStringLiteral("release-nulls.json")));
    QVERIFY(release);
    QVERIFY(!release->sha256);
    QVERIFY(!release->size);
    QVERIFY(!release->notes);
    // An empty version and build 0 still make a valid manifest, and members that are left out are
    // absent too.
    const std::optional<Release> bare = decode(manifest("\"\"", "0", "\"https://r.example/a\""));
    QVERIFY(bare);
    QVERIFY(!bare->sha256 && !bare->size && !bare->notes);
}

void TestReleaseManifest::integersStayExact_data()
{
    QTest::addColumn<QByteArray>("literal");
    QTest::addColumn<qint64>("value");
    QTest::addRow("largest") << QByteArray("9223372036854775807") << std::numeric_limits<qint64>::max();
    QTest::addRow("smallest") << QByteArray("-9223372036854775808") << std::numeric_limits<qint64>::min();
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so reading through floating point
    // would fail this row.
    QTest::addRow("past doubles") << QByteArray("9007199254740993") << qint64(9007199254740993);
    QTest::addRow("negative") << QByteArray("-1") << qint64(-1);
}

void TestReleaseManifest::integersStayExact()
{
    QFETCH(QByteArray, literal);
    QFETCH(qint64, value);
    // The same literal goes into build and size, so both members are checked for exactness.
    const std::optional<Release> release =
        decode(manifest("\"1.5\"", literal, "\"https://r.example/a\"", ", \"size\": " + literal));
    QVERIFY(release);
    QCOMPARE(release->build, value);
    QCOMPARE(release->size, value);
}

void TestReleaseManifest::manifestURL_data()
{
    QTest::addColumn<QString>("stored"); // null: no user default
    QTest::addColumn<QUrl>("expected");
    const QUrl builtIn = UpdateChecker::releaseManifestURL();
    // Only a value that parses as a URL exactly as stored, with no blanks around it, replaces the
    // built-in one. Any scheme is then accepted, http and file included.
    QTest::addRow("no user default") << QString() << builtIn;
    QTest::addRow("empty") << "" << builtIn;
    QTest::addRow("not a URL") << "https://exa mple.com/latest.json" << builtIn;
    QTest::addRow("blank around") << " https://mirror.example/latest.json" << builtIn;
    QTest::addRow("https elsewhere") << "https://mirror.example/latest.json"
                                     << QUrl(QStringLiteral("https://mirror.example/latest.json"));
    QTest::addRow("http") << "http://mirror.example/latest.json"
                          << QUrl(QStringLiteral("http://mirror.example/latest.json"));
    QTest::addRow("file") << "file:///srv/latest.json" << QUrl(QStringLiteral("file:///srv/latest.json"));
}

void TestReleaseManifest::manifestURL()
{
    QFETCH(QString, stored);
    QFETCH(QUrl, expected);
    // Each row writes or removes the key itself rather than relying on what the previous row left.
    if (stored.isNull())
        platform::UserDefaults::remove(QStringLiteral("UpdateManifestURL"));
    else
        platform::UserDefaults::setString(QStringLiteral("UpdateManifestURL"), stored);
    QCOMPARE(UpdateChecker::manifestURL(), expected);
}

SALDORA_TEST_MAIN(TestReleaseManifest)
#include "tst_releasemanifest.moc"
