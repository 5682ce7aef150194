// PNG decoding over zlib's inflate: chunk walk with CRC checks (PLTE and IEND excepted), every
// colour type and depth, tRNS as key colour or alpha, the five filters and Adam7.
//
// Chunk lengths are unsigned 32-bit values and every size is computed in 64 bits before it is
// compared or allocated, so no length or dimension can wrap a computation.
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "graphics/byte_reader.h"
#include "graphics/decode.h"

namespace mivo::graphics {
namespace {

// Packs the letters with the first one in the top byte, the order in which U32Be reads a chunk
// type. "IHDR" becomes 0x49484452, so types compare as plain integers.
constexpr uint32_t Tag(const char (&s)[5]) {
  return (static_cast<uint32_t>(s[0]) << 24) | (s[1] << 16) | (s[2] << 8) | s[3];
}

// The Adam7 passes: first row, row step, first column, column step.
constexpr int kPassRow[7] = {0, 0, 4, 0, 2, 0, 1};
// The four tables are read together by pass index. Header sizes the passes from them and Rows
// finds a pixel's pass with them, so a change to one must suit both.
constexpr int kPassRowStep[7] = {8, 8, 8, 4, 4, 2, 2};
constexpr int kPassCol[7] = {0, 4, 0, 2, 0, 1, 0};
constexpr int kPassColStep[7] = {8, 8, 4, 4, 2, 2, 1};

// The buffers come from calloc, so they must go back through free and not delete[].
struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Buffer = std::unique_ptr<T[], FreeDeleter>;
// Returns null on failure instead of throwing. The memory is zeroed, which Data relies on when a
// stream ends early.
template <typename T>
Buffer<T> Alloc(uint64_t n) {
  // A request for nothing still gets one element, so a null result can only mean failure.
  if (n == 0) n = 1;
  // The second limit keeps each size within 31 bits, so Data can pass it to zlib's 32-bit counter
  // without loss.
  if (n > SIZE_MAX / sizeof(T) || n > 0x7FFFFFFF) return nullptr;
  return Buffer<T>(static_cast<T*>(std::calloc(static_cast<size_t>(n), sizeof(T))));
}

struct Pass {
  uint32_t width = 0, rows = 0;
  uint64_t row_bytes = 0;  // including the filter byte; 0 for an empty pass
};

// Decodes one image and is then thrown away. Run feeds it the chunks in file order, each handler
// leaves state for the later ones, and the first status other than kOk ends the decoding.
class PngDecoder {
 public:
  PngDecoder(ImageCreator& creator) : creator_(creator) {}
  ImageStatus Run(const uint8_t* data, size_t length);

 private:
  ImageStatus Header(const uint8_t* d, uint32_t n);
  ImageStatus Palette(const uint8_t* d, uint32_t n);
  ImageStatus Transparency(const uint8_t* d, uint32_t n);
  ImageStatus Data(const uint8_t* d, uint32_t n);
  ImageStatus Rows();
  bool Unfilter(uint8_t* rows, uint32_t count, uint64_t row_bytes);
  void Sample(const uint8_t* row, uint32_t i, uint8_t* out, uint8_t* alpha) const;
  ImageStatus SetCreatorPalette();
  // Colours are compared as the display shows them: two different RGB values can map to the same
  // pixel, and a key colour would then match both.
  Pixel Display(uint32_t rgb) const { return MapColorToDisplay(rgb, 0, false); }
  bool UniqueVariant(int index, uint32_t* out) const;

  ImageCreator& creator_;
  // These flags enforce the chunk order. inflated_ means the rows have been handed to Rows, after
  // which further IDAT data is ignored.
  bool have_header_ = false, seen_idat_ = false, seen_trns_ = false, inflated_ = false;
  uint32_t width_ = 0, height_ = 0;
  int depth_ = 0, type_ = 0, channels_ = 1, interlace_ = 0;
  uint32_t bpp_ = 1;  // bytes per complete pixel for the filters
  // Entries are 0x00RRGGBB. For a palette image tRNS puts 255 minus the alpha in the top byte, so
  // opaque entries look the same as before and colour comparisons must mask that byte off.
  uint32_t palette_[256] = {};
  int palette_count_ = 0;
  bool have_palette_ = false;
  bool palette_alpha_ = false;  // per-pixel alpha from the palette
  // Not initialised: only the first trns_count_ entries may be read. Palette entries beyond them
  // are opaque.
  uint8_t trns_alpha_[256];
  int trns_count_ = 0;
  // Without interlacing only the first is used; the others keep zero rows.
  Pass passes_[7];
  uint64_t data_size_ = 0;
  // The inflated bytes of all passes, one after another, each row with its filter byte in front.
  // Unfilter rewrites them in place.
  Buffer<uint8_t> data_;
  // Kept between calls of Data, because one zlib stream may be split over several IDAT chunks at
  // any byte.
  z_stream z_{};
  bool z_open_ = false;

 public:
  ~PngDecoder() {
    // The flag is set only after inflateInit succeeded, so every early return out of the decoder
    // is covered and an unopened stream is not ended.
    if (z_open_) inflateEnd(&z_);
  }
};

ImageStatus PngDecoder::Run(const uint8_t* data, size_t length) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (length < 9 || std::memcmp(data, kSignature, 8) != 0) return ImageStatus::kMalformed;
  ByteReader in(data + 8, length - 8);
  for (;;) {
    uint32_t n = 0, type = 0, crc = 0;
    const uint8_t* body = nullptr;
    if (in.Left() < 8) return ImageStatus::kMalformed;
    // Taken before the length and type are read: the checksum covers the type as well as the body,
    // hence n + 4 bytes from here.
    const uint8_t* typed = in.Here() + 4;
    in.U32Be(&n);
    in.U32Be(&type);
    // The 4 is the checksum after the body. Once this holds, the reads below stay inside the data.
    if (static_cast<uint64_t>(n) + 4 > in.Left()) return ImageStatus::kMalformed;
    in.Bytes(n, &body);
    in.U32Be(&crc);
    if (type != Tag("IEND") && type != Tag("PLTE") &&
        crc32(crc32(0, nullptr, 0), typed, static_cast<uInt>(n) + 4) != crc) {
      return ImageStatus::kMalformed;
    }
    // The IDAT chunks must follow each other until the image data is complete. Any other chunk in
    // between, IEND included, rejects the file.
    if (!inflated_ && seen_idat_ && type != Tag("IDAT")) return ImageStatus::kMalformed;
    ImageStatus s = ImageStatus::kOk;
    if (type == Tag("IHDR")) {
      s = Header(body, n);
    } else if (type == Tag("IEND")) {
      if (!have_header_) return ImageStatus::kMalformed;
      creator_.Finish();
      return ImageStatus::kOk;
    } else if (type == Tag("PLTE") || type == Tag("tRNS") || type == Tag("IDAT")) {
      if (!have_header_) return ImageStatus::kMalformed;
      if (type == Tag("PLTE")) s = Palette(body, n);
      else if (type == Tag("tRNS")) s = Transparency(body, n);
      else s = Data(body, n);
    }
    if (s != ImageStatus::kOk) return s;
  }
}

ImageStatus PngDecoder::Header(const uint8_t* d, uint32_t n) {
  // A second header is refused, as the sizes and the allocated image already depend on the first.
  if (n < 13 || have_header_) return ImageStatus::kMalformed;
  ByteReader in(d, n);
  uint8_t compression, filter;
  uint8_t depth, type, interlace;
  in.U32Be(&width_);
  in.U32Be(&height_);
  in.U8(&depth), in.U8(&type), in.U8(&compression), in.U8(&filter), in.U8(&interlace);
  bool depth_ok = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
  bool combo_ok = type == 0 || ((type == 2 || type == 4 || type == 6) && depth >= 8) || (type == 3 && depth <= 8);
  if (width_ == 0 || height_ == 0 || compression != 0 || filter != 0 || interlace > 1 || !depth_ok || !combo_ok) {
    return ImageStatus::kMalformed;
  }
  depth_ = depth, type_ = type, interlace_ = interlace;
  channels_ = type == 4 ? 2 : type == 2 ? 3 : type == 6 ? 4 : 1;
  // At least 1, also for depths below 8, where the filters work on whole bytes. Three channels of
  // 8 bits give 3, four of 16 bits give 8.
  bpp_ = (static_cast<uint32_t>(channels_) * depth_ + 7) / 8;
  have_header_ = true;
  // Must come before Allocate: the casts to signed values and the size sums below count on
  // dimensions within these limits.
  if (width_ > static_cast<uint32_t>(kMaxImageWidth) || height_ > static_cast<uint32_t>(kMaxImageHeight)) {
    return ImageStatus::kTooLarge;
  }
  ImageStatus s = creator_.Allocate(static_cast<int32_t>(width_), static_cast<int32_t>(height_));
  if (s == ImageStatus::kOk && (type == 4 || type == 6)) s = creator_.NewAlphaPlane();
  if (s != ImageStatus::kOk) return s;
  // Sizes of the inflated data: one pass, or the seven Adam7 passes.
  for (int p = 0; p < 7; ++p) {
    Pass& pass = passes_[p];
    if (interlace_) {
      // The number of columns from the pass's first one, rounded up. For the second pass (first
      // column 4, step 8) a width of 5 gives (5 + 8 - 4 - 1) / 8 = 1 and a width of 4 gives 0.
      pass.width = (width_ + kPassColStep[p] - kPassCol[p] - 1) / kPassColStep[p];
      pass.rows = (height_ + kPassRowStep[p] - kPassRow[p] - 1) / kPassRowStep[p];
    } else if (p == 0) {
      pass.width = width_, pass.rows = height_;
    }
    // A pass without columns takes no bytes in the stream, not even filter bytes, so its rows must
    // not be counted.
    if (pass.width == 0) pass.rows = 0;
    // Bits rounded up to bytes, plus the filter byte: 10 pixels of 1 bit take 2 + 1 = 3 bytes.
    pass.row_bytes = pass.rows == 0 ? 0 : ((static_cast<uint64_t>(channels_) * depth_ * pass.width + 7) >> 3) + 1;
    data_size_ += pass.row_bytes * pass.rows;
  }
  if (type == 0 || type == 4) {  // grey levels index a grey palette
    int count = depth_ >= 8 ? 256 : 1 << depth_;
    // Spreads the levels evenly from black to white. At depth 2 there are 4 levels with step 85:
    // 0x000000, 0x555555, 0xAAAAAA, 0xFFFFFF.
    uint32_t step = 255 / (count - 1);
    for (int k = 0; k < count; ++k) palette_[k] = k * step * 0x010101u;
    palette_count_ = count;
    have_palette_ = true;
    return SetCreatorPalette();
  }
  return ImageStatus::kOk;
}

ImageStatus PngDecoder::SetCreatorPalette() {
  if (!palette_alpha_) return creator_.SetPalette(palette_, palette_count_);
  // Alpha lives in the alpha plane: the creator gets the plain colours.
  uint32_t plain[256];
  for (int k = 0; k < palette_count_; ++k) plain[k] = palette_[k] & 0x00FFFFFF;
  return creator_.SetPalette(plain, palette_count_);
}

ImageStatus PngDecoder::Palette(const uint8_t* d, uint32_t n) {
  // A grey image's PLTE is only a suggestion for displays with fewer colours; its levels are
  // the grey palette Header made.
  if (type_ == 0 || type_ == 4) return ImageStatus::kOk;
  // 768 bytes make 256 entries, the most the table holds. The palette must come once, and before
  // tRNS and the image data, since both of those use it.
  if (n >= 769 || n % 3 != 0 || seen_idat_ || seen_trns_ || have_palette_) return ImageStatus::kMalformed;
  palette_count_ = static_cast<int>(n / 3);
  for (int k = 0; k < palette_count_; ++k) {
    palette_[k] = (static_cast<uint32_t>(d[3 * k]) << 16) | (d[3 * k + 1] << 8) | d[3 * k + 2];
  }
  have_palette_ = true;
  // For a true-colour image the entries are checked and stored, but the creator is not given them,
  // as its pixels carry their own colours.
  return type_ == 3 ? SetCreatorPalette() : ImageStatus::kOk;
}

// Searches for a colour close to the entry whose display pixel no other palette entry has. Small
// changes to a single channel are tried first, then the same change on all three; false when
// nothing fits.
bool PngDecoder::UniqueVariant(int index, uint32_t* out) const {
  uint32_t entry = palette_[index] & 0x00FFFFFF;
  auto unique = [&](uint32_t candidate) {
    Pixel p = Display(candidate);
    for (int k = 0; k < palette_count_; ++k) {
      if (k != index && Display(palette_[k] & 0x00FFFFFF) == p) return false;
    }
    return true;
  };
  for (int all = 0; all < 2; ++all) {
    // One counter holds the whole trial: bits 0 and 1 the channel, bit 2 the sign, the rest the
    // amount, 1 to 255. So 8 is blue plus 1, 9 green plus 1, 10 red plus 1, and 12 blue minus 1.
    for (int i = 8; i < 2048; ++i) {
      if ((i & 3) == 3) continue;
      int delta = i >> 3;
      bool subtract = (i & 4) != 0;
      uint32_t candidate = entry;
      bool fits = true;
      for (int ch = 0; ch < 3; ++ch) {
        if (!all && ch != (i & 3)) continue;
        int shift = 8 * ch;  // 0 blue, 1 green, 2 red
        int v = static_cast<int>((entry >> shift) & 0xFF) + (subtract ? -delta : delta);
        // A channel that would leave 0 to 255 rules the candidate out; the mask below only stops
        // it from spilling into its neighbours.
        if (v < 0 || v > 255) fits = false;
        candidate = (candidate & ~(0xFFu << shift)) | (static_cast<uint32_t>(v & 0xFF) << shift);
      }
      if (fits && unique(candidate)) {
        *out = candidate;
        return true;
      }
    }
  }
  return false;
}

ImageStatus PngDecoder::Transparency(const uint8_t* d, uint32_t n) {
  if (type_ == 4 || type_ == 6 || seen_idat_) return ImageStatus::kMalformed;
  seen_trns_ = true;
  if (type_ == 2) {
    if (n < 6) return ImageStatus::kOk;
    int hi = depth_ == 16 ? 0 : 1;  // the sample's high byte at depth 16, its low byte at 8
    uint32_t key = (static_cast<uint32_t>(d[hi]) << 16) | (d[2 + hi] << 8) | d[4 + hi];
    creator_.SetTransparent(key, -1);
    return ImageStatus::kOk;
  }
  if (type_ == 0) {
    if (n < 2) return ImageStatus::kOk;
    // At depth 16 the high byte is the level, as in Sample. A value beyond the palette can match
    // no pixel and is ignored.
    uint32_t index = depth_ == 16 ? d[0] : ((static_cast<uint32_t>(d[0]) << 8) | d[1]);
    if (index >= static_cast<uint32_t>(palette_count_)) return ImageStatus::kOk;
    uint32_t& entry = palette_[index];
    auto shared = [&]() {
      Pixel p = Display(entry);
      // The grey levels rise evenly with the index, so the two neighbours are the closest colours
      // and the only ones compared.
      return (index > 0 && Display(palette_[index - 1]) == p) ||
             (index + 1 < static_cast<uint32_t>(palette_count_) && Display(palette_[index + 1]) == p);
    };
    if (shared()) {
      uint32_t original = entry;
      for (int k = 0; k < 8; ++k) {
        // Starts from the original each time, so just one bit of the blue byte differs, the lowest
        // first, and the loop stops as soon as the display colour changes.
        entry = original ^ (1u << k);
        if (Display(entry) != Display(original)) break;
      }
      // The creator must have the changed entry before it is named as the transparent colour.
      ImageStatus s = SetCreatorPalette();
      if (s != ImageStatus::kOk) return s;
    }
    creator_.SetTransparent(entry, static_cast<int32_t>(index));
    return ImageStatus::kOk;
  }
  // Colour type 3: an alpha per palette entry.
  trns_count_ = static_cast<int>(n > 256 ? 256 : n);
  bool partial = false, zero = false;
  for (int i = 0; i < trns_count_; ++i) {
    trns_alpha_[i] = d[i];
    // Stored inverted: alpha 255 gives a top byte of 0, alpha 0 gives 0xFF.
    palette_[i] = (palette_[i] & 0x00FFFFFF) | (static_cast<uint32_t>(255 - d[i]) << 24);
    partial |= d[i] != 0 && d[i] != 255;
    zero |= d[i] == 0;
  }
  // One half-transparent entry is enough to need an alpha plane, and then Sample supplies the
  // alpha of all pixels. With only 0 and 255 present, key colours do the job below.
  if (partial) {
    palette_alpha_ = true;
    ImageStatus s = creator_.NewAlphaPlane();
    if (s != ImageStatus::kOk) return s;
    return SetCreatorPalette();
  }
  if (!zero) return ImageStatus::kOk;
  for (int i = 0; i < trns_count_; ++i) {
    if (trns_alpha_[i] != 0) continue;
    uint32_t old = palette_[i] & 0x00FFFFFF;
    bool clash = false;
    for (int k = 0; k < palette_count_; ++k) {
      bool opaque = k >= trns_count_ || trns_alpha_[k] != 0;
      // A transparent entry that looks like an opaque one on the display would make the opaque
      // pixels vanish too, so it has to get another colour.
      clash |= k != i && opaque && Display(palette_[k] & 0x00FFFFFF) == Display(old);
    }
    uint32_t variant;
    if (!clash || !UniqueVariant(i, &variant)) continue;
    // All transparent entries of the same colour move together, so later rounds find them already
    // changed.
    for (int k = 0; k < trns_count_; ++k) {
      if (trns_alpha_[k] == 0 && (palette_[k] & 0x00FFFFFF) == old) palette_[k] = 0xFF000000 | variant;
    }
  }
  ImageStatus s = SetCreatorPalette();
  if (s != ImageStatus::kOk) return s;
  for (int i = 0; i < trns_count_; ++i) {
    if (trns_alpha_[i] == 0) creator_.SetTransparent(palette_[i] & 0x00FFFFFF, i);
  }
  return ImageStatus::kOk;
}

ImageStatus PngDecoder::Data(const uint8_t* d, uint32_t n) {
  if (type_ == 3 && !have_palette_) return ImageStatus::kMalformed;
  if (inflated_) return ImageStatus::kOk;  // data past the end of the stream is ignored
  // The buffer for all passes is made at the first chunk. Later chunks carry on where next_in,
  // next_out and the counters left off.
  if (!seen_idat_) {
    seen_idat_ = true;
    data_ = Alloc<uint8_t>(data_size_);
    if (data_ == nullptr) return ImageStatus::kOutOfMemory;
    if (inflateInit(&z_) != Z_OK) return ImageStatus::kOutOfMemory;
    z_open_ = true;
    z_.next_out = data_.get();
    z_.avail_out = static_cast<uInt>(data_size_);
  }
  z_.next_in = const_cast<Bytef*>(d);
  z_.avail_in = n;
  int r = Z_OK;
  // An empty chunk skips the loop with r still Z_OK, and decoding waits for the next one.
  while (z_.avail_in > 0 && z_.avail_out > 0) {
    r = inflate(&z_, Z_NO_FLUSH);
    if (r == Z_STREAM_END) break;
    if (r == Z_MEM_ERROR) return ImageStatus::kOutOfMemory;
    if (r != Z_OK) return ImageStatus::kMalformed;
  }
  // Once the stream has ended or every row is there, the rows are made; whatever data follows
  // is not needed.
  if (r != Z_STREAM_END && z_.avail_out != 0) return ImageStatus::kOk;
  // A stream that ends early gets here too. The rest of the buffer is still zero, which reads as
  // rows with filter 0 and all samples 0.
  inflated_ = true;
  return Rows();
}

// Undoes the row filters in place, from top to bottom and left to right, because each byte is
// rebuilt from neighbours that are already restored. Called once per pass, so the first row of a
// pass has no row above.
bool PngDecoder::Unfilter(uint8_t* rows, uint32_t count, uint64_t row_bytes) {
  const uint8_t* prev = nullptr;
  // For an empty pass row_bytes is 0 and this wraps round, but count is then 0 too and the value
  // is not used.
  size_t n = static_cast<size_t>(row_bytes - 1);
  for (uint32_t r = 0; r < count; ++r, rows += row_bytes) {
    uint8_t filter = rows[0];
    uint8_t* cur = rows + 1;
    switch (filter) {
      case 0: break;
      case 1:
        // Starts at the second pixel; the first has nothing to its left and is stored as it is.
        for (size_t i = bpp_; i < n; ++i) cur[i] = static_cast<uint8_t>(cur[i] + cur[i - bpp_]);
        break;
      case 2:
        if (prev != nullptr) {
          for (size_t i = 0; i < n; ++i) cur[i] = static_cast<uint8_t>(cur[i] + prev[i]);
        }
        break;
      case 3:
        for (size_t i = 0; i < n; ++i) {
          int left = i >= bpp_ ? cur[i - bpp_] : 0;
          int up = prev != nullptr ? prev[i] : 0;
          // The sum is made in int, so it does not wrap at 8 bits: 200 and 100 average to 150.
          cur[i] = static_cast<uint8_t>(cur[i] + ((left + up) >> 1));
        }
        break;
      case 4:
        for (size_t i = 0; i < n; ++i) {
          int a = i >= bpp_ ? cur[i - bpp_] : 0;
          int b = prev != nullptr ? prev[i] : 0;
          int c = (prev != nullptr && i >= bpp_) ? prev[i - bpp_] : 0;
          int p = a + b - c;
          int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          // Takes whichever of left, up and upper left is nearest to p; on a tie left wins, then
          // up. With a = 10, b = 20, c = 15, p is 15 and c is chosen.
          int pred = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
          cur[i] = static_cast<uint8_t>(cur[i] + pred);
        }
        break;
      default: return false;
    }
    prev = cur;
  }
  return true;
}

// Pixel i of an unfiltered row: a grey level or palette index in out[0], or R, G, B in out[0..2];
// its alpha (255 when the image has none).
void PngDecoder::Sample(const uint8_t* row, uint32_t i, uint8_t* out, uint8_t* alpha) const {
  *alpha = 255;
  if (depth_ < 8) {
    uint32_t bit = i * static_cast<uint32_t>(depth_);
    // The leftmost pixel sits in the highest bits. At depth 2 pixel 5 starts at bit 10: byte 1,
    // shifted right by 8 - 2 - 2 = 4 and masked with 3.
    out[0] = static_cast<uint8_t>((row[bit >> 3] >> (8 - depth_ - (bit & 7))) & ((1 << depth_) - 1));
  } else {
    uint32_t bytes = static_cast<uint32_t>(depth_) / 8;  // 16-bit samples: their high byte
    const uint8_t* px = row + static_cast<size_t>(i) * channels_ * bytes;
    int colours = (type_ == 2 || type_ == 6) ? 3 : 1;
    for (int c = 0; c < colours; ++c) out[c] = px[c * bytes];
    // The alpha sample follows the colour samples, so for 16-bit grey it is byte 2 of the pixel.
    if (type_ == 4 || type_ == 6) *alpha = px[colours * bytes];
  }
  if (palette_alpha_) *alpha = out[0] < trns_count_ ? trns_alpha_[out[0]] : 255;
}

ImageStatus PngDecoder::Rows() {
  int npasses = interlace_ ? 7 : 1;
  const uint8_t* starts[7] = {};
  uint8_t* p = data_.get();
  for (int k = 0; k < npasses; ++k) {
    // All passes are restored before any pixel is read, as neighbouring pixels of one output row
    // come from different passes.
    if (!Unfilter(p, passes_[k].rows, passes_[k].row_bytes)) return ImageStatus::kMalformed;
    starts[k] = p;
    p += passes_[k].row_bytes * passes_[k].rows;
  }
  bool rgb = type_ == 2 || type_ == 6;
  bool with_alpha = type_ == 4 || type_ == 6 || palette_alpha_;
  // These rows already have the layout WriteRow takes, so they go out straight from the buffer,
  // past the filter byte.
  if (!interlace_ && depth_ == 8 && (type_ == 0 || type_ == 2 || type_ == 3) && !palette_alpha_) {
    for (uint32_t y = 0; y < height_; ++y) {
      creator_.WriteRow(static_cast<int32_t>(y), starts[0] + y * passes_[0].row_bytes + 1, nullptr, rgb);
    }
    return ImageStatus::kOk;
  }
  Buffer<uint8_t> line = Alloc<uint8_t>(static_cast<uint64_t>(width_) * 3);
  Buffer<uint8_t> alpha = Alloc<uint8_t>(width_);
  if (line == nullptr || alpha == nullptr) return ImageStatus::kGaveUp;
  int step = rgb ? 3 : 1;
  for (uint32_t y = 0; y < height_; ++y) {
    for (uint32_t x = 0; x < width_; ++x) {
      int k = 0;
      if (interlace_) {
        // Finds the pass that holds the pixel; what the first six do not hold belongs to the last.
        // The test for y and x at or past the start comes first, as the unsigned difference would
        // otherwise wrap. Pixel x = 5, y = 2 is in pass index 5.
        while (k < 6 && !(y >= static_cast<uint32_t>(kPassRow[k]) && (y - kPassRow[k]) % kPassRowStep[k] == 0 &&
                          x >= static_cast<uint32_t>(kPassCol[k]) && (x - kPassCol[k]) % kPassColStep[k] == 0)) {
          ++k;
        }
      }
      // The pixel's place inside its pass: x = 5, y = 2 in pass index 5 is row 2 / 2 = 1, column
      // (5 - 1) / 2 = 2.
      uint32_t py = interlace_ ? (y - kPassRow[k]) / kPassRowStep[k] : y;
      uint32_t px = interlace_ ? (x - kPassCol[k]) / kPassColStep[k] : x;
      const uint8_t* row = starts[k] + py * passes_[k].row_bytes + 1;
      Sample(row, px, line.get() + static_cast<size_t>(x) * step, alpha.get() + x);
    }
    creator_.WriteRow(static_cast<int32_t>(y), line.get(), with_alpha ? alpha.get() : nullptr, rgb);
  }
  return ImageStatus::kOk;
}

}  // namespace

ImageStatus DecodePng(ImageCreator& creator, const uint8_t* data, size_t length) {
  PngDecoder decoder(creator);
  return decoder.Run(data, length);
}

}  // namespace mivo::graphics
