/*
 * Threads code words that wait for relocation into chains kept inside the words themselves, and
 * cuts or regroups those chains. Heads belong to the callers, who must store each head returned
 * here, as Link, CutChain and BucketChain can all change it.
 */
#include "compiler/writer/code_image_writer.h"

namespace mivo::compiler {

Status CodeImageWriter::BranchTooFar() {
  return Status::CompilerOutOfMemory("Offset of branch instruction too large");
}

uint32_t CodeImageWriter::Link(uint32_t previous_head, uint32_t position, uint32_t payload) {
  // With the previous head at 0x40000010 and position 0x40000030 the distance is -32, stored as
  // 0xFFF00000 plus payload; NextInChain shifts it back with its sign.
  uint32_t distance = previous_head == 0 ? 0 : previous_head - position;
  WriteWord(position, distance << 15 | (payload & kChainPayloadMask));
  return position;
}

uint32_t CodeImageWriter::NextInChain(uint32_t position) {
  int32_t distance = static_cast<int32_t>(ReadWord(position)) >> 15;
  return distance == 0 ? 0 : position + static_cast<uint32_t>(distance);
}

void CodeImageWriter::Relink(uint32_t position, uint32_t next) {
  uint32_t payload = ReadWord(position) & kChainPayloadMask;
  Link(next, position, payload);
}

uint32_t CodeImageWriter::CutChain(uint32_t head, uint32_t limit) {
  while (head != 0 && head >= limit) head = NextInChain(head);
  if (head == 0) return 0;
  uint32_t kept = head;
  uint32_t next = NextInChain(kept);
  while (next != 0) {
    if (next >= limit) {
      while (next != 0 && next >= limit) next = NextInChain(next);
      Relink(kept, next);
      if (next == 0) break;
    }
    kept = next;
    next = NextInChain(kept);
  }
  return head;
}

uint32_t CodeImageWriter::BucketChain(uint32_t head, uint32_t page_count) {
  page_heads_.assign(page_count, 0);
  page_tails_.assign(page_count, 0);
  uint32_t outside = 0;
  for (uint32_t word = head; word != 0;) {
    // Read next first, because Relink overwrites the link.
    uint32_t next = NextInChain(word);
    // A word below the oldest block wraps to a huge page number and so lands in the outside chain.
    uint32_t page = (word >> kBlockShift) - oldest_block_;
    if (page < page_count) {
      // Words are prepended, so the first one met on a page stays its tail, which later joins the
      // next non-empty page.
      if (page_heads_[page] == 0) page_tails_[page] = word;
      Relink(word, page_heads_[page]);
      page_heads_[page] = word;
    } else {
      Relink(word, outside);
      outside = word;
    }
    word = next;
  }
  merged_head_ = 0;
  uint32_t last_tail = 0;
  for (uint32_t page = 0; page < page_count; ++page) {
    if (page_heads_[page] == 0) continue;
    if (last_tail == 0) {
      merged_head_ = page_heads_[page];
    } else {
      Relink(last_tail, page_heads_[page]);
    }
    last_tail = page_tails_[page];
  }
  return outside;
}

}  // namespace mivo::compiler
