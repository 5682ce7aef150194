/*
 * Makes the symbols natives link under, reads the rows that say how each native is called, and
 * picks the entry its stub jumps to. NativeSymbol joins parts that MangleName has escaped one
 * UTF-16 unit at a time. ArgumentWords counts without the receiver while NativeEntrySymbol expects
 * it included, so a caller must add one word for an instance method between the two.
 */
#include "image/native_names.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "image/image_format.h"

namespace mivo::image {
namespace {

// The mask limits the text to six characters and a terminator, which fits the buffer. '$' (0x24)
// gives "_00024".
void AppendEscape(std::string* out, uint32_t unit) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "_0%04x", unit & 0xFFFF);
  *out += buffer;
}

}  // namespace

std::string MangleName(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    uint8_t c = uint8_t(s[i]);
    uint32_t unit = c;
    // Stays 1 for a lead byte whose sequence is cut off by the end of s: that byte is then escaped
    // by its own value, and nothing past the end is read.
    size_t length = 1;
    // Modified UTF-8: two- and three-byte forms give one UTF-16 unit each.
    if ((c & 0xE0) == 0xC0 && i + 1 < s.size()) {
      // Bytes C3 A9 give 0x03 << 6 | 0x29 = 0xE9, written "_000e9".
      unit = (c & 0x1Fu) << 6 | (uint8_t(s[i + 1]) & 0x3Fu);
      length = 2;
    } else if ((c & 0xF0) == 0xE0 && i + 2 < s.size()) {
      unit = (c & 0x0Fu) << 12 | (uint8_t(s[i + 1]) & 0x3Fu) << 6 | (uint8_t(s[i + 2]) & 0x3Fu);
      length = 3;
    }
    i += length;
    bool alnum = (unit >= 'a' && unit <= 'z') || (unit >= 'A' && unit <= 'Z') || (unit >= '0' && unit <= '9');
    if (alnum) {
      out += char(unit);
    } else if (unit == '/' || unit == '.') {
      out += '_';
    } else if (unit == '_') {
      out += "_1";
    } else if (unit == ';') {
      out += "_2";
    } else if (unit == '[') {
      out += "_3";
    } else {
      AppendEscape(&out, unit);
    }
  }
  return out;
}

// The return type is dropped: putDecimal of java/lang/StringBuffer with "(I[CI)V" gives
// "Java_java_lang_StringBuffer_putDecimal__I_3CI".
std::string NativeSymbol(std::string_view internal_class, std::string_view method, std::string_view descriptor) {
  std::string_view arguments = descriptor;
  if (!arguments.empty() && arguments.front() == '(') arguments.remove_prefix(1);
  size_t close = arguments.find(')');
  if (close != std::string_view::npos) arguments = arguments.substr(0, close);
  return "Java_" + MangleName(internal_class) + "_" + MangleName(method) + "__" + MangleName(arguments);
}

namespace {

constexpr uint32_t kRegisterArgumentWords = 4;   // r0-r3
constexpr uint32_t kTrampolineStackWords = 4;    // what each trampoline's plain entry copies

bool KindNamed(const std::string& name, NativeKind* kind) {
  static const struct {
    const char* name;
    NativeKind kind;
  } kinds[] = {{"plain", NativeKind::kPlain},
               {"pending", NativeKind::kPending},
               {"native_stack", NativeKind::kNativeStack},
               {"runtime", NativeKind::kRuntime},
               {"direct", NativeKind::kDirect}};
  for (const auto& k : kinds) {
    if (name == k.name) {
      *kind = k.kind;
      return true;
    }
  }
  return false;
}

}  // namespace

loader::Status ReadNativeBindings(const std::string& path, std::vector<NativeBinding>* out) {
  std::ifstream in(path);
  if (!in) return loader::Status::Error("cannot read the natives binding " + path);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string kind, is_static;
    NativeBinding b;
    fields >> kind >> is_static >> b.class_name >> b.method >> b.descriptor >> b.symbol;
    // The symbol is read last, so it is empty when any field is missing. Rows appended before a
    // malformed line stay in out.
    if (b.symbol.empty() || !KindNamed(kind, &b.kind) || (is_static != "static" && is_static != "instance")) {
      return loader::Status::Error(path + ":" + std::to_string(number) + ": malformed natives binding line");
    }
    b.is_static = is_static == "static";
    out->push_back(std::move(b));
  }
  return loader::Status::Ok();
}

uint32_t ArgumentWords(std::string_view descriptor) {
  uint32_t words = 0;
  // Starts behind the '('. "(I[CI)V" gives 1 + 1 + 1 = 3, "(IJ)V" gives 1 + 2 = 3.
  for (size_t i = 1; i < descriptor.size() && descriptor[i] != ')'; ++i) {
    char c = descriptor[i];
    if (c == '[') {
      while (i < descriptor.size() && descriptor[i] == '[') ++i;
      // An array is one word whatever its element or depth. The index is left on the element
      // type's last character, so the loop's step reaches the next argument.
      if (i < descriptor.size() && descriptor[i] == 'L') i = descriptor.find(';', i);
      ++words;
    } else if (c == 'L') {
      i = descriptor.find(';', i);
      ++words;
    } else {
      words += c == 'J' || c == 'D' ? 2 : 1;
    }
    // Set when a class name has no ';'. Another ++i would wrap to 0 and start the walk again.
    if (i == std::string_view::npos) break;
  }
  return words;
}

std::string NativeEntrySymbol(NativeKind kind, uint32_t argument_words) {
  std::string base;
  switch (kind) {
    case NativeKind::kPlain: base = kCallNativeSymbol; break;
    case NativeKind::kPending: base = "VmRuntime_callNativePending"; break;
    case NativeKind::kNativeStack: base = "VmRuntime_callNativeOnNativeStack"; break;
    case NativeKind::kRuntime: return "mivo_rt_call";  // at most four words, r0-r3
    case NativeKind::kDirect: return {};
  }
  // Three argument words give the "_0" entry, six (two on the stack) the base name, ten (six on
  // the stack) "_6". The runtime and direct kinds have returned above and get no suffix.
  uint32_t stack_words = argument_words > kRegisterArgumentWords ? argument_words - kRegisterArgumentWords : 0;
  // Words in r0-r3 alone: the entry that copies none.
  if (stack_words == 0) return base + "_0";
  return stack_words <= kTrampolineStackWords ? base : base + "_" + std::to_string(stack_words);
}

}  // namespace mivo::image
