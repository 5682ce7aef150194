// The natives of the image-memory test program: the graphics layer's own account of image memory.
#include <cstdint>

#include "graphics/image_buffer.h"
#include "lcdui/tests/memory/native_prototypes.h"

int32_t Java_ImageMemory_imageBytes__() { return static_cast<int32_t>(mivo::graphics::ImageBytesInUse()); }
int32_t Java_ImageMemory_imageBlocks__() { return static_cast<int32_t>(mivo::graphics::LivePixelBlocks()); }
