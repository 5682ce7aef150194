#include "graphics/glyph_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>

namespace mivo::graphics {
namespace {

struct Mapped {
  BitmapFont faces[kGlyphFileFaces];
  bool ok = false;
};

// The faces of a mapped file whose records and bits lie inside it; false for anything else.
bool Read(const uint8_t* data, size_t size, Mapped* out) {
  GlyphFileHeader h;
  if (size < sizeof h) return false;
  std::memcpy(&h, data, sizeof h);
  if (std::memcmp(h.magic, kGlyphFileMagic, sizeof h.magic) != 0 || h.face_count != kGlyphFileFaces ||
      h.file_bytes != size || size < sizeof h + kGlyphFileFaces * sizeof(GlyphFileFace)) {
    return false;
  }
  for (uint32_t i = 0; i < kGlyphFileFaces; ++i) {
    GlyphFileFace f;
    std::memcpy(&f, data + sizeof h + i * sizeof f, sizeof f);
    uint64_t glyphs_end = uint64_t(f.glyphs) + uint64_t(f.glyph_count) * sizeof(BitmapGlyph);
    if (f.glyphs % alignof(BitmapGlyph) != 0 || glyphs_end > size || uint64_t(f.bits) + f.bits_size > size ||
        f.glyph_count > 0xFFFF || f.ascent < 0 || f.descent < 0 || f.ascent + f.descent > 255) {
      return false;
    }
    out->faces[i] = BitmapFont{kGlyphFileName,
                               f.pixel_size,
                               f.ascent,
                               f.descent,
                               f.leading,
                               uint16_t(f.glyph_count),
                               reinterpret_cast<const BitmapGlyph*>(data + f.glyphs),
                               data + f.bits,
                               f.bits_size};
  }
  return true;
}

bool Map(const std::string& path, Mapped* out) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  void* data = MAP_FAILED;
  if (fstat(fd, &st) == 0 && st.st_size > 0 && uint64_t(st.st_size) < UINT32_MAX) {
    data = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  }
  close(fd);
  if (data == MAP_FAILED) return false;
  if (Read(static_cast<const uint8_t*>(data), size_t(st.st_size), out)) return true;
  munmap(data, size_t(st.st_size));
  return false;
}

// Beside the executable (where an installed VM keeps it), else in the build tree that made it.
Mapped MapProcessFile() {
  Mapped m;
  char exe[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n > 0) {
    std::string dir(exe, size_t(n));
    dir.resize(dir.rfind('/') + 1);
    if (Map(dir + kGlyphFileName, &m)) return m.ok = true, m;
  }
#ifdef MIVO_GLYPH_FILE
  if (Map(MIVO_GLYPH_FILE, &m)) return m.ok = true, m;
#endif
  return m;
}

Mapped* g_test_file = nullptr;

}  // namespace

const BitmapFont* GlyphFileFaceAt(int size_index, int plane) {
  if (size_index < 0 || size_index >= int(kGlyphFileSizes) || plane < 0 || plane >= int(kGlyphFilePlanes)) {
    return nullptr;
  }
  const int face = plane * int(kGlyphFileSizes) + size_index;
  if (g_test_file != nullptr) return g_test_file->ok ? &g_test_file->faces[face] : nullptr;
  static const Mapped mapped = MapProcessFile();
  return mapped.ok ? &mapped.faces[face] : nullptr;
}

bool UseGlyphFileForTest(const char* path) {
  static Mapped test;
  if (path == nullptr) {
    g_test_file = nullptr;
    return true;
  }
  test = Mapped{};
  test.ok = Map(path, &test);
  g_test_file = &test;
  return test.ok;
}

}  // namespace mivo::graphics
