#include "platform/sync.h"

#include <cerrno>
#include <cstdint>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#if defined(__arm__) && defined(__linux__)
#include <sys/auxv.h>
#include <sys/syscall.h>
#endif

namespace mivo::platform {
namespace {

#if defined(__arm__) && defined(__linux__)
// Without a vDSO (qemu-user gives its ARM guests none), the C library's clock_gettime looks for
// one, makes the 64-bit time system call and converts its answer: some 70 instructions around a
// system call that every tick and every System.currentTimeMillis makes. Then the 32-bit call is
// made here directly (CLOCK_MONOTONIC's seconds since boot fit its time_t); with a vDSO, the C
// library's read is the fast one.
static_assert(sizeof(timespec) == 8, "the 32-bit clock_gettime fills two words");
const bool g_clock_system_call = getauxval(AT_SYSINFO_EHDR) == 0;

bool MonotonicBySystemCall(timespec* ts) {
  register int32_t r0 asm("r0") = CLOCK_MONOTONIC;
  register timespec* r1 asm("r1") = ts;
  register int32_t r7 asm("r7") = __NR_clock_gettime;
  asm volatile("svc #0" : "+r"(r0) : "r"(r1), "r"(r7) : "memory");
  return r0 == 0;
}
#endif

timespec MonotonicNow() {
  timespec ts;
#if defined(__arm__) && defined(__linux__)
  if (g_clock_system_call && MonotonicBySystemCall(&ts)) return ts;
#endif
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts;
}

timespec MonotonicAfterMicros(uint64_t micros) {
  timespec ts = MonotonicNow();
  uint64_t ns = uint64_t(ts.tv_nsec) + (micros % 1000000) * 1000;
  ts.tv_sec += time_t(micros / 1000000 + ns / 1000000000);
  ts.tv_nsec = long(ns % 1000000000);
  return ts;
}

timespec MonotonicAt(uint64_t micros) {
  timespec ts;
  ts.tv_sec = time_t(micros / 1000000);
  ts.tv_nsec = long(micros % 1000000) * 1000;
  return ts;
}

void InitMonotonicCond(pthread_cond_t* cond) {
  pthread_condattr_t attr;
  pthread_condattr_init(&attr);
  pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
  pthread_cond_init(cond, &attr);
  pthread_condattr_destroy(&attr);
}

}  // namespace

// tv_nsec is below 10^9, so it divides as a 32-bit value: by a constant, which the compiler turns
// into a multiply. A 64-bit division would be a call of the C library's software routine (the
// target has no divide instruction), several hundred instructions on every read.
uint64_t MonotonicMicros() {
  timespec ts = MonotonicNow();
  return uint64_t(ts.tv_sec) * 1000000u + uint32_t(ts.tv_nsec) / 1000u;
}

uint64_t MonotonicMillis() {
  timespec ts = MonotonicNow();
  return uint64_t(ts.tv_sec) * 1000u + uint32_t(ts.tv_nsec) / 1000000u;
}

Event::Event(Mode mode, bool initially_set) : set_(initially_set), manual_(mode == Mode::kManualReset) {
  pthread_mutex_init(&mutex_, nullptr);
  InitMonotonicCond(&cond_);
}

Event::~Event() {
  pthread_cond_destroy(&cond_);
  pthread_mutex_destroy(&mutex_);
}

void Event::Set() {
  pthread_mutex_lock(&mutex_);
  set_ = true;
  if (manual_) {
    pthread_cond_broadcast(&cond_);
  } else {
    pthread_cond_signal(&cond_);
  }
  pthread_mutex_unlock(&mutex_);
}

void Event::Reset() {
  pthread_mutex_lock(&mutex_);
  set_ = false;
  pthread_mutex_unlock(&mutex_);
}

bool Event::Wait(int32_t ms) {
  pthread_mutex_lock(&mutex_);
  if (ms == kWaitForever) {
    while (!set_) pthread_cond_wait(&cond_, &mutex_);
  } else if (!set_ && ms > 0) {
    timespec due = MonotonicAfterMicros(uint64_t(ms) * 1000);
    while (!set_) {
      if (pthread_cond_timedwait(&cond_, &mutex_, &due) == ETIMEDOUT) break;
    }
  }
  bool signalled = set_;
  if (signalled && !manual_) set_ = false;
  pthread_mutex_unlock(&mutex_);
  return signalled;
}

Thread::~Thread() { Join(); }

bool Thread::Start(void* (*body)(void*), void* arg, size_t stack_size) {
  if (started_) return false;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  if (stack_size != 0 && pthread_attr_setstacksize(&attr, stack_size) != 0) {
    pthread_attr_destroy(&attr);
    return false;
  }
  started_ = pthread_create(&thread_, &attr, body, arg) == 0;
  pthread_attr_destroy(&attr);
  return started_;
}

void Thread::Join() {
  if (!started_) return;
  pthread_join(thread_, nullptr);
  started_ = false;
}

// A started task and whether it has returned.
struct PooledThread::Run {
  std::mutex mu;
  std::condition_variable ended;
  bool done = false;
};

namespace {

constexpr size_t kIdleThreadsKept = 4;

// One kept thread: it takes one task at a time from its slot.
struct PoolWorker {
  std::mutex mu;
  std::condition_variable given;
  std::function<void()> task;
  std::shared_ptr<PooledThread::Run> run;
};

// The idle kept threads; never destroyed, so a thread still idle at exit finds it whole.
struct ThreadPool {
  std::mutex mu;
  std::vector<PoolWorker*> idle;
};
ThreadPool& Pool() {
  static ThreadPool* pool = new ThreadPool;
  return *pool;
}

// A worker is back among the idle before its task counts as ended, so a task started right after
// another has ended finds its thread free.
void WorkerMain(PoolWorker* w) {
  for (bool kept = true; kept;) {
    std::function<void()> task;
    std::shared_ptr<PooledThread::Run> run;
    {
      std::unique_lock<std::mutex> held(w->mu);
      w->given.wait(held, [w] { return w->task != nullptr; });
      task = std::move(w->task);
      run = std::move(w->run);
      w->task = nullptr;
    }
    task();
    {
      std::lock_guard<std::mutex> held(Pool().mu);
      kept = Pool().idle.size() < kIdleThreadsKept;
      if (kept) Pool().idle.push_back(w);
    }
    std::lock_guard<std::mutex> held(run->mu);
    run->done = true;
    run->ended.notify_all();
  }
  delete w;
}

}  // namespace

PooledThread::~PooledThread() { Join(); }

bool PooledThread::Start(std::function<void()> task) {
  Join();
  PoolWorker* w = nullptr;
  {
    std::lock_guard<std::mutex> held(Pool().mu);
    if (!Pool().idle.empty()) {
      w = Pool().idle.back();
      Pool().idle.pop_back();
    }
  }
  if (w == nullptr) {
    w = new PoolWorker;
    try {
      std::thread(&WorkerMain, w).detach();
    } catch (const std::system_error&) {
      delete w;
      return false;
    }
  }
  run_ = std::make_shared<Run>();
  {
    std::lock_guard<std::mutex> held(w->mu);
    w->task = std::move(task);
    w->run = run_;
  }
  w->given.notify_one();
  return true;
}

void PooledThread::Join() {
  std::shared_ptr<Run> run = std::move(run_);
  run_ = nullptr;
  if (run == nullptr) return;
  std::unique_lock<std::mutex> held(run->mu);
  run->ended.wait(held, [&run] { return run->done; });
}

OneShotTimer::OneShotTimer(void (*callback)()) : callback_(callback) {
  pthread_mutex_init(&mutex_, nullptr);
  InitMonotonicCond(&cond_);
}

OneShotTimer::~OneShotTimer() {
  pthread_mutex_lock(&mutex_);
  quit_ = true;
  pthread_cond_signal(&cond_);
  pthread_mutex_unlock(&mutex_);
  thread_.Join();
  pthread_cond_destroy(&cond_);
  pthread_mutex_destroy(&mutex_);
}

void OneShotTimer::Arm(uint32_t ms) {
  pthread_mutex_lock(&mutex_);
  due_us_ = MonotonicMicros() + uint64_t(ms) * 1000;
  if (due_us_ == 0) due_us_ = 1;
  // The thread starts with the first arming, so a timer that is never armed costs nothing.
  if (!thread_.running() && !thread_.Start(&OneShotTimer::Run, this)) due_us_ = 0;
  pthread_cond_signal(&cond_);
  pthread_mutex_unlock(&mutex_);
}

void* OneShotTimer::Run(void* self_arg) {
  auto* self = static_cast<OneShotTimer*>(self_arg);
  pthread_mutex_lock(&self->mutex_);
  while (!self->quit_) {
    if (self->due_us_ == 0) {
      pthread_cond_wait(&self->cond_, &self->mutex_);
      continue;
    }
    if (MonotonicMicros() < self->due_us_) {
      timespec due = MonotonicAt(self->due_us_);
      pthread_cond_timedwait(&self->cond_, &self->mutex_, &due);
      continue;
    }
    self->due_us_ = 0;
    pthread_mutex_unlock(&self->mutex_);
    self->callback_();
    pthread_mutex_lock(&self->mutex_);
  }
  pthread_mutex_unlock(&self->mutex_);
  return nullptr;
}

}  // namespace mivo::platform
