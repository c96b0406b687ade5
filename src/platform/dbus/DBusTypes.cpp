/*
 * Registers the D-Bus structures with QtDBus and converts each one to and from a QDBusArgument
 * field by field, in the order of its D-Bus signature. Every operator>> reads the fields in the
 * same order its operator<< writes them, so the two must change together or the other side of the
 * bus reads garbage. The list aliases and MenuShortcut get no operators of their own: QtDBus
 * handles a QList through the operators of its element type. MenuLayoutItem is recursive, so its
 * operators call themselves once per child, through a variant.
 */
#include "platform/dbus/DBusTypes.h"

#include <QDBusMetaType>

namespace platform::dbus {

void registerTypes()
{
    // A function-local static is initialised exactly once, even with concurrent callers, so every
    // later call skips the registrations.
    static const bool registered = [] {
        qDBusRegisterMetaType<IconPixmap>();
        qDBusRegisterMetaType<IconPixmapList>();
        qDBusRegisterMetaType<ToolTip>();
        qDBusRegisterMetaType<MenuLayoutItem>();
        qDBusRegisterMetaType<MenuItemProperties>();
        qDBusRegisterMetaType<MenuItemPropertiesList>();
        qDBusRegisterMetaType<MenuItemPropertyNames>();
        qDBusRegisterMetaType<MenuItemPropertyNamesList>();
        qDBusRegisterMetaType<MenuEvent>();
        qDBusRegisterMetaType<MenuEventList>();
        qDBusRegisterMetaType<MenuShortcut>();
        // The names used in slot and signal signatures.
        qRegisterMetaType<IconPixmapList>("platform::dbus::IconPixmapList");
        qRegisterMetaType<MenuItemPropertiesList>("platform::dbus::MenuItemPropertiesList");
        qRegisterMetaType<MenuItemPropertyNamesList>("platform::dbus::MenuItemPropertyNamesList");
        qRegisterMetaType<MenuEventList>("platform::dbus::MenuEventList");
        return true;
    }();
    // The flag exists only to trigger the lambda; this silences the unused-variable warning.
    Q_UNUSED(registered);
}

QDBusArgument& operator<<(QDBusArgument& argument, const IconPixmap& value)
{
    argument.beginStructure();
    // Two ints and a QByteArray give the (iiay) layout.
    argument << value.width << value.height << value.argb;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, IconPixmap& value)
{
    argument.beginStructure();
    argument >> value.width >> value.height >> value.argb;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const ToolTip& value)
{
    argument.beginStructure();
    // The pixmap list goes through the IconPixmap operators, one (iiay) structure per image.
    argument << value.iconName << value.iconPixmaps << value.title << value.text;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, ToolTip& value)
{
    argument.beginStructure();
    argument >> value.iconName >> value.iconPixmaps >> value.title >> value.text;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const MenuLayoutItem& value)
{
    argument.beginStructure();
    argument << value.id << value.properties;
    // Naming the element type up front keeps the signature av even when there are no children.
    argument.beginArray(qMetaTypeId<QDBusVariant>());
    for (const MenuLayoutItem& child : value.children)
        argument << QDBusVariant(QVariant::fromValue(child));
    argument.endArray();
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, MenuLayoutItem& value)
{
    argument.beginStructure();
    argument >> value.id >> value.properties;
    argument.beginArray();
    // Cleared first, so that reading into a value that already holds children does not append to
    // them.
    value.children.clear();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        // qdbus_cast unpacks the QDBusArgument inside the variant through this same operator, one
        // level deeper.
        value.children.append(qdbus_cast<MenuLayoutItem>(child.variant()));
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const MenuItemProperties& value)
{
    argument.beginStructure();
    argument << value.id << value.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, MenuItemProperties& value)
{
    argument.beginStructure();
    argument >> value.id >> value.properties;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const MenuItemPropertyNames& value)
{
    argument.beginStructure();
    argument << value.id << value.names;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, MenuItemPropertyNames& value)
{
    argument.beginStructure();
    argument >> value.id >> value.names;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const MenuEvent& value)
{
    argument.beginStructure();
    // data is the v field and timestamp the u field of (isvu).
    argument << value.id << value.eventId << value.data << value.timestamp;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, MenuEvent& value)
{
    argument.beginStructure();
    argument >> value.id >> value.eventId >> value.data >> value.timestamp;
    argument.endStructure();
    return argument;
}

} // namespace platform::dbus
