#pragma once

#include <QString>

#include <optional>

namespace platform {

// Small per-user values kept across launches ($XDG_CONFIG_HOME/Saldora/Saldora Credit.conf). Every read
// sees what is on disk at that moment; every write is on disk when the call returns.
class UserDefaults
{
public:
    static std::optional<QString> string(const QString& key);
    static void setString(const QString& key, const QString& value);
    static void remove(const QString& key);
};

} // namespace platform
