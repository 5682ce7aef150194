/*
 * Walks the command line once from left to right: each argument that names an option skips the
 * values that option takes, and whatever is reached without being a known name is collected. A
 * leading developer mode ends this before it begins, with an empty result.
 */
#include "host/ams_options.h"

#include "host/ams_option_table.h"

namespace mivo::host {
namespace {

constexpr const char* kDeveloperModes[] = {"-jar", "-compile", "-load", "-midlet"};

const ManagerOption* Find(const std::string& arg) {
  for (const ManagerOption& o : kManagerOptions) {
    if (arg == o.name) return &o;
  }
  return nullptr;
}

}  // namespace

std::vector<std::string> UnusedManagerArguments(const std::vector<std::string>& args) {
  std::vector<std::string> unused;
  if (IsDeveloperMode(args)) return unused;
  for (size_t i = 0; i < args.size(); ++i) {
    const ManagerOption* o = Find(args[i]);
    if (o == nullptr) {
      unused.push_back(args[i]);
      continue;
    }
    switch (o->takes) {
      case OptionTakes::kNothing:
        break;
      // The value is skipped unlooked at, so even one spelled like an option is not taken for one.
      case OptionTakes::kOneValue:
        ++i;  // a missing value the manager reports itself
        break;
      case OptionTakes::kTwoValues:
        // Fewer than two values: the manager reports it and reads no further.
        i = i + 2 < args.size() ? i + 2 : args.size();
        break;
      case OptionTakes::kOptionalSuite:
        // An argument starting with a dash is left for the next turn of the loop, to be looked up
        // itself; an empty one is consumed as the suite.
        if (i + 1 < args.size() && args[i + 1].compare(0, 1, "-") != 0) ++i;
        break;
    }
  }
  return unused;
}

bool IsDeveloperMode(const std::vector<std::string>& args) {
  if (args.empty()) return false;
  for (const char* mode : kDeveloperModes) {
    if (args[0] == mode) return true;
  }
  return false;
}

}  // namespace mivo::host
