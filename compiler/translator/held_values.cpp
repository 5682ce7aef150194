// The values a held-length loop keeps besides its length (held_values.h): which loops read
// their array's elements, and which int field of an unchanging local each may hold.
#include "compiler/translator/held_values.h"

#include "compiler/translator/opcode_kinds.h"

namespace mivo::compiler {

namespace {

// Element reads and writes of one word (int, float, reference): the ones a scaled register
// offset reaches.
bool IsWordElementOp(int op) {
  return op == kOp_iaload || op == kOp_faload || op == kOp_aaload || op == kOp_iastore || op == kOp_fastore;
}

struct Candidate {
  int local = -1;
  uint32_t offset = 0;
  int reads = 0;
};

// The fields of one loop: reads of int fields through unchanging reference locals, and the
// offsets any putfield inside writes.
class LoopFields {
 public:
  explicit LoopFields(uint64_t stored) : stored_(stored) {}

  void Read(int local, uint32_t offset) {
    if (local < 0 || local >= 64 || (stored_ >> local & 1)) return;
    for (Candidate& c : candidates_) {
      if (c.local == local && c.offset == offset) {
        ++c.reads;
        return;
      }
    }
    candidates_.push_back({local, offset, 1});
  }
  void Written(uint32_t offset) { written_.push_back(offset); }

  // The candidate read most often (the first of those read as often) whose offset nothing
  // writes and whose load is one instruction.
  const Candidate* Best() const {
    const Candidate* best = nullptr;
    for (const Candidate& c : candidates_) {
      bool spoiled = c.offset > 4095;
      for (uint32_t w : written_) spoiled = spoiled || w == c.offset;
      if (!spoiled && (best == nullptr || c.reads > best->reads)) best = &c;
    }
    return best;
  }

 private:
  uint64_t stored_;
  std::vector<Candidate> candidates_;
  std::vector<uint32_t> written_;
};

}  // namespace

void FindHeldValues(const DecodedInstructions& code, HeldValuesModel* model, std::vector<HeldLength>* held) {
  std::vector<HeldValuesModel::BodyField> body_fields;
  for (HeldLength& h : *held) {
    const size_t body = h.entry + 1, branch = h.branch;
    uint64_t stored = 0;
    for (size_t k = body; k <= branch; ++k) {
      const int op = code[k].opcode;
      if (IsLocalStoreOp(op) || op == kOp_iinc) stored |= code[k].local < 64 ? uint64_t{1} << code[k].local : ~uint64_t{0};
    }
    LoopFields fields(stored);
    bool known = true;  // every field access and call inside answered
    for (size_t k = body; k <= branch && known; ++k) {
      const loader::BytecodeInstruction& in = code[k];
      const int op = in.opcode;
      if (IsWordElementOp(op)) {
        // `aload m; iload n; xaload`, or a store whose value one instruction pushes.
        const size_t back = op == kOp_iastore || op == kOp_fastore ? 3 : 2;
        h.base = h.base || (k >= body + back && IsRefLoadOp(code[k - back].opcode) &&
                            static_cast<int>(code[k - back].local) == h.array && IsIntLoadOp(code[k - back + 1].opcode));
      } else if (op == kOp_getfield || op == kOp_putfield) {
        uint32_t offset = 0;
        bool is_int = false;
        known = model->InstanceField(op, in.index, &offset, &is_int);
        if (known && op == kOp_putfield) fields.Written(offset);
        if (known && op == kOp_getfield && is_int && k > body && IsRefLoadOp(code[k - 1].opcode)) {
          fields.Read(static_cast<int>(code[k - 1].local), offset);
        }
      } else if (op == kOp_invokevirtual || op == kOp_invokespecial || op == kOp_invokestatic ||
                 op == kOp_invokeinterface) {
        int words = 0;
        known = model->InlinedFields(op, in.index, &words, &body_fields);
        for (size_t f = 0; known && f < body_fields.size(); ++f) {
          const HeldValuesModel::BodyField& bf = body_fields[f];
          if (bf.put) {
            fields.Written(bf.offset);
            continue;
          }
          // The argument's own load right before the call, one word an instruction.
          const size_t at = k - static_cast<size_t>(words) + static_cast<size_t>(bf.argument);
          if (bf.is_int && bf.argument >= 0 && bf.argument < words && k >= body + static_cast<size_t>(words) &&
              IsRefLoadOp(code[at].opcode)) {
            bool one_word_each = true;
            for (size_t w = k - static_cast<size_t>(words); w < k; ++w) {
              one_word_each = one_word_each && (IsRefLoadOp(code[w].opcode) || IsIntLoadOp(code[w].opcode));
            }
            if (one_word_each) fields.Read(static_cast<int>(code[at].local), bf.offset);
          }
        }
      }
    }
    const Candidate* best = known ? fields.Best() : nullptr;
    if (best != nullptr) {
      h.field_object = best->local;
      h.field_offset = best->offset;
    }
  }
}

}  // namespace mivo::compiler
