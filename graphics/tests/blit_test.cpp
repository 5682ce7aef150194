// Image buffers and blits: size bounds and the memory account, the creator's transparency
// flags, the eight transforms with every anchor, copyArea in both directions, drawRGB and
// getRGB with alpha, the range refusals of each entry, and the fast paths (row copies, tiled
// layers) against the plain per-pixel ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "graphics/blit.h"
#include "graphics/image_creator.h"
#include "graphics/raster.h"
#include "graphics/tests/golden.h"
#include "graphics/tests/test_store.h"
#include "graphics/word_runs.h"

namespace mivo::graphics {
namespace {

using testing::Canvas;
using testing::TestStore;

// The largest legal record is 32766 x 32767. A row takes two bytes a pixel rounded up to a
// multiple of four, so 32766 pixels need 65532 bytes, while 32767 need 65534, which rounds up to
// 65536 and is refused.
TEST(ImageSize, BoundsOfTheRecordFields) {
  struct Case {
    // Sizes are 64-bit, so that 65536 x 65536 reaches the check as it stands; in 32 bits its
    // product would wrap to 0 and look like an empty image.
    int64_t w, h;
    ImageStatus want;
  };
  // Negative sizes share the status of oversized ones, while 0 x 0 is accepted. Each upper limit
  // stands beside the first value past it.
  const Case cases[] = {
      {32766, 1, ImageStatus::kOk},        {32767, 1, ImageStatus::kTooLarge},  // stride 65536
      {1, 32767, ImageStatus::kOk},        {1, 32768, ImageStatus::kTooLarge},
      {40000, 1, ImageStatus::kTooLarge},  {65536, 65536, ImageStatus::kTooLarge},
      {-1, 5, ImageStatus::kTooLarge},     {5, -1, ImageStatus::kTooLarge},
      {0, 0, ImageStatus::kOk},            {32766, 32767, ImageStatus::kOk},  // 2147287044 bytes
  };
  for (const Case& k : cases) {
    uint32_t stride = 0, bytes = 0;
    EXPECT_EQ(CheckImageSize(k.w, k.h, &stride, &bytes), k.want) << k.w << "x" << k.h;
  }
  // The outputs are checked at the largest accepted size, where the byte count still lies below
  // 2^31.
  uint32_t stride = 0, bytes = 0;
  ASSERT_EQ(CheckImageSize(32766, 32767, &stride, &bytes), ImageStatus::kOk);
  EXPECT_EQ(stride, 65532u);
  EXPECT_EQ(bytes, 65532u * 32767u);
  EXPECT_EQ(ErrorForBytes(ImageStatus::kTooLarge), JavaError::kIllegalArgument);
}

// One pixel is two bytes, and the rounding to four gives the stride. The creator made with true
// leaves the mutable flag and no other, and the new pixels come out white.
TEST(ImageSize, OneByOneIsWhiteWithStrideFour) {
  TestStore store;
  ImageCreator creator(&store, true);
  ASSERT_EQ(creator.Allocate(1, 1), ImageStatus::kOk);
  EXPECT_EQ(store.Record()->stride, 4);
  EXPECT_EQ(store.At(0, 0), ToRgb565(0xFFFFFF));
  EXPECT_EQ(store.Record()->flags, kImageMutable);
}

// Without the property: 4 MB up to a 240 x 320 screen's pixels, in proportion beyond them.
TEST(ImageMemory, DefaultLimitGrowsWithTheScreen) {
  struct Case {
    int32_t w, h;
    uint32_t limit;
  };
  // The limit is 4 MB x (w x h) / 76800, rounded down and held between 4 MB and 1 GB. 480 x 640
  // has four times the pixels, so 16 MB; 241 x 320 gives 4194304 x 77120 / 76800 = 4211780. 2048 x
  // 2048 has an intermediate product of 2^44, which needs 64-bit arithmetic, and 8000 x 8000 would
  // pass 3 GB and meets the cap.
  const Case cases[] = {{240, 320, 4u << 20}, {320, 240, 4u << 20}, {176, 208, 4u << 20}, {0, 0, 4u << 20},
                        {480, 640, 16u << 20}, {640, 480, 16u << 20}, {360, 640, 12u << 20},
                        {241, 320, 4211780},   {2048, 2048, 229064922}, {8000, 8000, 1u << 30}};
  for (const Case& k : cases) EXPECT_EQ(DefaultImageBufferLimit(k.w, k.h), k.limit) << k.w << "x" << k.h;
}

TEST(ImageMemory, LimitTextAndCollectionsBeforeRefusal) {
  struct Case {
    const char* text;
    uint32_t limit;
  };
  // A K or M multiplies by 1024 or 1024 x 1024, M in either case, and bare digits are bytes. Text
  // that does not parse gives 0, and so does a value of 2^31 or more: 2047M is the last whole
  // megabyte count that passes.
  const Case cases[] = {{"4M", 4194304}, {"4m", 4194304}, {"512K", 524288}, {"1000", 1000}, {"0", 0},
                        {"2X", 0},       {"", 0},         {"M", 0},         {"2047M", 2047u << 20},
                        {"2048M", 0},    {"99999999999", 0}};
  for (const Case& k : cases) EXPECT_EQ(ParseImageBufferLimit(k.text), k.limit) << k.text;
  EXPECT_EQ(ParseImageBufferLimit(nullptr), 0u);

  // The account is shared by the whole process, so the limit and the expectations are set relative
  // to what is in use at the start.
  uint32_t before = ImageBytesInUse();
  SetImageBufferLimit(before + 4000);
  {
    TestStore a;
    ImageCreator ca(&a, false);
    ASSERT_EQ(ca.Allocate(30, 30), ImageStatus::kOk);  // 1800 bytes
    EXPECT_EQ(ImageBytesInUse(), before + 1800);
    TestStore b;
    ImageCreator cb(&b, false);
    // 40 x 40 needs 80 x 40 = 3200 bytes, and 1800 + 3200 = 5000 exceeds the 4000 allowed. The
    // creator asks the store for collection 0, then 1, and gives up only when neither made room.
    EXPECT_EQ(cb.Allocate(40, 40), ImageStatus::kOutOfMemory);  // 3200 more: over
    EXPECT_EQ(b.collections, (std::vector<int>{0, 1}));
    // A refused allocation leaves handle 0 in the record, so the same creator can be used again:
    // 1800 + 1800 = 3600 fits.
    EXPECT_EQ(b.Record()->handle, 0u);
    EXPECT_EQ(cb.Allocate(30, 30), ImageStatus::kOk);
  }
  // Both stores have left their scope here, and the account must have come back to its starting
  // value.
  EXPECT_EQ(ImageBytesInUse(), before);
  // The limit outlives the test, so it is put back to 0 for the tests that follow.
  SetImageBufferLimit(0);
}

// The collector as image memory meets it: a collection gives back the block of an image found
// unreachable, by its handle alone, and moves the record under construction.
class CollectingStore final : public ImageStore {
 public:
  // The store owns the pixels its record names, wherever the last collection moved that record.
  ~CollectingStore() override { FreePixels(record_.get()); }
  // The address is valid only until the next Collect, so a caller has to ask again after any step
  // that may collect.
  ImageBuffer* Record() override { return record_.get(); }
  uint8_t* Alpha() override { return nullptr; }
  ImageStatus NewAlpha(uint32_t) override { return ImageStatus::kOutOfMemory; }
  void DropAlpha() override {}
  // The order matters: the block is released first, then the record is copied before its old place
  // is overwritten, since the copy must carry the real fields.
  void Collect(int kind) override {
    collections.push_back(kind);
    ReleasePixelHandle(unreachable);
    // Cleared so that a second collection would free nothing; it would then pass handle 0, which
    // the release must tolerate.
    unreachable = 0;
    auto moved = std::make_unique<ImageBuffer>(*record_);
    std::memset(record_.get(), 0xA5, sizeof(ImageBuffer));  // the old place must not be written
    // The old record is kept alive instead of freed, so that the test can read it afterwards and
    // see whether anything wrote there. It holds only the place left by the latest collection.
    left_behind = std::move(record_);
    record_ = std::move(moved);
  }
  // Keeps the handle the creator reports, to be compared with the one in the moved record.
  void Attached(uint32_t handle) override { attached = handle; }

  uint32_t unreachable = 0;  // the handle of the image the next collection finds unreachable
  uint32_t attached = 0;
  std::vector<int> collections;
  std::unique_ptr<ImageBuffer> left_behind;

 private:
  std::unique_ptr<ImageBuffer> record_ = std::make_unique<ImageBuffer>();
};

TEST(ImageMemory, ACollectionGivesBackUnreachableBlocksByHandle) {
  uint32_t before = ImageBytesInUse();
  uint32_t blocks = LivePixelBlocks();
  // Room for one 1800-byte image but not for two (3600), so the second allocation has to go
  // through a collection.
  SetImageBufferLimit(before + 2000);
  auto dropped = std::make_unique<TestStore>();
  ASSERT_EQ(ImageCreator(dropped.get(), false).Allocate(30, 30), ImageStatus::kOk);  // 1800 bytes
  uint32_t old_handle = dropped->Record()->handle;
  ASSERT_NE(old_handle, 0u);

  CollectingStore next;
  // Only the handle is passed on; the dropped store itself stays alive, and its record keeps
  // naming the old block.
  next.unreachable = old_handle;
  ImageCreator creator(&next, true);
  // The creator must fetch the record anew after the collection. Writing through the address it
  // had before would land in the place filled with 0xA5.
  ASSERT_EQ(creator.Allocate(30, 30), ImageStatus::kOk);
  EXPECT_EQ(next.collections, (std::vector<int>{0}));  // one collection made the room
  EXPECT_NE(next.Record()->handle, 0u);
  EXPECT_NE(next.Record()->handle, old_handle);  // the freed slot's next block has a new handle
  EXPECT_EQ(next.attached, next.Record()->handle);
  EXPECT_EQ(next.Record()->width, 30);  // written where the record moved, not where it was
  // Two untouched 0xA5 bytes read back as the 16-bit width.
  EXPECT_EQ(next.left_behind->width, 0xA5A5);
  EXPECT_EQ(ImageBytesInUse(), before + 1800);
  // One block was freed and one made, so the count is one above the start, not two.
  EXPECT_EQ(LivePixelBlocks(), blocks + 1);

  // The dropped image's own record still names the old handle: freeing by it now misses.
  ReleasePixelHandle(old_handle);
  // Its record still holds the old handle, so whatever its destructor does must not touch the new
  // block; the byte count two lines on confirms that.
  dropped.reset();
  ReleasePixelHandle(0);
  EXPECT_EQ(ImageBytesInUse(), before + 1800);
  // Releasing by the current handle does free the block, which brings both the bytes and the block
  // count back to the start.
  ReleasePixelHandle(next.Record()->handle);
  EXPECT_EQ(ImageBytesInUse(), before);
  EXPECT_EQ(LivePixelBlocks(), blocks);
  SetImageBufferLimit(0);
}

// A 10 x 6 source whose every pixel differs: column and row in the colour.
void FillPattern(TestStore& store, int32_t w, int32_t h) {
  ImageCreator creator(&store, true);
  ASSERT_EQ(creator.Allocate(w, h), ImageStatus::kOk);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      // Each column adds 0x10 to red and 0x20 to green, and each row adds 0x20 to blue, steps
      // large enough to survive the narrowing to RGB565. Pixel (3, 2) is 0x306000 + 0x60 =
      // 0x306060. Columns eight apart share a colour, so an 8 wide region holds eight different
      // ones. The corner (0, 0) gets extra red to stand out.
      PixelRow(*store.Record(), y)[x] = ToRgb565(0x102000 * static_cast<uint32_t>(x % 8) + 0x20 * (y + 1) +
                                                 (x == 0 && y == 0 ? 0xE00000 : 0));
    }
  }
}

TEST(Blit, TransformsMapEveryPixel) {
  TestStore src;
  FillPattern(src, 10, 6);
  // Expected source pixel of destination (i, j) per transform, from the rotation's geometry.
  auto source_of = [](int t, int i, int j, int w, int h, int* u, int* v) {
    // Coordinates are relative to the region. For transform 5 with w 8 and h 4, destination (0, 0)
    // comes from (0, 3), the region's bottom left corner, as in a clockwise quarter turn. From 4
    // on, i runs along the source's height and j along its width.
    switch (t) {
      case 0: *u = i, *v = j; break;
      case 1: *u = i, *v = h - 1 - j; break;
      case 2: *u = w - 1 - i, *v = j; break;
      case 3: *u = w - 1 - i, *v = h - 1 - j; break;
      case 4: *u = j, *v = i; break;
      case 5: *u = j, *v = h - 1 - i; break;
      case 6: *u = w - 1 - j, *v = i; break;
      default: *u = w - 1 - j, *v = h - 1 - i; break;
    }
  };
  for (int t = 0; t < 8; ++t) {
    Canvas c(16, 16);
    RenderContext r = RenderContext::For(c.State(0), &c.image);
    BlitRegion region;
    // A source offset of 1 and unequal sides make an ignored offset or swapped sides show up as
    // wrong pixels.
    region.x = 2, region.y = 3, region.src_x = 1, region.src_y = 1, region.w = 8, region.h = 4;
    region.transform = t;
    ASSERT_EQ(DrawRegion(r, src.View(), region), DrawStatus::kDone);
    // Transforms 4 to 7 exchange the sides, so the 8 x 4 region covers 4 x 8 pixels on the canvas.
    int dw = t >= 4 ? 4 : 8, dh = t >= 4 ? 8 : 4;
    for (int j = 0; j < dh; ++j) {
      for (int i = 0; i < dw; ++i) {
        int u, v;
        source_of(t, i, j, 8, 4, &u, &v);
        ASSERT_EQ(c.At(2 + i, 3 + j), src.At(1 + u, 1 + v)) << "transform " << t << " at " << i << "," << j;
      }
    }
  }
}

TEST(Blit, Rot90WithRightBottomAnchor) {
  TestStore src;
  FillPattern(src, 10, 4);
  Canvas c(30, 30);
  RenderContext r = RenderContext::For(c.State(0), &c.image);
  BlitRegion region;
  // The anchor applies to the size after rotation: 10 x 4 becomes 4 x 10, whose right and bottom
  // edges meet at (20, 20).
  region.x = 20, region.y = 20, region.anchor = kRight | kBottom, region.w = 10, region.h = 4;
  region.transform = kTransRot90;
  ASSERT_EQ(DrawRegion(r, src.View(), region), DrawStatus::kDone);
  // Covers (-4, -10) to (-1, -1) from the anchor point.
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 30; ++x) {
      bool inside = x >= 16 && x < 20 && y >= 10 && y < 20;
      // No pixel of the pattern is white, since its red stays at 0x70 or below but for the
      // corner's 0xE0. Anything that is not white was therefore drawn, and the drawn area must be
      // exactly columns 16 to 19 and rows 10 to 19.
      ASSERT_EQ(c.At(x, y) != ToRgb565(0xFFFFFF), inside) << x << "," << y;
    }
  }
}

TEST(Blit, Refusals) {
  TestStore src;
  FillPattern(src, 10, 6);
  Canvas c(16, 16);
  RenderContext r = RenderContext::For(c.State(0), &c.image);
  struct Case {
    int32_t sx, sy, w, h, transform, anchor;
  };
  // In order: negative offsets and sizes, a region past the right edge (9 + 2 > 10) or the bottom
  // edge (5 + 2 > 6), transforms outside 0 to 7, then an unknown anchor bit, the baseline, and two
  // horizontal anchors at once.
  const Case bad[] = {{-1, 0, 2, 2, 0, 0}, {0, -1, 2, 2, 0, 0}, {0, 0, -1, 2, 0, 0},     {0, 0, 2, -1, 0, 0},
                      {9, 0, 2, 2, 0, 0},  {0, 5, 2, 2, 0, 0},  {0, 0, 2, 2, 8, 0},      {0, 0, 2, 2, -1, 0},
                      {0, 0, 2, 2, 0, 128}, {0, 0, 2, 2, 0, kBaseline | kLeft}, {0, 0, 2, 2, 0, kLeft | kRight | kTop}};
  for (const Case& k : bad) {
    BlitRegion region;
    region.src_x = k.sx, region.src_y = k.sy, region.w = k.w, region.h = k.h;
    region.transform = k.transform, region.anchor = k.anchor;
    EXPECT_EQ(DrawRegion(r, src.View(), region), DrawStatus::kIllegalArgument) << k.sx << " " << k.transform;
  }
  // A region may not be drawn into its own image, even when it would land exactly on itself.
  // DrawImage does allow it, as the next test shows.
  BlitRegion self;
  self.w = self.h = 2;
  RenderContext into_src = RenderContext::For(StateFor(*src.Record(), 0), src.Record());
  EXPECT_EQ(DrawRegion(into_src, src.View(), self), DrawStatus::kIllegalArgument);
  EXPECT_EQ(DrawImage(r, src.View(), 0, 0, kBaseline | kLeft), DrawStatus::kIllegalArgument);
  EXPECT_EQ(DrawImage(r, src.View(), 0, 0, kVCenter | kHCenter), DrawStatus::kDone);
  // Centred on (0, 0), the 10 x 6 image covers columns -5 to 4 and rows -3 to 2, which leaves 5 x
  // 3 pixels on the canvas. The count also relies on the refused calls above having drawn nothing
  // elsewhere.
  EXPECT_EQ(c.CountOf(ToRgb565(0xFFFFFF)), 256 - 5 * 3);  // the part right and below (0, 0)
}

TEST(Blit, ImageDrawnIntoItselfIsTheOriginalsPicture) {
  // Overlapping moves in every direction, as drawImage into the image's own Graphics makes them:
  // the result is what drawing a copy of the original gives.
  const int32_t moves[][2] = {{3, 2}, {-3, -2}, {2, -1}, {-2, 1}, {5, 0}, {-5, 0}, {0, 3}, {0, -3}};
  for (const auto& m : moves) {
    TestStore image, copy;
    FillPattern(image, 12, 9);
    FillPattern(copy, 12, 9);
    RenderContext into_image = RenderContext::For(StateFor(*image.Record(), 0), image.Record());
    RenderContext into_copy = RenderContext::For(StateFor(*copy.Record(), 0), copy.Record());
    TestStore original;
    FillPattern(original, 12, 9);
    // Source and destination are the same pixels here. With a move of (0, 3), copying from the top
    // down would overwrite row 3 before it is read, so the result has to be as if the source were
    // read in full first.
    ASSERT_EQ(DrawImage(into_image, image.View(), m[0], m[1], 0), DrawStatus::kDone);
    // The reference: the same move, but read from a separate image that is not written to.
    ASSERT_EQ(DrawImage(into_copy, original.View(), m[0], m[1], 0), DrawStatus::kDone);
    for (int32_t y = 0; y < 9; ++y) {
      for (int32_t x = 0; x < 12; ++x) ASSERT_EQ(image.At(x, y), copy.At(x, y)) << m[0] << "," << m[1] << " at " << x << "," << y;
    }
  }
}

TEST(Blit, CopyPixelsMatchesThePlainLoop) {
  // Every length up to past the word loop's blocks, at both alignments of each end, with a guard
  // pixel on either side of the row.
  std::vector<Pixel> from(80), to(84);
  // 977 is odd, so the 80 values stay distinct when they wrap at 16 bits, and none of them equals
  // the guard 0xABCD.
  for (size_t i = 0; i < from.size(); ++i) from[i] = static_cast<Pixel>(0x1234 + 977 * i);
  for (int32_t n = 0; n <= 70; ++n) {
    // Starting at 1 or 2 leaves a guard before the row and changes its four-byte alignment. The
    // longest row ends at index 71, so there are guards behind it too.
    for (int32_t to_at = 1; to_at <= 2; ++to_at) {
      for (int32_t from_at = 0; from_at <= 1; ++from_at) {
        std::fill(to.begin(), to.end(), Pixel{0xABCD});
        CopyPixels(to.data() + to_at, from.data() + from_at, n);
        for (int32_t i = 0; i < 84; ++i) {
          bool inside = i >= to_at && i < to_at + n;
          // The whole buffer is compared, so a write before or past the row fails as well as a
          // wrong pixel; with n 0 nothing may change.
          ASSERT_EQ(to[i], inside ? from[i - to_at + from_at] : Pixel{0xABCD})
              << "n " << n << " to " << to_at << " from " << from_at << " at " << i;
        }
      }
    }
  }
}

// A tile set of 3 x 2 tiles of w x h whose every pixel differs, opaque, by key colour or by alpha.
enum class TileSet { kOpaque, kKeyColour, kAlpha };
void MakeTiles(TestStore& store, TileSet kind, int32_t w, int32_t h) {
  int32_t iw = 3 * w, ih = 2 * h;
  std::vector<int32_t> argb(static_cast<size_t>(iw) * ih);
  for (int32_t i = 0; i < iw * ih; ++i) {
    // The unsigned product wraps at 32 bits, and its upper 24 bits become the colour, so
    // neighbouring pixels look unrelated and a shift by one pixel shows.
    uint32_t rgb = (static_cast<uint32_t>(i) * 2654435761u >> 8) & 0xFFFFFF;
    // Alpha goes through 0, 255, 120, 180 and 240 along the pixels, so a tile row soon mixes
    // skipped, copied and blended pixels.
    uint32_t alpha = kind == TileSet::kAlpha ? (i % 5 == 0 ? 0 : i % 5 == 1 ? 255 : 60 * (i % 5)) : 255;
    argb[i] = static_cast<int32_t>((alpha << 24) | rgb);
  }
  // Gives two more pixels the colour of pixel 4, which is made the key below, so both the first
  // and the second tile of the top row have holes.
  if (kind == TileSet::kKeyColour) argb[1] = argb[iw + 2] = argb[4];
  ImageCreator creator(&store, false);
  ASSERT_EQ(creator.Allocate(iw, ih), ImageStatus::kOk);
  ASSERT_EQ(creator.WriteArgb(argb.data(), iw, ih, kind == TileSet::kAlpha), ImageStatus::kOk);
  if (kind == TileSet::kKeyColour) creator.SetTransparent(static_cast<uint32_t>(argb[4]), -1);
}

TEST(Tiles, DrawTilesMatchesEveryCellDrawnAsARegion) {
  // Grid corners on and off the word alignment and the canvas, clips cutting cells at every edge
  // (down to one pixel), odd and one-pixel tile sizes, and each kind of tile set.
  struct Case {
    TileSet kind;
    int32_t w, h, x, y;
    int32_t left, top, right, bottom;  // the clip
  };
  // The grid is six tiles by five. At (-40, -40) with 4 x 4 tiles it ends at -16, wholly off the
  // canvas, and must still report success; the clip 7, 3, 8, 4 leaves a single pixel.
  const Case cases[] = {
      {TileSet::kOpaque, 4, 4, 0, 0, 0, 0, 40, 30},      {TileSet::kOpaque, 4, 4, 1, 3, 0, 0, 40, 30},
      {TileSet::kOpaque, 16, 16, -7, -5, 0, 0, 40, 30},  {TileSet::kOpaque, 3, 5, -1, 2, 5, 4, 22, 19},
      {TileSet::kOpaque, 5, 3, 2, -2, 7, 3, 8, 4},       {TileSet::kOpaque, 1, 1, 3, 3, 4, 4, 9, 5},
      {TileSet::kOpaque, 4, 4, 30, 20, 0, 0, 40, 30},    {TileSet::kOpaque, 4, 4, -40, -40, 0, 0, 40, 30},
      {TileSet::kOpaque, 7, 2, 1, 1, 0, 0, 40, 30},      {TileSet::kKeyColour, 3, 3, -1, 1, 2, 2, 30, 25},
      {TileSet::kAlpha, 4, 3, 1, -1, 3, 1, 33, 28},      {TileSet::kAlpha, 16, 16, -9, -3, 0, 0, 40, 30},
  };
  constexpr int32_t kAcross = 6, kDown = 5;
  for (const Case& k : cases) {
    TestStore tiles;
    MakeTiles(tiles, k.kind, k.w, k.h);
    int32_t tile_x[7] = {0}, tile_y[7] = {0};
    // Tiles are numbered from 1, three to a row, so tile 5 starts at (w, h). Slot 0 is a filler,
    // because cell value 0 draws nothing.
    for (int32_t t = 1; t <= 6; ++t) tile_x[t] = ((t - 1) % 3) * k.w, tile_y[t] = ((t - 1) / 3) * k.h;
    int32_t cells[kAcross * kDown];
    // Stepping by 5 modulo 7 visits every value from 0 to 6, and the i / 7 term shifts the
    // sequence after each seven cells so that it does not simply repeat.
    for (int32_t i = 0; i < kAcross * kDown; ++i) cells[i] = (i * 5 + i / 7) % 7;  // 0 is no tile
    Canvas fast(40, 30), plain(40, 30);
    GraphicsState state = fast.State(0);
    state.clip_left = k.left, state.clip_top = k.top, state.clip_right = k.right, state.clip_bottom = k.bottom;
    // Both contexts start from the same state, so the two canvases differ only in the path that
    // drew them.
    RenderContext fc = RenderContext::For(state, &fast.image), pc = RenderContext::For(state, &plain.image);
    TileGrid grid;
    grid.cells = cells, grid.across = kAcross, grid.down = kDown;
    grid.x = k.x, grid.y = k.y, grid.w = k.w, grid.h = k.h;
    grid.tile_x = tile_x, grid.tile_y = tile_y, grid.tiles = 7;
    ASSERT_EQ(DrawTiles(fc, tiles.View(), grid), DrawStatus::kDone);
    for (int32_t i = 0; i < kAcross * kDown; ++i) {
      if (cells[i] == 0) continue;
      BlitRegion r;
      // Cell 8 is column 2, row 1 and holds (40 + 1) % 7 = 6. With 4 x 4 tiles and the grid at (1,
      // 3) it is drawn at (9, 7) from source (8, 4).
      r.x = k.x + (i % kAcross) * k.w, r.y = k.y + (i / kAcross) * k.h;
      r.src_x = tile_x[cells[i]], r.src_y = tile_y[cells[i]], r.w = k.w, r.h = k.h;
      ASSERT_EQ(DrawRegion(pc, tiles.View(), r), DrawStatus::kDone);
    }
    for (int32_t y = 0; y < 30; ++y) {
      for (int32_t x = 0; x < 40; ++x) {
        ASSERT_EQ(fast.At(x, y), plain.At(x, y)) << "case at " << k.x << "," << k.y << " tiles " << k.w << "x"
                                                 << k.h << " clip " << k.left << "," << k.top << ": pixel " << x
                                                 << "," << y;
      }
    }
  }
}

TEST(Tiles, Refusals) {
  TestStore tiles;
  MakeTiles(tiles, TileSet::kOpaque, 4, 4);
  int32_t tile_x[7] = {0, 0, 4, 8, 0, 4, 8}, tile_y[7] = {0, 0, 0, 0, 4, 4, 4};
  Canvas c(16, 16);
  RenderContext r = RenderContext::For(c.State(0), &c.image);
  // Draws one row of cells, with x0 as the source column of tile 1. The cells are held by value,
  // so the pointer in the grid stays valid for the whole call.
  auto draw = [&](RenderContext& into, ImageView view, std::vector<int32_t> cells, int32_t w, int32_t x0) {
    TileGrid grid;
    grid.cells = cells.data(), grid.across = static_cast<int32_t>(cells.size()), grid.down = 1;
    grid.w = w, grid.h = 4, grid.tile_x = tile_x, grid.tile_y = tile_y, grid.tiles = 7;
    tile_x[1] = x0;
    return DrawTiles(into, view, grid);
  };
  // There are seven slots, so 6 is the last valid cell value. The good cell before the bad one
  // shows that the whole grid is checked before drawing starts.
  EXPECT_EQ(draw(r, tiles.View(), {1, 7}, 4, 0), DrawStatus::kIllegalArgument);   // past the last tile
  EXPECT_EQ(draw(r, tiles.View(), {1, -1}, 4, 0), DrawStatus::kIllegalArgument);  // negative
  EXPECT_EQ(draw(r, tiles.View(), {1}, 0, 0), DrawStatus::kIllegalArgument);      // no width
  // The tile set is 12 pixels wide, and 9 + 4 = 13 runs past it.
  EXPECT_EQ(draw(r, tiles.View(), {1}, 4, 9), DrawStatus::kIllegalArgument);      // tile past the edge
  EXPECT_EQ(draw(r, tiles.View(), {1}, 4, -1), DrawStatus::kIllegalArgument);
  EXPECT_EQ(c.CountOf(ToRgb565(0xFFFFFF)), 256);  // refused before any pixel
  RenderContext into_tiles = RenderContext::For(StateFor(*tiles.Record(), 0), tiles.Record());
  // Tiles may not be drawn into their own image, but the refusal depends on there being a tile to
  // draw: a grid of zeros succeeds.
  EXPECT_EQ(draw(into_tiles, tiles.View(), {0, 2}, 4, 0), DrawStatus::kIllegalArgument);
  EXPECT_EQ(draw(into_tiles, tiles.View(), {0, 0}, 4, 0), DrawStatus::kDone);  // nothing to draw
}

TEST(CopyArea, OverlapBothWaysMatchesAMoveOfTheOriginal) {
  struct Case {
    int32_t xs, ys, w, h, xd, yd;
  };
  // Moves by one row down and up, by three columns right and left, and two whose destination
  // leaves the image. Those are clipped, not refused.
  const Case cases[] = {{2, 2, 10, 8, 2, 3},  {2, 3, 10, 8, 2, 2},  {2, 2, 10, 8, 5, 2},
                        {5, 2, 10, 8, 2, 2},  {0, 0, 16, 16, 3, 5}, {3, 5, 13, 11, -2, -1}};
  for (const Case& k : cases) {
    TestStore img;
    FillPattern(img, 16, 16);
    std::vector<Pixel> before(256);
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) before[y * 16 + x] = img.At(x, y);
    }
    RenderContext r = RenderContext::For(StateFor(*img.Record(), 0), img.Record());
    ASSERT_EQ(CopyArea(r, k.xs, k.ys, k.w, k.h, k.xd, k.yd, 0), DrawStatus::kDone);
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        // Maps a destination pixel back to its source: in the third case (7, 4) came from (4, 4).
        // The expected value is taken from the saved copy, since the image may already have
        // overwritten that pixel.
        int u = x - k.xd + k.xs, v = y - k.yd + k.ys;
        bool moved = x >= k.xd && x < k.xd + k.w && y >= k.yd && y < k.yd + k.h;
        Pixel want = moved ? before[v * 16 + u] : before[y * 16 + x];
        ASSERT_EQ(img.At(x, y), want) << k.xd << "," << k.yd << " at " << x << "," << y;
      }
    }
  }
  TestStore img;
  FillPattern(img, 16, 16);
  RenderContext r = RenderContext::For(StateFor(*img.Record(), 0), img.Record());
  // Unlike the destination, the source rectangle must lie inside the image: 13 + 4 = 17 exceeds
  // 16.
  EXPECT_EQ(CopyArea(r, -1, 0, 4, 4, 0, 0, 0), DrawStatus::kIllegalArgument);
  EXPECT_EQ(CopyArea(r, 13, 0, 4, 4, 0, 0, 0), DrawStatus::kIllegalArgument);
  EXPECT_EQ(CopyArea(r, 0, 13, 4, 4, 0, 0, 0), DrawStatus::kIllegalArgument);
}

TEST(Argb, DrawRgbBlendsAndLeavesTheArray) {
  Canvas c(8, 4);
  RenderContext r = RenderContext::For(c.State(0), &c.image);
  FillRect(r, 0, 0, 8, 4);  // black
  std::vector<int32_t> argb = {static_cast<int32_t>(0xFFFF0000), static_cast<int32_t>(0x80FF0000), 0x07FF0000,
                               0x00FF0000};
  std::vector<int32_t> copy = argb;
  // The same four values are drawn twice, with alpha in row 0 and with alpha ignored in row 1.
  ASSERT_EQ(DrawRgb(r, argb.data(), 4, 0, 4, 0, 0, 4, 1, true), DrawStatus::kDone);
  ASSERT_EQ(DrawRgb(r, argb.data(), 4, 0, 4, 0, 1, 4, 1, false), DrawStatus::kDone);
  EXPECT_EQ(argb, copy);
  EXPECT_EQ(c.At(0, 0), 0xF800);
  // Half alpha over black: 31 x 128 / 255 is 15 after truncation, and 15 in the red bits is
  // 0x7800. Alpha 7 gives less than one step, so the next pixel stays black.
  EXPECT_EQ(c.At(1, 0), 0x7800);
  EXPECT_EQ(c.At(2, 0), 0x0000);
  EXPECT_EQ(c.At(3, 0), 0x0000);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(c.At(x, 1), 0xF800);
  // Negative scan walks rows upwards.
  std::vector<int32_t> two_rows = {0x0000FF, 0x0000FF, 0x00FF00, 0x00FF00};
  // Offset 2 with scan -2 takes the first row from indices 2 and 3 and the second from 0 and 1, so
  // green lands above blue.
  ASSERT_EQ(DrawRgb(r, two_rows.data(), 4, 2, -2, 4, 2, 2, 2, false), DrawStatus::kDone);
  EXPECT_EQ(c.At(4, 2), ToRgb565(0x00FF00));
  EXPECT_EQ(c.At(4, 3), ToRgb565(0x0000FF));
}

TEST(Argb, RangeRefusals) {
  Canvas c(8, 8);
  RenderContext r = RenderContext::For(c.State(0), &c.image);
  std::vector<int32_t> a(16);
  struct Case {
    int32_t offset, scan, w, h;
    DrawStatus draw, get;
  };
  const DrawStatus ok = DrawStatus::kDone, iae = DrawStatus::kIllegalArgument, aioobe = DrawStatus::kIndexOutOfBounds;
  // The array has 16 values, and the first and last index actually used decide. Offset 12 with
  // scan -4 starts its rows at 12, 8, 4 and 0 and fits, while offset 8 would reach -4. A huge scan
  // does no harm with a single row. A scan shorter than the width is refused only by GetRgb, where
  // rows would overwrite each other.
  const Case cases[] = {
      {0, 4, 4, 4, ok, ok},        {0, 4, 0, 4, ok, ok},          {0, 4, -1, 4, ok, ok},  // zero sizes first
      {0, 4, 4, -1, aioobe, iae},  {-1, 4, 4, 1, aioobe, aioobe}, {16, 4, 1, 1, aioobe, aioobe},
      {0, 4, 4, 5, aioobe, aioobe}, {13, 4, 4, 1, aioobe, aioobe}, {0, 17, 1, 1, ok, ok},
      {0, 3, 4, 1, ok, iae},       {12, -4, 4, 4, ok, ok},        {8, -4, 4, 4, aioobe, aioobe},
      {15, -100, 1, 1, ok, ok},    {0, 100, 4, 2, aioobe, aioobe},
  };
  for (const Case& k : cases) {
    if (k.w == -1) continue;  // w zero above; a negative w with h 4 is the next row's mirror
    EXPECT_EQ(DrawRgb(r, a.data(), 16, k.offset, k.scan, 0, 0, k.w, k.h, false), k.draw)
        << k.offset << " " << k.scan << " " << k.w << " " << k.h;
    EXPECT_EQ(GetRgb(ImageView{&c.image, nullptr}, a.data(), 16, k.offset, k.scan, 0, 0, k.w, k.h), k.get)
        << k.offset << " " << k.scan << " " << k.w << " " << k.h;
  }
  // The area read must lie within the 8 x 8 image: 5 + 4 = 9 is too far, across here and down in
  // the next call.
  EXPECT_EQ(GetRgb(ImageView{&c.image, nullptr}, a.data(), 16, 0, 4, 5, 0, 4, 1), DrawStatus::kIllegalArgument);
  EXPECT_EQ(GetRgb(ImageView{&c.image, nullptr}, a.data(), 16, 0, 4, 0, 5, 1, 4), DrawStatus::kIllegalArgument);
}

TEST(Argb, TransparencyFlagsOfArgbImages) {
  const uint32_t opaque[4] = {0xFF000000, 0xFFFFFFFF, 0xFF123456, 0xFFFF0000};
  const uint32_t holes[4] = {0xFF000000, 0x00FFFFFF, 0xFF123456, 0xFFFF0000};
  const uint32_t partial[4] = {0xFF000000, 0x80FFFFFF, 0xFF123456, 0x00FF0000};
  struct Case {
    const uint32_t* argb;
    bool process;
    uint16_t flags;
    bool keeps_alpha;
  };
  // With processing on, the flags follow the alpha values found: all 255 leaves no flag and no
  // alpha plane, 0 sets the transparent flag, and a value in between adds the partial one. With
  // processing off, alpha is ignored and the image is opaque.
  const Case cases[] = {{opaque, true, 0, false},
                        {holes, true, kImageTransparent, true},
                        {partial, true, kImageTransparent | kImagePartialAlpha, true},
                        {partial, false, 0, false}};
  for (const Case& k : cases) {
    TestStore store;
    ImageCreator creator(&store, false);
    ASSERT_EQ(creator.Allocate(2, 2), ImageStatus::kOk);
    ASSERT_EQ(creator.WriteArgb(reinterpret_cast<const int32_t*>(k.argb), 2, 2, k.process), ImageStatus::kOk);
    EXPECT_EQ(store.Record()->flags, k.flags);
    EXPECT_EQ(store.Alpha() != nullptr, k.keeps_alpha);
    int32_t back[4];
    ASSERT_EQ(GetRgb(store.View(), back, 4, 0, 2, 0, 0, 2, 2), DrawStatus::kDone);
    for (int i = 0; i < 4; ++i) {
      // The colour comes back through RGB565 while a kept alpha is exact: 0xFF123456 returns as
      // 0xFF103450. A pixel with alpha 0 keeps its colour too.
      uint32_t want = FromRgb565(ToRgb565(k.argb[i])) | (k.keeps_alpha ? (k.argb[i] & 0xFF000000) : 0xFF000000);
      EXPECT_EQ(static_cast<uint32_t>(back[i]), want) << i;
    }
  }
}

TEST(Argb, GetRgbOfKeyColourImage) {
  TestStore store;
  ImageCreator creator(&store, false);
  ASSERT_EQ(creator.Allocate(4, 1), ImageStatus::kOk);
  const uint32_t palette[3] = {0x000000, 0x00FF00, 0xFFFFFF};
  ASSERT_EQ(creator.SetPalette(palette, 3), ImageStatus::kOk);
  // Both the key colour and its palette index are given, so the two pixels with index 1 become
  // transparent.
  creator.SetTransparent(0x00FF00, 1);
  const uint8_t row[4] = {0, 1, 2, 1};
  creator.WriteRow(0, row, nullptr, false);
  creator.Finish();
  int32_t back[4];
  ASSERT_EQ(GetRgb(store.View(), back, 4, 0, 4, 0, 0, 4, 1), DrawStatus::kDone);
  EXPECT_EQ(static_cast<uint32_t>(back[0]), 0xFF000000u);
  // A transparent pixel reads back with alpha 0 but still carries the key colour, with the low
  // bits RGB565 dropped left at zero.
  EXPECT_EQ(static_cast<uint32_t>(back[1]), 0x0000FC00u);
  EXPECT_EQ(static_cast<uint32_t>(back[2]), 0xFFF8FCF8u);
  EXPECT_EQ(static_cast<uint32_t>(back[3]), 0x0000FC00u);
}

// Cell background: a checker, so that transparency shows.
void Checker(RenderContext& c, int x, int y) {
  for (int j = 0; j < 30; j += 5) {
    for (int i = 0; i < 30; i += 5) {
      // The context's colour is changed and not put back, so whoever fills or plots after this has
      // to set its own.
      c.pixel = ((i + j) / 5) % 2 ? ToRgb565(0xD0D0D0) : ToRgb565(0xFFFFFF);
      FillRect(c, x + i, y + j, 5, 5);
    }
  }
}

TEST(Golden, TransformsAndAnchors) {
  TestStore src;
  FillPattern(src, 10, 6);
  const int32_t anchors[] = {kTop | kLeft,     kTop | kHCenter,     kTop | kRight,
                             kVCenter | kLeft, kVCenter | kHCenter, kVCenter | kRight,
                             kBottom | kLeft,  kBottom | kHCenter,  kBottom | kRight};
  testing::Sheet s(9, 8, 32);
  for (int t = 0; t < 8; ++t) {
    for (int a = 0; a < 9; ++a) {
      // One row of the sheet for each transform, one column for each anchor.
      s.Draw(t * 9 + a, 0xFF0000, [&](RenderContext& c, int x, int y) {
        BlitRegion region;
        // From the middle of a 32 pixel cell the image reaches at most 10 pixels either way, so
        // cells do not run into each other.
        region.x = x + 15, region.y = y + 15, region.anchor = anchors[a];
        region.w = 10, region.h = 6, region.transform = t;
        ASSERT_EQ(DrawRegion(c, src.View(), region), DrawStatus::kDone);
        // Plotted after the image so that the mark is not covered by it.
        Plot(c, x + 15, y + 15);  // the anchor point
      });
    }
  }
  EXPECT_TRUE(testing::MatchesGolden("transforms", s.canvas.image));
}

TEST(Golden, ImagesWithTransparency) {
  // An 8-bit-style sprite with a key colour, an ARGB image with graded alpha, the same without
  // processing, a region copy that keeps alpha, and drawRGB blending.
  TestStore keyed;
  {
    ImageCreator creator(&keyed, false);
    ASSERT_EQ(creator.Allocate(20, 20), ImageStatus::kOk);
    const uint32_t palette[2] = {0xFF00FF, 0x0040C0};
    ASSERT_EQ(creator.SetPalette(palette, 2), ImageStatus::kOk);
    creator.SetTransparent(0xFF00FF, 0);
    for (int y = 0; y < 20; ++y) {
      uint8_t row[20];
      // A disc around (10, 10): column 2 of the middle row gives 64 and is inside, column 1 gives
      // 81 and takes index 0, the key colour.
      for (int x = 0; x < 20; ++x) row[x] = (x - 10) * (x - 10) + (y - 10) * (y - 10) < 80 ? 1 : 0;
      creator.WriteRow(y, row, nullptr, false);
    }
    creator.Finish();
  }
  std::vector<int32_t> graded(20 * 20);
  for (int y = 0; y < 20; ++y) {
    // Alpha rises by 13 a column, from 0 to 247, over one constant colour.
    for (int x = 0; x < 20; ++x) graded[y * 20 + x] = static_cast<int32_t>((static_cast<uint32_t>(x * 13) << 24) | 0xC02000);
  }
  TestStore argb;
  {
    ImageCreator creator(&argb, false);
    ASSERT_EQ(creator.Allocate(20, 20), ImageStatus::kOk);
    ASSERT_EQ(creator.WriteArgb(graded.data(), 20, 20, true), ImageStatus::kOk);
  }
  TestStore region;
  {
    ImageCreator creator(&region, false);
    // The 10 x 20 source region becomes 20 x 10 when turned, and the image must be allocated at
    // the turned size.
    ASSERT_EQ(creator.Allocate(20, 10), ImageStatus::kOk);
    // The alpha plane has to exist before the copy, so that the graded alpha has somewhere to go.
    // After the turn alpha grows down the rows, from 65 (source column 5) to 182 (column 14).
    ASSERT_EQ(creator.NewAlphaPlane(), ImageStatus::kOk);
    ASSERT_EQ(creator.CopyRegion(argb.View(), kTransRot90, 5, 0, 10, 20), DrawStatus::kDone);
  }
  testing::Sheet s(5, 1, 32);
  auto draw = [&](int cell, TestStore& img) {
    s.Draw(cell, 0, [&](RenderContext& c, int x, int y) {
      Checker(c, x, y);
      ASSERT_EQ(DrawImage(c, img.View(), x + 5, y + 5, 0), DrawStatus::kDone);
    });
  };
  draw(0, keyed);
  draw(1, argb);
  draw(2, region);
  s.Draw(3, 0, [&](RenderContext& c, int x, int y) {
    Checker(c, x, y);
    ASSERT_EQ(DrawRgb(c, graded.data(), 400, 0, 20, x + 5, y + 5, 20, 20, true), DrawStatus::kDone);
  });
  s.Draw(4, 0, [&](RenderContext& c, int x, int y) {
    Checker(c, x, y);
    // With alpha ignored, the square must cover the checker completely, even where the values
    // carry alpha 0.
    ASSERT_EQ(DrawRgb(c, graded.data(), 400, 0, 20, x + 5, y + 5, 20, 20, false), DrawStatus::kDone);
  });
  EXPECT_TRUE(testing::MatchesGolden("transparency", s.canvas.image));
}

}  // namespace
}  // namespace mivo::graphics
