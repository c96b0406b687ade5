/*
 * Parses the credit endpoint's reply strictly. The top level must be an object with a boolean
 * success and an object data, and data must carry credit and accurate_credit as numbers. Any
 * mismatch returns nothing rather than a partly filled response.
 */
#include "config/CreditResponse.h"

#include <QJsonDocument>
#include <QJsonObject>

std::optional<CreditResponse> CreditResponse::decode(const QByteArray& json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue data = object.value(QLatin1String("data"));
    const QJsonValue success = object.value(QLatin1String("success"));
    // A reply whose success is false still decodes when data is well formed; deciding what it
    // means is left to the caller.
    if (!data.isObject() || !success.isBool())
        return std::nullopt;
    const QJsonValue credit = data.toObject().value(QLatin1String("credit"));
    const QJsonValue accurateCredit = data.toObject().value(QLatin1String("accurate_credit"));
    if (!credit.isDouble() || !accurateCredit.isDouble())
        return std::nullopt;
    return CreditResponse{.data = {.credit = credit.toDouble(), .accurate_credit = accurateCredit.toDouble()},
                          .success = success.toBool()};
}
