// The natives of com.mivo.fileconn.FileSystemRegistryImpl over the host's root table.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fileconn/native_prototypes.h"
#include "host/file_roots.h"
#include "host/text.h"
#include "runtime/native/native_interface.h"

namespace {

// The table as loadRoots saw it: rootAt reads one consistent table, even when a card notice
// changes the host's table between two calls (the change arrives as a root event anyway).
std::vector<std::pair<std::u16string, std::u16string>> g_loaded;

}  // namespace

extern "C" {

int32_t Java_com_mivo_fileconn_FileSystemRegistryImpl_loadRoots__() {
  if (mivo::host::LoadRoots() != 0) return -1;
  g_loaded = mivo::host::RootTableUtf16();
  return static_cast<int32_t>(g_loaded.size());
}

mivo::native::Ref Java_com_mivo_fileconn_FileSystemRegistryImpl_rootAt__IZ(int32_t index, uint32_t path) {
  if (index < 0 || static_cast<size_t>(index) >= g_loaded.size()) return 0;
  const std::u16string& text = path != 0 ? g_loaded[size_t(index)].second : g_loaded[size_t(index)].first;
  mivo::native::LocalRefs scope;
  return mivo::native::NewString(scope, mivo::host::Utf16ToUtf8String(text)).get();
}

void Java_com_mivo_fileconn_FileSystemRegistryImpl_unloadRoots__() {
  mivo::host::UnloadRoots();
  g_loaded.clear();
}

}  // extern "C"
