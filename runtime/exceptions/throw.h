// Exceptions thrown by the run-time, fault throws and the unwinder.
//
// A throw from C++ (a run-time call entered through the glue, or a native service) starts at the
// current thread's newest transition record: its compiled caller is the first frame searched.
// The unwinder walks compiled frames outward (handler lists, synchronized frames released), and
// crosses native calls through the older records; the C++ and native frames it passes are
// abandoned, never returned to (so nothing there may rely on destructors). It ends in a handler
// (resumeAt), at the catch point of an entry stub called from host code (the stub answers its
// failure code), or in the fatal error "Uncaught exception".
#pragma once

#include <cstdint>

namespace mivo::exceptions {

// Preallocated throwables and the core statics set up at VM start.
struct CoreStatics {
  uint32_t out_of_memory = 0;         // thrown without allocating
  uint32_t stack_overflow = 0;        // a subclass of OutOfMemoryError; no stack trace
  uint32_t illegal_monitor_state = 0; // used while unwinding
  uint32_t caught_throwable = 0;      // the last throwable an entry stub stopped
};
extern CoreStatics g_core;

// VM start, after the heap: the preallocated throwables. May collect.
void InitCore();

[[noreturn]] void Throw(uint32_t throwable);
// A new throwable of the class (no constructor runs; message null) with its stack trace. May
// collect.
[[noreturn]] void ThrowNew(uint32_t type_record);
uint32_t NewThrowable(uint32_t type_record, uint32_t message);

// The exception of a fault kind (0 NullPointerException, 1 ArithmeticException, 2
// ArrayIndexOutOfBoundsException, 3 and 5 Error, 6 ClassCastException, 7 NoClassDefFoundError);
// kind 4 and kinds outside 0-7 are the fatal error "unknown exception type".
uint32_t FaultTypeRecord(int32_t kind);

// True when `object` is an instance of the class `cls` (or a subclass).
bool IsInstanceOfClass(uint32_t object, uint32_t cls);

// The catch test of one handler entry, and the first matching entry of a list for a throw at pc.
uint32_t FindHandler(uint32_t list, uint32_t pc, uint32_t throwable);

// Stack traces: captured from the newest transition record outward. May collect.
void CaptureStackTrace(uint32_t throwable);
uint32_t StackTraceEntry(uint32_t throwable, int32_t n);
// The address of the saved-fp slot of the outermost compiled frame of the current thread.
uint32_t OutermostFrame();

}  // namespace mivo::exceptions

extern "C" {
void mivo_fault_throw(uint32_t kind, uint32_t, uint32_t);
void mivo_athrow_body(uint32_t throwable, uint32_t, uint32_t);
}
