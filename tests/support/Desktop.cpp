/*
 * Drives the X display through the xdotool command. Each function makes one or more xdotool calls
 * through run and reads their output or exit status. Window ids come back as text from
 * visibleWindows and are passed unchanged to the other functions. waitForWindow and activate keep
 * retrying until their target is ready or time runs out.
 */
#include "Desktop.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QProcess>
#include <QTest>

namespace testsupport::desktop {

namespace {

// Waits up to 10 s; ok is set only for a run that finished normally with exit code 0. Standard
// output is returned trimmed even on failure, so a caller that passes no ok gets empty or partial
// text.
QString run(const QStringList& arguments, bool* ok = nullptr)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    const bool finished = process.waitForFinished(10000);
    if (ok)
        *ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

} // namespace

QStringList visibleWindows(const QString& className)
{
    // The class name is anchored with ^ and $, so it does not also match a longer class name
    // containing it; xdotool prints one id per line.
    return run({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--classname"),
                QStringLiteral("^%1$").arg(className)})
        .split(u'\n', Qt::SkipEmptyParts);
}

QString windowName(const QString& window)
{
    return run({QStringLiteral("getwindowname"), window});
}

QString waitForWindow(const QString& title, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // Looks at least once even with a zero timeout, then every 50 ms; qWait also processes the
    // test's own events between tries.
    do {
        for (const QString& window : visibleWindows())
            if (windowName(window) == title)
                return window;
        QTest::qWait(50);
    } while (!deadline.hasExpired());
    return {};
}

bool activate(const QString& window)
{
    // Fails until the window manager is up, which may still be starting with the display.
    return QTest::qWaitFor(
        [&] {
            bool ok = false;
            // --sync makes xdotool wait until the window is really active before it exits.
            run({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window}, &ok);
            return ok;
        },
        10000);
}

bool type(const QString& text)
{
    bool ok = false;
    // Leaves 20 ms between keystrokes.
    run({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text}, &ok);
    return ok;
}

bool key(const QString& keys)
{
    bool ok = false;
    // Each space-separated name becomes its own argument, so "Tab ctrl+a" presses Tab and then
    // ctrl+a.
    run(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("20")} +
            keys.split(u' ', Qt::SkipEmptyParts),
        &ok);
    return ok;
}

QRect geometry(const QString& window)
{
    bool ok = false;
    const QString shell = run({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window}, &ok);
    QHash<QString, int> values;
    // --shell prints lines such as WIDTH=800; each is split at its first =, and lines with no = or
    // starting with one are skipped.
    for (const QString& line : shell.split(u'\n')) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0)
            values.insert(line.left(equals), line.mid(equals + 1).toInt());
    }
    // An empty, invalid QRect when xdotool failed or printed no WIDTH.
    if (!ok || !values.contains(QStringLiteral("WIDTH")))
        return {};
    return {values.value(QStringLiteral("X")), values.value(QStringLiteral("Y")),
            values.value(QStringLiteral("WIDTH")), values.value(QStringLiteral("HEIGHT"))};
}

bool pointTo(const QString& window, const QPoint& point)
{
    bool ok = false;
    run({QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("--window"), window,
         QString::number(point.x()), QString::number(point.y())},
        &ok);
    return ok;
}

bool pointBy(const QPoint& offset)
{
    bool ok = false;
    // -- ends the options so a negative offset such as -10 is not read as a flag.
    run({QStringLiteral("mousemove_relative"), QStringLiteral("--sync"), QStringLiteral("--"),
         QString::number(offset.x()), QString::number(offset.y())},
        &ok);
    return ok;
}

bool leftButton(bool down)
{
    bool ok = false;
    // Button 1 is the left button.
    run({down ? QStringLiteral("mousedown") : QStringLiteral("mouseup"), QStringLiteral("1")}, &ok);
    return ok;
}

} // namespace testsupport::desktop
