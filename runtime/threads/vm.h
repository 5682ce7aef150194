// What the thread, monitor, exception and native layers need from the rest of the VM, and the
// VM statics they share with the assembly glue.
//
// Invariants:
// - Only the VM thread runs this code. The one cross-thread input is mivo_reschedule_flag, a
//   single word the host's timer sets. It holds 0 or kRescheduleRequested (32) and nothing else:
//   compiled loops fold their test of it into their condition by flag and shift arithmetic that
//   relies on that (records/reschedule_word.h).
// - C++ run-time code runs on the native stack (the host thread's stack), never on a green stack:
//   it is entered through mivo_rt_call (switch.S). It decides switches by setting the current
//   thread; the glue performs them after C++ has returned.
// - A switch never happens while a transition record above the base record is open (a native or
//   a native's callback is running): SwitchToNext asserts it, and the paths that would block
//   there fail with an exception instead.
// - C++ keeps Java references across anything that may allocate only on the native reference
//   stack (NativeRefs below); raw pointers are reloaded after such calls. "May collect." marks
//   those functions. VmThread records are allocated pinned: the scheduler's C++ keeps raw
//   pointers to them across allocations.
#pragma once

#include <cstdint>

#include "runtime/threads/records.h"

namespace mivo::threads {

// Type records of the classes the run-time instantiates or tests for: the CORE_TYPE rows of
// records/well_known_classes.def. Filled at VM start from the image (tests build their own).
// Exceptions among them are created by the run-time without running a constructor (the message
// field is set directly).
struct CoreTypes {
#define NAMED_CLASS(id, name)
#define CORE_TYPE(id, name, field, find, thrown) uint32_t field = 0;
#include "records/well_known_classes.def"
#undef NAMED_CLASS
#undef CORE_TYPE
};

// Allocation, provided by the heap. Both answer 0 when memory is exhausted (after the heap's own
// slow path); the caller then throws the preallocated OutOfMemoryError. May collect.
struct HeapServices {
  uint32_t (*new_object)(uint32_t type_record, bool pinned) = nullptr;
  uint32_t (*new_array)(uint32_t type_record, int32_t length, bool pinned) = nullptr;
};

// Host services: the clock, the tick timer, fatal errors and the uncaught-exception printer.
struct HostServices {
  uint64_t (*now_micros)() = nullptr;            // monotonic; the host's milliseconds x 1000
  void (*arm_timer)() = nullptr;                 // re-arm the one-shot tick timer
  void (*set_timer_period)(uint32_t micros) = nullptr;
  [[noreturn]] void (*fatal)(const char* message, uint32_t object) = nullptr;
  void (*uncaught)(uint32_t throwable) = nullptr;  // an escaping throwable of a green thread
  void (*except_hook)(uint32_t throwable) = nullptr;  // "-Xexcept" printing, when set
};

// Start-up parameters this layer reads (their defaults are the delivered image's values).
struct ThreadConfig {
  uint32_t thread_table_length = 64;
  uint32_t stack_size = 22000;
  uint32_t stack_max = 32768;
  uint32_t stack_margin = 12500;   // limit register = stack limit + margin on green threads
  uint32_t tick_micros = 10000;
  uint32_t transition_region = 256;
};

constexpr uint32_t kStackReserve = 512;  // runtime reserve at the bottom of every stack
constexpr uint32_t kPageSize = 4096;

extern CoreTypes g_types;
extern HeapServices g_heap;
extern HostServices g_host;
extern ThreadConfig g_config;

[[noreturn]] void Fatal(const char* message, uint32_t object = 0);
uint64_t NowMicros();

// Allocation helpers: the plain forms throw the preallocated OutOfMemoryError. May collect.
uint32_t NewObject(uint32_t type_record, bool pinned = false);
uint32_t NewArray(uint32_t type_record, int32_t length, bool pinned = false);

// Holds addresses of C++ variables that keep Java references on the native reference stack while
// something may collect; the collector marks them and the compactor rewrites them. Entries are
// popped in reverse order; a throw resets the stack, so a scope abandoned by a throw is harmless.
class NativeRefs {
 public:
  NativeRefs() = default;
  NativeRefs(const NativeRefs&) = delete;
  NativeRefs& operator=(const NativeRefs&) = delete;
  ~NativeRefs();
  void Push(uint32_t* slot);

 private:
  uint32_t count_ = 0;
};

}  // namespace mivo::threads

// Statics shared with switch.S (C linkage, plain words).
extern "C" {
extern uint32_t mivo_current_thread;        // the running VmThread
extern uint32_t mivo_native_stack_top;      // where run-time C++ of a green thread runs (0: in place)
extern volatile uint32_t mivo_reschedule_flag;
extern uint32_t mivo_tf_current;            // the record the next native call fills
extern uint32_t Mivo_nativeCallStateAdr;    // top of the native reference stack
extern uint32_t Mivo_nativeCallStateLimit;
extern uint32_t mivo_limit_register;        // what compiled code of the current thread has in r10
extern uint32_t mivo_thread_body;           // code called with r0 = VmThread by the thread entry
extern uint32_t mivo_current_waiter_token;  // the token of a native waiter callback in progress

// Glue entry points (switch.S).
uint64_t mivo_rt_call_c(uint32_t a0, uint32_t a1, uint32_t a2, void (*body)(uint32_t, uint32_t, uint32_t));
[[noreturn]] void mivo_resume_at(uint32_t exception, uint32_t fp, uint32_t sp, uint32_t handler,
                                 const uint32_t* regs);
[[noreturn]] void mivo_catch_return(uint32_t point);
uint64_t mivo_enter_vm(uint32_t a0, uint32_t a1, uint32_t a2, uint64_t (*body)(uint32_t, uint32_t, uint32_t));
// The same at the base transition level (the slice): the catch point goes into the base link.
uint64_t mivo_call_with_base_catch(uint32_t a0, uint32_t a1, uint32_t a2, uint64_t (*body)(uint32_t, uint32_t, uint32_t));
void ThreadScheduler_threadEntry();
void ThreadScheduler_yield();
void ThreadScheduler_checkReschedule();
}
