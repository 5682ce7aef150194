// Natives of com.mivo.zip.ZipArchive: archives of the C++ reader held by handle
// (loader/zip/zip_handles.h), entries found by their exact UTF-16 name and read whole.
//
// Each native does its work in a helper whose C++ objects all die on return, then throws (see
// native_support.h). Natives run on the VM thread and never switch threads, so an archive cannot
// change under one; the handle table's own lock guards it against host threads.
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "classlib/natives/native_support.h"
#include "classlib/native_prototypes.h"
#include "classlib/natives/natives.h"
#include "loader/zip/zip_handles.h"
#include "runtime/native/services.h"
#include "runtime/object.h"

using mivo::native::Ref;

namespace {

using mivo::classlib::PendingThrow;
using mivo::loader::Status;
using mivo::loader::zip::ArchiveHandles;
using mivo::loader::zip::ByteSource;
using mivo::loader::zip::ZipArchive;
using mivo::loader::zip::ZipEntry;

template <typename T>
T* At(uint32_t address) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(address));
}


std::u16string Utf16Of(uint32_t string) {
  int32_t count = At<mivo::StringObject>(string)->count;
  std::u16string out(static_cast<size_t>(count), u'\0');
  Mivo_GetStringRange(string, 0, count, reinterpret_cast<uint16_t*>(out.data()));
  return out;
}

int32_t OpenArchive(uint32_t path, PendingThrow* failure) {
  std::shared_ptr<ByteSource> source;
  Status status = mivo::loader::zip::OpenFileSource(mivo::native::StringUtf8(path), &source);
  if (!status.ok()) {
    failure->Set(status);
    return 0;
  }
  auto archive = std::make_shared<ZipArchive>();
  status = archive->Open(std::move(source));
  if (!status.ok()) {
    failure->Set(status);
    return 0;
  }
  int32_t handle = ArchiveHandles().Add(std::move(archive));
  if (handle == 0) failure->Set("java/io/IOException", "too many open archives");
  return handle;
}

// The entry of exactly that name in the archive of the handle; null for a closed archive or a
// missing entry.
std::shared_ptr<ZipEntry> FindEntry(int32_t handle, uint32_t name, std::shared_ptr<ZipArchive>* archive) {
  *archive = ArchiveHandles().Get(handle);
  return *archive ? (*archive)->FindEntry(std::u16string_view(Utf16Of(name)), false) : nullptr;
}

int32_t EntrySize(int32_t handle, uint32_t name) {
  std::shared_ptr<ZipArchive> archive;
  std::shared_ptr<ZipEntry> entry = FindEntry(handle, name, &archive);
  if (!entry) return -1;
  // A size past the array limit asks for an array the heap cannot give: OutOfMemoryError.
  return entry->size > uint32_t{INT_MAX} ? INT_MAX : static_cast<int32_t>(entry->size);
}

void ReadEntry(int32_t handle, uint32_t name, uint32_t array, PendingThrow* failure) {
  std::shared_ptr<ZipArchive> archive;
  std::shared_ptr<ZipEntry> entry = FindEntry(handle, name, &archive);
  uint32_t length = *At<uint32_t>(array + mivo::kArrayLengthOffset);
  if (!entry || length != entry->size) {
    // The archive was closed, or reopened on other data, since the size was asked for.
    return failure->Set("java/io/IOException", "entry changed while read");
  }
  std::vector<uint8_t> bytes;
  Status status = archive->ReadEntryData(*entry, true, &bytes);
  if (!status.ok()) return failure->Set(status);
  std::memcpy(At<uint8_t>(array + mivo::kArrayElementsOffset), bytes.data(), bytes.size());
}

}  // namespace

extern "C" {

int32_t Java_com_mivo_zip_ZipArchive_open__Ljava_lang_String_2(Ref path) {
  PendingThrow failure;
  int32_t handle = OpenArchive(path, &failure);
  failure.ThrowIfPending();
  return static_cast<uint32_t>(handle);
}

int32_t Java_com_mivo_zip_ZipArchive_entrySize__ILjava_lang_String_2(int32_t handle, Ref name) {
  return static_cast<uint32_t>(EntrySize(static_cast<int32_t>(handle), name));
}

void Java_com_mivo_zip_ZipArchive_readEntry__ILjava_lang_String_2_3B(int32_t handle, Ref name, Ref data) {
  PendingThrow failure;
  ReadEntry(static_cast<int32_t>(handle), name, data, &failure);
  failure.ThrowIfPending();
}

void Java_com_mivo_zip_ZipArchive_release__I(int32_t handle) {
  (void)ArchiveHandles().Remove(static_cast<int32_t>(handle));
}

}  // extern "C"
