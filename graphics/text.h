// Text: the glyph cache and the renderer behind drawString and the Font metrics and widths.
//
// The cache keeps up to 72 fonts (newest first) and 100 glyph bitmaps in a fixed 81920-byte pool,
// so that drawing and measuring never render a character that is already cached. Glyphs come
// from the compiled-in bitmap fonts (font_data.h): DejaVu Sans for the system and proportional
// faces, DejaVu Sans Mono for the monospace face; plain and bold; 11, 14 and 16 pixels for
// SMALL, MEDIUM and LARGE (a negative size asks for a pixel height and gets the nearest of those).
// A character they lack comes from the mapped glyph file (glyph_file.h: CJK, kana, Hangul,
// Hebrew, Arabic, Thai, Devanagari, Bengali, Tamil, Armenian, Georgian, Ethiopic, symbols), made bold by a second stroke one pixel to the right; italic
// glyphs lean by a quarter pixel a row, underlined text gets a line under its baseline. A
// character neither has is drawn and measured as '?'. A surrogate pair is one character, its
// glyph from the glyph file's symbols and pictographs or one '?'; a lone half is a '?' of its own.
//
// Text is drawn a cluster at a time: a letter and the combining marks after it are drawn as the
// precomposed letter when there is one (e and U+0302 U+0301 as U+1EBF), else each mark is centred
// over the letter, taking no advance; a Thai tone mark over an upper vowel or SARA AM's ring is
// raised above it (combining_marks.h has the two tiers), and the marks over PO PLA, FO FA, FO FAN
// and LO CHULA stand left of their tall stroke. A line holding Hebrew or Arabic is first put in the order it
// is drawn, its Arabic letters joined (visual_order.h), and the vowel signs of Devanagari, Bengali
// and Tamil written before their consonants are moved there (vowel_signs.h); measuring walks the
// same order, so that a
// width is always that of the pixels drawn for the same units. A substring is measured and drawn
// on its own, its letters joined as if it were the whole text: a MIDlet that breaks its lines by
// substringWidth and draws them by drawSubstring gets lines as wide as it measured.
//
// The cache is used from the VM thread only (created and freed with the user-interface thread).
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/font_data.h"
#include "graphics/render_context.h"
#include "graphics/visual_order.h"

namespace mivo::graphics {

// MIDP Font constants.
enum FontFace : int32_t { kFaceSystem = 0, kFaceMonospace = 32, kFaceProportional = 64 };
enum FontStyle : int32_t { kStylePlain = 0, kStyleBold = 1, kStyleItalic = 2, kStyleUnderlined = 4 };
enum FontSize : int32_t { kSizeMedium = 0, kSizeSmall = 8, kSizeLarge = 16 };

struct FontSpec {
  int32_t face = kFaceSystem;
  int32_t style = kStylePlain;
  int32_t size = kSizeMedium;
};

struct FontMetrics {
  int32_t ascent = 0, descent = 0, leading = 0;
};

// The bitmap font a request is drawn with.
const BitmapFont& ResolveFont(const FontSpec& spec);

class GlyphCache {
 public:
  static constexpr int kFonts = 72;
  static constexpr int kGlyphs = 100;
  static constexpr uint32_t kPoolBytes = 81920;
  static constexpr uint8_t kNone = 255;

  GlyphCache();

  FontMetrics Metrics(const FontSpec& spec);
  // Ink extent (max of pen + glyph width) and the sum of advances of n characters.
  void TextWidth(const FontSpec& spec, const uint16_t* chars, int32_t n, int32_t* extent, int32_t* advances);
  int32_t CharWidth(const FontSpec& spec, uint16_t c);
  // Whether a font has c (the compiled-in fonts or the glyph file), rather than drawing '?'.
  bool HasGlyph(const FontSpec& spec, uint16_t c);
  // Draws with the context's pixel and alpha; anchor 0 is TOP | LEFT (the caller has refused
  // kVCenter). Horizontal anchors use the ink extent.
  // A line wrapped from a paragraph is drawn in the paragraph's direction (visual_order.h).
  void DrawText(RenderContext& c, const FontSpec& spec, int32_t x, int32_t y, int32_t anchor, const uint16_t* chars,
                int32_t n, LineDirection direction = LineDirection::kOwn);
  // Where an editor's caret before logical unit `caret` (0 to n) of a line drawn from x = 0
  // stands: at the edge of that character it is read from (its left in a left-to-right run, its
  // right in a right-to-left one), after the last character at the edge it is left by, between a
  // lam and its alef in the middle of their ligature.
  int32_t CaretX(const FontSpec& spec, const uint16_t* chars, int32_t n, int32_t caret,
                 LineDirection direction = LineDirection::kOwn);
  // The caret's next place to the left (toward < 0) or the right of logical unit `caret` of such
  // a line, as the arrow keys move it: the cluster edges (0 to n) in the order CaretX draws them,
  // the stored order breaking a tie; -1 when the caret already stands at that end.
  int32_t CaretStep(const FontSpec& spec, const uint16_t* chars, int32_t n, int32_t caret, int32_t toward,
                    LineDirection direction = LineDirection::kOwn);

  // For tests: how often the pool was emptied and fonts evicted; the key of record i.
  int flushes() const { return flushes_; }
  int evictions() const { return evictions_; }
  int32_t FontKeyAt(int i) const { return fonts_[i].in_use ? fonts_[i].key : -1; }
  static int32_t KeyOf(const FontSpec& s) {
    return static_cast<int32_t>(static_cast<uint32_t>(s.face) | static_cast<uint32_t>(s.style) |
                                (static_cast<uint32_t>(s.size) << 8));
  }

 private:
  struct FontRecord {
    bool in_use = false;
    const BitmapFont* font = nullptr;
    int size_index = 0;  // of the glyph file's face
    int32_t key = 0;
    FontMetrics metrics;
    FontSpec last;  // the request last made through this record
    uint8_t buckets[8];
  };
  // Marks a code, times 1 or 2, as its character in the glyph file's face that many sizes
  // smaller (Glyph).
  static constexpr uint32_t kFromSmallerFace = 0x40000000u;
  struct GlyphRecord {
    uint32_t offset;
    uint32_t code;  // a character beyond 16 bits too
    uint8_t next;
    uint8_t rows;
    uint8_t advance;
    uint8_t width;
  };

  FontRecord& Select(const FontSpec& spec);
  // The glyph of a character, a surrogate pair's by its code point.
  const GlyphRecord& Glyph(uint32_t c);
  // Calls place(glyph, x, dy) for each glyph of the text in drawing order, x its left edge from a
  // pen starting at 0, dy how many rows it is drawn below its place in the line's cell (a Thai
  // tone mark raised over an upper vowel is above it), until place returns false; returns the sum
  // of advances. Walk puts a line that
  // needs it in visual order first (at the direction given); WalkInOrder takes the units as they
  // are drawn.
  template <typename Place>
  int32_t Walk(const uint16_t* chars, int32_t n, Place place, LineDirection direction = LineDirection::kOwn);
  template <typename Place>
  int32_t WalkInOrder(const uint16_t* chars, int32_t n, Place place);
  void Flush();
  // The first and last rows (or columns) of a glyph's cell that hold ink (first > last: none).
  struct InkSpan {
    int32_t first, last;
  };
  InkSpan RowsOf(const GlyphRecord& g) const;
  // The first and last columns that hold ink, in one row of the glyph's cell or (-1) in all.
  InkSpan ColumnsOf(const GlyphRecord& g, int32_t only_row = -1) const;
  // The first column of a tall consonant's stroke: the leftmost ink of its top rows, those above
  // its body, whose ink lies in its right half (a hook at the stroke's top included).
  int32_t StrokeLeft(const GlyphRecord& g) const;

  VisualLine line_;  // the last line put in visual order, its room kept
  std::vector<uint16_t> signs_placed_;  // the last line whose vowel signs moved (vowel_signs.h)
  FontRecord fonts_[kFonts];
  GlyphRecord glyphs_[kGlyphs];
  uint8_t pool_[kPoolBytes];
  uint32_t used_ = 0;
  uint8_t free_ = kNone;
  int current_ = -1;
  int flushes_ = 0;
  int evictions_ = 0;
};

// The process-wide cache: made when the user-interface thread starts, freed when it stops.
bool InitGlyphCache();
void FreeGlyphCache();
GlyphCache* TheGlyphCache();

}  // namespace mivo::graphics
