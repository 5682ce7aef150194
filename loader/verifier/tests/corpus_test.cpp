// Every class of the compiled corpus verifies, and the walk records which methods make calls.
#include <gtest/gtest.h>

#include <dirent.h>

#include "loader/verifier/tests/class_world.h"

namespace mivo::loader {
namespace {

std::vector<std::string> CorpusClassNames() {
  std::vector<std::string> out;
  std::string dir = std::string(LOADER_CORPUS_DIR) + "/corpus";
  DIR* d = opendir(dir.c_str());
  if (!d) return out;
  while (dirent* e = readdir(d)) {
    std::string file = e->d_name;
    if (file.size() > 6 && file.compare(file.size() - 6, 6, ".class") == 0) {
      out.push_back("corpus." + file.substr(0, file.size() - 6));
    }
  }
  closedir(d);
  return out;
}

TEST(VerifierCorpus, EveryClassVerifies) {
  testing::ClassWorld world({LOADER_CORPUS_DIR, API_STUBS_DIR});
  std::vector<std::string> names = CorpusClassNames();
  ASSERT_GE(names.size(), 20u);
  for (const std::string& name : names) {
    Status s = world.Verify(name);
    EXPECT_TRUE(s.ok()) << name << ": " << s.message();
  }
}

TEST(VerifierCorpus, MakesCallsFlag) {
  testing::ClassWorld world({LOADER_CORPUS_DIR, API_STUBS_DIR});
  ASSERT_TRUE(world.Verify("corpus.Init").ok());
  ParsedClass* init = world.Parsed("corpus.Init");
  ASSERT_NE(init, nullptr);
  uint16_t clinit = 0;
  ASSERT_TRUE(world.method_names.Intern("<clinit>", false, &clinit).ok());
  for (const MethodInfo& m : init->methods) {
    // Every constructor calls its superclass constructor; the initialiser calls Hashtable.put.
    EXPECT_TRUE(m.flags & kMethodMakesCalls) << m.name;
  }
}

}  // namespace
}  // namespace mivo::loader
