// Decoders against the fixtures of gen_image_fixtures.py: every fixture decodes to its expected
// result, size and getRGB dump (the pixel array the script encoded, or djpeg's reading of a JPEG).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/decode.h"
#include "graphics/tests/test_store.h"

namespace mivo::graphics {
namespace {

// A file that cannot be opened gives an empty vector, not an error, so callers have to check the
// size before trusting the bytes.
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Any word other than the three tested here, a misspelt one included, counts as malformed.
// kOutOfMemory has no word, so the manifest cannot ask for it.
ImageStatus StatusOf(const std::string& word) {
  if (word == "ok") return ImageStatus::kOk;
  if (word == "gaveup") return ImageStatus::kGaveUp;
  if (word == "toolarge") return ImageStatus::kTooLarge;
  return ImageStatus::kMalformed;
}

// `file` is the input to decode, while `name` labels failures and picks the expected dump, `name`
// + ".argb".
struct Fixture {
  std::string name, file, result;
  int w = 0, h = 0;
};

// Each line becomes one fixture, its five fields split at white space, so names cannot contain
// spaces.
std::vector<Fixture> Manifest() {
  std::vector<Fixture> out;
  std::ifstream in(std::string(MIVO_IMAGE_FIXTURES) + "/manifest.txt");
  std::string line;
  while (std::getline(in, line)) {
    Fixture f;
    std::istringstream(line) >> f.name >> f.file >> f.result >> f.w >> f.h;
    out.push_back(f);
  }
  return out;
}

TEST(Decode, EveryFixtureGivesItsResultAndPixels) {
  std::vector<Fixture> fixtures = Manifest();
  // A manifest that cannot be opened yields an empty list, and without this check the loop below
  // would pass having tested nothing.
  ASSERT_GT(fixtures.size(), 80u);
  for (const Fixture& f : fixtures) {
    SCOPED_TRACE(f.name);
    std::vector<uint8_t> data = ReadFile(std::string(MIVO_IMAGE_FIXTURES) + "/" + f.file);
    ASSERT_FALSE(data.empty());
    testing::TestStore store;
    ImageCreator creator(&store, false);
    ImageStatus got = DecodeImage(creator, data.data(), data.size());
    // A failed ASSERT leaves the whole test, so the fixtures after the first wrong status or size
    // go unchecked.
    ASSERT_EQ(got, StatusOf(f.result));
    if (got != ImageStatus::kOk) continue;
    ASSERT_EQ(creator.Width(), f.w);
    ASSERT_EQ(creator.Height(), f.h);
    std::vector<uint8_t> want = ReadFile(std::string(MIVO_IMAGE_FIXTURES) + "/" + f.name + ".argb");
    // The comparison below reads want[4 * i + 3] for every pixel, so a short or absent dump has to
    // stop here.
    ASSERT_EQ(want.size(), static_cast<size_t>(f.w) * f.h * 4);
    std::vector<int32_t> argb(static_cast<size_t>(f.w) * f.h);
    // With offset 0 and a scan of f.w the rows are packed, so argb[i] is the pixel at (i % f.w, i
    // / f.w).
    ASSERT_EQ(GetRgb(store.View(), argb.data(), static_cast<int32_t>(argb.size()), 0, f.w, 0, 0, f.w, f.h),
              DrawStatus::kDone);
    // At most five wrong pixels are reported per fixture; ADD_FAILURE does not end the test, so
    // the next fixture still runs.
    int mismatches = 0;
    for (size_t i = 0; i < argb.size() && mismatches < 5; ++i) {
      // The dump holds blue, green, red, alpha: bytes 10 20 30 FF (hex) become 0xFF302010. Alpha
      // is cast before the shift because a promoted int would overflow at 0x80 and above.
      uint32_t w = want[4 * i] | (want[4 * i + 1] << 8) | (want[4 * i + 2] << 16) | (static_cast<uint32_t>(want[4 * i + 3]) << 24);
      uint32_t g = static_cast<uint32_t>(argb[i]);
      bool same = (w >> 24) == 0 ? (g >> 24) == 0 : g == w;  // transparent: the colour does not matter
      if (!same) {
        ++mismatches;
        ADD_FAILURE() << "pixel " << i % f.w << "," << i / f.w << ": got " << std::hex << g << " want " << w;
      }
    }
  }
}

TEST(Decode, FailuresMapToTheJavaEntriesExceptions) {
  // createImage(byte[]) throws IllegalArgumentException, createImage(InputStream) IOException; a
  // quiet failure leaves an empty image at both.
  EXPECT_EQ(ErrorForBytes(ImageStatus::kMalformed), JavaError::kIllegalArgument);
  EXPECT_EQ(ErrorForStream(ImageStatus::kMalformed), JavaError::kIoException);
  EXPECT_EQ(ErrorForBytes(ImageStatus::kTooLarge), JavaError::kIllegalArgument);
  EXPECT_EQ(ErrorForStream(ImageStatus::kTooLarge), JavaError::kIoException);
  EXPECT_EQ(ErrorForBytes(ImageStatus::kOutOfMemory), JavaError::kOutOfMemory);
  EXPECT_EQ(ErrorForStream(ImageStatus::kOutOfMemory), JavaError::kOutOfMemory);
  EXPECT_EQ(ErrorForBytes(ImageStatus::kGaveUp), JavaError::kNone);
  EXPECT_EQ(ErrorForStream(ImageStatus::kOk), JavaError::kNone);
}

// Flags are compared as a whole, so a surplus bit fails as well as a missing one.
TEST(Decode, PaletteTransparencyFlags) {
  struct Case {
    const char* name;
    uint16_t flags;
    bool alpha_plane;
  };
  // The keyed cases expect no alpha plane; the partial-alpha ones do.
  const Case cases[] = {{"png_palette_trns_key", kImageTransparent | kImageKeyColour, false},
                        {"png_palette_trns_alpha", kImageTransparent | kImagePartialAlpha, true},
                        {"png_rgba8", kImageTransparent | kImagePartialAlpha, true},
                        {"png_palette8", 0, false},
                        {"gif_transparent", kImageTransparent | kImageKeyColour, false}};
  for (const Case& k : cases) {
    std::string ext = std::string(k.name).substr(0, 3) == "gif" ? ".gif" : ".png";
    std::vector<uint8_t> data = ReadFile(std::string(MIVO_IMAGE_FIXTURES) + "/" + k.name + ext);
    testing::TestStore store;
    ImageCreator creator(&store, false);
    ASSERT_EQ(DecodeImage(creator, data.data(), data.size()), ImageStatus::kOk) << k.name;
    EXPECT_EQ(store.Record()->flags, k.flags) << k.name;
    EXPECT_EQ(store.Alpha() != nullptr, k.alpha_plane) << k.name;
  }
}

TEST(Decode, ImageMemoryLimitIsOutOfMemory) {
  std::vector<uint8_t> data = ReadFile(std::string(MIVO_IMAGE_FIXTURES) + "/gif_table_full_clear.gif");
  // The limit is set relative to the bytes already in use, leaving 1000 bytes of headroom whatever
  // is still allocated.
  SetImageBufferLimit(ImageBytesInUse() + 1000);
  testing::TestStore store;
  ImageCreator creator(&store, false);
  EXPECT_EQ(DecodeImage(creator, data.data(), data.size()), ImageStatus::kOutOfMemory);
  // The whole sequence has to match: 0, then 1, and no further entry.
  EXPECT_EQ(store.collections, (std::vector<int>{0, 1}));
  // The limit outlives this test. The checks above are EXPECTs, so this reset is reached even when
  // one fails.
  SetImageBufferLimit(0);
}

}  // namespace
}  // namespace mivo::graphics
