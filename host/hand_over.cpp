#include "host/hand_over.h"

#include <cstdlib>
#include <cstring>

namespace mivo::host {
namespace {

uint8_t g_static_area[kHandOverStaticBytes];
uint8_t* g_bytes = nullptr;  // g_static_area, a heap block, or null when nothing is kept
uint32_t g_count = 0;

}  // namespace

void ClearHandOver() {
  if (g_bytes != nullptr && g_bytes != g_static_area) std::free(g_bytes);
  g_bytes = nullptr;
  g_count = 0;
}

bool KeepHandOver(const uint8_t* bytes, uint32_t count) {
  ClearHandOver();
  uint8_t* place = g_static_area;
  if (count > kHandOverStaticBytes) {
    place = static_cast<uint8_t*>(std::malloc(count));
    if (place == nullptr) return false;
  }
  if (count > 0) std::memcpy(place, bytes, count);
  g_bytes = place;
  g_count = count;
  return true;
}

bool PeekHandOver(const uint8_t** bytes, uint32_t* count) {
  if (g_bytes == nullptr || g_count == 0) return false;
  *bytes = g_bytes;
  *count = g_count;
  return true;
}

}  // namespace mivo::host
