// Defining a batch with failing classes: the warning lines, the errors kept, the batch going
// on, the linkage errors of resolution, progress, and array classes from descriptors.
#include <gtest/gtest.h>

#include "loader/definer/tests/definer_fixture.h"

namespace mivo::loader::testing {
namespace {

using Lines = std::vector<std::string>;

struct BatchCase {
  const char* what;
  std::vector<std::string> batch;
  Lines warnings;
  std::vector<std::string> linked;  // classes that must come through
};

TEST(LinkageTest, FailedClassesWarnKeepTheirErrorAndTheBatchGoesOn) {
  const BatchCase cases[] = {
      {"missing superclass",
       {"link.A", "link.Holder"},
       {"ZUVU Warning: prepare link.A: class not found: link.B (used in link.A)"},
       {"link.Holder"}},
      {"missing superclass named earlier by a field type",
       {"link.UsesB", "link.A", "link.Holder"},
       {"ZUVU Warning: prepare link.B: missing class", "ZUVU Warning: prepare link.A: class not found: link.B"},
       {"link.UsesB", "link.Holder"}},
      {"missing superclass whose placeholder comes later",
       {"link.A", "link.UsesB"},
       {"ZUVU Warning: prepare link.A: class not found: link.B (used in link.A)",
        "ZUVU Warning: prepare link.B: missing class"},
       {"link.UsesB"}},
      {"circular superclasses fail the first, then whoever depends on them",
       {"link.C1", "alt:link.C2", "link.D", "link.Holder"},
       {"ZUVU Warning: prepare link.C1: circular super class: link.C1",
        "ZUVU Warning: prepare link.C2: circular super class: link.C1",
        "ZUVU Warning: prepare link.C1: circular super class: link.C1",
        "ZUVU Warning: prepare link.D: circular super class: link.C1"},
       {"link.Holder"}},
      {"interface still a placeholder is left out",
       {"link.Impl"},
       {"ZUVU Warning: prepare link.Iface: missing class"},
       {"link.Impl"}},
      {"system package",
       {"java.util.Foo", "link.Holder"},
       {"ZUVU Warning: define java.util.Foo: System packages not allowed for loaded class java.util.Foo"},
       {"link.Holder"}},
  };
  for (const BatchCase& c : cases) {
    SCOPED_TRACE(c.what);
    DefinerEnv env;
    env.Batch(c.batch);
    EXPECT_EQ(env.console, c.warnings);
    if (std::string(c.what).rfind("interface", 0) == 0) { EXPECT_TRUE(env.Class("link.Impl")->interfaces.empty()); }
    for (const std::string& name : c.linked) {
      RuntimeClass* cls = env.Class(name);
      ASSERT_NE(cls, nullptr) << name;
      EXPECT_GE(cls->load_state(), 0) << name;
      EXPECT_TRUE(cls->flags & kClassLinked) << name;
    }
  }
}

TEST(LinkageTest, FailedClassKeepsLoadStateAndErrorAndItsUsersGetThatError) {
  DefinerEnv env;
  env.Batch({"link.C1", "alt:link.C2", "link.D"});
  RuntimeClass* c1 = env.Class("link.C1");
  EXPECT_EQ(c1->load_state(), kLoadStateFailed);
  EXPECT_EQ(c1->super_class, env.definer.ObjectClass());
  EXPECT_EQ(c1->error.message(), "circular super class: link.C1");
  EXPECT_FALSE(c1->flags & (kClassPrepared | kClassPreparing));
  EXPECT_EQ(env.Class("link.D")->error.message(), "circular super class: link.C1");
  // Looking the failed class up for an application gives its own error.
  RuntimeClass* found = nullptr;
  Status status = env.definer.linker().FindClass("link.C1", false, false, &found);
  EXPECT_EQ(status.message(), "circular super class: link.C1");
  // The system lookup reports a failed class as NoClassDefFoundError.
  EXPECT_EQ(env.definer.linker().FindClass("link.C1", true, false, &found).kind(), ErrorKind::kNoClassDefFoundError);
}

TEST(LinkageTest, ClassFileNamingAnotherClassFailsInDefine) {
  DefinerEnv env;
  std::vector<uint8_t> bytes = ReadBytes(Fixture(DEFINER_FIXTURE_DIR, "link.B"));
  RuntimeClass* cls = env.Define("link.Other", bytes);
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(cls->load_state(), kLoadStateFailed);
  EXPECT_EQ(env.console, Lines{"ZUVU Warning: define link.Other: class not found: link.Other (used in link.Other)"});
}

// Resolution errors: fields fail at once, methods get a substitute whose code is the failure
// entry, so that the calling class still compiles and fails only when the call runs.
TEST(LinkageTest, ResolutionFailuresAndTheirMessages) {
  struct Case {
    const char* from;
    const char* member;
    uint32_t kind;  // kInvoke* bits; for a field kInvokeStatic means getstatic/putstatic
    bool field;
    const char* error;  // empty: resolves
    const char* declaring_class;
  } cases[] = {
      {"link.Use", "x", kInvokeStatic, true, "incompatible class change in link.Holder (used in link.Use.get)", ""},
      {"link.Use", "m", kInvokeStatic, false, "incompatible class change in link.Holder (used in link.Use.get)", ""},
      {"link.q.Stranger", "prot", kInvokeVirtual, false,
       "incompatible class change in link.p.Base (used in link.q.Stranger.get)", ""},
      {"link.q.Sub", "prot", kInvokeVirtual, false, "", "link.p.Base"},
      {"link.SuperCall", "toString", kInvokeSpecial, false, "", "java.lang.Object"},
      {"link.Caller", "run", kInvokeVirtual, false, "method not found: link.Callee.run(I)V (used in link.Caller.get)", ""},
  };
  DefinerEnv env;
  uint16_t get = 0;
  ASSERT_TRUE(env.symbols.method_names.Intern("get", true, &get).ok());
  int checked = 0;
  env.translator.resolve = false;
  env.translator.on_translate = [&](ClassDefiner& d, RuntimeClass* cls) {
    for (const Case& c : cases) {
      if (cls->name != c.from) continue;
      SCOPED_TRACE(std::string(c.from) + " " + c.member);
      ++checked;
      d.linker().SetContext(cls->name, get);
      uint32_t index = env.RefIndex(cls, c.member);
      if (c.field) {
        FieldHandle f;
        Status status = d.resolver().ResolveField(cls, index, c.kind == kInvokeStatic, &f);
        EXPECT_EQ(status.message(), c.error);
        continue;
      }
      ResolvedMethod m;
      ASSERT_TRUE(d.resolver().ResolveMethod(cls, index, c.kind, &m).ok());
      EXPECT_EQ(m.error.message(), c.error);
      EXPECT_EQ(m.substitute(), *c.error != 0);
      if (m.substitute()) {
        EXPECT_EQ(m.code, kThrowError);
        EXPECT_EQ(m.slot, kNoVirtualSlot);
        EXPECT_EQ(m.flags, kMethodPublic | (c.kind & kInvokeStatic));
      } else {
        EXPECT_EQ(d.Name(m.declaring_class), c.declaring_class);
      }
    }
  };
  env.Batch({"alt:link.Holder", "link.Use", "alt:link.p.Base", "link.q.Sub", "link.q.Stranger", "alt:link.Callee",
             "link.Caller", "link.SuperCall"});
  EXPECT_EQ(checked, 6);
  EXPECT_TRUE(env.console.empty()) << env.console[0];
  for (const char* name : {"link.Use", "link.q.Stranger", "link.Caller"}) {
    EXPECT_TRUE(env.Class(name)->flags & kClassLinked) << name;
  }
}

TEST(LinkageTest, CallIntoAMissingClassThrowsNoClassDefFoundError) {
  DefinerEnv env;
  env.Batch({"link.Caller"});
  EXPECT_TRUE(env.console.empty());
  int substitutes = 0;
  for (const auto& [key, m] : env.translator.methods) {
    if (!m.substitute()) continue;
    ++substitutes;
    EXPECT_EQ(m.code, kThrowNoClassDef) << key;
    EXPECT_EQ(m.error.message(), "class not found: link.Callee (used in link.Caller)");
  }
  EXPECT_EQ(substitutes, 2);  // the constructor and run(int)
}

// The verifier plugs in through ClassVerifier; a class it rejects fails in the verify pass and
// takes its subclasses with it, which are then neither verified nor translated.
class RejectingVerifier : public ClassVerifier {
 public:
  Status VerifyClass(ClassHierarchy& hierarchy, ClassId cls, ParsedClass&) override {
    seen.push_back(hierarchy.Name(cls));
    hierarchy.SetContext(cls, 0);
    return hierarchy.Name(cls) == reject ? hierarchy.VerifyError(7) : Status::Ok();
  }
  std::string reject;
  std::vector<std::string> seen;
};

TEST(LinkageTest, VerifyFailureFailsTheClassAndItsSubclasses) {
  DefinerEnv env;
  RejectingVerifier verifier;
  verifier.reject = "lay.Size21";
  env.definer.set_verifier(&verifier);
  env.Batch({"lay.After21", "lay.Size21", "lay.Fields"});
  EXPECT_EQ(env.console, (Lines{"ZUVU Warning: verify lay.Size21: verify error 7 in lay.Size21",
                                "ZUVU Warning: verify lay.After21: verify error 7 in lay.Size21"}));
  EXPECT_EQ(verifier.seen, (std::vector<std::string>{"lay.Size21", "lay.Fields"}));
  EXPECT_EQ(env.translator.translated, std::vector<std::string>{"lay.Fields"});
  EXPECT_EQ(env.Class("lay.After21")->error.kind(), ErrorKind::kNoClassDefFoundError);
  EXPECT_EQ(env.Class("lay.After21")->type_record, 0u);
  EXPECT_NE(env.Class("lay.Fields")->type_record, 0u);
}

class CountingListener : public ProgressListener {
 public:
  bool Report(int percent) override {
    reports.push_back(percent);
    return answer;
  }
  std::vector<int> reports;
  bool answer = true;
};

TEST(LinkageTest, ProgressCountsDefinitionStepsThenPassSteps) {
  DefinerEnv env;
  CountingListener listener;
  env.definer.BeginProgress(&listener, 3, 30);
  env.Batch({"lay.Size21", "lay.After21", "lay.Fields"});
  env.definer.EndProgress();
  EXPECT_EQ(listener.reports, (std::vector<int>{10, 20, 30, 35, 41, 47, 52, 58, 64, 69, 75, 81, 86, 92, 98, 100}));
  EXPECT_FALSE(env.definer.IsCancelled());

  DefinerEnv cancelled;
  CountingListener no;
  no.answer = false;
  cancelled.definer.BeginProgress(&no, 1, 30);
  cancelled.Define("lay.Fields", ReadBytes(Fixture(DEFINER_FIXTURE_DIR, "lay.Fields")));
  EXPECT_TRUE(cancelled.definer.IsCancelled());
}

TEST(LinkageTest, ArrayClassesFromDescriptors) {
  DefinerEnv env;
  Linker& linker = env.definer.linker();
  RuntimeClass* a = nullptr;
  ASSERT_TRUE(linker.FindClass("[[I", false, false, &a).ok());
  ASSERT_NE(a, nullptr);
  EXPECT_LT(a->index, 0);
  EXPECT_EQ(a->component, env.Class("[I")->index);
  EXPECT_EQ(a->flags, kRuntimeArrayClassFlags | kClassPublic);
  EXPECT_EQ(a->load_state(), kArrayInstanceSize);

  RuntimeClass* x = nullptr;
  ASSERT_TRUE(linker.FindClass("[Lnowhere.X;", false, true, &x).ok());
  EXPECT_EQ(x->load_state(), kLoadStateNotLoaded);
  const RuntimeClass* element = env.definer.classes().Get(x->component);
  EXPECT_EQ(element->name, "nowhere.X");
  EXPECT_TRUE(element->placeholder());

  struct Bad {
    const char* name;
    bool system;
    ErrorKind kind;
  } bad[] = {{"[Lnowhere.Y;", false, ErrorKind::kNoClassDefFoundError}, {"[Q", false, ErrorKind::kClassFormatError},
             {"[Ix", false, ErrorKind::kClassFormatError}, {"[Lnowhere.Y;", true, ErrorKind::kNone}};
  for (const Bad& b : bad) {
    RuntimeClass* out = nullptr;
    EXPECT_EQ(linker.FindClass(b.name, b.system, false, &out).kind(), b.kind) << b.name;
    EXPECT_EQ(out, nullptr) << b.name;
  }
}

TEST(LinkageTest, AssignabilityFollowsSuperclassesAndInterfaces) {
  DefinerEnv env;
  env.Batch({"lay.I", "lay.J", "lay.OnlyJ", "lay.Size21", "lay.After21"});
  ClassDefiner& d = env.definer;
  auto id = [&](const char* n) { return env.Class(n)->index; };
  EXPECT_TRUE(d.IsAssignableFrom(id("lay.I"), id("lay.OnlyJ")));
  EXPECT_TRUE(d.IsAssignableFrom(id("lay.Size21"), id("lay.After21")));
  EXPECT_FALSE(d.IsAssignableFrom(id("lay.After21"), id("lay.Size21")));
  EXPECT_TRUE(d.IsAssignableFrom(d.ObjectClass(), id("lay.J")));
  EXPECT_TRUE(d.IsAssignableFrom(d.ObjectClass(), id("[I")));
  EXPECT_FALSE(d.IsAssignableFrom(id("lay.I"), id("[I")));
  EXPECT_FALSE(d.IsAssignableFrom(kTypeInt, id("java.lang.Integer")));
  EXPECT_TRUE(d.IsAssignableFrom(d.ThrowableClass(), id("java.lang.RuntimeException")));
  EXPECT_TRUE(d.Flags(id("java.lang.RuntimeException")) & kClassThrowable);
}

}  // namespace
}  // namespace mivo::loader::testing
