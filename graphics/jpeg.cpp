// The JPEG front end over libjpeg (API 62): a memory source over the caller's bytes and an error
// manager that jumps back here instead of ending the process. Data that ends early gets a fake
// EOI after a warning, so a JPEG cut off in its entropy data still decodes (the rest grey).
//
// Between setjmp and longjmp only plain C data lives on the stack: the decompressor is destroyed
// and the result returned by hand on both roads.
#include <csetjmp>
#include <cstdio>

extern "C" {
#include <jerror.h>
#include <jpeglib.h>
}

#include "graphics/decode.h"

namespace mivo::graphics {
namespace {

struct ErrorManager {
  jpeg_error_mgr base;  // first: libjpeg hands this pointer back
  jmp_buf back;
};

struct Source {
  jpeg_source_mgr base;  // first, as above
  const uint8_t* data;
  size_t length;
  bool start_of_file;
};

const JOCTET kFakeEoi[2] = {0xFF, JPEG_EOI};

void ErrorExit(j_common_ptr c) {
  ErrorManager* e = reinterpret_cast<ErrorManager*>(c->err);
  std::longjmp(e->back, 1);
}

// Warnings and traces are not printed: a decoder's complaint is not the console's business.
void OutputMessage(j_common_ptr) {}

void InitSource(j_decompress_ptr c) { reinterpret_cast<Source*>(c->src)->start_of_file = true; }

boolean FillInput(j_decompress_ptr c) {
  Source* s = reinterpret_cast<Source*>(c->src);
  if (s->length > 0) {
    s->base.next_input_byte = s->data;
    s->base.bytes_in_buffer = s->length;
    s->data += s->length;
    s->length = 0;
    s->start_of_file = false;
    return TRUE;
  }
  if (s->start_of_file) ERREXIT(c, JERR_INPUT_EMPTY);
  WARNMS(c, JWRN_JPEG_EOF);
  s->base.next_input_byte = kFakeEoi;
  s->base.bytes_in_buffer = 2;
  return TRUE;
}

void SkipInput(j_decompress_ptr c, long n) {
  Source* s = reinterpret_cast<Source*>(c->src);
  while (n > 0) {
    if (static_cast<size_t>(n) <= s->base.bytes_in_buffer) {
      s->base.next_input_byte += n;
      s->base.bytes_in_buffer -= static_cast<size_t>(n);
      return;
    }
    n -= static_cast<long>(s->base.bytes_in_buffer);
    s->base.bytes_in_buffer = 0;
    FillInput(c);
  }
}

void TermSource(j_decompress_ptr) {}

}  // namespace

ImageStatus DecodeJpeg(ImageCreator& creator, const uint8_t* data, size_t length) {
  jpeg_decompress_struct info;
  ErrorManager err;
  Source src;
  info.err = jpeg_std_error(&err.base);
  err.base.error_exit = ErrorExit;
  err.base.output_message = OutputMessage;
  // volatile: read after a longjmp.
  volatile ImageStatus status = ImageStatus::kMalformed;
  if (setjmp(err.back) != 0) {
    if (err.base.msg_code == JERR_OUT_OF_MEMORY) status = ImageStatus::kOutOfMemory;
    jpeg_destroy_decompress(&info);
    return status;
  }
  jpeg_create_decompress(&info);
  src.base.init_source = InitSource;
  src.base.fill_input_buffer = FillInput;
  src.base.skip_input_data = SkipInput;
  src.base.resync_to_restart = jpeg_resync_to_restart;
  src.base.term_source = TermSource;
  src.base.next_input_byte = nullptr;
  src.base.bytes_in_buffer = 0;
  src.data = data;
  src.length = length;
  src.start_of_file = true;
  info.src = &src.base;
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&info);
    return ImageStatus::kMalformed;
  }
  info.out_color_space = JCS_RGB;
  ImageStatus s = creator.Allocate(static_cast<int32_t>(info.image_width), static_cast<int32_t>(info.image_height));
  if (s != ImageStatus::kOk) {
    jpeg_destroy_decompress(&info);
    return s;
  }
  jpeg_start_decompress(&info);
  if (info.output_components != 3) {
    jpeg_destroy_decompress(&info);
    return ImageStatus::kMalformed;
  }
  // The scanline buffer comes from libjpeg's own pool, freed with the decompressor.
  JSAMPARRAY line = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                info.output_width * 3, 1);
  while (info.output_scanline < info.output_height) {
    int32_t row = static_cast<int32_t>(info.output_scanline);
    jpeg_read_scanlines(&info, line, 1);
    creator.WriteRow(row, line[0], nullptr, true);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  creator.Finish();
  return ImageStatus::kOk;
}

}  // namespace mivo::graphics
