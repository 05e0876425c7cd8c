#pragma once

#include <functional>

// The program's queues: the Qt main thread is "the main queue", the global thread pool is
// "the background queue".
namespace Dispatch {

// Runs the work on the main thread, later (never re-entrantly, even when called there).
void toMain(std::function<void()> work);

// Runs the work on the main thread after the delay.
void toMainAfter(int milliseconds, std::function<void()> work);

// Runs the work on a background thread.
void toBackground(std::function<void()> work);

bool isMainThread();

} // namespace Dispatch
