// Emitted snippets disassembled by the cross toolchain's objdump and compared with checked-in
// listings (MIVO_UPDATE_GOLDEN=1 rewrites them; review the difference before committing).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "compiler/emitter/tests/flat_writer.h"
#include "compiler/testing/golden_listing.h"
#include "records/object.h"

namespace mivo::compiler {
namespace {

using namespace arm;
using testing::FlatWriter;
using testing::RecordingClient;

constexpr uint32_t kBase = 0x40000000;

RuntimeRoutines Routines() {
  RuntimeRoutines r;
  r.throw_null_pointer = 0x40100000;  // near: BL reaches them
  r.throw_array_index = 0x40100010;
  r.yield = 0x40100020;
  r.throw_error = 0x00010000;          // far: through stubs
  r.throw_no_class_def = 0x00010040;
  r.reschedule_word = 0x55800040;
  return r;
}

// piece_cap: pieces get at most this many bytes (0: as asked). The snippet is emitted twice,
// through the writer word by word and into 4 KB code windows, with one listing.
void ExpectListing(const std::string& name, const std::function<void(ArmEmitter&)>& emit, uint32_t piece_cap = 0) {
  std::vector<uint32_t> words[2];
  for (uint32_t windows : {0u, 4096u}) {
    std::vector<uint8_t> memory(1 << 16);
    FlatWriter writer(kBase, memory.data(), static_cast<uint32_t>(memory.size()));
    writer.LimitPieces(piece_cap);
    writer.OfferWindows(windows);
    RecordingClient client;
    client.estimate = 4096;
    ArmEmitter e(&writer, Routines(), &client);
    ASSERT_TRUE(e.ReservePiece(0x1000, 4096, 128).ok());
    emit(e);
    words[windows != 0] = writer.Words(kBase, e.position());
  }
  EXPECT_EQ(words[0], words[1]);
  testing::ExpectGolden(name, testing::Disassemble(words[0], kBase));
}

#define OK(expr) ASSERT_TRUE((expr).ok())

TEST(EmitterListing, Constants) {
  ExpectListing("constants", [](ArmEmitter& e) {
    for (uint32_t value : {0x000000FFu, 0xFFFFFF00u, 0x00FF00FFu, 0xFF000000u, 0x12345678u, 0x0001FFFFu,
                           0xF0F0FFFFu}) {
      OK(e.LoadConstant(r0, value));
    }
    OK(e.LoadConstant(r1, 0x12345678));                         // shares the pool word
    OK(e.LoadLiteral(r2, 0x12345678, LiteralKind::kObject));    // same bits, another kind
    OK(e.FlushPool());
  });
}

TEST(EmitterListing, ArithmeticWithConstants) {
  ExpectListing("arithmetic", [](ArmEmitter& e) {
    OK(e.AddConstant(r0, r1, 0x1004));       // two ADDs
    OK(e.AddConstant(r0, r1, 0xFFFFFFFC));   // SUB #4
    OK(e.AddConstant(r2, r2, 0x00FFFFF0));   // ADD then SUB, rounding up
    OK(e.AddConstant(sp, sp, 0x12345678));   // through lr from the pool
    OK(e.CompareConstant(r0, 5, kNoRegister));
    OK(e.CompareConstant(r0, 0xFFFFFFFB, kNoRegister));  // CMN #5
    OK(e.CompareConstant(r0, 0x1234, r3));               // SUB, SUBS
    OK(e.CompareConstant(r0, 0x12345678, kNoRegister));  // pool into ip
    OK(e.OpConstant(kAnd, r0, r0, 0xFFFF00FF));          // BIC #0xff00
    OK(e.OpConstant(kOrr, r0, r1, 0x00FF00FF));          // two ORRs
    OK(e.OpConstant(kRsb, r0, r1, 0));
    OK(e.Move(r4, r4));                                  // nothing
    OK(e.Move(r4, r0));
    OK(e.Multiply(r0, r1, r2));
    OK(e.Op(kAdd, pc, pc, ShiftedByConstant(r0, kLsl, 2), kLs));  // jump table dispatch
    OK(e.Op(kMov, lr, 0, RegisterOperand(pc)));                   // indirect call return
    OK(e.FlushPool());
  });
}

TEST(EmitterListing, MemoryOperands) {
  ExpectListing("memory", [](ArmEmitter& e) {
    MemOperand at;
    OK(e.FormOperand(r1, 4100, TransferSize::kWord, ip, &at));  // ADD ip, r1, #4096; [ip, #4]
    OK(e.Load(kTypeInt, r0, 0, at));
    OK(e.FormOperand(r1, 300, TransferSize::kHalf, ip, &at));   // ADD ip, r1, #256; [ip, #44]
    OK(e.Load(kTypeChar, r0, 0, at));
    OK(e.FormOperand(r1, -8, TransferSize::kWord, ip, &at));
    OK(e.Store(kTypeByte, r0, 0, at));
    OK(e.FormOperand(r1, -5000, TransferSize::kWord, ip, &at));  // SUB ip, r1, #4096; [ip, #-904]
    OK(e.Load(kTypeBoolean, r0, 0, at));
    OK(e.FormOperand(r1, 2, TransferSize::kHalf, ip, &at));
    OK(e.Load(kTypeByte, r0, 0, at));
    OK(e.Load(kTypeShort, r0, 0, at));
    OK(e.StaticOperand(0x55400123, TransferSize::kWord, ip, &at));
    OK(e.Load(kTypeInt, r0, 0, at));
    OK(e.FormOperand(r1, 24, TransferSize::kPair, ip, &at));     // ADD ip, r1, #24
    bool swapped = false;
    OK(e.Load(kTypeLong, r5, r4, at, &swapped));
    EXPECT_TRUE(swapped);
    OK(e.Store(kTypeDouble, r5, r4, at));                        // EOR swap around STMIA
    OK(e.Store(kTypeLong, r2, r3, MemOperand{r1, true, 0}));
    // int[] element by register index: null check, bounds check, address.
    OK(e.ArrayElementOperand(r1, ArrayIndex{false, 0, r2}, 2, TransferSize::kWord, ArrayFacts{}, ip, r3, &at));
    OK(e.Load(kTypeInt, r0, 0, at));
    // A constant index below the known length of an array from newarray: no check at all.
    OK(e.ArrayElementOperand(r1, ArrayIndex{true, 3, kNoRegister}, 2, TransferSize::kWord,
                             ArrayFacts{true, 10, false}, ip, r3, &at));
    OK(e.Load(kTypeInt, r0, 0, at));
    // char[] element 7 of a non-null array of unknown length: the signed check.
    OK(e.ArrayElementOperand(r1, ArrayIndex{true, 7, kNoRegister}, 1, TransferSize::kHalf,
                             ArrayFacts{true, -1, false}, ip, r3, &at));
    OK(e.Store(kTypeChar, r0, 0, at));
    OK(e.FlushPool());
  });
}

TEST(EmitterListing, ChecksBranchesAndStubs) {
  ExpectListing("branches", [](ArmEmitter& e) {
    uint32_t top = e.position();
    OK(e.NullCheck(r0));
    OK(e.YieldCheck(-1));
    uint32_t chain = 0;
    OK(e.BranchIf(2, chain, &chain));          // blt forward
    OK(e.Branch(kAl, true, chain, &chain));    // bl to the same label
    OK(e.BranchIf(9, chain, &chain));          // b (any other index)
    OK(e.Push(1 << r4 | 1 << fp | 1 << lr));
    uint32_t bound = 0;
    OK(e.BindHere(chain, &bound));
    uint32_t back = 0;
    OK(e.BranchIf(1, top, &back));             // bne backward
    OK(e.CallRuntime(kAl, e.routines().throw_error));  // far: through a stub
    OK(e.Pop(1 << r4 | 1 << fp | 1 << pc));
    OK(e.FlushPool());
    OK(e.EmitFarStubs());
  });
}

// A piece of 128 bytes fills up: the pending pool goes after a B into the next piece (one word
// of gap lies between the pieces), and the code goes on there. The last load shares a word that
// lies right behind it, reached with a negative offset.
TEST(EmitterListing, PieceSwitch) {
  ExpectListing("piece_switch", [](ArmEmitter& e) {
    EXPECT_TRUE(e.piece_limited());
    OK(e.LoadLiteral(r0, 0x11111111, LiteralKind::kPlain));
    OK(e.LoadLiteral(r1, 0x22222222, LiteralKind::kPlain));
    for (int i = 0; i < 30; ++i) OK(e.OpImmediate(kAdd, r0, r0, 1));
    OK(e.LoadLiteral(r2, 0x33333333, LiteralKind::kPlain));
    OK(e.LoadLiteral(r3, 0x33333333, LiteralKind::kPlain));
    OK(e.FlushPool());
    OK(e.EndPiece());
  }, 48);
}

}  // namespace
}  // namespace mivo::compiler
