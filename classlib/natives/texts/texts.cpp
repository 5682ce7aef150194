/*
 * Chooses the text table of one user-interface language and looks texts up in it by number. A
 * fetch reaches the table through OPL_os_getResourceModule, whose first call maps the platform's
 * language id to a locale index, publishes that locale's tag as a property and stores the table in
 * g_module. Later calls find g_module set and leave the choice alone. A number missing from the
 * chosen table is looked up again in the English one.
 */
#include "classlib/natives/texts/texts.h"

#include <atomic>
#include <cstring>

#include "host/properties.h"
#include "platform/ui_language.h"

namespace mivo::texts {
namespace {

constexpr const char* kUnknown = "<unknown>";

struct LocaleEntry {
  int32_t language_id;
  const char* tag;
};

// The user-interface languages; the index of an entry is its locale index. Three tags are
// written with an underscore, as the property has always carried them.
constexpr LocaleEntry kLocaleTable[] = {
    {0x0409, "en-US"}, {0x040C, "fr-FR"}, {0x0407, "de-DE"}, {0x0410, "it-IT"}, {0x0814, "nn-NO"},
    {0x0413, "nl-NL"}, {0x041D, "sv-SE"}, {0x0406, "da-DK"}, {0x0C0A, "es-ES"}, {0x0419, "ru-RU"},
    {0x0804, "zh-CN"}, {0x0404, "zh-TW"}, {0x0816, "pt-PT"}, {0x0412, "ko-KR"}, {0x0411, "ja-JP"},
    {0x0405, "cs-CZ"}, {0x0408, "el-GR"}, {0x0415, "pl-PL"}, {0x040B, "fi_FI"}, {0x040E, "hu_HU"},
    {0x0418, "ro-RO"}, {0x041B, "sk_SK"}, {0x041F, "tr-TR"},
};
constexpr int32_t kLocaleCount = sizeof(kLocaleTable) / sizeof(kLocaleTable[0]);
// Valid indexes run from 0 to 22. The aliases below name rows by number, so moving a row means
// renumbering them; this check notices only a changed count.
static_assert(kLocaleCount == 23);

// Further language ids and the index they are taken as.
constexpr struct {
  int32_t language_id;
  int32_t index;
} kLocaleAliases[] = {
    {0x080C, 1}, {0x0C0C, 1}, {0x100C, 1}, {0x140C, 1}, {0x180C, 1},
    {0x0807, 2}, {0x0C07, 2}, {0x1007, 2}, {0x1407, 2},
    {0x0810, 3}, {0x0414, 4}, {0x0813, 5}, {0x081D, 6},
    {0x040A, 8}, {0x080A, 8}, {0x100A, 8}, {0x140A, 8}, {0x180A, 8}, {0x1C0A, 8}, {0x200A, 8},
    {0x240A, 8}, {0x280A, 8}, {0x2C0A, 8}, {0x300A, 8}, {0x340A, 8}, {0x380A, 8}, {0x3C0A, 8},
    {0x400A, 8}, {0x440A, 8}, {0x480A, 8}, {0x4C0A, 8}, {0x500A, 8},
    {0x0C04, 10}, {0x1004, 10}, {0x1404, 10}, {0x0416, 12},
};

// Null until the language is chosen; a non-null value is what makes later loads return at once.
std::atomic<const LanguageTexts*> g_module{nullptr};
int32_t g_locale_index = 0;

// Tags are compared exactly, so a table for index 18 must be tagged fi_FI, underscore included, to
// be found.
const LanguageTexts* TextsOf(const char* tag) {
  for (int32_t i = 0; i < kLanguageTextsCount; i++) {
    if (std::strcmp(kLanguageTexts[i].tag, tag) == 0) return &kLanguageTexts[i];
  }
  return nullptr;
}

// Relies on an en-US row in kLanguageTexts, since the result is dereferenced without a test.
const LanguageTexts& English() { return *TextsOf("en-US"); }

}  // namespace

// Binary search, so the entries must ascend by number. An empty table starts with high at -1 and
// gives null. Among 4001, 4049 and 4051, a search for 4051 probes index 1 first, then moves low to
// 2 and finds it.
const char* Find(const LanguageTexts& texts, int32_t number) {
  int32_t low = 0;
  int32_t high = texts.count - 1;
  while (low <= high) {
    int32_t mid = (low + high) / 2;
    if (texts.entries[mid].number == number) return texts.entries[mid].utf8;
    if (texts.entries[mid].number < number) {
      low = mid + 1;
    } else {
      high = mid - 1;
    }
  }
  return nullptr;
}

void ResetForTest() {
  g_module.store(nullptr);
  g_locale_index = 0;
}

}  // namespace mivo::texts

extern "C" {

int32_t OPL_os_localeIndex(int32_t language_id) {
  using namespace mivo::texts;
  for (int32_t i = 0; i < kLocaleCount; i++) {
    if (kLocaleTable[i].language_id == language_id) return i;
  }
  // Reached only when no row matches: 0x0804 is row 10 itself, while 0x0C04 gets 10 from its
  // alias.
  for (const auto& alias : kLocaleAliases) {
    if (alias.language_id == language_id) return alias.index;
  }
  return 0;
}

const char* OPL_os_localeTag(int32_t index) {
  return index >= 0 && index < mivo::texts::kLocaleCount ? mivo::texts::kLocaleTable[index].tag : nullptr;
}

void OPL_os_setLocale(int32_t index) {
  if (index < 0 || index >= mivo::texts::kLocaleCount) return;
  mivo::texts::g_locale_index = index;
  OPL_os_setProperty("microedition.locale", mivo::texts::kLocaleTable[index].tag);
}

void OPL_os_loadResourceModule() {
  using namespace mivo::texts;
  if (g_module.load() != nullptr) return;
  // The mask keeps the low 16 bits, the width of the ids in both tables.
  int32_t index = OPL_os_localeIndex(mivo::platform::UserDefaultUiLanguage() & 0xFFFF);
  OPL_os_setLocale(index);
  // The chosen language's texts, else the English ones.
  const LanguageTexts* texts = TextsOf(kLocaleTable[g_locale_index].tag);
  g_module.store(texts != nullptr ? texts : &English());
}

const mivo::texts::LanguageTexts* OPL_os_getResourceModule() {
  OPL_os_loadResourceModule();
  return mivo::texts::g_module.load();
}

const char* OPL_i18n_fetch(int32_t category, int32_t id) {
  using namespace mivo::texts;
  // Tested before the texts are requested, so a refused category does not trigger the choice of
  // language.
  if (category != 2 && category != 3 && category != 4 && category != 6 && category != 7) return kUnknown;
  // Category 4 with id 49 gives 4049. The id has no range check of its own.
  int32_t number = category * 1000 + id;
  const char* text = Find(*OPL_os_getResourceModule(), number);
  if (text == nullptr) text = Find(English(), number);  // not translated yet
  return text != nullptr ? text : kUnknown;
}

const char* OPL_os_loadString(int32_t number) {
  using namespace mivo::texts;
  const char* text = Find(*OPL_os_getResourceModule(), number);
  return text != nullptr ? text : Find(English(), number);
}

}  // extern "C"
