// Thread stacks, the stack-limit state and stack growth.
//
// A green thread's stack is a pinned byte[]; compiled code runs with the limit register at the
// stack's limit + the margin (12500): the margin is where the growth path, the collector and the
// unwinder run after a failed prologue check, and the bottom 512 bytes are the runtime reserve.
// Growth moves the live part of the stack to a larger array and relocates the frame chain; it is
// refused while a native call is open on the thread (native frames must not move).
#pragma once

#include <cstdint>

#include "runtime/threads/records.h"

namespace mivo::threads {

struct StackLimits {
  uint32_t thread_limit = 0;   // the current thread's lowest usable address
  uint32_t soft_limit = 0;     // green thread: thread_limit + margin; host thread: 0
  uint32_t reserve_nesting = 0;
  uint32_t host_limit = 0;     // the host thread's limit, for natives of green threads
};
extern StackLimits g_limits;

void ResetStackState();
void InstallThreadLimits(VmThread* t);
void SaveHostLimit(uint32_t limit);
void EnterVmLimits();
void LeaveVmLimits();
// The limit register's value for compiled code called back by a native whose stack pointer is
// sp: the limit of the stack it runs on. A green thread's natives and the run-time's bodies may
// run on the green stack or on the native stack (the host's), so the stack is told by sp.
uint32_t CallbackLimit(uint32_t sp);
// The limit register's value for compiled code at the base level: the soft limit of a green
// thread, the thread limit of the host thread.
uint32_t BaseLevelLimit();
// After a slice that a throwable ended: the host's limits again.
void RestoreHostLimits();
void UseRuntimeReservedStackSpace();
void ReleaseReservedStackSpace();

// Gives t a fresh stack of the configured size with a start frame that resumes at the thread
// entry. May collect (t is kept on the native reference stack).
void AllocateStack(VmThread* t);

// The bytes a stack of `length` grows to for `need` bytes: steps of min(length / 2, 2048), at
// most `max`; 0 when it cannot.
uint32_t GrownStackLength(uint32_t length, uint32_t need, uint32_t max);

// Grows the current green thread's stack so that `sp` gets the margin and the reserve below it.
// Answers the stack pointer's new value (0 when growth is impossible). The thread's saved context
// is moved with it. May collect.
uint32_t GrowStack(uint32_t sp);

}  // namespace mivo::threads
