#include "runtime/native/native_cleanup.h"

#include "runtime/native/fields.h"
#include "records/object.h"
#include "runtime/threads/records.h"

namespace mivo::native {

namespace {

using threads::At;
using threads::Word;

struct CleanupEntry {
  uint32_t cls;
  uint32_t handle_offset;
  ReleaseRoutine release;
};

// Written and read on the VM thread only (the collector runs there). Image classes keep their
// addresses for the whole process, so the table outlives VM lives.
CleanupEntry g_cleanups[kMaxCleanupClasses];
int g_cleanup_count = 0;

const CleanupEntry* EntryOf(uint32_t cls) {
  for (int i = 0; i < g_cleanup_count; ++i) {
    if (g_cleanups[i].cls == cls) return &g_cleanups[i];
  }
  return nullptr;
}

}  // namespace

bool WatchNativeHandle(uint32_t object, int32_t handle, ReleaseRoutine release) {
  if (object == 0) return false;
  return WatchNativeHandleAt(object, FirstDeclaredIntFieldId(Word(Word(object))), handle, release);
}

bool WatchNativeHandleAt(uint32_t object, uint32_t offset, int32_t handle, ReleaseRoutine release) {
  if (object == 0 || offset == 0) return false;
  uint32_t cls = Word(Word(object));
  if (!IsIntInstanceField(cls, offset) || static_cast<int32_t>(Word(object + offset)) != handle) return false;
  for (int i = 0; i < g_cleanup_count; ++i) {
    if (g_cleanups[i].cls == cls) {
      g_cleanups[i] = CleanupEntry{cls, offset, release};
      return true;
    }
  }
  if (g_cleanup_count == kMaxCleanupClasses) return false;
  g_cleanups[g_cleanup_count++] = CleanupEntry{cls, offset, release};
  return true;
}

void RunNativeCleanup(uint32_t object) {
  // The object's header is intact: the collector restores the headers it reversed before
  // finalization, and a dead object was never visited.
  for (uint32_t cls = Word(Word(object)); cls != 0; cls = At<ClassObject>(cls)->super_class) {
    if (const CleanupEntry* e = EntryOf(cls)) {
      e->release(static_cast<int32_t>(Word(object + e->handle_offset)));
      return;
    }
  }
}

}  // namespace mivo::native
