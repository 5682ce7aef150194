// Bounded reader over the bytes of one class file.
//
// Reading past the end never faults: it yields zero bytes and drives `remaining` negative, which
// the end-of-file check (remaining must be exactly 0) and the attribute-length checks report.
// Positions and counts are 64-bit so that no u4 length can overflow them.
#pragma once

#include <cstdint>
#include <cstring>

namespace mivo::loader {

class ClassFileReader {
 public:
  // Borrows data; it must outlive the reader.
  ClassFileReader(const uint8_t* data, size_t length) : data_(data), remaining_(int64_t(length)) {}

  uint32_t ReadU1() {
    uint32_t b = 0;
    if (remaining_ > 0) b = data_[position_++];
    remaining_--;
    return b;
  }
  // Whole values in one step while the bytes are there; byte by byte only near the end.
  uint32_t ReadU2() {
    if (remaining_ >= 2) {
      uint32_t value = uint32_t(data_[position_]) << 8 | data_[position_ + 1];
      Advance(2);
      return value;
    }
    uint32_t hi = ReadU1();
    return hi << 8 | ReadU1();
  }
  uint32_t ReadU4() {
    if (remaining_ >= 4) {
      const uint8_t* p = data_ + position_;
      uint32_t value = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
      Advance(4);
      return value;
    }
    uint32_t hi = ReadU2();
    return hi << 16 | ReadU2();
  }
  void Skip(int64_t n) {
    remaining_ -= n;
    if (remaining_ >= 0) position_ += n;
  }
  // Copies n bytes when they are all there; otherwise copies nothing (out stays as it was).
  bool ReadFully(uint8_t* out, int64_t n) {
    remaining_ -= n;
    if (remaining_ < 0) return false;
    std::memcpy(out, data_ + position_, size_t(n));
    position_ += n;
    return true;
  }
  const uint8_t* Here() const { return data_ + position_; }
  int64_t position() const { return position_; }
  int64_t remaining() const { return remaining_; }

 private:
  void Advance(int64_t n) {
    position_ += n;
    remaining_ -= n;
  }

  const uint8_t* data_;
  int64_t position_ = 0;
  int64_t remaining_;
};

}  // namespace mivo::loader
