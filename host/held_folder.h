// The folder that holds the last component of a host path below the device root, opened from
// the root one component at a time with O_NOFOLLOW: a symbolic link anywhere on the way fails
// the walk instead of being followed, also one that another process puts in place of a folder
// between a check of the path and its use. The file layer then reaches the last component
// through the held descriptor (openat, fstatat, mkdirat, renameat, unlinkat), never by name
// from the root again.
#pragma once

#include <string>

namespace mivo::host {

class HeldFolder {
 public:
  // host is a path the device path check made (the device root, then components).
  explicit HeldFolder(const std::string& host);
  ~HeldFolder();
  HeldFolder(const HeldFolder&) = delete;
  HeldFolder& operator=(const HeldFolder&) = delete;

  bool ok() const { return fd_ >= 0; }
  // The folder's descriptor; owned, closed with the object.
  int fd() const { return fd_; }
  // The last component ("." for the device root itself).
  const char* leaf() const { return leaf_.c_str(); }
  // Why a walk failed: a symbolic link on the way (rather than a missing folder or a file).
  bool link_on_way() const { return link_on_way_; }

 private:
  int fd_ = -1;
  std::string leaf_;
  bool link_on_way_ = false;
};

}  // namespace mivo::host
