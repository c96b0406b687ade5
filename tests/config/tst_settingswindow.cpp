/*
 * Drives SettingsWindowController's dialog as a user would. present fills four line edits, found
 * by object name, from an optional Config, and the "Salva" button validates the text, writes it
 * with Config::save, calls onSave and hides the window. init makes a fresh controller before each
 * test, sets the regular activation policy, and installs an onSave that records into m_saved the
 * config, whether the window was still visible and what Config::load read at that moment. cleanup
 * destroys the controller and restores the accessory policy and the C locale. Refused input shows
 * a warning box on the window and keeps the window and its text.
 */
#include "TestMain.h"
#include "config/SettingsWindowController.h"
#include "platform/Application.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <clocale>
#include <memory>
#include <string_view>

using platform::ActivationPolicy;

namespace {

// The three messages are compared verbatim with the box's informative text, so any change of
// wording has to be made here too.
const QString requiredMessage = QStringLiteral("Email e API key sono obbligatorie.");
const QString refreshMessage = QStringLiteral("Il refresh deve essere un numero di minuti ≥ 1.");
const QString diskMessage = QStringLiteral("Impossibile salvare la configurazione su disco.");

// 30 minutes and the pound sign keep the stored values apart from the defaults, 60 and the euro
// sign.
const Config stored{.email = QStringLiteral("old@example.com"),
                    .apiKey = QStringLiteral("old-key"),
                    .refreshMinutes = 30,
                    .currencySymbol = QStringLiteral("£")};

QByteArray fileContent()
{
    QFile file(Config::fileURL());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the owner saw when it was called back.
struct Saved
{
    Config config;
    // Read inside onSave, so true means the callback ran before the window was hidden.
    bool windowVisible;
    // What Config::load gave during the callback, which shows whether the file was already written
    // by then.
    std::optional<Config> onDisk;
};

} // namespace

class TestSettingsWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void laysOutTheWindow();
    void fillsEveryField_data();
    void fillsEveryField();
    void everyPresentationRefillsTheSameWindow();
    void validatesAndSaves_data();
    void validatesAndSaves();
    void readsTheRefreshWhateverTheLocale_data();
    void readsTheRefreshWhateverTheLocale();
    void aFailedWriteKeepsTheWindowAndTheText();
    void savesWithoutAnOwner();
    void everyWayOfClosingRestoresTheAccessoryPolicy_data();
    void everyWayOfClosingRestoresTheAccessoryPolicy();

private:
    // Each helper looks the dialog up again through the controller, so the checks always follow
    // the window the controller currently returns.
    QDialog* window() const { return m_controller->window(); }
    // Fields are found by object name, so these names are part of what the window must provide; a
    // missing one gives nullptr.
    QLineEdit* field(const char* name) const { return window()->findChild<QLineEdit*>(QLatin1String(name)); }
    QPushButton* button(const char* name) const
    {
        return window()->findChild<QPushButton*>(QLatin1String(name));
    }
    // The window's only QMessageBox child is taken as the warning sheet, and nullptr means none is
    // shown.
    QMessageBox* sheet() const { return window()->findChild<QMessageBox*>(); }
    void fill(const QString& email, const QString& apiKey, const QString& refresh, const QString& currency);
    void checkRefused(const QString& message);

    std::unique_ptr<SettingsWindowController> m_controller;
    QList<Saved> m_saved;
};

void TestSettingsWindow::init()
{
    QDir(Config::folder()).removeRecursively();
    m_saved.clear();
    m_controller = std::make_unique<SettingsWindowController>();
    m_controller->onSave = [this](const Config& config) {
        // Reading the window and the disk inside the callback records the state at the moment
        // onSave runs, which validatesAndSaves later compares with the state after the click.
        m_saved.append({config, window()->isVisible(), Config::load()});
    };
    // As the owner does before presenting.
    platform::Application::setActivationPolicy(ActivationPolicy::regular);
}

void TestSettingsWindow::cleanup()
{
    m_controller.reset();
    platform::Application::setActivationPolicy(ActivationPolicy::accessory);
    // setlocale is process-wide, so the Italian locale set by readsTheRefreshWhateverTheLocale
    // would otherwise change number handling in later tests.
    std::setlocale(LC_ALL, "C");
}

void TestSettingsWindow::fill(const QString& email, const QString& apiKey, const QString& refresh,
                              const QString& currency)
{
    // setText sets the text without key events, so exactly these values reach the controller.
    field("emailField")->setText(email);
    field("apiKeyField")->setText(apiKey);
    field("refreshField")->setText(refresh);
    field("currencyField")->setText(currency);
}

// The message shows as a sheet on the window, which stays open with the user's text; nothing is saved.
void TestSettingsWindow::checkRefused(const QString& message)
{
    QMessageBox* box = sheet();
    QVERIFY(box);
    // QTRY_VERIFY polls because the window-modal box may become visible only after the event loop
    // has run.
    QTRY_VERIFY(box->isVisible());
    QCOMPARE(box->text(), QStringLiteral("Configurazione non valida"));
    QCOMPARE(box->informativeText(), message);
    QCOMPARE(box->icon(), QMessageBox::Warning);
    // Window modality blocks only the settings window, not the rest of the application.
    QCOMPARE(box->windowModality(), Qt::WindowModal);
    QCOMPARE(box->parentWidget(), window());
    QCOMPARE(box->buttons().size(), 1);
    QCOMPARE(box->buttons().first()->text(), QStringLiteral("OK"));
    QVERIFY(window()->isVisible());
    QVERIFY(m_saved.isEmpty());
    // A refused save keeps the regular policy, since the window is still open.
    QCOMPARE(platform::Application::activationPolicy(), ActivationPolicy::regular);
}

void TestSettingsWindow::laysOutTheWindow()
{
    m_controller->present(std::nullopt);
    QVERIFY(QTest::qWaitForWindowExposed(window()));

    QCOMPARE(window()->windowTitle(), QStringLiteral("Saldora Credit — Impostazioni"));
    // Equal minimum and maximum sizes fix the dialog at 420 by 240.
    QCOMPARE(window()->size(), QSize(420, 240));
    QCOMPARE(window()->minimumSize(), QSize(420, 240));
    QCOMPARE(window()->maximumSize(), QSize(420, 240));
    // The dialog is not modal, so other windows stay usable while it is open.
    QVERIFY(!window()->isModal());
    const Qt::WindowFlags flags = window()->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));

    struct Row
    {
        QString label;
        const char* field;
        QString placeholder;
    };
    const QList<Row> rows{
        {QStringLiteral("Email:"), "emailField", QStringLiteral("tu@")},
        {QStringLiteral("API key:"), "apiKeyField", QStringLiteral("la tua API key")},
        {QStringLiteral("Refresh (min):"), "refreshField", QStringLiteral("60")},
        {QStringLiteral("Valuta:"), "currencyField", QStringLiteral("€")},
    };
    const QList<QLabel*> labels = window()->findChildren<QLabel*>();
    // -1 marks the first row, whose field must sit 20 from the top; each later field sits 12 below
    // the previous field's bottom edge.
    int previousBottom = -1;
    for (const Row& row : rows) {
        QLineEdit* edit = field(row.field);
        QVERIFY2(edit, row.field);
        const auto label =
            std::find_if(labels.begin(), labels.end(), [&](QLabel* l) { return l->text() == row.label; });
        QVERIFY2(label != labels.end(), qPrintable(row.label));
        QVERIFY((*label)->alignment().testFlag(Qt::AlignRight));
        // A 260-wide field against the right margin, its label right-aligned in the column before it.
        QCOMPARE(edit->width(), 260);
        QCOMPARE(edit->geometry().right() + 1, 420 - 20);
        // The numbers work out as follows: the field ends at 420 - 20 = 400 and starts at 400 -
        // 260 = 140, so its label ends at 130, and starting at x 20 it is 110 wide.
        QCOMPARE((*label)->geometry().right() + 1 + 10, edit->x());
        QCOMPARE((*label)->x(), 20);
        QCOMPARE((*label)->geometry().center().y(), edit->geometry().center().y());
        QCOMPARE(edit->y(), previousBottom < 0 ? 20 : previousBottom + 12);
        // geometry().bottom() is the last pixel row, hence the +1 for the edge below; the same
        // holds for right().
        previousBottom = edit->geometry().bottom() + 1;
        // The e-mail placeholder is checked only by its start, while the other placeholders must
        // match exactly.
        if (row.field == std::string_view("emailField"))
            QVERIFY2(edit->placeholderText().startsWith(row.placeholder),
                     qPrintable(edit->placeholderText()));
        else
            QCOMPARE(edit->placeholderText(), row.placeholder);
    }
    // The API key is masked, while the e-mail stays readable.
    QCOMPARE(field("apiKeyField")->echoMode(), QLineEdit::Password);
    QCOMPARE(field("emailField")->echoMode(), QLineEdit::Normal);

    // "Annulla" then "Salva", 12 apart, in the bottom-right corner; "Salva" is the default button.
    QPushButton* cancel = button("cancelButton");
    QPushButton* save = button("saveButton");
    QVERIFY(cancel && save);
    QCOMPARE(cancel->text(), QStringLiteral("Annulla"));
    QCOMPARE(save->text(), QStringLiteral("Salva"));
    QVERIFY(save->isDefault());
    QVERIFY(!cancel->isDefault());
    QCOMPARE(save->geometry().right() + 1, 420 - 20);
    // With the 20 margin, the Salva button's bottom-right corner is at 400, 220.
    QCOMPARE(save->geometry().bottom() + 1, 240 - 20);
    QCOMPARE(cancel->geometry().right() + 1 + 12, save->x());
    QCOMPARE(cancel->y(), save->y());
    // The buttons sit at least 20 below the last field's bottom edge.
    QVERIFY(save->y() >= previousBottom + 20);
}

void TestSettingsWindow::fillsEveryField_data()
{
    QTest::addColumn<std::optional<Config>>("config");
    QTest::addColumn<QStringList>("texts");
    // Without a configuration, the fields get an empty e-mail and key, "60.0" minutes and the euro
    // sign, the same values as the example file.
    QTest::addRow("no configuration") << std::optional<Config>() << QStringList{"", "", "60.0", "€"};
    // Minutes are shown with at least one decimal, so 30 becomes "30.0", while 2.5 and 0.1 keep
    // their own digits.
    QTest::addRow("whole minutes carry .0")
        << std::optional(stored) << QStringList{"old@example.com", "old-key", "30.0", "£"};
    QTest::addRow("fractional minutes, empty texts")
        << std::optional(Config{QString(), QString(), 2.5, QString()}) << QStringList{"", "", "2.5", ""};
    // One-character texts and a single space are shown untouched, without trimming.
    QTest::addRow("shortest form") << std::optional(Config{QStringLiteral("a"), QStringLiteral("k"), 0.1,
                                                           QStringLiteral(" ")})
                                   << QStringList{"a", "k", "0.1", " "};
}

void TestSettingsWindow::fillsEveryField()
{
    QFETCH(std::optional<Config>, config);
    QFETCH(QStringList, texts);
    m_controller->present(config);
    QCOMPARE(field("emailField")->text(), texts[0]);
    QCOMPARE(field("apiKeyField")->text(), texts[1]);
    QCOMPARE(field("refreshField")->text(), texts[2]);
    QCOMPARE(field("currencyField")->text(), texts[3]);
    QVERIFY(window()->isVisible());
    // The e-mail field gets the focus each time the window is presented.
    QCOMPARE(window()->focusWidget(), field("emailField"));
}

void TestSettingsWindow::everyPresentationRefillsTheSameWindow()
{
    m_controller->present(stored);
    QDialog* const first = window();
    // keyClicks adds to the stored text, so the fields now hold unsaved edits that the next
    // present must discard.
    QTest::keyClicks(field("emailField"), QStringLiteral("typed"));
    QTest::keyClicks(field("refreshField"), QStringLiteral("9"));
    field("currencyField")->setFocus();

    // Again while open: unsaved typing is lost, and the e-mail field has the focus again.
    m_controller->present(stored);
    // The second present reuses the same QDialog, refills it from the given config and moves the
    // focus back from the currency field.
    QCOMPARE(window(), first);
    QCOMPARE(field("emailField")->text(), stored.email);
    QCOMPARE(field("refreshField")->text(), QStringLiteral("30.0"));
    QCOMPARE(window()->focusWidget(), field("emailField"));

    // Again after a cancelled edit.
    field("apiKeyField")->setText(QStringLiteral("typed"));
    // Annulla hides the window without saving, and the typed key does not survive into the next
    // presentation.
    button("cancelButton")->click();
    QVERIFY(!window()->isVisible());
    m_controller->present(std::nullopt);
    QCOMPARE(window(), first);
    QVERIFY(window()->isVisible());
    QCOMPARE(field("emailField")->text(), QString());
    QCOMPARE(field("apiKeyField")->text(), QString());
    QCOMPARE(field("refreshField")->text(), QStringLiteral("60.0"));
    QCOMPARE(field("currencyField")->text(), QStringLiteral("€"));
    // Neither refilling nor cancelling calls onSave.
    QVERIFY(m_saved.isEmpty());
}

void TestSettingsWindow::validatesAndSaves_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("apiKey");
    QTest::addColumn<QString>("refresh");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QString>("message"); // empty when the configuration is saved
    QTest::addColumn<Config>("saved");

    const auto config = [](const char* email, const char* apiKey, double minutes, const char* currency) {
        return Config{QString::fromUtf8(email), QString::fromUtf8(apiKey), minutes,
                      QString::fromUtf8(currency)};
    };
    // A default Config fills the saved column of refused rows, where it is never read.
    const Config none;
    const QString ok;

    // clang-format off
    QTest::addRow("all given") << "ada@example.com" << "key" << "5" << "$" << ok
                               << config("ada@example.com", "key", 5, "$");
    // E-mail and key are trimmed before the emptiness check and the save, so "  a  " saves as "a".
    QTest::addRow("blanks around the e-mail")
        << "  a  " << "key" << "5" << "€" << ok << config("a", "key", 5, "€");
    QTest::addRow("tab and line breaks around the key")
        << "a" << "\t key\r\n" << "5" << "€" << ok << config("a", "key", 5, "€");
    // Trimming also removes non-ASCII whitespace, such as the no-break and ideographic spaces and
    // the line separator.
    QTest::addRow("no-break, ideographic and line separator spaces")
        << "\u00a0a\u3000" << "key\u2028" << "5" << "€" << ok << config("a", "key", 5, "€");
    QTest::addRow("inner blanks kept")
        << "a b" << "k e y" << "5" << "€" << ok << config("a b", "k e y", 5, "€");
    QTest::addRow("empty e-mail") << "" << "key" << "5" << "€" << requiredMessage << none;
    QTest::addRow("e-mail of blanks") << "   " << "key" << "5" << "€" << requiredMessage << none;
    // The required-fields message wins when the refresh is also wrong, so e-mail and key are
    // checked first.
    QTest::addRow("key of blanks, refresh also wrong")
        << "a" << "   " << "abc" << "€" << requiredMessage << none;
    QTest::addRow("both empty") << "" << "" << "" << "" << requiredMessage << none;

    // A comma counts as the decimal point, so "1,5" is 1.5.
    QTest::addRow("comma as decimal point")
        << "a" << "k" << "1,5" << "€" << ok << config("a", "k", 1.5, "€");
    QTest::addRow("point") << "a" << "k" << "1.5" << "€" << ok << config("a", "k", 1.5, "€");
    // Both "1.000" and "1,000" read as one, never as a thousand, because neither mark is taken as
    // a thousands separator.
    QTest::addRow("1.000 is one") << "a" << "k" << "1.000" << "€" << ok << config("a", "k", 1, "€");
    QTest::addRow("1,000 is one") << "a" << "k" << "1,000" << "€" << ok << config("a", "k", 1, "€");
    // Exponent and hexadecimal forms are accepted: "1e1" is 10 and "0x10" is 16.
    QTest::addRow("exponent") << "a" << "k" << "1e1" << "€" << ok << config("a", "k", 10, "€");
    QTest::addRow("hexadecimal") << "a" << "k" << "0x10" << "€" << ok << config("a", "k", 16, "€");
    QTest::addRow("exactly one") << "a" << "k" << "1" << "€" << ok << config("a", "k", 1, "€");
    QTest::addRow("plus sign") << "a" << "k" << "+2" << "€" << ok << config("a", "k", 2, "€");
    // Unlike the e-mail and the key, the refresh is not trimmed, so a blank on either side is
    // refused.
    QTest::addRow("blank before") << "a" << "k" << " 5" << "€" << refreshMessage << none;
    QTest::addRow("blank after") << "a" << "k" << "5 " << "€" << refreshMessage << none;
    // An empty field is refused instead of taking the "60" placeholder.
    QTest::addRow("empty, not the placeholder") << "a" << "k" << "" << "€" << refreshMessage << none;
    QTest::addRow("half a minute") << "a" << "k" << "0,5" << "€" << refreshMessage << none;
    // The floor of one minute is inclusive: 1 passes, while 0.9999 and 0,5 fail.
    QTest::addRow("just below one") << "a" << "k" << "0.9999" << "€" << refreshMessage << none;
    QTest::addRow("zero") << "a" << "k" << "0" << "€" << refreshMessage << none;
    QTest::addRow("negative") << "a" << "k" << "-5" << "€" << refreshMessage << none;
    QTest::addRow("a word") << "a" << "k" << "abc" << "€" << refreshMessage << none;
    QTest::addRow("digits then a word") << "a" << "k" << "5min" << "€" << refreshMessage << none;
    QTest::addRow("two commas") << "a" << "k" << "1,5,0" << "€" << refreshMessage << none;
    // NaN, a value beyond double range and negative infinity all fail the number check.
    QTest::addRow("nan") << "a" << "k" << "nan" << "€" << refreshMessage << none;
    QTest::addRow("out of range") << "a" << "k" << "1e400" << "€" << refreshMessage << none;
    QTest::addRow("negative infinity") << "a" << "k" << "-inf" << "€" << refreshMessage << none;
    // Positive infinity passes the ≥ 1 check, but Config::save refuses non-finite minutes, so the
    // disk message appears instead.
    QTest::addRow("inf is a number, but cannot be written")
        << "a" << "k" << "inf" << "€" << diskMessage << none;
    QTest::addRow("INFINITY likewise") << "a" << "k" << "INFINITY" << "€" << diskMessage << none;

    // An empty currency saves as the euro sign, while any non-empty text, even one space, is kept
    // untrimmed.
    QTest::addRow("empty currency") << "a" << "k" << "5" << "" << ok << config("a", "k", 5, "€");
    QTest::addRow("currency of one space") << "a" << "k" << "5" << " " << ok << config("a", "k", 5, " ");
    QTest::addRow("currency untrimmed") << "a" << "k" << "5" << " CHF " << ok << config("a", "k", 5, " CHF ");
    // clang-format on
}

void TestSettingsWindow::validatesAndSaves()
{
    QFETCH(QString, email);
    QFETCH(QString, apiKey);
    QFETCH(QString, refresh);
    QFETCH(QString, currency);
    QFETCH(QString, message);
    QFETCH(Config, saved);

    // Starting from a stored file lets refused rows check that the disk content does not change.
    QVERIFY(Config::save(stored));
    const QByteArray before = fileContent();
    m_controller->present(stored);
    fill(email, apiKey, refresh, currency);
    button("saveButton")->click();

    // A non-empty message marks a refused row, and all four fields must still hold what was typed.
    if (!message.isEmpty()) {
        checkRefused(message);
        QCOMPARE(fileContent(), before);
        QCOMPARE(field("emailField")->text(), email);
        QCOMPARE(field("apiKeyField")->text(), apiKey);
        QCOMPARE(field("refreshField")->text(), refresh);
        QCOMPARE(field("currencyField")->text(), currency);
        return;
    }
    // Called once, after the file was written and before the window closed.
    QCOMPARE(m_saved.size(), 1);
    QCOMPARE(m_saved[0].config, saved);
    // onDisk equal to the saved config shows that the file was written before onSave ran.
    QCOMPARE(m_saved[0].onDisk, std::optional(saved));
    // The window was visible during the callback and is hidden after it.
    QVERIFY(m_saved[0].windowVisible);
    QVERIFY(!window()->isVisible());
    QVERIFY(!sheet());
    // A successful save restores the accessory policy.
    QCOMPARE(platform::Application::activationPolicy(), ActivationPolicy::accessory);
}

void TestSettingsWindow::readsTheRefreshWhateverTheLocale_data()
{
    QTest::addColumn<QString>("refresh");
    QTest::addColumn<double>("minutes");
    QTest::addRow("point") << "2.5" << 2.5;
    QTest::addRow("comma") << "2,5" << 2.5;
}

void TestSettingsWindow::readsTheRefreshWhateverTheLocale()
{
    QFETCH(QString, refresh);
    QFETCH(double, minutes);
    // This switches the C library's decimal point to a comma, and the check below proves the
    // switch took effect, so the point row shows that parsing does not follow the C locale.
    const char* italian = std::setlocale(LC_ALL, "it_IT.UTF-8");
    QVERIFY2(italian, "the it_IT.UTF-8 locale is not installed (the test command generates it)");
    QCOMPARE(QByteArray(std::localeconv()->decimal_point), QByteArray(","));

    m_controller->present(Config{QStringLiteral("a"), QStringLiteral("k"), 2.5, QStringLiteral("€")});
    // Minutes are shown with a point even under the Italian locale.
    QCOMPARE(field("refreshField")->text(), QStringLiteral("2.5"));
    field("refreshField")->setText(refresh);
    button("saveButton")->click();
    QCOMPARE(m_saved.size(), 1);
    QCOMPARE(m_saved[0].config.refreshMinutes, minutes);
}

void TestSettingsWindow::aFailedWriteKeepsTheWindowAndTheText()
{
    // A folder where the file goes makes every write fail.
    QVERIFY(QDir().mkpath(Config::fileURL()));
    m_controller->present(stored);
    // An empty currency and "2,5" are typed so that the later save also checks the euro default
    // and the comma reading.
    fill(QStringLiteral("ada@example.com"), QStringLiteral("key"), QStringLiteral("2,5"), QString());
    button("saveButton")->click();
    checkRefused(diskMessage);

    // "OK" only dismisses the sheet.
    QMessageBox* box = sheet();
    // Clicking the first button is enough, because the sheet has exactly one.
    box->buttons().first()->click();
    QTRY_VERIFY(!sheet());
    QVERIFY(window()->isVisible());
    QCOMPARE(field("emailField")->text(), QStringLiteral("ada@example.com"));
    QCOMPARE(field("refreshField")->text(), QStringLiteral("2,5"));
    QCOMPARE(field("currencyField")->text(), QString());
    QVERIFY(m_saved.isEmpty());

    // Once the obstacle is gone, the same text saves.
    QVERIFY(QDir(Config::fileURL()).removeRecursively());
    // The refused click called no onSave, so after this one m_saved holds exactly one entry.
    button("saveButton")->click();
    const Config expected{QStringLiteral("ada@example.com"), QStringLiteral("key"), 2.5, QStringLiteral("€")};
    QCOMPARE(m_saved.size(), 1);
    QCOMPARE(m_saved[0].config, expected);
    QCOMPARE(Config::load(), std::optional(expected));
    QVERIFY(!window()->isVisible());
}

void TestSettingsWindow::savesWithoutAnOwner()
{
    // With no onSave, the controller still saves and closes, so the callback is optional.
    m_controller->onSave = nullptr;
    m_controller->present(stored);
    field("refreshField")->setText(QStringLiteral("15"));
    button("saveButton")->click();
    QCOMPARE(Config::load(), std::optional(Config{stored.email, stored.apiKey, 15, stored.currencySymbol}));
    QVERIFY(!window()->isVisible());
    QCOMPARE(platform::Application::activationPolicy(), ActivationPolicy::accessory);
}

void TestSettingsWindow::everyWayOfClosingRestoresTheAccessoryPolicy_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<bool>("saves");
    QTest::addRow("Salva") << "Salva" << true;
    // Return in a field triggers Salva, the default button.
    QTest::addRow("Return in a field") << "Return" << true;
    // Return sent to Annulla still saves.
    QTest::addRow("Return on Annulla") << "Return on Annulla" << true;
    QTest::addRow("Annulla") << "Annulla" << false;
    // Escape, like Annulla and the close button, hides the window without saving.
    QTest::addRow("Escape in a field") << "Escape" << false;
    QTest::addRow("close button") << "close" << false;
}

void TestSettingsWindow::everyWayOfClosingRestoresTheAccessoryPolicy()
{
    QFETCH(QString, route);
    QFETCH(bool, saves);
    m_controller->present(stored);
    QVERIFY(QTest::qWaitForWindowExposed(window()));
    // 45 differs from the stored 30, so the saving routes show that the value came from the field.
    field("refreshField")->setText(QStringLiteral("45"));

    if (route == QLatin1String("Salva"))
        QTest::mouseClick(button("saveButton"), Qt::LeftButton);
    else if (route == QLatin1String("Return"))
        QTest::keyClick(field("refreshField"), Qt::Key_Return);
    else if (route == QLatin1String("Return on Annulla"))
        QTest::keyClick(button("cancelButton"), Qt::Key_Return);
    else if (route == QLatin1String("Annulla"))
        QTest::mouseClick(button("cancelButton"), Qt::LeftButton);
    else if (route == QLatin1String("Escape"))
        QTest::keyClick(field("refreshField"), Qt::Key_Escape);
    else
        window()->close();

    // QTRY_VERIFY waits because closing by key or by close() may finish only through the event
    // loop.
    QTRY_VERIFY(!window()->isVisible());
    QCOMPARE(platform::Application::activationPolicy(), ActivationPolicy::accessory);
    QCOMPARE(m_saved.size(), saves ? 1 : 0);
    // init removed the folder, so the file exists only when this route saved.
    QCOMPARE(QFile::exists(Config::fileURL()), saves);
    if (saves)
        QCOMPARE(m_saved[0].config.refreshMinutes, 45.0);
}

SALDORA_TEST_MAIN(TestSettingsWindow)
#include "tst_settingswindow.moc"
