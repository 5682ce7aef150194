/*
 * Walks the host directories behind the device root depth first and gathers the matches into one
 * string. A single Search carries the root, the skip list and the growing result through the
 * recursion. Since the cards are walked first, they get the limited room before the rest of the
 * root does.
 */
#include "host/installable_files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "platform/device_root.h"
#include "platform/storage_cards.h"

namespace mivo::host {
namespace {

// A directory nested deeper than this is not searched (a guard against runaway trees).
constexpr int kMaxDepth = 32;

// The unsigned char parameter keeps std::tolower defined for name bytes above 127.
bool IsInstallable(const std::string& name) {
  if (name.size() < 4) return false;
  std::string ext = name.substr(name.size() - 4);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext == ".jad" || ext == ".jar";
}

struct Search {
  std::string root;                  // host directory of the device root, without a trailing '/'
  std::vector<std::string> skipped;  // device directories not to descend into (the cards)
  std::string result;

  // Names are collected and the handle closed before recursing, so nesting never holds more than
  // one directory open.
  void Directory(const std::string& device_dir, int depth) {
    if (depth > kMaxDepth) return;
    DIR* d = opendir((root + device_dir).c_str());
    if (d == nullptr) return;
    std::vector<std::string> names;
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name.empty() || name[0] == '.' || name.size() >= kInstallableNameChars) continue;
      names.push_back(name);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      std::string path = device_dir + "/" + name;
      struct stat st;
      // lstat reports a link as itself, so it matches neither branch below and cannot lead the
      // walk into a loop.
      if (lstat((root + path).c_str(), &st) != 0) continue;
      if (S_ISDIR(st.st_mode)) {
        if (std::find(skipped.begin(), skipped.end(), path) == skipped.end()) Directory(path, depth + 1);
      } else if (S_ISREG(st.st_mode) && IsInstallable(name) && result.size() + path.size() + 1 < kInstallableListChars) {
        // With 6390 characters held, an 8-character path still fits (6399 with its ';') but a
        // 9-character one does not; later, shorter paths are still tried.
        result += path + ";";
      }
    }
  }
};

}  // namespace

std::string FindInstallableFiles(const std::string& device_root, const std::vector<std::string>& cards) {
  Search s;
  s.root = device_root;
  while (!s.root.empty() && s.root.back() == '/') s.root.pop_back();
  // The leading '/' gives the form Directory builds from the root (empty device_dir, "/", name),
  // which the exact comparison needs. Only children are checked against the list, so a card can
  // still be a starting point.
  for (const std::string& card : cards) s.skipped.push_back("/" + card);
  for (auto it = cards.rbegin(); it != cards.rend(); ++it) s.Directory("/" + *it, 0);
  s.Directory("", 0);
  return s.result;
}

}  // namespace mivo::host

std::string OPL_os_findInstallableFiles() {
  return mivo::host::FindInstallableFiles(mivo::platform::DeviceRoot(), mivo::platform::InsertedCards());
}
