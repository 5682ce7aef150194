// Every class of the corpus parses, and the model holds what the files say.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "loader/classfile/tests/parse_fixture.h"

namespace mivo::loader {
namespace {

using testing::Loader;

// Parses the whole corpus once for the suite and lets every test read the same results. Names,
// signatures and types in a ParsedClass are ids into the tables of loader_, so both pointers live
// from SetUpTestSuite to TearDownTestSuite and a test must resolve ids through this loader, not
// one of its own.
class Corpus : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    loader_ = new Loader;
    parsed_ = new std::map<std::string, ParsedClass>;
    for (const auto& c : testing::LoadCorpus()) {
      // The subscript creates the map entry before the parse runs, so a class that fails still has
      // an entry under its name. EXPECT rather than ASSERT lets the remaining files be parsed and
      // reported too.
      Status s = loader_->Parse(c.bytes, c.name, &(*parsed_)[c.name]);
      EXPECT_TRUE(s.ok()) << c.name << ": " << s.message();
    }
  }
  static void TearDownTestSuite() {
    delete parsed_;
    delete loader_;
  }
  static const ParsedClass& Get(const std::string& name) {
    static const ParsedClass missing;
    auto it = parsed_->find(name);
    EXPECT_NE(it, parsed_->end()) << name;
    // An unknown name fails the test but still yields an empty class, so the caller's reference
    // stays valid and its later checks can run.
    return it == parsed_->end() ? missing : it->second;
  }
  static const MethodInfo& Method(const ParsedClass& c, const std::string& name, size_t nth = 0) {
    for (const MethodInfo& m : c.methods) {
      // nth counts only methods of this name, because the decrement is reached only after the name
      // matches. With nth = 2, the first two matches lower it to 0 and the third is returned.
      if (loader_->MethodName(m.name) == name && nth-- == 0) return m;
    }
    static const MethodInfo missing;
    ADD_FAILURE() << "no method " << name;
    return missing;
  }
  static const FieldInfo& Field(const ParsedClass& c, const std::string& name) {
    uint16_t id = 0;
    // Fields carry the id of their name, not its text, so the name is interned in the table the
    // parser used and the ids are compared.
    EXPECT_TRUE(loader_->field_names.Intern(name, false, &id).ok());
    for (const FieldInfo& f : c.fields) {
      if (f.name == id) return f;
    }
    static const FieldInfo missing;
    ADD_FAILURE() << "no field " << name;
    return missing;
  }
  static Loader* loader_;
  static std::map<std::string, ParsedClass>* parsed_;
};
Loader* Corpus::loader_;
std::map<std::string, ParsedClass>* Corpus::parsed_;

TEST_F(Corpus, EveryClassParses) {
  // LoadCorpus returns an empty list when its folder cannot be opened; without this minimum the
  // loop below would then pass without checking anything.
  EXPECT_GE(parsed_->size(), 20u);
  for (const auto& [name, c] : *parsed_) {
    EXPECT_EQ(c.name, name);
    EXPECT_EQ(c.major_version, 45);
    EXPECT_TRUE(c.flags & kClassRuntimeMade);
    for (const MethodInfo& m : c.methods) {
      EXPECT_EQ(m.has_code, !(m.flags & (kMethodNative | kMethodAbstract))) << name;
    }
  }
}

TEST_F(Corpus, HierarchyAndFlags) {
  const ParsedClass& square = Get("corpus.Square");
  EXPECT_EQ(square.super_name, "corpus.Polygon");
  EXPECT_EQ(square.flags & 0xFFFF, 0x31u);  // public final super
  const ParsedClass& polygon = Get("corpus.Polygon");
  EXPECT_EQ(polygon.interface_names, std::vector<std::string>{"corpus.Shape"});
  EXPECT_TRUE(Method(polygon, "area").flags & kMethodAbstract);
  EXPECT_FALSE(Method(polygon, "area").has_code);
  const ParsedClass& shape = Get("corpus.Shape");
  // The mask keeps the 16 access bits of the class file: 0x601 is public (0x1), interface (0x200)
  // and abstract (0x400).
  EXPECT_EQ(shape.flags & 0xFFFF, 0x601u);
  EXPECT_EQ(shape.interface_names, std::vector<std::string>{"corpus.Named"});
  EXPECT_EQ(shape.super_name, "java.lang.Object");
  EXPECT_EQ(Get("corpus.Outer$1$Local").super_name, "java.lang.Object");
  EXPECT_EQ(Get("corpus.Outer$2").interface_names, std::vector<std::string>{"java.lang.Runnable"});
  const MethodInfo& ctor = Method(square, "<init>");
  EXPECT_EQ(ctor.flags, kMethodPublic | kMethodConstructor);
  EXPECT_EQ(ctor.signature, 0xF0DA);  // (I)V
  // Three overloads of one name, three signatures.
  EXPECT_NE(Method(square, "scaled", 0).signature, Method(square, "scaled", 1).signature);
  EXPECT_NE(Method(square, "scaled", 1).signature, Method(square, "scaled", 2).signature);
  EXPECT_TRUE(Method(Get("corpus.Locks"), "shared").flags & kMethodSynchronized);
}

TEST_F(Corpus, ConstantsOfEveryKind) {
  const ParsedClass& c = Get("corpus.Constants");
  // One row per static final field. A value of 32 bits or fewer sits in value, sign-extended if
  // negative (-7 is 0xFFFFFFF9), with low 0. A long is split: 0x123456789ABCDEF0 gives value
  // 0x12345678 and low 0x9ABCDEF0. A float is held as its bits, 0x3FC00000 being 1.5.
  struct Case {
    const char* name;
    uint32_t value, low;
  } cases[] = {
      {"INT", 123456789, 0},       {"SMALL", 3, 0},           {"SHORT", uint32_t(-1234), 0},
      {"CHAR", 0x20AC, 0},         {"BYTE", uint32_t(-7), 0}, {"FLAG", 1, 0},
      {"LONG", 0x12345678, 0x9ABCDEF0}, {"FLOAT", 0x3FC00000, 0},
  };
  for (const Case& k : cases) {
    const FieldInfo& f = Field(c, k.name);
    // 0x19 is public (0x1), static (0x8) and final (0x10); kFieldConstant comes on top of the
    // file's own bits.
    EXPECT_EQ(f.flags, kFieldConstant | 0x19) << k.name;
    EXPECT_EQ(f.value, k.value) << k.name;
    EXPECT_EQ(f.value_low, k.low) << k.name;
  }
  double d = -2.25e100;
  uint64_t bits;
  // The expected words are taken from the bits of the double, high half in value and low half in
  // value_low, as for a long.
  std::memcpy(&bits, &d, 8);
  EXPECT_EQ(Field(c, "DOUBLE").value, uint32_t(bits >> 32));
  EXPECT_EQ(Field(c, "DOUBLE").value_low, uint32_t(bits));
  EXPECT_EQ(Field(c, "LONG").type, kTypeLong);
  // A String constant holds the index of its text.
  const FieldInfo& text = Field(c, "TEXT");
  EXPECT_EQ(text.type, loader_->codec.string_index());
  EXPECT_EQ(c.pool.Utf8Units(text.value), u"caf\u00e9 \u4e2d\u6587");
  EXPECT_EQ(c.pool.Utf8Units(Field(c, "EMPTY").value), u"");
  // Public and static only: a field that is not final and has no constant must not get
  // kFieldConstant.
  EXPECT_EQ(Field(c, "counter").flags, 0x9u);
  // Only constants, so no class initialiser.
  for (const MethodInfo& m : c.methods) EXPECT_NE(loader_->MethodName(m.name), "<clinit>");
}

TEST_F(Corpus, StaticInitialiserIsMarked) {
  const MethodInfo& clinit = Method(Get("corpus.Init"), "<clinit>");
  EXPECT_EQ(clinit.flags, kSynthesisedClinitFlags);
  EXPECT_EQ(clinit.signature, 0xF00D);
  EXPECT_EQ(clinit.slot, 0);
  // More than one byte of code shows that the body came from the file. The initialiser that the
  // parser adds itself, checked in malformed_test.cpp, is a lone 0xB1 with slot -1.
  EXPECT_GT(clinit.code.size(), 1u);
}

TEST_F(Corpus, HandlersAndExceptionsAttribute) {
  const MethodInfo& m = Method(Get("corpus.Errors"), "guarded");
  EXPECT_TRUE(m.flags & kMethodHasExceptionTable);
  EXPECT_TRUE(m.flags & kMethodHasExceptionsAttribute);
  // ASSERT, because handlers[0] is read below.
  ASSERT_GE(m.handlers.size(), 4u);
  const ConstantPool& pool = Get("corpus.Errors").pool;
  EXPECT_EQ(pool.ClassName(m.handlers[0].catch_type), "java.lang.ArrayIndexOutOfBoundsException");
  for (const ExceptionHandler& h : m.handlers) {
    EXPECT_LT(h.start_pc, h.end_pc);
    // end_pc is exclusive, so a range reaching the end of the method has end_pc equal to the code
    // size.
    EXPECT_LE(h.end_pc, m.code.size());
  }
  EXPECT_FALSE(Method(Get("corpus.Square"), "area").flags & kMethodHasExceptionTable);
  // Locks.read has a handler without a caught class (the monitor exit on every path).
  bool any = false;
  for (const ExceptionHandler& h : Method(Get("corpus.Locks"), "read").handlers) any |= h.catch_type == 0;
  EXPECT_TRUE(any);
}

TEST_F(Corpus, StackMapDirectoryAndSharedLists) {
  for (const auto& [name, c] : *parsed_) {
    for (const MethodInfo& m : c.methods) {
      if (!m.has_stack_map) continue;
      const StackMap& map = m.stack_map;
      // A map starts with its frame count n, then n units not examined here, then 2n list
      // positions, then the lists. With n = 2 the positions are units 3 to 6 and the lists start
      // at unit 7. A position of 0 means no list.
      uint32_t n = map[0];
      ASSERT_GE(map.size(), 3 * n + 1u);
      for (uint32_t i = 0; i < 2 * n; i++) {
        uint16_t p = map[n + 1 + i];
        if (p == 0) continue;
        ASSERT_GE(p, 3 * n + 1);
        // A list is its count followed by that many units, so its last unit is at p + map[p],
        // which must lie inside the map.
        ASSERT_LT(p + map[p], int(map.size())) << name;
      }
    }
  }
  // Many.frames: several frames with the same locals; each distinct list is stored once.
  const MethodInfo& m = Method(Get("corpus.Many"), "frames");
  ASSERT_TRUE(m.has_stack_map);
  const StackMap& map = m.stack_map;
  uint32_t n = map[0];
  ASSERT_GE(n, 3u);
  std::map<std::vector<uint16_t>, uint16_t> seen;
  uint32_t shared = 0;
  for (uint32_t i = 0; i < 2 * n; i++) {
    uint16_t p = map[n + 1 + i];
    if (p == 0) continue;
    // The copy includes the leading count: a count of 2 at p = 7 takes units 7 to 9.
    std::vector<uint16_t> list(map.begin() + p, map.begin() + p + 1 + map[p]);
    // emplace keeps the position of the first equal list, so a later use of the same content must
    // point to that very position.
    auto [it, inserted] = seen.emplace(list, p);
    EXPECT_EQ(it->second, p) << "an equal list stored twice";
    shared += !inserted;
  }
  // Without at least one repeated list, the check above would prove nothing about sharing.
  EXPECT_GT(shared, 0u);
  // The lists take exactly the distinct ones.
  size_t units = 3 * n + 1;
  for (const auto& [list, p] : seen) units += list.size();
  EXPECT_EQ(map.size(), units);
  // Locals of a static int method: int, then the object type of nothing else.
  const auto& first_locals = seen.begin()->first;
  EXPECT_EQ(first_locals[1], 1);
}

// A caller's buffers kept from class to class (as the definer keeps them) leave nothing of one
// class in the next: the corpus parsed through one scratch, forwards and then backwards, gives
// what parses with buffers of their own gave.
TEST_F(Corpus, ParsesSharingBuffersMatchParsesWithTheirOwn) {
  std::vector<testing::CorpusClass> corpus = testing::LoadCorpus();
  ParserScratch scratch;
  // The copy still points to the tables of the suite's loader, so the ids from this parse can be
  // compared directly with those of the first.
  ParserServices services = loader_->services();
  services.scratch = &scratch;
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t k = 0; k < corpus.size(); ++k) {
      // Three files would run as 0, 1, 2, 2, 1, 0, so each class follows both of its neighbours
      // through the scratch.
      const testing::CorpusClass& file = corpus[pass == 0 ? k : corpus.size() - 1 - k];
      ParsedClass again;
      ASSERT_TRUE(ParseClassFile(file.bytes.data(), file.bytes.size(), file.name, services, &again).ok()) << file.name;
      const ParsedClass& first = Get(file.name);
      EXPECT_EQ(again.pool.text, first.pool.text) << file.name;
      EXPECT_EQ(again.pool.values, first.pool.values) << file.name;
      // A differing count must stop the test here, as the loop indexes again.methods by the size
      // of the first parse.
      ASSERT_EQ(again.methods.size(), first.methods.size()) << file.name;
      for (size_t m = 0; m < first.methods.size(); ++m) {
        EXPECT_EQ(again.methods[m].signature, first.methods[m].signature) << file.name;
        EXPECT_EQ(again.methods[m].slot, first.methods[m].slot) << file.name;
        EXPECT_EQ(again.methods[m].stack_map, first.methods[m].stack_map) << file.name;
      }
      ASSERT_EQ(again.fields.size(), first.fields.size()) << file.name;
      for (size_t f = 0; f < first.fields.size(); ++f) EXPECT_EQ(again.fields[f].type, first.fields[f].type) << file.name;
    }
  }
}

TEST_F(Corpus, MemberReferencesCarrySymbolIds) {
  const ParsedClass& c = Get("corpus.Square");
  const ConstantPool& pool = c.pool;
  bool saw_method = false;
  for (uint32_t i = 1; i < pool.count(); i++) {
    if (pool.tag(i) != kConstantMethodref) continue;
    // A Methodref word holds the class index in its high half and the NameAndType index in its low
    // half.
    uint32_t nat = pool.word(i) & 0xFFFF;
    ASSERT_EQ(pool.tag(nat), kConstantNameAndType);
    std::string name;
    // In a parsed NameAndType word the halves are no longer pool indexes: the high one is a method
    // name id, the low one a signature id.
    ASSERT_GT(loader_->method_names.GetBytes(pool.word(nat) >> 16, &name), 0);
    if (name == "<init>" && pool.ClassName(pool.word(i) >> 16) == "corpus.Polygon") {
      EXPECT_EQ(pool.word(nat) & 0xFFFF, 0xF0DAu);  // (I)V
      saw_method = true;
    }
  }
  EXPECT_TRUE(saw_method);
}

// decode(encode(d)) == d for every method descriptor and field descriptor of the corpus.
TEST_F(Corpus, EveryDescriptorRoundTrips) {
  size_t methods = 0, fields = 0;
  for (const auto& [name, c] : *parsed_) {
    for (uint32_t i = 1; i < c.pool.count(); i++) {
      if (c.pool.tag(i) != kConstantUtf8) continue;
      std::string d(c.pool.Utf8(i));
      // The pool text has slashes while decoding gives dots, so the text is converted before the
      // two are compared.
      for (char& ch : d) ch = ch == '/' ? '.' : ch;
      // Descriptors are recognised by their shape alone, so a corpus string constant that starts
      // with '(' would be encoded as one and could fail the test.
      if (!d.empty() && d[0] == '(') {
        uint16_t id;
        ASSERT_TRUE(loader_->codec.Encode(d, &id).ok()) << d;
        std::string back;
        ASSERT_TRUE(loader_->codec.Decode(id, &back));
        EXPECT_EQ(back, d);
        methods++;
      } else if (d.size() > 1 && (d[0] == '[' || (d[0] == 'L' && d.back() == ';'))) {
        int32_t type;
        ASSERT_TRUE(FieldTypeId(d, &loader_->classes, &type).ok());
        std::string back;
        ASSERT_TRUE(loader_->classes.ClassName(type, &back));
        // ClassName gives an array as its descriptor but a plain class as its bare name, so
        // "Lcorpus.Shape;" comes back as "corpus.Shape" and needs its L and ';' again.
        EXPECT_EQ(d[0] == '[' ? back : "L" + back + ";", d);
        fields++;
      }
    }
  }
  // These minimums catch a scan that matches too few descriptors to mean anything.
  EXPECT_GT(methods, 50u);
  EXPECT_GT(fields, 5u);
}

}  // namespace
}  // namespace mivo::loader
