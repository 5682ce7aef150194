#include "platform/thread_pointer.h"

#include <sys/auxv.h>

extern "C" {
extern uintptr_t mivo_thread_pointer_reader;
void* mivo_thread_pointer_from_register();
void* __aeabi_read_tp();
}

namespace mivo::platform {
namespace {

// The kernel's word for "the CPU has the thread register" (HWCAP_TLS).
constexpr unsigned long kHardwareThreadRegister = 1ul << 15;
constexpr uintptr_t kKernelHelper = 0xffff0fe0;

// Before any other constructor of ours: the C library's start-up has set the thread pointer
// already (through the kernel, which sets the register and the helper's answer alike), and
// nothing runs on a second thread yet.
__attribute__((constructor(101))) void PickThreadPointerReader() {
  if (getauxval(AT_HWCAP) & kHardwareThreadRegister) {
    mivo_thread_pointer_reader = reinterpret_cast<uintptr_t>(&mivo_thread_pointer_from_register);
  }
}

}  // namespace

uintptr_t ThreadPointerReader() { return mivo_thread_pointer_reader; }

void* ThreadPointerFromKernelHelper() { return reinterpret_cast<void* (*)()>(kKernelHelper)(); }

void* ThreadPointer() { return __aeabi_read_tp(); }

bool ThreadPointerFromRegister() {
  return mivo_thread_pointer_reader == reinterpret_cast<uintptr_t>(&mivo_thread_pointer_from_register);
}

}  // namespace mivo::platform
