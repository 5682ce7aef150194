#include "platform/thread_pointer.h"

#include <sys/auxv.h>
#include <sys/mman.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

extern "C" {
extern uintptr_t mivo_thread_pointer_reader;
extern uint32_t mivo_thread_pointer_calls_rewritten;
void* mivo_thread_pointer_from_register();
void* mivo_thread_pointer_rewriting_calls();
void* __aeabi_read_tp();
// The executable's code, from the default link script.
extern char __executable_start[];
extern char etext[];
}

namespace mivo::platform {
namespace {

// The kernel's word for "the CPU has the thread register" (HWCAP_TLS).
constexpr unsigned long kHardwareThreadRegister = 1ul << 15;
constexpr uintptr_t kKernelHelper = 0xffff0fe0;
// The register read's two instructions (mrc, bx lr), copied over __aeabi_read_tp's first two.
constexpr size_t kRegisterReadBytes = 8;

uint8_t* CodeOf(void* (*function)()) { return reinterpret_cast<uint8_t*>(function); }

// Runs the allocator's paths that read the thread pointer, so that the reads get rewritten:
// blocks from and back to the thread's cache, past its seven a size into the arena and back, of
// small and large sizes, and calloc and realloc. Through volatile pointers, which the compiler
// cannot pair away.
void RunTheAllocator() {
  void* (*volatile allocate)(size_t) = &std::malloc;
  void (*volatile release)(void*) = &std::free;
  void* (*volatile allocate_zeroed)(size_t, size_t) = &std::calloc;
  void* (*volatile resize)(void*, size_t) = &std::realloc;
  for (size_t size : {16, 48, 200, 1000, 3000, 20000}) {
    void* blocks[10];
    for (int round = 0; round < 2; ++round) {
      for (void*& block : blocks) block = allocate(size);
      for (void* block : blocks) release(block);
    }
  }
  release(allocate_zeroed(4, 100));
  release(resize(allocate(10), 5000));
}

// Where the CPU has the register: rewrites the calls of the allocator's hot paths into the
// register read, then overwrites __aeabi_read_tp itself with it for every other call. The code is
// writable only meanwhile (and stays executable: this runs in it), and the instruction cache is
// made to see the new words before anything runs on another thread. Where the system refuses
// writable code, false: everything reads through the jump, to the register.
bool ReadTheRegisterInPlace() {
  uintptr_t page_size = getauxval(AT_PAGESZ);
  if (page_size == 0) return false;
  auto start = reinterpret_cast<uintptr_t>(__executable_start) & ~(page_size - 1);
  auto end = reinterpret_cast<uintptr_t>(etext);
  void* code = reinterpret_cast<void*>(start);
  if (mprotect(code, end - start, PROT_READ | PROT_WRITE | PROT_EXEC) != 0) return false;
  mivo_thread_pointer_reader = reinterpret_cast<uintptr_t>(&mivo_thread_pointer_rewriting_calls);
  RunTheAllocator();
  mivo_thread_pointer_reader = reinterpret_cast<uintptr_t>(&mivo_thread_pointer_from_register);
  std::memcpy(CodeOf(&__aeabi_read_tp), CodeOf(&mivo_thread_pointer_from_register), kRegisterReadBytes);
  __builtin___clear_cache(reinterpret_cast<char*>(start), reinterpret_cast<char*>(end));
  RestoreCodeProtection(code, end - start, &mprotect);
  return true;
}

// Before the other constructors of ours (the VM executables' first thread, priority 101 in
// entry/main.cpp, comes first and has ended): the C library's start-up has set the thread pointer
// already (through the kernel, which sets the register and the helper's answer alike), and
// nothing runs on a second thread, so no thread can be inside code while its words change.
__attribute__((constructor(102))) void PickThreadPointerReader() {
  if (getauxval(AT_HWCAP) & kHardwareThreadRegister) {
    mivo_thread_pointer_reader = reinterpret_cast<uintptr_t>(&mivo_thread_pointer_from_register);
    (void)ReadTheRegisterInPlace();
  }
}

}  // namespace

void RestoreCodeProtection(void* code, size_t bytes, int (*protect)(void*, size_t, int)) {
  if (protect(code, bytes, PROT_READ | PROT_EXEC) == 0) return;
  int error = errno;
  std::fprintf(stderr, "mivo: cannot make the code read-only again after rewriting its thread-pointer reads: %s\n",
               std::strerror(error));
  std::abort();
}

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

uint32_t ThreadPointerCallsRewritten() { return mivo_thread_pointer_calls_rewritten; }

}  // namespace mivo::platform
