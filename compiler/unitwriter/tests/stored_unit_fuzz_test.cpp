// Mutated stored images through the whole load at suite start (LoadStoredUnit: the loader, the
// code cache, the unit's rebuild and its activation) over a run-time whose memory is only the
// arrays it handed out, each fenced by guard bytes. Whatever the file holds, the load must end in
// a refusal with one of the reasons the suite start acts on, or in a live unit; it never touches
// memory it was not given, and a refusal leaves nothing behind: no page in use, nothing
// installed in the run-time.
//
// The images are written by the stored image writer and the code unit writer from the sample
// unit and from units the size of a small suite (classes with statics and type records,
// Strings, one longer than a page, and code over several pages and batches); the images named
// on the command line join them: a generated suite compiled by the real translator against the
// class library's image (tests/bench makes it at build time). The suite runs 10^4 mutations
// (about 30 s under qemu); MIVO_STRESS=1 runs 10^5.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>

#include "compiler/storedimage/image_seal.h"
#include "compiler/storedimage/stored_image_writer.h"
#include "compiler/storedimage/tests/image_fixtures.h"
#include "compiler/unitwriter/code_unit_writer.h"
#include "compiler/unitwriter/stored_unit.h"
#include "compiler/unitwriter/tests/sample_unit.h"
#include "compiler/writer/code_image_writer.h"
#include "records/codemap/code_map.h"
#include "records/switches.h"

namespace mivo::compiler::unit {
namespace {

using stored::GetBigEndian;
using stored::LoadFailure;
using stored::PutBigEndian;
using stored::SetBigEndian;
using testing::FakeModel;
using testing::SampleUnit;

constexpr stored::RuntimeImageIdentity kIdentity{0x1234ABCD, 0x00C00400, testing::kImageFacts.static_area};

int Iterations() {
  return SwitchOn("MIVO_STRESS") ? 100000 : 10000;
}

// The run-time's memory: only the arrays it handed out exist, each with guard bytes on both
// sides, and they lie apart so that no access can run from one into the next. The activation
// hooks check what the run-time core would rely on and record what they install.
class GuardedRuntime : public UnitRuntime {
 public:
  // Where the arrays start: within a branch's reach of the run-time image's code.
  explicit GuardedRuntime(uint32_t base) : next_(base) {}
  static constexpr uint32_t kGuard = 64;
  static constexpr uint8_t kGuardByte = 0xA5;
  static constexpr uint32_t kBudget = 1u << 20;  // a small heap: a page count of 512 runs out

  bool NewPinnedBytes(uint32_t size, uint32_t* array, uint32_t* data) override { return NewArray(size, array, data); }
  bool NewPinnedReferences(uint32_t count, uint32_t* array, uint32_t* data) override {
    return count <= kBudget / 4 && NewArray(4 * count, array, data);
  }
  uint8_t* Bytes(uint32_t address, uint32_t size) override {
    auto it = arrays_.upper_bound(address);
    if (it != arrays_.begin()) {
      --it;
      const Array& a = it->second;
      if (address - it->first <= a.size && size <= a.size - (address - it->first)) {
        return const_cast<uint8_t*>(a.bytes.data()) + kGuard + (address - it->first);
      }
    }
    Violation("access to " + Hex(address) + " + " + std::to_string(size) + " outside every array");
    scratch_.assign(size + 16, 0);
    return scratch_.data();
  }
  void FlushInstructionCache(uint32_t address, uint32_t size) override { (void)Bytes(address, size); }

  Status ResizeLockTable(uint32_t slots) override {
    if (slots < testing::kImageFacts.rom_lock_count) return Status::Error("lock table smaller than the image's");
    installed.push_back("locks");
    return Status::Ok();
  }
  Status InstallInternTable(const std::vector<uint32_t>& strings) override {
    // The intern table is looked up by hash & (size - 1).
    if (strings.empty() || (strings.size() & (strings.size() - 1)) != 0) {
      Violation("intern table of " + std::to_string(strings.size()) + " buckets");
    }
    installed.push_back("intern");
    return Status::Ok();
  }
  uint32_t NextContextId() override { return ++contexts_; }
  Status RegisterCodeMap(uint32_t, uint32_t map) override {
    // The collector reads the map in place, bounded by the end of the page that holds it.
    const uint32_t room = Room(map) / 4;
    std::vector<uint32_t> words(room);
    std::memcpy(words.data(), Bytes(map, 4 * room), 4 * room);
    runtime::CodeMapReader reader;
    if (runtime::CodeMapReader::Open(words.data(), words.size(), &reader) != runtime::MapStatus::kOk) {
      return Status::Error("malformed reference map");
    }
    installed.push_back("map");
    return Status::Ok();
  }
  Status InstallDynamicClasses(uint32_t class_array, int32_t) override {
    // Class.forIndex reads any entry below the array's length.
    uint32_t length = 0;
    std::memcpy(&length, Bytes(class_array + kArrayLengthOffset, 4), 4);
    (void)Bytes(class_array + kArrayElementsOffset, 4 * length);
    installed.push_back("classes");
    return Status::Ok();
  }
  Status InstallLoadingContext(uint32_t, const std::vector<uint32_t>&) override {
    installed.push_back("context");
    return Status::Ok();
  }

  // Bytes from address to the end of the array that holds it (0 outside every array).
  uint32_t Room(uint32_t address) const {
    auto it = arrays_.upper_bound(address);
    if (it == arrays_.begin()) return 0;
    --it;
    return address - it->first <= it->second.size ? it->second.size - (address - it->first) : 0;
  }

  // Guard bytes overwritten since the arrays were handed out.
  void CheckGuards() {
    for (const auto& [data, a] : arrays_) {
      for (uint32_t k = 0; k < kGuard; ++k) {
        if (a.bytes[k] != kGuardByte || a.bytes[kGuard + a.size + k] != kGuardByte) {
          Violation("write beside the array at " + Hex(data));
          break;
        }
      }
    }
  }

  std::vector<std::string> violations;
  std::vector<std::string> installed;

 private:
  struct Array {
    uint32_t size;
    std::vector<uint8_t> bytes;  // guard, size bytes, guard
  };
  static std::string Hex(uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", v);
    return text;
  }
  void Violation(const std::string& what) {
    if (violations.size() < 4) violations.push_back(what);
  }
  bool NewArray(uint32_t size, uint32_t* array, uint32_t* data) {
    if (size > kBudget - used_) return false;
    used_ += size;
    *array = next_;
    *data = next_ + kArrayElementsOffset;
    Array& a = arrays_[*data];
    a.size = size;
    a.bytes.assign(size + 2 * kGuard, kGuardByte);
    std::memset(a.bytes.data() + kGuard, 0, size);
    next_ += (size + kArrayElementsOffset + 2 * kGuard + 4095) & ~4095u;
    return true;
  }

  std::map<uint32_t, Array> arrays_;  // by data address
  std::vector<uint8_t> scratch_;
  uint32_t next_;
  uint32_t used_ = 0;
  uint32_t contexts_ = 0;
};

// A unit the size of a small suite, laid out the way the translator drives a writer.
struct SuiteUnit {
  static constexpr int kStrings = 40;
  static constexpr uint32_t kClassBase = 0x70100000, kNameBase = 0x70200000, kStringBase = 0x70300000;
  static constexpr uint32_t kLongString = 0x70400000;
  // Run-time image code within a branch's reach of the virtual pages and the guarded arrays.
  static constexpr uint32_t kImageCode = 0x3F000000;

  static uint32_t Class(int i) { return kClassBase + 0x100 * uint32_t(i); }
  static uint32_t Text(int i) { return kStringBase + 0x100 * uint32_t(i); }

  static void Describe(FakeModel& model, int classes) {
    model.AddString(SampleUnit::kImageName, u"java.lang.Object", true);
    ClassFacts& object = model.classes[SampleUnit::kObjectClass];
    object.flags = kClassImageStateBits | kClassVisible;
    object.class_index = 16;
    object.name = SampleUnit::kImageName;
    for (int i = 0; i < classes; ++i) {
      uint32_t super = i % 3 == 0 ? SampleUnit::kObjectClass : Class(i - 1);
      ClassFacts& f = model.AddClass(Class(i), int16_t(-1 - i), super, kNameBase + 0x100 * uint32_t(i));
      f.depth = uint16_t(1 + i % 3);
      if (i % 5 == 4) f.interfaces = {Class(i - 4)};
    }
    for (int i = 0; i < kStrings; ++i) model.AddString(Text(i), u"text " + std::u16string(1, char16_t(u'a' + i % 26)) +
                                                                   std::u16string(size_t(i), u'.'));
    model.AddString(kLongString, std::u16string(6000, u'y'));
  }

  static void Compile(BlockImageWriter& w, FakeModel& model, int classes, uint32_t seed) {
    std::mt19937 rng(seed);
    for (int i = 0; i < classes; ++i) ASSERT_TRUE(w.RegisterClass(Class(i)).ok());
    std::vector<uint32_t> statics;
    for (int i = 0; i < classes; ++i) {
      uint32_t bytes = 0, refs = 0;
      ASSERT_TRUE(w.AllocateStaticBytes(Class(i), 8, &bytes).ok());
      ASSERT_TRUE(w.AllocateStaticRefs(Class(i), 2, &refs).ok());
      statics.push_back(bytes);
      statics.push_back(refs);
    }
    ASSERT_TRUE(w.FixDataAreas().ok());
    std::vector<uint32_t> pieces;
    for (int i = 0; i < classes; ++i) {
      uint32_t record = 0;
      ASSERT_TRUE(w.ReserveData(Class(i), 12 + 4 * 3, &record).ok());
      record += 12;
      ASSERT_TRUE(w.WriteObjectWord(record, Class(i)).ok());
      model.classes[Class(i)].type_record = record;
      for (int p = 0; p < 3; ++p) {
        uint32_t size = 4 * (24 + rng() % 300), code = 0;
        ASSERT_TRUE(w.ReserveCode(Class(i), size, -1, &code).ok());
        if (p == 0) model.classes[Class(i)].default_ctor = code;
        pieces.push_back(code);
        for (uint32_t at = code; at < code + size; at += 4) {
          uint32_t word = 0;
          switch (rng() % 9) {
            case 0:
              ASSERT_TRUE(w.WriteObjectWord(at, Class(int(rng() % uint32_t(classes)))).ok());
              break;
            case 1:
              ASSERT_TRUE(w.WriteObjectWord(at, rng() % 8 == 0 ? kLongString : Text(int(rng() % kStrings))).ok());
              break;
            case 2:
              ASSERT_TRUE(w.WriteDataAddressWord(at, statics[rng() % statics.size()] + 4 * (rng() % 2)).ok());
              break;
            case 3:
              ASSERT_TRUE(w.WriteCodeAddressWord(at, pieces[rng() % pieces.size()], CodeAddressKind::kUnitCode).ok());
              break;
            case 4:
              ASSERT_TRUE(CodeImageWriter::EncodeBranch(at, pieces[rng() % pieces.size()], 0x1C | (rng() & 1), &word).ok());
              ASSERT_TRUE(w.WriteBranchWord(at, word, false).ok());
              break;
            case 5:
              ASSERT_TRUE(CodeImageWriter::EncodeBranch(at, kImageCode + 4 * (rng() % 1024), 0x1D, &word).ok());
              ASSERT_TRUE(w.WriteBranchWord(at, word, true).ok());
              break;
            case 6:
              w.WriteWord(at, 0xE1A00000);  // a call whose site has a map
              ASSERT_TRUE(w.RecordCallSiteMap(at + 4, rng() % 64).ok());
              break;
            default:
              w.WriteWord(at, static_cast<uint32_t>(rng()));
              break;
          }
        }
        ASSERT_TRUE(w.EndPiece(Class(i), code + size).ok());
      }
    }
  }
};

struct BaseImage {
  std::string name;
  std::vector<uint8_t> file;
  stored::RuntimeImageIdentity image = kIdentity;
  // Near the virtual code pages, so that a branch to SuiteUnit::kImageCode reaches from both.
  uint32_t memory_base = 0x3E000000;
};

// A stored image compiled against the class library's image at 0x01000000, without the seal
// the compilation put after it (the loader below the seal's check is what is mutated here): its
// identity from its header, the run-time's arrays within reach of the image's code.
BaseImage ReadCompiledImage(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  BaseImage b{path, std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())};
  size_t image_bytes = 0;
  stored::LoadStatus sealed = stored::CheckSeal(b.file, {}, &image_bytes);
  EXPECT_TRUE(sealed.ok()) << path << ": " << sealed.text();
  if (sealed.ok()) b.file.resize(image_bytes);
  EXPECT_GT(b.file.size(), size_t{stored::kHeaderBytes}) << "no stored image at " << path;
  if (b.file.size() > stored::kHeaderBytes) {
    b.image.identity = GetBigEndian(b.file.data() + 4);
    b.image.parameter_block = GetBigEndian(b.file.data() + 8);
  }
  b.memory_base = 0x02800000;
  return b;
}

template <typename Describe, typename Compile>
BaseImage Write(const std::string& name, Describe describe, Compile compile) {
  FakeModel model;
  describe(model);
  stored::MemoryOutput out;
  CodeUnitWriter unit(&model, nullptr);
  stored::StoredImageWriter w(&unit, &unit, &out, kIdentity);
  unit.Bind(&w);
  EXPECT_TRUE(w.Begin().ok());
  compile(w, model);
  EXPECT_TRUE(w.Finish().ok());
  return {name, out.bytes()};
}

const std::vector<BaseImage>& BaseImages() {
  static const std::vector<BaseImage> images = [] {
    std::vector<BaseImage> all;
    all.push_back(Write("sample", SampleUnit::Describe, [](BlockImageWriter& w, FakeModel& m) {
      SampleUnit sample;
      sample.Compile(w, m);
    }));
    // More than the writer's ring of pages (two batches), and a smaller one when no compiled
    // suite is given.
    const std::vector<std::string>& argv = ::testing::internal::GetArgvs();
    for (int classes : {40, 12}) {
      if (classes == 12 && argv.size() > 1) break;
      all.push_back(Write("suite of " + std::to_string(classes) + " classes",
                          [classes](FakeModel& m) { SuiteUnit::Describe(m, classes); },
                          [classes](BlockImageWriter& w, FakeModel& m) { SuiteUnit::Compile(w, m, classes, uint32_t(classes)); }));
    }
    for (size_t k = 1; k < argv.size(); ++k) all.push_back(ReadCompiledImage(argv[k]));
    return all;
  }();
  return images;
}

// The run-time of one VM life.
struct Vm {
  explicit Vm(const BaseImage& base) : image(base.image), runtime(base.memory_base) {}
  stored::RuntimeImageIdentity image;
  GuardedRuntime runtime;
  CodeCacheTable cache{&runtime};
  LoadingContexts contexts{&runtime};
  stored::LoadStatus Load(const std::vector<uint8_t>& file) {
    stored::MemoryInput in(file);
    return LoadStoredUnit(in, image, 0, &cache, &runtime, &contexts);
  }
};

// An image split into its three parts: header words, inflated body, tail.
struct ImageParts {
  uint32_t header[6];
  std::vector<uint8_t> body;
  std::vector<uint8_t> tail;
  // Body offsets of the words that give the body its structure: block sizes, table counts,
  // relocation records, page counts and page lengths.
  std::vector<uint32_t> structure;
  int batches = 0;

  explicit ImageParts(const std::vector<uint8_t>& file) {
    for (int i = 0; i < 6; ++i) header[i] = GetBigEndian(file.data() + 4 * i);
    body = stored::testing::InflateBody(file);
    tail.assign(file.begin() + GetBigEndian(file.data() + stored::kTailOffsetPosition), file.end());
    uint32_t pages = GetBigEndian(tail.data()), read = 0;
    for (uint32_t at = 0; read < pages && at + 4 <= body.size();) {
      uint32_t size = GetBigEndian(body.data() + at);
      structure.push_back(at);
      for (uint32_t k = at + 4; k < at + 4 + size; k += 4) structure.push_back(k);
      at += 4 + size;
      uint32_t n = GetBigEndian(body.data() + at);
      structure.push_back(at);
      ++batches;
      at += 4;
      for (uint32_t i = 0; i < n; ++i, ++read) {
        structure.push_back(at);
        at += 4 + GetBigEndian(body.data() + at);
      }
    }
  }
  std::vector<uint8_t> File() const { return stored::testing::HandImage::Assemble(header, body, tail); }
};

uint32_t Interesting(std::mt19937& rng) {
  static const uint32_t kValues[] = {0,          1,          3,          4,          0x1FF,      0x200,
                                     0x1FFC,     0x2000,     0x2004,     0x7FFF,     0x8000,     0xFFFF8000,
                                     0x40000000, 0x40001FFC, 0x40002000, 0x40003FF0, 0x55000000, 0x55400000,
                                     0x55800010, 0x55C00000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFC, 0xFFFFFFFF};
  return rng() % 2 ? kValues[rng() % (sizeof kValues / 4)] : static_cast<uint32_t>(rng());
}

// One damage to a byte string: a bit flip, a byte set, a word overwrite (at `words` when given),
// a cut or an extension.
void Damage(std::vector<uint8_t>& bytes, const std::vector<uint32_t>& words, std::mt19937& rng) {
  switch (rng() % 8) {
    case 0:
    case 1:
      if (!bytes.empty()) bytes[rng() % bytes.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
      break;
    case 2:
      if (!bytes.empty()) bytes[rng() % bytes.size()] = static_cast<uint8_t>(Interesting(rng));
      break;
    case 3:
    case 4:
    case 5: {
      if (bytes.size() < 4) break;
      uint32_t at = words.empty() ? (rng() % (bytes.size() - 3)) & ~3u : words[rng() % words.size()];
      if (at + 4 <= bytes.size()) SetBigEndian(bytes.data() + at, Interesting(rng));
      break;
    }
    case 6:
      bytes.resize(bytes.empty() ? 0 : rng() % bytes.size());
      break;
    default:
      for (uint32_t n = 1 + rng() % 64; n > 0; --n) bytes.push_back(static_cast<uint8_t>(rng() % 3 ? 0 : rng()));
      break;
  }
}

std::vector<uint8_t> Mutate(const BaseImage& base, const ImageParts& parts, std::mt19937& rng, std::string* how) {
  const int edits = 1 + int(rng() % 3);
  switch (rng() % 4) {
    case 0: {  // the file as it lies on disk: header words, deflate data, tail, length
      *how = "file";
      std::vector<uint8_t> file = base.file;
      std::vector<uint32_t> header_words = {0, 4, 8, 12, 16, 20, 24};
      for (int e = 0; e < edits; ++e) Damage(file, rng() % 2 ? header_words : std::vector<uint32_t>{}, rng);
      return file;
    }
    case 1: {  // the body's structure: relocation records, counts and lengths, recompressed
      *how = "body";
      ImageParts p = parts;
      for (int e = 0; e < edits; ++e) Damage(p.body, p.structure, rng);
      return p.File();
    }
    case 2: {  // anywhere in the body, pages included
      *how = "pages";
      ImageParts p = parts;
      for (int e = 0; e < edits; ++e) Damage(p.body, {}, rng);
      return p.File();
    }
    default: {  // the tail: page count, patch values, the unit's part (the body stays as it was)
      *how = "tail";
      std::vector<uint8_t> tail = parts.tail;
      for (int e = 0; e < edits; ++e) Damage(tail, {}, rng);
      std::vector<uint8_t> file(base.file.begin(), base.file.end() - std::ptrdiff_t(parts.tail.size()));
      file.insert(file.end(), tail.begin(), tail.end());
      return file;
    }
  }
}

// The tail of an image with its unit part decoded, to edit and write back.
struct EditedTail {
  uint32_t pages = 0;
  std::vector<uint32_t> patch_values;
  stored::UnitTail unit;

  explicit EditedTail(const std::vector<uint8_t>& tail) {
    stored::ByteCursor in(tail.data(), tail.size());
    pages = in.Word();
    patch_values.resize(in.Count(4));
    for (uint32_t& v : patch_values) v = in.Word();
    EXPECT_TRUE(unit.Decode(in));
  }
  std::vector<uint8_t> Bytes() const { return stored::testing::EncodeTail(pages, patch_values, unit); }
};

TEST(StoredUnitFuzz, EveryBaseImageLoads) {
  for (const BaseImage& base : BaseImages()) {
    Vm vm(base);
    stored::LoadStatus s = vm.Load(base.file);
    ASSERT_TRUE(s.ok()) << base.name << ": " << s.text();
    EXPECT_TRUE(vm.runtime.violations.empty()) << base.name << ": " << vm.runtime.violations[0];
    EXPECT_EQ(vm.cache.in_use(), GetBigEndian(ImageParts(base.file).tail.data())) << base.name;
  }
  ImageParts suite(BaseImages()[1].file);
  EXPECT_GE(GetBigEndian(suite.tail.data()), 4u) << "the suite unit spans several pages";
  EXPECT_GE(suite.batches, 2) << "and its body several batches";
  EXPECT_FALSE(EditedTail(suite.tail).unit.characters.empty()) << "and a String lies outside the pages";
}

// Stored images written before code was named end their tail at the closing 0: they still load,
// their code unnamed. A names section whose name index is out of range is a damaged image.
TEST(StoredUnitFuzz, TheCodeNamesSectionIsOptionalAndChecked) {
  const BaseImage& base = BaseImages()[0];
  ImageParts parts(base.file);
  EditedTail tail(parts.tail);
  EXPECT_FALSE(tail.unit.code_names.ranges.empty()) << "the compiled suite names its code";
  stored::UnitTail unnamed = tail.unit;
  unnamed.code_names.Clear();
  std::vector<uint8_t> old_tail = stored::testing::EncodeTail(tail.pages, tail.patch_values, unnamed);
  old_tail.resize(old_tail.size() - 8);  // no name count, no range count
  parts.tail = old_tail;
  {
    Vm vm(base);
    stored::LoadStatus s = vm.Load(parts.File());
    EXPECT_TRUE(s.ok()) << s.text();
  }
  std::vector<uint8_t> bad = tail.Bytes();
  bad[bad.size() - 1] = 0x7F;  // the last range's name index
  parts.tail = bad;
  Vm vm(base);
  EXPECT_EQ(vm.Load(parts.File()).failure(), LoadFailure::kMalformed);
}

TEST(StoredUnitFuzz, MutatedImagesNeverCrashOrTouchMemoryOutsideTheirArrays) {
  const std::set<LoadFailure> reasons = {LoadFailure::kBadMagic,    LoadFailure::kOtherRuntimeImage,
                                         LoadFailure::kHeaderValue, LoadFailure::kTruncated,
                                         LoadFailure::kCorruptBody, LoadFailure::kMalformed,
                                         LoadFailure::kOutOfCodeSpace};
  std::vector<ImageParts> parts;
  for (const BaseImage& base : BaseImages()) parts.emplace_back(base.file);
  std::mt19937 rng(20261212);
  std::map<std::string, int> outcomes;
  const int n = Iterations();
  int failures = 0;
  for (int i = 0; i < n && failures < 10; ++i) {
    const size_t b = size_t(i) % parts.size();
    std::string how;
    std::vector<uint8_t> file = Mutate(BaseImages()[b], parts[b], rng, &how);
    Vm vm(BaseImages()[b]);
    stored::LoadStatus s = vm.Load(file);
    vm.runtime.CheckGuards();
    std::string problem;
    if (!vm.runtime.violations.empty()) {
      problem = vm.runtime.violations[0];
    } else if (s.ok()) {
      if (vm.contexts.owner() == nullptr) problem = "loaded without a loading context";
    } else if (reasons.count(s.failure()) == 0) {
      problem = "refused for an unexpected reason: " + s.text();
    } else if (vm.cache.in_use() != 0 || vm.contexts.owner() != nullptr || !vm.runtime.installed.empty()) {
      problem = "a refusal (" + s.text() + ") left pages in use or tables installed";
    }
    if (!problem.empty()) {
      ++failures;
      ADD_FAILURE() << "mutation " << i << " (" << BaseImages()[b].name << ", " << how << "): " << problem;
    }
    ++outcomes[s.ok() ? std::string("loaded") : s.text()];
  }
  std::printf("%d mutated images:\n", n);
  for (const auto& [what, count] : outcomes) std::printf("  %6d  %s\n", count, what.c_str());
  EXPECT_LT(outcomes["loaded"], n / 2);
}

// Tails that decode but could not be installed: the loader refuses them as damaged before the
// run-time takes any of it.
TEST(StoredUnitFuzz, TailsTheRunTimeCannotInstallAreDamagedImages) {
  struct Case {
    const char* what;
    std::function<void(stored::UnitTail&)> edit;
  };
  const std::vector<Case> cases = {
      {"no string buckets (the intern table is looked up by hash & (size - 1))",
       [](stored::UnitTail& t) { t.string_table.clear(); }},
      {"three string buckets", [](stored::UnitTail& t) { t.string_table.resize(3); }},
      {"fewer lock slots than the image's own", [](stored::UnitTail& t) { t.lock_slot_count = 1; }},
      {"named code outside the code pages", [](stored::UnitTail& t) { t.code_names.Add(0x1000, 0x1010, "p.C.m"); }},
      {"named code across a page end",
       [](stored::UnitTail& t) { t.code_names.Add(kCodeSpaceBase + kBlockSize - 8, kCodeSpaceBase + kBlockSize + 8, "p.C.m"); }},
  };
  const std::vector<uint8_t>& good = BaseImages()[1].file;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImageParts parts(good);
    EditedTail tail(parts.tail);
    c.edit(tail.unit);
    parts.tail = tail.Bytes();
    Vm vm(BaseImages()[1]);
    stored::LoadStatus s = vm.Load(parts.File());
    EXPECT_EQ(s.failure(), LoadFailure::kMalformed) << s.text();
    EXPECT_TRUE(vm.runtime.violations.empty());
    EXPECT_TRUE(vm.runtime.installed.empty());
    EXPECT_EQ(vm.cache.in_use(), 0u);
  }
}

}  // namespace
}  // namespace mivo::compiler::unit
