// Test doubles for stored images: a code cache over host memory that refuses writes outside
// its pages, a unit builder that records what it is given, a hand assembler for images with
// chosen (also broken) contents, and a sample compilation written through the real writer
// together with the words its pages must hold after loading.
#pragma once

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "compiler/storedimage/stored_image_loader.h"
#include "compiler/storedimage/stored_image_writer.h"

namespace mivo::compiler::stored::testing {

constexpr RuntimeImageIdentity kImage{0x1234ABCD, 0x00C00400, 0x00E00000};

// Pages lie 9216 bytes apart in descending order, so a loader that assumed contiguous pages or
// used virtual offsets would be caught.
class FakeCodeCache : public CodePageOwner {
 public:
  static constexpr uint32_t kTop = 0x3F000000;
  static constexpr uint32_t kStride = 0x2400;

  bool AllocatePages(uint32_t n, uint32_t* addresses) override {
    ++allocations;
    if (n > limit) return false;
    for (uint32_t i = 0; i < n; ++i) {
      addresses[i] = kTop - (i + 1) * kStride;
      pages[addresses[i]].assign(kBlockSize, 0xEE);
    }
    return true;
  }
  void CopyPage(uint32_t address, const uint8_t* bytes) override {
    auto it = pages.find(address);
    if (it == pages.end()) {
      std::fprintf(stderr, "copy to 0x%08x: not a page of the owner\n", address);
      std::abort();
    }
    it->second.assign(bytes, bytes + kBlockSize);
  }
  void Release() override {
    pages.clear();
    ++releases;
  }
  uint32_t Word(uint32_t real) const {
    for (const auto& [start, bytes] : pages) {
      if (real >= start && real - start + 4 <= kBlockSize) {
        const uint8_t* p = bytes.data() + (real - start);
        return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
      }
    }
    ADD_FAILURE() << "no page holds 0x" << std::hex << real;
    return 0;
  }

  std::map<uint32_t, std::vector<uint8_t>> pages;
  uint32_t limit = kMaxPages;
  int allocations = 0;
  int releases = 0;
};

class FakeUnitBuilder : public StoredUnitBuilder {
 public:
  static constexpr Areas kAreas{0x00A00000, 0x00A80000, 0x00B00000};
  static uint32_t CharacterAddress(size_t i) { return 0x00D00000 + 0x1000 * static_cast<uint32_t>(i); }

  LoadStatus Build(const UnitTail& t, ImageAddressResolver& resolver, Areas* areas) override {
    tail = t;
    for (size_t i = 0; i < t.characters.size(); ++i) {
      if (!resolver.SetPatchValue(t.characters[i].patch_index, CharacterAddress(i))) {
        return LoadStatus::Fail(LoadFailure::kUnit, "bad character record");
      }
    }
    for (uint32_t map : t.code_maps) maps.push_back(resolver.Translate(map));
    *areas = kAreas;
    return LoadStatus::Ok();
  }
  LoadStatus Activate() override {
    activated = true;
    return LoadStatus::Ok();
  }

  UnitTail tail;
  std::vector<uint32_t> maps;
  bool activated = false;
};

// Assembles an image byte by byte.
// A stored image's tail: the page count, the patch values and the code unit's part.
inline std::vector<uint8_t> EncodeTail(uint32_t pages, const std::vector<uint32_t>& patch_values,
                                       const UnitTail& unit) {
  std::vector<uint8_t> tail;
  PutBigEndian(tail, pages);
  PutBigEndian(tail, static_cast<uint32_t>(patch_values.size()));
  for (uint32_t v : patch_values) PutBigEndian(tail, v);
  unit.Encode(tail);
  return tail;
}

struct HandImage {
  struct Record {
    uint32_t value, head;
  };
  struct Batch {
    std::vector<Record> tables[kTableCount];
    std::vector<std::vector<uint8_t>> pages;
    std::vector<uint8_t> extra_relocation_bytes;
  };
  uint32_t header[6] = {kMagic, kImage.identity, kImage.parameter_block, 0, kHeaderWord16, kPageSizeWord};
  std::vector<Batch> batches;
  uint32_t page_count = 0;
  std::vector<uint32_t> patch_values;
  UnitTail unit = [] {
    UnitTail t;
    t.string_table = {0};  // the smallest intern table a loader takes: one empty bucket
    return t;
  }();

  static void PutLittle(std::vector<uint8_t>& page, uint32_t offset, uint32_t v) {
    for (int i = 0; i < 4; ++i) page[offset + i] = static_cast<uint8_t>(v >> (8 * i));
  }
  std::vector<uint8_t> Body() const {
    std::vector<uint8_t> body;
    for (const Batch& b : batches) {
      std::vector<uint8_t> block;
      for (const auto& table : b.tables) {
        PutBigEndian(block, static_cast<uint32_t>(table.size()));
        for (const Record& r : table) {
          PutBigEndian(block, r.value);
          PutBigEndian(block, r.head);
        }
      }
      block.insert(block.end(), b.extra_relocation_bytes.begin(), b.extra_relocation_bytes.end());
      PutBigEndian(body, static_cast<uint32_t>(block.size()));
      body.insert(body.end(), block.begin(), block.end());
      PutBigEndian(body, static_cast<uint32_t>(b.pages.size()));
      for (const auto& page : b.pages) {
        PutBigEndian(body, static_cast<uint32_t>(page.size()));
        body.insert(body.end(), page.begin(), page.end());
      }
    }
    return body;
  }
  std::vector<uint8_t> Tail() const { return EncodeTail(page_count, patch_values, unit); }
  std::vector<uint8_t> Bytes() const { return Assemble(header, Body(), Tail()); }

  // The file made of a header, an (uncompressed) body and a tail.
  static std::vector<uint8_t> Assemble(const uint32_t* header6, const std::vector<uint8_t>& body,
                                       const std::vector<uint8_t>& tail) {
    MemoryOutput out;
    std::vector<uint8_t> head;
    for (int i = 0; i < 6; ++i) PutBigEndian(head, header6[i]);
    PutBigEndian(head, 0);
    (void)out.Write(head.data(), head.size());
    BodyDeflater deflater;
    (void)deflater.Write(out, body.data(), body.size());
    (void)deflater.Finish(out);
    uint32_t tail_offset = static_cast<uint32_t>(out.Position());
    (void)out.Write(tail.data(), tail.size());
    std::vector<uint8_t> file = out.bytes();
    SetBigEndian(file.data() + kTailOffsetPosition, tail_offset);
    return file;
  }
};

// The inflated body of an image file.
inline std::vector<uint8_t> InflateBody(const std::vector<uint8_t>& file) {
  uint32_t tail_offset = GetBigEndian(file.data() + kTailOffsetPosition);
  z_stream z{};
  inflateInit2(&z, -15);
  std::vector<uint8_t> out(1 << 20);
  z.next_in = const_cast<uint8_t*>(file.data() + kHeaderBytes);
  z.avail_in = tail_offset - kHeaderBytes;
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  int rc = inflate(&z, Z_FINISH);
  EXPECT_EQ(rc, Z_STREAM_END);
  out.resize(z.total_out);
  inflateEnd(&z);
  return out;
}

}  // namespace mivo::compiler::stored::testing
