// Big-endian words of the stored image: an appending buffer and a bounded cursor over
// untrusted bytes (every read checks what is left; a short read sets the cursor's failure).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mivo::compiler::stored {

inline void PutBigEndian(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

inline uint32_t GetBigEndian(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

inline void SetBigEndian(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

class ByteCursor {
 public:
  ByteCursor(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  size_t left() const { return size_ - at_; }
  bool failed() const { return failed_; }
  // The next word, or 0 with the cursor failed when fewer than 4 bytes are left.
  uint32_t Word() {
    if (left() < 4) return Fail();
    uint32_t v = GetBigEndian(data_ + at_);
    at_ += 4;
    return v;
  }
  // A count of items of item_bytes each that must still fit in what is left.
  uint32_t Count(uint32_t item_bytes) {
    uint32_t n = Word();
    if (failed_ || uint64_t{n} * item_bytes > left()) return Fail();
    return n;
  }
  // n bytes in place (null with the cursor failed when fewer are left).
  const uint8_t* Bytes(size_t n) {
    if (left() < n) {
      Fail();
      return nullptr;
    }
    const uint8_t* p = data_ + at_;
    at_ += n;
    return p;
  }

 private:
  uint32_t Fail() {
    failed_ = true;
    at_ = size_;
    return 0;
  }
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
  bool failed_ = false;
};

}  // namespace mivo::compiler::stored
