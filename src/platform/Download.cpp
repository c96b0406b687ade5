#include "platform/Download.h"

#include "platform/NetworkErrors.h"

#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>

namespace platform {

namespace {

// What Qt may hold of the body before we take it, and what we take at a time: enough for the transfer to
// run at full speed on loopback, and little enough that memory stays flat whatever the size of the image.
constexpr qint64 readBufferBytes = 1024 * 1024;
constexpr size_t chunkBytes = 256 * 1024;

} // namespace

Download::Download(DownloadRequest request, QObject* parent) : QObject(parent), m_request(std::move(request))
{
}

Download::~Download()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

void Download::start()
{
    QString error;
    m_file = PendingFile::create(m_request.folder, &error, m_request.fileKind);
    if (!m_file) {
        finishWith({.error = error});
        return;
    }

    QNetworkRequest request(m_request.url);
    request.setTransferTimeout(int(m_request.transferTimeout.count()));
    // Over HTTP/2 Qt ignores the reply's read buffer limit and would hold the whole body in memory.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // The bytes as published: Qt would otherwise ask for a compressed transfer, then unpack it with a
    // guard that refuses highly compressible files, and progress would mix two sizes.
    request.setRawHeader("Accept-Encoding", "identity");
    if (!m_request.extraCertificateAuthorities.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(m_request.extraCertificateAuthorities);
        request.setSslConfiguration(tls);
    }

    m_session = new QNetworkAccessManager(this);
    m_buffer.resize(chunkBytes);
    m_reply = m_session->get(request);
    m_reply->setReadBufferSize(readBufferBytes);
    connect(m_reply, &QNetworkReply::readyRead, this, [this] {
        if (!writeBody())
            m_reply->abort(); // finishes at once, with m_writeError set
    });
    connect(m_reply, &QNetworkReply::finished, this, &Download::transferEnded);
}

void Download::cancel()
{
    if (!m_reply)
        return;
    m_cancelled = true;
    m_reply->abort();
}

bool Download::writeBody()
{
    if (m_writeError)
        return false;
    const qint64 before = m_written;
    while (m_reply->bytesAvailable() > 0) {
        const qint64 count = m_reply->read(m_buffer.data(), qint64(m_buffer.size()));
        if (count <= 0)
            break;
        QString error;
        if (!m_file->append(m_buffer.data(), count, &error)) {
            m_writeError = error;
            return false;
        }
        m_written += count;
    }
    if (m_written != before && onProgress) {
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        onProgress(m_written, length.isValid() ? length.toLongLong() : -1);
    }
    return true;
}

void Download::transferEnded()
{
    DownloadResult result;
    const std::optional<int> status = httpStatusOf(*m_reply);
    if (m_cancelled)
        result.cancelled = true;
    else if (m_writeError)
        result.error = m_writeError;
    else if (isTransportError(m_reply->error(), status))
        result.error = describeTransportError(*m_reply);
    else if (!writeBody())
        result.error = m_writeError;
    else
        result = {.status = status, .file = std::move(m_file)};
    m_file.reset();
    m_reply->deleteLater();
    m_reply = nullptr;
    finishWith(std::move(result));
}

void Download::finishWith(DownloadResult result)
{
    m_result = std::move(result);
    QMetaObject::invokeMethod(
        this,
        [this] {
            DownloadResult result = std::move(*m_result);
            m_result.reset();
            if (onFinished)
                onFinished(result);
        },
        Qt::QueuedConnection);
}

} // namespace platform
