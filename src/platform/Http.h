#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <utility>

class QNetworkAccessManager;
class QObject;

namespace platform {

struct HttpRequest
{
    QUrl url;
    QList<std::pair<QByteArray, QByteArray>> headers;
    // Longest time without any data moving before the request fails as timed out.
    double timeoutSeconds = 60;
    // Bypass every cache and ask the server.
    bool reloadIgnoringCaches = false;
    // Follow a redirect only to the same scheme, host and port, so that credentials set in the
    // headers never reach another origin.
    bool sameOriginRedirectsOnly = false;
};

// What a finished request yields. A reply that carries an HTTP status is a reply, whatever the status:
// `body` holds what the server sent (possibly empty) and `error` is absent. `error` is present only for
// a failure of the transfer itself (no connection, a time-out, a connection closed mid-body, a TLS
// failure), with a readable Italian description; `body` is then absent.
struct HttpReply
{
    std::optional<QByteArray> body;
    std::optional<int> status;
    std::optional<QString> error;
};

class Http
{
public:
    // The process-wide network session, living on the main thread.
    static QNetworkAccessManager& session();

    // Sends a GET at once. `completion` runs once, on the main thread, unless `context` was destroyed.
    static void get(const HttpRequest& request, QObject* context, std::function<void(const HttpReply&)> completion);
};

} // namespace platform
