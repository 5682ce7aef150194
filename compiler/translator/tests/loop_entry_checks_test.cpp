// Null checks moved to a loop's entry, on hand-assembled bytecode: which locals a body's first
// instructions let move (a table of bodies, each with what must and must not move), both loop
// shapes, and the checked locals the moved checks make known at BODY and nowhere outside.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "compiler/translator/checked_locals.h"
#include "compiler/translator/loop_entry_checks.h"
#include "compiler/translator/tests/bytecode_asm.h"

namespace mivo::compiler {
namespace {

constexpr int kAconstNull = 0x01, kIconst0 = 0x03, kIload3 = 0x1D, kAload = 0x19, kAload1 = 0x2B,
              kAload2 = 0x2C, kIaload = 0x2E, kAaload = 0x32, kIstore3 = 0x3E, kAstore = 0x3A, kAstore2 = 0x4D,
              kPop = 0x57, kIdiv = 0x6C, kIinc = 0x84, kIfeq = 0x99, kIfIcmplt = 0xA1, kIfIcmpge = 0xA2, kGoto = 0xA7,
              kReturn = 0xB1, kGetfield = 0xB4, kPutfield = 0xB5, kInvokevirtual = 0xB6, kArraylength = 0xBE;

// Pool indexes the model answers: a field that links, one that does not, a call with one
// argument, a call that does not link.
constexpr int kField = 1, kMissingField = 2, kCall = 3, kMissingCall = 4;

class Model final : public LoopEntryModel {
 public:
  int FieldWords(int, uint16_t index) override { return index == kField ? 1 : 0; }
  int ReceiverCallWords(int, uint16_t index) override { return index == kCall ? 2 : 0; }
};

// Locals: 1 the array es, 2 the reference a, 3 the index j, 4 and 5 others.
struct Loop {
  std::vector<uint8_t> code;
  std::vector<loader::BytecodeInstruction> decoded;
  std::vector<loader::ExceptionHandler> handlers;
  std::vector<LoopEntryCheck> checks;
  std::vector<uint64_t> before;  // with the checks' locals known at BODY
  size_t body = 0, cond = 0, after = 0;
};

// for (j = 0; j < es.length; j++) { <body> } in ecj's shape (or javac's), optionally inside a
// handler's range from the init to the end of the loop, or around the body alone.
enum class Handler { kNone, kAroundLoop, kAroundBody };
Loop Find(std::initializer_list<int> body, bool test_at_top = false, Handler handler = Handler::kNone) {
  Asm a;
  a.label("start").op({kIconst0, kIstore3});
  if (test_at_top) {
    a.label("cond").op({kIload3, kAload1, kArraylength}).branch(kIfIcmpge, "end");
    a.label("body").op(body).label("body_end").op({kIinc, 3, 1}).branch(kGoto, "cond");
  } else {
    a.branch(kGoto, "cond").label("body").op(body).label("body_end").op({kIinc, 3, 1});
    a.label("cond").op({kIload3, kAload1, kArraylength}).branch(kIfIcmplt, "body");
  }
  a.label("end").op({kReturn}).label("handler").op({kPop, kReturn});
  Loop loop;
  loop.code = a.Done();
  if (handler != Handler::kNone) {
    const bool whole = handler == Handler::kAroundLoop;
    loop.handlers.push_back({static_cast<uint16_t>(a.at(whole ? "start" : "body")),
                             static_cast<uint16_t>(a.at(whole ? "end" : "body_end")),
                             static_cast<uint16_t>(a.at("handler")), 0});
  }
  loop.decoded = Decode(loop.code);
  for (size_t k = 0; k < loop.decoded.size(); ++k) {
    if (loop.decoded[k].pc == a.at("body")) loop.body = k;
    if (loop.decoded[k].pc == a.at("cond")) loop.cond = k;
    if (loop.decoded[k].pc == a.at("end")) loop.after = k;
  }
  const std::vector<LoopRange> ranges = ProveLoopRanges(loop.code, &loop.handlers);
  EXPECT_EQ(ranges.size(), 1u);
  std::vector<uint64_t> checked = CheckedLocalsBefore(loop.decoded, &loop.handlers);
  Model model;
  FindLoopEntryChecks(loop.decoded, ranges, &loop.handlers, checked, &model, &loop.checks);
  std::vector<CheckedLocalsAt> known;
  for (const LoopEntryCheck& c : loop.checks) known.push_back({c.body, c.locals});
  CheckedLocalsWork work;
  CheckedLocalsBefore(loop.decoded, &loop.handlers, &work, &loop.before, &known);
  return loop;
}

uint64_t Moved(const Loop& loop) { return loop.checks.empty() ? 0 : loop.checks[0].locals; }

TEST(LoopEntryChecks, BodiesThatLetTheCheckMove) {
  struct Case {
    const char* what;
    std::initializer_list<int> body;
    uint64_t moved;
  };
  const Case cases[] = {
      {"a field read first", {kAload2, kGetfield, 0, kField, kPop}, 1u << 2},
      {"the element stored into a local first (the kernel's b = es[j])",
       {kAload1, kIload3, kAaload, kAstore, 4, kAload2, kGetfield, 0, kField, kPop}, 1u << 2},
      {"a call on a with an argument", {kAload2, kAload, 4, kInvokevirtual, 0, kCall}, 1u << 2},
      {"a field of a stored", {kAload2, kAload1, kPutfield, 0, kField}, 1u << 2},
      {"a's length", {kAload2, kArraylength, kPop}, 1u << 2},
      {"two references in turn", {kAload2, kGetfield, 0, kField, kAload, 4, kGetfield, 0, kField, kPop, kPop}, 1u << 2 | 1u << 4},
      {"another array's element read out of the loop's bounds: its own check only",
       {kAload, 5, kIload3, kIaload, kPop, kAload2, kGetfield, 0, kField, kPop}, 1u << 5},
      {"a branch first", {kIload3, kIfeq, 0, 8, kAload2, kGetfield, 0, kField, kPop}, 0},
      {"a called on both ways of a branch (if (j == 0) a.f(x); a.f(x);)",
       {kIload3, kIfeq, 0, 9, kAload2, kAload, 4, kInvokevirtual, 0, kCall, kAload2, kAload, 4, kInvokevirtual, 0, kCall},
       1u << 2},
      {"one way calls on another reference first",
       {kIload3, kIfeq, 0, 9, kAload, 5, kAload2, kInvokevirtual, 0, kCall, kAload2, kAload, 4, kInvokevirtual, 0, kCall},
       0},
      {"a branch to the loop's condition", {kIload3, kIfeq, 0, 11, kAload2, kGetfield, 0, kField, kPop}, 0},
      {"a division first (it may throw)", {kIload3, kIload3, kIdiv, kPop, kAload2, kGetfield, 0, kField, kPop}, 0},
      {"a field that does not link", {kAload2, kGetfield, 0, kMissingField, kPop}, 0},
      {"a call that does not link", {kAload2, kAload, 4, kInvokevirtual, 0, kMissingCall}, 0},
      {"a stored in the loop", {kAload2, kGetfield, 0, kField, kPop, kAconstNull, kAstore2}, 0},
      {"a call before the dereference", {kAload, 4, kAload2, kInvokevirtual, 0, kCall, kAload2, kGetfield, 0, kField, kPop},
       1u << 4},
      {"es, known from the condition, moves nothing", {kAload1, kArraylength, kPop}, 0},
  };
  for (const Case& c : cases) {
    const Loop loop = Find(c.body);
    EXPECT_EQ(Moved(loop), c.moved) << c.what;
    if (c.moved == 0) continue;
    ASSERT_EQ(loop.checks.size(), 1u) << c.what;
    EXPECT_EQ(loop.checks[0].entry, loop.body - 1) << c.what;  // the goto into COND
    EXPECT_EQ(loop.checks[0].condition, loop.cond) << c.what;
    EXPECT_EQ(loop.decoded[loop.checks[0].test].opcode, kIfIcmplt) << c.what;
    EXPECT_EQ(loop.before[loop.body] & c.moved, c.moved) << c.what;
    // Not before the loop's condition (the way in may not run the body) nor after it.
    EXPECT_EQ(loop.before[loop.cond] & c.moved, 0u) << c.what;
    EXPECT_EQ(loop.before[loop.after] & c.moved, 0u) << c.what;
  }
}

TEST(LoopEntryChecks, TestAtTheTop) {
  const Loop loop = Find({kAload2, kGetfield, 0, kField, kPop}, true);
  ASSERT_EQ(loop.checks.size(), 1u);
  EXPECT_TRUE(loop.checks[0].test_at_top);
  EXPECT_EQ(loop.checks[0].entry, loop.cond);
  EXPECT_EQ(loop.decoded[loop.checks[0].test].opcode, kIfIcmpge);
  EXPECT_EQ(loop.checks[0].locals, 1u << 2);
  EXPECT_EQ(loop.before[loop.body] & (1u << 2), 1u << 2);
  EXPECT_EQ(loop.before[loop.after] & (1u << 2), 0u);
}

// A handler must see the same exception from the same state: one around the whole loop lets
// the check move unless the body stores a local before the dereference; one around the body
// alone never does (the way in lies outside it).
TEST(LoopEntryChecks, Handlers) {
  const std::initializer_list<int> first = {kAload2, kGetfield, 0, kField, kPop};
  const std::initializer_list<int> stored = {kAload1, kIload3, kAaload, kAstore, 4, kAload2, kGetfield, 0, kField, kPop};
  EXPECT_EQ(Moved(Find(first, false, Handler::kAroundLoop)), 1u << 2);
  EXPECT_EQ(Moved(Find(stored, false, Handler::kAroundLoop)), 0u);
  EXPECT_EQ(Moved(Find(first, false, Handler::kAroundBody)), 0u);
  EXPECT_EQ(Moved(Find(first, true, Handler::kAroundBody)), 0u);
}

}  // namespace
}  // namespace mivo::compiler
