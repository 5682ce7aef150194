// The static-initialiser table's order over small class graphs: superclass first, certain needs
// before the class, cycles cut where the walk meets its own path, and a likely need dropped when
// the needed class certainly needs the needing one.
#include <gtest/gtest.h>

#include "image/initialiser_order.h"

namespace mivo::image {
namespace {

// Rows are brace-initialised by position, so reordering these fields means reordering each row.
// Class numbers are arbitrary ids.
struct Case {
  const char* what;
  // The classes in the order the walk starts from them. It decides where a cycle is cut: with 1
  // and 2 needing each other, {1, 2} gives {2, 1} and {2, 1} gives {1, 2}.
  std::vector<int32_t> table_order;
  // A superclass has no mark of its own here: it is simply listed first among the certain needs.
  std::map<int32_t, InitialiserNeeds> needs;  // {has_initialiser, certain, likely}
  // Holds only classes that have an initialiser, each once, so it can be shorter than table_order.
  std::vector<int32_t> expected;
};

TEST(InitialiserOrder, Graphs) {
  // In the chain row, 1 likely needs 2, 2 certainly needs 3 and 3 certainly needs 1. Following the
  // likely need would run 3 before the 1 it depends on, so it is dropped: 1 comes first, then the
  // walk from 2 places 3 before 2, giving {1, 3, 2}.
  const Case cases[] = {
      {"independent classes keep table order", {1, 2, 3},
       {{1, {true, {}, {}}}, {2, {true, {}, {}}}, {3, {true, {}, {}}}}, {1, 2, 3}},
      {"superclass first", {1, 2}, {{1, {true, {2}, {}}}, {2, {true, {}, {}}}}, {2, 1}},
      {"superclass chain", {1, 2, 3},
       {{1, {true, {2}, {}}}, {2, {true, {3}, {}}}, {3, {true, {}, {}}}}, {3, 2, 1}},
      {"a class without initialiser is left out, its needs are not", {1, 2, 3},
       {{1, {true, {2}, {}}}, {2, {false, {3}, {}}}, {3, {true, {}, {}}}}, {3, 1}},
      {"certain need of the initialiser's code", {1, 2, 3},
       {{1, {true, {3}, {}}}, {2, {true, {}, {}}}, {3, {true, {}, {}}}}, {3, 1, 2}},
      {"superclass before the code's needs", {1, 2, 3},
       {{1, {true, {2, 3}, {}}}, {2, {true, {3}, {}}}, {3, {true, {}, {}}}}, {3, 2, 1}},
      {"two-class cycle cut at the first class walked", {1, 2},
       {{1, {true, {2}, {}}}, {2, {true, {1}, {}}}}, {2, 1}},
      {"the same cycle from the other end", {2, 1},
       {{1, {true, {2}, {}}}, {2, {true, {1}, {}}}}, {1, 2}},
      {"three-class cycle", {1, 2, 3},
       {{1, {true, {2}, {}}}, {2, {true, {3}, {}}}, {3, {true, {1}, {}}}}, {3, 2, 1}},
      {"a self need is no cycle", {1}, {{1, {true, {1}, {}}}}, {1}},
      {"likely need followed", {1, 2}, {{1, {true, {}, {2}}}, {2, {true, {}, {}}}}, {2, 1}},
      {"likely need dropped when the needed class certainly needs this one", {1, 2},
       {{1, {true, {}, {2}}}, {2, {true, {1}, {}}}}, {1, 2}},
      {"... also through a chain of certain needs", {1, 2, 3},
       {{1, {true, {}, {2}}}, {2, {true, {3}, {}}}, {3, {true, {1}, {}}}}, {1, 3, 2}},
      {"a likely need back along a likely need is followed", {1, 2},
       {{1, {true, {}, {2}}}, {2, {true, {}, {1}}}}, {2, 1}},
      {"certain needs before likely ones", {1, 2, 3},
       {{1, {true, {3}, {2}}}, {2, {true, {}, {}}}, {3, {true, {}, {}}}}, {3, 2, 1}},
      {"unknown and repeated needs", {1, 2},
       {{1, {true, {99, 2, 2}, {99}}}, {2, {true, {}, {}}}}, {2, 1}},
      {"a class missing from the needs has no initialiser", {1, 2}, {{1, {true, {2}, {}}}}, {1}},
  };
  for (const Case& c : cases) {
    // Comparing whole vectors also catches a missing or repeated class, and EXPECT lets the
    // remaining rows run after a mismatch.
    EXPECT_EQ(OrderInitialisers(c.table_order, c.needs), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace mivo::image
