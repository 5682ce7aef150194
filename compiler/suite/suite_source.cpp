#include "compiler/suite/suite_source.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "loader/symbols/modified_utf8.h"

namespace mivo::compiler::suite {

namespace fs = std::filesystem;

JarSource::JarSource(loader::zip::ZipArchive* archive, loader::Status* failure) : archive_(archive) {
  entries_ = archive_->Entries(failure);
}

// Names are kept the way the class table keeps class names.
std::string JarSource::EntryName(size_t k) const { return loader::ToModifiedUtf8((*entries_)[k]->name); }

// The success path reads each local header once; only an entry that fails is looked at again,
// to tell a directory that overstates the entry (a zip bomb's lie) from data that is damaged.
loader::Status JarSource::ReadEntry(size_t k, std::vector<uint8_t>* out) {
  const loader::zip::ZipEntry& entry = *(*entries_)[k];
  if (entry.size > kMaxClassFileBytes && archive_->CheckEntrySize(entry).ok()) {
    return loader::Status::Error("it inflates to " + std::to_string(entry.size) + " bytes, more than the " +
                                 std::to_string(kMaxClassFileBytes) + " a class file may have");
  }
  if (entry.size <= kMaxClassFileBytes && archive_->ReadEntryData(entry, true, out).ok()) return loader::Status::Ok();
  if (!archive_->CheckEntrySize(entry).ok()) {
    return loader::Status::ArchiveDamage("its directory declares " + std::to_string(entry.size) +
                                         " bytes, more than its " + std::to_string(entry.compressed_size) +
                                         " bytes of data can inflate to");
  }
  return loader::Status::ArchiveDamage("its data does not inflate to the " + std::to_string(entry.size) +
                                       " bytes and CRC-32 its directory declares");
}

FolderSource::FolderSource(const std::string& root) : root_(root) {
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    names_.push_back(fs::relative(it->path(), root, ec).generic_string());
  }
  std::sort(names_.begin(), names_.end());
}

loader::Status FolderSource::ReadEntry(size_t k, std::vector<uint8_t>* out) {
  std::ifstream in(root_ + "/" + names_[k], std::ios::binary);
  if (!in) return loader::Status::IOException("cannot open it");
  out->assign(std::istreambuf_iterator<char>(in), {});
  return in.bad() ? loader::Status::IOException("cannot read it") : loader::Status::Ok();
}

}  // namespace mivo::compiler::suite
