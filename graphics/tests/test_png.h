// The test side's PNG writer: an image buffer as an 8-bit RGB PNG (the colours the pixels stand
// for), so that golden sheets can be looked at with any viewer.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/image_buffer.h"

namespace mivo::graphics::testing {

std::vector<uint8_t> EncodePng(const ImageBuffer& image);

}  // namespace mivo::graphics::testing
