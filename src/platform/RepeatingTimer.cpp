#include "platform/RepeatingTimer.h"

#include <QSocketNotifier>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sys/timerfd.h>
#include <unistd.h>

namespace platform {

namespace {

// About 31,700 years: far beyond any real interval, and well inside what time_t and the kernel hold.
constexpr double maximumSeconds = 1e12;

timespec toTimespec(double seconds)
{
    if (!(seconds > 0))
        seconds = 0.001;
    seconds = std::min(seconds, maximumSeconds);
    double whole = 0;
    const double fraction = std::modf(seconds, &whole);
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(whole);
    ts.tv_nsec = std::min(static_cast<long>(fraction * 1e9), 999'999'999L);
    if (ts.tv_sec == 0 && ts.tv_nsec == 0)
        ts.tv_nsec = 1; // a zero value would disarm the timer
    return ts;
}

} // namespace

RepeatingTimer::RepeatingTimer(double intervalSeconds, std::function<void()> block, QObject* parent)
    : QObject(parent), m_interval(intervalSeconds), m_block(std::move(block))
{
    m_fd = ::timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_fd < 0)
        return;
    itimerspec setting{};
    setting.it_value = toTimespec(intervalSeconds);
    setting.it_interval = setting.it_value;
    if (::timerfd_settime(m_fd, 0, &setting, nullptr) != 0) {
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &RepeatingTimer::onReadable);
}

RepeatingTimer::~RepeatingTimer()
{
    invalidate();
}

void RepeatingTimer::invalidate()
{
    if (m_fd < 0)
        return;
    delete m_notifier;
    m_notifier = nullptr;
    ::close(m_fd);
    m_fd = -1;
}

void RepeatingTimer::onReadable()
{
    std::uint64_t expirations = 0;
    const ssize_t n = ::read(m_fd, &expirations, sizeof expirations);
    if (n != sizeof expirations || expirations == 0)
        return; // a spurious wake-up (EAGAIN); the timer stays armed
    // Missed ticks, such as those of a night asleep, collapse into this one.
    if (m_block)
        m_block();
}

} // namespace platform
