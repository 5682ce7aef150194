// The thread pointer's reader on the target (thread_pointer_arm.S): the CPU's thread register
// where it has one (read in place, else through a jump), else the kernel's helper page.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mivo::platform {

// The address __aeabi_read_tp jumps to: the kernel helper (0xffff0fe0) or the register read.
uintptr_t ThreadPointerReader();
// The kernel helper's answer, for comparison.
void* ThreadPointerFromKernelHelper();
// What __aeabi_read_tp answers.
void* ThreadPointer();
// Whether the reader is the register read.
bool ThreadPointerFromRegister();
// Whether __aeabi_read_tp itself starts with the register read (no jump through the reader).
bool ThreadPointerReadInPlace();
// How many calls of __aeabi_read_tp start-up replaced with the register read.
uint32_t ThreadPointerCallsRewritten();

// The rewrite's last step: makes the code read-only (and executable) again through `protect`
// (mprotect; tests pass one that fails). Code left writable would let any stray write change
// instructions, so a failure ends the process with the reason instead of running on.
void RestoreCodeProtection(void* code, size_t bytes, int (*protect)(void*, size_t, int));

}  // namespace mivo::platform
