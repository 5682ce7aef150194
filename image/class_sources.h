// Where the builder's classes come from: every .class file under a directory, named by its path
// (a/b/C.class is a.b.C).
#pragma once

#include <string>
#include <vector>

#include "loader/definer/class_definer.h"

namespace mivo::image {

// Appends the classes under dir. An unreadable or missing directory is an error that names it.
loader::Status ReadClassDirectory(const std::string& dir, std::vector<loader::ClassBytes>* out);

}  // namespace mivo::image

namespace mivo::image {

// The class names a class file refers to: its Class entries (array descriptors reduced to
// their element class) and every "Lname;" inside its Utf8 entries. Malformed bytes give what
// was read up to the fault (the definer reports the fault itself).
std::vector<std::string> ReferencedClasses(const std::vector<uint8_t>& bytes);

// Adds to classes every class of the library directories that classes refer to, directly or
// through classes added so far. A class of classes shadows a library class of the same name;
// earlier library directories shadow later ones.
loader::Status AddReferencedLibraryClasses(const std::vector<std::string>& library_dirs,
                                           std::vector<loader::ClassBytes>* classes);

}  // namespace mivo::image
