// Test fixture of the heap: an arena below 4 GB holding hand-built classes and type records, a
// host that hands out heap areas, recording runtime hooks and a root set the tests fill.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "records/codemap/code_map.h"
#include "runtime/heap/collector.h"
#include "runtime/heap/compactor.h"
#include "runtime/heap/heap.h"
#include "runtime/heap/heap_probe.h"
#include "runtime/heap/heap_roots.h"

namespace mivo::runtime::testing {

// Memory mapped below 4 GB (target addresses are 32-bit); bump allocation, never freed.
class Arena {
 public:
  explicit Arena(uint32_t size);
  ~Arena();
  Address Allocate(uint32_t size, uint32_t alignment = 4);
  Address base() const { return base_; }

 private:
  Address base_ = 0;
  uint32_t size_ = 0;
  uint32_t used_ = 0;
};

struct FatalError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Thrown {
  JavaThrowable kind;
  std::string message;
  bool operator==(const Thrown& o) const { return kind == o.kind && message == o.message; }
};

class RecordingHooks : public RuntimeHooks {
 public:
  void ThrowNew(JavaThrowable kind, const char* message) override {
    thrown.push_back({kind, message != nullptr ? message : ""});
    if (on_throw) on_throw();
  }
  void Throw(Address throwable) override {
    thrown_objects.push_back(throwable);
    if (on_throw) on_throw();
  }
  void CaptureStackTrace(Address throwable) override { captured.push_back(throwable); }
  void RunFinalizer(Address object) override {
    finalized.push_back(object);
    if (on_finalize) on_finalize(object);
  }
  [[noreturn]] void Fatal(const char* message) override { throw FatalError(message); }

  std::vector<Thrown> thrown;
  std::vector<Address> thrown_objects;
  std::vector<Address> captured;
  std::vector<Address> finalized;
  std::function<void(Address)> on_finalize;
  std::function<void()> on_throw;  // a VM's throw never returns: what is still held then leaks
};

// Hands out a first area of `first_size` bytes for request 0 and, for growth, one area per
// entry of `growth_sizes` (in order) while any is left.
class TestHostMemory : public HostHeapMemory {
 public:
  explicit TestHostMemory(uint32_t first_size, std::vector<uint32_t> growth_sizes = {}, uint32_t base_offset = 0);
  ~TestHostMemory() override;
  bool GetHeapArea(uint32_t request, Address* base, uint32_t* size) override;
  void PassThrough(Address base) override { returned.push_back(base); }
  std::vector<Address> returned;
  std::vector<uint32_t> requests;

 private:
  Address Map(uint32_t size);
  uint32_t first_size_;
  std::vector<uint32_t> growth_sizes_;
  uint32_t base_offset_;
  bool first_given_ = false;
  std::vector<std::pair<void*, uint32_t>> mappings_;
};

class TestRoots : public HeapRoots {
 public:
  void StaticReferences(uint32_t** begin, uint32_t** end) override {
    *begin = statics;
    *end = statics + static_count;
  }
  void ForEachThread(ThreadStackVisitor* visitor) override {
    for (const ThreadStack& t : threads) visitor->VisitThread(t);
  }
  uint32_t* statics = nullptr;  // in the arena: the compactor threads through 32-bit addresses
  size_t static_count = 0;
  std::vector<ThreadStack> threads;
};

// Hand-built classes with type records in the arena.
struct ClassSpec {
  const char* name = "";
  Address super = 0;
  uint32_t flags = 0;
  int32_t instance_size = 12;
  std::vector<int16_t> refs;          // own reference fields (inherited ones are added)
  std::vector<Address> interfaces;    // interface tables, in chain order
  uint32_t depth_override = 0xFFFF;
};

class ClassBuilder {
 public:
  explicit ClassBuilder(Arena& arena);
  Address Make(const ClassSpec& spec);
  Address MakeInterface(const char* name, std::vector<Address> super_interfaces = {});
  Address MakePrimitive(const char* name, uint32_t element_size);
  Address MakeArray(Address component, uint32_t descriptor);
  Address class_class() const { return class_class_; }
  Address object() const { return object_; }

 private:
  Address NewClassObject();
  Arena& arena_;
  Address class_class_ = 0;
  Address object_ = 0;
};

// The classes most tests use.
struct TestClasses {
  explicit TestClasses(ClassBuilder& b);
  Address object, node, pair, leaf, big, reference, finalizable, throwable, out_of_memory, string;
  Address abstract_class, iface_i, iface_j, impl_i, impl_j, chunk;
  Address deep[7];  // deep[d] has depth d (deep[0] is Object)
  Address boolean_class, byte_class, char_class, int_class, long_class;
  Address byte_array, char_array, int_array, long_array, object_array, string_array, node_array,
      int_array_array, object_array_array, iface_i_array;
};

class HeapTest : public ::testing::Test {
 protected:
  explicit HeapTest(uint32_t heap_size = 256 * 1024, std::vector<uint32_t> growth = {});
  ~HeapTest() override;

  // Builds the heap (initialize) and, when asked, registers a collector and a compactor.
  void StartHeap(bool with_collector = true, bool with_compactor = true);
  std::string Verify(bool sorted = false) { return HeapProbe(*heap).Verify(sorted); }

  Address NewNode(Address next = 0, uint32_t value = 0);
  Address NewArray(Address array_class, int32_t length) { return heap->allocArray(length, array_class); }
  Address NewString(const std::u16string& text);
  static uint32_t Field(Address object, uint32_t offset) { return LoadWord(object + offset); }
  static void SetField(Address object, uint32_t offset, uint32_t value) { StoreWord(object + offset, value); }
  static Address Element(Address array, int32_t i) {
    return LoadWord(array + kArrayElementsOffset + 4 * static_cast<uint32_t>(i));
  }
  static void SetElement(Address array, int32_t i, Address v) {
    StoreWord(array + kArrayElementsOffset + 4 * static_cast<uint32_t>(i), v);
  }
  bool IsLiveObject(Address object);  // a block of the heap that is not free

  uint32_t young_bytes = 0;  // HeapConfig::young_bytes of the next StartHeap
  Arena arena{4 * 1024 * 1024};
  ClassBuilder builder{arena};
  TestClasses classes{builder};
  Address sentinel = 0;
  std::unique_ptr<TestHostMemory> host;
  RecordingHooks hooks;
  TestRoots roots;
  CodeMapRegistry maps;
  std::unique_ptr<HeapAllocator> heap;
  std::unique_ptr<Collector> collector;
  std::unique_ptr<Compactor> compactor;
};

}  // namespace mivo::runtime::testing
