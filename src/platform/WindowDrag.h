#pragma once

class QWidget;

namespace platform {

// Lets the user move `window` by dragging its background: a press of the left button that no control
// takes (on the window itself, a label, an image) starts a move. The window manager moves the window where
// it can; elsewhere the window follows the pointer until the button is released.
void moveByDraggingBackground(QWidget* window);

} // namespace platform
