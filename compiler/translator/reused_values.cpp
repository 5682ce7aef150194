#include "compiler/translator/reused_values.h"

#include <algorithm>

#include "compiler/translator/code_scan.h"

namespace mivo::compiler {
namespace {

constexpr size_t kMostAvailable = 16;  // values one stretch of blocks tracks at once

// fadd, fsub, fmul, fdiv and their double forms.
bool FloatOp(int op) { return op == kOp_fadd || op == kOp_fsub || op == kOp_fmul || op == kOp_fdiv; }
bool DoubleOp(int op) { return op == kOp_dadd || op == kOp_dsub || op == kOp_dmul || op == kOp_ddiv; }
// FloatOp or DoubleOp in one test: the eight opcodes are the first two of each group of four
// from fadd to ddiv (the int and long forms of each operation take the other two).
static_assert(kOp_dadd == kOp_fadd + 1 && kOp_fsub == kOp_fadd + 4 && kOp_fmul == kOp_fadd + 8 &&
              kOp_fdiv == kOp_fadd + 12 && kOp_ddiv == kOp_fdiv + 1 && kOp_dsub == kOp_fsub + 1 &&
              kOp_dmul == kOp_fmul + 1);
bool FloatOrDoubleOp(int op) {
  const unsigned from_fadd = static_cast<unsigned>(op - kOp_fadd);
  return from_fadd <= kOp_ddiv - kOp_fadd && (from_fadd & 2) == 0;
}

// An operand pushed by a load or a constant: (kind << 32) | what. 0: none the scan reads.
enum OperandKind : int64_t { kLocal = 1, kPoolConstant = 2, kOpcodeConstant = 3 };
int64_t Operand(const loader::BytecodeInstruction& in, bool wide) {
  const int op = in.opcode;
  auto make = [](int64_t kind, uint32_t what) { return kind << 32 | what; };
  if (wide) {
    if (op == kOp_dload || (op >= kOp_dload_0 && op <= kOp_dload_3)) return make(kLocal, in.local);
    if (op == kOp_dconst_0 || op == kOp_dconst_1) return make(kOpcodeConstant, op);
    if (op == kOp_ldc2_w) return make(kPoolConstant, in.index);
  } else {
    if (op == kOp_fload || (op >= kOp_fload_0 && op <= kOp_fload_3)) return make(kLocal, in.local);
    if (op >= kOp_fconst_0 && op <= kOp_fconst_2) return make(kOpcodeConstant, op);
    if (op == kOp_ldc || op == kOp_ldc_w) return make(kPoolConstant, in.index);
  }
  return 0;
}

struct Key {
  int op;
  int64_t a, b;
  bool operator==(const Key& o) const { return op == o.op && a == o.a && b == o.b; }
};
struct Available {
  Key key;
  size_t producer;  // decoded index
};

// The branch targets of an instruction (its cases for a switch), each handed to `each`.
template <typename Each>
void Targets(const loader::BytecodeInstruction& in, Each&& each) {
  const int op = in.opcode;
  if (IsConditionalBranch(op) || IsGoto(op)) each(int64_t{in.pc} + in.branch);
  if (IsSwitch(op)) {
    each(int64_t{in.pc} + in.table.default_offset());
    for (uint32_t i = 0; i < in.table.count(); ++i) each(int64_t{in.pc} + in.table.offset(i));
  }
}
// Control goes on to the next instruction.
bool FallsOn(int op) {
  return !IsGoto(op) && !IsSwitch(op) && !EndsFlow(op);
}

// The search of one method: its basic blocks, the entries into each, then the walk of every
// stretch of blocks with the values available in it.
class Finder {
 public:
  Finder(DecodedInstructions d, int locals, const std::vector<loader::ExceptionHandler>* handlers,
         const std::vector<int32_t>& depth, ReusedValues* out)
      : d_(d), locals_(locals), handlers_(handlers), depth_(depth), out_(*out) {}

  void Find() {
    out_.role.assign(d_.size(), ReusedValues::kNone);
    out_.value.assign(d_.size(), 0);
    for (const loader::BytecodeInstruction& in : d_) {
      if (IsSubroutine(in.opcode)) return;  // older class files only; not worth following
    }
    if (!MarkBlocks()) return;
    CountEntries();
    value_of_.assign(d_.size(), -1);
    // Walks each stretch from its first block (one entered other than by one edge alone) on,
    // carrying what is available into the blocks a block's last instruction alone enters.
    for (size_t k = 0; k < d_.size(); ++k) {
      if (starts_[k] && entries_[k] != 1) work_.push_back({k, {}});
    }
    while (!work_.empty()) {
      const size_t k = work_.back().first;
      std::vector<Available> available = std::move(work_.back().second);
      work_.pop_back();
      WalkBlocks(k, &available);
    }
  }

 private:
  // Basic blocks: starts at the entry, branch and handler targets and after every jump. False
  // where a target is not an instruction's start (the verifier refuses the method).
  bool MarkBlocks() {
    const uint32_t end = d_.back().next();
    index_of_.assign(end + 1, SIZE_MAX);
    for (size_t k = 0; k < d_.size(); ++k) index_of_[d_[k].pc] = k;
    starts_.assign(d_.size() + 1, 0);
    starts_[0] = 1;
    bool sound = true;
    auto index_at = [&](int64_t pc) -> size_t {
      if (pc < 0 || pc > end || index_of_[static_cast<size_t>(pc)] == SIZE_MAX) {
        sound = false;
        return d_.size();
      }
      return index_of_[static_cast<size_t>(pc)];
    };
    for (size_t k = 0; k < d_.size(); ++k) {
      const int op = d_[k].opcode;
      Targets(d_[k], [&](int64_t pc) { starts_[index_at(pc)] = 1; });
      if (IsConditionalBranch(op) || IsGoto(op) || IsSwitch(op) || EndsFlow(op)) starts_[k + 1] = 1;
    }
    if (handlers_) {
      for (const loader::ExceptionHandler& h : *handlers_) starts_[index_at(h.handler_pc)] = 1;
    }
    return sound;
  }

  // Entries into each block (counted up to 2): edges; the method's entry and the handlers count
  // as two, so that a stretch starts there with nothing available.
  void CountEntries() {
    entries_.assign(d_.size() + 1, 0);
    auto enter = [&](size_t k, int n) { entries_[k] = static_cast<uint8_t>(std::min(entries_[k] + n, 2)); };
    enter(0, 2);
    if (handlers_) {
      for (const loader::ExceptionHandler& h : *handlers_) enter(index_of_[h.handler_pc], 2);
    }
    for (size_t k = 0; k < d_.size(); ++k) {
      Targets(d_[k], [&](int64_t pc) { enter(index_of_[static_cast<size_t>(pc)], 1); });
      if (starts_[k + 1] && k + 1 < d_.size() && FallsOn(d_[k].opcode)) enter(k + 1, 1);
    }
  }

  uint32_t WeightAt(size_t k) const {
    const uint32_t pc = d_[k].pc;
    const int level = pc < depth_.size() ? std::min(depth_[pc], kWeightedDepth) : 0;
    return level > 0 ? 1u << (3 * level) : 0;
  }

  // The block at k with what is available at its start; then the blocks its last instruction
  // enters, where that is their only entry, get what is available at its end.
  void WalkBlocks(size_t k, std::vector<Available>* available) {
    const size_t first = k;
    for (;; ++k) {
      if (const int words = LocalStoreWords(d_[k].opcode)) EndValuesReading(d_[k].local, words, available);
      const int op = d_[k].opcode;
      if (FloatOrDoubleOp(op) && k >= first + 2) Compute(k, available);
      if (k + 1 >= d_.size() || starts_[k + 1]) break;
    }
    auto follow = [&](size_t next) {
      if (next < d_.size() && entries_[next] == 1) work_.push_back({next, *available});
    };
    Targets(d_[k], [&](int64_t pc) { follow(index_of_[static_cast<size_t>(pc)]); });
    if (FallsOn(d_[k].opcode)) follow(k + 1);
  }

  // A store of `words` words from local `stored` on ends every value that reads one of them.
  static void EndValuesReading(uint32_t stored, int words, std::vector<Available>* available) {
    auto reads = [&](const Key& key, int64_t operand) {
      if (operand >> 32 != kLocal) return false;
      const uint32_t local = static_cast<uint32_t>(operand), width = DoubleOp(key.op) ? 2 : 1;
      return local < stored + static_cast<uint32_t>(words) && stored < local + width;
    };
    available->erase(std::remove_if(available->begin(), available->end(),
                                    [&](const Available& v) { return reads(v.key, v.key.a) || reads(v.key, v.key.b); }),
                     available->end());
  }

  // The operation at k on the two operands pushed right before it: a value made available, or
  // a use of one made before (which becomes a reused value the first time).
  void Compute(size_t k, std::vector<Available>* available) {
    const int op = d_[k].opcode;
    const bool wide = DoubleOp(op);
    const Key key{op, Operand(d_[k - 2], wide), Operand(d_[k - 1], wide)};
    if (key.a == 0 || key.b == 0) return;
    auto found = std::find_if(available->begin(), available->end(), [&](const Available& v) { return v.key == key; });
    if (found == available->end()) {
      if (available->size() < kMostAvailable) available->push_back({key, k});
      return;
    }
    int& v = value_of_[found->producer];
    if (v < 0 && out_.values.size() < static_cast<size_t>(kMostReusedValues)) {
      v = static_cast<int>(out_.values.size());
      ReusedValues::Value value;
      value.wide = wide;
      value.local = locals_ + out_.words();
      value.weight = 2 * WeightAt(found->producer);
      out_.values.push_back(value);
      out_.role[found->producer] = ReusedValues::kProducer;
      out_.value[found->producer] = static_cast<uint8_t>(v);
    }
    if (v >= 0) {
      out_.role[k] = ReusedValues::kConsumer;
      out_.value[k] = static_cast<uint8_t>(v);
      uint32_t& w = out_.values[static_cast<size_t>(v)].weight;
      w = std::min<uint64_t>(uint64_t{w} + WeightAt(k), UINT32_MAX);
    }
  }

  DecodedInstructions d_;
  const int locals_;
  const std::vector<loader::ExceptionHandler>* handlers_;
  const std::vector<int32_t>& depth_;
  ReusedValues& out_;
  std::vector<size_t> index_of_;  // per pc: the decoded index of the instruction there
  std::vector<uint8_t> starts_;   // per decoded index: a block starts there
  std::vector<uint8_t> entries_;  // per decoded index: the entries into the block there
  std::vector<int> value_of_;     // per producer: its value's index
  std::vector<std::pair<size_t, std::vector<Available>>> work_;
};

}  // namespace

void FindReusedValues(DecodedInstructions d, int locals,
                      const std::vector<loader::ExceptionHandler>* handlers, const std::vector<int32_t>& depth,
                      ReusedValues* out) {
  out->role.clear();
  out->value.clear();
  out->values.clear();
  out->first_local = locals;
  bool any = false;
  for (size_t k = 2; k < d.size() && !any; ++k) any = FloatOrDoubleOp(d[k].opcode);
  if (!any) return;
  Finder(d, locals, handlers, depth, out).Find();
}

}  // namespace mivo::compiler
