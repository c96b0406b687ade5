/*
 * Tests platform::Download against a local TestHttpServer, giving every test run a fresh temporary
 * folder. Run wraps one Download, records each progress report and the final DownloadResult, and
 * notes whether onFinished ran synchronously inside start or cancel, which the tests forbid.
 * Successful results are checked by reading the open PendingFile through its descriptor, since the
 * file is not yet named in the folder. Failure, cancel, write-error and missing-folder cases each
 * require an error or cancelled flag, no file, and an empty folder afterwards.
 */
#include "TestHttpServer.h"
#include "TestMain.h"
#include "platform/Application.h"
#include "platform/Download.h"

#include <QDir>
#include <QTcpServer>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using platform::Download;
using platform::DownloadResult;
using platform::PendingFile;
using testsupport::TestHttpServer;

namespace {

QStringList everythingIn(const QString& folder)
{
    // Hidden and system entries are listed too, so a hidden part file left behind is caught; "."
    // and ".." are excluded.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QByteArray contentOf(const PendingFile& file)
{
    // Reads at most 1 MiB from offset 0 with pread, which works on a file with no name in the
    // folder and leaves the descriptor's position alone; a read error yields a marker that matches
    // no test body.
    QByteArray bytes(1 << 20, Qt::Uninitialized);
    const ssize_t count = ::pread(file.handle(), bytes.data(), size_t(bytes.size()), 0);
    return count < 0 ? QByteArray("<unreadable>") : bytes.left(count);
}

QByteArray imageOf(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + i / 251);
    return bytes;
}

// Runs one download to its end and keeps what it reported.
struct Run
{
    QList<std::pair<qint64, qint64>> progress;
    std::optional<DownloadResult> result;
    // True when onFinished ran while start or cancel was still on the stack; every test expects
    // the end to be reported later from the event loop.
    bool finishedInsideACall = false;

    explicit Run(platform::DownloadRequest request) : download(std::move(request))
    {
        download.onProgress = [this](qint64 written, qint64 expected) {
            progress.append({written, expected});
        };
        download.onFinished = [this](DownloadResult& r) {
            finishedInsideACall = inCall;
            // Takes the result out of the reference the callback is given.
            result = std::move(r);
        };
    }
    void start()
    {
        inCall = true;
        download.start();
        inCall = false;
    }
    void cancel()
    {
        inCall = true;
        download.cancel();
        inCall = false;
    }
    // Spins the event loop for up to 10 s until onFinished has stored a result.
    bool waitForEnd() { return QTest::qWaitFor([this] { return result.has_value(); }, 10000); }

    // Declared after the recorded fields, so it is destroyed before them and a callback during its
    // destruction still writes into live members.
    Download download;
    bool inCall = false;
};

} // namespace

// Registers the enum so it can be a QTest data column.
Q_DECLARE_METATYPE(PendingFile::Kind)

class TestDownload : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void theBodyArrivesWhole_data();
    void theBodyArrivesWhole();
    void anyStatusIsAnAnswer();
    void redirectsAreFollowed();
    void transferFailuresLeaveNothing_data();
    void transferFailuresLeaveNothing();
    void cancelIsSilentAndLeavesNothing_data();
    void cancelIsSilentAndLeavesNothing();
    void theRequestIsAPlainGet();
    void aWriteFailureEndsTheDownload();
    void aFolderThatCannotHoldTheFileIsAnError();

private:
    platform::DownloadRequest requestFor(const QUrl& url) const
    {
        // Every request targets this test's temporary folder with a 10 s transfer time-out;
        // individual tests overwrite fields as needed.
        return {.url = url, .folder = m_folder->path(), .transferTimeout = std::chrono::milliseconds(10000)};
    }

    std::unique_ptr<QTemporaryDir> m_folder;
};

void TestDownload::initTestCase()
{
    platform::Application::configure(*qobject_cast<QApplication*>(QCoreApplication::instance()));
}

void TestDownload::init()
{
    // QtTest calls init before each test function and each data row, so no run sees another's
    // files.
    m_folder = std::make_unique<QTemporaryDir>();
}

void TestDownload::cleanup()
{
    m_folder.reset();
}

void TestDownload::theBodyArrivesWhole_data()
{
    QTest::addColumn<int>("behaviour");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<qint64>("expected");
    // A body of 300 KiB plus 3 bytes.
    const QByteArray image = imageOf(300 * 1024 + 3);
    QTest::addRow("with a length") << int(TestHttpServer::Behaviour::answer) << image << qint64(image.size());
    // Without a Content-Length the expected total reported in progress is -1.
    QTest::addRow("chunked, no length") << int(TestHttpServer::Behaviour::chunked) << image << qint64(-1);
    // The empty body must produce no progress report at all.
    QTest::addRow("empty") << int(TestHttpServer::Behaviour::answer) << QByteArray() << qint64(0);
}

void TestDownload::theBodyArrivesWhole()
{
    QFETCH(int, behaviour);
    QFETCH(QByteArray, body);
    QFETCH(qint64, expected);
    TestHttpServer server;
    server.enqueue({.status = 200, .body = body, .behaviour = TestHttpServer::Behaviour(behaviour)});
    Run run(requestFor(server.url(QStringLiteral("/Image.dmg"))));
    run.start();
    QVERIFY(run.waitForEnd());
    QVERIFY(!run.finishedInsideACall);
    QVERIFY(!run.result->cancelled);
    QVERIFY2(!run.result->error, qPrintable(run.result->error.value_or(QString())));
    QCOMPARE(run.result->status, 200);
    QVERIFY(run.result->file);
    QCOMPARE(contentOf(*run.result->file), body);
    if (body.isEmpty()) {
        QVERIFY(run.progress.isEmpty());
    } else {
        // The last report must pair the full body size with the expected total, and written bytes
        // must grow strictly from report to report.
        QCOMPARE(run.progress.last(), std::make_pair(qint64(body.size()), expected));
        for (qsizetype i = 1; i < run.progress.size(); ++i)
            QVERIFY(run.progress[i].first > run.progress[i - 1].first);
    }
    QCOMPARE(everythingIn(m_folder->path()), QStringList()); // not placed yet, so it has no name
}

void TestDownload::anyStatusIsAnAnswer()
{
    TestHttpServer server;
    // A 404 still completes as an answer with its status and no error.
    server.enqueue({.status = 404, .body = "not here"});
    Run run(requestFor(server.url(QStringLiteral("/missing.dmg"))));
    run.start();
    QVERIFY(run.waitForEnd());
    QVERIFY(!run.result->error);
    QCOMPARE(run.result->status, 404);
}

void TestDownload::redirectsAreFollowed()
{
    TestHttpServer server;
    // The first answer redirects to another path on the same server; the two answers are served in
    // queue order.
    const QByteArray location = "Location: " + server.url(QStringLiteral("/mirror/Image.dmg")).toEncoded() + "\r\n";
    server.enqueue({.status = 302, .body = "moved", .extraHeaders = location});
    server.enqueue({.status = 200, .body = "image"});
    Run run(requestFor(server.url(QStringLiteral("/Image.dmg"))));
    run.start();
    QVERIFY(run.waitForEnd());
    QCOMPARE(run.result->status, 200);
    QCOMPARE(contentOf(*run.result->file), QByteArray("image"));
    // Progress counts only the final body: 5 bytes of 5, not the redirect's body.
    QCOMPARE(run.progress.last(), std::make_pair(qint64(5), qint64(5)));
}

void TestDownload::transferFailuresLeaveNothing_data()
{
    QTest::addColumn<int>("behaviour"); // -1: nobody listens
    QTest::addColumn<PendingFile::Kind>("kind");
    QTest::addColumn<QString>("expected"); // empty: any description
    const auto unnamed = PendingFile::Kind::unnamedWherePossible;
    const auto part = PendingFile::Kind::hiddenPart;
    QTest::addRow("connection refused") << -1 << unnamed << "Connessione rifiutata";
    QTest::addRow("shorter than announced") << int(TestHttpServer::Behaviour::dropMidBody) << unnamed << "";
    QTest::addRow("shorter than announced, part file")
        << int(TestHttpServer::Behaviour::dropMidBody) << part << "";
    QTest::addRow("connection reset") << int(TestHttpServer::Behaviour::resetMidBody) << unnamed << "";
    QTest::addRow("stalled past the time-out")
        << int(TestHttpServer::Behaviour::stallMidBody) << unnamed << "Operazione di rete scaduta";
    QTest::addRow("stalled past the time-out, part file")
        << int(TestHttpServer::Behaviour::stallMidBody) << part << "Operazione di rete scaduta";
    QTest::addRow("no answer at all") << int(TestHttpServer::Behaviour::hang) << unnamed
                                      << "Operazione di rete scaduta";
}

void TestDownload::transferFailuresLeaveNothing()
{
    QFETCH(int, behaviour);
    QFETCH(PendingFile::Kind, kind);
    QFETCH(QString, expected);
    TestHttpServer server;
    QUrl url = server.url(QStringLiteral("/Image.dmg"));
    // A negative behaviour points the URL at a closed port to get a refused connection.
    if (behaviour < 0)
        url.setPort(testsupport::closedPort());
    else
        server.enqueue(
            {.status = 200, .body = imageOf(200 * 1024), .behaviour = TestHttpServer::Behaviour(behaviour)});
    platform::DownloadRequest request = requestFor(url);
    // Time-out rows shorten the transfer time-out to 400 ms so the stall and hang cases end
    // quickly.
    if (expected == QLatin1String("Operazione di rete scaduta"))
        request.transferTimeout = std::chrono::milliseconds(400);
    request.fileKind = kind;
    Run run(request);
    run.start();
    QVERIFY(run.waitForEnd());
    QVERIFY(!run.result->cancelled);
    QVERIFY(run.result->error);
    QVERIFY(!run.result->error->isEmpty());
    // The error must not contain "annullat", the stem of the Italian word for cancelled, so a
    // failure is never described as a cancellation.
    QVERIFY2(!run.result->error->contains(QLatin1String("annullat")), qPrintable(*run.result->error));
    if (!expected.isEmpty())
        QCOMPARE(*run.result->error, expected);
    QVERIFY(!run.result->file);
    QCOMPARE(everythingIn(m_folder->path()), QStringList());
}

void TestDownload::cancelIsSilentAndLeavesNothing_data()
{
    QTest::addColumn<PendingFile::Kind>("kind");
    QTest::addRow("unnamed") << PendingFile::Kind::unnamedWherePossible;
    QTest::addRow("hidden part") << PendingFile::Kind::hiddenPart;
}

void TestDownload::cancelIsSilentAndLeavesNothing()
{
    QFETCH(PendingFile::Kind, kind);
    TestHttpServer server;
    server.enqueue(
        {.status = 200, .body = imageOf(200 * 1024), .behaviour = TestHttpServer::Behaviour::stallMidBody});
    platform::DownloadRequest request = requestFor(server.url(QStringLiteral("/Image.dmg")));
    request.fileKind = kind;
    Run run(request);
    run.start();
    // Waits until the first progress report, so the cancel lands mid-body while the server is
    // stalled.
    QTRY_VERIFY(!run.progress.isEmpty());
    // During the transfer a hidden part file shows as one entry in the folder, while the unnamed
    // kind shows none.
    QCOMPARE(everythingIn(m_folder->path()).size(), kind == PendingFile::Kind::hiddenPart ? 1 : 0);
    run.cancel();
    QVERIFY(!run.result); // never inside the call that cancelled
    QVERIFY(run.waitForEnd());
    // Cancelling reports cancelled, with no error and no file, and removes any part file.
    QVERIFY(run.result->cancelled);
    QVERIFY(!run.result->error);
    QVERIFY(!run.result->file);
    QCOMPARE(everythingIn(m_folder->path()), QStringList());
}

void TestDownload::theRequestIsAPlainGet()
{
    TestHttpServer server;
    server.enqueue({.status = 200, .body = "x"});
    Run run(requestFor(server.url(QStringLiteral("/files/Image.dmg"))));
    run.start();
    QVERIFY(run.waitForEnd());
    // Exactly one request must have reached the server.
    QCOMPARE(server.requests().size(), 1);
    const TestHttpServer::Request& request = server.requests()[0];
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.path, QByteArray("/files/Image.dmg"));
    QVERIFY(!request.headers.contains("authorization"));
    QVERIFY(!request.headers.contains("cookie"));
    // The bytes as published, never a compressed form of them.
    QCOMPARE(request.headers.value("accept-encoding"), QByteArray("identity"));
}

void TestDownload::aWriteFailureEndsTheDownload()
{
    TestHttpServer server;
    server.enqueue({.status = 200, .body = imageOf(512 * 1024)});
    // A lowered file-size limit makes writing fail even for root.
    rlimit saved{};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the
    // process.
    const auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved;
    // A 64 KiB limit against a 512 KiB body forces the failure partway through.
    lowered.rlim_cur = 64 * 1024;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &lowered), 0);
    Run run(requestFor(server.url(QStringLiteral("/Image.dmg"))));
    run.start();
    // The limit and signal handler are restored before any QVERIFY, since a failed check returns
    // from the function and would leave them lowered for later tests.
    const bool ended = run.waitForEnd();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);
    QVERIFY(ended);
    QCOMPARE(run.result->error, QStringLiteral("Il file è troppo grande per il disco di destinazione."));
    QVERIFY(!run.result->file);
    QCOMPARE(everythingIn(m_folder->path()), QStringList());
}

void TestDownload::aFolderThatCannotHoldTheFileIsAnError()
{
    TestHttpServer server;
    platform::DownloadRequest request = requestFor(server.url(QStringLiteral("/Image.dmg")));
    // The folder does not exist and nothing is queued on the server.
    request.folder = m_folder->filePath(QStringLiteral("missing"));
    Run run(request);
    run.start();
    QVERIFY(run.waitForEnd());
    QVERIFY(!run.finishedInsideACall);
    QCOMPARE(run.result->error, QStringLiteral("Impossibile creare il file nella cartella Download."));
    // No request is sent: the file cannot be created, so the transfer never starts, yet the error
    // still arrives asynchronously.
    QCOMPARE(server.requests().size(), 0);
}

SALDORA_TEST_MAIN(TestDownload)
#include "tst_download.moc"
