#pragma once

#include <QString>

namespace platform {

// The user's configuration folder ($XDG_CONFIG_HOME, by default ~/.config).
QString userConfigFolder();

// The per-session runtime folder ($XDG_RUNTIME_DIR).
QString runtimeFolder();

// The user's Downloads folder (XDG user directories), made when it is missing; the home folder itself
// when it cannot be made.
QString downloadsFolder();

} // namespace platform
