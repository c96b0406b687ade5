/*
 * Drives the settings window on the X display with keyboard input, then checks the JSON
 * configuration file and the panel label. Saving with Return must write all four fields and make
 * the panel show the credit with the new symbol. Escape must leave the file byte for byte as it
 * was. Quitting from the panel must end the process while the window and its message sheet are
 * open. DISPLAY must be set, and the application runs on the xcb platform.
 */
#include "Desktop.h"
#include "PanelHarness.h"
#include "TestMain.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

using testsupport::AppProcess;
using testsupport::PanelHarness;
namespace desktop = testsupport::desktop;

namespace {

const QString windowTitle = QStringLiteral("Saldora Credit — Impostazioni");

QJsonObject readJson(const QString& path)
{
    QFile file(path);
    // An unreadable file gives an empty object, so the field comparisons fail instead of crashing.
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

} // namespace

// The settings window as a person uses it: opened from the panel's menu, typed into, saved with Return.
class TestSettingsEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void typedSettingsReachTheFileAndThePanel();
    void escapeClosesWithoutSaving();
    void quitEndsTheProcessWithTheWindowAndASheetOpen();

private:
    PanelHarness m_harness;
};

void TestSettingsEndToEnd::initTestCase()
{
    QVERIFY2(qEnvironmentVariableIsSet("DISPLAY"), "run with tests/support/with-display.sh");
    QString why;
    QVERIFY2(m_harness.start(&why), qPrintable(why));
}

void TestSettingsEndToEnd::typedSettingsReachTheFileAndThePanel()
{
    AppProcess app;
    const auto panel = m_harness.launch(app, nullptr, true, QStringLiteral("xcb"));
    QVERIFY(panel);
    QTRY_COMPARE_WITH_TIMEOUT(panel->label(), QStringLiteral("⚠︎ Config"), 10000);

    QVERIFY(panel->click(QStringLiteral("Impostazioni…")));
    const QString window = desktop::waitForWindow(windowTitle);
    QVERIFY2(!window.isEmpty(), "the settings window did not appear");
    QVERIFY(desktop::activate(window));

    // The e-mail field has the focus; the example file left the other fields at 60.0 and €.
    QVERIFY(desktop::type(PanelHarness::user));
    QVERIFY(desktop::key(QStringLiteral("Tab")));
    QVERIFY(desktop::type(PanelHarness::password));
    // Tab moves to the next field and ctrl+a selects its example value, so the typed text replaces
    // that value instead of being appended to it.
    QVERIFY(desktop::key(QStringLiteral("Tab ctrl+a")));
    // Typed with a comma as the decimal mark; the saved file is expected to hold 2.5.
    QVERIFY(desktop::type(QStringLiteral("2,5")));
    QVERIFY(desktop::key(QStringLiteral("Tab ctrl+a")));
    QVERIFY(desktop::type(QStringLiteral("$")));
    QVERIFY(desktop::key(QStringLiteral("Return")));

    // $12.35 needs both the new currency symbol and a fetch with the typed credentials, so it
    // shows the save reached the running panel.
    QTRY_COMPARE_WITH_TIMEOUT(panel->label(), QStringLiteral("$12.35"), 10000);
    const QJsonObject saved = readJson(app.configFile());
    QCOMPARE(saved.value(QStringLiteral("email")).toString(), PanelHarness::user);
    QCOMPARE(saved.value(QStringLiteral("apiKey")).toString(), PanelHarness::password);
    QCOMPARE(saved.value(QStringLiteral("refreshMinutes")).toDouble(), 2.5);
    QCOMPARE(saved.value(QStringLiteral("currencySymbol")).toString(), QStringLiteral("$"));
    QTRY_VERIFY(desktop::waitForWindow(windowTitle, 0).isEmpty());
}

void TestSettingsEndToEnd::escapeClosesWithoutSaving()
{
    AppProcess app;
    const auto panel = m_harness.launch(app, nullptr, true, QStringLiteral("xcb"));
    QVERIFY(panel);
    QTRY_COMPARE_WITH_TIMEOUT(panel->label(), QStringLiteral("⚠︎ Config"), 10000);
    QFile file(app.configFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The example file written on the first start, kept to be compared byte for byte after Escape.
    const QByteArray before = file.readAll();

    QVERIFY(panel->click(QStringLiteral("Impostazioni…")));
    const QString window = desktop::waitForWindow(windowTitle);
    QVERIFY(!window.isEmpty());
    QVERIFY(desktop::activate(window));
    QVERIFY(desktop::type(PanelHarness::user));
    QVERIFY(desktop::key(QStringLiteral("Escape")));
    QTRY_VERIFY(desktop::waitForWindow(windowTitle, 0).isEmpty());
    QFile again(app.configFile());
    QVERIFY(again.open(QIODevice::ReadOnly));
    QCOMPARE(again.readAll(), before);
    // The typed e-mail must not have been applied to the panel.
    QCOMPARE(panel->label(), QStringLiteral("⚠︎ Config"));
}

void TestSettingsEndToEnd::quitEndsTheProcessWithTheWindowAndASheetOpen()
{
    AppProcess app;
    const auto panel = m_harness.launch(app, nullptr, true, QStringLiteral("xcb"));
    QVERIFY(panel);
    QVERIFY(panel->click(QStringLiteral("Impostazioni…")));
    const QString window = desktop::waitForWindow(windowTitle);
    QVERIFY(!window.isEmpty());
    QVERIFY(desktop::activate(window));
    QVERIFY(desktop::key(QStringLiteral("Return"))); // empty fields: the message sheet opens
    // Two windows: the settings window and its message sheet.
    QTRY_VERIFY(desktop::visibleWindows().size() >= 2);

    QVERIFY(panel->click(QStringLiteral("Esci")));
    QVERIFY(app.exitsCleanly());
}

SALDORA_TEST_MAIN(TestSettingsEndToEnd)
#include "tst_settings_e2e.moc"
