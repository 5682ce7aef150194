#include "graphics/text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>

#include "graphics/combining_marks.h"
#include "graphics/compositions.h"
#include "graphics/glyph_file.h"
#include "graphics/visual_order.h"
#include "graphics/vowel_signs.h"

namespace mivo::graphics {
namespace {

int SizeIndex(const FontSpec& spec) {
  if (spec.size == kSizeSmall) return 0;
  if (spec.size == kSizeLarge) return 2;
  if (spec.size >= 0) return 1;
  int32_t pixels = spec.size < -500 ? 500 : -spec.size;  // a pixel height, as far as 500
  return pixels <= 12 ? 0 : pixels <= 15 ? 1 : 2;
}

}  // namespace

const BitmapFont& ResolveFont(const FontSpec& spec) {
  int face = spec.face == kFaceMonospace ? 1 : 0;
  int bold = (spec.style & kStyleBold) ? 1 : 0;
  return kBitmapFonts[face * 6 + bold * 3 + SizeIndex(spec)];
}

namespace {

// A glyph of f whose bitmap lies inside f's bits (a damaged glyph file gives none).
const BitmapGlyph* FindGlyph(const BitmapFont& f, uint16_t code) {
  const BitmapGlyph* end = f.glyphs + f.glyph_count;
  const BitmapGlyph* g = std::lower_bound(f.glyphs, end, code, [](const BitmapGlyph& a, uint16_t c) { return a.code < c; });
  if (g == end || g->code != code) return nullptr;
  uint64_t size = uint64_t(f.ascent + f.descent) * ((g->width + 7u) >> 3);
  return g->offset + size <= f.bits_size ? g : nullptr;
}

int Bucket(uint32_t c) { return (c ^ (c >> 4) ^ (c >> 8) ^ (c >> 12) ^ (c >> 16)) & 7; }

constexpr bool IsHighSurrogate(uint16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
constexpr bool IsLowSurrogate(uint16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// The units of the character at i: 2 for a surrogate pair, 1 for anything else (a lone half
// included, which draws as '?' on its own).
int32_t UnitsAt(const uint16_t* chars, int32_t n, int32_t i) {
  return IsHighSurrogate(chars[i]) && i + 1 < n && IsLowSurrogate(chars[i + 1]) ? 2 : 1;
}

// The character at i, a pair's as its code point.
uint32_t CodeAt(const uint16_t* chars, int32_t n, int32_t i) {
  if (UnitsAt(chars, n, i) == 1) return chars[i];
  return 0x10000u + ((uint32_t(chars[i]) - 0xD800u) << 10) + (uint32_t(chars[i + 1]) - 0xDC00u);
}

// The precomposed letter of letter and mark, or 0.
uint16_t Compose(uint16_t letter, uint16_t mark) {
  const Composition* end = std::end(kCompositions);
  const Composition* c = std::lower_bound(std::begin(kCompositions), end, Composition{letter, mark, 0},
                                          [](const Composition& a, const Composition& b) {
                                            return a.letter != b.letter ? a.letter < b.letter : a.mark < b.mark;
                                          });
  return c != end && c->letter == letter && c->mark == mark ? c->composed : 0;
}

// The format controls (the direction marks, embeddings and isolates, the joiners, the word joiner,
// the byte order mark): they steer how text is read, joined or broken and are never drawn,
// whatever glyph a font has for them, so they take no room either.
constexpr bool IsFormatControl(uint32_t c) {
  return c == 0x061C || c == 0x180E || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2060 && c <= 0x2064) || (c >= 0x2066 && c <= 0x206F) || c == 0xFEFF;
}
constexpr BitmapGlyph kNothing{0, 0, 0, 0};

// Pixel k of a one-bit row.
inline bool Lit(const uint8_t* row, int32_t k) { return (row[k >> 3] >> (7 - (k & 7))) & 1; }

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
  r.size_index = SizeIndex(spec);
  r.key = key;
  r.metrics = FontMetrics{r.font->ascent, r.font->descent, r.font->leading};
  r.last = spec;
  std::memset(r.buckets, kNone, sizeof r.buckets);
  current_ = 0;
  return r;
}

const GlyphCache::GlyphRecord& GlyphCache::Glyph(uint32_t c) {
  FontRecord* f = &fonts_[current_];
  int b = Bucket(c);
  for (uint8_t i = f->buckets[b]; i != kNone; i = glyphs_[i].next) {
    if (glyphs_[i].code == c) return glyphs_[i];
  }
  // The compiled-in font (16-bit characters only), else the glyph file's face of that size and
  // the character's plane (drawn bold here when the font is), else the font's '?'. A code marked
  // kFromSmallerFace (times 1 or 2) is its character in the glyph file's face that many sizes smaller.
  const BitmapFont* font = f->font;
  const BitmapGlyph* src = c <= 0xFFFF ? FindGlyph(*font, uint16_t(c)) : nullptr;
  bool embolden = false;
  if (IsFormatControl(c)) {
    src = &kNothing;
  } else if (const int32_t smaller_by = int32_t(c / kFromSmallerFace); smaller_by != 0) {
    const BitmapFont* smaller = f->size_index >= smaller_by ? GlyphFileFaceAt(f->size_index - smaller_by) : nullptr;
    if (smaller != nullptr && (src = FindGlyph(*smaller, uint16_t(c))) != nullptr) {
      font = smaller;
      embolden = (f->last.style & kStyleBold) != 0;
    } else {
      src = FindGlyph(*font, '?');
    }
  } else if (src == nullptr) {
    const BitmapFont* more = GlyphFileFaceAt(f->size_index, int(c >> 16));
    if (more != nullptr && (src = FindGlyph(*more, uint16_t(c))) != nullptr) {
      font = more;
      embolden = (f->last.style & kStyleBold) != 0;
    } else {
      src = FindGlyph(*font, '?');
    }
  }
  const int32_t rows = f->metrics.ascent + f->metrics.descent;
  const int32_t lean = (f->last.style & kStyleItalic) != 0 ? f->metrics.ascent / 4 : 0;
  const int32_t width = src == &kNothing ? 0 : src->width + (embolden ? 1 : 0) + lean;
  const uint32_t row_bytes = (uint32_t(width) + 7u) >> 3;
  const uint32_t size = uint32_t(rows) * row_bytes;
  if (free_ == kNone || kPoolBytes - used_ < size) Flush();
  uint8_t i = free_;
  free_ = glyphs_[i].next;
  GlyphRecord& g = glyphs_[i];
  g.next = f->buckets[b];
  f->buckets[b] = i;
  g.code = c;
  g.offset = used_;
  g.rows = static_cast<uint8_t>(rows);
  g.advance = static_cast<uint8_t>(src->advance + (embolden && src->advance != 0 ? 1 : 0));
  g.width = static_cast<uint8_t>(width);
  // The source rows lined up on the font's baseline (the pool is zeroed by the flush).
  const uint32_t src_bytes = (src->width + 7u) >> 3;
  const uint8_t* from = font->bits + src->offset;
  const int32_t shift = font->ascent - f->metrics.ascent;
  uint8_t* to = pool_ + used_;
  if (!embolden && lean == 0 && shift == 0 && font->descent == f->metrics.descent) {
    std::memcpy(to, from, size);
  } else {
    for (int32_t r = 0; r < rows; ++r) {
      int32_t sr = r + shift;
      if (sr < 0 || sr >= font->ascent + font->descent) continue;
      const uint8_t* in = from + uint32_t(sr) * src_bytes;
      uint8_t* out = to + uint32_t(r) * row_bytes;
      int32_t dx = r < f->metrics.ascent ? (f->metrics.ascent - r) * lean / std::max(f->metrics.ascent, 1) : 0;
      for (int32_t k = 0; k < src->width; ++k) {
        if (!Lit(in, k)) continue;
        for (int32_t x = k + dx; x <= k + dx + (embolden ? 1 : 0); ++x) out[x >> 3] |= uint8_t(0x80u >> (x & 7));
      }
    }
  }
  used_ += size;
  return g;
}

bool GlyphCache::HasGlyph(const FontSpec& spec, uint16_t c) {
  FontRecord& f = Select(spec);
  if (FindGlyph(*f.font, c) != nullptr) return true;
  const BitmapFont* more = GlyphFileFaceAt(f.size_index);
  return more != nullptr && FindGlyph(*more, c) != nullptr;
}

template <typename Place>
int32_t GlyphCache::Walk(const uint16_t* chars, int32_t n, Place place, LineDirection direction) {
  if (HoldsVowelSignsBefore(chars, n)) {
    PlaceVowelSigns(chars, n, &signs_placed_);
    chars = signs_placed_.data(), n = int32_t(signs_placed_.size());
  }
  if (!Reorders(chars, n, direction)) return WalkInOrder(chars, n, place);
  OrderForDisplay(chars, n, &line_, direction);
  return WalkInOrder(line_.units.data(), int32_t(line_.units.size()), place);
}

template <typename Place>
int32_t GlyphCache::WalkInOrder(const uint16_t* chars, int32_t n, Place place) {
  int32_t pen = 0, base_pen = 0, base_advance = 0;
  // The top ink row of the Thai upper vowel over the current letter, kNoTier before one.
  constexpr int32_t kNoTier = INT32_MAX;
  int32_t tier_top = kNoTier;
  bool ring_drawn = false;  // the ring of the SARA AM after this letter is over it already
  // Where the tall stroke of a Thai PO PLA, FO FA, FO FAN or LO CHULA begins (its first ink
  // column from the letter's pen), kNoStroke over any other letter.
  // The first of its marks sets how far left they all move (kNoShift before one), so that a
  // tone mark keeps its place over the vowel under it.
  constexpr int32_t kNoStroke = INT32_MAX, kNoShift = INT32_MAX;
  int32_t base_stroke = kNoStroke, base_shift = kNoShift;
  auto set_base = [&](const GlyphRecord& g, uint32_t code) {
    base_pen = pen, base_advance = g.advance, tier_top = kNoTier;
    base_stroke = IsThaiTallConsonant(code) ? StrokeLeft(g) : kNoStroke;
    base_shift = kNoShift;
  };
  // A row of space between the tiers where the line's cell has room for it.
  const int32_t tier_gap = 1;
  auto over_base = [&](const GlyphRecord& m, int32_t dy) {
    return place(m, base_pen + (base_advance - m.width) / 2, dy);
  };
  // A Thai mark above its consonant, centred; over a tall consonant moved left until a column of
  // space parts its ink from the stroke (never right: a narrow mark may clear it already).
  auto above_base = [&](const GlyphRecord& m, int32_t dy) {
    int32_t x = base_pen + (base_advance - m.width) / 2;
    const InkSpan ink = ColumnsOf(m);
    if (base_stroke != kNoStroke && ink.first <= ink.last) {
      const int32_t clear = base_pen + base_stroke - 2 - ink.last;  // where its last column clears the stroke
      if (base_shift == kNoShift) base_shift = std::min(0, clear - x);
      x = std::min(x + base_shift, clear);
    }
    return place(m, x, dy);
  };
  // How many smaller faces the glyph file has under the line's size.
  auto smaller_faces = [&] {
    const int32_t size = fonts_[current_].size_index;
    int32_t by = 0;
    while (by < size && GlyphFileFaceAt(size - by - 1) != nullptr) ++by;
    return by;
  };
  // SARA AM's ring (NIKHAHIT) under tone mark `tone`: where the cell has no room for the tone,
  // from the face where it is shortest, and a row of space over the full-size ring, a smaller
  // face's ring is drawn as that face stacks them: its last row where the full-size ring's is, or
  // a row lower where that leaves no room either. Sets the glyph drawn, its ink rows and dy.
  auto smaller_ring = [&](uint32_t tone, uint32_t* drawn, InkSpan* ink, int32_t* dy) {
    const int32_t faces = smaller_faces();
    int32_t tone_rows = INT32_MAX;
    for (int32_t by = 0; by <= faces; ++by) {
      const InkSpan t = RowsOf(Glyph(tone + uint32_t(by) * kFromSmallerFace));
      if (t.first <= t.last) tone_rows = std::min(tone_rows, t.last - t.first + 1);
    }
    const int32_t room = tone_rows == INT32_MAX ? 0 : tone_rows + tier_gap;  // rows the ring must leave above it
    if (ink->first > ink->last || ink->first >= room) return;
    for (int32_t by = 1; by <= faces; ++by) {
      const uint32_t code = kThaiNikhahit + uint32_t(by) * kFromSmallerFace;
      const InkSpan small = RowsOf(Glyph(code));
      if (small.first > small.last || small.last - small.first >= ink->last - ink->first) continue;
      for (int32_t under = 0; under <= 1; ++under) {
        if (small.first + ink->last + under - small.last >= room) {
          *drawn = code, *dy = ink->last + under - small.last, *ink = small;
          return;
        }
      }
    }
  };
  // A Thai mark over the letter: an upper vowel starts the upper tier, a tone mark goes over it
  // (raised until its ink clears the vowel's, a row apart where there is room), and a second tone
  // mark over the first. It never rises out of the line's cell: lines stand a font's height apart,
  // and above the cell is the line before, whose vowels below its letters a mark there would
  // touch; where the cell is too short for the whole stack, the mark overlaps the vowel's top.
  // The font's full-size tone marks can be taller than the room a cell has over an upper vowel
  // (the fonts design smaller ones for it): there a smaller face's mark is stacked, the largest
  // that leaves the row of space where the full-size one does not. `tone_over` is the tone mark
  // that will stand over this mark (0: none).
  auto thai_mark = [&](uint32_t code, uint32_t tone_over) {
    const bool stacks = IsThaiToneMark(code) && tier_top != kNoTier;
    uint32_t drawn = code;
    InkSpan ink = RowsOf(Glyph(code));
    int32_t dy = 0;
    if (code == kThaiNikhahit && tone_over != 0) smaller_ring(tone_over, &drawn, &ink, &dy);
    // Whether r, raised until a row of space parts it from the tier, still starts inside the cell.
    auto fits = [&](const InkSpan& r) { return r.last < tier_top - tier_gap || r.first + tier_top - 1 - tier_gap - r.last >= 0; };
    for (int32_t by = 1; stacks && !fits(ink) && by <= smaller_faces(); ++by) {
      const InkSpan small = RowsOf(Glyph(code + uint32_t(by) * kFromSmallerFace));
      if (small.first > small.last || small.last - small.first >= ink.last - ink.first) continue;
      drawn = code + uint32_t(by) * kFromSmallerFace;
      ink = small;
    }
    if (stacks && ink.last >= tier_top) {
      const int32_t touching = tier_top - 1 - ink.last;
      dy = ink.first + touching - tier_gap >= 0 ? touching - tier_gap : std::max(touching, -ink.first);
      dy = std::min(dy, 0);
    }
    if (ink.first <= ink.last) tier_top = std::min(tier_top, ink.first + dy);
    return above_base(Glyph(drawn), dy);
  };
  // The first tone mark of units [from, end), 0 without one.
  auto first_tone = [&](int32_t from, int32_t end) {
    for (int32_t j = from; j < end; ++j) {
      if (IsThaiToneMark(chars[j])) return uint32_t(chars[j]);
    }
    return uint32_t(0);
  };
  // One cluster: a character, the marks that compose with it, then the others over it.
  auto cluster = [&](int32_t i, int32_t end) {
    int32_t k = i + UnitsAt(chars, n, i);
    uint32_t code = CodeAt(chars, n, i);
    if (code <= 0xFFFF) {
      for (uint16_t composed; k < end && (composed = Compose(uint16_t(code), chars[k])) != 0; ++k) code = composed;
    }
    if (code == kThaiSaraAm && i > 0) {
      // The ring of SARA AM stands over the consonant before it, where the glyph's own cell cuts
      // it off: it is drawn as NIKHAHIT over that consonant (with its marks, when they were
      // drawn), then SARA AA.
      if (!ring_drawn) {
        const GlyphRecord& ring = Glyph(kThaiNikhahit);
        if (!above_base(ring, 0)) return false;
      }
      code = kThaiSaraAa;
    }
    ring_drawn = false;
    const GlyphRecord& g = Glyph(code);
    if (IsCombiningMark(code) && g.advance == 0 && i > 0) {
      if (!over_base(g, 0)) return false;  // a mark with no letter before it
    } else {
      set_base(g, code);
      if (!place(g, pen, 0)) return false;
      pen += g.advance;
    }
    // The upper tier first: the letter's upper vowels, and the ring of a SARA AM after its marks.
    const uint32_t tone = first_tone(k, end);
    for (int32_t j = k; j < end; ++j) {
      if (IsThaiUpperVowel(chars[j]) && !thai_mark(chars[j], tone)) return false;
    }
    if (tone != 0 && end < n && chars[end] == kThaiSaraAm) {
      if (!thai_mark(kThaiNikhahit, tone)) return false;
      ring_drawn = true;
    }
    for (; k < end; ++k) {
      if (IsThaiUpperVowel(chars[k])) continue;
      if (IsThaiToneMark(chars[k])) {
        if (!thai_mark(chars[k], 0)) return false;
        continue;
      }
      const GlyphRecord& m = Glyph(chars[k]);
      if (m.advance != 0) {  // a mark no font has, drawn as '?'
        set_base(m, chars[k]);
        if (!place(m, pen, 0)) return false;
        pen += m.advance;
      } else if (!over_base(m, 0)) {
        return false;
      }
    }
    return true;
  };
  for (int32_t i = 0; i < n;) {
    int32_t end = i + UnitsAt(chars, n, i);
    while (end < n && IsCombiningMark(chars[end])) ++end;
    if (!cluster(i, end)) break;
    i = end;
  }
  return pen;
}

GlyphCache::InkSpan GlyphCache::ColumnsOf(const GlyphRecord& g, int32_t only_row) const {
  const uint32_t row_bytes = (g.width + 7u) >> 3;
  InkSpan ink{g.width, -1};
  int32_t from = 0, to = g.rows;
  if (only_row >= 0) from = only_row, to = std::min<int32_t>(only_row + 1, g.rows);
  for (int32_t r = from; r < to; ++r) {
    const uint8_t* row = pool_ + g.offset + uint32_t(r) * row_bytes;
    for (int32_t k = 0; k < g.width; ++k) {
      if (Lit(row, k)) ink.first = std::min(ink.first, k), ink.last = std::max(ink.last, k);
    }
  }
  return ink;
}

int32_t GlyphCache::StrokeLeft(const GlyphRecord& g) const {
  int32_t left = g.width;
  for (int32_t r = RowsOf(g).first; r < g.rows; ++r) {
    const InkSpan ink = ColumnsOf(g, r);
    if (ink.first > ink.last || ink.first * 2 < g.advance) break;
    left = std::min(left, ink.first);
  }
  return left;
}

GlyphCache::InkSpan GlyphCache::RowsOf(const GlyphRecord& g) const {
  const uint32_t row_bytes = (g.width + 7u) >> 3;
  const uint8_t* bits = pool_ + g.offset;
  InkSpan ink{g.rows, -1};
  for (int32_t r = 0; r < g.rows; ++r) {
    for (uint32_t b = 0; b < row_bytes; ++b) {
      if (bits[uint32_t(r) * row_bytes + b] != 0) {
        ink.first = std::min(ink.first, r), ink.last = r;
        break;
      }
    }
  }
  return ink;
}

FontMetrics GlyphCache::Metrics(const FontSpec& spec) { return Select(spec).metrics; }

void GlyphCache::TextWidth(const FontSpec& spec, const uint16_t* chars, int32_t n, int32_t* extent,
                           int32_t* advances) {
  Select(spec);
  int32_t ink = 0;
  *advances = Walk(chars, n, [&](const GlyphRecord& g, int32_t x, int32_t) {
    if (g.width != 0) ink = std::max(ink, x + g.width);  // a glyph without ink reaches no further
    return true;
  });
  *extent = ink;
}

int32_t GlyphCache::CaretX(const FontSpec& spec, const uint16_t* chars, int32_t n, int32_t caret,
                           LineDirection direction) {
  Select(spec);
  auto width = [&](const uint16_t* units, int32_t k) {
    return WalkInOrder(units, k, [](const GlyphRecord&, int32_t, int32_t) { return true; });
  };
  caret = std::clamp(caret, 0, std::max(n, 0));
  if (!Reorders(chars, n, direction)) {
    // The syllables before the caret, their vowel signs where they are drawn.
    if (!HoldsVowelSignsBefore(chars, caret)) return width(chars, caret);
    PlaceVowelSigns(chars, caret, &signs_placed_);
    return width(signs_placed_.data(), int32_t(signs_placed_.size()));
  }
  OrderForDisplay(chars, n, &line_, direction);
  const uint16_t* units = line_.units.data();
  const int32_t m = int32_t(line_.units.size());
  if (m == 0) return 0;
  // The drawn cluster of the character the caret leans on: the one after it, or the last.
  const int32_t leans_on = caret < n ? caret : n - 1;
  int32_t at = -1;
  for (int32_t j = 0; j < m; ++j) {
    if (line_.source[j] <= leans_on && (at < 0 || line_.source[j] > line_.source[at])) at = j;
  }
  if (at < 0) return 0;
  auto continues = [&](int32_t j) {
    return IsCombiningMark(units[j]) || (IsLowSurrogate(units[j]) && IsHighSurrogate(units[j - 1]));
  };
  int32_t first = at, end = at + 1;
  while (first > 0 && continues(first)) --first;
  while (end < m && continues(end)) ++end;
  const int32_t left = width(units, first), right = width(units, end);
  if (caret < n && line_.source[at] != caret) return (left + right) / 2;  // inside a ligature
  const bool from_right = line_.right_to_left[at] != 0;
  return (caret < n) == from_right ? right : left;
}

int32_t GlyphCache::CaretStep(const FontSpec& spec, const uint16_t* chars, int32_t n, int32_t caret, int32_t toward,
                              LineDirection direction) {
  const char16_t* s = reinterpret_cast<const char16_t*>(chars);
  std::vector<std::pair<int32_t, int32_t>> stops;  // where drawn, which unit
  for (int32_t i = 0;; i = int32_t(ClusterAfter(s, size_t(n), size_t(i)))) {
    stops.emplace_back(CaretX(spec, chars, n, i, direction), i);
    if (i >= n) break;
  }
  std::sort(stops.begin(), stops.end());
  size_t at = 0;
  while (at + 1 < stops.size() && stops[at].second != caret) ++at;
  if (toward < 0) return at == 0 ? -1 : stops[at - 1].second;
  return at + 1 >= stops.size() ? -1 : stops[at + 1].second;
}

int32_t GlyphCache::CharWidth(const FontSpec& spec, uint16_t c) {
  Select(spec);
  return Glyph(c).advance;
}

void GlyphCache::DrawText(RenderContext& c, const FontSpec& spec, int32_t x, int32_t y, int32_t anchor,
                          const uint16_t* chars, int32_t n, LineDirection direction) {
  FontRecord& f = Select(spec);
  const FontMetrics m = f.metrics;
  const bool underline = (spec.style & kStyleUnderlined) != 0;
  int64_t top = y, left = x;
  if (anchor & kBottom) top -= m.ascent + m.descent;
  else if (anchor & kBaseline) top -= m.ascent;
  if (anchor & (kHCenter | kRight)) {
    int32_t extent, advances;
    TextWidth(spec, chars, n, &extent, &advances);
    left -= (anchor & kHCenter) ? (extent >> 1) : extent;
  }
  if (c.Empty()) return;
  int64_t drawn_to = left;
  Walk(chars, n, [&](const GlyphRecord& g, int32_t gx, int32_t dy) {
    const int64_t pen = left + gx, glyph_top = top + dy;
    if (g.advance != 0 && pen >= c.right) return false;
    const uint8_t* bits = pool_ + g.offset;
    uint32_t row_bytes = (g.width + 7u) >> 3;
    // A target that keeps coverage takes the per-pixel path, which marks what it writes.
    bool inside = c.coverage == nullptr && pen >= c.left && pen + g.width <= c.right && glyph_top >= c.top &&
                  glyph_top + g.rows <= c.bottom;
    for (int32_t r = 0; r < g.rows; ++r, bits += row_bytes) {
      int64_t py = glyph_top + r;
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
        if (px < c.left || px >= c.right) continue;
        PutPixel(row + px, c.pixel, c.alpha);
        Cover(c, static_cast<int32_t>(px), static_cast<int32_t>(py), 1, c.alpha);
      }
    }
    drawn_to = std::max(drawn_to, pen + g.advance);
    return true;
  }, direction);
  if (underline) {
    // One row under the baseline, along the advances drawn.
    int64_t py = top + m.ascent + 1;
    if (py >= c.top && py < c.bottom) {
      Pixel* row = PixelRow(*c.target, static_cast<int32_t>(py));
      for (int64_t px = std::max<int64_t>(left, c.left); px < std::min<int64_t>(drawn_to, c.right); ++px) {
        PutPixel(row + px, c.pixel, c.alpha);
        Cover(c, static_cast<int32_t>(px), static_cast<int32_t>(py), 1, c.alpha);
      }
    }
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
