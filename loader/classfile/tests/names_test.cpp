/*
 * Runs one table of names and descriptors through CheckNameAndType and compares each answer with
 * the expected one. Rows made of ASCII alone go through CheckAsciiNameAndType as well, which keeps
 * the byte and UTF-16 forms of the checks in agreement. A new rule for names or descriptors needs
 * only a new row.
 */
#include "loader/classfile/names.h"

#include <gtest/gtest.h>

namespace mivo::loader {
namespace {

TEST(NameChecks, ModesAcceptAndRefuse) {
  std::u16string dims255 = std::u16string(255, '[') + u"I";
  // One dimension over kMaxArrayDimensions: the scan refuses at the 256th '[', before it reaches
  // the element type.
  std::u16string dims256 = std::u16string(256, '[') + u"I";
  struct Case {
    std::u16string name, descriptor;
    NameMode mode;
    bool ok;
  } cases[] = {
      {u"java.lang.Object", u"", NameMode::kClass, true},
      {u"java/lang/Object", u"", NameMode::kClass, true},
      {u"[Ljava.lang.String;", u"", NameMode::kClass, true},
      {u"[[I", u"", NameMode::kClass, true},
      {u"[V", u"", NameMode::kClass, false},
      {u"[Ljava.lang.String", u"", NameMode::kClass, false},
      {u"a;b", u"", NameMode::kClass, false},
      {u"caf\u00e9$1", u"", NameMode::kClass, true},  // units of 0xC0 and above pass
      {u"a\u00bfb", u"", NameMode::kClass, false},
      {u"", u"", NameMode::kClass, true},             // an empty name passes
      {u"count", u"I", NameMode::kField, true},
      {u"count", dims255, NameMode::kField, true},
      {u"count", dims256, NameMode::kField, false},
      {u"count", u"II", NameMode::kField, false},
      {u"count", u"V", NameMode::kField, false},
      {u"a.b", u"I", NameMode::kField, false},       // no dots in member names
      {u"ref", u"Ljava/lang/Object;", NameMode::kField, true},
      {u"ref", u"L;", NameMode::kField, true},
      {u"run", u"()V", NameMode::kMethod, true},
      {u"run", u"(IJ[Ljava.lang.String;)Ljava.lang.Object;", NameMode::kMethod, true},
      {u"run", u"(V)V", NameMode::kMethod, false},
      {u"run", u"()VV", NameMode::kMethod, false},
      {u"run", u"(I", NameMode::kMethod, false},
      {u"run", u"()", NameMode::kMethod, false},
      {u"<init>", u"(I)V", NameMode::kMethod, true},
      {u"<init>", u"()I", NameMode::kMethod, false},
      {u"<clinit>", u"()V", NameMode::kMethod, false},  // only <init> escapes the identifier rule
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckNameAndType(c.name, c.descriptor, c.mode), c.ok)
        << std::string(c.name.begin(), c.name.end()) << " " << std::string(c.descriptor.begin(), c.descriptor.end());
    // The parser checks ASCII texts as read: the same answers.
    auto ascii = [](const std::u16string& t) {
      for (char16_t u : t) {
        // A zero unit counts as not ASCII here, because the byte form is specified for 1 to 0x7F
        // only.
        if (u == 0 || u > 0x7F) return false;
      }
      return true;
    };
    if (ascii(c.name) && ascii(c.descriptor)) {
      // Narrowing each unit to a char loses nothing, since all are at most 0x7F.
      std::string name(c.name.begin(), c.name.end()), descriptor(c.descriptor.begin(), c.descriptor.end());
      EXPECT_EQ(CheckAsciiNameAndType(name, descriptor, c.mode), c.ok) << name << " " << descriptor;
    }
  }
}

}  // namespace
}  // namespace mivo::loader
