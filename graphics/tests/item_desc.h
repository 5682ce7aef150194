// An item's description as the Form's peer hands it over, built for tests: the common words
// (layout, preferred width and height, flags) then the kind's own words and texts.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "graphics/form_items.h"

namespace mivo::graphics::testing {

inline ItemDesc Desc(int32_t handle, int32_t kind, std::vector<int32_t> own, std::vector<std::u16string> texts,
                     int32_t layout = 0) {
  ItemDesc d;
  d.handle = handle;
  d.kind = kind;
  d.words = {layout, -1, -1, 0};
  d.words.insert(d.words.end(), own.begin(), own.end());
  d.texts = std::move(texts);
  return d;
}

}  // namespace mivo::graphics::testing
