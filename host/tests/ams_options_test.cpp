#include "host/ams_options.h"
#include "host/ams_option_table.h"

#include <set>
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

// Every row of the generated table (host/ams_options.def) is read as its VALUES column says: an
// option counted wrong would call its value unknown, or swallow the next argument. An optional
// value is never one that starts with '-', a required one may.
TEST(ManagerOptions, EveryRowTakesWhatItsColumnSays) {
  std::set<OptionTakes> kinds;
  for (const ManagerOption& o : kManagerOptions) {
    kinds.insert(o.takes);
    Args after_three = UnusedManagerArguments({"-list", o.name, "v", "w", "x"});
    Args after_dash = UnusedManagerArguments({"-list", o.name, "-y"});
    switch (o.takes) {
      case OptionTakes::kNothing:
        EXPECT_EQ(after_three, (Args{"v", "w", "x"})) << o.name;
        break;
      case OptionTakes::kOneValue:
        EXPECT_EQ(after_three, (Args{"w", "x"})) << o.name;
        EXPECT_EQ(after_dash, Args{}) << o.name;
        break;
      case OptionTakes::kTwoValues:
        EXPECT_EQ(after_three, Args{"x"}) << o.name;
        break;
      case OptionTakes::kOptionalSuite:
        EXPECT_EQ(after_three, (Args{"w", "x"})) << o.name;
        EXPECT_EQ(after_dash, Args{"-y"}) << o.name;
        break;
    }
  }
  EXPECT_EQ(kinds.size(), 4u) << "the table has every kind of option";
}

}  // namespace
}  // namespace mivo::host
