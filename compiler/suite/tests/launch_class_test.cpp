// The launcher's bridge class: defined, verified and linked by the definer like any suite class
// (the API stubs stand in for the image), and the names it refuses.
#include "compiler/suite/launch_class.h"

#include <gtest/gtest.h>

#include "loader/definer/tests/definer_fixture.h"

namespace mivo::compiler::suite {
namespace {

using loader::testing::DefinerEnv;
using loader::testing::ReadBytes;

std::vector<uint8_t> AppClass(const std::string& name) {
  return ReadBytes(std::string(SUITE_APP_DIR) + "/app/" + name + ".class");
}

// Defines the suite's two classes and the bridge for main_class, then prepares, verifies and
// links them all.
struct BridgeSuite {
  explicit BridgeSuite(const std::string& main_class) {
    env.Define("app.Main", AppClass("Main"));
    env.Define("app.Helper", AppClass("Helper"));
    std::optional<std::vector<uint8_t>> bytes = LaunchClassBytes(main_class);
    EXPECT_TRUE(bytes.has_value());
    bridge = *LaunchClassName(main_class);
    if (bytes) env.Define(bridge, *bytes);
    loader::Status status = env.definer.ProcessAll();
    EXPECT_TRUE(status.ok()) << status.message();
  }
  DefinerEnv env;
  std::string bridge;
};

TEST(LaunchClass, TheBridgeOfAMainClassVerifiesAndLinks) {
  BridgeSuite suite("app.Main");
  EXPECT_EQ(suite.bridge, "app.mivo$Launch");
  EXPECT_TRUE(suite.env.console.empty()) << suite.env.console.front();
  loader::RuntimeClass* bridge = suite.env.Class(suite.bridge);
  ASSERT_NE(bridge, nullptr);
  EXPECT_FALSE(bridge->failed());
  EXPECT_EQ(suite.env.definer.classes().Lookup("java.util.Vector", true)->index, bridge->super_class);
  // Its constructor and run() were translated, and every call resolved: Vector's methods in the
  // image, main in the suite.
  EXPECT_TRUE(suite.env.Method(suite.bridge, "<init>").cls != nullptr);
  EXPECT_TRUE(suite.env.Method(suite.bridge, "run").cls != nullptr);
  int calls = 0;
  for (const auto& [key, method] : suite.env.translator.methods) calls += key.rfind(suite.bridge + "#", 0) == 0;
  EXPECT_EQ(calls, 4);
}

// A main class without main(String[]): the bridge still links, and its call of main becomes
// a substitute that throws the linkage error when the launcher runs it.
TEST(LaunchClass, TheBridgeOfAClassWithoutMainThrowsWhenRun) {
  BridgeSuite suite("app.Helper");
  EXPECT_TRUE(suite.env.console.empty()) << suite.env.console.front();
  loader::RuntimeClass* bridge = suite.env.Class("app.mivo$Launch");
  ASSERT_FALSE(bridge->failed());
  // Of its four calls only main's fails.
  std::vector<std::string> failures;
  for (const auto& [key, method] : suite.env.translator.methods) {
    if (key.rfind(suite.bridge + "#", 0) == 0 && method.substitute()) failures.push_back(method.error.message());
  }
  EXPECT_EQ(failures, std::vector<std::string>{
                          "method not found: app.Helper.main([Ljava.lang.String;)V (used in app.mivo$Launch)"});
}

TEST(LaunchClass, Names) {
  struct Case {
    const char* main_class;
    const char* bridge;  // null: refused
  };
  const Case cases[] = {
      {"Main", "mivo$Launch"},
      {"p.q.Main", "p.q.mivo$Launch"},
      {"p.Outer$Inner", "p.mivo$Launch"},
      {"", nullptr},
      {"p/q/Main", nullptr},
      {"[Lp.Main;", nullptr},
      {".Main", nullptr},
      {"p.", nullptr},
      {"p..Main", nullptr},
      {"p.mivo$Launch", nullptr},
  };
  for (const Case& c : cases) {
    std::optional<std::string> name = LaunchClassName(c.main_class);
    EXPECT_EQ(name.value_or("(refused)"), c.bridge ? c.bridge : "(refused)") << c.main_class;
    EXPECT_EQ(LaunchClassBytes(c.main_class).has_value(), c.bridge != nullptr) << c.main_class;
  }
}

}  // namespace
}  // namespace mivo::compiler::suite
