#pragma once

// The about window. Not built yet: showing it does nothing.
class AboutWindowController
{
public:
    static AboutWindowController& shared();

    void show();

private:
    AboutWindowController() = default;
};
