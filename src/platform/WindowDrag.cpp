/*
 * Moves a window when its background is pressed and dragged. A filter on the window first offers
 * the move to the window manager. If that is refused, it keeps the pointer's offset and moves the
 * window on each motion until release.
 */
#include "platform/WindowDrag.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>
#include <optional>

namespace platform {

namespace {

class BackgroundDrag : public QObject
{
public:
    explicit BackgroundDrag(QWidget* window) : QObject(window), m_window(window)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            return pressed(static_cast<QMouseEvent*>(event));
        case QEvent::MouseMove:
            return moved(static_cast<QMouseEvent*>(event));
        case QEvent::MouseButtonRelease:
            m_grab.reset();
            return false;
        default:
            return false;
        }
    }

private:
    bool pressed(QMouseEvent* event)
    {
        if (event->button() != Qt::LeftButton)
            return false;
        m_grab.reset();
        QWindow* handle = m_window->windowHandle();
        // When the window manager takes the move, no grab is kept, so later motion events pass
        // through.
        if (handle && handle->startSystemMove())
            return true;
        // With the pointer at (500,300) and the window at (400,250), the grab is (100,50), and
        // each motion puts the window at the pointer minus (100,50).
        m_grab = event->globalPosition().toPoint() - m_window->pos();
        return true;
    }

    bool moved(QMouseEvent* event)
    {
        if (!m_grab || !(event->buttons() & Qt::LeftButton))
            return false;
        m_window->move(event->globalPosition().toPoint() - *m_grab);
        return true;
    }

    QWidget* m_window;
    // Where the pointer holds the window, from its top-left corner, while it follows the pointer.
    std::optional<QPoint> m_grab;
};

} // namespace

void moveByDraggingBackground(QWidget* window)
{
    // The filter is parented to the window and dies with it.
    new BackgroundDrag(window);
}

} // namespace platform
