#include "compiler/suite/launch_class.h"

#include <algorithm>
#include <iterator>

#include "records/object.h"
#include "records/well_known_classes.h"

namespace mivo::compiler::suite {

namespace {

// A CONSTANT_Utf8's length is a u2.
constexpr size_t kMaxUtf8Length = 0xFFFF;

// Constant-pool tags and opcodes the bridge uses.
constexpr uint8_t kTagUtf8 = 1, kTagClass = 7, kTagMethodref = 10, kTagNameAndType = 12;
constexpr uint8_t kAload0 = 0x2A, kAload1 = 0x2B, kAstore1 = 0x4C, kReturn = 0xB1;
constexpr uint8_t kInvokevirtual = 0xB6, kInvokespecial = 0xB7, kInvokestatic = 0xB8, kAnewarray = 0xBD;

// The constant pool. The two names that vary come first, so every other entry, and everything
// after the pool, is the same for every main class.
enum : uint16_t {
  kBridgeName = 1, kMainName, kThisClass, kMainClass,
  kVectorName, kVectorClass, kRunnableName, kRunnableClass, kStringName, kStringClass,
  kInitName, kVoidDescriptor, kInitNameAndType, kVectorInit,
  kSizeName, kSizeDescriptor, kSizeNameAndType, kVectorSize,
  kCopyIntoName, kCopyIntoDescriptor, kCopyIntoNameAndType, kVectorCopyInto,
  kMainMethodName, kMainDescriptor, kMainNameAndType, kMainMethod,
  kRunName, kCodeName,
  kPoolCount  // the class file's constant_pool_count
};

// Big-endian class-file bytes made at compile time.
struct FixedBytes {
  uint8_t bytes[512] = {};
  size_t size = 0;
  constexpr void U1(uint32_t v) { bytes[size++] = static_cast<uint8_t>(v); }
  constexpr void U2(uint32_t v) {
    U1(v >> 8);
    U1(v);
  }
  constexpr void U4(uint32_t v) {
    U2(v >> 16);
    U2(v);
  }
  constexpr void Utf8(const char* text) {
    uint32_t n = 0;
    while (text[n] != 0) ++n;
    U1(kTagUtf8);
    U2(n);
    for (uint32_t i = 0; i < n; ++i) U1(static_cast<uint8_t>(text[i]));
  }
  constexpr void Entry(uint8_t tag, uint16_t a) {
    U1(tag);
    U2(a);
  }
  constexpr void Entry(uint8_t tag, uint16_t a, uint16_t b) {
    Entry(tag, a);
    U2(b);
  }
  // A public ()V method with a Code attribute and no handlers or attributes of its own.
  constexpr void Method(uint16_t name, uint16_t max_stack, uint16_t max_locals, const uint8_t* code, uint32_t length) {
    for (uint32_t v : {uint32_t{kMethodPublic}, uint32_t{name}, uint32_t{kVoidDescriptor}, 1u /* attributes: Code */,
                       uint32_t{kCodeName}}) {
      U2(v);
    }
    U4(12 + length);
    U2(max_stack);
    U2(max_locals);
    U4(length);
    for (uint32_t i = 0; i < length; ++i) U1(code[i]);
    U2(0);  // exception table
    U2(0);  // attributes
  }
};

// Everything after the two names: made once by the compiler, so a launch copies it instead of
// running a class-file writer (code that would run once in every process).
constexpr FixedBytes FixedPart() {
  FixedBytes b;
  b.Entry(kTagClass, kBridgeName);
  b.Entry(kTagClass, kMainName);
  b.Utf8(well_known::internal::kVector.text);
  b.Entry(kTagClass, kVectorName);
  b.Utf8(well_known::internal::kRunnable.text);
  b.Entry(kTagClass, kRunnableName);
  b.Utf8(well_known::internal::kString.text);
  b.Entry(kTagClass, kStringName);
  b.Utf8("<init>");
  b.Utf8("()V");
  b.Entry(kTagNameAndType, kInitName, kVoidDescriptor);
  b.Entry(kTagMethodref, kVectorClass, kInitNameAndType);
  b.Utf8("size");
  b.Utf8("()I");
  b.Entry(kTagNameAndType, kSizeName, kSizeDescriptor);
  b.Entry(kTagMethodref, kVectorClass, kSizeNameAndType);
  b.Utf8("copyInto");
  b.Utf8("([Ljava/lang/Object;)V");
  b.Entry(kTagNameAndType, kCopyIntoName, kCopyIntoDescriptor);
  b.Entry(kTagMethodref, kVectorClass, kCopyIntoNameAndType);
  b.Utf8("main");
  b.Utf8("([Ljava/lang/String;)V");
  b.Entry(kTagNameAndType, kMainMethodName, kMainDescriptor);
  b.Entry(kTagMethodref, kMainClass, kMainNameAndType);
  b.Utf8("run");
  b.Utf8("Code");
  b.U2(kClassPublic | kClassFinal | kClassSuper);
  for (uint32_t v : {uint32_t{kThisClass}, uint32_t{kVectorClass}, 1u /* interfaces */, uint32_t{kRunnableClass},
                     0u /* fields */, 2u /* methods */}) {
    b.U2(v);
  }
  const uint8_t init[] = {kAload0, kInvokespecial, 0, kVectorInit, kReturn};
  b.Method(kInitName, 1, 1, init, sizeof init);
  // String[] a = new String[size()]; copyInto(a); MAIN.main(a);
  const uint8_t run[] = {kAload0, kInvokevirtual, 0, kVectorSize, kAnewarray, 0, kStringClass,
                         kAstore1, kAload0, kAload1, kInvokevirtual, 0, kVectorCopyInto,
                         kAload1, kInvokestatic, 0, kMainMethod, kReturn};
  b.Method(kRunName, 2, 2, run, sizeof run);
  b.U2(0);  // class attributes
  return b;
}
constexpr FixedBytes kFixedPart = FixedPart();

uint8_t* PutU2(uint8_t* out, uint32_t v) {
  out[0] = static_cast<uint8_t>(v >> 8);
  out[1] = static_cast<uint8_t>(v);
  return out + 2;
}

// A CONSTANT_Utf8 of a dotted name in internal form.
uint8_t* PutInternalName(uint8_t* out, std::string_view dotted) {
  *out++ = kTagUtf8;
  out = PutU2(out, static_cast<uint32_t>(dotted.size()));
  for (char c : dotted) *out++ = static_cast<uint8_t>(c == '.' ? '/' : c);
  return out;
}

}  // namespace

std::optional<std::string> LaunchClassName(std::string_view main_class) {
  if (main_class.empty() || main_class.size() > kMaxUtf8Length - kLaunchClassSimpleName.size()) return std::nullopt;
  if (main_class.find_first_of("/[;") != std::string_view::npos) return std::nullopt;
  if (main_class.front() == '.' || main_class.back() == '.' || main_class.find("..") != std::string_view::npos) {
    return std::nullopt;
  }
  size_t dot = main_class.rfind('.');
  std::string_view package = dot == std::string_view::npos ? std::string_view() : main_class.substr(0, dot + 1);
  if (main_class.substr(package.size()) == kLaunchClassSimpleName) return std::nullopt;
  return std::string(package) + std::string(kLaunchClassSimpleName);
}

std::optional<std::vector<uint8_t>> LaunchClassBytes(std::string_view main_class) {
  std::optional<std::string> bridge = LaunchClassName(main_class);
  if (!bridge) return std::nullopt;
  static constexpr uint8_t kHeader[] = {0xCA, 0xFE, 0xBA, 0xBE, 0, 3, 0, 45};  // version 45.3
  std::vector<uint8_t> out(sizeof kHeader + 2 + 3 + bridge->size() + 3 + main_class.size() + kFixedPart.size);
  uint8_t* p = std::copy(std::begin(kHeader), std::end(kHeader), out.data());
  p = PutU2(p, kPoolCount);
  p = PutInternalName(p, *bridge);
  p = PutInternalName(p, main_class);
  std::copy(kFixedPart.bytes, kFixedPart.bytes + kFixedPart.size, p);
  return out;
}

}  // namespace mivo::compiler::suite
