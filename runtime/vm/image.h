// The run-time image as the VM reads it at start-up: the start-up block (VmStartupParams) in the
// image header, the class table and the names of its classes.
//
// The image is used in place and never written here. Every address is a 32-bit target address
// (the image lies at a fixed address inside the executable).
#pragma once

#include <cstdint>

#include "records/image_layout.h"

namespace mivo::vm {

class ImageView {
 public:
  explicit ImageView(uint32_t image_start) : start_(image_start) {}
  uint32_t start() const { return start_; }
  uint32_t params() const { return start_ + kParamsOffset; }
  uint32_t Param(StartupParam word) const;
  // The class of the class table whose kept name is `dotted` ("java.lang.Object"), or 0.
  uint32_t FindClass(const char* dotted) const;
  // The type record of that class, or 0 when the class is absent or never instantiated.
  uint32_t FindTypeRecord(const char* dotted) const;
  // The class one of whose methods is the entry code (kParamEntryAddress), or 0 when the image
  // names no entry.
  uint32_t EntryClass() const;
  // Number of entries of the class table and entry i.
  int32_t ClassCount() const;
  uint32_t ClassAt(int32_t i) const;

 private:
  uint32_t start_;
};

// True when the String (image or heap form) holds exactly the ASCII text.
bool StringEquals(uint32_t string, const char* ascii);
// The String's characters as 8-bit text (characters above 0xFF become '?').
void StringToLatin1(uint32_t string, char* out, uint32_t size);

}  // namespace mivo::vm
