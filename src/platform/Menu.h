#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

namespace platform {

// One entry of the status item's menu: a titled command or a separator. Titles and the enabled state
// can change while the menu is shown; `changed` tells the presenters.
class MenuItem : public QObject
{
    Q_OBJECT
public:
    static MenuItem* separator(QObject* parent = nullptr);
    explicit MenuItem(const QString& title, QObject* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    bool isSeparator() const { return m_separator; }

    // Ctrl plus this key; empty for none.
    QKeySequence shortcut() const { return m_shortcut; }
    void setShortcut(const QKeySequence& shortcut) { m_shortcut = shortcut; }

    bool hasAction() const { return bool(m_action); }
    void setAction(std::function<void()> action) { m_action = std::move(action); }
    // Runs the action, if the item is enabled and has one.
    void trigger();

signals:
    void changed();

private:
    QString m_title;
    bool m_enabled = true;
    bool m_separator = false;
    QKeySequence m_shortcut;
    std::function<void()> m_action;
};

class Menu : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    void addItem(MenuItem* item);
    const QList<MenuItem*>& items() const { return m_items; }
    // The first item with this title, or none.
    MenuItem* itemWithTitle(const QString& title) const;

signals:
    void itemChanged(platform::MenuItem* item);

private:
    QList<MenuItem*> m_items;
};

} // namespace platform
