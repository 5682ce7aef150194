#include "classlib/natives/codepages/codepages.h"

namespace {

using mivo::codepages::SparseIndexRange;

constexpr uint16_t kReplacement = 0xFFFD;
constexpr uint8_t kUnmappable = '?';
constexpr int32_t kFirstHigh = 0xA1;  // bytes from here on go through the page's table or rule

// The published table of a table page, or null for a rule page or an unknown key.
const uint16_t* TableOf(int32_t key) {
  for (const auto& page : mivo::codepages::kSingleBytePages) {
    if (page.key == key) return page.table;
  }
  return nullptr;
}

bool IsRulePage(int32_t key) {
  return key == 28595 || key == 28598 || key == 28599 || key == 28605 || key == 874;
}

// The pages whose tables follow simple rules (the generator checks each rule against the
// published mapping of its character set).
uint16_t RuleChar(int32_t key, int32_t b) {
  switch (key) {
    case 28595:  // Cyrillic
      if (b == 0xAD) return 0x00AD;
      if (b == 0xF0) return 0x2116;
      if (b == 0xFD) return 0x00A7;
      return static_cast<uint16_t>(b + 0x360);
    case 28598:  // Hebrew, 1988 edition
      if (b >= 0xA2 && b <= 0xBE) {
        if (b == 0xAA) return 0x00D7;
        if (b == 0xAF) return 0x203E;
        if (b == 0xBA) return 0x00F7;
        return static_cast<uint16_t>(b);
      }
      if (b == 0xDF) return 0x2017;
      if (b >= 0xE0 && b <= 0xFA) return static_cast<uint16_t>(b + 0x4F0);
      return kReplacement;
    case 28599:  // Turkish
      switch (b) {
        case 0xD0: return 0x011E;
        case 0xDD: return 0x0130;
        case 0xDE: return 0x015E;
        case 0xF0: return 0x011F;
        case 0xFD: return 0x0131;
        case 0xFE: return 0x015F;
        default: return static_cast<uint16_t>(b);
      }
    case 28605:  // Latin-9
      switch (b) {
        case 0xA4: return 0x20AC;
        case 0xA6: return 0x0160;
        case 0xA8: return 0x0161;
        case 0xB4: return 0x017D;
        case 0xB8: return 0x017E;
        case 0xBC: return 0x0152;
        case 0xBD: return 0x0153;
        case 0xBE: return 0x0178;
        default: return static_cast<uint16_t>(b);
      }
    default:  // 874, Thai
      if ((b >= 0xA1 && b <= 0xDA) || (b >= 0xDF && b <= 0xFB)) return static_cast<uint16_t>(b + 0xD60);
      return kReplacement;
  }
}

uint16_t HighChar(int32_t key, const uint16_t* table, int32_t b) {
  return table != nullptr ? table[b - kFirstHigh] : RuleChar(key, b);
}

// The byte of c on the page: the inverse of its forward mapping, '?' when c has none.
uint8_t ReverseSingle(int32_t key, const uint16_t* table, uint16_t c) {
  if (c < 0x80 || c == 0xA0) return static_cast<uint8_t>(c);
  // Thai takes the whole block back, also the four characters whose bytes decode to U+FFFD.
  if (key == 874 && c >= 0x0E01 && c <= 0x0E5B) return static_cast<uint8_t>(c - 0xD60);
  if (c == kReplacement) return kUnmappable;
  for (int32_t b = kFirstHigh; b <= 0xFF; b++) {
    if (HighChar(key, table, b) == c) return static_cast<uint8_t>(b);
  }
  return kUnmappable;
}

bool IsSingleBytePage(int32_t key) { return TableOf(key) != nullptr || IsRulePage(key); }

int32_t Smaller(int32_t a, int32_t b) {
  int32_t n = a < b ? a : b;
  return n < 0 ? 0 : n;
}

struct DoubleBytePage {
  int32_t last_lead;
  bool (*is_trail)(int32_t);
  uint16_t (*lookup)(int32_t, int32_t);
};

bool IsGb2312Trail(int32_t t) { return t >= 0xA1 && t <= 0xFE; }
bool IsBig5Trail(int32_t t) { return (t >= 0x40 && t <= 0x7E) || (t >= 0xA1 && t <= 0xFE); }

const DoubleBytePage kGb2312Page = {0xF7, IsGb2312Trail, OPL_charconv_gb2312ToUnicode};
const DoubleBytePage kBig5Page = {0xF9, IsBig5Trail, OPL_charconv_big5ToUnicode};

int32_t DecodeDouble(const DoubleBytePage& page, const uint8_t* bytes, int32_t count, uint16_t* out, int32_t room,
                     int32_t* consumed) {
  int32_t i = 0;
  int32_t n = 0;
  while (i < count && (out == nullptr || n < room)) {
    int32_t b = bytes[i];
    uint16_t c;
    if (b < 0x80) {
      c = static_cast<uint16_t>(b);
      i++;
    } else if (b >= 0xA1 && b <= page.last_lead) {
      if (i + 1 == count) break;  // the lead waits for its trail
      int32_t t = bytes[i + 1];
      if (page.is_trail(t)) {
        c = out != nullptr ? page.lookup(b, t) : kReplacement;
        i += 2;
      } else {
        c = kReplacement;  // the next byte is read again as a character of its own
        i++;
      }
    } else {
      c = kReplacement;
      i++;
    }
    if (out != nullptr) out[n] = c;
    n++;
  }
  if (consumed != nullptr) *consumed = i;
  return n;
}

int32_t EncodeDouble(int32_t (*one)(uint16_t, uint8_t*, int32_t), const uint16_t* chars, int32_t count,
                     uint8_t* out, int32_t room) {
  int32_t written = 0;
  for (int32_t i = 0; i < count; i++) {
    if (out == nullptr) {
      written += one(chars[i], nullptr, 0);
      continue;
    }
    int32_t size = one(chars[i], out + written, room - written);
    if (size > room - written) break;  // nothing was written: the output ends on a whole character
    written += size;
  }
  return written;
}

int32_t UnicodeToDouble(const SparseIndexRange* records, int32_t record_count, const uint16_t* codes, uint16_t c,
                        uint8_t* out, int32_t room) {
  if (c < 0x80) {
    if (out != nullptr && room >= 1) out[0] = static_cast<uint8_t>(c);
    return 1;
  }
  int32_t index = OPL_charconv_sparseIndex(records, record_count, c);
  if (index < 0) {
    if (out != nullptr && room >= 1) out[0] = kUnmappable;
    return 1;
  }
  if (out != nullptr && room >= 2) {
    out[0] = static_cast<uint8_t>(codes[index] >> 8);
    out[1] = static_cast<uint8_t>(codes[index]);
  }
  return 2;
}

}  // namespace

extern "C" {

int32_t OPL_charconv_decodeSingleByte(int32_t key, const uint8_t* bytes, int32_t count, uint16_t* out,
                                      int32_t room, int32_t* consumed) {
  if (out == nullptr) return count;
  const uint16_t* table = TableOf(key);
  int32_t n = Smaller(count, room);
  for (int32_t i = 0; i < n; i++) {
    int32_t b = bytes[i];
    if (b < 0x80 || b == 0xA0) {
      out[i] = static_cast<uint16_t>(b);
    } else if (b < kFirstHigh) {
      out[i] = kReplacement;
    } else {
      out[i] = HighChar(key, table, b);
    }
  }
  if (consumed != nullptr) *consumed = n;
  return n;
}

int32_t OPL_charconv_encodeSingleByte(int32_t key, const uint16_t* chars, int32_t count, uint8_t* out,
                                      int32_t room) {
  if (out == nullptr) return count;
  const uint16_t* table = TableOf(key);
  int32_t n = Smaller(count, room);
  for (int32_t i = 0; i < n; i++) out[i] = ReverseSingle(key, table, chars[i]);
  return n;
}

uint16_t OPL_charconv_gb2312ToUnicode(int32_t lead, int32_t trail) {
  int32_t row;
  if (lead >= 0xA1 && lead <= 0xA9) {
    row = lead - 0xA1;
  } else if (lead >= 0xB0 && lead <= 0xF7) {
    row = lead - 0xA7;
  } else {
    return kReplacement;  // 0xAA to 0xAF: rows GB 2312 leaves empty
  }
  if (trail < 0xA1 || trail > 0xFE) return kReplacement;
  return mivo::codepages::kGb2312Forward[row * mivo::codepages::kGb2312Columns + (trail - 0xA1)];
}

uint16_t OPL_charconv_big5ToUnicode(int32_t lead, int32_t trail) {
  if (lead < 0xA1 || lead > 0xF9) return kReplacement;
  int32_t column;
  if (trail >= 0x40 && trail <= 0x7E) {
    column = trail - 0x40;
  } else if (trail >= 0xA1 && trail <= 0xFE) {
    column = trail - 0xA1 + 63;
  } else {
    return kReplacement;
  }
  return mivo::codepages::kBig5Forward[(lead - 0xA1) * mivo::codepages::kBig5Columns + column];
}

int32_t OPL_charconv_decodeGB2312(const uint8_t* bytes, int32_t count, uint16_t* out, int32_t room,
                                  int32_t* consumed) {
  return DecodeDouble(kGb2312Page, bytes, count, out, room, consumed);
}

int32_t OPL_charconv_decodeBig5(const uint8_t* bytes, int32_t count, uint16_t* out, int32_t room,
                                int32_t* consumed) {
  return DecodeDouble(kBig5Page, bytes, count, out, room, consumed);
}

int32_t OPL_charconv_sparseIndex(const SparseIndexRange* records, int32_t count, uint16_t c) {
  int32_t low = 0;
  int32_t high = count - 1;
  while (low <= high) {
    int32_t mid = (low + high) / 2;
    const SparseIndexRange& r = records[mid];
    if (c < r.first) {
      high = mid - 1;
    } else if (c >= r.first + 32) {
      low = mid + 1;
    } else {
      int32_t k = c - r.first;
      if ((r.bitmap & (1u << k)) == 0) return -1;
      return r.base + __builtin_popcount(r.bitmap & ((1u << k) - 1));
    }
  }
  return -1;
}

int32_t OPL_charconv_unicodeToGB2312(uint16_t c, uint8_t* out, int32_t room) {
  return UnicodeToDouble(mivo::codepages::kGb2312Ranges, mivo::codepages::kGb2312RangeCount,
                         mivo::codepages::kGb2312Codes, c, out, room);
}

int32_t OPL_charconv_unicodeToBig5(uint16_t c, uint8_t* out, int32_t room) {
  return UnicodeToDouble(mivo::codepages::kBig5Ranges, mivo::codepages::kBig5RangeCount,
                         mivo::codepages::kBig5Codes, c, out, room);
}

int32_t OPL_charconv_decode(int32_t key, const uint8_t* bytes, int32_t count, uint16_t* out, int32_t room,
                            int32_t* consumed) {
  if (IsSingleBytePage(key)) return OPL_charconv_decodeSingleByte(key, bytes, count, out, room, consumed);
  if (key == 950) return OPL_charconv_decodeBig5(bytes, count, out, room, consumed);
  if (key == 20936) return OPL_charconv_decodeGB2312(bytes, count, out, room, consumed);
  return -1;
}

int32_t OPL_charconv_encode(int32_t key, const uint16_t* chars, int32_t count, uint8_t* out, int32_t room) {
  if (IsSingleBytePage(key)) return OPL_charconv_encodeSingleByte(key, chars, count, out, room);
  if (key == 950) return EncodeDouble(OPL_charconv_unicodeToBig5, chars, count, out, room);
  if (key == 20936) return EncodeDouble(OPL_charconv_unicodeToGB2312, chars, count, out, room);
  return -1;
}

}  // extern "C"
