#include "platform/Url.h"

namespace platform {

std::optional<QUrl> urlFromText(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (url.isEmpty() || !url.isValid())
        return std::nullopt;
    return url;
}

QString schemeAsWritten(const QString& text)
{
    const std::optional<QUrl> url = urlFromText(text);
    if (!url)
        return {};
    // A strictly read URL starts with its scheme, letter for letter up to case.
    return text.left(url->scheme().size());
}

} // namespace platform
