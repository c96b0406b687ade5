#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace testsupport {

// Reads what a panel would show of a StatusNotifierItem, over the bus, and clicks its menu entries.
class PanelReader
{
public:
    struct Entry
    {
        int id = 0;
        QString label;
        bool enabled = true;
        bool separator = false;
        QStringList shortcut; // e.g. {"Control", "R"}
    };

    PanelReader(const QDBusConnection& bus, const QString& itemName) : m_bus(bus), m_name(itemName) {}

    QString name() const { return m_name; }
    QString label() const;
    QString toolTipTitle() const;
    QString toolTipText() const;
    QString iconName() const;
    QVariant property(const QString& name) const; // any property of the item, unmarshalled
    QList<Entry> menu() const;
    // The labels of the menu's entries, separators as "".
    QStringList menuLabels() const;
    // Sends "clicked" for the first entry with this label; false if there is none.
    bool click(const QString& label) const;

private:
    QDBusConnection m_bus;
    QString m_name;
};

// Records the signals that items send on the bus, by member name, with their arguments.
class BusSignalRecorder : public QObject
{
    Q_OBJECT
public:
    // Listens to every sender on `path` for `interface`.
    BusSignalRecorder(QDBusConnection bus, const QString& path, const QString& interface);

    struct Signal
    {
        QString member;
        QVariantList arguments;
    };
    const QList<Signal>& signals_() const { return m_signals; }
    bool has(const QString& member) const;
    void clear() { m_signals.clear(); }

public slots:
    void record(const QDBusMessage& message);

private:
    QList<Signal> m_signals;
};

} // namespace testsupport
