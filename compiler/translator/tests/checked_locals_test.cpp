// Reference locals known non-null at branch targets, on hand-assembled bytecode: a loop whose
// code before it checked the local, a check inside the loop body, and each way the knowledge is
// lost (a store into the local, a path that never checked it, a value that another path pushed,
// an exception handler).
#include <gtest/gtest.h>

#include "compiler/translator/checked_locals.h"
#include "compiler/translator/code_scan.h"
#include "compiler/translator/tests/bytecode_asm.h"

namespace mivo::compiler {
namespace {

constexpr int kIconst0 = 0x03, kIload2 = 0x1C, kAload1 = 0x2B, kAload3 = 0x2D, kIstore2 = 0x3D, kAstore1 = 0x4C,
              kIaload = 0x2E, kPop = 0x57, kIinc = 0x84, kIfeq = 0x99, kIfIcmplt = 0xA1, kGoto = 0xA7,
              kReturn = 0xB1, kArraylength = 0xBE, kGetfield = 0xB4, kAconstNull = 0x01, kNop = 0x00;

// What is known before the instruction at `label`.
uint64_t Before(const Asm& a, const std::vector<uint8_t>& code, const std::string& label,
                const std::vector<loader::ExceptionHandler>* handlers = nullptr) {
  std::vector<loader::BytecodeInstruction> decoded = Decode(code);
  std::vector<uint64_t> before = CheckedLocalsBefore(decoded, handlers);
  for (size_t k = 0; k < decoded.size(); ++k) {
    if (decoded[k].pc == a.at(label)) return before[k];
  }
  ADD_FAILURE() << "no instruction at " << label;
  return 0;
}

// for (i = 0; i < a.length; i++) s += a[i]; with a in local 1: the length read in the condition
// checks a, so the body (entered only from the condition) knows it; the condition itself is
// entered from before the loop, where nothing checked a.
TEST(CheckedLocals, ArrayLoop) {
  Asm a;
  a.op({kIconst0, kIstore2}).branch(kGoto, "cond").label("body").op({kAload1, kIload2, kIaload, kPop});
  a.op({kIinc, 2, 1}).label("cond").op({kIload2, kAload1, kArraylength}).branch(kIfIcmplt, "body");
  a.label("after").op({kReturn});
  std::vector<uint8_t> code = a.Done();
  EXPECT_EQ(Before(a, code, "body"), 1u << 1);
  EXPECT_EQ(Before(a, code, "cond"), 0u);
  EXPECT_EQ(Before(a, code, "after"), 1u << 1);
}

// Checked before the loop: every pass of the loop knows it, until a store into the local.
TEST(CheckedLocals, CheckedBeforeTheLoop) {
  for (bool stores : {false, true}) {
    Asm a;
    a.op({kAload1, kArraylength, kIstore2}).branch(kGoto, "cond").label("body").op({kNop});
    if (stores) a.op({kAconstNull, kAstore1});
    a.label("cond").op({kIload2}).branch(kIfeq, "body").label("after").op({kReturn});
    std::vector<uint8_t> code = a.Done();
    EXPECT_EQ(Before(a, code, "body"), stores ? 0u : 1u << 1) << stores;
    EXPECT_EQ(Before(a, code, "cond"), stores ? 0u : 1u << 1) << stores;
  }
}

// One way into the join checked the local, the other did not.
TEST(CheckedLocals, OnePathUnchecked) {
  Asm a;
  a.op({kIload2}).branch(kIfeq, "skip").op({kAload1, kArraylength, kPop});
  a.label("skip").op({kReturn});
  std::vector<uint8_t> code = a.Done();
  EXPECT_EQ(Before(a, code, "skip"), 0u);
}

// The object a getfield reads at a join may come from another path than the aload before it.
TEST(CheckedLocals, JoinedOperandIsNotTheLocal) {
  Asm a;
  a.op({kIload2}).branch(kIfeq, "other").op({kAload1}).branch(kGoto, "read");
  a.label("other").op({kAload3}).label("read").op({kGetfield, 0, 1, kPop});
  a.label("after").op({kReturn});
  std::vector<uint8_t> code = a.Done();
  EXPECT_EQ(Before(a, code, "after"), 0u);
}

// A handler knows nothing, though every instruction of its range checked the local.
TEST(CheckedLocals, HandlerKnowsNothing) {
  Asm a;
  a.label("start").op({kAload1, kArraylength, kPop}).label("end").op({kReturn});
  a.label("handler").op({kPop, kAload1, kArraylength, kPop}).label("after").op({kReturn});
  std::vector<uint8_t> code = a.Done();
  std::vector<loader::ExceptionHandler> handlers = {
      {static_cast<uint16_t>(a.at("start")), static_cast<uint16_t>(a.at("end")), static_cast<uint16_t>(a.at("handler")), 0}};
  EXPECT_EQ(Before(a, code, "handler", &handlers), 0u);
  EXPECT_EQ(Before(a, code, "after", &handlers), 1u << 1);
}

// Solved again with other locals known at a block's start (a loop entry's checks), the work of
// the first analysis gives what a fresh analysis with them gives, and nothing of an earlier
// solve stays behind.
TEST(CheckedLocals, SolvedAgainWithOtherKnownLocals) {
  Asm a;
  a.op({kIconst0, kIstore2}).branch(kGoto, "cond").label("body").op({kAload3, kIload2, kIaload, kPop});
  a.op({kIinc, 2, 1}).label("cond").op({kIload2, kAload1, kArraylength}).branch(kIfIcmplt, "body");
  a.label("after").op({kReturn});
  std::vector<uint8_t> code = a.Done();
  std::vector<loader::BytecodeInstruction> decoded = Decode(code);
  size_t body = 0;
  while (body < decoded.size() && decoded[body].pc != a.at("body")) ++body;
  ASSERT_LT(body, decoded.size());
  const std::vector<CheckedLocalsAt> known = {{static_cast<uint32_t>(body), uint64_t{1} << 3}};
  CheckedLocalsWork work, fresh_work;
  std::vector<uint64_t> plain, again, fresh;
  CheckedLocalsBefore(decoded, nullptr, &work, &plain);
  CheckedLocalsAgain(decoded, nullptr, &work, &again, &known);
  CheckedLocalsBefore(decoded, nullptr, &fresh_work, &fresh, &known);
  EXPECT_EQ(again, fresh);
  EXPECT_EQ(again[body], (uint64_t{1} << 1) | (uint64_t{1} << 3));
  CheckedLocalsAgain(decoded, nullptr, &work, &again, nullptr);
  EXPECT_EQ(again, plain);
}

// The scan's candidates (DereferenceCandidates at every instruction) cover every local the
// analysis finds, in each shape it knows: a method whose candidates are none but an unchanged
// this skips the analysis, so a local missing there would lose its checks without a sign.
TEST(CheckedLocals, CandidatesCoverEveryLocalFound) {
  constexpr int kDup = 0x59, kPutfield = 0xB5, kAload2 = 0x2C, kAload = 0x19, kBaload = 0x33;
  struct Case {
    const char* shape;
    std::vector<uint8_t> check;  // pushes nothing in the end
  };
  const Case cases[] = {
      {"aload; getfield", {kAload1, kGetfield, 0, 1, kPop}},
      {"aload; arraylength", {kAload3, kArraylength, kPop}},
      {"aload; dup; getfield", {kAload2, kDup, kGetfield, 0, 1, kPop, kPop}},
      {"aload; iload; iaload", {kAload1, kIload2, kIaload, kPop}},
      {"aload; iconst; baload", {kAload3, kIconst0, kBaload, kPop}},
      {"aload; iload; putfield", {kAload1, kIload2, kPutfield, 0, 1}},
      {"aload n (wide form); arraylength", {kAload, 40, kArraylength, kPop}},
  };
  for (const Case& c : cases) {
    // Checked before a loop that runs on it: the loop's condition and body know the local.
    Asm a;
    for (uint8_t byte : c.check) a.op({byte});
    a.branch(kGoto, "cond").label("body").op({kNop});
    a.label("cond").op({kIload2}).branch(kIfeq, "body").label("after").op({kReturn});
    std::vector<uint8_t> code = a.Done();
    std::vector<loader::BytecodeInstruction> decoded = Decode(code);
    uint64_t found = 0, candidates = 0;
    for (uint64_t locals : CheckedLocalsBefore(decoded, nullptr)) found |= locals;
    for (size_t k = 0; k < decoded.size(); ++k) {
      // Asked where the scan asks: at the instructions its row marks as dereferences.
      if (kScanOpcodes.rows[decoded[k].opcode].notes & kNoteDereferences) candidates |= DereferenceCandidates(decoded, k);
    }
    EXPECT_NE(found, 0u) << c.shape;
    EXPECT_EQ(found & ~candidates, 0u) << c.shape;
  }
}

}  // namespace
}  // namespace mivo::compiler
