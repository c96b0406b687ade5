#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace platform {

class Menu;

// The application's item in the desktop panel: an icon with a text beside it and a menu that opens on a
// click. Title, icon and menu can change at any time; every change reaches the panel at once.
class StatusItem : public QObject
{
    Q_OBJECT
public:
    explicit StatusItem(QObject* parent = nullptr);
    ~StatusItem() override;

    QString title() const { return m_title; }
    void setTitle(const QString& title);

    QIcon icon() const { return m_icon; }
    void setIcon(const QIcon& icon);

    Menu* menu() const { return m_menu; }
    void setMenu(Menu* menu);

signals:
    void titleChanged(const QString& title);
    void iconChanged();
    void menuChanged();

private:
    void showInTray();

    QString m_title;
    QIcon m_icon;
    QPointer<Menu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_tray;
    std::unique_ptr<QMenu> m_trayMenu;
};

// A QMenu that mirrors a Menu: same entries, titles, enabled states and shortcuts, kept current.
std::unique_ptr<QMenu> mirrorMenu(Menu& menu);

} // namespace platform
