// Raw pixel transfers: the 4-4-4 conversions, drawing under every transform against the blitter
// drawing the same pixels as an image, the alpha nibble, reading back in every format (outside
// the image: 0), and the range refusals.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/blit.h"
#include "graphics/direct_pixels.h"
#include "graphics/image_creator.h"
#include "graphics/raster.h"
#include "graphics/tests/golden.h"
#include "graphics/tests/test_store.h"

namespace mivo::graphics {
namespace {

using testing::Canvas;
using testing::TestStore;

TEST(DirectPixels, FourBitChannelsTakeTheTopBitsOfEachField) {
  EXPECT_EQ(Rgb565From444(0x0F00), 0xF000);
  EXPECT_EQ(Rgb565From444(0x00F0), 0x0780);
  EXPECT_EQ(Rgb565From444(0x000F), 0x001E);
  EXPECT_EQ(Rgb565From444(0xFFFF), 0xF79E);  // the alpha nibble is not colour
  EXPECT_EQ(Rgb444From565(0xFFFF), 0x0FFF);
  EXPECT_EQ(Rgb444From565(0x0861), 0x0000);  // the low bits of every field drop out
  for (uint16_t v = 0; v < 0x1000; ++v) ASSERT_EQ(Rgb444From565(Rgb565From444(v)), v) << v;
}

// A w x h source of distinct pixels in `format`, at `offset` with rows `scan` apart (the gaps
// hold a colour that must never be drawn), and the same pixels as an RGB565 image.
struct Source {
  std::vector<uint16_t> data;
  TestStore image;
  int32_t offset, scan;

  Source(int32_t w, int32_t h, int32_t offset, int32_t scan, int32_t format) : offset(offset), scan(scan) {
    data.assign(static_cast<size_t>(offset + scan * h), 0x0F0F);
    ImageCreator(&image, true).Allocate(w, h);
    for (int32_t v = 0; v < h; ++v) {
      for (int32_t u = 0; u < w; ++u) {
        uint16_t p = format == kFormat565 ? static_cast<uint16_t>(0x1000 * u + 0x45 * v + 0x801)
                                          : static_cast<uint16_t>(0xF000 | (u << 8) | (v << 4) | (u + v));
        data[static_cast<size_t>(offset + v * scan + u)] = p;
        PixelRow(*image.Record(), v)[u] = format == kFormat565 ? p : Rgb565From444(p);
      }
    }
  }
};

TEST(DirectPixels, EveryTransformDrawsWhatTheBlitterDraws) {
  for (int32_t format : {kFormat565, kFormat444, kFormat4444}) {
    Source src(5, 3, 2, 7, format);
    for (int32_t t = 0; t < 8; ++t) {
      // Placed across the clip's top left corner, so that the walk starts inside the source.
      Canvas want(12, 12), got(12, 12);
      GraphicsState s = want.State(0);
      s.clip_left = s.clip_top = 1;
      RenderContext a = RenderContext::For(s, &want.image), b = RenderContext::For(s, &got.image);
      BlitRegion r;
      r.x = -1, r.y = 0, r.w = 5, r.h = 3, r.transform = t;
      ASSERT_EQ(Blit(a, src.image.View(), r, true), DrawStatus::kDone);
      ASSERT_EQ(DrawPixels16(b, src.data.data(), static_cast<int32_t>(src.data.size()), src.offset, src.scan, -1, 0,
                             5, 3, t, format, true),
                DrawStatus::kDone);
      for (int32_t y = 0; y < 12; ++y) {
        for (int32_t x = 0; x < 12; ++x) {
          ASSERT_EQ(got.At(x, y), want.At(x, y)) << "format " << format << " transform " << t << " at " << x << ","
                                                 << y;
        }
      }
    }
  }
}

TEST(DirectPixels, AlphaNibbleSkipsStoresOrBlendsOnlyWithTransparency) {
  const uint16_t row[4] = {0x0F00, 0xFF00, 0x8F00, 0x1F00};  // red at alpha 0, 15, 8, 1
  const Pixel black = 0;
  const Pixel red = Rgb565From444(0x0F00);
  Canvas c(4, 2);
  RenderContext r = RenderContext::For(c.State(0), &c.image);
  FillRect(r, 0, 0, 4, 2);  // black under everything
  ASSERT_EQ(DrawPixels16(r, row, 4, 0, 4, 0, 0, 4, 1, 0, kFormat4444, true), DrawStatus::kDone);
  ASSERT_EQ(DrawPixels16(r, row, 4, 0, 4, 0, 1, 4, 1, 0, kFormat4444, false), DrawStatus::kDone);
  EXPECT_EQ(c.At(0, 0), black);
  EXPECT_EQ(c.At(1, 0), red);
  EXPECT_EQ(c.At(2, 0), Blend565(black, red, 128));  // weight 2 * 8 / 32
  EXPECT_EQ(c.At(2, 0), 0x7800);
  EXPECT_EQ(c.At(3, 0), Blend565(black, red, 16));
  for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(c.At(x, 1), red) << x;  // no transparency: all stored
}

TEST(DirectPixels, ReadBackInEveryFormatWithZeroOutsideTheImage) {
  TestStore img;
  ImageCreator(&img, true).Allocate(3, 2);
  const Pixel p = ToRgb565(0x12F0A8);
  PixelRow(*img.Record(), 1)[2] = p;
  // A 2 x 2 rectangle at (2, 1): one pixel inside, three outside.
  std::vector<uint16_t> s(6, 0xAAAA);
  ASSERT_EQ(GetPixels16(ImageView{img.Record()}, s.data(), 6, 1, 3, 2, 1, 2, 2, kFormat565), DrawStatus::kDone);
  EXPECT_EQ(s, (std::vector<uint16_t>{0xAAAA, p, 0, 0xAAAA, 0, 0}));
  ASSERT_EQ(GetPixels16(ImageView{img.Record()}, s.data(), 6, 0, 2, 2, 1, 1, 1, kFormat4444), DrawStatus::kDone);
  EXPECT_EQ(s[0], 0xF000 | Rgb444From565(p));
  ASSERT_EQ(GetPixels16(ImageView{img.Record()}, s.data(), 6, 0, 2, 2, 1, 1, 1, kFormat444), DrawStatus::kDone);
  EXPECT_EQ(s[0], Rgb444From565(p));
  std::vector<int32_t> i(2, 7);
  ASSERT_EQ(GetPixels32(ImageView{img.Record()}, i.data(), 2, 0, 1, 2, 1, 2, 1, kFormat8888), DrawStatus::kDone);
  EXPECT_EQ(i, (std::vector<int32_t>{static_cast<int32_t>(0xFF000000u | FromRgb565(p)), 0}));
  ASSERT_EQ(GetPixels32(ImageView{img.Record()}, i.data(), 2, 0, 1, 2, 1, 1, 1, kFormat888), DrawStatus::kDone);
  EXPECT_EQ(i[0], static_cast<int32_t>(FromRgb565(p)));
  ASSERT_EQ(GetPixels16(ImageView{}, s.data(), 6, 0, 1, 0, 0, 1, 1, kFormat565), DrawStatus::kDone);
  EXPECT_EQ(s[0], 0);
}

// A see-through image (a sprite drawn into a transparent mutable image) reads back with its own
// alpha: what was never drawn is alpha 0, so drawing the pixels back with transparency skips it.
TEST(DirectPixels, ReadBackKeepsTheAlphaOfASeeThroughImage) {
  TestStore img;
  ImageCreator(&img, true).Allocate(3, 1);
  ASSERT_EQ(img.NewAlpha(3), ImageStatus::kOk);
  img.Record()->flags |= kImageTransparent | kImagePartialAlpha;
  const uint8_t alphas[] = {0, 0x80, 0xFF};
  for (int32_t x = 0; x < 3; ++x) img.Alpha()[x] = alphas[x];
  const Pixel white = PixelRow(*img.Record(), 0)[0];
  std::vector<uint16_t> s(3);
  ASSERT_EQ(GetPixels16(img.View(), s.data(), 3, 0, 3, 0, 0, 3, 1, kFormat4444), DrawStatus::kDone);
  EXPECT_EQ(s, (std::vector<uint16_t>{static_cast<uint16_t>(Rgb444From565(white)),
                                      static_cast<uint16_t>(0x8000 | Rgb444From565(white)),
                                      static_cast<uint16_t>(0xF000 | Rgb444From565(white))}));
  std::vector<int32_t> i(3);
  ASSERT_EQ(GetPixels32(img.View(), i.data(), 3, 0, 3, 0, 0, 3, 1, kFormat8888), DrawStatus::kDone);
  EXPECT_EQ(static_cast<uint32_t>(i[0]) >> 24, 0u);
  EXPECT_EQ(static_cast<uint32_t>(i[1]) >> 24, 0x80u);
  EXPECT_EQ(static_cast<uint32_t>(i[2]) >> 24, 0xFFu);
  // The formats without alpha and an image keyed by colour are read as before.
  ASSERT_EQ(GetPixels32(img.View(), i.data(), 3, 0, 3, 0, 0, 1, 1, kFormat888), DrawStatus::kDone);
  EXPECT_EQ(i[0], static_cast<int32_t>(FromRgb565(white)));
  img.Record()->flags |= kImageKeyColour;
  ASSERT_EQ(GetPixels16(img.View(), s.data(), 3, 0, 3, 0, 0, 1, 1, kFormat4444), DrawStatus::kDone);
  EXPECT_EQ(s[0] >> 12, 0xF);
}

TEST(DirectPixels, Refusals) {
  std::vector<uint16_t> s(10);
  std::vector<int32_t> i(10);
  Canvas c(4, 4);
  RenderContext r = RenderContext::For(c.State(0), &c.image);
  struct Case {
    int32_t offset, scan, w, h, transform, format;
    DrawStatus want;
  };
  const Case cases[] = {
      {0, 5, 5, 2, 0, kFormat565, DrawStatus::kDone},              // exactly the array
      {1, 5, 5, 2, 0, kFormat565, DrawStatus::kIndexOutOfBounds},  // last row one past
      {0, 6, 5, 2, 0, kFormat565, DrawStatus::kIndexOutOfBounds},
      {-1, 1, 1, 1, 0, kFormat565, DrawStatus::kIndexOutOfBounds},
      {0, -1, 1, 1, 0, kFormat565, DrawStatus::kIndexOutOfBounds},
      {-1, 0, 0, 5, 0, kFormat565, DrawStatus::kIndexOutOfBounds},  // sizes of 0 still check the signs
      {50, 50, 0, 5, 0, kFormat565, DrawStatus::kDone},             // ... and nothing else
      {0, 0, 10, 2147483647, 0, kFormat565, DrawStatus::kDone},     // scan 0: every row the same, read once
      {0, 1, -1, 1, 0, kFormat565, DrawStatus::kIllegalArgument},
      {0, 1, 1, 1, 8, kFormat565, DrawStatus::kIllegalArgument},
      {0, 1, 1, 1, 0, 555, DrawStatus::kIllegalArgument},
      {0, 1, 1, 1, 0, kFormat8888, DrawStatus::kIllegalArgument},
      {0, 1073741824, 1, 3, 0, kFormat565, DrawStatus::kIndexOutOfBounds},  // scan * (h - 1) past the int range
  };
  for (const Case& k : cases) {
    EXPECT_EQ(DrawPixels16(r, s.data(), 10, k.offset, k.scan, 0, 0, k.w, k.h, k.transform, k.format, false), k.want)
        << k.offset << " " << k.scan << " " << k.w << "x" << k.h << " t" << k.transform << " f" << k.format;
    if (k.transform == 0 && k.format == kFormat565) {
      EXPECT_EQ(GetPixels16(ImageView{&c.image}, s.data(), 10, k.offset, k.scan, 0, 0, k.w, k.h, k.format), k.want);
      EXPECT_EQ(GetPixels32(ImageView{&c.image}, i.data(), 10, k.offset, k.scan, 0, 0, k.w, k.h, kFormat888), k.want);
    }
  }
  EXPECT_EQ(GetPixels32(ImageView{&c.image}, i.data(), 10, 0, 1, 0, 0, 1, 1, kFormat565), DrawStatus::kIllegalArgument);
}

}  // namespace
}  // namespace mivo::graphics
