// Branch encoding and fix-up chains, shared by the writers whose code needs relocation.
//
// Fix-up chain word (a code word waiting for relocation):
//   bits 15-31  signed distance in bytes from this word to the next (older) word of the same
//               chain; 0 ends the chain
//   bits 0-14   payload: a code or data address's offset inside its key block (low 9 bits for
//               512-byte blocks, low 15 bits for 32 KB regions); a branch also sets bit 9 and
//               puts condition x 2 + link bit in bits 10-14
// A chain never spans more than the page ring (64 KB), so the distance always fits.
#pragma once

#include <cstdint>
#include <vector>

#include "compiler/arm/arm_encoding.h"
#include "compiler/writer/block_image_writer.h"

namespace mivo::compiler {

constexpr uint32_t kChainPayloadMask = 0x7FFF;
constexpr uint32_t kChainBranchBit = 0x200;
constexpr uint32_t kChainKindShift = 10;

class CodeImageWriter : public BlockImageWriter {
 public:
  using BlockImageWriter::BlockImageWriter;

  // The B/BL word of `kind` from `from` to `to`; CompilerOutOfMemoryError "Offset of branch
  // instruction too large" beyond +-32 MB.
  static Status EncodeBranch(uint32_t from, uint32_t to, uint32_t kind, uint32_t* word) {
    if (!arm::BranchReaches(from, to)) return BranchTooFar();
    *word = BranchWord(from, to, kind);
    return Status::Ok();
  }
  // EncodeBranch's failure, out of line: it builds a message.
  static Status BranchTooFar();

  // Writes a chain word at position linking to previous_head (0: none); returns the new head.
  uint32_t Link(uint32_t previous_head, uint32_t position, uint32_t payload);
  // Removes every word at or above limit from the chain; returns the first kept word (0: none).
  uint32_t CutChain(uint32_t head, uint32_t limit);
  // Sorts a chain by page (relative to the ring's oldest block): words on pages 0..count-1 are
  // relinked page by page in ascending order (head in merged_head()); returns the chain of
  // the other words.
  uint32_t BucketChain(uint32_t head, uint32_t page_count);
  uint32_t merged_head() const { return merged_head_; }

  // The next (older) word of the chain after position; 0 at the end.
  uint32_t NextInChain(uint32_t position);

 private:
  // Points the chain word at position to next (0: end), keeping its payload.
  void Relink(uint32_t position, uint32_t next);

  uint32_t merged_head_ = 0;
  std::vector<uint32_t> page_heads_;
  std::vector<uint32_t> page_tails_;
};

}  // namespace mivo::compiler
