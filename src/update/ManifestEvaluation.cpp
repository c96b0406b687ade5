/*
 * Picks the manifest address and turns the result of fetching it into an Outcome. The checks run
 * in a fixed order and the first that fails decides: transport error, HTTP status, JSON parse and
 * Release decoding, trust of the download address, and finally the version comparison.
 */
#include "update/UpdateChecker.h"

#include "config/AppInfo.h"
#include "platform/JsonObject.h"
#include "platform/Url.h"
#include "platform/UserDefaults.h"

namespace {

const QString unreadable = QStringLiteral("Le informazioni sull'aggiornamento non sono leggibili.");
const QString untrusted = QStringLiteral("Le informazioni sull'aggiornamento non sono attendibili.");

// A download is trusted over HTTPS, or over any scheme from this computer itself. `scheme` is compared
// as the manifest writes it.
bool isTrusted(const QString& scheme, const QUrl& url)
{
    return scheme == QLatin1String("https") || url.host() == QLatin1String("localhost")
           || url.host() == QLatin1String("127.0.0.1");
}

} // namespace

QUrl UpdateChecker::releaseManifestURL()
{
    return QUrl(QStringLiteral(SALDORA_MANIFEST_URL));
}

QUrl UpdateChecker::manifestURL()
{
    // An override that is missing or that urlFromText rejects falls back to the release address
    // without a word.
    const std::optional<QString> text = platform::UserDefaults::string(QStringLiteral("UpdateManifestURL"));
    if (text) {
        if (const std::optional<QUrl> url = platform::urlFromText(*text))
            return *url;
    }
    return releaseManifestURL();
}

UpdateChecker::Outcome UpdateChecker::evaluate(const std::optional<QByteArray>& data,
                                               std::optional<int> status, const std::optional<QString>& error)
{
    if (error)
        return Outcome::failed(*error);
    // A missing status skips this test; any status but 200 fails, so 304 gives "…risposto HTTP
    // 304.".
    if (status && *status != 200)
        return Outcome::failed(QStringLiteral("Il server degli aggiornamenti ha risposto HTTP ")
                               + QString::number(*status) + u'.');

    // A missing body, unparseable JSON and an undecodable manifest all end in the same unreadable
    // message.
    const std::optional<platform::JsonObject> manifest =
        data ? platform::JsonObject::parse(*data) : std::nullopt;
    const std::optional<Release> release = manifest ? Release::decode(*manifest) : std::nullopt;
    if (!release)
        return Outcome::failed(unreadable);

    // The scheme comes from the manifest's own url text, not from the parsed release->url.
    const QString scheme = platform::schemeAsWritten(manifest->value(QStringLiteral("url")).toString());
    if (!isTrusted(scheme, release->url))
        return Outcome::failed(untrusted);

    // Equal or older version and build count as up to date.
    if (isNewer(release->version, release->build, AppInfo::version(), AppInfo::build()))
        return Outcome::available(*release);
    return Outcome::upToDate();
}
