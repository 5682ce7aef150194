// The application manager's command line as the launcher sees it before the VM starts: which
// arguments an option takes, so that the user hears at once about an argument that nothing takes
// (the manager ignores those and starts). The manager's own table (com.mivo.ams.CommandOptions)
// stays the one that acts on them; ams_options_test.cpp checks that both know the same options.
#pragma once

#include <string>
#include <vector>

namespace mivo::host {

// The arguments of vm_args (the launcher's own options already taken out) that no option of the
// manager takes, in order. The developer modes (-jar, -compile, -load, -midlet first) take all.
std::vector<std::string> UnusedManagerArguments(const std::vector<std::string>& vm_args);

// True when the arguments start with a developer mode (-jar, -compile, -load, -midlet).
bool IsDeveloperMode(const std::vector<std::string>& vm_args);

// The option names the launcher knows for the manager (for the consistency test).
std::vector<std::string> KnownManagerOptions();

}  // namespace mivo::host
