// Which int locals the scan lets live in a scratch register from a store to its last load, on
// hand-assembled bytecode: local 0 is the argument, local 1 the local in question, local 2 another.
#include <gtest/gtest.h>

#include <string>

#include "compiler/translator/short_lived_locals.h"
#include "compiler/translator/tests/bytecode_asm.h"

namespace mivo::compiler {
namespace {

constexpr int kIload0 = 0x1A, kIload1 = 0x1B, kIload2 = 0x1C, kIstore1 = 0x3C, kIstore2 = 0x3D, kIconst0 = 0x03,
              kIconst1 = 0x04, kIadd = 0x60, kIfeq = 0x99, kIfne = 0x9A, kGoto = 0xA7, kIreturn = 0xAC, kIinc = 0x84,
              kInvokestatic = 0xB8, kLconst0 = 0x09, kLstore1 = 0x40, kPop2 = 0x58, kIaload = 0x2E, kAload0 = 0x2A;

struct Shape {
  const char* name;
  std::vector<uint8_t> code;
  std::vector<loader::ExceptionHandler> handlers;
  bool short_lived;  // local 1
  size_t runs;       // of local 1
};

Shape Make(const char* name, Asm a, bool short_lived, size_t runs, std::vector<loader::ExceptionHandler> handlers = {}) {
  return {name, a.Done(), std::move(handlers), short_lived, runs};
}

TEST(ShortLivedLocals, RunsFromAStoreToItsLastLoadThatNothingEntersOrLeavesBackwards) {
  Asm long_run;
  long_run.op({kIload0, kIstore1});
  for (size_t i = 0; i < kMostRunInstructions; ++i) long_run.op({kIinc, 2, 1});
  long_run.op({kIload1, kIreturn});
  Asm handler;
  handler.op({kIload0, kIstore1}).label("try").op({kIinc, 2, 1}).label("end").op({kIload1, kIreturn});
  const Shape shapes[] = {
      Make("stored, then read", Asm().op({kIload0, kIstore1, kIload1, kIload1, kIadd, kIreturn}), true, 1),
      Make("read after a join of its own branches",
           Asm().op({kIload0, kIstore1, kIload0}).branch(kIfeq, "else").op({kIinc, 2, 1}).branch(kGoto, "join")
               .label("else").op({kIinc, 2, 2}).label("join").op({kIload1, kIreturn}),
           true, 1),
      Make("stored twice, the second store reading the first value",
           Asm().op({kIload0, kIstore1, kIload1, kIconst1, kIadd, kIstore1, kIload1, kIreturn}), true, 2),
      Make("a branch from before the store enters between it and the load",
           Asm().op({kIconst1, kIstore1, kIload0}).branch(kIfeq, "join").op({kIload0, kIstore1})
               .label("join").op({kIload1, kIreturn}),
           false, 0),
      Make("a loop's back-edge lies between the store and the load",
           Asm().op({kIload0, kIstore1}).label("loop").op({kIinc, 2, 1, kIload2}).branch(kIfne, "loop")
               .op({kIload1, kIreturn}),
           false, 0),
      Make("read in the next iteration",
           Asm().op({kIconst0, kIstore1}).label("loop").op({kIload1, kIstore2, kIload0, kIstore1, kIload2})
               .branch(kIfne, "loop").op({kIload2, kIreturn}),
           false, 0),
      Make("a call between the store and the load",
           Asm().op({kIload0, kIstore1, kInvokestatic, 0, 1, kPop2, kIload1, kIreturn}), false, 0),
      Make("an array element (a check that throws) between",
           Asm().op({kIload0, kIstore1, kAload0, kIconst0, kIaload, kIstore2, kIload1, kIreturn}), false, 0),
      Make("incremented in place", Asm().op({kIload0, kIstore1, kIinc, 1, 1, kIload1, kIreturn}), false, 0),
      Make("a long's second word", Asm().op({kLconst0, kLstore1, kIload0, kIstore2, kIload2, kIreturn}), false, 0),
      Make("more instructions than a run may hold", long_run, false, 0),
  };
  for (const Shape& s : shapes) {
    ShortLivedLocals out;
    FindShortLivedLocals(Decode(s.code), 1, 3, &s.handlers, &out);
    ASSERT_EQ(out.locals.size(), 3u) << s.name;
    EXPECT_EQ(out.locals[0], 0) << s.name << ": the argument";
    EXPECT_EQ(out.locals[1] != 0, s.short_lived) << s.name;
    size_t runs = 0;
    for (const ShortLivedLocals::Run& r : out.runs) runs += r.local == 1;
    EXPECT_EQ(runs, s.runs) << s.name;
  }
  // An exception range that starts between the store and the load.
  ShortLivedLocals out;
  const std::vector<uint8_t> code = handler.Done();
  const std::vector<loader::ExceptionHandler> ranges = {
      {static_cast<uint16_t>(handler.at("try")), static_cast<uint16_t>(handler.at("end")),
       static_cast<uint16_t>(handler.at("end")), 0}};
  FindShortLivedLocals(Decode(code), 1, 3, nullptr, &out);
  EXPECT_EQ(out.locals[1], 1) << "no handler";
  FindShortLivedLocals(Decode(code), 1, 3, &ranges, &out);
  EXPECT_EQ(out.locals[1], 0) << "a handler range";
}

TEST(ShortLivedLocals, ARunEndsAtItsLastLoad) {
  // t = x; u = t + t; return u;
  Asm a;
  a.op({kIload0, kIstore1, kIload1, kIload1, kIadd, kIstore2, kIload2, kIreturn});
  ShortLivedLocals out;
  FindShortLivedLocals(Decode(a.Done()), 1, 3, nullptr, &out);
  ASSERT_EQ(out.runs.size(), 2u);
  EXPECT_EQ(out.runs[0].local, 1);
  EXPECT_EQ(out.runs[0].store_pc, 1u);
  EXPECT_EQ(out.runs[0].last_load_pc, 3u);
  EXPECT_EQ(out.runs[1].local, 2);
  EXPECT_EQ(out.runs[1].store_pc, 5u);
  EXPECT_EQ(out.runs[1].last_load_pc, 6u);
}

}  // namespace
}  // namespace mivo::compiler
