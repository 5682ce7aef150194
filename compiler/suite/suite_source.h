// Where a suite's classes come from: the entries of its JAR, or a folder of class files (the
// developer's road, `scripts/run-java --jar` over a folder works the same way). The driver
// sees entry names with '/' separators in a fixed order and reads one entry's bytes at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "loader/status.h"
#include "loader/zip/zip_archive.h"

namespace mivo::compiler::suite {

class SuiteSource {
 public:
  virtual ~SuiteSource() = default;
  virtual size_t EntryCount() const = 0;
  // The entry's name as UTF-8, '/' between folders.
  virtual std::string EntryName(size_t k) const = 0;
  // The entry's whole data, or why it cannot be read (its message names no entry: the caller
  // says which). An archive entry whose directory or data is damaged is ErrorKind::kArchiveDamage;
  // one too large for any class, or a file that cannot be opened, another kind.
  virtual loader::Status ReadEntry(size_t k, std::vector<uint8_t>* out) = 0;
  // The driver defined (or knowingly skipped) the entry's class.
  virtual void MarkHandled(size_t /*k*/) {}
};

// The largest class entry read: a class's code and constants load into the VM's Java heap of
// 4 MB, so a larger class file could never be defined. Above it an entry is refused before it
// is inflated: a few megabytes of zeros inflate a thousandfold into a gigabyte.
constexpr uint32_t kMaxClassFileBytes = 4u << 20;

// The entries of an open archive, in directory order.
class JarSource : public SuiteSource {
 public:
  // The archive is borrowed. A directory that cannot be read is `*failure`, with no entries.
  JarSource(loader::zip::ZipArchive* archive, loader::Status* failure);
  size_t EntryCount() const override { return entries_ ? entries_->size() : 0; }
  std::string EntryName(size_t k) const override;
  loader::Status ReadEntry(size_t k, std::vector<uint8_t>* out) override;
  void MarkHandled(size_t k) override { (*entries_)[k]->handled = true; }

 private:
  loader::zip::ZipArchive* archive_;
  std::shared_ptr<const loader::zip::EntryList> entries_;
};

// Every regular file under a folder, by name (relative, '/' separators).
class FolderSource : public SuiteSource {
 public:
  explicit FolderSource(const std::string& root);
  size_t EntryCount() const override { return names_.size(); }
  std::string EntryName(size_t k) const override { return names_[k]; }
  loader::Status ReadEntry(size_t k, std::vector<uint8_t>* out) override;

 private:
  std::string root_;
  std::vector<std::string> names_;
};

}  // namespace mivo::compiler::suite
