// Handles for objects that Java code keeps in int fields (archives, entry streams). A handle names
// a slot and the slot's generation, so a handle kept after its object was released finds nothing
// instead of a later object in the same slot. 0 is never a handle.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace mivo::loader::zip {

template <typename T>
class HandleTable {
 public:
  // Slots are numbered in the low bits of a handle; the generation takes the rest.
  static constexpr uint32_t kSlotBits = 16;
  static constexpr uint32_t kMaxSlots = (1u << kSlotBits) - 1;

  // 0 when every slot is in use.
  int32_t Add(std::shared_ptr<T> object) {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t slot = 0;
    while (slot < slots_.size() && slots_[slot].object) ++slot;
    if (slot == slots_.size()) {
      if (slots_.size() == kMaxSlots) return 0;
      slots_.emplace_back();
    }
    Slot& s = slots_[slot];
    s.object = std::move(object);
    s.generation = (s.generation + 1) & ((1u << (31 - kSlotBits)) - 1);
    if (s.generation == 0) s.generation = 1;
    return static_cast<int32_t>((s.generation << kSlotBits) | (slot + 1));
  }

  // Null for 0, a released handle or one never given out.
  std::shared_ptr<T> Get(int32_t handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    Slot* s = Find(handle);
    return s ? s->object : nullptr;
  }

  // The object, now released from the table (null when the handle names none).
  std::shared_ptr<T> Remove(int32_t handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    Slot* s = Find(handle);
    return s ? std::move(s->object) : nullptr;
  }

 private:
  struct Slot {
    std::shared_ptr<T> object;
    uint32_t generation = 0;
  };

  Slot* Find(int32_t handle) {
    uint32_t h = static_cast<uint32_t>(handle);
    uint32_t slot = h & kMaxSlots;
    if (handle <= 0 || slot == 0 || slot > slots_.size()) return nullptr;
    Slot& s = slots_[slot - 1];
    return s.object && s.generation == h >> kSlotBits ? &s : nullptr;
  }

  std::mutex mutex_;
  std::vector<Slot> slots_;
};

}  // namespace mivo::loader::zip
