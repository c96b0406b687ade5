#include "app/AppDelegate.h"
#include "platform/Application.h"
#include "platform/Paths.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Saldora Credit"));
    platform::Application::setActivationPolicy(platform::ActivationPolicy::accessory);
    platform::Application::configure(app);

    // One item per session: a second start leaves the running one alone.
    const platform::SingleInstance instance(platform::runtimeFolder());
    if (!instance.isFirst())
        return 0;

    AppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    return app.exec();
}
