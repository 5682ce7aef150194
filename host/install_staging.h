// Installing from a file anywhere on the host. The installer reads local suites through the
// device's file layer, which sees only the device root; a descriptor or archive given to -install
// or -installrun by a host path outside it (plain, relative, or "file:///") is copied into a
// staging folder of the device root first, with the archive its descriptor names beside it.
// The arguments then name the staged copies for reading and the host file as the address the
// suite was installed from. The folder goes when the process ends (and a folder left by a process
// that was killed goes at the next start).
#pragma once

#include <string>
#include <vector>

namespace mivo::host {

// The staging folder as a device path.
extern const char kInstallStagingFolder[];

// Rewrites the -install/-installrun value of vm_args when it names a host file that the device
// root does not hold. False, with a reason, when such a file cannot be staged.
bool StageHostInstallFiles(std::vector<std::string>* vm_args, std::string* error);

// Removes the staging folder and everything in it.
void RemoveInstallStaging();

}  // namespace mivo::host
