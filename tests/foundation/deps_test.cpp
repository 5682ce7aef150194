// zlib and libjpeg link and work on both trees (the target links the sysroot's static libraries).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <zlib.h>

namespace {

// The input repeats every 13 bytes, because (i * 7) % 13 depends only on i modulo 13. That is why
// 10000 bytes can be expected to pack into fewer than 1000.
TEST(Dependencies, ZlibRawDeflateRoundTrip) {
  std::vector<unsigned char> input(10000);
  for (size_t i = 0; i < input.size(); ++i) input[i] = static_cast<unsigned char>((i * 7) % 13);

  // Raw deflate, level 3, window bits 14, memory level 7: the form stored code images use.
  z_stream d{};
  // The minus sign on the window bits selects raw deflate, with no zlib header or checksum, so the
  // test compares the bytes and a CRC itself.
  ASSERT_EQ(deflateInit2(&d, 3, Z_DEFLATED, -14, 7, Z_DEFAULT_STRATEGY), Z_OK);
  // deflateBound needs the initialised stream, since the bound depends on its settings. With that
  // much room, one deflate call with Z_FINISH reaches Z_STREAM_END.
  std::vector<unsigned char> packed(deflateBound(&d, input.size()));
  d.next_in = input.data();
  d.avail_in = input.size();
  d.next_out = packed.data();
  d.avail_out = packed.size();
  ASSERT_EQ(deflate(&d, Z_FINISH), Z_STREAM_END);
  packed.resize(d.total_out);
  deflateEnd(&d);
  EXPECT_LT(packed.size(), input.size() / 10);

  z_stream in{};
  // Inflating must also ask for raw data, and its window may be larger than the one used to
  // compress (15 bits against 14) but not smaller.
  ASSERT_EQ(inflateInit2(&in, -15), Z_OK);
  std::vector<unsigned char> output(input.size());
  in.next_in = packed.data();
  in.avail_in = packed.size();
  in.next_out = output.data();
  in.avail_out = output.size();
  ASSERT_EQ(inflate(&in, Z_FINISH), Z_STREAM_END);
  inflateEnd(&in);
  EXPECT_EQ(output, input);
  EXPECT_EQ(crc32(0, input.data(), input.size()), crc32(0, output.data(), output.size()));
}

// Encodes a small image in memory, so that no binary fixture is needed.
std::vector<unsigned char> EncodeJpeg(int width, int height) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Given a null buffer, libjpeg allocates the output with malloc and may replace it as it grows.
  // The pointer and size are final only after jpeg_finish_compress, and the caller frees the
  // buffer.
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = width;
  c.image_height = height;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  // The defaults are derived from in_color_space, so it has to be set first.
  jpeg_set_defaults(&c);
  jpeg_start_compress(&c, TRUE);
  std::vector<unsigned char> row(width * 3, 0x80);
  while (c.next_scanline < c.image_height) {
    // The same grey row serves each line; jpeg_write_scanlines advances next_scanline, which ends
    // the loop.
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&c, rows, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::vector<unsigned char> out(buffer, buffer + size);
  free(buffer);
  return out;
}

TEST(Dependencies, JpegHeaderIsRead) {
  std::vector<unsigned char> jpeg = EncodeJpeg(5, 3);
  ASSERT_GT(jpeg.size(), 100u);
  EXPECT_EQ(jpeg[0], 0xFF);
  EXPECT_EQ(jpeg[1], 0xD8);

  jpeg_decompress_struct d{};
  jpeg_error_mgr err{};
  d.err = jpeg_std_error(&err);
  jpeg_create_decompress(&d);
  // The source reads straight from the vector without copying it, so jpeg must outlive the
  // decompressor.
  jpeg_mem_src(&d, jpeg.data(), jpeg.size());
  ASSERT_EQ(jpeg_read_header(&d, TRUE), JPEG_HEADER_OK);
  EXPECT_EQ(d.image_width, 5u);
  EXPECT_EQ(d.image_height, 3u);
  EXPECT_EQ(d.num_components, 3);
  jpeg_destroy_decompress(&d);
}

}  // namespace
