// The writer of stored code images: the paged writer's pages and fix-up chains go into the
// deflated body batch by batch (stored_image_format.h), the patch values and the code unit's
// part into the tail.
#pragma once

#include <cstdint>
#include <vector>

#include "compiler/storedimage/image_io.h"
#include "compiler/storedimage/stored_image_format.h"
#include "compiler/storedimage/unit_tail.h"
#include "compiler/writer/paged_image_writer.h"

namespace mivo::compiler::stored {

// The code unit's contribution to the tail, asked for once the unit is laid out.
class UnitTailSource {
 public:
  virtual ~UnitTailSource() = default;
  virtual Status DescribeTail(UnitTail* tail) = 0;
};

class StoredImageWriter : public PagedImageWriter {
 public:
  // Borrows unit, tail and out; they must outlive the writer.
  StoredImageWriter(CodeUnitSink* unit, UnitTailSource* tail, SeekableOutput* out,
                    const RuntimeImageIdentity& image, uint32_t header_value = 0);

  // Writes the header; call once before anything is written through the writer.
  Status Begin();

  uint32_t pages_written() const { return pages_written_; }

 protected:
  Status WritePages(uint32_t n) override;
  Status Close() override;

 private:
  // Splits a chain at the end of the batch's `pages` oldest pages: *batch_head = the batch's
  // links in ascending order; returns the chain of the links beyond the batch (walk order).
  uint32_t SplitChain(uint32_t head, uint32_t pages, uint32_t* batch_head);
  void SplitTable(std::vector<uint32_t>& heads, uint32_t pages, bool key_is_index,
                  const std::vector<uint32_t>* keys, uint32_t key_bias);
  Status Emit(const uint8_t* bytes, size_t n);
  Status EmitWord(uint32_t v);
  static Status OutputFailed() { return Status::CompilerOutOfMemory("stored image: write failed"); }

  UnitTailSource* tail_;
  SeekableOutput* out_;
  RuntimeImageIdentity image_;
  uint32_t header_value_;
  BodyDeflater body_;
  std::vector<uint8_t> relocations_;
  std::vector<uint32_t> batch_links_;
  uint32_t pages_written_ = 0;
};

}  // namespace mivo::compiler::stored
