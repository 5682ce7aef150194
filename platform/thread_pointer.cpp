#include "platform/thread_pointer.h"

#include <sys/auxv.h>
#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

extern "C" {
extern uintptr_t mivo_thread_pointer_reader;
extern uint32_t mivo_thread_pointer_calls_rewritten;
// The calls of __aeabi_read_tp found: a count, then their addresses.
extern uint32_t mivo_thread_pointer_call_sites[];
void* mivo_thread_pointer_from_register();
void* mivo_thread_pointer_finding_calls();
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
// register read, then overwrites __aeabi_read_tp itself with it for every other call. Only the
// pages holding those words are made writable, and only meanwhile (they stay executable: this
// runs in the code), and the instruction cache is made to see the new words before anything runs
// on another thread. Where the system refuses writable code, false: everything reads through the
// jump, to the register.
bool ReadTheRegisterInPlace() {
  uintptr_t page_size = getauxval(AT_PAGESZ);
  if (page_size == 0) return false;
  mivo_thread_pointer_reader = reinterpret_cast<uintptr_t>(&mivo_thread_pointer_finding_calls);
  RunTheAllocator();
  mivo_thread_pointer_reader = reinterpret_cast<uintptr_t>(&mivo_thread_pointer_from_register);

  uint8_t* reader = CodeOf(&__aeabi_read_tp);
  uint32_t sites = mivo_thread_pointer_call_sites[0];
  std::vector<uintptr_t> pages{reinterpret_cast<uintptr_t>(reader) & ~(page_size - 1)};
  for (uint32_t i = 1; i <= sites; ++i) {
    uintptr_t page = mivo_thread_pointer_call_sites[i] & ~(page_size - 1);
    if (std::find(pages.begin(), pages.end(), page) == pages.end()) pages.push_back(page);
  }
  for (size_t made = 0; made < pages.size(); ++made) {
    if (mprotect(reinterpret_cast<void*>(pages[made]), page_size, PROT_READ | PROT_WRITE | PROT_EXEC) != 0) {
      for (size_t k = 0; k < made; ++k) RestoreCodeProtection(reinterpret_cast<void*>(pages[k]), page_size, &mprotect);
      return false;
    }
  }
  for (uint32_t i = 1; i <= sites; ++i) {
    std::memcpy(reinterpret_cast<void*>(uintptr_t{mivo_thread_pointer_call_sites[i]}),
                CodeOf(&mivo_thread_pointer_from_register), 4);
  }
  mivo_thread_pointer_calls_rewritten = sites;
  std::memcpy(reader, CodeOf(&mivo_thread_pointer_from_register), kRegisterReadBytes);
  for (uintptr_t page : pages) {
    __builtin___clear_cache(reinterpret_cast<char*>(page), reinterpret_cast<char*>(page + page_size));
    RestoreCodeProtection(reinterpret_cast<void*>(page), page_size, &mprotect);
  }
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
