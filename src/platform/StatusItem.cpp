#include "platform/StatusItem.h"

#include "platform/Files.h"
#include "platform/Menu.h"
#include "platform/Paths.h"
#include "platform/dbus/DBusMenuExporter.h"
#include "platform/dbus/StatusNotifierItem.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QSystemTrayIcon>
#include <QtEndian>

#include <unistd.h>

namespace platform {

namespace {

const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString symbolicIconName = QStringLiteral("saldora-credit-symbolic");

// Calls `method` on the bus without waiting; `done` gets the reply on the main thread.
void callAsync(const QDBusConnection& bus, const QDBusMessage& message, QObject* context,
               std::function<void(const QDBusMessage&)> done)
{
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [watcher, done = std::move(done)] {
                         watcher->deleteLater();
                         done(watcher->reply());
                     });
}

QDBusMessage busDaemonCall(const QString& method)
{
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                          QStringLiteral("org.freedesktop.DBus"), method);
}

// A mask icon takes the colour of the desktop's text, as the panel's own icons do; others stay as drawn.
QColor panelColour()
{
    return QGuiApplication::palette().color(QPalette::WindowText);
}

QImage drawn(const QIcon& icon, const QSize& size, qreal scale)
{
    QImage image = icon.pixmap(size, scale).toImage().convertToFormat(QImage::Format_ARGB32);
    if (icon.isMask()) {
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), panelColour());
    }
    return image;
}

QIcon trayIconOf(const QIcon& icon)
{
    if (icon.isNull() || !icon.isMask())
        return icon;
    QIcon tray;
    for (const QSize& size : icon.availableSizes())
        for (qreal scale : {1.0, 2.0})
            tray.addPixmap(QPixmap::fromImage(drawn(icon, size, scale)));
    return tray;
}

// The icon at the sizes panels ask for, as ARGB32 in network byte order.
dbus::IconPixmapList pixmapsOf(const QIcon& icon)
{
    dbus::IconPixmapList pixmaps;
    if (icon.isNull())
        return pixmaps;
    // The largest drawing the icon has, scaled down where no drawing of the exact size exists.
    const QSize logical = icon.availableSizes().value(0, QSize(18, 18));
    const QImage largest = drawn(icon, logical, 2.0);
    for (int size : {16, 22, 24, 32, 48}) {
        QImage image = size == logical.width()
                           ? drawn(icon, logical, 1.0)
                           : largest.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        image.setDevicePixelRatio(1.0);
        QByteArray argb(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
        auto* pixels = reinterpret_cast<quint32*>(argb.data());
        for (qsizetype i = 0; i < argb.size() / 4; ++i)
            pixels[i] = qToBigEndian(pixels[i]);
        pixmaps.append({image.width(), image.height(), argb});
    }
    return pixmaps;
}

// Panels read icons by name from files: the symbolic icon goes into a folder of our own, which the item
// names as its icon theme path. Empty if it cannot be written.
QString writeSymbolicIcon()
{
    const QString folder = runtimeFolder() + QStringLiteral("/saldora-credit/icons");
    const QString path = folder + u'/' + symbolicIconName + QStringLiteral(".svg");
    QFile source(QStringLiteral(":/icons/") + symbolicIconName + QStringLiteral(".svg"));
    if (!source.open(QIODevice::ReadOnly) || !makeFolders(folder, 0700))
        return {};
    if (!writeFileAtomically(path, source.readAll(), 0644))
        return {};
    return folder;
}

} // namespace

StatusItem::StatusItem(QObject* parent) : QObject(parent), m_bus(QDBusConnection::sessionBus())
{
    if (m_bus.isConnected())
        startOnBus();
    else
        useFallback();
}

StatusItem::~StatusItem()
{
    if (m_notifier) {
        m_bus.unregisterObject(dbus::StatusNotifierItem::objectPath);
        m_bus.unregisterObject(dbus::DBusMenuExporter::objectPath);
    }
}

void StatusItem::startOnBus()
{
    m_menuExporter = std::make_unique<dbus::DBusMenuExporter>(m_bus);
    m_menuExporter->setMenu(m_menu);
    m_notifier = std::make_unique<dbus::StatusNotifierItem>(
        m_bus, QStringLiteral("saldora-credit"), QCoreApplication::applicationName(),
        QDBusObjectPath(dbus::DBusMenuExporter::objectPath));
    if (!m_notifier->exportObject() || !m_menuExporter->exportObject()) {
        m_notifier.reset();
        m_menuExporter.reset();
        useFallback();
        return;
    }
    m_notifier->setLabel(m_title);
    updateNotifierIcon();
    updateToolTips();

    auto* watcher = new QDBusServiceWatcher(watcherService, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) { onWatcherOwnerChanged(newOwner); });

    // The well-known name first, then the watcher, which may look the item up as soon as it hears of it.
    m_busName = QStringLiteral("org.kde.StatusNotifierItem-%1-1").arg(::getpid());
    QDBusMessage request = busDaemonCall(QStringLiteral("RequestName"));
    request << m_busName << uint(4); // DBUS_NAME_FLAG_DO_NOT_QUEUE
    callAsync(m_bus, request, this, [this](const QDBusMessage&) {
        m_nameSettled = true;
        lookForWatcher();
    });
}

void StatusItem::lookForWatcher()
{
    QDBusMessage question = busDaemonCall(QStringLiteral("NameHasOwner"));
    question << watcherService;
    callAsync(m_bus, question, this, [this](const QDBusMessage& reply) {
        if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool())
            registerWithWatcher();
        else
            useFallback();
    });
}

void StatusItem::onWatcherOwnerChanged(const QString& newOwner)
{
    if (!m_nameSettled)
        return; // the lookup that follows the name request will find it
    if (newOwner.isEmpty())
        useFallback();
    else
        registerWithWatcher();
}

void StatusItem::registerWithWatcher()
{
    QDBusMessage message = QDBusMessage::createMethodCall(watcherService, QStringLiteral("/StatusNotifierWatcher"),
                                                          watcherService, QStringLiteral("RegisterStatusNotifierItem"));
    // Registered by the connection's unique name: GNOME's AppIndicator host fails to set up an item
    // registered by its well-known name, and every host accepts the unique one.
    message << m_bus.baseService();
    callAsync(m_bus, message, this, [this](const QDBusMessage& reply) {
        if (reply.type() == QDBusMessage::ReplyMessage)
            useStatusNotifier();
        else
            useFallback();
    });
}

void StatusItem::useStatusNotifier()
{
    // The panel shows the item now; a tray icon as well would show it twice.
    if (m_tray)
        m_tray->hide();
    setPresentation(Presentation::statusNotifier);
}

void StatusItem::useFallback()
{
    if (!m_tray) {
        if (!QSystemTrayIcon::isSystemTrayAvailable()) {
            setPresentation(Presentation::none);
            return;
        }
        m_tray = std::make_unique<QSystemTrayIcon>(trayIconOf(m_icon));
        connect(m_tray.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger && m_trayMenu)
                m_trayMenu->popup(QCursor::pos());
        });
        if (m_menu) {
            m_trayMenu = mirrorMenu(*m_menu);
            m_tray->setContextMenu(m_trayMenu.get());
        }
        updateToolTips();
    }
    m_tray->show();
    setPresentation(Presentation::systemTray);
}

void StatusItem::setPresentation(Presentation presentation)
{
    if (presentation == m_presentation)
        return;
    m_presentation = presentation;
    emit presentationChanged(presentation);
}

void StatusItem::setTitle(const QString& title)
{
    m_title = title;
    if (m_notifier)
        m_notifier->setLabel(title);
    updateToolTips();
    emit titleChanged(title);
}

void StatusItem::setToolTip(const QString& text)
{
    m_toolTip = text;
    updateToolTips();
}

void StatusItem::updateToolTips()
{
    if (m_notifier)
        m_notifier->setToolTip(m_title, m_toolTip);
    if (m_tray)
        m_tray->setToolTip(m_toolTip.isEmpty() ? m_title : m_title + u'\n' + m_toolTip);
}

void StatusItem::setIcon(const QIcon& icon)
{
    m_icon = icon;
    if (m_tray)
        m_tray->setIcon(trayIconOf(icon));
    updateNotifierIcon();
}

void StatusItem::updateNotifierIcon()
{
    if (!m_notifier)
        return;
    // A mask icon takes the panel's colour: by name, as a symbolic icon the panel recolours itself, and as
    // pixmaps in the desktop's text colour for panels that take pixmaps only.
    QString name;
    QString themePath;
    if (!m_icon.isNull() && m_icon.isMask()) {
        themePath = writeSymbolicIcon();
        if (!themePath.isEmpty())
            name = symbolicIconName;
    }
    m_notifier->setIcon(name, themePath, pixmapsOf(m_icon));
}

void StatusItem::setMenu(Menu* menu)
{
    m_menu = menu;
    if (m_menuExporter)
        m_menuExporter->setMenu(menu);
    if (m_tray) {
        m_trayMenu = menu ? mirrorMenu(*menu) : nullptr;
        m_tray->setContextMenu(m_trayMenu.get());
    }
}

std::unique_ptr<QMenu> mirrorMenu(Menu& menu)
{
    auto qmenu = std::make_unique<QMenu>();
    for (MenuItem* item : menu.items()) {
        if (item->isSeparator()) {
            qmenu->addSeparator();
            continue;
        }
        QAction* action = qmenu->addAction(item->title());
        action->setEnabled(item->isEnabled());
        action->setShortcut(item->shortcut());
        QObject::connect(action, &QAction::triggered, item, [item] { item->trigger(); });
        QObject::connect(item, &MenuItem::changed, action, [item, action] {
            action->setText(item->title());
            action->setEnabled(item->isEnabled());
        });
    }
    return qmenu;
}

} // namespace platform
