#include "host/vm_loop.h"

#include <sys/mman.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <string>

#include "host/ams_options.h"
#include "host/console.h"
#include "host/event_sink.h"
#include "host/properties.h"
#include "platform/sync.h"

namespace mivo::host {

RunStateBlock g_run_state{};
MainLoopFlags g_loop_flags{};

namespace {

VmInterface g_vm;
LoopServices g_services;
void (*g_thread_done)() = nullptr;

// The wake event ("mivowakeup"): made when the loop starts, so that an idle VM thread always
// sleeps on it. Its absence would make every wait return at once: a VM with nothing to run would
// then spin through empty slices instead of sleeping until input, a timer or a native wakes it.
std::atomic<platform::Event*> g_wake{nullptr};

void CreateWakeEvent() {
  if (g_wake.load() == nullptr) {
    g_wake.store(new platform::Event(platform::Event::Mode::kAutoReset), std::memory_order_release);
  }
}

struct TickState {
  std::atomic<int32_t> period_ms{0};
  std::atomic<bool> enabled{false};
} g_tick;

// The status of the last life that ended (its done report of state 0).
std::atomic<int32_t> g_last_exit_status{0};

// True between a VM start and its stop, whichever way the life ended.
bool g_life_open = false;
std::atomic<uint32_t> g_lives_started{0};
// What the last slice of the running life asked for (the front ends' "settled" probe); 0 while
// no life runs, so the gap between two lives never looks settled.
std::atomic<int32_t> g_last_slice_result{0};
// Set by each wake request and cleared when the VM thread next starts a slice: something was
// posted for the VM that it has not looked at yet. The settled probe needs it because an event
// word (a rotation, the pen, a system event) waits in a ring the upcall queues do not count, and
// a loaded machine may leave the VM thread unscheduled long after the wake.
std::atomic<bool> g_wake_unserved{false};

platform::OneShotTimer& TickTimer() {
  static platform::OneShotTimer timer(&OPL_time_timerCallback);
  return timer;
}

void StartLife() {
  OPL_event_reportRunState(0, 0, kStateStop, kStatePaused, 0);
  g_vm.start(g_run_state.argc, g_run_state.argv);
  g_life_open = true;
  g_lives_started.fetch_add(1);
  OPL_event_reportRunState(0, 1, kStateStop, kStatePaused, 0);
}

void StopLife() {
  g_last_slice_result = 0;
  if (!g_life_open) return;
  g_life_open = false;
  g_vm.stop();
}

// Monotonic milliseconds, cut to 32 bits, never 0.
uint32_t MonotonicMillis() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  uint32_t ms = uint32_t(ts.tv_sec) * 1000u + uint32_t(ts.tv_nsec / 1000000);
  return ms == 0 ? 1 : ms;
}

// The host asked to exit and the life did not end within the grace (a MIDlet's destroyApp that
// never returns, a manager that does not follow): the host ends the life itself, as the VM would
// have reported it, with a status that does not restart.
void EndLifeForExit() {
  TellUser("the VM did not end within " + std::to_string(kExitGraceMillis / 1000) +
           " s of the host's exit request; it is stopped");
  int32_t current = g_run_state.current_state;
  OPL_event_reportRunState(0, 0, current, kStateStop, kExitStatusForced);
  StopLife();
  OPL_event_reportRunState(0, 1, current, kStateStop, kExitStatusForced);
}

int32_t PollWaiters() { return g_services.poll_waiters != nullptr ? g_services.poll_waiters() : kNoWakeUp; }

void WaitWake(int32_t ms) {
  platform::Event* wake = g_wake.load(std::memory_order_acquire);
  if (wake == nullptr) return;
  wake->Wait(ms >= kNoWakeUp ? platform::kWaitForever : ms);
}

}  // namespace

void SetVm(const VmInterface& vm) { g_vm = vm; }
void SetLoopServices(const LoopServices& services) { g_services = services; }
void SetVmThreadDoneHook(void (*done)()) { g_thread_done = done; }

void VmMainLoop(int32_t argc, char** argv) {
  // A developer mode's program (-jar, -load...) is the process's one life: the 1, 2 or 5 its
  // System.exit gives is its own status, not the manager's request for a next command, and a
  // restart would leave the process in a manager nobody asked for.
  const bool one_life = argc > 0 && IsDeveloperMode({argv[0]});
  CreateWakeEvent();
  g_tick.enabled = false;
  g_loop_flags.exit_requested = 0;
  g_loop_flags.life_finished = 0;
  if (g_services.loop_start != nullptr) g_services.loop_start();
  for (;;) {
    OPL_event_initRunState(argc, argv, &OPL_event_runStateCallback);
    OPL_event_setRunState(kStateRunning, 0, nullptr);
    // A deactivated main window does not stop the slices: the host asks the VM for the paused
    // state, and the application manager pauses its MIDlets; the VM's own threads and timers go on.
    uint32_t exit_asked = 0;  // monotonic ms of the host's exit request seen during this life
    while (!g_loop_flags.life_finished) {
      if (g_loop_flags.exit_requested) {
        // An exit request while no life runs has nobody left to confirm it: end here.
        if (!g_life_open && g_run_state.current_state == kStateStop) break;
        if (exit_asked == 0) exit_asked = MonotonicMillis();
        if (MonotonicMillis() - exit_asked >= uint32_t(kExitGraceMillis)) {
          EndLifeForExit();
          break;
        }
      }
      int32_t delay = OPL_event_runVmSlice(kSliceMillis);
      if (delay > 0 && exit_asked != 0) delay = std::min(delay, kSliceMillis);
      if (delay > 0) WaitWake(delay);
    }
    g_loop_flags.life_finished = 0;
    // A life that the VM ended itself (its done report of state 0) returned here without the -3
    // path: tear it down now, so a restart never starts over a VM that was not stopped.
    StopLife();
    argc = 0;
    if (g_services.life_end != nullptr) g_services.life_end();
    if (g_loop_flags.exit_requested || !g_loop_flags.restart_wanted || one_life) break;
  }
  if (g_services.loop_end != nullptr) g_services.loop_end();
}

void* VmThreadMain(void* launch_args) {
  auto* args = static_cast<VmLaunchArgs*>(launch_args);
  InitStorageProperties();
  VmMainLoop(args->argc, args->argv);
  FreeStorageProperties();
  if (g_thread_done != nullptr) g_thread_done();
  return nullptr;
}

void ResetLoopForTest() {
  g_run_state = RunStateBlock{};
  g_loop_flags.exit_requested = g_loop_flags.life_finished = g_loop_flags.restart_wanted = 0;
  g_services = LoopServices{};
  g_thread_done = nullptr;
  g_life_open = false;
  g_last_exit_status = 0;
  g_wake_unserved = false;
  g_tick.enabled = false;
  g_tick.period_ms = 0;
  delete g_wake.exchange(nullptr);
  SetEventSink(0);
}

}  // namespace mivo::host

using namespace mivo::host;

extern "C" {

void OPL_event_initRunState(int32_t argc, char** argv, RunStateCallback callback) {
  g_run_state.requested_state = 0;
  g_run_state.request_value = 0;
  g_run_state.current_state = 0;
  g_run_state.last_reported = 0;
  g_run_state.listener = 0;
  g_run_state.argc = argc;
  g_run_state.argv = argv;
  g_run_state.callback = callback;
}

int32_t OPL_event_setRunState(int32_t state, int32_t value, int32_t* previous_value) {
  if (previous_value != nullptr) *previous_value = g_run_state.request_value;
  g_run_state.request_value = value;
  g_run_state.requested_state = state;
  if (uint32_t listener = g_run_state.listener) {
    if (g_services.post_run_state != nullptr) g_services.post_run_state(state);
    if (g_vm.signal_listener != nullptr) g_vm.signal_listener(listener, state);
  }
  return g_run_state.current_state == state && g_run_state.last_reported == state ? 1 : 0;
}

int32_t OPL_event_reportRunState(int32_t phase, int32_t done, int32_t current, int32_t new_state, int32_t status) {
  int32_t result = 0;
  if (g_run_state.callback != nullptr) {
    result = g_run_state.callback(phase, done, current, new_state, status, g_run_state.request_value);
  }
  g_run_state.last_reported = new_state;
  if (done != 0) g_run_state.current_state = new_state;
  if (done != 0 && new_state == kStateStop) g_last_exit_status = status;
  return result;
}

volatile int32_t* OPL_event_setRunStateListener(uint32_t listener) {
  g_run_state.listener = listener;
  if (listener != 0 && g_vm.signal_listener != nullptr) g_vm.signal_listener(listener, g_run_state.requested_state);
  return &g_run_state.requested_state;
}

namespace {
std::atomic<uint32_t> g_slice_started{0};  // monotonic ms (truncated, never 0) of the running slice
}  // namespace

uint32_t OPL_event_sliceRunningMillis() {
  uint32_t started = g_slice_started.load();
  return started == 0 ? 0 : MonotonicMillis() - started;
}

int32_t OPL_event_lastSliceResult() { return g_last_slice_result.load(); }

int32_t OPL_event_runVmSlice(int32_t ms) {
  if (g_run_state.current_state == kStateStop && g_run_state.requested_state > kStateStop) StartLife();
  int32_t waiters = PollWaiters();
  if (g_run_state.current_state != kStateStop) {
    g_slice_started = MonotonicMillis();
    g_wake_unserved = false;
    if (g_services.dispatch_upcalls != nullptr) g_services.dispatch_upcalls();
    int32_t r = g_vm.run_slice(ms);
    g_slice_started = 0;
    if (r != kSliceFinished) {
      if (r > 0 && g_services.upcall_pending != nullptr && g_services.upcall_pending()) r = kSliceAgain;
      g_last_slice_result = r;
      return std::min(waiters, r);
    }
    int32_t code = g_vm.exit_code();
    int32_t current = g_run_state.current_state;
    OPL_event_reportRunState(0, 0, current, kStateStop, code);
    StopLife();
    OPL_event_reportRunState(0, 1, current, kStateStop, code);
  }
  g_wake_unserved = false;  // no life to serve it (and between lives nothing counts as settled)
  return std::min(waiters, g_run_state.requested_state == kStateStop ? kNoWakeUp : 0);
}

int32_t OPL_event_wakeUnserved() { return g_wake_unserved.load() ? 1 : 0; }

void OPL_event_requestExit() {
  OPL_event_setRunState(kStateStop, 0, nullptr);
  g_loop_flags.exit_requested = 1;
  OPL_event_wakeVm();
}

uint32_t OPL_event_lifeCount() { return g_lives_started.load(); }

int32_t OPL_event_lastExitStatus() { return g_last_exit_status.load(); }

int32_t OPL_event_runStateCallback(int32_t phase, int32_t done, int32_t current, int32_t new_state, int32_t status,
                                   int32_t value) {
  if (done == 0 || new_state != kStateStop) return 0;
  g_loop_flags.life_finished = 1;
  OPL_event_wakeVm();
  g_loop_flags.restart_wanted = status == 1 || status == 2 || status == 5;
  return 1;
}

void OPL_event_wakeVm() {
  if (mivo::platform::Event* wake = g_wake.load(std::memory_order_acquire)) {
    g_wake_unserved = true;
    wake->Set();
  }
}

void OPL_event_waitWake(int32_t ms) { WaitWake(ms); }

void OPL_event_createWakeEvent(uint32_t sink) {
  SetEventSink(sink);
  CreateWakeEvent();
}

void OPL_time_setTimerPeriod(int32_t micros) {
  g_tick.period_ms = micros / 1000;
  g_tick.enabled = true;
}

void OPL_time_armTimer() { TickTimer().Arm(uint32_t(std::max(0, g_tick.period_ms.load()))); }

void OPL_time_timerCallback() {
  if (g_tick.enabled && g_vm.request_reschedule != nullptr) g_vm.request_reschedule();
}

void OPL_os_getHeapArea(void** base, int32_t* size) {
  // One read-write-execute area for the life of the process (suite code pages live in heap
  // arrays); every VM life gets the same area and nothing frees it.
  // A hint, not MAP_FIXED: room that is taken leaves the area wherever the system puts it.
  static void* area = [hint = *base] {
    void* p = mmap(hint, kJavaHeapBytes, PROT_READ | PROT_WRITE | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
  }();
  if (*size == 0 && area != nullptr) {
    *base = area;
    *size = int32_t(kJavaHeapBytes);
  } else {
    *base = nullptr;
    *size = 0;
  }
}

void* OPL_os_heapAreaPassThrough(void* area) { return area; }

int32_t OPL_os_pageSize() { return kPageSize; }

}  // extern "C"
