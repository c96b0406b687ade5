// Runs the application's update pipeline without a window: fetch the image into the Downloads folder's
// file system, verify its SHA-256 digest, place it under a free name. Prints the seconds of each stage.
//
//   download-pipeline URL SHA256 [--ca-file PEM]
//
// The image lands in the Downloads folder of $HOME; --ca-file trusts a test server's own certificate.

#include "platform/Download.h"
#include "platform/Paths.h"
#include "platform/Sha256.h"
#include "update/UpdateDownload.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: download-pipeline URL SHA256 [--ca-file PEM]\n");
        return 2;
    }
    UpdateDownload::Release release{
        .version = QStringLiteral("bench"), .url = QUrl(args[1]), .sha256 = args[2]};
    platform::DownloadRequest request{.url = release.url, .folder = platform::downloadsFolder()};
    if (const qsizetype ca = args.indexOf(QStringLiteral("--ca-file")); ca > 0 && ca + 1 < args.size())
        request.extraCertificateAuthorities = QSslCertificate::fromPath(args[ca + 1]);

    QElapsedTimer clock;
    clock.start();
    platform::Download download(request);
    std::unique_ptr<platform::PendingFile> file;
    QEventLoop loop;
    download.onFinished = [&](platform::DownloadResult& result) {
        if (result.error || result.cancelled || result.status.value_or(200) != 200)
            std::fprintf(stderr, "fetch failed: %s (status %d)\n",
                         qPrintable(result.error.value_or(QString())), result.status.value_or(0));
        else
            file = std::move(result.file);
        loop.quit();
    };
    download.start();
    loop.exec();
    if (!file)
        return 1;
    const double fetched = clock.nsecsElapsed() / 1e9;

    const std::optional<QString> digest = platform::sha256HexOfFile(file->handle());
    if (!digest || *digest != release.sha256->toLower()) {
        std::fprintf(stderr, "digest mismatch\n");
        return 1;
    }
    const double verified = clock.nsecsElapsed() / 1e9;

    QString error;
    const QString destination = UpdateDownload::freeDownloadsPath(UpdateDownload::fileName(release));
    if (!file->place(destination, 0644, &error)) {
        std::fprintf(stderr, "place failed: %s\n", qPrintable(error));
        return 1;
    }
    const double placed = clock.nsecsElapsed() / 1e9;
    std::printf("fetch %.3f verify %.3f place %.3f total %.3f\n", fetched, verified - fetched,
                placed - verified, placed);
    return 0;
}
