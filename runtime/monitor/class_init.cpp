#include "runtime/monitor/class_init.h"

#include "runtime/exceptions/throw.h"
#include "runtime/monitor/monitor.h"
#include "runtime/threads/scheduler.h"
#include "runtime/threads/vm.h"

namespace mivo::monitor {
namespace {

using namespace mivo::threads;

ClassObject* Class(uint32_t cls) { return At<ClassObject>(cls); }
int8_t* StateByte(uint32_t cls) { return At<int8_t>(Class(cls)->init_state); }
bool HasStateByte(uint32_t cls) { return Class(cls)->init_state != 0; }

bool IsDone(uint32_t cls) {
  if (Class(cls)->flags & kClassInitialized) return true;
  return HasStateByte(cls) && *StateByte(cls) < 0;
}

// A class whose initialiser failed once: every later use throws NoClassDefFoundError naming it,
// so that the trace a MIDlet prints (or its catch block) still says which class is unusable.
[[noreturn]] void FailNoClassDef(uint32_t cls) {
  ReleaseForUnwind(0, cls);
  exceptions::Throw(exceptions::NewThrowable(g_types.no_class_def, Class(cls)->name));
}

}  // namespace
}  // namespace mivo::monitor

using namespace mivo;
using namespace mivo::monitor;
using namespace mivo::threads;

extern "C" {

void mivo_class_init_check(uint32_t cls, uint32_t, uint32_t) { SetResult(IsDone(cls) ? 0 : 1); }

void mivo_class_init_begin(uint32_t cls, uint32_t, uint32_t) {
  ClassObject* c = Class(cls);
  if (HasStateByte(cls)) {
    int8_t state = *StateByte(cls);
    if (state == kInitNew) {
      *StateByte(cls) = kInitInProgress;
      SetResult(1);
      return;
    }
    if (state >= kInitFailed) FailNoClassDef(cls);
    SetResult(0);  // in progress on this thread, or done while this one waited for the lock
    return;
  }
  if (!(c->flags & kClassInitStarted)) {
    c->flags |= kClassInitStarted;
    SetResult(1);
    return;
  }
  if (!(c->flags & kClassPrepared)) FailNoClassDef(cls);
  SetResult(0);
}

void mivo_class_init_done(uint32_t cls, uint32_t, uint32_t) {
  if (HasStateByte(cls)) {
    *StateByte(cls) = kInitDone;
  } else {
    Class(cls)->flags |= kClassInitialized;
  }
}

void mivo_class_init_failed(uint32_t cls, uint32_t throwable, uint32_t) {
  if (HasStateByte(cls)) {
    *StateByte(cls) = kInitFailed;
  } else {
    Class(cls)->flags &= ~kClassPrepared;
  }
  ReleaseForUnwind(throwable, cls);
  if (!mivo::exceptions::IsInstanceOfClass(throwable, Word(g_types.error))) {
    throwable = mivo::exceptions::NewThrowable(g_types.error, 0);
  }
  SetResult(throwable);
}

}
