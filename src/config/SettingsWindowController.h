#pragma once

#include "config/Config.h"

#include <QObject>

#include <functional>
#include <optional>

// The settings window: edits the configuration and saves it. Not built yet; presenting it does nothing.
class SettingsWindowController : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Called with the new configuration after it has been written to disk, once per save.
    std::function<void(const Config&)> onSave;

    void present(const std::optional<Config>& config);
};
