// Native handles the collector gives back.
//
// A class that implements com.mivo.vm.NativeCleanup holds a native handle (a socket, a file)
// that must not outlive its object, in the first int instance field it declares (-1: none), or
// in the int field its native names when it registers (WatchNativeHandleAt).
// Such classes are finalisable: the allocator puts each of their instances on the heap's
// finalizable list, and the collector hands the handle of every instance it finds unreachable,
// once, to the release routine the class's component registered, before the sweep reclaims the
// object; the end of a VM life does so for every instance still on the list. A release routine
// runs inside the collector: it may give native resources back; it must not allocate, throw,
// switch threads or touch Java objects.
#pragma once

#include <cstdint>

namespace mivo::native {

using ReleaseRoutine = void (*)(int32_t handle);
constexpr int kMaxCleanupClasses = 16;  // classes with a release routine of their own

// Registers release for the class of object (it also serves subclasses that register none);
// registering a class again replaces its routine. handle is the value the object's handle field
// holds now: a class whose first declared int field does not hold it is refused (false), so a
// reordered class is never released by the wrong field. False too when the table is full.
bool WatchNativeHandle(uint32_t object, int32_t handle, ReleaseRoutine release);

// The same for a class whose handle lives in another int instance field, at field_id (its byte
// offset, which the class's fixed layout pins): refused (false) unless the class or a superclass
// has an int instance field there that holds handle.
bool WatchNativeHandleAt(uint32_t object, uint32_t field_id, int32_t handle, ReleaseRoutine release);

// The collector's finalizer: hands the object's handle to the routine registered for its class
// or its nearest superclass that has one; nothing when there is none.
void RunNativeCleanup(uint32_t object);

}  // namespace mivo::native
