// Handles that Java code keeps: stale ones find nothing, and the handle-level walk the Java face
// makes (open, entry by index, stream, close) fails cleanly once the archive is closed.
#include <gtest/gtest.h>

#include "loader/zip/tests/zip_test_support.h"
#include "loader/zip/zip_handles.h"

namespace mivo::loader::zip {
namespace {

TEST(ZipHandles, StaleHandlesFindNothing) {
  HandleTable<int> table;
  int32_t a = table.Add(std::make_shared<int>(1));
  int32_t b = table.Add(std::make_shared<int>(2));
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  EXPECT_NE(a, b);
  EXPECT_EQ(*table.Get(b), 2);
  EXPECT_EQ(*table.Remove(a), 1);
  EXPECT_EQ(table.Get(a), nullptr);
  EXPECT_EQ(table.Remove(a), nullptr);
  int32_t c = table.Add(std::make_shared<int>(3));  // reuses a's slot under a new generation
  EXPECT_NE(c, a);
  EXPECT_EQ(table.Get(a), nullptr);
  EXPECT_EQ(*table.Get(c), 3);
  for (int32_t bad : {0, -1, b + 1, (b & 0xFFFF) | 0x7FFF0000}) EXPECT_EQ(table.Get(bad), nullptr);
}

TEST(ZipHandles, JavaFaceWalk) {
  std::unique_ptr<ZipArchive> opened;
  ASSERT_TRUE(ZipArchive::OpenFile(testing::FixturePath("comment-0.zip"), &opened).ok());
  int32_t archive = ArchiveHandles().Add(std::move(opened));
  auto entries = ArchiveHandles().Get(archive)->Entries();
  ASSERT_TRUE(entries);
  std::unique_ptr<EntryStream> stream;
  ASSERT_TRUE(ArchiveHandles().Get(archive)->OpenEntryStream(*(*entries)[0], &stream).ok());
  int32_t handle = EntryStreamHandles().Add(std::move(stream));

  ArchiveHandles().Remove(archive)->Close();
  EXPECT_EQ(ArchiveHandles().Get(archive), nullptr);
  uint8_t byte;
  size_t got;
  EXPECT_EQ(EntryStreamHandles().Get(handle)->Read(&byte, 1, &got).message(), "Stream closed");
  EXPECT_NE(EntryStreamHandles().Remove(handle), nullptr);
}

}  // namespace
}  // namespace mivo::loader::zip
