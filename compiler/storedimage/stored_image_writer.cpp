#include "compiler/storedimage/stored_image_writer.h"

#include <algorithm>

namespace mivo::compiler::stored {

StoredImageWriter::StoredImageWriter(CodeUnitSink* unit, UnitTailSource* tail, SeekableOutput* out,
                                     const RuntimeImageIdentity& image, uint32_t header_value)
    : PagedImageWriter(unit), tail_(tail), out_(out), image_(image), header_value_(header_value) {}

Status StoredImageWriter::Begin() {
  uint8_t header[kHeaderBytes];
  const uint32_t words[] = {kMagic, image_.identity, image_.parameter_block, header_value_,
                            kHeaderWord16, kPageSizeWord, 0};
  for (int i = 0; i < 7; ++i) SetBigEndian(header + 4 * i, words[i]);
  if (!body_.ok() || !out_->Write(header, kHeaderBytes)) return OutputFailed();
  return Status::Ok();
}

Status StoredImageWriter::Emit(const uint8_t* bytes, size_t n) {
  return body_.Write(*out_, bytes, n) ? Status::Ok() : OutputFailed();
}

Status StoredImageWriter::EmitWord(uint32_t v) {
  uint8_t b[4];
  SetBigEndian(b, v);
  return Emit(b, 4);
}

uint32_t StoredImageWriter::SplitChain(uint32_t head, uint32_t pages, uint32_t* batch_head) {
  batch_links_.clear();
  const uint32_t limit = (oldest_block() + pages) << kBlockShift;
  // One walk: the batch's links are collected, and a link beyond it is rewritten only where the
  // next one beyond it is not the one it names already (most chains keep every such word as it
  // is at every flush, and each flush walked them all).
  uint32_t kept_head = 0, kept = 0, kept_next = 0, kept_payload = 0;
  for (uint32_t link = head; link != 0;) {
    const uint32_t word = ReadWord(link);
    const int32_t distance = static_cast<int32_t>(word) >> 15;
    const uint32_t next = distance == 0 ? 0 : link + static_cast<uint32_t>(distance);
    if (link < limit) {
      batch_links_.push_back(link);
    } else {
      if (kept == 0) {
        kept_head = link;
      } else if (kept_next != link) {
        Link(link, kept, kept_payload);
      }
      kept = link;
      kept_next = next;
      kept_payload = word & kChainPayloadMask;
    }
    link = next;
  }
  if (kept != 0 && kept_next != 0) Link(0, kept, kept_payload);
  // The loader patches a page at a time and follows each chain forwards only.
  std::sort(batch_links_.begin(), batch_links_.end());
  uint32_t next = 0;
  for (size_t i = batch_links_.size(); i-- > 0;) {
    next = Link(next, batch_links_[i], ReadWord(batch_links_[i]) & kChainPayloadMask);
  }
  *batch_head = next;
  return kept_head;
}

void StoredImageWriter::SplitTable(std::vector<uint32_t>& heads, uint32_t pages, bool key_is_index,
                                   const std::vector<uint32_t>* keys, uint32_t key_bias) {
  size_t count_at = relocations_.size();
  PutBigEndian(relocations_, 0);
  uint32_t records = 0;
  for (size_t i = 0; i < heads.size(); ++i) {
    if (heads[i] == 0) continue;
    uint32_t batch_head = 0;
    heads[i] = SplitChain(heads[i], pages, &batch_head);
    if (batch_head == 0) continue;
    PutBigEndian(relocations_, key_is_index ? static_cast<uint32_t>(i) : (*keys)[i] - key_bias);
    PutBigEndian(relocations_, batch_head);
    ++records;
  }
  SetBigEndian(relocations_.data() + count_at, records);
}

Status StoredImageWriter::WritePages(uint32_t n) {
  relocations_.clear();
  SplitTable(code_heads(), n, true, nullptr, 0);
  SplitTable(patch_site_heads(), n, true, nullptr, 0);
  SplitTable(external_keyed().heads, n, false, &external_keyed().keys, 0);
  SplitTable(constant_keyed().heads, n, false, &constant_keyed().keys, kReferenceAreaBase);
  COMPILER_TRY(EmitWord(static_cast<uint32_t>(relocations_.size())));
  COMPILER_TRY(Emit(relocations_.data(), relocations_.size()));
  COMPILER_TRY(EmitWord(n));
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t slot = (ring_head() + i) & (kRingPages - 1);
    COMPILER_TRY(EmitWord(PageUsed(slot)));
    COMPILER_TRY(Emit(PageBytes(slot), PageUsed(slot)));
  }
  pages_written_ += n;
  return Status::Ok();
}

Status StoredImageWriter::Close() {
  // The pages still in the ring: up to the last one the position has entered.
  uint32_t end_block = (position() + kBlockOffsetMask) >> kBlockShift;
  uint32_t left = end_block > oldest_block() ? std::min(end_block - oldest_block(), kRingPages) : 0;
  if (left != 0) COMPILER_TRY(WritePages(left));
  if (!body_.Finish(*out_)) return OutputFailed();
  uint64_t tail_offset = out_->Position();
  if (tail_offset > UINT32_MAX) return OutputFailed();

  UnitTail unit;
  COMPILER_TRY(tail_->DescribeTail(&unit));
  std::vector<uint8_t> tail;
  PutBigEndian(tail, pages_written_);
  uint32_t patches = patch_counter_;
  PutBigEndian(tail, patches);
  for (uint32_t i = 1; i <= patches; ++i) PutBigEndian(tail, PatchTableValue(i));
  unit.Encode(tail);
  uint8_t offset_word[4];
  SetBigEndian(offset_word, static_cast<uint32_t>(tail_offset));
  if (!out_->Write(tail.data(), tail.size()) || !out_->Seek(kTailOffsetPosition) || !out_->Write(offset_word, 4) ||
      !out_->Close()) {
    return OutputFailed();
  }
  return Status::Ok();
}

}  // namespace mivo::compiler::stored
