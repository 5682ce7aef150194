// One result type for everything that makes an image (allocation, ARGB data, decoders), and the
// Java exception each result becomes at the two Java entries that decode.
#pragma once

namespace mivo::graphics {

enum class ImageStatus {
  kOk,
  kGaveUp,       // a decoder stopped quietly: the Image keeps width and height 0
  kMalformed,    // the encoded bytes are not a valid image
  kTooLarge,     // a side above its maximum, or a byte count that would overflow
  kOutOfMemory,  // over the image-memory limit, or no memory for pixels or work buffers
};

enum class JavaError { kNone, kIllegalArgument, kIoException, kOutOfMemory };

// createImage(byte[], ...) and the size checks of the other factories: bad data and refused
// sizes are IllegalArgumentException.
constexpr JavaError ErrorForBytes(ImageStatus s) {
  switch (s) {
    case ImageStatus::kOk:
    case ImageStatus::kGaveUp: return JavaError::kNone;
    case ImageStatus::kOutOfMemory: return JavaError::kOutOfMemory;
    default: return JavaError::kIllegalArgument;
  }
}

// createImage(InputStream) and createImage(String): data that does not decode is an IOException.
constexpr JavaError ErrorForStream(ImageStatus s) {
  switch (s) {
    case ImageStatus::kOk:
    case ImageStatus::kGaveUp: return JavaError::kNone;
    case ImageStatus::kOutOfMemory: return JavaError::kOutOfMemory;
    default: return JavaError::kIoException;
  }
}

}  // namespace mivo::graphics
