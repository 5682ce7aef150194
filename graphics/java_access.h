// What the graphics natives share: reaching the Java objects of graphics/java_objects.h, the
// state a Graphics object gives the engine, and the engine's results as pending Java failures.
//
// Addresses answered here are raw: valid only until the next call that may collect. The drawing
// natives allocate nothing, so they resolve once and draw; the image natives resolve again after
// every allocation.
#pragma once

#include <cstdint>

#include "graphics/blit.h"
#include "graphics/image_status.h"
#include "graphics/java_objects.h"
#include "graphics/render_context.h"
#include "graphics/text.h"
#include "runtime/native/native_interface.h"

namespace mivo::graphics {

template <typename T>
T* At(uint32_t address) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(address));
}

inline int32_t ArrayLength(uint32_t array) { return *At<int32_t>(array + kArrayLengthOffset); }

template <typename T>
T* Elements(uint32_t array) {
  return At<T>(array + kArrayElementsOffset);
}

// a + b held inside the int range: a translation added to a coordinate never wraps round.
inline int32_t AddHeld(int32_t a, int32_t b) {
  int64_t sum = int64_t{a} + b;
  return sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : static_cast<int32_t>(sum);
}

struct Point {
  int32_t x, y;
};
// (x, y) plus the translation of a Graphics object, held inside the int range.
inline Point Translated(native::Ref graphics, int32_t x, int32_t y) {
  const GraphicsObject* o = At<GraphicsObject>(graphics);
  return {AddHeld(x, o->translate_x), AddHeld(y, o->translate_y)};
}

// The record of an Image (null image, no buffer array or one too short: null).
ImageBuffer* BufferOf(native::Ref image);
// The record and the alpha plane (when it covers the image) of an Image.
ImageView ViewOf(native::Ref image);
// The face, style and size of a Font object (null: the default font).
FontSpec FontOf(native::Ref font);
// The drawing state of a Graphics object.
GraphicsState StateOf(native::Ref graphics);
// The target Image's record, stored into the Graphics' cached-buffer field; null without one.
ImageBuffer* ResolveTarget(native::Ref graphics);
// The context a drawing native draws through: the state's clip cut to the target, with the
// target's coverage when it is a see-through mutable image.
RenderContext ContextOf(native::Ref graphics);
// May collect. Makes a new mutable Image see-through: an alpha plane in which every pixel is
// transparent, which drawing into the image then marks opaque where it draws (RenderContext
// coverage). False with OutOfMemoryError pending when the plane cannot be had.
bool SeeThroughImage(native::Ref image);

// Leaves the Java exception of a refused drawing call pending; false when there is one.
bool Succeeded(DrawStatus status);
// Leaves the Java exception of an image result pending (createImage(byte[]) and the other
// factories; from_stream: createImage(InputStream)); false when there is one.
bool Succeeded(ImageStatus status, bool from_stream);

// The glyph cache, made on first use; null with OutOfMemoryError pending when it cannot be.
GlyphCache* Glyphs();

}  // namespace mivo::graphics
