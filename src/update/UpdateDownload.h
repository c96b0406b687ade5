#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

class DownloadProgressWindow;

namespace platform {
class Download;
struct DownloadResult;
} // namespace platform

// The download of an accepted update: fetches the disk image with a progress window, checks it against
// the published SHA-256 digest, places it under a free name in the Downloads folder and opens it; or
// closes the window and offers the web browser instead. At most one download runs at a time.
class UpdateDownload : public QObject
{
    Q_OBJECT
public:
    // What is downloaded: the release's version, the image's URL, its published digest and size.
    struct Release
    {
        QString version;
        QUrl url;
        std::optional<QString> sha256;
        std::optional<qint64> size;
    };

    static UpdateDownload& shared();

    explicit UpdateDownload(QObject* parent = nullptr);
    ~UpdateDownload() override;

    // Starts downloading `release`; does nothing while a download runs.
    void download(const Release& release);
    bool isDownloading() const { return m_task != nullptr; }

    // The name the image of `release` gets: the last component of its URL, or "saldora-credit-<version>"
    // when the URL ends without one.
    static QString fileName(const Release& release);
    // The first free path in the Downloads folder for `name`: the name itself, then name-2, name-3, … with
    // the number before the extension.
    static QString freeDownloadsPath(const QString& name);

    // The progress window of the running download, if any.
    DownloadProgressWindow* progress() const { return m_progress.get(); }
    // How long the transfer may go without any data before it fails (30 seconds).
    void setTransferTimeout(std::chrono::milliseconds timeout) { m_transferTimeout = timeout; }
    // Drops a running download without a word and without leaving anything behind (at exit).
    void abandon();

private:
    void arrived(platform::DownloadResult& result);
    // Checks the arrived image and puts it in place at `destination`: the failure's message, or nothing.
    std::optional<QString> keep(const Release& release, platform::DownloadResult& result,
                                QString* destination);
    void finishDownload();
    void downloadFailed(const Release& release, const QString& message);

    platform::Download* m_task = nullptr;
    std::optional<Release> m_pending;
    std::unique_ptr<DownloadProgressWindow> m_progress;
    std::chrono::milliseconds m_transferTimeout{30000};
};
