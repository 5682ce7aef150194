#include "runtime/heap/tests/heap_fixture.h"

#include <cstring>

namespace mivo::runtime::testing {

Arena::Arena(uint32_t size) : size_(size) {
  void* memory = MapLowMemory(size, true);
  if (memory == nullptr) throw std::runtime_error("arena");
  base_ = AddressOf(memory);
}

Arena::~Arena() { UnmapLowMemory(WordPtr(base_), size_); }

Address Arena::Allocate(uint32_t size, uint32_t alignment) {
  uint32_t at = (used_ + alignment - 1) & ~(alignment - 1);
  if (at + size > size_) throw std::runtime_error("arena full");
  used_ = at + size;
  return base_ + at;
}

TestHostMemory::TestHostMemory(uint32_t first_size, std::vector<uint32_t> growth_sizes, uint32_t base_offset)
    : first_size_(first_size), growth_sizes_(std::move(growth_sizes)), base_offset_(base_offset) {}

TestHostMemory::~TestHostMemory() {
  for (auto& [memory, size] : mappings_) UnmapLowMemory(memory, size);
}

Address TestHostMemory::Map(uint32_t size) {
  void* memory = MapLowMemory(size + base_offset_, true);
  if (memory == nullptr) return 0;
  mappings_.push_back({memory, size + base_offset_});
  return AddressOf(memory) + base_offset_;
}

bool TestHostMemory::GetHeapArea(uint32_t request, Address* base, uint32_t* size) {
  requests.push_back(request);
  *base = 0;
  *size = 0;
  uint32_t give = 0;
  if (request == 0) {
    if (first_given_) return false;
    first_given_ = true;
    give = first_size_;
  } else {
    if (growth_sizes_.empty()) return false;
    give = growth_sizes_.front();
    growth_sizes_.erase(growth_sizes_.begin());
  }
  *base = Map(give);
  *size = give;
  return *base != 0;
}

// --- Classes -----------------------------------------------------------------------------------

ClassBuilder::ClassBuilder(Arena& arena) : arena_(arena) {
  // java.lang.Class first (its own class object's header is patched once it exists), then Object.
  ClassSpec class_spec;
  class_spec.name = "java.lang.Class";
  class_spec.instance_size = sizeof(ClassObject);
  class_class_ = Make(class_spec);
  StoreWord(class_class_, ClassTypeRecord(class_class_));
  ClassSpec object_spec;
  object_spec.name = "java.lang.Object";
  object_ = Make(object_spec);
  StoreWord(class_class_ + offsetof(ClassObject, super_class), object_);
  StoreWord(class_class_ + offsetof(ClassObject, depth), 1);  // depth is a halfword; flags untouched
}

Address ClassBuilder::NewClassObject() {
  Address cls = arena_.Allocate(sizeof(ClassObject), 32);
  std::memset(WordPtr(cls), 0, sizeof(ClassObject));
  StoreWord(cls, class_class_ != 0 ? ClassTypeRecord(class_class_) : 0);
  SetStatus(cls, kStatusImageBits);
  return cls;
}

Address ClassBuilder::Make(const ClassSpec& spec) {
  // Reference offsets: the superclass's first, then the class's own.
  std::vector<int16_t> refs;
  std::vector<Address> chain;  // ancestors, nearest first
  for (Address s = spec.super; s != 0; s = SuperClass(s)) chain.push_back(s);
  if (spec.super != 0 && ClassTypeRecord(spec.super) != 0 && SizeWord(ClassTypeRecord(spec.super)) >= 0) {
    for (Address c = ClassTypeRecord(spec.super) + kTypeRecordRefMapStart; LoadHalf(c) > 0; c -= 2) refs.push_back(LoadHalf(c));
  }
  refs.insert(refs.end(), spec.refs.begin(), spec.refs.end());

  uint32_t prefix = (22 + 2 * static_cast<uint32_t>(refs.size() + 1) + 3) & ~3u;
  const uint32_t slots = 3;
  Address block = arena_.Allocate(prefix + 8 + 4 * slots, 4);
  std::memset(WordPtr(block), 0, prefix + 8 + 4 * slots);
  Address tr = block + prefix;
  for (size_t i = 0; i < refs.size(); ++i) {
    *reinterpret_cast<int16_t*>(static_cast<uintptr_t>(tr - 22 - 2 * i)) = refs[i];
  }
  *reinterpret_cast<int16_t*>(static_cast<uintptr_t>(tr - 22 - 2 * refs.size())) =
      static_cast<int16_t>(-2 * static_cast<int>(refs.size()));

  Address cls = NewClassObject();
  uint32_t depth = spec.depth_override != 0xFFFF ? spec.depth_override : static_cast<uint32_t>(chain.size());
  StoreWord(cls + offsetof(ClassObject, flags), spec.flags | kClassImageStateBits);
  StoreWord(cls + offsetof(ClassObject, super_class), spec.super);
  StoreWord(cls + offsetof(ClassObject, instance_size), static_cast<uint32_t>(spec.instance_size));
  *reinterpret_cast<uint16_t*>(static_cast<uintptr_t>(cls + offsetof(ClassObject, depth))) = static_cast<uint16_t>(depth);
  StoreWord(cls + offsetof(ClassObject, type_record), tr);

  StoreWord(tr, cls);
  StoreWord(tr - 4, static_cast<uint32_t>(spec.instance_size));
  // Display: the class at depth d for d = 1..min(depth, 4).
  std::vector<Address> path(chain.rbegin(), chain.rend());  // Object first
  path.push_back(cls);
  for (uint32_t d = 1; d < path.size() && d <= static_cast<uint32_t>(kDisplayDepths); ++d) {
    StoreWord(tr + TypeRecordDisplayOffset(static_cast<int32_t>(d)), path[d]);
  }
  // Interface tables, chained from TypeRecord + 4.
  Address* link = WordPtr(tr + kTypeRecordInterfacesOffset);
  for (Address iface : spec.interfaces) {
    Address table = arena_.Allocate(16, 4);
    StoreWord(table, iface);
    StoreWord(table + 4, 0);
    StoreWord(table + 8, 0x1000);
    *link = table;
    link = WordPtr(table + 4);
  }
  return cls;
}

Address ClassBuilder::MakeInterface(const char* name, std::vector<Address> super_interfaces) {
  ClassSpec spec;
  spec.name = name;
  spec.super = object_;
  spec.flags = kClassInterface | kClassAbstract;
  Address cls = Make(spec);
  if (!super_interfaces.empty()) {
    // A Class[] of the direct superinterfaces (an image array: status 3).
    Address array = arena_.Allocate(16 + 4 * static_cast<uint32_t>(super_interfaces.size()), 32);
    StoreWord(array, 0);
    SetStatus(array, kStatusImageBits);
    StoreWord(array + 8, 0);
    StoreWord(array + 12, static_cast<uint32_t>(super_interfaces.size()));
    for (size_t i = 0; i < super_interfaces.size(); ++i) StoreWord(array + 16 + 4 * static_cast<uint32_t>(i), super_interfaces[i]);
    StoreWord(cls + offsetof(ClassObject, interfaces), array);
  }
  return cls;
}

Address ClassBuilder::MakePrimitive(const char* name, uint32_t element_size) {
  Address cls = NewClassObject();
  StoreWord(cls + offsetof(ClassObject, flags), kPrimitiveClassFlags);
  StoreWord(cls + offsetof(ClassObject, instance_size), element_size);
  return cls;
}

Address ClassBuilder::MakeArray(Address component, uint32_t descriptor) {
  ClassSpec spec;
  spec.super = object_;
  spec.flags = kClassArray | kClassFinal;
  spec.instance_size = 16;
  Address cls = Make(spec);
  Address tr = ClassTypeRecord(cls);
  StoreWord(tr - 4, descriptor);
  StoreWord(cls + offsetof(ClassObject, super_class), component);  // arrays: the component class
  StoreWord(tr + TypeRecordDisplayOffset(1), cls);
  return cls;
}

TestClasses::TestClasses(ClassBuilder& b) {
  object = b.object();
  auto make = [&](const char* name, Address super, int32_t size, std::vector<int16_t> refs, uint32_t flags = 0,
                  std::vector<Address> interfaces = {}) {
    ClassSpec spec;
    spec.name = name;
    spec.super = super;
    spec.instance_size = size;
    spec.refs = std::move(refs);
    spec.flags = flags;
    spec.interfaces = std::move(interfaces);
    return b.Make(spec);
  };
  node = make("Node", object, 20, {12});           // next @12, value @16
  pair = make("Pair", object, 20, {12, 16});
  leaf = make("Leaf", object, 16, {});
  big = make("Big", object, 200, {12, 100, 196});
  reference = make("java.lang.ref.Reference", object, 20, {12});  // referent @12, list link @16 (int)
  finalizable = make("Finalizable", object, 24, {12}, kClassFinalizable);  // link word @20
  throwable = make("java.lang.Throwable", object, 20, {12, 16}, kClassThrowable);
  out_of_memory = make("java.lang.OutOfMemoryError", throwable, 20, {}, kClassThrowable);
  string = make("java.lang.String", object, kStringInstanceSize, {12});
  abstract_class = make("Abstract", object, 16, {}, kClassAbstract);
  iface_i = b.MakeInterface("I");
  iface_j = b.MakeInterface("J", {iface_i});
  impl_i = make("ImplI", object, 16, {}, 0, {iface_i});
  impl_j = make("ImplJ", impl_i, 16, {}, 0, {iface_j, iface_i});
  ClassSpec chunk_spec;
  chunk_spec.name = "HeapChunk";
  chunk_spec.super = object;
  chunk_spec.instance_size = kHeapChunkInstanceSize;
  chunk_spec.refs = {24};
  chunk = b.Make(chunk_spec);
  deep[0] = object;
  for (int d = 1; d < 7; ++d) deep[d] = make("Deep", deep[d - 1], 16, {});

  boolean_class = b.MakePrimitive("boolean", 1);
  byte_class = b.MakePrimitive("byte", 1);
  char_class = b.MakePrimitive("char", 2);
  int_class = b.MakePrimitive("int", 4);
  long_class = b.MakePrimitive("long", 8);
  byte_array = b.MakeArray(byte_class, kElementDescriptorByte);
  char_array = b.MakeArray(char_class, kElementDescriptorChar);
  int_array = b.MakeArray(int_class, kElementDescriptorInt);
  long_array = b.MakeArray(long_class, kElementDescriptorLong);
  object_array = b.MakeArray(object, kElementDescriptorObject);
  string_array = b.MakeArray(string, kElementDescriptorObject);
  node_array = b.MakeArray(node, kElementDescriptorObject);
  int_array_array = b.MakeArray(int_array, kElementDescriptorObject);
  object_array_array = b.MakeArray(object_array, kElementDescriptorObject);
  iface_i_array = b.MakeArray(iface_i, kElementDescriptorObject);
}

// --- Heap fixture ------------------------------------------------------------------------------

HeapTest::HeapTest(uint32_t heap_size, std::vector<uint32_t> growth)
    : host(std::make_unique<TestHostMemory>(heap_size, std::move(growth))) {
  sentinel = arena.Allocate(16, 32);
  StoreWord(sentinel + offsetof(FreeBlock, self_plus_16), sentinel + 16);
  StoreWord(sentinel + offsetof(FreeBlock, zero), 0);
  StoreWord(sentinel + offsetof(FreeBlock, next), 0);
  StoreWord(sentinel + offsetof(FreeBlock, size), kFreeListSentinelSize);
  roots.statics = WordPtr(arena.Allocate(64 * 4, 32));
  roots.static_count = 64;
  std::memset(roots.statics, 0, 64 * 4);
}

HeapTest::~HeapTest() = default;

void HeapTest::StartHeap(bool with_collector, bool with_compactor) {
  HeapConfig config;
  config.sentinel = sentinel;
  config.chunk_type_record = ClassTypeRecord(classes.chunk);
  config.out_of_memory_class = classes.out_of_memory;
  config.host = host.get();
  config.hooks = &hooks;
  config.young_bytes = young_bytes;
  heap = std::make_unique<HeapAllocator>(config);
  ASSERT_TRUE(heap->initialize());
  if (with_collector) {
    collector = std::make_unique<Collector>(*heap, roots, maps, classes.reference);
    heap->registerCollector(collector.get());
  }
  if (with_compactor) {
    compactor = std::make_unique<Compactor>(*heap, roots, maps, classes.int_array);
    ASSERT_TRUE(compactor->created());
    heap->registerCompactor(compactor.get());
  }
}

Address HeapTest::NewNode(Address next, uint32_t value) {
  LocalRoot keep(*heap, next);
  Address node = heap->allocObject(classes.node);
  if (node != 0) {
    SetField(node, 12, keep.get());
    SetField(node, 16, value);
  }
  return node;
}

Address HeapTest::NewString(const std::u16string& text) {
  LocalRoot chars(*heap, heap->allocArray(static_cast<int32_t>(text.size()), classes.char_array));
  Address s = heap->allocObject(classes.string);
  std::memcpy(WordPtr(chars.get() + 16), text.data(), 2 * text.size());
  SetField(s, offsetof(StringObject, value), chars.get());
  SetField(s, offsetof(StringObject, offset), 16);
  SetField(s, offsetof(StringObject, count), static_cast<uint32_t>(text.size()));
  return s;
}

bool HeapTest::IsLiveObject(Address object) {
  for (Address c = heap->chunkList(); c != 0; c = ChunkAt(c)->next) {
    Address end = ChunkAt(c)->start + ChunkAt(c)->size;
    for (Address o = ChunkAt(c)->start; o < end; o = NextObject(o)) {
      if (o == object) return !IsFreeBlock(o);
      if (o > object) break;
    }
  }
  return false;
}

}  // namespace mivo::runtime::testing
