#include "compiler/maps/work_table.h"

#include "compiler/writer/image_writer.h"

namespace mivo::compiler {
namespace {
constexpr uint32_t kMoreWords = 0x80000000;
constexpr uint32_t kMapBits = 0x7FFFFFFF;
}  // namespace

bool WorkTable::AddWords(uint32_t position, const uint32_t* words, uint32_t count) {
  if (count == 0) return false;
  uint32_t start = pool_count_;
  EnsureCapacity(pool_, start + count, kInitialCapacity);
  for (uint32_t k = 0; k < count; ++k) {
    pool_[start + k] = static_cast<int32_t>((words[k] & kMapBits) | (k + 1 < count ? kMoreWords : 0));
  }
  // The stored map equal word for word (continuation bits included, so lengths agree too):
  // equal maps are stored once, so it is the only one, among the maps of its first word's
  // bucket. Else the new copy at `start` is kept.
  uint32_t& newest = buckets_[BucketOf(pool_word(start))];
  uint32_t found = start;
  for (uint32_t m = newest; m != 0; m = next_in_bucket_[m - 1]) {
    uint32_t k = 0;
    while (k < count && pool_[m - 1 + k] == pool_[start + k]) ++k;
    if (k == count) {
      found = m - 1;
      break;
    }
  }
  if (found == start) {
    if (start > kMaxExtensionIndex || !Fits(entry_count_ + 1, start + count)) return false;
    pool_count_ = start + count;
    if (count > longest_extension_) longest_extension_ = count;
    if (next_in_bucket_.size() <= start) next_in_bucket_.resize(pool_.size());
    next_in_bucket_[start] = newest;
    newest = start + 1;
  }
  return Add(position, found * 2 + 1);
}

Status WorkTable::Write(ImageWriter& writer, uint32_t* address) {
  if (entry_count_ == 0) {
    *address = written_address_;
    return Status::Ok();
  }
  uint32_t at = 0;
  COMPILER_TRY(writer.ReserveData(kKeepOwner, byte_size(), &at));
  if (at == 0) return Status::CompilerOutOfMemory();
  written_address_ = at;
  COMPILER_TRY(writer.WriteCodeAddressWord(at, base_position_, CodeAddressKind::kUnitCode));
  writer.WriteWord(at + 4, 0);
  writer.WriteWord(at + 8, last_position_ - base_position_ + (retired_ ? 0 : kUnretiredSlack));
  writer.WriteWord(at + 12, entry_count_);
  writer.WriteWord(at + 16, longest_extension_);
  uint32_t p = at + kHeaderWords * 4;
  for (uint32_t i = 0; i < entry_count_; ++i, p += 4) writer.WriteWord(p, entry(i));
  for (uint32_t i = 0; i < pool_count_; ++i, p += 4) writer.WriteWord(p, pool_word(i));
  *address = at;
  return Status::Ok();
}

void WorkTable::Reset() {
  entry_count_ = 0;
  pool_count_ = 0;
  base_position_ = 0;
  last_position_ = 0;
  longest_extension_ = 1;
  retired_ = false;
  buckets_.fill(0);
}

}  // namespace mivo::compiler
