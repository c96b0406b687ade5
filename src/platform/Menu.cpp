#include "platform/Menu.h"

namespace platform {

// A separator is an untitled item whose trigger() never runs an action.
MenuItem* MenuItem::separator(QObject* parent)
{
    auto* item = new MenuItem(QString(), parent);
    item->m_separator = true;
    return item;
}

MenuItem::MenuItem(const QString& title, QObject* parent) : QObject(parent), m_title(title) {}

void MenuItem::setTitle(const QString& title)
{
    // Setters emit changed only on a real change, so an unchanged value does not refresh
    // presenters.
    if (title == m_title)
        return;
    m_title = title;
    emit changed();
}

void MenuItem::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    emit changed();
}

void MenuItem::trigger()
{
    if (m_enabled && !m_separator && m_action)
        m_action();
}

void Menu::addItem(MenuItem* item)
{
    // An item without a parent becomes owned by the menu; one with a parent keeps its owner.
    if (!item->parent())
        item->setParent(this);
    m_items.append(item);
    // Each item's changed is relayed with the item itself, so a presenter can update just that
    // entry.
    connect(item, &MenuItem::changed, this, [this, item] { emit itemChanged(item); });
}

MenuItem* Menu::itemWithTitle(const QString& title) const
{
    for (MenuItem* item : m_items)
        if (item->title() == title)
            return item;
    return nullptr;
}

} // namespace platform
