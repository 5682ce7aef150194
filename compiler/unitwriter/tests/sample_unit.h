// A small suite compiled through any block writer the way the class definer and the translator
// drive it: classes registered with their statics, one piece of code that refers to a class, a
// String, a static and a call-site map, and a type record whose word 0 is its class.
#pragma once

#include "compiler/unitwriter/tests/unit_fakes.h"
#include "compiler/writer/block_image_writer.h"

namespace mivo::compiler::unit::testing {

struct SampleUnit {
  static constexpr uint32_t kObjectClass = 0x00030000;  // java.lang.Object of the image
  static constexpr uint32_t kImageName = 0x00031000;    // a String of the image
  // Addresses by which the compilation knows its objects (the definer's records).
  static constexpr uint32_t kA = 0x7000A000, kB = 0x7000B000, kI = 0x7000C000, kMissing = 0x7000D000;
  static constexpr uint32_t kText = 0x7100A000, kSameBucket = 0x7100B000;

  uint32_t code = 0;         // virtual address of the piece
  uint32_t type_record = 0;  // virtual address of B's type record
  uint32_t static_bytes = 0; // data-space address of B's primitive statics

  // B (-1) extends A (-2) and implements I (-3); kMissing (-4) is named but never loaded.
  static void Describe(FakeModel& model) {
    model.AddString(kImageName, u"java.lang.Object", true);
    ClassFacts& object = model.classes[kObjectClass];
    object.flags = kClassImageStateBits | kClassVisible;
    object.class_index = 16;
    object.name = kImageName;
    model.AddClass(kA, -2, kObjectClass, 0x7200A000);
    ClassFacts& b = model.AddClass(kB, -1, kA, 0x7200B000);
    b.interfaces = {kI};
    b.depth = 2;
    b.flags |= kClassInstantiable;
    ClassFacts& i = model.AddClass(kI, -3, kObjectClass, 0x7200C000);
    i.flags |= kClassInterface;
    ClassFacts& missing = model.AddClass(kMissing, -4, 0, 0x7200D000);
    missing.size_or_state = kLoadStateNotLoaded;
    missing.flags = 0;
    model.AddString(kText, u"hello");
    // "Ab" and "BC" have one hash: the same bucket whatever the table size.
    model.AddString(kSameBucket, u"Ab");
    model.AddString(kSameBucket + 4, u"BC");
  }

  static constexpr const char* kCodeName = "p.B.<init>";  // its one method

  void Compile(BlockImageWriter& w, FakeModel& model) {
    for (uint32_t cls : {kB, kA, kI}) ASSERT_TRUE(w.RegisterClass(cls).ok());
    ASSERT_TRUE(w.AllocateStaticBytes(kB, 8, &static_bytes).ok());
    uint32_t refs = 0;
    ASSERT_TRUE(w.AllocateStaticRefs(kB, 2, &refs).ok());
    ASSERT_TRUE(w.FixDataAreas().ok());
    ASSERT_TRUE(w.ReserveData(kB, 12 + 4 * 3, &type_record).ok());
    type_record += 12;  // word 0 of the record; its prefix below
    ASSERT_TRUE(w.WriteObjectWord(type_record, kB).ok());
    model.classes[kB].type_record = type_record;
    ASSERT_TRUE(w.ReserveCode(kB, 64, -1, &code).ok());
    ASSERT_TRUE(w.WriteObjectWord(code, kB).ok());
    ASSERT_TRUE(w.WriteObjectWord(code + 4, kText).ok());
    ASSERT_TRUE(w.WriteDataAddressWord(code + 8, static_bytes + 4).ok());
    ASSERT_TRUE(w.WriteObjectWord(code + 12, kMissing).ok());
    ASSERT_TRUE(w.WriteObjectWord(code + 16, kImageName).ok());
    ASSERT_TRUE(w.WriteObjectWord(code + 20, kSameBucket).ok());
    ASSERT_TRUE(w.WriteObjectWord(code + 24, kSameBucket + 4).ok());
    ASSERT_TRUE(w.RecordCallSiteMap(code + 28, 5).ok());
    ASSERT_TRUE(w.EndPiece(kB, code + 32).ok());
    w.NameCode(code, code + 32, kCodeName);
    model.classes[kB].default_ctor = code;
  }
};

}  // namespace mivo::compiler::unit::testing
