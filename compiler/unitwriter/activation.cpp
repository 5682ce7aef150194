/*
 * Puts a unit's tables into the runtime one after another and then keeps the code cache that goes
 * with them. Activate makes the calls that can fail before it touches the owner it already holds,
 * so an early return leaves both owners where they were. ReleaseAtExit withdraws the code names
 * before it releases the code.
 */
#include "compiler/unitwriter/activation.h"

#include "records/object.h"

namespace mivo::compiler::unit {

int32_t NextDynamicIndex(uint32_t length) {
  // Array entry e belongs to class index ~e, so the first index after the array is ~length: 5
  // entries use -1 to -5 and the next is -6. A length of 31 gives -32, which is skipped for -33.
  int32_t next = ~static_cast<int32_t>(length);
  return next == kSkippedDynamicIndex ? next - 1 : next;
}

void TranslateCodeNames(stored::CodeNames names, const stored::ImageAddressResolver& resolver,
                        stored::CodeNames* out) {
  out->text = std::move(names.text);
  out->name_ends = std::move(names.name_ends);
  out->ranges.clear();
  for (const stored::CodeNames::Range& r : names.ranges) {
    uint32_t start = resolver.Translate(r.start);
    if (start != 0) out->ranges.push_back({start, start + (r.end - r.start), r.name});
  }
}

Status LoadingContexts::Activate(const UnitTables& unit, std::unique_ptr<CodeCache>& owner) {
  // The Class array's length fixes the next index: read it before anything is installed.
  const uint8_t* length_bytes = runtime_->Bytes(unit.class_array + kArrayLengthOffset, 4);
  uint32_t length = uint32_t{length_bytes[0]} | uint32_t{length_bytes[1]} << 8 |
                    uint32_t{length_bytes[2]} << 16 | uint32_t{length_bytes[3]} << 24;
  Status status = [&]() -> Status {
    if (owner) {
      for (const auto& [address, size] : owner->Blocks()) runtime_->FlushInstructionCache(address, size);
    }
    COMPILER_TRY(runtime_->ResizeLockTable(unit.lock_slot_count));
    COMPILER_TRY(runtime_->InstallInternTable(unit.strings));
    uint32_t context = runtime_->NextContextId();
    for (uint32_t map : unit.code_maps) COMPILER_TRY(runtime_->RegisterCodeMap(context, map));
    COMPILER_TRY(runtime_->InstallDynamicClasses(unit.class_array, NextDynamicIndex(length)));
    COMPILER_TRY(runtime_->InstallLoadingContext(context, unit.keep_alive));
    runtime_->InstallCodeNames(unit.code_names);
    context_id_ = context;
    return Status::Ok();
  }();
  COMPILER_TRY(status);
  // Reached only once every table is installed, since an error above has already returned.
  if (owner_) owner_->Release();
  owner_ = std::move(owner);
  return Status::Ok();
}

void LoadingContexts::ReleaseAtExit() {
  runtime_->InstallCodeNames({});
  if (owner_) owner_->Release();
  owner_.reset();
  context_id_ = 0;
}

}  // namespace mivo::compiler::unit
