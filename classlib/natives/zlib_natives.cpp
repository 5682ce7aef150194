// The zlib glue: the inflate routines shared with the image decoders, the natives of
// com.mivo.io.InflatingInputStream and DeflatingOutputStream, and the table CRC-32 with the
// native of com.mivo.zip.ZipArchive.crc32.
//
// A native zlib stream is a calloc'ed z_stream owned by the Java object that holds its address
// in an int field (32-bit target); close() ends and frees it and leaves the field 0. Each call's
// byte counts go into two int fields of the object, at the offsets below (the classes' field
// order, checked by classlib_java_layout_test).
#include <zlib.h>

#include <cstdint>
#include <cstdlib>

#include "classlib/native_prototypes.h"
#include "classlib/natives/zlib_streams.h"
#include "host/console.h"
#include "runtime/native/native_cleanup.h"
#include "runtime/native/native_interface.h"
#include "records/object.h"

using mivo::native::Ref;

// The zlib glue the image decoders share (C linkage; they declare what they use).
extern "C" {
int32_t OPL_zip_initInflate(z_stream* stream, int32_t mode);
int32_t OPL_zip_inflateRange(z_stream* stream, const uint8_t* input, int32_t input_length, uint8_t* output,
                             int32_t output_length, int32_t* consumed, int32_t* produced);
int32_t OPL_zip_endInflate(z_stream* stream);
uint32_t OPL_os_crc32(uint32_t crc, const uint8_t* bytes, uint32_t n);
}

namespace {

constexpr uint32_t kInflaterConsumedOffset = 56;  // InflatingInputStream.consumed, then produced
constexpr uint32_t kDeflaterConsumedOffset = 36;  // DeflatingOutputStream.consumed, then produced
constexpr uint32_t kInflaterHandleOffset = 52;    // InflatingInputStream.inflater
constexpr uint32_t kDeflaterHandleOffset = 32;    // DeflatingOutputStream.deflater
// Compression of stored code images: raw deflate, level 3, a 16 KB window, memory level 7.
constexpr int kDeflateLevel = 3;
constexpr int kDeflateWindowBits = -14;
constexpr int kDeflateMemLevel = 7;

template <typename T>
T* At(uint32_t address) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(address));
}

void* ZAlloc(void*, unsigned items, unsigned size) { return std::calloc(items, size); }
void ZFree(void*, void* p) { std::free(p); }

// The elements array[off .. off + len - 1], or null with the failure pending: a null array
// (NullPointerException) or a range outside it (IndexOutOfBoundsException). The natives that
// call it are rows of kind pending; nothing here may collect, so the address stays valid.
uint8_t* Range(Ref array, int32_t off, int32_t len) {
  if (array == 0) return mivo::native::Fail("java/lang/NullPointerException"), nullptr;
  int32_t length = *At<int32_t>(array + mivo::kArrayLengthOffset);
  if (off < 0 || len < 0 || off > length - len) {
    return mivo::native::Fail("java/lang/IndexOutOfBoundsException"), nullptr;
  }
  return At<uint8_t>(array + mivo::kArrayElementsOffset) + off;
}

int32_t g_live_streams = 0;  // made by newInflater/newDeflater and not yet ended; VM thread only

// The collector's releases of an unclosed stream's z_stream (runtime/native/native_cleanup.h):
// they run inside the collector, so they only give native memory back.
void ReleaseInflater(int32_t stream) {
  if (stream == 0) return;
  OPL_zip_endInflate(At<z_stream>(stream));
  std::free(At<z_stream>(stream));
  --g_live_streams;
}

void ReleaseDeflater(int32_t stream) {
  if (stream == 0) return;
  deflateEnd(At<z_stream>(stream));
  std::free(At<z_stream>(stream));
  --g_live_streams;
}

void Watch(uint32_t object, uint32_t offset, int32_t stream, mivo::native::ReleaseRoutine release) {
  if (!mivo::native::WatchNativeHandleAt(object, offset, stream, release)) {
    mivo::host::DebugLog("zlib: an unclosed stream's native state cannot be released by the collector");
  }
}

void StoreCounts(uint32_t self, uint32_t offset, int32_t consumed, int32_t produced) {
  At<int32_t>(self + offset)[0] = consumed;
  At<int32_t>(self + offset)[1] = produced;
}

uint32_t g_crc_table[256];

void MakeCrcTable() {
  for (uint32_t n = 0; n < 256; n++) {
    uint32_t c = n;
    for (int k = 0; k < 8; k++) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    g_crc_table[n] = c;
  }
}

}  // namespace

int32_t mivo::classlib::LiveZlibStreams() { return g_live_streams; }

extern "C" {

int32_t OPL_zip_initInflate(z_stream* stream, int32_t mode) {
  stream->zalloc = ZAlloc;
  stream->zfree = ZFree;
  stream->opaque = nullptr;
  stream->next_in = nullptr;
  stream->avail_in = 0;
  stream->next_out = nullptr;
  stream->avail_out = 0;
  int result = mode == 1 ? inflateInit(stream) : inflateInit2(stream, -MAX_WBITS);
  return result == Z_OK ? 0 : -1;
}

int32_t OPL_zip_inflateRange(z_stream* stream, const uint8_t* input, int32_t input_length, uint8_t* output,
                             int32_t output_length, int32_t* consumed, int32_t* produced) {
  stream->next_in = const_cast<Bytef*>(input);
  stream->avail_in = static_cast<uInt>(input_length);
  stream->next_out = output;
  stream->avail_out = static_cast<uInt>(output_length);
  int32_t result;
  while (true) {
    int z = inflate(stream, Z_NO_FLUSH);
    if (z == Z_STREAM_END) {
      result = 1;
    } else if (z == Z_OK) {
      if (stream->avail_in > 0 && stream->avail_out > 0) continue;
      result = 0;
    } else if (z == Z_BUF_ERROR) {
      result = 0;
    } else {
      result = -1;
    }
    break;
  }
  *consumed = input_length - static_cast<int32_t>(stream->avail_in);
  *produced = output_length - static_cast<int32_t>(stream->avail_out);
  return result;
}

int32_t OPL_zip_endInflate(z_stream* stream) { return inflateEnd(stream) == Z_OK ? 0 : -1; }

uint32_t OPL_os_crc32(uint32_t crc, const uint8_t* bytes, uint32_t n) {
  if (g_crc_table[1] == 0) MakeCrcTable();
  crc = ~crc;
  for (uint32_t i = 0; i < n; i++) crc = g_crc_table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

int32_t Java_com_mivo_io_InflatingInputStream_newInflater__() {
  auto* stream = static_cast<z_stream*>(std::calloc(1, sizeof(z_stream)));
  if (stream == nullptr) return 0;
  if (OPL_zip_initInflate(stream, 0) != 0) {
    std::free(stream);
    return 0;
  }
  ++g_live_streams;
  return static_cast<int32_t>(reinterpret_cast<uintptr_t>(stream));
}

int32_t Java_com_mivo_io_InflatingInputStream_inflate__I_3BII_3BII(Ref self, int32_t stream, Ref in, int32_t in_off,
                                                                  int32_t in_len, Ref out, int32_t out_off,
                                                                  int32_t out_len) {
  const uint8_t* input = Range(in, in_off, in_len);
  uint8_t* output = input == nullptr ? nullptr : Range(out, out_off, out_len);
  if (output == nullptr) return 0;
  int32_t consumed = 0;
  int32_t produced = 0;
  int32_t result = OPL_zip_inflateRange(At<z_stream>(stream), input, in_len, output, out_len, &consumed, &produced);
  StoreCounts(self, kInflaterConsumedOffset, consumed, produced);
  return result;
}

void Java_com_mivo_io_InflatingInputStream_endInflater__I(int32_t stream) { ReleaseInflater(stream); }

void Java_com_mivo_io_InflatingInputStream_watch__Ljava_lang_Object_2I(Ref stream, int32_t inflater) {
  Watch(stream, kInflaterHandleOffset, inflater, &ReleaseInflater);
}

int32_t Java_com_mivo_io_DeflatingOutputStream_newDeflater__() {
  auto* stream = static_cast<z_stream*>(std::calloc(1, sizeof(z_stream)));
  if (stream == nullptr) return 0;
  stream->zalloc = ZAlloc;
  stream->zfree = ZFree;
  if (deflateInit2(stream, kDeflateLevel, Z_DEFLATED, kDeflateWindowBits, kDeflateMemLevel, Z_DEFAULT_STRATEGY) !=
      Z_OK) {
    std::free(stream);
    return 0;
  }
  ++g_live_streams;
  return static_cast<int32_t>(reinterpret_cast<uintptr_t>(stream));
}

int32_t Java_com_mivo_io_DeflatingOutputStream_deflate__I_3BII_3BI(Ref self, int32_t stream, Ref in, int32_t off,
                                                                 int32_t len, Ref out, int32_t flush_mode) {
  uint8_t* input = Range(in, off, len);
  int32_t out_len = out == 0 ? 0 : *At<int32_t>(out + mivo::kArrayLengthOffset);
  uint8_t* output = input == nullptr ? nullptr : Range(out, 0, out_len);
  if (output == nullptr) return 0;
  z_stream* z = At<z_stream>(stream);
  z->next_in = input;
  z->avail_in = static_cast<uInt>(len);
  z->next_out = output;
  z->avail_out = static_cast<uInt>(out_len);
  int result = deflate(z, static_cast<int>(flush_mode));
  StoreCounts(self, kDeflaterConsumedOffset, len - static_cast<int32_t>(z->avail_in),
              out_len - static_cast<int32_t>(z->avail_out));
  if (result == Z_STREAM_END) return 1;
  return result == Z_OK ? 0 : -1;
}

void Java_com_mivo_io_DeflatingOutputStream_endDeflater__I(int32_t stream) { ReleaseDeflater(stream); }

void Java_com_mivo_io_DeflatingOutputStream_watch__Ljava_lang_Object_2I(Ref stream, int32_t deflater) {
  Watch(stream, kDeflaterHandleOffset, deflater, &ReleaseDeflater);
}

int32_t Java_com_mivo_zip_ZipArchive_crc32___3BII(Ref array, int32_t off, int32_t len) {
  const uint8_t* bytes = Range(array, off, len);
  if (bytes == nullptr) return 0;
  return static_cast<int32_t>(OPL_os_crc32(0, bytes, static_cast<uint32_t>(len)));
}

}  // extern "C"
