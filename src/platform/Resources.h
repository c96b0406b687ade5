#pragma once

#include <QIcon>
#include <QString>

#include <optional>

namespace platform {

// The path of the application's own resource `name`.`extension`, or nothing when it has none.
std::optional<QString> resourcePath(const QString& name, const QString& extension);

// The application's own icon (a coin marked S), for its windows and alerts.
QIcon applicationIcon();

} // namespace platform
