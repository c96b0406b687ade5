#pragma once

#include <functional>

class QObject;

namespace platform {

// Runs `block` later on the main thread, after the events already queued, in the order of the calls.
// The call is dropped if `context` is destroyed first.
void mainAsync(QObject* context, std::function<void()> block);

// Runs `block` on the main thread once `milliseconds` have passed.
void mainAfter(QObject* context, int milliseconds, std::function<void()> block);

} // namespace platform
