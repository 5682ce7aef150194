// Raster primitives on RGB565: pixels, spans, lines, rectangles, triangles and even-odd polygons,
// clipped to the context's clip, with the dotted stroke (4 pixels on, 3 off, restarting at every
// call) and the engine's alpha blend. Coordinates are buffer coordinates.
#pragma once

#include <cstdint>

#include "graphics/render_context.h"

namespace mivo::graphics {

void Plot(RenderContext& c, int32_t x, int32_t y);
// Row y from x1 to x2 (either order), both ends included.
void Span(RenderContext& c, int32_t x1, int32_t x2, int32_t y);
void Line(RenderContext& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Always solid: [x, x + w) x [y, y + h).
void FillRect(RenderContext& c, int32_t x, int32_t y, int32_t w, int32_t h);
// The outline covers w + 1 by h + 1 pixels.
void DrawRect(RenderContext& c, int32_t x, int32_t y, int32_t w, int32_t h);
void FillTriangle(RenderContext& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3,
                  int32_t y3);
// Even-odd fill of n vertices (xs[i] + tx, ys[i] + ty) in 16.16 fixed point. The arrays are only
// read. False when the edge table could not be allocated (nothing drawn).
bool FillPolygon(RenderContext& c, const int32_t* xs, const int32_t* ys, int32_t n, int32_t tx,
                 int32_t ty);

// Row fill without clip or stroke: n pixels from at (the engine's span fill).
void FillPixels(Pixel* at, int32_t n, Pixel p, uint32_t alpha);

}  // namespace mivo::graphics
