#pragma once

#include <QString>

class QApplication;

namespace platform {

// Whether the application stands among the user's ordinary windows (regular) or lives only in the
// panel (accessory). Linux has no Dock: a window has a taskbar entry only while it is open, so this is
// kept as state for the flows that switch it.
enum class ActivationPolicy { regular = 0, accessory = 1 };

class Application
{
public:
    // Sets up the process-wide application: no quitting when the last window closes, and Qt's own
    // texts (network errors, standard buttons) in Italian whatever the user's locale.
    static void configure(QApplication& app);

    static ActivationPolicy activationPolicy();
    static void setActivationPolicy(ActivationPolicy policy);

    // Ends the process with status 0 as soon as the current event has been handled, whatever windows
    // or alerts are open.
    static void terminate();
};

// Holds the one-per-session lock of the application while it exists.
class SingleInstance
{
public:
    // Takes the lock in `folder`; `isFirst()` is false only when another process holds it. Where no lock
    // can be made at all, the application runs rather than refusing to start.
    explicit SingleInstance(const QString& folder);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    bool isFirst() const { return !m_heldElsewhere; }

private:
    int m_fd = -1;
    bool m_heldElsewhere = false;
};

} // namespace platform
