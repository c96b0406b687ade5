/*
 * Exercises the modal alert: because Alert::runModal blocks until the box is closed, each test
 * first queues an action with whenAlertShows, which polls from inside the modal loop until a
 * visible QMessageBox is the active modal widget and then presses a key, closes it or clicks a
 * button. The answers rows check which answer code each key, close or click yields. The remaining
 * tests check that both texts reach their labels verbatim as plain text under the application-name
 * title, and that isRunning and bringRunningToFront are true only while an alert is up.
 */
#include "TestMain.h"
#include "platform/Alert.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

using platform::Alert;
using platform::AlertSpec;

namespace {

// Runs `action` on the application-modal alert once it shows.
void whenAlertShows(std::function<void(QMessageBox&)> action)
{
    // The timer has no parent and deletes itself once it has acted; it fires inside runModal's
    // modal loop, which is the only time the test thread can reach the box.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Keeps polling until the modal widget is both a message box and visible, so keys and
        // clicks never go to a box not yet on screen.
        if (!box || !box->isVisible())
            return;
        // Stopping before running the action guarantees it runs exactly once, even if the action
        // itself spins the event loop.
        timer->stop();
        timer->deleteLater();
        action(*box);
    });
    timer->start();
}

// Returns the first count titles: 0 gives an empty list, 2 gives the first two.
QStringList buttonTitles(int count)
{
    const QStringList all = {QStringLiteral("Scarica"), QStringLiteral("Più tardi"),
                             QStringLiteral("Ignora questa versione")};
    return all.mid(0, count);
}

} // namespace

class TestAlert : public QObject
{
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
    void textsAreShownAsTheyAre();
    void runningAlertComesToTheFront();
};

void TestAlert::answers_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QString>("action"); // a key, "close", or the title of a button to click
    QTest::addColumn<int>("answer");
    QTest::addRow("Return: the first") << 3 << "Return" << Alert::firstButton;
    QTest::addRow("Escape: the second") << 3 << "Escape" << Alert::secondButton;
    QTest::addRow("closed: the second") << 3 << "close" << Alert::secondButton;
    QTest::addRow("the third clicked") << 3 << "Ignora questa versione" << Alert::thirdButton;
    QTest::addRow("the second clicked") << 2 << "Più tardi" << Alert::secondButton;
    // With no titles given, both Escape and closing the window answer firstButton.
    QTest::addRow("no buttons given, Escape") << 0 << "Escape" << Alert::firstButton;
    QTest::addRow("no buttons given, closed") << 0 << "close" << Alert::firstButton;
}

void TestAlert::answers()
{
    QFETCH(int, buttons);
    QFETCH(QString, action);
    whenAlertShows([action](QMessageBox& box) {
        // Any other action is taken as a button title and clicks the button whose text matches it
        // exactly.
        if (action == QLatin1String("Return"))
            QTest::keyClick(&box, Qt::Key_Return);
        else if (action == QLatin1String("Escape"))
            QTest::keyClick(&box, Qt::Key_Escape);
        else if (action == QLatin1String("close"))
            box.close();
        else
            for (QAbstractButton* button : box.buttons())
                if (button->text() == action)
                    button->click();
    });
    // The action is queued before this call because runModal returns only after the box closes;
    // QTEST compares its return with the row's answer column.
    QTEST(Alert::runModal({.messageText = QStringLiteral("È disponibile Saldora Credit 1.5"),
                           .buttons = buttonTitles(buttons)}),
          "answer");
}

void TestAlert::textsAreShownAsTheyAre()
{
    // The markup and link are there to prove that nothing is rendered: both labels must report
    // Qt::PlainText and keep the tags as characters.
    const QString message = QStringLiteral("È disponibile Saldora Credit <i>1.5</i>");
    const QString informative =
        QStringLiteral("Hai la 1.4.2 (27).\n\n<b>Nuova</b> <a href=\"file:///etc\">icona</a>");
    QString title;
    QMap<QString, Qt::TextFormat> formats;
    QMap<QString, QString> texts;
    whenAlertShows([&](QMessageBox& box) {
        title = box.windowTitle();
        for (const QString& name :
             {QStringLiteral("qt_msgbox_label"), QStringLiteral("qt_msgbox_informativelabel")}) {
            // Looks the labels up by QMessageBox's own object names; a missing label leaves its
            // map entries empty, so the comparisons below fail instead of passing silently.
            if (const auto* label = box.findChild<QLabel*>(name)) {
                formats[name] = label->textFormat();
                texts[name] = label->text();
            }
        }
        box.close();
    });
    Alert::runModal({.messageText = message, .informativeText = informative, .buttons = buttonTitles(2)});
    QCOMPARE(title, QCoreApplication::applicationName());
    QCOMPARE(texts.value(QStringLiteral("qt_msgbox_label")), message);
    QCOMPARE(texts.value(QStringLiteral("qt_msgbox_informativelabel")), informative);
    QCOMPARE(formats.value(QStringLiteral("qt_msgbox_label")), Qt::PlainText);
    QCOMPARE(formats.value(QStringLiteral("qt_msgbox_informativelabel")), Qt::PlainText);
}

void TestAlert::runningAlertComesToTheFront()
{
    // With no alert on screen, both queries report false.
    QVERIFY(!Alert::isRunning());
    QVERIFY(!Alert::bringRunningToFront());
    bool runningInside = false;
    bool broughtInside = false;
    // Queried from inside runModal's loop, while the box is shown.
    whenAlertShows([&](QMessageBox& box) {
        runningInside = Alert::isRunning();
        broughtInside = Alert::bringRunningToFront();
        box.close();
    });
    Alert::runModal({.messageText = QStringLiteral("Sei aggiornato")});
    QVERIFY(runningInside);
    QVERIFY(broughtInside);
    // Once runModal has returned, the alert no longer counts as running.
    QVERIFY(!Alert::isRunning());
}

SALDORA_TEST_MAIN(TestAlert)
#include "tst_alert.moc"
