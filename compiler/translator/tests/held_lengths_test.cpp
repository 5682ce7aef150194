// Held lengths on hand-assembled bytecode: which loops' bodies let a scratch register keep the
// bound's length (a table of bodies), the loop shapes and handlers that do not, and the
// innermost loop alone of two.
#include <gtest/gtest.h>

#include "compiler/translator/held_lengths.h"
#include "compiler/translator/tests/bytecode_asm.h"

namespace mivo::compiler {
namespace {

// Small loops are assembled from opcode bytes, decoded, and passed with their proved ranges to the
// search for held lengths; nothing is executed. Find wraps a given body in a counting loop and
// returns the search result together with the decoded positions of the body and the closing
// branch. The first test varies only the body inside one accepted loop shape, while the second
// keeps an accepted body and varies the shape, then builds a nested pair by hand. Instruction
// indexes and bytecode addresses are distinct here and must not be mixed.
constexpr int kIconst0 = 0x03, kBipush = 0x10, kIload2 = 0x1C, kIload3 = 0x1D, kAload1 = 0x2B, kIaload = 0x2E,
              kAaload = 0x32, kIstore2 = 0x3D, kIstore3 = 0x3E, kIastore = 0x4F, kAastore = 0x53, kPop = 0x57,
              kIadd = 0x60, kIdiv = 0x6C, kIinc = 0x84, kIfIcmplt = 0xA1, kIfIcmpge = 0xA2, kGoto = 0xA7,
              kReturn = 0xB1, kGetstatic = 0xB2, kGetfield = 0xB4, kInvokevirtual = 0xB6, kNew = 0xBB,
              kArraylength = 0xBE, kMonitorenter = 0xC2, kI2l = 0x85, kLadd = 0x61, kPop2 = 0x58;

struct Found {
  std::vector<HeldLength> held;
  std::vector<loader::BytecodeInstruction> decoded;
  // Both are indexes into decoded, not bytecode addresses.
  size_t body = 0, branch = 0;
};

// for (j = 0; j < a.length; j++) { <body> } over local 1, in ecj's shape (or javac's), with a
// handler inside the loop when asked.
Found Find(std::initializer_list<int> body, bool test_at_top = false, bool handler_inside = false) {
  Asm a;
  a.op({kIconst0, kIstore3});
  if (test_at_top) {
    a.label("cond").op({kIload3, kAload1, kArraylength}).branch(kIfIcmpge, "end");
    a.label("body").op(body).op({kIinc, 3, 1}).label("branch").branch(kGoto, "cond");
  } else {
    // The entry goto sits directly before the body, and the conditional branch at the bottom
    // closes the loop; in the other shape the test comes first and a goto closes it.
    a.branch(kGoto, "cond").label("body").op(body).op({kIinc, 3, 1});
    a.label("cond").op({kIload3, kAload1, kArraylength}).label("branch").branch(kIfIcmplt, "body");
  }
  a.label("end").op({kReturn}).label("handler").op({kPop, kReturn});
  Found f;
  const std::vector<uint8_t> code = a.Done();
  std::vector<loader::ExceptionHandler> handlers;
  if (handler_inside) {
    // The range runs from the body up to the loop's end and the handler address is the body's own
    // start, so an exception would re-enter inside the loop.
    handlers.push_back({static_cast<uint16_t>(a.at("body")), static_cast<uint16_t>(a.at("end")),
                        static_cast<uint16_t>(a.at("body")), 0});
  }
  f.decoded = Decode(code);
  for (size_t k = 0; k < f.decoded.size(); ++k) {
    // Labels give addresses while the search reports indexes, so each label is matched to its
    // instruction. With the four-instruction body that stores an element, the body is at address 5
    // and index 3, and the branch at address 15 and index 11.
    if (f.decoded[k].pc == a.at("body")) f.body = k;
    if (f.decoded[k].pc == a.at("branch")) f.branch = k;
  }
  FindHeldLengths(f.decoded, ProveLoopRanges(code, &handlers), &handlers, &f.held);
  return f;
}

TEST(HeldLengths, BodiesThatLetTheLengthBeHeld) {
  struct Case {
    const char* what;
    std::initializer_list<int> body;
    bool held;
  };
  // Numbers after an opcode are its operand bytes. The bodies are only analysed, so a monitorenter
  // can stand without its exit.
  const Case cases[] = {
      {"elements read and summed", {kAload1, kIload3, kIaload, kIload2, kIadd, kIstore2}, true},
      {"an element stored", {kAload1, kIload3, kIload3, kIastore}, true},
      {"a field read through an element", {kAload1, kIload3, kAaload, kGetfield, 0, 1, kPop}, true},
      {"a call, held unless the translator makes it (its body in place of it)",
       {kAload1, kIload3, kAaload, kInvokevirtual, 0, 2}, true},
      {"a division by a constant that needs no routine", {kIload3, kBipush, 10, kIdiv, kPop}, true},
      {"a division by a local (the routine)", {kIload3, kIload2, kIdiv, kPop}, false},
      {"aastore (its class check may call)", {kAload1, kIload3, kAload1, kAastore}, false},
      {"a static field (its class may be initialised)", {kGetstatic, 0, 1, kPop}, false},
      {"new", {kNew, 0, 3, kPop}, false},
      {"a monitor", {kAload1, kMonitorenter}, false},
      {"long arithmetic", {kIload3, kI2l, kIload3, kI2l, kLadd, kPop2}, false},
  };
  for (const Case& c : cases) {
    const Found f = Find(c.body);
    // This must be an assertion that stops the test, because the checks below index the first
    // entry.
    ASSERT_EQ(f.held.size(), c.held ? 1u : 0u) << c.what;
    if (!c.held) continue;
    EXPECT_EQ(f.held[0].entry, f.body - 1) << c.what;  // the goto into COND
    EXPECT_EQ(f.held[0].branch, f.branch) << c.what;
    EXPECT_EQ(f.held[0].array, 1) << c.what;
  }
}

// javac's shape and a handler inside the loop hold nothing; an outer loop around an inner one
// leaves the register to the inner loop.
TEST(HeldLengths, ShapesThatHoldNothing) {
  // The first test shows this same body being held, so an empty result below comes from the loop's
  // shape or its handler and not from an instruction in the body.
  const std::initializer_list<int> sum = {kAload1, kIload3, kIaload, kIload2, kIadd, kIstore2};
  EXPECT_TRUE(Find(sum, true).held.empty());
  EXPECT_TRUE(Find(sum, false, true).held.empty());

  Asm a;
  a.op({kIconst0, kIstore2}).branch(kGoto, "outer_cond").label("outer");
  a.op({kIconst0, kIstore3}).branch(kGoto, "inner_cond").label("inner").op({kIinc, 3, 1});
  a.label("inner_cond").op({kIload3, kAload1, kArraylength}).label("inner_branch").branch(kIfIcmplt, "inner");
  // The outer loop tests its own counter, local 2, against the length of the same array, so both
  // loops have a bound of the same kind and differ in their nesting.
  a.op({kIinc, 2, 1}).label("outer_cond").op({kIload2, kAload1, kArraylength}).branch(kIfIcmplt, "outer");
  a.op({kReturn});
  const std::vector<uint8_t> code = a.Done();
  const std::vector<loader::BytecodeInstruction> decoded = Decode(code);
  std::vector<HeldLength> held;
  FindHeldLengths(decoded, ProveLoopRanges(code, nullptr), nullptr, &held);
  ASSERT_EQ(held.size(), 1u);
  // The single result could belong to either loop; mapping its branch index back to an address
  // shows that it is the inner one.
  EXPECT_EQ(decoded[held[0].branch].pc, a.at("inner_branch"));
}

}  // namespace
}  // namespace mivo::compiler
