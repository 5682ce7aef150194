#include "host/ams_options.h"

#include <cctype>
#include <fstream>
#include <map>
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

// The launcher's table and the manager's option table (com.mivo.ams.CommandOptions) must know the
// same options, each taking as many values: an option added to one alone would be called
// unknown, or swallow the next argument.
TEST(ManagerOptions, TableMatchesTheManagersParser) {
  std::ifstream in(MIVO_AMS_OPTIONS_JAVA);
  ASSERT_TRUE(in) << MIVO_AMS_OPTIONS_JAVA;
  std::stringstream text;
  text << in.rdbuf();
  std::string source = text.str();

  // Every row is `new Option("-name", VALUES, ...)`, VALUES a count or OPTIONAL.
  std::map<std::string, std::string> in_java;
  const std::string row = "new Option(\"";
  for (size_t at = source.find(row); at != std::string::npos; at = source.find(row, at + 1)) {
    size_t name_end = source.find('"', at + row.size());
    size_t values_end = source.find(',', name_end + 2);
    ASSERT_NE(values_end, std::string::npos);
    std::string values = source.substr(name_end + 2, values_end - name_end - 2);
    values.erase(0, values.find_first_not_of(' '));
    in_java[source.substr(at + row.size(), name_end - at - row.size())] = values;
  }
  ASSERT_FALSE(in_java.empty());
  std::set<std::string> names;
  for (const auto& [name, values] : in_java) names.insert(name);
  Args known = KnownManagerOptions();
  EXPECT_EQ(std::set<std::string>(known.begin(), known.end()), names);

  // What the launcher leaves over after each option tells how many values it takes: an optional
  // value is never one that starts with '-', a required one may.
  for (const auto& [name, values] : in_java) {
    Args after_three = UnusedManagerArguments({"-list", name, "v", "w", "x"});
    Args after_dash = UnusedManagerArguments({"-list", name, "-y"});
    if (values == "0") {
      EXPECT_EQ(after_three, (Args{"v", "w", "x"})) << name;
    } else if (values == "1") {
      EXPECT_EQ(after_three, (Args{"w", "x"})) << name;
      EXPECT_EQ(after_dash, Args{}) << name;
    } else if (values == "2") {
      EXPECT_EQ(after_three, Args{"x"}) << name;
    } else {
      EXPECT_EQ(values, "OPTIONAL") << name;
      EXPECT_EQ(after_three, (Args{"w", "x"})) << name;
      EXPECT_EQ(after_dash, Args{"-y"}) << name;
    }
  }
}

}  // namespace
}  // namespace mivo::host
