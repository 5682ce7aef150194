#include "runtime/native/pending.h"

#include "runtime/exceptions/throw.h"
#include "runtime/threads/transition.h"
#include "runtime/threads/vm.h"

namespace mivo::native {

using namespace mivo::threads;

namespace {

constexpr uint32_t kPendingWordOffset = 4;  // the frame: previous frame, pending throwable

// The pending word of the innermost trampoline frame when that frame's native call is the one
// open right below the running entry stub, else null.
uint32_t* LivePendingWord() {
  uint32_t frame = mivo_pending_frame;
  if (frame == 0 || mivo_tf_base == 0) return nullptr;
  uint32_t link = mivo_tf_current - sizeof(TransitionLink);
  uint32_t call = LinkOf(mivo_tf_current)->previous;
  if (call == 0 || Record(call)->fp == 0) return nullptr;
  uint32_t first_reference = call + sizeof(TransitionRecord);
  if (link <= first_reference || Word(first_reference) != frame + kPendingWordOffset) return nullptr;
  return At<uint32_t>(frame + kPendingWordOffset);
}

}  // namespace

void RaisePending(uint32_t throwable) {
  uint32_t* word = LivePendingWord();
  if (word == nullptr) exceptions::Throw(throwable);
  *word = throwable;
}

uint32_t NewThrowableOrOutOfMemory(uint32_t type_record, uint32_t message) {
  NativeRefs refs;
  refs.Push(&message);
  uint32_t t = g_heap.new_object(type_record, false);
  if (t == 0) return exceptions::g_core.out_of_memory;
  Word(t + kThrowableMessageOffset) = message;
  refs.Push(&t);
  exceptions::CaptureStackTrace(t);
  return t;
}

}  // namespace mivo::native
