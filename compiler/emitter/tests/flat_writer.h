// A writer over one flat run of words at a fixed address, for emitter tests: code pieces are
// handed out one after another, optionally cut short to force piece switches. On the target
// the address is that of an executable mapping, so the words can run where they were written.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "compiler/emitter/arm_emitter.h"
#include "compiler/writer/image_writer.h"

namespace mivo::compiler::testing {

class FlatWriter : public ImageWriter {
 public:
  // Borrows memory (size bytes at host pointer `memory`, target address `base`).
  FlatWriter(uint32_t base, uint8_t* memory, uint32_t size)
      : ImageWriter(nullptr), base_(base), memory_(memory), size_(size), next_(base) {}

  // Pieces after this many reservations get at most `bytes` (0: as asked).
  void LimitPieces(uint32_t bytes) { piece_cap_ = bytes; }
  // No piece gets more than `bytes`, whatever minimum it asks for (as pages of that size would).
  void LargestPiece(uint32_t bytes) { largest_piece_ = bytes; }
  // Reports no limit of its pieces, as the run-time image's writer, whose code runs on.
  void NoLimits() { no_limits_ = true; }
  // Runs `hook` at every reservation before it is made, as a paged writer whose ring is full
  // flushes its oldest pages (and has the waiting branches in them settled) there.
  void BeforeReserve(std::function<void()> hook) { before_reserve_ = std::move(hook); }
  // Offers the emitter code windows: the aligned blocks of `bytes` (a power of two; 0: none).
  // Branch words the writer is handed are counted, so a test sees which ones bypassed it.
  void OfferWindows(uint32_t bytes) { window_bytes_ = bytes; }
  // The code runs `delta` bytes above its unit addresses, as a writer that places the unit in
  // memory of its own does: branches are encoded between run addresses.
  void RunAt(uint32_t delta) { run_delta_ = delta; }
  uint32_t CodeWindowRunAddress(uint32_t address) override { return address + run_delta_; }

  uint8_t* CodeWindow(uint32_t address, uint32_t* start, uint32_t* end) override {
    if (window_bytes_ == 0) return nullptr;
    uint32_t block = address & ~(window_bytes_ - 1);
    uint32_t from = std::max(block, base_);
    *start = from;
    *end = std::min(block + window_bytes_, base_ + size_);
    return memory_ + (from - base_);
  }
  Status WriteOtherBranchWord(uint32_t address, uint32_t word, bool plain) override {
    branch_words.push_back(address);
    uint32_t target = address + 8 + 4 * static_cast<uint32_t>(arm::SignExtend24(word & 0xFFFFFF));
    uint32_t run_target = plain ? target : target + run_delta_;
    WriteWord(address, (word & 0xFF000000) | arm::BranchOffsetField(arm::Branch(arm::kAl, false, address + run_delta_, run_target)));
    return Status::Ok();
  }

  Status ReserveCode(uint32_t, uint32_t size, int32_t minimum, uint32_t* start) override {
    if (before_reserve_) before_reserve_();
    uint32_t give = size;
    if (piece_cap_ != 0 && give > piece_cap_) give = std::max<uint32_t>(piece_cap_, minimum < 0 ? size : minimum);
    if (largest_piece_ != 0) give = std::min(give, largest_piece_);
    *start = next_;
    limit_ = next_ + give;
    pieces.push_back(next_);
    asked.push_back(size);
    return Status::Ok();
  }
  Status ReserveData(uint32_t owner, uint32_t size, uint32_t* start) override {
    COMPILER_TRY(ReserveCode(owner, size, -1, start));
    return EndPiece(owner, *start + size);
  }
  uint32_t ReservedLimit() const override { return no_limits_ ? 0 : limit_; }
  Status EndPiece(uint32_t, uint32_t position) override {
    // Leave a gap of one word between pieces, so a missing branch between them shows.
    next_ = (position + 3) / 4 * 4 + 4;
    limit_ = 0;
    return Status::Ok();
  }
  void WriteWord(uint32_t address, uint32_t value) override { std::memcpy(At(address), &value, 4); }
  uint32_t ReadWord(uint32_t address) override {
    uint32_t v;
    std::memcpy(&v, At(address), 4);
    return v;
  }
  Status DeferCallSite(uint32_t position, uint32_t word, uint32_t state, uint32_t* new_state) override {
    deferred.push_back(position);
    *new_state = state == 0 ? NextPatchIndex() : state;
    return Status::Ok();
  }
  Status RecordCallSiteMap(uint32_t position, uint32_t map) override {
    maps.push_back(position);
    return Status::Ok();
  }

  std::vector<uint32_t> Words(uint32_t from, uint32_t to) {
    std::vector<uint32_t> out;
    for (uint32_t a = from; a < to; a += 4) out.push_back(ReadWord(a));
    return out;
  }

  std::vector<uint32_t> pieces;
  std::vector<uint32_t> asked;  // the size each reservation asked for
  std::vector<uint32_t> deferred;
  std::vector<uint32_t> maps;
  std::vector<uint32_t> branch_words;  // positions handed to WriteOtherBranchWord (this writer has no direct pages)

 private:
  uint8_t* At(uint32_t address) {
    if (address < base_ || address - base_ + 4 > size_) {
      std::fprintf(stderr, "flat writer: 0x%08x outside\n", address);
      std::abort();
    }
    return memory_ + (address - base_);
  }

  uint32_t base_;
  uint8_t* memory_;
  uint32_t size_;
  uint32_t next_;
  uint32_t limit_ = 0;
  uint32_t piece_cap_ = 0;
  uint32_t largest_piece_ = 0;
  bool no_limits_ = false;
  uint32_t window_bytes_ = 0;
  uint32_t run_delta_ = 0;
  std::function<void()> before_reserve_;
};

// Records what the emitter asks of its translator.
class RecordingClient : public EmitterClient {
 public:
  Status RecordCallSite(uint32_t return_address, int depth) override {
    call_sites.push_back({return_address, depth});
    return Status::Ok();
  }
  uint32_t ContinuationEstimate() override { return estimate; }
  Status PieceSwitched(uint32_t piece_start, uint32_t end, uint32_t next_start) override {
    switches.push_back({piece_start, end, next_start});
    return Status::Ok();
  }
  void HandlerTableLiteralPlaced(uint32_t position, uint32_t addend) override {
    handler_literal = position;
    handler_addend = addend;
  }

  struct Site {
    uint32_t address;
    int depth;
  };
  struct Switch {
    uint32_t start, end, next;
  };
  std::vector<Site> call_sites;
  std::vector<Switch> switches;
  uint32_t estimate = 256;
  uint32_t handler_literal = 0, handler_addend = 0;
};

}  // namespace mivo::compiler::testing
