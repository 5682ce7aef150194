// The image classes through the host that builds the image: where every class object goes
// (the set's classes, the primitive classes, array classes made on the way) and the String
// objects of String constants.
#include <gtest/gtest.h>

#include <set>

#include "loader/definer/tests/definer_fixture.h"

namespace mivo::loader::testing {
namespace {

class RecordingHost : public ImageClassHost {
 public:
  uint32_t PlaceClass(const RuntimeClass& cls) override {
    if (cls.name == refused) return 0;
    uint32_t address = next_;
    next_ += (ImageClassObjectSize(cls) + 7) & ~7u;
    placed[cls.index] = {address, ImageClassObjectSize(cls)};
    ++calls;
    return address;
  }
  Status StringConstant(std::u16string_view text, uint32_t* address) override {
    strings.emplace_back(text);
    *address = 0x00700000 + 0x40 * uint32_t(strings.size());
    return Status::Ok();
  }

  std::string refused;
  std::map<ClassId, std::pair<uint32_t, uint32_t>> placed;  // address, size
  int calls = 0;
  std::vector<std::u16string> strings;

 private:
  uint32_t next_ = 0x00800000;
};

struct ImageEnv {
  SymbolTables symbols{SymbolTable(kMethodNameShape, {}), SymbolTable(kFieldNameShape, {}),
                       SymbolTable(kSignatureShape, {})};
  TestWriter writer;
  ClassDefiner definer{{&symbols, &writer, {kThrowNoClassDef, kThrowError}, nullptr}};
  RecordingHost host;
  RecordingTranslator translator;

  Status Define() {
    std::vector<ClassBytes> set = StubImage();
    set.push_back({"img.Host", ReadBytes(Fixture(DEFINER_FIXTURE_DIR, "img.Host"))});
    return definer.DefineImageClasses(set, &host);
  }
  RuntimeClass* Class(const std::string& name) { return definer.classes().Lookup(name, true); }
  const FieldInfo& Field(const char* cls, const char* name) {
    RuntimeClass* c = Class(cls);
    for (const FieldInfo& f : c->body->fields) {
      if (definer.linker().FieldName(f.name) == name) return f;
    }
    static FieldInfo none;
    ADD_FAILURE() << "no field " << name;
    return none;
  }
};

TEST(ImageClasses, TheHostPlacesEveryClassOnceAndGivesStringConstantsTheirObjects) {
  ImageEnv env;
  Status status = env.Define();
  ASSERT_TRUE(status.ok()) << status.message();
  ClassTable& classes = env.definer.classes();
  std::vector<const RuntimeClass*> all;
  for (int32_t code = kTypeBoolean; code <= kTypeLong; ++code) all.push_back(classes.Primitive(code));
  for (size_t k = 0; k < classes.image_count(); ++k) all.push_back(classes.image_at(k));
  EXPECT_EQ(env.host.calls, int(all.size()));
  for (const RuntimeClass* cls : all) {
    auto at = env.host.placed.find(cls->index);
    ASSERT_NE(at, env.host.placed.end()) << cls->name;
    EXPECT_EQ(cls->address, at->second.first) << cls->name;
    EXPECT_EQ(at->second.second, 60 + 16 * (cls->method_count() + cls->field_count())) << cls->name;
  }
  RuntimeClass* host = env.Class("img.Host");
  EXPECT_EQ(ImageClassObjectSize(*host), 60u + 16 * (3 + 2));  // <init>, stub, rows; two fields
  EXPECT_EQ(host->method_code, std::vector<uint32_t>(3, 0)) << "native stubs are the caller's";
  int arrays = 0;  // made by the parser for field and signature types
  for (const RuntimeClass* cls : all) {
    if (!cls->is_array()) continue;
    ++arrays;
    EXPECT_EQ(cls->flags & ~kClassPublic, kImageArrayClassFlags | kClassVisible) << cls->name;
  }
  EXPECT_GT(arrays, 0);

  // A String constant holds its object; other constants are untouched.
  uint32_t greeting = env.Field("img.Host", "GREETING").value;
  ASSERT_GE(greeting, 0x00700040u);
  EXPECT_EQ(env.host.strings.at((greeting - 0x00700000) / 0x40 - 1), u"h\u00e9llo");
  EXPECT_EQ(env.Field("img.Host", "COUNT").value, 3u);
}

TEST(ImageClasses, ArrayClassesMadeWhileTranslatingJoinTheImageAndGetTypeRecords) {
  ImageEnv env;
  ASSERT_TRUE(env.Define().ok());
  RuntimeClass* made = nullptr;
  size_t count_before = env.definer.classes().image_count();
  env.translator.on_translate = [&](ClassDefiner& definer, RuntimeClass* cls) {
    if (cls->name != "img.Host") return;
    Status status = definer.linker().FindClass("[[[Limg.Host;", false, true, &made);
    EXPECT_TRUE(status.ok()) << status.message();
  };
  env.definer.set_translator(&env.translator);
  Status status = env.definer.ProcessImageClasses();
  ASSERT_TRUE(status.ok()) << status.message();
  ASSERT_NE(made, nullptr);
  EXPECT_GE(made->index, kFirstTableClassIndex + int32_t(count_before));
  EXPECT_EQ(env.definer.classes().Get(made->index), made);
  EXPECT_EQ(made->flags, kImageArrayClassFlags | kClassVisible | kClassPublic);
  EXPECT_EQ(made->address, env.host.placed.at(made->index).first);
  EXPECT_NE(made->type_record, 0u);
  EXPECT_NE(env.Class("img.Host")->type_record, 0u);
  EXPECT_EQ(env.Class("java.lang.Runnable")->type_record, 0u);  // an interface has none

  // Once the image pass is over, new array classes are made at run time again.
  RuntimeClass* later = nullptr;
  ASSERT_TRUE(env.definer.linker().FindClass("[[[[Limg.Host;", false, true, &later).ok());
  EXPECT_LT(later->index, 0);
}

// An array class named while the set parses may come before its element class is parsed; its
// public bit must still be the element's, or code outside the element's package cannot name it.
// The set is ordered so that String comes last, after classes that name String[].
TEST(ImageClasses, ArrayClassesArePublicExactlyWhenTheirElementIs) {
  ImageEnv env;
  std::vector<ClassBytes> set = StubImage();
  std::stable_partition(set.begin(), set.end(), [](const ClassBytes& c) { return c.name != "java.lang.String"; });
  ASSERT_TRUE(env.definer.DefineImageClasses(set, &env.host).ok());
  ClassTable& classes = env.definer.classes();
  const RuntimeClass* strings = classes.Lookup("[Ljava.lang.String;", true);
  ASSERT_NE(strings, nullptr);
  EXPECT_NE(strings->flags & kClassPublic, 0u);
  for (size_t k = 0; k < classes.image_count(); ++k) {
    const RuntimeClass* a = classes.image_at(k);
    if (!a->is_array()) continue;
    const RuntimeClass* e = classes.Get(a->component);
    ASSERT_NE(e, nullptr) << a->name;
    EXPECT_EQ(a->flags & kClassPublic, e->flags & kClassPublic) << a->name;
  }
}

TEST(ImageClasses, AClassTheHostCannotPlaceStopsTheSet) {
  ImageEnv env;
  env.host.refused = "img.Host";
  Status status = env.Define();
  EXPECT_EQ(status.message(), "no place for the class object of img.Host");
}

}  // namespace
}  // namespace mivo::loader::testing
