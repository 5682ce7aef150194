// The layouts of Java classes as the class definer lays them out, written as a C++ header: the
// C++ records of the run-time (records/object.h, runtime/threads/records.h) static_assert their
// offsets against it, so a Java field that moves breaks the build instead of the run time.
//
// For each class asked for, one struct in namespace mivo::java_layout named after the class
// (dots and dollars as underscores) with
//   kInstanceSize                 the instance size in bytes, header included;
//   <field>                       a JavaField for each instance field (offset, width, reference);
//   <CONSTANT>                    the value of each static final int with a constant value;
//   kSlots                        the methods of its virtual slots, "name(descriptor)" from slot 0.
#pragma once

#include <string>
#include <vector>

#include "loader/definer/class_definer.h"
#include "loader/status.h"

namespace mivo::image {

// The header text for the named classes (dotted names) of a definer that has laid them out.
// Fails on a class it does not know, an interface or an array.
loader::Status WriteLayoutHeader(loader::ClassDefiner& definer, const std::vector<std::string>& classes,
                                 std::string* out);

}  // namespace mivo::image
