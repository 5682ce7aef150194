// The natives of javax.microedition.lcdui.Font (rows in graphics/natives.def): metrics and
// widths from the glyph cache.
#include <cstdint>
#include <string>

#include "graphics/java_access.h"
#include "graphics/native_prototypes.h"

using mivo::native::Ref;
namespace g = mivo::graphics;

namespace {

// The advance of n units in the font; 0 with OutOfMemoryError pending when there is no cache.
int32_t Advance(Ref font, const uint16_t* units, int32_t n) {
  g::GlyphCache* glyphs = g::Glyphs();
  if (glyphs == nullptr) return 0;
  // TextWidth reports two measures; only the sum of the pen steps is returned, and the extent is
  // dropped.
  int32_t extent = 0, advances = 0;
  glyphs->TextWidth(g::FontOf(font), units, n, &extent, &advances);
  return advances;
}

}  // namespace

extern "C" {

void Java_javax_microedition_lcdui_Font_init__III(Ref self, int32_t face, int32_t style, int32_t size) {
  g::GlyphCache* glyphs = g::Glyphs();
  // Without a cache the font object's fields stay untouched.
  if (glyphs == nullptr) return;
  g::FontSpec spec;
  spec.face = face, spec.style = style, spec.size = size;
  g::FontMetrics m = glyphs->Metrics(spec);
  g::FontObject* f = g::At<g::FontObject>(self);
  f->baseline = m.ascent;
  // The height includes the leading, so it is the distance between lines, while the baseline
  // counts from the top of the ascent.
  f->height = m.ascent + m.descent + m.leading;
}

int32_t Java_javax_microedition_lcdui_Font_charWidth__C(Ref self, uint32_t ch) {
  // The argument arrives in 32 bits; only its low 16, one UTF-16 unit, are measured.
  uint16_t unit = static_cast<uint16_t>(ch);
  return Advance(self, &unit, 1);
}

int32_t Java_javax_microedition_lcdui_Font_charsWidth___3CII(Ref self, Ref chars, int32_t offset, int32_t length) {
  if (chars == 0) {
    mivo::native::Fail("java/lang/NullPointerException");
    return 0;
  }
  int32_t n = g::ArrayLength(chars);
  // Subtracting avoids the overflow that offset + length could have. With five chars, offset 3 and
  // length 3 fail, while offset 5 and length 0 pass.
  if (offset < 0 || length < 0 || offset > n - length) {
    mivo::native::Fail("java/lang/ArrayIndexOutOfBoundsException");
    return 0;
  }
  return Advance(self, g::Elements<uint16_t>(chars) + offset, length);
}

int32_t Java_javax_microedition_lcdui_Font_stringWidth__Ljava_lang_String_2(Ref self, Ref s) {
  mivo::native::LocalRefs scope;
  mivo::native::Local font = scope.Keep(self);
  mivo::native::StringView text(scope.Keep(s));
  if (s == 0) {
    mivo::native::Fail("java/lang/NullPointerException");
    return 0;
  }
  // The units are a local copy that outlives the Advance call, so the pointer passed on stays
  // valid throughout.
  std::u16string units = text.Utf16();
  return Advance(font.get(), reinterpret_cast<const uint16_t*>(units.data()), static_cast<int32_t>(units.size()));
}

int32_t Java_javax_microedition_lcdui_Font_substringWidth__Ljava_lang_String_2II(Ref self, Ref s, int32_t offset,
                                                                                 int32_t len) {
  mivo::native::LocalRefs scope;
  mivo::native::Local font = scope.Keep(self);
  mivo::native::StringView text(scope.Keep(s));
  if (s == 0) {
    mivo::native::Fail("java/lang/NullPointerException");
    return 0;
  }
  // The range is checked before the buffer is made, because a negative len would turn into a huge
  // size_t there.
  if (offset < 0 || len < 0 || offset > text.length() - len) {
    mivo::native::Fail("java/lang/StringIndexOutOfBoundsException");
    return 0;
  }
  std::u16string units(static_cast<size_t>(len), u'\0');
  // A failed copy returns 0 without measuring the zero-filled buffer.
  if (!text.CopyOut(offset, len, reinterpret_cast<uint16_t*>(units.data()))) return 0;
  return Advance(font.get(), reinterpret_cast<const uint16_t*>(units.data()), len);
}

}  // extern "C"
