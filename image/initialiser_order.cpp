/*
 * Orders the classes by a recursive walk that appends a class only once the walk of its needs is
 * done, going through classes without an initialiser too, so that what those need still comes
 * first.
 */
#include "image/initialiser_order.h"

#include <functional>
#include <set>

namespace mivo::image {

namespace {

const InitialiserNeeds& NeedsOf(const std::map<int32_t, InitialiserNeeds>& needs, int32_t index) {
  static const InitialiserNeeds kNone;
  auto it = needs.find(index);
  return it != needs.end() ? it->second : kNone;
}

}  // namespace

std::vector<int32_t> OrderInitialisers(const std::vector<int32_t>& table_order,
                                       const std::map<int32_t, InitialiserNeeds>& needs) {
  auto certainly_needs = [&](int32_t from, int32_t to) {
    std::set<int32_t> seen;
    std::vector<int32_t> work{from};
    while (!work.empty()) {
      int32_t c = work.back();
      work.pop_back();
      if (c == to) return true;
      // Certain needs can form a cycle; without this check the loop would not end.
      if (!seen.insert(c).second) continue;
      for (int32_t n : NeedsOf(needs, c).certain) work.push_back(n);
    }
    return false;
  };
  std::vector<int32_t> order;
  std::map<int32_t, int> state;  // 1 on the path, 2 done
  std::function<void(int32_t)> visit = [&](int32_t index) {
    if (state[index] != 0) return;
    state[index] = 1;
    const InitialiserNeeds& own = NeedsOf(needs, index);
    for (int32_t need : own.certain) visit(need);
    for (int32_t need : own.likely) {
      // If A likely needs B and B certainly needs A, a walk starting at A skips B here, which
      // gives A, then B.
      if (!certainly_needs(need, index)) visit(need);
    }
    state[index] = 2;
    if (own.has_initialiser) order.push_back(index);
  };
  for (int32_t index : table_order) visit(index);
  return order;
}

}  // namespace mivo::image
