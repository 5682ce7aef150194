// Test doubles for the writers: a live heap over a byte buffer, a compilation unit that only
// records, and a paged writer that keeps the pages it writes out.
#pragma once

#include <cstring>
#include <map>
#include <vector>

#include "compiler/writer/paged_image_writer.h"

namespace mivo::compiler::testing {

// Lets writer tests run against memory and record what the writers hand over. The heap gives out
// addresses from kBase upward and maps them back to its buffer, so a test can read finished words.
// The unit and the paged writer store their calls in public members for later checks; unit_objects
// and fail_output are set by the test beforehand to steer the answers.
class FakeHeap : public LiveHeap {
 public:
  static constexpr uint32_t kBase = 0x10000000;
  explicit FakeHeap(uint32_t size = 1 << 20) : memory_(size, 0) {}

  uint8_t* Bytes(uint32_t address, uint32_t size) override {
    // The sum is 64-bit, so a large size can't wrap past the check. With the default size, 4 bytes
    // at 0x100FFFFC pass and 5 give nullptr.
    if (address < kBase || address - kBase + uint64_t{size} > memory_.size()) return nullptr;
    return memory_.data() + (address - kBase);
  }
  Status NewPinnedChunk(uint32_t size, uint32_t* data) override {
    if (next_ - kBase + uint64_t{size} > memory_.size()) return Status::CompilerOutOfMemory("heap");
    *data = next_;
    chunk_sizes.push_back(size);
    // Starts stay 32-byte aligned: a 5-byte request moves next_ by 32, while chunk_sizes keeps the
    // 5. Static areas come through here too and are recorded alike.
    next_ += (size + 31) & ~31u;
    return Status::Ok();
  }
  Status CloseChunk(uint32_t owner, uint32_t data, uint32_t used) override {
    closed.push_back({owner, data, used});
    return Status::Ok();
  }
  Status NewStaticBytes(uint32_t, uint32_t n, uint32_t* address) override { return NewPinnedChunk(n, address); }
  Status NewStaticRefs(uint32_t, uint32_t n, uint32_t* address) override { return NewPinnedChunk(4 * n, address); }
  Status RegisterCodeMap(uint32_t map) override {
    maps.push_back(map);
    return Status::Ok();
  }
  uint32_t Word(uint32_t address) {
    uint32_t v;
    // The address needs four bytes inside the heap, as a nullptr from Bytes isn't checked here.
    std::memcpy(&v, Bytes(address, 4), 4);
    return v;
  }

  struct Closed {
    uint32_t owner, data, used;
  };
  std::vector<uint32_t> chunk_sizes;
  std::vector<Closed> closed;
  std::vector<uint32_t> maps;

 private:
  std::vector<uint8_t> memory_;
  uint32_t next_ = kBase;
};

class FakeUnit : public CodeUnitSink {
 public:
  void SetDataAreaSizes(uint32_t refs, uint32_t bytes) override {
    reference_bytes = refs;
    first_byte_area_bytes = bytes;
  }
  Status RegisterClass(uint32_t cls) override {
    classes.push_back(cls);
    return Status::Ok();
  }
  Status UnitObjectIndex(uint32_t object, uint32_t* index) override {
    // An object the test didn't list gets index 0 and still an Ok status.
    auto it = unit_objects.find(object);
    *index = it == unit_objects.end() ? 0 : it->second;
    return Status::Ok();
  }
  void AddCodeMap(uint32_t address) override { maps.push_back(address); }
  Status Finish() override {
    finished = true;
    return Status::Ok();
  }

  uint32_t reference_bytes = 0, first_byte_area_bytes = 0;
  std::vector<uint32_t> classes;
  std::map<uint32_t, uint32_t> unit_objects;  // object -> patch index
  std::vector<uint32_t> maps;
  bool finished = false;
};

// A paged writer that keeps every page it writes out, by block number.
class RecordingPagedWriter : public PagedImageWriter {
 public:
  explicit RecordingPagedWriter(CodeUnitSink* unit) : PagedImageWriter(unit) {}

  Status WritePages(uint32_t n) override {
    for (uint32_t i = 0; i < n; ++i) {
      // Pages leave oldest first, and the slot wraps at the ring's end while the block number
      // keeps rising.
      uint32_t slot = (ring_head() + i) % kRingPages;
      const uint8_t* bytes = PageBytes(slot);
      // Copies just the used bytes, so later reuse of the slot can't change the record.
      written[oldest_block() + i] = std::vector<uint8_t>(bytes, bytes + PageUsed(slot));
    }
    // Even a failing write has recorded its pages by now.
    return fail_output ? Status::CompilerOutOfMemory("disk full") : Status::Ok();
  }
  Status Close() override {
    closed = true;
    return Status::Ok();
  }

  std::map<uint32_t, std::vector<uint8_t>> written;
  bool fail_output = false;
  bool closed = false;
};

}  // namespace mivo::compiler::testing
