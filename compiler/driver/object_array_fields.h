// The image's fields that only ever hold an array of exactly Object[]'s class (Vector's
// elementData): a reference stored into such an array needs no check of its class, since every
// reference is an Object.
//
// The image build reads every image class's code once, before any class is translated (a
// class's pool is dropped once it is): a field is given only `new Object[n]` when every putfield
// of its name and type follows `anewarray java/lang/Object` at once and no branch or handler
// lands on it. Fields are told apart by name and type alone, so a store into a field of another
// class with the same name and type counts against this one too: that can only make the answer
// no. A device compilation reads no image class's code (their pools are not there) and knows no
// such field.
//
// What a suite writes is the caller's to judge: a field that is not public is written outside
// the image only by a suite's subclasses of its class, and only into their own instances (the
// verifier's protected check; a suite defines no class in an image package). So the answer holds
// for a receiver of exactly an image class, or where the suite has no subclass of the class whose
// code reads the field (ClassEnvironment).
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_set>

#include "loader/definer/class_table.h"

namespace mivo::compiler {

class ObjectArrayFields {
 public:
  // Reads the code of every image class in the table (the image build, before translating).
  void ScanImage(loader::ClassTable& classes);
  // Whether the instance field (name symbol, type) is only ever given `new Object[n]` by the
  // image's code; false without a scan, or when a class with code joined the table since.
  bool OnlyNewObjectArrays(loader::ClassTable& classes, uint16_t name, int16_t type) const;

 private:
  void ScanClass(const loader::RuntimeClass& cls);

  bool scanned_ = false;
  size_t scanned_count_ = 0;  // the image classes the scan read
  // name << 16 | type of every field some putfield gives anything but `new Object[n]`.
  std::unordered_set<uint32_t> loose_;
};

}  // namespace mivo::compiler
