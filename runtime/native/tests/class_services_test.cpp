// Class lookup by name, throwing by class name and field access, over a class table built in
// the test VM the way the image lays it out.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "loader/symbols/symbol_table.h"
#include "runtime/exceptions/throw.h"
#include "runtime/native/class_table.h"
#include "runtime/native/fields.h"
#include "runtime/native/mutf8.h"
#include "runtime/native/services.h"
#include "runtime/threads/tests/test_vm.h"

namespace mivo::testvm {
namespace {

using namespace mivo::native;
using namespace mivo::threads;

const uint8_t* B(const char* s) { return reinterpret_cast<const uint8_t*>(s); }

std::string Text(uint32_t s) {
  std::string out;
  for (int32_t i = 0; s != 0 && i < At<StringObject>(s)->count; ++i) out += static_cast<char>(StringChar(s, i));
  return out;
}

// An interned String in the image's intern table.
uint32_t Intern(const char* text) {
  uint32_t s = ToString(B(text));
  uint32_t table = g_intern.image_strings;
  int32_t h = 0;
  for (const char* p = text; *p; ++p) h = 31 * h + *p;
  uint32_t bucket = table + kArrayElementsOffset + 4 * static_cast<uint32_t>(h & (At<ArrayHeader>(table)->length - 1));
  At<StringObject>(s)->next_interned = Word(bucket);
  Word(bucket) = s;
  return s;
}

class ClassServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testvm::Start();
    g_intern = InternTables{};
    g_intern.image_strings = NewArray(g_types.object_array, 64);
    table_ = NewArray(g_types.object_array, 16);
    g_class_tables.image = table_;
    g_class_tables.dynamic = &dynamic_;
    dynamic_ = 0;
    for (uint32_t tr : {g_types.string, g_types.io_exception, g_types.illegal_argument}) {
      At<ClassObject>(ClassOf(tr))->type_record = tr;  // as in the image
      Add(ClassOf(tr));
    }
    Name(ClassOf(g_types.string), "java.lang.String");
    Name(ClassOf(g_types.io_exception), "java.io.IOException");
    Name(ClassOf(g_types.illegal_argument), "java.lang.IllegalArgumentException");
    for (uint32_t tr : {g_types.io_exception, g_types.illegal_argument}) At<ClassObject>(ClassOf(tr))->flags |= kClassThrowable;
    std::vector<std::string> names = {"count", "next", "shared", "limit", "never"};
    ASSERT_TRUE(loader::BuildImageSymbolArea(loader::kFieldNameShape, names, kAreaAddress, &area_).ok());
    field_names_ = std::make_unique<loader::SymbolTable>(
        loader::kFieldNameShape, loader::ImageSymbolArea{area_.data(), static_cast<uint32_t>(area_.size()), kAreaAddress});
    g_field_names = field_names_.get();
  }
  void TearDown() override {
    g_field_names = nullptr;
    g_class_tables = ClassTables{};
  }

  void Add(uint32_t cls) {
    At<ClassObject>(cls)->class_index = static_cast<int16_t>(kFirstTableClassIndex + count_);
    Word(table_ + kArrayElementsOffset + 4 * static_cast<uint32_t>(count_++)) = cls;
  }
  void Name(uint32_t cls, const char* name) { At<ClassObject>(cls)->name = Intern(name); }
  uint16_t Id(const char* name) { return field_names_->LookupCString(name); }

  // An image class with field entries (after no methods), its own type record and a table entry.
  uint32_t ImageClass(const char* name, uint32_t super_class, int32_t size, std::vector<FieldEntry> fields) {
    uint32_t super_tr = super_class == 0 ? 0 : At<ClassObject>(super_class)->type_record;
    uint32_t tr = NewClass(name, super_tr, size);
    uint32_t words = (kImageClassMembersOffset + sizeof(FieldEntry) * static_cast<uint32_t>(fields.size())) / 4;
    uint32_t cls = NewArray(g_types.int_array, static_cast<int32_t>(words)) + kArrayElementsOffset;
    std::memcpy(At<void>(cls), At<void>(ClassOf(tr)), sizeof(ClassObject));
    ClassObject* c = At<ClassObject>(cls);
    c->super_class = super_class;
    c->type_record = tr;
    c->method_count = 0;
    c->field_count = static_cast<uint16_t>(fields.size());
    std::memcpy(At<void>(cls + kImageClassMembersOffset), fields.data(), sizeof(FieldEntry) * fields.size());
    Word(tr) = cls;
    Name(cls, name);
    Add(cls);
    return cls;
  }

  static constexpr uint32_t kAreaAddress = 0x10000;
  uint32_t table_ = 0;
  uint32_t dynamic_ = 0;
  int32_t count_ = 0;
  std::vector<uint8_t> area_;
  std::unique_ptr<loader::SymbolTable> field_names_;
};

TEST_F(ClassServicesTest, FindClassFindsLinkedClassesByEitherSeparatorAndNothingElse) {
  uint32_t string = ClassOf(g_types.string);
  EXPECT_EQ(Mivo_FindClass(B("java/lang/String")), string);
  EXPECT_EQ(Mivo_FindClass(B("java.lang.String")), string);
  EXPECT_EQ(Mivo_FindClass(B("java/lang/Strin")), 0u);   // never interned
  Intern("java.lang.Missing");
  EXPECT_EQ(Mivo_FindClass(B("java/lang/Missing")), 0u);  // interned, but no class has it
  EXPECT_EQ(Mivo_FindClass(nullptr), 0u);

  struct Case {
    const char* what;
    uint32_t clear_flags;
    int32_t instance_size;
    int16_t availability;
    bool found;
  };
  for (const Case& c : {Case{"not linked", kClassLinked, 30, 0, false}, Case{"failed load", 0, -1, 0, false},
                        Case{"not yet loaded but linked", 0, kLoadStateNotLoaded, 0, true},
                        Case{"not always available", 0, 30, 5, false}}) {
    uint32_t cls = ImageClass("p.Q", ClassOf(g_types.string), 30, {});
    ClassObject* q = At<ClassObject>(cls);
    q->flags &= ~c.clear_flags;
    q->instance_size = c.instance_size;
    q->availability = c.availability;
    EXPECT_EQ(Mivo_FindClass(B("p/Q")) == cls, c.found) << c.what;
    q->name = 0;  // out of the way of the next case
  }

  // Classes made at run time: entry ~index of the dynamic table, no further test.
  uint32_t made = ClassOf(NewClass("Made", 0, 12));
  At<ClassObject>(made)->name = Intern("com.x.Made");
  At<ClassObject>(made)->flags |= kClassRuntimeMade;
  dynamic_ = NewArray(g_types.object_array, 4);
  Word(dynamic_ + kArrayElementsOffset + 4) = made;  // index -2
  EXPECT_EQ(Mivo_FindClass(B("com/x/Made")), made);
  EXPECT_EQ(ClassForIndex(-2), made);
  EXPECT_EQ(ClassForIndex(-5), 0u);
  EXPECT_EQ(ClassForIndex(kFirstTableClassIndex), string);
  EXPECT_EQ(ClassForIndex(kFirstTableClassIndex + 16), 0u);
  EXPECT_EQ(ClassForIndex(kTypeInt), 0u);
}

TEST_F(ClassServicesTest, ClassesTheRunTimeFindsByNameAndTypeTestsFollowTheHierarchy) {
  EXPECT_EQ(Mivo_NewShortArray(3), 0u);  // the table has no short[] class
  uint32_t tr = NewClass("[S", 0, 16);
  Word(tr - 4) = kElementDescriptorChar;
  At<ClassObject>(ClassOf(tr))->type_record = tr;
  Name(ClassOf(tr), "[S");
  Add(ClassOf(tr));
  uint32_t shorts = Mivo_NewShortArray(3);
  ASSERT_NE(shorts, 0u);
  EXPECT_EQ(Word(shorts), tr);
  EXPECT_EQ(At<ArrayHeader>(shorts)->length, 3);
  EXPECT_EQ(Mivo_NewShortArray(-1), 0u);
  // boolean[] is an array of its own class, never a byte[].
  uint32_t booleans_tr = NewClass("[Z", 0, 16);
  Word(booleans_tr - 4) = Word(g_types.byte_array - 4);
  At<ClassObject>(ClassOf(booleans_tr))->type_record = booleans_tr;
  Name(ClassOf(booleans_tr), "[Z");
  Add(ClassOf(booleans_tr));
  uint32_t booleans = Mivo_NewBooleanArray(2);
  ASSERT_NE(booleans, 0u);
  EXPECT_EQ(Word(booleans), booleans_tr);
  EXPECT_NE(Word(booleans), g_types.byte_array);
  EXPECT_EQ(At<ArrayHeader>(booleans)->length, 2);

  uint32_t text = ToString(B("t"));
  EXPECT_EQ(Mivo_IsInstance(ClassOf(g_types.string), text), 1);
  EXPECT_EQ(Mivo_IsInstance(ClassOf(g_types.io_exception), text), 0);
  EXPECT_EQ(Mivo_IsInstance(ClassOf(g_types.string), 0), 0);
  EXPECT_EQ(Mivo_IsAssignableFrom(ClassOf(g_types.index_out_of_bounds), ClassOf(g_types.array_index)), 1);
  EXPECT_EQ(Mivo_IsAssignableFrom(ClassOf(g_types.array_index), ClassOf(g_types.index_out_of_bounds)), 0);
  uint16_t chars[] = {'a'};
  exceptions::g_core.caught_throwable = 0;
  EXPECT_EQ(Mivo_NewStringUtf16(chars, -1), 0u);
  EXPECT_EQ(Word(exceptions::g_core.caught_throwable), g_types.illegal_argument);  // no such class yet
  uint32_t negative = NewClass("java.lang.NegativeArraySizeException", g_types.runtime_exception, 24);
  At<ClassObject>(ClassOf(negative))->type_record = negative;
  At<ClassObject>(ClassOf(negative))->flags |= kClassThrowable;
  Name(ClassOf(negative), "java.lang.NegativeArraySizeException");
  Add(ClassOf(negative));
  EXPECT_EQ(Mivo_NewStringUtf16(chars, -1), 0u);
  EXPECT_EQ(Word(exceptions::g_core.caught_throwable), negative);
  exceptions::g_core.caught_throwable = 0;
  EXPECT_EQ(Mivo_IsAssignableFrom(ClassOf(g_types.string), 0), 0);
  EXPECT_EQ(Word(exceptions::g_core.caught_throwable), g_types.null_pointer);
}

TEST_F(ClassServicesTest, ThrowNewServicesThrowFoundThrowablesWithTheirMessageAndAnswerZeroOtherwise) {
  exceptions::g_core.caught_throwable = 0;
  EXPECT_EQ(Mivo_ThrowNewByName(B("java/lang/NoSuchThing")), 0u);
  EXPECT_EQ(exceptions::g_core.caught_throwable, 0u);  // nothing thrown
  EXPECT_EQ(Mivo_ThrowNew(B("java/lang/String"), B("x")), 0u);  // not a Throwable: not found either
  EXPECT_EQ(exceptions::g_core.caught_throwable, 0u);

  struct Case {
    std::function<void()> call;
    uint32_t type_record;
    std::string message;
  };
  for (const Case& c : std::vector<Case>{
           {[] { Mivo_ThrowNew(B("java/io/IOException"), B("disk \xE2\x82\xAC")); }, g_types.io_exception,
            "disk \xAC"},
           {[] { Mivo_ThrowNew(B("java.io.IOException"), nullptr); }, g_types.io_exception, ""},
           {[] { Mivo_ThrowNewByName(B("java/lang/IllegalArgumentException")); }, g_types.illegal_argument, ""},
           {[] { Mivo_ThrowNewWithMessage(B("java/io/IOException"), ToString(B("m"))); }, g_types.io_exception, "m"},
       }) {
    exceptions::g_core.caught_throwable = 0;
    c.call();  // from host code: the entry stub catches what it throws
    uint32_t thrown = exceptions::g_core.caught_throwable;
    ASSERT_NE(thrown, 0u);
    EXPECT_EQ(Word(thrown), c.type_record);
    EXPECT_EQ(Text(Word(thrown + kThrowableMessageOffset)), c.message);
  }
}

TEST_F(ClassServicesTest, GetFieldIdMatchesNameTypeAndKindUpTheSuperclassChain) {
  uint32_t string = ClassOf(g_types.string);
  uint32_t base = ImageClass("p.Base", 0, 24,
                             {{kFieldPrivate, Id("count"), kTypeInt, 12, 0},
                              {kFieldStatic, Id("limit"), kTypeLong, 0x5000, 0},
                              {kFieldStatic | kFieldConstant, Id("shared"), kTypeInt, 77, 0}});
  uint32_t derived = ImageClass("p.Derived", base, 32,
                                {{0, Id("next"), static_cast<uint16_t>(At<ClassObject>(string)->class_index), 24, 0},
                                 {kFieldStatic, Id("shared"), kTypeBoolean, 0x5008, 0}});
  struct Case {
    uint32_t cls;
    const char* name;
    const char* descriptor;
    int32_t flags;
    uint32_t id;
  };
  for (const Case& c : std::vector<Case>{
           {derived, "count", "I", 0, 12},                   // inherited instance field
           {derived, "next", "Ljava/lang/String;", 0, 24},   // reference type by class index
           {derived, "next", "Ljava/lang/Object;", 0, 0},    // a different declared type
           {derived, "count", "J", 0, 0},
           {base, "limit", "J", 8, 0x5000},                  // static: the slot address
           {derived, "limit", "J", 8, 0},                    // statics are looked up in the class only
           {base, "limit", "J", 0, 0},                       // a static is no instance field
           {derived, "shared", "Z", 8, 0x5008},
           {base, "shared", "I", 8, 0},                      // a constant has no slot
           {derived, "never", "I", 0, 0},                    // a known name no class declares
           {derived, "absent", "I", 0, 0},                   // not a field name at all
           {derived, "count", "", 0, 0},
           {derived, "next", "Ljava/lang/String", 0, 0},     // malformed descriptor
       }) {
    EXPECT_EQ(Mivo_GetFieldId(c.cls, B(c.name), B(c.descriptor), c.flags), c.id) << c.name << " " << c.descriptor;
  }
}

TEST_F(ClassServicesTest, FieldChecksStoreGoodValuesAndStopOnBadOnesWithTheirMessages) {
  uint32_t string = ClassOf(g_types.string);
  int16_t string_index = At<ClassObject>(string)->class_index;
  uint32_t holder = ImageClass("p.Holder", 0, 24,
                               {{0, Id("count"), kTypeInt, 12, 0},
                                {0, Id("next"), static_cast<uint16_t>(string_index), 16, 0},
                                {kFieldStatic, Id("limit"), kTypeInt, 0, 0}});
  uint32_t slot = NewArray(g_types.int_array, 1) + kArrayElementsOffset;
  At<FieldEntry>(holder + kImageClassMembersOffset)[2].value = slot;
  uint32_t object = NewObject(At<ClassObject>(holder)->type_record);
  uint32_t text = ToString(B("t"));

  Mivo_VerifyFieldSetObj(object, 16, kReferenceTypeCode, text);
  EXPECT_EQ(Word(object + 16), text);
  Mivo_VerifyFieldSetObj(object, 16, kReferenceTypeCode, 0);
  EXPECT_EQ(Word(object + 16), 0u);
  EXPECT_EQ(Mivo_VerifyField(object, 12, kTypeInt, 0), object + 12);
  EXPECT_EQ(Mivo_VerifyField(0, slot, kTypeInt, 0), slot);

  EXPECT_DEATH(Mivo_VerifyField(object, 0, kTypeInt, 0), "Attempt to access field with a NULL KNI jfieldID");
  EXPECT_DEATH(Mivo_VerifyFieldSetObj(object, 16, kReferenceTypeCode, object),
               "Field being set to Object of invalid type!");
  EXPECT_DEATH(Mivo_VerifyField(object, 12, kTypeChar, 0), "Field referenced as invalid primitive");
  EXPECT_DEATH(Mivo_VerifyField(object, 12, kReferenceTypeCode, text), "Field referenced as invalid primitive");
  EXPECT_DEATH(Mivo_VerifyField(object, 20, kTypeInt, 0), "Field id names no field of the object");
  EXPECT_DEATH(Mivo_VerifyField(0, slot + 4, kTypeInt, 0), "Field id names no field of the object");
}

TEST_F(ClassServicesTest, ArrayChecksAcceptElementsOfInterfaceAndArrayComponents) {
  // Runnable[]: the element's class reaches the interface only through its interfaces array.
  uint32_t runnable = ClassOf(NewClass("Runnable", 0, 12));
  At<ClassObject>(runnable)->flags |= kClassInterface;
  uint32_t task = NewClass("Task", g_types.string, 16);
  uint32_t interfaces = NewArray(g_types.object_array, 1);
  Word(interfaces + kArrayElementsOffset) = runnable;
  At<ClassObject>(ClassOf(task))->interfaces = interfaces;
  uint32_t runnables = NewArray(g_types.vm_thread_array, 2);
  At<ClassObject>(ClassOf(g_types.vm_thread_array))->super_class = runnable;
  uint32_t t = NewObject(task);
  Mivo_VerifyArraySetObj(runnables, 1, kReferenceTypeCode, t);
  EXPECT_EQ(Word(runnables + kArrayElementsOffset + 4), t);
  VerifyObjectArrayElements(runnables);
  EXPECT_DEATH(Mivo_VerifyArraySetObj(runnables, 0, kReferenceTypeCode, ToString(B("s"))),
               "Array element being set to Object of invalid type!");
}

}  // namespace
}  // namespace mivo::testvm
