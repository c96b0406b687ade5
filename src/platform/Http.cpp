#include "platform/Http.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <cmath>

namespace platform {

namespace {

// Qt also reports 4xx and 5xx statuses as reply errors. Those in these ranges only describe the status;
// every other error is a failure of the transfer, even when a status line had already arrived (a
// connection closed in the middle of the body).
bool describesHttpStatus(QNetworkReply::NetworkError error)
{
    return (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError)
           || (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

QString describeTransportError(const QNetworkReply& reply)
{
    // Qt ends a request whose transfer time-out expired as if it had been cancelled; nothing in this
    // process cancels a data request, so the cancellation is the time-out.
    if (reply.error() == QNetworkReply::OperationCanceledError || reply.error() == QNetworkReply::TimeoutError)
        return QStringLiteral("Operazione di rete scaduta");
    return reply.errorString();
}

HttpReply replyOf(QNetworkReply& reply)
{
    HttpReply result;
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid())
        result.status = status.toInt();
    const QNetworkReply::NetworkError error = reply.error();
    if (error != QNetworkReply::NoError && (!result.status || !describesHttpStatus(error))) {
        result.error = describeTransportError(reply);
        return result;
    }
    result.body = reply.readAll();
    return result;
}

} // namespace

QNetworkAccessManager& Http::session()
{
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        manager->setAutoDeleteReplies(true);
    }
    return *manager;
}

void Http::get(const HttpRequest& request, QObject* context, std::function<void(const HttpReply&)> completion)
{
    QNetworkRequest networkRequest(request.url);
    for (const auto& [name, value] : request.headers)
        networkRequest.setRawHeader(name, value);
    networkRequest.setTransferTimeout(static_cast<int>(std::lround(request.timeoutSeconds * 1000)));
    if (request.reloadIgnoringCaches)
        networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                request.sameOriginRedirectsOnly ? QNetworkRequest::SameOriginRedirectPolicy
                                                                : QNetworkRequest::NoLessSafeRedirectPolicy);

    QNetworkReply* reply = session().get(networkRequest);
    QObject::connect(reply, &QNetworkReply::finished, context,
                     [reply, completion = std::move(completion)] { completion(replyOf(*reply)); });
}

} // namespace platform

