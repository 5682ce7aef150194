#include "loader/zip/zip_handles.h"

namespace mivo::loader::zip {

// Function-local statics: constructed on first use, whatever the order of static initialisation.
HandleTable<ZipArchive>& ArchiveHandles() {
  static HandleTable<ZipArchive> table;
  return table;
}

HandleTable<EntryStream>& EntryStreamHandles() {
  static HandleTable<EntryStream> table;
  return table;
}

}  // namespace mivo::loader::zip
