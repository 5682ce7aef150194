// Installing from a file anywhere on the host. The installer reads local suites through the
// device's file layer, which sees only the device root; a descriptor or archive given to -install
// or -installrun by a host path outside it (plain, relative, or "file:///") is copied into a
// staging folder of the device root first, with the archive its descriptor names beside it.
// The arguments then name the staged copies for reading and the host file as the address the
// suite was installed from. The copies and their folder are this user's alone (modes 600 and 700),
// and only regular files are copied (a FIFO or device put in a file's place is refused, never
// waited on). The folder goes when the process ends (and a folder left by a process
// that was killed goes at the next start).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/instance.h"

namespace mivo::host {

// The staging folder as a device path: "install-staging" in the device root's temporary files
// (platform::kTempFolder), which file connections never reach.
std::string InstallStagingFolder();

// Rewrites the install address of vm_args (-install, -installrun, -ginstall, -ginstallrun,
// -transient, -linstall) when it names a host file that the device root does not hold. False,
// with a reason, when such a file cannot be staged or a local address names no file at all.
bool StageHostInstallFiles(std::vector<std::string>* vm_args, std::string* error);

// A second start's -ginstall address as the running instance takes it: a host file by its
// absolute path (the running instance's working folder may differ), a device file or an address
// of a scheme as given. False, with a reason, for a local address that names no file.
bool HandOverAddress(const std::string& address, std::string* out, std::string* error);

// The running instance takes a second start's install address: a host file is staged (in a
// folder of its own, so an install under way keeps its files) and handed to the application
// manager with the address it records; anything else goes to it as it is. Answers what the
// manager did with it (taken, busy with another install, or refused), with the reason for the
// second start when it did not take it (it is not running, the file cannot be staged).
platform::InstanceAnswer ReceiveInstallAddress(const std::string& address, std::string* reason);

// ReceiveInstallAddress in its two halves, for a caller that must not wait for the manager
// (host/install_hand_over.h): the address staged and posted at once, and the manager's answer
// awaited later, until kInstallAnswerMillis after the post.
struct PostedInstall {
  int32_t id = 0;
  bool posted = false;  // false: the manager has no queue (it is not running now)
  std::chrono::steady_clock::time_point posted_at;
};
// False, with the reason, when a host file cannot be staged (nothing was posted, nothing to await).
bool PostInstallAddress(const std::string& address, PostedInstall* out, std::string* reason);
platform::InstanceAnswer AwaitInstallAddressAnswer(const PostedInstall& posted, std::string* reason);

// Removes the staging folder and everything in it.
void RemoveInstallStaging();

}  // namespace mivo::host
