/*
 * Picks the credit endpoint from the CreditEndpointURL user default, falling back to the
 * compiled-in URL; creditEndpoint reads the stored default on every call.
 */
#include "app/CreditEndpoint.h"

#include "platform/UserDefaults.h"

QUrl chooseCreditEndpoint(const std::optional<QString>& override, const QUrl& builtIn)
{
    if (!override)
        return builtIn;
    const QUrl url(*override, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return builtIn;
    const QString scheme = url.scheme();
    const QString host = url.host();
    const bool loopback = host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1");
    if (scheme == QLatin1String("https") || (scheme == QLatin1String("http") && loopback))
        return url;
    return builtIn;
}

QUrl creditEndpoint()
{
    static const QUrl builtIn(QStringLiteral(SALDORA_CREDIT_URL));
    return chooseCreditEndpoint(platform::UserDefaults::string(QStringLiteral("CreditEndpointURL")), builtIn);
}
