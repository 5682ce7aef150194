// Renders the bitmap fonts with FreeType (its monochrome rasteriser, no hinting choices left to
// the environment) as one-bit glyphs drawn from the pen at x = 0, in two forms:
//   mivo-fontgen OUT.cpp NAME=FILES:PIXELS ...      the compiled-in fonts of graphics/font_data.h
//                                                   (in the order of kBitmapFonts): Latin, Greek,
//                                                   Cyrillic, combining marks and common symbols
//   mivo-fontgen --glyph-file OUT.bin FILES:PIXELS ...  the glyph file of graphics/glyph_file.h:
//                                                   the other scripts, one face per size, then
//                                                   the symbols beyond 16 bits, one per size
// FILES is FILE[+FILE...]: a code the first file lacks comes from the next that has it, at the
// first file's ascent and descent; FILE@N picks face N of a font collection, FILE%P renders that
// file at P pixels (a nearby size whose hand-made bitmaps read better than the outlines).
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/combining_marks.h"
#include "graphics/glyph_file.h"

namespace {

struct CodeRange {
  unsigned first, last;
};

// The letters of the languages MIDlets are written in and the symbols they draw with, compiled
// in: about 600 KB of code size for the twelve fonts, against 120 KB for Latin alone.
constexpr CodeRange kCompiledRanges[] = {
    {0x0020, 0x007E},  // Basic Latin
    {0x00A0, 0x024F},  // Latin-1, Latin Extended-A and -B
    {0x0300, 0x036F},  // Combining diacritical marks
    {0x0370, 0x03FF},  // Greek
    {0x0400, 0x04FF},  // Cyrillic
    {0x1E00, 0x1EFF},  // Latin Extended Additional (Vietnamese)
    {0x2010, 0x205E},  // General punctuation
    {0x20A0, 0x20BF},  // Currency signs
    {0x2100, 0x214F},  // Letterlike symbols
    {0x2190, 0x21FF},  // Arrows
    {0x2200, 0x22FF},  // Mathematical operators
    {0x2500, 0x259F},  // Box drawing and block elements
    {0x25A0, 0x25FF},  // Geometric shapes
};

// The glyph file's characters: what a common free font has of the other scripts. A code the
// compiled-in fonts already hold is left out.
constexpr CodeRange kFileRanges[] = {
    {0x0250, 0x02FF},  // IPA and spacing modifier letters
    {0x0530, 0x058F},  // Armenian
    {0x0590, 0x05FF},  // Hebrew
    {0x0600, 0x06FF},  // Arabic (the nominal letters, drawn where a letter joins nothing)
    {0x0900, 0x097F},  // Devanagari (Hindi, Marathi, Nepali)
    {0x0980, 0x09FF},  // Bengali
    {0x0B80, 0x0BFF},  // Tamil
    {0x0E00, 0x0E7F},  // Thai
    {0x10A0, 0x10FF},  // Georgian
    {0x1100, 0x11FF},  // Hangul Jamo
    {0x1200, 0x137F},  // Ethiopic (Amharic, Tigrinya)
    {0x1AB0, 0x1AFF},  // Combining marks, extended
    {0x1DC0, 0x1DFF},  // Combining marks, supplement
    {0x2000, 0x206F},  // General punctuation
    {0x2070, 0x209F},  // Superscripts and subscripts
    {0x20D0, 0x20FF},  // Combining marks for symbols
    {0x2150, 0x218F},  // Number forms
    {0x2300, 0x23FF},  // Miscellaneous technical
    {0x2460, 0x24FF},  // Enclosed alphanumerics
    {0x2600, 0x27BF},  // Miscellaneous symbols, dingbats
    {0x27F0, 0x27FF},  // Supplemental arrows
    {0x2E80, 0x2FDF},  // CJK radicals
    {0x3000, 0x33FF},  // CJK symbols, kana, bopomofo, compatibility jamo, enclosed CJK
    {0x3400, 0x4DBF},  // CJK ideographs, extension A
    {0x4E00, 0x9FFF},  // CJK unified ideographs
    {0xAC00, 0xD7A3},  // Hangul syllables
    {0xF900, 0xFAFF},  // CJK compatibility ideographs
    {0xFB1D, 0xFB4F},  // Hebrew presentation forms
    {0xFB50, 0xFDFF},  // Arabic presentation forms A: the joined forms of Persian and Urdu letters,
                       // the ligatures of pre-shaped text
    {0xFE10, 0xFE1F},  // Vertical forms
    {0xFE20, 0xFE2F},  // Combining half marks
    {0xFE30, 0xFE6F},  // CJK compatibility forms, small forms
    {0xFE70, 0xFEFF},  // Arabic presentation forms B: the joined forms, lam-alef
    {0xFF00, 0xFFEF},  // Halfwidth and fullwidth forms
};

// The glyph file's characters beyond 16 bits, in its plane-1 faces: the symbols and pictographs
// (mahjong tiles, dominoes, playing cards, enclosed letters, pictographs, emoticons, arrows and
// the rest up to the legacy computing symbols).
constexpr CodeRange kFilePlaneOneRanges[] = {
    {0x1F000, 0x1FBFF},
};

// Characters none of the fonts has, drawn as another they have: the halfwidth katakana (U+FF61
// to U+FF9F), Hangul letters (U+FFA0 to U+FFDC) and forms (U+FFE8 to U+FFEE) as the fullwidth
// ones they are narrow forms of, pressed to half the width; the modern conjoining Hangul jamo (initial consonants, vowels, final consonants) as the
// compatibility jamo of the same letters, side by side rather than composed into a syllable.
struct StandIn {
  unsigned first;         // the first code of a run of stand-ins
  const char16_t* from;   // the letters drawn for it, one a code
  bool narrowed;
};
constexpr StandIn kStandIns[] = {
    {0xFF61, u"\u3002\u300C\u300D\u3001\u30FB\u30F2\u30A1\u30A3\u30A5\u30A7\u30A9\u30E3\u30E5\u30E7\u30C3\u30FC"
             u"\u30A2\u30A4\u30A6\u30A8\u30AA\u30AB\u30AD\u30AF\u30B1\u30B3\u30B5\u30B7\u30B9\u30BB\u30BD\u30BF"
             u"\u30C1\u30C4\u30C6\u30C8\u30CA\u30CB\u30CC\u30CD\u30CE\u30CF\u30D2\u30D5\u30D8\u30DB\u30DE\u30DF"
             u"\u30E0\u30E1\u30E2\u30E4\u30E6\u30E8\u30E9\u30EA\u30EB\u30EC\u30ED\u30EF\u30F3\u309B\u309C",
     true},
    {0xFFA0, u"\u3164\u3131\u3132\u3133\u3134\u3135\u3136\u3137\u3138\u3139\u313A\u313B\u313C\u313D\u313E\u313F"
             u"\u3140\u3141\u3142\u3143\u3144\u3145\u3146\u3147\u3148\u3149\u314A\u314B\u314C\u314D\u314E",
     true},
    {0xFFC2, u"\u314F\u3150\u3151\u3152\u3153\u3154", true},
    {0xFFCA, u"\u3155\u3156\u3157\u3158\u3159\u315A", true},
    {0xFFD2, u"\u315B\u315C\u315D\u315E\u315F\u3160", true},
    {0xFFDA, u"\u3161\u3162\u3163", true},
    {0xFFE8, u"\u2502\u2190\u2191\u2192\u2193\u25A0\u25CB", true},
    {0x1100, u"\u3131\u3132\u3134\u3137\u3138\u3139\u3141\u3142\u3143\u3145\u3146\u3147\u3148\u3149\u314A"
             u"\u314B\u314C\u314D\u314E",
     false},
    {0x1161, u"\u314F\u3150\u3151\u3152\u3153\u3154\u3155\u3156\u3157\u3158\u3159\u315A\u315B\u315C\u315D"
             u"\u315E\u315F\u3160\u3161\u3162\u3163",
     false},
    {0x11A8, u"\u3131\u3132\u3133\u3134\u3135\u3136\u3137\u3139\u313A\u313B\u313C\u313D\u313E\u313F\u3140"
             u"\u3141\u3142\u3144\u3145\u3146\u3147\u3148\u314A\u314B\u314C\u314D\u314E",
     false},
};

// The stand-in for code, or nullptr.
const StandIn* StandInFor(unsigned code, unsigned* source) {
  for (const StandIn& s : kStandIns) {
    const size_t count = std::char_traits<char16_t>::length(s.from);
    if (code >= s.first && code < s.first + count) {
      *source = s.from[code - s.first];
      return &s;
    }
  }
  return nullptr;
}

template <size_t N>
std::vector<unsigned> CharacterSet(const CodeRange (&ranges)[N], const std::vector<unsigned>& leave_out) {
  std::vector<unsigned> set;
  size_t k = 0;
  for (const CodeRange& r : ranges) {
    for (unsigned c = r.first; c <= r.last; ++c) {
      while (k < leave_out.size() && leave_out[k] < c) ++k;
      if (k < leave_out.size() && leave_out[k] == c) continue;
      set.push_back(c);
    }
  }
  return set;
}

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "mivo-fontgen: %s\n", what.c_str());
  std::exit(1);
}

struct Glyph {
  unsigned code, advance, width, offset;
};

// One rendered font: its metrics, glyphs and bits.
struct Rendered {
  int pixels = 0, ascent = 0, descent = 0, leading = 0;
  std::vector<Glyph> glyphs;
  std::vector<unsigned char> bits;
};

// FILE[+FILE...]:PIXELS opened at that size, the first face first.
struct FaceChain {
  std::vector<FT_Face> faces;
  int pixels = 0;

  FaceChain(FT_Library lib, const std::string& spec) {
    size_t colon = spec.rfind(':');
    if (colon == std::string::npos) Fail("bad font spec " + spec);
    pixels = std::atoi(spec.c_str() + colon + 1);
    if (pixels <= 0) Fail("bad pixel size in " + spec);
    std::string files = spec.substr(0, colon);
    for (size_t start = 0; start <= files.size();) {
      size_t plus = files.find('+', start);
      if (plus == std::string::npos) plus = files.size();
      std::string file = files.substr(start, plus - start);
      long index = 0;
      int size = pixels;
      if (size_t at = file.rfind('%'); at != std::string::npos) {
        size = std::atoi(file.c_str() + at + 1);
        file.resize(at);
      }
      if (size_t at = file.rfind('@'); at != std::string::npos) {
        index = std::atol(file.c_str() + at + 1);
        file.resize(at);
      }
      FT_Face face;
      if (FT_New_Face(lib, file.c_str(), index, &face) != 0) Fail("cannot open " + file);
      FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
      faces.push_back(face);
      start = plus + 1;
    }
  }
  ~FaceChain() {
    for (FT_Face f : faces) FT_Done_Face(f);
  }
};

bool AnyFaceHas(const FaceChain& chain, unsigned code) {
  for (FT_Face f : chain.faces) {
    if (FT_Get_Char_Index(f, code) != 0) return true;
  }
  return false;
}

Rendered Render(FaceChain& chain, const std::vector<unsigned>& codes) {
  Rendered r;
  FT_Face first = chain.faces[0];
  r.pixels = chain.pixels;
  r.ascent = static_cast<int>((first->size->metrics.ascender + 63) >> 6);
  r.descent = static_cast<int>((-first->size->metrics.descender + 63) >> 6);
  int height = static_cast<int>((first->size->metrics.height + 63) >> 6);
  r.leading = height > r.ascent + r.descent ? height - r.ascent - r.descent : 0;
  const int rows = r.ascent + r.descent;
  for (unsigned code : codes) {
    // A character no face has may be drawn as its stand-in, pressed to half the width or not.
    unsigned source = code;
    const StandIn* stand_in = AnyFaceHas(chain, code) ? nullptr : StandInFor(code, &source);
    const bool narrowed = stand_in != nullptr && stand_in->narrowed;
    FT_Face from = nullptr;
    FT_UInt index = 0;
    for (FT_Face f : chain.faces) {
      index = FT_Get_Char_Index(f, source);
      if (index != 0) {
        from = f;
        break;
      }
    }
    if (from == nullptr) continue;
    if (FT_Load_Glyph(from, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0) continue;
    FT_GlyphSlot g = from->glyph;
    if (g->bitmap.pixel_mode != FT_PIXEL_MODE_MONO) continue;
    const bool mark = mivo::graphics::IsCombiningMark(code);
    // A mark keeps its ink from x = 0 and takes no advance: the renderer centres it over the
    // character before it.
    int shift = mark ? -g->bitmap_left : 0;
    unsigned advance = mark ? 0 : static_cast<unsigned>((g->advance.x + 32) >> 6);
    if (narrowed) advance = (advance + 1) / 2;
    // The glyph drawn from pen x = 0, baseline at row `ascent`; ink left of 0 or outside the
    // rows is cut, as a one-character rendering into a cell would cut it.
    const int columns = static_cast<int>(advance * 2 + g->bitmap.width + 16);
    std::vector<std::vector<int>> cell(rows, std::vector<int>(columns, 0));
    int right = -1;
    for (unsigned by = 0; by < g->bitmap.rows; ++by) {
      for (unsigned bx = 0; bx < g->bitmap.width; ++bx) {
        if (!((g->bitmap.buffer[by * g->bitmap.pitch + (bx >> 3)] >> (7 - (bx & 7))) & 1)) continue;
        int x = g->bitmap_left + shift + static_cast<int>(bx), y = r.ascent - g->bitmap_top + static_cast<int>(by);
        if (narrowed) x /= 2;
        if (x < 0 || y < 0 || y >= rows || x >= columns) continue;
        cell[y][x] = 1;
        if (x > right) right = x;
      }
    }
    unsigned width = right < 0 ? advance : static_cast<unsigned>(right + 1);
    // A character that is no mark takes the room of its ink where its font drew it as a mark
    // without advance (the isolated forms of shadda with a vowel, U+FC5E to U+FC63).
    if (!mark && advance == 0) advance = right < 0 ? 0 : width;
    if (advance > 255 || width > 255) Fail("glyph too wide");
    r.glyphs.push_back({code, advance, width, static_cast<unsigned>(r.bits.size())});
    unsigned row_bytes = (width + 7) >> 3;
    for (int y = 0; y < rows; ++y) {
      for (unsigned b = 0; b < row_bytes; ++b) {
        unsigned char v = 0;
        for (int k = 0; k < 8; ++k) {
          unsigned x = b * 8 + k;
          if (x < width && cell[y][x]) v |= static_cast<unsigned char>(0x80 >> k);
        }
        r.bits.push_back(v);
      }
    }
  }
  return r;
}

void WriteFile(const char* path, const void* data, size_t size) {
  FILE* f = std::fopen(path, "wb");
  if (f == nullptr || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) {
    Fail(std::string("cannot write ") + path);
  }
}

void WriteSource(FT_Library lib, const char* path, int count, char** specs) {
  std::string out =
      "// Generated by graphics/fontgen/fontgen.cpp from fonts-dejavu-core; do not edit.\n"
      "#include \"graphics/font_data.h\"\n\nnamespace mivo::graphics {\nnamespace {\n";
  std::string table = "}  // namespace\n\nconst BitmapFont kBitmapFonts[kBitmapFontCount] = {\n";
  const std::vector<unsigned> codes = CharacterSet(kCompiledRanges, {});
  for (int a = 0; a < count; ++a) {
    std::string spec = specs[a];
    size_t eq = spec.find('=');
    if (eq == std::string::npos) Fail("bad font spec " + spec);
    std::string name = spec.substr(0, eq);
    FaceChain chain(lib, spec.substr(eq + 1));
    Rendered r = Render(chain, codes);
    out += "const uint8_t kBits_" + name + "[] = {";
    for (size_t i = 0; i < r.bits.size(); ++i) out += (i % 24 == 0 ? "\n    " : " ") + std::to_string(r.bits[i]) + ",";
    out += "\n};\nconst BitmapGlyph kGlyphs_" + name + "[] = {\n";
    for (const Glyph& g : r.glyphs) {
      out += "    {" + std::to_string(g.code) + ", " + std::to_string(g.advance) + ", " + std::to_string(g.width) + ", " +
             std::to_string(g.offset) + "},\n";
    }
    out += "};\n";
    table += "    {\"" + name + "\", " + std::to_string(r.pixels) + ", " + std::to_string(r.ascent) + ", " +
             std::to_string(r.descent) + ", " + std::to_string(r.leading) + ", " + std::to_string(r.glyphs.size()) +
             ", kGlyphs_" + name + ", kBits_" + name + ", " + std::to_string(r.bits.size()) + "},\n";
  }
  out += table + "};\n\n}  // namespace mivo::graphics\n";
  WriteFile(path, out.data(), out.size());
}

template <typename T>
void Put(std::vector<unsigned char>* out, size_t at, const T& value) {
  std::memcpy(out->data() + at, &value, sizeof value);
}

void WriteGlyphFile(FT_Library lib, const char* path, int count, char** specs) {
  using mivo::graphics::BitmapGlyph;
  using mivo::graphics::GlyphFileFace;
  using mivo::graphics::GlyphFileHeader;
  using mivo::graphics::kGlyphFileSizes;
  if (count != static_cast<int>(kGlyphFileSizes)) Fail("the glyph file has one font spec per size");
  const std::vector<unsigned> compiled = CharacterSet(kCompiledRanges, {});
  const std::vector<unsigned> plane_codes[mivo::graphics::kGlyphFilePlanes] = {
      CharacterSet(kFileRanges, compiled), CharacterSet(kFilePlaneOneRanges, {})};
  const int faces = static_cast<int>(mivo::graphics::kGlyphFileFaces);
  std::vector<unsigned char> file(sizeof(GlyphFileHeader) + faces * sizeof(GlyphFileFace));
  for (int at = 0; at < faces; ++at) {
    const int a = at % static_cast<int>(kGlyphFileSizes), plane = at / static_cast<int>(kGlyphFileSizes);
    FaceChain chain(lib, specs[a]);
    Rendered r = Render(chain, plane_codes[plane]);
    GlyphFileFace face{};
    face.pixel_size = static_cast<int16_t>(r.pixels);
    face.ascent = static_cast<int16_t>(r.ascent);
    face.descent = static_cast<int16_t>(r.descent);
    face.leading = static_cast<int16_t>(r.leading);
    face.glyph_count = static_cast<uint32_t>(r.glyphs.size());
    face.glyphs = static_cast<uint32_t>(file.size());
    for (const Glyph& g : r.glyphs) {
      BitmapGlyph b{static_cast<uint16_t>(g.code & 0xFFFF), static_cast<uint8_t>(g.advance),
                    static_cast<uint8_t>(g.width), g.offset};
      file.resize(file.size() + sizeof b);
      Put(&file, file.size() - sizeof b, b);
    }
    face.bits = static_cast<uint32_t>(file.size());
    face.bits_size = static_cast<uint32_t>(r.bits.size());
    file.insert(file.end(), r.bits.begin(), r.bits.end());
    while (file.size() % 4 != 0) file.push_back(0);  // the next face's records stay aligned
    Put(&file, sizeof(GlyphFileHeader) + at * sizeof(GlyphFileFace), face);
  }
  GlyphFileHeader header{};
  std::memcpy(header.magic, mivo::graphics::kGlyphFileMagic, sizeof header.magic);
  header.face_count = static_cast<uint32_t>(faces);
  header.file_bytes = static_cast<uint32_t>(file.size());
  Put(&file, 0, header);
  WriteFile(path, file.data(), file.size());
}

}  // namespace

int main(int argc, char** argv) {
  bool glyph_file = argc > 1 && std::strcmp(argv[1], "--glyph-file") == 0;
  int first = glyph_file ? 2 : 1;
  if (argc < first + 2) Fail("usage: mivo-fontgen OUT.cpp NAME=FILES:PIXELS ... | --glyph-file OUT.bin FILES:PIXELS ...");
  FT_Library lib;
  if (FT_Init_FreeType(&lib) != 0) Fail("FreeType did not start");
  if (glyph_file) {
    WriteGlyphFile(lib, argv[first], argc - first - 1, argv + first + 1);
  } else {
    WriteSource(lib, argv[first], argc - first - 1, argv + first + 1);
  }
  FT_Done_FreeType(lib);
  return 0;
}
