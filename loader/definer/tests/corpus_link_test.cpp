// Every class of the parser's corpus defines and links, and every field and method it refers
// to resolves.
#include <gtest/gtest.h>

#include "loader/definer/tests/definer_fixture.h"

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

}  // namespace
}  // namespace mivo::loader::testing
