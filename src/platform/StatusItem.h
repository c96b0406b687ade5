#pragma once

#include <QDBusConnection>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace platform {

class Menu;

namespace dbus {
class DBusMenuExporter;
class StatusNotifierItem;
} // namespace dbus

// The application's item in the desktop panel: an icon with a text beside it and a menu that opens on a
// click. Title, icon, tool tip and menu can change at any time; every change reaches the panel at once.
//
// It is a StatusNotifierItem on the session bus, whose label shows the title, registered with the panel's
// StatusNotifierWatcher whenever one is (or comes) on the bus. While no watcher is there, an ordinary tray
// icon stands in, with the same menu and the title in its tool tip; with no tray either, the item waits
// for a watcher. Nothing here ever waits on the bus.
class StatusItem : public QObject
{
    Q_OBJECT
public:
    enum class Presentation { none, statusNotifier, systemTray };

    explicit StatusItem(QObject* parent = nullptr);
    ~StatusItem() override;

    QString title() const { return m_title; }
    void setTitle(const QString& title);

    // Text shown under the title where the panel shows tool tips.
    QString toolTip() const { return m_toolTip; }
    void setToolTip(const QString& text);

    QIcon icon() const { return m_icon; }
    void setIcon(const QIcon& icon);

    Menu* menu() const { return m_menu; }
    void setMenu(Menu* menu);

    Presentation presentation() const { return m_presentation; }
    // The well-known bus name of the StatusNotifierItem, empty without a session bus.
    QString busName() const { return m_busName; }
    // The connection's unique name, which the item registers with the watcher.
    QString uniqueBusName() const { return m_bus.baseService(); }

signals:
    void titleChanged(const QString& title);
    void presentationChanged(platform::StatusItem::Presentation presentation);

private:
    void startOnBus();
    void lookForWatcher();
    void registerWithWatcher();
    void onWatcherOwnerChanged(const QString& newOwner);
    void useStatusNotifier();
    void useFallback();
    void setPresentation(Presentation presentation);
    void updateToolTips();
    void updateNotifierIcon();

    QString m_title;
    QString m_toolTip;
    QIcon m_icon;
    QPointer<Menu> m_menu;
    Presentation m_presentation = Presentation::none;

    QDBusConnection m_bus;
    QString m_busName;
    bool m_nameSettled = false;
    std::unique_ptr<dbus::StatusNotifierItem> m_notifier;
    std::unique_ptr<dbus::DBusMenuExporter> m_menuExporter;

    std::unique_ptr<QSystemTrayIcon> m_tray;
    std::unique_ptr<QMenu> m_trayMenu;
};

// A QMenu that mirrors a Menu: same entries, titles, enabled states and shortcuts, kept current.
std::unique_ptr<QMenu> mirrorMenu(Menu& menu);

} // namespace platform
