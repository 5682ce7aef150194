// Small files read or created whole through the system's file calls. A start reads a few such
// files (registry keys, /proc/meminfo, the contact store): a C stdio stream for each would run the
// streams' opening, buffering and closing code at every start for them alone.
#pragma once

#include <cstdio>
#include <string>

namespace mivo::platform {

enum class WholeFile {
  kRead,        // *out holds the file's bytes
  kCannotOpen,  // as when it does not exist (*out is left alone)
  kReadFailed,  // opened, but a read failed (*out holds what came before)
};

// Reads the file at path to its end into *out. Files that report no size (/proc) read alike.
WholeFile ReadWholeFile(const std::string& path, std::string* out);

// Creates an empty file at path (the user's alone: kPrivateFileMode), or empties the file there
// and makes it the user's alone. False when it cannot, and for a link, anything but a plain file,
// a file of another user's or one with other names (hard links) beside this one: those are left
// as they were.
bool CreateEmptyFile(const std::string& path);

// CreateEmptyFile's file opened for writing: its descriptor, or -1 with errno set (EPERM for a
// file refused once open). For what the VM writes at a path the user names (a screenshot, the
// sound's WAV files), which may lie in a folder others write into, such as /tmp.
int OpenEmptyFile(const std::string& path);
// OpenEmptyFile's file as a stdio stream for writing; nullptr with errno set.
std::FILE* OpenEmptyFileStream(const std::string& path);

}  // namespace mivo::platform
