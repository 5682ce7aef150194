// What the application manager shows, as far as the front ends must know it: whether its splash
// is up, and the name of the suite that runs. A scripted headless run waits for the end of a
// run's start splash (the splash's time-out is a sleeping Java thread, which "until idle" takes
// for settled); the desktop window is titled with the suite's name.
#pragma once

#include <string>

namespace mivo::host {

// The suite whose MIDlets run now took over (its MIDlet-Name, UTF-8), or "" when the manager's
// own screens are back. A suite's start and end change the screen, so a front end that looks
// with every screen change it sends hears of it in time.
void SetRunningSuiteName(const std::string& name);
std::string RunningSuiteName();

// The manager's splash went up (true) or ended (false) in the VM life that runs now.
void SetSplashShown(bool shown);
// A splash is up in the VM life that runs now (one left up by an ended life does not count).
bool SplashShown();

}  // namespace mivo::host
