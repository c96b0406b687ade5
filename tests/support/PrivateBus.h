#pragma once

#include <QProcess>
#include <QString>

namespace testsupport {

// A private session bus (dbus-daemon) for one test process, stopped with the object.
class PrivateBus
{
public:
    PrivateBus();
    ~PrivateBus();

    bool isRunning() const { return !m_address.isEmpty(); }
    QString address() const { return m_address; }
    QString error() const { return m_error; }

private:
    QProcess m_daemon;
    QString m_address;
    QString m_error;
};

} // namespace testsupport
