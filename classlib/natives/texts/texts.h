// The localised texts: tables generated from classlib/texts (one per locale tag, en-US the
// complete set), the locale table of the user-interface languages, and the fetch by resource
// number (category x 1000 + id).
//
// The language is chosen once, at the first fetch or the first request for the texts in use:
// that also sets "microedition.locale", and both hold for the life of the process.
#pragma once

#include <cstdint>

namespace mivo::texts {

struct TextEntry {
  int32_t number;
  const char* utf8;
};

// The texts of one locale, sorted by number: what a language's resource module holds.
struct LanguageTexts {
  const char* tag;
  const TextEntry* entries;
  int32_t count;
};
extern const LanguageTexts kLanguageTexts[];
extern const int32_t kLanguageTextsCount;

// The text of the number in these texts, or null.
const char* Find(const LanguageTexts& texts, int32_t number);

// Tests only: forget the chosen language, as in a new process.
void ResetForTest();

}  // namespace mivo::texts

extern "C" {

// The locale index of a Windows language id (0, en-US, for every id the table does not list).
int32_t OPL_os_localeIndex(int32_t language_id);
// Remembers the index and sets "microedition.locale" to its tag; an index above 22 is ignored.
void OPL_os_setLocale(int32_t index);
// The locale tag of an index, null outside the table.
const char* OPL_os_localeTag(int32_t index);
// Chooses the language from the user-interface language and loads its texts, once.
void OPL_os_loadResourceModule();
// The texts in use (loading them on first use): the chosen language's, else English.
const mivo::texts::LanguageTexts* OPL_os_getResourceModule();
// The text of a category (2, 3, 4, 6 or 7) and id in the chosen language, falling back to
// English; "<unknown>" for another category or a number without a text.
const char* OPL_i18n_fetch(int32_t category, int32_t id);
// The text of a resource number as the native window code loads it (the soft keys' menu texts,
// whose numbers lie outside the categories): the chosen language's, else English; null when
// neither has one.
const char* OPL_os_loadString(int32_t number);

}  // extern "C"
