/*
 * Checks the runtime's type tests and its deep copy against classes built by hand in the fixture.
 * The type tests run as tables of cases whose objects come from the started heap, and the throws
 * they cause land in the recording hooks. Those hooks return to the caller instead of unwinding,
 * so a failed check can be judged by both its return value and the recorded throw. The records
 * pile up, so the table loops clear them before the next case. The last test builds a small object
 * graph and compares it with its copy.
 */
#include "runtime/heap/type_checks.h"

#include "runtime/heap/deep_copy.h"

#include "runtime/heap/tests/heap_fixture.h"

namespace mivo::runtime::testing {
namespace {

class TypeChecksTest : public HeapTest {};

TEST_F(TypeChecksTest, InstanceOfAndCatchTables) {
  // The fixture's heap pointer is empty until this call, so it has to come before the first
  // allocation.
  StartHeap();
  const TestClasses& c = classes;
  Address node = heap->allocObject(c.node);
  Address impl_i = heap->allocObject(c.impl_i);
  Address impl_j = heap->allocObject(c.impl_j);
  // These two sit on either side of the display's end: depth 4 and below is found there, while
  // depth 5 needs the object's own record or a walk up the superclasses.
  Address deep5 = heap->allocObject(c.deep[5]);
  Address deep6 = heap->allocObject(c.deep[6]);
  Address ints = heap->allocArray(3, c.int_array);
  Address strings = heap->allocArray(3, c.string_array);
  Address objects = heap->allocArray(3, c.object_array);
  Address int_arrays = heap->allocArray(3, c.int_array_array);
  Address ifaces = heap->allocArray(3, c.iface_i_array);
  struct Case {
    Address object;
    Address cls;
    bool expected;
  } cases[] = {
      {0, c.object, false},
      {node, c.node, true},
      {node, c.object, true},
      {node, c.pair, false},
      {node, c.iface_i, false},
      {impl_i, c.iface_i, true},
      {impl_i, c.iface_j, false},
      {impl_j, c.iface_j, true},
      {impl_j, c.iface_i, true},
      {impl_j, c.impl_i, true},
      {deep5, c.deep[3], true},   // display
      {deep5, c.deep[5], true},   // own type record
      {deep6, c.deep[5], true},   // depth 5: the superclass chain
      {deep5, c.deep[6], false},
      {deep6, c.deep[1], true},
      {node, c.deep[5], false},
      {ints, c.object, true},     // display depth 0
      {ints, c.iface_i, false},
      {ints, c.int_array, true},
      {ints, c.long_array, false},
      {ints, c.object_array, false},
      {strings, c.object_array, true},
      {strings, c.string_array, true},
      {objects, c.string_array, false},
      {int_arrays, c.object_array, true},
      {ifaces, c.object_array, true},
      {strings, c.iface_i_array, false},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(InstanceOf(k.object, k.cls), k.expected) << std::hex << k.object << " " << k.cls;
    hooks.thrown.clear();
    Address cast = CheckCast(k.object, k.cls, hooks);
    // Null is an instance of nothing, yet it casts to anything. The first row therefore expects
    // false from InstanceOf, but a cast that returns 0 with no throw recorded.
    bool throws = k.object != 0 && !k.expected;
    EXPECT_EQ(cast, throws ? 0u : k.object);
    EXPECT_EQ(hooks.thrown.size(), throws ? 1u : 0u);
    if (throws) { EXPECT_EQ(hooks.thrown[0].kind, JavaThrowable::kClassCastException); }
  }

  struct Catch {
    Address thrown_class;
    Address catch_class;
    bool expected;
  } catches[] = {
      {c.out_of_memory, 0, true},
      {c.out_of_memory, c.out_of_memory, true},
      {c.out_of_memory, c.throwable, true},
      {c.throwable, c.out_of_memory, false},
      {c.deep[6], c.deep[5], true},
      {c.deep[6], c.deep[2], true},
      {c.deep[4], c.deep[6], false},
      {c.deep[5], c.deep[5], true},
      {c.node, c.deep[5], false},
      {c.node, c.object, true},
  };
  // Matching starts from the thrown class's type record, so no throwable has to be allocated and
  // ordinary classes such as node can stand in. A catch class of 0 accepts whatever was thrown.
  for (const Catch& k : catches) {
    EXPECT_EQ(CatchMatches(ClassTypeRecord(k.thrown_class), k.catch_class), k.expected)
        << std::hex << k.thrown_class << " " << k.catch_class;
  }
}

// The row with leaf at index 5 breaks both rules in an array of length 2 and must report the store
// exception. A null value passes the type test at any index, so null at -1 gets as far as the
// bounds check.
TEST_F(TypeChecksTest, ArrayStoreTestsTypeBeforeBounds) {
  StartHeap();
  Address nodes = heap->allocArray(2, classes.node_array);
  Address node = heap->allocObject(classes.node);
  Address leaf = heap->allocObject(classes.leaf);
  struct Case {
    Address array;
    int32_t index;
    Address value;
    const char* thrown;  // "" when stored
  } cases[] = {
      {nodes, 1, node, ""},
      {nodes, 0, 0, ""},
      {nodes, 5, leaf, "java.lang.ArrayStoreException"},
      {nodes, 0, leaf, "java.lang.ArrayStoreException"},
      {nodes, 2, node, "java.lang.ArrayIndexOutOfBoundsException"},
      {nodes, -1, 0, "java.lang.ArrayIndexOutOfBoundsException"},
      {0, 0, node, "java.lang.NullPointerException"},
  };
  for (const Case& k : cases) {
    hooks.thrown.clear();
    StoreArrayElement(k.array, k.index, k.value, hooks);
    std::string thrown = hooks.thrown.empty() ? "" : JavaThrowableName(hooks.thrown[0].kind);
    EXPECT_EQ(thrown, k.thrown) << k.index;
    // Element checks neither null nor bounds, so the slot is read back only for rows that stored
    // something.
    if (thrown.empty()) { EXPECT_EQ(Element(k.array, k.index), k.value); }
  }
}

TEST_F(TypeChecksTest, InterfaceLookup) {
  StartHeap();
  Address impl_j = heap->allocObject(classes.impl_j);
  Address table = LookupInterface(impl_j, classes.iface_i, hooks);
  ASSERT_NE(table, 0u);
  // The lookup yields the address of the interface's table, whose first word names the interface;
  // the method slots begin 8 bytes in.
  EXPECT_EQ(LoadWord(table), classes.iface_i);
  EXPECT_EQ(LoadWord(table + 8), 0x1000u);  // slot 0
  EXPECT_EQ(LookupInterface(heap->allocObject(classes.node), classes.iface_i, hooks), 0u);
  // The hooks were not cleared in between, so a count of one also shows that the successful lookup
  // threw nothing.
  ASSERT_EQ(hooks.thrown.size(), 1u);
  EXPECT_EQ(hooks.thrown[0].kind, JavaThrowable::kError);
}

}  // namespace
}  // namespace mivo::runtime::testing

namespace mivo::runtime::testing {
namespace {

TEST_F(TypeChecksTest, DeepCopyOfPayloads) {
  StartHeap();
  DeepCopyClasses k{classes.string, classes.char_array, 0};
  // A String that shares the characters of a longer one: the copy holds only its own.
  Address longer = NewString(u"hello world");
  Address shared = heap->allocObject(classes.string);
  SetField(shared, offsetof(StringObject, value), Field(longer, offsetof(StringObject, value)));
  // The offset is in bytes from the start of the array object: 16 to reach the elements, then 6
  // characters of 2 bytes, giving 28, where "world" begins. The copy has an array of its own, so
  // its offset returns to 16.
  SetField(shared, offsetof(StringObject, offset), 16 + 2 * 6);
  SetField(shared, offsetof(StringObject, count), 5);
  Address ints = heap->allocArray(3, classes.int_array);
  // Elements of an int array are 4 bytes wide like references, so the same helpers serve both.
  SetElement(ints, 2, 42);
  Address pair = heap->allocObject(classes.pair);
  SetField(pair, 12, classes.node);  // an image object: shared
  SetField(pair, 16, ints);
  Address payload = heap->allocArray(4, classes.object_array);
  SetElement(payload, 0, shared);
  SetElement(payload, 1, pair);
  SetElement(payload, 3, ints);
  roots.statics[0] = payload;

  Address copy = DeepCopy(*heap, payload, k);
  ASSERT_NE(copy, 0u);
  // The copy allocates, and a collection could move the payload. The root slot would be updated
  // then but this local would not, so it is reloaded before the comparisons.
  payload = roots.statics[0];
  EXPECT_NE(copy, payload);
  Address s = Element(copy, 0);
  EXPECT_NE(s, Element(payload, 0));
  Address chars = Field(s, offsetof(StringObject, value));
  EXPECT_EQ(ArrayLength(chars), 5);
  EXPECT_EQ(Field(s, offsetof(StringObject, offset)), 16u);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(static_cast<uintptr_t>(chars + 16)), 5), u"world");
  Address p = Element(copy, 1);
  EXPECT_NE(p, Element(payload, 1));
  EXPECT_EQ(Field(p, 12), classes.node);
  EXPECT_NE(Field(p, 16), ints);
  EXPECT_EQ(Element(Field(p, 16), 2), 42u);
  // Slot 2 was never filled, so null must stay null in the copy.
  EXPECT_EQ(Element(copy, 2), 0u);
  EXPECT_NE(Element(copy, 3), Field(p, 16));  // no visited set: each path copies anew
  EXPECT_EQ(DeepCopy(*heap, 0, k), 0u);
  // A class object lies in the arena, outside the heap, and comes back as itself even when it is
  // the root of the copy.
  EXPECT_EQ(DeepCopy(*heap, classes.node, k), classes.node);
  EXPECT_EQ(Verify(), "");
}

}  // namespace
}  // namespace mivo::runtime::testing
