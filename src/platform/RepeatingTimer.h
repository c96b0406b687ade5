#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace platform {

// A repeating timer on the main thread that counts real time, time asleep included: when the machine
// wakes past a due tick, the tick comes at once (one tick, however many were missed). The first tick
// comes one interval after creation. Any interval is accepted; one beyond what the clock can count
// simply never fires.
class RepeatingTimer : public QObject
{
    Q_OBJECT
public:
    RepeatingTimer(double intervalSeconds, std::function<void()> block, QObject* parent = nullptr);
    ~RepeatingTimer() override;

    double interval() const { return m_interval; }
    bool isValid() const { return m_fd >= 0; }
    void invalidate();

private:
    void onReadable();

    double m_interval;
    std::function<void()> m_block;
    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace platform
