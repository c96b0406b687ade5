#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

namespace testsupport {

// What a person does at the X display of tests/support/with-display.sh, through xdotool: find the
// application's windows, bring one to the front, type and press keys (ASCII only: xdotool drops some
// other keys on Xvfb's keymap).
namespace desktop {

// The visible top-level windows of the application, as X window ids.
QStringList visibleWindows(const QString& className = QStringLiteral("saldora-credit"));
QString windowName(const QString& window);
// The first visible window of the application with this title, waiting up to `timeoutMs` for it.
QString waitForWindow(const QString& title, int timeoutMs = 10000);
bool activate(const QString& window);
bool type(const QString& text);
// Keys as xdotool names them, one after another: "Return", "Tab ctrl+a".
bool key(const QString& keys);
// Where the window stands on the screen and its size, without the frame; invalid if unknown.
QRect geometry(const QString& window);
// The pointer: moved to a point of a window, moved by an offset, its left button pressed or released.
bool pointTo(const QString& window, const QPoint& point);
bool pointBy(const QPoint& offset);
bool leftButton(bool down);

} // namespace desktop

} // namespace testsupport
