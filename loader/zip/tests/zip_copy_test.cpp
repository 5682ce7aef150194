// The rewritten archive copy: what it leaves out, what it stores, and that it reads back.
#include <gtest/gtest.h>

#include "loader/zip/stored_copy.h"
#include "loader/zip/tests/zip_test_support.h"

namespace mivo::loader::zip {
namespace {

using testing::ExpectEntriesReadable;
using testing::Fixture;
using testing::Source;
using testing::ToUtf8;

TEST(ZipCopyDecision, StoresDeflatedEntriesThatSaveLittle) {
  struct Case {
    uint16_t method;
    uint32_t size, compressed;
    int threshold;
    bool store;
  } cases[] = {
      {8, 2000, 1950, 5, true},             // saves 2.5 %
      {8, 2000, 1000, 5, false},            // saves 100 %
      {8, 2000, 1905, 5, true},             // 4.98 %: the integer percent is 4
      {8, 2000, 1904, 5, false},            // 5.04 %
      {8, 100, 110, 5, true},               // grew: stored
      {8, 2 * 1024 * 1024, 2100000, 5, false},  // 1 MB and more: never
      {8, 0xFFFFF, 0xFFFFF, 5, true},       // just under 1 MB
      {8, 2000, 1950, -1, false},           // negative threshold: nothing
      {8, 2000, 1950, 0, false},            // saving 2 % is not below 0
      {0, 2000, 2000, 5, false},            // already stored
      {12, 2000, 1950, 5, false},           // unknown method: copied as it is
      {8, 5, 0, 5, false},                  // compressed size 0: no division, copied
      {8, 0, 0, 5, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShouldStoreInCopy(c.method, c.size, c.compressed, c.threshold), c.store)
        << c.size << "/" << c.compressed << " at " << c.threshold;
  }
}

struct Copy {
  std::vector<uint8_t> bytes;
  bool completed = false;
  Status status = Status::Ok();
};

Copy WriteCopy(ZipArchive& archive, int threshold, const ProgressListener& listener = {}) {
  VectorSink sink;
  Copy copy;
  copy.status = archive.WriteStoredCopy(sink, threshold, listener, &copy.completed);
  copy.bytes = std::move(sink.bytes);
  return copy;
}

// After the classes were compiled (handled), the copy holds every other entry, with the store
// decisions applied, and reads back through its central directory although its local headers
// carry no names.
TEST(ZipCopy, LeavesOutHandledClassesAndStoresSmallGains) {
  ZipArchive source;
  ASSERT_TRUE(source.Open(Source(Fixture("resources.zip"))).ok());
  for (const auto& entry : *source.Entries()) {
    if (ToUtf8(entry->name).size() > 6 && ToUtf8(entry->name).rfind(".class") ==
                                              ToUtf8(entry->name).size() - 6) {
      entry->handled = true;
    }
  }
  std::vector<int> progress;
  Copy copy = WriteCopy(source, 5, [&](int percent) {
    progress.push_back(percent);
    return true;
  });
  ASSERT_TRUE(copy.status.ok()) << copy.status.message();
  ASSERT_TRUE(copy.completed);
  // Six entries, two of them handled: reports after each written entry of either pass.
  EXPECT_EQ(progress, (std::vector<int>{30, 45, 60, 75, 93, 95, 96, 98}));

  ZipArchive reread;
  ASSERT_TRUE(reread.Open(Source(copy.bytes)).ok());
  std::vector<std::string> names;
  for (const auto& entry : *reread.Entries()) names.push_back(ToUtf8(entry->name));
  EXPECT_EQ(names, (std::vector<std::string>{"low-gain.bin", "high-gain.bin", "big.bin",
                                             "dir/note.txt"}));
  ExpectEntriesReadable(reread);
  for (const char* name : {"low-gain.bin", "high-gain.bin", "big.bin", "dir/note.txt"}) {
    SCOPED_TRACE(name);
    std::vector<uint8_t> original, copied;
    bool found;
    ASSERT_TRUE(source.ReadEntryBytes(name, false, &original, &found).ok());
    ASSERT_TRUE(reread.ReadEntryBytes(name, false, &copied, &found).ok());
    EXPECT_EQ(copied, original);
  }
  EXPECT_EQ(reread.FindEntry("low-gain.bin", false)->method, kMethodStored);
  EXPECT_EQ(reread.FindEntry("high-gain.bin", false)->method, kMethodDeflated);
  EXPECT_EQ(reread.FindEntry("big.bin", false)->method, kMethodDeflated);
  EXPECT_TRUE(source.FindEntry("low-gain.bin", false)->store);
  EXPECT_FALSE(source.FindEntry("high-gain.bin", false)->store);
  // Copy offsets name the local headers in the copy.
  for (const auto& entry : *source.Entries()) {
    if (entry->handled) continue;
    EXPECT_EQ(copy.bytes[entry->copy_offset], 'P');
    EXPECT_EQ(copy.bytes[entry->copy_offset + 2], 3);
  }
}

TEST(ZipCopy, NegativeThresholdCopiesEverythingUnchanged) {
  ZipArchive source;
  ASSERT_TRUE(source.Open(Source(Fixture("tool-jar.jar"))).ok());
  Copy copy = WriteCopy(source, -1);
  ASSERT_TRUE(copy.status.ok() && copy.completed);
  ZipArchive reread;
  ASSERT_TRUE(reread.Open(Source(copy.bytes)).ok());
  ASSERT_EQ(reread.Entries()->size(), source.Entries()->size());
  for (size_t i = 0; i < source.Entries()->size(); ++i) {
    const ZipEntry& a = *(*source.Entries())[i];
    const ZipEntry& b = *(*reread.Entries())[i];
    EXPECT_EQ(b.name, a.name);
    EXPECT_EQ(b.method, a.method);
    EXPECT_EQ(b.compressed_size, a.compressed_size);
    EXPECT_EQ(b.crc, a.crc);
  }
  ExpectEntriesReadable(reread);
}

// A deflated entry whose compressed size is 0 cannot give a ratio; the copy keeps it as it is and
// goes on (it stays exactly as unreadable as in the source).
TEST(ZipCopy, CompressedSizeZeroDoesNotStopTheCopy) {
  ZipArchive source;
  ASSERT_TRUE(source.Open(Source(Fixture("zero-compressed.zip"))).ok());
  Copy copy = WriteCopy(source, 5);
  ASSERT_TRUE(copy.status.ok()) << copy.status.message();
  ASSERT_TRUE(copy.completed);
  ZipArchive reread;
  ASSERT_TRUE(reread.Open(Source(copy.bytes)).ok());
  std::vector<uint8_t> data;
  bool found;
  EXPECT_TRUE(reread.ReadEntryBytes("fine.txt", false, &data, &found).ok());
  EXPECT_EQ(std::string(data.begin(), data.end()), "fine");
  auto zero = reread.FindEntry("zero.bin", false);
  ASSERT_NE(zero, nullptr);
  EXPECT_EQ(zero->method, kMethodDeflated);
  EXPECT_EQ(zero->compressed_size, 0u);
  EXPECT_EQ(reread.ReadEntryData(*zero, true, &data).kind(), ErrorKind::kEOFException);
}

TEST(ZipCopy, CancelStopsAtOnce) {
  ZipArchive source;
  ASSERT_TRUE(source.Open(Source(Fixture("tool-zip.zip"))).ok());
  for (int stop_after : {1, 3, 100}) {
    int calls = 0;
    Copy copy = WriteCopy(source, 5, [&](int) { return ++calls < stop_after; });
    ASSERT_TRUE(copy.status.ok());
    EXPECT_EQ(copy.completed, stop_after == 100) << stop_after;
    if (!copy.completed) {
      EXPECT_EQ(calls, stop_after);
    }
  }
}

TEST(ZipCopy, UnreadableArchiveGivesItsFailureNotAnEmptyCopy) {
  ZipArchive source;
  (void)source.Open(Source(Fixture("end-too-far.zip")));
  Copy copy = WriteCopy(source, 5);
  EXPECT_EQ(copy.status.message(), "Invalid ZIP header");
  EXPECT_FALSE(copy.completed);

  // Stepping gives the failure again on every later step.
  VectorSink sink;
  StoredCopyWriter writer(source, sink, 5);
  for (int i = 0; i < 2; ++i) {
    bool done;
    int percent;
    EXPECT_EQ(writer.Step(&done, &percent).message(), "Invalid ZIP header");
    EXPECT_FALSE(done);
  }
  EXPECT_TRUE(sink.bytes.empty());
}

// Through a file, as the installer writes the suite's copy.
TEST(ZipCopy, WritesToAFile) {
  std::unique_ptr<ZipArchive> source;
  ASSERT_TRUE(ZipArchive::OpenFile(testing::FixturePath("tool-jar-stored.jar"), &source).ok());
  std::string path = testing::FixturePath("copy-test.jah");
  {
    std::unique_ptr<FileSink> sink;
    ASSERT_TRUE(FileSink::Create(path, &sink).ok());
    bool completed;
    ASSERT_TRUE(source->WriteStoredCopy(*sink, 5, {}, &completed).ok());
    ASSERT_TRUE(completed);
  }
  std::vector<uint8_t> data;
  ASSERT_TRUE(ZipArchive::ReadFileEntry(path, "data/repeat.bin", false, &data).ok());
  EXPECT_EQ(data, testing::Payload()["data/repeat.bin"]);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace mivo::loader::zip
