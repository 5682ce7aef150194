// Exceptions left pending for natives called through the trampoline VmRuntime_callNativePending
// (pending_arm.S). Such a native does not want a failing service to abandon its frames: the
// pending services store the throwable in the trampoline's pending frame and return null or 0;
// the trampoline throws it after the native has returned.
//
// The pending frame is trusted only while its native call is the one open right below the
// service: the call's transition record is still filled and its first native reference is the
// frame's pending word. A frame left behind by a throw that unwound past the trampoline fails
// that test, and a service called outside any trampoline throws as its throwing twin does.
#pragma once

#include <cstdint>

extern "C" {
// Called like VmRuntime_callNative (r12 = the native).
void VmRuntime_callNativePending();
}

namespace mivo::native {

// Makes the throwable pending in the innermost live trampoline frame; throws it when there is
// none. Call from inside an entering stub.
void RaisePending(uint32_t throwable);

// A new throwable of the class (message set, stack trace taken, no constructor run); the
// preallocated OutOfMemoryError when memory is exhausted. Never throws. May collect.
uint32_t NewThrowableOrOutOfMemory(uint32_t type_record, uint32_t message);

}  // namespace mivo::native
