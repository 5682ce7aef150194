// Writes a built image as one ARM assembly file: section .mivo_image (placed at kImageBase by
// the linker), the labels mivo_image_start and mivo_image_end (the end of the ImageRoot),
// the image words (8 a line, long zero runs as .space), ".word SYMBOL" where the linker fills
// in an address, "bl ROUTINE" for the arithmetic calls that go to their routine directly (the
// image's bytes there hold the BL to the routine's link-table entry), then the zero static area.
#pragma once

#include <ostream>

#include "image/image_builder.h"

namespace mivo::image {

struct AssemblyOptions {
  // Every external symbol weak, not only the natives: for test programs linked without the
  // run-time core.
  bool weak_externals = false;
};

void WriteAssembly(const BuiltImage& image, const AssemblyOptions& options, std::ostream& out);

}  // namespace mivo::image
