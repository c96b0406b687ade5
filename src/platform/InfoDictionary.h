#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace platform {

// The application's information dictionary: a JSON object embedded in the executable when it is built
// (name, version, build number, copyright). Read afresh on every call; safe from any thread.

// The value stored under `key`; undefined when the dictionary has no such key or cannot be read.
QJsonValue infoDictionaryValue(const QString& key);

// For tests: the JSON text to read in place of the embedded dictionary; nothing restores it.
void setInfoDictionaryForTesting(const std::optional<QByteArray>& json);

} // namespace platform
