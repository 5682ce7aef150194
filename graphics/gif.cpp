// GIF decoding: the first image of a file (87a or 89a), with the graphic control extension's
// transparent index, interlaced rows and LZW codes up to 12 bits.
//
// The first frame is placed at its own left/top inside the logical screen; the screen outside it
// shows the transparent index when there is one, else the background index. Every row is built in
// a buffer of the screen's width, so a frame narrower than the screen is never read past its end.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "graphics/byte_reader.h"
#include "graphics/decode.h"

namespace mivo::graphics {
namespace {

constexpr int kMaxCodes = 4096;    // 12-bit codes
constexpr int kStackSize = 4097;   // the longest string the table can hold, plus one

// Reads codes least-significant bit first from the data sub-blocks.
class CodeReader {
 public:
  explicit CodeReader(ByteReader* in) : in_(in) {}
  // False when the sub-blocks end (zero block or end of data) before the code is complete.
  bool Read(int width, int* code) {
    while (bits_ < width) {
      if (block_left_ == 0) {
        uint8_t size;
        if (ended_ || !in_->U8(&size) || size == 0) {
          ended_ = true;
          return false;
        }
        block_left_ = size;
      }
      uint8_t b;
      if (!in_->U8(&b)) return false;
      --block_left_;
      acc_ |= static_cast<uint32_t>(b) << bits_;
      bits_ += 8;
    }
    *code = static_cast<int>(acc_ & ((1u << width) - 1));
    acc_ >>= width;
    bits_ -= width;
    return true;
  }
  // Skips what is left of the current sub-block and the ones after it, up to the zero block.
  void SkipRest() {
    if (ended_) return;
    in_->Skip(block_left_);
    SkipSubBlocks(in_);
  }
  static bool SkipSubBlocks(ByteReader* in) {
    for (;;) {
      uint8_t size;
      if (!in->U8(&size)) return false;
      if (size == 0) return true;
      if (!in->Skip(size)) return false;
    }
  }

 private:
  ByteReader* in_;
  uint32_t acc_ = 0;
  int bits_ = 0;
  uint32_t block_left_ = 0;
  bool ended_ = false;
};

struct Frame {
  uint32_t left = 0, top = 0, width = 0, height = 0;
  bool interlaced = false;
};

// Row numbers of an interlaced frame: passes starting at 0, 4, 2, 1 with steps 8, 8, 4, 2.
uint32_t FrameRow(const Frame& f, uint32_t n) {
  if (!f.interlaced) return n;
  static constexpr uint32_t kStart[4] = {0, 4, 2, 1};
  static constexpr uint32_t kStep[4] = {8, 8, 4, 2};
  for (int p = 0; p < 4; ++p) {
    uint32_t rows = f.height > kStart[p] ? (f.height - kStart[p] + kStep[p] - 1) / kStep[p] : 0;
    if (n < rows) return kStart[p] + n * kStep[p];
    n -= rows;
  }
  return f.height;
}

bool ReadColourTable(ByteReader* in, int count, uint32_t* table) {
  const uint8_t* d;
  if (!in->Bytes(static_cast<size_t>(count) * 3, &d)) return false;
  for (int k = 0; k < count; ++k) table[k] = (static_cast<uint32_t>(d[3 * k]) << 16) | (d[3 * k + 1] << 8) | d[3 * k + 2];
  return true;
}

struct LzwTables {
  uint16_t prefix[kMaxCodes];
  uint8_t suffix[kMaxCodes];
  uint8_t stack[kStackSize];
};

class GifDecoder {
 public:
  explicit GifDecoder(ImageCreator& creator) : creator_(creator) {}
  ImageStatus Run(const uint8_t* data, size_t length);

 private:
  ImageStatus Extension(ByteReader* in);
  ImageStatus Image(ByteReader* in);
  ImageStatus Decode(ByteReader* in, const Frame& f, uint8_t fill);

  ImageCreator& creator_;
  uint32_t screen_w_ = 0, screen_h_ = 0;
  uint8_t background_ = 0;
  uint32_t global_[256] = {};
  bool has_global_ = false;
  uint8_t control_flags_ = 0;
  uint8_t transparent_ = 0;
  uint32_t loop_count_ = 0;   // read for completeness; the Image has no use for them
  uint32_t buffer_size_ = 0;
};

ImageStatus GifDecoder::Run(const uint8_t* data, size_t length) {
  if (length < 13 || std::memcmp(data, "GIF8", 4) != 0 || (data[4] != '7' && data[4] != '9') || data[5] != 'a') {
    return ImageStatus::kMalformed;
  }
  ByteReader in(data + 6, length - 6);
  uint8_t flags, aspect;
  in.U16Le(&screen_w_), in.U16Le(&screen_h_), in.U8(&flags), in.U8(&background_), in.U8(&aspect);
  ImageStatus s = creator_.Allocate(static_cast<int32_t>(screen_w_), static_cast<int32_t>(screen_h_));
  if (s != ImageStatus::kOk) return s;
  if (flags & 0x80) {
    if (!ReadColourTable(&in, 2 << (flags & 7), global_)) return ImageStatus::kGaveUp;
    has_global_ = true;
  }
  for (;;) {
    uint8_t introducer;
    if (!in.U8(&introducer)) return ImageStatus::kMalformed;
    if (introducer == '!') {
      s = Extension(&in);
      if (s != ImageStatus::kOk) return s;
    } else if (introducer == ',') {
      return Image(&in);
    } else if (introducer == ';') {
      creator_.Finish();
      return ImageStatus::kOk;
    } else {
      return ImageStatus::kMalformed;
    }
  }
}

ImageStatus GifDecoder::Extension(ByteReader* in) {
  uint8_t label, size;
  if (!in->U8(&label)) return ImageStatus::kMalformed;
  if (label == 0xF9) {
    uint32_t delay;
    uint8_t terminator;
    if (!in->U8(&size) || size != 4 || !in->U8(&control_flags_) || !in->U16Le(&delay) || !in->U8(&transparent_) ||
        !in->U8(&terminator)) {
      return ImageStatus::kMalformed;
    }
    // A non-zero terminator starts more sub-blocks; skip them like any other.
    if (terminator != 0 && (!in->Skip(terminator) || !CodeReader::SkipSubBlocks(in))) return ImageStatus::kMalformed;
    return ImageStatus::kOk;
  }
  if (label == 0xFF) {
    const uint8_t* app;
    if (!in->U8(&size) || size != 11 || !in->Bytes(11, &app)) return ImageStatus::kMalformed;
    if (std::memcmp(app, "NETSCAPE2.0", 11) == 0) {
      for (;;) {
        uint8_t n;
        const uint8_t* block;
        if (!in->U8(&n) || !in->Bytes(n, &block)) return ImageStatus::kMalformed;
        if (n == 0) return ImageStatus::kOk;
        if (block[0] == 1 && n >= 3) loop_count_ = block[1] | (block[2] << 8);
        if (block[0] == 2 && n >= 5) {
          buffer_size_ = block[1] | (block[2] << 8) | (block[3] << 16) | (static_cast<uint32_t>(block[4]) << 24);
        }
      }
    }
  }
  return CodeReader::SkipSubBlocks(in) ? ImageStatus::kOk : ImageStatus::kMalformed;
}

ImageStatus GifDecoder::Image(ByteReader* in) {
  Frame f;
  uint8_t flags;
  if (in->Left() < 9) return ImageStatus::kGaveUp;
  in->U16Le(&f.left), in->U16Le(&f.top), in->U16Le(&f.width), in->U16Le(&f.height), in->U8(&flags);
  if (f.left + f.width > screen_w_ || f.top + f.height > screen_h_) return ImageStatus::kGaveUp;
  f.interlaced = (flags & 0x40) != 0;
  uint32_t local[256] = {};
  const uint32_t* table = has_global_ ? global_ : nullptr;
  int count = 256;
  if (flags & 0x80) {
    count = 2 << (flags & 7);
    if (!ReadColourTable(in, count, local)) return ImageStatus::kGaveUp;
    table = local;
  }
  if (table != nullptr) {
    ImageStatus s = creator_.SetPalette(table, 256);
    if (s != ImageStatus::kOk) return s;
  }
  bool transparent = (control_flags_ & 1) != 0;
  if (transparent) creator_.SetTransparent(table != nullptr ? table[transparent_] : 0, transparent_);
  ImageStatus s = Decode(in, f, transparent ? transparent_ : background_);
  if (s == ImageStatus::kOk) creator_.Finish();
  return s;
}

ImageStatus GifDecoder::Decode(ByteReader* in, const Frame& f, uint8_t fill) {
  std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[screen_w_ + 1]);
  std::unique_ptr<LzwTables> t(new (std::nothrow) LzwTables);
  if (row == nullptr || t == nullptr) return ImageStatus::kOutOfMemory;
  // The screen outside the frame.
  std::memset(row.get(), fill, screen_w_ + 1);
  for (uint32_t y = 0; y < screen_h_; ++y) {
    if (y < f.top || y >= f.top + f.height || f.width < screen_w_) creator_.WriteRow(static_cast<int32_t>(y), row.get(), nullptr, false);
  }
  uint8_t min_size;
  if (!in->U8(&min_size) || min_size < 1 || min_size > 11) return ImageStatus::kGaveUp;
  if (f.width == 0 || f.height == 0) {
    CodeReader(in).SkipRest();
    return ImageStatus::kOk;
  }
  const int clear = 1 << min_size, end = clear + 1;
  for (int k = 0; k < clear; ++k) t->prefix[k] = 0, t->suffix[k] = static_cast<uint8_t>(k);
  int next = clear + 2, width = min_size + 1, prev = -1;
  uint8_t first = 0;
  uint32_t x = 0, n = 0;  // column in the frame, frame rows completed
  uint8_t* cells = row.get() + f.left;
  CodeReader codes(in);
  for (;;) {
    int code;
    if (!codes.Read(width, &code)) return ImageStatus::kGaveUp;
    if (code == clear) {
      next = clear + 2, width = min_size + 1, prev = -1;
      continue;
    }
    if (code == end) break;
    if (code > next || (prev < 0 && code >= clear)) return ImageStatus::kGaveUp;
    // The string of the code, last character first, on the stack.
    int depth = 0;
    int walk = code;
    if (code == next) {  // KwKwK: the previous string and its own first character
      t->stack[depth++] = first;
      walk = prev;
    }
    while (walk >= clear) {
      if (depth >= kStackSize - 1) return ImageStatus::kGaveUp;
      t->stack[depth++] = t->suffix[walk];
      walk = t->prefix[walk];
    }
    t->stack[depth++] = static_cast<uint8_t>(walk);
    first = static_cast<uint8_t>(walk);
    if (prev >= 0) {
      // A full table keeps replacing its last entry until a clear code.
      int slot = next < kMaxCodes ? next : kMaxCodes - 1;
      t->prefix[slot] = static_cast<uint16_t>(prev);
      t->suffix[slot] = first;
      if (next < kMaxCodes) ++next;
      if (next == (1 << width) && width < 12) ++width;
    }
    prev = code;
    while (depth > 0) {
      cells[x++] = t->stack[--depth];
      if (x == f.width) {
        creator_.WriteRow(static_cast<int32_t>(f.top + FrameRow(f, n)), row.get(), nullptr, false);
        x = 0;
        if (++n == f.height) {
          codes.SkipRest();
          return ImageStatus::kOk;
        }
      }
    }
  }
  codes.SkipRest();
  return ImageStatus::kOk;
}

}  // namespace

ImageStatus DecodeGif(ImageCreator& creator, const uint8_t* data, size_t length) {
  GifDecoder decoder(creator);
  return decoder.Run(data, length);
}

}  // namespace mivo::graphics
