#include "compiler/codecache/code_cache.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace mivo::compiler {

CodeCacheResult CodeCache::AllocateBlocks(uint32_t n, uint32_t* addresses, uint32_t size) {
  CodeCacheTable& t = *table_;
  if (uint64_t{t.in_use_} + n > CodeCacheTable::kMaxBlocks) return CodeCacheResult::kLimit;
  std::vector<CodeCacheTable::Block>& blocks = t.blocks_;
  if (blocks.size() < t.in_use_ + n) {
    size_t length = blocks.size();
    while (length < t.in_use_ + n) length *= 2;
    blocks.resize(length);
  }
  for (uint32_t given = 0; given < n; ++given) {
    size_t slot = 0;
    while (blocks[slot].owner != 0) ++slot;  // a free slot exists: the table covers in-use + n
    CodeCacheTable::Block* target = &blocks[slot];
    if (target->array == 0 || target->size != size) {
      if (target->array != 0) {
        // Keep the other-sized array for a later request; the new one goes into the first
        // slot after it without an array, or replaces it when there is none.
        for (size_t j = slot + 1; j < blocks.size(); ++j) {
          if (blocks[j].array == 0 && blocks[j].owner == 0) {
            target = &blocks[j];
            break;
          }
        }
      }
      CodeCacheTable::Block fresh;
      if (!t.memory_->NewPinnedBytes(size, &fresh.array, &fresh.data)) return CodeCacheResult::kOutOfMemory;
      fresh.size = size;
      *target = fresh;
    }
    target->owner = id_;
    addresses[given] = target->data;
    ++t.in_use_;
  }
  return CodeCacheResult::kOk;
}

bool CodeCache::AllocatePages(uint32_t n, uint32_t* addresses) {
  std::fill(addresses, addresses + n, 0u);
  switch (AllocateBlocks(n, addresses, CodeCacheTable::kPageBytes)) {
    case CodeCacheResult::kOk:
      return true;
    case CodeCacheResult::kLimit:
      return false;
    case CodeCacheResult::kOutOfMemory:
      break;
  }
  // The pages given so far are free again; their arrays stay in the table for the next owner.
  for (CodeCacheTable::Block& b : table_->blocks_) {
    if (b.owner == id_ && std::find(addresses, addresses + n, b.data) != addresses + n) {
      b.owner = 0;
      --table_->in_use_;
    }
  }
  return false;
}

uint32_t CodeCache::AllocateBytes(uint32_t size) {
  uint32_t address = 0;
  switch (AllocateBlocks(1, &address, size)) {
    case CodeCacheResult::kOk:
      return address;
    case CodeCacheResult::kLimit:
      return 0xFFFFFFFF;
    case CodeCacheResult::kOutOfMemory:
      break;
  }
  return 0;
}

uint32_t CodeCache::PageArray(uint32_t address) const {
  for (const CodeCacheTable::Block& b : table_->blocks_) {
    if (b.array != 0 && b.data == address) return b.array;
  }
  return 0;
}

bool CodeCache::CopyIn(uint32_t address, const uint8_t* bytes, uint32_t length) {
  for (const CodeCacheTable::Block& b : table_->blocks_) {
    if (b.owner != id_ || b.size != CodeCacheTable::kPageBytes || address < b.data ||
        address - b.data >= CodeCacheTable::kPageBytes) {
      continue;
    }
    if (length > CodeCacheTable::kPageBytes - (address - b.data)) return false;
    if (length != 0) std::memcpy(table_->memory_->Bytes(address, length), bytes, length);
    return true;
  }
  return false;
}

void CodeCache::CopyPage(uint32_t address, const uint8_t* bytes) {
  if (!CopyIn(address, bytes, CodeCacheTable::kPageBytes)) {
    // The loader copies only into pages it was given by this owner.
    std::fprintf(stderr, "code cache: 0x%08x is not a page of owner %u\n", address, id_);
    std::abort();
  }
}

std::vector<std::pair<uint32_t, uint32_t>> CodeCache::Blocks() const {
  std::vector<std::pair<uint32_t, uint32_t>> owned;
  for (const CodeCacheTable::Block& b : table_->blocks_) {
    if (b.owner == id_) owned.emplace_back(b.data, b.size);
  }
  return owned;
}

void CodeCache::Release() {
  std::vector<CodeCacheTable::Block>& blocks = table_->blocks_;
  for (size_t slot = 0; slot < blocks.size(); ++slot) {
    CodeCacheTable::Block& b = blocks[slot];
    if (b.owner != id_) continue;
    b.owner = 0;
    --table_->in_use_;
    if (b.size != CodeCacheTable::kPageBytes) {
      b = {};
      continue;
    }
    // Free pages gather at the low end, where allocation looks first.
    for (size_t low = 0; low < slot; ++low) {
      if (blocks[low].array == 0) {
        blocks[low] = b;
        b = {};
        break;
      }
    }
  }
}

}  // namespace mivo::compiler
