// Windows and messages in place of the phone's window manager: window classes with procedures,
// one message queue per thread, PostMessage, synchronous SendMessage across threads and window
// timers. Message numbers are the Windows ones, so window procedures stay testable from tables.
//
// A window belongs to the thread that created it; its procedure runs only on that thread (from
// DispatchMessage, or directly when SendMessage is called there). A message sent from another
// thread waits in the owner's queue of sent messages, which GetMessage serves before any posted
// message; the sender blocks until the procedure answered. A thread that waits in SendMessage
// serves no messages itself, so two threads must never send to each other's windows at once.
// A message sent to a window that is destroyed before its owner served it answers 0.
//
// Timers are periodic: a due timer of a thread is delivered as WM_TIMER when its queue holds no
// posted message (at most one WM_TIMER per timer is outstanding, as on the phone).
#pragma once

#include <cstdint>

namespace mivo::platform {

using Hwnd = uint32_t;  // 0 is no window
using WParam = uintptr_t;
using LParam = intptr_t;
using LResult = intptr_t;
using WindowProc = LResult (*)(Hwnd hwnd, uint32_t message, WParam wparam, LParam lparam);

// Message numbers (Windows values).
enum : uint32_t {
  kWmCreate = 0x0001,
  kWmDestroy = 0x0002,
  kWmSize = 0x0005,
  kWmActivate = 0x0006,
  kWmPaint = 0x000F,
  kWmClose = 0x0010,
  kWmQuit = 0x0012,
  kWmCopyData = 0x004A,
  kWmHelp = 0x0053,
  kWmKeyDown = 0x0100,
  kWmKeyUp = 0x0101,
  kWmChar = 0x0102,
  kWmTimer = 0x0113,
  kWmMouseMove = 0x0200,
  kWmLButtonDown = 0x0201,
  kWmLButtonUp = 0x0202,
  kWmUser = 0x0400,
  kWmApp = 0x8000,
  kWmFileChangeInfo = 0x8101,  // storage-card notice; lParam a FileChangeNotice*
};

// WM_ACTIVATE wParam low word.
enum : uint32_t { kWaInactive = 0, kWaActive = 1 };

// Virtual-key codes used by the host.
enum : uint32_t {
  kVkBack = 0x08,
  kVkReturn = 0x0D,
  kVkShift = 0x10,
  kVkEscape = 0x1B,
  kVkLeft = 0x25,
  kVkUp = 0x26,
  kVkRight = 0x27,
  kVkDown = 0x28,
  kVkF1 = 0x70,
  kVkF2 = 0x71,
  kVkF3 = 0x72,
  kVkF4 = 0x73,
  kVkF8 = 0x77,
  kVkF9 = 0x78,
  kVkAction = 0x86,  // the phone's action (centre) key
};

// Key-message lParam: repeat count in bits 0-15, previous key state in bit 30 (the key was
// already down: an auto-repeat), transition state in bit 31 (set for a release).
constexpr LParam KeyLParam(uint32_t repeat_count, bool was_down, bool release) {
  return LParam((repeat_count & 0xFFFF) | (was_down ? 1u << 30 : 0u) | (release ? 1u << 31 : 0u));
}
// Pen-message lParam: x in bits 0-15, y in bits 16-31.
constexpr LParam PointLParam(uint32_t x, uint32_t y) { return LParam((x & 0xFFFF) | ((y & 0xFFFF) << 16)); }

// WM_COPYDATA lParam. The data stays the sender's; the receiver copies what it keeps.
struct CopyData {
  uintptr_t code;  // dwData
  uint32_t bytes;  // cbData
  const void* data;
};

struct Message {
  Hwnd hwnd;
  uint32_t message;
  WParam wparam;
  LParam lparam;
};

// False when the class name is taken (the first registration stays).
bool RegisterWindowClass(const char* class_name, WindowProc proc);
void UnregisterWindowClass(const char* class_name);

// Creates a window of a registered class, owned by the calling thread, and sends it WM_CREATE
// (a result of -1 destroys it again). 0 when the class is unknown or WM_CREATE refused.
Hwnd CreateWindow(const char* class_name, const char* title);
// Sends WM_DESTROY on the owner thread and forgets the window; later messages to it are dropped.
bool DestroyWindow(Hwnd hwnd);
Hwnd FindWindow(const char* class_name);
bool IsWindow(Hwnd hwnd);

// Queues a message for the window's owner thread. False when the window does not exist.
bool PostMessage(Hwnd hwnd, uint32_t message, WParam wparam, LParam lparam);
// Runs the procedure on the owner thread and answers its result (0 for a missing window). The
// owner thread calls it directly; any other thread waits until the owner served it.
LResult SendMessage(Hwnd hwnd, uint32_t message, WParam wparam, LParam lparam);
// Posts WM_QUIT to the calling thread's queue: its GetMessage answers false once the messages
// posted before it are served.
void PostQuitMessage(int32_t exit_code);

// Waits for the next message of the calling thread (serving sent messages meanwhile). False for
// WM_QUIT. PeekMessage does not wait; it answers false when nothing is ready.
bool GetMessage(Message* out);
bool PeekMessage(Message* out);
LResult DispatchMessage(const Message& msg);
// WM_CLOSE destroys the window; every other message answers 0.
LResult DefWindowProc(Hwnd hwnd, uint32_t message, WParam wparam, LParam lparam);

// Periodic window timers, delivered to the window's owner thread. SetTimer with an existing id
// restarts it.
bool SetTimer(Hwnd hwnd, uint32_t id, uint32_t ms);
bool KillTimer(Hwnd hwnd, uint32_t id);

// State of a key as the calling thread's message loop has seen it (updated as key messages are
// taken from its queue): negative while down.
int16_t GetKeyState(uint32_t virtual_key);

// Tests: forget every window, class, timer and queue.
void ResetWindowsForTest();

}  // namespace mivo::platform
