/*
 * Publishes a flat Menu over D-Bus in the dbusmenu shape. The adaptor takes each bus call and
 * forwards it to the exporter, which answers from the current Menu. Id 0 is the root and item n
 * has id n, so ids follow positions. Changes are pushed: a new menu bumps the revision and
 * announces a fresh layout, and a changed item bumps it and sends that item's properties.
 */
#include "platform/dbus/DBusMenuExporter.h"

#include "platform/MainQueue.h"
#include "platform/Menu.h"

#include <QKeySequence>

namespace platform::dbus {

namespace {

// A shortcut as dbusmenu spells it: [["Control", "R"]].
MenuShortcut shortcutOf(const QKeySequence& sequence)
{
    // No shortcut gives an empty list, and only the first chord of a longer sequence is sent.
    if (sequence.isEmpty())
        return {};
    const QKeyCombination combination = sequence[0];
    QStringList keys;
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    if (modifiers & Qt::ControlModifier)
        keys << QStringLiteral("Control");
    if (modifiers & Qt::AltModifier)
        keys << QStringLiteral("Alt");
    if (modifiers & Qt::ShiftModifier)
        keys << QStringLiteral("Shift");
    if (modifiers & Qt::MetaModifier)
        keys << QStringLiteral("Super");
    // Modifiers come in the fixed order Control, Alt, Shift, Super, so Ctrl+Shift+, becomes
    // [["Control", "Shift", "comma"]].
    QString key = QKeySequence(combination.key()).toString(QKeySequence::PortableText);
    if (key == QLatin1String(","))
        key = QStringLiteral("comma");
    else if (key == QLatin1String("+"))
        key = QStringLiteral("plus");
    else if (key == QLatin1String("-"))
        key = QStringLiteral("minus");
    keys << key;
    return {keys};
}

QVariantMap filtered(const QVariantMap& properties, const QStringList& names)
{
    // An empty list of names asks for every property, so the whole map is returned.
    if (names.isEmpty())
        return properties;
    QVariantMap result;
    for (const QString& name : names)
        if (properties.contains(name))
            result.insert(name, properties.value(name));
    return result;
}

} // namespace

DBusMenuExporter::DBusMenuExporter(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), m_bus(bus), m_adaptor(new DBusMenuAdaptor(this))
{
    registerTypes();
}

bool DBusMenuExporter::exportObject()
{
    return m_bus.registerObject(objectPath, this, QDBusConnection::ExportAdaptors);
}

void DBusMenuExporter::setMenu(Menu* menu)
{
    if (m_menu)
        disconnect(m_menu, nullptr, this, nullptr);
    m_menu = menu;
    if (menu)
        connect(menu, &Menu::itemChanged, this, &DBusMenuExporter::onItemChanged);
    // Any new menu, or none, changes the whole tree, so clients are told to refetch from the root
    // under the next revision.
    emit m_adaptor->LayoutUpdated(++m_revision, 0);
}

MenuItem* DBusMenuExporter::itemWithId(int id) const
{
    // Ids are 1-based positions: with three items, ids 1 to 3 are items, while 0 and 4 give null.
    if (!m_menu || id < 1 || id > m_menu->items().size())
        return nullptr;
    return m_menu->items().at(id - 1);
}

bool DBusMenuExporter::hasItem(int id) const
{
    // The root, id 0, exists even when no menu is set.
    return id == 0 || itemWithId(id);
}

QVariantMap DBusMenuExporter::propertiesOf(int id) const
{
    if (id == 0)
        return {{QStringLiteral("children-display"), QStringLiteral("submenu")}};
    const MenuItem* item = itemWithId(id);
    if (!item)
        return {};
    if (item->isSeparator())
        return {{QStringLiteral("type"), QStringLiteral("separator")}, {QStringLiteral("visible"), true}};
    QVariantMap properties{
        {QStringLiteral("label"), item->title()},
        {QStringLiteral("enabled"), item->isEnabled()},
        {QStringLiteral("visible"), true},
    };
    if (!item->shortcut().isEmpty())
        properties.insert(QStringLiteral("shortcut"), QVariant::fromValue(shortcutOf(item->shortcut())));
    return properties;
}

MenuLayoutItem DBusMenuExporter::layout(int parentId, int depth, const QStringList& propertyNames) const
{
    MenuLayoutItem node{parentId, filtered(propertiesOf(parentId), propertyNames), {}};
    // Only the root has children, and depth 0 asks for none; any other depth, -1 included, returns
    // the root with every item as a childless leaf.
    if (parentId == 0 && depth != 0 && m_menu)
        for (int id = 1; id <= m_menu->items().size(); ++id)
            node.children.append({id, filtered(propertiesOf(id), propertyNames), {}});
    return node;
}

MenuItemPropertiesList DBusMenuExporter::groupProperties(const QList<int>& ids, const QStringList& propertyNames) const
{
    MenuItemPropertiesList result;
    for (int id : ids)
        if (hasItem(id))
            result.append({id, filtered(propertiesOf(id), propertyNames)});
    return result;
}

QVariant DBusMenuExporter::property(int id, const QString& name) const
{
    return propertiesOf(id).value(name);
}

bool DBusMenuExporter::event(int id, const QString& eventId)
{
    MenuItem* item = itemWithId(id);
    // An unknown id is an error, except the root, which accepts events and does nothing.
    if (!item)
        return id == 0;
    if (eventId == QLatin1String("clicked")) {
        // The guarded pointer turns the call into nothing if the item is destroyed before it runs.
        QPointer<MenuItem> target(item);
        mainAsync(this, [target] {
            if (target)
                target->trigger();
        });
    }
    // Events other than clicked are accepted and ignored.
    return true;
}

void DBusMenuExporter::onItemChanged(MenuItem* item)
{
    // indexOf gives -1 for an item no longer in the menu, which makes id 0, so nothing is sent.
    const int id = int(m_menu->items().indexOf(item)) + 1;
    if (id < 1)
        return;
    ++m_revision;
    emit m_adaptor->ItemsPropertiesUpdated({{id, propertiesOf(id)}}, {});
}

DBusMenuAdaptor::DBusMenuAdaptor(DBusMenuExporter* exporter) : QDBusAbstractAdaptor(exporter), m_exporter(exporter)
{
    // The exporter emits the adaptor's signals itself.
    setAutoRelaySignals(false);
}

uint DBusMenuAdaptor::GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                                MenuLayoutItem& layout)
{
    layout = m_exporter->layout(parentId, recursionDepth, propertyNames);
    return m_exporter->revision();
}

MenuItemPropertiesList DBusMenuAdaptor::GetGroupProperties(const QList<int>& ids, const QStringList& propertyNames)
{
    return m_exporter->groupProperties(ids, propertyNames);
}

QDBusVariant DBusMenuAdaptor::GetProperty(int id, const QString& name)
{
    return QDBusVariant(m_exporter->property(id, name));
}

void DBusMenuAdaptor::Event(int id, const QString& eventId, const QDBusVariant&, uint)
{
    m_exporter->event(id, eventId);
}

QList<int> DBusMenuAdaptor::EventGroup(const MenuEventList& events)
{
    QList<int> idErrors;
    for (const MenuEvent& event : events)
        if (!m_exporter->event(event.id, event.eventId))
            idErrors.append(event.id);
    return idErrors;
}

bool DBusMenuAdaptor::AboutToShow(int)
{
    return false; // the layout is always current
}

QList<int> DBusMenuAdaptor::AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors)
{
    idErrors.clear();
    for (int id : ids)
        if (!m_exporter->hasItem(id))
            idErrors.append(id);
    // No id ever needs an update; unknown ids go into idErrors instead.
    return {};
}

} // namespace platform::dbus
