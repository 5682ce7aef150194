// The blitter (drawImage, drawRegion and the region copy of image creation) with the eight MIDP
// transforms, copyArea inside one buffer, and the ARGB writer and reader (drawRGB, getRGB).
//
// Sources are read through an ImageView: the record and its alpha plane (one byte per pixel,
// rows of width bytes), which is consulted only when the record says it holds transparency by
// alpha. Nothing allocates; every range is checked before the first pixel is written.
#pragma once

#include <cstdint>

#include "graphics/image_buffer.h"
#include "graphics/render_context.h"

namespace mivo::graphics {

struct ImageView {
  const ImageBuffer* image = nullptr;
  const uint8_t* alpha = nullptr;  // width * height bytes, or null

  // The alpha plane when it decides transparency (flag 2 without flag 8), else null.
  const uint8_t* AlphaForDrawing() const;
};

// MIDP Sprite transform numbers.
enum Transform : int32_t {
  kTransNone = 0,
  kTransMirrorRot180 = 1,
  kTransMirror = 2,
  kTransRot180 = 3,
  kTransMirrorRot270 = 4,
  kTransRot90 = 5,
  kTransRot270 = 6,
  kTransMirrorRot90 = 7,
};

// What a drawing call refused; the natives throw the matching exception.
enum class DrawStatus {
  kDone,
  kIllegalArgument,   // IllegalArgumentException
  kIndexOutOfBounds,  // ArrayIndexOutOfBoundsException
};

// The source walk of a transform over a w x h source region: the source pixel (u0, v0) of the
// first destination pixel, and the source steps along a destination row (du_i, dv_i) and to the
// next destination row (du_j, dv_j). Transforms 4-7 draw h wide and w high.
struct Walk {
  int32_t u0, v0, du_i, dv_i, du_j, dv_j;
};
Walk WalkFor(int32_t transform, int32_t w, int32_t h);

// The box [x, x + w) x [y, y + h) cut to the clip: false when nothing is left, else the visible
// corners (right and bottom exclusive).
bool ClipBox(const RenderContext& c, int64_t x, int64_t y, int64_t w, int64_t h, int32_t* x0, int32_t* y0,
             int32_t* x1, int32_t* y1);

struct BlitRegion {
  int32_t x = 0, y = 0;  // destination anchor point
  int32_t anchor = 0;
  int32_t src_x = 0, src_y = 0, w = 0, h = 0;
  int32_t transform = kTransNone;
};

// Draws the region: transparency honoured when use_transparency is set; with dest_alpha (a plane
// of the target's width) the source's alpha bytes are copied along with the pixels instead.
DrawStatus Blit(RenderContext& c, ImageView src, const BlitRegion& r, bool use_transparency,
                uint8_t* dest_alpha = nullptr);
// drawImage: the whole image, transparency honoured; the anchor may not use kBaseline.
DrawStatus DrawImage(RenderContext& c, ImageView src, int32_t x, int32_t y, int32_t anchor);
// drawRegion: refuses a source that is the target, negative sizes or source corner, a transform
// outside 0-7, a bad anchor and a region outside the source.
DrawStatus DrawRegion(RenderContext& c, ImageView src, const BlitRegion& r);
// A TiledLayer's visible cells: `across` x `down` cells of w x h pixels, the first one's top left
// corner at (x, y); cell k (row by row) shows tile cells[k], whose top left corner in the tile
// image is (tile_x[t], tile_y[t]), or nothing for tile 0. All arrays are only read.
struct TileGrid {
  const int32_t* cells = nullptr;
  int32_t across = 0, down = 0;
  int32_t x = 0, y = 0;
  int32_t w = 0, h = 0;
  const int32_t* tile_x = nullptr;
  const int32_t* tile_y = nullptr;
  int32_t tiles = 0;  // entries of tile_x and tile_y
};
// Draws every cell as drawRegion draws a region (transparency honoured, pixel for pixel the
// same), with the clip applied once to the grid: the inner cells of an opaque tile image go as
// row copies. Refuses (before drawing) cells below 1 pixel, a tile number outside [0, tiles), a
// tile outside the image, and a tile image that is the target when a cell shows a tile.
DrawStatus DrawTiles(RenderContext& c, ImageView tiles, const TileGrid& grid);
// copyArea within the context's target: the source must lie inside the image; the destination is
// clipped; overlapping areas move correctly in both directions.
DrawStatus CopyArea(RenderContext& c, int32_t xs, int32_t ys, int32_t w, int32_t h, int32_t xd,
                    int32_t yd, int32_t anchor);
// drawRGB over an int[] of `length` entries; the array is only read.
DrawStatus DrawRgb(RenderContext& c, const int32_t* argb, int32_t length, int32_t offset, int32_t scan,
                   int32_t x, int32_t y, int32_t w, int32_t h, bool process_alpha);
// getRGB into an int[] of `length` entries.
DrawStatus GetRgb(ImageView src, int32_t* argb, int32_t length, int32_t offset, int32_t scan, int32_t x,
                  int32_t y, int32_t w, int32_t h);

}  // namespace mivo::graphics
