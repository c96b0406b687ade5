/*
 * Reads, checks and writes the user's configuration file as JSON. load reads the file through the
 * platform layer and hands the bytes to decode, which accepts only an object carrying all four
 * members with their own types. save creates the folder with mode 0700, encodes the configuration
 * and writes it atomically with mode 0600. writeExampleIfMissing uses save to leave a blank
 * template with the default interval and the euro sign when nothing stands at the path. The folder
 * and file paths are worked out on the first call and reused afterwards.
 */
#include "config/Config.h"

#include "platform/Files.h"
#include "platform/Paths.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

// The file holds the API key: only its owner may read it.
constexpr mode_t fileMode = 0600;
// The folder that holds the file gets the same owner-only restriction, plus the search bit the
// owner needs to reach the file inside it.
constexpr mode_t folderMode = 0700;

} // namespace

QString Config::folder()
{
    // Computed on the first call and kept for the rest of the process, so a later change to the
    // user's configuration folder is not seen.
    static const QString path = platform::userConfigFolder() + QStringLiteral("/Saldora Credit");
    return path;
}

QString Config::fileURL()
{
    static const QString path = folder() + QStringLiteral("/config.json");
    return path;
}

std::optional<Config> Config::load()
{
    const std::optional<QByteArray> bytes = platform::readFile(fileURL());
    if (!bytes)
        return std::nullopt;
    // A file that exists but is not a valid configuration yields nothing, the same as an
    // unreadable one, so callers cannot tell the two apart.
    return decode(*bytes);
}

void Config::writeExampleIfMissing()
{
    // Anything at the path counts, even a file decode would reject, so a broken configuration is
    // never replaced by the example.
    if (platform::exists(fileURL()))
        return;
    // Email and API key are left empty, and decode accepts empty strings, so the example loads
    // back as a Config with blank credentials.
    save(Config{.email = {}, .apiKey = {}, .refreshMinutes = defaultRefreshMinutes,
                .currencySymbol = QStringLiteral("€")});
}

bool Config::save(const Config& config)
{
    // The folder is made before encoding, so it exists even when encode refuses the interval and
    // nothing is written.
    platform::makeFolders(folder(), folderMode);
    const std::optional<QByteArray> bytes = encode(config);
    if (!bytes)
        return false;
    return platform::writeFileAtomically(fileURL(), *bytes, fileMode);
}

std::optional<Config> Config::decode(const QByteArray& json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue email = object.value(QLatin1String("email"));
    const QJsonValue apiKey = object.value(QLatin1String("apiKey"));
    const QJsonValue refreshMinutes = object.value(QLatin1String("refreshMinutes"));
    const QJsonValue currencySymbol = object.value(QLatin1String("currencySymbol"));
    // refreshMinutes must be a JSON number: a string such as "60" or a missing key rejects the
    // whole file. No range is checked here, so 0 or a negative value loads as it is.
    if (!email.isString() || !apiKey.isString() || !refreshMinutes.isDouble() || !currencySymbol.isString())
        return std::nullopt;
    return Config{.email = email.toString(), .apiKey = apiKey.toString(),
                  .refreshMinutes = refreshMinutes.toDouble(), .currencySymbol = currencySymbol.toString()};
}

std::optional<QByteArray> Config::encode(const Config& config)
{
    // JSON has no infinity or NaN, and Qt would silently write them as null.
    if (!std::isfinite(config.refreshMinutes))
        return std::nullopt;
    const QJsonObject object{
        {QLatin1String("email"), config.email},
        {QLatin1String("apiKey"), config.apiKey},
        {QLatin1String("refreshMinutes"), config.refreshMinutes},
        {QLatin1String("currencySymbol"), config.currencySymbol},
    };
    // QJsonObject keeps its keys sorted, and Indented puts one member on each line.
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}
