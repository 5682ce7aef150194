// What the application manager shows, as far as the front ends must know it: whether its splash
// is up. A scripted headless run waits for the end of a run's start splash (the splash's time-out
// is a sleeping Java thread, which "until idle" takes for settled).
#pragma once

namespace mivo::host {

// The manager's splash went up (true) or ended (false) in the VM life that runs now.
void SetSplashShown(bool shown);
// A splash is up in the VM life that runs now (one left up by an ended life does not count).
bool SplashShown();

}  // namespace mivo::host
