/*
 * Reads a status notifier item from outside, as a panel would, using blocking calls on a shared
 * connection with a 5-second limit each. Properties go through the standard Properties.Get call on
 * /StatusNotifierItem. The menu comes from the dbusmenu GetLayout call on /MenuBar and is
 * flattened into Entry values, and click uses those to send an Event to an entry's id. A failed
 * call gives an empty value, not an error. BusSignalRecorder separately collects the signals seen
 * on one path and interface.
 */
#include "PanelReader.h"

#include "platform/dbus/DBusTypes.h"

#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>

using platform::dbus::MenuLayoutItem;
using platform::dbus::ToolTip;

namespace testsupport {

QVariant PanelReader::property(const QString& name) const
{
    QDBusMessage call = QDBusMessage::createMethodCall(m_name, QStringLiteral("/StatusNotifierItem"),
                                                       QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Get"));
    call << QStringLiteral("org.kde.StatusNotifierItem") << name;
    // BlockWithGui runs a local event loop while it waits for the reply, so this process keeps
    // handling events during the call.
    const QDBusMessage reply = m_bus.call(call, QDBus::BlockWithGui, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return {};
    // Get returns the value wrapped in a variant. A missing first argument unwraps to an invalid
    // QVariant, which the accessors turn into an empty string.
    return reply.arguments().value(0).value<QDBusVariant>().variant();
}

QString PanelReader::label() const
{
    return property(QStringLiteral("XAyatanaLabel")).toString();
}

QString PanelReader::iconName() const
{
    return property(QStringLiteral("IconName")).toString();
}

QString PanelReader::toolTipTitle() const
{
    return qdbus_cast<ToolTip>(property(QStringLiteral("ToolTip"))).title;
}

QString PanelReader::toolTipText() const
{
    return qdbus_cast<ToolTip>(property(QStringLiteral("ToolTip"))).text;
}

QList<PanelReader::Entry> PanelReader::menu() const
{
    // The layout types must be registered before qdbus_cast can demarshal the reply.
    platform::dbus::registerTypes();
    QDBusMessage call = QDBusMessage::createMethodCall(m_name, QStringLiteral("/MenuBar"),
                                                       QStringLiteral("com.canonical.dbusmenu"),
                                                       QStringLiteral("GetLayout"));
    // Parent 0 is the root, depth -1 asks for the whole tree, and an empty name list asks for
    // every property. The reply holds a revision and the layout, which is why exactly two
    // arguments are required.
    call << 0 << -1 << QStringList();
    const QDBusMessage reply = m_bus.call(call, QDBus::BlockWithGui, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2)
        return {};
    const auto root = qdbus_cast<MenuLayoutItem>(reply.arguments().at(1));
    QList<Entry> entries;
    // Only the root's direct children become entries; deeper submenus are not read.
    for (const MenuLayoutItem& child : root.children) {
        Entry entry;
        entry.id = child.id;
        entry.separator = child.properties.value(QStringLiteral("type")).toString() == QLatin1String("separator");
        entry.label = child.properties.value(QStringLiteral("label")).toString();
        entry.enabled = child.properties.value(QStringLiteral("enabled"), true).toBool();
        const auto shortcut =
            qdbus_cast<platform::dbus::MenuShortcut>(child.properties.value(QStringLiteral("shortcut")));
        // Only the first of the shortcut's key combinations is kept.
        if (!shortcut.isEmpty())
            entry.shortcut = shortcut.first();
        entries.append(entry);
    }
    return entries;
}

QStringList PanelReader::menuLabels() const
{
    QStringList labels;
    for (const Entry& entry : menu())
        labels.append(entry.separator ? QString() : entry.label);
    return labels;
}

bool PanelReader::click(const QString& label) const
{
    // The layout is read again on every click, so the id that is sent matches the item's current
    // menu.
    for (const Entry& entry : menu()) {
        if (entry.separator || entry.label != label)
            continue;
        QDBusMessage call = QDBusMessage::createMethodCall(m_name, QStringLiteral("/MenuBar"),
                                                           QStringLiteral("com.canonical.dbusmenu"),
                                                           QStringLiteral("Event"));
        call << entry.id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(QString())) << uint(0);
        return m_bus.call(call, QDBus::BlockWithGui, 5000).type() == QDBusMessage::ReplyMessage;
    }
    return false;
}

BusSignalRecorder::BusSignalRecorder(QDBusConnection bus, const QString& path, const QString& interface)
{
    // Empty service and member names match any sender and any signal name on that path and
    // interface.
    bus.connect(QString(), path, interface, QString(), this, SLOT(record(QDBusMessage)));
}

void BusSignalRecorder::record(const QDBusMessage& message)
{
    m_signals.append({message.member(), message.arguments()});
}

bool BusSignalRecorder::has(const QString& member) const
{
    return std::any_of(m_signals.begin(), m_signals.end(), [&](const Signal& s) { return s.member == member; });
}

} // namespace testsupport
