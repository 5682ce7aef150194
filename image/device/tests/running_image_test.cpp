// The run-time image read back through its own records the way a compilation on the device
// reads the running image. On the host the image of the class library and a few fixture classes
// is built here, and its classes must come out as the builder's definer knew them (except for
// what the image writer decides: the visible bits); in the target tree the same image is linked
// into the test and read in place. In both, a suite compiles against the classes through the
// device's whole chain, hidden members stay unlinkable, and a damaged image is refused without
// a read outside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <map>
#include <random>
#include <set>
#include <tuple>

#include "compiler/driver/class_compiler.h"
#include "compiler/suite/definer_object_model.h"
#include "compiler/suite/device_writers.h"
#include "compiler/support/little_endian.h"
#include "compiler/unitwriter/tests/unit_fakes.h"
#include "image/device/running_image.h"
#include "image/image_format.h"
#include "image/link_table.h"
#include "loader/definer/tests/class_files.h"
#include "loader/definer/tests/test_writer.h"
#include "loader/verifier/verifier.h"
#include "records/switches.h"

#ifdef DEVICE_IMAGE_IN_PLACE
extern "C" uint8_t mivo_image_start[];
extern "C" uint8_t mivo_image_end[];
#else
#include "image/class_sources.h"
#include "image/image_builder.h"
#endif

namespace mivo::image::device {
namespace {

// The test drives the compiler's whole chain over the image it reads.
using namespace compiler;  // NOLINT
using loader::ClassId;
using loader::RuntimeClass;

// The image under test: its bytes from kImageBase.
#ifdef DEVICE_IMAGE_IN_PLACE

ImageMemory Memory() {
  EXPECT_EQ(reinterpret_cast<uintptr_t>(mivo_image_start), uintptr_t(image::kImageBase));
  return {mivo_image_start, image::kImageBase, uint32_t(mivo_image_end - mivo_image_start)};
}

#else

struct MethodFacts {
  uint32_t flags;
  int16_t slot;
  uint32_t code;
};

// What the builder's definer knew of one class once the image was written.
struct ClassFacts {
  int32_t index;
  uint32_t address, flags, type_record;
  ClassId super_class, component;
  std::vector<ClassId> interfaces;
  uint16_t depth, slot_count;
  int32_t size;
  uint32_t static_init;
  std::map<std::pair<uint16_t, uint16_t>, MethodFacts> methods;  // by (name, signature)
  std::vector<loader::FieldInfo> fields;
  std::vector<uint32_t> field_storage;
};

struct TestImage {
  image::BuiltImage built;
  std::map<std::string, ClassFacts> classes;
  std::map<int32_t, uint32_t> primitives;  // type code -> class object

  ImageMemory memory() const {
    return {built.bytes.data(), image::kImageBase, uint32_t(built.bytes.size())};
  }
};

const TestImage& Image() {
  static const TestImage image = [] {
    TestImage t;
    image::BuilderOptions options;
    EXPECT_TRUE(image::ReadClassDirectory(DEVICE_CLASSLIB_DIR, &options.classes).ok());
    EXPECT_TRUE(image::ReadClassDirectory(DEVICE_IMAGE_FIXTURE_DIR, &options.classes).ok());
    EXPECT_TRUE(image::AddReferencedLibraryClasses({DEVICE_LIBRARY_DIR}, &options.classes).ok());
    EXPECT_TRUE(image::ReadNativeBindings(DEVICE_NATIVE_BINDING, &options.natives).ok());
    options.inspect = [&t](loader::ClassDefiner& definer) {
      t.classes.clear();
      loader::ClassTable& table = definer.classes();
      for (int32_t code = kTypeBoolean; code <= kTypeLong; ++code) t.primitives[code] = table.Primitive(code)->address;
      for (size_t k = 0; k < table.image_count(); ++k) {
        const RuntimeClass* c = table.image_at(k);
        ClassFacts f{c->index, c->address, c->flags, c->type_record, c->super_class, c->component, c->interfaces,
                     c->depth, c->slot_count, c->size_or_state, c->static_init, {}, {}, c->field_storage};
        for (size_t m = 0; m < c->method_count(); ++m) {
          const loader::MethodInfo& info = c->body->methods[m];
          f.methods[{info.name, info.signature}] = {info.flags, info.slot, c->method_code[m]};
        }
        if (c->body) f.fields = c->body->fields;
        t.classes[c->name] = f;
      }
    };
    loader::Status status = image::BuildImage(options, &t.built);
    EXPECT_TRUE(status.ok()) << status.message();
    return t;
  }();
  return image;
}

ImageMemory Memory() { return Image().memory(); }

#endif

// A definer over the running image's symbol tables, filled from its records.
struct DeviceDefiner {
  explicit DeviceDefiner(const ImageMemory& memory, loader::RuntimeEntries entries = {})
      : symbols(ImageSymbolTables(memory)),
        definer({symbols.get(), &writer, entries, [this](const std::string& line) { console.push_back(line); }}) {}

  std::unique_ptr<loader::SymbolTables> symbols;
  loader::testing::TestWriter writer;
  std::vector<std::string> console;
  loader::ClassDefiner definer;

  RuntimeClass* Class(const std::string& name) { return definer.classes().Lookup(name, true); }
  size_t Method(const RuntimeClass* cls, const char* name) {
    for (size_t k = 0; k < cls->method_count(); ++k) {
      if (definer.linker().MethodName(cls->body->methods[k].name) == name) return k;
    }
    ADD_FAILURE() << "no method " << cls->name << "." << name;
    return 0;
  }
  size_t Field(const RuntimeClass* cls, const char* name) {
    for (size_t k = 0; k < cls->field_count(); ++k) {
      if (definer.linker().FieldName(cls->body->fields[k].name) == name) return k;
    }
    ADD_FAILURE() << "no field " << cls->name << "." << name;
    return 0;
  }
};

#ifndef DEVICE_IMAGE_IN_PLACE

constexpr uint32_t kMethodCompareMask = kClassAccessMask | kMethodConstructor;
constexpr uint32_t kClassCompareMask = ~uint32_t(kClassVisible | kClassCtorPublic | kClassCtorPrivate);

TEST(RunningImage, ClassesComeBackAsTheBuilderDefinedThem) {
  const TestImage& image = Image();
  ASSERT_FALSE(image.classes.empty());
  DeviceDefiner device(image.memory());
  ASSERT_NE(device.symbols, nullptr);
  loader::Status status = DefineRunningImageClasses(image.memory(), &device.definer);
  ASSERT_TRUE(status.ok()) << status.message();
  loader::ClassTable& table = device.definer.classes();
  ASSERT_EQ(table.image_count(), image.classes.size());
  for (const auto& [code, address] : image.primitives) EXPECT_EQ(table.Primitive(code)->address, address) << code;
  uint16_t clinit = 0;
  ASSERT_TRUE(device.symbols->method_names.Intern("<clinit>", false, &clinit).ok());
  for (size_t k = 0; k < table.image_count(); ++k) {
    const RuntimeClass* c = table.image_at(k);
    SCOPED_TRACE(c->name);
    auto it = image.classes.find(c->name);
    ASSERT_NE(it, image.classes.end());
    const ClassFacts& want = it->second;
    EXPECT_EQ(c->index, want.index);
    EXPECT_EQ(c->address, want.address);
    EXPECT_EQ(c->flags & kClassCompareMask, want.flags & kClassCompareMask);
    EXPECT_EQ(c->type_record, want.type_record);
    EXPECT_EQ(c->super_class, want.super_class);
    EXPECT_EQ(c->component, want.component);
    EXPECT_EQ(c->interfaces, want.interfaces);
    EXPECT_EQ(c->depth, want.depth);
    EXPECT_EQ(c->slot_count, want.slot_count);
    EXPECT_EQ(c->size_or_state, want.size);
    if (c->is_array()) {
      EXPECT_EQ(c->method_count() + c->field_count(), 0u);
      continue;
    }
    // Methods: every one the builder knew, except a stand-in initialiser the image leaves out.
    std::set<std::pair<uint16_t, uint16_t>> seen;
    for (size_t m = 0; m < c->method_count(); ++m) {
      const loader::MethodInfo& info = c->body->methods[m];
      auto w = want.methods.find({info.name, info.signature});
      ASSERT_NE(w, want.methods.end()) << device.definer.linker().MethodName(info.name);
      seen.insert(w->first);
      EXPECT_EQ(info.flags & kMethodCompareMask, w->second.flags & kMethodCompareMask);
      EXPECT_EQ(c->method_code[m], w->second.code);
      bool dispatched = uint16_t(w->second.slot) != kNoVirtualSlot && w->second.slot >= 0 &&
                        !(w->second.flags & (kMethodStatic | kMethodConstructor));
      EXPECT_EQ(uint16_t(info.slot), dispatched ? uint16_t(w->second.slot) : kNoVirtualSlot);
    }
    for (const auto& [key, facts] : want.methods) {
      if (!seen.count(key)) {
        EXPECT_EQ(key.first, clinit) << "method left out";
      }
    }
    uint16_t init = 0;
    ASSERT_TRUE(device.symbols->method_names.Intern("<init>", false, &init).ok());
    auto ctor = want.methods.find({init, 0xF00D});  // ()V
    EXPECT_EQ(c->default_ctor, ctor == want.methods.end() ? 0u : ctor->second.code);
    if (seen.count({clinit, 0xF00D})) {
      EXPECT_EQ(c->static_init, want.static_init);
    } else {
      EXPECT_EQ(c->static_init, 0u);
    }
    // Fields: in the builder's order, hidden ones without a name.
    ASSERT_EQ(c->field_count(), want.fields.size());
    for (size_t f = 0; f < want.fields.size(); ++f) {
      const loader::FieldInfo& got = c->body->fields[f];
      const loader::FieldInfo& w = want.fields[f];
      EXPECT_EQ(got.flags & (kClassAccessMask | kFieldConstant), w.flags & (kClassAccessMask | kFieldConstant));
      EXPECT_EQ(got.name, (got.flags & kFieldVisible) ? w.name : 0);
      EXPECT_EQ(got.type, w.type);
      if (w.flags & kFieldConstant) {
        EXPECT_EQ(got.value, w.value);
        EXPECT_EQ(got.value_low, w.value_low);
      } else {
        EXPECT_EQ(c->field_storage[f], want.field_storage[f]);
      }
    }
  }

  // The image's visible bits are kept: the system packages' public classes and their open
  // members only.
  RuntimeClass* base = device.Class("javax.mivotest.Base");
  RuntimeClass* hidden = device.Class("mivotest.HiddenBase");
  ASSERT_NE(base, nullptr);
  ASSERT_NE(hidden, nullptr);
  EXPECT_TRUE(base->flags & kClassVisible);
  EXPECT_FALSE(hidden->flags & kClassVisible);
  EXPECT_EQ(table.Lookup("mivotest.HiddenBase", false), nullptr);
  EXPECT_TRUE(base->body->methods[device.Method(base, "describe")].flags & kMethodVisible);
  EXPECT_FALSE(base->body->methods[device.Method(base, "packageMethod")].flags & kMethodVisible);
  EXPECT_FALSE(hidden->body->methods[device.Method(hidden, "inherited")].flags & kMethodVisible);
  EXPECT_TRUE(base->body->fields[device.Field(base, "width")].flags & kFieldVisible);
  size_t unnamed = 0;
  for (const loader::FieldInfo& f : base->body->fields) unnamed += f.name == 0;
  EXPECT_EQ(unnamed, 3u);  // packageStatic, packageField, secret
  EXPECT_EQ(device.definer.StringClass(), device.Class("java.lang.String")->index);
  EXPECT_EQ(device.definer.ClassClass(), device.Class("java.lang.Class")->index);
}

TEST(RunningImage, FactsEntriesAndRoutinesComeFromTheHeaderAndLinkTable) {
  const TestImage& image = Image();
  RunningImage running;
  Status status = ReadRunningImage(image.memory(), &running);
  ASSERT_TRUE(status.ok()) << status.message();
  auto param = [&](uint32_t offset) { return image.built.Word(image::kImageBase + kParamsOffset + offset); };
  EXPECT_EQ(running.facts.static_area, image.built.static_start);
  EXPECT_EQ(running.facts.rom_lock_count, param(kParamRomLockCount));
  EXPECT_EQ(running.facts.string_type_record, image.classes.at("java.lang.String").type_record);
  EXPECT_EQ(running.facts.class_type_record, image.classes.at("java.lang.Class").type_record);
  EXPECT_EQ(running.facts.class_array_type_record, image.classes.at("[Ljava.lang.Class;").type_record);
  EXPECT_EQ(running.facts.intern_buckets, 0u);
  EXPECT_EQ(running.identity.identity, image.built.identity);
  EXPECT_EQ(running.identity.parameter_block, image::kImageBase + kParamsOffset);
  EXPECT_EQ(running.identity.static_area, image.built.static_start);
  EXPECT_EQ(running.link_table, image::kImageBase + image::kFirstCodeOffset);
  // The link table's entries are what the builder's relocations name.
  auto symbol_at = [&](uint32_t entry) { return image.built.relocations.at(entry + 4); };
  EXPECT_EQ(symbol_at(running.entries.throw_no_class_def), "VmRuntime_throwNoClassDef");
  EXPECT_EQ(symbol_at(running.entries.throw_error), "VmRuntime_throwError");
  TranslatorRoutines routines = RunningImageRoutines(running, 0x7000);
  EXPECT_EQ(routines.emitter.reschedule_word, 0x7000u);
  EXPECT_EQ(symbol_at(routines.alloc_object), "VmRuntime_allocObject");
  EXPECT_EQ(symbol_at(routines.arith[kDoubleCmpG]), "SoftFloat_dcmpg");
  // The routine behind each arithmetic entry is the word the entry jumps through; other entries
  // (allocation) are not aimed past.
  const auto direct = DirectRoutines(image.memory(), routines);
  EXPECT_EQ(direct.size(), size_t{kArithRoutineCount});
  auto find = [&](uint32_t entry) {
    auto at = std::lower_bound(direct.begin(), direct.end(), std::make_pair(entry, 0u));
    return at != direct.end() && at->first == entry ? at : direct.end();
  };
  ASSERT_NE(find(routines.arith[kDoubleCmpG]), direct.end());
  EXPECT_EQ(find(routines.arith[kDoubleCmpG])->second, image.built.Word(routines.arith[kDoubleCmpG] + 4));
  EXPECT_EQ(find(routines.alloc_object), direct.end());
}

#endif

// The device's chain over the reconstructed definer: the verifier, the real translator with the
// running image's routines, the code buffer of an in-memory pass.
struct DeviceVm {
  ImageMemory memory;
  RunningImage running;
  std::unique_ptr<LeafTable> leaves;
  std::unique_ptr<loader::ImageClassReader> reader;
  std::unique_ptr<DeviceDefiner> d;
  std::unique_ptr<loader::Verifier> verifier;
  unit::testing::FakeDevice device;
  CodeCacheTable cache{&device};
  unit::LoadingContexts contexts{&device};
  uint32_t next_string = 0x7A000000;
  std::unique_ptr<suite::DefinerObjectModel> model;
  std::unique_ptr<suite::DeviceWriters> writers;
  std::unique_ptr<suite::CompileDriver> driver;

  explicit DeviceVm(const ImageMemory& image = Memory()) : memory(image) {
    EXPECT_TRUE(ReadRunningImage(memory, &running).ok());
    leaves = RunningImageLeaves(memory, running);
    d = std::make_unique<DeviceDefiner>(memory, running.entries);
    // The device's road: classes read when the compilation first reaches them.
    loader::Status status = AttachRunningImageClasses(memory, &d->definer, &reader);
    EXPECT_TRUE(status.ok()) << status.message();
    uint16_t init = 0;
    EXPECT_TRUE(d->symbols->method_names.Intern("<init>", false, &init).ok());
    verifier = std::make_unique<loader::Verifier>(&d->definer.codec(), init);
    d->definer.set_verifier(verifier.get());
    running.facts.intern_buckets = 16;
    model = std::make_unique<suite::DefinerObjectModel>(&d->definer, running.facts,
                                                        [this](std::u16string_view) { return next_string += 64; });
    d->definer.set_string_constants(model.get());
    TranslatorRoutines routines = RunningImageRoutines(running, 0x7000);
    writers = std::make_unique<suite::DeviceWriters>(
        suite::DeviceContext{&cache, model.get(), &device, &contexts, running.identity}, &d->definer,
        [this, routines](ImageWriter* w) {
          auto compiler = std::make_unique<ClassCompiler>(&d->definer, w, routines);
          compiler->set_library_leaves(leaves.get());
          return compiler;
        });
    driver = std::make_unique<suite::CompileDriver>(&d->definer, writers.get(),
                                                    [this](const std::string& line) { d->console.push_back(line); });
  }
};

TEST(RunningImage, ASuiteCompilesAgainstTheImageClasses) {
  DeviceVm vm;
  suite::FolderSource source(DEVICE_SUITE_DIR);
  suite::DriverStatus s = vm.driver->CompileInMemory(&source, nullptr);
  ASSERT_TRUE(s.ok()) << s.compilation() << " " << s.error().message();
  for (const std::string& line : vm.d->console) ADD_FAILURE() << line;
  DeviceDefiner& d = *vm.d;
  RuntimeClass* square = d.Class("suite.Square");
  RuntimeClass* base = d.Class("javax.mivotest.Base");
  RuntimeClass* hidden = d.Class("mivotest.HiddenBase");
  ASSERT_NE(square, nullptr);
  EXPECT_EQ(square->super_class, base->index);
  EXPECT_EQ(square->depth, base->depth + 1);
  EXPECT_GE(square->slot_count, base->slot_count);
  // Fields after the image superclass's, whose size the image gave.
  EXPECT_EQ(square->field_storage[d.Field(square, "extra")], uint32_t(base->size_or_state));
  EXPECT_EQ(square->field_storage[d.Field(square, "more")], uint32_t(base->size_or_state) + 4);
  EXPECT_EQ(square->field_storage[d.Field(square, "wide")] % 8, 0u);
  // Inherited slots hold the image methods' code; overridden ones the suite's own.
  uint32_t object = vm.device.ForIndex(square->index);
  ASSERT_NE(object, 0u);
  uint32_t type_record = vm.device.Word(object + offsetof(ClassObject, type_record));
  ASSERT_NE(type_record, 0u);
  auto slot_of = [&](RuntimeClass* c, const char* name) { return uint16_t(c->body->methods[d.Method(c, name)].slot); };
  auto code_of = [&](RuntimeClass* c, const char* name) { return c->method_code[d.Method(c, name)]; };
  auto slot_word = [&](uint16_t slot) { return vm.device.Word(type_record + TypeRecordSlotOffset(slot)); };
  EXPECT_EQ(slot_word(slot_of(base, "describe")), code_of(base, "describe"));
  EXPECT_EQ(slot_word(slot_of(hidden, "toString")), code_of(hidden, "toString"));
  EXPECT_EQ(slot_word(slot_of(hidden, "inherited")), code_of(hidden, "inherited"));
  // The suite's own code lies in the device's code pages, away from the image.
  auto unit_code = [&](uint32_t word) { return word >= unit::testing::FakeDevice::kBase; };
  EXPECT_EQ(slot_of(square, "area"), slot_of(base, "area"));
  EXPECT_TRUE(unit_code(slot_word(slot_of(base, "area"))));
  EXPECT_TRUE(unit_code(slot_word(slot_of(base, "sides"))));
  EXPECT_NE(slot_word(slot_of(base, "area")), slot_word(slot_of(base, "sides")));
  EXPECT_FALSE(unit_code(code_of(base, "area")));
}

// The same suite stored in one life and loaded in a fresh one: the stored image names the
// running image by the identity read from its header.
TEST(RunningImage, ASuiteStoredAgainstTheImageLoadsInAFreshLife) {
  // Named by process so that two build trees running this test at once do not share the file.
  std::string path = ::testing::TempDir() + "/running_image_test." + std::to_string(getpid()) + ".obj";
  loader::ClassId index = 0;
  {
    DeviceVm compiling;
    suite::FolderSource source(DEVICE_SUITE_DIR);
    suite::DriverStatus s = compiling.driver->CompileToFile(&source, path, nullptr);
    ASSERT_TRUE(s.ok()) << s.compilation() << " " << s.error().message();
    suite::FolderSource again(DEVICE_SUITE_DIR);
    ASSERT_TRUE(compiling.driver->CompileInMemory(&again, nullptr).ok());
    index = compiling.d->Class("suite.Square")->index;
  }
  DeviceVm running;
  suite::DeviceContext context{&running.cache, running.model.get(), &running.device, &running.contexts,
                               running.running.identity};
  suite::DriverStatus loaded = suite::LoadStoredImage(context, path);
  ASSERT_TRUE(loaded.ok()) << loaded.compilation() << " " << loaded.error().message();
  uint32_t object = running.device.ForIndex(index);
  ASSERT_NE(object, 0u);
  EXPECT_EQ(running.device.Word(object + offsetof(ClassObject, super_class)),
            running.d->Class("javax.mivotest.Base")->address);
  context.image.identity ^= 1;
  suite::DriverStatus other = suite::LoadStoredImage(context, path);
  EXPECT_TRUE(other.compilation());
  std::remove(path.c_str());
}

// Stored code reads the executable's reschedule word through a plain literal: another build of
// the executable over the same image (the word elsewhere) must not load this one's stored images.
TEST(RunningImage, StoredImagesAreBoundToTheExecutablesRescheduleWord) {
  compiler::stored::RuntimeImageIdentity image{0xA49EA5CEu, 0x40000100u, 0x40200000u};
  const uint32_t here = 0x004CFFE8u, elsewhere = 0x004D0FE8u;
  compiler::stored::RuntimeImageIdentity a = ExecutableIdentity(image, here);
  EXPECT_EQ(a.identity, ExecutableIdentity(image, here).identity);
  EXPECT_NE(a.identity, ExecutableIdentity(image, elsewhere).identity);
  EXPECT_NE(a.identity, ExecutableIdentity(image, here + 4).identity);
  EXPECT_EQ(a.parameter_block, image.parameter_block);
  EXPECT_EQ(a.static_area, image.static_area);
}

#ifndef DEVICE_IMAGE_IN_PLACE

// The image's leaf table offers the bodies of the methods a suite calls directly, as the builder
// found them, and a stored image compiled against one image (with those bodies inlined) is not
// loaded by an image whose library differs only in one leaf's body: the identity covers the
// table and the code, and the suite is compiled again instead of running the stale body.
TEST(RunningImage, LibraryLeavesComeFromTheImageAndGoStaleWithIt) {
  // Base.fixed() is `return 3;` (iconst_3, ireturn: code length 2); the other library makes it 4.
  const uint8_t fixed_code[] = {0, 0, 0, 2, 0x06, 0xAC};
  image::BuilderOptions options;
  ASSERT_TRUE(image::ReadClassDirectory(DEVICE_CLASSLIB_DIR, &options.classes).ok());
  ASSERT_TRUE(image::ReadClassDirectory(DEVICE_IMAGE_FIXTURE_DIR, &options.classes).ok());
  ASSERT_TRUE(image::AddReferencedLibraryClasses({DEVICE_LIBRARY_DIR}, &options.classes).ok());
  ASSERT_TRUE(image::ReadNativeBindings(DEVICE_NATIVE_BINDING, &options.natives).ok());
  int patched = 0;
  for (loader::ClassBytes& c : options.classes) {
    if (c.name != "javax.mivotest.Base") continue;
    auto at = std::search(c.bytes.begin(), c.bytes.end(), std::begin(fixed_code), std::end(fixed_code));
    ASSERT_NE(at, c.bytes.end());
    at[4] = 0x07;  // iconst_4
    ++patched;
  }
  ASSERT_EQ(patched, 1);
  image::BuiltImage other;
  loader::Status built = image::BuildImage(options, &other);
  ASSERT_TRUE(built.ok()) << built.message();
  const ImageMemory other_memory{other.bytes.data(), image::kImageBase, uint32_t(other.bytes.size())};
  EXPECT_NE(other.identity, Image().built.identity);

  // The leaf of each library: its one constant, as its own build compiled it.
  auto fixed_constant = [](DeviceVm& vm) -> int32_t {
    EXPECT_NE(vm.running.leaf_table, 0u);
    EXPECT_LE(vm.running.leaf_table + 8, vm.memory.base + vm.memory.size);  // inside the identity's bytes
    RuntimeClass* base = vm.d->Class("javax.mivotest.Base");
    const InlineBody* body = vm.leaves->Find(base->method_code[vm.d->Method(base, "fixed")], 1);
    if (body == nullptr || body->steps.size() != 2) return -1;
    EXPECT_EQ(vm.leaves->Find(base->method_code[vm.d->Method(base, "fixed")], 2), nullptr);  // another shape
    EXPECT_EQ(vm.leaves->Find(base->method_code[vm.d->Method(base, "area")], 1), nullptr);   // dispatched
    return body->steps[0].value;
  };
  std::string path = ::testing::TempDir() + "/running_image_leaves." + std::to_string(getpid()) + ".obj";
  {
    DeviceVm compiling;
    EXPECT_EQ(fixed_constant(compiling), 3);
    RuntimeClass* string = compiling.d->Class("java.lang.String");
    const InlineBody* char_at = compiling.leaves->Find(string->method_code[compiling.d->Method(string, "charAt")], 2);
    ASSERT_NE(char_at, nullptr);
    EXPECT_TRUE(char_at->branches);
    suite::FolderSource source(DEVICE_SUITE_DIR);
    suite::DriverStatus s = compiling.driver->CompileToFile(&source, path, nullptr);
    ASSERT_TRUE(s.ok()) << s.compilation() << " " << s.error().message();
  }
  DeviceVm changed(other_memory);
  EXPECT_EQ(fixed_constant(changed), 4);
  suite::DeviceContext context{&changed.cache, changed.model.get(), &changed.device, &changed.contexts,
                               changed.running.identity};
  suite::DriverStatus stale = suite::LoadStoredImage(context, path);
  EXPECT_FALSE(stale.ok());
  EXPECT_TRUE(stale.compilation());  // compiled again, not run
  // The image it was compiled against still loads it.
  DeviceVm same;
  suite::DeviceContext same_context{&same.cache, same.model.get(), &same.device, &same.contexts, same.running.identity};
  suite::DriverStatus loaded = suite::LoadStoredImage(same_context, path);
  EXPECT_TRUE(loaded.ok()) << loaded.compilation() << " " << loaded.error().message();
  std::remove(path.c_str());
}

#endif

// A hidden member cannot be linked: it fails as a member that does not exist, and a hidden
// class as a class that does not exist. The suite was compiled against a view of the image in
// which these were public.
TEST(RunningImage, HiddenMembersAndClassesStayUnlinkable) {
  DeviceVm vm;
  DeviceDefiner& d = *vm.d;
  struct Case {
    const char* cls;
    const char* error;
    uint32_t entry;  // the failure entry a call is bound to
  } cases[] = {
      {"CallsHidden", "method not found: javax.mivotest.Base.packageMethod()V (used in suite.CallsHidden)",
       vm.running.entries.throw_error},
      {"ReadsHidden", "field not found: javax.mivotest.Base.packageField (used in suite.ReadsHidden)", 0},
      {"NamesHidden", "class not found: mivotest.HiddenBase (used in suite.NamesHidden)",
       vm.running.entries.throw_no_class_def},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    std::string name = std::string("suite.") + c.cls;
    std::vector<uint8_t> bytes = loader::testing::ReadBytes(std::string(DEVICE_HIDDEN_DIR) + "/suite/" + c.cls + ".class");
    RuntimeClass* cls = nullptr;
    ASSERT_TRUE(d.definer.DefineClass(name, bytes.data(), bytes.size(), &cls).ok());
    ASSERT_NE(cls, nullptr);
    const loader::ConstantPool& pool = cls->body->pool;
    d.definer.linker().SetContext(name, 0);
    std::string error;
    for (uint32_t i = 1; i < pool.count(); ++i) {
      if (pool.tag(i) == loader::kConstantMethodref) {
        loader::ResolvedMethod m;
        ASSERT_TRUE(d.definer.resolver().ResolveMethod(cls, i, loader::kInvokeVirtual, &m).ok());
        if (m.substitute()) {
          error = m.error.message();
          EXPECT_EQ(m.code, c.entry);
        }
      } else if (pool.tag(i) == loader::kConstantFieldref) {
        loader::FieldHandle f;
        loader::Status st = d.definer.resolver().ResolveField(cls, i, false, &f);
        if (!st.ok()) error = st.message();
      }
    }
    EXPECT_EQ(error, c.error);
  }
}

// Reads every class of a definer attached to the image on demand; the first failure, as the
// device would meet it (at attaching, or when a class is reached).
loader::Status ReadEveryClassOnDemand(const ImageMemory& memory, DeviceDefiner* device) {
  std::unique_ptr<loader::ImageClassReader> reader;
  loader::Status status = AttachRunningImageClasses(memory, &device->definer, &reader);
  if (!status.ok()) return status;
  loader::ClassTable& table = device->definer.classes();
  for (size_t k = 0; k < table.image_count(); ++k) (void)table.image_at(k);
  return table.image_error();
}

// The classes read on demand are the classes read all at once: same records, members, links
// and name lookups; and attaching reads only the few classes the definer adopts.
TEST(RunningImage, ClassesReadOnDemandEqualTheClassesReadAtOnce) {
  ImageMemory memory = Memory();
  DeviceDefiner eager(memory);
  ASSERT_TRUE(DefineRunningImageClasses(memory, &eager.definer).ok());
  DeviceDefiner lazy(memory);
  std::unique_ptr<loader::ImageClassReader> reader;
  loader::Status status = AttachRunningImageClasses(memory, &lazy.definer, &reader);
  ASSERT_TRUE(status.ok()) << status.message();
  loader::ClassTable& want = eager.definer.classes();
  loader::ClassTable& got = lazy.definer.classes();
  ASSERT_EQ(got.image_count(), want.image_count());
  EXPECT_LT(got.image_records().size(), want.image_count() / 4) << "attaching read most classes";
  // By name first (the definer's usual way in), in reverse table order so that classes are
  // reached before their superclasses; then every index.
  for (size_t k = want.image_count(); k-- > 0;) {
    const RuntimeClass* w = want.image_at(k);
    const RuntimeClass* g = got.Lookup(w->name, true);
    ASSERT_NE(g, nullptr) << w->name;
    EXPECT_EQ(g->index, w->index) << w->name;
  }
  EXPECT_EQ(got.Lookup("java.lang.NoSuchClass", true), nullptr);
  EXPECT_EQ(got.Lookup("java.lang.Objec", true), nullptr);
  EXPECT_TRUE(got.image_error().ok());
  for (size_t k = 0; k < want.image_count(); ++k) {
    const RuntimeClass* w = want.image_at(k);
    const RuntimeClass* g = got.image_at(k);
    SCOPED_TRACE(w->name);
    EXPECT_EQ(g->name, w->name);
    EXPECT_EQ(g->index, w->index);
    EXPECT_EQ(g->address, w->address);
    EXPECT_EQ(g->flags, w->flags);
    EXPECT_EQ(g->size_or_state, w->size_or_state);
    EXPECT_EQ(g->super_class, w->super_class);
    EXPECT_EQ(g->component, w->component);
    EXPECT_EQ(g->interfaces, w->interfaces);
    EXPECT_EQ(g->depth, w->depth);
    EXPECT_EQ(g->slot_count, w->slot_count);
    EXPECT_EQ(g->type_record, w->type_record);
    EXPECT_EQ(g->default_ctor, w->default_ctor);
    EXPECT_EQ(g->static_init, w->static_init);
    EXPECT_EQ(g->method_code, w->method_code);
    EXPECT_EQ(g->field_storage, w->field_storage);
    ASSERT_EQ(g->method_count(), w->method_count());
    ASSERT_EQ(g->field_count(), w->field_count());
    for (size_t m = 0; m < w->method_count(); ++m) {
      const loader::MethodInfo& a = g->body->methods[m];
      const loader::MethodInfo& b = w->body->methods[m];
      EXPECT_EQ(std::make_tuple(a.flags, a.name, a.signature, a.slot, a.has_code),
                std::make_tuple(b.flags, b.name, b.signature, b.slot, b.has_code));
    }
    for (size_t f = 0; f < w->field_count(); ++f) {
      const loader::FieldInfo& a = g->body->fields[f];
      const loader::FieldInfo& b = w->body->fields[f];
      EXPECT_EQ(std::make_tuple(a.flags, a.name, a.type, a.value, a.value_low),
                std::make_tuple(b.flags, b.name, b.type, b.value, b.value_low));
    }
  }
  for (int32_t code = kTypeBoolean; code <= kTypeLong; ++code) {
    EXPECT_EQ(got.Primitive(code)->address, want.Primitive(code)->address);
  }
  EXPECT_EQ(lazy.definer.StringClass(), eager.definer.StringClass());
  EXPECT_EQ(lazy.definer.ThrowableClass(), eager.definer.ThrowableClass());
  EXPECT_EQ(lazy.definer.ClassClass(), eager.definer.ClassClass());
}

// Damaged images: each is refused with an error, and ASan sees no read outside the bytes.
TEST(RunningImage, MalformedImagesAreRefused) {
  ImageMemory intact = Memory();
  DeviceDefiner reference(intact);
  ASSERT_TRUE(DefineRunningImageClasses(intact, &reference.definer).ok());
  const RuntimeClass& base = *reference.Class("javax.mivotest.Base");
  const RuntimeClass& hidden = *reference.Class("mivotest.HiddenBase");
  auto word = [&](uint32_t address) { return GetLe32(intact.bytes + (address - intact.base)); };
  uint32_t class_table = word(image::kImageBase + kParamsOffset + kParamClassTable);
  auto at = [](uint32_t object, size_t offset) { return object + uint32_t(offset); };
  struct Damage {
    const char* what;
    uint32_t address;  // 0: cut the image here instead (size)
    uint32_t value;
  } damages[] = {
      {"class table outside", image::kImageBase + kParamsOffset + kParamClassTable, 0xFFFFFFF0},
      {"class table too long", class_table + kArrayLengthOffset, 0x7FFFFFFF},
      {"class index", at(base.address, offsetof(ClassObject, class_index)), 0x12345},
      {"superclass not a class", at(base.address, offsetof(ClassObject, super_class)), base.address + 4},
      {"circular superclass", at(hidden.address, offsetof(ClassObject, super_class)), base.address},
      {"member count", at(base.address, offsetof(ClassObject, method_count)), 0xFFFFFFFF},
      {"field type", base.address + kImageClassMembersOffset + 16 * uint32_t(base.method_count()) + 4, 0x7FFF0000},
      {"name outside", at(base.address, offsetof(ClassObject, name)), 0x00000010},
      {"primitive list", image::kImageBase + kParamsOffset + kParamPrimitiveClasses, 0},
      {"cut inside the class objects", 0, base.address + 40},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    std::vector<uint8_t> bytes(intact.bytes, intact.bytes + intact.size);
    uint32_t size = intact.size;
    if (damage.address == 0) {
      size = damage.value - image::kImageBase;
      bytes.resize(size);
    } else {
      PutLe(&bytes[damage.address - image::kImageBase], damage.value, 4);
    }
    ImageMemory memory{bytes.data(), image::kImageBase, size};
    DeviceDefiner device(intact);  // the symbol tables of the intact image
    loader::Status status = DefineRunningImageClasses(memory, &device.definer);
    EXPECT_FALSE(status.ok());
    EXPECT_NE(status.message().find("malformed run-time image"), std::string::npos) << status.message();
    // Read on demand: refused at attaching, or the damaged class (and what links to it) fails
    // when reached, and the table says so.
    DeviceDefiner on_demand(intact);
    loader::Status lazy = ReadEveryClassOnDemand(memory, &on_demand);
    EXPECT_FALSE(lazy.ok());
    EXPECT_NE(lazy.message().find("malformed run-time image"), std::string::npos) << lazy.message();
  }
  // Two classes of one name: the name index refuses the image.
  {
    std::vector<uint8_t> bytes(intact.bytes, intact.bytes + intact.size);
    uint32_t base_name = word(at(base.address, offsetof(ClassObject, name)));
    PutLe(&bytes[at(hidden.address, offsetof(ClassObject, name)) - image::kImageBase], base_name, 4);
    DeviceDefiner on_demand(intact);
    loader::Status lazy = ReadEveryClassOnDemand({bytes.data(), image::kImageBase, intact.size}, &on_demand);
    EXPECT_NE(lazy.message().find("malformed run-time image: class given twice: javax.mivotest.Base"),
              std::string::npos) << lazy.message();
  }
  // The header's own words.
  std::vector<uint8_t> bytes(intact.bytes, intact.bytes + intact.size);
  PutLe(&bytes[kParamsOffset + kParamImageRoot], 0xFFFFFFFC, 4);
  RunningImage running;
  EXPECT_FALSE(ReadRunningImage({bytes.data(), image::kImageBase, uint32_t(bytes.size())}, &running).ok());
  EXPECT_FALSE(ReadRunningImage({bytes.data(), image::kImageBase, 200}, &running).ok());
  PutLe(&bytes[kParamsOffset + kParamSymbolAreas], 0xFFFFFFFC, 4);
  EXPECT_EQ(ImageSymbolTables({bytes.data(), image::kImageBase, uint32_t(bytes.size())}), nullptr);
}

// Random words of the data (class objects, entries, tables, names) replaced: reading the image
// either succeeds or is refused, and never reads outside it. MIVO_STRESS=1 runs many more.
// A damaged leaf table inlines nothing malformed: every leaf asked for after words of the table
// (header, records, steps) were changed is refused or has the shape the translator relies on,
// and no read leaves the table's bytes.
TEST(RunningImage, DamagedLeafTablesInlineNothingMalformed) {
  ImageMemory intact = Memory();
  RunningImage running;
  ASSERT_TRUE(ReadRunningImage(intact, &running).ok());
  const uint8_t* table = intact.bytes + (running.leaf_table - intact.base);
  LeafTableHeader header;
  std::memcpy(&header, table, sizeof header);
  ASSERT_GT(header.leaf_count, 0u);
  const uint32_t size = uint32_t(sizeof header + header.leaf_count * sizeof(LeafRecord) +
                                 header.step_count * sizeof(LeafStepRecord));
  std::vector<std::pair<uint32_t, int>> asked;  // every leaf's code and argument words
  for (uint32_t k = 0; k < header.leaf_count; ++k) {
    LeafRecord record;
    std::memcpy(&record, table + sizeof header + k * sizeof record, sizeof record);
    asked.push_back({record.code, record.arg_words});
  }
  const int rounds = SwitchOn("MIVO_STRESS") ? 20000 : 300;
  std::mt19937 random(20261215);
  int refused = 0;
  for (int round = 0; round < rounds; ++round) {
    // An exact copy of the table's bytes, so that a read past them is a sanitizer's fault.
    std::vector<uint8_t> bytes(table, table + size);
    for (int n = 0; n < 3; ++n) {
      uint32_t offset = (uint32_t(random()) % (size - 4)) & ~3u;
      uint32_t value = random() % 3 == 0 ? uint32_t(random()) : GetLe32(&bytes[offset]) ^ (1u << (random() % 32));
      PutLe(&bytes[offset], value, 4);
    }
    LeafTable leaves(bytes.data(), size);
    for (const auto& [code, arg_words] : asked) {
      const InlineBody* body = leaves.Find(code, arg_words);
      if (body == nullptr) {
        ++refused;
        continue;
      }
      EXPECT_TRUE(WellFormedBody(*body, arg_words)) << "round " << round;
    }
  }
  EXPECT_GT(refused, 0);
  // A table cut short offers nothing.
  EXPECT_EQ(LeafTable(table, size - 1).leaf_count(), 0u);
}

TEST(RunningImage, MutatedImagesNeverReadOutside) {
  ImageMemory intact = Memory();
  DeviceDefiner reference(intact);
  ASSERT_TRUE(DefineRunningImageClasses(intact, &reference.definer).ok());
  uint32_t data = reference.Class("java.lang.Object")->address;
  for (size_t k = 0; k < reference.definer.classes().image_count(); ++k) {
    data = std::min(data, reference.definer.classes().image_at(k)->address);
  }
  ASSERT_GT(data, intact.base);
  const int rounds = SwitchOn("MIVO_STRESS") ? 20000 : 200;
  std::mt19937 random(20261212);
  std::vector<uint8_t> bytes(intact.bytes, intact.bytes + intact.size);
  int refused = 0;
  for (int round = 0; round < rounds; ++round) {
    std::vector<std::pair<uint32_t, uint32_t>> saved;
    for (int n = 0; n < 4; ++n) {
      uint32_t offset = (data - intact.base + uint32_t(random()) % (intact.size - (data - intact.base) - 4)) & ~3u;
      saved.push_back({offset, GetLe32(&bytes[offset])});
      uint32_t value = random() % 3 == 0 ? uint32_t(random()) : GetLe32(&bytes[offset]) ^ (1u << (random() % 32));
      PutLe(&bytes[offset], value, 4);
    }
    ImageMemory memory{bytes.data(), intact.base, intact.size};
    DeviceDefiner device(intact);
    RunningImage running;
    (void)ReadRunningImage(memory, &running);
    (void)ImageSymbolTables(memory);
    bool eager_refused = !DefineRunningImageClasses(memory, &device.definer).ok();
    refused += eager_refused;
    // Read on demand, every class reached: refused exactly when the eager reading refuses.
    DeviceDefiner on_demand(intact);
    EXPECT_EQ(!ReadEveryClassOnDemand(memory, &on_demand).ok(), eager_refused) << "round " << round;
    for (auto it = saved.rbegin(); it != saved.rend(); ++it) PutLe(&bytes[it->first], it->second, 4);
  }
  EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace mivo::image::device
