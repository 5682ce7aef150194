// The VM thread, its slice loop and the restart rule.
//
// The whole VM runs on one native thread. The loop drives it in slices of at most 50 ms and
// sleeps on the auto-reset wake event while the VM is idle. Other threads never take a lock to
// talk to the VM thread: each hand-over is a single word or byte store (request words of the
// RunStateBlock, MainLoopFlags, the reschedule flag) followed by a set of the wake event.
//
// A VM life: the first slice with a requested state above 0 starts it (argument count and vector
// of the launcher the first time, count 0 with the same vector after a restart); it ends when the
// VM reports the stopped state as done, either at slice result -3 (exit code read, VM stopped,
// then reported) or from the VM itself (the application manager leaving its life). Either way the
// VM is stopped before the loop decides on a restart: exit statuses 1, 2 and 5 restart unless the
// host asked to exit or the first life ran a developer mode (-jar, -compile, -load, -midlet: its
// program's status is its own); every other status ends the loop. A life that has not ended
// kExitGraceMillis after the host's exit request is stopped by the host.
#pragma once

#include <climits>
#include <cstdint>

namespace mivo::host {

constexpr int32_t kSliceMillis = 50;            // VM work per slice; also the paused wait step
constexpr uint32_t kJavaHeapBytes = 4194304;    // the heap the VM gets, whatever -heapsize said
constexpr uint32_t kVmThreadStackBytes = 4259840;  // 4 MB + 64 KB
constexpr int32_t kPageSize = 4096;
// How long a life may take to end after the host's exit request before the host stops it, and
// the status it then ends with (one that does not restart).
constexpr int32_t kExitGraceMillis = 5000;
constexpr int32_t kExitStatusForced = 3;

// Slice results of the VM.
constexpr int32_t kSliceFinished = -3;  // exit requested, or no thread left
constexpr int32_t kSliceAgain = -1;     // slice used up or pause asked: run the next one at once
constexpr int32_t kNoWakeUp = INT_MAX;  // idle without a timed wake-up

// Run states.
constexpr int32_t kStateStop = 0;
constexpr int32_t kStatePaused = 1;
constexpr int32_t kStateRunning = 3;

// The narrow face of the VM that the loop drives. The real VM plugs its entry stubs in here;
// tests plug scripted fakes.
struct VmInterface {
  int32_t (*start)(int32_t argc, char** argv) = nullptr;
  int32_t (*run_slice)(int32_t ms) = nullptr;
  void (*stop)() = nullptr;
  int32_t (*exit_code)() = nullptr;
  void (*request_reschedule)() = nullptr;                           // the tick's single store
  void (*signal_listener)(uint32_t listener, int32_t value) = nullptr;  // may be null
};

// Services of other host parts; any may be null (then: no waiters, no upcalls, never paused).
struct LoopServices {
  int32_t (*poll_waiters)() = nullptr;   // ms to the next waiter deadline, 0 signalled, INT_MAX none
  void (*dispatch_upcalls)() = nullptr;  // hand every committed upcall to the VM
  bool (*upcall_pending)() = nullptr;    // a committed upcall is still unread
  void (*post_run_state)(int32_t state) = nullptr;  // the application manager's run-state upcall
  void (*loop_start)() = nullptr;        // user interface, push registry, file layer up
  void (*life_end)() = nullptr;          // push re-arm and SMS shut-down after each life
  void (*loop_end)() = nullptr;          // everything down before the VM thread ends
};

void SetVm(const VmInterface& vm);
void SetLoopServices(const LoopServices& services);

// The record through which host and VM agree on the run state. It lies outside the VM's statics,
// so it survives every VM start.
using RunStateCallback = int32_t (*)(int32_t phase, int32_t done, int32_t current, int32_t new_state,
                                     int32_t status, int32_t value);
struct RunStateBlock {
  int32_t argc;
  char** argv;
  volatile int32_t requested_state;  // the VM reads it through the address it was given
  volatile int32_t request_value;
  volatile int32_t current_state;    // 0 while no VM life runs
  volatile int32_t last_reported;
  uint32_t listener;                 // the VM's host SignalEvent, or 0
  RunStateCallback callback;
};
extern RunStateBlock g_run_state;

struct MainLoopFlags {
  volatile uint8_t exit_requested;  // by the host
  volatile uint8_t life_finished;
  volatile uint8_t restart_wanted;
};
extern MainLoopFlags g_loop_flags;

// The loop (on the VM thread): runs lives until one ends without restart.
void VmMainLoop(int32_t argc, char** argv);
// The VM thread's body: storage properties, the loop, then sets done (if not null).
struct VmLaunchArgs {
  int32_t argc;
  char** argv;
};
void* VmThreadMain(void* launch_args);
void SetVmThreadDoneHook(void (*done)());

// Tests: back to the state of a fresh process.
void ResetLoopForTest();

}  // namespace mivo::host

extern "C" {
void OPL_event_initRunState(int32_t argc, char** argv, mivo::host::RunStateCallback callback);
int32_t OPL_event_setRunState(int32_t state, int32_t value, int32_t* previous_value);
int32_t OPL_event_reportRunState(int32_t phase, int32_t done, int32_t current, int32_t new_state, int32_t status);
volatile int32_t* OPL_event_setRunStateListener(uint32_t listener);
int32_t OPL_event_runVmSlice(int32_t ms);
// What the last slice answered (the wait the VM asked for, kSliceAgain and so on): the headless
// front end's "until idle" watches it from another thread.
int32_t OPL_event_lastSliceResult();
// How long the slice that runs now has run, in ms; 0 while no slice runs.
uint32_t OPL_event_sliceRunningMillis();
// 1 from a wake request (something posted for the VM) until the VM thread starts its next slice.
int32_t OPL_event_wakeUnserved();
void OPL_event_requestExit();
// How many VM lives have started in this process: a front end that asked a life to end checks
// it before it follows up with the exit request, so that it never ends the next life.
uint32_t OPL_event_lifeCount();
// The status the last finished life ended with (System.exit's code, the application manager's
// confirmed stop, or the status of a life the host stopped after its exit request).
int32_t OPL_event_lastExitStatus();
int32_t OPL_event_runStateCallback(int32_t phase, int32_t done, int32_t current, int32_t new_state,
                                   int32_t status, int32_t value);
void OPL_event_wakeVm();
void OPL_event_waitWake(int32_t ms);
void OPL_event_createWakeEvent(uint32_t sink);
void OPL_time_setTimerPeriod(int32_t micros);
void OPL_time_armTimer();
void OPL_time_timerCallback();
// The heap area: with *size 0, the process's one area (*base, *size = 4 MB); anything else gets
// nothing. *base on entry is where the area should start when that room is free (nullptr:
// anywhere); only the call that maps the area reads it.
void OPL_os_getHeapArea(void** base, int32_t* size);
void* OPL_os_heapAreaPassThrough(void* area);
int32_t OPL_os_pageSize();
}
