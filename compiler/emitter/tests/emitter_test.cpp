// Emitter behaviour checked on the words it writes: pool placement and reach, literal sharing,
// branch chains, far-branch stubs, code pieces and the hand-over of waiting branches.
#include <gtest/gtest.h>

#include "compiler/emitter/tests/flat_writer.h"
#include "compiler/writer/tests/fake_writers.h"
#include "records/switches.h"

namespace mivo::compiler {
namespace {

using namespace arm;
using testing::FlatWriter;
using testing::RecordingClient;

constexpr uint32_t kBase = 0x40000000;
constexpr uint32_t kOwner = 0x1000;

#define OK(expr) ASSERT_TRUE((expr).ok())

RuntimeRoutines Routines() {
  RuntimeRoutines r;
  r.throw_null_pointer = 0x40100000;
  r.throw_array_index = 0x40100010;
  r.yield = 0x40100020;
  r.throw_error = 0x00010000;
  r.throw_no_class_def = 0x00010040;
  r.reschedule_word = 0x55800040;
  return r;
}

bool IsLiteralLoad(uint32_t word) { return (word & 0x0FFF0000) == 0x059F0000; }

// Every case runs over a writer without code windows (each word through the writer) and over
// one offering 4 KB windows, which the emitter stores most words into itself.
struct Layout {
  uint32_t windows;
  uint32_t piece_cap;  // PoolStressTest's pieces (0: as asked)
};
void PrintTo(const Layout& l, std::ostream* os) { *os << "windows " << l.windows << ", pieces " << l.piece_cap; }

class EmitterTest : public ::testing::TestWithParam<Layout> {
 protected:
  // The stress run (MIVO_STRESS=1) writes ten times more code.
  EmitterTest() : memory(SwitchOn("MIVO_STRESS") ? 1 << 24 : 1 << 20), writer(kBase, memory.data(), static_cast<uint32_t>(memory.size())) {
    writer.OfferWindows(GetParam().windows);
  }

  // A piece as large as the memory allows, less room for the last pieces' gaps.
  void Begin() { ASSERT_TRUE(e.ReservePiece(kOwner, static_cast<uint32_t>(memory.size()) / 2, 128).ok()); }
  uint32_t Word(uint32_t at) { return writer.ReadWord(at); }
  uint32_t Target(uint32_t at) { return at + 8 + 4 * static_cast<uint32_t>(SignExtend24(Word(at) & 0xFFFFFF)); }

  // Follows the code from `from` as the processor would through B-over-pool jumps, checking
  // that every literal load reaches a word holding its expected value.
  void ExpectLiteralsInReach(uint32_t from, uint32_t to, const std::vector<uint32_t>& values) {
    size_t next = 0;
    for (uint32_t at = from; at < to;) {
      uint32_t word = Word(at);
      if (IsLiteralLoad(word)) {
        uint32_t offset = word & 0xFFF;
        ASSERT_LE(offset, 4095u);
        ASSERT_LT(next, values.size());
        EXPECT_EQ(Word(at + 8 + offset), values[next]) << "load at 0x" << std::hex << at;
        ++next;
        at += 4;
      } else if ((word & 0xFF000000) == 0xEA000000) {
        at = Target(at);  // over a pool or into the next piece
      } else {
        at += 4;
      }
    }
    EXPECT_EQ(next, values.size());
  }

  std::vector<uint8_t> memory;
  FlatWriter writer;
  RecordingClient client;
  ArmEmitter e{&writer, Routines(), &client};
};

TEST_P(EmitterTest, LiteralsShareAWordOnlyWithTheSameKind) {
  Begin();
  OK(e.LoadLiteral(r0, 0x00C0FFE0, LiteralKind::kPlain));
  OK(e.LoadLiteral(r1, 0x00C0FFE0, LiteralKind::kObject));
  OK(e.LoadLiteral(r2, 0x00C0FFE0, LiteralKind::kPlain));
  OK(e.LoadHandlerTableLiteral(ip, 3));
  uint32_t pool = e.position();
  OK(e.FlushPool());
  EXPECT_EQ(e.position(), pool + 12);  // three words: plain, object, handler table
  EXPECT_EQ(Target(kBase) - 0, Target(kBase));
  EXPECT_EQ((Word(kBase) & 0xFFF) + kBase + 8, pool);
  EXPECT_EQ((Word(kBase + 8) & 0xFFF) + kBase + 16, pool);
  EXPECT_EQ(client.handler_literal, pool + 8);
  EXPECT_EQ(client.handler_addend, 3u);
  EXPECT_EQ(e.pending_literals(), 0u);
}

// Long straight-line code with literals everywhere: every load must reach its word, and each
// pool sits behind a branch that skips it, also when the code runs through many small pieces.
class PoolStressTest : public EmitterTest {};

TEST_P(PoolStressTest, EveryLoadStaysInReach) {
  writer.LimitPieces(GetParam().piece_cap);
  client.estimate = static_cast<uint32_t>(memory.size()) / 2;
  Begin();
  std::vector<uint32_t> values;
  uint32_t x = 12345;
  const int steps = SwitchOn("MIVO_STRESS") ? 400000 : 40000;
  for (int i = 0; i < steps; ++i) {
    x = x * 1103515245 + 12345;
    if (x % 7 == 0) {
      uint32_t value = 0x12340000 | (x >> 16 & 0x3FF);  // repeats now and then: shared words
      OK(e.LoadLiteral(static_cast<int>(x % 4), value, LiteralKind::kPlain));
      values.push_back(value);
    } else if (x % 7 == 1) {
      OK(e.LoadConstant(r3, 0x00FF00FF));  // two words that must stay together
    } else {
      OK(e.Op(kAdd, r0, r0, RegisterOperand(r1)));
    }
  }
  OK(e.FlushPool());
  OK(e.EndPiece());
  if (GetParam().piece_cap != 0) { EXPECT_GE(client.switches.size(), 30u); }
  ExpectLiteralsInReach(kBase, e.position(), values);
}

INSTANTIATE_TEST_SUITE_P(PieceSizes, PoolStressTest,
                         ::testing::Values(Layout{0, 0}, Layout{0, 1000}, Layout{0, 5000}, Layout{4096, 1000}));
INSTANTIATE_TEST_SUITE_P(Windows, EmitterTest, ::testing::Values(Layout{0, 0}, Layout{4096, 0}));

TEST_P(EmitterTest, PoolIsFlushedBeforeTheFirstLoadLosesReach) {
  Begin();
  OK(e.LoadLiteral(r0, 0xCAFEBABE, LiteralKind::kPlain));
  while (e.position() + 4 <= kBase + ArmEmitter::kPoolReach) OK(e.Op(kMov, r1, 0, RegisterOperand(r1)));
  EXPECT_EQ(e.pending_literals(), 1u);
  uint32_t placeholder = e.position();
  OK(e.Op(kMov, r2, 0, RegisterOperand(r2)));  // would end beyond 4000 bytes
  EXPECT_EQ(e.pending_literals(), 0u);
  EXPECT_EQ(Word(placeholder) & 0xFF000000, 0xEA000000u);
  EXPECT_EQ(Target(placeholder), placeholder + 8);  // over the one pool word
  EXPECT_EQ(Word(placeholder + 4), 0xCAFEBABEu);
  EXPECT_EQ(Word(placeholder + 8), 0xE1A02002u);
}

// After an unconditional jump the pool goes right there, without a branch around it, once its
// first literal is more than 2000 bytes back; a younger pool keeps waiting.
TEST_P(EmitterTest, PoolAfterAJumpWhenItsFirstLiteralIsOld) {
  Begin();
  OK(e.LoadLiteral(r0, 0xCAFEBABE, LiteralKind::kPlain));
  while (e.position() + 8 <= kBase + ArmEmitter::kPoolAgeAfterJump) OK(e.Op(kMov, r1, 0, RegisterOperand(r1)));
  uint32_t chain = 0;
  OK(e.Branch(kAl, false, 0, &chain));
  OK(e.FlushPoolAfterJump());
  EXPECT_EQ(e.pending_literals(), 1u) << "2000 bytes back is not old enough";
  OK(e.Op(kMov, r1, 0, RegisterOperand(r1)));
  uint32_t jump = e.position();
  OK(e.Branch(kAl, false, chain, &chain));
  OK(e.FlushPoolAfterJump());
  EXPECT_EQ(e.pending_literals(), 0u);
  EXPECT_EQ(e.position(), jump + 8);
  EXPECT_EQ(Word(jump + 4), 0xCAFEBABEu);
  ExpectLiteralsInReach(kBase, kBase + 4, {0xCAFEBABE});
}

// A pool flushed right after a load whose word is shared with an earlier load: the word lies
// behind the pc the LDR sees, and the LDR subtracts the offset.
TEST_P(EmitterTest, ASharedWordJustBehindTheLoadIsReachedBackwards) {
  Begin();
  OK(e.LoadLiteral(r0, 0xABCD1234, LiteralKind::kPlain));
  OK(e.LoadLiteral(r1, 0xABCD1234, LiteralKind::kPlain));
  OK(e.FlushPool());
  EXPECT_EQ(Word(kBase), 0xE59F0000u);       // ldr r0, [pc, #0]
  EXPECT_EQ(Word(kBase + 4), 0xE51F1004u);   // ldr r1, [pc, #-4]
  EXPECT_EQ(Word(kBase + 8), 0xABCD1234u);
}

TEST_P(EmitterTest, ALiteralBeyondReachIsAnError) {
  Begin();
  OK(e.LoadLiteral(r0, 1, LiteralKind::kPlain));
  // Raw words skip the room check: the pool ends up too far.
  for (int i = 0; i < 1100; ++i) OK(e.Emit(0xE1A00000));
  EXPECT_EQ(e.FlushPool().fault(), Fault::kError);
}

TEST_P(EmitterTest, EmittingPastThePieceLimitIsAnError) {
  writer.LimitPieces(128);
  OK(e.ReservePiece(kOwner, 4096, 128));
  EXPECT_TRUE(e.piece_limited());
  for (int i = 0; i < 32; ++i) OK(e.Emit(0xE1A00000));
  EXPECT_EQ(e.Emit(0xE1A00000).fault(), Fault::kError);
}

// An emitter over a code area of its own (filled with a marker), for cases that each need one.
struct FreshEmitter {
  FreshEmitter(RecordingClient* client, uint32_t windows)
      : bytes(1 << 16, 0xA5), writer(kBase, bytes.data(), static_cast<uint32_t>(bytes.size())),
        em(&writer, Routines(), client) {
    writer.OfferWindows(windows);
  }
  // NOPs up to `address`.
  Status FillTo(uint32_t address) {
    while (em.position() < address) COMPILER_TRY(em.Emit(0xE1A00000));
    return Status::Ok();
  }
  std::vector<uint8_t> bytes;
  FlatWriter writer;
  ArmEmitter em;
};

// A fresh piece that begins 40 bytes before a page boundary: code that would cross it starts
// on the next page (the words skipped are zero); code that fits, code larger than a page, a
// piece without room after the boundary and a piece already written to stay where they are.
TEST_P(EmitterTest, SmallCodeStartsOnOnePage) {
  constexpr uint32_t kBoundary = kBase + ArmEmitter::kPageBytes;
  struct Case {
    uint32_t bytes, piece;
    bool written, moves;
  } cases[] = {
      {40, 512, false, false}, {41, 512, false, true}, {100, 120, false, false},
      {5000, 8192, false, false}, {100, 512, true, false},
  };
  for (const Case& c : cases) {
    FreshEmitter f(&client, GetParam().windows);
    ArmEmitter& em = f.em;
    FlatWriter& w = f.writer;
    OK(em.ReservePiece(kOwner, 8192, 128));
    OK(f.FillTo(kBoundary - 44));
    OK(em.EndPiece());  // the next piece starts one word later: 40 bytes before the boundary
    OK(em.ReservePiece(kOwner, c.piece, 128));
    ASSERT_EQ(em.position(), kBoundary - 40);
    if (c.written) { OK(em.Emit(0xE1A00000)); }
    uint32_t before = em.position();
    OK(em.StartOnOnePage(c.bytes));
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(em.position(), c.moves ? kBoundary : before);
    EXPECT_EQ(em.piece_start(), c.moves ? kBoundary : kBoundary - 40);
    for (uint32_t at = before; at < em.position(); at += 4) EXPECT_EQ(w.ReadWord(at), 0u);
  }
}

// A loop that would cross the next page boundary starts on it: the waiting pool goes into the
// gap, and code that falls into the loop jumps over the gap. A loop larger than a quarter page,
// or without room in the piece, stays where it is. A small loop whose long sequences make it
// cross moves too, but over the image's writer, whose layout stays as it was.
TEST_P(EmitterTest, SmallLoopStartsOnOnePage) {
  constexpr uint32_t kBoundary = kBase + ArmEmitter::kPageBytes;
  struct Case {
    uint32_t bytes, piece;
    bool falls_in, moves;
    uint32_t dense = 0;   // code the loop's long sequences add
    bool image = false;   // a writer without limits, whose layout the dense code leaves alone
  } cases[] = {
      {200, 8192, true, true}, {200, 8192, false, true}, {20, 8192, true, false},
      {2000, 8192, true, false}, {200, 4096 + 100, true, false},
      {20, 8192, true, true, 100}, {20, 8192, true, false, 100, true},
  };
  for (const Case& c : cases) {
    FreshEmitter f(&client, GetParam().windows);
    ArmEmitter& em = f.em;
    FlatWriter& w = f.writer;
    if (c.image) w.NoLimits();
    OK(em.ReservePiece(kOwner, c.piece, 128));
    OK(f.FillTo(kBoundary - 68));
    OK(em.LoadLiteral(r0, 0x12345678, LiteralKind::kPlain));
    const uint32_t before = em.position();
    OK(em.StartLoopOnOnePage(c.bytes, c.falls_in, c.dense));
    SCOPED_TRACE(c.bytes);
    SCOPED_TRACE(c.dense);
    if (!c.moves) {
      EXPECT_EQ(em.position(), before);
      EXPECT_EQ(em.pending_literals(), 1u);
      continue;
    }
    EXPECT_EQ(em.position(), kBoundary);
    EXPECT_EQ(em.pending_literals(), 0u);
    uint32_t pool = before;
    if (c.falls_in) {
      EXPECT_EQ(w.ReadWord(before) >> 24, 0xEAu);  // B to the boundary
      EXPECT_EQ(before + 8 + 4 * static_cast<uint32_t>(SignExtend24(w.ReadWord(before) & 0xFFFFFF)), kBoundary);
      pool += 4;
    }
    EXPECT_EQ(w.ReadWord(pool), 0x12345678u);
    for (uint32_t at = pool + 4; at < kBoundary; at += 4) EXPECT_EQ(w.ReadWord(at), 0u);
  }
}

// A loop that would not fit in what is left of a cut-short piece (a code page's end) starts in
// the next piece, behind a B from the code before, so the loop's head and its backward branch
// share one piece; a loop that fits, one too large for any piece, and one in a piece that was
// not cut short stay where they are and run on as before.
TEST_P(EmitterTest, LoopThatWouldStraddleAPieceStartsInTheNext) {
  struct Case {
    uint32_t left, loop_bytes, cap;
    bool moves;
    uint32_t dense = 0;
  } cases[] = {
      {120, 100, 512, true},    // the loop and its margin do not fit: next piece
      {420, 100, 512, false},   // room for twice the loop
      {120, 40, 512, false},    // room for twice a small loop
      {120, 40, 512, true, 60},  // but not for its long sequences besides
      {120, 3000, 8192, false},  // larger than a piece can promise to hold
      {120, 100, 0, false},     // the piece has all the room asked for
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left);
    SCOPED_TRACE(c.loop_bytes);
    RecordingClient client;
    client.estimate = 8192;
    FreshEmitter f(&client, GetParam().windows);
    ArmEmitter& em = f.em;
    f.writer.LimitPieces(c.cap);
    OK(em.ReservePiece(kOwner, c.cap == 0 ? 1024 : 16384, 128));
    const uint32_t piece_end = c.cap == 0 ? kBase + 1024 : em.piece_limit();
    OK(f.FillTo(piece_end - c.left));
    OK(em.LoadLiteral(r0, 0x12345678, LiteralKind::kPlain));
    const uint32_t before = em.position();
    OK(em.StartLoopOnOnePage(c.loop_bytes, true, c.dense));
    const uint32_t head = em.position();
    for (uint32_t i = 0; i < c.loop_bytes; i += 4) OK(em.Op(kAdd, r1, r1, RegisterOperand(r0)));
    OK(em.EnsureRoom(4));
    const uint32_t back = em.position();
    uint32_t bound = 0;
    OK(em.Branch(kNe, false, head, &bound));
    if (!c.moves) {
      EXPECT_EQ(head, before);
      continue;
    }
    ASSERT_EQ(client.switches.size(), 1u);  // at the loop's head, none inside the loop
    EXPECT_EQ(client.switches[0].end, before + 8);  // the B and the pool's one word
    EXPECT_EQ(head, client.switches[0].next);
    EXPECT_EQ(f.writer.ReadWord(before) >> 24, 0xEAu);
    EXPECT_EQ(before + 8 + 4 * static_cast<uint32_t>(SignExtend24(f.writer.ReadWord(before) & 0xFFFFFF)), head);
    EXPECT_EQ(f.writer.ReadWord(before + 4), 0x12345678u);
    EXPECT_LT(back, em.piece_limit());
    EXPECT_EQ(em.piece_start(), head);
  }
}

TEST_P(EmitterTest, ThreeWaitingCallsBindNewestFirst) {
  Begin();
  uint32_t chain = 0;  // the callee's code word
  OK(e.Branch(kAl, true, chain, &chain));
  OK(e.Op(kMov, r0, 0, RegisterOperand(r1)));
  OK(e.Branch(kAl, true, chain, &chain));
  OK(e.Branch(kAl, true, chain, &chain));
  EXPECT_EQ(chain, kBase + 12 + 1);
  EXPECT_EQ(Word(kBase + 12), 0xEBFFFFFFu);  // one word back
  EXPECT_EQ(Word(kBase + 8), 0xEBFFFFFEu);   // two words back
  EXPECT_EQ(Word(kBase), 0xEB000000u);       // the first: 0 ends the chain
  uint32_t callee = kBase + 0x800;
  OK(e.InstallMethod(chain, callee));
  for (uint32_t at : {kBase, kBase + 8, kBase + 12}) {
    EXPECT_EQ(Word(at) >> 24, 0xEBu);
    EXPECT_EQ(Target(at), callee);
  }
  EXPECT_EQ(Word(kBase + 4), 0xE1A00001u);  // untouched
}

TEST_P(EmitterTest, BoundBranchesKeepTheirConditions) {
  Begin();
  uint32_t label = 0;
  for (int comparison = 0; comparison < 7; ++comparison) OK(e.BranchIf(comparison, label, &label));
  uint32_t here = 0;
  OK(e.BindHere(label, &here));
  const uint32_t conditions[] = {kEq, kNe, kLt, kGe, kGt, kLe, kAl};
  for (uint32_t i = 0; i < 7; ++i) {
    EXPECT_EQ(Word(kBase + 4 * i) >> 24, conditions[i] << 4 | 0xA) << i;
    EXPECT_EQ(Target(kBase + 4 * i), here);
  }
}

// A conditional stretch puts its words under its condition, two-word constants and loads too,
// and refuses what cannot run conditionally: a word that sets the flags or has a condition of
// its own, a branch, a pool, and making room (here for the pool a literal load makes due).
// Afterwards words run always again.
TEST_P(EmitterTest, ConditionalStretch) {
  Begin();
  OK(e.EnsureRoom(64));
  e.BeginConditional(kNe);
  OK(e.Op(kAdd, r4, r4, RegisterOperand(r6)));
  OK(e.LoadConstant(r1, 0x12345));
  OK(e.Load(kTypeInt, r2, 0, MemOperand{sp, true, 8}));
  OK(e.LoadLiteral(r3, 0xC0FFEE00, LiteralKind::kPlain));
  const uint32_t end = e.position();
  for (uint32_t at = kBase; at < end; at += 4) EXPECT_EQ(Word(at) >> 28, static_cast<uint32_t>(kNe)) << at - kBase;
  EXPECT_EQ(end, kBase + 20);
  auto broken = [](const Status& s) { return !s.ok() && s.message() == ArmEmitter::kStretchBroken; };
  EXPECT_TRUE(broken(e.OpImmediate(kCmp, 0, r4, 1)));
  EXPECT_TRUE(broken(e.OpImmediate(kMov, r0, 0, 1, kEq)));
  uint32_t label = 0;
  EXPECT_TRUE(broken(e.BranchIf(0, 0, &label)));
  EXPECT_TRUE(broken(e.FlushPool()));
  EXPECT_TRUE(broken(e.EnsureRoom(8192)));  // the literal's pool would be due
  EXPECT_EQ(e.position(), end);
  e.EndConditional();
  OK(e.Op(kAdd, r4, r4, RegisterOperand(r6)));
  EXPECT_EQ(Word(end) >> 28, static_cast<uint32_t>(kAl));
}

// A branch between two addresses of one code window is position independent: the emitter
// stores it there itself. Any other goes through the writer, which may place the unit
// elsewhere (bound at once, bound later from a chain, and into the next piece).
TEST(EmitterWindows, OnlyBranchesLeavingTheWindowGoThroughTheWriter) {
  RecordingClient client;
  FreshEmitter f(&client, 4096);
  ArmEmitter& em = f.em;
  const uint32_t kNextWindow = kBase + 4096;
  OK(em.ReservePiece(kOwner, 8192, 128));
  uint32_t ignored = 0;
  OK(em.Branch(kAl, false, kBase, &ignored));                  // kBase: backwards, same window
  OK(em.Branch(kNe, false, kNextWindow + 8, &ignored));        // kBase + 4
  OK(em.CallRuntime(kAl, Routines().throw_null_pointer));      // kBase + 8
  uint32_t near_chain = 0, far_chain = 0;
  OK(em.Branch(kEq, false, near_chain, &near_chain));          // kBase + 12
  OK(em.Branch(kAl, true, far_chain, &far_chain));             // kBase + 16
  OK(em.Branch(kAl, true, far_chain, &far_chain));             // kBase + 20
  uint32_t here = 0;
  OK(em.BindHere(near_chain, &here));
  OK(em.InstallMethod(far_chain, kNextWindow));
  OK(f.FillTo(kNextWindow));
  OK(em.Branch(kAl, false, kBase, &ignored));                  // the next window's first word
  EXPECT_EQ(f.writer.branch_words,
            (std::vector<uint32_t>{kBase + 4, kBase + 8, kBase + 20, kBase + 16, kNextWindow}));
  const uint32_t targets[][2] = {{kBase, kBase},           {kBase + 4, kNextWindow + 8},
                                 {kBase + 12, here},       {kBase + 16, kNextWindow},
                                 {kBase + 20, kNextWindow}, {kNextWindow, kBase}};
  for (const auto& t : targets) {
    uint32_t word = f.writer.ReadWord(t[0]);
    EXPECT_EQ(t[0] + 8 + 4 * static_cast<uint32_t>(SignExtend24(word & 0xFFFFFF)), t[1]) << std::hex << t[0];
  }
  EXPECT_EQ(f.writer.ReadWord(kBase + 12) >> 24, 0x0Au);  // BEQ kept
}

// Code that runs elsewhere than its unit addresses: the branches the emitter stores itself are
// encoded between run addresses like the writer's, also calls from a later window to a stub
// emitted in an earlier one and calls of routines outside the unit.
TEST(EmitterWindows, BranchesAreEncodedBetweenRunAddresses) {
  constexpr uint32_t kDelta = 0x100000;
  constexpr uint32_t kNextWindow = kBase + 4096;
  constexpr uint32_t kOutside = 0x3F800000;  // a routine outside the unit, in reach
  constexpr uint32_t kFarRoutine = 0x00020000;
  RecordingClient client;
  FreshEmitter f(&client, 4096);
  f.writer.RunAt(kDelta);
  ArmEmitter& em = f.em;
  OK(em.ReservePiece(kOwner, 16384, 128));
  uint32_t ignored = 0;
  OK(em.Branch(kAl, false, kBase, &ignored));              // kBase
  OK(em.Branch(kNe, false, kNextWindow + 8, &ignored));    // kBase + 4
  OK(em.CallRuntime(kAl, kOutside));                       // kBase + 8
  OK(em.CallRuntime(kEq, kFarRoutine));                    // kBase + 12, waits for the stub
  OK(em.EmitFarStubs());
  const uint32_t stub = em.far_table()[7];
  OK(f.FillTo(kNextWindow + 16));
  OK(em.EndPiece());
  OK(em.ReservePiece(kOwner, 4096, 128));                  // in the next window
  const uint32_t later = em.position();
  OK(em.CallRuntime(kAl, kFarRoutine));                    // to the stub
  OK(em.Branch(kAl, false, kBase, &ignored));              // back into the first window
  EXPECT_EQ(f.writer.branch_words, (std::vector<uint32_t>{kBase + 4, later + 4}));
  const uint32_t runs[][2] = {{kBase, kBase + kDelta},      {kBase + 4, kNextWindow + 8 + kDelta},
                              {kBase + 8, kOutside},         {kBase + 12, stub + kDelta},
                              {later, stub + kDelta},        {later + 4, kBase + kDelta}};
  for (const auto& r : runs) {
    uint32_t word = f.writer.ReadWord(r[0]);
    EXPECT_EQ(r[0] + kDelta + 8 + 4 * static_cast<uint32_t>(SignExtend24(word & 0xFFFFFF)), r[1]) << std::hex << r[0];
  }
}

// Code laid out at unit addresses out of reach of a routine of the run-time image but running
// near it (the in-memory road, its heap beside the image) calls the routine directly; code that
// runs where its unit addresses say goes through a stub.
TEST(EmitterWindows, ReachOfARoutineOutsideTheUnitIsJudgedWhereTheCodeRuns) {
  constexpr uint32_t kRoutine = 0x01000100;
  for (const uint32_t run : {0x01600000u, kBase}) {
    RecordingClient client;
    FreshEmitter f(&client, 4096);
    f.writer.RunAt(run - kBase);
    ArmEmitter& em = f.em;
    OK(em.ReservePiece(kOwner, 4096, 128));
    OK(em.CallRuntime(kAl, kRoutine));
    OK(em.EmitFarStubs());
    const bool near = run != kBase;
    const uint32_t word = f.writer.ReadWord(kBase);
    const uint32_t target = run + 8 + 4 * static_cast<uint32_t>(SignExtend24(word & 0xFFFFFF));
    if (near) {
      EXPECT_EQ(target, kRoutine);
      EXPECT_EQ(em.far_table().size(), 6u) << "only the two error entries";
    } else {
      ASSERT_EQ(em.far_table().size(), 9u);
      EXPECT_EQ(target, em.far_table()[7]);
      EXPECT_EQ(f.writer.ReadWord(em.far_table()[7] + 4), kRoutine);
    }
  }
}

// A call beyond +-32 MB goes through a stub; a later method reuses the stub while it can
// reach it and gets a new one once it cannot.
TEST_P(EmitterTest, FarCallsGoThroughStubsThatLaterMethodsReuse) {
  Begin();
  const uint32_t far_routine = 0x00020000;
  OK(e.CallRuntime(kAl, far_routine));
  OK(e.CallRuntime(kEq, far_routine));
  OK(e.EmitFarStubs());  // the two error entries, then the routine
  ASSERT_EQ(e.far_table().size(), 9u);
  uint32_t stub = e.far_table()[7];
  EXPECT_EQ(Word(stub), 0xE51FF004u);
  EXPECT_EQ(Word(stub + 4), far_routine);
  EXPECT_EQ(Target(kBase), stub);
  EXPECT_EQ(Word(kBase + 4) >> 24, 0x0Bu);
  EXPECT_EQ(Target(kBase + 4), stub);
  uint32_t error_stub = e.far_table()[1];
  EXPECT_EQ(Word(error_stub + 4), Routines().throw_error);

  // A second method near by: straight to the existing stub, no new one.
  OK(e.EndPiece());
  OK(e.ReservePiece(kOwner, 4096, 128));
  uint32_t second = e.position();
  OK(e.CallRuntime(kAl, far_routine));
  OK(e.EmitFarStubs());
  EXPECT_EQ(Target(second), stub);
  EXPECT_EQ(e.far_table().size(), 9u);
  EXPECT_EQ(e.position(), second + 4);
}

// A piece without room for a stub, and no piece to move on to, fails the try; the method's next
// try, in a new piece right behind, must not call through the stub that never became whole (its
// target word would be the new piece's first instruction) but get a whole stub of its own.
TEST_P(EmitterTest, AStubCutByThePieceEndIsNotUsedByTheNextTry) {
  Begin();
  const uint32_t far_routine = 0x00020000;
  OK(e.EmitFarStubs());  // the error entries' stubs out of the way
  OK(e.EndPiece());
  writer.LargestPiece(8);  // no piece to move on to
  OK(e.ReservePiece(kOwner, 8, 8));
  OK(e.CallRuntime(kAl, far_routine));
  Status cut = e.EmitFarStubs();
  ASSERT_FALSE(cut.ok());
  EXPECT_EQ(cut.message(), ArmEmitter::kRequestTooLarge);
  OK(e.EndPiece());
  writer.LargestPiece(0);
  OK(e.ReservePiece(kOwner, 4096, 128));
  const uint32_t retry = e.position();
  OK(e.CallRuntime(kAl, far_routine));
  OK(e.EmitFarStubs());
  const uint32_t stub = Target(retry);
  EXPECT_GT(stub, retry);
  EXPECT_EQ(Word(stub), 0xE51FF004u);
  EXPECT_EQ(Word(stub + 4), far_routine);
}

TEST_P(EmitterTest, StubOutOfReachGetsReplaced) {
  Begin();
  uint32_t stub_owner_base = kBase;
  OK(e.CallRuntime(kAl, 0x00020000));
  OK(e.EmitFarStubs());
  // Pretend the next method lies 40 MB further on: the old stub is out of reach.
  std::vector<uint8_t> far_memory(1 << 16);
  FlatWriter far_writer(kBase + 0x2800000, far_memory.data(), static_cast<uint32_t>(far_memory.size()));
  far_writer.OfferWindows(GetParam().windows);
  e.SetWriter(&far_writer);
  OK(e.ReservePiece(kOwner, 4096, 128));
  uint32_t call = e.position();
  OK(e.CallRuntime(kAl, 0x00020000));
  OK(e.EmitFarStubs());
  ASSERT_EQ(e.far_table().size(), 12u);
  uint32_t new_stub = e.far_table()[10];
  EXPECT_GT(new_stub, call);
  EXPECT_EQ(far_writer.ReadWord(new_stub + 4), 0x00020000u);
  uint32_t word = far_writer.ReadWord(call);
  EXPECT_EQ(call + 8 + 4 * static_cast<uint32_t>(SignExtend24(word & 0xFFFFFF)), new_stub);
  (void)stub_owner_base;
}

// A method bound to an error entry before the entry's stub exists: its waiting callers join
// the stub's chain and reach the entry once the stub is emitted.
TEST_P(EmitterTest, BindingToAnErrorEntryBeforeItsStub) {
  Begin();
  uint32_t chain = 0;
  OK(e.Branch(kAl, true, chain, &chain));
  OK(e.Branch(kNe, true, chain, &chain));
  OK(e.InstallMethod(chain, Routines().throw_no_class_def));
  OK(e.CallRuntime(kAl, Routines().throw_no_class_def));  // a later call of the same method
  OK(e.EmitFarStubs());
  uint32_t stub = e.far_table()[4];
  EXPECT_EQ(Word(stub + 4), Routines().throw_no_class_def);
  for (uint32_t at : {kBase, kBase + 4, kBase + 8}) EXPECT_EQ(Target(at), stub) << at - kBase;
  EXPECT_EQ(Word(kBase + 4) >> 24, 0x1Bu);  // BLNE kept
  // Once the stub exists, binding goes to it directly.
  uint32_t late = 0;
  OK(e.Branch(kAl, true, 0, &late));
  OK(e.InstallMethod(late, Routines().throw_error));
  EXPECT_EQ(Target(late - 1), e.far_table()[1]);
}

// A method longer than its piece continues in a new one after a B; the pending pool is placed
// before the B's target, and every literal stays in reach.
TEST_P(EmitterTest, FullPieceContinuesInANewPiece) {
  writer.LimitPieces(256);
  client.estimate = 4096;
  OK(e.ReservePiece(kOwner, 4096, 128));
  ASSERT_TRUE(e.piece_limited());
  std::vector<uint32_t> values;
  for (uint32_t i = 0; i < 100; ++i) {
    OK(e.LoadLiteral(r0, 0x5000 + i, LiteralKind::kPlain));
    values.push_back(0x5000 + i);
    OK(e.Op(kAdd, r1, r1, RegisterOperand(r0)));
  }
  OK(e.FlushPool());
  OK(e.EndPiece());
  ASSERT_GE(client.switches.size(), 2u);
  const auto& first = client.switches[0];
  EXPECT_EQ(first.start, kBase);
  EXPECT_LE(first.end, kBase + 256);
  EXPECT_EQ(first.next, writer.pieces[1]);
  // The word before the pool is the B into the next piece.
  uint32_t placeholder = kBase;
  while (IsLiteralLoad(Word(placeholder)) || Word(placeholder) == 0xE0811000) placeholder += 4;
  EXPECT_EQ(Word(placeholder) >> 24, 0xEAu);
  EXPECT_EQ(Target(placeholder), writer.pieces[1]);
  ExpectLiteralsInReach(kBase, e.position(), values);
}

// A branch that joins a label's chain where its piece runs out of room: the switch to the next
// piece may flush pages, and the flush hands the chain's branches below it over and empties the
// label's home. The branch reads the home after the switch and starts a chain of its own; joined
// to the handed-over branch, binding the label would rewrite that one a second time.
TEST_P(EmitterTest, ABranchJoinsItsChainAsThePieceSwitchLeftIt) {
  writer.LimitPieces(128);
  client.estimate = 4096;
  OK(e.ReservePiece(kOwner, 4096, 128));
  uint32_t home = 0;
  uint32_t handle = 0;
  writer.BeforeReserve([&] { ASSERT_TRUE(e.SettleChain(home, e.position(), &handle, &home).ok()); });
  const uint32_t first = e.position();
  OK(e.Branch(kAl, false, &home));
  const uint32_t waiting = Word(first);
  // Filled to the last word a branch still finds room for without a switch.
  while (e.position() + 8 <= e.piece_limit()) OK(e.Op(kMov, r0, 0, RegisterOperand(r0)));
  ASSERT_EQ(writer.pieces.size(), 1u);
  OK(e.Branch(kAl, false, &home));
  ASSERT_EQ(writer.pieces.size(), 2u);
  EXPECT_EQ(writer.deferred, std::vector<uint32_t>{first});
  const uint32_t second = writer.pieces[1];
  EXPECT_EQ(home, second + 1);
  uint32_t bound = 0;
  OK(e.BindHere(home, &bound));
  EXPECT_EQ(Target(second), bound);
  EXPECT_EQ(Word(first), waiting) << "the handed-over branch was rewritten";
}

// A request larger than the room left in a piece, be it one a page's end cut short or the one
// reserved for the method's rest (its code outgrew the estimate): the piece moves on behind a B,
// and the new piece asks for the request plus the continuation estimate, so both fit there. The
// words between the last piece's end and the next piece stay untouched.
TEST_P(EmitterTest, ARequestLargerThanTheRoomLeftMovesThePieceOn) {
  struct Case {
    const char* what;
    uint32_t cap;  // the writer's pieces after the first (0: as asked)
    uint32_t request;
  } cases[] = {
      {"a cut-short piece, a small request", 256, 16},
      {"a cut-short piece, a request larger than the estimate", 256, 1200},
      {"the method's last piece, a small request", 0, 16},
      {"the method's last piece, a request larger than the estimate", 0, 1200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingClient client;
    client.estimate = 400;
    FreshEmitter f(&client, GetParam().windows);
    ArmEmitter& em = f.em;
    f.writer.LimitPieces(c.cap);
    OK(em.ReservePiece(kOwner, 512, 128));
    EXPECT_EQ(em.piece_limited(), c.cap != 0);
    EXPECT_TRUE(em.piece_moves());
    const uint32_t first_limit = em.piece_limit();
    OK(em.LoadLiteral(r0, 0x12345678, LiteralKind::kPlain));
    OK(f.FillTo(first_limit - 12));
    OK(em.EnsureRoom(c.request));
    ASSERT_EQ(client.switches.size(), 1u);
    EXPECT_EQ(client.switches[0].end, first_limit - 4);
    EXPECT_EQ(f.writer.asked.back(), c.request + 4 + client.estimate);
    // The request fits; in a piece given all it asked for, the estimated rest fits behind it.
    const uint32_t rest = c.cap == 0 ? client.estimate : 0;
    for (uint32_t i = 0; i < c.request + rest; i += 4) OK(em.Op(kAdd, r1, r1, RegisterOperand(r0)));
    EXPECT_EQ(client.switches.size(), 1u);
    EXPECT_LE(em.position(), em.piece_limit());
    OK(em.EndPiece());
    // The B at the old piece's end goes to the new piece; the pool word lies behind it.
    const uint32_t placeholder = client.switches[0].end - 8;
    EXPECT_EQ(f.writer.ReadWord(placeholder) >> 24, 0xEAu);
    EXPECT_EQ(placeholder + 8 + 4 * static_cast<uint32_t>(SignExtend24(f.writer.ReadWord(placeholder) & 0xFFFFFF)),
              client.switches[0].next);
    EXPECT_EQ(f.writer.ReadWord(placeholder + 4), 0x12345678u);
    for (uint32_t at = client.switches[0].end; at < client.switches[0].next; at += 4) {
      EXPECT_EQ(f.writer.ReadWord(at), 0xA5A5A5A5u) << "written past the piece";
    }
  }
}

// Code past its estimate in the last piece continues in the next one, as often as it needs,
// every literal in reach; over a writer without limits (the run-time image's) it runs on in place.
TEST_P(EmitterTest, ALastPieceMovesOnAsOftenAsItFills) {
  client.estimate = 0;  // the rest is always underestimated
  OK(e.ReservePiece(kOwner, 128, 128));
  EXPECT_FALSE(e.piece_limited());
  std::vector<uint32_t> values;
  for (uint32_t i = 0; i < 200; ++i) {
    OK(e.LoadLiteral(r0, 0x7000 + i, LiteralKind::kPlain));
    values.push_back(0x7000 + i);
    OK(e.Op(kAdd, r1, r1, RegisterOperand(r0)));
  }
  OK(e.FlushPool());
  OK(e.EndPiece());
  EXPECT_GE(client.switches.size(), 10u);
  ExpectLiteralsInReach(kBase, e.position(), values);

  RecordingClient image_client;
  FreshEmitter image(&image_client, GetParam().windows);
  image.writer.NoLimits();
  OK(image.em.ReservePiece(kOwner, 128, 128));
  EXPECT_FALSE(image.em.piece_moves());
  OK(image.FillTo(kBase + 4096));
  OK(image.em.EnsureRoom(4096));
  EXPECT_TRUE(image_client.switches.empty());
  EXPECT_EQ(image.em.position(), kBase + 4096);
}

// A request no piece of the writer can hold fails with its own error, before a word is written
// past the piece; a paged writer's page holds 8 KB, and a request beyond it fails instead of
// looking on for a page for ever.
TEST_P(EmitterTest, ARequestNoPieceCanHoldIsAnError) {
  RecordingClient client;
  FreshEmitter f(&client, GetParam().windows);
  f.writer.LargestPiece(1024);
  OK(f.em.ReservePiece(kOwner, 512, 128));
  OK(f.FillTo(kBase + 500));
  const Status refused = f.em.EnsureRoom(2000);
  EXPECT_EQ(refused.fault(), Fault::kError);
  EXPECT_EQ(refused.message(), ArmEmitter::kRequestTooLarge);
  for (uint32_t at = kBase + 500; at < kBase + 512; at += 4) {
    if (at == kBase + 500) continue;  // the B towards the piece that could not be had
    EXPECT_EQ(f.writer.ReadWord(at), 0xA5A5A5A5u);
  }

  testing::FakeUnit unit;
  testing::RecordingPagedWriter paged(&unit);
  ArmEmitter em(&paged, Routines(), &client);
  OK(em.ReservePiece(kOwner, 4096, 128));
  const Status too_large = em.EnsureRoom(kBlockSize + 4);
  EXPECT_EQ(too_large.fault(), Fault::kError);
  EXPECT_EQ(too_large.message(), std::string("code request larger than a code page"));
}

// Constants that need the pool must not overwrite the register they are added to.
TEST_P(EmitterTest, PoolConstantNeedsAFreeRegister) {
  Begin();
  EXPECT_EQ(e.AddConstant(r0, r0, 0x12345678, r0).fault(), Fault::kError);
  EXPECT_EQ(e.OpConstant(kOrr, r1, r1, 0x12345678, r1).fault(), Fault::kError);
  MemOperand at;
  EXPECT_TRUE(e.FormOperand(ip, 8192, TransferSize::kWord, ip, &at).ok());  // ADD ip, ip, #8192
  EXPECT_EQ(e.FormOperand(ip, 0x12345678, TransferSize::kPair, ip, &at).fault(), Fault::kError);
  EXPECT_TRUE(e.FormOperand(r1, 0x12345678, TransferSize::kPair, ip, &at).ok());  // through ip
  EXPECT_EQ(at.base, ip);
  EXPECT_EQ(at.offset, 0u);
}

TEST_P(EmitterTest, PieceEstimate) {
  // After a reset the far table holds two triples (6 words).
  EXPECT_EQ(e.PieceEstimate(100, -1, 4), 10u * 100 + 12 * 4 + 4 * 6 + 64);
  EXPECT_EQ(e.PieceEstimate(100, 2, 0), 10u * (100 + 8 * 3) + 4 * 6 + 64);
}

// Page-flush hand-over: branches below the limit go to the writer, the rest stay chained.
TEST(EmitterHandOver, SettleChainDefersBranchesBelowTheLimit) {
  testing::FakeUnit unit;
  testing::RecordingPagedWriter paged(&unit);
  RecordingClient client;
  ArmEmitter e(&paged, Routines(), &client);
  OK(e.ReservePiece(kOwner, kBlockSize, 128));
  uint32_t chain = 0;
  std::vector<uint32_t> sites;
  for (int i = 0; i < 6; ++i) {
    sites.push_back(e.position());
    OK(e.Branch(i % 2 ? kNe : kAl, true, chain, &chain));
    for (int k = 0; k < 300; ++k) OK(e.Op(kMov, r0, 0, RegisterOperand(r0)));  // 1200 bytes apart
  }
  uint32_t limit = sites[3];
  uint32_t state = 0;
  uint32_t kept = 0;
  OK(e.SettleChain(chain, limit, &state, &kept));
  EXPECT_EQ(kept, sites[5] + 1);
  EXPECT_EQ(state, 1u);
  // The deferred three join the patch chain of index 1 (handed over newest first, so the
  // oldest is the chain's head), each with its condition and link bit.
  std::vector<uint32_t> deferred;
  for (uint32_t at = paged.patch_heads()[0]; at != 0; at = paged.NextInChain(at)) deferred.push_back(at);
  EXPECT_EQ(deferred, (std::vector<uint32_t>{sites[0], sites[1], sites[2]}));
  EXPECT_EQ(paged.ReadWord(sites[1]) & kChainPayloadMask, (kNe * 2 + 1) << 10 | 0x200 | 1);
  // The kept branches still form a chain; bound, they become relocations of their target.
  OK(e.InstallMethod(kept, sites[0]));
  std::vector<uint32_t> bound;
  uint32_t key = (sites[0] - kCodeSpaceBase) >> 9;
  for (uint32_t at = paged.code_block_heads()[key]; at != 0; at = paged.NextInChain(at)) bound.push_back(at);
  EXPECT_EQ(bound, (std::vector<uint32_t>{sites[3], sites[4], sites[5]}));
  EXPECT_EQ(paged.ReadWord(sites[4]) & kChainPayloadMask, (kAl * 2 + 1) << 10 | 0x200 | (sites[0] & 0x1FF));
  // Everything below the limit: nothing kept.
  uint32_t all = 0;
  OK(e.Branch(kAl, true, 0, &all));
  OK(e.SettleChain(all, e.position() + 4, &state, &kept));
  EXPECT_EQ(kept, 0u);
}

}  // namespace
}  // namespace mivo::compiler
