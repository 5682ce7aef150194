// The compiled-code entries under the target: reference vectors and named cases, called the
// way compiled code calls (sp only word-aligned, r4-r11 checked), and the division fault.
#include <gtest/gtest.h>

#include <string>

#include "runtime/arith/entries.h"
#include "runtime/arith/fault.h"
#include "runtime/arith/tests/vectors.h"

extern "C" {
uint64_t mivo_test_call_compiled(uintptr_t entry, const uint32_t* args);
void mivo_test_fault_entry(uint32_t kind, uint32_t call_site, uint32_t frame_pointer);

struct FaultRecord {
  uint32_t kind, call_site, frame_pointer, return_address, sp, count;
};
FaultRecord mivo_test_fault_record;
uint32_t mivo_test_clobbered;  // bit n set: rn changed across an entry
uint32_t mivo_test_call_sp;
}

namespace mivo::arith {
namespace {

using vectors::OpId;

constexpr uint32_t kHarnessFramePointer = 0xBBBB000B;  // r11 in call_compiled_arm.S
constexpr uint64_t kFaultEntryAnswer = 0xDEADBEEFDEADBEEF;

const uintptr_t kEntries[vectors::kOpCount] = {
#define MIVO_ARITH_ENTRY_ADDRESS(name) reinterpret_cast<uintptr_t>(&name),
    MIVO_ARITH_VECTOR_OPS(MIVO_ARITH_ENTRY_ADDRESS)
#undef MIVO_ARITH_ENTRY_ADDRESS
};

class CompiledBackend : public vectors::Backend {
 public:
  uint64_t Run(OpId op, const uint32_t* args) override {
    return mivo_test_call_compiled(kEntries[static_cast<int>(op)], args);
  }

  std::string RunFaulting(OpId op, const uint32_t* args) override {
    const uint32_t before = mivo_test_fault_record.count;
    const uint64_t answer = Run(op, args);
    const FaultRecord& f = mivo_test_fault_record;
    if (f.count != before + 1) return "no arithmetic fault";
    if (f.kind != kFaultArithmetic) return "fault kind " + std::to_string(f.kind);
    if (f.call_site != f.return_address - 4) return "fault not at the call site";
    if (f.frame_pointer != kHarnessFramePointer) return "fault without the caller's fp";
    if (f.sp != mivo_test_call_sp) return "fault entered with a moved sp";
    if (answer != kFaultEntryAnswer) return "the division produced a value";
    return "";
  }
};

class ArithEntries : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = SetArithmeticFaultEntry(mivo_test_fault_entry);
    mivo_test_clobbered = 0;
  }
  void TearDown() override {
    SetArithmeticFaultEntry(previous_);
    EXPECT_EQ(mivo_test_clobbered, 0u) << "an entry changed a callee-saved register";
    EXPECT_EQ(mivo_test_call_sp % 8, 4u) << "the harness should call with sp only word-aligned";
  }

  CompiledBackend backend_;
  FaultEntry previous_ = nullptr;
};

TEST_F(ArithEntries, KnownCases) { EXPECT_EQ(vectors::CheckKnownCases(backend_), 0); }

TEST_F(ArithEntries, MatchTheReferenceVectors) {
  const std::vector<std::string>& argv = ::testing::internal::GetArgvs();
  ASSERT_GE(argv.size(), 2u) << "usage: arith_target_test VECTOR_FILE";
  const vectors::CheckResult result = vectors::CheckVectors(argv[1], backend_);
  ASSERT_EQ(result.error, "");
  EXPECT_EQ(result.failures, 0u);
  for (int i = 0; i < vectors::kOpCount; ++i) {
    EXPECT_GT(result.checked[i], 0u) << vectors::OpName(static_cast<OpId>(i));
  }
}

// Only a zero divisor faults: a long divisor whose low word alone is zero divides.
TEST_F(ArithEntries, DivisionByZeroFaultsAtTheCaller) {
  const struct {
    OpId op;
    uint32_t args[4];
    bool faults;
  } cases[] = {
      {OpId::IntMath_div, {7, 0}, true},
      {OpId::IntMath_rem, {7, 0}, true},
      {OpId::LongMath_div, {7, 0, 0, 0}, true},
      {OpId::LongMath_rem, {7, 0, 0, 0}, true},
      {OpId::LongMath_div, {0, 6, 0, 1}, false},
      {OpId::LongMath_rem, {7, 0, 0, 1}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(vectors::OpName(c.op));
    if (c.faults) {
      EXPECT_EQ(backend_.RunFaulting(c.op, c.args), "");
    } else {
      const uint32_t before = mivo_test_fault_record.count;
      backend_.Run(c.op, c.args);
      EXPECT_EQ(mivo_test_fault_record.count, before);
    }
  }
}

// The float and double entries branch to the toolchain's routines on their own page
// (soft_float_page.ld): a branch qemu chains, where one to another page costs a block look-up.
extern "C" void __aeabi_fadd(), __aeabi_fsub(), __aeabi_fmul(), __aeabi_fdiv();
extern "C" void __aeabi_dadd(), __aeabi_dsub(), __aeabi_dmul(), __aeabi_ddiv();
TEST(ArithEntryPages, FloatEntriesShareAPageWithTheRoutinesTheyCall) {
  auto at = [](auto function) { return reinterpret_cast<uintptr_t>(function); };
  const struct {
    const char* name;
    uintptr_t entry, routine;
  } pairs[] = {
      {"fadd", at(SoftFloat_fadd), at(__aeabi_fadd)}, {"fsub", at(SoftFloat_fsub), at(__aeabi_fsub)},
      {"fmul", at(SoftFloat_fmul), at(__aeabi_fmul)}, {"fdiv", at(SoftFloat_fdiv), at(__aeabi_fdiv)},
      {"dadd", at(SoftFloat_dadd), at(__aeabi_dadd)}, {"dsub", at(SoftFloat_dsub), at(__aeabi_dsub)},
      {"dmul", at(SoftFloat_dmul), at(__aeabi_dmul)}, {"ddiv", at(SoftFloat_ddiv), at(__aeabi_ddiv)},
  };
  for (const auto& p : pairs) {
    EXPECT_EQ(p.entry >> 12, pairs[0].entry >> 12) << p.name;
    EXPECT_EQ(p.routine >> 12, pairs[0].entry >> 12) << p.name;
  }
}

using ArithEntriesDeathTest = ::testing::Test;

// Before the exception core installs its fault entry, a division by zero ends the process
// loudly instead of returning garbage.
TEST(ArithEntriesDeathTest, UninstalledFaultEntryEndsTheProcess) {
  EXPECT_DEATH(IntMath_div(1, 0), "arithmetic fault \\(kind 1\\)");
}

}  // namespace
}  // namespace mivo::arith
