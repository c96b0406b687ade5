#pragma once

class QUrl;

namespace platform {

// Hands `url` to the user's default handler for it (the web browser for an https URL) and returns at once;
// whether the handler could be started is not looked at.
void openURL(const QUrl& url);

} // namespace platform
