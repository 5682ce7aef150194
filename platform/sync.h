// Threads, events and a one-shot timer on pthreads: what the host layer needs in place of the
// phone's thread and event services.
//
// Every wait measures its time-out on CLOCK_MONOTONIC, so a change of the wall clock never
// lengthens or shortens a wait.
#pragma once

#include <pthread.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace mivo::platform {

constexpr int32_t kWaitForever = -1;

// Milliseconds and microseconds of the monotonic clock (arbitrary origin).
uint64_t MonotonicMillis();
uint64_t MonotonicMicros();

// An event in the Windows sense. An auto-reset event releases one wait per Set and clears itself;
// a Set while nobody waits makes the next wait return at once. A manual-reset event stays set
// until Reset.
class Event {
 public:
  enum class Mode { kAutoReset, kManualReset };
  explicit Event(Mode mode, bool initially_set = false);
  ~Event();
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void Set();
  void Reset();
  // True when the event was set within ms (kWaitForever waits without limit; 0 only polls).
  bool Wait(int32_t ms);

 private:
  pthread_mutex_t mutex_;
  pthread_cond_t cond_;
  bool set_;
  const bool manual_;
};

// A joinable native thread with a chosen stack size.
class Thread {
 public:
  Thread() = default;
  ~Thread();  // joins a thread still running
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // False when the thread cannot be created.
  [[nodiscard]] bool Start(void* (*body)(void*), void* arg, size_t stack_size = 0);
  void Join();
  bool running() const { return started_; }

 private:
  pthread_t thread_{};
  bool started_ = false;
};

// A task run on a thread kept for reuse: when a task returns, its thread waits for the next
// task instead of ending (a few are kept idle; more end). For work that starts often and lasts
// briefly, such as a tone's playback clock: under an emulator every new thread costs a CPU state
// that is never given back, so a thread a task would grow the process without bound.
class PooledThread {
 public:
  PooledThread() = default;
  ~PooledThread();  // waits for a task still running
  PooledThread(const PooledThread&) = delete;
  PooledThread& operator=(const PooledThread&) = delete;

  // Runs task on an idle kept thread, else on a new one; false when none can be had.
  [[nodiscard]] bool Start(std::function<void()> task);
  // Waits until the task has returned.
  void Join();

  struct Run;

 private:
  std::shared_ptr<Run> run_;
};

// A one-shot timer served by one thread of its own: Arm(ms) calls the callback once, ms later,
// on the timer thread. Arming again before it fired moves the due time.
class OneShotTimer {
 public:
  explicit OneShotTimer(void (*callback)());
  ~OneShotTimer();  // cancels and joins the timer thread
  OneShotTimer(const OneShotTimer&) = delete;
  OneShotTimer& operator=(const OneShotTimer&) = delete;

  void Arm(uint32_t ms);

 private:
  static void* Run(void* self);

  void (*const callback_)();
  pthread_mutex_t mutex_;
  pthread_cond_t cond_;
  uint64_t due_us_ = 0;  // 0: not armed
  bool quit_ = false;
  Thread thread_;
};

}  // namespace mivo::platform
