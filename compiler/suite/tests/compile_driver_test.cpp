// The compile driver over the definer with the API stubs standing in for the run-time image and
// a translator that only hands out code addresses: which entries are defined, what a pass
// leaves behind, the retry with swapping, CompilationException 0, the deleted image file, and
// the suite class loader's resource names.
#include "compiler/suite/compile_driver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "compiler/storedimage/image_seal.h"
#include "compiler/suite/resource_name.h"
#include "loader/definer/tests/definer_fixture.h"
#include "loader/zip/byte_io.h"
#include "zlib.h"

namespace mivo::compiler::suite {
namespace {

using loader::testing::DefinerEnv;
using loader::testing::ReadBytes;
using loader::testing::TestWriter;

// Entries in a fixed order; an entry without bytes cannot be read.
class MemorySuite : public SuiteSource {
 public:
  struct Entry {
    std::string name;
    std::optional<std::vector<uint8_t>> bytes;
  };
  explicit MemorySuite(std::vector<Entry> entries) : entries_(std::move(entries)) {}
  size_t EntryCount() const override { return entries_.size(); }
  std::string EntryName(size_t k) const override { return entries_[k].name; }
  loader::Status ReadEntry(size_t k, std::vector<uint8_t>* out) override {
    if (!entries_[k].bytes) return loader::Status::IOException("Bad File CRC");
    *out = *entries_[k].bytes;
    return loader::Status::Ok();
  }
  void MarkHandled(size_t k) override { handled.push_back(entries_[k].name); }
  std::vector<std::string> handled;

 private:
  std::vector<Entry> entries_;
};

std::vector<uint8_t> AppClass(const std::string& name) { return ReadBytes(std::string(SUITE_APP_DIR) + "/app/" + name + ".class"); }

// The loader's in-memory writer as a pass's image writer: what the definer writes lands in its
// maps; code is never reserved (the translator only hands out addresses).
class PassWriter : public ImageWriter {
 public:
  PassWriter() : ImageWriter(nullptr) {}
  Status ReserveData(uint32_t owner, uint32_t size, uint32_t* start) override {
    return Compiler(memory.ReserveData(owner, size, start));
  }
  void WriteWord(uint32_t address, uint32_t value) override { memory.WriteWord(address, value); }
  void WriteHalf(uint32_t address, uint16_t value) override { memory.WriteHalf(address, value); }
  Status WriteObjectWord(uint32_t address, uint32_t object) override {
    return Compiler(memory.WriteObjectWord(address, object));
  }
  Status WriteCodeAddressWord(uint32_t address, uint32_t target, CodeAddressKind kind) override {
    return Compiler(memory.WriteCodeAddressWord(address, target, kind));
  }
  Status AllocateStaticBytes(uint32_t cls, uint32_t n, uint32_t* address) override {
    return Compiler(memory.AllocateStaticBytes(cls, n, address));
  }
  Status AllocateStaticRefs(uint32_t cls, uint32_t n, uint32_t* address) override {
    return Compiler(memory.AllocateStaticRefs(cls, n, address));
  }
  Status RegisterClass(uint32_t cls) override { return Compiler(memory.RegisterClass(cls)); }

  TestWriter memory;

 private:
  static Status Compiler(const loader::Status& status) { return status.ok() ? Status::Ok() : Status::Error(status.message()); }
};

// A new pass writer per pass; Finish fails with the statuses queued in `finish_faults`.
class FakeWriters : public PassWriters {
 public:
  Status Begin(CompileMode mode, stored::SeekableOutput* out, ImageWriter** writer) override {
    modes.push_back(mode);
    if (mode == CompileMode::kStoredImage) {
      if (out == nullptr) return Status::Error("no output");
      const uint8_t mark[] = {'o', 'b', 'j'};
      if (!out->Write(mark, sizeof mark)) return Status::Error("write");
    }
    current = std::make_unique<PassWriter>();
    *writer = current.get();
    return Status::Ok();
  }
  Status Finish() override {
    ++finished;
    if (finish_faults.empty()) return Status::Ok();
    Status s = finish_faults.front();
    finish_faults.erase(finish_faults.begin());
    return s;
  }
  void Drop() override {
    current.reset();
    ++dropped;
  }
  std::vector<CompileMode> modes;
  std::vector<Status> finish_faults;
  std::unique_ptr<PassWriter> current;
  int finished = 0;
  int dropped = 0;
};

class Cancelling : public loader::ProgressListener {
 public:
  bool Report(int percent) override {
    reports.push_back(percent);
    return percent < cancel_at;
  }
  int cancel_at = 1000;
  std::vector<int> reports;
};

struct Driver {
  DefinerEnv env;
  FakeWriters writers;
  CompileDriver driver{&env.definer, &writers, [this](const std::string& line) { env.console.push_back(line); }};
  bool Defined(const std::string& name) {
    loader::RuntimeClass* cls = env.Class(name);
    return cls != nullptr && !cls->placeholder() && !cls->failed();
  }
};

MemorySuite AppSuite() {
  return MemorySuite({{"META-INF/MANIFEST.MF", std::vector<uint8_t>{'x'}},
                      {"app/Main.class", AppClass("Main")},
                      {"app/Helper.class", AppClass("Helper")},
                      {"icon.png", std::nullopt}});
}

TEST(CompileDriver, AnInMemoryPassKeepsTheSuiteDefinedAndAStoredPassLeavesNothing) {
  Driver d;
  MemorySuite suite = AppSuite();
  DriverStatus s = d.driver.CompileInMemory(&suite, nullptr);
  ASSERT_TRUE(s.ok()) << s.error().message();
  EXPECT_TRUE(d.Defined("app.Main"));
  EXPECT_TRUE(d.Defined("app.Helper"));
  EXPECT_EQ(suite.handled, (std::vector<std::string>{"app/Main.class", "app/Helper.class"}));
  EXPECT_EQ(d.writers.finished, 1);
  EXPECT_EQ(d.writers.dropped, 1);
  EXPECT_EQ(d.env.definer.writer(), &d.env.writer);  // not the pass's, which is gone

  // A second compilation resets what the first left: the classes are defined again, and a
  // stored pass forgets them afterwards.
  MemorySuite again = AppSuite();
  s = d.driver.Compile(&again, nullptr, CompileMode::kStoredImage,
                       []() { return std::unique_ptr<stored::SeekableOutput>(new stored::MemoryOutput()); });
  ASSERT_TRUE(s.ok()) << s.error().message();
  EXPECT_FALSE(d.Defined("app.Main"));
  EXPECT_TRUE(d.env.console.empty());
}

// The archive's stored copy leaves out the classes compiled; a class that failed keeps its file
// there, so that an installed suite can still tell what it lacks.
TEST(CompileDriver, AFailedClassStaysInTheArchiveCopy) {
  Driver d;
  MemorySuite suite({{"app/Main.class", AppClass("Main")},
                     {"app/Broken.class", std::vector<uint8_t>{0xCA, 0xFE, 0xBA, 0xBE, 0, 0}},
                     {"icon.png", std::vector<uint8_t>{1}}});
  DriverStatus s = d.driver.CompileInMemory(&suite, nullptr);
  ASSERT_TRUE(s.ok()) << s.error().message();
  EXPECT_EQ(suite.handled, (std::vector<std::string>{"app/Main.class"}));
}

TEST(CompileDriver, EntriesThatCannotBeDefined) {
  struct Case {
    const char* what;
    std::vector<MemorySuite::Entry> entries;
    bool ok;
    int code;                  // CompilationException code, -1 for none
    std::string error;         // the thrown error's message
    std::vector<std::string> console;
  };
  std::vector<uint8_t> junk = {0xCA, 0xFE, 0xBA, 0xBE, 0, 0};
  std::vector<Case> cases = {
      {"no class entry", {{"a.txt", std::vector<uint8_t>{1}}}, false, 0, "", {}},
      {"an unreadable class entry", {{"app/Main.class", std::nullopt}}, false, -1, "app.Main cannot be read: Bad File CRC", {}},
      {"a class of the image is not replaced",
       {{"java/lang/Object.class", AppClass("Main")}, {"app/Helper.class", AppClass("Helper")}},
       true, -1, "", {"ZUVU Warning: attempt to override class java.lang.Object"}},
      {"a broken class is left out, the rest stays",
       {{"app/Broken.class", junk}, {"app/Helper.class", AppClass("Helper")}},
       true, -1, "", {"ZUVU Warning: define app.Broken: class format error in app.Broken"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Driver d;
    MemorySuite suite(c.entries);
    DriverStatus s = d.driver.CompileInMemory(&suite, nullptr);
    EXPECT_EQ(s.ok(), c.ok);
    EXPECT_EQ(s.compilation() ? int(s.code()) : -1, c.code);
    EXPECT_EQ(s.error().message(), c.error);
    EXPECT_EQ(d.env.console, c.console);
    EXPECT_EQ(d.Defined("app.Helper"), c.ok);
  }
}

TEST(CompileDriver, ACancelledCompilationDefinesNothing) {
  Driver d;
  Cancelling listener;
  listener.cancel_at = 1;
  MemorySuite suite = AppSuite();
  DriverStatus s = d.driver.CompileInMemory(&suite, &listener);
  ASSERT_TRUE(s.compilation());
  EXPECT_EQ(s.code(), CompilationCode::kNothingDefined);
  EXPECT_FALSE(d.Defined("app.Main"));
  EXPECT_EQ(listener.reports.back(), 100);  // the report is ended
  EXPECT_EQ(d.writers.finished, 0);
}

TEST(CompileDriver, RunningOutOfMemory) {
  struct Case {
    const char* what;
    std::vector<Status> faults;
    bool ok;
    int passes;
    std::vector<std::string> console;
  };
  const std::string swap = CompileDriver::kSwappingMessage;
  const std::string oom = CompileDriver::kOutOfMemoryMessage;
  std::vector<Case> cases = {
      {"the heap refuses once: a second pass with swapping", {Status::CompilerOutOfMemory("heap")}, true, 2, {swap}},
      {"the heap refuses twice", {Status::CompilerOutOfMemory("heap"), Status::CompilerOutOfMemory("heap")}, false, 2,
       {swap, oom}},
      {"the compiler's own tables are full: no retry", {Status::CompilerOutOfMemory()}, false, 1, {oom}},
      {"an internal error is no shortage", {Status::Error("bad")}, false, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Driver d;
    d.writers.finish_faults = c.faults;
    MemorySuite suite = AppSuite();
    DriverStatus s = d.driver.CompileInMemory(&suite, nullptr);
    EXPECT_EQ(s.ok(), c.ok);
    EXPECT_EQ(int(d.writers.modes.size()), c.passes);
    EXPECT_EQ(d.writers.dropped, c.passes);
    EXPECT_EQ(d.env.console, c.console);
    EXPECT_EQ(d.Defined("app.Main"), c.ok);
  }
}

TEST(CompileDriver, AFailedCompilationToAFileDeletesTheFile) {
  std::string dir = ::testing::TempDir() + "/compile_suite_test";
  std::filesystem::create_directories(dir);
  std::string path = dir + "/suite.obj";
  Driver d;
  MemorySuite good = AppSuite();
  ASSERT_TRUE(d.driver.CompileToFile(&good, path, nullptr).ok());
  // What the writer wrote, sealed and bound to no suite.
  std::vector<uint8_t> sealed{'o', 'b', 'j'};
  ASSERT_TRUE(stored::AppendSeal({}, &sealed));
  EXPECT_EQ(ReadBytes(path), sealed);

  MemorySuite empty({{"readme.txt", std::vector<uint8_t>{1}}});
  DriverStatus s = d.driver.CompileToFile(&empty, path, nullptr);
  ASSERT_TRUE(s.compilation());
  EXPECT_FALSE(std::filesystem::exists(path));

  d.writers.finish_faults = {Status::CompilerOutOfMemory()};
  MemorySuite app = AppSuite();
  EXPECT_FALSE(d.driver.CompileToFile(&app, path, nullptr).ok());
  EXPECT_FALSE(std::filesystem::exists(path));
  // A folder that cannot hold the file: an I/O error, nothing left.
  MemorySuite app2 = AppSuite();
  s = d.driver.CompileToFile(&app2, dir + "/missing/suite.obj", nullptr);
  EXPECT_EQ(s.error().kind(), loader::ErrorKind::kIOException);
}

// A stored ZIP archive of the given entries.
std::vector<uint8_t> StoredZip(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& entries) {
  std::vector<uint8_t> zip, directory;
  auto put = [](std::vector<uint8_t>& v, uint32_t value, int bytes) {
    for (int k = 0; k < bytes; ++k) v.push_back(uint8_t(value >> (8 * k)));
  };
  for (const auto& [name, data] : entries) {
    uint32_t crc = uint32_t(crc32(0, data.data(), uInt(data.size())));
    uint32_t offset = uint32_t(zip.size());
    for (std::vector<uint8_t>* v : {&zip, &directory}) {
      bool central = v == &directory;
      put(*v, central ? 0x02014b50 : 0x04034b50, 4);
      if (central) put(*v, 20, 2);
      put(*v, 20, 2), put(*v, 0, 2), put(*v, 0, 2), put(*v, 0, 4);
      put(*v, crc, 4), put(*v, uint32_t(data.size()), 4), put(*v, uint32_t(data.size()), 4);
      put(*v, uint32_t(name.size()), 2), put(*v, 0, 2);
      if (central) put(*v, 0, 2), put(*v, 0, 2), put(*v, 0, 2), put(*v, 0, 4), put(*v, offset, 4);
      v->insert(v->end(), name.begin(), name.end());
    }
    zip.insert(zip.end(), data.begin(), data.end());
  }
  uint32_t at = uint32_t(zip.size());
  zip.insert(zip.end(), directory.begin(), directory.end());
  put(zip, 0x06054b50, 4), put(zip, 0, 4), put(zip, uint32_t(entries.size()), 2), put(zip, uint32_t(entries.size()), 2);
  put(zip, uint32_t(directory.size()), 4), put(zip, at, 4), put(zip, 0, 2);
  return zip;
}

TEST(CompileDriver, AJarAndAFolderGiveTheSameSuite) {
  loader::zip::ZipArchive archive;
  ASSERT_TRUE(archive.Open(std::make_shared<loader::zip::MemorySource>(StoredZip(
                  {{"app/Main.class", AppClass("Main")}, {"app/Helper.class", AppClass("Helper")}, {"a.txt", {1}}})))
                  .ok());
  loader::Status failure;
  JarSource jar(&archive, &failure);
  ASSERT_TRUE(failure.ok()) << failure.message();
  FolderSource folder(SUITE_APP_DIR);
  for (SuiteSource* source : std::initializer_list<SuiteSource*>{&jar, &folder}) {
    Driver d;
    DriverStatus s = d.driver.CompileInMemory(source, nullptr);
    ASSERT_TRUE(s.ok()) << s.error().message();
    EXPECT_TRUE(d.Defined("app.Main"));
    EXPECT_TRUE(d.Defined("app.Helper"));
  }
  auto entries = archive.Entries();
  EXPECT_TRUE((*entries)[0]->handled);
  EXPECT_FALSE((*entries)[2]->handled);
}

// An archive entry that cannot be read whole: a directory that overstates it is told from data
// that is damaged, both as the archive's damage named by the entry; a class too large for the
// heap is no damage, and the driver names its class.
TEST(CompileDriver, UnreadableArchiveEntries) {
  std::vector<uint8_t> big((kMaxClassFileBytes + 1), 0);
  std::vector<uint8_t> zip = StoredZip({{"app/Main.class", AppClass("Main")},
                                        {"app/Crc.class", std::vector<uint8_t>(16, 7)},
                                        {"app/Big.class", big},
                                        {"app/Lie.class", std::vector<uint8_t>(16, 7)}});
  auto at = [&zip](const std::string& name, bool central) {
    std::string header = central ? std::string("PK\1\2") : std::string("PK\3\4");
    size_t name_at = central ? 46 : 30;
    for (size_t k = 0; k + name_at + name.size() <= zip.size(); ++k) {
      if (std::equal(header.begin(), header.end(), zip.begin() + k) &&
          std::equal(name.begin(), name.end(), zip.begin() + k + name_at)) return k;
    }
    ADD_FAILURE() << name;
    return size_t{0};
  };
  zip[at("app/Crc.class", false) + 30 + 13 + 3] ^= 0x55;  // a byte of its data
  size_t lie = at("app/Lie.class", true) + 24;              // its directory's size: 64 MB, past the archive's end
  zip[lie + 3] = 0x04;
  loader::zip::ZipArchive archive;
  ASSERT_TRUE(archive.Open(std::make_shared<loader::zip::MemorySource>(zip)).ok());
  loader::Status failure;
  JarSource jar(&archive, &failure);
  ASSERT_TRUE(failure.ok()) << failure.message();

  struct Case {
    size_t entry;
    loader::ErrorKind kind;
    std::string message;
  };
  const std::string limit = std::to_string(kMaxClassFileBytes);
  std::vector<Case> cases = {
      {0, loader::ErrorKind::kNone, ""},
      {1, loader::ErrorKind::kArchiveDamage, "its data does not inflate to the 16 bytes and CRC-32 its directory declares"},
      {2, loader::ErrorKind::kError,
       "it inflates to " + std::to_string(big.size()) + " bytes, more than the " + limit + " a class file may have"},
      {3, loader::ErrorKind::kArchiveDamage,
       "its directory declares 67108880 bytes, more than its 16 bytes of data can inflate to"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(jar.EntryName(c.entry));
    std::vector<uint8_t> data;
    loader::Status s = jar.ReadEntry(c.entry, &data);
    EXPECT_EQ(s.kind(), c.kind);
    EXPECT_EQ(s.message(), c.message);
  }
  // The driver stops at the first entry it cannot read and names the entry.
  Driver d;
  DriverStatus s = d.driver.CompileInMemory(&jar, nullptr);
  EXPECT_EQ(s.error().kind(), loader::ErrorKind::kArchiveDamage);
  EXPECT_EQ(s.error().message(), "app/Crc.class: " + cases[1].message);
  EXPECT_STREQ(loader::ThrowableClassName(s.error().kind()), "com/mivo/compiler/ArchiveDamageError");
}

TEST(SuiteResources, NamesAreNormalisedAndClassFilesAreNeverResources) {
  std::vector<std::pair<const char*, std::optional<std::string>>> cases = {
      {"img/a.png", "img/a.png"},
      {"/img//a.png", "img/a.png"},
      {"img\\sub\\a.png", "img/sub/a.png"},
      {"./img/x/../a.png", "img/a.png"},
      {"../a.png", std::nullopt},
      {"img/../../a.png", std::nullopt},
      {"/", std::nullopt},
      {"app/Main.class", std::nullopt},
      {"app/../app/Main.class", std::nullopt},
      {"Main.CLASS", "Main.CLASS"},
  };
  for (const auto& [name, entry] : cases) EXPECT_EQ(ResourceEntryName(name), entry) << name;
  EXPECT_EQ(ResourceEntryName(nullptr), std::nullopt);
}

}  // namespace
}  // namespace mivo::compiler::suite
