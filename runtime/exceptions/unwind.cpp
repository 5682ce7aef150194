#include <cstring>

#include "runtime/exceptions/throw.h"
#include "runtime/monitor/monitor.h"
#include "runtime/threads/scheduler.h"
#include "runtime/threads/stacks.h"
#include "runtime/threads/transition.h"
#include "runtime/threads/vm.h"

namespace mivo::exceptions {

using namespace mivo::threads;

CoreStatics g_core;

void InitCore() {
  NativeRefs refs;
  if (g_core.out_of_memory == 0) g_core.out_of_memory = NewObject(g_types.out_of_memory);
  refs.Push(&g_core.out_of_memory);
  g_core.stack_overflow = NewObject(g_types.stack_overflow);
  refs.Push(&g_core.stack_overflow);
  g_core.illegal_monitor_state = NewObject(g_types.illegal_monitor_state);
}

bool IsInstanceOfClass(uint32_t object, uint32_t cls) {
  uint32_t c = Word(Word(object));
  while (c != 0) {
    if (c == cls) return true;
    c = At<ClassObject>(c)->super_class;
  }
  return false;
}

namespace {

// An entry whose catch class is missing on this device: its word is the message String.
bool CatchClassMissing(const ExceptionTableEntry& e) {
  return e.caught_class != 0 && Word(e.caught_class) == g_types.string;
}

// The first entry covering pc that catches the throwable or whose catch class is missing (the
// throw reaches it either way), leaving out `passed`; null when none does. Searched from the
// handler of `passed`, a range ending at pc covers it too: the handler's first instruction, the
// store of an exception its code never reads, may have no code of its own.
const ExceptionTableEntry* FindEntry(uint32_t list, uint32_t pc, uint32_t throwable,
                                     const ExceptionTableEntry* passed) {
  const ExceptionTableEntry* e = At<ExceptionTableEntry>(list);
  while ((e->start & ~1u) != 0) {
    if (e->start == kHandlerListContinues) {
      e = At<ExceptionTableEntry>(e->end);  // the list's next piece
      continue;
    }
    bool covers = e != passed && pc >= e->start && pc <= e->end && (pc != e->end || passed != nullptr);
    if (covers && (e->caught_class == 0 || CatchClassMissing(*e) || IsInstanceOfClass(throwable, e->caught_class))) {
      return e;
    }
    ++e;
  }
  return nullptr;
}

}  // namespace

uint32_t FindHandler(uint32_t list, uint32_t pc, uint32_t throwable) {
  const ExceptionTableEntry* e = FindEntry(list, pc, throwable, nullptr);
  return e == nullptr || CatchClassMissing(*e) ? 0 : e->handler;
}

uint32_t FaultTypeRecord(int32_t kind) {
  switch (kind) {
    case 0: return g_types.null_pointer;
    case 1: return g_types.arithmetic;
    case 2: return g_types.array_index;
    case 3:
    case 5: return g_types.error;
    case 6: return g_types.class_cast;
    case 7: return g_types.no_class_def;
    default: Fatal("unknown exception type", static_cast<uint32_t>(kind));
  }
}

namespace {

// The frames from `from` outwards, as CaptureStackTrace records them. May collect.
void CaptureStackTraceFrom(uint32_t throwable, FrameWalk w) {
  NativeRefs refs;
  refs.Push(&throwable);
  uint32_t last = 0;
  refs.Push(&last);
  uint32_t slot = 4;
  for (bool more = w.fp != 0; more; more = WalkOut(&w, false)) {
    if (slot == 4) {
      // Frame addresses stay valid: C++ runs on the native stack and stacks are pinned.
      uint32_t r = g_heap.new_object(g_types.stack_trace_record, false);
      if (r == 0) return;
      if (last == 0) {
        Word(throwable + kThrowableTraceOffset) = r;
      } else {
        At<StackTraceRecord>(last)->next = r;
      }
      last = r;
      slot = 0;
    }
    At<StackTraceRecord>(last)->pcs[slot++] = w.pc;
  }
}

// A new throwable whose trace starts at frame `from`, not at the newest frame. May collect.
uint32_t NewThrowableAt(uint32_t type_record, uint32_t message, const FrameWalk& from) {
  NativeRefs refs;
  refs.Push(&message);
  uint32_t t = NewObject(type_record);
  Word(t + kThrowableMessageOffset) = message;
  refs.Push(&t);
  CaptureStackTraceFrom(t, from);
  return t;
}

}  // namespace

uint32_t NewThrowable(uint32_t type_record, uint32_t message) {
  FrameWalk w;
  WalkFromCurrentRecord(&w);
  return NewThrowableAt(type_record, message, w);
}

void ThrowNew(uint32_t type_record) { Throw(NewThrowable(type_record, 0)); }

namespace {

// The throw hook: "-Xexcept" printing, and a blocking native call of this thread is abandoned:
// its token is reset and its continuation runs once.
void ThrowHook(uint32_t throwable) {
  if (g_host.except_hook != nullptr && throwable != g_core.out_of_memory) g_host.except_hook(throwable);
  VmThread* cur = Current();
  if (cur != nullptr && cur->async_call != 0) {
    SignalEvent* state = At<SignalEvent>(cur->async_call);
    state->async_state = 0;
    state->signal_fn = 0;
    mivo_current_waiter_token = 0;
    uint32_t continuation = state->continuation;
    state->continuation = 0;
    if (continuation != 0) {
      reinterpret_cast<void (*)(uint32_t)>(static_cast<uintptr_t>(continuation))(cur->async_call + kAsyncTokenOffset);
    }
  }
}

bool HasCompiledFramesFrom(uint32_t record) {
  for (; record != 0; record = LinkOf(record)->previous) {
    if (Record(record)->fp != 0) return true;
  }
  return false;
}

// No compiled frame below the stub that pushed `link` can catch: the stub answers its failure
// code instead of ending the VM.
[[noreturn]] void CatchAtStub(TransitionLink* link, uint32_t throwable) {
  g_core.caught_throwable = throwable;
  uint32_t point = link->catch_point;
  if (Addr(link) + 8 == BaseRecord()) {
    link->catch_point = 0;
    ResetTransitionState();
  } else {
    mivo_tf_current = link->previous;
    Mivo_nativeCallStateAdr = Addr(link);
  }
  mivo_catch_return(point);
}

void InstallHandlerLimits(uint32_t record, uint32_t sp) {
  mivo_limit_register = record == BaseRecord() ? BaseLevelLimit() : CallbackLimit(sp);
}

[[noreturn]] void Unwind(uint32_t throwable) {
  uint32_t record = mivo_tf_current;
  FrameWalk w;
  for (;;) {
    while (record == 0 || Record(record)->fp == 0) {
      if (record == 0) Fatal("Uncaught exception", throwable);
      TransitionLink* link = LinkOf(record);
      if (link->catch_point != 0 && !HasCompiledFramesFrom(link->previous)) CatchAtStub(link, throwable);
      record = link->previous;
    }
    WalkFromRecord(&w, record, true);
    while (w.fp != 0) {
      uint32_t word = Word(w.fp + kFrameWord);
      if (word & 1) {
        const ExceptionTableEntry* e = FindEntry(word & ~3u, w.pc, throwable, nullptr);
        while (e != nullptr && CatchClassMissing(*e)) {
          // As the JVM does, the throw that reaches a handler of a missing class becomes that
          // class's NoClassDefFoundError, looked up again from the handler's start (the entry
          // itself passed over: a handler inside its own range would loop). The list is code,
          // which never moves. Its trace starts at the handler's frame: the frames the throw
          // left are gone, as on the JVM.
          if (throwable == g_core.stack_overflow) ReleaseReservedStackSpace();
          throwable = NewThrowableAt(g_types.no_class_def, e->caught_class, w);
          e = FindEntry(word & ~3u, e->handler, throwable, e);
        }
        if (e != nullptr) {
          uint32_t handler = e->handler;
          if (throwable == g_core.stack_overflow) ReleaseReservedStackSpace();
          uint32_t values[6];
          for (int k = 0; k < 6; ++k) values[k] = *w.regs[k];
          InstallHandlerLimits(record, w.sp);
          Record(record)->fp = 0;  // the call this record described is abandoned
          mivo_resume_at(throwable, w.fp, w.sp, handler, values);
        }
      }
      if (word & 2) {
        if (throwable == g_core.stack_overflow) ReleaseReservedStackSpace();
        throwable = monitor::ReleaseForUnwind(throwable, *w.regs[0]);
      }
      uint32_t f = w.fp;
      uint32_t n = SavedRegisterCount(f, w.sp);
      for (uint32_t k = 0; k < n; ++k) w.regs[k] = At<uint32_t>(f - 12 - 4 * (n - k));
      w.pc = Word(f + kFrameReturnAddress) - 4;
      w.sp = f;
      w.fp = Word(f + kFrameCallerFp);
    }
    TransitionLink* link = LinkOf(record);
    if (link->catch_point != 0 && !HasCompiledFramesFrom(link->previous)) CatchAtStub(link, throwable);
    record = link->previous;
  }
}

// The throw a yield at the throw held back, when its thread runs again.
[[noreturn]] void ThrowAfterYield(VmThread* t) {
  ReopenThrowingCall(t);
  uint32_t throwable = t->continuation_ref;
  t->continuation_ref = 0;
  ThrowHook(throwable);
  Unwind(throwable);
}

}  // namespace

void Throw(uint32_t throwable) {
  if (throwable == 0) ThrowNew(g_types.null_pointer);
  YieldAtThrow(throwable, throwable == g_core.stack_overflow, ThrowAfterYield);
  ThrowHook(throwable);
  Unwind(throwable);
}

void CaptureStackTrace(uint32_t throwable) {
  FrameWalk w;
  WalkFromCurrentRecord(&w);
  CaptureStackTraceFrom(throwable, w);
}

uint32_t StackTraceEntry(uint32_t throwable, int32_t n) {
  if (throwable == 0) ThrowNew(g_types.null_pointer);
  uint32_t r = Word(throwable + kThrowableTraceOffset);
  for (int32_t i = 0; i < n / 4 && r != 0; ++i) r = At<StackTraceRecord>(r)->next;
  return r == 0 || n < 0 ? 0 : At<StackTraceRecord>(r)->pcs[n % 4];
}

uint32_t OutermostFrame() {
  FrameWalk w;
  uint32_t last = 0;
  for (bool more = WalkFromCurrentRecord(&w); more; more = WalkOut(&w, false)) last = w.fp;
  return last == 0 ? 0 : last + kFrameCallerFp;
}

}  // namespace mivo::exceptions

using namespace mivo::exceptions;

extern "C" void mivo_fault_throw(uint32_t kind, uint32_t, uint32_t) {
  ThrowNew(FaultTypeRecord(static_cast<int32_t>(kind)));
}

// The entry of a method the compiler could not translate, or of code that does not link: r0 is
// a String that names it, with its low bit set for a class that is missing or failed
// (NoClassDefFoundError) and clear for any other failure (java.lang.Error).
extern "C" void mivo_method_not_compiled_body(uint32_t message, uint32_t, uint32_t) {
  uint32_t type = (message & 1) != 0 ? g_types.no_class_def : g_types.error;
  Throw(NewThrowable(type, message & ~1u));
}

extern "C" void mivo_athrow_body(uint32_t throwable, uint32_t, uint32_t) {
  if (throwable == g_core.stack_overflow) mivo::threads::UseRuntimeReservedStackSpace();
  Throw(throwable);
}
