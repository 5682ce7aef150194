#include "platform/screen.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/whole_file.h"

namespace mivo::platform {
namespace {

struct ScreenState {
  std::mutex mu;
  int32_t width = kDefaultScreenWidth;
  int32_t height = kDefaultScreenHeight;
  bool quarter_turned = false;  // turned 90 or 270 degrees: width and height are swapped
  std::vector<uint16_t> pixels = std::vector<uint16_t>(size_t(kDefaultScreenWidth) * kDefaultScreenHeight);
  uint64_t flushes = 0;
  ScreenObserver observer = nullptr;
};
ScreenState& State() {
  static ScreenState s;
  return s;
}

void PutU32(std::vector<uint8_t>* out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back(uint8_t(v >> shift));
}

void PutChunk(std::vector<uint8_t>* out, const char type[4], const std::vector<uint8_t>& data) {
  PutU32(out, uint32_t(data.size()));
  size_t start = out->size();
  out->insert(out->end(), type, type + 4);
  out->insert(out->end(), data.begin(), data.end());
  uint32_t crc = uint32_t(crc32(0, out->data() + start, uInt(out->size() - start)));
  PutU32(out, crc);
}

// Takes the size w x h and clears the screen; under the lock.
void Resize(ScreenState& s, int32_t w, int32_t h) {
  s.width = w;
  s.height = h;
  s.pixels.assign(size_t(w) * h, 0);
  if (s.observer != nullptr) s.observer(0, 0, w, h, true);
}

// 5 and 6 bits widened to 8 the usual way: the top bits repeat in the low ones.
uint8_t Widen5(uint32_t v) { return uint8_t(v << 3 | v >> 2); }
uint8_t Widen6(uint32_t v) { return uint8_t(v << 2 | v >> 4); }

}  // namespace

bool ConfigureScreen(int32_t width, int32_t height) {
  if (width < 1 || height < 1 || width > kMaxScreenSide || height > kMaxScreenSide) return false;
  ScreenState& s = State();
  std::lock_guard<std::mutex> lock(s.mu);
  if (s.quarter_turned) std::swap(width, height);
  Resize(s, width, height);
  return true;
}

void SetScreenOrientation(int32_t degrees) {
  if (degrees != 0 && degrees != 90 && degrees != 180 && degrees != 270) return;
  ScreenState& s = State();
  std::lock_guard<std::mutex> lock(s.mu);
  bool quarter = degrees == 90 || degrees == 270;
  if (quarter == s.quarter_turned) return;
  s.quarter_turned = quarter;
  if (s.width != s.height) Resize(s, s.height, s.width);
}

// A side: decimal digits, at most kMaxScreenSide; *at moves past them.
static bool ParseSide(const char** at, int32_t* side) {
  const char* p = *at;
  int32_t value = 0;
  if (*p < '0' || *p > '9') return false;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    if (value > kMaxScreenSide) return false;
  }
  *at = p;
  *side = value;
  return true;
}

// By hand rather than with sscanf: the formatted-input machinery would be code run once at
// every start for this one value.
bool ParseScreenSize(const std::string& text, int32_t* width, int32_t* height) {
  const char* p = text.c_str();
  int32_t w = 0, h = 0;
  if (!ParseSide(&p, &w) || *p++ != 'x' || !ParseSide(&p, &h) || *p != 0) return false;
  if (w < 1 || h < 1) return false;
  *width = int32_t(w);
  *height = int32_t(h);
  return true;
}

int32_t ScreenWidth() {
  std::lock_guard<std::mutex> lock(State().mu);
  return State().width;
}

int32_t ScreenHeight() {
  std::lock_guard<std::mutex> lock(State().mu);
  return State().height;
}

void BlitToScreen(const uint16_t* pixels, int32_t stride, int32_t w, int32_t h, int32_t x, int32_t y) {
  ScreenState& s = State();
  std::lock_guard<std::mutex> lock(s.mu);
  ++s.flushes;
  int32_t x0 = std::max(x, 0), y0 = std::max(y, 0);
  int32_t x1 = int32_t(std::min<int64_t>(int64_t(x) + w, s.width));
  int32_t y1 = int32_t(std::min<int64_t>(int64_t(y) + h, s.height));
  for (int32_t row = y0; row < y1; ++row) {
    const auto* src = reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(pixels) +
                                                        ptrdiff_t(row - y) * stride) + (x0 - x);
    if (x1 > x0) std::memcpy(&s.pixels[size_t(row) * s.width + x0], src, size_t(x1 - x0) * 2);
  }
  if (s.observer != nullptr && x1 > x0 && y1 > y0) s.observer(x0, y0, x1 - x0, y1 - y0, false);
}

void FillScreen(int32_t x, int32_t y, int32_t w, int32_t h, uint16_t pixel) {
  ScreenState& s = State();
  std::lock_guard<std::mutex> lock(s.mu);
  int32_t x0 = std::max(x, 0), y0 = std::max(y, 0);
  int32_t x1 = int32_t(std::min<int64_t>(int64_t(x) + w, s.width));
  int32_t y1 = int32_t(std::min<int64_t>(int64_t(y) + h, s.height));
  for (int32_t row = y0; row < y1; ++row) {
    std::fill(s.pixels.begin() + size_t(row) * s.width + x0, s.pixels.begin() + size_t(row) * s.width + x1, pixel);
  }
  if (s.observer != nullptr && x1 > x0 && y1 > y0) s.observer(x0, y0, x1 - x0, y1 - y0, false);
}

std::vector<uint16_t> ScreenPixels() {
  std::lock_guard<std::mutex> lock(State().mu);
  return State().pixels;
}

std::vector<uint16_t> ScreenSnapshot(int32_t* width, int32_t* height) {
  std::lock_guard<std::mutex> lock(State().mu);
  *width = State().width;
  *height = State().height;
  return State().pixels;
}

void SetScreenObserver(ScreenObserver observer) {
  std::lock_guard<std::mutex> lock(State().mu);
  State().observer = observer;
}

uint64_t ScreenFlushCount() {
  std::lock_guard<std::mutex> lock(State().mu);
  return State().flushes;
}

std::vector<uint8_t> EncodePng(const uint16_t* pixels, int32_t width, int32_t height) {
  // Filter byte 0 (none) before every row of RGB triples.
  std::vector<uint8_t> raw;
  raw.reserve((size_t(width) * 3 + 1) * height);
  for (int32_t y = 0; y < height; ++y) {
    raw.push_back(0);
    for (int32_t x = 0; x < width; ++x) {
      uint16_t p = pixels[size_t(y) * width + x];
      raw.push_back(Widen5(p >> 11));
      raw.push_back(Widen6((p >> 5) & 0x3F));
      raw.push_back(Widen5(p & 0x1F));
    }
  }
  uLongf packed_size = compressBound(uLong(raw.size()));
  std::vector<uint8_t> packed(packed_size);
  if (compress2(packed.data(), &packed_size, raw.data(), uLong(raw.size()), Z_DEFAULT_COMPRESSION) != Z_OK) return {};
  packed.resize(packed_size);

  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> out(kSignature, kSignature + 8);
  std::vector<uint8_t> header;
  PutU32(&header, uint32_t(width));
  PutU32(&header, uint32_t(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter choice, no interlace
  PutChunk(&out, "IHDR", header);
  PutChunk(&out, "IDAT", packed);
  PutChunk(&out, "IEND", {});
  return out;
}

bool SaveScreenPng(const std::string& path, std::string* error) {
  std::vector<uint16_t> pixels;
  int32_t width, height;
  {
    ScreenState& s = State();
    std::lock_guard<std::mutex> lock(s.mu);
    pixels = s.pixels;
    width = s.width;
    height = s.height;
  }
  std::vector<uint8_t> png = EncodePng(pixels.data(), width, height);
  if (png.empty()) {
    *error = "cannot compress the screen";
    return false;
  }
  // Never through a link another user made at the name first (a shot in /tmp).
  FILE* f = OpenEmptyFileStream(path);
  if (f == nullptr) {
    *error = "cannot write " + path;
    return false;
  }
  bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  ok = std::fclose(f) == 0 && ok;
  if (!ok) *error = "cannot write " + path;
  return ok;
}

}  // namespace mivo::platform
