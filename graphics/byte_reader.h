// A bounded cursor over encoded image bytes: every read checks what is left and fails instead of
// passing the end.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mivo::graphics {

class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t length) : p_(data), left_(length) {}

  size_t Left() const { return left_; }
  const uint8_t* Here() const { return p_; }
  bool Skip(size_t n) {
    if (n > left_) return false;
    p_ += n, left_ -= n;
    return true;
  }
  bool U8(uint8_t* out) {
    if (left_ < 1) return false;
    *out = *p_++, --left_;
    return true;
  }
  bool U16Le(uint32_t* out) {
    if (left_ < 2) return false;
    *out = p_[0] | (p_[1] << 8);
    return Skip(2);
  }
  bool U32Be(uint32_t* out) {
    if (left_ < 4) return false;
    *out = (static_cast<uint32_t>(p_[0]) << 24) | (p_[1] << 16) | (p_[2] << 8) | p_[3];
    return Skip(4);
  }
  // A window of n bytes, consumed.
  bool Bytes(size_t n, const uint8_t** out) {
    if (n > left_) return false;
    *out = p_;
    return Skip(n);
  }

 private:
  const uint8_t* p_;
  size_t left_;
};

}  // namespace mivo::graphics
