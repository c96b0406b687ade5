#include "config/AppInfo.h"

#include "platform/InfoDictionary.h"
#include "platform/IntegerText.h"

namespace {

// The entry's text, even an empty one; the fallback when there is none or it is not a text.
QString text(const QString& key, const QString& fallback)
{
    const QJsonValue value = platform::infoDictionaryValue(key);
    return value.isString() ? value.toString() : fallback;
}

} // namespace

QString AppInfo::name()
{
    return text(QStringLiteral("CFBundleName"), QStringLiteral("Saldora Credit"));
}

QString AppInfo::version()
{
    return text(QStringLiteral("CFBundleShortVersionString"), QStringLiteral("0"));
}

qint64 AppInfo::build()
{
    return platform::integerFromText(text(QStringLiteral("CFBundleVersion"), QString())).value_or(0);
}

QString AppInfo::copyright()
{
    return text(QStringLiteral("NSHumanReadableCopyright"), QString());
}
