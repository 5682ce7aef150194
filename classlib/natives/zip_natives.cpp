// Natives of com.mivo.zip.ZipArchive: archives of the C++ reader held by handle
// (loader/zip/zip_handles.h), entries found by their exact UTF-16 name and read whole.
//
// Rows of kind pending: a failure is left pending and thrown once the native returned, after
// its C++ objects are gone. Natives run on the VM thread and never switch threads, so an archive
// cannot change under one; the handle table's own lock guards it against host threads.
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "classlib/native_prototypes.h"
#include "classlib/natives/native_support.h"
#include "loader/zip/zip_handles.h"
#include "runtime/native/native_interface.h"

namespace {

using mivo::classlib::FailWithStatus;
using mivo::loader::Status;
using mivo::loader::zip::ArchiveHandles;
using mivo::loader::zip::ByteSource;
using mivo::loader::zip::ZipArchive;
using mivo::loader::zip::ZipEntry;
using mivo::native::ArrayView;
using mivo::native::Local;
using mivo::native::LocalRefs;
using mivo::native::Ref;
using mivo::native::StringView;

// The entry of exactly that name in the archive of the handle; null for a closed archive or a
// missing entry.
std::shared_ptr<ZipEntry> FindEntry(int32_t handle, Local name, std::shared_ptr<ZipArchive>* archive) {
  *archive = ArchiveHandles().Get(handle);
  return *archive ? (*archive)->FindEntry(std::u16string_view(StringView(name).Utf16()), false) : nullptr;
}

}  // namespace

extern "C" {

int32_t Java_com_mivo_zip_ZipArchive_open__Ljava_lang_String_2(Ref path) {
  LocalRefs scope;
  std::shared_ptr<ByteSource> source;
  Status status = mivo::loader::zip::OpenFileSource(StringView(scope.Keep(path)).Utf8(), &source);
  if (!status.ok()) return FailWithStatus(status), 0;
  auto archive = std::make_shared<ZipArchive>();
  status = archive->Open(std::move(source));
  if (!status.ok()) return FailWithStatus(status), 0;
  int32_t handle = ArchiveHandles().Add(std::move(archive));
  if (handle == 0) mivo::native::Fail("java/io/IOException", "too many open archives");
  return handle;
}

int32_t Java_com_mivo_zip_ZipArchive_entrySize__ILjava_lang_String_2(int32_t handle, Ref name) {
  LocalRefs scope;
  std::shared_ptr<ZipArchive> archive;
  std::shared_ptr<ZipEntry> entry = FindEntry(handle, scope.Keep(name), &archive);
  if (!entry) return -1;
  // The caller allocates this size: a directory that lies about it must fail here, not with an
  // array the heap cannot give.
  Status status = archive->CheckEntrySize(*entry);
  if (!status.ok()) return FailWithStatus(status), -1;
  // A size past the array limit asks for an array the heap cannot give: OutOfMemoryError.
  return entry->size > uint32_t{INT_MAX} ? INT_MAX : static_cast<int32_t>(entry->size);
}

void Java_com_mivo_zip_ZipArchive_readEntry__ILjava_lang_String_2_3B(int32_t handle, Ref name, Ref data) {
  LocalRefs scope;
  ArrayView<int8_t> array(scope.Keep(data));
  std::shared_ptr<ZipArchive> archive;
  std::shared_ptr<ZipEntry> entry = FindEntry(handle, scope.Keep(name), &archive);
  if (!entry || static_cast<uint32_t>(array.length()) != entry->size) {
    // The archive was closed, or reopened on other data, since the size was asked for.
    return mivo::native::Fail("java/io/IOException", "entry changed while read");
  }
  std::vector<uint8_t> bytes;
  Status status = archive->ReadEntryData(*entry, true, &bytes);
  if (!status.ok()) return FailWithStatus(status);
  array.CopyIn(0, static_cast<int32_t>(bytes.size()), reinterpret_cast<const int8_t*>(bytes.data()));
}

void Java_com_mivo_zip_ZipArchive_release__I(int32_t handle) { (void)ArchiveHandles().Remove(handle); }

}  // extern "C"
