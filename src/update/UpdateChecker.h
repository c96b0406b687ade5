#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace platform {
class JsonObject;
struct AlertSpec;
} // namespace platform

// The application's single update service: reads the release manifest, judges it, and offers a newer
// release to the user. One manifest check runs at a time.
class UpdateChecker : public QObject
{
    Q_OBJECT
public:
    // One release as the manifest describes it.
    struct Release
    {
        QString version; // dotted numbers such as 1.4.2
        qint64 build = 0;
        QUrl url;                      // where the disk image is downloaded from
        std::optional<QString> sha256; // hexadecimal, any letter case
        std::optional<qint64> size;    // in bytes
        std::optional<QString> notes;

        bool operator==(const Release&) const = default;

        // The manifest's object: `version`, `build` and `url` required, each of its own JSON type, `build`
        // and `size` JSON integers, `url` a URL; `sha256`, `size` and `notes` absent when missing or null.
        // Other members are ignored. Nothing when any rule is broken.
        static std::optional<Release> decode(const platform::JsonObject& manifest);
    };

    // What one check found.
    struct Outcome
    {
        enum class Kind { available, failed, upToDate };

        Kind kind = Kind::upToDate;
        std::optional<Release> release; // for `available`: the newer release
        QString message;                // for `failed`: a sentence for the user

        static Outcome available(const Release& release) { return {Kind::available, release, {}}; }
        static Outcome failed(const QString& message) { return {Kind::failed, std::nullopt, message}; }
        static Outcome upToDate() { return {}; }

        bool operator==(const Outcome&) const = default;
    };

    static UpdateChecker& shared();

    // The check made at launch; returns at once. It shows nothing but the offer of a release that the
    // user has not chosen to ignore.
    void checkAtLaunch();
    // The check asked for by the user; returns at once. It always ends in an alert. While an update alert
    // or the download's window is open, it brings that window to the front and starts nothing.
    void checkManually();

    // Whether a manifest check is running.
    bool inFlight() const { return m_inFlight; }

    // The built-in manifest location.
    static QUrl releaseManifestURL();
    // The manifest location for a check starting now: the user default `UpdateManifestURL` when it holds
    // a URL, else the built-in one.
    static QUrl manifestURL();

    // Judges a finished manifest request from what it delivered: the body, the HTTP status when the reply
    // was an HTTP one, and the description of a transfer failure. Safe from any thread.
    static Outcome evaluate(const std::optional<QByteArray>& data, std::optional<int> status,
                            const std::optional<QString>& error);

    // Whether `version`/`build` is strictly newer than `thanVersion`/`thanBuild`: the dotted versions
    // compare number by number, and only equal versions leave it to the builds.
    static bool isNewer(const QString& version, qint64 build, const QString& thanVersion, qint64 thanBuild);
    // Whether `release` is strictly newer than the running application.
    static bool isNewer(const Release& release);

private:
    UpdateChecker() = default;

    void check(std::function<void(const Outcome&)> completion);
    void offer(const Release& release, bool allowSkip);
    void inform(const QString& title, const QString& text);
    // Runs an update alert modally and answers with the button pressed.
    int runAlert(platform::AlertSpec alert);
    // Whether an update alert or the download's window is open.
    bool isUpdateWindowOpen() const;
    // Raises the open update alert or the download's window; false when none is open.
    bool bringUpdateWindowToFront();
    // Downloads, verifies and places `release`, with its progress window.
    void download(const Release& release);

    bool m_inFlight = false;
};
