#include "update/UpdateChecker.h"

#include "config/AppInfo.h"
#include "platform/Alert.h"
#include "platform/Http.h"
#include "platform/MainQueue.h"
#include "platform/Resources.h"
#include "platform/UserDefaults.h"
#include "update/DownloadProgressWindow.h"
#include "update/UpdateDownload.h"

#include <QDialog>

namespace {

const QString skippedVersionKey = QStringLiteral("skippedUpdateVersion");
constexpr double manifestTimeoutSeconds = 15;

// The running application's version and build, as "1.4.2 (27)".
QString versionAndBuild()
{
    return AppInfo::version() + QStringLiteral(" (") + QString::number(AppInfo::build()) + u')';
}

QByteArray userAgent()
{
    return (QStringLiteral("Saldora-Credit/") + versionAndBuild()).toUtf8();
}

} // namespace

UpdateChecker& UpdateChecker::shared()
{
    static UpdateChecker instance;
    return instance;
}

void UpdateChecker::checkAtLaunch()
{
    // Someone is already dealing with an update: a second conversation would only get in the way.
    if (isUpdateWindowOpen())
        return;
    check([this](const Outcome& outcome) {
        if (outcome.kind != Outcome::Kind::available)
            return; // failures and "up to date" stay unspoken at launch
        const std::optional<QString> skipped = platform::UserDefaults::string(skippedVersionKey);
        if (skipped && *skipped == outcome.release->version)
            return;
        offer(*outcome.release, true);
    });
}

void UpdateChecker::checkManually()
{
    if (bringUpdateWindowToFront())
        return;
    check([this](const Outcome& outcome) {
        switch (outcome.kind) {
        case Outcome::Kind::available:
            // Asking explicitly forgets an earlier choice to ignore a version.
            platform::UserDefaults::remove(skippedVersionKey);
            offer(*outcome.release, false);
            break;
        case Outcome::Kind::failed:
            inform(QStringLiteral("Impossibile controllare gli aggiornamenti"), outcome.message);
            break;
        case Outcome::Kind::upToDate:
            inform(QStringLiteral("Sei aggiornato"),
                   AppInfo::name() + u' ' + versionAndBuild() + QStringLiteral(" è l'ultima versione."));
            break;
        }
    });
}

void UpdateChecker::check(std::function<void(const Outcome&)> completion)
{
    if (m_inFlight)
        return; // one check at a time: this one is dropped without a word
    m_inFlight = true;

    platform::HttpRequest request;
    request.url = manifestURL();
    request.headers = {{"User-Agent", userAgent()}};
    request.timeoutSeconds = manifestTimeoutSeconds;
    request.reloadIgnoringCaches = true;
    platform::Http::get(request, this, [this, completion](const platform::HttpReply& reply) {
        const Outcome outcome = evaluate(reply.body, reply.status, reply.error);
        platform::mainAsync(this, [this, outcome, completion] {
            m_inFlight = false;
            completion(outcome);
        });
    });
}

void UpdateChecker::offer(const Release& release, bool allowSkip)
{
    platform::AlertSpec alert;
    alert.messageText = QStringLiteral("È disponibile ") + AppInfo::name() + u' ' + release.version;
    alert.informativeText = QStringLiteral("Hai la ") + versionAndBuild()
                            + QStringLiteral(". La nuova versione verrà salvata nella cartella Download.");
    if (release.notes && !release.notes->isEmpty())
        alert.informativeText += QStringLiteral("\n\n") + *release.notes;
    alert.buttons = {QStringLiteral("Scarica"), QStringLiteral("Più tardi")};
    if (allowSkip)
        alert.buttons.append(QStringLiteral("Ignora questa versione"));

    switch (runAlert(alert)) {
    case platform::Alert::firstButton:
        download(release);
        break;
    case platform::Alert::thirdButton:
        platform::UserDefaults::setString(skippedVersionKey, release.version);
        break;
    default:
        break; // "Più tardi", or the alert closed without an answer
    }
}

void UpdateChecker::inform(const QString& title, const QString& text)
{
    platform::AlertSpec alert;
    alert.messageText = title;
    alert.informativeText = text;
    runAlert(alert);
}

int UpdateChecker::runAlert(platform::AlertSpec alert)
{
    alert.icon = platform::applicationIcon();
    // The application has no window of its own to come forward with: the alert stands above the others.
    alert.openedByItself = true;
    return platform::Alert::runModal(alert);
}

bool UpdateChecker::isUpdateWindowOpen() const
{
    // Update alerts are the application's only application-modal alerts.
    return platform::Alert::isRunning() || UpdateDownload::shared().isDownloading();
}

bool UpdateChecker::bringUpdateWindowToFront()
{
    if (platform::Alert::bringRunningToFront())
        return true;
    if (DownloadProgressWindow* progress = UpdateDownload::shared().progress()) {
        progress->window()->raise();
        progress->window()->activateWindow();
        return true;
    }
    return UpdateDownload::shared().isDownloading();
}

void UpdateChecker::download(const Release& release)
{
    // A second start while a download runs is ignored there.
    UpdateDownload::shared().download(
        {.version = release.version, .url = release.url, .sha256 = release.sha256, .size = release.size});
}
