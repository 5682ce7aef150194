// Every class of the parser's corpus defines and links, and every field and method it refers
// to resolves.
#include <gtest/gtest.h>

#include "loader/definer/tests/definer_fixture.h"
#include "loader/verifier/verifier.h"

namespace mivo::loader::testing {
namespace {

TEST(CorpusLinkTest, EveryCorpusClassDefinesLinksAndResolves) {
  DefinerEnv env;
  std::vector<ClassBytes> corpus = ClassesUnder(LOADER_CORPUS_DIR);
  ASSERT_GT(corpus.size(), 10u);
  for (const ClassBytes& c : corpus) env.Define(c.name, c.bytes);
  ASSERT_TRUE(env.definer.ProcessAll().ok());
  EXPECT_TRUE(env.console.empty()) << env.console[0];
  for (const ClassBytes& c : corpus) {
    RuntimeClass* cls = env.Class(c.name);
    ASSERT_NE(cls, nullptr) << c.name;
    EXPECT_GE(cls->load_state(), 0) << c.name;
    EXPECT_TRUE(cls->flags & kClassLinked) << c.name;
    bool instantiable = (cls->flags & (kClassInstantiable | kClassAbstract | kClassInterface)) == kClassInstantiable;
    EXPECT_EQ(cls->type_record != 0, instantiable) << c.name;
  }
  for (const auto& [key, m] : env.translator.methods) EXPECT_FALSE(m.substitute()) << key << ": " << m.error.message();
  for (const auto& [key, status] : env.translator.fields) EXPECT_TRUE(status.ok()) << key << ": " << status.message();
  EXPECT_GT(env.translator.methods.size(), 20u);
}

// The verifier plugged into the definer: the corpus and the fixtures verify against the real
// class hierarchy, with the API stubs as the image.
TEST(CorpusLinkTest, CorpusAndFixturesVerifyThroughTheDefiner) {
  DefinerEnv env;
  uint16_t init = 0;
  ASSERT_TRUE(env.symbols.method_names.Intern("<init>", true, &init).ok());
  Verifier verifier(&env.definer.codec(), init);
  env.definer.set_verifier(&verifier);
  std::vector<ClassBytes> classes = ClassesUnder(LOADER_CORPUS_DIR);
  for (ClassBytes& c : ClassesUnder(DEFINER_FIXTURE_DIR)) {
    // java.* stand-ins and the library's cleanup interface belong to the image.
    if (c.name.rfind("java.", 0) != 0 && c.name.rfind("com.mivo.", 0) != 0) classes.push_back(std::move(c));
  }
  for (const ClassBytes& c : classes) env.Define(c.name, c.bytes);
  ASSERT_TRUE(env.definer.ProcessAll().ok());
  EXPECT_TRUE(env.console.empty()) << env.console[0];
  for (const ClassBytes& c : classes) {
    RuntimeClass* cls = env.Class(c.name);
    EXPECT_TRUE(cls->flags & kClassVerified) << c.name;
    EXPECT_GE(cls->load_state(), 0) << c.name << ": " << int(cls->error.kind()) << " " << cls->error.message();
  }
}

}  // namespace
}  // namespace mivo::loader::testing
