// The glyph file: the characters of the scripts the compiled-in fonts leave out (CJK ideographs,
// kana, Hangul, Hebrew, Arabic, Thai, the symbol blocks), made at build time by mivo-fontgen
// beside the VM and mapped read-only at run time, so that their megabytes stay in the page cache
// and never in the VM's data. Only the regular weight is stored, at the three pixel sizes of the
// compiled-in fonts; the glyph cache makes bold and italic from it.
//
// Layout, little-endian on every tree: GlyphFileHeader at 0, then face_count GlyphFileFace
// records; each face names a sorted array of BitmapGlyph (font_data.h, 8 bytes each) and its bits,
// both inside the file. A glyph's bitmap has the face's ascent + descent rows, as in font_data.h.
// The faces are those of plane 0 (the 16-bit characters) at the three sizes, then those of plane 1
// (the symbols and pictographs beyond 16 bits, which a string holds as a surrogate pair), whose
// glyphs' codes are the low 16 bits of their characters.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/font_data.h"

namespace mivo::graphics {

inline constexpr char kGlyphFileMagic[8] = {'M', 'I', 'V', 'O', 'G', 'L', 'Y', '2'};
inline constexpr uint32_t kGlyphFileSizes = 3;   // 11, 14 and 16 pixels, as kBitmapFonts' sizes
inline constexpr uint32_t kGlyphFilePlanes = 2;  // characters up to U+1FFFF
inline constexpr uint32_t kGlyphFileFaces = kGlyphFileSizes * kGlyphFilePlanes;  // plane-major
inline constexpr char kGlyphFileName[] = "mivo-glyphs.bin";

struct GlyphFileHeader {
  char magic[8];
  uint32_t face_count;
  uint32_t file_bytes;
};

struct GlyphFileFace {
  int16_t pixel_size, ascent, descent, leading;
  uint32_t glyph_count;
  uint32_t glyphs;     // file offset of glyph_count BitmapGlyph records, sorted by code
  uint32_t bits;       // file offset of the bitmaps; a glyph's offset counts from here
  uint32_t bits_size;  // bytes
};

static_assert(sizeof(GlyphFileHeader) == 16);
static_assert(sizeof(GlyphFileFace) == 24 && offsetof(GlyphFileFace, glyph_count) == 8 &&
              offsetof(GlyphFileFace, bits_size) == 20);
static_assert(sizeof(BitmapGlyph) == 8 && offsetof(BitmapGlyph, advance) == 2 && offsetof(BitmapGlyph, offset) == 4);

// The face of one size and plane of the process's glyph file, mapped on the first call: beside
// the running executable, else where the build made it. nullptr when the file is missing or
// damaged (every character it would give then draws as '?'). The mapping lasts as long as the
// process.
const BitmapFont* GlyphFileFaceAt(int size_index, int plane = 0);

// For tests: maps `path` in place of the process's file (the faces it gave stay mapped); nullptr
// goes back to the process's file.
bool UseGlyphFileForTest(const char* path);

}  // namespace mivo::graphics
