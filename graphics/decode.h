// Image decoding: the format is picked by the first bytes, and every decoder writes through the
// ImageCreator. Results: kOk (image made), kGaveUp (the decoder stopped quietly: the Image keeps
// width and height 0), kMalformed (the bytes are not a valid image), kTooLarge (a side the record
// cannot hold), kOutOfMemory. The Java boundary maps them with ErrorForBytes / ErrorForStream.
//
// Decoders read only [data, data + length) and keep their work buffers outside the Java heap;
// the only allocations that may collect are the creator's (pixels and alpha plane).
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/image_creator.h"

namespace mivo::graphics {

ImageStatus DecodeImage(ImageCreator& creator, const uint8_t* data, size_t length);

ImageStatus DecodePng(ImageCreator& creator, const uint8_t* data, size_t length);
ImageStatus DecodeGif(ImageCreator& creator, const uint8_t* data, size_t length);
ImageStatus DecodeWbmp(ImageCreator& creator, const uint8_t* data, size_t length);
ImageStatus DecodeJpeg(ImageCreator& creator, const uint8_t* data, size_t length);

}  // namespace mivo::graphics
