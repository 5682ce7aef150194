// The lowest layer of the compiler: owns the code position and turns requests into ARM words
// written through the current ImageWriter, or straight into the code window it offers.
//
// - Constants take one instruction when possible, two before falling back to the literal pool.
// - Literals wait in a pending list; the pool is placed when the first waiting LDR would
//   otherwise lose reach (4000 bytes), when a code piece fills up, or when the caller flushes
//   it (end of a method or piece). A pool inside straight-line code is jumped over with a B.
// - Branches whose target is unknown wait in chains threaded through the branch words: the
//   offset field of a waiting branch holds the word distance back to the previous waiting
//   branch of its chain (0 for the first). A chain head is 0 (no branch), an even code address
//   (bound), or odd: 1 + the position of the newest waiting branch.
// - A branch that cannot reach its target (+-32 MB) goes through a far-branch stub
//   "LDR pc, [pc, #-4]; .word target", one per target, emitted after the method. Reach to a
//   target outside the unit is judged from where the code runs when the writer says so.
// - Code is emitted into reserved pieces; when a piece fills up (one the writer cut short, or
//   the one reserved for the method's rest when the code outgrew its estimate), the method
//   continues in a new piece after a B, with the pool placed before the B's target. The new
//   piece asks for the request that filled the old one plus the client's estimate of the rest.
//   A writer without limits (the run-time image's) never ends a piece.
//
// Invariant: every public operation makes room for all the words it emits (EnsureRoom) before
// emitting the first one, so neither a pool nor a piece switch ever splits its sequence. A
// caller that emits a pc-relative sequence from several operations calls EnsureRoom with the
// sequence's size (plus 4 bytes per literal it adds) first.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "compiler/arm/arm_encoding.h"
#include "compiler/support/little_endian.h"
#include "compiler/support/status.h"
#include "compiler/writer/image_space.h"
#include "compiler/writer/image_writer.h"
#include "loader/symbols/flat_map.h"
#include "records/object.h"

namespace mivo::compiler {

// Addresses of the run-time routines and words compiled code uses.
struct RuntimeRoutines {
  uint32_t throw_null_pointer = 0;
  uint32_t throw_array_index = 0;
  uint32_t throw_error = 0;         // fault kind 5: methods that cannot run
  uint32_t throw_no_class_def = 0;  // fault kind 7
  uint32_t yield = 0;               // the scheduler's yield, preserving r0-r3
  uint32_t reschedule_word = 0;     // the scheduler's reschedule-request word
};

enum class LiteralKind : uint8_t {
  kPlain = 0,         // a 32-bit constant
  kObject = 1,        // the address of a String or Class constant
  kAbsoluteCode = 2,  // a routine of the run-time image (never relocated)
  kDataAddress = 3,   // an address in the static or constant area
  kHandlerTable = 4,  // the method's handler list address + addend, known later
};

// What the emitter asks of the translator that drives it.
class EmitterClient {
 public:
  virtual ~EmitterClient() = default;
  // Records the reference map of a call returning to `return_address`, with the live operand
  // stack depth (0: locals only; -1, -2: the method exit maps).
  virtual Status RecordCallSite(uint32_t return_address, int depth) = 0;
  // Bytes the continuation of the method is expected to need (the next piece's request).
  virtual uint32_t ContinuationEstimate() = 0;
  // The method left the piece [piece_start, end) and continues at next_start: exception
  // ranges and code-range registration follow, and the latest call-site map is recorded again.
  virtual Status PieceSwitched(uint32_t piece_start, uint32_t end, uint32_t next_start) = 0;
  // The handler-table literal's pool word was placed at position (its value: list + addend).
  virtual void HandlerTableLiteralPlaced(uint32_t position, uint32_t addend) = 0;
};

// A transfer's address: [base, #+-offset].
struct MemOperand {
  int base = arm::r0;
  bool add = true;
  uint32_t offset = 0;
};

// Transfer families by how far their offset reaches.
enum class TransferSize {
  kWord,  // LDR/STR, LDRB/STRB: 4095
  kHalf,  // LDRH/STRH, LDRSB/LDRSH: 255
  kPair,  // LDMIA/STMIA of two registers: no offset
};

// An array index: a constant or a register.
struct ArrayIndex {
  bool is_constant = false;
  int32_t value = 0;  // the constant
  int reg = arm::kNoRegister;
};

// What the translator knows about an array access.
struct ArrayFacts {
  bool known_non_null = false;
  int32_t known_length = -1;   // -1: unknown
  bool check_removed = false;  // the bounds check was proven unnecessary
};

// The one-register transfer forms (arm::TransferFromForm) of the emitter's loads and stores by
// type code; codes from 16 on transfer a word, as int does.
struct TransferForms {
  uint32_t load[16];
  uint32_t store[16];

  static constexpr unsigned Index(int type) {
    return static_cast<unsigned>(type) < 16 ? static_cast<unsigned>(type) : static_cast<unsigned>(kTypeInt);
  }
};
constexpr TransferForms MakeTransferForms() {
  using namespace arm;
  TransferForms forms{};
  for (int type = 0; type < 16; ++type) {
    switch (type) {
      case kTypeBoolean:
        forms.load[type] = Transfer(kAl, kLdrb, 0, 0, 0, true);
        forms.store[type] = Transfer(kAl, kStrb, 0, 0, 0, true);
        break;
      case kTypeByte:
        forms.load[type] = HalfTransfer(kAl, true, kByteSigned, 0, 0, 0, true);
        forms.store[type] = Transfer(kAl, kStrb, 0, 0, 0, true);
        break;
      case kTypeChar:
        forms.load[type] = HalfTransfer(kAl, true, kHalfUnsigned, 0, 0, 0, true);
        forms.store[type] = HalfTransfer(kAl, false, kHalfUnsigned, 0, 0, 0, true);
        break;
      case kTypeShort:
        forms.load[type] = HalfTransfer(kAl, true, kHalfSigned, 0, 0, 0, true);
        forms.store[type] = HalfTransfer(kAl, false, kHalfUnsigned, 0, 0, 0, true);
        break;
      default:
        forms.load[type] = Transfer(kAl, kLdr, 0, 0, 0, true);
        forms.store[type] = Transfer(kAl, kStr, 0, 0, 0, true);
    }
  }
  return forms;
}
inline constexpr TransferForms kTransferForms = MakeTransferForms();

class ArmEmitter {
 public:
  static constexpr uint32_t kPoolReach = 4000;       // bytes from the first waiting LDR
  static constexpr uint32_t kLiteralOffsetLimit = 4095;
  static constexpr uint32_t kMinimumPiece = 128;
  static constexpr uint32_t kStubBytes = 8;
  static constexpr uint32_t kPoolAgeAfterJump = 2000;

  // Borrows writer and client; both must outlive the emitter.
  ArmEmitter(ImageWriter* writer, const RuntimeRoutines& routines, EmitterClient* client);

  void SetWriter(ImageWriter* writer) {
    writer_ = writer;
    window_limit_ = 0;
    std::fill(stub_run_.begin(), stub_run_.end(), 0);  // the new writer's may differ
  }
  const RuntimeRoutines& routines() const { return routines_; }
  uint32_t position() const { return position_; }

  // Starts a compilation run: the far-branch table holds the two error entries, due for stubs.
  void ResetRun();

  // --- code pieces
  // Bytes to request for a piece from bytecode offset pc on: 10 x (bytecode bytes left, plus
  // for a static initialiser 8 x (n + 1), n = the static fields it first stores constants into;
  // static_constants < 0 for other methods) + 12 x max_stack + 4 x far-table words + 64.
  uint32_t PieceEstimate(uint32_t bytecode_left, int static_constants, uint32_t max_stack) const;
  // Reserves a piece for `owner` (estimate bytes wanted, at least `minimum`) and moves the
  // position to its start. A writer that cannot give `minimum` bytes (or the estimate, when
  // smaller) fails it: kRequestTooLarge when it hands out fewer.
  Status ReservePiece(uint32_t owner, uint32_t estimate, uint32_t minimum);
  // In a fresh piece (nothing emitted yet): moves the position to the next 4 KB page when code
  // of `bytes` would cross into it from here and fits before the piece's limit after it. qemu
  // chains its translated blocks only within one page, so a small loop across a page boundary
  // goes through the block lookup at every iteration (twice: in and out). The skipped words
  // are zero and belong to no method.
  Status StartOnOnePage(uint32_t bytes);
  static constexpr uint32_t kPageBytes = 4096;
  // Before a loop of `bytes`: a loop that would run past the end of a limited piece starts in
  // a new piece (StartLoopInOnePiece, with `dense` bytes more: code the loop's long sequences
  // add); then, when it would cross the next page boundary from here (with `dense` too in a
  // piece that moves on), places the waiting pool and moves on to that boundary (with
  // `falls_in`, behind a B the code before takes). No page move when the piece has no room for
  // it or `bytes` is larger than a quarter page.
  Status StartLoopOnOnePage(uint32_t bytes, bool falls_in, uint32_t dense = 0);
  // A loop split across two pieces jumps out to the next piece and back at every iteration
  // (pieces lie in separate code-cache pages, so neither jump chains under qemu): before a loop
  // of `bytes` (twice the likely size, plus `dense`) that would not fit in the rest of a limited
  // piece, the piece switches here, to a piece with room for it, behind a B the code before
  // takes. Loops larger than kLoopPieceBytes stay where they are.
  Status StartLoopInOnePiece(uint32_t bytes, uint32_t dense = 0);
  static constexpr uint32_t kLoopPieceBytes = 4096;
  // Ends the open piece at the position.
  Status EndPiece();
  bool piece_open() const { return piece_open_; }
  // The writer gave the piece less than its estimate (a page's end cut it short).
  bool piece_limited() const { return piece_limited_; }
  // The piece has a limit and moves on to a new one when a request does not fit (every piece
  // but those of a writer without limits).
  bool piece_moves() const { return piece_moves_; }
  uint32_t piece_start() const { return piece_start_; }
  uint32_t piece_limit() const { return piece_limit_; }

  // --- room, pool and raw words
  Status EnsureRoom(uint32_t bytes) {
    // Most calls find room and no pool due: one comparison, and no call.
    if (position_ + bytes > room_end_) return MakeRoom(bytes);
    return Status::Ok();
  }
  Status FlushPool();
  // Right after an unconditional jump: places the pool there (no branch around it is needed)
  // when its first waiting literal lies more than `age` bytes back.
  Status FlushPoolAfterJump(uint32_t age = kPoolAgeAfterJump);
  // One word at the position; an Error when it would reach the piece limit.
  Status Emit(uint32_t word) {
    if (position_ + 4 > emit_limit_) return PieceOverrun();
    if (stretch_ && !Conditioned(&word)) return StretchBroken();
    WriteCode(position_, word);
    position_ += 4;
    return Status::Ok();
  }
  uint32_t pending_literals() const { return static_cast<uint32_t>(literals_.size()); }
  // Forgets the waiting literals (their loads lie in code that was abandoned).
  void DropPool() {
    literals_.clear();
    UpdateRoomEnd();
  }
  // Takes back the words emitted since `position` in the open piece, which started at or before
  // it. Only for code that gave the writer nothing to remember: no branch, code address, call
  // site or placed literal (the waiting literals are dropped).
  void Rewind(uint32_t position) {
    position_ = position;
    DropPool();
  }

  // --- conditional stretches
  // Until EndConditional, every word emitted runs under `cond` (the code of both arms of a short
  // if/else, which then needs no branch). The caller emits room first (EnsureRoom), then only
  // words that run always and set no flags: data processing, multiplies, loads and stores. A
  // word with a condition of its own or one that sets the flags, a branch, a pool and making
  // room fail with kStretchBroken instead; the code emitted so far must then be given up.
  void BeginConditional(arm::Condition cond) {
    stretch_ = true;
    stretch_condition_ = static_cast<uint32_t>(cond) << 28;
  }
  void EndConditional() { stretch_ = stretch_broken_ = false; }
  // A word refused with kStretchBroken since BeginConditional (read before EndConditional): the
  // translator tells this failure from others by it, not by the text.
  bool stretch_broken() const { return stretch_broken_; }
  static constexpr char kStretchBroken[] = "conditional stretch broken";
  // The error of words emitted past a piece's limit without room made for them first.
  static constexpr char kPieceOverrun[] = "code piece overrun";
  // The error of a request of room no code piece of the writer can hold.
  static constexpr char kRequestTooLarge[] = "code request larger than a code piece";

  // --- data processing
  // The one-word operations below are inline: the translator asks for them per bytecode
  // instruction, and under an emulator a call costs more than their few instructions.
  // Rd := Rn op operand (operand built with arm::RegisterOperand / ShiftedBy*).
  Status Op(arm::Opcode op, int rd, int rn, uint32_t operand, arm::Condition cond = arm::kAl) {
    COMPILER_TRY(EnsureRoom(4));
    return Emit(arm::Word(cond, op, rn, rd, operand));
  }
  // Rd := Rn op #value; the value must be a rotated immediate.
  Status OpImmediate(arm::Opcode op, int rd, int rn, uint32_t value, arm::Condition cond = arm::kAl) {
    if (!arm::IsImmediate(value)) return NotImmediate();
    COMPILER_TRY(EnsureRoom(4));
    return Emit(arm::DataImmediate(cond, op, rn, rd, value));
  }
  // MOV Rd, Rm; nothing when they are the same register.
  Status Move(int rd, int rm) {
    if (rd == rm) return Status::Ok();
    return Op(arm::kMov, rd, 0, arm::RegisterOperand(rm));
  }
  Status Multiply(int rd, int rm, int rs);
  // rd_hi:rd_lo = rm * rs, signed (rd_lo, rd_hi and rm distinct).
  Status SignedMultiplyLong(int rd_lo, int rd_hi, int rm, int rs);
  // UMULL, UMLAL, SMULL or SMLAL (rd_lo, rd_hi and rm distinct).
  Status MultiplyLong(arm::LongMultiply kind, int rd_lo, int rd_hi, int rm, int rs);
  // MLA: rd = rm * rs + rn (rd and rm distinct).
  Status MultiplyAccumulate(int rd, int rm, int rs, int rn);
  Status LoadConstant(int rd, uint32_t value) {
    if (arm::IsImmediate(value)) return OpImmediate(arm::kMov, rd, 0, value);
    if (arm::IsImmediate(~value)) return OpImmediate(arm::kMvn, rd, 0, ~value);
    return LoadWideConstant(rd, value);
  }
  // Rd := Rn + value; `scratch` serves when Rd = Rn and the value needs the pool (lr when Rd is
  // sp).
  Status AddConstant(int rd, int rn, uint32_t value, int scratch = arm::ip);
  // Sets the flags as CMP Rn, #value would. With a spare register the two-instruction forms
  // are allowed; they give right EQ and NE only, so pass one for those comparisons alone.
  Status CompareConstant(int rn, uint32_t value, int spare, int scratch = arm::ip);
  // Rd := Rn op value for AND, ORR, EOR, RSB, SUB and ADD.
  Status OpConstant(arm::Opcode op, int rd, int rn, uint32_t value, int scratch = arm::ip);
  // LDR Rd from the literal pool.
  Status LoadLiteral(int rd, uint32_t value, LiteralKind kind);
  // The literal of kind kHandlerTable with its addend (1 or 3).
  Status LoadHandlerTableLiteral(int rd, uint32_t addend);

  // --- memory
  // [base + offset] for a transfer of `size`, adding the out-of-reach part into scratch first
  // (scratch may be the base only while that part needs no pool literal).
  Status FormOperand(int base, int32_t offset, TransferSize size, int scratch, MemOperand* out) {
    // Inline for what nearly every field and local is: an offset the transfer reaches itself.
    const int32_t reach = size == TransferSize::kWord ? arm::kTransferOffsetLimit + 1
                          : size == TransferSize::kHalf ? arm::kHalfOffsetLimit + 1
                                                        : 1;
    if (offset < reach && offset > -reach) {
      *out = {base, offset >= 0, static_cast<uint32_t>(offset >= 0 ? offset : -offset)};
      return Status::Ok();
    }
    return FormFarOperand(base, offset, size, scratch, out);
  }
  // A static field by absolute address: the address's upper part from the pool (kind 3) into
  // scratch, the rest as offset.
  Status StaticOperand(uint32_t address, TransferSize size, int scratch, MemOperand* out);
  // An array element with its null and bounds checks; `result` receives array + scaled index
  // when the index is not a constant that fits the offset. A constant index takes the signed
  // check against the length (BLLE) only when it is 0..255 or below a known length
  // (ConstantIndexInOffset); another constant (a negative one always faults) is loaded into
  // `result` before the array is read, so `result` must then be another register than `array`.
  static bool ConstantIndexInOffset(ArrayIndex index, unsigned shift, ArrayFacts facts);
  Status ArrayElementOperand(int array, ArrayIndex index, unsigned shift, TransferSize size, ArrayFacts facts,
                             int scratch, int result, MemOperand* out);
  // Typed transfers by type code (boolean 4, char 5, float 6, double 7, byte 8, short 9, int 10,
  // long 11, reference 2). A pair in descending register order is loaded in swapped order:
  // *swapped tells the caller to re-bind the two halves to each other's register.
  // Inline: a constant type picks its form here, and any other from a table (no jump table).
  Status Load(int type, int rd, int rd_high, MemOperand at, bool* swapped = nullptr) {
    if (type == kTypeLong || type == kTypeDouble) return LoadPair(rd, rd_high, at, swapped);
    if (swapped) *swapped = false;
    COMPILER_TRY(EnsureRoom(4));
    return Emit(arm::TransferFromForm(kTransferForms.load[TransferForms::Index(type)], at.base, rd, at.offset, at.add));
  }
  Status Store(int type, int rd, int rd_high, MemOperand at) {
    if (type == kTypeLong || type == kTypeDouble) return StorePair(rd, rd_high, at);
    COMPILER_TRY(EnsureRoom(4));
    return Emit(arm::TransferFromForm(kTransferForms.store[TransferForms::Index(type)], at.base, rd, at.offset, at.add));
  }
  Status Push(uint32_t registers);
  Status Pop(uint32_t registers);

  // --- checks
  // CMP r, #0; BLEQ to the null-pointer entry (the map recorded with depth 0 when asked).
  Status NullCheck(int reg, bool record_map = true);
  // The reschedule check: LDR lr, =request word; LDR lr, [lr]; CMP lr, #0; BLNE yield. The
  // caller first spills an operand-stack value held in lr.
  // With `word_register` >= 0 (a register holding the word's address) the first LDR is left out.
  Status YieldCheck(int map_depth, int word_register = -1);

  // --- branches
  // One B or BL to `target` (0: a new chain; odd: join that chain; even: a code address);
  // *result = what the chain's home keeps (the new chain head, or the target). A chain kept
  // where a page flush settles it takes the form below.
  Status Branch(arm::Condition cond, bool link, uint32_t target, uint32_t* result);
  // One B or BL joining the chain kept at *home (a label's, a call target's), which then keeps
  // the chain's new head, or the target once bound. *home is read only after room is made: the
  // piece switch that making room may cause can flush pages, and the flush hands the chain's
  // older branches over and rewrites *home.
  Status Branch(arm::Condition cond, bool link, uint32_t* home);
  // B by comparison index 0-5 (EQ, NE, LT, GE, GT, LE; anything else: always).
  Status BranchIf(int comparison, uint32_t chain, uint32_t* result);
  // BL with a condition to a routine of the run-time core.
  Status CallRuntime(arm::Condition cond, uint32_t routine) {
    uint32_t ignored = 0;
    return Branch(cond, true, routine, &ignored);
  }
  // Binds a chain to target (an error entry is reached through its stub).
  Status InstallMethod(uint32_t chain, uint32_t target);
  // Binds a chain to the position; *bound = the position. Inline for the labels nothing jumped
  // to yet (no chain: nothing to bind).
  Status BindHere(uint32_t chain, uint32_t* bound) {
    *bound = position_;
    if ((chain & 1) == 0) return Status::Ok();
    return InstallMethod(chain, position_);
  }
  // Hands every waiting branch of a chain below limit to the writer (DeferCallSite with
  // *state); *result = the chain of the branches kept.
  Status SettleChain(uint32_t chain, uint32_t limit, uint32_t* state, uint32_t* result);
  // SettleChain for the chains of every due far-branch triple.
  Status SettleFarChains(uint32_t limit);
  // Where calls bound to target land: an error entry's stub once it is emitted, else target.
  uint32_t BoundTarget(uint32_t target) const;
  // Emits the stubs still due (after a method's epilogue and pool).
  Status EmitFarStubs();

  // The far-branch table: triples {target, chain or stub position, writer handle}.
  const std::vector<uint32_t>& far_table() const { return far_; }

 private:
  struct Literal {
    uint32_t value;
    uint32_t ldr_position;
    LiteralKind kind;
  };

  Status LoadWideConstant(int rd, uint32_t value);  // LoadConstant beyond one MOV or MVN
  Status FormFarOperand(int base, int32_t offset, TransferSize size, int scratch, MemOperand* out);
  Status LoadPair(int rd, int rd_high, MemOperand at, bool* swapped);
  Status StorePair(int rd, int rd_high, MemOperand at);

  Status MakeRoom(uint32_t bytes);
  // *word (an AL word that sets no flags) under the stretch's condition; false for any other.
  bool Conditioned(uint32_t* word) const;
  Status StretchBroken();  // notes stretch_broken_
  // Sets room_end_ after a change of the waiting literals or the piece.
  void UpdateRoomEnd();
  static Status PieceOverrun();
  static Status RequestTooLarge();
  static Status NotImmediate();
  static Status BranchTooFar();
  // Asks the writer for the code block at the position (CodeWindow), for Emit.
  void TakeWindow();
  // Whether the window holds all four bytes at `address`. Its bytes and addresses are word
  // aligned (TakeWindow), so a word there is one store.
  bool InWindow(uint32_t address) const { return address - window_start_ < window_limit_; }
  // A plain code word: into the window when it holds the address, else through the writer.
  void WriteCode(uint32_t address, uint32_t word) {
    if (InWindow(address)) {
      StoreAlignedWord(window_ + (address - window_start_), word);
    } else {
      writer_->WriteWord(address, word);
    }
  }
  uint32_t ReadCode(uint32_t address) {
    if (InWindow(address)) return LoadAlignedWord(window_ + (address - window_start_));
    return writer_->ReadWord(address);
  }
  // Where the window's word at `address` runs.
  uint32_t WindowRun(uint32_t address) const { return window_run_ + (address - window_start_); }
  // Whether a B/BL at `at` reaches target. A target outside the unit (a routine or method of
  // the run-time image) runs where it is, so where `at` runs decides when the window tells
  // it: code compiled into heap pages near the image calls the image directly.
  bool Reaches(uint32_t at, uint32_t target) const {
    if (!IsUnitCodeAddress(target) && InWindow(at)) return arm::BranchReaches(WindowRun(at), target);
    return arm::BranchReaches(at, target);
  }
  // The B/BL `word` at `at` to target (which it reaches). Stored here, encoded between run
  // addresses, when `at` lies in the window and the target's run address is known (target_run,
  // else 0; a target in the window or outside the unit needs none) and in reach; else the
  // writer encodes it, or reports it out of reach.
  Status WriteBranch(uint32_t at, uint32_t word, uint32_t target, uint32_t target_run = 0) {
    const bool plain = !IsUnitCodeAddress(target);
    if (InWindow(at)) {
      if (plain) {
        target_run = target;
      } else if (InWindow(target)) {
        target_run = WindowRun(target);
      }
      const uint32_t from = WindowRun(at);
      if (target_run != 0 && arm::BranchReaches(from, target_run)) {
        StoreAlignedWord(window_ + (at - window_start_), (word & 0xFF000000) | (arm::Branch(arm::kAl, false, from, target_run) & 0x00FFFFFF));
        return Status::Ok();
      }
    }
    return writer_->WriteBranchWord(at, word, plain);
  }
  // A B or BL at the position to a code address it reaches (room already made); target_run as
  // for WriteBranch.
  Status EmitBound(arm::Condition cond, bool link, uint32_t target, uint32_t target_run = 0) {
    if (position_ + 4 > emit_limit_) return PieceOverrun();
    if (stretch_) return StretchBroken();
    COMPILER_TRY(WriteBranch(position_, arm::Branch(cond, link, position_, target), target, target_run));
    position_ += 4;
    return Status::Ok();
  }
  // A waiting B or BL at the position, the newest of chain `head` (0: a new chain); *result =
  // the chain's new head (room already made).
  Status EmitWaiting(arm::Condition cond, bool link, uint32_t head, uint32_t* result);
  Status SwitchPiece(uint32_t placeholder, uint32_t bytes);
  Status WritePoolWord(const Literal& literal, uint32_t at);
  Status TryTwoInstructions(arm::Opcode first, arm::Opcode second, int rd, int rn, uint32_t value, bool* done);
  Status BranchFar(arm::Condition cond, bool link, uint32_t target);
  Status BranchInRoom(arm::Condition cond, bool link, uint32_t target, uint32_t* result);
  size_t FarTriple(uint32_t target, uint32_t from);
  size_t AddFarTriple(uint32_t target);  // a new triple at the end of far_, waiting for its stub
  Status BindWaiting(uint32_t at, uint32_t word, uint32_t target);
  Status JoinChain(uint32_t at, uint32_t word, uint32_t* home);
  size_t ErrorEntrySlot(uint32_t target) const;
  Status RecordMap(uint32_t return_address, int depth);

  ImageWriter* writer_;
  RuntimeRoutines routines_;
  EmitterClient* client_;
  uint32_t position_ = 0;
  // The writer's code block that Emit stores into directly: unit addresses
  // [window_start_, window_start_ + window_limit_ + 3) at host bytes window_ (0: none).
  uint8_t* window_ = nullptr;
  uint32_t window_start_ = 0;
  uint32_t window_limit_ = 0;
  uint32_t window_run_ = 0;  // where window_start_ runs
  // EnsureRoom calls MakeRoom for code ending beyond this: where the first waiting literal
  // would lose reach, or the piece would leave no room for the pool and a branch.
  // Never above the exact bound (MakeRoom decides again), so a change that lowers it updates it.
  uint32_t room_end_ = UINT32_MAX;
  bool stretch_ = false;            // BeginConditional .. EndConditional
  bool stretch_broken_ = false;
  uint32_t stretch_condition_ = 0;  // its condition, in bits 28-31
  // Emit fails beyond this: the piece limit while a piece is open.
  uint32_t emit_limit_ = UINT32_MAX;
  std::vector<Literal> literals_;
  std::vector<Literal> spare_literals_;    // empty; its storage is the next flush's
  std::vector<uint32_t> placed_literals_;  // FlushPool's: where each literal went
  uint32_t handler_addend_ = 0;
  std::vector<uint32_t> far_;
  size_t far_due_ = 0;
  // The triples of each target in table order, so that FarTriple reads only its target's:
  // the first one's index by target, and after each triple the index + 1 of the next one for
  // the same target (0: none), one entry per triple.
  loader::FlatMap<uint32_t, uint32_t> far_first_;
  std::vector<uint32_t> far_next_;
  // By triple: where its emitted stub runs, when it was emitted into a window (else 0). Calls of
  // a routine from later methods go to that stub, mostly from another window.
  std::vector<uint32_t> stub_run_;
  bool piece_open_ = false;
  bool piece_limited_ = false;
  bool piece_moves_ = false;
  uint32_t piece_start_ = 0;
  uint32_t piece_limit_ = 0;
  uint32_t piece_owner_ = 0;
};

}  // namespace mivo::compiler
