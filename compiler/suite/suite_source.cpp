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

bool JarSource::ReadEntry(size_t k, std::vector<uint8_t>* out) {
  return archive_->ReadEntryData(*(*entries_)[k], true, out).ok();
}

FolderSource::FolderSource(const std::string& root) : root_(root) {
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    names_.push_back(fs::relative(it->path(), root, ec).generic_string());
  }
  std::sort(names_.begin(), names_.end());
}

bool FolderSource::ReadEntry(size_t k, std::vector<uint8_t>* out) {
  std::ifstream in(root_ + "/" + names_[k], std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), {});
  return !in.bad();
}

}  // namespace mivo::compiler::suite
