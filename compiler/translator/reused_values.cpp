#include "compiler/translator/reused_values.h"

#include <algorithm>

#include "compiler/translator/opcode_kinds.h"

namespace mivo::compiler {
namespace {

constexpr int kWeightedDepth = 5;      // as the translator's scan weighs loop locals
constexpr size_t kMostAvailable = 16;  // values one stretch of blocks tracks at once

bool FloatOp(int op) { return op == 0x62 || op == 0x66 || op == 0x6A || op == 0x6E; }
bool DoubleOp(int op) { return op == 0x63 || op == 0x67 || op == 0x6B || op == 0x6F; }

// An operand pushed by a load or a constant: (kind << 32) | what. 0: none the scan reads.
enum OperandKind : int64_t { kLocal = 1, kPoolConstant = 2, kOpcodeConstant = 3 };
int64_t Operand(const loader::BytecodeInstruction& in, bool wide) {
  const int op = in.opcode;
  auto make = [](int64_t kind, uint32_t what) { return kind << 32 | what; };
  if (wide) {
    if (op == 0x18 || (op >= 0x26 && op <= 0x29)) return make(kLocal, in.local);
    if (op == 0x0E || op == 0x0F) return make(kOpcodeConstant, op);
    if (op == 0x14) return make(kPoolConstant, in.index);
  } else {
    if (op == 0x17 || (op >= 0x22 && op <= 0x25)) return make(kLocal, in.local);
    if (op >= 0x0B && op <= 0x0D) return make(kOpcodeConstant, op);
    if (op == 0x12 || op == 0x13) return make(kPoolConstant, in.index);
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

}  // namespace

void FindReusedValues(DecodedInstructions d, int locals,
                      const std::vector<loader::ExceptionHandler>* handlers, const std::vector<int32_t>& depth,
                      ReusedValues* out) {
  out->role.clear();
  out->value.clear();
  out->values.clear();
  out->first_local = locals;
  bool any = false;
  for (size_t k = 2; k < d.size() && !any; ++k) any = FloatOp(d[k].opcode) || DoubleOp(d[k].opcode);
  if (!any) return;
  out->role.assign(d.size(), ReusedValues::kNone);
  out->value.assign(d.size(), 0);
  for (const loader::BytecodeInstruction& in : d) {
    if (IsSubroutine(in.opcode)) return;  // older class files only; not worth following
  }

  // Basic blocks: starts at the entry, branch and handler targets and after every jump.
  const uint32_t end = d.back().next();
  std::vector<size_t> index_of(end + 1, SIZE_MAX);
  for (size_t k = 0; k < d.size(); ++k) index_of[d[k].pc] = k;
  std::vector<uint8_t> starts(d.size() + 1, 0);
  starts[0] = 1;
  auto targets = [&](const loader::BytecodeInstruction& in, auto&& each) {
    const int op = in.opcode;
    if (IsConditionalBranch(op) || IsGoto(op)) each(int64_t{in.pc} + in.branch);
    if (IsSwitch(op)) {
      each(int64_t{in.pc} + in.table.default_offset());
      for (uint32_t i = 0; i < in.table.count(); ++i) each(int64_t{in.pc} + in.table.offset(i));
    }
  };
  bool sound = true;
  auto index_at = [&](int64_t pc) -> size_t {
    if (pc < 0 || pc > end || index_of[static_cast<size_t>(pc)] == SIZE_MAX) {
      sound = false;  // not an instruction's start: the verifier refuses the method
      return d.size();
    }
    return index_of[static_cast<size_t>(pc)];
  };
  for (size_t k = 0; k < d.size(); ++k) {
    const int op = d[k].opcode;
    targets(d[k], [&](int64_t pc) { starts[index_at(pc)] = 1; });
    if (IsConditionalBranch(op) || IsGoto(op) || IsSwitch(op) || EndsFlow(op)) starts[k + 1] = 1;
  }
  if (handlers) {
    for (const loader::ExceptionHandler& h : *handlers) starts[index_at(h.handler_pc)] = 1;
  }
  if (!sound) return;
  // Entries into each block (counted up to 2): edges; the method's entry and the handlers count
  // as two, so that a stretch starts there with nothing available.
  std::vector<uint8_t> entries(d.size() + 1, 0);
  auto enter = [&](size_t k, int n) { entries[k] = static_cast<uint8_t>(std::min(entries[k] + n, 2)); };
  enter(0, 2);
  if (handlers) {
    for (const loader::ExceptionHandler& h : *handlers) enter(index_of[h.handler_pc], 2);
  }
  for (size_t k = 0; k < d.size(); ++k) {
    const int op = d[k].opcode;
    targets(d[k], [&](int64_t pc) { enter(index_of[static_cast<size_t>(pc)], 1); });
    if (starts[k + 1] && k + 1 < d.size() && !IsGoto(op) && !IsSwitch(op) && !EndsFlow(op)) enter(k + 1, 1);
  }

  auto weight_at = [&](size_t k) -> uint32_t {
    const uint32_t pc = d[k].pc;
    const int level = pc < depth.size() ? std::min(depth[pc], kWeightedDepth) : 0;
    return level > 0 ? 1u << (3 * level) : 0;
  };
  std::vector<int> value_of(d.size(), -1);  // per producer: its value's index
  // Walks each stretch from its first block (one entered other than by one edge alone) on,
  // carrying what is available into the blocks a block's last instruction alone enters.
  std::vector<std::pair<size_t, std::vector<Available>>> work;
  for (size_t k = 0; k < d.size(); ++k) {
    if (starts[k] && entries[k] != 1) work.push_back({k, {}});
  }
  while (!work.empty()) {
    size_t k = work.back().first;
    std::vector<Available> available = std::move(work.back().second);
    work.pop_back();
    const size_t first = k;
    for (;; ++k) {
      const loader::BytecodeInstruction& in = d[k];
      const int op = in.opcode;
      const uint32_t stored = in.local;
      if (int words = LocalStoreWords(op)) {
        // A store ends every value that reads one of the words it writes.
        auto reads = [&](const Key& key, int64_t operand) {
          if (operand >> 32 != kLocal) return false;
          const uint32_t local = static_cast<uint32_t>(operand), width = DoubleOp(key.op) ? 2 : 1;
          return local < stored + static_cast<uint32_t>(words) && stored < local + width;
        };
        available.erase(std::remove_if(available.begin(), available.end(),
                                       [&](const Available& v) { return reads(v.key, v.key.a) || reads(v.key, v.key.b); }),
                        available.end());
      }
      const bool wide = DoubleOp(op);
      if ((wide || FloatOp(op)) && k >= first + 2) {
        const Key key{op, Operand(d[k - 2], wide), Operand(d[k - 1], wide)};
        if (key.a != 0 && key.b != 0) {
          auto found = std::find_if(available.begin(), available.end(), [&](const Available& v) { return v.key == key; });
          if (found == available.end()) {
            if (available.size() < kMostAvailable) available.push_back({key, k});
          } else {
            int& v = value_of[found->producer];
            if (v < 0 && out->values.size() < static_cast<size_t>(kMostReusedValues)) {
              v = static_cast<int>(out->values.size());
              ReusedValues::Value value;
              value.wide = wide;
              value.local = locals + out->words();
              value.weight = 2 * weight_at(found->producer);
              out->values.push_back(value);
              out->role[found->producer] = ReusedValues::kProducer;
              out->value[found->producer] = static_cast<uint8_t>(v);
            }
            if (v >= 0) {
              out->role[k] = ReusedValues::kConsumer;
              out->value[k] = static_cast<uint8_t>(v);
              uint32_t& w = out->values[static_cast<size_t>(v)].weight;
              w = std::min<uint64_t>(uint64_t{w} + weight_at(k), UINT32_MAX);
            }
          }
        }
      }
      if (k + 1 >= d.size() || starts[k + 1]) break;
    }
    // The blocks this one's last instruction enters, where that is their only entry.
    const loader::BytecodeInstruction& last = d[k];
    const int op = last.opcode;
    auto follow = [&](size_t next) {
      if (next < d.size() && entries[next] == 1) work.push_back({next, available});
    };
    targets(last, [&](int64_t pc) { follow(index_of[static_cast<size_t>(pc)]); });
    if (!IsGoto(op) && !IsSwitch(op) && !EndsFlow(op)) follow(k + 1);
  }
}

}  // namespace mivo::compiler
