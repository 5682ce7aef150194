// The application manager's command line as the launcher sees it before the VM starts: which
// arguments an option takes, so that the user hears at once about an argument that nothing takes
// (the manager ignores those and starts). The options and what each takes are the rows of
// host/ams_options.def, the same rows the manager (com.mivo.ams.CommandOptions) acts on.
#pragma once

#include <string>
#include <vector>

namespace mivo::host {

// The arguments of vm_args (the launcher's own options already taken out) that no option of the
// manager takes, in order. The developer modes (-jar, -compile, -load, -midlet first) take all.
std::vector<std::string> UnusedManagerArguments(const std::vector<std::string>& vm_args);

// True when the arguments start with a developer mode (-jar, -compile, -load, -midlet).
bool IsDeveloperMode(const std::vector<std::string>& vm_args);

}  // namespace mivo::host
