#include "app/AppDelegate.h"
#include "config/AppInfo.h"
#include "platform/Application.h"
#include "platform/Paths.h"
#include "platform/Resources.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Saldora Credit"));
    platform::Application::setActivationPolicy(platform::ActivationPolicy::accessory);
    QCoreApplication::setApplicationName(AppInfo::name()); // the title of every alert
    QApplication::setWindowIcon(platform::applicationIcon());
    platform::Application::configure(app);

    // One item per session: a second start leaves the running one alone.
    const platform::SingleInstance instance(platform::runtimeFolder());
    if (!instance.isFirst())
        return 0;

    AppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    return app.exec();
}
