#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace platform {

enum class AlertStyle { informational, warning, critical };

struct AlertSpec
{
    QString messageText;
    QString informativeText;
    AlertStyle style = AlertStyle::warning;
    QIcon icon;          // shown in place of the style's standard icon when set
    QStringList buttons; // in order: the first is the default (Return), the second the Escape button
    bool openedByItself = false; // no user action opened it: keep it above the focused window
};

// A message box titled with the application's name. Its texts are shown as plain text, as they are.
class Alert
{
public:
    static constexpr int firstButton = 1000;
    static constexpr int secondButton = 1001;
    static constexpr int thirdButton = 1002;

    // Application-modal: returns firstButton + the index of the button pressed. A box closed without a
    // button (its close control, or the loop ended from outside) counts as the second button, or as the
    // first when it has only one. With no buttons given, it shows one "OK".
    static int runModal(const AlertSpec& alert);

    // Whether an application-modal alert is running now.
    static bool isRunning();
    // Raises the application-modal alert that runs now (the innermost one) above every other window and
    // gives it the keyboard; false when none runs.
    static bool bringRunningToFront();

    // Window-modal on `window` (a sheet); returns at once, and nothing is told of the answer.
    static void beginSheet(const AlertSpec& alert, QWidget* window);

    // For tests: answers every runModal() without showing anything (the alert counts as running while the
    // responder runs); an empty function restores the real boxes.
    static void setResponder(std::function<int(const AlertSpec&)> responder);
};

} // namespace platform
