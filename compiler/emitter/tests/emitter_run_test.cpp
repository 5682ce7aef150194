// Emitted code run on the target: constants, branches across a literal pool, branch chains,
// a loop, and a call through a far-branch stub.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdint>
#include <functional>

#include "compiler/emitter/tests/flat_writer.h"
#include "records/object.h"

extern "C" int MivoAddSeven(int x) { return x + 7; }
extern "C" void MivoNeverCalled() { std::abort(); }
// Stands in for the array-index fault entry: counts, and returns so the test can go on.
static int g_index_faults = 0;
extern "C" void MivoCountIndexFault() { ++g_index_faults; }

namespace mivo::compiler {
namespace {

using namespace arm;
using testing::FlatWriter;
using testing::RecordingClient;

#define OK(expr) ASSERT_TRUE((expr).ok())

// Code goes far from the executable, so calls into it need stubs.
constexpr uintptr_t kCodeHint = 0x50000000;
constexpr uint32_t kCodeBytes = 1 << 16;

class GeneratedCode {
 public:
  GeneratedCode() {
    memory_ = mmap(reinterpret_cast<void*>(kCodeHint), kCodeBytes, PROT_READ | PROT_WRITE | PROT_EXEC,
                   MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  }
  ~GeneratedCode() {
    if (memory_ != MAP_FAILED) munmap(memory_, kCodeBytes);
  }
  bool ok() const { return memory_ != MAP_FAILED; }
  uint32_t base() const { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(memory_)); }

  // Emits one function with `body`, then its pool and stubs; returns its entry.
  template <typename Fn>
  Fn Build(const std::function<void(ArmEmitter&)>& body, uint32_t index_fault = 0) {
    FlatWriter writer(base(), static_cast<uint8_t*>(memory_), kCodeBytes);
    RecordingClient client;
    RuntimeRoutines routines;
    routines.throw_error = routines.throw_no_class_def = routines.throw_null_pointer =
        routines.throw_array_index = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&MivoNeverCalled));
    if (index_fault != 0) routines.throw_array_index = index_fault;
    ArmEmitter e(&writer, routines, &client);
    EXPECT_TRUE(e.ReservePiece(0x1000, kCodeBytes - 64, 128).ok());
    body(e);
    EXPECT_TRUE(e.FlushPool().ok());
    EXPECT_TRUE(e.EmitFarStubs().ok());
    char* begin = static_cast<char*>(memory_);
    __builtin___clear_cache(begin, begin + (e.position() - base()));
    return reinterpret_cast<Fn>(memory_);
  }

 private:
  void* memory_;
};

constexpr uint32_t kReturn = 0xE1A0F00E;  // mov pc, lr

TEST(GeneratedCodeRuns, ConstantsLoadTheirValues) {
  GeneratedCode code;
  ASSERT_TRUE(code.ok());
  for (uint32_t value : {0x000000FFu, 0xFFFFFF00u, 0x00FF00FFu, 0xFF000000u, 0x12345678u, 0x0001FFFFu,
                         0xF0F0FFFFu, 0x80000101u, 0u, 0xFFFFFFFFu}) {
    auto fn = code.Build<uint32_t (*)()>([&](ArmEmitter& e) {
      OK(e.LoadConstant(r0, value));
      OK(e.Emit(kReturn));
    });
    EXPECT_EQ(fn(), value) << std::hex << value;
  }
  auto add = code.Build<uint32_t (*)(uint32_t)>([](ArmEmitter& e) {
    OK(e.AddConstant(r0, r0, 0x00FFFFF0));
    OK(e.AddConstant(r0, r0, 0x12345678));  // from the pool through ip
    OK(e.OpConstant(kAnd, r0, r0, 0xFFFF00FF));
    OK(e.Emit(kReturn));
  });
  EXPECT_EQ(add(5), ((5u + 0x00FFFFF0u + 0x12345678u) & 0xFFFF00FFu));
}

// Literals loaded all along 5000 bytes of straight-line code: the pools in between are
// jumped over and every load still finds its value.
TEST(GeneratedCodeRuns, StraightLineCodeAcrossPools) {
  GeneratedCode code;
  ASSERT_TRUE(code.ok());
  uint32_t expected = 0;
  auto fn = code.Build<uint32_t (*)()>([&](ArmEmitter& e) {
    OK(e.LoadConstant(r0, 0));
    for (uint32_t i = 0; i < 1500; ++i) {
      if (i % 50 == 0) {
        uint32_t value = 0x01000001u * (i + 3) + 0x10203;  // never an immediate
        OK(e.LoadLiteral(r1, value, LiteralKind::kPlain));
        OK(e.Op(kEor, r0, r0, RegisterOperand(r1)));
        expected ^= value;
      }
      OK(e.OpImmediate(kAdd, r0, r0, 1));
      expected += 1;
    }
    OK(e.Emit(kReturn));
  });
  EXPECT_EQ(fn(), expected);
}

TEST(GeneratedCodeRuns, BranchChainsAndALoop) {
  GeneratedCode code;
  ASSERT_TRUE(code.ok());
  // max(a, b) with a forward conditional branch and an unconditional one to a shared exit.
  auto max = code.Build<int (*)(int, int)>([](ArmEmitter& e) {
    uint32_t take_b = 0, done = 0, here = 0;
    OK(e.Op(kCmp, 0, r0, RegisterOperand(r1)));
    OK(e.BranchIf(2, take_b, &take_b));  // a < b
    OK(e.BranchIf(-1, done, &done));
    OK(e.BindHere(take_b, &here));
    OK(e.Move(r0, r1));
    OK(e.BindHere(done, &here));
    OK(e.Emit(kReturn));
  });
  EXPECT_EQ(max(3, 9), 9);
  EXPECT_EQ(max(-3, -9), -3);
  // sum 1..n with a backward branch.
  auto sum = code.Build<int (*)(int)>([](ArmEmitter& e) {
    OK(e.Move(r1, r0));
    OK(e.LoadConstant(r0, 0));
    uint32_t top = e.position(), result = 0;
    OK(e.Op(kAdd, r0, r0, RegisterOperand(r1)));
    OK(e.OpImmediate(static_cast<Opcode>(kSub | kSetFlagsBit), r1, r1, 1));
    OK(e.BranchIf(4, top, &result));  // gt
    OK(e.Emit(kReturn));
  });
  EXPECT_EQ(sum(100), 5050);
}

// int[] element loads with the bounds check: a negative index fails the check like one at or
// beyond the length, whether it comes in a register or as a constant.
TEST(GeneratedCodeRuns, ArrayBoundsChecks) {
  GeneratedCode code;
  ASSERT_TRUE(code.ok());
  uint32_t fault = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&MivoCountIndexFault));
  ArrayFacts non_null{true, -1, false};
  // r4 = array, r5 = index; r4-r6 survive the (returning) fault entry.
  auto by_register = code.Build<int (*)(const int32_t*, int)>([&](ArmEmitter& e) {
    OK(e.Push(1 << r4 | 1 << r5 | 1 << r6 | 1 << lr));
    OK(e.Move(r4, r0));
    OK(e.Move(r5, r1));
    MemOperand at;
    OK(e.ArrayElementOperand(r4, ArrayIndex{false, 0, r5}, 2, TransferSize::kWord, non_null, ip, r6, &at));
    OK(e.Load(kTypeInt, r0, 0, at));
    OK(e.Pop(1 << r4 | 1 << r5 | 1 << r6 | 1 << pc));
  }, fault);
  int32_t array[4 + 3] = {0, 0, 0, 3, 10, 20, 30};  // header, length 3, elements
  g_index_faults = 0;
  EXPECT_EQ(by_register(array, 2), 30);
  EXPECT_EQ(g_index_faults, 0);
  (void)by_register(array, 3);
  (void)by_register(array, -1);
  EXPECT_EQ(g_index_faults, 2);

  for (int32_t index : {1, -1}) {
    auto by_constant = code.Build<int (*)(const int32_t*)>([&](ArmEmitter& e) {
      OK(e.Push(1 << r4 | 1 << r5 | 1 << r6 | 1 << lr));
      OK(e.Move(r4, r0));
      MemOperand at;
      OK(e.ArrayElementOperand(r4, ArrayIndex{true, index, kNoRegister}, 2, TransferSize::kWord, non_null, ip,
                               r6, &at));
      OK(e.Load(kTypeInt, r0, 0, at));
      OK(e.Pop(1 << r4 | 1 << r5 | 1 << r6 | 1 << pc));
    }, fault);
    g_index_faults = 0;
    int got = by_constant(array);
    if (index == 1) { EXPECT_EQ(got, 20); }
    EXPECT_EQ(g_index_faults, index < 0 ? 1 : 0) << index;
  }
}

TEST(GeneratedCodeRuns, CallThroughAFarStub) {
  GeneratedCode code;
  ASSERT_TRUE(code.ok());
  uint32_t callee = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&MivoAddSeven));
  ASSERT_FALSE(BranchReaches(code.base(), callee)) << "code landed near the executable";
  auto fn = code.Build<int (*)(int)>([&](ArmEmitter& e) {
    OK(e.Push(1 << r4 | 1 << lr));  // keeps sp 8-byte aligned for the C callee
    OK(e.OpImmediate(kAdd, r0, r0, 1));
    OK(e.CallRuntime(kAl, callee));
    OK(e.CallRuntime(kAl, callee));  // joins the same stub
    OK(e.Pop(1 << r4 | 1 << pc));
  });
  EXPECT_EQ(fn(35), 50);
}

}  // namespace
}  // namespace mivo::compiler
