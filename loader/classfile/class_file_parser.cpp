#include "loader/classfile/class_file_parser.h"

#include <algorithm>
#include <string>

#include "loader/classfile/class_file_reader.h"
#include "loader/classfile/names.h"
#include "loader/signature/type_code.h"
#include "loader/symbols/modified_utf8.h"

namespace mivo::loader {

int32_t ConstantPool::ConstantKind(uint32_t i) const {
  switch (tag(i)) {
    case kConstantInteger: return kTypeInt;
    case kConstantFloat: return kTypeFloat;
    case kConstantLong: return kTypeLong;
    case kConstantDouble: return kTypeDouble;
    case kConstantString: return kTypeReference;
    default: return 0;
  }
}

std::u16string ConstantPool::Utf8Units(uint32_t i) const { return FromModifiedUtf8(Utf8(i)); }

namespace {

constexpr uint32_t kMagic = 0xCAFEBABE;
constexpr uint32_t kMinMajorVersion = 45;
constexpr uint32_t kMaxMajorVersion = 48;

// Access flags are the class file's bits of ClassFlag, FieldFlag and MethodFlag (records/object.h).
constexpr uint32_t kInterfaceFieldAccess = kFieldPublic | kFieldStatic | kFieldFinal;  // 0x19
constexpr uint32_t kAbstractForbidden = 0x93A;     // private static final synchronized native strict
constexpr uint32_t kConstructorForbidden = 0x538;  // static final synchronized native abstract
constexpr uint32_t kClinitKeptAccess = 0xFFFFFAC0;  // drops the access, kind and synchronized bits
constexpr uint8_t kReturnOpcode = 0xB1;
constexpr int64_t kMinMemberBytes = 8;  // a field or method: access, name, descriptor, attribute count

enum NameAndTypeUse : uint8_t { kUnused, kUsedByField, kUsedByMethod };

// What is already known of a Utf8 entry in this class: the checks it passed in each role and the
// ids made of it. A class names most descriptors and many names more than once (a field and the
// references to it, methods of one shape), and each is checked, copied dotted and looked up once.
enum EntryKnown : uint8_t {
  kPassedClassName = 1,         // a class name or array descriptor (NameMode::kClass)
  kPassedIdentifier = 2,        // a field's or method's name other than <init>
  kPassedFieldDescriptor = 4,
  kPassedMethodDescriptor = 8,
  kFieldNameMade = 16,          // EntryIds::field_name
  kMethodNameMade = 32,         // EntryIds::method_name
  kFieldTypeMade = 64,          // EntryIds::field_type
  kSignatureMade = 128,         // EntryIds::signature
};
// Read only where the entry's EntryKnown bit says it was made in this class: the list is not
// cleared from class to class.
struct EntryIds {
  uint16_t field_name, method_name;  // interned names
  uint16_t field_type, signature;    // FieldTypeId's id (as a u2), the codec's signature
};

// A name or descriptor of the file with '/' between packages, as the loader keeps it: dotted.
// The separator is ASCII, so the modified UTF-8 of the dotted text is the dotted modified UTF-8.
// Copies utf8 to out (room enough) and answers whether it held a '/'. A loop of its own rather
// than a string's assign: names are short, and a library call per name costs more than the copy.
bool CopyDotted(std::string_view utf8, char* out) {
  char slash = 0;
  for (size_t k = 0; k < utf8.size(); k++) {
    char c = utf8[k];
    slash |= char(c == '/');
    out[k] = c == '/' ? '.' : c;
  }
  return slash != 0;
}

// Whether a text is a given ASCII literal: by length, then byte by byte in line (the literals
// are a few bytes, too few for a library call).
template <size_t N>
bool IsLiteral(std::string_view text, const char (&literal)[N]) {
  if (text.size() != N - 1) return false;
  for (size_t k = 0; k + 1 < N; k++) {
    if (text[k] != literal[k]) return false;
  }
  return true;
}

// A set of keys in one flat open-addressed table (no node or hash-bucket division per key, as
// std::unordered_set has): the members of a class, the type lists of a method's stack map. A
// key is a 32-bit value; `same` answers whether a stored key equals the one looked up when the
// key is a reference to something longer (a type list's position).
class FlatKeys {
 public:
  // Empties the set, with room for about `expected` keys before it grows.
  void Reset(size_t expected) {
    size_t size = 16;
    while (size < 2 * expected) size *= 2;
    slots_.assign(size, 0);
    used_ = 0;
  }
  // True and *found = the stored key of this hash that `same` finds equal to the one looked
  // up; else false, and `key` is added under this hash.
  template <typename Same>
  bool FindOrAdd(uint32_t hash, uint32_t key, Same same, uint32_t* found) {
    if (2 * (used_ + 1) > slots_.size()) Grow();
    size_t mask = slots_.size() - 1;
    for (size_t i = Spread(hash) & mask;; i = (i + 1) & mask) {
      if (slots_[i] == 0) {
        // Never 0: the all-ones pair cannot occur (a member's key holds a constant-pool index,
        // at most 0xFFFE, in its high half; a type list's key is its position in the map).
        slots_[i] = (uint64_t{hash} << 32 | key) + 1;
        ++used_;
        return false;
      }
      uint64_t stored = slots_[i] - 1;
      if (uint32_t(stored >> 32) == hash && same(uint32_t(stored))) {
        *found = uint32_t(stored);
        return true;
      }
    }
  }

 private:
  static size_t Spread(uint32_t hash) { return (hash * 2654435761u) >> 8; }
  void Grow() {
    std::vector<uint64_t> old;
    old.swap(slots_);
    slots_.assign(2 * old.size(), 0);
    size_t mask = slots_.size() - 1;
    for (uint64_t slot : old) {
      if (slot == 0) continue;
      size_t i = Spread(uint32_t((slot - 1) >> 32)) & mask;
      while (slots_[i] != 0) i = (i + 1) & mask;
      slots_[i] = slot;
    }
  }
  std::vector<uint64_t> slots_;  // (hash << 32 | key) + 1; 0 is free
  size_t used_ = 0;
};

}  // namespace

// Every buffer is filled afresh by the parse that uses it: what one class left there is never read.
struct ParserScratch::Buffers {
  std::vector<uint8_t> nat_use;  // per entry: how a NameAndType entry is used
  std::vector<uint8_t> ascii;    // per entry: 1 unless a Utf8 entry with a character above 0x7F
  std::vector<uint8_t> known;    // per entry: EntryKnown, what is known of a Utf8 entry so far
  std::vector<EntryIds> ids;     // per entry: the ids `known` says were made
  std::u16string units;          // a non-ASCII text being read
  // The non-ASCII texts re-encoded while the pool is read; they follow the pool's bytes in the
  // pool's text (their spans start from 0 here until then).
  std::string reencoded;
  std::vector<char> dotted;  // the text Dotted returns
  FlatKeys members;          // the fields' or methods' name and type pairs read so far
  FlatKeys lists;            // the type lists of the stack map being read: their positions in it
  // The stack map being read: the method's own map is a copy of exactly its size, made once it
  // is complete.
  StackMap map;
  bool busy = false;  // a parse is using them
};

ParserScratch::ParserScratch() : buffers(std::make_unique<Buffers>()) {}
ParserScratch::~ParserScratch() = default;

namespace {

// Conflicting access pairs shared by fields and methods (the class file gives both the same bits).
static_assert(uint32_t{kFieldPublic} == kMethodPublic && uint32_t{kFieldPrivate} == kMethodPrivate &&
              uint32_t{kFieldProtected} == kMethodProtected);
bool HasAccessConflict(uint32_t a) {
  return ((a & kMethodPublic) && (a & kMethodPrivate)) || ((a & kMethodPrivate) && (a & kMethodProtected)) ||
         ((a & kMethodPublic) && (a & kMethodProtected));
}

class Parser {
 public:
  Parser(const uint8_t* data, size_t length, std::string_view name, const ParserServices& s,
         ParsedClass* out)
      : in_(data, length), name_(name), s_(s), out_(out), cp_(out->pool),
        b_(s.scratch != nullptr && !s.scratch->buffers->busy ? *s.scratch->buffers : own_) {
    b_.busy = true;
  }
  ~Parser() { b_.busy = false; }
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;

  Status Run();

 private:
  // Out of line and cold: the message is built only on failure, and its code stays out of the
  // loops that test for one.
  [[gnu::cold, gnu::noinline]] Status Fail() const { return Status::ClassFormatError(name_); }
  // The codec refuses a descriptor with an unnamed format error: name the class.
  Status Named(Status s) const { return s.kind() == ErrorKind::kClassFormatError ? Fail() : s; }
  bool IsUtf8(uint32_t i) const { return cp_.tag(i) == kConstantUtf8; }
  // The dotted modified UTF-8 of Utf8 entry i, valid until the next call.
  std::string_view Dotted(uint32_t i) {
    std::string_view text = cp_.Utf8(i);
    if (dotted_.size() < text.size()) dotted_.resize(text.size());
    CopyDotted(text, dotted_.data());
    return std::string_view(dotted_.data(), text.size());
  }
  // The name checks of `mode` on Utf8 entries name and descriptor (descriptor 0 for a class
  // name): on the bytes as read when both are ASCII, else on their units.
  // A pair whose parts each passed in their roles before is not checked again.
  bool NamesPass(uint32_t name, uint32_t descriptor, NameMode mode) {
    const uint8_t name_role = mode == NameMode::kClass ? kPassedClassName : kPassedIdentifier;
    const uint8_t descriptor_role = mode == NameMode::kField    ? kPassedFieldDescriptor
                                    : mode == NameMode::kMethod ? kPassedMethodDescriptor
                                                                : 0;
    if ((known_[name] & name_role) && (known_[descriptor] & descriptor_role) == descriptor_role) return true;
    const bool pass = ascii_[name] && ascii_[descriptor]
                          ? CheckAsciiNameAndType(cp_.Utf8(name), cp_.Utf8(descriptor), mode)
                          : CheckNameAndType(cp_.Utf8Units(name), cp_.Utf8Units(descriptor), mode);
    if (!pass) return false;
    known_[descriptor] |= descriptor_role;
    // A method named <init> passes by its void result, not as an identifier.
    if (mode != NameMode::kMethod || !IsLiteral(cp_.Utf8(name), "<init>")) known_[name] |= name_role;
    return true;
  }
  // The interned name (a method's or a field's), field type id or method signature of Utf8
  // entry i, made once per class.
  Status MemberName(uint32_t i, bool method, uint16_t* id) {
    const uint8_t made = method ? kMethodNameMade : kFieldNameMade;
    uint16_t& name = method ? ids_[i].method_name : ids_[i].field_name;
    if (!(known_[i] & made)) {
      LOADER_TRY((method ? s_.method_names : s_.field_names)->Intern(cp_.Utf8(i), true, &name));
      known_[i] |= made;
    }
    *id = name;
    return Status::Ok();
  }
  Status FieldType(uint32_t i, uint16_t* id) {
    EntryIds& e = ids_[i];
    if (!(known_[i] & kFieldTypeMade)) {
      int32_t type = 0;
      LOADER_TRY(FieldTypeId(Dotted(i), s_.resolver, &type));
      e.field_type = uint16_t(type);
      known_[i] |= kFieldTypeMade;
    }
    *id = e.field_type;
    return Status::Ok();
  }
  Status Signature(uint32_t i, uint16_t* id) {
    EntryIds& e = ids_[i];
    if (!(known_[i] & kSignatureMade)) {
      LOADER_TRY(Named(s_.codec->Encode(Dotted(i), &e.signature)));
      known_[i] |= kSignatureMade;
    }
    *id = e.signature;
    return Status::Ok();
  }

  // Room to reserve for count fields or methods: no more than the bytes left can hold.
  size_t MembersThatFit(uint32_t count) const {
    return size_t(std::clamp<int64_t>(in_.remaining() / kMinMemberBytes, 0, count));
  }
  Status ReadConstantPool();
  // pool_start: where the pool's bytes begin in the file.
  Status ReadUtf8(uint32_t i, int64_t pool_start);
  // The rare text with a character above 0x7F, out of the pool's loop.
  [[gnu::noinline]] Status ReadNonAsciiUtf8(uint32_t i, const uint8_t* b, uint32_t length);
  Status ResolveConstantPool();
  void AddDottedClassNames();
  Status ReadFields();
  Status ReadMethods();
  Status ReadMethod();
  // False when a member of this name and type came before.
  bool FirstMember(uint32_t name_and_type) {
    uint32_t found = 0;
    return !members_.FindOrAdd(name_and_type, name_and_type, [](uint32_t) { return true; }, &found);
  }
  Status ReadAttributes(FieldInfo* field, MethodInfo* method, MethodInfo* code_owner);
  Status ReadCode(MethodInfo* m);
  Status ReadConstantValue(FieldInfo* f);
  Status ReadExceptions(MethodInfo* m);
  Status ReadStackMap(MethodInfo* m);
  // In line in ReadStackMap: called for every list of every frame.
  [[gnu::always_inline]] Status ReadTypeList(StackMap* map, uint32_t slot, uint32_t limit);
  Status AddClassInitialiser();

  ClassFileReader in_;
  std::string name_;
  ParserServices s_;
  ParsedClass* out_;
  ConstantPool& cp_;
  // The caller's buffers when it keeps some that no other parse is using, else these.
  ParserScratch::Buffers own_;
  ParserScratch::Buffers& b_;
  std::vector<uint8_t>& nat_use_ = b_.nat_use;
  std::vector<uint8_t>& ascii_ = b_.ascii;
  std::vector<uint8_t>& known_ = b_.known;
  std::vector<EntryIds>& ids_ = b_.ids;
  std::u16string& units_ = b_.units;
  std::string& reencoded_ = b_.reencoded;
  std::vector<char>& dotted_ = b_.dotted;
  FlatKeys& members_ = b_.members;
  FlatKeys& lists_ = b_.lists;
  StackMap& map_ = b_.map;
  // Non-final static fields with a ConstantValue, negated, until a class initialiser takes them.
  int32_t pending_initialisations_ = 0;
};

Status Parser::Run() {
  out_->name = name_;
  uint32_t magic = in_.ReadU4();
  out_->minor_version = uint16_t(in_.ReadU2());
  out_->major_version = uint16_t(in_.ReadU2());
  if (magic != kMagic || out_->major_version < kMinMajorVersion || out_->major_version > kMaxMajorVersion) {
    return Fail();
  }
  LOADER_TRY(ReadConstantPool());
  LOADER_TRY(ResolveConstantPool());

  uint32_t flags = in_.ReadU2() | kClassRuntimeMade;
  if ((flags & kClassInterface) && (!(flags & kClassAbstract) || (flags & kClassFinal))) return Fail();
  if ((flags & kClassFinal) && (flags & kClassAbstract)) return Fail();
  out_->flags = flags;

  uint32_t this_class = in_.ReadU2();
  if (cp_.tag(this_class) != kConstantClass) return Fail();
  if (cp_.ClassName(this_class) != std::string_view(name_)) {
    return Status::NoClassDefFound("class not found: " + name_ + " (used in " + name_ + ")");
  }
  uint32_t super_class = in_.ReadU2();
  if (super_class != 0) {
    if (cp_.tag(super_class) != kConstantClass) return Fail();
    out_->has_super = true;
    out_->super_name = std::string(cp_.ClassName(super_class));
  }
  uint32_t interfaces = in_.ReadU2();
  for (uint32_t k = 0; k < interfaces; k++) {
    uint32_t index = in_.ReadU2();
    if (cp_.tag(index) != kConstantClass) return Fail();
    out_->interface_names.emplace_back(cp_.ClassName(index));
  }
  LOADER_TRY(ReadFields());
  LOADER_TRY(ReadMethods());
  LOADER_TRY(ReadAttributes(nullptr, nullptr, nullptr));
  if (in_.remaining() != 0) return Fail();
  if (pending_initialisations_ != 0) LOADER_TRY(AddClassInitialiser());
  return Status::Ok();
}

Status Parser::ReadConstantPool() {
  uint32_t count = in_.ReadU2();
  cp_.tags.assign(count, 0);
  cp_.values.assign(count, 0);
  cp_.utf8.assign(count, {});
  cp_.class_names.assign(count, {});
  reencoded_.clear();
  nat_use_.assign(count, kUnused);
  ascii_.assign(count, 1);
  known_.assign(count, 0);
  if (ids_.size() < count) ids_.resize(count);
  // An ASCII text's span is first where it lies in the pool's bytes, which become the start of
  // the pool's text in one copy once the pool is read: no copy per entry.
  const int64_t pool_start = in_.position();
  const uint8_t* pool_bytes = in_.Here();
  // Tests in the order of how common the entries are, some as bits of a set, rather than a
  // switch's jump table (which the compiler would also make of a chain of equal tests): an
  // indirect jump per entry costs more than a few compares.
  constexpr uint32_t kReferenceTags = 1u << kConstantFieldref | 1u << kConstantMethodref |
                                      1u << kConstantInterfaceMethodref | 1u << kConstantNameAndType;
  constexpr uint32_t kWordTags = 1u << kConstantInteger | 1u << kConstantFloat;
  constexpr uint32_t kDoubleWordTags = 1u << kConstantLong | 1u << kConstantDouble;
  for (uint32_t i = 1; i < count; i++) {
    uint32_t tag = in_.ReadU1();
    cp_.tags[i] = uint8_t(tag);
    const uint32_t bit = tag < 32 ? 1u << tag : 0;
    if (tag == kConstantUtf8) {
      LOADER_TRY(ReadUtf8(i, pool_start));
    } else if (bit & kReferenceTags) {
      uint32_t hi = in_.ReadU2();
      cp_.values[i] = hi << 16 | in_.ReadU2();
    } else if (tag == kConstantClass) {
      cp_.values[i] = in_.ReadU2() * 4 + 1;
    } else if (tag == kConstantString) {
      cp_.values[i] = in_.ReadU2();
    } else if (bit & kWordTags) {
      cp_.values[i] = in_.ReadU4();
    } else if (bit & kDoubleWordTags) {
      cp_.values[i] = in_.ReadU4();
      if (++i >= count) return Fail();
      cp_.values[i] = in_.ReadU4();
    } else {
      return Fail();
    }
  }
  // The reader never moves past the end of the file: the bytes up to here are all there.
  const size_t pool_length = size_t(in_.position() - pool_start);
  cp_.text.assign(reinterpret_cast<const char*>(pool_bytes), pool_length);
  if (!reencoded_.empty()) {
    for (uint32_t i = 1; i < count; i++) {
      if (!ascii_[i]) cp_.utf8[i].at += uint32_t(pool_length);
    }
    cp_.text.append(reencoded_);
  }
  return Status::Ok();
}

// Modified UTF-8 as the device reads it: a lead byte of 0xE0 and above takes three bytes, 0x80
// to 0xDF two, 1 to 0x7F one; continuation bytes are not checked, a zero byte is refused. A form
// cut short by the end of the entry is refused rather than read from the next entry.
Status Parser::ReadUtf8(uint32_t i, int64_t pool_start) {
  uint32_t length = in_.ReadU2();
  if (in_.remaining() < int64_t(length)) return Fail();
  const uint8_t* b = in_.Here();
  const uint32_t at = uint32_t(in_.position() - pool_start);
  in_.Skip(length);
  // Names are nearly always ASCII, which is its own modified UTF-8 and is kept as read; other
  // texts are decoded and re-encoded, as a form the device accepts need not be the shortest one.
  // A byte 1 to 0x7F is positive as a signed byte; four tested at a time while four are left
  // (one compare of the end for four bytes: every name of every class passes here).
  const uint8_t* p = b;
  const uint8_t* const end = b + length;
  while (end - p >= 4 && int8_t(p[0]) > 0 && int8_t(p[1]) > 0 && int8_t(p[2]) > 0 && int8_t(p[3]) > 0) p += 4;
  while (p != end && int8_t(*p) > 0) p++;
  if (p == end) {
    cp_.utf8[i] = {at, length};
    return Status::Ok();
  }
  return ReadNonAsciiUtf8(i, b, length);
}

Status Parser::ReadNonAsciiUtf8(uint32_t i, const uint8_t* b, uint32_t length) {
  ascii_[i] = 0;
  // Every form takes at least one byte per unit: length units are room enough.
  std::u16string& units = units_;
  units.resize(length);
  size_t n = 0;
  for (uint32_t k = 0; k < length;) {
    uint32_t c = b[k];
    if (c == 0) return Fail();
    if (c >= 0xE0) {
      if (k + 3 > length) return Fail();
      units[n++] = char16_t((c & 0xF) << 12 | (b[k + 1] & 0x3F) << 6 | (b[k + 2] & 0x3F));
      k += 3;
    } else if (c >= 0x80) {
      if (k + 2 > length) return Fail();
      units[n++] = char16_t((c & 0x1F) << 6 | (b[k + 1] & 0x3F));
      k += 2;
    } else {
      units[n++] = char16_t(c);
      k++;
    }
  }
  std::string text = ToModifiedUtf8(std::u16string_view(units).substr(0, n));
  cp_.utf8[i] = {uint32_t(reencoded_.size()), uint32_t(text.size())};
  reencoded_.append(text);
  return Status::Ok();
}

Status Parser::ResolveConstantPool() {
  const uint32_t count = cp_.count();
  for (uint32_t i = 1; i < count; i++) {
    if (cp_.tags[i] == kConstantString && !IsUtf8(cp_.values[i])) return Fail();
  }
  for (uint32_t i = 1; i < count; i++) {
    if (cp_.tags[i] != kConstantClass) continue;
    uint32_t name = cp_.values[i] >> 2;
    if (!IsUtf8(name)) return Fail();
    // The checks take '/' and '.' alike: the file's own text is checked.
    if (!NamesPass(name, 0, NameMode::kClass)) return Fail();
  }
  AddDottedClassNames();
  for (uint32_t i = 1; i < count; i++) {
    uint8_t tag = cp_.tags[i];
    if (tag != kConstantFieldref && tag != kConstantMethodref && tag != kConstantInterfaceMethodref) {
      continue;
    }
    uint32_t class_index = cp_.values[i] >> 16, nat = cp_.values[i] & 0xFFFF;
    if (cp_.tag(class_index) != kConstantClass || cp_.tag(nat) != kConstantNameAndType) return Fail();
    NameAndTypeUse use = tag == kConstantFieldref ? kUsedByField : kUsedByMethod;
    if (nat_use_[nat] != kUnused && nat_use_[nat] != use) return Fail();
    nat_use_[nat] = use;
    uint32_t name = cp_.values[nat] >> 16, descriptor = cp_.values[nat] & 0xFFFF;
    if (!IsUtf8(name) || !IsUtf8(descriptor)) return Fail();
    NameMode mode = use == kUsedByField ? NameMode::kField : NameMode::kMethod;
    if (!NamesPass(name, descriptor, mode)) return Fail();
  }
  for (uint32_t i = 1; i < count; i++) {
    if (cp_.tags[i] != kConstantNameAndType) continue;
    uint32_t name = cp_.values[i] >> 16, descriptor = cp_.values[i] & 0xFFFF;
    if (!IsUtf8(name) || !IsUtf8(descriptor)) return Fail();
    uint16_t name_id = 0, type = 0;
    if (nat_use_[i] == kUsedByField) {
      LOADER_TRY(MemberName(name, false, &name_id));
      LOADER_TRY(FieldType(descriptor, &type));
    } else if (nat_use_[i] == kUsedByMethod) {
      LOADER_TRY(MemberName(name, true, &name_id));
      LOADER_TRY(Signature(descriptor, &type));
    } else {
      continue;
    }
    cp_.values[i] = uint32_t(name_id) << 16 | type;
  }
  return Status::Ok();
}

// The dotted name of each Class entry: its Utf8 entry's text where it has no '/', else a dotted
// copy after the texts. The text grows once, by room for every name, and shrinks to what the
// copies took.
void Parser::AddDottedClassNames() {
  const uint32_t count = cp_.count();
  size_t room = 0;
  for (uint32_t i = 1; i < count; i++) {
    if (cp_.tags[i] == kConstantClass) room += cp_.utf8[cp_.values[i] >> 2].length;
  }
  if (room == 0) return;
  size_t end = cp_.text.size();
  cp_.text.resize(end + room);
  for (uint32_t i = 1; i < count; i++) {
    if (cp_.tags[i] != kConstantClass) continue;
    const ConstantPool::TextSpan name = cp_.utf8[cp_.values[i] >> 2];
    // The text may not move while it is read: it was sized above.
    const char* from = cp_.text.data() + name.at;
    if (CopyDotted(std::string_view(from, name.length), cp_.text.data() + end)) {
      cp_.class_names[i] = {uint32_t(end), name.length};
      end += name.length;
    } else {
      cp_.class_names[i] = name;
    }
  }
  cp_.text.resize(end);
}

Status Parser::ReadFields() {
  uint32_t count = in_.ReadU2();
  out_->fields.reserve(MembersThatFit(count));
  members_.Reset(MembersThatFit(count));
  for (uint32_t k = 0; k < count; k++) {
    FieldInfo f;
    uint32_t access = in_.ReadU2(), name = in_.ReadU2(), descriptor = in_.ReadU2();
    if (!IsUtf8(name) || !IsUtf8(descriptor)) return Fail();
    if (!NamesPass(name, descriptor, NameMode::kField)) return Fail();
    LOADER_TRY(MemberName(name, false, &f.name));
    uint16_t type = 0;
    LOADER_TRY(FieldType(descriptor, &type));
    f.type = int16_t(type);
    if (!FirstMember(uint32_t(f.name) << 16 | uint16_t(f.type))) return Fail();
    if ((out_->flags & kClassInterface) && (access & 0xFF) != kInterfaceFieldAccess) return Fail();
    if (HasAccessConflict(access) || ((access & kFieldFinal) && (access & kFieldVolatile))) return Fail();
    f.flags = access;
    LOADER_TRY(ReadAttributes(&f, nullptr, nullptr));
    out_->fields.push_back(f);
  }
  return Status::Ok();
}

Status Parser::ReadMethods() {
  uint32_t count = in_.ReadU2();
  out_->methods.reserve(MembersThatFit(count));
  members_.Reset(MembersThatFit(count));
  for (uint32_t k = 0; k < count; k++) LOADER_TRY(ReadMethod());
  return Status::Ok();
}

Status Parser::ReadMethod() {
  MethodInfo m;
  uint32_t access = in_.ReadU2(), name = in_.ReadU2(), descriptor = in_.ReadU2();
  if (!IsUtf8(name) || !IsUtf8(descriptor)) return Fail();
  // The texts are the canonical modified UTF-8 of the units, so comparing them with ASCII
  // names compares the units.
  const std::string_view name_text = cp_.Utf8(name);
  const std::string_view descriptor_text = cp_.Utf8(descriptor);
  bool clinit_name = IsLiteral(name_text, "<clinit>");
  // Every method but a "<clinit>" (whatever its descriptor) passes the name checks, which take
  // '/' and '.' alike in the descriptor's class names.
  if (!clinit_name && !NamesPass(name, descriptor, NameMode::kMethod)) return Fail();
  LOADER_TRY(MemberName(name, true, &m.name));
  LOADER_TRY(Signature(descriptor, &m.signature));
  m.flags = access;
  if (clinit_name && IsLiteral(descriptor_text, "()V")) {
    m.flags = (access & kClinitKeptAccess) | kSynthesisedClinitFlags;
    m.slot = int16_t(pending_initialisations_);
    pending_initialisations_ = 0;
  } else if (IsLiteral(name_text, "<init>")) {
    m.flags |= kMethodConstructor;
  }
  if (!FirstMember(uint32_t(m.name) << 16 | m.signature)) return Fail();
  uint32_t f = m.flags;
  if ((out_->flags & kClassInterface) && !(f & kMethodStaticInitialiser) &&
      ((f & (kMethodPublic | kMethodAbstract)) != (kMethodPublic | kMethodAbstract))) {
    return Fail();
  }
  if ((f & kMethodAbstract) && (f & kAbstractForbidden)) return Fail();
  if ((f & kMethodConstructor) && (f & kConstructorForbidden)) return Fail();
  if (HasAccessConflict(f)) return Fail();
  LOADER_TRY(ReadAttributes(nullptr, &m, nullptr));
  if (!(m.flags & (kMethodNative | kMethodAbstract)) && !m.has_code) return Fail();
  out_->methods.push_back(std::move(m));
  return Status::Ok();
}

Status Parser::ReadAttributes(FieldInfo* field, MethodInfo* method, MethodInfo* code_owner) {
  uint32_t count = in_.ReadU2();
  for (uint32_t k = 0; k < count; k++) {
    uint32_t name_index = in_.ReadU2();
    if (name_index >= cp_.count()) return Fail();
    // A name that is no Utf8 entry names no attribute this parser knows: skipped. As a view,
    // the name is compared by length before its bytes.
    std::string_view name = cp_.Utf8(name_index);
    int64_t length = in_.ReadU4();
    int64_t end = in_.position() + length;
    if (IsLiteral(name, "Code") && method) {
      LOADER_TRY(ReadCode(method));
    } else if (IsLiteral(name, "ConstantValue") && field && (field->flags & kFieldStatic)) {
      LOADER_TRY(ReadConstantValue(field));
    } else if (IsLiteral(name, "StackMap") && code_owner) {
      if (code_owner->has_stack_map) return Fail();
      LOADER_TRY(ReadStackMap(code_owner));
    } else if (IsLiteral(name, "StackMap") && method) {
      return Fail();
    } else if (IsLiteral(name, "Exceptions") && method) {
      LOADER_TRY(ReadExceptions(method));
    } else {
      in_.Skip(length);
    }
    if (in_.position() != end) return Fail();
  }
  return Status::Ok();
}

Status Parser::ReadCode(MethodInfo* m) {
  if ((m->flags & (kMethodNative | kMethodAbstract)) || m->has_code) return Fail();
  m->max_stack = uint16_t(in_.ReadU2());
  m->max_locals = uint16_t(in_.ReadU2());
  uint32_t code_length = in_.ReadU4();
  if (code_length < 1 || code_length > kMaxCodeLength || int64_t(code_length) > in_.remaining()) {
    return Fail();
  }
  // All there (checked above): one copy, without first clearing the room.
  m->code.assign(in_.Here(), in_.Here() + code_length);
  in_.Skip(code_length);
  m->has_code = true;
  uint32_t handlers = in_.ReadU2();
  if (handlers != 0) {
    if (int64_t(handlers) * 8 > in_.remaining()) return Fail();
    m->handlers.reserve(handlers);
    for (uint32_t k = 0; k < handlers; k++) {
      ExceptionHandler h;
      h.start_pc = uint16_t(in_.ReadU2());
      h.end_pc = uint16_t(in_.ReadU2());
      h.handler_pc = uint16_t(in_.ReadU2());
      h.catch_type = uint16_t(in_.ReadU2());
      if (h.start_pc >= h.end_pc || h.end_pc > code_length) return Fail();
      m->handlers.push_back(h);
    }
    m->flags |= kMethodHasExceptionTable;
  }
  return ReadAttributes(nullptr, nullptr, m);
}

Status Parser::ReadConstantValue(FieldInfo* f) {
  uint32_t index = in_.ReadU2();
  int32_t wanted = 0;
  switch (f->type) {
    case kTypeInt: case kTypeShort: case kTypeChar: case kTypeByte: case kTypeBoolean:
      wanted = kTypeInt;
      break;
    case kTypeFloat: case kTypeLong: case kTypeDouble:
      wanted = f->type;
      break;
    default:
      if (f->type == s_.codec->string_index()) wanted = kTypeReference;
  }
  if (wanted == 0 || cp_.ConstantKind(index) != wanted) return Fail();
  if (f->flags & (kFieldConstant | kFieldInitialisedValue)) return Fail();
  if (f->flags & kFieldFinal) {
    f->flags |= kFieldConstant;
  } else {
    f->flags |= kFieldInitialisedValue;
    // The count is kept in 16 bits, and the prepare step lowers it by one more.
    if (pending_initialisations_ <= INT16_MIN + 1) return Fail();
    pending_initialisations_--;
  }
  f->value = cp_.word(index);
  if (wanted == kTypeLong || wanted == kTypeDouble) f->value_low = cp_.word(index + 1);
  return Status::Ok();
}

Status Parser::ReadExceptions(MethodInfo* m) {
  uint32_t count = in_.ReadU2();
  if (count == 0) return Status::Ok();
  if (int64_t(count) * 2 > in_.remaining() || (m->flags & kMethodHasExceptionsAttribute)) return Fail();
  m->flags |= kMethodHasExceptionsAttribute;
  for (uint32_t k = 0; k < count; k++) {
    if (cp_.tag(in_.ReadU2()) != kConstantClass) return Fail();
  }
  return Status::Ok();
}

Status Parser::ReadStackMap(MethodInfo* m) {
  uint32_t frames = in_.ReadU2();
  // Every frame takes at least its pc and two counts: a larger count can only read past the end.
  if (int64_t(frames) * kMinStackMapFrameBytes > in_.remaining()) return Fail();
  StackMap& map = map_;
  map.assign(3 * frames + 1, 0);
  map[0] = uint16_t(frames);
  lists_.Reset(std::min<size_t>(2 * size_t{frames}, 32));  // grows when a map has more distinct lists
  // Each frame's pc, then its locals list and its stack list: one loop over the lists, so that
  // ReadTypeList is in line once.
  for (uint32_t list = 0; list < 2 * frames; list++) {
    bool locals = list % 2 == 0;
    if (locals) map[1 + list / 2] = uint16_t(in_.ReadU2());
    LOADER_TRY(ReadTypeList(&map, frames + 1 + list, locals ? m->max_locals : m->max_stack));
  }
  m->stack_map.assign(map.begin(), map.end());
  m->has_stack_map = true;
  return Status::Ok();
}

inline Status Parser::ReadTypeList(StackMap* map, uint32_t slot, uint32_t limit) {
  uint32_t count = in_.ReadU2();
  if (count == 0) {
    (*map)[slot] = 0;
    return Status::Ok();
  }
  if (int64_t(count) > in_.remaining()) return Fail();
  // The list is read onto the end of the map, and taken off again when it equals an earlier one.
  const uint32_t position = uint32_t(map->size());
  const size_t units = size_t{count} + 1;  // the count unit, then the items
  map->push_back(uint16_t(count));
  uint32_t slots = 0;
  for (uint32_t k = 0; k < count; k++) {
    uint32_t tag = in_.ReadU1();
    uint32_t item = tag;
    if (tag == 7) {
      uint32_t index = in_.ReadU2();
      if (index > kMaxStackMapClassIndex) return Fail();
      item = kStackMapObjectBase + index;
    } else if (tag == 8) {
      uint32_t offset = in_.ReadU2();
      if (offset > kMaxStackMapNewOffset) return Fail();
      item = kStackMapUninitialisedBase + offset;
    } else if (tag > 8) {
      return Fail();
    }
    slots += (tag == 3 || tag == 4) ? 2 : 1;
    map->push_back(uint16_t(item));
  }
  if (slots > limit) return Fail();
  // A list read before is shared: the earlier copy in the map. Each copy starts with its count
  // unit, so a copy of another length differs at its first unit and the comparison stops there
  // (within the map: an earlier copy of this length ends before this one starts).
  const uint16_t* list = map->data() + position;
  uint32_t hash = 2166136261u;
  for (size_t k = 0; k < units; k++) hash = (hash ^ list[k]) * 16777619u;
  auto same = [map, list, units](uint32_t at) {
    const uint16_t* other = map->data() + at;
    for (size_t k = 0; k < units; k++) {
      if (other[k] != list[k]) return false;
    }
    return true;
  };
  uint32_t earlier = 0;
  if (lists_.FindOrAdd(hash, position, same, &earlier)) {
    map->resize(position);
    (*map)[slot] = uint16_t(earlier);
    return Status::Ok();
  }
  // (a list too many for the map fails the class, so the position just added is never looked at)
  if (position + units > kMaxStackMapUnits) return Fail();
  (*map)[slot] = uint16_t(position);
  return Status::Ok();
}

Status Parser::AddClassInitialiser() {
  MethodInfo m;
  m.flags = kSynthesisedClinitFlags;
  LOADER_TRY(s_.method_names->Intern("<clinit>", true, &m.name));
  LOADER_TRY(Named(s_.codec->Encode("()V", &m.signature)));
  m.slot = int16_t(pending_initialisations_);
  m.has_code = true;
  m.code.assign(1, kReturnOpcode);
  out_->methods.push_back(std::move(m));
  pending_initialisations_ = 0;
  return Status::Ok();
}

}  // namespace

Status ParseClassFile(const uint8_t* data, size_t length, std::string_view expected_name,
                      const ParserServices& services, ParsedClass* out) {
  *out = ParsedClass();
  return Parser(data, length, expected_name, services, out).Run();
}

}  // namespace mivo::loader
