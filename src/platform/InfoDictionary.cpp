/*
 * Looks keys up in the JSON object of the :/Info.json resource, or in test text once set.
 * Unreadable or invalid text gives an empty object, so every key is undefined.
 */
#include "platform/InfoDictionary.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace platform {

namespace {

std::optional<QByteArray> substitute;

QByteArray dictionaryText()
{
    if (substitute)
        return *substitute;
    QFile file(QStringLiteral(":/Info.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

QJsonValue infoDictionaryValue(const QString& key)
{
    return QJsonDocument::fromJson(dictionaryText()).object().value(key);
}

void setInfoDictionaryForTesting(const std::optional<QByteArray>& json)
{
    substitute = json;
}

} // namespace platform
