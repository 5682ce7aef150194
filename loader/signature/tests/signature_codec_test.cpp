/*
 * Checks the signature codec against a real symbol table and class index table: descriptors are
 * encoded to ids, the packed bytes or decoded elements are compared with values worked out by
 * hand, and ids are turned back into text. Each test builds its own fixture, so ids and run-time
 * class indices start afresh. Tests that need a class index ask the fixture's own class table, the
 * one the codec resolves through.
 */
#include "loader/signature/signature_codec.h"

#include <gtest/gtest.h>

#include "loader/signature/class_index_table.h"
#include "loader/signature/type_code.h"

namespace mivo::loader {
namespace {

// The two tables are declared before the codec because it keeps pointers to them: they are built
// first and destroyed last. Init has to run before any encoding, since until then the well-known
// class indices are all 0.
struct Codec {
  SymbolTable signatures{kSignatureShape, {}};
  ClassIndexTable classes;
  SignatureCodec codec{&signatures, &classes};
  explicit Codec(std::vector<std::string> image = BasicImageClassNames()) : classes(image) {
    EXPECT_TRUE(codec.Init().ok());
  }
  uint16_t Encode(const std::string& d) {
    uint16_t id = 0;
    Status s = codec.Encode(d, &id);
    EXPECT_TRUE(s.ok()) << d;
    return id;
  }
  std::vector<uint8_t> PackedBytes(uint16_t id) {
    std::string bytes;
    EXPECT_GE(signatures.GetBytes(id, &bytes), 0);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
  }
  std::vector<int32_t> Elements(uint16_t id) {
    std::vector<int32_t> out;
    EXPECT_TRUE(codec.Begin(id));
    // The bound of 64 elements ends the loop even if a wrong decode never reaches void or end.
    for (int32_t e = 0; out.size() < 64;) {
      e = codec.Next();
      out.push_back(e);
      if (e == kSignatureElementVoid || e == kSignatureElementEnd) break;
    }
    return out;
  }
  std::string Decode(uint16_t id) {
    std::string text;
    EXPECT_TRUE(codec.Decode(id, &text));
    return text;
  }
};

TEST(TypeCode, DescriptorCharsAndNormalize) {
  EXPECT_EQ(TypeCodeOfDescriptorChar('Z'), 4);
  EXPECT_EQ(TypeCodeOfDescriptorChar('J'), 11);
  EXPECT_EQ(TypeCodeOfDescriptorChar('['), 2);
  EXPECT_EQ(TypeCodeOfDescriptorChar('L'), 2);
  EXPECT_EQ(TypeCodeOfDescriptorChar('V'), 0);
  EXPECT_EQ(NormalizeTypeId(7), 7);
  EXPECT_EQ(NormalizeTypeId(16), 2);
  EXPECT_EQ(NormalizeTypeId(-5), 2);
  // The low two bits of the code are the log2 of the size: 11 & 3 = 3 gives 8 bytes, 4 & 3 = 0
  // gives 1.
  EXPECT_EQ(PrimitiveSize(kTypeLong), 8u);
  EXPECT_EQ(PrimitiveSize(kTypeBoolean), 1u);
}

TEST(SignatureCodec, ShortSignaturesAreHeldInline) {
  Codec c;
  struct Case {
    const char* descriptor;
    uint16_t id;
  } cases[] = {
      {"()V", 0xF00D}, {"()I", 0xF0EA}, {"(I)C", 0xFE5A}, {"(II)I", 0xFAAA},
      {"(Ljava.lang.Object;)Z", 0xFE40}, {"(II)V", 0xFDAA}, {"(Ljava.lang.String;[I)V", 0xFD21},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(c.Encode(k.descriptor), k.id) << k.descriptor;
    EXPECT_EQ(c.Decode(k.id), k.descriptor);
  }
}

TEST(SignatureCodec, LongerSignaturesGoToTheTable) {
  Codec c;
  uint16_t id = c.Encode("(III)I");
  EXPECT_FALSE(IsInlineSignature(id));
  // Five codes, 10 four times and then 14, so the high half of the last byte stays zero.
  EXPECT_EQ(c.PackedBytes(id), (std::vector<uint8_t>{0xAA, 0xAA, 0x0E}));
  EXPECT_EQ(c.Encode("(III)I"), id);
  EXPECT_NE(c.Encode("(IIII)V"), id);
  EXPECT_EQ(c.Decode(id), "(III)I");
}

TEST(SignatureCodec, ClassIndicesTakeEscapes) {
  std::vector<std::string> image = BasicImageClassNames();
  while (image.size() < 285) image.push_back("p.C" + std::to_string(image.size()));
  image.push_back("p.Three");  // position 285: index 301
  image[284] = "p.Hundred";    // index 300
  Codec c(image);
  // An image class: 15 then a 12-bit index (300 = 1, 2, 12).
  uint16_t image_id = c.Encode("(Lp.Hundred;)V");
  EXPECT_EQ(c.PackedBytes(image_id), (std::vector<uint8_t>{0x1F, 0xC2, 0x0D}));
  // A class made at run time with index -5: 15, 15 then 16 bits.
  int32_t index = 0;
  for (int i = 1; i <= 5; i++) ASSERT_TRUE(c.classes.FindClass("q.D" + std::to_string(i), &index).ok());
  ASSERT_EQ(index, -5);
  uint16_t runtime_id = c.Encode("(Lq.D5;)V");
  // -5 is 0xFFFB in 16 bits, so the codes are 15, 15, 15, 15, 15, 11 and then 13 for void.
  EXPECT_EQ(c.PackedBytes(runtime_id), (std::vector<uint8_t>{0xFF, 0xFF, 0xBF, 0x0D}));
  EXPECT_EQ(c.Elements(runtime_id), (std::vector<int32_t>{-5, 0}));
  // Escapes continue from either half of a byte.
  uint16_t mixed = c.Encode("(ILq.D5;Lp.Hundred;J)Lp.Three;");
  // 301 is 0x12D: its last digit equals the void code 13, yet must be read as part of the index
  // and not end the signature.
  EXPECT_EQ(c.Elements(mixed), (std::vector<int32_t>{10, -5, 300, 11, 301, 14}));
  EXPECT_EQ(c.Decode(mixed), "(ILq.D5;Lp.Hundred;J)Lp.Three;");
  // [[I is not one of the short codes.
  uint16_t matrix = c.Encode("([[I)V");
  ASSERT_TRUE(c.classes.FindClass("[[I", &index).ok());
  EXPECT_EQ(c.Elements(matrix), (std::vector<int32_t>{index, 0}));
  EXPECT_EQ(c.Decode(matrix), "([[I)V");
}

TEST(SignatureCodec, ElementsOfWellKnownCodes) {
  Codec c;
  int32_t object, string, ints, bytes, chars;
  ASSERT_TRUE(c.classes.FindClass("java.lang.Object", &object).ok());
  ASSERT_TRUE(c.classes.FindClass("java.lang.String", &string).ok());
  ASSERT_TRUE(c.classes.FindClass("[I", &ints).ok());
  ASSERT_TRUE(c.classes.FindClass("[B", &bytes).ok());
  ASSERT_TRUE(c.classes.FindClass("[C", &chars).ok());
  uint16_t id = c.Encode("(Ljava.lang.Object;Ljava.lang.String;[I[B[CZD)J");
  // Reference codes come back as class indices, not as the packed codes; char[] is code 12, apart
  // from the other arrays.
  EXPECT_EQ(c.Elements(id), (std::vector<int32_t>{object, string, ints, bytes, chars, 4, 7, 11, 14}));
  EXPECT_EQ(c.Elements(c.Encode("(I)V")), (std::vector<int32_t>{10, 0}));
}

TEST(SignatureCodec, MissingAndUnresolvableClassesDecodeToMarkers) {
  Codec c;
  uint16_t gone = c.Encode("(Lq.Gone;Lq.Other;)V");
  int32_t index;
  ASSERT_TRUE(c.classes.FindClass("q.Gone", &index).ok());
  // Forgotten only after encoding: the id still holds the index, and the name is looked up when
  // decoding.
  c.classes.Forget(index);
  EXPECT_EQ(c.Decode(gone), "(Lcom.mivo.UNKNOWN_CLASS;Lq.Other;)V");
  c.classes.Refuse("q.Bad");
  // A refused class does not fail Encode; the bad-class index takes the long escape and comes back
  // sign-extended.
  uint16_t bad = c.Encode("(Lq.Bad;)V");
  EXPECT_EQ(c.Elements(bad), (std::vector<int32_t>{kBadClassIndex, 0}));
  EXPECT_EQ(c.Decode(bad), "(Lcom.mivo.BAD_CLASS;)V");
}

TEST(SignatureCodec, MalformedDescriptorsAreRefused) {
  Codec c;
  const char* bad[] = {"", "V", "(", "()", "(V)V", "()VV", "(I", "(Ljava.lang.Object)V",
                       "([)V", "([V)V", "(X)V", "()[", "(I)Ljava.lang.Object"};
  for (const char* d : bad) {
    uint16_t id;
    EXPECT_EQ(c.codec.Encode(d, &id).kind(), ErrorKind::kClassFormatError) << d;
  }
  // The packed buffer bounds one signature's length.
  uint16_t id;
  EXPECT_TRUE(c.codec.Encode("(" + std::string(1000, 'I') + ")V", &id).ok());
  // 1542 parameters fill all 771 bytes, so the code for V is the one that no longer fits.
  EXPECT_FALSE(c.codec.Encode("(" + std::string(2 * kSignatureBufferBytes, 'I') + ")V", &id).ok());
}

TEST(SignatureCodec, TableIdWithoutANameCannotBeDecoded) {
  Codec c;
  std::string text;
  // Neither id has 0xF on top, so both are looked up in the table, where this test has interned
  // nothing.
  EXPECT_FALSE(c.codec.Decode(0x8000 | 3 << 8 | 9, &text));
  EXPECT_FALSE(c.codec.Begin(0x0123));
}

}  // namespace
}  // namespace mivo::loader
