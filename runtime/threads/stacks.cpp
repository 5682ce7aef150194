#include "runtime/threads/stacks.h"

#include <algorithm>
#include <cstring>

#include "runtime/exceptions/throw.h"
#include "runtime/threads/scheduler.h"
#include "runtime/threads/transition.h"
#include "runtime/threads/vm.h"

namespace mivo::threads {

StackLimits g_limits;

}  // namespace mivo::threads

extern "C" {
uint32_t mivo_host_limit_word = 0;  // the host's limit, for the native-stack switch
}

namespace mivo::threads {

void ResetStackState() { g_limits = StackLimits{}; }

void SetLimitRegister(uint32_t value) {
  mivo_limit_register = value;
  VmThread* cur = Current();
  // The glue restores r10 from the saved context; a native call in progress has no fresh one.
  if (cur != nullptr && cur != g_sched.host && cur->saved_context != 0 && !InNativeCall()) {
    At<SavedContext>(cur->saved_context)->limit = value;
  }
}

void InstallThreadLimits(VmThread* t) {
  g_limits.thread_limit = t->stack_limit;
  if (t->stack != 0) {
    g_limits.soft_limit = g_limits.thread_limit + g_config.stack_margin;
    mivo_limit_register = g_limits.soft_limit;
  } else {
    g_limits.soft_limit = 0;
    mivo_limit_register = g_limits.thread_limit;
  }
}

void SaveHostLimit(uint32_t limit) {
  g_limits.host_limit = limit;
  mivo_host_limit_word = limit;
}

void EnterVmLimits() {
  if (g_limits.thread_limit == 0) {
    uint32_t here = Addr(__builtin_frame_address(0));
    g_limits.thread_limit = here - kPageSize + kStackReserve;
    if (g_sched.host != nullptr) {
      g_sched.host->stack_top = here;
      g_sched.host->stack_limit = g_limits.thread_limit;
    }
  }
  mivo_limit_register = CallbackLimit(Addr(__builtin_frame_address(0)));
}

uint32_t CallbackLimit(uint32_t sp) {
  const VmThread* cur = Current();
  bool on_green_stack = cur != nullptr && cur->stack != 0 && sp >= cur->stack && sp <= cur->stack_top;
  if (on_green_stack || cur == g_sched.host || g_limits.host_limit == 0) return g_limits.thread_limit;
  return g_limits.host_limit;
}

uint32_t BaseLevelLimit() { return g_limits.soft_limit != 0 ? g_limits.soft_limit : g_limits.thread_limit; }

// Back at the base level: the limit compiled code of the current thread runs with, which for
// the host thread (no soft limit) is its own thread limit, as installed at the switch.
void LeaveVmLimits() {
  if (!InNativeCall()) mivo_limit_register = BaseLevelLimit();
}

void RestoreHostLimits() {
  g_limits.reserve_nesting = 0;
  if (g_sched.host != nullptr) InstallThreadLimits(g_sched.host);
}

void UseRuntimeReservedStackSpace() {
  if (g_limits.reserve_nesting == 0) {
    if (mivo_limit_register == 0) Fatal("useRuntimeReservedStackSpace when stackLimit is 0");
    g_limits.soft_limit -= kStackReserve;
    g_limits.thread_limit -= kStackReserve;
    SetLimitRegister(mivo_limit_register - kStackReserve);
  }
  g_limits.reserve_nesting += 1;
}

void ReleaseReservedStackSpace() {
  if (g_limits.reserve_nesting == 0) return;
  g_limits.reserve_nesting -= 1;
  if (g_limits.reserve_nesting == 0) {
    g_limits.soft_limit += kStackReserve;
    g_limits.thread_limit += kStackReserve;
    SetLimitRegister(mivo_limit_register + kStackReserve);
  }
}

namespace {

void PlaceStack(VmThread* t, uint32_t array) {
  uint32_t length = static_cast<uint32_t>(At<ArrayHeader>(array)->length);
  t->stack = array;
  t->stack_top = array + kArrayElementsOffset + length;
  t->stack_limit = array + kArrayElementsOffset + kStackReserve;
  t->reserved16 = t->reserved32 = t->stack_top;
}

}  // namespace

void AllocateStack(VmThread* t) {
  NativeRefs refs;
  uint32_t thread = Addr(t);
  refs.Push(&thread);
  uint32_t array = NewArray(g_types.byte_array, static_cast<int32_t>(g_config.stack_size), true);
  t = At<VmThread>(thread);
  PlaceStack(t, array);
  SavedContext* block = At<SavedContext>(t->stack_top - sizeof(SavedContext));
  std::memset(block, 0, sizeof(*block));
  block->resume = Addr(reinterpret_cast<void*>(&ThreadScheduler_threadEntry));
  block->limit = t->stack_limit + g_config.stack_margin;
  t->saved_context = Addr(block);
}

uint32_t GrownStackLength(uint32_t length, uint32_t need, uint32_t max) {
  if (length >= max || need > max) return 0;
  uint32_t step = std::min(length / 2, 2048u);
  uint32_t grown = length + step;
  while (grown < need) grown += step;
  return std::min(grown, max);
}

uint32_t GrowStack(uint32_t sp) {
  VmThread* t = Current();
  if (t->stack == 0 || InNativeCall()) return 0;
  uint32_t used = t->stack_top - sp;
  uint32_t need = used + kStackReserve + g_config.stack_margin;
  uint32_t length = static_cast<uint32_t>(At<ArrayHeader>(t->stack)->length);
  uint32_t grown = GrownStackLength(length, need, g_config.stack_max);
  if (grown == 0) return 0;
  uint32_t array = g_heap.new_array(g_types.byte_array, static_cast<int32_t>(grown), true);
  if (array == 0) return 0;
  t = Current();
  uint32_t old_top = t->stack_top;
  uint32_t live = old_top - t->saved_context;
  PlaceStack(t, array);
  uint32_t delta = t->stack_top - old_top;
  std::memcpy(At<void>(t->stack_top - live), At<void>(t->stack_top - live - delta), live);
  t->saved_context += delta;
  SavedContext* block = At<SavedContext>(t->saved_context);
  // Only frame links point into the stack: compiled frames hold no other absolute stack address.
  uint32_t fp = block->fp;
  if (fp != 0) block->fp = fp = fp + delta;
  while (fp != 0) {
    uint32_t& link = Word(fp + kFrameCallerFp);
    if (link == 0) break;
    link += delta;
    fp = link;
  }
  // The run-time call that grew the stack describes the caller in its transition record too.
  TransitionRecord* record = Record(mivo_tf_current);
  record->sp += delta;
  record->fp = block->fp;
  ReleaseReservedStackSpace();
  g_limits.thread_limit = t->stack_limit;
  g_limits.soft_limit = t->stack_limit + g_config.stack_margin;
  SetLimitRegister(g_limits.soft_limit);
  return t->stack_top - used;
}

namespace {

[[noreturn]] void StackOverflowFailed() {
  // Neither the handlers nor the lock release of the method that did not fit apply.
  SavedContext* block = At<SavedContext>(Current()->saved_context);
  if (block->fp != 0) Word(block->fp + kFrameWord) = 0;
  exceptions::Throw(exceptions::g_core.stack_overflow);
}

}  // namespace

}  // namespace mivo::threads

using namespace mivo::threads;

// Prologue check failed: sp is below the limit register.
extern "C" void mivo_check_stack_body(uint32_t, uint32_t, uint32_t) {
  UseRuntimeReservedStackSpace();
  if (GrowStack(Current()->saved_context + sizeof(SavedContext)) == 0) StackOverflowFailed();
}

// Frames above 100 bytes: r0 is the stack pointer the frame will have; it moves with the stack.
extern "C" void mivo_check_stack_large_body(uint32_t new_sp, uint32_t, uint32_t) {
  UseRuntimeReservedStackSpace();
  uint32_t old_top = Current()->stack_top;
  if (GrowStack(new_sp) == 0) StackOverflowFailed();
  SetResult(new_sp + (Current()->stack_top - old_top));
}
