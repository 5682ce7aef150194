/*
 * Renders test cases into an in-memory image and checks its encoded PNG against a stored file. A
 * sheet draws its grid of frames on construction, then each draw call clips to one cell, so cases
 * share one canvas without painting over their neighbours. The finished image goes to the
 * comparison, which works on encoded bytes, so a change in the encoder's output also counts as a
 * difference.
 */
#include "graphics/tests/golden.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "graphics/raster.h"
#include "graphics/tests/test_png.h"

namespace mivo::graphics::testing {

::testing::AssertionResult MatchesGolden(const std::string& name, const ImageBuffer& image) {
  std::vector<uint8_t> png = EncodePng(image);
  std::string path = std::string(MIVO_GRAPHICS_GOLDENS) + "/" + name + ".png";
  const char* update = std::getenv("MIVO_UPDATE_GOLDENS");
  // Only the exact value 1 rewrites the golden; this path succeeds without comparing anything.
  if (update != nullptr && std::string(update) == "1") {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                static_cast<std::streamsize>(png.size()));
    return ::testing::AssertionSuccess() << "updated " << path;
  }
  std::ifstream in(path, std::ios::binary);
  // A missing golden reads as zero bytes, so a new sheet fails here and still leaves its actual
  // PNG. The extra parentheses keep this from parsing as a function declaration.
  std::vector<uint8_t> golden((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (golden == png) return ::testing::AssertionSuccess();
  std::string actual = name + ".actual.png";
  std::ofstream(actual, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                static_cast<std::streamsize>(png.size()));
  return ::testing::AssertionFailure() << name << " differs from " << path << " (written: " << actual << ")";
}

Canvas::Canvas(int32_t w, int32_t h) {
  // A constructor cannot return the status, so a failed allocation ends the whole test process.
  if (AllocatePixels(&image, w, h, true) != ImageStatus::kOk) std::abort();
}

int32_t Canvas::CountOf(Pixel p) const {
  int32_t n = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) n += At(x, y) == p;
  }
  return n;
}

Sheet::Sheet(int32_t cols, int32_t rows, int32_t cell_size)
    : canvas(cols * cell_size, rows * cell_size), columns(cols), cell(cell_size) {
  RenderContext c = RenderContext::For(canvas.State(0xC0C0C0), &canvas.image);
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t k = 0; k < cols; ++k) DrawRect(c, k * cell, r * cell, cell - 1, cell - 1);
  }
}

void Sheet::Draw(int32_t index, uint32_t rgb, const std::function<void(RenderContext&, int32_t, int32_t)>& fn) {
  // Cells are numbered row by row from 0: with 4 columns and cell 20, index 6 gives x 40, y 20,
  // and fn receives 41, 21.
  int32_t x = (index % columns) * cell;
  int32_t y = (index / columns) * cell;
  GraphicsState g = canvas.State(rgb);
  g.clip_left = x + 1;
  g.clip_top = y + 1;
  g.clip_right = x + cell - 1;
  g.clip_bottom = y + cell - 1;
  RenderContext c = RenderContext::For(g, &canvas.image);
  fn(c, x + 1, y + 1);
}

}  // namespace mivo::graphics::testing
