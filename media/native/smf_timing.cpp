#include "media/native/smf_timing.h"

#include <algorithm>
#include <vector>

namespace mivo::media {

namespace {

constexpr uint32_t kDefaultTempo = 500000;  // microseconds per quarter note
constexpr int kMaxVlqBytes = 4;             // a variable-length quantity of the file format
// The longest duration answered (INT32_MAX ms): a hostile file's ticks (2^28 an event) times its
// tempo (up to 2^24 us a quarter note) would overflow 64 bits after some 20 KB of events.
constexpr uint64_t kMaxMicros = uint64_t(INT32_MAX) * 1000;

struct Cursor {
  const uint8_t* p;
  const uint8_t* end;
  bool ok = true;
  uint32_t Byte() {
    if (p >= end) {
      ok = false;
      return 0;
    }
    return *p++;
  }
  uint32_t Be(int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | Byte();
    return v;
  }
  uint32_t Vlq() {
    uint32_t v = 0;
    for (int i = 0; i < kMaxVlqBytes; ++i) {
      uint32_t b = Byte();
      v = (v << 7) | (b & 0x7F);
      if ((b & 0x80) == 0) return v;
    }
    ok = false;
    return 0;
  }
  void Skip(uint32_t n) {
    if (n > static_cast<uint32_t>(end - p)) {
      ok = false;
      p = end;
    } else {
      p += n;
    }
  }
};

struct TempoChange {
  uint64_t tick;
  uint32_t tempo;
};

// Walks one track body: its last tick, tempo changes appended.
bool WalkTrack(Cursor c, uint64_t* last_tick, std::vector<TempoChange>* tempos) {
  uint64_t tick = 0;
  uint32_t status = 0;
  while (c.ok && c.p < c.end) {
    tick += c.Vlq();
    uint32_t b = c.Byte();
    if (b & 0x80) {
      status = b;
    } else {
      --c.p;  // running status: the byte is data
    }
    if (status == 0xFF) {
      uint32_t type = c.Byte();
      uint32_t len = c.Vlq();
      if (type == 0x51 && len == 3) {
        tempos->push_back({tick, c.Be(3)});
      } else {
        c.Skip(len);
      }
      if (type == 0x2F) break;
    } else if (status == 0xF0 || status == 0xF7) {
      c.Skip(c.Vlq());
    } else if (status >= 0x80) {
      c.Skip((status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2);
    } else {
      return false;  // data before any status
    }
  }
  if (!c.ok) return false;
  *last_tick = std::max(*last_tick, tick);
  return true;
}

// ticks * tempo / division in microseconds, at most kMaxMicros.
uint64_t SpanMicros(uint64_t ticks, uint32_t tempo, uint32_t division) {
  uint64_t whole = ticks / division;
  if (tempo != 0 && whole > kMaxMicros / tempo) return kMaxMicros;
  return std::min(kMaxMicros, whole * tempo + ticks % division * tempo / division);
}

}  // namespace

int32_t SmfDurationMs(const uint8_t* data, int32_t length) {
  if (data == nullptr || length < 14) return -1;
  Cursor c{data, data + length};
  if (c.Be(4) != 0x4D546864 || c.Be(4) != 6) return -1;  // "MThd", 6
  c.Be(2);
  uint32_t tracks = c.Be(2);
  uint32_t division = c.Be(2);
  uint64_t last_tick = 0;
  std::vector<TempoChange> tempos;
  for (uint32_t t = 0; t < tracks && c.ok; ++t) {
    if (c.Be(4) != 0x4D54726B) return -1;  // "MTrk"
    uint32_t len = c.Be(4);
    if (!c.ok || len > static_cast<uint32_t>(c.end - c.p)) return -1;
    if (!WalkTrack(Cursor{c.p, c.p + len}, &last_tick, &tempos)) return -1;
    c.Skip(len);
  }
  if (!c.ok) return -1;
  if (division & 0x8000) {
    uint32_t fps = static_cast<uint32_t>(-static_cast<int8_t>(division >> 8));
    uint32_t per_frame = division & 0xFF;
    if (fps == 0 || per_frame == 0) return -1;
    // Ticks past kMaxMicros are past INT32_MAX ms at any frame rate: capped, the product fits.
    uint64_t ticks = std::min(last_tick, kMaxMicros);
    return static_cast<int32_t>(std::min<uint64_t>(ticks * 1000 / (fps * per_frame), INT32_MAX));
  }
  if (division == 0) return -1;
  std::stable_sort(tempos.begin(), tempos.end(), [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
  uint64_t us = 0, tick = 0;
  uint32_t tempo = kDefaultTempo;
  for (const TempoChange& change : tempos) {
    if (change.tick > last_tick) break;
    us = std::min(kMaxMicros, us + SpanMicros(change.tick - tick, tempo, division));
    tick = change.tick;
    tempo = change.tempo;
  }
  us = std::min(kMaxMicros, us + SpanMicros(last_tick - tick, tempo, division));
  return static_cast<int32_t>(us / 1000);
}

}  // namespace mivo::media
