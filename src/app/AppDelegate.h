#pragma once

#include "config/Config.h"

#include <QIcon>
#include <QObject>

#include <memory>
#include <optional>

class SettingsWindowController;

namespace platform {
struct HttpReply;
class Menu;
class MenuItem;
class RepeatingTimer;
class StatusItem;
} // namespace platform

// The application's controller: owns the status item, its menu, the refresh timer and the current
// configuration, and keeps the credit shown in the panel current.
class AppDelegate : public QObject
{
    Q_OBJECT
public:
    AppDelegate();
    ~AppDelegate() override;

    void applicationDidFinishLaunching();

    // Menu commands.
    void refreshNow();
    void openConfig();
    void showAbout();
    void checkForUpdates();
    void quit();

    // Shows `title` in the panel, after the titles asked for before it.
    void setTitle(const QString& title);
    static QIcon menuBarIcon();

    // What the settings window does once it has saved a new configuration.
    void configurationSaved(const Config& newConfig);

    // Read-only views for the panel and for tests.
    platform::StatusItem* statusItem() const { return m_statusItem.get(); }
    platform::RepeatingTimer* timer() const { return m_timer.get(); }
    const std::optional<Config>& config() const { return m_config; }
    platform::MenuItem* creditItem() const { return m_creditItem; }
    platform::MenuItem* accurateItem() const { return m_accurateItem; }
    platform::MenuItem* updatedItem() const { return m_updatedItem; }

private:
    void scheduleTimer();
    void refresh();
    void showMissingConfiguration();
    void updateToolTip();
    void showReply(const platform::HttpReply& reply, const Config& requestConfig);

    std::unique_ptr<platform::StatusItem> m_statusItem;
    std::unique_ptr<platform::RepeatingTimer> m_timer;
    std::optional<Config> m_config;
    SettingsWindowController* m_settingsController = nullptr;
    platform::MenuItem* m_creditItem;
    platform::MenuItem* m_accurateItem;
    platform::MenuItem* m_updatedItem;
    platform::Menu* m_menu = nullptr;
};
