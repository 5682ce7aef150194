#include "compiler/emitter/arm_emitter.h"

#include <algorithm>
#include <climits>

#include "compiler/arm/constants.h"
#include "compiler/writer/image_space.h"
#include "records/object.h"

namespace mivo::compiler {

using namespace arm;

namespace {

constexpr uint32_t kLdrLiteral = 0xE59F0000;  // LDR Rd, [pc, #0]; Rd in bits 12-15
constexpr uint32_t kStubLoadPc = 0xE51FF004;  // LDR pc, [pc, #-4]

bool IsOdd(uint32_t v) { return (v & 1) != 0; }
bool FitsOffsetField(int64_t words) { return words >= -0x800000 && words <= 0x7FFFFF; }
uint32_t WaitingWord(Condition cond, bool link, int64_t words_back) {
  return static_cast<uint32_t>(cond) << 28 | (link ? kBl : kB) << 20 | (static_cast<uint32_t>(words_back) & 0xFFFFFF);
}
uint32_t WaitingWordFrom(uint32_t word, int64_t words_back) {
  return (word & 0xFF000000) | (static_cast<uint32_t>(words_back) & 0xFFFFFF);
}

}  // namespace

ArmEmitter::ArmEmitter(ImageWriter* writer, const RuntimeRoutines& routines, EmitterClient* client)
    : writer_(writer), routines_(routines), client_(client) {
  ResetRun();
}

void ArmEmitter::ResetRun() {
  far_.clear();
  far_first_.Clear();
  far_next_.clear();
  stub_run_.clear();
  // The error entries' triples come first: ErrorEntrySlot names them by position.
  AddFarTriple(routines_.throw_error);
  AddFarTriple(routines_.throw_no_class_def);
  far_due_ = 0;
}

Status ArmEmitter::RecordMap(uint32_t return_address, int depth) {
  return client_ ? client_->RecordCallSite(return_address, depth) : Status::Ok();
}

// --- code pieces

uint32_t ArmEmitter::PieceEstimate(uint32_t bytecode_left, int static_constants, uint32_t max_stack) const {
  uint32_t bytecode = bytecode_left + (static_constants >= 0 ? 8 * (static_cast<uint32_t>(static_constants) + 1) : 0);
  return 10 * bytecode + 12 * max_stack + 4 * static_cast<uint32_t>(far_.size()) + 64;
}

Status ArmEmitter::ReservePiece(uint32_t owner, uint32_t estimate, uint32_t minimum) {
  uint32_t start = 0;
  COMPILER_TRY(writer_->ReserveCode(owner, estimate, static_cast<int32_t>(minimum), &start));
  const uint32_t reserved = writer_->ReservedLimit();
  // A writer without a limit (the run-time image's) runs the code on from wherever it is: the
  // piece never ends, and its estimate only bounds the page moves below.
  const uint32_t limit = reserved != 0 ? reserved : start + estimate;
  if (reserved != 0 && limit - start < std::min(estimate, minimum)) return RequestTooLarge();
  piece_open_ = true;
  piece_moves_ = reserved != 0;
  piece_limited_ = limit < start + estimate;
  piece_start_ = start;
  piece_limit_ = limit;
  piece_owner_ = owner;
  position_ = start;
  emit_limit_ = reserved != 0 ? limit : UINT32_MAX;
  UpdateRoomEnd();
  // Pieces follow each other through a writer's block: the window mostly holds the next one.
  if (!InWindow(start)) TakeWindow();
  return Status::Ok();
}

Status ArmEmitter::StartOnOnePage(uint32_t bytes) {
  if (!piece_open_ || position_ != piece_start_ || bytes > kPageBytes) return Status::Ok();
  uint32_t offset = position_ % kPageBytes;
  if (offset + bytes <= kPageBytes) return Status::Ok();
  uint32_t boundary = position_ - offset + kPageBytes;
  if (piece_limit_ < boundary + bytes) return Status::Ok();
  while (position_ < boundary) COMPILER_TRY(Emit(0));
  piece_start_ = boundary;
  return Status::Ok();
}

Status ArmEmitter::StartLoopInOnePiece(uint32_t bytes, uint32_t dense) {
  if (!piece_open_ || !piece_limited_) return Status::Ok();
  // Room for twice the likely size: a loop of long arithmetic or checked accesses runs denser
  // than the bytecode suggests, and what a move leaves of the old piece is used by later code.
  const uint32_t loop = 2 * bytes + dense;
  const uint32_t pool = 4 * static_cast<uint32_t>(literals_.size());
  if (loop > kLoopPieceBytes || position_ + loop + pool + 8 <= piece_limit_) return Status::Ok();
  const uint32_t placeholder = position_;
  COMPILER_TRY(Emit(0));
  COMPILER_TRY(FlushPool());
  return SwitchPiece(placeholder, loop);
}

Status ArmEmitter::StartLoopOnOnePage(uint32_t bytes, bool falls_in, uint32_t dense) {
  COMPILER_TRY(StartLoopInOnePiece(bytes, dense));
  if (bytes > kPageBytes / 4) return Status::Ok();
  // The dense code counts only where pieces move on: the image's layout stays as it was.
  const uint32_t span = piece_moves_ ? bytes + dense : bytes;
  const uint32_t offset = position_ % kPageBytes;
  if (offset + span <= kPageBytes) return Status::Ok();
  const uint32_t boundary = position_ - offset + kPageBytes;
  const uint32_t pool = 4 * static_cast<uint32_t>(literals_.size());
  if (piece_open_ && piece_limit_ < boundary + bytes + pool + 8) return Status::Ok();
  uint32_t chain = 0;
  if (falls_in) COMPILER_TRY(Branch(arm::kAl, false, 0, &chain));
  if (!literals_.empty()) COMPILER_TRY(FlushPool());
  while (position_ < boundary) COMPILER_TRY(Emit(0));
  if (chain != 0) {
    uint32_t bound = 0;
    COMPILER_TRY(BindHere(chain, &bound));
  }
  return Status::Ok();
}

Status ArmEmitter::EndPiece() {
  if (!piece_open_) return Status::Ok();
  piece_open_ = false;
  emit_limit_ = UINT32_MAX;
  UpdateRoomEnd();
  return writer_->EndPiece(piece_owner_, position_);
}

Status ArmEmitter::SwitchPiece(uint32_t placeholder, uint32_t bytes) {
  uint32_t old_start = piece_start_;
  uint32_t end = position_;
  COMPILER_TRY(EndPiece());
  // The request belongs to the instruction being emitted and the estimate to the code after it,
  // so the new piece asks for both; it must hold at least the request and a branch on.
  const uint32_t estimate = client_ ? client_->ContinuationEstimate() : 0;
  const uint32_t minimum = std::max(bytes + 4, kMinimumPiece);
  COMPILER_TRY(ReservePiece(piece_owner_, std::max(bytes + 4 + estimate, minimum), minimum));
  if (!BranchReaches(placeholder, position_)) return BranchTooFar();
  COMPILER_TRY(WriteBranch(placeholder, arm::Branch(kAl, false, placeholder, position_), position_));
  return client_ ? client_->PieceSwitched(old_start, end, position_) : Status::Ok();
}

// --- room, pool and raw words

Status ArmEmitter::PieceOverrun() { return Status::Error(kPieceOverrun); }
Status ArmEmitter::RequestTooLarge() { return Status::Error(kRequestTooLarge); }
Status ArmEmitter::NotImmediate() { return Status::Error("immediate does not encode"); }
Status ArmEmitter::StretchBroken() {
  stretch_broken_ = true;
  return Status::Error(kStretchBroken);
}

bool ArmEmitter::Conditioned(uint32_t* word) const {
  constexpr uint32_t kConditionMask = 0xF0000000u, kDataProcessingClass = 0x0C000000u, kSetsFlags = 1u << 20;
  if ((*word & kConditionMask) != static_cast<uint32_t>(kAl) << 28) return false;
  // Data processing and multiplies (class 00) with the S bit set flags (TST, CMP, MOVS, MULS);
  // the halfword transfers of that class are refused along with them.
  if ((*word & kDataProcessingClass) == 0 && (*word & kSetsFlags)) return false;
  *word = (*word & ~kConditionMask) | stretch_condition_;
  return true;
}

Status ArmEmitter::BranchTooFar() { return Status::CompilerOutOfMemory("Offset of branch instruction too large"); }

void ArmEmitter::TakeWindow() {
  uint32_t start = 0;
  uint32_t end = 0;
  window_ = writer_->CodeWindow(position_, &start, &end);
  // Words are stored into the window whole: a block that is not word aligned goes through the
  // writer instead.
  const bool aligned = (reinterpret_cast<uintptr_t>(window_) | start) % 4 == 0;
  const uint32_t bytes = window_ != nullptr && aligned ? (end - start) & ~3u : 0;
  window_start_ = start;
  window_limit_ = bytes != 0 ? bytes - 3 : 0;
  window_run_ = bytes != 0 ? writer_->CodeWindowRunAddress(start) : 0;
}

void ArmEmitter::UpdateRoomEnd() {
  uint32_t end = UINT32_MAX;
  if (!literals_.empty()) end = literals_.front().ldr_position + kPoolReach;
  if (piece_open_ && piece_moves_) {
    const uint32_t reserve = 4 * static_cast<uint32_t>(literals_.size()) + 4;
    end = std::min(end, piece_limit_ >= reserve ? piece_limit_ - reserve : 0);
  }
  room_end_ = end;
}

Status ArmEmitter::MakeRoom(uint32_t bytes) {
  if (stretch_) return StretchBroken();  // a pool or a piece switch branches
  uint32_t end = position_ + bytes;
  bool flush_due = !literals_.empty() && literals_.front().ldr_position + kPoolReach < end;
  if (flush_due) end += 4;
  uint32_t pool_bytes = 4 * static_cast<uint32_t>(literals_.size());
  if (piece_open_ && piece_moves_ && piece_limit_ < end + pool_bytes + 4) {
    uint32_t placeholder = position_;
    COMPILER_TRY(Emit(0));
    COMPILER_TRY(FlushPool());
    return SwitchPiece(placeholder, bytes);
  }
  if (!flush_due) return Status::Ok();
  uint32_t placeholder = position_;
  COMPILER_TRY(Emit(0));
  COMPILER_TRY(FlushPool());
  return WriteBranch(placeholder, arm::Branch(kAl, false, placeholder, position_), position_);
}

Status ArmEmitter::FlushPoolAfterJump(uint32_t age) {
  if (literals_.empty() || position_ - literals_.front().ldr_position <= age) return Status::Ok();
  // A piece too short for the pool switches here, which places the pool as well.
  COMPILER_TRY(EnsureRoom(4 * static_cast<uint32_t>(literals_.size())));
  return literals_.empty() ? Status::Ok() : FlushPool();
}

Status ArmEmitter::WritePoolWord(const Literal& literal, uint32_t at) {
  switch (literal.kind) {
    case LiteralKind::kPlain: WriteCode(at, literal.value); return Status::Ok();
    case LiteralKind::kObject: return writer_->WriteObjectWord(at, literal.value);
    case LiteralKind::kAbsoluteCode:
      return writer_->WriteCodeAddressWord(at, literal.value, CodeAddressKind::kAbsolute);
    case LiteralKind::kDataAddress: return writer_->WriteDataAddressWord(at, literal.value);
    case LiteralKind::kHandlerTable:
      WriteCode(at, 0);
      if (client_) client_->HandlerTableLiteralPlaced(at, literal.value);
      return Status::Ok();
  }
  return Status::Error("unknown literal kind");
}

Status ArmEmitter::FlushPool() {
  if (stretch_) return StretchBroken();
  // The literals being placed leave literals_ (placing one may add others). The two lists trade
  // storage through spare_literals_, so that a flush allocates nothing once they have grown.
  std::vector<Literal> pending;
  pending.swap(spare_literals_);
  pending.swap(literals_);
  UpdateRoomEnd();
  std::vector<uint32_t>& placed = placed_literals_;
  placed.assign(pending.size(), 0);
  for (size_t i = 0; i < pending.size(); ++i) {
    size_t j = 0;
    while (j < i && !(pending[j].value == pending[i].value && pending[j].kind == pending[i].kind)) ++j;
    if (j < i) {
      placed[i] = placed[j];
    } else {
      placed[i] = position_;
      if (position_ + 4 > emit_limit_) return PieceOverrun();
      COMPILER_TRY(WritePoolWord(pending[i], position_));
      position_ += 4;
    }
    // A word shared with an earlier load may lie just behind this one (the pool right after the
    // LDR): pc reads 8 ahead, so such an offset is negative and the LDR subtracts it.
    int64_t offset = int64_t{placed[i]} - pending[i].ldr_position - 8;
    if (offset < -int64_t{kLiteralOffsetLimit} || offset > kLiteralOffsetLimit) {
      return Status::Error("literal beyond reach");
    }
    uint32_t ldr = ReadCode(pending[i].ldr_position);
    if (offset < 0) ldr &= ~(kAddOffsetBit << 20);
    WriteCode(pending[i].ldr_position, ldr | static_cast<uint32_t>(offset < 0 ? -offset : offset));
  }
  pending.clear();
  spare_literals_.swap(pending);
  return Status::Ok();
}

// --- data processing

Status ArmEmitter::Multiply(int rd, int rm, int rs) {
  COMPILER_TRY(EnsureRoom(4));
  return Emit(Mul(kAl, rd, rm, rs));
}

Status ArmEmitter::SignedMultiplyLong(int rd_lo, int rd_hi, int rm, int rs) {
  if (rd_lo == rd_hi || rd_lo == rm || rd_hi == rm) return Status::Error("SMULL with overlapping registers");
  COMPILER_TRY(EnsureRoom(4));
  return Emit(arm::SignedMultiplyLong(kAl, rd_lo, rd_hi, rm, rs));
}

Status ArmEmitter::MultiplyLong(LongMultiply kind, int rd_lo, int rd_hi, int rm, int rs) {
  if (rd_lo == rd_hi || rd_lo == rm || rd_hi == rm) return Status::Error("long multiply with overlapping registers");
  COMPILER_TRY(EnsureRoom(4));
  return Emit(arm::MultiplyLong(kAl, kind, rd_lo, rd_hi, rm, rs));
}

Status ArmEmitter::MultiplyAccumulate(int rd, int rm, int rs, int rn) {
  if (rd == rm) return Status::Error("MLA with overlapping registers");
  COMPILER_TRY(EnsureRoom(4));
  return Emit(arm::MultiplyAccumulate(kAl, rd, rm, rs, rn));
}

Status ArmEmitter::LoadWideConstant(int rd, uint32_t value) {
  ConstantPlan plan = PlanConstant(value);
  switch (plan.form) {
    case ConstantForm::kMov: return OpImmediate(kMov, rd, 0, plan.first);
    case ConstantForm::kMvn: return OpImmediate(kMvn, rd, 0, plan.first);
    case ConstantForm::kPool: return LoadLiteral(rd, value, LiteralKind::kPlain);
    default: break;
  }
  COMPILER_TRY(EnsureRoom(8));
  Opcode second = plan.form == ConstantForm::kMovOrr ? kOrr : plan.form == ConstantForm::kMovSub ? kSub : kBic;
  COMPILER_TRY(Emit(DataImmediate(kAl, plan.form == ConstantForm::kMvnBic ? kMvn : kMov, 0, rd, plan.first)));
  return Emit(DataImmediate(kAl, second, rd, rd, plan.second));
}

// Rd := Rn first #a; Rd := Rd second #b, for the two-part split of value.
Status ArmEmitter::TryTwoInstructions(Opcode first, Opcode second, int rd, int rn, uint32_t value, bool* done) {
  TwoImmediates parts;
  *done = SplitInTwo(value, &parts);
  if (!*done) return Status::Ok();
  COMPILER_TRY(EnsureRoom(8));
  COMPILER_TRY(Emit(DataImmediate(kAl, first, rn, rd, parts.first)));
  return Emit(DataImmediate(kAl, second, rd, rd, parts.second));
}

Status ArmEmitter::AddConstant(int rd, int rn, uint32_t value, int scratch) {
  if (IsImmediate(value)) return OpImmediate(kAdd, rd, rn, value);
  if (IsImmediate(0u - value)) return OpImmediate(kSub, rd, rn, 0u - value);
  bool done = false;
  COMPILER_TRY(TryTwoInstructions(kAdd, kAdd, rd, rn, value, &done));
  if (done) return Status::Ok();
  TwoImmediates parts;
  if (SplitRoundUp(value, &parts)) {
    COMPILER_TRY(EnsureRoom(8));
    COMPILER_TRY(Emit(DataImmediate(kAl, kAdd, rn, rd, parts.first)));
    return Emit(DataImmediate(kAl, kSub, rd, rd, parts.second));
  }
  COMPILER_TRY(TryTwoInstructions(kSub, kSub, rd, rn, 0u - value, &done));
  if (done) return Status::Ok();
  int reg = rd == sp ? lr : rd == rn ? scratch : rd;
  if (reg == rn) return Status::Error("no free register for the constant");
  COMPILER_TRY(EnsureRoom(12));
  COMPILER_TRY(LoadLiteral(reg, value, LiteralKind::kPlain));
  return Emit(Word(kAl, kAdd, rn, rd, RegisterOperand(reg)));
}

Status ArmEmitter::CompareConstant(int rn, uint32_t value, int spare, int scratch) {
  if (IsImmediate(value)) return OpImmediate(kCmp, 0, rn, value);
  if (IsImmediate(0u - value)) return OpImmediate(kCmn, 0, rn, 0u - value);
  if (spare != kNoRegister) {
    TwoImmediates parts;
    if (SplitInTwo(value, &parts)) {
      COMPILER_TRY(EnsureRoom(8));
      COMPILER_TRY(Emit(DataImmediate(kAl, kSub, rn, spare, parts.first)));
      return Emit(DataImmediate(kAl, static_cast<Opcode>(kSub | kSetFlagsBit), spare, spare, parts.second));
    }
    if (SplitRoundUp(value, &parts)) {  // value = first - second: Rn - first + second
      COMPILER_TRY(EnsureRoom(8));
      COMPILER_TRY(Emit(DataImmediate(kAl, kSub, rn, spare, parts.first)));
      return Emit(DataImmediate(kAl, static_cast<Opcode>(kAdd | kSetFlagsBit), spare, spare, parts.second));
    }
    if (SplitInTwo(0u - value, &parts)) {
      COMPILER_TRY(EnsureRoom(8));
      COMPILER_TRY(Emit(DataImmediate(kAl, kAdd, rn, spare, parts.first)));
      return Emit(DataImmediate(kAl, static_cast<Opcode>(kAdd | kSetFlagsBit), spare, spare, parts.second));
    }
  }
  COMPILER_TRY(EnsureRoom(12));
  COMPILER_TRY(LoadLiteral(scratch, value, LiteralKind::kPlain));
  return Emit(Word(kAl, kCmp, rn, 0, RegisterOperand(scratch)));
}

Status ArmEmitter::OpConstant(Opcode op, int rd, int rn, uint32_t value, int scratch) {
  switch (op) {
    case kAdd: return AddConstant(rd, rn, value, scratch);
    case kSub: return AddConstant(rd, rn, 0u - value, scratch);
    case kAnd:
      if (IsImmediate(value)) return OpImmediate(kAnd, rd, rn, value);
      if (IsImmediate(~value)) return OpImmediate(kBic, rd, rn, ~value);
      break;
    case kOrr:
    case kEor:
    case kRsb:
      if (IsImmediate(value)) return OpImmediate(op, rd, rn, value);
      break;
    default: return Status::Error("no constant form for this operation");
  }
  bool done = false;
  if (op == kAnd) COMPILER_TRY(TryTwoInstructions(kBic, kBic, rd, rn, ~value, &done));
  if (op == kOrr || op == kEor) COMPILER_TRY(TryTwoInstructions(op, op, rd, rn, value, &done));
  if (op == kRsb) COMPILER_TRY(TryTwoInstructions(kRsb, kAdd, rd, rn, value, &done));
  if (done) return Status::Ok();
  int reg = rd == rn ? scratch : rd;
  if (reg == rn) return Status::Error("no free register for the constant");
  COMPILER_TRY(EnsureRoom(12));
  COMPILER_TRY(LoadLiteral(reg, value, LiteralKind::kPlain));
  return Emit(Word(kAl, op, rn, rd, RegisterOperand(reg)));
}

Status ArmEmitter::LoadLiteral(int rd, uint32_t value, LiteralKind kind) {
  COMPILER_TRY(EnsureRoom(8));
  literals_.push_back({value, position_, kind});
  UpdateRoomEnd();
  return Emit(kLdrLiteral | static_cast<uint32_t>(rd & 15) << 12);
}

Status ArmEmitter::LoadHandlerTableLiteral(int rd, uint32_t addend) {
  return LoadLiteral(rd, addend, LiteralKind::kHandlerTable);
}

// --- memory

Status ArmEmitter::FormFarOperand(int base, int32_t offset, TransferSize size, int scratch, MemOperand* out) {
  int64_t part = 0;
  if (size == TransferSize::kPair) {
    part = offset;
  } else {
    int64_t reach = size == TransferSize::kWord ? kTransferOffsetLimit + 1 : kHalfOffsetLimit + 1;
    if (offset >= reach || -int64_t{offset} >= reach) {
      int64_t half = reach / 2;
      part = (int64_t{offset} + half) / reach * reach;
      if (int64_t{offset} + half < 0 && (int64_t{offset} + half) % reach != 0) part -= reach;  // floor
    }
  }
  int64_t rest = int64_t{offset} - part;
  if (part != 0) {
    COMPILER_TRY(AddConstant(scratch, base, static_cast<uint32_t>(part), scratch));
    base = scratch;
  }
  *out = {base, rest >= 0, static_cast<uint32_t>(rest >= 0 ? rest : -rest)};
  return Status::Ok();
}

Status ArmEmitter::StaticOperand(uint32_t address, TransferSize size, int scratch, MemOperand* out) {
  // A positive remainder keeps the loaded part inside the address's own area, so it relocates
  // like the address itself; neighbouring statics share its pool word.
  uint32_t mask = size == TransferSize::kWord ? kTransferOffsetLimit : size == TransferSize::kHalf ? kHalfOffsetLimit : 0;
  COMPILER_TRY(LoadLiteral(scratch, address & ~mask, LiteralKind::kDataAddress));
  *out = {scratch, true, address & mask};
  return Status::Ok();
}

// A negative constant index always fails; the unsigned register check catches it. So does one
// whose offset would not fit the 32-bit address arithmetic.
bool ArmEmitter::ConstantIndexInOffset(ArrayIndex index, unsigned shift, ArrayFacts facts) {
  const bool known = facts.known_length >= 0;
  return index.is_constant && index.value >= 0 && (index.value < 256 || (known && index.value < facts.known_length)) &&
         (int64_t{index.value} << shift) + kArrayElementsOffset <= INT32_MAX;
}

Status ArmEmitter::ArrayElementOperand(int array, ArrayIndex index, unsigned shift, TransferSize size,
                                       ArrayFacts facts, int scratch, int result, MemOperand* out) {
  bool mapped = false;
  if (!facts.known_non_null) {
    COMPILER_TRY(NullCheck(array, true));
    mapped = true;
  }
  bool known = facts.known_length >= 0;
  if (ConstantIndexInOffset(index, shift, facts)) {
    if (!(known && facts.known_length > index.value) && !facts.check_removed) {
      COMPILER_TRY(EnsureRoom(12));
      COMPILER_TRY(Emit(Transfer(kAl, kLdr, array, scratch, kArrayLengthOffset, true)));
      COMPILER_TRY(Emit(DataImmediate(kAl, kCmp, scratch, 0, static_cast<uint32_t>(index.value))));
      if (!mapped) COMPILER_TRY(RecordMap(position_ + 4, 0));
      COMPILER_TRY(CallRuntime(kLe, routines_.throw_array_index));
    }
    int64_t offset = kArrayElementsOffset + (int64_t{index.value} << shift);
    return FormOperand(array, static_cast<int32_t>(offset), size, scratch, out);
  }
  int reg = index.reg;
  if (index.is_constant) {
    COMPILER_TRY(LoadConstant(result, static_cast<uint32_t>(index.value)));
    reg = result;
  }
  if (!facts.check_removed) {
    COMPILER_TRY(EnsureRoom(12));
    COMPILER_TRY(Emit(Transfer(kAl, kLdr, array, scratch, kArrayLengthOffset, true)));
    COMPILER_TRY(Emit(Word(kAl, kCmp, scratch, 0, RegisterOperand(reg))));
    if (!mapped) COMPILER_TRY(RecordMap(position_ + 4, 0));
    COMPILER_TRY(CallRuntime(kLs, routines_.throw_array_index));
  }
  COMPILER_TRY(Op(kAdd, result, array, ShiftedByConstant(reg, kLsl, shift)));
  return FormOperand(result, kArrayElementsOffset, size, scratch, out);
}

Status ArmEmitter::LoadPair(int rd, int rd_high, MemOperand at, bool* swapped) {
  if (swapped) *swapped = false;
  if (at.offset != 0) return Status::Error("pair transfers take no offset");
  if (swapped) *swapped = rd > rd_high;
  COMPILER_TRY(EnsureRoom(4));
  return Emit(Multiple(kAl, kLdmia, at.base, 1u << rd | 1u << rd_high));
}

Status ArmEmitter::StorePair(int rd, int rd_high, MemOperand at) {
  if (at.offset != 0) return Status::Error("pair transfers take no offset");
  uint32_t pair = Multiple(kAl, kStmia, at.base, 1u << rd | 1u << rd_high);
  if (rd < rd_high) {
    COMPILER_TRY(EnsureRoom(4));
    return Emit(pair);
  }
  // STM stores the lower-numbered register first: exchange the halves around it.
  COMPILER_TRY(EnsureRoom(28));
  for (int round = 0; round < 2; ++round) {
    COMPILER_TRY(Emit(Word(kAl, kEor, rd, rd, RegisterOperand(rd_high))));
    COMPILER_TRY(Emit(Word(kAl, kEor, rd_high, rd_high, RegisterOperand(rd))));
    COMPILER_TRY(Emit(Word(kAl, kEor, rd, rd, RegisterOperand(rd_high))));
    if (round == 0) COMPILER_TRY(Emit(pair));
  }
  return Status::Ok();
}

Status ArmEmitter::Push(uint32_t registers) {
  COMPILER_TRY(EnsureRoom(4));
  return Emit(Multiple(kAl, kStmdbWriteback, sp, registers));
}

Status ArmEmitter::Pop(uint32_t registers) {
  COMPILER_TRY(EnsureRoom(4));
  return Emit(Multiple(kAl, kLdmiaWriteback, sp, registers));
}

// --- checks

Status ArmEmitter::NullCheck(int reg, bool record_map) {
  COMPILER_TRY(EnsureRoom(8));
  COMPILER_TRY(Emit(DataImmediate(kAl, kCmp, reg, 0, 0)));
  if (record_map) COMPILER_TRY(RecordMap(position_ + 4, 0));
  return CallRuntime(kEq, routines_.throw_null_pointer);
}

Status ArmEmitter::YieldCheck(int map_depth, int word_register) {
  COMPILER_TRY(EnsureRoom(20));
  if (word_register >= 0) {
    COMPILER_TRY(Emit(Transfer(kAl, kLdr, word_register, lr, 0, true)));
  } else {
    COMPILER_TRY(LoadLiteral(lr, routines_.reschedule_word, LiteralKind::kDataAddress));
    COMPILER_TRY(Emit(Transfer(kAl, kLdr, lr, lr, 0, true)));
  }
  COMPILER_TRY(Emit(DataImmediate(kAl, kCmp, lr, 0, 0)));
  COMPILER_TRY(RecordMap(position_ + 4, map_depth));
  return CallRuntime(kNe, routines_.yield);
}

// --- branches

Status ArmEmitter::EmitWaiting(Condition cond, bool link, uint32_t head, uint32_t* result) {
  if (stretch_) return StretchBroken();
  const uint32_t at = position_;
  int64_t back = head == 0 ? 0 : (int64_t{head - 1} - at) / 4;
  if (!FitsOffsetField(back)) return BranchTooFar();
  COMPILER_TRY(Emit(WaitingWord(cond, link, back)));
  *result = at + 1;
  return Status::Ok();
}

// The first triple for target whose stub is still to come or can be reached from `from`;
// a new triple when there is none. Inline: every call of a far routine looks up its triple.
[[gnu::always_inline]] inline size_t ArmEmitter::FarTriple(uint32_t target, uint32_t from) {
  if (const uint32_t* first = far_first_.Find(target)) {
    for (size_t t = *first;;) {
      uint32_t stub = far_[t + 1];
      if (stub == 0 || IsOdd(stub) || BranchReaches(from, stub)) return t;
      const uint32_t next = far_next_[t / 3];
      if (next == 0) break;
      t = next - 1;
    }
  }
  return AddFarTriple(target);
}

size_t ArmEmitter::AddFarTriple(uint32_t target) {
  const size_t t = far_.size();
  far_.insert(far_.end(), {target, 0, 0});
  far_next_.push_back(0);
  stub_run_.push_back(0);
  if (const uint32_t* first = far_first_.Find(target)) {
    size_t last = *first;
    while (far_next_[last / 3] != 0) last = far_next_[last / 3] - 1;
    far_next_[last / 3] = static_cast<uint32_t>(t + 1);
  } else {
    far_first_.Set(target, static_cast<uint32_t>(t));
  }
  return t;
}

// Inline into Branch: most calls of run-time routines take this road.
[[gnu::always_inline]] inline Status ArmEmitter::BranchFar(Condition cond, bool link, uint32_t target) {
  size_t t = FarTriple(target, position_);
  if (t < far_due_ && (far_[t + 1] == 0 || IsOdd(far_[t + 1]))) {
    // A stub already emitted was out of reach; a fresh triple waits for the next stubs.
    t = AddFarTriple(target);
  }
  // The triple's stub, when emitted, is in reach (FarTriple); else the branch joins its chain.
  uint32_t& stub = far_[t + 1];
  if (stub != 0 && !IsOdd(stub)) return EmitBound(cond, link, stub, stub_run_[t / 3]);
  return EmitWaiting(cond, link, stub, &stub);
}

// Inline into both forms of Branch, after the room is made.
[[gnu::always_inline]] inline Status ArmEmitter::BranchInRoom(Condition cond, bool link, uint32_t target, uint32_t* result) {
  if (target == 0 || IsOdd(target)) return EmitWaiting(cond, link, target, result);
  *result = target;
  if (!Reaches(position_, target)) return BranchFar(cond, link, target);
  return EmitBound(cond, link, target);
}

Status ArmEmitter::Branch(Condition cond, bool link, uint32_t target, uint32_t* result) {
  COMPILER_TRY(EnsureRoom(4));
  return BranchInRoom(cond, link, target, result);
}

Status ArmEmitter::Branch(Condition cond, bool link, uint32_t* home) {
  COMPILER_TRY(EnsureRoom(4));
  return BranchInRoom(cond, link, *home, home);
}

Status ArmEmitter::BranchIf(int comparison, uint32_t chain, uint32_t* result) {
  static constexpr Condition kByComparison[] = {kEq, kNe, kLt, kGe, kGt, kLe};
  Condition cond = comparison >= 0 && comparison < 6 ? kByComparison[comparison] : kAl;
  return Branch(cond, false, chain, result);
}

// The far-table slot (word 1 of triple 0 or 1) of an error entry, 0 for other targets.
size_t ArmEmitter::ErrorEntrySlot(uint32_t target) const {
  if (target != 0 && target == routines_.throw_error) return 1;
  if (target != 0 && target == routines_.throw_no_class_def) return 4;
  return 0;
}

// Makes the waiting branch `word` at `at` the newest of the chain kept in *home.
Status ArmEmitter::JoinChain(uint32_t at, uint32_t word, uint32_t* home) {
  int64_t back = *home == 0 ? 0 : (int64_t{*home - 1} - at) / 4;
  if (!FitsOffsetField(back)) return BranchTooFar();
  WriteCode(at, WaitingWordFrom(word, back));
  *home = at + 1;
  return Status::Ok();
}

// Rewrites the waiting branch `word` at `at` to reach target (a code address), through the
// target's far-branch stub when it is out of reach. Inline in InstallMethod's walk.
[[gnu::always_inline]] inline Status ArmEmitter::BindWaiting(uint32_t at, uint32_t word, uint32_t target) {
  uint32_t target_run = 0;
  if (!Reaches(at, target)) {
    size_t t = FarTriple(target, at);
    if (far_[t + 1] == 0 || IsOdd(far_[t + 1])) return JoinChain(at, word, &far_[t + 1]);
    target = far_[t + 1];  // an emitted stub FarTriple found in reach
    target_run = stub_run_[t / 3];
  }
  return WriteBranch(at, arm::Branch(static_cast<Condition>(word >> 28), (word >> 24) & 1, at, target), target,
                     target_run);
}

Status ArmEmitter::InstallMethod(uint32_t chain, uint32_t target) {
  // An error entry is reached through its stub; before the stub exists the callers join the
  // chain that waits for it.
  size_t slot = ErrorEntrySlot(target);
  bool join = slot != 0 && (far_[slot] == 0 || IsOdd(far_[slot]));
  if (slot != 0 && !join) target = far_[slot];
  if (!IsOdd(chain)) return Status::Ok();
  for (uint32_t at = chain - 1;;) {
    const uint32_t word = ReadCode(at);
    int32_t back = SignExtend24(BranchOffsetField(word));
    COMPILER_TRY(join ? JoinChain(at, word, &far_[slot]) : BindWaiting(at, word, target));
    if (back == 0) break;
    at += static_cast<uint32_t>(back) * 4;
  }
  return Status::Ok();
}

Status ArmEmitter::SettleChain(uint32_t chain, uint32_t limit, uint32_t* state, uint32_t* result) {
  *result = chain;
  if (!IsOdd(chain)) return Status::Ok();
  uint32_t newest_kept = 0;
  uint32_t last_kept = 0;
  for (uint32_t at = chain - 1; at != 0;) {
    uint32_t word = ReadCode(at);
    int32_t back = SignExtend24(BranchOffsetField(word));
    uint32_t next = back == 0 ? 0 : at + static_cast<uint32_t>(back) * 4;
    if (at < limit) {
      COMPILER_TRY(writer_->DeferCallSite(at, word, *state, state));
    } else {
      if (last_kept != 0) {
        WriteCode(last_kept, WaitingWordFrom(ReadCode(last_kept), (int64_t{at} - last_kept) / 4));
      } else {
        newest_kept = at;
      }
      last_kept = at;
    }
    at = next;
  }
  if (last_kept != 0) WriteCode(last_kept, WaitingWordFrom(ReadCode(last_kept), 0));
  *result = newest_kept == 0 ? 0 : newest_kept + 1;
  return Status::Ok();
}

Status ArmEmitter::SettleFarChains(uint32_t limit) {
  for (size_t t = far_due_; t < far_.size(); t += 3) {
    COMPILER_TRY(SettleChain(far_[t + 1], limit, &far_[t + 2], &far_[t + 1]));
  }
  return Status::Ok();
}

uint32_t ArmEmitter::BoundTarget(uint32_t target) const {
  size_t slot = ErrorEntrySlot(target);
  return slot != 0 && far_[slot] != 0 && !IsOdd(far_[slot]) ? far_[slot] : target;
}

Status ArmEmitter::EmitFarStubs() {
  for (size_t t = far_due_; t < far_.size(); t += 3) {
    COMPILER_TRY(EnsureRoom(kStubBytes));
    // A stub is whole before its triple names it. A piece that ends inside it fails the try,
    // and the method's next try (in a new piece, the cut stub's words dead) must find the
    // triple still waiting: bound to the cut stub, its calls would jump through a target word
    // the next code took.
    if (position_ + kStubBytes > emit_limit_) return PieceOverrun();
    const uint32_t stub = position_;
    COMPILER_TRY(Emit(kStubLoadPc));
    COMPILER_TRY(writer_->WriteCodeAddressWord(position_, far_[t], CodeAddressKind::kAbsolute));
    position_ += 4;
    uint32_t chain = far_[t + 1];
    far_[t + 1] = stub;
    stub_run_[t / 3] = InWindow(stub) ? WindowRun(stub) : 0;
    if (far_[t + 2] != 0) writer_->SetPatchValue(far_[t + 2], stub);
    far_due_ = t + 3;
    if (IsOdd(chain)) COMPILER_TRY(InstallMethod(chain, stub));
  }
  return Status::Ok();
}

}  // namespace mivo::compiler
