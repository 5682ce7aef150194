/*
 * Picks a decoder by signature. Each length test stands before the bytes it guards, and the
 * signatures differ in their first byte, so the order of the tests does not affect the choice.
 */
#include "graphics/decode.h"

#include <cstring>

namespace mivo::graphics {

ImageStatus DecodeImage(ImageCreator& creator, const uint8_t* data, size_t length) {
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (length > 8 && std::memcmp(data, kPng, 8) == 0) return DecodePng(creator, data, length);
  if (length > 3 && std::memcmp(data, "GIF", 3) == 0) return DecodeGif(creator, data, length);
  if (length > 2 && data[0] == 0 && data[1] == 0) return DecodeWbmp(creator, data, length);
  if (length > 4 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return DecodeJpeg(creator, data, length);
  return ImageStatus::kMalformed;
}

}  // namespace mivo::graphics
