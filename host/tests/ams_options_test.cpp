#include "host/ams_options.h"

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace mivo::host {
namespace {

using Args = std::vector<std::string>;

TEST(ManagerOptions, ArgumentsNoOptionTakesAreNamed) {
  struct Case {
    Args args;
    Args unused;
  } cases[] = {
      {{"-nosuchoption"}, {"-nosuchoption"}},
      {{"-list", "stray", "-help"}, {"stray", "-help"}},
      {{"-run", "1", "stray"}, {"stray"}},
      {{"-run", "-list"}, {}},                  // -run's suite is optional
      {{"-install", "-list"}, {}},              // a value may look like an option
      {{"-install"}, {}},                       // a missing value is the manager's to report
      {{"-rename", "1", "New name", "x"}, {"x"}},
      {{"-rename", "1", "x"}, {}},              // too few values: the manager reads no further
      {{"-jar", "a.jar", "Main", "x"}, {}},     // a developer mode takes every argument
      {{"x", "-jar", "a.jar"}, {"x"}},          // -jar later is the archive of an install
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UnusedManagerArguments(c.args), c.unused) << ::testing::PrintToString(c.args);
  }
}

// The launcher's table and the manager's parser must know the same options, each taking as many
// values: an option added to one alone would be called unknown, or swallow the next argument.
TEST(ManagerOptions, TableMatchesTheManagersParser) {
  std::ifstream in(MIVO_AMS_MAIN_JAVA);
  ASSERT_TRUE(in) << MIVO_AMS_MAIN_JAVA;
  std::stringstream text;
  text << in.rdbuf();
  std::string source = text.str();
  size_t begin = source.find("public static void parseOptions");
  size_t end = source.find("private static boolean takesValue");
  ASSERT_NE(begin, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  std::string parser = source.substr(begin, end - begin);

  // Every string literal of the parser that starts with '-' and a letter is an option's name.
  std::set<std::string> in_java;
  for (size_t at = parser.find("\"-"); at != std::string::npos; at = parser.find("\"-", at + 1)) {
    size_t close = parser.find('"', at + 1);
    if (std::isalpha(static_cast<unsigned char>(parser[at + 2]))) in_java.insert(parser.substr(at + 1, close - at - 1));
    at = close;
  }
  Args known = KnownManagerOptions();
  EXPECT_EQ(std::set<std::string>(known.begin(), known.end()), in_java);

  size_t values_at = parser.find("VALUE_OPTIONS = {");
  ASSERT_NE(values_at, std::string::npos);
  std::string values = parser.substr(values_at, parser.find('}', values_at) - values_at);
  for (const std::string& name : in_java) {
    if (name == "-run" || name == "-rename") continue;
    bool takes_value = values.find("\"" + name + "\"") != std::string::npos;
    Args unused = UnusedManagerArguments({"-list", name, "v"});
    EXPECT_EQ(unused, takes_value ? Args{} : Args{"v"}) << name;
  }
}

}  // namespace
}  // namespace mivo::host
