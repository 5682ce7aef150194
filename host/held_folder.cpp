#include "host/held_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/device_root.h"

namespace mivo::host {

HeldFolder::HeldFolder(const std::string& host) {
  std::string root = platform::ResolveDevicePath("");
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  if (host.compare(0, root.size(), root) != 0 || (host.size() > root.size() && host[root.size()] != '/')) return;
  std::vector<std::string> parts;
  for (size_t pos = root.size(); pos <= host.size();) {
    size_t end = host.find('/', pos);
    if (end == std::string::npos) end = host.size();
    if (end > pos) parts.push_back(host.substr(pos, end - pos));
    pos = end + 1;
  }
  // The device root is the user's choice (a link there is theirs to make); below it nothing is
  // followed.
  int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (size_t i = 0; fd >= 0 && i + 1 < parts.size(); ++i) {
    int next = openat(fd, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // A link met with O_DIRECTORY fails as a file would (ENOTDIR): the component itself tells.
    struct stat st;
    if (next < 0) link_on_way_ = fstatat(fd, parts[i].c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
    close(fd);
    fd = next;
  }
  fd_ = fd;
  leaf_ = parts.empty() ? "." : parts.back();
}

HeldFolder::~HeldFolder() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace mivo::host
