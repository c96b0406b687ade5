#include "config/SettingsWindowController.h"

void SettingsWindowController::present(const std::optional<Config>& config)
{
    Q_UNUSED(config);
}
