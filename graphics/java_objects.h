// The Java objects the graphics natives read: javax.microedition.lcdui.Graphics, Image and Font.
//
// Each struct is the object's instance layout on the 32-bit target (fields in the Java
// declaration order, each at its natural alignment after the 12-byte ObjectHeader).
// graphics_records_check compares every struct here with the compiled classes, so a field moved
// on either side fails the tests; the static_asserts pin the offsets the natives use. Reference
// fields hold object addresses (marked R); they are valid only until the next call that may
// collect.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/object.h"

namespace mivo::graphics {

struct GraphicsObject {
  ObjectHeader header;
  uint32_t lock;                // +12 R Object
  uint8_t outer_clip_enabled;   // +16
  int32_t translate_x;          // +20
  int32_t translate_y;          // +24
  int32_t clip_left;            // +28 buffer coordinates, right and bottom exclusive
  int32_t clip_top;             // +32
  int32_t clip_right;           // +36
  int32_t clip_bottom;          // +40
  int32_t outer_left;           // +44 the bounds setClip may not leave (Java side only)
  int32_t outer_top;            // +48
  int32_t outer_right;          // +52
  int32_t outer_bottom;         // +56
  uint32_t argb;                // +60 0xAARRGGBB; the top byte is the blend alpha
  int32_t grey_colour;          // +64
  int32_t grey;                 // +68
  int32_t pixel;                // +72 RGB565 of argb as the display shows it
  int32_t stroke;               // +76 0 SOLID, 1 DOTTED
  uint32_t font;                // +80 R Font
  int32_t max_width;            // +84
  int32_t max_height;           // +88
  uint32_t cached_buffer;       // +92 the target's ImageBuffer, rewritten by every drawing native
  uint32_t target;              // +96 R Image
  uint32_t first_saved;         // +100 R GraphicsSavedState
  uint32_t current_saved;       // +104 R GraphicsSavedState
  uint8_t display;              // +108 set on the Graphics that draws for the display
};
static_assert(offsetof(GraphicsObject, translate_x) == 20);
static_assert(offsetof(GraphicsObject, clip_left) == 28);
static_assert(offsetof(GraphicsObject, argb) == 60);
static_assert(offsetof(GraphicsObject, pixel) == 72);
static_assert(offsetof(GraphicsObject, font) == 80);
static_assert(offsetof(GraphicsObject, cached_buffer) == 92);
static_assert(offsetof(GraphicsObject, target) == 96);
static_assert(offsetof(GraphicsObject, display) == 108);

struct ImageObject {
  ObjectHeader header;
  int32_t width;                // +12
  int32_t height;               // +16
  uint32_t buffer;              // +20 R byte[] whose elements hold the ImageBuffer, or 0
  int32_t pixel_handle;         // +24 the pixel block's handle (image_buffer.h), 0 for none
  uint32_t alpha;               // +28 R byte[] of width * height, or 0
};
static_assert(offsetof(ImageObject, width) == 12);
static_assert(offsetof(ImageObject, buffer) == 20);
static_assert(offsetof(ImageObject, pixel_handle) == 24);
static_assert(offsetof(ImageObject, alpha) == 28);

struct FontObject {
  ObjectHeader header;
  int32_t face;                 // +12 MIDP face, style and size constants
  int32_t style;                // +16
  int32_t size;                 // +20
  int32_t baseline;             // +24 ascent in pixels
  int32_t height;               // +28 ascent + descent + leading
};
static_assert(offsetof(FontObject, face) == 12);
static_assert(offsetof(FontObject, baseline) == 24);
static_assert(offsetof(FontObject, height) == 28);

}  // namespace mivo::graphics
