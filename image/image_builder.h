// The image builder: a set of class files and an entry class in, the run-time image out, as the
// bytes of the image from kImageBase, the symbols the linker fills in, and the static area's
// bounds. Assembly output is assembly_writer.h's.
//
// The builder lays the image out at final addresses in one pass over the classes. Code, data and
// the static area follow each other, so where the data and the static area start is known only
// after a pass; the image symbol tables need every name before any class is parsed. So a first
// pass measures (names go to the run-time part of the symbol tables), and a second pass, given
// the measured bounds and names, writes the image. The passes are deterministic; when the second
// one does not fit what the first measured, the builder plans again with the new measure.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "image/native_names.h"
#include "loader/definer/class_definer.h"
#include "loader/status.h"

namespace mivo::image {

struct BuilderOptions {
  std::vector<loader::ClassBytes> classes;  // the image's classes, any order
  std::string entry_class;   // dotted or internal name; empty: no entry main
  bool strict = false;       // a method bound to its error entry fails the build
  // The natives tables' rows (ReadNativeBindings): every native method of the image needs one.
  std::vector<NativeBinding> natives;
  // The image's property table (ReadImageProperties: the components' properties.def), in order.
  std::vector<std::pair<std::string, std::string>> properties;
  // Tests: shown the definer of every pass once its image is written (the last call is the
  // returned image's).
  std::function<void(loader::ClassDefiner&)> inspect;
};

struct BuiltImage {
  std::vector<uint8_t> bytes;   // from kImageBase to the end of the ImageRoot
  uint32_t static_start = 0;    // page-aligned, right after the bytes (rounded up)
  uint32_t static_end = 0;
  std::map<uint32_t, std::string> relocations;  // image address -> symbol (the word holds 0)
  // image address -> routine: the word is a BL to the routine's link-table entry, which the
  // assembly links as a BL to the routine itself (one jump less a call; the bytes here and the
  // identity keep the table's form, which code compiled on the device also uses).
  std::map<uint32_t, std::string> direct_calls;
  std::vector<std::string> weak_symbols;        // none: a native nobody defines fails the link
  std::vector<std::string> warnings;            // one line each
  std::vector<std::string> initialiser_order;   // classes of the static-initialiser table, in order
  std::vector<std::string> retranslations;      // "pass P step N": methods translated again, by pass and step
  uint32_t identity = 0;
  int passes = 0;

  uint32_t Word(uint32_t address) const;
};

// Appends the properties of a table (one "name value" a line, the value running to the line's
// end, blank lines and '#' lines skipped). A malformed line, or a name given twice across the
// tables, is an error naming it.
loader::Status ReadImageProperties(const std::string& path, std::vector<std::pair<std::string, std::string>>* out);

// Builds the image. Errors name what is wrong (a missing class, a format error, a
// method that cannot be compiled under strict, an image that outgrows its limits).
loader::Status BuildImage(const BuilderOptions& options, BuiltImage* out);

// FNV-1a over the image bytes, the relocated words taken as zero (they hold zero already).
uint32_t ImageIdentity(const std::vector<uint8_t>& bytes);

}  // namespace mivo::image
