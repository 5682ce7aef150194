#include "loader/signature/signature_codec.h"

#include <cstring>

#include "loader/signature/type_code.h"
#include "records/well_known_classes.h"

namespace mivo::loader {

int32_t TypeCodeOfDescriptorChar(char c) {
  switch (c) {
    case 'Z': return kTypeBoolean;
    case 'C': return kTypeChar;
    case 'F': return kTypeFloat;
    case 'D': return kTypeDouble;
    case 'B': return kTypeByte;
    case 'S': return kTypeShort;
    case 'I': return kTypeInt;
    case 'J': return kTypeLong;
    case 'L':
    case '[': return kTypeReference;
    default: return kTypeNone;
  }
}

namespace {

constexpr char kPrimitiveLetters[] = "????ZCFDBSIJ";  // by type code 4-11

bool IsPrimitive(int32_t code) { return code >= kTypeBoolean && code <= kTypeLong; }

Status Malformed() { return Status::ClassFormatError(""); }

}  // namespace

SignatureCodec::SignatureCodec(SymbolTable* signatures, ClassResolver* resolver)
    : signatures_(signatures), resolver_(resolver) {
  SetCodeElements();
}

Status SignatureCodec::Init() {
  Status found = [&]() -> Status {
    LOADER_TRY(resolver_->FindClass(well_known::kObject, &object_index_));
    LOADER_TRY(resolver_->FindClass(well_known::kString, &string_index_));
    LOADER_TRY(resolver_->FindClass("[I", &int_array_index_));
    LOADER_TRY(resolver_->FindClass("[B", &byte_array_index_));
    return resolver_->FindClass("[C", &char_array_index_);
  }();
  SetCodeElements();
  return found;
}

void SignatureCodec::SetCodeElements() {
  for (uint32_t code = kTypeBoolean; code <= kTypeLong; code++) code_elements_[code] = int32_t(code);
  code_elements_[kSigObject] = object_index_;
  code_elements_[kSigString] = string_index_;
  code_elements_[kSigIntArray] = int_array_index_;
  code_elements_[kSigByteArray] = byte_array_index_;
  code_elements_[kSigCharArray] = char_array_index_;
  code_elements_[kSigVoid] = kSignatureElementVoid;
  code_elements_[kSigEnd] = kSignatureElementEnd;
}

void SignatureCodec::PutCode(uint32_t code) {
  uint32_t byte = code_count_ / 2;
  if (byte >= kSignatureBufferBytes) {
    overflow_ = true;
    return;
  }
  if (code_count_ % 2 == 0) {
    buffer_[byte] = uint8_t(code);
  } else {
    buffer_[byte] = uint8_t((buffer_[byte] & 0x0F) | code << 4);
  }
  code_count_++;
}

inline void SignatureCodec::PutClassIndex(int32_t index) {
  if (index == object_index_) return PutCode(kSigObject);
  if (index == string_index_) return PutCode(kSigString);
  PutCode(kSigEscape);
  if ((uint32_t(index) & 0x7FFFFF00) < 0xF00) {
    for (int shift = 8; shift >= 0; shift -= 4) PutCode((index >> shift) & 0xF);
  } else {
    PutCode(kSigEscape);
    for (int shift = 12; shift >= 0; shift -= 4) PutCode((index >> shift) & 0xF);
  }
}

// Encodes the element at d[*i] and moves *i past it; false when it is not a type. In line in
// Encode, which runs for every method descriptor.
inline bool SignatureCodec::EncodeElement(std::string_view d, size_t* i, bool return_position) {
  if (*i >= d.size()) return false;
  char c = d[*i];
  int32_t code = TypeCodeOfDescriptorChar(c);
  if (IsPrimitive(code)) {
    PutCode(code);
    ++*i;
    return true;
  }
  if (c == 'V' && return_position) {
    PutCode(kSigVoid);
    void_ = true;
    ++*i;
    return true;
  }
  if (code != kTypeReference) return false;
  size_t start = *i, j = *i;
  while (j < d.size() && d[j] == '[') j++;
  if (j >= d.size()) return false;
  if (d[j] == 'L') {
    // Searched in line: a library search would be a call per class name.
    while (j < d.size() && d[j] != ';') j++;
    if (j >= d.size()) return false;
  } else if (!IsPrimitive(TypeCodeOfDescriptorChar(d[j]))) {
    return false;
  }
  *i = j + 1;
  std::string_view whole = d.substr(start, j + 1 - start);
  if (whole == "[I") return PutCode(kSigIntArray), true;
  if (whole == "[B") return PutCode(kSigByteArray), true;
  if (whole == "[C") return PutCode(kSigCharArray), true;
  std::string_view name = c == '[' ? whole : whole.substr(1, whole.size() - 2);
  int32_t index;
  if (!resolver_->FindClass(name, &index).ok()) index = kBadClassIndex;
  PutClassIndex(index);
  return true;
}

Status SignatureCodec::Encode(std::string_view d, uint16_t* id) {
  code_count_ = 0;
  overflow_ = false;
  void_ = false;
  buffer_[0] = buffer_[1] = 0;
  if (d.empty() || d[0] != '(') return Malformed();
  size_t i = 1;
  while (i < d.size() && d[i] != ')') {
    if (!EncodeElement(d, &i, false)) return Malformed();
  }
  if (i >= d.size()) return Malformed();
  i++;
  if (!EncodeElement(d, &i, true) || i != d.size()) return Malformed();
  if (!void_) PutCode(kSigEnd);
  if (overflow_) return Malformed();
  bool last_is_end = !void_;
  if (code_count_ <= 3 || (code_count_ == 4 && last_is_end)) {
    *id = uint16_t(kInlineSignatureTag | buffer_[0] | (buffer_[1] & 0xF) << 8);
    return Status::Ok();
  }
  std::string_view packed(reinterpret_cast<const char*>(buffer_), (code_count_ + 1) / 2);
  return signatures_->Intern(packed, true, id);
}

// Begin for a signature of the symbol table: its packed bytes are copied out.
bool SignatureCodec::BeginTable(uint16_t id) {
  decode_bytes_.clear();
  return signatures_->GetBytes(id, &decode_bytes_) >= 0;
}

// Next at an escape: the class index that follows it.
int32_t SignatureCodec::NextClassIndex() {
  if (CodeAt(cursor_ + 1) == kSigEscape) {
    uint32_t value = 0;
    for (uint32_t k = 2; k < 6; k++) value = value << 4 | CodeAt(cursor_ + k);
    cursor_ += 6;
    return int16_t(value);
  }
  uint32_t value = 0;
  for (uint32_t k = 1; k < 4; k++) value = value << 4 | CodeAt(cursor_ + k);
  cursor_ += 4;
  return int32_t(value);
}

// Appends the descriptor text of one decoded element other than a void return.
void SignatureCodec::AppendElement(int32_t e, std::string* text) const {
  std::string name;
  if (IsPrimitive(e)) {
    text->push_back(kPrimitiveLetters[e]);
  } else if (e == kBadClassIndex) {
    text->append("Lcom.mivo.BAD_CLASS;");
  } else if (!resolver_->ClassName(e, &name)) {
    text->append("Lcom.mivo.UNKNOWN_CLASS;");
  } else if (!name.empty() && name[0] == '[') {
    text->append(name);
  } else {
    text->append("L").append(name).append(";");
  }
}

bool SignatureCodec::Decode(uint16_t id, std::string* descriptor) {
  if (!Begin(id)) return false;
  std::string text = "(";
  // The elements are written as they come; the last one is the return type, so the ')' goes
  // in front of it once the end shows which one that is.
  size_t last = std::string::npos;
  // Each element takes at least one code; the bound only stops a corrupt table entry.
  for (uint32_t n = 0; n <= 2 * kSignatureBufferBytes; n++) {
    int32_t e = Next();
    if (e == kSignatureElementEnd) break;
    last = text.size();
    if (e == kSignatureElementVoid) {
      text.push_back('V');
      break;
    }
    AppendElement(e, &text);
  }
  text.insert(last == std::string::npos ? text.size() : last, 1, ')');
  *descriptor = std::move(text);
  return true;
}

}  // namespace mivo::loader

namespace mivo::loader {

Status FieldTypeId(std::string_view descriptor, ClassResolver* resolver, int32_t* id) {
  *id = descriptor.empty() ? kTypeNone : TypeCodeOfDescriptorChar(descriptor[0]);
  if (*id != kTypeReference) return Status::Ok();
  // ("L" alone names the empty class name.)
  std::string_view name = descriptor[0] == '[' ? descriptor : descriptor.substr(1, descriptor.size() - 2);
  // The parser hands over dotted names: the copy is made only for a slashed one (looked for in
  // line: a library search is a call per name).
  bool slashed = false;
  for (char c : name) slashed |= c == '/';
  if (!slashed) return resolver->FindClass(name, id);
  std::string dotted(name);
  for (char& c : dotted) {
    if (c == '/') c = '.';
  }
  return resolver->FindClass(dotted, id);
}

}  // namespace mivo::loader
