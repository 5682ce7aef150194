#include "platform/window.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sync.h"

namespace mivo::platform {
namespace {

constexpr uint32_t kMinTimerMillis = 10;  // shorter periods would keep a thread busy with WM_TIMER

struct SentMessage {
  Message msg;
  LResult result = 0;
  Event done{Event::Mode::kManualReset};
};

struct WindowTimer {
  Hwnd hwnd;
  uint32_t id;
  uint32_t period_ms;
  uint64_t due_us;
};

// One per thread that owns windows or reads messages. Windows keep their owner's queue alive,
// so a message for a thread that has ended is queued harmlessly.
struct ThreadQueue {
  std::mutex mu;
  std::condition_variable cv;
  std::deque<Message> posted;
  std::deque<SentMessage*> sent;
  std::vector<WindowTimer> timers;
  uint8_t key_down[256] = {};  // touched only by the owner thread
};

struct WindowEntry {
  WindowProc proc;
  std::string class_name;
  std::shared_ptr<ThreadQueue> owner;
};

std::mutex g_mu;  // guards the two tables below and the handle counter
std::map<std::string, WindowProc> g_classes;
std::map<Hwnd, WindowEntry> g_windows;
Hwnd g_next_hwnd = 0x100;

thread_local std::shared_ptr<ThreadQueue> t_queue;

ThreadQueue& CurrentQueue() {
  if (!t_queue) t_queue = std::make_shared<ThreadQueue>();
  return *t_queue;
}

bool LookUp(Hwnd hwnd, WindowProc* proc, std::shared_ptr<ThreadQueue>* owner) {
  std::lock_guard<std::mutex> lock(g_mu);
  auto it = g_windows.find(hwnd);
  if (it == g_windows.end()) return false;
  if (proc != nullptr) *proc = it->second.proc;
  if (owner != nullptr) *owner = it->second.owner;
  return true;
}

LResult CallProc(const Message& msg) {
  WindowProc proc;
  if (!LookUp(msg.hwnd, &proc, nullptr)) return 0;
  return proc(msg.hwnd, msg.message, msg.wparam, msg.lparam);
}

// Serves one sent message; the caller holds q.mu through `lock`, which is released meanwhile.
void ServeSent(ThreadQueue& q, std::unique_lock<std::mutex>& lock) {
  SentMessage* sent = q.sent.front();
  q.sent.pop_front();
  lock.unlock();
  sent->result = CallProc(sent->msg);
  sent->done.Set();
  lock.lock();
}

void NoteKey(ThreadQueue& q, const Message& msg) {
  if (msg.message == kWmKeyDown) q.key_down[msg.wparam & 0xFF] = 1;
  if (msg.message == kWmKeyUp) q.key_down[msg.wparam & 0xFF] = 0;
}

// The due timer with the earliest due time becomes a WM_TIMER and is re-armed. False when none
// is due; *next_due_us then holds the earliest due time (0 when there is no timer).
bool TakeDueTimer(ThreadQueue& q, Message* out, uint64_t* next_due_us) {
  uint64_t now = MonotonicMicros();
  WindowTimer* first = nullptr;
  for (WindowTimer& t : q.timers) {
    if (first == nullptr || t.due_us < first->due_us) first = &t;
  }
  *next_due_us = first != nullptr ? first->due_us : 0;
  if (first == nullptr || first->due_us > now) return false;
  *out = Message{first->hwnd, kWmTimer, first->id, 0};
  first->due_us = now + uint64_t(first->period_ms) * 1000;
  return true;
}

bool NextMessage(Message* out, bool wait) {
  ThreadQueue& q = CurrentQueue();
  std::unique_lock<std::mutex> lock(q.mu);
  for (;;) {
    if (!q.sent.empty()) {
      ServeSent(q, lock);
      continue;
    }
    if (!q.posted.empty()) {
      *out = q.posted.front();
      q.posted.pop_front();
      NoteKey(q, *out);
      return true;
    }
    uint64_t next_due_us = 0;
    if (TakeDueTimer(q, out, &next_due_us)) return true;
    if (!wait) return false;
    if (next_due_us == 0) {
      q.cv.wait(lock);
    } else {
      uint64_t now = MonotonicMicros();
      if (next_due_us > now) q.cv.wait_for(lock, std::chrono::microseconds(next_due_us - now));
    }
  }
}

}  // namespace

bool RegisterWindowClass(const char* class_name, WindowProc proc) {
  std::lock_guard<std::mutex> lock(g_mu);
  return g_classes.emplace(class_name, proc).second;
}

void UnregisterWindowClass(const char* class_name) {
  std::lock_guard<std::mutex> lock(g_mu);
  g_classes.erase(class_name);
}

Hwnd CreateWindow(const char* class_name, const char* /*title*/) {
  Hwnd hwnd;
  {
    std::lock_guard<std::mutex> lock(g_mu);
    auto cls = g_classes.find(class_name);
    if (cls == g_classes.end()) return 0;
    hwnd = g_next_hwnd++;
    CurrentQueue();
    g_windows[hwnd] = WindowEntry{cls->second, class_name, t_queue};
  }
  if (CallProc(Message{hwnd, kWmCreate, 0, 0}) == -1) {
    std::lock_guard<std::mutex> lock(g_mu);
    g_windows.erase(hwnd);
    return 0;
  }
  return hwnd;
}

bool DestroyWindow(Hwnd hwnd) {
  std::shared_ptr<ThreadQueue> owner;
  if (!LookUp(hwnd, nullptr, &owner)) return false;
  SendMessage(hwnd, kWmDestroy, 0, 0);
  {
    std::lock_guard<std::mutex> lock(g_mu);
    g_windows.erase(hwnd);
  }
  std::lock_guard<std::mutex> lock(owner->mu);
  auto& timers = owner->timers;
  timers.erase(std::remove_if(timers.begin(), timers.end(), [hwnd](const WindowTimer& t) { return t.hwnd == hwnd; }),
               timers.end());
  auto& sent = owner->sent;
  for (auto it = sent.begin(); it != sent.end();) {
    if ((*it)->msg.hwnd != hwnd) {
      ++it;
      continue;
    }
    (*it)->result = 0;
    (*it)->done.Set();
    it = sent.erase(it);
  }
  return true;
}

Hwnd FindWindow(const char* class_name) {
  std::lock_guard<std::mutex> lock(g_mu);
  for (auto& [hwnd, entry] : g_windows) {
    if (entry.class_name == class_name) return hwnd;
  }
  return 0;
}

bool IsWindow(Hwnd hwnd) { return LookUp(hwnd, nullptr, nullptr); }

bool PostMessage(Hwnd hwnd, uint32_t message, WParam wparam, LParam lparam) {
  std::shared_ptr<ThreadQueue> owner;
  if (!LookUp(hwnd, nullptr, &owner)) return false;
  std::lock_guard<std::mutex> lock(owner->mu);
  owner->posted.push_back(Message{hwnd, message, wparam, lparam});
  owner->cv.notify_one();
  return true;
}

LResult SendMessage(Hwnd hwnd, uint32_t message, WParam wparam, LParam lparam) {
  std::shared_ptr<ThreadQueue> owner;
  if (!LookUp(hwnd, nullptr, &owner)) return 0;
  Message msg{hwnd, message, wparam, lparam};
  if (owner == t_queue) return CallProc(msg);
  SentMessage sent;
  sent.msg = msg;
  {
    std::lock_guard<std::mutex> lock(owner->mu);
    // Checked under the owner's lock: DestroyWindow answers what is queued for the window under
    // the same lock, so a sender never waits for a window (or a thread) that is gone.
    if (!IsWindow(hwnd)) return 0;
    owner->sent.push_back(&sent);
    owner->cv.notify_one();
  }
  sent.done.Wait(kWaitForever);
  return sent.result;
}

void PostQuitMessage(int32_t exit_code) {
  ThreadQueue& q = CurrentQueue();
  std::lock_guard<std::mutex> lock(q.mu);
  q.posted.push_back(Message{0, kWmQuit, WParam(exit_code), 0});
}

bool GetMessage(Message* out) { return NextMessage(out, true) && out->message != kWmQuit; }

bool PeekMessage(Message* out) { return NextMessage(out, false); }

LResult DispatchMessage(const Message& msg) { return msg.hwnd == 0 ? 0 : CallProc(msg); }

LResult DefWindowProc(Hwnd hwnd, uint32_t message, WParam /*wparam*/, LParam /*lparam*/) {
  if (message == kWmClose) DestroyWindow(hwnd);
  return 0;
}

bool SetTimer(Hwnd hwnd, uint32_t id, uint32_t ms) {
  ms = std::max(ms, kMinTimerMillis);
  std::shared_ptr<ThreadQueue> owner;
  if (!LookUp(hwnd, nullptr, &owner)) return false;
  std::lock_guard<std::mutex> lock(owner->mu);
  uint64_t due = MonotonicMicros() + uint64_t(ms) * 1000;
  for (WindowTimer& t : owner->timers) {
    if (t.hwnd == hwnd && t.id == id) {
      t.period_ms = ms;
      t.due_us = due;
      owner->cv.notify_one();
      return true;
    }
  }
  owner->timers.push_back(WindowTimer{hwnd, id, ms, due});
  owner->cv.notify_one();
  return true;
}

bool KillTimer(Hwnd hwnd, uint32_t id) {
  std::shared_ptr<ThreadQueue> owner;
  if (!LookUp(hwnd, nullptr, &owner)) return false;
  std::lock_guard<std::mutex> lock(owner->mu);
  auto& timers = owner->timers;
  auto end = std::remove_if(timers.begin(), timers.end(), [&](const WindowTimer& t) { return t.hwnd == hwnd && t.id == id; });
  bool found = end != timers.end();
  timers.erase(end, timers.end());
  return found;
}

int16_t GetKeyState(uint32_t virtual_key) {
  return CurrentQueue().key_down[virtual_key & 0xFF] != 0 ? int16_t(-128) : int16_t(0);
}

void ResetWindowsForTest() {
  std::lock_guard<std::mutex> lock(g_mu);
  g_classes.clear();
  g_windows.clear();
  t_queue.reset();
}

}  // namespace mivo::platform
