#pragma once

#include <functional>

// Runs long work (reading or writing a large form file) on a thread of its own while this thread's event
// loop goes on: the window keeps painting and a progress dialog takes its Cancel. Returns when the work
// has finished. `tick` runs on this thread about every `tickMs` milliseconds while the work runs (to show
// how far it got); it never runs after this returns.
//
// The work must not touch widgets or QObjects of this thread, and nothing may change what it reads until
// it returns: the caller keeps the user's input away meanwhile (a modal progress dialog does).
void runInBackground(const std::function<void()> &work, const std::function<void()> &tick = {}, int tickMs = 50);
