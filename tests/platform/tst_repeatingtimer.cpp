/*
 * Tests RepeatingTimer, which runs a callback at a given interval in seconds until invalidate is
 * called. Ticks only arrive while the event loop turns, which QTRY_ macros and qWait provide.
 */
#include "TestMain.h"
#include "platform/RepeatingTimer.h"

#include <QElapsedTimer>
#include <QSignalSpy>

#include <limits>

class TestRepeatingTimer : public QObject
{
    Q_OBJECT
private slots:
    void ticksRepeatedlyAfterEachInterval();
    void stopsWhenInvalidated();
    void acceptsIntervalsBeyondAnyClock();
};

void TestRepeatingTimer::ticksRepeatedlyAfterEachInterval()
{
    int ticks = 0;
    QElapsedTimer clock;
    clock.start();
    qint64 firstTick = -1;
    platform::RepeatingTimer timer(0.05, [&] {
        if (++ticks == 1)
            firstTick = clock.elapsed();
    });
    QVERIFY(timer.isValid());
    QCOMPARE(ticks, 0); // never at once
    QTRY_VERIFY_WITH_TIMEOUT(ticks >= 3, 5000);
    // 45 ms rather than 50 leaves slack for clock granularity while still proving no tick fired at
    // construction.
    QVERIFY(firstTick >= 45); // the first tick comes one interval after creation
}

void TestRepeatingTimer::stopsWhenInvalidated()
{
    int ticks = 0;
    platform::RepeatingTimer timer(0.02, [&] { ++ticks; });
    QTRY_VERIFY(ticks >= 1);
    timer.invalidate();
    QVERIFY(!timer.isValid());
    const int seen = ticks;
    // 100 ms is five intervals of 20 ms, long enough for a further tick to show up if one were
    // still scheduled.
    QTest::qWait(100);
    QCOMPARE(ticks, seen);
}

void TestRepeatingTimer::acceptsIntervalsBeyondAnyClock()
{
    // Past what an int of milliseconds holds (24.8 days), and past anything at all.
    for (double seconds : {30.0 * 24 * 3600, 1e300, std::numeric_limits<double>::infinity()}) {
        int ticks = 0;
        platform::RepeatingTimer timer(seconds, [&] { ++ticks; });
        QVERIFY(timer.isValid());
        // The interval reads back exactly, infinity included, and no tick arrives within 20 ms.
        QCOMPARE(timer.interval(), seconds);
        QTest::qWait(20);
        QCOMPARE(ticks, 0);
    }
}

SALDORA_TEST_MAIN(TestRepeatingTimer)
#include "tst_repeatingtimer.moc"
