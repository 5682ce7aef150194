// The target's thread pointer reader: the same pointer as the kernel's helper on every thread,
// and, where the kernel reports the thread register, read from the register in place (run by hand
// with QEMU_CPU=arm926 too, which has none: the jump to the helper stays); the code read-only
// again after the rewrite.
#include "platform/thread_pointer.h"

#include <gtest/gtest.h>
#include <sys/auxv.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

extern "C" void* __aeabi_read_tp();

namespace mivo::platform {
namespace {

thread_local int per_thread = 0;

TEST(ThreadPointer, MatchesTheKernelHelperOnEveryThread) {
  EXPECT_EQ(ThreadPointer(), ThreadPointerFromKernelHelper());
  void* main_pointer = ThreadPointer();
  per_thread = 1;
  void* other_pointer = nullptr;
  void* other_helper = nullptr;
  int other_value = -1;
  std::thread other([&] {
    other_pointer = ThreadPointer();
    other_helper = ThreadPointerFromKernelHelper();
    other_value = per_thread;  // a fresh thread's own copy
    per_thread = 2;
  });
  other.join();
  EXPECT_EQ(other_pointer, other_helper);
  EXPECT_NE(other_pointer, main_pointer);
  EXPECT_EQ(other_value, 0);
  EXPECT_EQ(per_thread, 1);
}

TEST(ThreadPointer, ReadsTheRegisterWhereTheCpuHasIt) {
  bool has_register = (getauxval(AT_HWCAP) & (1ul << 15)) != 0;
  EXPECT_EQ(ThreadPointerFromRegister(), has_register);
  EXPECT_EQ(ThreadPointerReadInPlace(), has_register);
  EXPECT_EQ(ThreadPointerCallsRewritten() > 0, has_register);
  if (!has_register) {
    EXPECT_EQ(ThreadPointerReader(), uintptr_t{0xffff0fe0});
  }
}

// The mapping of the code that holds `address`, as /proc/self/maps lists it ("r-xp", ...).
std::string PermissionsOfMappingWith(uintptr_t address) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    uintptr_t from = 0, to = 0;
    char perms[5] = {};
    if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR " %4s", &from, &to, perms) == 3 && from <= address &&
        address < to) {
      return perms;
    }
  }
  return "";
}

// The code is read-only again once start-up has rewritten it, and a failure to make it so ends
// the process with the reason rather than running on with writable code.
TEST(ThreadPointer, CodeIsReadOnlyAfterTheRewriteOrTheProcessEnds) {
  // Our code, and the pages rewritten: the reader's and the allocator's.
  void* (*volatile allocate)(size_t) = &std::malloc;
  for (uintptr_t address : {reinterpret_cast<uintptr_t>(&ThreadPointer), reinterpret_cast<uintptr_t>(&__aeabi_read_tp),
                            reinterpret_cast<uintptr_t>(allocate)}) {
    std::string perms = PermissionsOfMappingWith(address);
    ASSERT_EQ(perms.size(), 4u);
    EXPECT_EQ(perms[1], '-') << perms;
    EXPECT_EQ(perms[2], 'x') << perms;
  }
  auto refuse = [](void*, size_t, int) {
    errno = ENOMEM;
    return -1;
  };
  uintptr_t page = reinterpret_cast<uintptr_t>(&ThreadPointer) & ~uintptr_t{getauxval(AT_PAGESZ) - 1};
  EXPECT_DEATH(RestoreCodeProtection(reinterpret_cast<void*>(page), 1, refuse),
               "cannot make the code read-only again.*Cannot allocate memory");
}

}  // namespace
}  // namespace mivo::platform
