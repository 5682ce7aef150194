#include "platform/thread_pointer.h"

#include <sys/auxv.h>
#include <sys/mman.h>

#include <cstring>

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
// The register read's two instructions (mrc, bx lr), copied over __aeabi_read_tp's first two.
constexpr size_t kRegisterReadBytes = 8;

uint8_t* CodeOf(void* (*function)()) { return reinterpret_cast<uint8_t*>(function); }

// Overwrites __aeabi_read_tp with the register read. The page is made writable for the copy only
// (and stays executable meanwhile: the rest of it is other code), the instruction cache is made
// to see the new words before anything may call them again. False, with the jump left as it was,
// where the system refuses writable code.
bool PatchInTheRegisterRead() {
  uintptr_t page_size = getauxval(AT_PAGESZ);
  if (page_size == 0) return false;
  uint8_t* target = CodeOf(&__aeabi_read_tp);
  void* page = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(target) & ~(page_size - 1));
  if (mprotect(page, page_size, PROT_READ | PROT_WRITE | PROT_EXEC) != 0) return false;
  std::memcpy(target, CodeOf(&mivo_thread_pointer_from_register), kRegisterReadBytes);
  __builtin___clear_cache(reinterpret_cast<char*>(target), reinterpret_cast<char*>(target + kRegisterReadBytes));
  // Should this fail the page stays writable, and the copy is in place all the same.
  (void)mprotect(page, page_size, PROT_READ | PROT_EXEC);
  return true;
}

// Before any other constructor of ours: the C library's start-up has set the thread pointer
// already (through the kernel, which sets the register and the helper's answer alike), and
// nothing runs on a second thread yet, so no thread can be inside __aeabi_read_tp while its
// words change (no thread is started before main).
__attribute__((constructor(101))) void PickThreadPointerReader() {
  if (getauxval(AT_HWCAP) & kHardwareThreadRegister) {
    mivo_thread_pointer_reader = reinterpret_cast<uintptr_t>(&mivo_thread_pointer_from_register);
    (void)PatchInTheRegisterRead();
  }
}

}  // namespace

uintptr_t ThreadPointerReader() { return mivo_thread_pointer_reader; }

void* ThreadPointerFromKernelHelper() { return reinterpret_cast<void* (*)()>(kKernelHelper)(); }

void* ThreadPointer() { return __aeabi_read_tp(); }

bool ThreadPointerFromRegister() {
  return mivo_thread_pointer_reader == reinterpret_cast<uintptr_t>(&mivo_thread_pointer_from_register);
}

bool ThreadPointerReadInPlace() {
  return std::memcmp(CodeOf(&__aeabi_read_tp), CodeOf(&mivo_thread_pointer_from_register),
                     kRegisterReadBytes) == 0;
}

}  // namespace mivo::platform
