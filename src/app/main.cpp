#include "app/AppDelegate.h"
#include "config/AppInfo.h"
#include "platform/Application.h"
#include "platform/Paths.h"
#include "platform/Resources.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    platform::Application::setActivationPolicy(platform::ActivationPolicy::accessory);

    // One item per session: a second start leaves the running one alone.
    const platform::SingleInstance instance(platform::runtimeFolder());
    if (!instance.isFirst())
        return 0;

    QCoreApplication::setApplicationName(AppInfo::name()); // the title of every alert and of the panel item
    QApplication::setWindowIcon(platform::applicationIcon());
    platform::Application::configure(app);

    AppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    return app.exec();
}
