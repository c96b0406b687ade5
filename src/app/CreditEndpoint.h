#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// Where the credit request goes: the endpoint built into this deployment, unless the user default
// "CreditEndpointURL" names another one that credentials may safely travel to.
QUrl creditEndpoint();

// The override is taken when it is an https URL, or an http URL to this machine (localhost or
// 127.0.0.1); anything else (absent, unparsable, plain http elsewhere, another scheme) gives `builtIn`.
QUrl chooseCreditEndpoint(const std::optional<QString>& override, const QUrl& builtIn);
