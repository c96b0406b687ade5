/*
 * Sends GET requests through one shared QNetworkAccessManager and turns each finished reply into
 * an HttpReply. get copies the HttpRequest fields onto a QNetworkRequest, sends it through
 * session() and connects the reply's finished signal to the completion. replyOf then uses the
 * NetworkErrors helpers to tell a failed transfer from a server answer.
 */
#include "platform/Http.h"

#include "platform/NetworkErrors.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <cmath>

namespace platform {

namespace {

// A transport failure yields the status, if any, with an error and no body; any other reply,
// including a 4xx or 5xx, yields its body.
HttpReply replyOf(QNetworkReply& reply)
{
    HttpReply result;
    result.status = httpStatusOf(reply);
    // Nothing in this process cancels a data request, so a cancellation is the transfer time-out.
    if (isTransportError(reply.error(), result.status)) {
        result.error = describeTransportError(reply);
        return result;
    }
    result.body = reply.readAll();
    return result;
}

} // namespace

QNetworkAccessManager& Http::session()
{
    // The QPointer turns null if the manager dies with the application object, so a later call
    // makes a new one.
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        // The manager deletes each reply after finished, so the pointer captured in get is used
        // only inside the finished handler.
        manager->setAutoDeleteReplies(true);
    }
    return *manager;
}

void Http::get(const HttpRequest& request, QObject* context, std::function<void(const HttpReply&)> completion)
{
    QNetworkRequest networkRequest(request.url);
    for (const auto& [name, value] : request.headers)
        networkRequest.setRawHeader(name, value);
    // Seconds become whole milliseconds: 60 gives 60000, 2.5 gives 2500.
    networkRequest.setTransferTimeout(static_cast<int>(std::lround(request.timeoutSeconds * 1000)));
    if (request.reloadIgnoringCaches)
        networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                request.sameOriginRedirectsOnly ? QNetworkRequest::SameOriginRedirectPolicy
                                                                : QNetworkRequest::NoLessSafeRedirectPolicy);

    QNetworkReply* reply = session().get(networkRequest);
    // With `context` as receiver, the connection ends when `context` is destroyed, and the
    // completion then never runs.
    QObject::connect(reply, &QNetworkReply::finished, context,
                     [reply, completion = std::move(completion)] { completion(replyOf(*reply)); });
}

} // namespace platform

