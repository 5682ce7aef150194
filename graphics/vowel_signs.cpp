#include "graphics/vowel_signs.h"

#include "graphics/combining_marks.h"

namespace mivo::graphics {
namespace {

// The part drawn before the consonants and the part after them (0: none) of a sign.
struct SignParts {
  uint16_t sign, before, after;
};

constexpr SignParts kSigns[] = {
    {0x093F, 0x093F, 0},       // Devanagari i
    {0x09BF, 0x09BF, 0},       // Bengali i
    {0x09C7, 0x09C7, 0},       // Bengali e
    {0x09C8, 0x09C8, 0},       // Bengali ai
    {0x09CB, 0x09C7, 0x09BE},  // Bengali o: e and aa
    {0x09CC, 0x09C7, 0x09D7},  // Bengali au: e and the au length mark
    {0x0BC6, 0x0BC6, 0},       // Tamil e
    {0x0BC7, 0x0BC7, 0},       // Tamil ee
    {0x0BC8, 0x0BC8, 0},       // Tamil ai
    {0x0BCA, 0x0BC6, 0x0BBE},  // Tamil o: e and aa
    {0x0BCB, 0x0BC7, 0x0BBE},  // Tamil oo: ee and aa
    {0x0BCC, 0x0BC6, 0x0BD7},  // Tamil au: e and the au length mark
};

const SignParts* PartsOf(uint16_t c) {
  if (c < 0x093F || c > 0x0BCC) return nullptr;
  for (const SignParts& s : kSigns) {
    if (s.sign == c) return &s;
  }
  return nullptr;
}

}  // namespace

bool HoldsVowelSignsBefore(const uint16_t* chars, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    if (PartsOf(chars[i]) != nullptr) return true;
  }
  return false;
}

void PlaceVowelSigns(const uint16_t* chars, int32_t n, std::vector<uint16_t>* out) {
  out->clear();
  int64_t syllable = -1;  // where in out the consonants before the current unit begin
  for (int32_t i = 0; i < n; ++i) {
    const uint16_t c = chars[i];
    const uint16_t before = out->empty() ? 0 : out->back();
    if (IsIndicConsonant(c)) {
      // A consonant a virama ties to the one before it belongs to the same syllable.
      if (!(syllable >= 0 && IsVirama(before))) syllable = int64_t(out->size());
      out->push_back(c);
      continue;
    }
    const SignParts* parts = PartsOf(c);
    if (parts != nullptr && syllable >= 0 && (IsIndicConsonant(before) || IsNukta(before))) {
      out->insert(out->begin() + syllable, parts->before);
      if (parts->after != 0) out->push_back(parts->after);
    } else {
      out->push_back(c);
    }
    if (!IsNukta(c) && !IsVirama(c)) syllable = -1;
  }
}

}  // namespace mivo::graphics
