// The search for installable files (descriptors and archives) on the device: the object store
// (the device root) and every inserted storage card, for the application manager's local install
// screen.
#pragma once

#include <string>
#include <vector>

namespace mivo::host {

constexpr size_t kInstallableListChars = 6400;  // the result's room, separators included
constexpr size_t kInstallableNameChars = 65;    // a name this long or longer is not looked at

// Every ".jad" and ".jar" file (the extension in any case) under the storage cards, the last
// inserted first, then under the device root (without descending into the cards again), each as
// its device path with '/' separators followed by ';'. Hidden entries (a name starting with '.')
// and symbolic links are skipped; a directory's entries go in name order. A path that would not
// fit in the result's room is left out.
std::string FindInstallableFiles(const std::string& device_root, const std::vector<std::string>& cards);

}  // namespace mivo::host

extern "C" {
// The search over this process's device root and its inserted cards.
std::string OPL_os_findInstallableFiles();
}
