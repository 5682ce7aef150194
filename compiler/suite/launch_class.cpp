#include "compiler/suite/launch_class.h"

#include <map>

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


// Big-endian class-file output with a constant pool numbered in the order of its entries.
class ClassFileBytes {
 public:
  // One entry per text.
  uint16_t Utf8(std::string_view text) {
    auto known = utf8_.find(std::string(text));
    if (known != utf8_.end()) return known->second;
    pool_.push_back(kTagUtf8);
    PutU2(pool_, static_cast<uint16_t>(text.size()));
    pool_.insert(pool_.end(), text.begin(), text.end());
    return utf8_[std::string(text)] = ++count_;
  }
  uint16_t Class(std::string_view internal_name) {
    uint16_t name = Utf8(internal_name);
    return Pair(kTagClass, name);
  }
  uint16_t Method(uint16_t owner, std::string_view name, std::string_view descriptor) {
    uint16_t n = Utf8(name), d = Utf8(descriptor);
    uint16_t name_and_type = Pair(kTagNameAndType, n, d);
    return Pair(kTagMethodref, owner, name_and_type);
  }
  const std::vector<uint8_t>& pool() const { return pool_; }
  uint16_t count() const { return count_; }

  static void PutU2(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
  }
  static void PutU4(std::vector<uint8_t>& out, uint32_t v) {
    PutU2(out, static_cast<uint16_t>(v >> 16));
    PutU2(out, static_cast<uint16_t>(v));
  }

 private:
  uint16_t Pair(uint8_t tag, uint16_t a) {
    pool_.push_back(tag);
    PutU2(pool_, a);
    return ++count_;
  }
  uint16_t Pair(uint8_t tag, uint16_t a, uint16_t b) {
    pool_.push_back(tag);
    PutU2(pool_, a);
    PutU2(pool_, b);
    return ++count_;
  }

  std::vector<uint8_t> pool_;
  uint16_t count_ = 0;
  std::map<std::string, uint16_t> utf8_;
};

void PutOp(std::vector<uint8_t>& code, uint8_t op, uint16_t index) {
  code.push_back(op);
  ClassFileBytes::PutU2(code, index);
}

// A public ()V method with a Code attribute and no handlers or attributes of its own.
void PutMethod(std::vector<uint8_t>& out, uint16_t name, uint16_t descriptor, uint16_t code_name, uint16_t max_stack,
               uint16_t max_locals, const std::vector<uint8_t>& code) {
  ClassFileBytes::PutU2(out, kMethodPublic);
  ClassFileBytes::PutU2(out, name);
  ClassFileBytes::PutU2(out, descriptor);
  ClassFileBytes::PutU2(out, 1);  // attributes: Code
  ClassFileBytes::PutU2(out, code_name);
  ClassFileBytes::PutU4(out, static_cast<uint32_t>(12 + code.size()));
  ClassFileBytes::PutU2(out, max_stack);
  ClassFileBytes::PutU2(out, max_locals);
  ClassFileBytes::PutU4(out, static_cast<uint32_t>(code.size()));
  out.insert(out.end(), code.begin(), code.end());
  ClassFileBytes::PutU2(out, 0);  // exception table
  ClassFileBytes::PutU2(out, 0);  // attributes
}

std::string Internal(std::string dotted) {
  for (char& c : dotted) {
    if (c == '.') c = '/';
  }
  return dotted;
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

  ClassFileBytes cf;
  uint16_t this_class = cf.Class(Internal(*bridge));
  uint16_t vector = cf.Class(well_known::internal::kVector.text);
  uint16_t runnable = cf.Class(well_known::internal::kRunnable.text);
  uint16_t string = cf.Class(well_known::internal::kString.text);
  uint16_t main = cf.Class(Internal(std::string(main_class)));
  uint16_t vector_init = cf.Method(vector, "<init>", "()V");
  uint16_t size = cf.Method(vector, "size", "()I");
  uint16_t copy_into = cf.Method(vector, "copyInto", "([Ljava/lang/Object;)V");
  uint16_t main_method = cf.Method(main, "main", "([Ljava/lang/String;)V");
  uint16_t init_name = cf.Utf8("<init>");
  uint16_t run_name = cf.Utf8("run");
  uint16_t void_descriptor = cf.Utf8("()V");
  uint16_t code_name = cf.Utf8("Code");

  std::vector<uint8_t> out = {0xCA, 0xFE, 0xBA, 0xBE};
  ClassFileBytes::PutU2(out, 3);   // minor version
  ClassFileBytes::PutU2(out, 45);  // major version
  ClassFileBytes::PutU2(out, static_cast<uint16_t>(cf.count() + 1));
  out.insert(out.end(), cf.pool().begin(), cf.pool().end());
  ClassFileBytes::PutU2(out, kClassPublic | kClassFinal | kClassSuper);
  ClassFileBytes::PutU2(out, this_class);
  ClassFileBytes::PutU2(out, vector);
  ClassFileBytes::PutU2(out, 1);  // interfaces
  ClassFileBytes::PutU2(out, runnable);
  ClassFileBytes::PutU2(out, 0);  // fields
  ClassFileBytes::PutU2(out, 2);  // methods

  std::vector<uint8_t> init = {kAload0};
  PutOp(init, kInvokespecial, vector_init);
  init.push_back(kReturn);
  PutMethod(out, init_name, void_descriptor, code_name, 1, 1, init);

  // String[] a = new String[size()]; copyInto(a); MAIN.main(a);
  std::vector<uint8_t> run = {kAload0};
  PutOp(run, kInvokevirtual, size);
  PutOp(run, kAnewarray, string);
  run.insert(run.end(), {kAstore1, kAload0, kAload1});
  PutOp(run, kInvokevirtual, copy_into);
  run.push_back(kAload1);
  PutOp(run, kInvokestatic, main_method);
  run.push_back(kReturn);
  PutMethod(out, run_name, void_descriptor, code_name, 2, 2, run);

  ClassFileBytes::PutU2(out, 0);  // class attributes
  return out;
}

}  // namespace mivo::compiler::suite
