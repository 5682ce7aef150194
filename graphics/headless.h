// The headless front end: the screen, the form window and an input script, set up from the
// environment when the user-interface thread starts (scripts/run-midlet sets these):
//   MIVO_SCREEN   "WxH", the screen size (default 240x320)
//   MIVO_INPUT    a script of platform/scripted_input.h, run against the form window
//   MIVO_SHOT     the PNG the screen is saved to at the end of the run
//   MIVO_SECONDS  how long the run lasts (from the start of the user-interface thread)
//   MIVO_SHOT_DIR where the script's "save NAME.png" writes (default: the current folder)
//   MIVO_WINDOW   a socket path: the window companion shows the screen (graphics/window_front_end.h)
// With a script or a duration the front end ends the run itself: after the script (and the
// duration, when given, or else once everything settled) it saves the shot and asks the host to
// exit. Without either, the run lasts until the VM ends, and the shot is taken then.
#pragma once

#include <cstdint>
#include <string>

namespace mivo::graphics {

// The user-interface thread's start and end (host::UiThreadHooks).
void StartHeadlessFrontEnd();
void EndHeadlessFrontEnd();

// Waits until the VM and the form window settled: no upcall or window message waits, the VM
// waits for nothing due soon, no flush is held back and no socket operation is under way. False
// after 20 s, with the reason.
bool WaitUntilIdle(std::string* error);
// WaitUntilIdle but for the network (a first screen may wait for a download), and no splash of
// the application manager is up: a run's first screen is shown. False after 20 s, with the reason.
bool WaitUntilSplashEnded(std::string* error);
// WaitUntilIdle, and no VM thread waits with a time-out (its sleep, timed wait or an Alert's
// time-out has ended). False after a minute, with the reason.
bool WaitUntilQuiet(std::string* error);

// A companion playing a script (graphics/window_front_end.h) connected (on) or left (off). While
// one plays, the widgets' animations run on script time from 0, moved only by the waits it
// reports (CompanionWaited, after each wait), as in a scripted headless run, so the same script
// gives the same pictures either way; once it left they run on the wall clock again. A run with
// its own script keeps its own script time: then both do nothing.
void FollowCompanionScript(bool on);
void CompanionWaited(int32_t ms);

// Asks the application manager to end the session (word 0x3039): its MIDlets are destroyed, so
// their record stores are written, and the VM ends. The caller follows up with the host's own
// exit request should the VM still run a while later.
void PostSessionEndRequest();

}  // namespace mivo::graphics
