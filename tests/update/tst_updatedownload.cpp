/*
 * Tests the update download: it fetches a release image over HTTP and can check a SHA-256 digest.
 * It places the image in the Downloads folder under a free name and opens it, with a progress
 * window shown while it runs. Desktop URL opening is redirected into OpenedUrls for the file, http
 * and https schemes. Alerts go to a responder that records them and answers with m_answer, so each
 * outcome is read from those records and from the folder's contents. Each test starts from an
 * emptied Downloads folder with a new server and downloader. Failures must raise one alert that
 * offers the browser, and cancelling must stay silent. The static naming helpers are tested
 * without any transfer.
 */
#include "TestHttpServer.h"
#include "TestMain.h"
#include "platform/Alert.h"
#include "platform/Application.h"
#include "platform/Download.h"
#include "platform/Paths.h"
#include "platform/Sha256.h"
#include "update/DownloadProgressWindow.h"
#include "update/UpdateDownload.h"

#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <sys/stat.h>

using testsupport::TestHttpServer;

// Records what would have been opened with the desktop's default handler.
class OpenedUrls : public QObject
{
    Q_OBJECT
public:
    // Every URL handed to the desktop, in order; init clears it.
    QList<QUrl> urls;
public slots:
    // Qt calls this slot by the name "open" given when the handler is registered, so the name must
    // match that string.
    void open(const QUrl& url) { urls.append(url); }
};

namespace {

const QString checksumMessage =
    QStringLiteral("Il checksum del file non corrisponde a quello pubblicato, quindi è stato scartato.");
// Ends every failure alert's informative text; tests chop it off to compare the cause alone.
const QString browserHint = QStringLiteral("\n\nPuoi scaricare l'immagine disco con il browser.");

QByteArray imageOf(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(i * 13 + i / 241);
    return bytes;
}

QString downloads()
{
    // Resolved through the platform helper, as the downloader's folder is, rather than from a
    // fixed path.
    return platform::downloadsFolder();
}

QStringList everythingInDownloads()
{
    // Hidden and system entries are included, so a leftover dot file or temporary file fails the
    // emptiness checks.
    return QDir(downloads()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

void touch(const QString& name)
{
    QFile file(downloads() + QLatin1Char('/') + name);
    // Opening for writing creates an empty file; the result is not checked.
    file.open(QIODevice::WriteOnly);
}

} // namespace

class TestUpdateDownload : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void aGoodImageIsPlacedAndOpened_data();
    void aGoodImageIsPlacedAndOpened();
    void failuresOfferTheBrowser_data();
    void failuresOfferTheBrowser();
    void theAlertCanBeDismissed();
    void cancellingIsSilent_data();
    void cancellingIsSilent();
    void onlyOneDownloadAtATime();
    void theImageTakesAFreeName();
    void freeNames_data();
    void freeNames();
    void fileNames_data();
    void fileNames();
    void quittingInTheMiddleLeavesNothing(); // ends the application's event loop: keep it last
    void cleanupTestCase();

private:
    // A release for version 1.5 at `path` on this test's server, with no digest by default.
    UpdateDownload::Release releaseAt(const QString& path, std::optional<QString> sha256 = std::nullopt) const
    {
        return {.version = QStringLiteral("1.5"), .url = m_server->url(path), .sha256 = std::move(sha256)};
    }
    // QTRY_VERIFY keeps processing events until the download ends or its default time-out fails
    // the test.
    void waitUntilDone() { QTRY_VERIFY(!m_download->isDownloading()); }

    std::unique_ptr<TestHttpServer> m_server;
    std::unique_ptr<UpdateDownload> m_download;
    OpenedUrls m_opened;
    QList<platform::AlertSpec> m_alerts;
    // By default a failure alert is dismissed with "Annulla", so nothing is opened.
    int m_answer = platform::Alert::secondButton;
};

void TestUpdateDownload::initTestCase()
{
    platform::Application::configure(*qobject_cast<QApplication*>(QCoreApplication::instance()));
    QCoreApplication::setApplicationName(QStringLiteral("Saldora Credit"));
    // With a handler per scheme, QDesktopServices::openUrl calls m_opened.open instead of
    // launching anything, for local files and web URLs alike.
    for (const QString& scheme : {QStringLiteral("file"), QStringLiteral("http"), QStringLiteral("https")})
        QDesktopServices::setUrlHandler(scheme, &m_opened, "open");
    platform::Alert::setResponder([this](const platform::AlertSpec& alert) {
        m_alerts.append(alert);
        return m_answer;
    });
}

void TestUpdateDownload::init()
{
    // Removes the whole folder, so leftovers from one test cannot change another's free names or
    // emptiness checks.
    QDir(downloads()).removeRecursively();
    m_server = std::make_unique<TestHttpServer>();
    m_download = std::make_unique<UpdateDownload>();
    m_opened.urls.clear();
    m_alerts.clear();
    m_answer = platform::Alert::secondButton;
}

void TestUpdateDownload::cleanup()
{
    // The downloader goes first, while the server it may still be talking to exists.
    m_download.reset();
    m_server.reset();
}

void TestUpdateDownload::aGoodImageIsPlacedAndOpened_data()
{
    QTest::addColumn<int>("behaviour");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<std::optional<QString>>("sha256");
    // 700 × 1024 + 5 = 716805 bytes.
    const QByteArray image = imageOf(700 * 1024 + 5);
    const QString digest = platform::sha256Hex(image);
    const int answer = int(TestHttpServer::Behaviour::answer);
    // Upper-case digests are accepted. No digest, or an empty one, skips verification, and an
    // empty body with the digest of empty data is a valid image.
    QTest::addRow("with a length") << answer << image << std::optional(digest);
    QTest::addRow("chunked") << int(TestHttpServer::Behaviour::chunked) << image << std::optional(digest);
    QTest::addRow("digest in upper case") << answer << image << std::optional(digest.toUpper());
    QTest::addRow("no digest: placed unchecked") << answer << image << std::optional<QString>();
    QTest::addRow("empty digest: placed unchecked") << answer << image << std::optional(QString());
    QTest::addRow("empty image") << answer << QByteArray() << std::optional(platform::sha256Hex({}));
}

void TestUpdateDownload::aGoodImageIsPlacedAndOpened()
{
    QFETCH(int, behaviour);
    QFETCH(QByteArray, body);
    QFETCH(std::optional<QString>, sha256);
    m_server->enqueue({.status = 200, .body = body, .behaviour = TestHttpServer::Behaviour(behaviour)});
    m_download->download(releaseAt(QStringLiteral("/releases/Saldora-Credit-1.5.dmg"), sha256));
    // Starting is immediate: the download is busy and its window visible as soon as the call
    // returns.
    QVERIFY(m_download->isDownloading());
    QVERIFY(m_download->progress()->window()->isVisible());
    waitUntilDone();

    QVERIFY2(m_alerts.isEmpty(), qPrintable(m_alerts.value(0).informativeText));
    // The progress window is gone once the download has ended.
    QVERIFY(!m_download->progress());
    const QString placed = downloads() + QStringLiteral("/Saldora-Credit-1.5.dmg");
    QCOMPARE(everythingInDownloads(), QStringList{QStringLiteral("Saldora-Credit-1.5.dmg")});
    QFile file(placed);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), body);
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(placed).constData(), &info), 0);
    // The 07777 mask keeps the permission, setuid, setgid and sticky bits, so the image must be
    // exactly 0644.
    QCOMPARE(info.st_mode & 07777, mode_t(0644));
    // The placed local file is opened once, and nothing else is.
    QCOMPARE(m_opened.urls, QList<QUrl>{QUrl::fromLocalFile(placed)});
}

void TestUpdateDownload::failuresOfferTheBrowser_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("behaviour");
    QTest::addColumn<std::optional<QString>>("sha256");
    QTest::addColumn<QString>("message"); // empty: any description that is not a cancel's
    const QByteArray image = imageOf(200 * 1024);
    const QString digest = platform::sha256Hex(image);
    const int answer = int(TestHttpServer::Behaviour::answer);
    // HTTP errors name the status. A wrong digest, one of the wrong length, or one with spaces
    // around it all give the checksum message, so the digest is not trimmed. Dropped or reset
    // bodies need only some non-cancel text, and a stall reports a time-out.
    QTest::addRow("404") << 404 << answer << std::optional(digest) << "Il server ha risposto HTTP 404.";
    QTest::addRow("500 without a digest") << 500 << answer << std::optional<QString>()
                                          << "Il server ha risposto HTTP 500.";
    QTest::addRow("digest mismatch") << 200 << answer << std::optional(platform::sha256Hex("other"))
                                     << checksumMessage;
    QTest::addRow("digest of the wrong length")
        << 200 << answer << std::optional(digest.left(40)) << checksumMessage;
    QTest::addRow("digest with spaces around") << 200 << answer << std::optional(QLatin1Char(' ') + digest)
                                               << checksumMessage;
    QTest::addRow("shorter than announced") << 200 << int(TestHttpServer::Behaviour::dropMidBody)
                                            << std::optional<QString>() << "";
    QTest::addRow("connection dropped") << 200 << int(TestHttpServer::Behaviour::resetMidBody)
                                        << std::optional<QString>() << "";
    QTest::addRow("stalled past the time-out") << 200 << int(TestHttpServer::Behaviour::stallMidBody)
                                               << std::optional<QString>() << "Operazione di rete scaduta";
}

void TestUpdateDownload::failuresOfferTheBrowser()
{
    QFETCH(int, status);
    QFETCH(int, behaviour);
    QFETCH(std::optional<QString>, sha256);
    QFETCH(QString, message);
    m_server->enqueue(
        {.status = status, .body = imageOf(200 * 1024), .behaviour = TestHttpServer::Behaviour(behaviour)});
    // Cuts the transfer time-out to 400 ms so the stalled row fails quickly.
    if (behaviour == int(TestHttpServer::Behaviour::stallMidBody))
        m_download->setTransferTimeout(std::chrono::milliseconds(400));
    m_answer = platform::Alert::firstButton; // "Apri nel browser"
    const UpdateDownload::Release release = releaseAt(QStringLiteral("/Image.dmg"), sha256);
    m_download->download(release);
    waitUntilDone();

    QCOMPARE(m_alerts.size(), 1);
    const platform::AlertSpec& alert = m_alerts[0];
    QCOMPARE(alert.messageText, QStringLiteral("Il download non è stato completato"));
    QVERIFY2(alert.informativeText.endsWith(browserHint), qPrintable(alert.informativeText));
    const QString shown = alert.informativeText.chopped(browserHint.size());
    // With no expected message, the cause must be non-empty and must not contain the cancel
    // wording's stem.
    if (message.isEmpty())
        QVERIFY2(!shown.isEmpty() && !shown.contains(QLatin1String("annullat")), qPrintable(shown));
    else
        QCOMPARE(shown, message);
    QCOMPARE(alert.buttons, (QStringList{QStringLiteral("Apri nel browser"), QStringLiteral("Annulla")}));
    QVERIFY(!m_download->progress()); // closed before the alert
    // No image, partial or whole, remains after a failure.
    QCOMPARE(everythingInDownloads(), QStringList());
    // The first button opens the release's own URL, not a local file.
    QCOMPARE(m_opened.urls, QList<QUrl>{release.url});
}

void TestUpdateDownload::theAlertCanBeDismissed()
{
    // A 404 raises the failure alert; answering "Annulla" opens nothing.
    m_server->enqueue({.status = 404, .body = "no"});
    m_answer = platform::Alert::secondButton; // "Annulla"
    m_download->download(releaseAt(QStringLiteral("/Image.dmg")));
    waitUntilDone();
    QCOMPARE(m_alerts.size(), 1);
    QVERIFY(m_opened.urls.isEmpty());
}

void TestUpdateDownload::cancellingIsSilent_data()
{
    QTest::addColumn<QString>("way");
    QTest::addRow("Annulla") << "button";
    QTest::addRow("Escape") << "escape";
    QTest::addRow("window closed") << "close";
}

void TestUpdateDownload::cancellingIsSilent()
{
    QFETCH(QString, way);
    // The stall holds the transfer open mid-body for cancelling. The digest of "x" cannot match
    // this body, so a transfer that finished anyway would raise an alert and fail the test.
    m_server->enqueue(
        {.status = 200, .body = imageOf(400 * 1024), .behaviour = TestHttpServer::Behaviour::stallMidBody});
    m_download->download(releaseAt(QStringLiteral("/Image.dmg"), platform::sha256Hex("x")));
    DownloadProgressWindow* progress = m_download->progress();
    // Waits until the label has left its connecting text, so the cancel happens after the transfer
    // has begun.
    QTRY_VERIFY(progress->detail()->text() != QStringLiteral("Connessione…"));
    // Partial data is not visible in Downloads while the transfer runs.
    QCOMPARE(everythingInDownloads(), QStringList()); // the partial image has no name

    QDialog* panel = progress->window();
    if (way == QLatin1String("button"))
        QTest::mouseClick(panel->findChild<QPushButton*>(), Qt::LeftButton);
    else if (way == QLatin1String("escape"))
        QTest::keyClick(panel, Qt::Key_Escape);
    else
        panel->close();
    waitUntilDone();

    // All three ways of cancelling end alike: no window, no alert, nothing opened and nothing
    // left.
    QVERIFY(!m_download->progress());
    QVERIFY(m_alerts.isEmpty());
    QVERIFY(m_opened.urls.isEmpty());
    QCOMPARE(everythingInDownloads(), QStringList());
}

void TestUpdateDownload::onlyOneDownloadAtATime()
{
    m_server->enqueue(
        {.status = 200, .body = imageOf(400 * 1024), .behaviour = TestHttpServer::Behaviour::stallMidBody});
    m_download->download(releaseAt(QStringLiteral("/first.dmg")));
    // Waits for the first request to reach the server, so the second call surely arrives while a
    // download is running.
    QTRY_COMPARE(m_server->requests().size(), 1);
    DownloadProgressWindow* progress = m_download->progress();
    m_download->download(releaseAt(QStringLiteral("/second.dmg")));
    // The second call keeps the same window and creates no second transfer.
    QCOMPARE(m_download->progress(), progress);
    QCOMPARE(m_download->findChildren<platform::Download*>().size(), 1); // no second transfer exists
    progress->cancelPressed();
    waitUntilDone();
    // Only the first path is ever requested.
    QCOMPARE(m_server->requests().size(), 1);
    QCOMPARE(m_server->requests()[0].path, QByteArray("/first.dmg"));
}

void TestUpdateDownload::theImageTakesAFreeName()
{
    // Image.dmg and Image-2.dmg are taken, so the image must land as Image-3.dmg.
    touch(QStringLiteral("Image.dmg"));
    touch(QStringLiteral("Image-2.dmg"));
    m_server->enqueue({.status = 200, .body = "new"});
    m_download->download(releaseAt(QStringLiteral("/Image.dmg")));
    waitUntilDone();
    const QString placed = downloads() + QStringLiteral("/Image-3.dmg");
    QCOMPARE(m_opened.urls, QList<QUrl>{QUrl::fromLocalFile(placed)});
    QFile file(placed);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("new"));
}

void TestUpdateDownload::freeNames_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    // A suffix -N goes before the last dot, starting at 2 and rising to the first free name. A gap
    // does not matter, since when only -2 is taken the base name is used, and folders count as
    // taken. Names without an extension, hidden names and trailing dots get the suffix at the end.
    // A dotted version is split at its last dot.
    QTest::addRow("free") << QStringList() << "DiskImage.dmg" << "DiskImage.dmg";
    QTest::addRow("taken once") << QStringList{"DiskImage.dmg"} << "DiskImage.dmg" << "DiskImage-2.dmg";
    QTest::addRow("taken twice") << QStringList{"DiskImage.dmg", "DiskImage-2.dmg"} << "DiskImage.dmg"
                                 << "DiskImage-3.dmg";
    QTest::addRow("only -2 taken") << QStringList{"DiskImage-2.dmg"} << "DiskImage.dmg" << "DiskImage.dmg";
    QTest::addRow("a folder takes a name too") << QStringList{"DiskImage.dmg/"} << "DiskImage.dmg"
                                               << "DiskImage-2.dmg";
    QTest::addRow("no extension") << QStringList{"setup"} << "setup" << "setup-2";
    QTest::addRow("no extension, twice") << QStringList{"setup", "setup-2"} << "setup" << "setup-3";
    QTest::addRow("two extensions") << QStringList{"image.tar.gz"} << "image.tar.gz" << "image.tar-2.gz";
    QTest::addRow("hidden name") << QStringList{".image"} << ".image" << ".image-2";
    QTest::addRow("trailing dot") << QStringList{"image."} << "image." << "image.-2";
    QTest::addRow("generated name") << QStringList{"saldora-credit-1.5"} << "saldora-credit-1.5"
                                    << "saldora-credit-1-2.5";
}

void TestUpdateDownload::freeNames()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    for (const QString& entry : existing) {
        // A trailing slash in a row marks a folder to create rather than a file.
        if (entry.endsWith(QLatin1Char('/')))
            QDir(downloads()).mkdir(entry.chopped(1));
        else
            touch(entry);
    }
    // freeDownloadsPath returns a full path inside Downloads.
    QCOMPARE(UpdateDownload::freeDownloadsPath(name), downloads() + QLatin1Char('/') + expected);
}

void TestUpdateDownload::fileNames_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("expected");
    // The name is the URL's last path segment, percent-decoded and without the query. An empty,
    // "." or ".." segment falls back to a name generated from the version. Of an escaped slash
    // only the final segment survives, and slashes in the version become underscores, so "../../x"
    // gives a name ending in ".._.._x".
    QTest::addRow("last component") << "https://releases.example/a/DiskImage.dmg?x=1" << "1.5"
                                    << "DiskImage.dmg";
    QTest::addRow("escaped") << "https://releases.example/a/Disk%20Image.dmg" << "1.5" << "Disk Image.dmg";
    QTest::addRow("no extension") << "https://releases.example/setup" << "1.5" << "setup";
    QTest::addRow("ends in a slash") << "https://releases.example/a/" << "1.5" << "saldora-credit-1.5";
    QTest::addRow("no path") << "https://releases.example" << "1.5" << "saldora-credit-1.5";
    QTest::addRow("dot") << "https://releases.example/a/." << "1.5" << "saldora-credit-1.5";
    QTest::addRow("dot dot") << "https://releases.example/a/.." << "1.5" << "saldora-credit-1.5";
    QTest::addRow("escaped slash stays inside")
        << "https://releases.example/a/..%2F..%2Fevil" << "1.5" << "evil";
    QTest::addRow("a version cannot leave the folder") << "https://releases.example/" << "../../x"
                                                       << "saldora-credit-.._.._x";
}

void TestUpdateDownload::fileNames()
{
    QFETCH(QString, url);
    QFETCH(QString, version);
    QFETCH(QString, expected);
    QCOMPARE(UpdateDownload::fileName({.version = version, .url = QUrl(url)}), expected);
}

void TestUpdateDownload::quittingInTheMiddleLeavesNothing()
{
    // "Esci" ends the event loop at once: the transfer stops, the window goes, and nothing is left.
    m_server->enqueue(
        {.status = 200, .body = imageOf(400 * 1024), .behaviour = TestHttpServer::Behaviour::stallMidBody});
    m_download->download(releaseAt(QStringLiteral("/Image.dmg")));
    QTRY_VERIFY(m_download->progress()->detail()->text() != QStringLiteral("Connessione…"));
    // The zero-delay timer fires inside the exec below, so terminate ends that loop while the
    // transfer is stalled mid-body.
    QTimer::singleShot(0, [] { platform::Application::terminate(); });
    QCoreApplication::exec(); // returns once "Esci" ended the loop
    // After the loop ends there is no transfer, no window, no file and no alert.
    QVERIFY(!m_download->isDownloading());
    QVERIFY(!m_download->progress());
    QCOMPARE(everythingInDownloads(), QStringList());
    QVERIFY(m_alerts.isEmpty());
}

void TestUpdateDownload::cleanupTestCase()
{
    // Removes the handlers so later openUrl calls cannot reach m_opened once it is destroyed.
    for (const QString& scheme : {QStringLiteral("file"), QStringLiteral("http"), QStringLiteral("https")})
        QDesktopServices::unsetUrlHandler(scheme);
    // Clears the responder, which captures `this`.
    platform::Alert::setResponder({});
}

SALDORA_TEST_MAIN(TestUpdateDownload)
#include "tst_updatedownload.moc"
