#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace platform {

// The URL that `text` spells, read strictly (no blanks around it, no stray characters, valid escapes); a
// relative reference counts. Nothing for empty text or text that is not a URL.
std::optional<QUrl> urlFromText(const QString& text);

// The scheme of the URL that `text` spells, as the text writes it: QUrl turns schemes to lower case.
// Empty when the text is no URL or has no scheme.
QString schemeAsWritten(const QString& text);

} // namespace platform
