// Golden sheets: a test draws many cases into one image and compares its PNG byte for byte with
// graphics/tests/goldens/NAME.png. With MIVO_UPDATE_GOLDENS=1 (graphics/tests/update-goldens)
// the sheet is written there instead; look at every sheet before committing it. A mismatch leaves
// NAME.actual.png in the test's working directory.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "graphics/image_buffer.h"
#include "graphics/render_context.h"

namespace mivo::graphics::testing {

::testing::AssertionResult MatchesGolden(const std::string& name, const ImageBuffer& image);

// A white canvas owning its pixels.
struct Canvas {
  ImageBuffer image{};
  Canvas(int32_t w, int32_t h);
  ~Canvas() { FreePixels(&image); }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  Pixel At(int32_t x, int32_t y) const { return PixelRow(image, y)[x]; }
  // The whole canvas, colour rgb, opaque, solid.
  GraphicsState State(uint32_t rgb) const { return StateFor(image, rgb); }
  int32_t CountOf(Pixel p) const;
};

// A sheet of cells, `columns` across, each cell x cell pixels with a 1-pixel grey frame. Cases draw
// through Draw(index, fn): fn gets a context clipped to the cell's inside and the cell's origin.
struct Sheet {
  Canvas canvas;
  int32_t columns;
  int32_t cell;
  Sheet(int32_t columns, int32_t rows, int32_t cell);
  void Draw(int32_t index, uint32_t rgb, const std::function<void(RenderContext&, int32_t, int32_t)>& fn);
};

}  // namespace mivo::graphics::testing
