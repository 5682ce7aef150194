#include "host/ams_options.h"

#include <cstring>

namespace mivo::host {
namespace {

enum class Takes { kNothing, kOneValue, kTwoValues, kOptionalSuite };

struct ManagerOption {
  const char* name;
  Takes takes;
  bool command;  // names what the run does instead of the manager's list
};

// As com.mivo.ams.Main.parseOptions reads them.
constexpr ManagerOption kOptions[] = {
    {"-select", Takes::kNothing, false},          {"-dontdelete", Takes::kNothing, false},
    {"-force", Takes::kNothing, false},           {"-viewPreinstalled", Takes::kNothing, false},
    {"-list", Takes::kNothing, true},             {"-storageNames", Takes::kNothing, true},
    {"-manage", Takes::kNothing, false},          {"-hidden", Takes::kNothing, false},
    {"-idle", Takes::kNothing, true},             {"-memInstall", Takes::kNothing, false},
    {"-memExec", Takes::kNothing, false},         {"-run", Takes::kOptionalSuite, true},
    {"-rename", Takes::kTwoValues, true},         {"-transient", Takes::kOneValue, false},
    {"-installrun", Takes::kOneValue, true},      {"-original-jad-url", Takes::kOneValue, false},
    {"-jar", Takes::kOneValue, false},            {"-ginstall", Takes::kOneValue, false},
    {"-ginstallrun", Takes::kOneValue, false},    {"-linstall", Takes::kOneValue, false},
    {"-descriptor", Takes::kOneValue, false},     {"-install", Takes::kOneValue, true},
    {"-username", Takes::kOneValue, false},       {"-password", Takes::kOneValue, false},
    {"-preinstall", Takes::kOneValue, false},     {"-suiteName", Takes::kOneValue, false},
    {"-vendor", Takes::kOneValue, false},         {"-midletNum", Takes::kOneValue, false},
    {"-viewFolder", Takes::kOneValue, false},     {"-remove", Takes::kOneValue, true},
    {"-domain", Takes::kOneValue, false},
};

constexpr const char* kDeveloperModes[] = {"-jar", "-compile", "-load", "-midlet"};

const ManagerOption* Find(const std::string& arg) {
  for (const ManagerOption& o : kOptions) {
    if (arg == o.name) return &o;
  }
  return nullptr;
}

// Walks the arguments as the manager does; unused collects those no option takes.
void Walk(const std::vector<std::string>& args, std::vector<std::string>* unused, bool* command) {
  *command = IsDeveloperMode(args);
  if (*command) return;
  for (size_t i = 0; i < args.size(); ++i) {
    const ManagerOption* o = Find(args[i]);
    if (o == nullptr) {
      unused->push_back(args[i]);
      continue;
    }
    *command = *command || o->command;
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
}

}  // namespace

std::vector<std::string> UnusedManagerArguments(const std::vector<std::string>& vm_args) {
  std::vector<std::string> unused;
  bool command;
  Walk(vm_args, &unused, &command);
  return unused;
}

bool RunsManager(const std::vector<std::string>& vm_args) {
  std::vector<std::string> unused;
  bool command;
  Walk(vm_args, &unused, &command);
  return !command;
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
