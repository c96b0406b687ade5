/*
 * Builds and drives the dialog that edits the configuration. The constructor creates the dialog
 * and its four line edits once, installs itself as the dialog's event filter and lays out the
 * form. present refills the fields from a configuration or the defaults and shows the dialog
 * centred on its screen. saveTapped checks the fields, writes through Config::save, and only then
 * calls onSave and closes the dialog; errors appear as sheets on the dialog. Every non-spontaneous
 * hide of the dialog, whatever caused it, resets the activation policy to accessory through the
 * event filter.
 */
#include "config/SettingsWindowController.h"

#include "platform/Alert.h"
#include "platform/Application.h"
#include "platform/NumberFormat.h"

#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// setFixedSize below uses these, so the user cannot resize the dialog: the four rows and the
// buttons must share 420 by 240 pixels, less the 20-pixel margins.
constexpr int windowWidth = 420;
constexpr int windowHeight = 240;
constexpr int margin = 20;
constexpr int rowSpacing = 12;
constexpr int columnSpacing = 10;
constexpr int fieldWidth = 260;
constexpr int buttonSpacing = 12;

// Used as the currency field's placeholder, as its text when there is no configuration, and as the
// stored value when the user leaves the field empty.
const QString defaultCurrencySymbol = QStringLiteral("€");

} // namespace

SettingsWindowController::SettingsWindowController(QObject* parent)
    : QObject(parent),
      m_window(std::make_unique<QDialog>(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                      Qt::WindowCloseButtonHint)),
      m_emailField(new QLineEdit(m_window.get())), m_apiKeyField(new QLineEdit(m_window.get())),
      m_refreshField(new QLineEdit(m_window.get())), m_currencyField(new QLineEdit(m_window.get()))
{
    m_window->setWindowTitle(QStringLiteral("Saldora Credit — Impostazioni"));
    m_window->setFixedSize(windowWidth, windowHeight);
    // Whatever hides the window (a button, Escape, the close button) passes through its hide event.
    m_window->installEventFilter(this);
    buildUI();
}

SettingsWindowController::~SettingsWindowController()
{
    // Detached first, because m_window is destroyed after this body runs; events the dialog sends
    // while it is torn down then no longer reach windowWillClose.
    m_window->removeEventFilter(this);
}

void SettingsWindowController::buildUI()
{
    m_emailField->setObjectName(QStringLiteral("emailField"));
    m_apiKeyField->setObjectName(QStringLiteral("apiKeyField"));
    m_refreshField->setObjectName(QStringLiteral("refreshField"));
    m_currencyField->setObjectName(QStringLiteral("currencyField"));
    // The key is masked on screen, but text() still returns it in clear for saving.
    m_apiKeyField->setEchoMode(QLineEdit::Password);

    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(rowSpacing);
    grid->setHorizontalSpacing(columnSpacing);
    // One entry per form row, in display order. The loop gives each a right-aligned label in
    // column 0 and its field, fixed at 260 pixels, in column 1. The refresh placeholder is the
    // default interval as a whole number: 60.0 becomes "60".
    const struct
    {
        QString label;
        QLineEdit* field;
        QString placeholder;
    } rows[] = {
        {QStringLiteral("Email:"), m_emailField, QStringLiteral("tu@example.com")},
        {QStringLiteral("API key:"), m_apiKeyField, QStringLiteral("la tua API key")},
        {QStringLiteral("Refresh (min):"), m_refreshField,
         QString::number(static_cast<qint64>(Config::defaultRefreshMinutes))},
        {QStringLiteral("Valuta:"), m_currencyField, defaultCurrencySymbol},
    };
    int row = 0;
    for (const auto& [label, field, placeholder] : rows) {
        auto* text = new QLabel(label, m_window.get());
        text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        field->setFixedWidth(fieldWidth);
        field->setPlaceholderText(placeholder);
        grid->addWidget(text, row, 0);
        grid->addWidget(field, row, 1);
        ++row;
    }
    // Only the label column takes spare width, so the labels are pushed towards the fields and the
    // fields stay at the right edge.
    grid->setColumnStretch(0, 1);

    auto* cancelButton = new QPushButton(QStringLiteral("Annulla"), m_window.get());
    auto* saveButton = new QPushButton(QStringLiteral("Salva"), m_window.get());
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    saveButton->setObjectName(QStringLiteral("saveButton"));
    // Return presses "Salva" wherever the focus is; Escape closes the dialog, as "Annulla" does.
    cancelButton->setAutoDefault(false);
    // Auto-default is off on both buttons, so focus landing on "Annulla" does not make it the
    // Return target; "Salva" stays the default button.
    saveButton->setAutoDefault(false);
    saveButton->setDefault(true);
    connect(cancelButton, &QPushButton::clicked, this, &SettingsWindowController::cancelTapped);
    connect(saveButton, &QPushButton::clicked, this, &SettingsWindowController::saveTapped);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(buttonSpacing);
    buttons->addStretch(1);
    buttons->addWidget(cancelButton);
    buttons->addWidget(saveButton);

    // Passing the dialog installs this as its top-level layout. The stretch added before the
    // buttons pins them to the bottom edge.
    auto* content = new QVBoxLayout(m_window.get());
    content->setContentsMargins(margin, margin, margin, margin);
    content->setSpacing(0);
    content->addLayout(grid);
    content->addSpacing(margin);
    content->addStretch(1);
    content->addLayout(buttons);
}

void SettingsWindowController::present(const std::optional<Config>& config)
{
    // Without a configuration every field is reset, so values typed into a dialog that was closed
    // without saving are not shown again.
    m_emailField->setText(config ? config->email : QString());
    m_apiKeyField->setText(config ? config->apiKey : QString());
    m_refreshField->setText(
        platform::formatShortest(config ? config->refreshMinutes : Config::defaultRefreshMinutes));
    m_currencyField->setText(config ? config->currencySymbol : defaultCurrencySymbol);

    // The dialog is centred in the available area of its current screen on every presentation;
    // with no screen it keeps its last position.
    if (const QScreen* screen = m_window->screen())
        m_window->move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, m_window->size(),
                                           screen->availableGeometry())
                           .topLeft());
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    m_emailField->setFocus(Qt::OtherFocusReason);
}

void SettingsWindowController::saveTapped()
{
    // Email and key are trimmed before the check and stored trimmed, so a key pasted with a
    // trailing space still works and a field holding only blanks is rejected.
    const QString email = m_emailField->text().trimmed();
    const QString apiKey = m_apiKeyField->text().trimmed();
    if (email.isEmpty() || apiKey.isEmpty()) {
        alert(QStringLiteral("Email e API key sono obbligatorie."));
        return;
    }

    // The comma becomes a dot, so that "1,5" parses as 1.5 minutes.
    QString refreshText = m_refreshField->text();
    refreshText.replace(u',', u'.');
    const std::optional<double> refreshMinutes = platform::parseDouble(refreshText);
    // Written as !(x >= 1) so that NaN, which fails every comparison, is rejected along with
    // values such as 0.5 or -3. An infinite value, should parseDouble return one, passes here;
    // Config::encode then refuses it, and the save-failure alert is shown.
    if (!refreshMinutes || !(*refreshMinutes >= 1)) {
        alert(QStringLiteral("Il refresh deve essere un numero di minuti ≥ 1."));
        return;
    }

    // The symbol is not trimmed, so a space typed on purpose is kept; only an empty field falls
    // back to the euro sign.
    QString currencySymbol = m_currencyField->text();
    if (currencySymbol.isEmpty())
        currencySymbol = defaultCurrencySymbol;

    const Config config{.email = email,
                        .apiKey = apiKey,
                        .refreshMinutes = *refreshMinutes,
                        .currencySymbol = currencySymbol};
    // The file is written before onSave runs, so the owner only hears of configurations that are
    // on disk. On failure the dialog stays open with the user's input intact.
    if (!Config::save(config)) {
        alert(QStringLiteral("Impossibile salvare la configurazione su disco."));
        return;
    }
    if (onSave)
        onSave(config);
    // close() hides the dialog without destroying it; the hide event that follows reaches
    // eventFilter and so windowWillClose.
    m_window->close();
}

void SettingsWindowController::alert(const QString& message)
{
    // Each error is a new sheet on the dialog that deletes itself when dismissed. The title is the
    // same for every error, and the cause goes in the informative text.
    platform::Alert::beginSheet(
        platform::AlertSpec{.messageText = QStringLiteral("Configurazione non valida"),
                            .informativeText = message,
                            .style = platform::AlertStyle::warning,
                            .buttons = {QStringLiteral("OK")}},
        m_window.get());
}

void SettingsWindowController::cancelTapped()
{
    m_window->close();
}

void SettingsWindowController::windowWillClose()
{
    // Returns to panel-only mode each time the dialog goes away, whatever policy was set while it
    // was open.
    platform::Application::setActivationPolicy(platform::ActivationPolicy::accessory);
}

bool SettingsWindowController::eventFilter(QObject* watched, QEvent* event)
{
    // A spontaneous hide comes from the window system (the window unmapped), not from a close.
    if (watched == m_window.get() && event->type() == QEvent::Hide && !event->spontaneous())
        windowWillClose();
    // The event is never consumed, so the dialog still handles its own hide normally.
    return QObject::eventFilter(watched, event);
}
