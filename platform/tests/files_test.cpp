#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/device_root.h"
#include "platform/registry.h"
#include "platform/screen.h"
#include "platform/whole_file.h"

namespace mivo::platform {
namespace {

class DeviceRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/mivo-device-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    SetDeviceRoot(root_);
  }
  void TearDown() override { std::system(("rm -rf '" + root_ + "'").c_str()); }
  void Write(const std::string& device_path, const std::string& text) {
    std::string host = ResolveDevicePath(device_path);
    ASSERT_TRUE(MakeParentDirs(host));
    std::ofstream(host, std::ios::binary) << text;
  }
  std::string root_;
};

TEST_F(DeviceRootTest, BothSeparatorsResolveUnderTheRoot) {
  EXPECT_EQ(ResolveDevicePath("\\Windows\\appdb\\x"), root_ + "/Windows/appdb/x");
  EXPECT_EQ(ResolveDevicePath("Windows/appdb/x"), root_ + "/Windows/appdb/x");
  EXPECT_EQ(ResolveDevicePath("/"), root_ + "/");
  Write("\\a\\f.txt", "x");
  EXPECT_EQ(DeviceFileType("a/f.txt"), kPlainFile);
  EXPECT_EQ(DeviceFileType("\\a\\"), kDirectory);
  EXPECT_EQ(DeviceFileType("\\a\\missing"), kNoFile);
}

TEST_F(DeviceRootTest, RegistryKeyIsCreatedEmptyThenReadInOrderSkippingWhatDoesNotFit) {
  std::vector<RegistryValue> values;
  EXPECT_EQ(OpenOrCreateKey("SOFTWARE\\K\\", &values), KeyOpen::kCreated);
  EXPECT_TRUE(values.empty());
  EXPECT_EQ(OpenOrCreateKey("SOFTWARE\\K\\", &values), KeyOpen::kOpened);
  EXPECT_TRUE(values.empty());

  std::string long_name(kMaxRegistryNameChars + 1, 'n');
  std::string long_value(kMaxRegistryValueChars + 1, 'v');
  std::string max_value(kMaxRegistryValueChars, 'v');
  Write("Registry/SOFTWARE/K.reg", "# comment\r\na=1\r\n\nno separator\nb=x=y\n" + long_name + "=1\nc=" + long_value +
                                       "\nd=" + max_value + "\n=empty name\nlast=no newline");
  ASSERT_EQ(OpenOrCreateKey("SOFTWARE\\K", &values), KeyOpen::kOpened);
  std::vector<std::pair<std::string, std::string>> got;
  for (auto& v : values) got.emplace_back(v.name, v.value);
  std::vector<std::pair<std::string, std::string>> want{
      {"a", "1"}, {"b", "x=y"}, {"d", max_value}, {"", "empty name"}, {"last", "no newline"}};
  EXPECT_EQ(got, want);
}

TEST_F(DeviceRootTest, RegistryKeyThatCannotBeCreatedFails) {
  Write("Registry/blocked", "a file where a folder is needed");
  std::vector<RegistryValue> values;
  EXPECT_EQ(OpenOrCreateKey("blocked\\Key", &values), KeyOpen::kFailed);
}

TEST_F(DeviceRootTest, RegistryKeyThatCannotBeReadFailsAndIsNotCreatedAnew) {
  // A folder where the key's file should be: it opens but does not read.
  ASSERT_TRUE(MakeParentDirs(ResolveDevicePath("Registry/SOFTWARE/Dir.reg/x")));
  std::vector<RegistryValue> values;
  EXPECT_EQ(OpenOrCreateKey("SOFTWARE\\Dir", &values), KeyOpen::kFailed);
  struct stat st;
  ASSERT_EQ(stat(ResolveDevicePath("Registry/SOFTWARE/Dir.reg").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
}

TEST_F(DeviceRootTest, WholeFileReadsEveryByteAndTellsMissingFromUnreadable) {
  std::string bytes;
  for (int i = 0; i < 20000; ++i) bytes += char(i * 7);  // past one read's buffer, NULs included
  Write("big.bin", bytes);
  std::string got = "left over";
  EXPECT_EQ(ReadWholeFile(ResolveDevicePath("big.bin"), &got), WholeFile::kRead);
  EXPECT_EQ(got, bytes);
  Write("empty.bin", "");
  EXPECT_EQ(ReadWholeFile(ResolveDevicePath("empty.bin"), &got), WholeFile::kRead);
  EXPECT_EQ(got, "");

  got = "kept";
  EXPECT_EQ(ReadWholeFile(ResolveDevicePath("none.bin"), &got), WholeFile::kCannotOpen);
  EXPECT_EQ(got, "kept");
  EXPECT_EQ(ReadWholeFile(root_, &got), WholeFile::kReadFailed);

  // Files of no stated size read to their end as well.
  EXPECT_EQ(ReadWholeFile("/proc/self/status", &got), WholeFile::kRead);
  EXPECT_NE(got.find("\nPid:"), std::string::npos);
}

TEST_F(DeviceRootTest, CreateEmptyFileEmptiesWhatIsThereAndFailsWithoutAFolder) {
  Write("f.txt", "old text");
  EXPECT_TRUE(CreateEmptyFile(ResolveDevicePath("f.txt")));
  std::string got;
  ASSERT_EQ(ReadWholeFile(ResolveDevicePath("f.txt"), &got), WholeFile::kRead);
  EXPECT_EQ(got, "");
  EXPECT_TRUE(CreateEmptyFile(ResolveDevicePath("new.txt")));
  EXPECT_EQ(ReadWholeFile(ResolveDevicePath("new.txt"), &got), WholeFile::kRead);
  EXPECT_FALSE(CreateEmptyFile(ResolveDevicePath("no/such/folder/f.txt")));
}

// What a -compile output or a registry key is made over: a file the user had opened to others
// becomes the user's alone; a link (to a file of the user's, say, which the VM would empty and
// fill with code), a second name of a file and a FIFO are refused and left as they were.
TEST_F(DeviceRootTest, CreateEmptyFileMakesTheFilePrivateAndRefusesLinksAndSpecialFiles) {
  const mode_t old_mask = umask(0);
  Write("open.txt", "old text");
  ASSERT_EQ(chmod(ResolveDevicePath("open.txt").c_str(), 0666), 0);
  EXPECT_TRUE(CreateEmptyFile(ResolveDevicePath("open.txt")));
  EXPECT_TRUE(CreateEmptyFile(ResolveDevicePath("made.txt")));
  for (const char* name : {"open.txt", "made.txt"}) {
    struct stat st;
    ASSERT_EQ(stat(ResolveDevicePath(name).c_str(), &st), 0) << name;
    EXPECT_EQ(st.st_mode & 07777, 0600u) << name;
    EXPECT_EQ(st.st_size, 0) << name;
  }
  umask(old_mask);

  Write("target.txt", "kept");
  const std::string target = ResolveDevicePath("target.txt");
  ASSERT_EQ(symlink(target.c_str(), ResolveDevicePath("link.txt").c_str()), 0);
  ASSERT_EQ(link(target.c_str(), ResolveDevicePath("second.txt").c_str()), 0);
  ASSERT_EQ(mkfifo(ResolveDevicePath("fifo").c_str(), 0600), 0);
  for (const char* name : {"link.txt", "second.txt", "fifo"}) {
    EXPECT_FALSE(CreateEmptyFile(ResolveDevicePath(name))) << name;
  }
  std::string got;
  ASSERT_EQ(ReadWholeFile(target, &got), WholeFile::kRead);
  EXPECT_EQ(got, "kept");
}

// A screenshot named by the user (--shot, an input script's save) in a folder others write
// into: a link or a FIFO made at the name first is never written through nor waited on; a file
// of the user's is replaced, the user's alone.
TEST_F(DeviceRootTest, ScreenshotNeverGoesThroughALinkOrAFifo) {
  Write("target.txt", "kept");
  const std::string target = ResolveDevicePath("target.txt");
  ASSERT_EQ(symlink(target.c_str(), ResolveDevicePath("link.png").c_str()), 0);
  ASSERT_EQ(mkfifo(ResolveDevicePath("fifo.png").c_str(), 0600), 0);
  std::string error;
  for (const char* name : {"link.png", "fifo.png"}) {
    EXPECT_FALSE(SaveScreenPng(ResolveDevicePath(name), &error)) << name;
  }
  std::string got;
  ASSERT_EQ(ReadWholeFile(target, &got), WholeFile::kRead);
  EXPECT_EQ(got, "kept");
  Write("shot.png", "old");
  ASSERT_TRUE(SaveScreenPng(ResolveDevicePath("shot.png"), &error)) << error;
  ASSERT_EQ(ReadWholeFile(ResolveDevicePath("shot.png"), &got), WholeFile::kRead);
  EXPECT_EQ(got.substr(1, 3), "PNG");
  struct stat st;
  ASSERT_EQ(stat(ResolveDevicePath("shot.png").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
}  // namespace mivo::platform
