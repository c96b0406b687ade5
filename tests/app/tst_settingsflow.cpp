/*
 * Exercises the settings window through AppDelegate. init starts each test with the accessory
 * activation policy, a local server answering validReply, a saved account, and a launched delegate
 * whose first refresh already shows €12.35. open runs openConfig as the menu item does and finds
 * the visible dialog by its title; fields and buttons are then found by object name. The tests
 * check that a save updates memory, disk, the timer and the title at once, and that the window is
 * filled from the in-memory configuration. They also check that a save acts only once and that
 * closing without saving leaves everything unchanged.
 */
#include "TestHttpServer.h"
#include "TestMain.h"
#include "app/AppDelegate.h"
#include "platform/Application.h"
#include "platform/Menu.h"
#include "platform/RepeatingTimer.h"
#include "platform/StatusItem.h"
#include "platform/UserDefaults.h"

#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

using platform::ActivationPolicy;
using testsupport::TestHttpServer;

namespace {

const QByteArray validReply = R"({"success":true,"data":{"credit":12.3456,"accurate_credit":12.345678}})";

// Sixty refresh minutes appear as 60.0 in the refresh field.
const Config account{.email = QStringLiteral("ada@example.com"),
                     .apiKey = QStringLiteral("key-123"),
                     .refreshMinutes = 60,
                     .currencySymbol = QStringLiteral("€")};

// The settings window as the user sees it: the one visible window with its title.
QDialog* settingsWindow()
{
    // Returns null when the window is hidden or has another title, so a closed window is not
    // found.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        if (dialog && dialog->isVisible() &&
            dialog->windowTitle() == QStringLiteral("Saldora Credit — Impostazioni"))
            return dialog;
    }
    return nullptr;
}

QLineEdit* field(QDialog* window, const char* name)
{
    return window->findChild<QLineEdit*>(QLatin1String(name));
}

QStringList texts(QDialog* window)
{
    return {field(window, "emailField")->text(), field(window, "apiKeyField")->text(),
            field(window, "refreshField")->text(), field(window, "currencyField")->text()};
}

} // namespace

class TestSettingsFlow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void aSaveTakesEffectAtOnce();
    void theWindowShowsTheConfigurationInMemory();
    void aSaveCallsOnlyTheLatestCallback();
    void closingWithoutSavingChangesNothing_data();
    void closingWithoutSavingChangesNothing();

private:
    QDialog* open();

    std::unique_ptr<TestHttpServer> m_server;
    std::unique_ptr<AppDelegate> m_delegate;
};

void TestSettingsFlow::initTestCase()
{
    platform::Application::configure(*qobject_cast<QApplication*>(QCoreApplication::instance()));
}

void TestSettingsFlow::init()
{
    QDir(Config::folder()).removeRecursively();
    // Reset for each test so the tests can see opening switch the policy to regular and closing
    // switch it back.
    platform::Application::setActivationPolicy(ActivationPolicy::accessory);
    m_server = std::make_unique<TestHttpServer>();
    m_server->setDefaultResponse({.status = 200, .body = validReply});
    platform::UserDefaults::setString(QStringLiteral("CreditEndpointURL"),
                                      m_server->url(QStringLiteral("/credit")).toString());
    QVERIFY(Config::save(account));
    m_delegate = std::make_unique<AppDelegate>();
    m_delegate->applicationDidFinishLaunching();
    // Waiting here means that later request counts start after the launch request.
    QTRY_COMPARE(m_delegate->statusItem()->title(), QStringLiteral("€12.35"));
}

void TestSettingsFlow::cleanup()
{
    m_delegate.reset();
    m_server.reset();
}

// "Impostazioni…" as the menu runs it.
QDialog* TestSettingsFlow::open()
{
    m_delegate->openConfig();
    return settingsWindow();
}

void TestSettingsFlow::aSaveTakesEffectAtOnce()
{
    QDialog* window = open();
    QVERIFY(window);
    QCOMPARE(platform::Application::activationPolicy(), ActivationPolicy::regular);
    QCOMPARE(texts(window), (QStringList{"ada@example.com", "key-123", "60.0", "€"}));
    const qsizetype requests = m_server->requests().size();

    // A comma decimal is accepted: 2,5 minutes is saved as 2.5 and gives a 150-second timer.
    field(window, "refreshField")->setText(QStringLiteral("2,5"));
    field(window, "currencyField")->setText(QStringLiteral("$"));
    window->findChild<QPushButton*>(QStringLiteral("saveButton"))->click();

    const Config saved{account.email, account.apiKey, 2.5, QStringLiteral("$")};
    // Checked both in the delegate's memory and in the file on disk.
    QCOMPARE(m_delegate->config(), std::optional(saved));
    QCOMPARE(Config::load(), std::optional(saved));
    QCOMPARE(m_delegate->timer()->interval(), 150.0);
    QVERIFY(!window->isVisible());
    QCOMPARE(platform::Application::activationPolicy(), ActivationPolicy::accessory);
    QTRY_COMPARE(m_delegate->statusItem()->title(), QStringLiteral("$12.35"));
    // The save sends exactly one new request.
    QCOMPARE(m_server->requests().size(), requests + 1);
}

void TestSettingsFlow::theWindowShowsTheConfigurationInMemory()
{
    // A hand edit while the application runs is not seen...
    const Config handEdited{QStringLiteral("eve@example.com"), QStringLiteral("other"), 5,
                            QStringLiteral("£")};
    // Written straight to disk after launch, where the open window does not pick it up.
    QVERIFY(Config::save(handEdited));
    QDialog* window = open();
    QVERIFY(window);
    QCOMPARE(texts(window), (QStringList{"ada@example.com", "key-123", "60.0", "€"}));
    field(window, "emailField")->setText(QStringLiteral("typed@example.com"));
    window->close();

    // ...nor is unsaved typing: the same window, refilled from memory.
    QDialog* again = open();
    // Reopening returns the same dialog object, refilled with the values in memory.
    QCOMPARE(again, window);
    QCOMPARE(texts(again), (QStringList{"ada@example.com", "key-123", "60.0", "€"}));

    // The next save overwrites the hand edit with the window's values.
    field(again, "refreshField")->setText(QStringLiteral("30"));
    again->findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
    const Config saved{account.email, account.apiKey, 30, account.currencySymbol};
    // The email, key and symbol come from memory, not from the hand edit.
    QCOMPARE(Config::load(), std::optional(saved));

    // And the opening after that shows what was saved.
    QDialog* third = open();
    QCOMPARE(texts(third), (QStringList{"ada@example.com", "key-123", "30.0", "€"}));
    third->close();
}

void TestSettingsFlow::aSaveCallsOnlyTheLatestCallback()
{
    QDialog* window = open();
    QVERIFY(window);
    // Opened again while the window is still visible, so two openings come before the single save.
    QVERIFY(open());
    const qsizetype requests = m_server->requests().size();
    field(window, "currencyField")->setText(QStringLiteral("$"));
    window->findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
    // Each callback would refresh at once; by the time the answer shows, a second request would have come.
    QTRY_COMPARE(m_delegate->statusItem()->title(), QStringLiteral("$12.35"));
    QCOMPARE(m_server->requests().size(), requests + 1);
}

void TestSettingsFlow::closingWithoutSavingChangesNothing_data()
{
    QTest::addColumn<QString>("route");
    QTest::addRow("Annulla") << "Annulla";
    QTest::addRow("Escape") << "Escape";
    QTest::addRow("close button") << "close";
}

void TestSettingsFlow::closingWithoutSavingChangesNothing()
{
    QFETCH(QString, route);
    QDialog* window = open();
    QVERIFY(window);
    // Counted after opening, so any request caused by closing would show up.
    const qsizetype requests = m_server->requests().size();
    field(window, "refreshField")->setText(QStringLiteral("2"));
    field(window, "currencyField")->setText(QStringLiteral("$"));

    // Three ways out are tried: the cancel button, Escape typed into a field, and a plain close.
    if (route == QLatin1String("Annulla"))
        window->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
    else if (route == QLatin1String("Escape"))
        QTest::keyClick(field(window, "currencyField"), Qt::Key_Escape);
    else
        window->close();

    QVERIFY(!window->isVisible());
    QCOMPARE(platform::Application::activationPolicy(), ActivationPolicy::accessory);
    // Memory, disk, the hourly timer and the title all keep the values they had before the edit.
    QCOMPARE(m_delegate->config(), std::optional(account));
    QCOMPARE(Config::load(), std::optional(account));
    QCOMPARE(m_delegate->timer()->interval(), 3600.0);
    QCOMPARE(m_delegate->statusItem()->title(), QStringLiteral("€12.35"));
    QCOMPARE(m_server->requests().size(), requests);
}

SALDORA_TEST_MAIN(TestSettingsFlow)
#include "tst_settingsflow.moc"
