// A map in one flat open-addressed table of a power-of-two size: a lookup is a multiply, a shift
// and a short probe. std::unordered_map finds its bucket by a division, which the target does in
// software, and allocates a node per entry. Entries are never removed one by one; Clear empties
// the map and keeps its room.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace mivo::loader {

// Four bytes of a text as one word, little-endian whatever the alignment (an unaligned word
// load is not to be had on the target; a library copy would be a call).
inline uint32_t FlatMapTextWord(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The 32-bit hashes the map spreads: a word is its own hash; a text is hashed a word at a time
// and then byte by byte (a multiply per four bytes rather than per byte; the library's hash
// reads unaligned words through memcpy calls on the target).
struct FlatMapHash {
  uint32_t operator()(uint32_t key) const { return key; }
  uint32_t operator()(int32_t key) const { return static_cast<uint32_t>(key); }
  uint32_t operator()(std::string_view key) const {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(key.data());
    size_t n = key.size();
    uint32_t hash = 2166136261u ^ static_cast<uint32_t>(n);
    // Not the multiplier that spreads the hash into a slot: the two in a row would map texts
    // that differ in their last byte to neighbouring slots.
    constexpr uint32_t kMix = 0x85EBCA6Bu;
    for (; n >= 4; n -= 4, p += 4) hash = (hash ^ FlatMapTextWord(p)) * kMix;
    for (; n > 0; n--, p++) hash = (hash ^ *p) * kMix;
    return hash;
  }
};

// Key equality: texts by length and then a word at a time in line (class names are short; a
// library compare would cost a call and its returns per lookup).
struct FlatMapEqual {
  template <typename Key>
  bool operator()(const Key& a, const Key& b) const { return a == b; }
  bool operator()(std::string_view a, std::string_view b) const {
    if (a.size() != b.size()) return false;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(a.data());
    const uint8_t* q = reinterpret_cast<const uint8_t*>(b.data());
    size_t n = a.size();
    for (; n >= 4; n -= 4, p += 4, q += 4) {
      if (FlatMapTextWord(p) != FlatMapTextWord(q)) return false;
    }
    for (; n > 0; n--, p++, q++) {
      if (*p != *q) return false;
    }
    return true;
  }
};

template <typename Key, typename Value>
class FlatMap {
 public:
  size_t size() const { return used_; }
  bool empty() const { return used_ == 0; }

  // The hash a key is stored under: a caller that looks one key up in several maps hashes it once.
  static uint32_t HashOf(const Key& key) { return FlatMapHash()(key); }

  // The value stored under key, or null.
  Value* Find(const Key& key) { return Find(key, HashOf(key)); }
  // The same, for key's HashOf.
  Value* Find(const Key& key, uint32_t hash) {
    if (used_ == 0) return nullptr;
    for (size_t i = Home(hash);; i = (i + 1) & mask_) {
      Slot& s = slots_[i];
      if (!s.used) return nullptr;
      if (FlatMapEqual()(s.key, key)) return &s.value;
    }
  }
  const Value* Find(const Key& key) const { return const_cast<FlatMap*>(this)->Find(key); }
  bool Contains(const Key& key) const { return Find(key) != nullptr; }

  // Adds (key, value) when key is not there yet (true); an entry already there stays (false).
  bool Insert(const Key& key, const Value& value) {
    Slot* s = Place(key);
    if (s->used) return false;
    *s = Slot{key, value, true};
    ++used_;
    return true;
  }
  // Stores value under key, replacing what was there.
  void Set(const Key& key, const Value& value) {
    Slot* s = Place(key);
    if (!s->used) ++used_;
    *s = Slot{key, value, true};
  }

  void Clear() {
    if (used_ == 0) return;
    for (Slot& s : slots_) s.used = false;
    used_ = 0;
  }

 private:
  struct Slot {
    Key key{};
    Value value{};
    bool used = false;
  };
  static constexpr size_t kFirstSize = 16;

  // Fibonacci hashing: the multiply spreads the key's bits into the high ones, which pick the slot.
  size_t Home(uint32_t hash) const { return (hash * 2654435761u) >> shift_; }

  // The slot holding key, or the free one where it goes (growing first when the table would
  // become more than half full).
  Slot* Place(const Key& key) {
    if (2 * (used_ + 1) > slots_.size()) Grow();
    for (size_t i = Home(HashOf(key));; i = (i + 1) & mask_) {
      Slot& s = slots_[i];
      if (!s.used || FlatMapEqual()(s.key, key)) return &s;
    }
  }

  void Grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    size_t size = old.empty() ? kFirstSize : 2 * old.size();
    slots_.assign(size, Slot{});
    mask_ = size - 1;
    shift_ = 32;
    for (size_t n = size; n > 1; n /= 2) --shift_;
    for (Slot& s : old) {
      if (!s.used) continue;
      size_t i = Home(HashOf(s.key));
      while (slots_[i].used) i = (i + 1) & mask_;
      slots_[i] = std::move(s);
    }
  }

  std::vector<Slot> slots_;
  size_t used_ = 0;
  size_t mask_ = 0;
  uint32_t shift_ = 32;
};

}  // namespace mivo::loader
