/*
 * Bridges Java object addresses and the drawing engine in both directions. On the way in, a
 * Graphics object becomes a RenderContext: ContextOf resolves the target, reads the state through
 * StateOf and FontOf, and attaches an alpha plane where one applies. On the way out, the Succeeded
 * overloads turn engine results into pending Java exceptions. A null Image or Font gives an empty
 * or default result, but a Graphics reference must be non-null.
 */
#include "graphics/java_access.h"

#include "graphics/image_buffer.h"

namespace mivo::graphics {

using native::Ref;

ImageBuffer* BufferOf(Ref image) {
  if (image == 0) return nullptr;
  uint32_t array = At<ImageObject>(image)->buffer;
  // The elements are read as an ImageBuffer, so a shorter array would be read past its end.
  if (array == 0 || ArrayLength(array) < static_cast<int32_t>(sizeof(ImageBuffer))) return nullptr;
  return Elements<ImageBuffer>(array);
}

ImageView ViewOf(Ref image) {
  ImageView view;
  view.image = BufferOf(image);
  if (view.image == nullptr) return view;
  uint32_t alpha = At<ImageObject>(image)->alpha;
  // A 10 by 10 image needs at least 100 alpha bytes; with fewer, view.alpha stays as ViewOf found
  // it.
  if (alpha != 0 && ArrayLength(alpha) >= int32_t{view.image->width} * view.image->height) {
    view.alpha = Elements<uint8_t>(alpha);
  }
  return view;
}

FontSpec FontOf(Ref font) {
  FontSpec spec;
  if (font == 0) return spec;
  const FontObject* f = At<FontObject>(font);
  spec.face = f->face;
  spec.style = f->style;
  spec.size = f->size;
  return spec;
}

GraphicsState StateOf(Ref graphics) {
  const GraphicsObject* g = At<GraphicsObject>(graphics);
  GraphicsState s;
  s.translate_x = g->translate_x;
  s.translate_y = g->translate_y;
  s.clip_left = g->clip_left;
  s.clip_top = g->clip_top;
  s.clip_right = g->clip_right;
  s.clip_bottom = g->clip_bottom;
  s.argb = g->argb;
  s.pixel = static_cast<Pixel>(g->pixel);
  // Any stroke value other than 1 draws solid.
  s.stroke = g->stroke == 1 ? Stroke::kDotted : Stroke::kSolid;
  FontSpec font = FontOf(g->font);
  s.font_face = font.face;
  s.font_style = font.style;
  s.font_size = font.size;
  return s;
}

ImageBuffer* ResolveTarget(Ref graphics) {
  GraphicsObject* g = At<GraphicsObject>(graphics);
  ImageBuffer* buffer = BufferOf(g->target);
  // Stored even when null, so the field does not keep the address of an earlier target.
  g->cached_buffer = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(buffer));
  return buffer;
}

RenderContext ContextOf(Ref graphics) {
  ImageBuffer* target = ResolveTarget(graphics);
  RenderContext c = RenderContext::For(StateOf(graphics), target);
  // A see-through mutable image (SeeThroughImage) keeps in its alpha plane what was drawn.
  if (target != nullptr && (target->flags & kImageMutable) != 0) {
    // The plane hangs off the Image object, not the ImageBuffer, hence the second look through
    // ViewOf.
    c.coverage = const_cast<uint8_t*>(ViewOf(At<GraphicsObject>(graphics)->target).AlphaForDrawing());
  }
  return c;
}

bool Succeeded(DrawStatus status) {
  switch (status) {
    case DrawStatus::kDone: return true;
    case DrawStatus::kIllegalArgument: native::Fail("java/lang/IllegalArgumentException"); return false;
    case DrawStatus::kIndexOutOfBounds: native::Fail("java/lang/ArrayIndexOutOfBoundsException"); return false;
  }
  return false;
}

bool Succeeded(ImageStatus status, bool from_stream) {
  // The same kMalformed is an IOException from a stream and an IllegalArgumentException from
  // bytes; kGaveUp passes as success on both roads.
  switch (from_stream ? ErrorForStream(status) : ErrorForBytes(status)) {
    case JavaError::kNone: return true;
    case JavaError::kIllegalArgument: native::Fail("java/lang/IllegalArgumentException"); return false;
    case JavaError::kIoException: native::Fail("java/io/IOException"); return false;
    case JavaError::kOutOfMemory: native::FailOutOfMemory(); return false;
  }
  return false;
}

GlyphCache* Glyphs() {
  if (!InitGlyphCache()) native::FailOutOfMemory();
  return TheGlyphCache();
}

}  // namespace mivo::graphics
