#pragma once

#include "platform/PendingFile.h"

#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

namespace platform {

struct DownloadRequest
{
    QUrl url;
    // Where the body is written, as a file without a name until it is placed (see PendingFile).
    QString folder;
    // Longest time without any data arriving before the download fails as timed out.
    std::chrono::milliseconds transferTimeout{30000};
    // Authorities trusted besides the system's, for a server with a certificate of its own (a test).
    QList<QSslCertificate> extraCertificateAuthorities;
    PendingFile::Kind fileKind = PendingFile::Kind::unnamedWherePossible;
};

// How a download ended. Exactly one of: cancelled; `error` set (the transfer itself failed: no
// connection, a time-out, a connection closed mid-body, a file that could not be written); or the server
// answered, with `status` (absent for a URL that is not HTTP) and the whole body in `file`.
struct DownloadResult
{
    bool cancelled = false;
    std::optional<QString> error;
    std::optional<int> status;
    std::unique_ptr<PendingFile> file;
};

// One GET streamed to a file: the body never sits whole in memory. Each download has a network session of
// its own (no shared cookies, cache or credentials) and speaks HTTP/1.1, whose read buffer Qt bounds.
class Download : public QObject
{
    Q_OBJECT
public:
    explicit Download(DownloadRequest request, QObject* parent = nullptr);
    // Stops a running transfer without a word; the partial file goes with it.
    ~Download() override;

    // Bytes written so far, and the length the server announced (below 1 when it announced none). Runs on
    // the main thread after each piece of the body has been written.
    std::function<void(qint64 written, qint64 expected)> onProgress;
    // Runs once on the main thread, always after the call that caused the end has returned (start(),
    // cancel()), so it may delete this object with deleteLater.
    std::function<void(DownloadResult&)> onFinished;

    void start();
    // Ends the transfer as cancelled by the user. Unlike a time-out, a cancel is not an error.
    void cancel();

private:
    bool writeBody();
    void transferEnded();
    void finishWith(DownloadResult result);

    DownloadRequest m_request;
    QNetworkAccessManager* m_session = nullptr;
    QNetworkReply* m_reply = nullptr;
    std::unique_ptr<PendingFile> m_file;
    std::vector<char> m_buffer;
    qint64 m_written = 0;
    bool m_cancelled = false;
    std::optional<QString> m_writeError;
    std::optional<DownloadResult> m_result;
};

} // namespace platform
