#pragma once

namespace hv::controls::shell {

// The throttle of long walks: every `interval` calls the host's event loop
// runs once, so the window keeps painting. Per thread.
void collectSetInterval(int interval);
void collectDoEvents();
// How many times the loop ran on this thread (for tests of the throttle).
int collectYields();

} // namespace hv::controls::shell
