#include "graphics/text.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace mivo::graphics {

const BitmapFont& ResolveFont(const FontSpec& spec) {
  int size_index;
  if (spec.size == kSizeSmall) size_index = 0;
  else if (spec.size == kSizeLarge) size_index = 2;
  else if (spec.size >= 0) size_index = 1;
  else {
    int32_t pixels = spec.size < -500 ? 500 : -spec.size;  // a pixel height, as far as 500
    size_index = pixels <= 12 ? 0 : pixels <= 15 ? 1 : 2;
  }
  int face = spec.face == kFaceMonospace ? 1 : 0;
  int bold = (spec.style & kStyleBold) ? 1 : 0;
  return kBitmapFonts[face * 6 + bold * 3 + size_index];
}

namespace {

const BitmapGlyph* FindGlyph(const BitmapFont& f, uint16_t code) {
  const BitmapGlyph* end = f.glyphs + f.glyph_count;
  const BitmapGlyph* g = std::lower_bound(f.glyphs, end, code, [](const BitmapGlyph& a, uint16_t c) { return a.code < c; });
  return g != end && g->code == code ? g : nullptr;
}

int Bucket(uint16_t c) { return (c ^ (c >> 4) ^ (c >> 8) ^ (c >> 12)) & 7; }

}  // namespace

GlyphCache::GlyphCache() {
  for (FontRecord& f : fonts_) std::memset(f.buckets, kNone, sizeof f.buckets);
  Flush();
  flushes_ = 0;
}

void GlyphCache::Flush() {
  for (int i = 0; i < kGlyphs; ++i) glyphs_[i].next = static_cast<uint8_t>(i == 0 ? kNone : i - 1);
  free_ = kGlyphs - 1;
  used_ = 0;
  std::memset(pool_, 0, sizeof pool_);
  for (FontRecord& f : fonts_) std::memset(f.buckets, kNone, sizeof f.buckets);
  ++flushes_;
}

GlyphCache::FontRecord& GlyphCache::Select(const FontSpec& spec) {
  if (current_ >= 0) {
    const FontSpec& l = fonts_[current_].last;
    if (l.face == spec.face && l.style == spec.style && l.size == spec.size) return fonts_[current_];
  }
  int32_t key = KeyOf(spec);
  for (int i = 0; i < kFonts && fonts_[i].in_use; ++i) {
    if (fonts_[i].key == key) {
      current_ = i;
      fonts_[i].last = spec;
      return fonts_[i];
    }
  }
  FontRecord& oldest = fonts_[kFonts - 1];
  if (oldest.in_use) {
    // Its glyphs go back to the free list; their pool bytes stay used until the next flush.
    for (uint8_t head : oldest.buckets) {
      while (head != kNone) {
        uint8_t next = glyphs_[head].next;
        glyphs_[head].next = free_;
        free_ = head;
        head = next;
      }
    }
    ++evictions_;
  }
  std::memmove(&fonts_[1], &fonts_[0], sizeof(FontRecord) * (kFonts - 1));
  FontRecord& r = fonts_[0];
  r.in_use = true;
  r.font = &ResolveFont(spec);
  r.key = key;
  r.metrics = FontMetrics{r.font->ascent, r.font->descent, r.font->leading};
  r.last = spec;
  std::memset(r.buckets, kNone, sizeof r.buckets);
  current_ = 0;
  return r;
}

const GlyphCache::GlyphRecord& GlyphCache::Glyph(uint16_t c) {
  FontRecord* f = &fonts_[current_];
  int b = Bucket(c);
  for (uint8_t i = f->buckets[b]; i != kNone; i = glyphs_[i].next) {
    if (glyphs_[i].code == c) return glyphs_[i];
  }
  const BitmapFont& font = *f->font;
  const BitmapGlyph* src = FindGlyph(font, c);
  if (src == nullptr) src = FindGlyph(font, '?');
  uint32_t rows = static_cast<uint32_t>(font.ascent + font.descent);
  uint32_t size = rows * ((src->width + 7u) >> 3);
  if (free_ == kNone || kPoolBytes - used_ < size) Flush();
  uint8_t i = free_;
  free_ = glyphs_[i].next;
  GlyphRecord& g = glyphs_[i];
  g.next = f->buckets[b];
  f->buckets[b] = i;
  g.code = c;
  g.offset = used_;
  g.rows = static_cast<uint8_t>(rows);
  g.advance = src->advance;
  g.width = src->width;
  std::memcpy(pool_ + used_, font.bits + src->offset, size);
  used_ += size;
  return g;
}

FontMetrics GlyphCache::Metrics(const FontSpec& spec) { return Select(spec).metrics; }

void GlyphCache::TextWidth(const FontSpec& spec, const uint16_t* chars, int32_t n, int32_t* extent,
                           int32_t* advances) {
  Select(spec);
  int32_t pen = 0, ink = 0;
  for (int32_t i = 0; i < n; ++i) {
    const GlyphRecord& g = Glyph(chars[i]);
    ink = std::max(ink, pen + g.width);
    pen += g.advance;
  }
  *extent = ink;
  *advances = pen;
}

int32_t GlyphCache::CharWidth(const FontSpec& spec, uint16_t c) {
  Select(spec);
  return Glyph(c).advance;
}

void GlyphCache::DrawText(RenderContext& c, const FontSpec& spec, int32_t x, int32_t y, int32_t anchor,
                          const uint16_t* chars, int32_t n) {
  FontRecord& f = Select(spec);
  int64_t top = y, pen = x;
  if (anchor & kBottom) top -= f.metrics.ascent + f.metrics.descent;
  else if (anchor & kBaseline) top -= f.metrics.ascent;
  if (anchor & (kHCenter | kRight)) {
    int32_t extent, advances;
    TextWidth(spec, chars, n, &extent, &advances);
    pen -= (anchor & kHCenter) ? (extent >> 1) : extent;
  }
  if (c.Empty()) return;
  for (int32_t i = 0; i < n && pen < c.right; ++i) {
    const GlyphRecord& g = Glyph(chars[i]);
    const uint8_t* bits = pool_ + g.offset;
    uint32_t row_bytes = (g.width + 7u) >> 3;
    // A target that keeps coverage takes the per-pixel path, which marks what it writes.
    bool inside = c.coverage == nullptr && pen >= c.left && pen + g.width <= c.right && top >= c.top &&
                  top + g.rows <= c.bottom;
    for (int32_t r = 0; r < g.rows; ++r, bits += row_bytes) {
      int64_t py = top + r;
      if (!inside && (py < c.top || py >= c.bottom)) continue;
      Pixel* row = PixelRow(*c.target, static_cast<int32_t>(py));
      if (inside) {
        // The whole glyph lies in the clip: only its set bits are visited, a byte at a time.
        Pixel* at = row + pen;
        for (uint32_t b = 0; b < row_bytes; ++b, at += 8) {
          uint32_t byte = bits[b];
          if (b + 1 == row_bytes && (g.width & 7) != 0) byte &= 0xFF00u >> (g.width & 7);
          for (int32_t k = 0; byte != 0; ++k, byte = (byte << 1) & 0xFF) {
            if (byte & 0x80) PutPixel(at + k, c.pixel, c.alpha);
          }
        }
        continue;
      }
      for (int32_t k = 0; k < g.width; ++k) {
        if (!((bits[k >> 3] >> (7 - (k & 7))) & 1)) continue;
        int64_t px = pen + k;
        if (!inside && (px < c.left || px >= c.right)) continue;
        PutPixel(row + px, c.pixel, c.alpha);
        Cover(c, static_cast<int32_t>(px), static_cast<int32_t>(py), 1, c.alpha);
      }
    }
    pen += g.advance;
  }
}

namespace {
GlyphCache* g_cache = nullptr;
}

bool InitGlyphCache() {
  if (g_cache == nullptr) g_cache = new (std::nothrow) GlyphCache;
  return g_cache != nullptr;
}

void FreeGlyphCache() {
  delete g_cache;
  g_cache = nullptr;
}

GlyphCache* TheGlyphCache() { return g_cache; }

}  // namespace mivo::graphics
