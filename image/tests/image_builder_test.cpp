// Builds the image of the class library and the fixture classes and reads it back through its
// records alone, as the run-time core will.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "image/assembly_writer.h"
#include "image/class_sources.h"
#include "image/image_builder.h"
#include "image/image_format.h"
#include "image/runtime_image_writer.h"
#include "loader/symbols/symbol_table.h"
#include "records/object.h"

namespace mivo::image {
namespace {

std::vector<loader::ClassBytes> TestClasses() {
  std::vector<loader::ClassBytes> classes;
  EXPECT_TRUE(ReadClassDirectory(IMAGE_CLASSLIB_DIR, &classes).ok());
  EXPECT_TRUE(ReadClassDirectory(IMAGE_FIXTURE_DIR, &classes).ok());
  EXPECT_TRUE(AddReferencedLibraryClasses({IMAGE_LIBRARY_DIR}, &classes).ok());
  return classes;
}

// The rows of the components' natives tables and of the fixture's.
std::vector<NativeBinding> TestNatives() {
  std::vector<NativeBinding> natives;
  std::string paths = IMAGE_NATIVE_BINDINGS;
  for (size_t start = 0, end; start < paths.size(); start = end + 1) {
    end = paths.find(':', start);
    if (end == std::string::npos) end = paths.size();
    loader::Status read = ReadNativeBindings(paths.substr(start, end - start), &natives);
    EXPECT_TRUE(read.ok()) << read.message();
  }
  return natives;
}

const std::vector<std::pair<std::string, std::string>> kTestProperties = {
    {"microedition.encoding", "ISO-8859-1"}, {"mivo.test.spaces", "a value  with spaces"}, {"file.separator", "/"}};

loader::Status Build(std::vector<loader::ClassBytes> classes, const std::string& entry, BuiltImage* out) {
  BuilderOptions options;
  options.classes = std::move(classes);
  options.natives = TestNatives();
  options.properties = kTestProperties;
  options.entry_class = entry;
  return BuildImage(options, out);
}

const BuiltImage& Image() {
  static const BuiltImage image = [] {
    BuiltImage built;
    loader::Status status = Build(TestClasses(), "imagetest.Main", &built);
    EXPECT_TRUE(status.ok()) << status.message();
    return built;
  }();
  return image;
}

// Reads the records of a built image.
struct Reader {
  const BuiltImage& image;

  uint32_t W(uint32_t a) const { return image.Word(a); }
  uint16_t H(uint32_t a) const { return uint16_t(W(a & ~3u) >> (8 * (a & 2))); }
  int16_t S(uint32_t a) const { return int16_t(H(a)); }
  uint32_t Param(uint32_t offset) const { return W(kImageBase + kParamsOffset + offset); }
  std::string Text(uint32_t string) const {
    std::string out;
    int32_t count = int32_t(W(string + offsetof(StringObject, count)));
    uint32_t at = W(string + offsetof(StringObject, offset));
    for (int32_t i = 0; i < count; ++i) out += char(H(at + 2 * uint32_t(i)));  // ASCII names only
    return out;
  }
  std::string Name(uint32_t cls) const { return Text(W(cls + offsetof(ClassObject, name))); }
  std::vector<uint32_t> Elements(uint32_t array) const {
    std::vector<uint32_t> out;
    for (uint32_t k = 0; k < W(array + kArrayLengthOffset); ++k) out.push_back(W(array + kArrayElementsOffset + 4 * k));
    return out;
  }
  std::vector<uint32_t> Classes() const { return Elements(Param(kParamClassTable)); }
  uint32_t Class(const std::string& name) const {
    for (uint32_t c : Classes()) {
      if (Name(c) == name) return c;
    }
    return 0;
  }
  // The name of a symbol id, read from a bucket area of the image.
  std::string Symbol(uint32_t area, const loader::SymbolTableShape& shape, uint16_t id) const {
    uint32_t run = W(area + 4 + 4 * ((id >> shape.shift) & shape.bucket_mask));
    for (uint32_t position = 1;; ++position) {
      uint32_t length = 0;
      uint8_t digit = 0;
      do {
        digit = uint8_t(W(run & ~3u) >> (8 * (run & 3)));
        ++run;
        length = length << 7 | (digit & 0x7F);
      } while (!(digit & 0x80) && digit != 0);
      if (digit == 0) return "?";
      std::string name;
      for (uint32_t i = 0; i < length; ++i, ++run) name += char(W(run & ~3u) >> (8 * (run & 3)));
      if (position == (id & shape.index_mask)) return name;
    }
  }
  std::string MethodName(uint32_t entry) const {
    return Symbol(W(Param(kParamSymbolAreas)), loader::kMethodNameShape, H(entry + offsetof(MethodEntry, name)));
  }
  std::vector<uint32_t> Methods(uint32_t cls) const {
    std::vector<uint32_t> out;
    for (uint32_t k = 0; k < H(cls + offsetof(ClassObject, method_count)); ++k) {
      out.push_back(cls + kImageClassMembersOffset + 16 * k);
    }
    return out;
  }
  uint32_t Method(uint32_t cls, const std::string& name) const {
    for (uint32_t e : Methods(cls)) {
      if (MethodName(e) == name) return e;
    }
    return 0;
  }
  uint32_t Fields(uint32_t cls) const { return cls + kImageClassMembersOffset + 16 * H(cls + offsetof(ClassObject, method_count)); }
};

TEST(ImageBuilder, HeaderParamsRootAndCodeMaps) {
  Reader r{Image()};
  EXPECT_EQ(r.W(kImageBase + kFreeListSizeOffset), kFreeListSentinelSize);
  for (uint32_t a = kImageBase; a < kImageBase + kParamsOffset; a += 4) EXPECT_EQ(r.W(a), 0u);
  struct {
    uint32_t offset, value;
  } fixed[] = {{kParamImageStart, kImageBase}, {kParamStackBudget, 22000}, {kParamStackMax, 32768},
               {kParamOptions, 0x2440F00},     {kParamStackExtra, 12500},    {kParamThreadTableLength, 64},
               {kParamTickMicros, 10000},      {kParamFreeListNext, 0},      {12, 0}, {48, 0}, {80, 0}};
  for (const auto& f : fixed) EXPECT_EQ(r.Param(f.offset), f.value) << "params word " << f.offset;
  uint32_t static_start = r.Param(kParamStaticStart);
  EXPECT_EQ(static_start % kPageSize, 0u);
  EXPECT_GE(static_start, kImageBase + Image().bytes.size());
  EXPECT_EQ(r.Param(kParamReferenceStatics), static_start);
  EXPECT_GT(r.Param(kParamStaticEnd), static_start);  // the library has statics
  // Reference statics first: one range for the collector.
  EXPECT_GT(r.Param(kParamReferenceStaticsEnd), static_start);
  EXPECT_LE(r.Param(kParamReferenceStaticsEnd), r.Param(kParamStaticEnd));
  EXPECT_GE(r.Param(kParamRomLockCount), kMinRomLockCount);
  EXPECT_EQ(r.Param(kParamIdentity), Image().identity);

  uint32_t root = r.Param(kParamImageRoot);
  EXPECT_EQ(root + sizeof(ImageRoot), kImageBase + Image().bytes.size());  // the root ends the image
  EXPECT_EQ(r.W(root), 2u);
  EXPECT_EQ(r.W(root + 12), kImageBase);
  uint32_t map1 = r.W(root + 4), map2 = r.W(root + 8);
  // Map 1: its code part runs from its base (the first call site) up to the map itself.
  EXPECT_GT(r.W(map1), kImageBase + kFirstCodeOffset);
  EXPECT_EQ(r.W(map1) + r.W(map1 + 8), map1);
  EXPECT_EQ(r.W(map1 + 4), 0u);
  uint32_t entries = r.W(map1 + 12);
  EXPECT_GT(entries, 50u);
  for (uint32_t i = 1; i < entries; ++i) {
    ASSERT_LT(r.W(map1 + 20 + 4 * (i - 1)) & 0xFFFFF, r.W(map1 + 20 + 4 * i) & 0xFFFFF) << i;
  }
  // Map 2 lies behind map 1 and covers an empty code part.
  EXPECT_GE(map2, map1 + 20 + 4 * entries);
  EXPECT_EQ(r.W(map2), map2);
  EXPECT_EQ(r.W(map2 + 8), 0u);
  EXPECT_EQ(r.W(map2 + 12), 0u);
  EXPECT_LT(map2, r.Classes()[0]);  // data after code

  // Word 28: the entry main; word 24: no start-up class in this set.
  uint32_t main_class = r.Class("imagetest.Main");
  ASSERT_NE(main_class, 0u);
  ASSERT_NE(r.Method(main_class, "main"), 0u);
  EXPECT_EQ(r.Param(kParamEntryAddress), r.W(r.Method(main_class, "main") + offsetof(MethodEntry, code)));
  EXPECT_NE(r.Param(kParamEntryAddress), 0u);
  EXPECT_EQ(r.Param(kParamStartupClass), r.Class("com.mivo.vm.VmStartup"));
}

TEST(ImageBuilder, ClassTableAndClassObjects) {
  Reader r{Image()};
  std::vector<uint32_t> classes = r.Classes();
  ASSERT_GT(classes.size(), 40u);
  EXPECT_EQ(r.Name(classes[0]), "java.lang.Object");
  EXPECT_EQ(r.W(classes[0] + offsetof(ClassObject, super_class)), 0u);
  EXPECT_EQ(r.W(classes[0] + offsetof(ClassObject, instance_size)), 12u);
  std::set<std::string> names;
  for (size_t k = 0; k < classes.size(); ++k) {
    uint32_t c = classes[k];
    std::string name = r.Name(c);
    SCOPED_TRACE(name);
    EXPECT_TRUE(names.insert(name).second);
    EXPECT_EQ(r.S(c + offsetof(ClassObject, class_index)), int16_t(16 + k));
    uint32_t flags = r.W(c + offsetof(ClassObject, flags));
    EXPECT_EQ(flags & kClassImageStateBits, kClassImageStateBits);
    bool system = name.rfind("java.", 0) == 0 || name.rfind("javax.", 0) == 0;
    if (flags & kClassArray) {
      EXPECT_EQ(flags & ~kClassPublic, kImageArrayClassFlags);
      EXPECT_EQ(r.W(c + offsetof(ClassObject, instance_size)), 16u);
      EXPECT_EQ(r.H(c + offsetof(ClassObject, depth)), 1u);
      EXPECT_EQ(r.H(c + offsetof(ClassObject, slot_count)), 3u);
    } else {
      EXPECT_EQ((flags & kClassVisible) != 0, system && (flags & kClassPublic)) ;
    }
    // Methods: <init> first, then by name; no bit that lives only while a class is compiled.
    std::vector<uint32_t> methods = r.Methods(c);
    for (uint32_t m : methods) EXPECT_EQ(r.W(m) & kMethodCompileFlags, 0u) << r.MethodName(m);
    for (size_t m = 1; m < methods.size(); ++m) {
      std::string a = r.MethodName(methods[m - 1]), b = r.MethodName(methods[m]);
      if (a == "<init>") continue;
      EXPECT_NE(b, "<init>");
      EXPECT_LE(a, b);
    }
  }
  // The fixture's members: a native entry with its stub, a constructor, constants in place.
  uint32_t main_class = r.Class("imagetest.Main");
  uint32_t probe = r.Method(main_class, "probe");
  ASSERT_NE(probe, 0u);
  EXPECT_EQ(r.W(probe) & (kMethodImplementedNatively | kMethodNative | kMethodStatic),
            kMethodImplementedNatively | kMethodNative | kMethodStatic);
  EXPECT_EQ(r.H(probe + offsetof(MethodEntry, code_length)), kNativeStubSize);
  uint32_t stub = r.W(probe + offsetof(MethodEntry, code));
  EXPECT_EQ(r.W(stub), kLdrIpPc0);
  EXPECT_EQ(Image().relocations.at(stub + 8), "Java_imagetest_Main_probe__IJLjava_lang_String_2");
  EXPECT_EQ(Image().relocations.at(stub + 12), "VmRuntime_callNative_0");

  uint32_t square = r.Class("imagetest.Square");
  uint32_t ctor = r.Methods(square)[0];
  EXPECT_EQ(r.MethodName(ctor), "<init>");
  EXPECT_TRUE(r.W(ctor) & kMethodConstructor);
  EXPECT_EQ(r.H(ctor + offsetof(MethodEntry, slot)), kNoVirtualSlot);
  EXPECT_EQ(r.W(square + offsetof(ClassObject, default_ctor)), 0u);  // no no-argument constructor
  uint32_t fields = r.Fields(square);
  // KIND: a String constant held in the entry; BIG: a long constant in two words.
  EXPECT_EQ(r.W(fields) & (kFieldConstant | kFieldStatic), kFieldConstant | kFieldStatic);
  EXPECT_EQ(r.Text(r.W(fields + 8)), "square");
  EXPECT_EQ(r.W(fields + 16 + 8), 0x3456789Au);
  EXPECT_EQ(r.W(fields + 16 + 12), 0x12u);
  // A class outside java.* and javax.* keeps its field names out of the image.
  EXPECT_EQ(r.H(fields + offsetof(FieldEntry, name)), 0u);
  // The static reference field lives among the reference statics.
  uint32_t last = fields + 16 * 5;
  EXPECT_GE(r.W(last + 8), r.Param(kParamStaticStart));
  EXPECT_LT(r.W(last + 8), r.Param(kParamReferenceStaticsEnd));
  uint32_t counter = r.Fields(r.Class("imagetest.InitA"));  // an int static: after the references
  EXPECT_GE(r.W(counter + 8), r.Param(kParamReferenceStaticsEnd));
  EXPECT_LT(r.W(counter + 8), r.Param(kParamStaticEnd));

  // A primitive class, reached through int[]'s component word.
  uint32_t ints = r.Class("[I");
  ASSERT_NE(ints, 0u);
  uint32_t int_class = r.W(ints + offsetof(ClassObject, super_class));
  EXPECT_EQ(r.Name(int_class), "int");
  EXPECT_EQ(r.W(int_class + offsetof(ClassObject, flags)), kPrimitiveClassFlags);
  EXPECT_EQ(r.S(int_class + offsetof(ClassObject, class_index)), kTypeInt);
  EXPECT_EQ(r.W(int_class + offsetof(ClassObject, instance_size)), 4u);
}

// Every type record agrees with the records of its class: display, size, reference map, slots
// and interface tables.
TEST(ImageBuilder, TypeRecordsMatchTheirClasses) {
  Reader r{Image()};
  int checked = 0;
  for (uint32_t c : r.Classes()) {
    uint32_t t = r.W(c + offsetof(ClassObject, type_record));
    if (t == 0) continue;
    SCOPED_TRACE(r.Name(c));
    ++checked;
    EXPECT_EQ(r.W(t), c);
    uint32_t flags = r.W(c + offsetof(ClassObject, flags));
    if (flags & kClassArray) {
      uint32_t component = r.W(c + offsetof(ClassObject, super_class));
      uint32_t cflags = r.W(component + offsetof(ClassObject, flags));
      uint32_t size = r.W(component + offsetof(ClassObject, instance_size));
      uint32_t expected = (cflags & kClassPrimitive) ? 0x80000000u | (size == 8 ? 3 : size == 4 ? 2 : size == 2 ? 1 : 0)
                                                     : kElementDescriptorObject;
      EXPECT_EQ(r.W(t - 4), expected);
      continue;
    }
    EXPECT_EQ(r.W(t - 4), r.W(c + offsetof(ClassObject, instance_size)));
    // Display: the chain from the class up, each at its depth.
    std::vector<uint32_t> display(5, 0);
    std::set<uint32_t> references;
    for (uint32_t k = c; k != 0; k = r.W(k + offsetof(ClassObject, super_class))) {
      uint16_t depth = r.H(k + offsetof(ClassObject, depth));
      if (depth >= 1 && depth <= 4) display[depth] = k;
      uint32_t f = r.Fields(k);
      for (uint32_t n = 0; n < r.H(k + offsetof(ClassObject, field_count)); ++n, f += 16) {
        int16_t type = r.S(f + offsetof(FieldEntry, type));
        bool reference = type < kTypeBoolean || type > kTypeLong;
        if (reference && !(r.W(f) & kFieldStatic)) references.insert(r.W(f + 8));
      }
    }
    for (int d = 1; d <= 4; ++d) EXPECT_EQ(r.W(t - 4 - 4 * uint32_t(d)), display[d]) << "depth " << d;
    std::set<uint32_t> mapped;
    uint32_t at = t - 22;
    for (; r.S(at) > 0; at -= 2) mapped.insert(uint32_t(r.S(at)));
    EXPECT_EQ(r.S(at), -2 * int32_t(mapped.size()));
    EXPECT_EQ(mapped, references);
    // The class's own dispatched methods sit in their slots.
    for (uint32_t e : r.Methods(c)) {
      uint16_t slot = r.H(e + offsetof(MethodEntry, slot));
      if (slot == kNoVirtualSlot || (r.W(e) & kMethodAbstract)) continue;
      EXPECT_LT(slot, r.H(c + offsetof(ClassObject, slot_count)));
      EXPECT_EQ(r.W(t + 8 + 4 * slot), r.W(e + offsetof(MethodEntry, code))) << r.MethodName(e);
    }
  }
  EXPECT_GT(checked, 20);
  // Square's interface table for Shape holds its own area and label.
  uint32_t square = r.Class("imagetest.Square"), shape = r.Class("imagetest.Shape");
  uint32_t table = r.W(r.W(square + offsetof(ClassObject, type_record)) + 4);
  while (table != 0 && r.W(table) != shape) table = r.W(table + 4);
  ASSERT_NE(table, 0u);
  for (uint32_t e : r.Methods(shape)) {
    uint16_t slot = r.H(e + offsetof(MethodEntry, slot));
    uint32_t own = r.Method(square, r.MethodName(e));
    EXPECT_EQ(r.W(table + 8 + 4 * slot), r.W(own + offsetof(MethodEntry, code))) << r.MethodName(e);
  }
}

// The property table holds every property given, each pair in the bucket of its key's hash.
TEST(ImageBuilder, PropertyTableHoldsTheGivenProperties) {
  Reader r{Image()};
  std::vector<uint32_t> buckets = r.Elements(r.Param(kParamPropertyTable));
  ASSERT_EQ(buckets.size(), kPropertyBuckets);
  std::vector<std::pair<std::string, std::string>> found;
  for (uint32_t b = 0; b < buckets.size(); ++b) {
    if (buckets[b] == 0) continue;
    std::vector<uint32_t> pairs = r.Elements(buckets[b]);
    ASSERT_EQ(pairs.size() % 2, 0u);
    for (size_t i = 0; i < pairs.size(); i += 2) {
      std::string key = r.Text(pairs[i]);
      uint32_t h = 0;
      for (char ch : key) h = 31 * h + uint8_t(ch);
      EXPECT_EQ(h & (kPropertyBuckets - 1), b) << key;
      found.emplace_back(key, r.Text(pairs[i + 1]));
    }
  }
  std::sort(found.begin(), found.end());
  std::vector<std::pair<std::string, std::string>> want = kTestProperties;
  std::sort(want.begin(), want.end());
  EXPECT_EQ(found, want);
}

// The components' tables: "name value" lines; a line without a value, or a name two tables give,
// is refused with its place.
TEST(ImageBuilder, PropertyTablesAreReadAndCheckedLineByLine) {
  auto write = [](const std::string& name, const std::string& text) {
    std::string path = testing::TempDir() + "/" + name;
    std::ofstream(path) << text;
    return path;
  };
  std::vector<std::pair<std::string, std::string>> props;
  loader::Status ok = ReadImageProperties(write("a.def", "# comment\n\n  a.b   x y \r\nc.d 1\n"), &props);
  ASSERT_TRUE(ok.ok()) << ok.message();
  EXPECT_EQ(props, (std::vector<std::pair<std::string, std::string>>{{"a.b", "x y "}, {"c.d", "1"}}));
  std::string twice = write("b.def", "e.f 2\nc.d 3\n");
  loader::Status again = ReadImageProperties(twice, &props);
  EXPECT_EQ(again.message(), twice + ":2: property c.d given twice");
  std::string bare = write("c.def", "lonely\n");
  EXPECT_EQ(ReadImageProperties(bare, &props).message(), bare + ":1: a property needs a name and a value");
  EXPECT_FALSE(ReadImageProperties(testing::TempDir() + "/missing.def", &props).ok());
}

// Every image object: image status bits, a non-zero identity hash, its own lock slot.
TEST(ImageBuilder, ObjectHeadersStringsAndLockSlots) {
  Reader r{Image()};
  std::set<uint32_t> objects;
  uint32_t string_table = r.Param(kParamStringTable);
  objects.insert(string_table);
  objects.insert(r.Param(kParamClassTable));
  uint32_t properties = r.Param(kParamPropertyTable);
  objects.insert(properties);
  for (uint32_t bucket : r.Elements(properties)) {
    if (bucket != 0) objects.insert(bucket);
  }
  for (uint32_t c : r.Classes()) {
    objects.insert(c);
    objects.insert(r.W(c + offsetof(ClassObject, name)));
    if (uint32_t i = r.W(c + offsetof(ClassObject, interfaces))) objects.insert(i);
    if (r.W(c + offsetof(ClassObject, flags)) & kClassArray) objects.insert(r.W(c + offsetof(ClassObject, super_class)));
  }
  // Strings of the constant table: each in its bucket, each pointing into the image.
  std::set<std::string> texts;
  std::vector<uint32_t> buckets = r.Elements(string_table);
  ASSERT_EQ(buckets.size(), kStringTableLength);
  for (uint32_t b = 0; b < buckets.size(); ++b) {
    for (uint32_t s = buckets[b]; s != 0; s = r.W(s + offsetof(StringObject, next_interned))) {
      objects.insert(s);
      std::string text = r.Text(s);
      EXPECT_TRUE(texts.insert(text).second) << text;
      uint32_t h = 0;
      for (char ch : text) h = 31 * h + uint8_t(ch);
      EXPECT_EQ(h & (kStringTableLength - 1), b) << text;
      EXPECT_EQ(r.W(s + offsetof(StringObject, value)), 0u);
      EXPECT_EQ(r.W(s + 28) & 0xFFFF, 0x0101u);  // interned, image mark
      EXPECT_LT(r.W(s + offsetof(StringObject, offset)), kImageBase + Image().bytes.size());
    }
  }
  EXPECT_TRUE(texts.count("java.lang.Object"));
  EXPECT_TRUE(texts.count("image test"));  // an ldc literal of compiled code
  EXPECT_TRUE(texts.count("microedition.encoding"));
  std::set<uint32_t> slots;
  uint32_t count = r.Param(kParamRomLockCount);
  uint32_t class_tr = r.W(r.Class("java.lang.Class") + offsetof(ClassObject, type_record));
  for (uint32_t o : objects) {
    EXPECT_NE(r.W(o), 0u);
    uint32_t status = r.W(o + 4), lock = r.W(o + 8);
    EXPECT_EQ(status & 0xFF, kStatusImageBits) << std::hex << o;
    EXPECT_NE(status >> 8, 0u);
    ASSERT_EQ(lock & 1, 1u);
    EXPECT_NE(lock >> 1, 0u);
    EXPECT_LT(lock >> 1, count);
    EXPECT_TRUE(slots.insert(lock >> 1).second) << std::hex << o;
  }
  EXPECT_EQ(r.W(r.Classes()[0]), class_tr);
  // The property table finds its values by the key's hash.
  uint32_t bucket = 0;
  std::string key = "microedition.encoding";
  uint32_t h = 0;
  for (char ch : key) h = 31 * h + uint8_t(ch);
  bucket = r.Elements(properties)[h & 15];
  std::vector<uint32_t> pairs = r.Elements(bucket);
  bool found = false;
  for (size_t i = 0; i + 1 < pairs.size(); i += 2) found |= r.Text(pairs[i]) == key && r.Text(pairs[i + 1]) == "ISO-8859-1";
  EXPECT_TRUE(found);
}

TEST(ImageBuilder, StaticInitialisersRunAfterWhatTheyNeed) {
  Reader r{Image()};
  std::vector<uint32_t> order;
  for (uint32_t a = r.Param(kParamClassTable) + 16 + 4 * uint32_t(r.Classes().size()); r.W(a) != 0; a += 4) {
    order.push_back(r.W(a));
  }
  auto position = [&](const std::string& name) {
    uint32_t init = r.W(r.Class(name) + offsetof(ClassObject, static_init));
    auto it = std::find(order.begin(), order.end(), init);
    return init == 0 || it == order.end() ? -1 : int(it - order.begin());
  };
  // The order as planned, by class name.
  const std::vector<std::string>& names = Image().initialiser_order;
  auto planned = [&](const std::string& name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
  ASSERT_LT(planned("imagetest.InitA"), ptrdiff_t(names.size()));
  EXPECT_LT(planned("imagetest.InitB"), planned("imagetest.InitA"));
  EXPECT_LT(planned("imagetest.InitD"), planned("imagetest.InitC"));  // through a callee
  EXPECT_LT(planned("java.lang.System"), planned("java.lang.String"));  // String's uses System's
  EXPECT_EQ(planned("imagetest.Shape"), ptrdiff_t(names.size()));  // nothing to initialise
  // The table itself: the same order, by code.
  ASSERT_GE(position("imagetest.InitB"), 0);
  EXPECT_LT(position("imagetest.InitB"), position("imagetest.InitA"));
  // Every listed class's superclass initialiser (when it has one) comes first.
  for (uint32_t c : r.Classes()) {
    int mine = position(r.Name(c));
    if (mine < 0 || r.W(c + offsetof(ClassObject, super_class)) == 0) continue;
    int super = position(r.Name(r.W(c + offsetof(ClassObject, super_class))));
    EXPECT_LT(super, mine) << r.Name(c);
  }
  EXPECT_EQ(r.W(r.Class("imagetest.Shape") + offsetof(ClassObject, static_init)), 0u);
}

// The identity word follows the classes: the same set gives the same image, a changed set
// another identity.
TEST(ImageBuilder, IdentityFollowsTheClasses) {
  BuiltImage again, changed;
  ASSERT_TRUE(Build(TestClasses(), "imagetest.Main", &again).ok());
  EXPECT_EQ(again.identity, Image().identity);
  EXPECT_EQ(again.bytes, Image().bytes);
  std::vector<loader::ClassBytes> classes = TestClasses();
  classes.erase(std::remove_if(classes.begin(), classes.end(), [](const loader::ClassBytes& c) { return c.name == "imagetest.InitA"; }),
                classes.end());
  loader::Status status = Build(classes, "", &changed);
  ASSERT_TRUE(status.ok()) << status.message();
  EXPECT_NE(changed.identity, Image().identity);
  EXPECT_EQ(changed.Word(kImageBase + kParamsOffset + kParamEntryAddress), 0u);
}

// Every method of the library and the fixtures compiles (multianewarray included, through its
// link-table routine), so the image has no warnings and --strict, which refuses any, builds it.
TEST(ImageBuilder, EveryMethodCompilesAndStrictBuildsTheImage) {
  EXPECT_TRUE(Image().warnings.empty()) << Image().warnings.front();
  BuilderOptions options;
  options.classes = TestClasses();
  options.natives = TestNatives();
  options.strict = true;
  BuiltImage out;
  loader::Status status = BuildImage(options, &out);
  EXPECT_TRUE(status.ok()) << status.message();
}

// A method that cannot be compiled (it reads a field its class no longer has: code compiled
// against an older class) is a warning that names it, and --strict refuses the image for it.
TEST(ImageBuilder, StrictRefusesAMethodBoundToItsErrorEntry) {
  std::vector<loader::ClassBytes> classes = TestClasses(), newer;
  ASSERT_TRUE(ReadClassDirectory(IMAGE_STALE_DIR, &classes).ok());
  ASSERT_TRUE(ReadClassDirectory(IMAGE_STALE_NEWER_DIR, &newer).ok());
  ASSERT_EQ(newer.size(), 1u);
  for (loader::ClassBytes& c : classes) {
    if (c.name == newer[0].name) c.bytes = newer[0].bytes;
  }
  const std::string warning = "method not compiled, bound to its error entry: stale.Reader.read()I: "
                              "field not found: stale.Other.value";
  for (bool strict : {false, true}) {
    BuilderOptions options;
    options.classes = classes;
    options.natives = TestNatives();
    options.strict = strict;
    BuiltImage out;
    loader::Status status = BuildImage(options, &out);
    if (strict) {
      EXPECT_FALSE(status.ok());
      EXPECT_NE(status.message().find(warning), std::string::npos) << status.message();
      EXPECT_NE(status.message().find("(--strict)"), std::string::npos) << status.message();
    } else {
      ASSERT_TRUE(status.ok()) << status.message();
      ASSERT_EQ(out.warnings.size(), 1u);
      EXPECT_NE(out.warnings[0].find(warning), std::string::npos) << out.warnings[0];
    }
  }
}

TEST(ImageBuilder, BadInputIsRefusedWithItsReason) {
  std::vector<loader::ClassBytes> all = TestClasses();
  auto without = [&](const std::string& name) {
    std::vector<loader::ClassBytes> v = all;
    v.erase(std::remove_if(v.begin(), v.end(), [&](const loader::ClassBytes& c) { return c.name == name; }), v.end());
    return v;
  };
  std::vector<loader::ClassBytes> truncated = all;
  for (auto& c : truncated) {
    if (c.name == "imagetest.Square") c.bytes.resize(c.bytes.size() / 2);
  }
  struct Case {
    std::vector<loader::ClassBytes> classes;
    std::string entry, message;
  } cases[] = {
      {without("java.lang.Object"), "", "class not found: java.lang.Object"},
      {without("imagetest.Shape"), "", "imagetest.Shape"},
      {all, "imagetest.Nowhere", "entry class not found: imagetest.Nowhere"},
      {all, "imagetest.Square", "entry class has no public static void main"},
      {truncated, "", "imagetest.Square"},
  };
  for (const Case& c : cases) {
    BuiltImage out;
    loader::Status status = Build(c.classes, c.entry, &out);
    EXPECT_FALSE(status.ok()) << c.message;
    EXPECT_NE(status.message().find(c.message), std::string::npos) << status.message();
  }
}

// Every native is bound by its row: the kind picks the stub's trampoline (and for more than eight
// argument words the entry that copies them), a direct row the routine's link-table entry; a
// native without a row, or with a row that disagrees on static, fails the build.
TEST(ImageBuilder, NativesAreBoundByTheirRows) {
  const std::string probe = "Java_imagetest_Main_probe__IJLjava_lang_String_2";
  auto build = [&](std::function<void(std::vector<NativeBinding>*)> change, BuiltImage* out) {
    BuilderOptions options;
    options.classes = TestClasses();
    options.natives = TestNatives();
    change(&options.natives);
    return BuildImage(options, out);
  };
  auto probe_row = [&](std::vector<NativeBinding>* rows) -> NativeBinding& {
    for (NativeBinding& b : *rows) {
      if (b.symbol == probe) return b;
    }
    ADD_FAILURE() << "no probe row";
    return rows->front();
  };
  BuiltImage pending;
  ASSERT_TRUE(build([&](auto* rows) { probe_row(rows).kind = NativeKind::kPending; }, &pending).ok());
  Reader r{pending};
  uint32_t stub = r.W(r.Method(r.Class("imagetest.Main"), "probe") + offsetof(MethodEntry, code));
  EXPECT_EQ(pending.relocations.at(stub + 8), probe);
  EXPECT_EQ(pending.relocations.at(stub + 12), "VmRuntime_callNativePending_0");
  // initializeClass is direct: its code is the link-table entry of its routine.
  uint32_t init = r.Method(r.Class("com.mivo.vm.VmRuntime"), "initializeClass");
  uint32_t entry = kImageBase + kFirstCodeOffset + kLinkEntrySize * uint32_t(LinkTableIndex("VmRuntime_initializeClass"));
  EXPECT_EQ(r.W(init + offsetof(MethodEntry, code)), entry);

  BuiltImage refused;
  loader::Status missing = build([&](auto* rows) { rows->erase(rows->begin() + (&probe_row(rows) - rows->data())); },
                                 &refused);
  EXPECT_NE(missing.message().find("native method imagetest/Main.probe(IJLjava/lang/String;)I has no row"),
            std::string::npos) << missing.message();
  loader::Status instance = build([&](auto* rows) { probe_row(rows).is_static = false; }, &refused);
  EXPECT_NE(instance.message().find("imagetest/Main.probe(IJLjava/lang/String;)I is static"), std::string::npos)
      << instance.message();
}

// The assembly text gives back the image: every word, zero runs and relocations in place, and
// each arithmetic call the linker aims at its routine is a call of the routine the image's own
// word reaches through the link table.
TEST(ImageBuilder, AssemblyHoldsTheImageWordForWord) {
  std::ostringstream text;
  WriteAssembly(Image(), {}, text);
  std::istringstream in(text.str());
  std::string line;
  std::vector<uint32_t> words;
  std::map<uint32_t, std::string> symbols, calls;
  std::set<std::string> weak;
  bool started = false, ended = false;
  uint32_t static_bytes = 0;
  while (std::getline(in, line)) {
    if (line == "mivo_image_start:") started = true;
    if (line == "mivo_image_end:") ended = true;
    if (line.rfind("\t.weak ", 0) == 0) weak.insert(line.substr(7));
    if (!started) continue;
    if (line.rfind("\t.space ", 0) == 0) {
      uint32_t n = uint32_t(std::stoul(line.substr(8)));
      if (ended) static_bytes += n;
      else words.insert(words.end(), n / 4, 0);
    } else if (line.rfind("\tbl ", 0) == 0) {
      const uint32_t at = kImageBase + 4 * uint32_t(words.size());
      calls[at] = line.substr(4);
      words.push_back(Image().Word(at));
    } else if (line.rfind("\t.word ", 0) == 0) {
      std::istringstream items(line.substr(7));
      std::string item;
      while (std::getline(items, item, ',')) {
        if (item.rfind("0x", 0) == 0) {
          words.push_back(uint32_t(std::stoul(item, nullptr, 16)));
        } else {
          symbols[kImageBase + 4 * uint32_t(words.size())] = item;
          words.push_back(0);
        }
      }
    }
  }
  ASSERT_EQ(words.size() * 4, Image().bytes.size());
  for (size_t k = 0; k < words.size(); ++k) ASSERT_EQ(words[k], Image().Word(kImageBase + 4 * uint32_t(k))) << k;
  EXPECT_EQ(symbols, Image().relocations);
  EXPECT_EQ(calls, Image().direct_calls);
  EXPECT_TRUE(calls.count(kImageBase + kFirstCodeOffset) == 0 && !calls.empty());
  std::set<std::string> routines;
  for (const auto& [at, routine] : calls) {
    const uint32_t word = Image().Word(at);
    ASSERT_EQ(word >> 24, 0xEBu) << std::hex << at;  // BL, always
    const uint32_t entry = at + 8 + (uint32_t(int32_t(word << 8) >> 6));
    EXPECT_EQ(Image().Word(entry), kLdrPcMinus4) << std::hex << at;
    EXPECT_EQ(Image().relocations.at(entry + 4), routine) << std::hex << at;
    routines.insert(routine);
  }
  EXPECT_TRUE(routines.count("LongMath_div") && routines.count("SoftFloat_dmul")) << routines.size();
  EXPECT_EQ(symbols.at(kImageBase + kFirstCodeOffset + 4), "VmRuntime_throwNullPointer");
  EXPECT_EQ(Image().Word(kImageBase + kFirstCodeOffset), kLdrPcMinus4);
  // Natives are strong: one nobody defines fails the link.
  EXPECT_FALSE(weak.count("Java_imagetest_Main_probe__IJLjava_lang_String_2"));
  EXPECT_FALSE(weak.count("VmRuntime_callNative_0"));
  EXPECT_EQ(kImageBase + Image().bytes.size() + static_bytes, Image().static_end);
  EXPECT_NE(text.str().find(".section .mivo_image,\"awx\",%progbits"), std::string::npos);
}

// The image's one reference-map table reaches 4 MB of code (20-bit word offsets): a call site
// beyond stops the build with a message that says so (it was an empty one).
TEST(ImageBuilder, CodePastTheMapTablesReachStopsWithItsReason) {
  ImagePlan plan;
  plan.code_start = 0x01000400;
  plan.code_limit = plan.data_start = 0x02000000;
  plan.data_limit = plan.static_start = plan.static_bytes_start = 0x03000000;
  RuntimeImageWriter writer(plan);
  const uint32_t first = plan.code_start + 8;  // the table's offsets count from its first site
  ASSERT_TRUE(writer.RecordCallSiteMap(first, 1).ok());
  ASSERT_TRUE(writer.RecordCallSiteMap(first + 4 * 0xFFFFF, 1).ok());
  compiler::Status past = writer.RecordCallSiteMap(first + 4 * 0x100000, 1);
  EXPECT_EQ(past.fault(), compiler::Fault::kFatal);
  EXPECT_NE(past.message().find("reference-map table is full"), std::string::npos) << past.message();
}

}  // namespace
}  // namespace mivo::image
