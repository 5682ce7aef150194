/*
 * Gives a Verifier a world of classes read from class files in a list of directories. Load is the
 * centre: it turns a class id into facts (state, flags, superclass, interfaces, parsed form), once
 * per id, and the hierarchy and member questions are answered from those facts. Parsed classes
 * intern their names into the tables of one world, so members of different classes can be compared
 * by id. Verify and VerifyParsed hand the world itself to the verifier, which can then ask it
 * back.
 */
#include "loader/verifier/tests/class_world.h"

#include <fstream>
#include <iterator>

#include "loader/signature/type_code.h"

namespace mivo::loader::testing {

namespace {

// The four question marks fill places 0-3 so that a type code is the index itself: code 10 gives
// I.
constexpr char kPrimitiveLetters[] = "????ZCFDBSIJ";  // by type code 4-11

bool IsPrimitive(ClassId c) { return c >= kTypeBoolean && c <= kTypeLong; }

std::string_view PackageOf(std::string_view name) {
  while (!name.empty() && name[0] == '[') name.remove_prefix(1);
  size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(0, dot);
}

}  // namespace

ClassWorld::ClassWorld(std::vector<std::string> dirs) : dirs_(std::move(dirs)) {
  if (!codec_.Init().ok()) abort();
  uint16_t init = 0;
  // The verifier is given this id, so the name must be interned before the verifier is made.
  if (!method_names.Intern("<init>", true, &init).ok()) abort();
  verifier_ = std::make_unique<Verifier>(&codec_, init);
}

Status ClassWorld::FindClass(std::string_view name, int32_t* index) {
  return names_.FindClass(name, index);
}

bool ClassWorld::ClassName(int32_t index, std::string* name) const {
  return names_.ClassName(index, name);
}

ClassId ClassWorld::Named(std::string_view name) const {
  ClassId index;
  return names_.FindClass(name, &index).ok() ? index : kNoClass;
}

std::string ClassWorld::Name(ClassId cls) const {
  std::string name;
  names_.ClassName(cls, &name);
  return name;
}

bool ClassWorld::Exists(ClassId cls) const {
  std::string name;
  return IsPrimitive(cls) || names_.ClassName(cls, &name);
}

const ClassWorld::Facts& ClassWorld::Load(ClassId cls) const {
  auto found = facts_.find(cls);
  if (found != facts_.end()) return found->second;
  // The entry is made before it is filled, so a class that cannot be loaded is remembered too and
  // its file is not sought again. It then keeps a negative state, which callers test. The
  // reference f is held across nested Load calls, so facts_ must not move its entries when it
  // grows.
  Facts& f = facts_[cls];
  std::string name;
  if (!names_.ClassName(cls, &name) || name.empty()) return f;
  if (name[0] == '[') {
    char c = name.size() > 1 ? name[1] : 0;
    ClassId component = TypeCodeOfDescriptorChar(c);
    if (c == 'L' && name.back() == ';') {
      // Drops the leading [L and the closing semicolon: [La.B; has six characters, and three from
      // place 2 are a.B.
      component = Named(name.substr(2, name.size() - 3));
    } else if (c == '[') {
      component = Named(name.substr(1));
    }
    if (component == kNoClass || (!IsPrimitive(component) && Load(component).state < 0)) return f;
    f.state = 16;
    f.flags = kClassArray | kClassFinal | kClassAbstract | kClassPublic;
    f.component = component;
    f.super_class = Named("java.lang.Object");
    return f;
  }
  std::string file = name;
  for (char& c : file) {
    if (c == '.') c = '/';
  }
  for (const std::string& dir : dirs_) {
    std::ifstream in(dir + "/" + file + ".class", std::ios::binary);
    if (!in) continue;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    auto* self = const_cast<ClassWorld*>(this);  // the parser interns into the world's tables
    ParserServices services{&self->method_names, &self->field_names, &self->codec_, self};
    // The first directory that has the file decides: a parse failure ends the search, and its
    // status is kept for Verify to return. State becomes 0 only after a good parse.
    f.parse_status = ParseClassFile(bytes.data(), bytes.size(), name, services, &f.parsed);
    if (!f.parse_status.ok()) return f;
    f.state = 0;
    f.flags = f.parsed.flags;
    if (f.parsed.has_super) f.super_class = Named(f.parsed.super_name);
    for (const std::string& i : f.parsed.interface_names) f.interfaces.push_back(Named(i));
    return f;
  }
  return f;
}

bool ClassWorld::Implements(ClassId cls, ClassId interface) const {
  // The bound ends the walk when a chain of superclasses loops.
  for (int depth = 0; cls != kNoClass && depth < 64; depth++) {
    if (cls == interface) return true;
    const Facts& f = Load(cls);
    for (ClassId i : f.interfaces) {
      if (Implements(i, interface)) return true;
    }
    cls = f.super_class;
  }
  return false;
}

bool ClassWorld::IsAssignableFrom(ClassId target, ClassId source) const {
  if (target == source || target == Named("java.lang.Object")) return true;
  const Facts& t = Load(target);
  const Facts& s = Load(source);
  if (s.flags & kClassArray) {
    if (!(t.flags & kClassArray)) return false;
    // This must come before the recursion, whose first line accepts any source for
    // java.lang.Object: int[] would otherwise pass as an Object[]. An int[][] does pass, as its
    // component int[] is an object.
    if (IsPrimitive(t.component) || IsPrimitive(s.component)) return t.component == s.component;
    return IsAssignableFrom(t.component, s.component);
  }
  if (t.flags & kClassInterface) return Implements(source, target);
  for (ClassId c = s.super_class, depth = 0; c != kNoClass && depth < 64; depth++) {
    if (c == target) return true;
    c = Load(c).super_class;
  }
  return false;
}

ClassId ClassWorld::ArrayClassOf(ClassId cls) {
  std::string element = IsPrimitive(cls) ? std::string(1, kPrimitiveLetters[cls]) : Name(cls);
  if (element.empty()) return kNoClass;
  std::string name = IsPrimitive(cls) || element[0] == '[' ? "[" + element : "[L" + element + ";";
  ClassId array = Named(name);
  return array != kNoClass && Load(array).state >= 0 ? array : kNoClass;
}

Status ClassWorld::ResolveClassConstant(ClassId from, uint16_t index, ClassId* out) {
  // A failure set here is returned before the pool is read, whatever the index.
  if (!resolve_failure.ok()) return resolve_failure;
  const ConstantPool& pool = Load(from).parsed.pool;
  if (pool.tag(index) != kConstantClass) return Status::NoClassDefFound("no class constant");
  *out = Named(pool.ClassName(index));
  return Status::Ok();
}

Status ClassWorld::Resolve(ClassId from, uint16_t index, bool field, MemberRef* out) const {
  const ConstantPool& pool = Load(from).parsed.pool;
  // The member's word holds the class entry in its high half and the name-and-type entry in its
  // low half: 0x00050009 means entries 5 and 9. The second word splits the same way into name id
  // and type id.
  uint32_t ref = pool.word(index);
  uint32_t name_and_type = pool.word(ref & 0xFFFF);
  uint16_t name = uint16_t(name_and_type >> 16), type = uint16_t(name_and_type);
  ClassId cls = Named(pool.ClassName(ref >> 16));
  // Up the superclasses, and through the interfaces of each.
  std::vector<ClassId> todo{cls};
  // The list grows while it is walked, so it is read by index, not by iterator. The bound of 256
  // ends the search when the hierarchy loops.
  for (size_t i = 0; i < todo.size() && i < 256; i++) {
    const Facts& f = Load(todo[i]);
    if (field) {
      for (const FieldInfo& m : f.parsed.fields) {
        if (m.name == name && uint16_t(m.type) == type) {
          *out = {todo[i], m.flags & 0xFFFF, name, type};
          return Status::Ok();
        }
      }
    } else {
      for (const MethodInfo& m : f.parsed.methods) {
        if (m.name == name && m.signature == type) {
          *out = {todo[i], m.flags & 0xFFFF, name, type};
          return Status::Ok();
        }
      }
    }
    if (f.super_class != kNoClass) todo.push_back(f.super_class);
    todo.insert(todo.end(), f.interfaces.begin(), f.interfaces.end());
  }
  return Status::NoClassDefFound(field ? "field not found" : "method not found");
}

Status ClassWorld::ResolveField(ClassId from, uint16_t index, bool, MemberRef* out) {
  return Resolve(from, index, true, out);
}

Status ClassWorld::ResolveMethod(ClassId from, uint16_t index, uint32_t, MemberRef* out) {
  return Resolve(from, index, false, out);
}

bool ClassWorld::SamePackage(ClassId a, ClassId b) const {
  return PackageOf(Name(a)) == PackageOf(Name(b));
}

ParsedClass* ClassWorld::Parsed(const std::string& name) {
  ClassId cls = Named(name);
  if (cls == kNoClass || Load(cls).state < 0) return nullptr;
  // This is the cached form itself, so a change made through the pointer is seen by later calls of
  // Verify.
  return &facts_[cls].parsed;
}

Status ClassWorld::Verify(const std::string& name) {
  ClassId cls = Named(name);
  const Facts& f = Load(cls);
  if (f.state < 0) return f.parse_status.ok() ? Status::NoClassDefFound("no class " + name) : f.parse_status;
  return verifier_->VerifyClass(*this, cls, facts_[cls].parsed);
}

Status ClassWorld::VerifyParsed(ParsedClass* cls) {
  // The world's answers about this id still come from the facts Load holds under the name, not
  // from cls, so changes made to a separate copy reach the verifier only through the argument.
  return verifier_->VerifyClass(*this, Named(cls->name), *cls);
}

}  // namespace mivo::loader::testing
