#include "io/sms_pdu.h"

namespace mivo::sms {
namespace {

namespace platform = mivo::platform;

constexpr uint8_t kGsmEscape = 27;

// Units per SMS by coding (rows) and by {single no port, each no port, single with port, each
// with port}: what is left of 140 bytes after the headers (6 bytes of 16-bit ports, 5 of
// concatenation, each with the length byte once), in the coding's units.
constexpr int32_t kUnits[3][4] = {
    {160, 152, 152, 145},  // GSM 7-bit, characters
    {140, 133, 133, 127},  // 8-bit, bytes
    {70, 66, 66, 63},      // UCS-2, characters
};

// Bytes of the unit starting at payload[i]: pairs stay together.
size_t UnitBytes(int32_t coding, const uint8_t* p, size_t i, size_t length) {
  if (coding == platform::kSmsGsm7) return p[i] == kGsmEscape && i + 1 < length ? 2 : 1;
  if (coding == platform::kSmsUcs2) {
    if (i + 1 >= length) return 1;  // an odd last byte travels alone
    uint16_t unit = static_cast<uint16_t>(p[i] | p[i + 1] << 8);
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < length) {
      uint16_t next = static_cast<uint16_t>(p[i + 2] | p[i + 3] << 8);
      if (next >= 0xDC00 && next <= 0xDFFF) return 4;
    }
    return 2;
  }
  return 1;
}

// Splits with room for `room` bytes a segment; false past kMaxSegments.
bool Split(int32_t coding, const uint8_t* p, size_t length, size_t room, std::vector<Segment>* out) {
  out->clear();
  size_t i = 0;
  do {
    Segment s{i, 0};
    while (i < length) {
      size_t n = UnitBytes(coding, p, i, length);
      if (s.length + n > room) break;
      s.length += n;
      i += n;
    }
    out->push_back(s);
    if (out->size() > static_cast<size_t>(kMaxSegments)) return false;
  } while (i < length);
  return true;
}

}  // namespace

int32_t SegmentUnits(int32_t coding, bool with_port, bool concatenated) {
  if (coding < platform::kSmsGsm7 || coding > platform::kSmsUcs2) return -1;
  return kUnits[coding][(with_port ? 2 : 0) + (concatenated ? 1 : 0)];
}

bool SplitPayload(int32_t coding, bool with_port, const uint8_t* payload, size_t length,
                  std::vector<Segment>* segments) {
  int32_t single = SegmentUnits(coding, with_port, false);
  if (single < 0) return false;
  size_t unit = coding == platform::kSmsUcs2 ? 2 : 1;
  if (length <= single * unit) {
    segments->assign(1, Segment{0, length});
    return true;
  }
  return Split(coding, payload, length, SegmentUnits(coding, with_port, true) * unit, segments);
}

std::vector<uint8_t> BuildHeader(int32_t destination_port, int32_t source_port, int32_t reference,
                                 int32_t count, int32_t number) {
  std::vector<uint8_t> h;
  if (destination_port != kNoPort) {
    int32_t source = source_port == kNoPort ? 0 : source_port;
    h.insert(h.end(), {0x05, 0x04, static_cast<uint8_t>(destination_port >> 8), static_cast<uint8_t>(destination_port),
                       static_cast<uint8_t>(source >> 8), static_cast<uint8_t>(source)});
  }
  if (count >= 2) {
    h.insert(h.end(), {0x00, 0x03, static_cast<uint8_t>(reference), static_cast<uint8_t>(count),
                       static_cast<uint8_t>(number)});
  }
  return h;
}

bool ParseHeader(const uint8_t* h, size_t length, HeaderInfo* info) {
  *info = HeaderInfo();
  size_t i = 0;
  while (i < length) {
    if (length - i < 2) return false;
    uint8_t id = h[i], n = h[i + 1];
    const uint8_t* d = h + i + 2;
    if (n > length - i - 2) return false;
    switch (id) {
      case 0x00:
      case 0x08: {
        size_t want = id == 0x00 ? 3 : 4;
        if (n != want) return false;
        info->reference = id == 0x00 ? d[0] : d[0] << 8 | d[1];
        info->count = d[want - 2];
        info->number = d[want - 1];
        if (info->count == 0 || info->number == 0 || info->number > info->count) return false;
        break;
      }
      case 0x04:
        if (n != 2) return false;
        info->destination_port = d[0];
        info->source_port = d[1];
        break;
      case 0x05:
        if (n != 4) return false;
        info->destination_port = d[0] << 8 | d[1];
        info->source_port = d[2] << 8 | d[3];
        break;
      default:
        break;
    }
    i += 2 + n;
  }
  if (info->count == 1) info->reference = -1;  // a "long" message of one segment is a plain one
  return true;
}

}  // namespace mivo::sms
