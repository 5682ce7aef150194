// The target runs as 32-bit ARM and can execute code it writes at run time: the compiled-code
// model (code in read-write-execute memory, instruction cache flushed after writing) rests on it.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstring>

namespace {

class ExecutablePage {
 public:
  ExecutablePage() {
    mem_ = mmap(nullptr, kSize, PROT_READ | PROT_WRITE | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  }
  ~ExecutablePage() {
    if (mem_ != MAP_FAILED) munmap(mem_, kSize);
  }
  bool ok() const { return mem_ != MAP_FAILED; }
  template <typename Fn>
  Fn Install(const uint32_t* words, size_t count) {
    std::memcpy(mem_, words, count * sizeof(uint32_t));
    char* begin = static_cast<char*>(mem_);
    __builtin___clear_cache(begin, begin + count * sizeof(uint32_t));
    return reinterpret_cast<Fn>(mem_);
  }

 private:
  static constexpr size_t kSize = 4096;
  void* mem_;
};

TEST(TargetPlatform, PointersAreFourBytes) {
  EXPECT_EQ(sizeof(void*), 4u);
  EXPECT_EQ(sizeof(long), 4u);
  EXPECT_EQ(sizeof(long long), 8u);
}

TEST(TargetPlatform, RunsGeneratedArmCode) {
  ExecutablePage page;
  ASSERT_TRUE(page.ok());
  const uint32_t add_then_double[] = {
      0xE0800001,  // add r0, r0, r1
      0xE1A00080,  // mov r0, r0, lsl #1
      0xE12FFF1E,  // bx lr
  };
  auto fn = page.Install<int (*)(int, int)>(add_then_double, 3);
  EXPECT_EQ(fn(20, 1), 42);
  EXPECT_EQ(fn(-5, 2), -6);

  // Rewriting the same page must take effect once the cache is flushed again.
  const uint32_t return_minus_one[] = {
      0xE3E00000,  // mvn r0, #0
      0xE12FFF1E,  // bx lr
  };
  auto fn2 = page.Install<int (*)(int, int)>(return_minus_one, 2);
  EXPECT_EQ(fn2(1, 2), -1);
}

}  // namespace
