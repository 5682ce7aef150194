// The archives and entry streams that the archive's Java face holds by handle in int fields: its
// natives look objects up here and call ZipArchive and EntryStream directly. An entry is named by
// its index in ZipArchive::Entries.
#pragma once

#include "loader/zip/handle_table.h"
#include "loader/zip/zip_archive.h"

namespace mivo::loader::zip {

HandleTable<ZipArchive>& ArchiveHandles();
HandleTable<EntryStream>& EntryStreamHandles();

}  // namespace mivo::loader::zip
