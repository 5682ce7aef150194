#include "image/assembly_writer.h"

#include <cstdio>
#include <set>

#include "image/image_format.h"

namespace mivo::image {
namespace {

constexpr uint32_t kWordsPerLine = 8;
constexpr uint32_t kMinZeroRunWords = 16;  // shorter runs stay .word lines

std::string Hex(uint32_t v) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%x", v);
  return buffer;
}

}  // namespace

void WriteAssembly(const BuiltImage& image, const AssemblyOptions& options, std::ostream& out) {
  out << "@ The run-time image, written by mivo-image-builder. Do not edit.\n"
      << "@ Placed at " << Hex(kImageBase) << " (-Wl,--section-start=.mivo_image=" << Hex(kImageBase) << ").\n"
      << "\t.section .mivo_image,\"awx\",%progbits\n"
      << "\t.global mivo_image_start\n"
      << "\t.global mivo_image_end\n";
  std::set<std::string> weak(image.weak_symbols.begin(), image.weak_symbols.end());
  if (options.weak_externals) {
    for (const auto& [address, symbol] : image.relocations) weak.insert(symbol);
    for (const auto& [address, symbol] : image.direct_calls) weak.insert(symbol);
  }
  for (const std::string& symbol : weak) out << "\t.weak " << symbol << "\n";
  out << "mivo_image_start:\n";

  uint32_t words = uint32_t(image.bytes.size() / 4);
  std::string line;
  uint32_t on_line = 0;
  auto flush = [&] {
    if (on_line != 0) out << "\t.word " << line << "\n";
    line.clear();
    on_line = 0;
  };
  auto put = [&](const std::string& item) {
    if (on_line != 0) line += ",";
    line += item;
    if (++on_line == kWordsPerLine) flush();
  };
  for (uint32_t w = 0; w < words;) {
    uint32_t address = kImageBase + 4 * w;
    auto relocation = image.relocations.find(address);
    if (relocation != image.relocations.end()) {
      put(relocation->second);
      ++w;
      continue;
    }
    auto direct = image.direct_calls.find(address);
    if (direct != image.direct_calls.end()) {
      flush();
      out << "\tbl " << direct->second << "\n";
      ++w;
      continue;
    }
    uint32_t run = 0;
    while (w + run < words && image.Word(kImageBase + 4 * (w + run)) == 0 &&
           !image.relocations.count(kImageBase + 4 * (w + run))) {
      ++run;
    }
    if (run >= kMinZeroRunWords) {
      flush();
      out << "\t.space " << 4 * run << "\n";
      w += run;
      continue;
    }
    put(Hex(image.Word(address)));
    ++w;
  }
  flush();
  for (size_t b = 4 * size_t(words); b < image.bytes.size(); ++b) out << "\t.byte " << unsigned(image.bytes[b]) << "\n";
  uint32_t end = kImageBase + uint32_t(image.bytes.size());
  out << "mivo_image_end:\n";
  if (image.static_start > end) out << "\t.space " << image.static_start - end << "\n";
  out << "@ The static area of the image classes: zero, filled at start-up.\n";
  if (image.static_end > image.static_start) out << "\t.space " << image.static_end - image.static_start << "\n";
  // The image needs no executable stack; without this note the linker assumes it does.
  out << "\t.section .note.GNU-stack,\"\",%progbits\n";
}

}  // namespace mivo::image
