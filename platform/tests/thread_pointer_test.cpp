// The target's thread pointer reader: the same pointer as the kernel's helper on every thread,
// and, where the kernel reports the thread register, read from the register in place (run by hand
// with QEMU_CPU=arm926 too, which has none: the jump to the helper stays).
#include "platform/thread_pointer.h"

#include <gtest/gtest.h>
#include <sys/auxv.h>

#include <thread>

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

}  // namespace
}  // namespace mivo::platform
