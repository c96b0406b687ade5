#pragma once

#include "config/Config.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

class QDialog;
class QLineEdit;

// The settings window: shows the configuration in four fields, checks what the user typed, writes the
// configuration file and hands the new configuration to its owner. The window is built once; closing it
// hides it, and the next presentation shows it again.
class SettingsWindowController : public QObject
{
    Q_OBJECT
public:
    explicit SettingsWindowController(QObject* parent = nullptr);
    ~SettingsWindowController() override;

    // Called with the new configuration after it has been written to disk, once per save.
    std::function<void(const Config&)> onSave;

    // Fills every field from `config`, or from the defaults when there is none, and brings the window to
    // the front with the e-mail field focused.
    void present(const std::optional<Config>& config);

    QDialog* window() const { return m_window.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUI();
    void saveTapped();
    void alert(const QString& message);
    void cancelTapped();
    void windowWillClose();

    std::unique_ptr<QDialog> m_window;
    QLineEdit* m_emailField;
    QLineEdit* m_apiKeyField;
    QLineEdit* m_refreshField;
    QLineEdit* m_currencyField;
};
