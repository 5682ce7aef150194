// Packed method signatures.
//
// A signature is a sequence of 4-bit codes: the parameters in order, then the return type.
//   0 java.lang.Object   1 java.lang.String   2 int[]   3 byte[]   12 char[]
//   4-11 the primitive types by type code
//   13 void return, ends the signature   14 end (after a non-void return type)
//   15 escape: a class index follows: 15 + three codes hold a 12-bit index (0-0xEFF);
//      15, 15 + four codes hold a signed 16-bit index (any other, the negative run-time ones too)
// Codes are packed two to a byte, the first in the low half.
//
// Signature id (16 bits):
// - top four bits 0xF: at most three codes held inline in bits 0-3, 4-7, 8-11 (a fourth code
//   that is 14 is implied and dropped); e.g. ()V = 0xF00D, (II)I = 0xFAAA;
// - otherwise the id of the packed bytes in the signature symbol table, which never has 0xF in
//   its top four bits (loader/symbols/symbol_table.h).
// Equal descriptors give equal ids, so comparing signatures is comparing two 16-bit values.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "loader/signature/class_resolver.h"
#include "loader/symbols/symbol_table.h"

namespace mivo::loader {

enum SignatureCode : uint8_t {
  kSigObject = 0,
  kSigString = 1,
  kSigIntArray = 2,
  kSigByteArray = 3,
  kSigCharArray = 12,
  kSigVoid = 13,
  kSigEnd = 14,
  kSigEscape = 15,
};

constexpr uint16_t kInlineSignatureTag = 0xF000;
constexpr uint32_t kSignatureBufferBytes = 771;  // bounds the packed form of one signature
constexpr int32_t kSignatureElementEnd = 14;     // Next() after the return type
constexpr int32_t kSignatureElementVoid = 0;     // Next() for a void return (the last element)

constexpr bool IsInlineSignature(uint16_t id) { return (id & 0xF000) == kInlineSignatureTag; }

// One codec per set of symbol tables; not thread-safe (it runs under the compile lock).
class SignatureCodec {
 public:
  // Borrows both; they must outlive the codec.
  SignatureCodec(SymbolTable* signatures, ClassResolver* resolver);

  // Finds the well-known classes (java.lang.Object, java.lang.String, int[], byte[], char[]).
  Status Init();

  // A method descriptor with '.' separators -> signature id. A descriptor that is not
  // '(' field types ')' return type, or whose packed form passes the buffer, is refused
  // (ClassFormatError with an empty class name: the caller names the class).
  // A class the resolver cannot find is written as the bad-class index -32768.
  Status Encode(std::string_view descriptor, uint16_t* id);

  // Decoding one element at a time: Begin, then Next until it answers 0 (void) or 14 (end).
  // Next gives a class index, a primitive type code 4-11, 0 for a void return or 14 at the end.
  // Begin fails for a table id with no name.
  // Both inline: the verifier and the translator decode a signature per call instruction.
  bool Begin(uint16_t id);
  int32_t Next();

  // The descriptor text of a signature id, '.' separators; false for a table id with no name.
  // A class index with no class gives "Lcom.mivo.UNKNOWN_CLASS;", -32768 "Lcom.mivo.BAD_CLASS;".
  bool Decode(uint16_t id, std::string* descriptor);

  int32_t object_index() const { return object_index_; }
  int32_t string_index() const { return string_index_; }

 private:
  [[gnu::always_inline]] bool EncodeElement(std::string_view d, size_t* i, bool return_position);
  void PutCode(uint32_t code);
  [[gnu::always_inline]] void PutClassIndex(int32_t index);
  uint32_t CodeAt(uint32_t k) const;
  bool BeginTable(uint16_t id);
  int32_t NextClassIndex();
  void SetCodeElements();
  void AppendElement(int32_t e, std::string* text) const;

  SymbolTable* signatures_;
  ClassResolver* resolver_;
  int32_t object_index_ = 0, string_index_ = 0, int_array_index_ = 0, byte_array_index_ = 0,
          char_array_index_ = 0;

  // Encoding state.
  uint8_t buffer_[kSignatureBufferBytes];
  uint32_t code_count_ = 0;
  bool overflow_ = false;
  bool void_ = false;

  // Decoding state. code_elements_: what Next gives for each code but the escape (the
  // well-known classes, the primitive type codes, void and end).
  int32_t code_elements_[16] = {};
  std::string decode_bytes_;
  bool decode_inline_ = false;
  uint16_t decode_id_ = 0;
  uint32_t cursor_ = 0;
};

inline bool SignatureCodec::Begin(uint16_t id) {
  decode_id_ = id;
  cursor_ = 0;
  decode_inline_ = IsInlineSignature(id);
  return decode_inline_ || BeginTable(id);
}

// Code k of the signature being decoded; past its end the signature is over.
inline uint32_t SignatureCodec::CodeAt(uint32_t k) const {
  if (decode_inline_) return k < 3 ? (decode_id_ >> (4 * k)) & 0xF : kSigEnd;
  if (k / 2 >= decode_bytes_.size()) return kSigEnd;
  uint8_t byte = uint8_t(decode_bytes_[k / 2]);
  return k % 2 == 0 ? byte & 0xF : byte >> 4;
}

inline int32_t SignatureCodec::Next() {
  uint32_t code = CodeAt(cursor_);
  if (code == kSigEscape) return NextClassIndex();
  if (code != kSigEnd) cursor_++;  // the end stays the end
  return code_elements_[code];
}

}  // namespace mivo::loader

namespace mivo::loader {

// The type id of a field descriptor ('/' or '.' separators): a primitive type code, or the class
// index of the named class (for an array the descriptor itself names it: "[I"); 0 for anything
// else. The resolver may create a placeholder; its failure is passed on.
Status FieldTypeId(std::string_view descriptor, ClassResolver* resolver, int32_t* id);

}  // namespace mivo::loader
