// What a method's code leaves besides its instructions: its labels (and their hand-over at a
// page flush), the stack-map frames branches go to, the call-site maps and the exception ranges
// with the handler list.
#include "compiler/translator/translator.h"

#include <algorithm>

#include "compiler/translator/instruction_support.h"

namespace mivo::compiler {

using namespace arm;

namespace {
// A piece of a handler list that one code page cannot hold whole: its rows and the entry after
// them (the link to the next piece, or the end), well inside a page.
constexpr uint32_t kHandlerPieceRows = 256;
constexpr uint32_t kHandlerPieceBytes = (kHandlerPieceRows + 1) * sizeof(ExceptionTableEntry);

// Slot type of a stack-map item; a long or double gives its first word.
int ItemType(uint16_t item) {
  switch (item) {
    case 1: return kSlotInt;
    case 2: return kSlotFloat;
    case 3: return kSlotDouble;
    case 4: return kSlotLong;
    case 0: return 0;
    default: return kSlotReference;
  }
}
}  // namespace

// The code maps' own steps.
struct CodeMapFamily : FamilySteps {
  using FamilySteps::FamilySteps;
  // Hands over the branches waiting at label `home` that lie below limit (a page flush).
  Status SettleLabel(uint32_t* home, uint32_t limit);
  int FrameIndex(uint32_t pc) const;  // the stack-map frame at pc, or -1
  uint32_t* FrameChain(int frame) { return &t.frame_chains_[static_cast<size_t>(frame)]; }
};

// --- labels

Status Translator::SettleCodeWord(uint32_t* code_word, uint32_t limit) {
  if ((*code_word & 1) == 0) return Status::Ok();
  uint32_t& handle = deferred_calls_[code_word];
  return emitter_.SettleChain(*code_word, limit, &handle, code_word);
}

Status Translator::SettleOwnChains(uint32_t limit) {
  COMPILER_TRY(emitter_.SettleFarChains(limit));
  if (method_ == nullptr) return Status::Ok();
  CodeMapFamily maps(*this);
  for (size_t f = next_frame_; f < frame_chains_.size(); ++f) COMPILER_TRY(maps.SettleLabel(&frame_chains_[f], limit));
  COMPILER_TRY(maps.SettleLabel(&return_chain_, limit));
  for (uint32_t* home : open_labels_) COMPILER_TRY(maps.SettleLabel(home, limit));
  for (size_t i = 0; i < cold_throw_count_; ++i) COMPILER_TRY(maps.SettleLabel(&cold_throws_[i].home, limit));
  if (handler_literal_ != 0 && handler_literal_ < limit && handler_patch_ == 0) {
    COMPILER_TRY(writer_->NewPatch(handler_literal_, 0, &handler_patch_));
  }
  if ((waiting_ & 1) == 0) return Status::Ok();
  uint32_t& handle = deferred_calls_[method_->code_word];
  return emitter_.SettleChain(waiting_, limit, &handle, &waiting_);
}

Status CodeMapFamily::SettleLabel(uint32_t* home, uint32_t limit) {
  if ((*home & 1) == 0) return Status::Ok();
  uint32_t& handle = t.deferred_labels_[home];
  return t.emitter_.SettleChain(*home, limit, &handle, home);
}

Status Translator::BindLabel(uint32_t* home, uint32_t* bound) {
  COMPILER_TRY(emitter_.BindHere(*home, bound));
  // The home keeps the label's address, no longer its chain: a page flush while the label is
  // still open (an inlined body's, until the body ends) finds nothing to hand over, and a branch
  // to it from then on is bound at once.
  *home = *bound;
  auto deferred = deferred_labels_.find(home);
  if (deferred != deferred_labels_.end()) {
    writer_->SetPatchValue(deferred->second, *bound);
    deferred_labels_.erase(deferred);
  }
  return Status::Ok();
}

void Translator::DropDeferredLabels() {
  // The failed code is dead: any address in it completes what was handed over.
  for (const auto& deferred : deferred_labels_) writer_->SetPatchValue(deferred.second, code_start_);
  if (handler_patch_ != 0) writer_->SetPatchValue(handler_patch_, code_start_);
  deferred_labels_.clear();
  open_labels_.clear();
  handler_patch_ = 0;
}
// --- stack-map frames

int CodeMapFamily::FrameIndex(uint32_t pc) const {
  auto at = std::lower_bound(t.frame_pcs_.begin(), t.frame_pcs_.end(), pc);
  if (at == t.frame_pcs_.end() || *at != pc) return -1;
  return static_cast<int>(at - t.frame_pcs_.begin());
}

// Reloads the local reference flags and the slot types from frame `frame`; the stack is canonical.
void Translator::EnterFrame(int frame) {
  const loader::StackMap& map = *method_->stack_map;
  size_t n = map[0];
  uint16_t locals = map[n + 1 + 2 * static_cast<size_t>(frame)];
  uint16_t stack = map[n + 2 + 2 * static_cast<size_t>(frame)];
  ClearFacts();
  // Few flags are set: clearing those alone needs no call of memset.
  for (uint8_t& is_reference : local_refs_) {
    if (is_reference) is_reference = 0;
  }
  locals_map_stale_ = true;
  if (locals != 0) {
    size_t slot = 0;
    for (uint16_t k = 1; k <= map[locals] && slot < local_refs_.size(); ++k) {
      int type = ItemType(map[locals + k]);
      if (type == kSlotReference && map[locals + k] != 5) local_refs_[slot] = 1;
      slot += IsWide(type) ? 2 : 1;
    }
  }
  stack_.TruncateTo(0);
  if (stack != 0) {
    for (uint16_t k = 1; k <= map[stack]; ++k) {
      int type = ItemType(map[stack + k]);
      if (type == 0) type = kSlotInt;
      stack_.Push(kInHome, 0, type);
      if (IsWide(type)) stack_.Push(kInHome, 0, HighOf(type));
    }
  }
  for (int i = 0; i < std::min(stack_.depth(), 2); ++i) {
    stack_[i].kind = kInScratch;
    stack_[i].value = i;
  }
}

Status Translator::BranchToFrame(Condition cond, uint32_t pc) {
  CodeMapFamily maps(*this);
  int frame = maps.FrameIndex(pc);
  if (frame < 0) return Status::Error("branch target without a frame");
  NoteWayToFrame(frame);
  uint32_t* chain = maps.FrameChain(frame);
  return emitter_.Branch(cond, false, chain);
}

// --- call-site maps

Status Translator::RecordCallSite(uint32_t return_address, int depth) {
  if (plan_.leaf) return LeafNeedsFrame();
  // The map is built in last_map_ itself: a piece switch records it again.
  std::vector<uint32_t>& words = last_map_;
  words.clear();  // keeps its storage: no fill call per call site
  auto set = [&](int bit) {
    if (bit < 0) return;
    size_t w = static_cast<size_t>(bit) / 31;
    if (words.size() <= w) words.resize(w + 1, 0);
    words[w] |= 1u << (bit % 31);
  };
  auto set_location = [&](const Location& at) {
    if (at.in_register()) {
      set(at.reg - 4);
    } else if (at.base == sp) {
      int32_t offset = at.offset - map_adjust_;
      if (offset >= 0) set(offset / 4 + 6);
    }
  };
  const MethodSource& m = *method_;
  if (depth < 0) {
    words.push_back(0);
    if (m.return_type == kSlotReference) set(depth == -1 ? 0 : 1);
  } else {
    // The locals' part changes only where a local's reference-ness does: it is kept from one
    // call site to the next.
    if (locals_map_stale_ || locals_map_adjust_ != map_adjust_) {
      words.push_back(0);
      for (size_t i = 0; i < local_refs_.size(); ++i) {
        if (local_refs_[i]) set_location(plan_.Local(static_cast<int>(i)));
      }
      if (words.size() == 1) {  // the usual map: no call to copy it
        locals_map_.clear();
        locals_map_.push_back(words[0]);
      } else {
        locals_map_ = words;
      }
      locals_map_stale_ = false;
      locals_map_adjust_ = map_adjust_;
    } else if (locals_map_.size() == 1) {
      words.push_back(locals_map_[0]);
    } else {
      words.assign(locals_map_.begin(), locals_map_.end());
    }
    if (plan_.sync) set(0);
    for (int i = 0; i < depth && i < stack_.depth(); ++i) {
      const Slot& s = stack_[i];
      if (s.type == kSlotReference && s.kind == kInHome) set_location(plan_.Slot(i));
    }
    for (size_t k = 0; k < outgoing_references_.end; ++k) {
      if (outgoing_references_.bits.test(k)) set(6 + static_cast<int>(k));
    }
    outgoing_references_.reset();
  }
  if (words.size() > 1 || words[0] >= 1024) {
    return writer_->RecordCallSiteMapWords(return_address, words.data(), static_cast<uint32_t>(words.size()));
  }
  return writer_->RecordCallSiteMap(return_address, words[0]);
}

uint32_t Translator::ContinuationEstimate() {
  uint32_t left = code_ ? static_cast<uint32_t>(code_->size()) - std::min<uint32_t>(pc_, code_->size()) : 0;
  return emitter_.PieceEstimate(left + scan_.extra_code, -1, static_cast<uint32_t>(method_ ? method_->max_stack : 0)) +
         switch_code_left_;
}

Status Translator::PieceSwitched(uint32_t piece_start, uint32_t end, uint32_t next_start) {
  pieces_.push_back({piece_start, end});
  for (size_t e = 0; e < open_range_.size(); ++e) {
    if (open_range_[e] < 0) continue;
    ranges_[static_cast<size_t>(open_range_[e])].end = end - 1;
    open_range_[e] = static_cast<int>(ranges_.size());
    ranges_.push_back({static_cast<int>(e), next_start, 0});
  }
  if (last_map_.size() > 1 || (!last_map_.empty() && last_map_[0] >= 1024)) {
    return writer_->RecordCallSiteMapWords(next_start, last_map_.data(), static_cast<uint32_t>(last_map_.size()));
  }
  return writer_->RecordCallSiteMap(next_start, last_map_.empty() ? 0 : last_map_[0]);
}

void Translator::HandlerTableLiteralPlaced(uint32_t position, uint32_t addend) {
  handler_literal_ = position;
  handler_addend_ = addend;
}

// --- exception ranges

void Translator::RangeEventsAt(uint32_t pc) {
  // The pcs come in ascending order: no handler boundary lies before the next one found.
  if (!method_->handlers) {
    next_range_event_ = UINT32_MAX;
    return;
  }
  const auto& handlers = *method_->handlers;
  uint32_t here = emitter_.position();
  next_range_event_ = UINT32_MAX;
  auto after = [this, pc](uint32_t boundary) {
    if (boundary > pc) next_range_event_ = std::min(next_range_event_, boundary);
  };
  for (size_t e = 0; e < handlers.size(); ++e) {
    after(handlers[e].start_pc);
    after(handlers[e].end_pc);
    after(handlers[e].handler_pc);
    if (handlers[e].end_pc == pc && open_range_[e] >= 0) {
      ranges_[static_cast<size_t>(open_range_[e])].end = here;
      open_range_[e] = -1;
    }
    if (handlers[e].start_pc == pc && pc < code_->size()) {
      open_range_[e] = static_cast<int>(ranges_.size());
      ranges_.push_back({static_cast<int>(e), here, 0});
    }
    if (handlers[e].handler_pc == pc) handler_address_[e] = here;
  }
}

Status Translator::EmitHandlerTable() {
  if (ranges_.empty()) return Status::Ok();
  uint32_t table = 0;
  // Rows the current piece of the list has room for.
  uint32_t room = static_cast<uint32_t>(ranges_.size());
  COMPILER_TRY(writer_->ReserveData(method_->owner, room * 16 + 4, &table));
  if (table == 0) {
    // Longer than a code page of a stored image holds: the list goes in pieces, each but the
    // last ended by the entry that leads to the next (ExceptionTableEntry).
    room = kHandlerPieceRows;
    COMPILER_TRY(writer_->ReserveData(method_->owner, kHandlerPieceBytes, &table));
    if (table == 0) return Status::CompilerOutOfMemory();
  }
  if (handler_patch_ != 0) {
    writer_->SetPatchValue(handler_patch_, table + handler_addend_);
    handler_patch_ = 0;
  } else if (handler_literal_ == 0) {
    return Status::Error();
  } else {
    COMPILER_TRY(writer_->WriteCodeAddressWord(handler_literal_, table + handler_addend_, CodeAddressKind::kUnitCode));
  }
  // The literal has its value: a page flush while the list's later pieces are placed must not
  // hand it over again.
  handler_literal_ = 0;
  handler_table_ = table;
  uint32_t at = table;
  const auto& handlers = *method_->handlers;
  for (size_t e = 0; e < handlers.size(); ++e) {
    uint32_t cls = 0;
    if (handlers[e].catch_type != 0) {
      COMPILER_TRY(env_->CatchClass(handlers[e].catch_type, &cls));
      if (cls == 0) continue;  // a class that cannot exist: nothing it catches is ever thrown
    }
    for (const Range& r : ranges_) {
      if (r.entry != static_cast<int>(e) || r.start >= r.end) continue;
      if (room == 0) {
        uint32_t next = 0;
        COMPILER_TRY(writer_->ReserveData(method_->owner, kHandlerPieceBytes, &next));
        if (next == 0) return Status::CompilerOutOfMemory();
        writer_->WriteWord(at, kHandlerListContinues);
        COMPILER_TRY(writer_->WriteCodeAddressWord(at + 4, next, CodeAddressKind::kUnitCode));
        writer_->WriteWord(at + 8, 0);
        writer_->WriteWord(at + 12, 0);
        at = next;
        room = kHandlerPieceRows;
      }
      --room;
      COMPILER_TRY(writer_->WriteCodeAddressWord(at, r.start, CodeAddressKind::kUnitCode));
      COMPILER_TRY(writer_->WriteCodeAddressWord(at + 4, r.end, CodeAddressKind::kUnitCode));
      COMPILER_TRY(writer_->WriteCodeAddressWord(at + 8, handler_address_[e], CodeAddressKind::kUnitCode));
      if (cls != 0) {
        COMPILER_TRY(writer_->WriteObjectWord(at + 12, cls));
      } else {
        writer_->WriteWord(at + 12, 0);
      }
      at += 16;
    }
  }
  writer_->WriteWord(at, 0);
  return Status::Ok();
}

}  // namespace mivo::compiler
