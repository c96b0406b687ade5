#pragma once

#include <QString>

namespace platform {

// The user's configuration folder ($XDG_CONFIG_HOME, by default ~/.config).
QString userConfigFolder();

// The per-session runtime folder ($XDG_RUNTIME_DIR).
QString runtimeFolder();

// The user's home folder ($HOME).
QString homeFolder();

// `path` as people write it: with `home` shown as "~" when `path` is `home` or lies inside it (a
// whole-folder match: "/home/alice" is not inside "/home/al"). Other paths come back unchanged, and so does
// every path when `home` is empty or the root folder.
QString withHomeAsTilde(const QString& path, const QString& home = homeFolder());

// The user's Downloads folder (XDG user directories), made when it is missing; the home folder itself
// when it cannot be made.
QString downloadsFolder();

} // namespace platform
