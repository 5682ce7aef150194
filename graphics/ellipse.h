// Ellipses, arcs and rounded rectangles. Every shape walks one quarter of an ellipse with the
// midpoint algorithm and places each step in the four quadrants; an arc decides per quadrant, by
// its mode, which steps it draws (outlines) or how far each row reaches (sector fills), from
// boundary points found with a table of sines, so no trigonometry runs per pixel.
//
// Angles are in degrees, counter-clockwise from 3 o'clock. Shapes wider or taller than
// kMaxEllipseSide are not drawn: their error terms would not fit 64 bits.
#pragma once

#include <cstdint>

#include "graphics/render_context.h"

namespace mivo::graphics {

constexpr int32_t kMaxEllipseSide = 65535;

// The angles as the Graphics natives hand them on: the start moved to the arc's lower end when
// the arc is negative and brought into [0, 360), the arc made positive.
void PrepareArcAngles(int32_t* start, int32_t* arc);

// The outline covers w + 1 by h + 1 pixels; w or h below 2 draws the line (x, y)-(x + w, y + h).
// Takes the angles as given to Graphics.drawArc.
void DrawArc(RenderContext& c, int32_t x, int32_t y, int32_t w, int32_t h, int32_t start, int32_t arc);
// The sector covers w by h pixels; 1 x 1 is one pixel, other sizes below 2 nothing. Always solid.
void FillArc(RenderContext& c, int32_t x, int32_t y, int32_t w, int32_t h, int32_t start, int32_t arc);
// w or h below 2: the rectangle outline instead.
void DrawRoundRect(RenderContext& c, int32_t x, int32_t y, int32_t w, int32_t h, int32_t aw, int32_t ah);
// w or h below 3: the plain rectangle fill instead. Always solid.
void FillRoundRect(RenderContext& c, int32_t x, int32_t y, int32_t w, int32_t h, int32_t aw, int32_t ah);

}  // namespace mivo::graphics
