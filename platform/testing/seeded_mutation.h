// The seeded byte mutations of the host fuzz tests of stored files and received messages (the SMS
// spool and headers, the PIM store, MIDI timing, the window link): valid inputs damaged by one to
// three edits, so that most of them still pass the first checks and reach the deeper ones. The
// host tree runs these tests under AddressSanitizer and UBSan, so a read past a buffer, an
// overflow or an allocation without bound is a failure even where the answer looks right.
// Header only, for tests.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "records/switches.h"

namespace mivo::platform::testing {

// `normal` rounds in every run, `stress` with MIVO_STRESS=1.
inline int FuzzRounds(int normal, int stress) { return SwitchOn("MIVO_STRESS") ? stress : normal; }

// A byte that breaks length fields and counters more often than a uniform one would.
inline uint8_t HostileByte(std::mt19937& rng) {
  static constexpr uint8_t kEdges[] = {0x00, 0x01, 0x7F, 0x80, 0xFF, 0xFE, '\n', ':'};
  return (rng() & 1) ? kEdges[rng() % sizeof kEdges] : static_cast<uint8_t>(rng());
}

// One to three edits: a byte replaced or with a bit flipped, the rest cut off, a byte inserted
// or removed, a run of bytes repeated (a field given twice, a long line).
inline void MutateBytes(std::mt19937& rng, std::vector<uint8_t>* d) {
  int edits = 1 + static_cast<int>(rng() % 3);
  for (int e = 0; e < edits && !d->empty(); ++e) {
    size_t at = rng() % d->size();
    switch (rng() % 6) {
      case 0: (*d)[at] = HostileByte(rng); break;
      case 1: (*d)[at] ^= static_cast<uint8_t>(1u << (rng() % 8)); break;
      case 2: d->resize(at); break;
      case 3: d->insert(d->begin() + static_cast<ptrdiff_t>(at), HostileByte(rng)); break;
      case 4: d->erase(d->begin() + static_cast<ptrdiff_t>(at)); break;
      default: {
        size_t n = std::min<size_t>(1 + rng() % 16, d->size() - at);
        std::vector<uint8_t> run(d->begin() + static_cast<ptrdiff_t>(at), d->begin() + static_cast<ptrdiff_t>(at + n));
        d->insert(d->begin() + static_cast<ptrdiff_t>(at), run.begin(), run.end());
        break;
      }
    }
  }
}

}  // namespace mivo::platform::testing
