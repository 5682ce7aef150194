// The thread pointer's reader on the target (thread_pointer_arm.S): the CPU's thread register
// where it has one (read in place, else through a jump), else the kernel's helper page.
#pragma once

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

}  // namespace mivo::platform
