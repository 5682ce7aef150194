// The environment's answers for a suite compiled against the stand-in image, where the classes
// of the batch changed after the caller was compiled: the final-field rule, calls that cannot
// link, constants, and where initialisation checks go.
#include <gtest/gtest.h>

#include "compiler/driver/class_environment.h"
#include "loader/definer/tests/definer_fixture.h"

namespace mivo::compiler {
namespace {

using loader::RuntimeClass;
using loader::testing::DefinerEnv;

constexpr int kGetStatic = 0xB2, kPutStatic = 0xB3, kGetField = 0xB4, kPutField = 0xB5;
constexpr int kInvokeVirtual = 0xB6, kInvokeStatic = 0xB8;

class ClassEnvironmentTest : public ::testing::Test {
 protected:
  // Runs check on the environment of cls while the batch translates it (the pool is there).
  void WhileTranslating(const std::string& cls, std::function<void(ClassEnvironment&, RuntimeClass*)> check) {
    checks[cls] = std::move(check);
  }
  void RunBatch() {
    env.translator.resolve = false;
    env.translator.on_translate = [this](loader::ClassDefiner& definer, RuntimeClass* cls) {
      auto at = checks.find(cls->name);
      if (at == checks.end()) return;
      ClassEnvironment e(&definer);
      e.Begin(cls);
      definer.linker().SetContext(cls->name, 0);
      at->second(e, cls);
      ++ran;
    };
    env.Batch({"envt.User", "alt:envt.Holder", "envt.Base", "envt.Child", "envt.Shared"});
    EXPECT_EQ(ran, int(checks.size()));
  }
  uint16_t Ref(RuntimeClass* cls, const std::string& member) { return uint16_t(env.RefIndex(cls, member)); }
  uint32_t* CodeWord(const std::string& cls, const char* method) {
    loader::MethodHandle m = env.Method(cls, method);
    return &m.cls->method_code[m.i];
  }

  DefinerEnv env;
  std::map<std::string, std::function<void(ClassEnvironment&, RuntimeClass*)>> checks;
  int ran = 0;
};

TEST_F(ClassEnvironmentTest, FieldsOfAChangedClass) {
  WhileTranslating("envt.User", [this](ClassEnvironment& e, RuntimeClass* user) {
    const std::string refused = "incompatible class change in envt.Holder (used in envt.User)";
    struct Case {
      int op;
      const char* field;
      const char* error;  // null: resolves
    } cases[] = {{kPutStatic, "open", refused.c_str()},  // a final of another class
                 {kPutField, "field", refused.c_str()},
                 {kPutField, "own", nullptr},  // its own final field
                 {kGetStatic, "open", nullptr}};
    for (const Case& c : cases) {
      FieldAccess f;
      Status status = e.ResolveField(c.op, Ref(user, c.field), &f);
      EXPECT_EQ(status.ok(), c.error == nullptr) << c.field;
      if (c.error != nullptr) {
        EXPECT_EQ(status.message(), c.error);
      }
    }
    FieldAccess open;
    ASSERT_TRUE(e.ResolveField(kGetStatic, Ref(user, "open"), &open).ok());
    EXPECT_EQ(open.address, env.FieldStorage("envt.Holder", "open"));
    EXPECT_EQ(open.init_check, CodeWord("envt.Holder", "<clinit>"));
    // A field that became a constant is read as one, without initialising its class.
    FieldAccess big;
    ASSERT_TRUE(e.ResolveField(kGetStatic, Ref(user, "big"), &big).ok());
    EXPECT_TRUE(big.constant);
    EXPECT_EQ(big.value_low, 0x23456789u);
    EXPECT_EQ(big.value_high, 1u);
    EXPECT_EQ(big.init_check, nullptr);
  });
  RunBatch();
}

TEST_F(ClassEnvironmentTest, CallsLinkOrCallTheirFailureEntry) {
  WhileTranslating("envt.User", [this](ClassEnvironment& e, RuntimeClass* user) {
    Callee gone;  // removed from Holder: java.lang.Error when it runs
    ASSERT_TRUE(e.ResolveCall(kInvokeVirtual, Ref(user, "gone"), &gone).ok());
    EXPECT_EQ(*gone.code_word, loader::testing::kThrowError);
    EXPECT_EQ(gone.slot_offset, -1);
    EXPECT_EQ(gone.arg_words, 1);
    Callee run;  // a class never defined
    ASSERT_TRUE(e.ResolveCall(kInvokeStatic, Ref(user, "run"), &run).ok());
    EXPECT_EQ(*run.code_word, loader::testing::kThrowNoClassDef);
    Callee twice;
    ASSERT_TRUE(e.ResolveCall(kInvokeStatic, Ref(user, "twice"), &twice).ok());
    EXPECT_EQ(twice.code_word, CodeWord("envt.Holder", "twice"));
    EXPECT_EQ(twice.init_check, CodeWord("envt.Holder", "<clinit>"));
    EXPECT_EQ(twice.arg_words, 1);
    EXPECT_EQ(twice.return_type, kSlotInt);
    EXPECT_TRUE(twice.in_unit);
    PoolConstant name;
    uint16_t string_index = 0;
    for (uint32_t i = 1; i < user->body->pool.count(); ++i) {
      if (user->body->pool.tag(i) == loader::kConstantString) string_index = uint16_t(i);
    }
    ASSERT_TRUE(e.LoadableConstant(string_index, &name).ok());
    EXPECT_EQ(name.type, kSlotReference);
    EXPECT_NE(name.low, 0u);
  });
  // A static field whose ConstantValue the initialiser stores (a class file may give one to a
  // field that is not final): listed with its storage and value.
  WhileTranslating("envt.Base", [this](ClassEnvironment& e, RuntimeClass* base) {
    loader::FieldInfo& count = base->body->fields.at(0);
    count.flags |= kFieldInitialisedValue;
    count.value = 42;
    std::vector<StaticConstant> constants;
    ASSERT_TRUE(e.StaticConstants(base->address, &constants).ok());
    ASSERT_EQ(constants.size(), 1u);
    EXPECT_EQ(constants[0].field.address, env.FieldStorage("envt.Base", "count"));
    EXPECT_EQ(constants[0].field.type, mivo::kTypeInt);
    EXPECT_EQ(constants[0].value.type, kSlotInt);
    EXPECT_EQ(constants[0].value.low, 42u);
  });
  // Code of a subclass runs after its superclass is initialised: no check for Base there; an
  // interface it implements is not initialised with it.
  WhileTranslating("envt.Child", [this](ClassEnvironment& e, RuntimeClass* child) {
    Callee peek;
    ASSERT_TRUE(e.ResolveCall(kInvokeStatic, Ref(child, "peek"), &peek).ok());
    EXPECT_EQ(peek.code_word, CodeWord("envt.Base", "peek"));
    EXPECT_EQ(peek.init_check, nullptr);
    FieldAccess lock;
    ASSERT_TRUE(e.ResolveField(kGetStatic, Ref(child, "LOCK"), &lock).ok());
    EXPECT_EQ(lock.init_check, CodeWord("envt.Shared", "<clinit>"));
  });
  RunBatch();
}

// Calls are asked for again at every call site: a linked one gives the same answer, one asked
// with another opcode is linked afresh, and one that does not link names the method asking.
// The environment keeps a field's answer for the class: a later use that must be refused (a put
// of another class's final field, an instance access of a static field) still is, and the kept
// answer stays what it was.
TEST_F(ClassEnvironmentTest, FieldsAskedAgainAnswerAsTheFirstTime) {
  WhileTranslating("envt.User", [this](ClassEnvironment& e, RuntimeClass* user) {
    FieldAccess first;
    ASSERT_TRUE(e.ResolveField(kGetStatic, Ref(user, "open"), &first).ok());
    FieldAccess put, as_instance;
    Status refused = e.ResolveField(kPutStatic, Ref(user, "open"), &put);
    EXPECT_EQ(refused.message(), "incompatible class change in envt.Holder (used in envt.User)");
    EXPECT_FALSE(e.ResolveField(kGetField, Ref(user, "open"), &as_instance).ok());
    FieldAccess again;
    ASSERT_TRUE(e.ResolveField(kGetStatic, Ref(user, "open"), &again).ok());
    EXPECT_EQ(again.address, first.address);
    EXPECT_EQ(again.address, env.FieldStorage("envt.Holder", "open"));
    EXPECT_EQ(again.init_check, first.init_check);
    EXPECT_EQ(again.type, first.type);
  });
  RunBatch();
}

TEST_F(ClassEnvironmentTest, CallsAskedAgainAnswerAsTheFirstTime) {
  WhileTranslating("envt.User", [this](ClassEnvironment& e, RuntimeClass* user) {
    Callee first, again, as_virtual;
    ASSERT_TRUE(e.ResolveCall(kInvokeStatic, Ref(user, "twice"), &first).ok());
    ASSERT_TRUE(e.ResolveCall(kInvokeStatic, Ref(user, "twice"), &again).ok());
    EXPECT_EQ(again.code_word, first.code_word);
    EXPECT_EQ(again.init_check, first.init_check);
    EXPECT_EQ(again.arg_words, first.arg_words);
    EXPECT_EQ(again.return_type, first.return_type);
    // invokevirtual of a static method does not link.
    ASSERT_TRUE(e.ResolveCall(kInvokeVirtual, Ref(user, "twice"), &as_virtual).ok());
    EXPECT_EQ(*as_virtual.code_word, loader::testing::kThrowError);
    EXPECT_NE(as_virtual.failure, "");
    for (const char* method : {"<init>", "main"}) {
      uint16_t id = 0;
      ASSERT_TRUE(env.definer.linker().tables().method_names->Intern(method, true, &id).ok());
      env.definer.linker().SetContext(user->name, id);
      Callee gone;
      ASSERT_TRUE(e.ResolveCall(kInvokeVirtual, Ref(user, "gone"), &gone).ok());
      EXPECT_NE(gone.failure.find(std::string("envt.User.") + method), std::string::npos) << gone.failure;
    }
  });
  RunBatch();
}

}  // namespace
}  // namespace mivo::compiler
