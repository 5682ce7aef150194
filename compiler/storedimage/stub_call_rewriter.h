// Aims the calls of a loaded stored image past its far-branch stubs, in this process's copy of
// each page (never in the file).
//
// A stored image calls the run-time image through stubs "LDR pc, [pc, #-4]; .word target":
// its pages land wherever the next process puts them, and the routines behind the link-table
// entries may move with a new executable, so the file cannot hold a direct call. Once the pages
// are placed, a B/BL whose target is such a stub does exactly what a B/BL straight to the
// stub's word does (same condition, same return address), so the loader aims it there, or at
// the routine behind the link-table entry (DirectRoutineTable), whichever is in reach from
// where the code now runs, as the in-memory road does; a call out of reach stays as it is.
//
// Only words proven to be such branches change:
// - a stub is a word LDR pc, [pc, #-4] followed by its target, an address of the run-time image
//   (the identity word covers it); neither word is relocated (the target may come from the
//   absolute table), so both stay as they are for the unit's life and a branch to the stub
//   jumps to the target whatever the words were meant to be;
// - a branch is a word the loader itself encoded as a B/BL from a relocation (a call into
//   another page), or a plain B/BL word inside a method's code on the page (the unit's code
//   names) that no pc-relative load of the page reads: the emitter reads its literal pools
//   only through LDR Rd, [pc, #+-imm], so such a word is an instruction, not a constant. A
//   method range holding another kind of pc-relative load keeps its words as they are.
// A plain branch reaches only a stub of its own page (a plain word is never relocated); a
// relocated one a stub of its page or of an earlier page of the image.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "compiler/writer/direct_routines.h"
#include "compiler/writer/image_space.h"

namespace mivo::compiler::stored {

class StubCallRewriter {
 public:
  // How the loader wrote a word of the page in hand (bits: a word written twice is neither).
  enum WordKind : uint8_t { kPlain = 0, kImageAddress = 1, kBranch = 2, kOtherWord = 4 };

  // Borrows routines (may be null: calls go to the stubs' targets themselves).
  explicit StubCallRewriter(const DirectRoutineTable* routines) : routines_(routines) {}

  // Starts a page: every word plain.
  void BeginPage() { kinds_.fill(kPlain); }
  // The loader wrote the word at page offset `offset` (below 8192, a multiple of 4).
  void Wrote(uint32_t offset, WordKind kind) { kinds_[offset / 4] |= kind; }
  // Rewrites the patched page `bytes` (its first `length` bytes hold the image's words) that
  // runs at `real`; `code` holds the page offsets [start, end) of the methods' code on it.
  void RewritePage(uint8_t* bytes, uint32_t length, uint32_t real,
                   const std::vector<std::pair<uint32_t, uint32_t>>& code);
  // Drops what the load learnt.
  void Clear() { stubs_ = {}; }

  uint32_t rewritten() const { return rewritten_; }

 private:
  static constexpr uint32_t kWords = kBlockSize / 4;

  void FindStubs(const uint8_t* bytes, uint32_t length, uint32_t real);
  // Marks the words pc-relative loads read; false where a method range holds another kind of
  // pc-relative load (untrusted_ set for it).
  void MarkLiterals(const uint8_t* bytes, uint32_t length);
  // Aims the branch at `offset` (to real address `target`) past its stub when `target` is one.
  void Aim(uint8_t* bytes, uint32_t offset, uint32_t real, uint32_t target);

  const DirectRoutineTable* routines_;
  std::array<uint8_t, kWords> kinds_{};
  std::array<uint8_t, kWords> literal_{};  // 1: read by a pc-relative load of the page
  std::array<uint8_t, kWords> odd_load_{};  // 1: a pc-relative load of another kind
  std::unordered_map<uint32_t, uint32_t> stubs_;  // a stub's real address -> its target
  uint32_t rewritten_ = 0;
};

}  // namespace mivo::compiler::stored
