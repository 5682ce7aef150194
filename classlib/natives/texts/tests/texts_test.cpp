/*
 * Checks how a language id becomes a locale tag and which text a fetch then returns, with the
 * language supplied through the MIVO_UI_LANGUAGE environment variable. The chosen language stays
 * in process-wide state, so the fixture clears the properties, the choice and the variable before
 * each test. A test therefore has to set the variable before its first fetch of an accepted
 * category. The last test checks the text tables themselves, which the lookup relies on.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "classlib/natives/texts/texts.h"
#include "host/properties.h"

namespace {

class TextsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mivo::host::ResetPropertiesForTest();
    mivo::texts::ResetForTest();
    unsetenv("MIVO_UI_LANGUAGE");
  }
  void TearDown() override { unsetenv("MIVO_UI_LANGUAGE"); }
};

std::string Tag(int32_t language_id) { return OPL_os_localeTag(OPL_os_localeIndex(language_id)); }

TEST_F(TextsTest, LanguageIdsMapToTheLocaleTable) {
  struct Case {
    int32_t language_id;
    const char* tag;
  } cases[] = {
      {0x0409, "en-US"}, {0x0809, "en-US"}, {0x0C04, "zh-CN"}, {0x0804, "zh-CN"}, {0x0404, "zh-TW"},
      {0x0416, "pt-PT"}, {0x0816, "pt-PT"}, {0x140C, "fr-FR"}, {0x500A, "es-ES"}, {0x0414, "nn-NO"},
      {0x040B, "fi_FI"}, {0x040E, "hu_HU"}, {0x041B, "sk_SK"}, {0x041F, "tr-TR"}, {0x0000, "en-US"},
      {0x7FFF, "en-US"},
  };
  for (const Case& c : cases) EXPECT_EQ(Tag(c.language_id), c.tag) << std::hex << c.language_id;
  // The table has 23 rows, so 22 is the last index with a tag and 23 the first without one.
  EXPECT_EQ(OPL_os_localeTag(23), nullptr);
}

TEST_F(TextsTest, TheFirstFetchSetsTheLocaleOnce) {
  setenv("MIVO_UI_LANGUAGE", "0x080C", 1);
  EXPECT_EQ(mivo::host::GetProperty("microedition.locale"), nullptr);
  EXPECT_STREQ(OPL_i18n_fetch(4, 49), "Erreur");
  EXPECT_STREQ(mivo::host::GetProperty("microedition.locale"), "fr-FR");
  // Not translated: the English text.
  EXPECT_STREQ(OPL_i18n_fetch(4, 51), "Size:");
  // The choice holds for the life of the process.
  setenv("MIVO_UI_LANGUAGE", "0x0409", 1);
  EXPECT_STREQ(OPL_i18n_fetch(4, 49), "Erreur");
}

TEST_F(TextsTest, LanguagesWithoutTextsUseEnglish) {
  // This id is an alias of index 10. The property keeps the zh-CN tag even though the texts come
  // from the English table.
  setenv("MIVO_UI_LANGUAGE", "0C04", 1);
  EXPECT_STREQ(OPL_i18n_fetch(4, 49), "Error");
  EXPECT_STREQ(mivo::host::GetProperty("microedition.locale"), "zh-CN");
}

TEST_F(TextsTest, BadCategoriesAndMissingNumbersAreUnknown) {
  setenv("MIVO_UI_LANGUAGE", "not a number", 1);
  // Category 5 is refused before the texts are loaded, so the property is still unset on the next
  // line.
  EXPECT_STREQ(OPL_i18n_fetch(5, 9), "<unknown>");
  EXPECT_EQ(mivo::host::GetProperty("microedition.locale"), nullptr);  // nothing was loaded
  EXPECT_STREQ(OPL_i18n_fetch(8, 9), "<unknown>");
  // This is the first accepted category, so the call chooses the language on its way to finding no
  // text 4999.
  EXPECT_STREQ(OPL_i18n_fetch(4, 999), "<unknown>");
  EXPECT_STREQ(mivo::host::GetProperty("microedition.locale"), "en-US");
  EXPECT_STREQ(OPL_i18n_fetch(2, 5), "Options");
  EXPECT_STREQ(OPL_i18n_fetch(40, 2), "<unknown>");
  // 4 x 1000 + 36002 gives 40002, the same number the line before was refused as category 40 with
  // id 2.
  EXPECT_STREQ(OPL_i18n_fetch(4, 36002), "Menu");  // an id past 999 reaches the next numbers
}

TEST_F(TextsTest, EveryTextIsSortedAndEnglishIsComplete) {
  const mivo::texts::LanguageTexts* english = nullptr;
  for (int32_t i = 0; i < mivo::texts::kLanguageTextsCount; i++) {
    if (std::string(mivo::texts::kLanguageTexts[i].tag) == "en-US") english = &mivo::texts::kLanguageTexts[i];
  }
  ASSERT_NE(english, nullptr);
  for (int32_t i = 0; i < mivo::texts::kLanguageTextsCount; i++) {
    const auto& texts = mivo::texts::kLanguageTexts[i];
    for (int32_t k = 0; k < texts.count; k++) {
      if (k > 0) {
        // Find halves the table by number, so the numbers must rise strictly; a duplicate fails
        // here too.
        EXPECT_LT(texts.entries[k - 1].number, texts.entries[k].number);
      }
      EXPECT_NE(mivo::texts::Find(*english, texts.entries[k].number), nullptr) << texts.tag;
    }
  }
}

}  // namespace
