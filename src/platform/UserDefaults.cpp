/*
 * Each call opens its own QSettings, so nothing is cached between calls. Reads sync first to see
 * other processes' writes, and writes sync afterwards so the value is on disk before the call
 * returns.
 */
#include "platform/UserDefaults.h"

#include <QSettings>

namespace platform {

namespace {

const QString organization = QStringLiteral("Saldora");
const QString application = QStringLiteral("Saldora Credit");

} // namespace

std::optional<QString> UserDefaults::string(const QString& key)
{
    QSettings settings(organization, application);
    settings.sync(); // pick up changes made by other processes since the last read
    const QVariant value = settings.value(key);
    // A missing key and a value that cannot become a string both give nothing.
    if (!value.isValid() || !value.canConvert<QString>())
        return std::nullopt;
    return value.toString();
}

void UserDefaults::setString(const QString& key, const QString& value)
{
    QSettings settings(organization, application);
    settings.setValue(key, value);
    settings.sync();
}

void UserDefaults::remove(const QString& key)
{
    QSettings settings(organization, application);
    settings.remove(key);
    settings.sync();
}

} // namespace platform
