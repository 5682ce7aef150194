#include "graphics/headless.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "graphics/display_rotation.h"
#include "graphics/form_window.h"
#include "graphics/window_front_end.h"
#include "host/console.h"
#include "host/event_sink.h"
#include "host/event_word.h"
#include "host/main_window.h"
#include "host/manager_screen.h"
#include "host/upcall_queue.h"
#include "host/vm_loop.h"
#include "platform/screen.h"
#include "platform/scripted_input.h"
#include "platform/sockets.h"
#include "platform/sync.h"

namespace mivo::graphics {
namespace {

constexpr int32_t kIdleProbeMillis = 25;
constexpr int32_t kIdleProbesNeeded = 3;
constexpr uint32_t kBusySliceMillis = 5;
constexpr int32_t kIdleLimitMillis = 20000;
constexpr int32_t kQuietLimitMillis = 60000;

struct HeadlessRun {
  std::string script;
  bool has_script = false;
  std::string shot;
  std::string shot_dir = ".";
  int64_t seconds = -1;
  std::chrono::steady_clock::time_point start;
  std::thread runner;
  std::atomic<bool> stopping{false};
  std::atomic<bool> shot_taken{false};
  std::atomic<bool> runner_done{false};
};
HeadlessRun g_run;

// Script time: the milliseconds the script's waits have asked for. The widgets' animations run
// on it in a scripted run, so that a picture saved after the same lines is the same every time.
// (32 bits: the target has no 64-bit atomics, and a script waits far less than 24 days.)
std::atomic<int32_t> g_script_millis{0};
int64_t ScriptMillis() { return g_script_millis.load(); }

// Every message posted to the form window before this call has been handled when it returns.
// The event lives as long as the process: a sync that timed out may still be answered later.
// A stopping front end does not wait (the form window's thread is the one ending it). The limit
// only guards against a frame that never answers: a loaded machine may keep it waiting for
// seconds (on the VM thread, in a send), and what follows a sync counts on its order.
bool SyncWithFormWindow() {
  static platform::Event* done = new platform::Event(platform::Event::Mode::kAutoReset);
  if (!platform::PostMessage(FormWindow(), kWmFormSync, 0, platform::LParam(done))) return false;
  for (int32_t waited = 0; waited < kIdleLimitMillis && !g_run.stopping; waited += 10) {
    if (done->Wait(10)) return true;
  }
  return false;
}

// A wait of the script ended: script time moves on (stopping at its top rather than wrapping),
// and the animations and a held pen catch up with it before the next line runs. The frame first
// takes what was posted before the wait, so that a press it takes late still began before the
// wait on script time.
void AdvanceScriptClock(int32_t ms) {
  if (ms < 0) ms = 0;
  SyncWithFormWindow();
  int32_t now = g_script_millis.load();
  while (!g_script_millis.compare_exchange_weak(now, now > INT32_MAX - ms ? INT32_MAX : now + ms)) {
  }
  platform::PostMessage(FormWindow(), platform::kWmTimer, kTickerTimer, 0);
  platform::PostMessage(FormWindow(), platform::kWmTimer, kContextHoldTimer, 0);
}

const char* Env(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? v : nullptr;
}

void SleepMillis(int32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Sleeps ms, or less once the front end is stopping: the user-interface thread joins the runner
// then, and gives up on its own end after a second (the process would then end with the runner's
// thread still running).
void SleepUnlessStopping(int32_t ms) {
  for (int32_t left = ms; left > 0 && !g_run.stopping; left -= 10) SleepMillis(left < 10 ? left : 10);
}

void TakeShot() {
  if (g_run.shot.empty() || g_run.shot_taken.exchange(true)) return;
  std::string error;
  if (!platform::SaveScreenPng(g_run.shot, &error)) host::TellUser(error);
}

void RunScript() {
  platform::ScriptedInput input(FormWindow());
  input.SetTranslateKeys(true);
  platform::ScriptHooks hooks;
  hooks.wait = [](int32_t ms) {
    SleepUnlessStopping(ms);
    AdvanceScriptClock(ms);
  };
  hooks.until_idle = &WaitUntilIdle;
  hooks.until_splash_ended = &WaitUntilSplashEnded;
  hooks.until_quiet = &WaitUntilQuiet;
  hooks.save = [](const std::string& name, std::string* error) {
    SyncWithFormWindow();
    return platform::SaveScreenPng(g_run.shot_dir + "/" + name, error);
  };
  hooks.rotate = [](int32_t degrees, std::string*) { return RotateDisplay(degrees, true); };
  hooks.dump = [](const std::string& what, std::string* error) {
    SyncWithFormWindow();
    if (PostPeerDump(what)) return true;
    *error = "no display to dump";
    return false;
  };
  hooks.system_event = [](uint32_t variant, std::string* error) {
    if (platform::PostMessage(host::MainWindow(), host::kWmHostSystemEvent, variant, 0)) return true;
    *error = "no main window";
    return false;
  };
  hooks.host_exit = [] { OPL_event_requestExit(); };
  hooks.ended = [] { return g_run.stopping.load(); };
  input.SetHooks(hooks);
  std::string error;
  if (!input.Run(g_run.script, &error)) host::TellUser("input script: " + error);
}

void RunAndEnd() {
  if (g_run.has_script) RunScript();
  if (g_run.seconds >= 0) {
    auto end = g_run.start + std::chrono::seconds(g_run.seconds);
    while (!g_run.stopping && std::chrono::steady_clock::now() < end) SleepMillis(10);
  } else {
    std::string error;
    // A game that never settles is shot all the same, as it stands then.
    if (!WaitUntilIdle(&error) && host::LogSwitchOn()) host::DebugLog("mivo: " + error);
  }
  if (g_run.stopping) return;
  SyncWithFormWindow();
  TakeShot();
  // Should nobody take the manager's exit request, the host's own exit request follows; a life
  // that ended on the request and was followed by another (the next command) is left alone.
  uint32_t life = OPL_event_lifeCount();
  PostSessionEndRequest();
  for (int i = 0; i < 500 && !g_run.stopping && OPL_event_lifeCount() == life; ++i) SleepMillis(10);
  if (!g_run.stopping && OPL_event_lifeCount() == life) OPL_event_requestExit();
}

void RunnerMain() {
  RunAndEnd();
  g_run.runner_done = true;
}

// The runner's end, awaited on the user-interface thread: a line it is running may be sending to
// the form window, which this thread owns, so sent messages are served meanwhile. (Once stopping,
// the runner takes no further line and none of its waits lasts.)
void JoinRunner() {
  if (!g_run.runner.joinable()) return;
  while (!g_run.runner_done) {
    platform::Message message;
    if (platform::PeekMessage(&message)) {
      platform::DispatchMessage(message);
    } else {
      SleepMillis(1);
    }
  }
  g_run.runner.join();
}

}  // namespace

void FollowCompanionScript(bool on) {
  if (g_run.has_script) return;
  g_script_millis = 0;
  SetWidgetClock(on ? &ScriptMillis : nullptr);
}

void CompanionWaited(int32_t ms) {
  if (!g_run.has_script) AdvanceScriptClock(ms);
}

void PostSessionEndRequest() {
  OPL_event_postEventWord(host::ManagerRequestWord(host::kManagerEndSession));
}

namespace {

// network_too: a thread waiting on a socket (a download in flight) keeps the VM unsettled.
bool WaitUntilSettled(std::string* error, bool network_too) {
  auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(kIdleLimitMillis);
  int32_t settled = 0;
  while (settled < kIdleProbesNeeded) {
    if (g_run.stopping) return true;
    if (std::chrono::steady_clock::now() > limit) {
      *error = "not idle after " + std::to_string(kIdleLimitMillis / 1000) + " s";
      return false;
    }
    SyncWithFormWindow();
    SleepMillis(kIdleProbeMillis);
    // Settled: no event waits (no upcall unread, and no wake the VM has not served: an event
    // word such as a rotation counts only there), no flush is held back, the slice running now
    // (if any) is short, the last one asked to wait longer than a probe (nothing runnable, no
    // timer due soon), and no thread waits for the network (a thread blocked on a download asks
    // for no wake-up either, and a slow server would otherwise end the wait in the middle of it).
    bool idle = OPL_event_hasPending() == 0 && OPL_event_wakeUnserved() == 0 &&
                OPL_os_mainTimerDeadline() < 0 &&
                OPL_event_sliceRunningMillis() < kBusySliceMillis && OPL_event_lastSliceResult() >= kIdleProbeMillis &&
                (!network_too || platform::SocketWorkUnderWay() == 0);
    settled = idle ? settled + 1 : 0;
  }
  return true;
}

}  // namespace

bool WaitUntilIdle(std::string* error) { return WaitUntilSettled(error, true); }

bool WaitUntilSplashEnded(std::string* error) {
  auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(kIdleLimitMillis);
  for (;;) {
    // The splash must be down before the settled period starts, not only after it: its end
    // (on the VM's event thread) brings the next screen forward, and that screen has painted
    // only once everything settled after the end.
    bool ended_before = !host::SplashShown();
    // A first screen may be one that waits for the network (a download's progress), so a socket
    // wait does not hold this one back.
    if (!WaitUntilSettled(error, false)) return false;
    if (g_run.stopping || (ended_before && !host::SplashShown())) return true;
    if (std::chrono::steady_clock::now() > limit) {
      *error = "the splash is still up after " + std::to_string(kIdleLimitMillis / 1000) + " s";
      return false;
    }
    SleepMillis(kIdleProbeMillis);
  }
}

bool WaitUntilQuiet(std::string* error) {
  auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(kQuietLimitMillis);
  for (;;) {
    if (!WaitUntilIdle(error)) return false;
    // Settled with nothing timed ahead: the last slice asked for no wake-up at all.
    if (g_run.stopping || OPL_event_lastSliceResult() == host::kNoWakeUp) return true;
    if (std::chrono::steady_clock::now() > limit) {
      *error = "a thread still waits with a time-out after " + std::to_string(kQuietLimitMillis / 1000) + " s";
      return false;
    }
    SleepMillis(kIdleProbeMillis);
  }
}

void StartHeadlessFrontEnd() {
  g_run.start = std::chrono::steady_clock::now();
  g_run.stopping = false;
  g_run.shot_taken = false;
  if (const char* size = Env("MIVO_SCREEN")) {
    int32_t w, h;
    if (platform::ParseScreenSize(size, &w, &h)) {
      platform::ConfigureScreen(w, h);
    } else {
      host::TellUser(std::string("MIVO_SCREEN: not a screen size: ") + size);
    }
  }
  if (!CreateFormWindow()) {
    host::TellUser("cannot create the form window");
    return;
  }
  g_run.shot = Env("MIVO_SHOT") != nullptr ? Env("MIVO_SHOT") : "";
  if (const char* dir = Env("MIVO_SHOT_DIR")) g_run.shot_dir = dir;
  g_run.seconds = -1;
  if (const char* s = Env("MIVO_SECONDS")) g_run.seconds = std::atoll(s);
  g_run.has_script = false;
  if (const char* path = Env("MIVO_INPUT")) {
    std::ifstream in(path);
    if (!in) {
      host::TellUser(std::string("cannot read the input script ") + path);
    } else {
      std::ostringstream text;
      text << in.rdbuf();
      g_run.script = text.str();
      g_run.has_script = true;
    }
  }
  g_script_millis = 0;
  SetWidgetClock(g_run.has_script ? &ScriptMillis : nullptr);
  g_run.runner_done = false;
  if (g_run.has_script || g_run.seconds >= 0) g_run.runner = std::thread(&RunnerMain);
  if (const char* path = Env("MIVO_WINDOW")) StartWindowFrontEnd(path);
}

void EndHeadlessFrontEnd() {
  g_run.stopping = true;
  JoinRunner();
  EndWindowFrontEnd();
  TakeShot();
  DestroyFormWindow();
  SetWidgetClock(nullptr);
}

}  // namespace mivo::graphics
