#include "update/UpdateChecker.h"

UpdateChecker& UpdateChecker::shared()
{
    static UpdateChecker instance;
    return instance;
}

void UpdateChecker::checkAtLaunch() {}

void UpdateChecker::checkManually() {}
