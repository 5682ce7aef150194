// A suite compiled in memory the way a VM life does it: the driver over the definer, the code
// buffer and the object model of the definer's records, a fake heap and run-time. The suite's
// classes come out activated under the indices they were compiled with, and a suite compiled
// again gives back the code of the first compilation.
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "compiler/suite/definer_object_model.h"
#include "compiler/suite/device_writers.h"
#include "compiler/unitwriter/tests/unit_fakes.h"
#include "loader/definer/tests/definer_fixture.h"

namespace mivo::compiler::suite {
namespace {

using unit::testing::FakeDevice;

// Gives every method with code a real piece of code ("bx lr") in the pass's writer.
class ReturningTranslator : public loader::ClassTranslator {
 public:
  explicit ReturningTranslator(ImageWriter* writer) : writer_(writer) {}
  loader::Status TranslateClass(loader::ClassDefiner&, loader::RuntimeClass* cls) override {
    for (size_t k = 0; k < cls->method_count(); ++k) {
      if (!cls->body->methods[k].has_code) continue;
      uint32_t at = 0;
      if (!writer_->ReserveCode(kKeepOwner, 4, -1, &at).ok()) return loader::Status::CompilerOutOfMemory("");
      writer_->WriteWord(at, 0xE12FFF1E);
      if (!writer_->EndPiece(kKeepOwner, at + 4).ok()) return loader::Status::Error("piece");
      cls->method_code[k] = at;
    }
    if (!writer_->FinishMaps().ok()) return loader::Status::Error("maps");
    return loader::Status::Ok();
  }

 private:
  ImageWriter* writer_;
};

struct Vm {
  loader::testing::DefinerEnv env;
  FakeDevice device;
  CodeCacheTable cache{&device};
  unit::LoadingContexts contexts{&device};
  uint32_t next_string = 0x7A000000;
  DefinerObjectModel model{&env.definer, unit::testing::kImageFacts, [this](std::u16string_view) {
                             return next_string += 64;
                           }};
  DeviceContext writers_context{&cache, &model, &device, &contexts, {1, 2, unit::testing::kImageFacts.static_area}};
  DeviceWriters writers{writers_context, &env.definer,
                        [](ImageWriter* w) { return std::make_unique<ReturningTranslator>(w); }};
  CompileDriver driver{&env.definer, &writers, [this](const std::string& line) { env.console.push_back(line); }};
  Vm() { env.definer.set_string_constants(&model); }
};

TEST(InMemorySuite, ClassesRunUnderTheirIndicesAndASecondCompilationReleasesTheFirst) {
  Vm vm;
  std::vector<std::vector<std::pair<uint32_t, uint32_t>>> owners;
  for (int pass = 0; pass < 2; ++pass) {
    FolderSource suite(SUITE_APP_DIR);
    DriverStatus s = vm.driver.CompileInMemory(&suite, nullptr);
    ASSERT_TRUE(s.ok()) << s.error().message();
    ASSERT_NE(vm.contexts.owner(), nullptr);
    owners.push_back(vm.contexts.owner()->Blocks());
    EXPECT_EQ(vm.cache.in_use(), owners.back().size()) << "pass " << pass;
    for (const char* name : {"app.Helper", "app.Main"}) {
      loader::RuntimeClass* cls = vm.env.Class(name);
      ASSERT_NE(cls, nullptr);
      uint32_t object = vm.device.ForIndex(cls->index);
      ASSERT_NE(object, 0u) << name;
      EXPECT_EQ(vm.device.Text(vm.device.Word(object + offsetof(ClassObject, name))),
                loader::zip::DecodeUtf8(name));
    }
  }
  EXPECT_TRUE(vm.env.console.empty());
  vm.contexts.ReleaseAtExit();
  EXPECT_EQ(vm.cache.in_use(), 0u);
}

// The model indexes classes by address at its first miss; classes the definer places later and
// the classes of a pass after a reset must still be found, and a stale address must not be.
TEST(DefinerObjectModelIndex, FollowsClassesPlacedAfterTheIndexAndAcrossAReset) {
  loader::testing::DefinerEnv env;
  DefinerObjectModel model{&env.definer, unit::testing::kImageFacts, [](std::u16string_view) { return 0x7A000040u; }};
  EXPECT_EQ(model.KindOf(0x7F000000u), unit::ObjectKind::kOther);  // builds the index
  env.Batch({"app.Helper"});
  loader::RuntimeClass* helper = env.Class("app.Helper");
  ASSERT_NE(helper, nullptr);
  ASSERT_NE(helper->address, 0u);
  const uint32_t old_address = helper->address;
  EXPECT_EQ(model.KindOf(old_address), unit::ObjectKind::kClass);
  unit::ClassFacts facts;
  ASSERT_TRUE(model.DescribeClass(old_address, &facts).ok());
  EXPECT_EQ(facts.class_index, int16_t(helper->index));
  EXPECT_EQ(facts.name, 0x7A000040u);

  env.definer.ResetAll();
  env.Batch({"app.Main"});
  loader::RuntimeClass* main_class = env.Class("app.Main");
  ASSERT_NE(main_class, nullptr);
  EXPECT_EQ(model.KindOf(main_class->address), unit::ObjectKind::kClass);
  ASSERT_TRUE(model.DescribeClass(main_class->address, &facts).ok());
  EXPECT_EQ(facts.class_index, int16_t(main_class->index));
  if (main_class->address != old_address) {
    EXPECT_EQ(model.KindOf(old_address), unit::ObjectKind::kOther);  // app.Helper is gone
  }
}

// One String per text, also for texts whose hashes are equal ("Aa" and "BB"); a String the
// model finds is described as the image's.
TEST(DefinerObjectModelStrings, OneStringPerTextEvenWhenHashesCollide) {
  loader::testing::DefinerEnv env;
  uint32_t next = 0x7A000000;
  DefinerObjectModel model{&env.definer, unit::testing::kImageFacts, [&next](std::u16string_view) { return next += 64; }};
  model.set_known_strings([](std::u16string_view text) { return text == u"known" ? 0x00300000u : 0u; });
  uint32_t aa = 0, bb = 0, again = 0, known = 0;
  ASSERT_TRUE(model.StringConstant(u"Aa", &aa).ok());
  ASSERT_TRUE(model.StringConstant(u"BB", &bb).ok());
  ASSERT_TRUE(model.StringConstant(u"known", &known).ok());
  ASSERT_TRUE(model.StringConstant(u"Aa", &again).ok());
  EXPECT_NE(aa, bb);
  EXPECT_EQ(again, aa);
  EXPECT_EQ(known, 0x00300000u);
  const std::tuple<uint32_t, std::u16string_view, bool> expected[] = {
      {aa, u"Aa", false}, {bb, u"BB", false}, {known, u"known", true}};
  for (const auto& [address, text, image] : expected) {
    EXPECT_EQ(model.KindOf(address), unit::ObjectKind::kString);
    unit::StringFacts facts;
    ASSERT_TRUE(model.DescribeString(address, &facts).ok());
    EXPECT_TRUE(facts.chars == text);
    EXPECT_EQ(facts.image, image);
  }
  EXPECT_EQ(model.KindOf(next + 64), unit::ObjectKind::kOther);
}

// --stored: compiled into a file in one VM life, loaded in a fresh one.
TEST(StoredSuite, ASuiteCompiledToAFileLoadsInAFreshLifeUnderItsClassIndices) {
  std::string path = ::testing::TempDir() + "/in_memory_suite_test.obj";
  std::map<std::string, loader::ClassId> indices;
  {
    Vm compiling;
    FolderSource suite(SUITE_APP_DIR);
    DriverStatus s = compiling.driver.CompileToFile(&suite, path, nullptr);
    ASSERT_TRUE(s.ok()) << s.compilation() << " " << int(s.error().kind()) << " " << s.error().message();
    EXPECT_EQ(compiling.contexts.owner(), nullptr);  // nothing ran in the compiling life
    EXPECT_EQ(compiling.cache.in_use(), 0u);
    // The pass reset the definer; a fresh definition gives the same indices in the same order.
    FolderSource again(SUITE_APP_DIR);
    ASSERT_TRUE(compiling.driver.CompileInMemory(&again, nullptr).ok());
    for (const char* name : {"app.Helper", "app.Main"}) indices[name] = compiling.env.Class(name)->index;
  }
  Vm running;
  DriverStatus loaded = LoadStoredImage(running.writers_context, path);
  ASSERT_TRUE(loaded.ok()) << loaded.compilation() << " " << int(loaded.code()) << " " << loaded.error().message();
  for (const auto& [name, index] : indices) {
    uint32_t object = running.device.ForIndex(index);
    ASSERT_NE(object, 0u) << name;
    EXPECT_EQ(running.device.Text(running.device.Word(object + offsetof(ClassObject, name))),
              loader::zip::DecodeUtf8(name));
  }
  Vm other;
  other.writers_context.image.identity ^= 1;
  DriverStatus s = LoadStoredImage(other.writers_context, path);
  ASSERT_TRUE(s.compilation());
  EXPECT_EQ(s.code(), CompilationCode::kOtherImage);
}

}  // namespace
}  // namespace mivo::compiler::suite
