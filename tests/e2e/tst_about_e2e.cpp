#include "Desktop.h"
#include "PanelHarness.h"
#include "TestMain.h"

#include <memory>

using testsupport::AppProcess;
using testsupport::PanelHarness;
namespace desktop = testsupport::desktop;

namespace {

const QString menuEntry = QStringLiteral("Informazioni su Saldora Credit");
const QString windowTitle = QStringLiteral("Saldora Credit");

} // namespace

// The about window as a person meets it: opened from the panel's menu, moved, closed from the keyboard and
// opened again.
class TestAboutEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void opensFromThePanelAndClosesFromTheKeyboard();
    void movesWhenItsBackgroundIsDragged();

private:
    PanelHarness m_harness;
};

void TestAboutEndToEnd::initTestCase()
{
    QVERIFY2(qEnvironmentVariableIsSet("DISPLAY"), "run with tests/support/with-display.sh");
    QString why;
    QVERIFY2(m_harness.start(&why), qPrintable(why));
}

void TestAboutEndToEnd::opensFromThePanelAndClosesFromTheKeyboard()
{
    AppProcess app;
    const auto panel = m_harness.launch(app, nullptr, true, QStringLiteral("xcb"));
    QVERIFY(panel);

    QVERIFY(panel->click(menuEntry));
    const QString window = desktop::waitForWindow(windowTitle);
    QVERIFY2(!window.isEmpty(), "the about window did not appear");
    const QRect shown = desktop::geometry(window);
    QCOMPARE(shown.width(), 388);

    QVERIFY(desktop::activate(window));
    QVERIFY(desktop::key(QStringLiteral("Escape")));
    QTRY_VERIFY(desktop::waitForWindow(windowTitle, 0).isEmpty());

    // It comes back (Qt makes a new X window for the same widget), and Ctrl+W closes it as well.
    QVERIFY(panel->click(menuEntry));
    const QString again = desktop::waitForWindow(windowTitle);
    QVERIFY2(!again.isEmpty(), "the about window did not come back");
    QCOMPARE(desktop::geometry(again).size(), shown.size());
    QVERIFY(desktop::activate(again));
    QVERIFY(desktop::key(QStringLiteral("ctrl+w")));
    QTRY_VERIFY(desktop::waitForWindow(windowTitle, 0).isEmpty());
    QVERIFY(app.process()->state() == QProcess::Running);
}

void TestAboutEndToEnd::movesWhenItsBackgroundIsDragged()
{
    AppProcess app;
    const auto panel = m_harness.launch(app, nullptr, true, QStringLiteral("xcb"));
    QVERIFY(panel);
    QVERIFY(panel->click(menuEntry));
    const QString window = desktop::waitForWindow(windowTitle);
    QVERIFY(!window.isEmpty());
    QVERIFY(desktop::activate(window));
    const QRect before = desktop::geometry(window);

    // Pressed in the margin above the icon, where there is nothing but the window's background. The
    // window manager takes the move over once the application asks it to: the pointer moves on until the
    // window follows it.
    QVERIFY(desktop::pointTo(window, QPoint(12, 12)));
    QVERIFY(desktop::leftButton(true));
    const bool followed = QTest::qWaitFor(
        [&] {
            return desktop::pointBy(QPoint(4, 3)) && desktop::geometry(window).topLeft() != before.topLeft();
        },
        5000);
    for (int step = 0; step < 10; ++step)
        QVERIFY(desktop::pointBy(QPoint(4, 3)));
    QVERIFY(desktop::leftButton(false));
    QVERIFY2(followed, "the window did not follow the pointer");
    QTRY_VERIFY(desktop::geometry(window).x() > before.x() + 20);
    const QRect after = desktop::geometry(window);
    QVERIFY(after.y() > before.y());
    QCOMPARE(after.size(), before.size());
}

SALDORA_TEST_MAIN(TestAboutEndToEnd)
#include "tst_about_e2e.moc"
