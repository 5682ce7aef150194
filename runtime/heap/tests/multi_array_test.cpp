// multianewarray over the heap: shapes, the Java rules on counts, and arrays kept whole while
// every allocation collects and compacts.
#include <cstdlib>
#include <functional>
#include <vector>

#include "runtime/heap/deep_copy.h"
#include "runtime/heap/heap_probe.h"

#include "runtime/heap/multi_array.h"
#include "runtime/heap/tests/heap_fixture.h"

namespace mivo::runtime::testing {
namespace {

class MultiArrayTest : public HeapTest {
 protected:
  Address Make(Address cls, std::vector<int32_t> counts) {
    return AllocMultiArray(*heap, cls, counts.data(), static_cast<uint32_t>(counts.size()));
  }
  // The array's shape as text: "[2:[3:][3:]]"; a null element is "-", a leaf just its length.
  std::string Shape(Address a, int levels) {
    if (a == 0) return "-";
    std::string s = "[" + std::to_string(ArrayLength(a)) + ":";
    if (levels > 1) {
      for (int32_t i = 0; i < ArrayLength(a); ++i) s += Shape(Element(a, i), levels - 1);
    }
    return s + "]";
  }
};

TEST_F(MultiArrayTest, ShapesOfEveryLevel) {
  StartHeap();
  Address int3 = builder.MakeArray(classes.int_array_array, kElementDescriptorObject);
  struct Case {
    Address cls;
    std::vector<int32_t> counts;
    int levels;
    const char* shape;
  } cases[] = {
      {classes.int_array_array, {2, 3}, 2, "[2:[3:][3:]]"},
      {classes.int_array_array, {3}, 2, "[3:---]"},  // new int[3][]: the inner level stays null
      {int3, {2, 1, 2}, 3, "[2:[1:[2:]][1:[2:]]]"},
      {int3, {2, 0, 5}, 3, "[2:[0:][0:]]"},
      {int3, {1, 2}, 3, "[1:[2:--]]"},
  };
  for (const Case& c : cases) {
    Address a = Make(c.cls, c.counts);
    ASSERT_NE(a, 0u) << c.shape;
    EXPECT_EQ(Shape(a, c.levels), c.shape);
    EXPECT_EQ(ClassOf(a), c.cls);
  }
  // Distinct inner arrays of the component classes.
  Address a = Make(classes.int_array_array, {2, 3});
  EXPECT_NE(Element(a, 0), Element(a, 1));
  EXPECT_EQ(ClassOf(Element(a, 1)), classes.int_array);
  EXPECT_TRUE(hooks.thrown.empty());
  EXPECT_EQ(Verify(), "");
}

// Every count is checked before anything is made; an outer count of 0 makes no inner arrays,
// however large their count.
TEST_F(MultiArrayTest, CountsFollowTheJavaRules) {
  StartHeap();
  uint32_t used = heap->bytesUsed();
  for (std::vector<int32_t> counts : {std::vector<int32_t>{-1, 2}, {2, -1}, {0, -1}, {3, 0x7FFFFFFF, -5}}) {
    hooks.thrown.clear();
    EXPECT_EQ(Make(classes.int_array_array, counts), 0u);
    ASSERT_EQ(hooks.thrown.size(), 1u);
    EXPECT_EQ(hooks.thrown[0].kind, JavaThrowable::kNegativeArraySizeException);
    EXPECT_EQ(heap->bytesUsed(), used);
  }
  hooks.thrown.clear();
  Address empty = Make(classes.int_array_array, {0, 0x7FFFFFFF});
  ASSERT_NE(empty, 0u);
  EXPECT_EQ(ArrayLength(empty), 0);
  EXPECT_TRUE(hooks.thrown.empty());
}

TEST_F(MultiArrayTest, StaysWholeWhileEveryAllocationCollectsAndCompacts) {
  setenv("MIVO_GC_STRESS", "1", 1);
  StartHeap();
  unsetenv("MIVO_GC_STRESS");
  Address int3 = builder.MakeArray(classes.int_array_array, kElementDescriptorObject);
  // Garbage in front that dies only once the outermost array exists: the collection before the
  // first inner array runs a finalizer that drops it, so the next one moves the arrays made so far.
  hooks.on_finalize = [&](Address) { roots.statics[1] = 0; };
  for (int round = 0; round < 3; ++round) {
    roots.statics[1] = NewArray(classes.int_array, 50);
    heap->allocObject(classes.finalizable);
    roots.statics[0] = Make(int3, {3, 4, 5});
    ASSERT_NE(roots.statics[0], 0u);
    EXPECT_EQ(Shape(roots.statics[0], 3),
              "[3:[4:[5:][5:][5:][5:]][4:[5:][5:][5:][5:]][4:[5:][5:][5:][5:]]]");
    ASSERT_EQ(Verify(), "");
  }
}

// Out of memory half-way: the preallocated error, and a sound heap.
TEST_F(MultiArrayTest, OutOfMemoryHalfWay) {
  StartHeap();
  HeapProbe probe(*heap);
  probe.CapAllocation(heap->bytesUsed() + 200);
  EXPECT_EQ(Make(classes.int_array_array, {4, 10}), 0u);
  probe.Uncap();
  EXPECT_EQ(hooks.thrown_objects, std::vector<Address>{heap->preallocatedOutOfMemory()});
  EXPECT_EQ(Verify(), "");
}

// Every builder that throws for want of memory lets go of what it held before it throws: a VM's
// throw never returns, so a LocalRoot still pushed then would stay for good (its array kept alive,
// and after 256 of them the VM ended). Tried at every point of each build where memory runs out.
TEST_F(MultiArrayTest, BuildersHoldNothingWhenTheyThrow) {
  StartHeap();
  HeapProbe probe(*heap);
  Address int3 = builder.MakeArray(classes.int_array_array, kElementDescriptorObject);
  std::vector<uint32_t> held_at_throw;
  hooks.on_throw = [&] { held_at_throw.push_back(heap->localRootCount()); };
  roots.statics[0] = Make(classes.int_array_array, {3, 2});
  roots.statics[1] = heap->allocArray(2, classes.object_array);
  SetElement(roots.statics[1], 0, NewString(u"abc"));
  SetElement(roots.statics[1], 1, heap->allocArray(3, classes.int_array));
  DeepCopyClasses k{classes.string, classes.char_array, 0};
  struct Builder {
    const char* name;
    std::function<Address()> build;
  } builders[] = {
      {"multianewarray", [&] { return Make(int3, {3, 4, 5}); }},
      {"allocMultiArray", [&] { return heap->allocMultiArray(3, roots.statics[0], int3); }},
      {"copyArrayShape", [&] { return heap->copyArrayShape(roots.statics[0]); }},
      {"DeepCopy", [&] { return DeepCopy(*heap, roots.statics[1], k); }},
  };
  for (const Builder& b : builders) {
    heap->collectIfLow(100);  // what earlier builds left is garbage: the caps start at what lives
    int failures = 0;
    Address made = 0;
    for (uint32_t cap = heap->bytesUsed(); made == 0; cap += 32) {
      probe.CapAllocation(cap);
      hooks.thrown_objects.clear();
      held_at_throw.clear();
      made = b.build();
      if (made == 0) {
        ++failures;
        ASSERT_EQ(hooks.thrown_objects, std::vector<Address>{heap->preallocatedOutOfMemory()}) << b.name << " " << cap;
        ASSERT_EQ(held_at_throw, std::vector<uint32_t>{0}) << b.name << " " << cap;
      }
      ASSERT_EQ(heap->localRootCount(), 0u) << b.name;
    }
    probe.Uncap();
    EXPECT_GT(failures, 1) << b.name;
    EXPECT_EQ(Verify(), "") << b.name;
  }
}

// A graph deeper than the heap's LocalRoots is refused as out of memory, never a fatal error.
TEST_F(MultiArrayTest, ADeepCopyDeeperThanTheRootsIsAnOutOfMemoryError) {
  StartHeap();
  for (int i = 0; i < 300; ++i) roots.statics[0] = NewNode(roots.statics[0], static_cast<uint32_t>(i));
  EXPECT_EQ(DeepCopy(*heap, roots.statics[0], DeepCopyClasses{classes.string, classes.char_array, 0}), 0u);
  EXPECT_EQ(hooks.thrown_objects, std::vector<Address>{heap->preallocatedOutOfMemory()});
  EXPECT_EQ(heap->localRootCount(), 0u);
  EXPECT_EQ(Verify(), "");
}

}  // namespace
}  // namespace mivo::runtime::testing
