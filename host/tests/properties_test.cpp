/*
 * Checks how a property key is resolved and how the storage folders are worked out from the
 * properties. SetProperty fills a shared list, LookupSystemProperty reads it and falls back to the
 * two installed sources, and InitStorageProperties derives Storage() and the folder properties
 * from what was set before it. The cases therefore set their values first and call
 * InitStorageProperties afterwards. The list outlives a test, so the fixture resets it before and
 * after.
 */
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "host/properties.h"
#include "platform/device_root.h"

namespace mivo::host {
namespace {

class PropertiesTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetPropertiesForTest(); }
  void TearDown() override { ResetPropertiesForTest(); }
};

// Knows image.only, as DeviceHook does too: only a key that both sources answer can show which of
// them is asked first. The null at the end lets a lookup go on to the next source.
const char* ImageTable(const char* key) {
  if (std::strcmp(key, "file.separator") == 0) return "/";
  if (std::strcmp(key, "microedition.platform") == 0) return "Mivo-SwiftJC";
  if (std::strcmp(key, "image.only") == 0) return "image";
  return nullptr;
}

const char* DeviceHook(const char* key) {
  if (std::strcmp(key, "image.only") == 0 || std::strcmp(key, "device.only") == 0) return "device";
  return nullptr;
}

TEST_F(PropertiesTest, LookupOrderIsHostListThenDefaultsThenImageThenDeviceHook) {
  SetImagePropertySource(&ImageTable);
  SetDevicePropertySource(&DeviceHook);
  EXPECT_STREQ(LookupSystemProperty("file.separator"), "\\") << "the host default wins over the image";
  EXPECT_STREQ(LookupSystemProperty("microedition.platform"), "Mivo-SwiftJC");
  EXPECT_STREQ(LookupSystemProperty("image.only"), "image");
  EXPECT_STREQ(LookupSystemProperty("device.only"), "device");
  EXPECT_EQ(LookupSystemProperty("nowhere"), nullptr);

  // Registry value, then a -D option, then a value set at start: each shadows the one before.
  SetProperty("microedition.platform", "from-registry");
  EXPECT_STREQ(LookupSystemProperty("microedition.platform"), "from-registry");
  // The returned pointer is kept to check that a later SetProperty for the same key neither frees
  // nor overwrites a string that a caller may still hold.
  const char* first = SetProperty("file.separator", "-D value");
  SetProperty("file.separator", "set at start");
  EXPECT_STREQ(LookupSystemProperty("file.separator"), "set at start");
  EXPECT_STREQ(first, "-D value") << "the first value stays in memory";
  EXPECT_EQ(GetProperty("File.Separator"), nullptr) << "keys compare exactly";

  SetDevicePropertySource(nullptr);
  EXPECT_EQ(LookupSystemProperty("device.only"), nullptr);
}

TEST_F(PropertiesTest, JavaKeyMustFitTheKeyBuffer) {
  // The longest key that is found has 127 characters; 128 already gives null. The longer keys are
  // registered as well, so their null comes from the length and not from a missing entry.
  SetProperty(std::string(127, 'k').c_str(), "fits");
  std::u16string fits(127, u'k');
  EXPECT_STREQ(GetSystemProperty(reinterpret_cast<const uint16_t*>(fits.data()), 127), "fits");
  for (int length : {128, 130}) {
    std::u16string key(size_t(length), u'k');
    SetProperty(std::string(size_t(length), 'k').c_str(), "too long");
    EXPECT_EQ(GetSystemProperty(reinterpret_cast<const uint16_t*>(key.data()), length), nullptr) << length;
  }
  std::u16string sep = u"file.separator";
  EXPECT_STREQ(GetSystemProperty(reinterpret_cast<const uint16_t*>(sep.data()), int32_t(sep.size())), "\\");
}

TEST_F(PropertiesTest, StorageDirectoriesFromDefaultsAndFromSetValues) {
  InitStorageProperties();
  EXPECT_EQ(Storage().root, "/Windows/");
  EXPECT_EQ(Storage().base, "/Windows/appdb/");
  EXPECT_STREQ(GetProperty("Ams.local-install-dir"), "/Windows/LocalInstall/");
  EXPECT_STREQ(GetProperty("Ams.pending-install-dir"), "/Windows/PendingInstall/");

  ResetPropertiesForTest();
  // A root of / is not taken over: it becomes /Windows/, and the base /Installed/ gives way to
  // /Windows/appdb/ with it.
  SetProperty("File.rootdir", "/");
  SetProperty("File.basedir", "/Installed/");
  SetProperty("Ams.local-install-dir", "\\Local");
  InitStorageProperties();
  EXPECT_STREQ(GetProperty("File.rootdir"), "/Windows/");
  EXPECT_STREQ(GetBaseDir(), "/Windows/appdb/");
  EXPECT_EQ(Storage().local_install, "\\Local/");
  EXPECT_STREQ(GetProperty("Ams.local-install-dir"), "\\Local") << "a set value is used, not rewritten";

  ResetPropertiesForTest();
  // Storage() holds /data/, ready for a file name to be appended, while GetBaseDir still gives
  // /data as it was set, so the two are not interchangeable when a path is built.
  SetProperty("File.basedir", "/data");
  InitStorageProperties();
  EXPECT_EQ(Storage().base, "/data/");
  EXPECT_STREQ(GetBaseDir(), "/data");
}

// The class library reads trusted certificates where these properties say, and file connections
// are closed to the same folders: an option naming another folder (one a MIDlet may write) must
// not move the first without the second.
TEST_F(PropertiesTest, TrustStoreFoldersFollowTheRootAndAreClosedToFileConnections) {
  // The root has no closing slash here, yet the derived folders must come out as /Phone/certs/ and
  // not /Phonecerts/.
  SetProperty("File.rootdir", "/Phone");
  SetProperty("com.mivo.certfolder", "/Phone/Music/");
  InitStorageProperties();
  EXPECT_STREQ(GetProperty("com.mivo.certfolder"), "/Phone/certs/");
  EXPECT_STREQ(GetProperty("com.mivo.certstorefolder"), "/Phone/certstores/");
  std::string closed = GetProperty(platform::kSystemFoldersProperty);
  EXPECT_EQ(closed, platform::SystemFoldersValue() + ";/Phone/certs/;/Phone/certstores/");
}

// Null and the empty string both give /, and a backslash counts as a closing separator too, so it
// gets no second one.
TEST(TrailingSlashTest, Cases) {
  EXPECT_EQ(EnsureTrailingSlash(nullptr), "/");
  EXPECT_EQ(EnsureTrailingSlash(""), "/");
  EXPECT_EQ(EnsureTrailingSlash("a/"), "a/");
  EXPECT_EQ(EnsureTrailingSlash("a\\"), "a\\");
  EXPECT_EQ(EnsureTrailingSlash("a"), "a/");
}

}  // namespace
}  // namespace mivo::host
