// Mutated images of every format: each decode ends in a result, never in a read or write outside
// its buffers (the host tree runs this under AddressSanitizer). 10^3 mutations per format; with
// MIVO_STRESS=1, 10^5.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "graphics/decode.h"
#include "graphics/tests/test_store.h"

namespace mivo::graphics {
namespace {

std::vector<uint8_t> ReadFile(const std::string& name) {
  std::ifstream in(std::string(MIVO_IMAGE_FIXTURES) + "/" + name, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int Rounds() {
  const char* stress = std::getenv("MIVO_STRESS");
  return stress != nullptr && std::string(stress) == "1" ? 100000 : 1000;
}

// PNG chunks get their CRCs fixed again in half of the runs, so that mutations reach the body.
void FixPngCrcs(std::vector<uint8_t>& d) {
  size_t pos = 8;
  while (pos + 12 <= d.size()) {
    uint32_t n = (static_cast<uint32_t>(d[pos]) << 24) | (d[pos + 1] << 16) | (d[pos + 2] << 8) | d[pos + 3];
    if (n > d.size() - pos - 12) return;
    uint32_t crc = static_cast<uint32_t>(crc32(0, d.data() + pos + 4, n + 4));
    for (int k = 0; k < 4; ++k) d[pos + 8 + n + k] = static_cast<uint8_t>(crc >> (24 - 8 * k));
    pos += 12 + n;
  }
}

void Mutate(std::mt19937& rng, std::vector<uint8_t>& d, bool png) {
  int edits = 1 + static_cast<int>(rng() % 3);
  for (int e = 0; e < edits && !d.empty(); ++e) {
    size_t at = rng() % d.size();
    switch (rng() % 6) {
      case 0: d[at] = static_cast<uint8_t>(rng()); break;
      case 1: d[at] ^= static_cast<uint8_t>(1u << (rng() % 8)); break;
      case 2: d[at] = (rng() & 1) ? 0xFF : 0x00; break;
      case 3: d.resize(at + 1); break;
      case 4: d.insert(d.begin() + static_cast<ptrdiff_t>(at), static_cast<uint8_t>(rng())); break;
      default: d.erase(d.begin() + static_cast<ptrdiff_t>(at)); break;
    }
  }
  if (png && (rng() & 1)) FixPngCrcs(d);
}

void Fuzz(const std::vector<std::string>& seeds, bool png) {
  std::mt19937 rng(19);
  std::vector<std::vector<uint8_t>> inputs;
  for (const std::string& s : seeds) {
    inputs.push_back(ReadFile(s));
    ASSERT_FALSE(inputs.back().empty()) << s;
  }
  // Mutated sizes may ask for huge images: the limit turns them into a clean refusal.
  SetImageBufferLimit(ImageBytesInUse() + (1u << 20));
  int results[5] = {};
  for (int round = 0; round < Rounds(); ++round) {
    std::vector<uint8_t> d = inputs[static_cast<size_t>(round) % inputs.size()];
    Mutate(rng, d, png);
    testing::TestStore store;
    ImageCreator creator(&store, false);
    ImageStatus s = DecodeImage(creator, d.data(), d.size());
    ++results[static_cast<int>(s)];
    if (s == ImageStatus::kOk && creator.Width() > 0 && creator.Height() > 0) {
      std::vector<int32_t> argb(static_cast<size_t>(creator.Width()) * creator.Height());
      ASSERT_EQ(GetRgb(store.View(), argb.data(), static_cast<int32_t>(argb.size()), 0, creator.Width(), 0, 0,
                       creator.Width(), creator.Height()),
                DrawStatus::kDone);
    }
  }
  SetImageBufferLimit(0);
  // Some mutations must still decode, or the loop tests nothing beyond the first check.
  EXPECT_GT(results[0], Rounds() / 50) << "ok " << results[0] << ", gave up " << results[1] << ", malformed "
                                       << results[2] << ", too large " << results[3] << ", out of memory " << results[4];
}

TEST(DecodeFuzz, Png) {
  Fuzz({"png_grey1.png", "png_rgba16_adam7.png", "png_palette_trns_alpha.png", "png_grey8_trns.png",
        "png_palette4_adam7.png", "png_rgb16_trns.png"},
       true);
}
TEST(DecodeFuzz, Gif) {
  Fuzz({"gif_89a.gif", "gif_interlaced.gif", "gif_animated.gif", "gif_narrow_frame_transparent.gif", "gif_kwkwk.gif",
        "gif_narrow_frame_local.gif"},
       false);
}
TEST(DecodeFuzz, Wbmp) { Fuzz({"wbmp_10x2.wbmp", "wbmp_200x3.wbmp"}, false); }
TEST(DecodeFuzz, Jpeg) { Fuzz({"jpeg_baseline.jpg", "jpeg_progressive.jpg"}, false); }

}  // namespace
}  // namespace mivo::graphics
