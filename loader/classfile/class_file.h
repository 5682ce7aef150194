// The parsed class model: what the class-file parser makes of one class file, and what the
// definer, linker, verifier and translator work on afterwards.
//
// Invariants of a ParsedClass returned by ParseClassFile with an ok status:
// - The constant pool is checked: every entry's tag is one of the ConstantTag values (or 0 for
//   entry 0 and the second slot of a Long or Double); every Class entry names a checked class
//   name or array descriptor; every member reference names a Class entry and a NameAndType entry
//   whose value word holds symbol ids (see ConstantPool::word).
// - Fields and methods are in file order; no two fields share name id and type, no two methods
//   share name id and signature id; access flags passed the combination checks.
// - A method has code exactly when it is neither native nor abstract; its handlers satisfy
//   start < end <= code length (handler pc and catch type are left to the verifier).
// - A stack map, when present, is in the directory format of StackMap below.
// - Non-final static fields with a ConstantValue are stored by the class initialiser: its
//   slot holds -(their number); one is synthesised (code: a single return) when the file has
//   no "<clinit>" with descriptor ()V.
// Names are dotted ("java.lang.String") and held as modified UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records/object.h"

namespace mivo::loader {

enum ConstantTag : uint8_t {
  kConstantUtf8 = 1,
  kConstantInteger = 3,
  kConstantFloat = 4,
  kConstantLong = 5,
  kConstantDouble = 6,
  kConstantClass = 7,
  kConstantString = 8,
  kConstantFieldref = 9,
  kConstantMethodref = 10,
  kConstantInterfaceMethodref = 11,
  kConstantNameAndType = 12,
};

// The flags the loader adds to the access flags of the file are declared with the others in
// records/object.h (ClassFlag, MethodFlag, FieldFlag).
constexpr uint32_t kSynthesisedClinitFlags = kMethodStaticInitialiser | kMethodStatic;  // 0x10000008

class ConstantPool {
 public:
  uint32_t count() const { return uint32_t(tags.size()); }
  // 0 for an index at or beyond count.
  uint8_t tag(uint32_t i) const { return i < tags.size() ? tags[i] : 0; }
  // The value word of entry i:
  //   Integer, Float: the four bytes; Long, Double: high word here, low word in slot i + 1;
  //   Class: (index of its name's Utf8 entry) * 4 + 1 (low bit 1: not yet resolved);
  //   String: the index of its Utf8 entry;
  //   Fieldref, Methodref, InterfaceMethodref: (Class entry index) << 16 | NameAndType index;
  //   NameAndType used by a field reference: (field-name symbol id) << 16 | type id (16 bits);
  //     used by a method reference: (method-name symbol id) << 16 | signature id;
  //     unused: (name index) << 16 | descriptor index, as read;
  //   Utf8: 0.
  uint32_t word(uint32_t i) const { return i < values.size() ? values[i] : 0; }
  // Type code of a loadable constant: Integer 10, Float 6, Long 11, Double 7, String 2; else 0.
  int32_t ConstantKind(uint32_t i) const;
  // Text of a Utf8 entry as UTF-16 units (String constants take it from here), decoded on
  // each call: names, which are only ever needed as modified UTF-8, keep no UTF-16 copy.
  std::u16string Utf8Units(uint32_t i) const;
  // Text of a Utf8 entry as modified UTF-8 (empty for other entries).
  std::string_view Utf8(uint32_t i) const { return Text(utf8[i]); }
  // Dotted name of a Class entry (for an array class its descriptor, "[Ljava.lang.String;").
  std::string_view ClassName(uint32_t i) const { return Text(class_names[i]); }
  // The Utf8 text of a String entry.
  std::u16string StringConstant(uint32_t i) const { return Utf8Units(values[i]); }

  // Where an entry's text lies in `text` (0, 0: none).
  struct TextSpan {
    uint32_t at = 0;
    uint32_t length = 0;
  };
  // A span always lies within text (the parser makes them so): no bounds check, which would keep
  // these accessors from being inlined.
  std::string_view Text(TextSpan span) const { return std::string_view(text.data() + span.at, span.length); }

  std::vector<uint8_t> tags;
  std::vector<uint32_t> values;
  // The texts of the entries, one buffer per class rather than a string or two per entry: the
  // pool's bytes as read (where the Utf8 entries of ASCII characters lie, as they are their own
  // modified UTF-8; one copy per class), then the other Utf8 entries re-encoded, then the dotted
  // names of Class entries whose name has a '/'.
  std::string text;
  std::vector<TextSpan> utf8;         // by entry: modified UTF-8 of Utf8 entries
  std::vector<TextSpan> class_names;  // by entry: dotted name of Class entries
};

struct FieldInfo {
  uint32_t flags = 0;        // access flags | kFieldConstant | kFieldInitialisedValue
  uint16_t name = 0;         // field-name symbol id
  int16_t type = 0;          // type code 4-11 or class index of the declared type
  uint32_t value = 0;        // ConstantValue: the value word (long and double: the high word)
  uint32_t value_low = 0;    // ConstantValue of a long or double: the low word
};

struct ExceptionHandler {
  uint16_t start_pc;
  uint16_t end_pc;
  uint16_t handler_pc;
  uint16_t catch_type;  // Class constant index, 0 for any
};

// Stack map of one method, as 16-bit values:
//   [0] N, the number of frames; [1 .. N] the pc of each frame, as read;
//   [N + 1 + 2i] position of frame i's locals list, [N + 2 + 2i] of its stack list (0: empty);
//   from 3N + 1 the lists: at position p the item count c, then c items.
// Items: the file's verification tags 0 top, 1 int, 2 float, 3 double, 4 long, 5 null,
// 6 uninitialised this; 7 + Class constant index for an object type; 0x8000 + the offset of its
// `new` for an uninitialised type. A list equal to one stored earlier for the method is shared.
using StackMap = std::vector<uint16_t>;
constexpr uint16_t kStackMapObjectBase = 7;
constexpr uint16_t kStackMapUninitialisedBase = 0x8000;

struct MethodInfo {
  uint32_t flags = 0;        // access flags | kMethodHasExceptionTable | ... (MethodFlag)
  uint16_t name = 0;         // method-name symbol id
  uint16_t signature = 0;    // packed signature id
  // Virtual slot once prepared; in the class initialiser as parsed: -(number of non-final static
  // fields with a ConstantValue, whose values it stores before its own code).
  int16_t slot = 0;
  uint16_t max_locals = 0;
  uint16_t max_stack = 0;
  bool has_code = false;
  std::vector<uint8_t> code;
  std::vector<ExceptionHandler> handlers;
  bool has_stack_map = false;
  StackMap stack_map;
};

struct ParsedClass {
  std::string name;                     // dotted, the name asked for
  uint32_t flags = 0;                   // access flags | kClassRuntimeMade
  uint16_t major_version = 0;
  uint16_t minor_version = 0;
  bool has_super = false;               // false only for java.lang.Object
  std::string super_name;
  std::vector<std::string> interface_names;
  ConstantPool pool;
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
};

}  // namespace mivo::loader
