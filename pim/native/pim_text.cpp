#include "pim/native/pim_text.h"

#include <cstdio>

namespace mivo::pim {

namespace {

constexpr int64_t kDayMs = 86400000;

// {year, month 1..12, day} of a day number since 1970-01-01 (proleptic Gregorian).
void CivilFromDays(int64_t days, int64_t* year, int* month, int* day) {
  int64_t z = days + 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  *day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  *month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *year = yoe + era * 400 + (*month <= 2 ? 1 : 0);
}

int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

std::string DateText(int64_t java_ms, int32_t zone_offset_ms) {
  int64_t local;
  // A date at the end of the long range has no local time beyond it: it is written as it stands.
  if (__builtin_add_overflow(java_ms, int64_t(zone_offset_ms), &local)) local = java_ms;
  int64_t days = FloorDiv(local, kDayMs);
  // The time of day from the remainder: days * kDayMs leaves the long range near its ends.
  int64_t ms_of_day = local % kDayMs;
  int64_t secs = (ms_of_day < 0 ? ms_of_day + kDayMs : ms_of_day) / 1000;
  int64_t year;
  int month, day;
  CivilFromDays(days, &year, &month, &day);
  char text[48];
  // Four digits of the year at least, its sign before them: the year before 0 is "-0001", as
  // the readers take it.
  std::snprintf(text, sizeof text, "%s%04lld%02d%02dT%02d%02d%02d", year < 0 ? "-" : "",
                static_cast<long long>(year < 0 ? -year : year), month, day,
                static_cast<int>(secs / 3600), static_cast<int>(secs / 60 % 60), static_cast<int>(secs % 60));
  return text;
}

std::string DayText(int64_t java_ms, int32_t zone_offset_ms) {
  std::string t = DateText(java_ms, zone_offset_ms);
  return t.substr(0, t.find('T'));
}

std::string QuotedPrintable(const std::string& utf8) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  int line = 0;
  for (size_t i = 0; i < utf8.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(utf8[i]);
    bool plain = (b >= 0x21 && b <= 0x3C) || (b >= 0x3E && b <= 0x7E) || ((b == ' ' || b == '\t') && line < 64);
    if (plain) {
      out += static_cast<char>(b);
      line += 1;
    } else {
      out += '=';
      out += kHex[b >> 4];
      out += kHex[b & 15];
      line += 3;
    }
    // No soft break after the last byte: the property's own line end would then join the next
    // property to this value.
    if (line >= 65 && i + 1 < utf8.size()) {
      out += "=\r\n";
      line = 0;
    }
  }
  return out;
}

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string Base64Encode(const std::vector<uint8_t>& bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t n = uint32_t(bytes[i]) << 16;
    size_t left = bytes.size() - i;
    if (left > 1) n |= uint32_t(bytes[i + 1]) << 8;
    if (left > 2) n |= bytes[i + 2];
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += left > 1 ? kAlphabet[(n >> 6) & 63] : '=';
    out += left > 2 ? kAlphabet[n & 63] : '=';
  }
  return out;
}

bool Base64Decode(const std::string& text, std::vector<uint8_t>* out) {
  out->clear();
  size_t n = text.size();
  if (n == 0 || n % 4 == 1) return false;
  size_t body = n;
  if (n % 4 == 0) {
    if (text[n - 1] == '=') body--;
    if (text[n - 2] == '=') body--;
  }
  if (body % 4 == 1) return false;
  uint32_t acc = 0;
  int bits = 0;
  for (size_t i = 0; i < body; ++i) {
    int v = Sextet(text[i]);
    if (v < 0) {
      out->clear();
      return false;
    }
    acc = (acc << 6) | uint32_t(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out->push_back(static_cast<uint8_t>(acc >> bits));
    }
  }
  return true;
}

std::string UidText(uint32_t object_id) {
  char text[16];
  std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(object_id));
  return text;
}

uint32_t UidToObjectId(const std::string& uid) {
  if (uid.empty() || uid.size() > 8) return 0;
  uint32_t v = 0;
  for (char c : uid) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return 0;
    v = (v << 4) | uint32_t(d);
  }
  return v;
}

}  // namespace mivo::pim
