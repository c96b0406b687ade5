/*
 * Keeps the panel's credit display current. At launch it loads the configuration, builds the
 * status item and its menu, starts the repeating timer and makes a first request. Each refresh,
 * whether from the timer, the menu or a saved configuration, sends a Basic-authenticated GET to
 * the credit endpoint, and showReply turns the reply into the panel title and three disabled menu
 * lines. Titles and line texts are changed through mainAsync, and the tool tip is rebuilt whenever
 * a line's text changes. Callbacks held by the timer and the settings window reach the delegate
 * through a QPointer, so they do nothing once it is gone.
 */
#include "app/AppDelegate.h"

#include "about/AboutWindow.h"
#include "app/CreditEndpoint.h"
#include "config/CreditResponse.h"
#include "config/SettingsWindowController.h"
#include "platform/Application.h"
#include "platform/Http.h"
#include "platform/MainQueue.h"
#include "platform/Menu.h"
#include "platform/NumberFormat.h"
#include "platform/RepeatingTimer.h"
#include "platform/Resources.h"
#include "platform/StatusItem.h"
#include "update/UpdateChecker.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTime>

using platform::MenuItem;

namespace {

// Shown as the panel title in place of the credit when the configuration, the network or the
// reply's decoding fails.
const QString configTitle = QStringLiteral("⚠︎ Config");
const QString networkTitle = QStringLiteral("⚠︎ Rete");
const QString errorTitle = QStringLiteral("⚠︎ Errore");

constexpr double requestTimeoutSeconds = 20;
constexpr int launchUpdateCheckDelayMs = 3000;

QString timeFormatter()
{
    return QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
}

} // namespace

AppDelegate::AppDelegate()
    : m_creditItem(new MenuItem(QStringLiteral("—"), this)),
      m_accurateItem(new MenuItem(QStringLiteral("—"), this)),
      m_updatedItem(new MenuItem(QStringLiteral("Mai aggiornato"), this))
{
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching()
{
    // The example is written only when no file exists, before load reads it; load can still give
    // no configuration, which refresh reports as missing.
    Config::writeExampleIfMissing();
    m_config = Config::load();

    m_statusItem = std::make_unique<platform::StatusItem>();
    m_statusItem->setIcon(menuBarIcon());
    m_statusItem->setTitle(QStringLiteral("Credito…"));

    m_menu = new platform::Menu(this);
    // The three information lines only display text and run no action.
    m_creditItem->setEnabled(false);
    m_accurateItem->setEnabled(false);
    m_updatedItem->setEnabled(false);
    // Builds an enabled item that calls the given member of this delegate; the default empty key
    // sequence gives it no shortcut.
    auto command = [this](const QString& title, void (AppDelegate::*action)(), const QKeySequence& key = {}) {
        auto* item = new MenuItem(title, m_menu);
        item->setAction([this, action] { (this->*action)(); });
        item->setShortcut(key);
        return item;
    };
    m_menu->addItem(m_creditItem);
    m_menu->addItem(m_accurateItem);
    m_menu->addItem(m_updatedItem);
    m_menu->addItem(MenuItem::separator());
    m_menu->addItem(command(QStringLiteral("Aggiorna ora"), &AppDelegate::refreshNow, QKeySequence(QStringLiteral("Ctrl+R"))));
    m_menu->addItem(command(QStringLiteral("Impostazioni…"), &AppDelegate::openConfig, QKeySequence(QStringLiteral("Ctrl+,"))));
    m_menu->addItem(MenuItem::separator());
    m_menu->addItem(command(QStringLiteral("Informazioni su Saldora Credit"), &AppDelegate::showAbout));
    m_menu->addItem(command(QStringLiteral("Controlla aggiornamenti…"), &AppDelegate::checkForUpdates));
    m_menu->addItem(MenuItem::separator());
    m_menu->addItem(command(QStringLiteral("Esci"), &AppDelegate::quit, QKeySequence(QStringLiteral("Ctrl+Q"))));
    m_statusItem->setMenu(m_menu);
    // Panels that show no label show the title and the three lines as a tool tip.
    for (MenuItem* line : {m_creditItem, m_accurateItem, m_updatedItem})
        connect(line, &MenuItem::changed, this, &AppDelegate::updateToolTip);
    // Sets the tool tip from the initial texts, before any line has changed.
    updateToolTip();

    // The timer is set up first, but refresh is also called directly, so the first request goes
    // out at launch rather than one interval later.
    scheduleTimer();
    refresh();

    platform::mainAfter(QCoreApplication::instance(), launchUpdateCheckDelayMs, [] { UpdateChecker::shared().checkAtLaunch(); });
}

void AppDelegate::refreshNow()
{
    refresh();
}

void AppDelegate::openConfig()
{
    platform::Application::setActivationPolicy(platform::ActivationPolicy::regular);
    // The controller is created once and reused; onSave is replaced on each open, holding a weak
    // pointer so that a save after the delegate is gone does nothing.
    if (!m_settingsController)
        m_settingsController = new SettingsWindowController(this);
    QPointer<AppDelegate> weakSelf(this);
    m_settingsController->onSave = [weakSelf](const Config& newConfig) {
        if (weakSelf)
            weakSelf->configurationSaved(newConfig);
    };
    // The window receives the current configuration, which may be empty.
    m_settingsController->present(m_config);
}

void AppDelegate::configurationSaved(const Config& newConfig)
{
    // The timer is rebuilt because its interval comes from the configuration, and a refresh is
    // made at once with the new credentials.
    m_config = newConfig;
    scheduleTimer();
    refresh();
}

void AppDelegate::showAbout()
{
    AboutWindowController::shared().show();
}

void AppDelegate::checkForUpdates()
{
    UpdateChecker::shared().checkManually();
}

void AppDelegate::quit()
{
    platform::Application::terminate();
}

void AppDelegate::setTitle(const QString& title)
{
    // m_statusItem is checked because it is created only in applicationDidFinishLaunching, and a
    // title may be asked for before then.
    platform::mainAsync(this, [this, title] {
        if (m_statusItem)
            m_statusItem->setTitle(title);
    });
}

QIcon AppDelegate::menuBarIcon()
{
    const std::optional<QString> path = platform::resourcePath(QStringLiteral("menubar"), QStringLiteral("png"));
    // A missing or unreadable resource gives a null icon.
    if (!path)
        return {};
    QIcon icon(*path);
    if (icon.isNull())
        return {};
    // 18 × 18, with the double-size drawing for dense screens and panels that ask for larger icons.
    if (const std::optional<QString> large = platform::resourcePath(QStringLiteral("menubar@2x"), QStringLiteral("png")))
        icon.addFile(*large);
    // Drawn in the panel's own colour, like the panel's other symbolic icons.
    icon.setIsMask(true);
    return icon;
}

void AppDelegate::updateToolTip()
{
    m_statusItem->setToolTip(m_creditItem->title() + u'\n' + m_accurateItem->title() + u'\n' + m_updatedItem->title());
}

void AppDelegate::scheduleTimer()
{
    // Releases any previous timer before building one with the current interval.
    m_timer.reset();
    // Without a configuration the default minutes apply; e.g. 0.5 or NaN becomes 1 minute, 60
    // seconds, and 2.5 becomes 150 seconds.
    const double minutes = m_config ? m_config->refreshMinutes : Config::defaultRefreshMinutes;
    // At least one minute; fractions count; a value that is not a number counts as too small.
    const double interval = (minutes >= 1 ? minutes : 1) * 60;
    QPointer<AppDelegate> weakSelf(this);
    m_timer = std::make_unique<platform::RepeatingTimer>(interval, [weakSelf] {
        if (weakSelf)
            weakSelf->refresh();
    });
}

void AppDelegate::refresh()
{
    // No configuration, or an empty key or email, sends no request and shows the configuration
    // prompt instead.
    if (!m_config || m_config->apiKey.isEmpty() || m_config->email.isEmpty()) {
        showMissingConfiguration();
        return;
    }
    const QByteArray credentials = (m_config->email + u':' + m_config->apiKey).toUtf8().toBase64();
    platform::HttpRequest request;
    request.url = creditEndpoint();
    request.headers = {{"Authorization", "Basic " + credentials}};
    request.timeoutSeconds = requestTimeoutSeconds;
    request.sameOriginRedirectsOnly = true;
    // A copy goes into the callback, so the reply is formatted with the currency symbol in force
    // when the request was sent, even if a save replaces m_config meanwhile.
    const Config requestConfig = *m_config;
    platform::Http::get(request, this,
                        [this, requestConfig](const platform::HttpReply& reply) { showReply(reply, requestConfig); });
}

void AppDelegate::showMissingConfiguration()
{
    setTitle(configTitle);
    // Only the first two lines change; the time line keeps its last value.
    platform::mainAsync(this, [this] {
        m_creditItem->setTitle(QStringLiteral("Configurazione mancante"));
        m_accurateItem->setTitle(QStringLiteral("Apri \"Impostazioni…\" e inserisci le credenziali"));
    });
}

void AppDelegate::showReply(const platform::HttpReply& reply, const Config& requestConfig)
{
    // A transport error shows its message on the credit line; the other two lines keep their
    // previous text.
    if (reply.error) {
        setTitle(networkTitle);
        platform::mainAsync(this, [this, text = QStringLiteral("Errore: ") + *reply.error] {
            m_creditItem->setTitle(text);
        });
        return;
    }
    // A missing body, a body that does not decode, and a decoded reply whose success is false all
    // count as invalid.
    const std::optional<CreditResponse> response = reply.body ? CreditResponse::decode(*reply.body) : std::nullopt;
    if (!response || !response->success) {
        setTitle(errorTitle);
        platform::mainAsync(this, [this] { m_creditItem->setTitle(QStringLiteral("Risposta non valida")); });
        return;
    }
    const QString symbol = requestConfig.currencySymbol;
    // Two decimals for the panel and the credit line, five for the precise line, all with the same
    // symbol.
    const QString credit = platform::formatFixed(response->data.credit, 2);
    const QString accurate = platform::formatFixed(response->data.accurate_credit, 5);
    setTitle(symbol + credit);
    platform::mainAsync(this, [this, symbol, credit, accurate] {
        m_creditItem->setTitle(QStringLiteral("Credito: ") + symbol + credit);
        m_accurateItem->setTitle(QStringLiteral("Preciso: ") + symbol + accurate);
        // The time is read when the queued call runs, as HH:mm:ss.
        m_updatedItem->setTitle(QStringLiteral("Aggiornato: ") + timeFormatter());
    });
}
