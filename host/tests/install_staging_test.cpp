/*
 * Checks how an install command naming a host file is rewritten before a VM starts:
 * StageHostInstallFiles copies the file into a staging folder under the device root and changes
 * the argument list in place to point at the copy. The fixture keeps the device root and the
 * downloads folder apart, so a path under one cannot be found under the other by accident. Tests
 * write input files, run the call, then compare the list, the error text and the staged bytes. The
 * device root is process-wide state and has to be set before a device path is resolved.
 */
#include "host/install_staging.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/device_root.h"

namespace mivo::host {
namespace {

using Args = std::vector<std::string>;

// A device root and, apart from it, a host folder the user's downloads are in.
class InstallStagingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so these must be writable arrays and not
    // pointers to literals.
    char root[] = "/tmp/mivo-stage-root-XXXXXX";
    char home[] = "/tmp/mivo-stage-home-XXXXXX";
    ASSERT_NE(mkdtemp(root), nullptr);
    ASSERT_NE(mkdtemp(home), nullptr);
    root_ = root;
    // The recorded host address is compared as text with paths built from home_. Resolving
    // symbolic links here, for instance where /tmp is one, keeps both spellings equal.
    char real[4096];
    ASSERT_NE(realpath(home, real), nullptr);
    home_ = real;
    platform::SetDeviceRoot(root_);
  }
  void TearDown() override { std::system(("rm -rf '" + root_ + "' '" + home_ + "'").c_str()); }

  std::string Write(const std::string& path, const std::string& text) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before a caller reads it. Binary mode keeps the \r\n of descriptors as given. A file
    // that cannot be opened raises no error here.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Gives "" for a file that cannot be opened, so a copy that was not made shows up as a text
  // mismatch.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string Staged(const std::string& name) {
    return platform::ResolveDevicePath(InstallStagingFolder() + "/" + name);
  }
  std::string root_, home_;
};

TEST_F(InstallStagingTest, DescriptorAndItsArchiveAreStagedAndTheHostFileRecorded) {
  // The descriptor carries a byte order mark, CRLF ends, spaces around the value and a %20.
  // Staging has to get past all of these to find the archive "My Game.jar" beside it.
  std::string jad = Write(home_ + "/Game.jad", "\xEF\xBB\xBFMIDlet-Name: G\r\nMIDlet-Jar-URL:  My%20Game.jar \r\n");
  Write(home_ + "/My Game.jar", "PK-archive");
  for (const std::string& given : {jad, "file://" + jad}) {
    Args args{"-force", "-installrun", given, "-domain", "x"};
    std::string error;
    ASSERT_TRUE(StageHostInstallFiles(&args, &error)) << error;
    std::string folder = "file:///" + InstallStagingFolder() + "/";
    // Five arguments become nine: the address is replaced where it stood, the two new pairs follow
    // it directly, and "-domain x" moves behind them.
    EXPECT_EQ(args, (Args{"-force", "-installrun", folder + "Game.jad", "-original-jad-url", "file://" + jad, "-jar",
                          folder + "My Game.jar", "-domain", "x"}));
    EXPECT_EQ(Read(Staged("Game.jad")), Read(jad));
    EXPECT_EQ(Read(Staged("My Game.jar")), "PK-archive");
  }
  RemoveInstallStaging();
  EXPECT_EQ(platform::DeviceFileType(InstallStagingFolder()), platform::kNoFile);
}

TEST_F(InstallStagingTest, ArchiveAloneAndRelativePaths) {
  Write(home_ + "/solo.jar", "PK");
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(home_.c_str()), 0);
  Args args{"-install", "solo.jar"};
  std::string error;
  // The result is held until the working folder is restored. Asserting at once would leave the
  // test on failure with the process still inside a folder that TearDown deletes.
  bool ok = StageHostInstallFiles(&args, &error);
  ASSERT_EQ(chdir(cwd), 0);
  ASSERT_TRUE(ok) << error;
  char real[4096];
  ASSERT_NE(realpath((home_ + "/solo.jar").c_str(), real), nullptr);
  // Without a descriptor there is no -jar pair, and the relative name is recorded as an absolute
  // address.
  EXPECT_EQ(args, (Args{"-install", "file:///" + InstallStagingFolder() + "/solo.jar",
                        "-original-jad-url", std::string("file://") + real}));
  EXPECT_EQ(Read(Staged("solo.jar")), "PK");
}

TEST_F(InstallStagingTest, AddressesTheInstallerReadsItselfAreLeftAlone) {
  // A file the device root holds, a remote address, no install at all, and a developer mode
  // whose -install is nothing of the manager's.
  platform::MakeParentDirs(platform::ResolveDevicePath("/Windows/in.jad"));
  Write(platform::ResolveDevicePath("/Windows/in.jad"), "MIDlet-Jar-URL: in.jar\n");
  // a.jar is not written, so staging this descriptor would fail. The last case below therefore
  // passes only if its -install is not acted on.
  Write(home_ + "/a.jad", "MIDlet-Jar-URL: a.jar\n");
  for (const Args& before : {Args{"-install", "/Windows/in.jad"}, Args{"-install", "file:///Windows/in.jad"},
                             Args{"-install", "http://h/a.jad"},
                             Args{"-list"}, Args{"-jar", "x.jar", "-install", home_ + "/a.jad"}}) {
    Args args = before;
    std::string error;
    EXPECT_TRUE(StageHostInstallFiles(&args, &error)) << error;
    EXPECT_EQ(args, before);
  }
  EXPECT_EQ(platform::DeviceFileType(InstallStagingFolder()), platform::kNoFile);
}

// Every install command's local address that names no file at all is refused with its path,
// before any VM life (the installer would only say "not found", or look for a server).
TEST_F(InstallStagingTest, LocalAddressNamingNoFileIsRefusedWithItsPath) {
  for (const char* option : {"-install", "-installrun", "-ginstall", "-linstall", "-transient"}) {
    for (const std::string& address : {home_ + "/missing.jad", std::string("missing.jar"),
                                       "file://" + home_ + "/missing.jad"}) {
      Args args{option, address};
      std::string error;
      EXPECT_FALSE(StageHostInstallFiles(&args, &error)) << option << " " << address;
      EXPECT_EQ(error, address + ": no such file");
    }
  }
}

// A folder named where a suite's file is wanted is refused as a folder, not as a missing file.
TEST_F(InstallStagingTest, LocalAddressNamingAFolderIsRefusedAsAFolder) {
  for (const std::string& address : {home_, "file://" + home_}) {
    Args args{"-install", address};
    std::string error;
    EXPECT_FALSE(StageHostInstallFiles(&args, &error)) << address;
    EXPECT_EQ(error, address + ": a folder, not a .jad or .jar file");
    // HandOverAddress, which prepares an address for an already running instance, must refuse a
    // folder in the same words.
    std::string handed;
    EXPECT_FALSE(HandOverAddress(address, &handed, &error)) << address;
    EXPECT_EQ(error, address + ": a folder, not a .jad or .jar file");
  }
}

// -ginstall and -linstall take host files as -install does.
TEST_F(InstallStagingTest, ManagerInstallsOfHostFilesAreStagedToo) {
  Write(home_ + "/solo.jar", "PK");
  for (const char* option : {"-ginstall", "-linstall"}) {
    Args args{option, home_ + "/solo.jar"};
    std::string error;
    ASSERT_TRUE(StageHostInstallFiles(&args, &error)) << error;
    // Option, staged address, -original-jad-url and its value make four; stopping here on another
    // size keeps the indexing below in range.
    ASSERT_EQ(args.size(), 4u);
    EXPECT_EQ(args[1], "file:///" + InstallStagingFolder() + "/solo.jar");
    EXPECT_EQ(args[2], "-original-jad-url");
  }
}

TEST_F(InstallStagingTest, DescriptorWhoseArchiveIsMissingIsRefusedWithTheReason) {
  std::string jad = Write(home_ + "/b.jad", "MIDlet-Jar-URL: b.jar\n");
  Args args{"-install", jad};
  std::string error;
  EXPECT_FALSE(StageHostInstallFiles(&args, &error));
  // The message must hold both the descriptor's own line and the full path that was looked for.
  EXPECT_NE(error.find("MIDlet-Jar-URL: b.jar"), std::string::npos) << error;
  EXPECT_NE(error.find(home_ + "/b.jar"), std::string::npos) << error;
  // A refused command leaves the argument list as it was, with no half-made rewrite.
  EXPECT_EQ(args, (Args{"-install", jad}));
}

}  // namespace
}  // namespace mivo::host
