// Fixture access shared by the ZIP reader's tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "loader/zip/zip_archive.h"

namespace mivo::loader::zip::testing {

inline std::string FixturePath(const std::string& name) {
  return std::string(MIVO_ZIP_FIXTURES) + "/" + name;
}

inline std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << path;
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline std::vector<uint8_t> Fixture(const std::string& name) {
  return ReadFileBytes(FixturePath(name));
}

// The files the tool-made archives pack, by their name inside the archive.
inline std::map<std::string, std::vector<uint8_t>> Payload() {
  std::map<std::string, std::vector<uint8_t>> files;
  std::filesystem::path root = FixturePath("payload");
  for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
    if (!item.is_regular_file()) continue;
    files[std::filesystem::relative(item.path(), root).generic_string()] =
        ReadFileBytes(item.path().string());
  }
  return files;
}

inline std::shared_ptr<ByteSource> Source(std::vector<uint8_t> bytes) {
  return std::make_shared<MemorySource>(std::move(bytes));
}

// A source over bytes that it does not show in place, as a file does: the reader copies what it
// inflates into its own buffer.
class CopyingSource final : public ByteSource {
 public:
  explicit CopyingSource(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

 protected:
  int64_t DoLength() override { return static_cast<int64_t>(bytes_.size()); }
  Status DoReadAt(uint64_t pos, uint8_t* dst, size_t n) override {
    if (pos > bytes_.size() || n > bytes_.size() - pos) return Status::EOFException();
    std::copy_n(bytes_.data() + pos, n, dst);
    return Status::Ok();
  }

 private:
  std::vector<uint8_t> bytes_;
};

inline std::shared_ptr<ByteSource> CopiedSource(std::vector<uint8_t> bytes) {
  return std::make_shared<CopyingSource>(std::move(bytes));
}

inline std::string ToUtf8(const std::u16string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    uint32_t c = s[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size()) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Reads every entry of the archive through both reads (data with CRC check, and a stream).
inline void ExpectEntriesReadable(ZipArchive& archive) {
  auto entries = archive.Entries();
  ASSERT_TRUE(entries);
  for (const auto& entry : *entries) {
    std::vector<uint8_t> data;
    Status s = archive.ReadEntryData(*entry, true, &data);
    ASSERT_TRUE(s.ok()) << ToUtf8(entry->name) << ": " << s.message();
    std::unique_ptr<EntryStream> stream;
    ASSERT_TRUE(archive.OpenEntryStream(*entry, &stream).ok());
    // Odd-sized reads that run past the end: the stream must stop at exactly size bytes.
    std::vector<uint8_t> streamed(data.size() + 8);
    size_t total = 0, got = 0;
    do {
      size_t n = std::min<size_t>(7, streamed.size() - total);
      ASSERT_TRUE(stream->Read(streamed.data() + total, n, &got).ok());
      total += got;
    } while (got > 0 && total < streamed.size());
    streamed.resize(total);
    EXPECT_EQ(streamed, data) << ToUtf8(entry->name);
    EXPECT_EQ(stream->Remaining(), 0u);
  }
}

}  // namespace mivo::loader::zip::testing
