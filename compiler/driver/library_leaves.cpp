#include "compiler/driver/library_leaves.h"

#include <algorithm>
#include <cstring>

#include "compiler/driver/inline_bodies.h"
#include "compiler/support/little_endian.h"
#include "compiler/translator/opcode_kinds.h"

namespace mivo::compiler {

// The records are copied whole, as the little-endian target lays them out: the builder's host and
// the target must share the byte order.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "leaf records are copied as the target lays them out");

namespace {

// A body of at most InlineBodies::kMaxBranchingCodeBytes bytecode bytes has no more steps.
constexpr uint32_t kMaxLeafSteps = InlineBodies::kMaxBranchingCodeBytes;

bool HasCallee(int op) { return op == kOp_invokestatic || op == kOp_caload || op == kOp_athrow; }

// A callee the table can name: linked, called directly, its code in place, no initialisation
// check (image classes are initialised by start-up, so the image's bodies have none).
bool Encodable(const Callee& c) {
  return c.failure.empty() && c.slot_offset < 0 && c.sole_class == 0 && !c.class_new_instance &&
         c.init_check == nullptr && c.code_word != nullptr && *c.code_word != 0 && (*c.code_word & 1) == 0 &&
         c.arg_words >= 0 && c.arg_words <= 0xFF && c.return_type >= 0 && c.return_type <= 0xFF &&
         c.inline_body == nullptr;
}

bool EncodeStep(const InlineStep& step, LeafStepRecord* out) {
  std::memset(out, 0, sizeof *out);
  out->opcode = step.opcode;
  out->label = step.label ? 1 : 0;
  out->value = step.value;
  out->target = step.target;
  if (step.opcode == kOp_getfield || step.opcode == kOp_putfield) {
    const FieldAccess& f = step.field;
    if (f.address != 0 || f.init_check != nullptr || f.constant || f.object_constant || f.type < 0 || f.type > 0xFF) {
      return false;
    }
    out->field_type = static_cast<uint8_t>(f.type);
    out->field_offset = f.offset;
  }
  if (HasCallee(step.opcode)) {
    if (!Encodable(step.callee) || step.thrown_init_check != nullptr) return false;
    out->callee_code = *step.callee.code_word;
    out->callee_flags = step.callee.flags;
    out->callee_arg_words = static_cast<uint8_t>(step.callee.arg_words);
    out->callee_return = static_cast<uint8_t>(step.callee.return_type);
    out->thrown_class = step.thrown_class;
  }
  return true;
}

template <typename Record>
void Append(std::vector<uint8_t>* bytes, const Record& record) {
  const auto* p = reinterpret_cast<const uint8_t*>(&record);
  bytes->insert(bytes->end(), p, p + sizeof record);
}

}  // namespace

std::vector<uint8_t> EncodeLeafTable(std::vector<LibraryLeaf> leaves) {
  std::sort(leaves.begin(), leaves.end(), [](const LibraryLeaf& a, const LibraryLeaf& b) { return a.code < b.code; });
  std::vector<LeafRecord> records;
  std::vector<LeafStepRecord> steps;
  for (size_t k = 0; k < leaves.size(); ++k) {
    const LibraryLeaf& leaf = leaves[k];
    // One code address, one method: shared code cannot say which body it is.
    const bool shared = (k > 0 && leaves[k - 1].code == leaf.code) ||
                        (k + 1 < leaves.size() && leaves[k + 1].code == leaf.code);
    const InlineBody* body = leaf.body;
    if (shared || body == nullptr || leaf.code == 0 || body->steps.empty() || body->steps.size() > kMaxLeafSteps ||
        leaf.arg_words < 0 || leaf.arg_words > 0xFF || body->max_stack < 0 || body->max_stack > 0xFF ||
        body->code_bytes > 0xFFFF || !WellFormedBody(*body, leaf.arg_words)) {
      continue;
    }
    std::vector<LeafStepRecord> own(body->steps.size());
    bool encoded = true;
    for (size_t s = 0; s < own.size() && encoded; ++s) encoded = EncodeStep(body->steps[s], &own[s]);
    if (!encoded) continue;
    LeafRecord record{};
    record.code = leaf.code;
    record.first_step = static_cast<uint32_t>(steps.size());
    record.step_count = static_cast<uint16_t>(own.size());
    record.arg_words = static_cast<uint8_t>(leaf.arg_words);
    record.max_stack = static_cast<uint8_t>(body->max_stack);
    record.code_bytes = static_cast<uint16_t>(body->code_bytes);
    record.branches = body->branches ? 1 : 0;
    record.kind = static_cast<uint8_t>((body->locked ? kLeafLocked : 0) | (leaf.no_image_overrider ? kLeafNoImageOverrider : 0));
    records.push_back(record);
    steps.insert(steps.end(), own.begin(), own.end());
  }
  std::vector<uint8_t> bytes;
  Append(&bytes, LeafTableHeader{static_cast<uint32_t>(records.size()), static_cast<uint32_t>(steps.size())});
  for (const LeafRecord& r : records) Append(&bytes, r);
  for (const LeafStepRecord& s : steps) Append(&bytes, s);
  return bytes;
}

namespace {

// A record's key, written in the machine's own order (EncodeLeafTable copies the records). On a
// little-endian machine it is read byte by byte: a copy of four bytes from an address not known
// to be aligned is a library call on the target, at every probe of every call's search.
uint32_t RecordKey(const uint8_t* record) {
  const uint8_t* key = record + offsetof(LeafRecord, code);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  return GetLe32(key);
#else
  uint32_t value = 0;
  std::memcpy(&value, key, sizeof value);
  return value;
#endif
}

}  // namespace

LeafTable::LeafTable(const uint8_t* table, uint32_t size) : table_(table) {
  if (table == nullptr || size < sizeof(LeafTableHeader)) return;
  LeafTableHeader header;
  std::memcpy(&header, table, sizeof header);
  const uint64_t need = sizeof header + uint64_t(header.leaf_count) * sizeof(LeafRecord) +
                        uint64_t(header.step_count) * sizeof(LeafStepRecord);
  if (need > size) return;
  leaf_count_ = header.leaf_count;
  step_count_ = header.step_count;
}

const InlineBody* LeafTable::Find(uint32_t code, int arg_words) {
  if (leaf_count_ == 0) return nullptr;
  auto known = decoded_.find(code);
  if (known != decoded_.end()) {
    const Decoded* d = known->second.get();
    return d != nullptr && d->arg_words == arg_words ? &d->body : nullptr;
  }
  // The records sorted by code address: a binary search that reads each probe's key alone (a
  // whole record's copy is a library call on the target) and the record found once.
  const uint8_t* records = table_ + sizeof(LeafTableHeader);
  uint32_t low = 0, high = leaf_count_;
  const uint8_t* at = nullptr;
  while (low < high) {
    const uint32_t mid = low + (high - low) / 2;
    const uint8_t* record = records + size_t(mid) * sizeof(LeafRecord);
    const uint32_t key = RecordKey(record);
    if (key == code) {
      at = record;
      break;
    }
    if (key < code) low = mid + 1;
    else high = mid;
  }
  if (at == nullptr) return nullptr;  // most calls: not kept, the search is cheap
  LeafRecord leaf{};
  std::memcpy(&leaf, at, sizeof leaf);
  auto decoded = std::make_unique<Decoded>();
  if (!Decode(leaf, decoded.get())) decoded.reset();
  const InlineBody* body = decoded != nullptr && decoded->arg_words == arg_words ? &decoded->body : nullptr;
  decoded_.emplace(code, std::move(decoded));
  return body;
}

bool LeafTable::NoImageOverrider(uint32_t code) const {
  auto known = decoded_.find(code);
  return known != decoded_.end() && known->second != nullptr && known->second->no_image_overrider;
}

bool LeafTable::Decode(const LeafRecord& leaf, Decoded* out) const {
  if (leaf.step_count == 0 || leaf.step_count > kMaxLeafSteps || leaf.first_step > step_count_ ||
      step_count_ - leaf.first_step < leaf.step_count) {
    return false;
  }
  out->arg_words = leaf.arg_words;
  InlineBody& body = out->body;
  body.max_stack = leaf.max_stack;
  body.branches = leaf.branches != 0;
  body.locked = (leaf.kind & kLeafLocked) != 0;
  out->no_image_overrider = (leaf.kind & kLeafNoImageOverrider) != 0;
  body.code_bytes = leaf.code_bytes;
  body.steps.resize(leaf.step_count);
  // Sized once: the callees keep pointers to their words.
  out->code_words.assign(leaf.step_count, 0);
  const uint8_t* steps = table_ + sizeof(LeafTableHeader) + size_t(leaf_count_) * sizeof(LeafRecord);
  for (size_t s = 0; s < leaf.step_count; ++s) {
    LeafStepRecord r;
    std::memcpy(&r, steps + (size_t(leaf.first_step) + s) * sizeof r, sizeof r);
    InlineStep& step = body.steps[s];
    step.opcode = r.opcode;
    step.label = r.label != 0;
    step.value = r.value;
    step.target = r.target;
    if (r.opcode == kOp_getfield || r.opcode == kOp_putfield) {
      step.field.type = r.field_type;
      step.field.offset = r.field_offset;
    }
    if (HasCallee(r.opcode)) {
      if (r.callee_code == 0 || (r.callee_code & 1) != 0) return false;
      out->code_words[s] = r.callee_code;
      Callee& callee = step.callee;
      callee.flags = r.callee_flags;
      callee.arg_words = r.callee_arg_words;
      callee.return_type = r.callee_return;
      callee.code_word = &out->code_words[s];
      callee.in_unit = false;  // the library's, outside the unit that inlines it
      callee.constructor = (r.callee_flags & kMethodConstructor) != 0;
      step.thrown_class = r.thrown_class;
    }
  }
  return WellFormedBody(body, leaf.arg_words);
}

}  // namespace mivo::compiler
