// Bounded reader over the bytes of one class file.
//
// Reading past the end never faults: it yields zero bytes and drives `remaining` negative, which
// the end-of-file check (remaining must be exactly 0) and the attribute-length checks report.
// Once a read or skip has gone past the end, the position stays where it was and only
// `remaining` moves. Counts are 64-bit so that no u4 length can overflow them.
//
// The cursor is a pointer and the end a pointer: every read of the parser (some twenty a
// constant-pool entry) is one compare of two words and one increment on the 32-bit target. What
// has been asked past the end is counted apart, in `overrun_`, and only then.
#pragma once

#include <cstdint>
#include <cstring>

namespace mivo::loader {

class ClassFileReader {
 public:
  // Borrows data; it must outlive the reader.
  ClassFileReader(const uint8_t* data, size_t length) : data_(data), at_(data), end_(data + length) {}

  uint32_t ReadU1() {
    if (at_ < end_) return *at_++;
    Overrun(1);
    return 0;
  }
  // Whole values in one step while the bytes are there; byte by byte only near the end.
  uint32_t ReadU2() {
    if (end_ - at_ >= 2) {
      uint32_t value = uint32_t(at_[0]) << 8 | at_[1];
      at_ += 2;
      return value;
    }
    uint32_t hi = ReadU1();
    return hi << 8 | ReadU1();
  }
  uint32_t ReadU4() {
    if (end_ - at_ >= 4) {
      const uint8_t* p = at_;
      uint32_t value = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
      at_ += 4;
      return value;
    }
    uint32_t hi = ReadU2();
    return hi << 16 | ReadU2();
  }
  void Skip(int64_t n) {
    if (n <= end_ - at_) {
      at_ += n;
    } else {
      Overrun(n);
    }
  }
  // Copies n bytes when they are all there; otherwise copies nothing (out stays as it was).
  // Once past the end, every later copy fails, an empty one too.
  bool ReadFully(uint8_t* out, int64_t n) {
    if (n > end_ - at_ || overrun_ != 0) {
      Overrun(n);
      return false;
    }
    std::memcpy(out, at_, size_t(n));
    at_ += n;
    return true;
  }
  const uint8_t* Here() const { return at_; }
  int64_t position() const { return at_ - data_; }
  int64_t remaining() const { return int64_t(end_ - at_) - overrun_; }

 private:
  // A read or skip of n bytes that the bytes left do not hold: what was left counts as read and
  // the end moves to the position, which stays; the rest is owed.
  void Overrun(int64_t n) {
    overrun_ += n - (end_ - at_);
    end_ = at_;
  }

  const uint8_t* data_;
  const uint8_t* at_;
  const uint8_t* end_;
  int64_t overrun_ = 0;  // bytes asked past the end
};

}  // namespace mivo::loader
