// Classes by name and by class index for the native interface, read straight from the class
// objects: the image's class table (a Class[], java.lang.Object first, index = position + 16) and
// the table of classes made at run time (a Class[] with the class of index i at entry ~i).
//
// Names are compared by identity: every class keeps the canonical interned String of its dotted
// name, so a name is looked up once among the interned Strings and then matched word by word.
// Nothing here allocates, so class objects may be held in plain variables across these calls.
#pragma once

#include <cstdint>

namespace mivo::native {

// Set at VM start (tests build their own). Both tables may be absent (0).
struct ClassTables {
  uint32_t image = 0;                  // the image's Class[]
  const uint32_t* dynamic = nullptr;   // the static that holds the run-time Class[] (it moves)
};
extern ClassTables g_class_tables;

// The class named by a modified-UTF-8 name with '/' or '.' separators ("java/lang/String",
// "[Ljava.lang.Object;"), among the classes that are loaded and linked; 0 when the name was never
// interned, no class has it, the class failed to load, or it is not linked yet. With length >= 0
// only the characters [start, start + length) of the name are the name.
uint32_t FindLinkedClass(const uint8_t* name, int32_t start = 0, int32_t length = -1);

// The class of a class index (>= 16: the image table; < 0: the run-time table); 0 for an index
// outside both tables and for the primitive codes, which have no table entry.
uint32_t ClassForIndex(int32_t index);

}  // namespace mivo::native
