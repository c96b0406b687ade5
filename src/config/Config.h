#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The user's whole configuration: the account's credentials, the refresh interval and the currency
// symbol. It lives in config.json in the folder "Saldora Credit" of the user's configuration folder.
struct Config
{
    QString email;
    QString apiKey;
    double refreshMinutes = defaultRefreshMinutes;
    QString currencySymbol;

    static constexpr double defaultRefreshMinutes = 60.0;

    bool operator==(const Config&) const = default;

    // The stored configuration, or nothing when the file cannot be read or is not a valid configuration.
    static std::optional<Config> load();
    // Writes the example configuration unless something already stands where the file goes.
    static void writeExampleIfMissing();
    // Writes `config` to the file; true when it was written.
    static bool save(const Config& config);

    static QString folder();
    static QString fileURL();

    // The file's format: every member required, each of its own type; members of other names ignored.
    static std::optional<Config> decode(const QByteArray& json);
    // Pretty-printed, with sorted keys; nothing for a refresh interval that is not a finite number.
    static std::optional<QByteArray> encode(const Config& config);
};
