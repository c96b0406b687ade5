#include "about/AboutWindow.h"

AboutWindowController& AboutWindowController::shared()
{
    static AboutWindowController instance;
    return instance;
}

void AboutWindowController::show() {}
