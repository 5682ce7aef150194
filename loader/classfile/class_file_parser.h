// The class-file parser: turns the bytes of one class file into a ParsedClass (class_file.h).
//
// Accepts versions 45.0 to 48.x (the minor version is not looked at) with the device StackMap
// attribute. Every format violation ends the parse with ClassFormatError
// "class format error in " + the expected class name; a file that defines another class than
// the one asked for gives NoClassDefFoundError "class not found: N (used in N)". A full symbol
// bucket gives CompilerOutOfMemory; a resolver failure is passed on as the resolver gave it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "loader/classfile/class_file.h"
#include "loader/signature/signature_codec.h"
#include "loader/status.h"
#include "loader/symbols/symbol_table.h"

namespace mivo::loader {

// The working buffers of a parse, kept by a caller that parses many classes so that their room
// is made once rather than per class. Nothing read from one class stays in them for the next.
struct ParserScratch {
  ParserScratch();
  ~ParserScratch();
  struct Buffers;  // the parser's own
  std::unique_ptr<Buffers> buffers;
};

// The tables a parse interns into. Borrowed for the call; the codec must be initialised.
struct ParserServices {
  SymbolTable* method_names;
  SymbolTable* field_names;
  SignatureCodec* codec;
  ClassResolver* resolver;
  ParserScratch* scratch = nullptr;  // null: the parse makes its own buffers
};

// Limits of the format that the parser checks before it allocates.
constexpr uint32_t kMaxCodeLength = 65535;  // pcs are u2 in handler tables and stack maps
constexpr uint32_t kMinStackMapFrameBytes = 6;  // pc and two list counts
constexpr uint32_t kMaxStackMapUnits = 0xFFFF;  // list positions are 16-bit
constexpr uint16_t kMaxStackMapClassIndex = 0x7FFF - kStackMapObjectBase;  // 7 + index < 0x8000
constexpr uint16_t kMaxStackMapNewOffset = 0x7FFF;  // 0x8000 + offset in 16 bits

// Parses data[0, length) as the class named expected_name (dotted). On failure *out holds
// whatever was filled in so far.
Status ParseClassFile(const uint8_t* data, size_t length, std::string_view expected_name,
                      const ParserServices& services, ParsedClass* out);

}  // namespace mivo::loader
