/*
 * Decodes a Release from a parsed manifest. Version and url must be texts, url must pass
 * urlFromText, and build must be an integer; sha256, size and notes may be missing or null, but a
 * present value of the wrong type rejects the whole manifest rather than being skipped.
 */
#include "update/UpdateChecker.h"

#include "platform/JsonObject.h"
#include "platform/Url.h"

namespace {

bool isAbsent(const QJsonValue& value)
{
    // Treating null like a missing key lets "notes": null leave the field empty.
    return value.isUndefined() || value.isNull();
}

// An optional text member into `field`; false when it holds something other than a text.
bool readOptionalText(const platform::JsonObject& manifest, const QString& key, std::optional<QString>& field)
{
    const QJsonValue value = manifest.value(key);
    if (isAbsent(value))
        return true;
    if (!value.isString())
        return false;
    field = value.toString();
    return true;
}

// An optional integer member into `field`; false when it holds something other than a JSON integer.
bool readOptionalInteger(const platform::JsonObject& manifest, const QString& key,
                         std::optional<qint64>& field)
{
    if (isAbsent(manifest.value(key)))
        return true;
    // integer() answers nothing for a present non-integer, and that empty result is both stored
    // and reported as failure.
    field = manifest.integer(key);
    return field.has_value();
}

} // namespace

std::optional<UpdateChecker::Release> UpdateChecker::Release::decode(const platform::JsonObject& manifest)
{
    const QJsonValue version = manifest.value(QStringLiteral("version"));
    const std::optional<qint64> build = manifest.integer(QStringLiteral("build"));
    const QJsonValue urlText = manifest.value(QStringLiteral("url"));
    if (!version.isString() || !build || !urlText.isString())
        return std::nullopt;
    const std::optional<QUrl> url = platform::urlFromText(urlText.toString());
    if (!url)
        return std::nullopt;

    // The optional fields start empty and are filled only by the readers below.
    Release release{.version = version.toString(), .build = *build, .url = *url};
    if (!readOptionalText(manifest, QStringLiteral("sha256"), release.sha256)
        || !readOptionalInteger(manifest, QStringLiteral("size"), release.size)
        || !readOptionalText(manifest, QStringLiteral("notes"), release.notes))
        return std::nullopt;
    return release;
}
