// Field offsets, static storage, virtual slots, interface tables and type records of classes
// made at run time, laid out against the API stubs standing in for the image.
#include <gtest/gtest.h>

#include "loader/definer/tests/definer_fixture.h"

namespace mivo::loader::testing {
namespace {

// Checks the memory layout the definer gives to a batch of fixture classes by reading back what it
// wrote through TestWriter. SetUp defines the whole batch and runs the passes before a test body
// starts, so the tests only read. Expected values come from two sides that must agree: the class
// records (offsets, slots, load_state) and the words at a class's type_record address. gtest
// builds a new fixture object for each TEST_F, so the tests share no classes or writer state.
// Array classes need none of the batch and are tested apart with their own DefinerEnv.
class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env.Batch({"lay.Fields", "lay.Size21", "lay.After21", "lay.Statics", "lay.Named", "lay.p.PBase", "lay.q.QSub",
               "lay.I", "lay.J", "lay.IJ", "lay.OnlyJ", "lay.Abs", "lay.Conc", "alt:lay.Gap", "lay.GapImpl",
               "lay.Cleaned", "lay.CleanedSub"});
    // A console line means the passes reported something about a class, and the layout numbers
    // below would then rest on a batch that did not go through cleanly.
    ASSERT_TRUE(env.console.empty()) << env.console[0];
  }
  RuntimeClass* Class(const char* name) { return env.Class(name); }
  uint32_t Code(const char* cls, const char* method) { return env.Method(cls, method).code(); }
  uint16_t SlotOf(const char* cls, const char* method) { return uint16_t(env.Method(cls, method).info().slot); }
  // The interface tables of a type record, in chain order.
  std::vector<std::string> Tables(const RuntimeClass* cls) {
    std::vector<std::string> names;
    // A zero word ends the chain, so a class without interfaces gives an empty list.
    for (uint32_t t = env.writer.Word(cls->type_record + kTypeRecordInterfacesOffset); t != 0;
         t = env.writer.Word(t + offsetof(InterfaceTable, next))) {
      uint32_t address = env.writer.Word(t);
      // A table identifies its interface by class object address alone. The search covers classes
      // made at run time, so a table of an image interface would be left out of the result.
      for (size_t k = 0; k < env.definer.classes().dynamic_count(); ++k) {
        const RuntimeClass* c = env.definer.classes().dynamic_at(k);
        if (c != nullptr && c->address == address) names.push_back(c->name);
      }
    }
    return names;
  }
  uint32_t TableSlot(const RuntimeClass* cls, const RuntimeClass* interface, uint32_t k) {
    for (uint32_t t = env.writer.Word(cls->type_record + kTypeRecordInterfacesOffset); t != 0;
         t = env.writer.Word(t + offsetof(InterfaceTable, next))) {
      // The method entries start 8 bytes into the table and take 4 bytes each, so entry 0 is at t
      // + 8 and entry 1 at t + 12.
      if (env.writer.Word(t) == interface->address) return env.writer.Word(t + 8 + 4 * k);
    }
    ADD_FAILURE() << "no table of " << interface->name;
    return 0;
  }

  DefinerEnv env;
};

// Offsets start at 12. In lay.Fields b takes byte 12, l moves up to 16 for its alignment, i
// follows at 24 and the size is 28. lay.Size21 ends right after c, at 21; its subclass goes on
// from there, and x is aligned from 21 up to 24.
TEST_F(LayoutTest, InstanceFieldsAreAlignedToTheirSizeAndTheSizeIsNotRounded) {
  struct Case {
    const char* cls;
    const char* field;
    uint32_t offset;
  } cases[] = {{"lay.Fields", "b", 12}, {"lay.Fields", "l", 16}, {"lay.Fields", "i", 24},
               {"lay.Size21", "c", 20}, {"lay.After21", "x", 24}, {"lay.Statics", "ref", 12},
               {"lay.Statics", "plain", 16}, {"lay.Statics", "name", 20}};
  for (const Case& c : cases) EXPECT_EQ(env.FieldStorage(c.cls, c.field), c.offset) << c.cls << "." << c.field;
  // For a class that linked, load_state() is the instance size in bytes; a negative value would
  // mean failure.
  EXPECT_EQ(Class("lay.Fields")->load_state(), 28);
  EXPECT_EQ(Class("lay.Size21")->load_state(), 21);
  EXPECT_EQ(Class("lay.After21")->load_state(), 28);
  EXPECT_EQ(Class("lay.After21")->depth, 2);
}

// The heap links finalisable objects through the last word of the topmost finalisable class.
TEST_F(LayoutTest, TheFirstNativeCleanupClassEndsWithTheFinalizationLink) {
  EXPECT_TRUE(Class("com.mivo.vm.NativeCleanup")->flags & kClassFinalizable);
  EXPECT_FALSE(Class("lay.Fields")->flags & kClassFinalizable);
  EXPECT_TRUE(Class("lay.Cleaned")->flags & kClassFinalizable);
  EXPECT_TRUE(Class("lay.CleanedSub")->flags & kClassFinalizable);
  EXPECT_EQ(env.FieldStorage("lay.Cleaned", "handle"), 28u);
  // 28 + 4 for handle + 4 for the link gives 36, which is also where the subclass's first field
  // goes.
  EXPECT_EQ(Class("lay.Cleaned")->load_state(), 36);  // handle, then the link word
  EXPECT_EQ(env.FieldStorage("lay.CleanedSub", "more"), 36u);
  EXPECT_EQ(Class("lay.CleanedSub")->load_state(), 40);  // no second link
}

TEST_F(LayoutTest, StaticsGetAreasFromTheWriterAndConstantsNone) {
  RuntimeClass* s = Class("lay.Statics");
  // The 8 bytes are a and b at 4 bytes each, and the one reference is s. Both maps are keyed by
  // the address of the class object.
  EXPECT_EQ(env.writer.static_bytes[s->address], 8u);
  EXPECT_EQ(env.writer.static_refs[s->address], 1u);
  uint32_t a = env.FieldStorage("lay.Statics", "a");
  EXPECT_EQ(env.FieldStorage("lay.Statics", "b"), a + 4);
  EXPECT_TRUE(env.writer.InByteArea(a));
  EXPECT_TRUE(env.writer.InReferenceArea(env.FieldStorage("lay.Statics", "s")));
  // A constant has no storage, which shows as address 0.
  EXPECT_EQ(env.FieldStorage("lay.Statics", "K"), 0u);
}

TEST_F(LayoutTest, OverridesTakeTheSlotOfTheMethodTheyOverride) {
  EXPECT_EQ(SlotOf("lay.Named", "hashCode"), kSlotHashCode);
  EXPECT_EQ(SlotOf("lay.Named", "toString"), kSlotToString);
  // Object's methods fill slots 0 to 2, so the first new virtual method gets 3 and slot_count
  // becomes 4.
  EXPECT_EQ(SlotOf("lay.Named", "extra"), 3);
  EXPECT_EQ(SlotOf("lay.Named", "hidden"), kNoVirtualSlot);
  EXPECT_EQ(SlotOf("lay.Named", "fixed"), kNoVirtualSlot);
  EXPECT_EQ(SlotOf("lay.Named", "util"), kNoVirtualSlot);
  EXPECT_EQ(SlotOf("lay.Named", "<init>"), kNoVirtualSlot);
  RuntimeClass* named = Class("lay.Named");
  EXPECT_EQ(named->slot_count, 4);
  // Calls through Object's slots reach the overrides; equals stays the image's.
  EXPECT_EQ(env.Slot(named, kSlotHashCode), Code("lay.Named", "hashCode"));
  EXPECT_EQ(env.Slot(named, kSlotToString), Code("lay.Named", "toString"));
  EXPECT_EQ(env.Slot(named, kSlotEquals), Code("java.lang.Object", "equals"));
  // The kind recorded with a slot follows where the code lives: image code has a fixed address,
  // while code of this unit is marked as unit code.
  EXPECT_EQ(env.writer.kinds[named->type_record + TypeRecordSlotOffset(kSlotEquals)], CodeAddressKind::kAbsolute);
  EXPECT_EQ(env.writer.kinds[named->type_record + TypeRecordSlotOffset(kSlotToString)], CodeAddressKind::kUnitCode);
}

TEST_F(LayoutTest, PackagePrivateMethodOverriddenFromAnotherPackageGetsANewSlot) {
  uint16_t base_hook = SlotOf("lay.p.PBase", "hook");
  EXPECT_NE(SlotOf("lay.q.QSub", "hook"), base_hook);
  EXPECT_EQ(SlotOf("lay.q.QSub", "pub"), SlotOf("lay.p.PBase", "pub"));
  RuntimeClass* sub = Class("lay.q.QSub");
  // Only hook adds a slot, as pub reuses the inherited one. The base slot must keep PBase's hook,
  // or calls made inside lay.p would land in a method that does not override it.
  EXPECT_EQ(sub->slot_count, Class("lay.p.PBase")->slot_count + 1);
  EXPECT_EQ(env.Slot(sub, base_hook), Code("lay.p.PBase", "hook"));
  EXPECT_EQ(env.Slot(sub, SlotOf("lay.q.QSub", "hook")), Code("lay.q.QSub", "hook"));
  EXPECT_EQ(env.Slot(sub, SlotOf("lay.p.PBase", "pub")), Code("lay.q.QSub", "pub"));
  // A public method overridden by a class made at run time is dispatched through its slot.
  EXPECT_TRUE(env.Method("lay.p.PBase", "pub").info().flags & kMethodDispatched);
}

TEST_F(LayoutTest, EachInterfaceGetsOneTableInDeclarationOrderThenSuperinterfaces) {
  EXPECT_EQ(Tables(Class("lay.IJ")), (std::vector<std::string>{"lay.I", "lay.J"}));
  // lay.I comes in through lay.J here, so it follows it. In lay.IJ it is both named directly and
  // reached through lay.J, and still has a single table.
  EXPECT_EQ(Tables(Class("lay.OnlyJ")), (std::vector<std::string>{"lay.J", "lay.I"}));
  RuntimeClass* j = Class("lay.J");
  // An interface counts just its own methods: i is not among J's slots and is called through I's
  // table, at entry 0 there.
  EXPECT_EQ(j->slot_count, 1);
  EXPECT_EQ(TableSlot(Class("lay.OnlyJ"), j, 0), Code("lay.OnlyJ", "j"));
  EXPECT_EQ(TableSlot(Class("lay.OnlyJ"), Class("lay.I"), 0), Code("lay.OnlyJ", "i"));
  // An interface method nobody implements throws java.lang.Error when called.
  EXPECT_EQ(TableSlot(Class("lay.GapImpl"), Class("lay.Gap"), 0), kThrowError);
}

TEST_F(LayoutTest, AbstractClassesAndInterfacesGetNoTypeRecordTheirSubclassesDo) {
  EXPECT_EQ(Class("lay.Abs")->type_record, 0u);
  EXPECT_EQ(Class("lay.I")->type_record, 0u);
  RuntimeClass* conc = Class("lay.Conc");
  ASSERT_NE(conc->type_record, 0u);
  EXPECT_TRUE(conc->flags & kClassTypeRecordBuilt);
  EXPECT_EQ(env.Slot(conc, SlotOf("lay.Abs", "a")), Code("lay.Conc", "a"));
  // b is not overridden, so the subclass's record holds the abstract class's own code for it.
  EXPECT_EQ(env.Slot(conc, SlotOf("lay.Abs", "b")), Code("lay.Abs", "b"));
  EXPECT_TRUE(env.Method("lay.Abs", "a").info().flags & kMethodDispatched);
}

TEST_F(LayoutTest, TypeRecordHoldsReferenceMapDisplaySizeAndClass) {
  const TestWriter& w = env.writer;
  RuntimeClass* statics = Class("lay.Statics");
  uint32_t t = statics->type_record;
  // The reference map lies in front of the record as signed halfwords and is read downwards from t
  // - 22. Its end mark is minus twice the number of offsets: two offsets give -4, none gives 0.
  // The field plain at 16 holds no reference and is not listed.
  EXPECT_EQ(w.Half(t - 22), 12);  // ref
  EXPECT_EQ(w.Half(t - 24), 20);  // name
  EXPECT_EQ(w.Half(t - 26), -4);  // two offsets
  EXPECT_EQ(w.Word(t + kTypeRecordSizeOffset), 24u);
  EXPECT_EQ(w.Word(t), statics->address);
  // The display is indexed by depth below Object. lay.Statics has depth 1, so entry 1 is the class
  // itself and entry 2 is empty; lay.After21 has depth 2 and finds its superclass in entry 1.
  EXPECT_EQ(w.Word(t + TypeRecordDisplayOffset(1)), statics->address);
  EXPECT_EQ(w.Word(t + TypeRecordDisplayOffset(2)), 0u);

  RuntimeClass* after = Class("lay.After21");
  uint32_t u = after->type_record;
  EXPECT_EQ(w.Half(u - 22), 0);  // no reference fields
  EXPECT_EQ(w.Word(u + TypeRecordDisplayOffset(1)), Class("lay.Size21")->address);
  EXPECT_EQ(w.Word(u + TypeRecordDisplayOffset(2)), after->address);
  EXPECT_EQ(w.Word(u + TypeRecordDisplayOffset(3)), 0u);
  // The map's length varies with the number of reference fields, yet the record behind it must
  // stay word aligned.
  EXPECT_EQ(u % 4, 0u);
}

TEST(ArrayLayoutTest, ArrayClassesDispatchLikeObjectAndCarryTheirElementDescriptor) {
  DefinerEnv env;
  RuntimeClass* ints = nullptr;
  RuntimeClass* names = nullptr;
  ASSERT_TRUE(env.definer.linker().FindClass("[[I", false, false, &ints).ok());
  ASSERT_TRUE(env.definer.linker().FindClass("[Ljava.lang.Thread;", false, false, &names).ok());
  ASSERT_TRUE(env.definer.ProcessAll().ok());
  for (RuntimeClass* a : {ints, names}) {
    ASSERT_NE(a->type_record, 0u) << a->name;
    EXPECT_EQ(a->load_state(), kArrayInstanceSize);
    EXPECT_EQ(env.writer.Word(a->type_record + kTypeRecordSizeOffset), kElementDescriptorObject);
    EXPECT_EQ(env.writer.Word(a->type_record + TypeRecordDisplayOffset(1)), a->address);
    EXPECT_EQ(env.Slot(a, kSlotToString), env.Method("java.lang.Object", "toString").code());
  }
}

}  // namespace
}  // namespace mivo::loader::testing
