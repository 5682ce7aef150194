#include "host/ams_options.h"

#include <cstring>

namespace mivo::host {
namespace {

enum class Takes { kNothing, kOneValue, kTwoValues, kOptionalSuite };

struct ManagerOption {
  const char* name;
  Takes takes;
};

// As the manager reads them (com.mivo.ams.CommandOptions, its option table).
constexpr ManagerOption kOptions[] = {
    {"-select", Takes::kNothing},          {"-dontdelete", Takes::kNothing},
    {"-force", Takes::kNothing},           {"-viewPreinstalled", Takes::kNothing},
    {"-list", Takes::kNothing},             {"-storageNames", Takes::kNothing},
    {"-manage", Takes::kNothing},          {"-hidden", Takes::kNothing},
    {"-idle", Takes::kNothing},             {"-memInstall", Takes::kNothing},
    {"-memExec", Takes::kNothing},         {"-run", Takes::kOptionalSuite},
    {"-rename", Takes::kTwoValues},         {"-transient", Takes::kOneValue},
    {"-installrun", Takes::kOneValue},      {"-original-jad-url", Takes::kOneValue},
    {"-jar", Takes::kOneValue},            {"-ginstall", Takes::kOneValue},
    {"-ginstallrun", Takes::kOneValue},    {"-linstall", Takes::kOneValue},
    {"-descriptor", Takes::kOneValue},     {"-install", Takes::kOneValue},
    {"-username", Takes::kOneValue},       {"-password", Takes::kOneValue},
    {"-preinstall", Takes::kOneValue},     {"-suiteName", Takes::kOneValue},
    {"-vendor", Takes::kOneValue},         {"-midletNum", Takes::kOneValue},
    {"-viewFolder", Takes::kOneValue},     {"-remove", Takes::kOneValue},
    {"-domain", Takes::kOneValue},
};

constexpr const char* kDeveloperModes[] = {"-jar", "-compile", "-load", "-midlet"};

const ManagerOption* Find(const std::string& arg) {
  for (const ManagerOption& o : kOptions) {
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
      case Takes::kNothing:
        break;
      case Takes::kOneValue:
        ++i;  // a missing value the manager reports itself
        break;
      case Takes::kTwoValues:
        // Fewer than two values: the manager reports it and reads no further.
        i = i + 2 < args.size() ? i + 2 : args.size();
        break;
      case Takes::kOptionalSuite:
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

std::vector<std::string> KnownManagerOptions() {
  std::vector<std::string> names;
  for (const ManagerOption& o : kOptions) names.push_back(o.name);
  return names;
}

}  // namespace mivo::host
