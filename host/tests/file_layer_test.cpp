#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/file_layer.h"
#include "host/file_roots.h"
#include "host/upcall_queue.h"
#include "platform/device_root.h"
#include "platform/storage_cards.h"
#include "platform/sync.h"

namespace mivo::host {
namespace {

// Calls take (path chars, count); these wrap a UTF-16 literal.
#define P(s) reinterpret_cast<const uint16_t*>(std::u16string(s).data()), int32_t(std::u16string(s).size())

class FileLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/mivo-files-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    platform::SetDeviceRoot(root_ + "/device");
    mkdir((root_ + "/device").c_str(), 0777);
    platform::SetDeviceVolumeLimit(0);
  }
  void TearDown() override {
    platform::SetDeviceVolumeLimit(0);
    std::system(("chmod -R u+w '" + root_ + "'; rm -rf '" + root_ + "'").c_str());
  }
  void Write(const std::string& device_path, const std::string& text) {
    std::string host = platform::ResolveDevicePath(device_path);
    ASSERT_TRUE(platform::MakeParentDirs(host));
    std::ofstream(host, std::ios::binary) << text;
  }
  std::string Read(const std::string& device_path) {
    std::ifstream in(platform::ResolveDevicePath(device_path), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  int32_t Open(const std::u16string& path, int32_t mode) {
    int32_t handle = 0;
    EXPECT_EQ(OPL_file_openHandle(reinterpret_cast<const uint16_t*>(path.data()), int32_t(path.size()), mode, &handle),
              0);
    return handle;
  }
  std::vector<std::string> List(const std::u16string& dir) {
    int32_t state[2];
    OPL_file_openDirState(state);
    std::vector<std::string> out;
    uint16_t buffer[1024];
    for (int32_t n; (n = OPL_file_readDirEntry(P(dir), state, buffer, 1024)) > 0;) {
      out.emplace_back(buffer, buffer + n);
    }
    OPL_file_closeDirState(state);
    std::sort(out.begin(), out.end());
    return out;
  }
  std::string root_;
};

TEST_F(FileLayerTest, ReadWriteSeekAndTruncateKeepWindowsPositions) {
  int32_t h = 0;
  EXPECT_EQ(OPL_file_openHandle(P(u"/docs/a.bin"), 3, &h), -1);  // its folder must exist
  mkdir(platform::ResolveDevicePath("docs").c_str(), 0777);
  h = Open(u"\\docs\\a.bin", 3);
  ASSERT_NE(h, 0);
  const uint8_t data[] = "0123456789";
  EXPECT_EQ(OPL_file_writeHandle(h, data, 10), 10);
  EXPECT_EQ(OPL_file_writeHandle(h, data, 0), 0);
  EXPECT_EQ(OPL_file_seekHandle(h, 15), 0);  // 5 past the end: the file grows
  EXPECT_EQ(OPL_file_sizeOfPath(P(u"docs/a.bin")), 15);
  EXPECT_EQ(OPL_file_seekHandle(h, -1), -1);
  EXPECT_EQ(OPL_file_seekHandle(h, 2), 0);
  uint8_t buffer[32];
  EXPECT_EQ(OPL_file_readHandle(h, buffer, 3), 3);
  EXPECT_EQ(std::string(buffer, buffer + 3), "234");
  EXPECT_EQ(OPL_file_seekHandle(h, 15), 0);
  EXPECT_EQ(OPL_file_readHandle(h, buffer, 4), -3);  // end of file
  // Truncate with the position beyond the cut: the position moves to it; before it: stays.
  EXPECT_EQ(OPL_file_seekHandle(h, 12), 0);
  EXPECT_EQ(OPL_file_truncateHandle(h, 8), 0);
  EXPECT_EQ(OPL_file_readHandle(h, buffer, 4), -3);
  EXPECT_EQ(OPL_file_seekHandle(h, 2), 0);
  EXPECT_EQ(OPL_file_truncateHandle(h, 4), 0);
  EXPECT_EQ(OPL_file_readHandle(h, buffer, 4), 2);
  EXPECT_EQ(OPL_file_flushHandle(h), 0);
  EXPECT_EQ(OPL_file_closeHandle(h), 0);
  EXPECT_EQ(OPL_file_closeHandle(h), -1);
  EXPECT_EQ(Read("docs/a.bin"), "0123");
  // Read-only opens need the file; mode 0 is no mode.
  int32_t none = 0;
  EXPECT_EQ(OPL_file_openHandle(P(u"docs/missing"), 1, &none), -1);
  EXPECT_EQ(OPL_file_openHandle(P(u"docs/a.bin"), 0, &none), -1);
  EXPECT_EQ(OPL_file_openHandle(P(u"docs"), 1, &none), -1);  // a directory is no file
  EXPECT_EQ(OPL_file_readHandle(12345, buffer, 1), -1);
}

// A root its owner opened to others (or a umask of 0) must not open what the VM creates in it:
// record stores, suites and their stored code are the user's alone, and so are the folders a
// first start makes on the way to its root.
TEST_F(FileLayerTest, WhatTheVmCreatesIsTheUsersAloneWhateverTheUmask) {
  mode_t old_mask = umask(0);
  ASSERT_EQ(chmod((root_ + "/device").c_str(), 0755), 0);
  ASSERT_EQ(OPL_file_mkdirPath(P(u"/appdb")), 0);
  int32_t h = Open(u"/appdb/store.db", 3);
  ASSERT_NE(h, 0);
  EXPECT_EQ(OPL_file_closeHandle(h), 0);
  ASSERT_TRUE(platform::MakeParentDirs(root_ + "/home/u/.mivo/device"));
  umask(old_mask);
  struct Made {
    std::string path;
    unsigned mode;
  } made[] = {{platform::ResolveDevicePath("appdb"), 0700},
              {platform::ResolveDevicePath("appdb/store.db"), 0600},
              {root_ + "/home/u/.mivo", 0700}};
  for (const Made& m : made) {
    struct stat st;
    ASSERT_EQ(stat(m.path.c_str(), &st), 0) << m.path;
    EXPECT_EQ(st.st_mode & 0777, m.mode) << m.path;
  }
}

// What a VM life left open closes with it: the whole table is free for the next life (256 handles,
// so a few lives that leak would otherwise use it up).
TEST_F(FileLayerTest, TheEndOfALifeClosesWhatItLeftOpen) {
  Write("docs/a.bin", "a");
  for (int i = 0; i < 256; ++i) Open(u"docs/a.bin", 1);
  int32_t none = 0;
  EXPECT_EQ(OPL_file_openHandle(P(u"docs/a.bin"), 1, &none), -1);  // the table is full
  int32_t state[2];
  OPL_file_openDirState(state);
  uint16_t buffer[64];
  EXPECT_GT(OPL_file_readDirEntry(P(u"docs/"), state, buffer, 64), 0);
  EndFileLife();
  EXPECT_EQ(OpenFileHandles(), 0);
  int32_t h = Open(u"docs/a.bin", 1);
  EXPECT_EQ(h, 1);
  EXPECT_EQ(OPL_file_closeHandle(h), 0);
}

TEST_F(FileLayerTest, GrowthMustFitTheFreeSpaceOfTheVolume) {
  Write("f", std::string(100, 'x'));
  platform::SetDeviceVolumeLimit(109);  // 100 used: 9 bytes free
  EXPECT_EQ(OPL_file_availableSizeOf(P(u"f")), 9);
  EXPECT_EQ(OPL_file_totalSizeOf(P(u"f")), 109);
  EXPECT_EQ(OPL_file_usedSizeOf(P(u"f")), 100);
  int32_t h = Open(u"f", 3);
  ASSERT_NE(h, 0);
  const uint8_t ten[10] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j'};
  ASSERT_EQ(OPL_file_seekHandle(h, 100), 0);
  EXPECT_EQ(OPL_file_writeHandle(h, ten, 10), -1);  // 10 bytes at the end: too many
  EXPECT_EQ(OPL_file_seekHandle(h, 110), -1);
  EXPECT_EQ(OPL_file_sizeOfPath(P(u"f")), 100);     // untouched
  ASSERT_EQ(OPL_file_seekHandle(h, 50), 0);
  EXPECT_EQ(OPL_file_writeHandle(h, ten, 10), 10);  // inside the file: no growth
  ASSERT_EQ(OPL_file_seekHandle(h, 95), 0);
  EXPECT_EQ(OPL_file_writeHandle(h, ten, 10), 10);  // grows by 5 of the 9
  EXPECT_EQ(OPL_file_availableSizeOf(P(u"f")), 4);
  EXPECT_EQ(OPL_file_closeHandle(h), 0);
  EXPECT_EQ(Read("f").substr(50, 10), "abcdefghij");
}

// A host disk of more than 2 GB, free and in all: both figures are cut to 2147483647, yet what
// is in use still shows (it once came out as their difference, 0).
TEST_F(FileLayerTest, BytesInUseOfALargeVolumeAreNotTheDifferenceOfCutFigures) {
  Write("f", std::string(100, 'x'));
  int32_t total = OPL_file_totalSizeOf(P(u"f"));
  int32_t available = OPL_file_availableSizeOf(P(u"f"));
  int32_t used = OPL_file_usedSizeOf(P(u"f"));
  ASSERT_GT(total, 0);
  EXPECT_GT(used, 0);
  if (total < INT32_MAX && available < INT32_MAX) {
    EXPECT_NEAR(double(used), double(total) - double(available), 1 << 20);  // other writers between the reads
  }
}

TEST_F(FileLayerTest, RenameNeverReplacesAndDeleteHonoursReadOnly) {
  Write("a.txt", "A");
  Write("b.txt", "B");
  EXPECT_EQ(OPL_file_renamePath(P(u"a.txt"), P(u"b.txt")), -1);
  EXPECT_EQ(Read("a.txt"), "A");
  EXPECT_EQ(Read("b.txt"), "B");
  EXPECT_EQ(OPL_file_renamePath(P(u"a.txt"), P(u"c.txt")), 0);
  EXPECT_EQ(OPL_file_typeOf(P(u"a.txt")), -1);
  EXPECT_EQ(Read("c.txt"), "A");
  EXPECT_EQ(OPL_file_renamePath(P(u"missing"), P(u"d.txt")), -1);

  int32_t attributes = 0;
  EXPECT_EQ(OPL_file_changeAttributes(P(u"c.txt"), 0, 0, &attributes), 0);
  EXPECT_EQ(attributes, 0);
  EXPECT_EQ(OPL_file_changeAttributes(P(u"c.txt"), kFileAttributeReadOnly | kFileAttributeHidden,
                                      kFileAttributeReadOnly | kFileAttributeHidden, &attributes),
            0);
  EXPECT_EQ(OPL_file_changeAttributes(P(u"c.txt"), 0, 0, &attributes), 0);
  EXPECT_EQ(attributes, kFileAttributeReadOnly | kFileAttributeHidden);
  int32_t h = 0;
  EXPECT_EQ(OPL_file_openHandle(P(u"c.txt"), 2, &h), -1);  // even for a host user that may write
  EXPECT_EQ(OPL_file_deletePath(P(u"c.txt")), -1);
  EXPECT_EQ(OPL_file_changeAttributes(P(u"c.txt"), kFileAttributeReadOnly, 0, &attributes), 0);
  EXPECT_EQ(attributes, kFileAttributeHidden);
  EXPECT_EQ(OPL_file_deletePath(P(u"c.txt")), 0);

  EXPECT_EQ(OPL_file_mkdirPath(P(u"dir/")), 0);
  EXPECT_EQ(OPL_file_mkdirPath(P(u"dir")), -1);
  EXPECT_EQ(OPL_file_typeOf(P(u"dir/")), 2);
  EXPECT_EQ(OPL_file_changeAttributes(P(u"dir/"), 0, 0, &attributes), 0);
  EXPECT_EQ(attributes, kFileAttributeDirectory);
  Write("dir/x", "x");
  EXPECT_EQ(OPL_file_deletePath(P(u"dir")), -1);  // not empty
  EXPECT_EQ(OPL_file_deletePath(P(u"dir/x")), 0);
  EXPECT_EQ(OPL_file_deletePath(P(u"dir/")), 0);
  EXPECT_EQ(OPL_file_deletePath(P(u"/")), -1);  // never the root
  EXPECT_GT(OPL_file_lastModifiedOf(P(u"b.txt")), 1000000000000LL);
  EXPECT_EQ(OPL_file_lastModifiedOf(P(u"nothing")), -1);
}

TEST_F(FileLayerTest, ListingGivesFullPathsWithDirectoriesEndingInSlash) {
  Write("docs/a.txt", "1");
  Write("docs/ab.txt", "2");
  Write("docs/sub/deep.txt", "3");
  EXPECT_EQ(List(u"docs/"), (std::vector<std::string>{"docs/a.txt", "docs/ab.txt", "docs/sub/"}));
  EXPECT_EQ(List(u"docs/ab"), (std::vector<std::string>{"docs/ab.txt"}));
  EXPECT_TRUE(List(u"docs/sub/none").empty());
  int32_t state[2];
  OPL_file_openDirState(state);
  uint16_t buffer[16];
  EXPECT_EQ(OPL_file_readDirEntry(P(u"missing/"), state, buffer, 16), -1);
  OPL_file_closeDirState(state);
  OPL_file_openDirState(state);
  EXPECT_EQ(OPL_file_readDirEntry(P(u"docs/"), state, buffer, 10), 10);  // "docs/a.txt" fits; others skipped
  EXPECT_EQ(OPL_file_readDirEntry(P(u"docs/"), state, buffer, 10), 9);   // "docs/sub/"
  EXPECT_EQ(OPL_file_readDirEntry(P(u"docs/"), state, buffer, 10), 0);
  OPL_file_closeDirState(state);
}

// Bad paths are refused before the host file system sees them and never leave the device root.
TEST_F(FileLayerTest, BadPathsAreRefused) {
  Write("../outside.txt", "must stay");  // a file beside the device root
  std::u16string longest(258, u'n'), too_long(259, u'n');
  EXPECT_EQ(OPL_file_mkdirPath(P(longest.substr(0, 200))), 0);
  std::u16string with_nul = u"a";
  with_nul += u'\0';
  with_nul += u"b";
  const std::u16string bad[] = {u"../outside.txt", u"docs/../../outside.txt", u"..", u"..\\outside.txt",
                                too_long,          with_nul,                  u"C:\\x", u"a\xD800"};
  for (const std::u16string& path : bad) {
    int32_t h = 0;
    EXPECT_EQ(OPL_file_typeOf(P(path)), -1);
    EXPECT_EQ(OPL_file_sizeOfPath(P(path)), -1);
    EXPECT_EQ(OPL_file_openHandle(P(path), 3, &h), -1);
    EXPECT_EQ(OPL_file_deletePath(P(path)), -1);
    EXPECT_EQ(OPL_file_renamePath(P(u"x"), P(path)), -1);
    EXPECT_EQ(OPL_file_mkdirPath(P(path)), -1);
  }
  std::string host;
  EXPECT_TRUE(platform::DevicePathToHost(longest, &host));
  EXPECT_FALSE(platform::DevicePathToHost(too_long, &host));
  EXPECT_TRUE(platform::DevicePathToHost(u"a..b/..c/.", &host));  // only ".." itself climbs
  EXPECT_EQ(host, root_ + "/device/a..b/..c/.");
  EXPECT_EQ(Read("../outside.txt"), "must stay");

  EXPECT_EQ(OPL_file_isValidNameChars(P(u"MyMemos/"), 0), 0);
  EXPECT_EQ(OPL_file_isValidNameChars(P(u"a*b"), 1), -1);
  EXPECT_EQ(OPL_file_isValidNameChars(P(u"a*b"), 3), 0);
  EXPECT_EQ(OPL_file_isValidNameChars(P(u"ab:"), 3), -1);
  EXPECT_EQ(OPL_file_isValidNameChars(P(u"a:b"), 3), 0);
  EXPECT_EQ(OPL_file_isValidNameChars(P(u"a\\b"), 3), -1);
  EXPECT_EQ(OPL_file_isValidNameChars(P(u""), 3), -1);
  EXPECT_EQ(OPL_file_isValidNameChars(P(std::u16string(259, u'n')), 0), 0);
  EXPECT_EQ(OPL_file_isValidNameChars(P(std::u16string(260, u'n')), 0), -1);
}

// Links planted in the device root (by the host's user, say) lead nowhere: neither a link to a
// folder outside, nor to a file outside, nor a link inside the root is followed; listings leave
// them out, and nothing outside changes.
TEST_F(FileLayerTest, SymbolicLinksBelowTheRootAreNeverFollowed) {
  Write("../outside/secret.txt", "must stay");
  Write("docs/plain.txt", "p");
  ASSERT_EQ(symlink((root_ + "/outside").c_str(), platform::ResolveDevicePath("docs/out").c_str()), 0);
  ASSERT_EQ(symlink((root_ + "/outside/secret.txt").c_str(), platform::ResolveDevicePath("docs/s.txt").c_str()), 0);
  ASSERT_EQ(symlink("plain.txt", platform::ResolveDevicePath("docs/near.txt").c_str()), 0);
  const std::u16string through[] = {u"docs/out/secret.txt", u"docs/out/", u"docs/out/new.txt", u"docs/s.txt",
                                    u"docs/near.txt"};
  for (const std::u16string& path : through) {
    int32_t h = 0, attributes = 0;
    EXPECT_EQ(OPL_file_typeOf(P(path)), -1);
    EXPECT_EQ(OPL_file_sizeOfPath(P(path)), -1);
    EXPECT_EQ(OPL_file_openHandle(P(path), 1, &h), -1);
    EXPECT_EQ(OPL_file_openHandle(P(path), 3, &h), -1);
    EXPECT_EQ(OPL_file_deletePath(P(path)), -1);
    EXPECT_EQ(OPL_file_renamePath(P(path), P(u"docs/taken")), -1);
    EXPECT_EQ(OPL_file_mkdirPath(P(path)), -1);
    EXPECT_EQ(OPL_file_changeAttributes(P(path), kFileAttributeReadOnly, kFileAttributeReadOnly, &attributes), -1);
    EXPECT_EQ(OPL_file_lastModifiedOf(P(path)), -1);
  }
  EXPECT_EQ(List(u"docs/"), std::vector<std::string>{"docs/plain.txt"});
  int32_t state[2];
  OPL_file_openDirState(state);
  uint16_t buffer[64];
  EXPECT_EQ(OPL_file_readDirEntry(P(u"docs/out/"), state, buffer, 64), -1);
  OPL_file_closeDirState(state);
  EXPECT_EQ(Read("../outside/secret.txt"), "must stay");
  struct stat st;
  EXPECT_NE(lstat((root_ + "/outside/new.txt").c_str(), &st), 0);
}

// The hidden rule: a dot name is hidden and stays so; other names carry the flag.
TEST_F(FileLayerTest, DotNamesAreHiddenAndTheFlagHidesOthers) {
  Write(".profile", "x");
  Write("seen.txt", "y");
  int32_t attributes = 0;
  EXPECT_EQ(OPL_file_changeAttributes(P(u".profile"), 0, 0, &attributes), 0);
  EXPECT_EQ(attributes, kFileAttributeHidden);
  EXPECT_EQ(OPL_file_changeAttributes(P(u".profile"), kFileAttributeHidden, kFileAttributeHidden, &attributes), 0);
  EXPECT_EQ(OPL_file_changeAttributes(P(u".profile"), kFileAttributeHidden, 0, &attributes), -1);
  EXPECT_EQ(OPL_file_changeAttributes(P(u"seen.txt"), 0, 0, &attributes), 0);
  EXPECT_EQ(attributes, 0);
  ASSERT_EQ(OPL_file_changeAttributes(P(u"seen.txt"), kFileAttributeHidden, kFileAttributeHidden, &attributes), 0);
  EXPECT_EQ(OPL_file_renamePath(P(u"seen.txt"), P(u"moved.txt")), 0);
  EXPECT_EQ(OPL_file_changeAttributes(P(u"moved.txt"), 0, 0, &attributes), 0);
  EXPECT_EQ(attributes, kFileAttributeHidden);  // the flag travels with the file
  EXPECT_EQ(OPL_file_changeAttributes(P(u"moved.txt"), kFileAttributeHidden, 0, &attributes), 0);
  EXPECT_EQ(attributes, 0);
  EXPECT_EQ(OPL_file_changeAttributes(P(u"/"), 0, 0, &attributes), 0);
  EXPECT_EQ(attributes, kFileAttributeDirectory);
}

// Root events as the VM receives them: (code3, name, path).
std::vector<std::string> RootEvents() {
  static std::vector<std::string> s_events;
  static std::vector<std::u16string> s_strings;
  static std::vector<std::vector<uintptr_t>> s_arrays;
  s_events.clear();
  UpcallVm vm;
  vm.new_string = [](const uint16_t* c, int32_t n) {
    s_strings.emplace_back(reinterpret_cast<const char16_t*>(c), size_t(n));
    return JavaRef(s_strings.size());
  };
  vm.new_object_array = [](int32_t n) {
    s_arrays.emplace_back(size_t(n));
    return JavaRef(0x100000 + s_arrays.size());
  };
  static JavaRef s_top;
  vm.push_ref = [](JavaRef r) { return (s_top = r), true; };
  vm.top_ref = [] { return s_top; };
  vm.pop_ref = [] {};
  vm.set_element = [](JavaRef a, int32_t i, JavaRef v) { s_arrays[a - 0x100001][size_t(i)] = v; };
  vm.post_native_event = [](int32_t, int32_t id, int32_t code, JavaRef payload) {
    auto& items = s_arrays[payload - 0x100001];
    auto text = [](uintptr_t r) { return std::string(s_strings[r - 1].begin(), s_strings[r - 1].end()); };
    s_events.push_back(std::to_string(id) + " " + std::to_string(code) + " " + text(items[0]) + " " + text(items[1]));
    return true;
  };
  SetUpcallVm(vm);
  OPL_event_dispatchQueues();
  SetUpcallVm(UpcallVm{});
  return s_events;
}

void PostCard(int32_t removed, const std::u16string& path) {
  OPL_file_postRootEvent(removed, reinterpret_cast<const uint16_t*>(path.data()), int32_t(path.size()));
}

TEST_F(FileLayerTest, CardsChangeTheRootsAndPostMirrorEvents) {
  ResetUpcallQueuesForTest();
  ResetRootsForTest();
  platform::ResetCardsForTest();
  PostCard(0, u"\\Storage Card");  // before the roots are loaded: ignored
  ASSERT_TRUE(platform::InsertCard("Card A"));
  ASSERT_EQ(LoadRoots(), 0);
  auto table = RootTable();
  ASSERT_EQ(table.size(), 9u);
  EXPECT_EQ(table[0], (std::pair<std::string, std::string>{"MyPictures/", "My Documents/My Pictures/"}));
  EXPECT_EQ(table[6], (std::pair<std::string, std::string>{"Root/", "/"}));
  EXPECT_EQ(table[8], (std::pair<std::string, std::string>{"MemoryCard/", "Card A/"}));  // the inserted card
  EXPECT_TRUE(RootEvents().empty());
  UnloadRoots();

  platform::ResetCardsForTest();
  ASSERT_EQ(LoadRoots(), 0);
  PostCard(0, u"\\Storage Card");
  PostCard(0, u"\\SD2");
  PostCard(1, u"\\SD2");
  PostCard(1, u"\\Storage Card");
  EXPECT_EQ(RootEvents(), (std::vector<std::string>{
                              "201 1 MemoryCard/ /Storage Card/", "201 0 MemoryCard/ Storage Card/",
                              "201 0 SD2/ SD2/", "201 1 SD2/ SD2/",
                              "201 1 MemoryCard/ Storage Card/", "201 0 MemoryCard/ /Storage Card/"}));
  EXPECT_EQ(RootTable().back(), (std::pair<std::string, std::string>{"MemoryCard/", "/Storage Card/"}));
  // The table holds 10 roots: the 10th fills it, an 11th is not recorded but still announced.
  PostCard(0, u"\\Storage Card");
  PostCard(0, u"\\C2");
  PostCard(0, u"\\C3");
  EXPECT_EQ(RootTable().size(), 10u);
  EXPECT_EQ(RootEvents().back(), "201 0 C3/ C3/");
  UnloadRoots();
  EXPECT_TRUE(RootTable().empty());
  PostCard(0, u"\\C4");  // unloaded: ignored
  EXPECT_EQ(OPL_event_hasPending(), 0);

  // A VM life loads the roots and never unloads them: its end drops every reference it took.
  ASSERT_EQ(LoadRoots(), 0);
  ASSERT_EQ(LoadRoots(), 0);
  EndFileLife();
  EXPECT_TRUE(RootTable().empty());
  PostCard(0, u"\\C5");
  EXPECT_EQ(OPL_event_hasPending(), 0);
}

// Mend: unloading the roots while the user-interface thread posts card notices neither frees
// what the poster uses nor loses the table's consistency.
TEST_F(FileLayerTest, UnloadingRootsDoesNotRaceCardNotices) {
  ResetUpcallQueuesForTest();
  ResetRootsForTest();
  platform::ResetCardsForTest();
  std::atomic<bool> stop{false};
  platform::Thread poster;
  ASSERT_TRUE(poster.Start([](void* flag) -> void* {
    auto* stop = static_cast<std::atomic<bool>*>(flag);
    for (int32_t n = 0; !stop->load(); ++n) PostCard(n & 1, n & 2 ? u"\\Storage Card" : u"\\SD2");
    return nullptr;
  }, &stop));
  for (int round = 0; round < 2000; ++round) {
    ASSERT_EQ(LoadRoots(), 0);
    EXPECT_LE(RootTable().size(), 10u);
    UnloadRoots();
  }
  stop = true;
  poster.Join();
  EXPECT_TRUE(RootTable().empty());
  ResetUpcallQueuesForTest();
  ResetRootsForTest();
}

}  // namespace
}  // namespace mivo::host
