// The names of the well-known classes (well_known_classes.def) for every component: dotted as
// well_known::kString ("java.lang.String"), internal as well_known::internal::kString.text
// ("java/lang/String"). The run-time's CoreTypes, the heap's JavaThrowable kinds and the VM's
// start-up lookups are made from the same rows.
#pragma once

#include <cstddef>

namespace mivo::well_known {

#define NAMED_CLASS(id, name) inline constexpr const char id[] = name;
#define CORE_TYPE(id, name, field, find, thrown) inline constexpr const char id[] = name;
#include "records/well_known_classes.def"
#undef NAMED_CLASS
#undef CORE_TYPE

// A dotted name in internal form ('.' as '/'), as a constant.
template <size_t N>
struct InternalName {
  char text[N] = {};
  constexpr explicit InternalName(const char (&dotted)[N]) {
    for (size_t i = 0; i < N; ++i) text[i] = dotted[i] == '.' ? '/' : dotted[i];
  }
};

namespace internal {
#define NAMED_CLASS(id, name) inline constexpr InternalName id{name};
#define CORE_TYPE(id, name, field, find, thrown) inline constexpr InternalName id{name};
#include "records/well_known_classes.def"
#undef NAMED_CLASS
#undef CORE_TYPE
}  // namespace internal

}  // namespace mivo::well_known
