// Reading archives: the end-record search, tool-made archives byte for byte, every failure message
// and the lookups.
#include <gtest/gtest.h>

#include <functional>

#include "loader/zip/tests/zip_test_support.h"

namespace mivo::loader::zip {
namespace {

using testing::CopiedSource;
using testing::ExpectEntriesReadable;
using testing::Fixture;
using testing::FixturePath;
using testing::Source;
using testing::ToUtf8;

std::vector<std::string> Names(ZipArchive& archive) {
  std::vector<std::string> names;
  if (auto entries = archive.Entries()) {
    for (const auto& entry : *entries) names.push_back(ToUtf8(entry->name));
  }
  return names;
}

TEST(ZipEndRecord, FoundAfterAnyCommentWithinReach) {
  const std::vector<std::string> expected = {"stored.txt", "deflated.txt",
                                             "Unicode-\u00e9\u20ac\U0001F600.txt"};
  for (const char* name : {"comment-0.zip", "comment-100.zip", "comment-65535.zip"}) {
    SCOPED_TRACE(name);
    ZipArchive archive;
    ASSERT_TRUE(archive.Open(Source(Fixture(name))).ok());
    EXPECT_EQ(Names(archive), expected);
    ExpectEntriesReadable(archive);
  }
}

// Unknown lengths, inputs too short for an end record and one more than 64 KB back are refused;
// the archive then has no entries and every lookup finds nothing.
TEST(ZipEndRecord, RefusedInputs) {
  class UnknownLength : public ByteSource {
    int64_t DoLength() override { return -1; }
    Status DoReadAt(uint64_t, uint8_t*, size_t) override { return Status::EOFException(); }
  };
  struct Case {
    const char* what;
    std::shared_ptr<ByteSource> source;
    const char* message;
  } cases[] = {
      {"unknown length", std::make_shared<UnknownLength>(), "Stream must have a known length!"},
      {"empty", Source({}), "Invalid ZIP header"},
      {"21 bytes", Source(std::vector<uint8_t>(21, 'P')), "Invalid ZIP header"},
      {"end record too far back", Source(Fixture("end-too-far.zip")), "Invalid ZIP header"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    ZipArchive archive;
    Status status = archive.Open(c.source);
    EXPECT_EQ(status.kind(), ErrorKind::kIOException);
    EXPECT_EQ(status.message(), c.message);
    Status again = Status::Ok();
    EXPECT_EQ(archive.Entries(&again), nullptr);
    EXPECT_EQ(again.message(), c.message);
    EXPECT_EQ(archive.FindEntry("stored.txt", false), nullptr);
  }
}

TEST(ZipEndRecord, EmptyArchiveHasNoEntries) {
  std::vector<uint8_t> bytes = {0x50, 0x4B, 0x05, 0x06};
  bytes.resize(22, 0);
  ZipArchive archive;
  ASSERT_TRUE(archive.Open(Source(bytes)).ok());
  ASSERT_NE(archive.Entries(), nullptr);
  EXPECT_TRUE(archive.Entries()->empty());
}

// Archives made by jar, zip and Python's zipfile (stored, deflated and with data descriptors) give
// back every packed file byte for byte.
TEST(ZipToolArchives, ReadByteExact) {
  auto payload = testing::Payload();
  ASSERT_GE(payload.size(), 5u);
  for (const char* name : {"tool-jar.jar", "tool-jar-stored.jar", "tool-zip.zip",
                           "tool-zip-stored.zip", "tool-python.zip"}) {
    SCOPED_TRACE(name);
    std::unique_ptr<ZipArchive> archive;
    ASSERT_TRUE(ZipArchive::OpenFile(FixturePath(name), &archive).ok());
    for (const auto& [file, bytes] : payload) {
      std::vector<uint8_t> data;
      bool found = false;
      Status s = archive->ReadEntryBytes(file, false, &data, &found);
      ASSERT_TRUE(s.ok()) << file << ": " << s.message();
      ASSERT_TRUE(found) << file;
      EXPECT_EQ(data, bytes) << file;
    }
    ExpectEntriesReadable(*archive);
  }
}

TEST(ZipToolArchives, DataDescriptorsAreIgnored) {
  ZipArchive archive;
  ASSERT_TRUE(archive.Open(Source(Fixture("descriptor.zip"))).ok());
  ExpectEntriesReadable(archive);
}

TEST(ZipEntryData, StoredAndDeflatedGiveEqualBytes) {
  ZipArchive archive;
  ASSERT_TRUE(archive.Open(Source(Fixture("comment-0.zip"))).ok());
  std::vector<uint8_t> stored, deflated;
  bool found;
  ASSERT_TRUE(archive.ReadEntryBytes("stored.txt", false, &stored, &found).ok());
  ASSERT_TRUE(archive.ReadEntryBytes("deflated.txt", false, &deflated, &found).ok());
  EXPECT_EQ(archive.FindEntry("stored.txt", false)->method, kMethodStored);
  EXPECT_EQ(archive.FindEntry("deflated.txt", false)->method, kMethodDeflated);
  EXPECT_EQ(stored.size(), 1560u);
  EXPECT_EQ(stored, deflated);
}

TEST(ZipEntryData, WrongCrcIsBadFileCrcUnlessUnchecked) {
  ZipArchive archive;
  ASSERT_TRUE(archive.Open(Source(Fixture("bad-crc.zip"))).ok());
  for (const char* name : {"stored.txt", "deflated.txt"}) {
    SCOPED_TRACE(name);
    std::vector<uint8_t> data;
    bool found;
    Status s = archive.ReadEntryBytes(name, false, &data, &found);
    EXPECT_EQ(s.kind(), ErrorKind::kIOException);
    EXPECT_EQ(s.message(), "Bad File CRC");
    EXPECT_TRUE(archive.ReadEntryData(*archive.FindEntry(name, false), false, &data).ok());
    // The stream does not check the CRC.
    std::unique_ptr<EntryStream> stream;
    EXPECT_TRUE(archive.OpenEntryStream(*archive.FindEntry(name, false), &stream).ok());
  }
}

// Offsets inside comment-0.zip: entry 0 "stored.txt" (local header at 0, 1560 bytes of data at
// 40), entry 1 "deflated.txt" (local header after it).
struct Layout {
  std::vector<uint8_t> bytes;
  uint32_t directory;  // offset of the central directory
  uint32_t Central(int index) const {
    uint32_t at = directory;
    for (int i = 0; i < index; ++i) at += 46 + U16(at + 28) + U16(at + 30) + U16(at + 32);
    return at;
  }
  uint32_t Local(int index) const { return U32(Central(index) + 42); }
  uint32_t Data(int index) const { return Local(index) + 30 + U16(Local(index) + 26); }
  uint16_t U16(uint32_t at) const { return bytes[at] | (bytes[at + 1] << 8); }
  uint32_t U32(uint32_t at) const { return U16(at) | (uint32_t{U16(at + 2)} << 16); }
  void Put16(uint32_t at, uint16_t v) {
    bytes[at] = v & 0xFF;
    bytes[at + 1] = v >> 8;
  }
  void Put32(uint32_t at, uint32_t v) {
    Put16(at, v & 0xFFFF);
    Put16(at + 2, v >> 16);
  }
};

Layout Comment0() {
  Layout l{Fixture("comment-0.zip"), 0};
  l.directory = l.U32(static_cast<uint32_t>(l.bytes.size()) - 22 + 16);
  return l;
}

TEST(ZipEntryData, FailuresOfDamagedEntries) {
  struct Case {
    const char* what;
    int entry;
    std::function<void(Layout&)> damage;
    ErrorKind kind;
    const char* message;
  } cases[] = {
      {"local signature", 0, [](Layout& l) { l.bytes[l.Local(0)] = 'X'; },
       ErrorKind::kIOException, "Invalid File Header"},
      {"local method differs", 0, [](Layout& l) { l.Put16(l.Local(0) + 8, 8); },
       ErrorKind::kIOException, "Compression methods don't match"},
      {"unknown method", 0,
       [](Layout& l) {
         l.Put16(l.Local(0) + 8, 12);
         l.Put16(l.Central(0) + 10, 12);
       },
       ErrorKind::kIOException, "Unknown compression method 12"},
      {"stored data corrupted", 0, [](Layout& l) { l.bytes[l.Data(0) + 5] ^= 1; },
       ErrorKind::kIOException, "Bad File CRC"},
      {"stored size beyond the archive", 0, [](Layout& l) { l.Put32(l.Central(0) + 24, 0x7FFFFFF0); },
       ErrorKind::kEOFException, ""},
      {"deflate data invalid", 1, [](Layout& l) { l.bytes[l.Data(1)] = 0xFF; },
       ErrorKind::kIOException, "inflate failed"},
      {"deflate data cut short", 1, [](Layout& l) { l.Put32(l.Central(1) + 20, 10); },
       ErrorKind::kEOFException, ""},
      {"size longer than the inflated data", 1,
       [](Layout& l) { l.Put32(l.Central(1) + 24, l.U32(l.Central(1) + 24) + 1); },
       ErrorKind::kEOFException, ""},
      // Must fail before allocating 4 GB.
      {"size beyond any deflate ratio", 1, [](Layout& l) { l.Put32(l.Central(1) + 24, 0xFFFFFFFF); },
       ErrorKind::kEOFException, ""},
      {"compressed size 0", 1, [](Layout& l) { l.Put32(l.Central(1) + 20, 0); },
       ErrorKind::kEOFException, ""},
  };
  ZipArchive intact;
  ASSERT_TRUE(intact.Open(Source(Comment0().bytes)).ok());
  for (auto& c : cases) {
    for (bool in_place : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (in_place ? ", in place" : ", copied"));
      Layout layout = Comment0();
      c.damage(layout);
      ZipArchive archive;
      ASSERT_TRUE(archive.Open(in_place ? Source(layout.bytes) : CopiedSource(layout.bytes)).ok());
      const ZipEntry& entry = *(*archive.Entries())[c.entry];
      std::vector<uint8_t> data;
      Status s = archive.ReadEntryData(entry, true, &data);
      EXPECT_EQ(s.kind(), c.kind) << s.message();
      EXPECT_EQ(s.message(), c.message);
      // The failed inflation leaves nothing behind for the next one.
      std::vector<uint8_t> sound;
      bool found;
      EXPECT_TRUE(intact.ReadEntryBytes("deflated.txt", false, &sound, &found).ok());
      EXPECT_EQ(sound.size(), 1560u);
      // An entry stream fails the same way, except that it does not check the CRC.
      if (std::string(c.message) != "Bad File CRC") {
        std::unique_ptr<EntryStream> stream;
        Status opened = archive.OpenEntryStream(entry, &stream);
        if (opened.ok()) {
          // A stored window notices a size beyond the archive when it reads there.
          std::vector<uint8_t> buffer(4096);
          size_t got = 1;
          while (opened.ok() && got > 0) opened = stream->Read(buffer.data(), buffer.size(), &got);
        }
        EXPECT_EQ(opened.kind(), c.kind) << opened.message();
        EXPECT_EQ(opened.message(), c.message);
      }
    }
  }
}

// A declared size below the inflated data's reads that many bytes, the data's first ones: the
// inflater runs on past the size into spare room, which must not show.
TEST(ZipEntryData, DeclaredSizeShorterThanTheDataReadsItsPrefix) {
  Layout whole = Comment0();
  const uint32_t size = whole.U32(whole.Central(1) + 24);
  ASSERT_EQ(size, 1560u);
  for (uint32_t cut : {1u, 100u, 257u, 258u, 259u, 1000u, size - 1}) {
    SCOPED_TRACE(cut);
    Layout layout = Comment0();
    layout.Put32(layout.Central(1) + 24, cut);
    ZipArchive archive;
    ASSERT_TRUE(archive.Open(Source(layout.bytes)).ok());
    std::vector<uint8_t> data, expected;
    bool found;
    ASSERT_TRUE(archive.ReadEntryBytes("stored.txt", false, &expected, &found).ok());
    expected.resize(cut);
    ASSERT_TRUE(archive.ReadEntryData(*(*archive.Entries())[1], false, &data).ok());
    EXPECT_EQ(data, expected);
    EXPECT_EQ(archive.ReadEntryData(*(*archive.Entries())[1], true, &data).message(), "Bad File CRC");
  }
}

// Inflating where the bytes lie and inflating copies of them agree, for entries of every size
// (one of 2 MB takes many reads and a window that the next entry must not see), in any order.
TEST(ZipEntryData, InPlaceAndCopiedInflationAgree) {
  for (const char* name : {"resources.zip", "tool-jar.jar", "comment-0.zip"}) {
    SCOPED_TRACE(name);
    ZipArchive in_place, copied;
    ASSERT_TRUE(in_place.Open(Source(Fixture(name))).ok());
    ASSERT_TRUE(copied.Open(CopiedSource(Fixture(name))).ok());
    ExpectEntriesReadable(copied);
    auto entries = in_place.Entries();
    ASSERT_TRUE(entries);
    for (auto it = entries->rbegin(); it != entries->rend(); ++it) {
      std::vector<uint8_t> a, b;
      ASSERT_TRUE(in_place.ReadEntryData(**it, true, &a).ok());
      ASSERT_TRUE(copied.ReadEntryData(**it, true, &b).ok());
      EXPECT_EQ(a, b) << testing::ToUtf8((*it)->name);
    }
  }
}

// The Java face allocates an entry's declared size before reading it: the size check answers
// first, with the failure the read would give, for every size the archive's bytes cannot hold.
TEST(ZipEntryData, DeclaredSizeCheckedBeforeAnyAllocation) {
  struct Case {
    const char* what;
    int entry;
    std::function<void(Layout&)> damage;
    ErrorKind kind;
  } cases[] = {
      {"stored, honest", 0, [](Layout&) {}, ErrorKind::kNone},
      {"deflated, honest", 1, [](Layout&) {}, ErrorKind::kNone},
      {"stored size beyond the archive", 0, [](Layout& l) { l.Put32(l.Central(0) + 24, 0x7FFFFFF0); },
       ErrorKind::kEOFException},
      {"size beyond any deflate ratio", 1, [](Layout& l) { l.Put32(l.Central(1) + 24, 0x7FFFFFF0); },
       ErrorKind::kEOFException},
      {"compressed size 0", 1, [](Layout& l) { l.Put32(l.Central(1) + 20, 0); }, ErrorKind::kEOFException},
      {"local signature", 0, [](Layout& l) { l.bytes[l.Local(0)] = 'X'; }, ErrorKind::kIOException},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    Layout layout = Comment0();
    c.damage(layout);
    ZipArchive archive;
    ASSERT_TRUE(archive.Open(Source(layout.bytes)).ok());
    EXPECT_EQ(archive.CheckEntrySize(*(*archive.Entries())[c.entry]).kind(), c.kind);
  }
}

TEST(ZipDirectory, DamagedHeaderLeavesNoEntries) {
  Layout layout = Comment0();
  layout.bytes[layout.Central(1)] = 'X';
  ZipArchive archive;
  Status s = archive.Open(Source(layout.bytes));
  EXPECT_EQ(s.message(), "Invalid ZIP header");
  EXPECT_EQ(archive.Entries(), nullptr);
  EXPECT_EQ(archive.FindEntry("stored.txt", false), nullptr);
}

TEST(ZipLookup, IgnoreCaseFoldsOnlyAsciiLetters) {
  ZipArchive archive;
  ASSERT_TRUE(archive.Open(Source(Fixture("tool-zip.zip"))).ok());
  EXPECT_NE(archive.FindEntry("ICON.PNG", true), nullptr);
  EXPECT_EQ(archive.FindEntry("ICON.PNG", false), nullptr);
  EXPECT_NE(archive.FindEntry("icon.png", false), nullptr);

  ZipArchive unicode;
  ASSERT_TRUE(unicode.Open(Source(Fixture("comment-0.zip"))).ok());
  auto entry = unicode.FindEntry("UNICODE-\u00e9\u20ac\U0001F600.TXT", true);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->name, u"Unicode-\u00e9\u20ac\U0001F600.txt");  // a surrogate pair inside
  EXPECT_EQ(unicode.FindEntry("UNICODE-\u00c9\u20ac\U0001F600.TXT", true), nullptr);
}

TEST(ZipLookup, NamesDecodeAsTheUtf8Converter) {
  struct Case {
    std::string bytes;
    std::u16string chars;
  } cases[] = {
      {"A\xFF" "B", u"A\xFFFD" "B"},                 // a stray byte: one U+FFFD, the rest kept
      {"\xF0\x9F\x98\x80", u"\xD83D\xDE00"},         // four-byte form: surrogate pair
      {"ab\xC3", u"ab\xFFFD"},                       // cut sequence
      {"\xE2\x82", u"\xFFFD"},                        // cut three-byte form: one U+FFFD
      {std::string("\xC0\x80", 2), u"\xFFFD\xFFFD"},  // overlong NUL: never a NUL
      {"..\xC0\xAF" "x", u"..\xFFFD\xFFFD" "x"},         // overlong '/': never a '/'
      {"\xE0\x80\xAF", u"\xFFFD\xFFFD\xFFFD"},           // three-byte overlong '/'
      {"\xF0\x80\x80\xAF", u"\xFFFD\xFFFD\xFFFD\xFFFD"},     // four-byte overlong '/'
      {"\xED\xA0\x80" "a", u"\xFFFD" "a"},             // an encoded surrogate
      {"\xF4\x90\x80\x80z", u"\xFFFD\xFFFD\xFFFD\xFFFDz"},  // beyond U+10FFFF
      {"\xE2\x82\xAC", u"\x20AC"},
      {"\xC2\x80\xDF\xBF\xEF\xBF\xBF\xF4\x8F\xBF\xBF", u"\x0080\x07FF\xFFFF\xDBFF\xDFFF"},  // the ends of each form
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeUtf8(c.bytes), c.chars);
}

TEST(ZipFiles, MissingFileOrEntryIsIOExceptionWithoutMessage) {
  std::vector<uint8_t> data;
  Status s = ZipArchive::ReadFileEntry(FixturePath("no-such.zip"), "hello.txt", false, &data);
  EXPECT_EQ(s.kind(), ErrorKind::kIOException);
  EXPECT_EQ(s.message(), "");
  s = ZipArchive::ReadFileEntry(FixturePath("tool-zip.zip"), "nothing.txt", false, &data);
  EXPECT_EQ(s.kind(), ErrorKind::kIOException);
  EXPECT_EQ(s.message(), "");
  std::unique_ptr<ZipArchive> archive;
  EXPECT_EQ(ZipArchive::OpenFile(FixturePath("no-such.zip"), &archive).kind(),
            ErrorKind::kIOException);

  ASSERT_TRUE(ZipArchive::ReadFileEntry(FixturePath("tool-jar.jar"), "HELLO.TXT", true, &data).ok());
  EXPECT_EQ(std::string(data.begin(), data.end()), "Hello, archive!\n");
  ASSERT_TRUE(ZipArchive::ReadStreamEntry(Source(Fixture("tool-python.zip")), "hello.txt", false,
                                          &data).ok());
  EXPECT_EQ(std::string(data.begin(), data.end()), "Hello, archive!\n");
}

TEST(ZipLifecycle, ReopenCloseAndOutlivingEntries) {
  auto first = Source(Fixture("comment-0.zip"));
  ZipArchive archive;
  ASSERT_TRUE(archive.Open(first).ok());
  auto entries = archive.Entries();
  auto stored = archive.FindEntry("stored.txt", false);
  std::unique_ptr<EntryStream> stream;
  ASSERT_TRUE(archive.OpenEntryStream(*stored, &stream).ok());

  ASSERT_TRUE(archive.Open(first).ok());  // the same source: the directory is kept
  EXPECT_EQ(archive.Entries(), entries);

  ASSERT_TRUE(archive.Open(Source(Fixture("tool-zip.zip"))).ok());  // another: read afresh
  EXPECT_NE(archive.FindEntry("hello.txt", false), nullptr);
  EXPECT_EQ(archive.FindEntry("stored.txt", false), nullptr);

  // The first source was closed with the reopen; its stream and entries fail cleanly.
  uint8_t byte;
  size_t got;
  Status s = stream->Read(&byte, 1, &got);
  EXPECT_EQ(s.message(), "Stream closed");
  EXPECT_EQ(stored->name, u"stored.txt");

  archive.Close();
  EXPECT_EQ(archive.Entries(), nullptr);
  std::vector<uint8_t> data;
  EXPECT_EQ(archive.ReadEntryData(*stored, true, &data).message(), "Stream closed");
}

}  // namespace
}  // namespace mivo::loader::zip
