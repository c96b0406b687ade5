#pragma once

#include <QNetworkReply>
#include <QString>

#include <optional>

namespace platform {

// The HTTP status of a reply, when the server sent one.
std::optional<int> httpStatusOf(const QNetworkReply& reply);

// Qt also reports 4xx and 5xx statuses as reply errors, with the body still readable. A reply that
// carries such a status is an answer; a transport error is any other failure, even one that comes after
// a status line (a connection closed in the middle of the body).
bool isTransportError(QNetworkReply::NetworkError error, std::optional<int> status);

// A transport error in Italian. Qt ends a request whose transfer time-out expired as if it had been
// cancelled: callers that cancel requests themselves must tell that case apart before asking.
QString describeTransportError(const QNetworkReply& reply);

} // namespace platform
