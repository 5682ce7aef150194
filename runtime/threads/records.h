// Layouts of the run-time's own Java objects that the thread, monitor, exception and native
// layers read and write: VmThread, java.lang.Thread, Monitor, SignalEvent (and AsyncCallState),
// TransitionFrameStack, StackTraceRecord and the Throwable fields. The Java classes of the image
// declare their fields to match these offsets; nothing else retypes them.
//
// Target only: addresses are 32-bit and equal to pointers, so records are reached by casting.
// 64-bit fields are kept as two words (low first): the Java layout has them 4-byte aligned.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/object.h"

namespace mivo::threads {

template <typename T>
inline T* At(uint32_t address) { return reinterpret_cast<T*>(static_cast<uintptr_t>(address)); }
template <typename T>
inline uint32_t Addr(T* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

inline uint64_t Join64(uint32_t lo, uint32_t hi) { return (uint64_t{hi} << 32) | lo; }

// Thread states (VmThread::state).
enum ThreadState : int32_t {
  kThreadNew = 0,
  kThreadStarted = 1,
  kThreadWaiting = 2,
  kThreadRunning = 3,
  kThreadDead = 4,
  kThreadReady = 5,
};

// The run-time's record of a green thread (instance size 220). Fields marked R are references the
// collector follows. Words not used by the scheduling design serve the switching glue: the four
// resume registers are what r0-r3 hold when the thread is next resumed (results of run-time calls
// go there) and the continuation runs on the native stack before the thread is resumed.
struct VmThread {
  ObjectHeader header;
  uint32_t stack_top;          // +12 highest address of the stack area
  uint32_t reserved16;         // +16 set to stack_top at start
  uint32_t saved_context;      // +20 saved-context block while switched out
  uint32_t reserved24;         // +24
  uint32_t reserved28;         // +28
  uint32_t reserved32;         // +32 set to stack_top at start
  uint32_t stack_limit;        // +36 lowest usable address (elements + 512)
  uint32_t stack;              // +40 R byte[] stack (0 for the host thread and after exit)
  uint32_t transition_frames;  // +44 R TransitionFrameStack (host thread)
  uint32_t thread;             // +48 R java.lang.Thread
  uint32_t target;             // +52 R Runnable, else the Thread
  uint32_t reserved56;         // +56 R
  uint32_t join_monitor;       // +60 R Monitor
  uint32_t name;               // +64 R String
  int32_t base_priority;       // +68
  int32_t priority;            // +72 effective (scheduling) priority
  int32_t java_priority;       // +76
  int32_t number;              // +80
  int32_t state;               // +84 ThreadState
  uint32_t wake_up_lo;         // +88 microseconds (signed 64-bit)
  uint32_t wake_up_hi;
  uint32_t cpu_time_lo;        // +96 microseconds
  uint32_t cpu_time_hi;
  uint32_t reserved104;        // +104
  uint8_t in_ready;            // +108
  uint8_t in_timeout;          // +109
  uint8_t interrupted;         // +110
  uint8_t interruptible;       // +111
  uint8_t service;             // +112 a thread of the system's own: it keeps no VM life going
  uint8_t reserved113;         // +113
  uint8_t inherited_byte;      // +114 copied from the creator
  uint8_t reserved115;
  uint32_t reserved116;        // +116
  int32_t tick_count;          // +120
  int32_t table_index;         // +124 -1 when not registered
  uint32_t creator;            // +128 R VmThread
  uint32_t timeout_next;       // +132 R
  uint32_t timeout_prev;       // +136 R
  uint32_t ready_next;         // +140 R
  uint32_t ready_prev;         // +144 R
  uint32_t spare_monitor;      // +148 R a Monitor left clean by this thread's last deflation
  uint32_t wait_next;          // +152 R next in a monitor's wait set
  uint32_t entry_next;         // +156 R next in a monitor's entry queue
  uint32_t entering;           // +160 R Monitor being entered
  uint32_t waiting_on;         // +164 R Monitor waited on
  uint32_t owned_monitors;     // +168 R first owned Monitor
  uint32_t continuation;       // +172 native function (VmThread*) run before the next resume
  uint32_t continuation_arg;   // +176
  uint32_t continuation_ref;   // +180 R an object the continuation needs (kept up to date)
  uint32_t reserved184;        // +184 R
  uint32_t resume_regs[4];     // +188 r0-r3 on the next resume
  uint32_t context;            // +204 R application-context word
  int32_t handover_count;      // +208 monitor count installed when a monitor is handed over
  uint32_t native_frame;       // +212 saved native call-frame word
  uint32_t async_call;         // +216 R AsyncCallState
};
static_assert(offsetof(VmThread, stack_top) == 12);
static_assert(offsetof(VmThread, saved_context) == 20);
static_assert(offsetof(VmThread, stack_limit) == 36);
static_assert(offsetof(VmThread, stack) == 40);
static_assert(offsetof(VmThread, transition_frames) == 44);
static_assert(offsetof(VmThread, thread) == 48);
static_assert(offsetof(VmThread, target) == 52);
static_assert(offsetof(VmThread, join_monitor) == 60);
static_assert(offsetof(VmThread, name) == 64);
static_assert(offsetof(VmThread, base_priority) == 68);
static_assert(offsetof(VmThread, priority) == 72);
static_assert(offsetof(VmThread, java_priority) == 76);
static_assert(offsetof(VmThread, number) == 80);
static_assert(offsetof(VmThread, state) == 84);
static_assert(offsetof(VmThread, wake_up_lo) == 88);
static_assert(offsetof(VmThread, cpu_time_lo) == 96);
static_assert(offsetof(VmThread, in_ready) == 108);
static_assert(offsetof(VmThread, in_timeout) == 109);
static_assert(offsetof(VmThread, interrupted) == 110);
static_assert(offsetof(VmThread, interruptible) == 111);
static_assert(offsetof(VmThread, inherited_byte) == 114);
static_assert(offsetof(VmThread, tick_count) == 120);
static_assert(offsetof(VmThread, table_index) == 124);
static_assert(offsetof(VmThread, creator) == 128);
static_assert(offsetof(VmThread, timeout_next) == 132);
static_assert(offsetof(VmThread, ready_next) == 140);
static_assert(offsetof(VmThread, spare_monitor) == 148);
static_assert(offsetof(VmThread, wait_next) == 152);
static_assert(offsetof(VmThread, entry_next) == 156);
static_assert(offsetof(VmThread, entering) == 160);
static_assert(offsetof(VmThread, waiting_on) == 164);
static_assert(offsetof(VmThread, owned_monitors) == 168);
static_assert(offsetof(VmThread, continuation) == 172);
static_assert(offsetof(VmThread, resume_regs) == 188);
static_assert(offsetof(VmThread, context) == 204);
static_assert(offsetof(VmThread, native_frame) == 212);
static_assert(offsetof(VmThread, async_call) == 216);
static_assert(sizeof(VmThread) == 220);
// The offsets the assembly glue uses (records/asm_offsets.h).
static_assert(offsetof(VmThread, stack_top) == VT_STACK_TOP);
static_assert(offsetof(VmThread, saved_context) == VT_SAVED_CONTEXT);
static_assert(offsetof(VmThread, stack) == VT_STACK);
static_assert(offsetof(VmThread, priority) == VT_PRIORITY);
static_assert(offsetof(VmThread, ready_next) == VT_READY_NEXT);
static_assert(offsetof(VmThread, spare_monitor) == VT_SPARE_MONITOR);
static_assert(offsetof(VmThread, owned_monitors) == VT_OWNED_MONITORS);
static_assert(offsetof(VmThread, continuation) == VT_CONTINUATION);
static_assert(offsetof(VmThread, resume_regs) == VT_RESUME_REGS);

// java.lang.Thread: the fields the run-time reads.
struct ThreadObject {
  ObjectHeader header;
  uint32_t vm_thread;  // +12 VmThread
  uint32_t target;     // +16 Runnable
};
static_assert(offsetof(ThreadObject, vm_thread) == 12);
static_assert(offsetof(ThreadObject, target) == 16);

// An inflated lock. The assembly reads the flags, waiting and the count as one word (the count
// in its upper half): 0 there after a complete release is a Monitor nobody needs (monitor.h).
struct Monitor {
  ObjectHeader header;
  uint8_t flags;         // +12 kMonitorOwned, kMonitorRaised
  uint8_t waiting;       // +13 threads inside its wait (kMonitorWaitingForGood: counted no more)
  int16_t count;         // +14 re-entries beyond the first
  uint32_t owner;        // +16 VmThread
  uint32_t wait_set;     // +20 first waiting VmThread (wait_next links)
  uint32_t entry_queue;  // +24 first entering VmThread (entry_next links)
  uint32_t next_owned;   // +28 next Monitor owned by the same thread
};
static_assert(offsetof(Monitor, flags) == 12);
static_assert(offsetof(Monitor, waiting) == 13);
static_assert(offsetof(Monitor, count) == 14);
static_assert(offsetof(Monitor, owner) == 16);
static_assert(offsetof(Monitor, wait_set) == 20);
static_assert(offsetof(Monitor, entry_queue) == 24);
static_assert(offsetof(Monitor, next_owned) == 28);
static_assert(sizeof(Monitor) == 32);
constexpr uint8_t kMonitorRaised = 0x1;  // the owner's priority was raised through this monitor
constexpr uint8_t kMonitorOwned = 0x8;
// A count of waiting threads that reached the byte's top stays there: the Monitor is never made
// thin again (no thread table holds that many threads today).
constexpr uint8_t kMonitorWaitingForGood = 0xFF;
static_assert(offsetof(Monitor, flags) == MONITOR_FLAGS && offsetof(Monitor, count) == MONITOR_COUNT);
static_assert(offsetof(Monitor, owner) == MONITOR_OWNER && offsetof(Monitor, entry_queue) == MONITOR_ENTRY_QUEUE);
static_assert(offsetof(Monitor, next_owned) == MONITOR_NEXT_OWNED);
static_assert(kMonitorRaised == MONITOR_RAISED && kMonitorOwned == MONITOR_OWNED);

// A single-waiter event; an AsyncCallState is one with the token block in use.
struct SignalEvent {
  ObjectHeader header;
  uint32_t next;           // +12 pending-signal list
  uint32_t prev;           // +16
  uint8_t waiting;         // +20
  uint8_t signalled;       // +21
  uint8_t on_list;         // +22
  uint8_t pad;
  uint32_t monitor;        // +24 companion Monitor
  int32_t value_a;         // +28
  int32_t value_b;         // +32
  int32_t async_state;     // +36 the AsyncToken is this word's address
  uint32_t signal_fn;      // +40
  uint32_t continuation;   // +44 native function (token), run once then cleared
  int32_t timeout_ms;      // +48
  uint32_t buffer;         // +52 byte[] data buffer (pinned)
  uint32_t spare;          // +56
};
static_assert(offsetof(SignalEvent, waiting) == 20);
static_assert(offsetof(SignalEvent, signalled) == 21);
static_assert(offsetof(SignalEvent, on_list) == 22);
static_assert(offsetof(SignalEvent, monitor) == 24);
static_assert(offsetof(SignalEvent, value_a) == 28);
static_assert(offsetof(SignalEvent, value_b) == 32);
static_assert(offsetof(SignalEvent, async_state) == 36);
static_assert(offsetof(SignalEvent, signal_fn) == 40);
static_assert(offsetof(SignalEvent, continuation) == 44);
static_assert(offsetof(SignalEvent, timeout_ms) == 48);
static_assert(offsetof(SignalEvent, buffer) == 52);
static_assert(sizeof(SignalEvent) == 60);
constexpr uint32_t kAsyncTokenOffset = 36;

// The stack of transition records and native references.
struct TransitionFrameStack {
  ObjectHeader header;
  uint32_t base;            // +12 first byte of the region
  uint32_t limit;           // +16 base + size
  uint32_t saved_ref_top;   // +20 native reference stack pointer while not current
  uint32_t saved_current;   // +24 current record while not current
  uint32_t region;          // +28 R byte[] (pinned)
};
static_assert(offsetof(TransitionFrameStack, base) == 12);
static_assert(offsetof(TransitionFrameStack, region) == 28);
static_assert(sizeof(TransitionFrameStack) == 32);

// Nine words compiled code (or a run-time entry) stores before native code runs.
struct TransitionRecord {
  uint32_t regs[6];  // r4-r9
  uint32_t fp;       // 0: no compiled frames in this segment
  uint32_t sp;
  uint32_t lr;
};
static_assert(offsetof(TransitionRecord, fp) == REC_FP);
static_assert(offsetof(TransitionRecord, sp) == REC_SP);
static_assert(offsetof(TransitionRecord, lr) == REC_LR);
static_assert(sizeof(TransitionRecord) == REC_BYTES);
// The two words in front of every record but the base one: the previous record and the catch
// point of the entry stub that pushed it (0 when the stub does not catch).
struct TransitionLink {
  uint32_t previous;
  uint32_t catch_point;
};

struct StackTraceRecord {
  ObjectHeader header;
  uint32_t next;     // +12
  uint32_t pcs[4];   // +16 call sites, innermost first
};
static_assert(offsetof(StackTraceRecord, next) == 12);
static_assert(offsetof(StackTraceRecord, pcs) == 16);
static_assert(sizeof(StackTraceRecord) == 32);

// java.lang.Throwable: ThrowableObject in records/object.h.

// The saved-context block a switch leaves on the thread's stack.
struct SavedContext {
  uint32_t regs[6];  // r4-r9
  uint32_t limit;    // r10
  uint32_t fp;       // r11
  uint32_t scratch;  // r12
  uint32_t resume;   // resume address
};
static_assert(offsetof(SavedContext, fp) == CTX_FP);
static_assert(offsetof(SavedContext, resume) == CTX_RESUME);
static_assert(sizeof(SavedContext) == CTX_BYTES);

// Compiled frame slots relative to the frame pointer.
constexpr int32_t kFrameReturnAddress = -4;
constexpr int32_t kFrameWord = -8;
constexpr int32_t kFrameCallerFp = -12;

inline uint32_t& Word(uint32_t address) { return *At<uint32_t>(address); }

}  // namespace mivo::threads
