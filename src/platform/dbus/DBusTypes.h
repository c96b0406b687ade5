#pragma once

#include <QByteArray>
#include <QDBusArgument>
#include <QDBusVariant>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace platform::dbus {

// StatusNotifierItem: one icon image, ARGB32 in network byte order: (iiay).
struct IconPixmap
{
    int width = 0;
    int height = 0;
    QByteArray argb;
};
using IconPixmapList = QList<IconPixmap>;

// StatusNotifierItem tool tip: (sa(iiay)ss).
struct ToolTip
{
    QString iconName;
    IconPixmapList iconPixmaps;
    QString title;
    QString text;
};

// dbusmenu layout node: (ia{sv}av), the children wrapped in variants.
struct MenuLayoutItem
{
    int id = 0;
    QVariantMap properties;
    QList<MenuLayoutItem> children;
};

// dbusmenu properties of one item: (ia{sv}).
struct MenuItemProperties
{
    int id = 0;
    QVariantMap properties;
};
using MenuItemPropertiesList = QList<MenuItemProperties>;

// dbusmenu names of removed properties of one item: (ias).
struct MenuItemPropertyNames
{
    int id = 0;
    QStringList names;
};
using MenuItemPropertyNamesList = QList<MenuItemPropertyNames>;

// dbusmenu event: (isvu).
struct MenuEvent
{
    int id = 0;
    QString eventId;
    QDBusVariant data;
    uint timestamp = 0;
};
using MenuEventList = QList<MenuEvent>;

using MenuShortcut = QList<QStringList>; // aas

// Registers the types with QtDBus, list aliases included (without them QtDBus silently drops the methods
// and signals that use them). Safe to call more than once.
void registerTypes();

QDBusArgument& operator<<(QDBusArgument& argument, const IconPixmap& value);
const QDBusArgument& operator>>(const QDBusArgument& argument, IconPixmap& value);
QDBusArgument& operator<<(QDBusArgument& argument, const ToolTip& value);
const QDBusArgument& operator>>(const QDBusArgument& argument, ToolTip& value);
QDBusArgument& operator<<(QDBusArgument& argument, const MenuLayoutItem& value);
const QDBusArgument& operator>>(const QDBusArgument& argument, MenuLayoutItem& value);
QDBusArgument& operator<<(QDBusArgument& argument, const MenuItemProperties& value);
const QDBusArgument& operator>>(const QDBusArgument& argument, MenuItemProperties& value);
QDBusArgument& operator<<(QDBusArgument& argument, const MenuItemPropertyNames& value);
const QDBusArgument& operator>>(const QDBusArgument& argument, MenuItemPropertyNames& value);
QDBusArgument& operator<<(QDBusArgument& argument, const MenuEvent& value);
const QDBusArgument& operator>>(const QDBusArgument& argument, MenuEvent& value);

} // namespace platform::dbus

Q_DECLARE_METATYPE(platform::dbus::IconPixmap)
Q_DECLARE_METATYPE(platform::dbus::ToolTip)
Q_DECLARE_METATYPE(platform::dbus::MenuLayoutItem)
Q_DECLARE_METATYPE(platform::dbus::MenuItemProperties)
Q_DECLARE_METATYPE(platform::dbus::MenuItemPropertyNames)
Q_DECLARE_METATYPE(platform::dbus::MenuEvent)
