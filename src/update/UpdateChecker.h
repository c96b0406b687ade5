#pragma once

// The application's single update service. Not built yet: the checks do nothing.
class UpdateChecker
{
public:
    static UpdateChecker& shared();

    // The check made at launch; returns at once.
    void checkAtLaunch();
    // The check asked for by the user; returns at once.
    void checkManually();

private:
    UpdateChecker() = default;
};
