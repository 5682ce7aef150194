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

// Two pages of code that call the run-time image through far-branch stubs, as the emitter lays
// them out, with the words a stub-aware load must leave alone beside them. Calls: each site with
// the stub it goes through (0: none) and whether the load aims it past the stub.
struct StubbedCalls {
  static constexpr uint32_t kPage0 = kCodeSpaceBase;
  static constexpr uint32_t kPage1 = kCodeSpaceBase + kBlockSize;
  // Stubs of page 0 and their targets: an entry with no routine behind it, an entry whose
  // routine is in reach, an entry whose routine is out of reach, and a target out of reach.
  static constexpr uint32_t kStubs[4] = {0xE0, 0xE8, 0xF0, 0xF8};
  static constexpr uint32_t kTargets[4] = {0x3EF00100, 0x3EF00200, 0x3EF00300, 0x00001000};
  static constexpr uint32_t kRoutines[2][2] = {{0x3EF00200, 0x3EF80000}, {0x3EF00300, 0x00002000}};
  // The destinations after the load: routine, entry or unchanged (0).
  static constexpr uint32_t kAimed[4] = {0x3EF00100, 0x3EF80000, 0x3EF00300, 0};

  struct Call {
    uint32_t position;  // virtual
    uint32_t word;      // as the file holds it (a relocated call: the condition and link bits)
    uint32_t stub;      // virtual address of the stub it branches to
    bool aimed;         // a proven branch: rewritten when its stub's target is in reach
  };
  HandImage image;
  std::vector<Call> calls;

  static uint32_t Bl(uint32_t cond, bool link, uint32_t from, uint32_t to) {
    return cond << 28 | (link ? 0x0B000000u : 0x0A000000u) | (((to - from - 8) >> 2) & 0x00FFFFFF);
  }

  StubbedCalls() {
    image.page_count = 2;
    image.batches.resize(1);
    auto& b = image.batches[0];
    b.pages.assign(2, std::vector<uint8_t>(0x200, 0));
    std::vector<uint8_t>& p0 = b.pages[0];
    for (int i = 0; i < 4; ++i) {
      HandImage::PutLittle(p0, kStubs[i], 0xE51FF004);
      HandImage::PutLittle(p0, kStubs[i] + 4, kTargets[i]);
    }
    auto plain = [&](uint32_t offset, uint32_t cond, bool link, uint32_t stub, bool aimed) {
      uint32_t word = Bl(cond, link, kPage0 + offset, kPage0 + stub);
      HandImage::PutLittle(p0, offset, word);
      calls.push_back({kPage0 + offset, word, kPage0 + stub, aimed});
    };
    // Method code [0x00, 0x100): calls of every kind through each stub, and a literal.
    plain(0x00, 14, true, kStubs[0], true);
    plain(0x04, 0, true, kStubs[1], true);    // BLEQ
    plain(0x08, 14, false, kStubs[2], true);  // B (a tail call)
    plain(0x0C, 14, true, kStubs[3], true);
    HandImage::PutLittle(p0, 0x10, 0xE59F0018);  // LDR r0, [pc, #24]: reads 0x30
    plain(0x30, 14, true, kStubs[0], false);     // a constant that looks like a call
    // Outside every method: data that looks like a call.
    plain(0x100, 14, true, kStubs[0], false);
    // A method with a pc-relative load of another kind: its words stay.
    HandImage::PutLittle(p0, 0x180, 0xE79F0101);  // LDR r0, [pc, r1, LSL #2]
    plain(0x184, 14, true, kStubs[0], false);
    image.unit.code_names.Add(kPage0, kPage0 + 0x100, "A.run");
    image.unit.code_names.Add(kPage0 + 0x180, kPage0 + 0x1C0, "A.table");
    // Page 1: a call into page 0 is relocated (table 1, BL always), a plain word reaching for
    // a stub of another page is not a call of this page.
    std::vector<uint8_t>& p1 = b.pages[1];
    HandImage::PutLittle(p1, 0x00, (14u * 2 + 1) << 10 | 0x200 | kStubs[1]);
    b.tables[0].push_back({0, kPage1});
    calls.push_back({kPage1, 0xEB000000, kPage0 + kStubs[1], true});
    uint32_t far_plain = Bl(14, true, kPage1 + 4, kPage0 + kStubs[0]);
    HandImage::PutLittle(p1, 0x04, far_plain);
    calls.push_back({kPage1 + 4, far_plain, 0, false});
    image.unit.code_names.Add(kPage1, kPage1 + 0x40, "B.run");
  }
  static DirectRoutineTable Routines() { return {{kRoutines[0][0], kRoutines[0][1]}, {kRoutines[1][0], kRoutines[1][1]}}; }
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
