#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace platform {

// A JSON object read from a document whose whole numbers must stay exact. QJsonDocument alone keeps an
// integer exact only when it fits 64 bits and silently rounds a larger one to the nearest double (which
// can land back inside the range), so the literal text of every member number is kept as well.
class JsonObject
{
public:
    // The document's object; nothing when the bytes are not one valid JSON object.
    static std::optional<JsonObject> parse(const QByteArray& document);

    // The member's value; undefined when the object has no such member.
    QJsonValue value(const QString& key) const { return m_object.value(key); }

    // The member's value when it is written as a JSON integer (digits with an optional "-", no fraction
    // and no exponent) that fits a signed 64-bit integer; nothing otherwise.
    std::optional<qint64> integer(const QString& key) const;

private:
    QJsonObject m_object;
    QHash<QString, QByteArray> m_numberLiterals; // the text of each member whose value is a number
};

} // namespace platform
