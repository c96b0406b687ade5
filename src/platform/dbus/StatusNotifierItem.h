/*
 * Declares the tray item and its adaptor. The item holds the state and the setters; the adaptor,
 * created by the item with the item as its QObject parent, exposes that state as the protocol's
 * properties, each getter reading back from the item, and carries the signals the setters emit.
 * Id, title and menu path are fixed at construction; the remaining properties either follow the
 * item's label, tool tip and icon or are constant answers.
 */
#pragma once

#include "platform/dbus/DBusTypes.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>

namespace platform::dbus {

// Needed because the item keeps a pointer to the adaptor before the adaptor's class is declared.
class StatusNotifierItemAdaptor;

// The object /StatusNotifierItem of the freedesktop StatusNotifierItem protocol, with the Ayatana label
// that shows a text beside the icon. Every change is announced with the protocol's own signal and with
// PropertiesChanged, so hosts redraw at once.
class StatusNotifierItem : public QObject
{
    Q_OBJECT
public:
    // The path exportObject registers and the path the PropertiesChanged announcements come from.
    static inline const QString objectPath = QStringLiteral("/StatusNotifierItem");
    // Must equal the adaptor's D-Bus Interface class info, because announce names it in
    // PropertiesChanged.
    static inline const QString interfaceName = QStringLiteral("org.kde.StatusNotifierItem");

    // `menu` is the object path handed to hosts as the Menu property; it, `id` and `title` have no
    // setters.
    StatusNotifierItem(const QDBusConnection& bus, const QString& id, const QString& title,
                       const QDBusObjectPath& menu, QObject* parent = nullptr);

    // Puts the object on the bus; false if the path is taken.
    bool exportObject();

    QString id() const { return m_id; }
    QString title() const { return m_title; }
    QString label() const { return m_label; }
    ToolTip toolTip() const { return m_toolTip; }
    QString iconName() const { return m_iconName; }
    QString iconThemePath() const { return m_iconThemePath; }
    IconPixmapList iconPixmaps() const { return m_iconPixmaps; }
    QDBusObjectPath menu() const { return m_menu; }

    void setLabel(const QString& label);
    void setToolTip(const QString& title, const QString& text);
    // `pixmaps` can stand beside or in place of a named icon; all three values are replaced
    // together.
    void setIcon(const QString& name, const QString& themePath, const IconPixmapList& pixmaps);

private:
    void announce(const QVariantMap& changed);

    QDBusConnection m_bus;
    // Created in the constructor with this object as parent, so it lives exactly as long as the
    // item.
    StatusNotifierItemAdaptor* m_adaptor;
    QString m_id;
    QString m_title;
    QString m_label;
    // Only title and text are ever set; the tool tip's icon fields stay empty.
    ToolTip m_toolTip;
    QString m_iconName;
    QString m_iconThemePath;
    IconPixmapList m_iconPixmaps;
    QDBusObjectPath m_menu;
};

class StatusNotifierItemAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconName READ iconName)
    Q_PROPERTY(QString IconThemePath READ iconThemePath)
    Q_PROPERTY(platform::dbus::IconPixmapList IconPixmap READ iconPixmap)
    Q_PROPERTY(QString OverlayIconName READ none)
    Q_PROPERTY(platform::dbus::IconPixmapList OverlayIconPixmap READ noPixmaps)
    Q_PROPERTY(QString AttentionIconName READ none)
    Q_PROPERTY(platform::dbus::IconPixmapList AttentionIconPixmap READ noPixmaps)
    Q_PROPERTY(QString AttentionMovieName READ none)
    Q_PROPERTY(platform::dbus::ToolTip ToolTip READ toolTip)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QDBusObjectPath Menu READ menu)
    Q_PROPERTY(QString XAyatanaLabel READ label)
    Q_PROPERTY(QString XAyatanaLabelGuide READ label)
    Q_PROPERTY(uint XAyatanaOrderingIndex READ orderingIndex)
public:
    explicit StatusNotifierItemAdaptor(StatusNotifierItem* item);

    // The constant answers here and below: category, status, window id and ordering index never
    // change.
    QString category() const { return QStringLiteral("ApplicationStatus"); }
    QString id() const { return m_item->id(); }
    QString title() const { return m_item->title(); }
    QString status() const { return QStringLiteral("Active"); }
    int windowId() const { return 0; }
    QString iconName() const { return m_item->iconName(); }
    QString iconThemePath() const { return m_item->iconThemePath(); }
    platform::dbus::IconPixmapList iconPixmap() const { return m_item->iconPixmaps(); }
    // Serves OverlayIconName, AttentionIconName and AttentionMovieName, all empty.
    QString none() const { return {}; }
    // Serves both OverlayIconPixmap and AttentionIconPixmap, always an empty list.
    platform::dbus::IconPixmapList noPixmaps() const { return {}; }
    platform::dbus::ToolTip toolTip() const { return m_item->toolTip(); }
    // True tells hosts to open Menu instead of calling Activate.
    bool itemIsMenu() const { return true; }
    QDBusObjectPath menu() const { return m_item->menu(); }
    // Backs both XAyatanaLabel and XAyatanaLabelGuide, matching the pair setLabel announces.
    QString label() const { return m_item->label(); }
    uint orderingIndex() const { return 0; }

public slots:
    // The item is a menu: hosts open it themselves, so activation has nothing more to do.
    void Activate(int x, int y);
    // Like Activate, these three do nothing.
    void SecondaryActivate(int x, int y);
    void ContextMenu(int x, int y);
    void Scroll(int delta, const QString& orientation);

signals:
    void NewTitle();
    void NewIcon();
    void NewAttentionIcon();
    void NewOverlayIcon();
    void NewToolTip();
    void NewStatus(const QString& status);
    void NewIconThemePath(const QString& path);
    // Emitted by setLabel with the same text as label and guide.
    void XAyatanaNewLabel(const QString& label, const QString& guide);

private:
    // The item that owns this adaptor and answers each property read.
    StatusNotifierItem* m_item;
};

} // namespace platform::dbus
