#pragma once

#include "platform/dbus/DBusTypes.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QObject>
#include <QPointer>

namespace platform {
class Menu;
class MenuItem;
} // namespace platform

namespace platform::dbus {

class DBusMenuAdaptor;

// Publishes a Menu on the bus as com.canonical.dbusmenu, so that a panel can draw it and send clicks
// back. Item ids are the entries' positions, counted from 1 (0 is the root), and never change.
class DBusMenuExporter : public QObject
{
    Q_OBJECT
public:
    static inline const QString objectPath = QStringLiteral("/MenuBar");

    DBusMenuExporter(const QDBusConnection& bus, QObject* parent = nullptr);

    bool exportObject();
    void setMenu(Menu* menu);

    uint revision() const { return m_revision; }
    MenuLayoutItem layout(int parentId, int depth, const QStringList& propertyNames) const;
    MenuItemPropertiesList groupProperties(const QList<int>& ids, const QStringList& propertyNames) const;
    QVariant property(int id, const QString& name) const;
    // Runs the entry's action for a "clicked" event, after the caller has had its answer. False for an
    // id that names no entry.
    bool event(int id, const QString& eventId);
    bool hasItem(int id) const;

private:
    MenuItem* itemWithId(int id) const;
    QVariantMap propertiesOf(int id) const;
    void onItemChanged(MenuItem* item);

    QDBusConnection m_bus;
    DBusMenuAdaptor* m_adaptor;
    QPointer<Menu> m_menu;
    uint m_revision = 1;
};

class DBusMenuAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ version)
    Q_PROPERTY(QString TextDirection READ textDirection)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(QStringList IconThemePath READ iconThemePath)
public:
    explicit DBusMenuAdaptor(DBusMenuExporter* exporter);

    uint version() const { return 3; }
    QString textDirection() const { return QStringLiteral("ltr"); }
    QString status() const { return QStringLiteral("normal"); }
    QStringList iconThemePath() const { return {}; }

public slots:
    uint GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                   platform::dbus::MenuLayoutItem& layout);
    platform::dbus::MenuItemPropertiesList GetGroupProperties(const QList<int>& ids, const QStringList& propertyNames);
    QDBusVariant GetProperty(int id, const QString& name);
    void Event(int id, const QString& eventId, const QDBusVariant& data, uint timestamp);
    QList<int> EventGroup(const platform::dbus::MenuEventList& events);
    bool AboutToShow(int id);
    QList<int> AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors);

signals:
    void ItemsPropertiesUpdated(const platform::dbus::MenuItemPropertiesList& updatedProps,
                                const platform::dbus::MenuItemPropertyNamesList& removedProps);
    void LayoutUpdated(uint revision, int parent);
    void ItemActivationRequested(int id, uint timestamp);

private:
    DBusMenuExporter* m_exporter;
};

} // namespace platform::dbus
