#include "platform/StatusItem.h"

#include "platform/Menu.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>

namespace platform {

StatusItem::StatusItem(QObject* parent) : QObject(parent)
{
    showInTray();
}

StatusItem::~StatusItem() = default;

void StatusItem::setTitle(const QString& title)
{
    m_title = title;
    if (m_tray)
        m_tray->setToolTip(title);
    emit titleChanged(title);
}

void StatusItem::setIcon(const QIcon& icon)
{
    m_icon = icon;
    if (m_tray)
        m_tray->setIcon(icon);
    emit iconChanged();
}

void StatusItem::setMenu(Menu* menu)
{
    m_menu = menu;
    if (m_tray) {
        m_trayMenu = menu ? mirrorMenu(*menu) : nullptr;
        m_tray->setContextMenu(m_trayMenu.get());
    }
    emit menuChanged();
}

void StatusItem::showInTray()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_tray = std::make_unique<QSystemTrayIcon>();
    m_tray->setIcon(m_icon);
    m_tray->setToolTip(m_title);
    connect(m_tray.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger && m_trayMenu)
            m_trayMenu->popup(QCursor::pos());
    });
    m_tray->show();
}

std::unique_ptr<QMenu> mirrorMenu(Menu& menu)
{
    auto qmenu = std::make_unique<QMenu>();
    for (MenuItem* item : menu.items()) {
        if (item->isSeparator()) {
            qmenu->addSeparator();
            continue;
        }
        QAction* action = qmenu->addAction(item->title());
        action->setEnabled(item->isEnabled());
        action->setShortcut(item->shortcut());
        QObject::connect(action, &QAction::triggered, item, [item] { item->trigger(); });
        QObject::connect(item, &MenuItem::changed, action, [item, action] {
            action->setText(item->title());
            action->setEnabled(item->isEnabled());
        });
    }
    return qmenu;
}

} // namespace platform
