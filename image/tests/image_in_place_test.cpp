// The image assembled and linked into a program without the run-time core (every external
// symbol weak), read in place at its fixed address.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "image/image_format.h"
#include "records/object.h"

extern "C" uint8_t mivo_image_start[];
extern "C" uint8_t mivo_image_end[];

namespace mivo::image {
namespace {

uint32_t Word(uint32_t address) {
  uint32_t v;
  std::memcpy(&v, reinterpret_cast<const void*>(uintptr_t(address)), 4);
  return v;
}
uint32_t Param(uint32_t offset) { return Word(kImageBase + kParamsOffset + offset); }

std::string Text(uint32_t string) {
  const auto* s = reinterpret_cast<const StringObject*>(uintptr_t(string));
  std::string out;
  for (int32_t i = 0; i < s->count; ++i) out += char(reinterpret_cast<const uint16_t*>(uintptr_t(s->offset))[i]);
  return out;
}

TEST(ImageInPlace, LiesAtItsAddressWithHeaderTablesAndStrings) {
  ASSERT_EQ(reinterpret_cast<uintptr_t>(mivo_image_start), uintptr_t(kImageBase));
  EXPECT_EQ(Param(kParamImageStart), kImageBase);
  EXPECT_EQ(Word(kImageBase + kFreeListSizeOffset), kFreeListSentinelSize);
  EXPECT_EQ(Param(kParamImageRoot) + sizeof(ImageRoot), uint32_t(reinterpret_cast<uintptr_t>(mivo_image_end)));

  const auto* table = reinterpret_cast<const ArrayHeader*>(uintptr_t(Param(kParamClassTable)));
  ASSERT_GT(table->length, 10);
  const uint32_t* classes = reinterpret_cast<const uint32_t*>(uintptr_t(Param(kParamClassTable) + kArrayElementsOffset));
  const auto* object = reinterpret_cast<const ClassObject*>(uintptr_t(classes[0]));
  EXPECT_EQ(object->class_index, 16);
  EXPECT_EQ(Text(object->name), "java.lang.Object");
  // Every class object names its class and carries the image's object header.
  for (int32_t k = 0; k < table->length; ++k) {
    const auto* c = reinterpret_cast<const ClassObject*>(uintptr_t(classes[k]));
    EXPECT_EQ(c->class_index, 16 + k);
    EXPECT_EQ(c->header.status & 3, 3u);
    EXPECT_EQ(c->header.type_record, object->header.type_record);
    EXPECT_FALSE(Text(c->name).empty());
  }

  // The static area: zero, page-aligned, after the image, writable.
  uint32_t start = Param(kParamStaticStart), end = Param(kParamStaticEnd);
  ASSERT_GT(end, start);
  EXPECT_EQ(start % kPageSize, 0u);
  for (uint32_t a = start; a < end; a += 4) ASSERT_EQ(Word(a), 0u) << std::hex << a;
  *reinterpret_cast<volatile uint32_t*>(uintptr_t(start)) = 7;
  EXPECT_EQ(Word(start), 7u);
  *reinterpret_cast<volatile uint32_t*>(uintptr_t(start)) = 0;

  // The link table: each entry loads pc from the word after it; unresolved weak routines are 0.
  EXPECT_EQ(Word(kImageBase + kFirstCodeOffset), kLdrPcMinus4);
  EXPECT_EQ(Word(kImageBase + kFirstCodeOffset + 4), 0u);
  EXPECT_NE(Param(kParamEntryAddress), 0u);
}

// A native of a static library reaches its stub although only the image's weak reference names
// it; one nobody links is 0 (RawMemory.storeByte: the class library's natives are not linked
// here). A direct native is a jump to its routine, with no stub.
TEST(ImageInPlace, NativeStubsReachTheirNatives) {
  const auto* table = reinterpret_cast<const ArrayHeader*>(uintptr_t(Param(kParamClassTable)));
  const uint32_t* classes = reinterpret_cast<const uint32_t*>(uintptr_t(Param(kParamClassTable) + kArrayElementsOffset));
  uint32_t probe_native = 1, library_native = 1;
  for (int32_t k = 0; k < table->length; ++k) {
    const auto* c = reinterpret_cast<const ClassObject*>(uintptr_t(classes[k]));
    std::string name = Text(c->name);
    if (name != "imagetest.Main" && name != "com.mivo.vm.RawMemory") continue;
    const auto* methods = reinterpret_cast<const MethodEntry*>(uintptr_t(classes[k] + kImageClassMembersOffset));
    for (uint32_t m = 0; m < c->method_count; ++m) {
      if (!(methods[m].flags & kMethodImplementedNatively)) continue;
      if (Word(methods[m].code) == kLdrPcMinus4) continue;
      EXPECT_EQ(Word(methods[m].code), kLdrIpPc0);
      (name == "imagetest.Main" ? probe_native : library_native) = Word(methods[m].code + 8);
    }
  }
  EXPECT_NE(probe_native, 0u);   // from image_test_natives, a static library
  EXPECT_NE(probe_native, 1u);
  EXPECT_EQ(library_native, 0u);
}

}  // namespace
}  // namespace mivo::image
