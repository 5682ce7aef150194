// Hebrew and Arabic on the high-level screens: a paragraph that runs from the right (its first
// strong letter Hebrew or Arabic) stands flush right, its wrapped lines too, and a TextBox's caret
// moves left as such letters are typed; Latin and neutral-only paragraphs stand flush left as
// before. Goldens of a Form, a TextBox after each of a few keys, a List with images and an Alert.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/color.h"
#include "graphics/form_family.h"
#include "graphics/form_items.h"
#include "graphics/palette.h"
#include "graphics/raster.h"
#include "graphics/tests/golden.h"
#include "graphics/tests/item_desc.h"
#include "graphics/text_rules.h"
#include "platform/window.h"

namespace mivo::graphics {
namespace {

constexpr int32_t kList = 1;
constexpr int32_t kTextBoxScreen = 2;
constexpr int32_t kAlert = 3;
constexpr int32_t kForm = 4;

using testing::Desc;

// A choice (or with kind kItemList, a List) of the elements, the first selected.
ItemDesc Choice(int32_t handle, int32_t kind, int32_t type, const std::u16string& label,
                const std::vector<std::u16string>& elements) {
  std::vector<int32_t> own = {type, 0, 0};
  for (size_t i = 0; i < elements.size(); ++i) own.push_back(i == 0 ? 1 : 0);
  std::vector<std::u16string> texts = {label};
  texts.insert(texts.end(), elements.begin(), elements.end());
  return Desc(handle, kind, own, texts);
}

// A small picture of one colour with a white square in its corner, so its side shows.
ImageRef Picture(int32_t w, int32_t h, uint32_t rgb) {
  testing::Canvas picture(w, h);
  GraphicsState g = picture.State(rgb);
  RenderContext c = RenderContext::For(g, &picture.image);
  FillRect(c, 0, 0, w, h);
  c.pixel = ToRgb565(0xFFFFFF);
  FillRect(c, 1, 1, 3, 3);
  return RetainImage(ImageView{&picture.image, nullptr});
}

void PaintInto(FormScreen& form, testing::Canvas& out) {
  GraphicsState g = out.State(0);
  RenderContext c = RenderContext::For(g, &out.image);
  form.Paint(c);
}

// A Form of Hebrew: a label and a wrapped paragraph with numbers and a Latin word flush right, a
// link's underline under its lines, a field's Hebrew text and its label, choice rows read from
// the right (mark, then text); a Latin paragraph flush left; a short text placed at the row's
// right by its LAYOUT_RIGHT.
TEST(Golden, HebrewFormStandsFlushRight) {
  FormScreen form(kForm, 1, nullptr);
  form.SetViewport(176, 340);
  int32_t at = 0;
  form.Put(Desc(1, kItemString, {0, -1},
                {u"שאלה 1", u"מהי עיר הבירה של ישראל? בחרו 1 מתוך 4, או כתבו Jerusalem בשדה."}),
           at++, true);
  form.Put(Desc(2, kItemString, {kAppearanceHyperlink, -1}, {u"", u"לחצו כאן לעזרה נוספת על המשחק"}), at++, true);
  form.Put(Desc(3, kItemString, {0, -1}, {u"", u"Latin text stays at the left as it always did."}), at++, true);
  form.Put(Desc(4, kItemString, {0, -1}, {u"", u"פריט קצר"}, kLayoutRight | kLayoutNewlineBefore), at++, true);
  form.Put(Desc(5, kItemTextField, {40, kConstraintAny}, {u"שם", u"דנה 7"}), at++, true);
  form.Put(Choice(6, kItemChoice, kChoiceExclusive, u"צבע", {u"אדום", u"ירוק Green", u"Blue כחול"}), at++, true);
  testing::Canvas out(176, 340);
  PaintInto(form, out);
  EXPECT_TRUE(testing::MatchesGolden("form_right_to_left", out.image));
}

// The TextBox painted, and the columns where its caret stands (painted again as UNEDITABLE, which
// shows the same text without a caret): -1 without one.
struct Painted {
  int32_t caret = -1;
  int32_t ink_left = -1, ink_right = -1;  // of the first line's text
};
Painted PaintTextBox(FormScreen& box, testing::Canvas* out) {
  const std::u16string text = box.widgets()[0].As<Widget::Editor>().text;
  FormScreen twin(kTextBoxScreen, 1, nullptr);
  twin.SetViewport(out->image.width, out->image.height);
  twin.Put(Desc(1, kItemTextBox, {100, kConstraintUneditable}, {u"", text}), 0, true);
  testing::Canvas plain(out->image.width, out->image.height);
  PaintInto(box, *out);
  PaintInto(twin, plain);
  Painted p;
  for (int32_t x = 0; x < out->image.width; ++x) {
    for (int32_t y = 0; y < out->image.height; ++y) {
      if (out->At(x, y) != plain.At(x, y)) p.caret = x;
      if (plain.At(x, y) == ToRgb565(kUiInk)) {
        if (p.ink_left < 0) p.ink_left = x;
        p.ink_right = x;
      }
    }
  }
  return p;
}

// Arabic typed into a TextBox: the text stands flush right (its right edge where the first letter
// put it) and the caret moves left with each letter; a number typed after it reads from the left
// with the caret at its end; Left and Right move the caret the way they point. The golden stacks
// the TextBox's first line after each key.
TEST(Golden, ArabicTypedIntoATextBox) {
  constexpr int32_t kWidth = 176, kStrip = 20;
  const std::vector<std::pair<const char*, std::u16string>> keys = {
      {"char", u"س"}, {"char", u"ل"}, {"char", u"ا"}, {"char", u"م"}, {"char", u" "}, {"char", u"1"},
      {"char", u"2"}, {"left", u""},  {"left", u""},  {"right", u""},
  };
  FormScreen box(kTextBoxScreen, 1, nullptr);
  box.SetViewport(kWidth, kStrip);
  box.Put(Desc(1, kItemTextBox, {100, kConstraintAny}, {u"", u""}), 0, true);
  testing::Canvas sheet(kWidth, kStrip * int32_t(keys.size()));
  std::vector<Painted> after;
  for (size_t k = 0; k < keys.size(); ++k) {
    const std::string key = keys[k].first;
    if (key == "char") box.OnChar(keys[k].second);
    if (key == "left") box.OnKey(platform::kVkLeft);
    if (key == "right") box.OnKey(platform::kVkRight);
    testing::Canvas out(kWidth, kStrip);
    after.push_back(PaintTextBox(box, &out));
    for (int32_t y = 0; y < kStrip; ++y) {
      for (int32_t x = 0; x < kWidth; ++x) PixelRow(sheet.image, int32_t(k) * kStrip + y)[x] = out.At(x, y);
    }
  }
  // The room's right edge: the screen less the scroll bar and the editor's padding.
  const int32_t room_right = kWidth - kScrollBarWidth - kBoxPadding;
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_GE(after[k].ink_right, room_right - 2) << "letter " << k;
    EXPECT_LT(after[k].ink_right, room_right) << "letter " << k;
    EXPECT_EQ(after[k].ink_right, after[0].ink_right) << "letter " << k;
    // After the last letter typed, at the word's left end (the alef joins the lam before it into
    // one narrower glyph: the word and its caret then move back a little).
    EXPECT_GE(after[k].caret, after[k].ink_left - 1) << "letter " << k;
    EXPECT_LE(after[k].caret, after[k].ink_left + 1) << "letter " << k;
  }
  EXPECT_LT(after[1].caret, after[0].caret);
  EXPECT_LT(after[3].caret, after[1].caret);
  EXPECT_LT(after[4].caret, after[3].caret);  // the space, left of the word
  // "1", then "12", left of the space and read from the left: the caret stays at the number's
  // end, its right, where it meets the space, and the number grows to the left.
  EXPECT_EQ(after[5].caret, after[4].caret);
  EXPECT_EQ(after[6].caret, after[5].caret);
  EXPECT_LT(after[5].ink_left, after[4].ink_left);
  EXPECT_LT(after[6].ink_left, after[5].ink_left);
  EXPECT_LT(after[7].caret, after[6].caret);  // Left: between 1 and 2
  EXPECT_LT(after[8].caret, after[7].caret);  // Left: before the 1
  EXPECT_EQ(after[9].caret, after[7].caret);  // Right: back between them
  EXPECT_TRUE(testing::MatchesGolden("textbox_arabic_typed", sheet.image));
}

// A List of Hebrew rows with images: each reads from the right (image, then text), a long row
// wraps flush right; a Latin row keeps its image at the left.
TEST(Golden, HebrewListRowsWithImages) {
  FormScreen list(kList, 1, nullptr);
  list.SetViewport(176, 130);
  ItemDesc d = Choice(1, kItemList, kChoiceImplicit, u"",
                      {u"חדשות", u"מזג אוויר להיום ולמחר בכל הארץ 2026", u"Settings הגדרות", u"ספורט"});
  d.images = {Picture(16, 16, 0xC02020), Picture(12, 12, 0x20A040), Picture(16, 16, 0x2060C0), nullptr};
  list.Put(d, 0, true);
  list.OnKey(platform::kVkDown);
  testing::Canvas out(176, 130);
  PaintInto(list, out);
  EXPECT_TRUE(testing::MatchesGolden("list_right_to_left", out.image));
}

// An Alert in Hebrew, as lcdui describes one: its image and its text each centred on a line; the
// text's wrapped lines stand flush right.
TEST(Golden, HebrewAlert) {
  FormScreen alert(kAlert, 1, nullptr);
  alert.SetViewport(176, 110);
  const int32_t line = kLayoutCenter | kLayoutNewlineBefore | kLayoutNewlineAfter;
  ItemDesc image = Desc(1, kItemImage, {0}, {u"", u""}, line);
  image.images.push_back(Picture(24, 24, 0xE0A000));
  alert.Put(image, 0, true);
  alert.Put(Desc(2, kItemString, {0, -1}, {u"", u"השמירה נכשלה: אין מספיק מקום בזיכרון. מחקו 3 קבצים ונסו שוב."}, line), 1,
            true);
  testing::Canvas out(176, 110);
  PaintInto(alert, out);
  EXPECT_TRUE(testing::MatchesGolden("alert_right_to_left", out.image));
}

}  // namespace
}  // namespace mivo::graphics
