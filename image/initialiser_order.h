// The order of the image's static-initialiser table: the start-up runs the initialisers in this
// order, so a class's initialiser must come after those of the classes it needs.
//
// What a class needs is found by the image builder's walk of its code; this unit only orders.
// Certain needs are the superclass and the classes whose statics the initialiser's own
// instructions touch; likely needs are those touched by the methods it calls (found through the
// declared callee, so they may not run at all).
#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace mivo::image {

struct InitialiserNeeds {
  bool has_initialiser = false;  // the class has a static initialiser of its own
  std::vector<int32_t> certain;  // the superclass first, then the initialiser's own uses
  std::vector<int32_t> likely;   // uses found through its callees, none of them certain
};

// The classes with an initialiser, in table order. Depth-first over table_order: a class comes
// after the classes it needs, certain needs first. A cycle is cut where the walk meets a class on
// its own path. A likely need is not followed when the needed class certainly needs this one
// (directly or through certain needs): that is the order class initialisation itself would take.
// A class absent from needs needs nothing and has no initialiser.
std::vector<int32_t> OrderInitialisers(const std::vector<int32_t>& table_order,
                                       const std::map<int32_t, InitialiserNeeds>& needs);

}  // namespace mivo::image
