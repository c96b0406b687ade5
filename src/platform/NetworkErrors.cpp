/*
 * Reads the HTTP status from a reply and separates transport failures from server answers, which
 * Qt also reports as errors.
 */
#include "platform/NetworkErrors.h"

namespace platform {

std::optional<int> httpStatusOf(const QNetworkReply& reply)
{
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return std::nullopt;
    return status.toInt();
}

bool isTransportError(QNetworkReply::NetworkError error, std::optional<int> status)
{
    // These two enum ranges are the errors Qt sets for 4xx and 5xx statuses. ContentNotFoundError
    // with status 404 is an answer; RemoteHostClosedError after status 200 is a transport error.
    const bool describesStatus =
        (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError) ||
        (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
    return error != QNetworkReply::NoError && (!status || !describesStatus);
}

QString describeTransportError(const QNetworkReply& reply)
{
    // Cancellation and time-out give the same text.
    if (reply.error() == QNetworkReply::OperationCanceledError ||
        reply.error() == QNetworkReply::TimeoutError)
        return QStringLiteral("Operazione di rete scaduta");
    return reply.errorString();
}

} // namespace platform
