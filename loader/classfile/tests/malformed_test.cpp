// The table of derived class files: each row gives its exact outcome and never crashes.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "loader/classfile/tests/parse_fixture.h"

namespace mivo::loader {
namespace {

using testing::Loader;
using testing::ReadFile;

struct Row {
  std::string name, parse_as, outcome, message;
};

std::vector<Row> ReadTable() {
  std::vector<Row> rows;
  std::ifstream in(std::string(LOADER_MALFORMED_DIR) + "/table.tsv");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    Row r;
    std::getline(fields, r.name, '\t');
    std::getline(fields, r.parse_as, '\t');
    std::getline(fields, r.outcome, '\t');
    std::getline(fields, r.message, '\t');
    rows.push_back(r);
  }
  return rows;
}

Status ParseRow(const std::string& row, const std::string& parse_as, Loader* loader, ParsedClass* out) {
  return loader->Parse(ReadFile(std::string(LOADER_MALFORMED_DIR) + "/" + row + ".class"), parse_as, out);
}

TEST(MalformedClasses, EveryRowGivesItsOutcome) {
  std::vector<Row> rows = ReadTable();
  ASSERT_GT(rows.size(), 50u);
  for (const Row& r : rows) {
    Loader loader;  // fresh tables: no row depends on another
    ParsedClass parsed;
    Status s = ParseRow(r.name, r.parse_as, &loader, &parsed);
    if (r.outcome == "ok") {
      EXPECT_TRUE(s.ok()) << r.name << ": " << s.message();
      continue;
    }
    ErrorKind kind = r.outcome == "format" ? ErrorKind::kClassFormatError : ErrorKind::kNoClassDefFoundError;
    EXPECT_EQ(s.kind(), kind) << r.name << ": " << s.message();
    EXPECT_EQ(s.message(), r.message) << r.name;
  }
}

TEST(MalformedClasses, NonFinalStaticConstantGetsAClassInitialiser) {
  Loader loader;
  ParsedClass c;
  ASSERT_TRUE(ParseRow("nonfinal_static_constant", "corpus.Constants", &loader, &c).ok());
  const MethodInfo& clinit = c.methods.back();
  EXPECT_EQ(loader.MethodName(clinit.name), "<clinit>");
  EXPECT_EQ(clinit.flags, 0x10000008u);
  EXPECT_EQ(clinit.signature, 0xF00D);
  EXPECT_EQ(clinit.code, std::vector<uint8_t>{0xB1});
  EXPECT_EQ(clinit.slot, -1);
  int initialised = 0;
  for (const FieldInfo& f : c.fields) initialised += (f.flags & kFieldInitialisedValue) != 0;
  EXPECT_EQ(initialised, 1);
}

TEST(MalformedClasses, OddButValidRowsKeepTheirMeaning) {
  Loader loader;
  ParsedClass c;
  // A ConstantValue on an instance field is skipped.
  ASSERT_TRUE(ParseRow("instance_constant_skipped", "corpus.Constants", &loader, &c).ok());
  for (const FieldInfo& f : c.fields) {
    if (!(f.flags & kFieldStatic)) {
      EXPECT_EQ(f.flags & (kFieldConstant | kFieldInitialisedValue), 0u);
    }
  }
  // A "<clinit>" with another descriptor keeps its flags and is not the class initialiser.
  ASSERT_TRUE(ParseRow("clinit_other_descriptor", "corpus.Square", &loader, &c).ok());
  int clinits = 0;
  for (const MethodInfo& m : c.methods) {
    if (loader.MethodName(m.name) != "<clinit>") continue;
    clinits++;
    EXPECT_EQ(m.flags, kMethodPublic);
  }
  EXPECT_EQ(clinits, 1);
  // A lead byte 0xF0 reads as a three-byte form; the rest continues as text.
  ASSERT_TRUE(ParseRow("utf8_five_byte_form", "corpus.Square", &loader, &c).ok());
  EXPECT_EQ(c.pool.Utf8Units(c.pool.count() - 1), std::u16string(u"\u0000\u0001", 2));
}

}  // namespace
}  // namespace mivo::loader
