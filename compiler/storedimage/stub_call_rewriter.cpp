#include "compiler/storedimage/stub_call_rewriter.h"

#include <algorithm>

#include "compiler/support/little_endian.h"

namespace mivo::compiler::stored {
namespace {

constexpr uint32_t kStubLoadPc = 0xE51FF004;  // LDR pc, [pc, #-4]
constexpr uint32_t kPcBase = 15u << 16;
constexpr uint32_t kRnMask = 15u << 16;
constexpr uint32_t kLoadBit = 1u << 20;
constexpr uint32_t kUpBit = 1u << 23;

// A B or BL (not the unconditional BLX of condition 15).
bool IsBranch(uint32_t word) { return (word & 0x0E000000) == 0x0A000000 && (word >> 28) != 15; }

// Where the branch at `at` goes (wrapping like the processor's address arithmetic).
uint32_t BranchDestination(uint32_t at, uint32_t word) {
  return at + 8 + 4 * static_cast<uint32_t>(arm::SignExtend24(arm::BranchOffsetField(word)));
}

}  // namespace

void StubCallRewriter::MarkLiterals(const uint8_t* bytes, uint32_t length) {
  literal_.fill(0);
  odd_load_.fill(0);
  const uint32_t words = std::min(length / 4, kWords);
  auto mark = [&](uint32_t at, uint32_t word, uint32_t offset, uint32_t bytes_read) {
    const int64_t from = int64_t{at} + 8 + ((word & kUpBit) != 0 ? int64_t{offset} : -int64_t{offset});
    for (int64_t b = from; b < from + bytes_read; b += 4) {
      if (b >= 0 && b / 4 < words) literal_[static_cast<size_t>(b / 4)] = 1;
    }
    const int64_t last = from + bytes_read - 1;
    if (last >= 0 && last / 4 < words) literal_[static_cast<size_t>(last / 4)] = 1;
  };
  for (uint32_t i = 0; i < words; ++i) {
    const uint32_t word = GetLe32(bytes + 4 * i);
    if ((word & kRnMask) != kPcBase) continue;
    if ((word & 0x0C000000) == 0x04000000) {
      // LDR/LDRB: with an immediate offset, the literal pools' one reader.
      if ((word & 0x02000000) == 0 && (word & kLoadBit) != 0) {
        mark(4 * i, word, word & 0xFFF, 4);
      } else {
        odd_load_[i] = 1;
      }
    } else if ((word & 0x0E000090) == 0x00000090 && (word & 0x60) != 0) {
      // The halfword and doubleword transfers.
      if ((word & 0x00400000) != 0) {
        mark(4 * i, word, (word >> 4 & 0xF0) | (word & 0xF), 8);
      } else {
        odd_load_[i] = 1;
      }
    } else if ((word & 0x0E000000) == 0x08000000 || (word & 0x0E000000) == 0x0C000000) {
      odd_load_[i] = 1;  // LDM/STM and coprocessor transfers from pc: nothing the emitter makes
    }
  }
}

void StubCallRewriter::FindStubs(const uint8_t* bytes, uint32_t length, uint32_t real) {
  const uint32_t words = std::min(length / 4, kWords);
  for (uint32_t i = 1; i < words; ++i) {
    // Words nothing relocates stay as the file has them for the whole life of the unit.
    if (kinds_[i - 1] != kPlain || (kinds_[i] != kPlain && kinds_[i] != kImageAddress)) continue;
    if (GetLe32(bytes + 4 * (i - 1)) != kStubLoadPc) continue;
    const uint32_t target = GetLe32(bytes + 4 * i);
    // An odd target would switch to Thumb code through LDR pc, which a B/BL cannot do.
    if (target == 0 || target % 4 != 0) continue;
    stubs_[real + 4 * (i - 1)] = target;
  }
}

void StubCallRewriter::Aim(uint8_t* bytes, uint32_t offset, uint32_t real, uint32_t target) {
  auto stub = stubs_.find(target);
  if (stub == stubs_.end()) return;
  const uint32_t from = real + offset;
  const uint32_t destination = NearestCallTarget(routines_, from, stub->second);
  if (destination == 0) return;
  uint8_t* at = bytes + offset;
  const uint32_t word = GetLe32(at);
  PutLe(at, (word & 0xFF000000) | (arm::Branch(arm::kAl, false, from, destination) & 0x00FFFFFF), 4);
  ++rewritten_;
}

void StubCallRewriter::RewritePage(uint8_t* bytes, uint32_t length, uint32_t real,
                                   const std::vector<std::pair<uint32_t, uint32_t>>& code) {
  length = std::min(length, kBlockSize) & ~3u;
  FindStubs(bytes, length, real);
  if (stubs_.empty()) return;
  MarkLiterals(bytes, length);
  // Branches the loader encoded itself: they may reach a stub of an earlier page.
  for (uint32_t i = 0; i < length / 4; ++i) {
    const uint32_t word = GetLe32(bytes + 4 * i);
    if (kinds_[i] == kBranch && IsBranch(word)) Aim(bytes, 4 * i, real, BranchDestination(real + 4 * i, word));
  }
  // Plain branches of the methods' code: only to a stub of this page.
  for (const auto& [start, end] : code) {
    const uint32_t first = (start + 3) / 4;
    const uint32_t last = std::min(end, length) / 4;
    if (first >= last) continue;
    if (std::any_of(odd_load_.begin() + first, odd_load_.begin() + last, [](uint8_t odd) { return odd != 0; })) {
      continue;
    }
    for (uint32_t i = first; i < last; ++i) {
      const uint32_t word = GetLe32(bytes + 4 * i);
      if (kinds_[i] != kPlain || literal_[i] != 0 || !IsBranch(word)) continue;
      const int64_t destination = int64_t{4 * i} + 8 + 4 * int64_t{arm::SignExtend24(arm::BranchOffsetField(word))};
      if (destination < 0 || destination + 8 > length) continue;
      Aim(bytes, 4 * i, real, real + static_cast<uint32_t>(destination));
    }
  }
}

}  // namespace mivo::compiler::stored
