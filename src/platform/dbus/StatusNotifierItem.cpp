/*
 * Holds the tray item's state and, on each change, tells hosts twice: with the matching protocol
 * signal from the adaptor, and with a PropertiesChanged for interfaceName. The adaptor's
 * properties read the item's fields, so each setter stores the new value before emitting anything.
 * Label and tool tip changes are dropped when nothing differs.
 */
#include "platform/dbus/StatusNotifierItem.h"

#include <QDBusMessage>

namespace platform::dbus {

StatusNotifierItem::StatusNotifierItem(const QDBusConnection& bus, const QString& id, const QString& title,
                                       const QDBusObjectPath& menu, QObject* parent)
    : QObject(parent), m_bus(bus), m_adaptor(new StatusNotifierItemAdaptor(this)), m_id(id), m_title(title),
      m_menu(menu)
{
    // Runs before exportObject, so the adaptor's IconPixmapList and ToolTip properties have
    // registered types once the object is on the bus.
    registerTypes();
}

bool StatusNotifierItem::exportObject()
{
    // ExportAdaptors publishes only the adaptor's interface, not this object's own members.
    return m_bus.registerObject(objectPath, this, QDBusConnection::ExportAdaptors);
}

void StatusNotifierItem::setLabel(const QString& label)
{
    // An unchanged label returns before any signal goes out.
    if (label == m_label)
        return;
    m_label = label;
    // The label serves as its own guide, in the signal and in both announced properties.
    emit m_adaptor->XAyatanaNewLabel(label, label);
    announce({{QStringLiteral("XAyatanaLabel"), label}, {QStringLiteral("XAyatanaLabelGuide"), label}});
}

void StatusNotifierItem::setToolTip(const QString& title, const QString& text)
{
    if (title == m_toolTip.title && text == m_toolTip.text)
        return;
    m_toolTip.title = title;
    m_toolTip.text = text;
    // NewToolTip carries no data; the announcement that follows holds the full tool tip.
    emit m_adaptor->NewToolTip();
    announce({{QStringLiteral("ToolTip"), QVariant::fromValue(m_toolTip)}});
}

void StatusNotifierItem::setIcon(const QString& name, const QString& themePath, const IconPixmapList& pixmaps)
{
    // No comparison here: each call emits both signals and the announcement, even with unchanged
    // values.
    m_iconName = name;
    m_iconThemePath = themePath;
    m_iconPixmaps = pixmaps;
    emit m_adaptor->NewIconThemePath(themePath);
    emit m_adaptor->NewIcon();
    announce({{QStringLiteral("IconName"), name},
              {QStringLiteral("IconThemePath"), themePath},
              {QStringLiteral("IconPixmap"), QVariant::fromValue(pixmaps)}});
}

void StatusNotifierItem::announce(const QVariantMap& changed)
{
    QDBusMessage signal = QDBusMessage::createSignal(objectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // The (sa{sv}as) arguments: the interface, the changed values, and an empty list of
    // invalidated names.
    signal << interfaceName << changed << QStringList();
    m_bus.send(signal);
}

StatusNotifierItemAdaptor::StatusNotifierItemAdaptor(StatusNotifierItem* item)
    : QDBusAbstractAdaptor(item), m_item(item)
{
}

// The arguments are unnamed because no handler uses them.
void StatusNotifierItemAdaptor::Activate(int, int) {}

void StatusNotifierItemAdaptor::SecondaryActivate(int, int) {}

void StatusNotifierItemAdaptor::ContextMenu(int, int) {}

void StatusNotifierItemAdaptor::Scroll(int, const QString&) {}

} // namespace platform::dbus
