// The widgets of the high-level screens alone, without a window: layout rectangles for alignment
// and line-break sequences, EXPAND by its MIDP bit, row heights (VSHRINK, VEXPAND), arrow-key
// navigation (no wrap-around, a partly hidden item scrolls by a third), choices and lists, the
// editors' text rules, gauges, dates, the soft keys for 1, 2 and 3+ commands with the menu, and
// goldens of Forms.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/color.h"
#include "graphics/combining_marks.h"
#include "graphics/date_picker.h"
#include "graphics/form_family.h"
#include "graphics/form_items.h"
#include "graphics/palette.h"
#include "graphics/raster.h"
#include "graphics/soft_keys.h"
#include "graphics/tests/golden.h"
#include "graphics/tests/item_desc.h"
#include "graphics/text_rules.h"
#include "platform/window.h"

namespace mivo::graphics {
namespace {

// What the widgets reported, one line each.
class Recorder : public FormEvents {
 public:
  // The log keeps each unit's low byte.
  static std::string Narrow(const std::u16string& t) { return std::string(t.begin(), t.end()); }
  std::vector<std::string> log;
  void Focus(int32_t owner, int32_t item) override { Add("focus " + std::to_string(item)); }
  void ItemCommand(int32_t item, int32_t id) override {
    Add("item-command " + std::to_string(item) + " " + std::to_string(id));
  }
  void TextBoxText(int32_t screen, const std::u16string& t) override { Add("textbox " + Narrow(t)); }
  void ListSelect(int32_t list, int32_t index, bool selected) override {
    Add("list-select " + std::to_string(index) + " " + std::to_string(selected));
  }
  void ListFocus(int32_t list, int32_t index) override { Add("list-focus " + std::to_string(index)); }
  void TextFieldText(int32_t item, const std::u16string& t) override {
    Add("text " + std::to_string(item) + " " + Narrow(t));
  }
  void DateChanged(int32_t item, int64_t millis) override { Add("date " + std::to_string(millis)); }
  void GaugeValue(int32_t item, int32_t value) override { Add("gauge " + std::to_string(value)); }
  void ChoiceSelect(int32_t item, int32_t index, bool selected) override {
    Add("choice " + std::to_string(item) + " " + std::to_string(index) + " " + std::to_string(selected));
  }
  void CustomKey(int32_t item, int32_t code, int32_t action) override {
    Add("custom-key " + std::to_string(code) + " " + std::to_string(action));
  }
  void CustomPointer(int32_t item, int32_t x, int32_t y, int32_t action) override {
    Add("custom-pointer " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(action));
  }
  void CustomTraverse(int32_t item, const int32_t v[7]) override {
    std::string t = "traverse " + std::to_string(item);
    for (int i = 0; i < 7; ++i) t += " " + std::to_string(v[i]);
    Add(t);
  }
  void CustomTraverseOut(int32_t item) override { Add("traverse-out " + std::to_string(item)); }
  // Kept apart from the log: every layout may report them.
  void CustomInView(int32_t item, bool in) override {
    views += (views.empty() ? "" : "; ") + std::string(in ? "in " : "out ") + std::to_string(item);
  }
  std::string views;
  std::string Take() {
    std::string all;
    for (const std::string& s : log) all += (all.empty() ? "" : "; ") + s;
    log.clear();
    return all;
  }

 private:
  void Add(const std::string& s) { log.push_back(s); }
};

constexpr int32_t kForm = 4;
constexpr int32_t kList = 1;

using testing::Desc;

ItemDesc Spacer(int32_t handle, int32_t w, int32_t h, int32_t layout = 0) {
  return Desc(handle, kItemSpacer, {w, h}, {u""}, layout);
}

ItemDesc Str(int32_t handle, const std::u16string& text, int32_t layout = 0) {
  return Desc(handle, kItemString, {0, -1}, {u"", text}, layout);
}

// A HYPERLINK text: it takes the focus (a PLAIN one without commands does not).
ItemDesc Link(int32_t handle, const std::u16string& text, int32_t layout = 0) {
  return Desc(handle, kItemString, {kAppearanceHyperlink, -1}, {u"", text}, layout);
}

ItemDesc Field(int32_t handle, int32_t max, int32_t constraints, const std::u16string& text = u"") {
  return Desc(handle, kItemTextField, {max, constraints}, {u"Field", text});
}

ItemDesc Choice(int32_t handle, int32_t type, std::vector<std::u16string> elements, int32_t selected) {
  std::vector<int32_t> own = {type, 0, selected};
  for (size_t i = 0; i < elements.size(); ++i) own.push_back(int32_t(i) == selected ? 1 : 0);
  elements.insert(elements.begin(), u"Choice");
  return Desc(handle, kItemChoice, own, elements);
}

struct Screen {
  Recorder events;
  FormScreen form;
  explicit Screen(int32_t kind = kForm, int32_t w = 240, int32_t h = 268) : form(kind, 1, &events) {
    form.SetViewport(w, h);
  }
  const Box& Bounds(size_t i) const { return form.widgets()[i].bounds; }
};

std::string BoxText(const Box& b) {
  return std::to_string(b.x) + "," + std::to_string(b.y) + " " + std::to_string(b.w) + "x" + std::to_string(b.h);
}

TEST(FormLayoutTest, AlignmentSequencesAndLineBreaks) {
  const int32_t width = FormLayoutWidth(240);  // 230: items start at the margin, 3
  struct Case {
    const char* name;
    std::vector<int32_t> layouts;  // three 40x10 spacers
    std::vector<std::string> boxes;
  } cases[] = {
      {"left row", {1, 1, 1}, {"3,2 40x10", "45,2 40x10", "87,2 40x10"}},
      // A row takes the alignment of its first item: spare 230 - 124 = 106.
      {"right row", {2, 2, 2}, {"109,2 40x10", "151,2 40x10", "193,2 40x10"}},
      {"centred row", {3, 3, 3}, {"56,2 40x10", "98,2 40x10", "140,2 40x10"}},
      {"newline before", {1, 1 | kLayoutNewlineBefore, 1}, {"3,2 40x10", "3,14 40x10", "45,14 40x10"}},
      {"newline after", {1 | kLayoutNewlineAfter, 1, 1}, {"3,2 40x10", "3,14 40x10", "45,14 40x10"}},
      {"centred second row", {1 | kLayoutNewlineAfter, 3, 3}, {"3,2 40x10", "77,14 40x10", "119,14 40x10"}},
  };
  for (const Case& c : cases) {
    Screen s;
    for (int32_t i = 0; i < 3; ++i) s.form.Put(Spacer(10 + i, 40, 10, c.layouts[size_t(i)]), i, true);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(BoxText(s.Bounds(i)), c.boxes[i]) << c.name << " item " << i;
  }
  EXPECT_EQ(width, 230);
}

// Rows as MIDlets build them: one line per append, and alignment changes. A StringItem's line end
// ends its row (at its end, or inside: the text takes lines of its own) and adds no empty line; a
// first line end starts a row, and is an empty line only where the row starts anyway; a change
// of horizontal alignment starts a row; RIGHT and CENTER rows stand flush right and centred, and
// an item without alignment keeps the current one. Each item as "row:x" (rows counted from 0 by
// their tops), texts with their lines (" xN"); the spacers are 40x10.
TEST(FormLayoutTest, LineEndsAndAlignmentChangesStartRows) {
  struct Entry {
    std::u16string text;  // empty: a spacer
    int32_t layout;
  };
  struct Case {
    const char* name;
    std::vector<Entry> items;
    std::vector<std::string> want;
  } cases[] = {
      {"line ends", {{u"a\n", 0}, {u"b\n", 0}}, {"0:3 x1", "1:3 x1"}},
      {"a details screen", {{u"Name: John\n", 0}, {u"Age: 30\n", 0}, {u"City: Paris\n", 0}},
       {"0:3 x1", "1:3 x1", "2:3 x1"}},
      {"a first line end", {{u"a", 0}, {u"\nb", 0}}, {"0:3 x1", "1:3 x1"}},
      {"a line end alone is an empty line", {{u"a\n", 0}, {u"\n", 0}, {u"b", 0}}, {"0:3 x1", "1:3 x1", "2:3 x1"}},
      {"a line end alone mid-row", {{u"a", 0}, {u"\n", 0}, {u"b", 0}}, {"0:3 x1", "0:? x0", "1:3 x1"}},
      {"a line end inside", {{u"a\nb", 0}, {u"c", 0}}, {"0:3 x2", "1:3 x1"}},
      {"two line ends", {{u"a\n\n", 0}, {u"b", 0}}, {"0:3 x2", "1:3 x1"}},
      {"LEFT then RIGHT", {{u"", 1}, {u"", 2}}, {"0:3", "1:193"}},
      {"LEFT then CENTER", {{u"", 1}, {u"", 3}}, {"0:3", "1:98"}},
      {"RIGHT then default", {{u"", 2}, {u"", 0}}, {"0:151", "0:193"}},
      {"CENTER, default, LEFT", {{u"", 3}, {u"", 0}, {u"", 1}}, {"0:77", "0:119", "1:3"}},
      {"a text's line end, then RIGHT", {{u"a\n", 0}, {u"", 2}}, {"0:3 x1", "1:193"}},
  };
  int32_t line_h;
  {
    Screen one;
    one.form.Put(Str(10, u"a"), 0, true);
    line_h = one.Bounds(0).h;
  }
  for (const Case& c : cases) {
    Screen s;
    int32_t at = 0;
    for (const Entry& e : c.items) {
      s.form.Put(e.text.empty() ? Spacer(10 + at, 40, 10, e.layout) : Str(10 + at, e.text, e.layout), at, true);
      ++at;
    }
    std::vector<int32_t> tops;
    for (const Widget& w : s.form.widgets()) tops.push_back(w.bounds.y);
    std::sort(tops.begin(), tops.end());
    tops.erase(std::unique(tops.begin(), tops.end()), tops.end());
    std::vector<std::string> got;
    for (size_t i = 0; i < c.items.size(); ++i) {
      const Box& b = s.Bounds(i);
      size_t row = size_t(std::find(tops.begin(), tops.end(), b.y) - tops.begin());
      bool any_x = c.want[i].compare(0, std::to_string(row).size() + 2, std::to_string(row) + ":?") == 0;
      std::string t = std::to_string(row) + ":" + (any_x ? "?" : std::to_string(b.x));
      if (!c.items[i].text.empty()) t += " x" + std::to_string(b.h / line_h);
      got.push_back(t);
    }
    EXPECT_EQ(got, c.want) << c.name;
  }
}

// Forty lines appended one at a time make forty rows, one under the other.
TEST(FormLayoutTest, FortyAppendedLinesMakeFortyRows) {
  Screen s;
  for (int32_t i = 0; i < 40; ++i) s.form.Put(Str(10 + i, u"Line " + std::u16string(1, char16_t(u'A' + i % 26)) + u"\n"), i, true);
  for (size_t i = 1; i < 40; ++i) {
    ASSERT_EQ(s.Bounds(i).x, 3) << i;
    ASSERT_EQ(s.Bounds(i).y, s.Bounds(i - 1).bottom() + kItemGap) << i;
  }
}

TEST(FormLayoutTest, ExpandIsTheMidpBit0x800AndVShrinkDoesNotExpand) {
  Screen s;
  s.form.Put(Spacer(10, 40, 10, 1), 0, true);
  s.form.Put(Spacer(11, 40, 10, 1 | kLayoutExpand), 1, true);  // 0x800: takes the rest of the row
  s.form.Put(Spacer(12, 40, 10, 1 | kLayoutNewlineBefore), 2, true);
  s.form.Put(Spacer(13, 40, 10, 1 | kLayoutVShrink), 3, true);  // 0x1000: no horizontal effect
  EXPECT_EQ(BoxText(s.Bounds(1)), "45,2 188x10");
  EXPECT_EQ(BoxText(s.Bounds(3)), "45,14 40x10");
}

TEST(FormLayoutTest, VerticalAlignmentInsideARow) {
  Screen s;
  s.form.Put(Spacer(10, 40, 30, 1), 0, true);
  s.form.Put(Spacer(11, 40, 10, 1 | kLayoutBottom), 1, true);
  s.form.Put(Spacer(12, 40, 10, 1 | kLayoutVCenter), 2, true);
  EXPECT_EQ(s.Bounds(1).y, 2 + 20);
  EXPECT_EQ(s.Bounds(2).y, 2 + 10);
}

// Row heights by the MIDP rule: the tallest item sets the row, a VSHRINK item counted at its
// minimum (its measured height; a locked preferred height may ask more); a VSHRINK item then takes
// the less of its preferred height and the row's, a VEXPAND one grows to the row. Spacers are
// 40 wide; "m/p" is a spacer of minimum height m locked at preferred height p. Each case gives
// the heights of its items and the top of the next row.
TEST(FormLayoutTest, RowHeightsFollowVShrinkAndVExpand) {
  struct Item {
    int32_t min, pref, layout;
  };
  struct Case {
    const char* name;
    std::vector<Item> items;
    std::vector<int32_t> heights;
    int32_t next_row;
  } cases[] = {
      {"no directive keeps the height", {{30, -1, 1}, {10, -1, 1}}, {30, 10}, 34},
      {"VEXPAND grows to the row", {{30, -1, 1}, {10, -1, 1 | kLayoutVExpand}}, {30, 30}, 34},
      {"VEXPAND of the tallest changes nothing", {{30, -1, 1 | kLayoutVExpand}, {10, -1, 1}}, {30, 10}, 34},
      {"VSHRINK counts its minimum", {{10, 50, 1 | kLayoutVShrink}, {20, -1, 1}}, {20, 20}, 24},
      {"VSHRINK stops at its preferred height", {{10, 15, 1 | kLayoutVShrink}, {30, -1, 1}}, {15, 30}, 34},
      {"two VSHRINK: the larger minimum", {{10, 50, 1 | kLayoutVShrink}, {20, 25, 1 | kLayoutVShrink}}, {20, 20}, 24},
      {"VSHRINK and VEXPAND fill the row", {{10, 15, 1 | kLayoutVShrink | kLayoutVExpand}, {30, -1, 1}}, {30, 30}, 34},
      {"VSHRINK alone shows its minimum", {{10, 50, 1 | kLayoutVShrink}}, {10}, 14},
      {"a locked height below the minimum", {{30, 5, 1}}, {30}, 34},
      // Heights no screen shows are held to kMaxItemHeight: the rows still add up.
      {"huge heights", {{INT32_MAX, INT32_MAX, 1 | kLayoutVExpand}, {10, INT32_MAX, 1 | kLayoutVShrink}},
       {kMaxItemHeight, kMaxItemHeight}, 2 + kMaxItemHeight + 2},
  };
  for (const Case& c : cases) {
    Screen s;
    int32_t at = 0;
    for (const Item& item : c.items) {
      ItemDesc d = Spacer(10 + at, 40, item.min, item.layout);
      d.words[kWordPreferredHeight] = item.pref;
      s.form.Put(d, at++, true);
    }
    s.form.Put(Spacer(99, 40, 10, 1 | kLayoutNewlineBefore), at, true);
    std::vector<int32_t> heights;
    for (size_t i = 0; i < c.items.size(); ++i) heights.push_back(s.Bounds(i).h);
    EXPECT_EQ(heights, c.heights) << c.name;
    EXPECT_EQ(s.Bounds(size_t(at)).y, c.next_row) << c.name;
    for (size_t i = 0; i < c.items.size(); ++i) EXPECT_EQ(s.Bounds(i).y, 2) << c.name << " item " << i;
  }
}

// A VEXPAND button grows to its row with its box; a BOTTOM one keeps its height at the row's foot;
// an image keeps its pixels at the top of the taller slot.
TEST(FormLayoutTest, VExpandGrowsTheBodyItDraws) {
  Screen s;
  ItemDesc tall = Str(10, u"one two three four");
  tall.words[kWordPreferredWidth] = 40;  // three or four lines
  ItemDesc grown = Desc(11, kItemString, {kAppearanceButton, -1}, {u"", u"OK"}, kLayoutVExpand);
  ItemDesc foot = Desc(12, kItemString, {kAppearanceButton, -1}, {u"", u"No"}, kLayoutBottom);
  s.form.Put(tall, 0, true);
  s.form.Put(grown, 1, true);
  s.form.Put(foot, 2, true);
  const Widget& t = s.form.widgets()[0];
  const Widget& g = s.form.widgets()[1];
  const Widget& f = s.form.widgets()[2];
  EXPECT_EQ(g.bounds.y, t.bounds.y);
  EXPECT_EQ(g.bounds.h, t.bounds.h);
  EXPECT_EQ(g.body.h, t.bounds.h);
  EXPECT_LT(f.bounds.h, t.bounds.h);
  EXPECT_EQ(f.bounds.bottom(), t.bounds.bottom());
}

TEST(FormNavigationTest, DownAndUpNeverWrapAround) {
  Screen s;
  for (int32_t i = 0; i < 3; ++i) s.form.Put(Link(10 + i, u"item"), i, true);
  EXPECT_EQ(s.form.FocusedHandle(), 10);
  EXPECT_EQ(s.events.Take(), "focus 10");
  EXPECT_FALSE(s.form.OnKey(platform::kVkUp));  // the first item: nothing above it
  EXPECT_EQ(s.form.FocusedHandle(), 10);
  EXPECT_TRUE(s.form.OnKey(platform::kVkDown));
  EXPECT_TRUE(s.form.OnKey(platform::kVkDown));
  EXPECT_EQ(s.form.FocusedHandle(), 12);
  EXPECT_FALSE(s.form.OnKey(platform::kVkDown));  // the last item: no wrap to the first
  EXPECT_EQ(s.form.FocusedHandle(), 12);
  EXPECT_EQ(s.events.Take(), "focus 11; focus 12");
  EXPECT_EQ(s.form.scroll(), 0);
}

// The keys reach every item of a row whatever its height: a short link beside a tall one (under
// it, or standing on the row's bottom before it) is the next item, and so is the field after them.
TEST(FormNavigationTest, ShortAndTallNeighboursOnARowAreEachReached) {
  auto tall = [](int32_t handle, int32_t layout) {
    ItemDesc d = Link(handle, u"icon", layout);
    d.words[kWordPreferredHeight] = 40;
    return d;
  };
  struct Case {
    const char* name;
    ItemDesc first, second;
  };
  const Case cases[] = {
      {"tall then short", tall(10, 0), Link(11, u"more")},
      {"short on the bottom then tall", Link(10, u"more", kLayoutBottom), tall(11, 0)},
  };
  for (const Case& c : cases) {
    Screen s;
    s.form.Put(c.first, 0, true);
    s.form.Put(c.second, 1, true);
    s.form.Put(Field(12, 6, 0), 2, true);
    ASSERT_EQ(s.Bounds(1).x, s.Bounds(0).right() + kItemGap) << c.name << ": one row";
    s.events.Take();
    EXPECT_TRUE(s.form.OnKey(platform::kVkDown)) << c.name;
    EXPECT_TRUE(s.form.OnKey(platform::kVkDown)) << c.name;
    EXPECT_EQ(s.events.Take(), "focus 11; focus 12") << c.name;
    EXPECT_TRUE(s.form.OnKey(platform::kVkUp)) << c.name;
    EXPECT_TRUE(s.form.OnKey(platform::kVkUp)) << c.name;
    EXPECT_EQ(s.events.Take(), "focus 11; focus 10") << c.name;
  }
}

// Items put above the focused field (a chat's messages above its input) push it down and the
// view follows, so it stays where the user saw it; items put below it, or above a focused item
// the user had scrolled away from, leave the view alone.
TEST(FormNavigationTest, ItemsPutAboveTheFocusedFieldKeepItInView) {
  Screen s(kForm, 240, 100);
  s.form.Put(Str(10, u"hello"), 0, true);
  s.form.Put(Field(20, 20, 0), 1, true);
  s.form.Put(Spacer(11, 10, 200, kLayoutNewlineBefore), 2, true);  // room below: the view may follow
  ASSERT_EQ(s.form.FocusedHandle(), 20);
  const int32_t seen = s.Bounds(1).y - s.form.scroll();
  for (int32_t i = 0; i < 6; ++i) s.form.Put(Str(30 + i, u"message", kLayoutNewlineBefore), 1 + i, true);
  const Box& field = s.form.widgets()[7].bounds;
  EXPECT_GT(field.y, 100);
  EXPECT_EQ(field.y - s.form.scroll(), seen);
  const int32_t scroll = s.form.scroll();
  s.form.Put(Str(40, u"below", kLayoutNewlineBefore), 9, true);
  EXPECT_EQ(s.form.scroll(), scroll);
  s.form.ScrollBy(-s.form.scroll());  // the pen takes the view back to the top
  s.form.Put(Str(41, u"message", kLayoutNewlineBefore), 1, true);
  EXPECT_EQ(s.form.scroll(), 0);
}

// A PLAIN text or image without commands is passed by: typing at once reaches the field after it.
// Any command, or the HYPERLINK or BUTTON appearance, makes it take the focus as before.
TEST(FormNavigationTest, PlainTextsAndImagesWithoutCommandsTakeNoFocus) {
  ItemDesc with_command = Str(1, u"more");
  with_command.commands.push_back(CommandInfo{114, 8, 1, u"Open"});
  ItemDesc with_default = Str(1, u"more");
  with_default.words[kWordDefaultCommand] = 114;
  ItemDesc image_with_command = Desc(1, kItemImage, {0}, {u"", u"alt"});
  image_with_command.commands.push_back(CommandInfo{114, 8, 1, u"Open"});
  struct Case {
    const char* name;
    ItemDesc first;
    int32_t focused;  // the handle that takes the first focus and the typed digit's field
  };
  const Case cases[] = {
      {"plain text", Str(1, u"Number:"), 2},
      {"plain image", Desc(1, kItemImage, {0}, {u"", u"alt"}), 2},
      {"text with an item command", with_command, 1},
      {"text with a default command", with_default, 1},
      {"image with an item command", image_with_command, 1},
      {"hyperlink", Link(1, u"more"), 1},
      {"button", Desc(1, kItemString, {kAppearanceButton, -1}, {u"", u"Go"}), 1},
  };
  for (const Case& c : cases) {
    Screen s;
    s.form.Put(c.first, 0, true);
    s.form.Put(Field(2, 6, kConstraintNumeric), 1, true);
    EXPECT_EQ(s.form.FocusedHandle(), c.focused) << c.name;
    s.events.Take();
    s.form.OnChar(u'5');
    EXPECT_EQ(s.events.Take(), c.focused == 2 ? "text 2 5" : "") << c.name;
  }
  // A form of plain texts alone has no focus; the keys scroll it.
  Screen plain(kForm, 240, 30);
  for (int32_t i = 0; i < 6; ++i) plain.form.Put(Str(10 + i, u"line", kLayoutNewlineBefore), i, true);
  EXPECT_EQ(plain.form.FocusedHandle(), 0);
  EXPECT_TRUE(plain.form.OnKey(platform::kVkDown));
  EXPECT_GT(plain.form.scroll(), 0);
}

TEST(FormNavigationTest, PartlyHiddenItemsScrollByAThird) {
  Screen s(kForm, 240, 90);  // a third is 30
  s.form.Put(Link(10, u"first"), 0, true);
  s.form.Put(Spacer(11, 40, 60, kLayoutNewlineBefore), 1, true);  // takes no focus
  s.form.Put(Desc(12, kItemCustom, {100, 200}, {u""}), 2, true);  // taller than the viewport
  s.form.Put(Str(13, u"last"), 3, true);
  ASSERT_EQ(s.form.FocusedHandle(), 10);
  const Box tall = s.Bounds(2);
  // Down: the next focusable item is the tall one; its top comes into view, by at most a third.
  EXPECT_TRUE(s.form.OnKey(platform::kVkDown));
  EXPECT_EQ(s.form.FocusedHandle(), 12);
  EXPECT_EQ(s.form.scroll(), std::min(tall.y, 30));
  // Its bottom is hidden: Down (once the item let the traversal go) scrolls by a third and keeps
  // the focus.
  int32_t before = s.form.scroll();
  EXPECT_FALSE(s.form.OnKey(platform::kVkDown));  // a CustomItem is asked first
  EXPECT_TRUE(s.form.TraverseAnswer(12, 0, kTraverseDown));
  EXPECT_EQ(s.form.FocusedHandle(), 12);
  EXPECT_EQ(s.form.scroll(), before + 30);
  // Up while its top is hidden scrolls back by a third, the focus staying.
  EXPECT_FALSE(s.form.OnKey(platform::kVkUp));
  EXPECT_TRUE(s.form.TraverseAnswer(12, 0, kTraverseUp));
  EXPECT_EQ(s.form.FocusedHandle(), 12);
  EXPECT_EQ(s.form.scroll(), before);
}

// A turned phone lays the Form out anew: the focused field keeps its place in the viewport where
// it can and is in view either way, and the scroll stays within the new content; a field the pen
// had scrolled out of view comes back into it. Without a size change nothing moves.
TEST(FormNavigationTest, ANewViewportKeepsTheFocusedItemInView) {
  Screen s(kForm, 240, 268);
  const std::u16string text = u"A paragraph long enough to wrap to other rows when the width changes.";
  for (int32_t i = 0; i < 16; ++i) {
    s.form.Put(Str(10 + i, text, kLayoutNewlineAfter), 2 * i, true);
    s.form.Put(Field(40 + i, 20, 0), 2 * i + 1, true);
  }
  for (int32_t i = 0; i < 40 && s.form.FocusedHandle() != 52; ++i) s.form.OnKey(platform::kVkDown);
  ASSERT_EQ(s.form.FocusedHandle(), 52);
  auto in_view = [&s] {
    const Box& b = s.Bounds(25);
    return b.y >= s.form.scroll() && b.bottom() <= s.form.scroll() + s.form.viewport_height();
  };
  ASSERT_TRUE(in_view());
  struct Size { int32_t w, h; } sizes[] = {{320, 188}, {240, 268}, {176, 150}, {480, 600}};
  for (const Size& size : sizes) {
    s.form.SetViewport(size.w, size.h);
    EXPECT_EQ(s.form.FocusedHandle(), 52);
    EXPECT_TRUE(in_view()) << size.w << "x" << size.h;
    EXPECT_GE(s.form.scroll(), 0);
    EXPECT_LE(s.form.scroll(), std::max(0, s.form.content_height() - size.h));
  }
  s.form.SetViewport(240, 268);
  const int32_t seen = s.Bounds(25).y - s.form.scroll();
  s.form.SetViewport(240, 300);  // taller (a ticker went): the field stays where the user saw it
  EXPECT_EQ(s.Bounds(25).y - s.form.scroll(), seen);
  s.form.ScrollBy(-s.form.scroll());  // the pen takes the view to the top
  const int32_t top = s.form.scroll();
  s.form.SetViewport(240, 300);
  EXPECT_EQ(s.form.scroll(), top);
  s.form.SetViewport(320, 188);
  EXPECT_TRUE(in_view());
}

TEST(FormNavigationTest, FocusItemBringsItsTopIntoView) {
  Screen s(kForm, 240, 60);
  for (int32_t i = 0; i < 10; ++i) s.form.Put(Spacer(10 + i, 40, 20, kLayoutNewlineBefore), i, true);
  s.form.Put(Desc(30, kItemCustom, {100, 100}, {u""}), 10, true);  // taller than the viewport
  s.form.FocusItem(30);
  EXPECT_EQ(s.form.FocusedHandle(), 30);
  EXPECT_EQ(s.form.scroll(), s.Bounds(10).y);  // its top at the top edge
}

TEST(FormChoiceTest, RowsMoveInsideTheChoiceThenTheFocusMovesOn) {
  Screen s;
  s.form.Put(Choice(20, kChoiceExclusive, {u"P", u"Q", u"R"}, 0), 0, true);
  s.form.Put(Link(21, u"after"), 1, true);
  s.events.Take();
  EXPECT_TRUE(s.form.OnKey(platform::kVkDown));
  EXPECT_TRUE(s.form.OnKey(platform::kVkDown));
  EXPECT_TRUE(s.form.OnKey(platform::kVkAction));
  EXPECT_EQ(s.events.Take(), "choice 20 2 1");
  EXPECT_TRUE(s.form.OnKey(platform::kVkDown));  // past the last row: the next item
  EXPECT_EQ(s.form.FocusedHandle(), 21);

  Screen m;
  m.form.Put(Choice(22, kChoiceMultiple, {u"A", u"B"}, -1), 0, true);
  m.events.Take();
  m.form.OnKey(platform::kVkAction);
  m.form.OnKey(platform::kVkAction);
  EXPECT_EQ(m.events.Take(), "choice 22 0 1; choice 22 0 0");
}

TEST(FormChoiceTest, PopupOpensSelectsAndCloses) {
  Screen s;
  s.form.Put(Choice(20, kChoicePopup, {u"One", u"Two", u"Three"}, 0), 0, true);
  s.events.Take();
  EXPECT_EQ(s.form.widgets()[0].rows.size(), 1u);  // closed: one row
  s.form.OnKey(platform::kVkAction);
  EXPECT_EQ(s.form.widgets()[0].rows.size(), 3u);
  s.form.OnKey(platform::kVkDown);
  s.form.OnKey(platform::kVkAction);
  EXPECT_EQ(s.events.Take(), "choice 20 1 1");
  EXPECT_EQ(s.form.widgets()[0].rows.size(), 1u);
  s.form.OnKey(platform::kVkRight);  // closed: left and right step the choice
  EXPECT_EQ(s.events.Take(), "choice 20 2 1");
}

// The MIDlet's setSelectedIndex on a closed pop-up moves the row it opens on: Select at once keeps
// the element shown, and reports nothing.
TEST(FormChoiceTest, PopupOpensOnTheSelectionTheMidletSet) {
  Screen s;
  s.form.Put(Choice(20, kChoicePopup, {u"One", u"Two", u"Three"}, 0), 0, true);
  s.form.Put(Choice(20, kChoicePopup, {u"One", u"Two", u"Three"}, 2), 0, false);
  s.events.Take();
  s.form.OnKey(platform::kVkAction);
  EXPECT_EQ(s.form.widgets()[0].row, 2);
  s.form.OnKey(platform::kVkAction);
  EXPECT_EQ(s.events.Take(), "");
  EXPECT_FALSE(s.form.OpenPopupFocused());
}

// The MIDlet inserts, deletes or replaces elements while the user has a row highlighted (an open
// popup, an EXCLUSIVE group, a List): the highlight stays on the element the user was on, and
// Select chooses that element at its new index.
TEST(FormChoiceTest, ElementsChangedAroundTheHighlightKeepIt) {
  struct Case {
    const char* what;
    std::vector<std::u16string> after;
    int32_t selected_after;  // the MIDlet's selection moves with its element too
    int32_t row_after;
  };
  const std::vector<std::u16string> before = {u"One", u"Two", u"Three", u"Four"};
  const Case cases[] = {
      {"insert above", {u"Zero", u"One", u"Two", u"Three", u"Four"}, 1, 3},
      {"insert two above", {u"A", u"B", u"One", u"Two", u"Three", u"Four"}, 2, 4},
      {"insert a same text above", {u"Three", u"One", u"Two", u"Three", u"Four"}, 1, 3},
      {"delete above", {u"Two", u"Three", u"Four"}, -1, 1},
      {"insert below", {u"One", u"Two", u"Three", u"Zero", u"Four"}, 0, 2},
      {"delete below", {u"One", u"Two", u"Three"}, 0, 2},
      {"replace the highlighted", {u"One", u"Two", u"Drei", u"Four"}, 0, 2},
      {"delete the highlighted", {u"One", u"Two", u"Four"}, 0, 2},
      {"delete the highlighted, the last", {u"One", u"Two"}, 0, 1},
  };
  for (int32_t type : {kChoicePopup, kChoiceExclusive, kChoiceImplicit}) {
    for (const Case& c : cases) {
      const std::string what = std::string(c.what) + " type " + std::to_string(type);
      Screen s(type == kChoiceImplicit ? kList : kForm);
      auto put = [&](const std::vector<std::u16string>& elements, int32_t selected, bool insert) {
        ItemDesc d = Choice(20, type, elements, selected);
        if (type == kChoiceImplicit) d.kind = kItemList;
        s.form.Put(d, 0, insert);
      };
      put(before, 0, true);
      if (type == kChoicePopup) s.form.OnKey(platform::kVkAction);  // opens
      s.form.OnKey(platform::kVkDown);
      s.form.OnKey(platform::kVkDown);
      ASSERT_EQ(s.form.widgets()[0].row, 2) << what;
      s.events.Take();
      put(c.after, c.selected_after, false);
      EXPECT_EQ(s.form.widgets()[0].row, c.row_after) << what;
      EXPECT_EQ(s.form.OpenPopupFocused(), type == kChoicePopup) << what;
      s.form.OnKey(platform::kVkAction);
      const std::string index = std::to_string(c.row_after);
      EXPECT_EQ(s.events.Take(), type == kChoiceImplicit ? "list-select " + index + " 1" : "choice 20 " + index + " 1")
          << what;
    }
  }
}

// A closed popup's text too long for its row stops before the arrow: the arrow's corner is
// painted the same as under a short text, focused (light on the highlight) or not.
TEST(FormChoiceTest, ClosedPopupTextStopsBeforeTheArrow) {
  const std::u16string long_text = u"Work colleagues from the old office WWWWWWWWWWWWWWWW";
  for (bool focused : {false, true}) {
    auto paint = [&](const std::u16string& text, testing::Canvas& out) {
      Screen s(kForm, 120, 90);
      s.form.Put(Link(1, u"above"), 0, true);
      s.form.Put(Choice(20, kChoicePopup, {text}, 0), 1, true);
      if (focused) s.form.OnKey(platform::kVkDown);
      GraphicsState g = out.State(0);
      RenderContext c = RenderContext::For(g, &out.image);
      s.form.Paint(c);
      return s.form.widgets()[1].bounds;
    };
    testing::Canvas short_out(120, 90), long_out(120, 90);
    paint(u"One", short_out);
    Box b = paint(long_text, long_out);
    ASSERT_GT(b.h, 0);
    int32_t differing = 0;
    for (int32_t y = b.y; y < b.bottom(); ++y) {
      for (int32_t x = b.right() - 14; x < b.right(); ++x) differing += short_out.At(x, y) != long_out.At(x, y);
    }
    EXPECT_EQ(differing, 0) << (focused ? "focused" : "unfocused");
  }
}

// Back on an open popup cancels it: closed with the selection it had, nothing reported, and the
// highlight back on the selected element (the next open starts there).
TEST(FormChoiceTest, PopupCancelledWithBack) {
  for (uint32_t back : {platform::kVkBack, platform::kVkEscape}) {
    Screen s;
    s.form.Put(Choice(20, kChoicePopup, {u"One", u"Two", u"Three"}, 1), 0, true);
    s.form.Put(Str(21, u"below"), 1, true);
    s.events.Take();
    s.form.OnKey(platform::kVkAction);
    s.form.OnKey(platform::kVkDown);
    EXPECT_TRUE(s.form.OnKey(back));
    EXPECT_EQ(s.events.Take(), "");
    EXPECT_EQ(s.form.widgets()[0].rows.size(), 1u);
    EXPECT_EQ(s.form.widgets()[0].row, 1);
    EXPECT_FALSE(s.form.OnKey(back));  // closed: Back is not the popup's
    s.form.OnKey(platform::kVkAction);
    s.form.OnKey(platform::kVkDown);
    s.form.OnKey(platform::kVkAction);
    EXPECT_EQ(s.events.Take(), "choice 20 2 1");
  }
}

// An empty popup has nothing to choose: select and a tap leave it closed, so the focus moves on
// as from any item (it used to open blank and modal, closed only by Back).
TEST(FormChoiceTest, EmptyPopupStaysClosed) {
  Screen s;
  s.form.Put(Choice(20, kChoicePopup, {}, -1), 0, true);
  s.form.Put(Choice(21, kChoicePopup, {u"One"}, 0), 1, true);
  s.form.OnKey(platform::kVkAction);
  EXPECT_FALSE(s.form.OpenPopupFocused());
  const Box& b = s.Bounds(0);
  s.form.OnPen(b.x + 4, b.y + b.h / 2);
  s.form.OnPenUp(b.x + 4, b.y + b.h / 2);
  EXPECT_FALSE(s.form.OpenPopupFocused());
  s.form.OnKey(platform::kVkDown);
  s.form.OnKey(platform::kVkAction);
  EXPECT_TRUE(s.form.OpenPopupFocused());  // the focus reached the next popup, which opens
  EXPECT_EQ(s.events.Take().find("choice 20"), std::string::npos);
}

// An open popup is modal: no key or tap moves the focus away or leaves it open behind. Up and
// Down stop at its ends, Left and Right do nothing, a tap off its rows cancels it (as Back), a
// tap on a row chooses it, a drag chooses nothing; choosing the element already selected reports
// nothing.
TEST(FormChoiceTest, AnOpenPopupHoldsTheKeysAndThePen) {
  Screen s;
  s.form.Put(Field(10, 20, 0, u"above"), 0, true);
  s.form.Put(Choice(20, kChoicePopup, {u"One", u"Two", u"Three"}, 0), 1, true);
  s.form.Put(Field(30, 20, 0, u"below"), 2, true);
  s.form.FocusItem(20);
  s.form.OnKey(platform::kVkAction);
  ASSERT_TRUE(s.form.OpenPopupFocused());
  s.events.Take();
  auto still_open = [&](const char* what) {
    EXPECT_TRUE(s.form.OpenPopupFocused()) << what;
    EXPECT_EQ(s.form.FocusedHandle(), 20) << what;
    EXPECT_EQ(s.events.Take(), "") << what;
  };
  for (int i = 0; i < 3; ++i) s.form.OnKey(platform::kVkDown);  // the last row, then held there
  still_open("down");
  EXPECT_EQ(s.form.widgets()[1].row, 2);
  for (int i = 0; i < 3; ++i) s.form.OnKey(platform::kVkUp);
  still_open("up");
  s.form.OnKey(platform::kVkLeft);
  s.form.OnKey(platform::kVkRight);
  still_open("left, right");
  const Box below = s.form.widgets()[2].body;
  const Box two = s.form.widgets()[1].rows[1];
  s.form.OnPen(two.x + 5, two.y + 3);
  s.form.OnPenMove(two.x + 5, two.y + 30);
  s.form.OnPenUp(two.x + 5, two.y + 40);
  still_open("drag");
  s.form.ScrollBy(-1000);
  EXPECT_FALSE(s.form.OnPen(below.x + 5, below.y + 3));
  EXPECT_TRUE(s.form.OnPenUp(below.x + 5, below.y + 3));
  EXPECT_FALSE(s.form.OpenPopupFocused());  // cancelled: closed, no choice, no focus moved
  EXPECT_EQ(s.form.FocusedHandle(), 20);
  EXPECT_EQ(s.events.Take(), "");
  EXPECT_FALSE(s.form.CancelPopup());  // nothing open
  s.form.OnKey(platform::kVkAction);
  const Box row = s.form.widgets()[1].rows[1];
  s.form.OnPen(row.x + 5, row.y + 3);
  EXPECT_TRUE(s.form.OnPenUp(row.x + 5, row.y + 3));
  EXPECT_EQ(s.events.Take(), "choice 20 1 1");
  s.form.OnKey(platform::kVkAction);
  s.form.OnKey(platform::kVkAction);  // the selected one again: closed, nothing to report
  EXPECT_FALSE(s.form.OpenPopupFocused());
  EXPECT_EQ(s.events.Take(), "");
  s.form.OnKey(platform::kVkAction);
  EXPECT_TRUE(s.form.CancelPopup());
  EXPECT_EQ(s.form.widgets()[1].row, 1);
}

// A long Form scrolled part way by the pen: the thumb a third of the way down the bar.
TEST(Golden, ScrollBarPartWay) {
  Screen s(kForm, 120, 90);
  for (int32_t i = 0; i < 12; ++i) {
    s.form.Put(Str(10 + i, u"Item " + std::u16string(1, char16_t(u'A' + i)), kLayoutNewlineBefore), i, true);
  }
  s.form.OnPen(60, 80);
  s.form.OnPenUp(60, 80 - (s.form.content_height() - 90) / 3);
  testing::Canvas out(120, 90);
  GraphicsState g = out.State(0);
  RenderContext c = RenderContext::For(g, &out.image);
  s.form.Paint(c);
  EXPECT_TRUE(testing::MatchesGolden("scroll_bar", out.image));
}

// A running INDEFINITE gauge in its first four frames, one above the other, then an interactive
// gauge showing its value, 7 and then 20 (full).
TEST(Golden, GaugeFramesAndValue) {
  const int32_t w = 120, h = 24;
  testing::Canvas sheet(w, 6 * h);
  auto paint_into = [&](FormScreen& form, int32_t row) {
    testing::Canvas out(w, h);
    GraphicsState g = out.State(0);
    RenderContext c = RenderContext::For(g, &out.image);
    form.Paint(c);
    for (int32_t y = 0; y < h; ++y) {
      std::copy(PixelRow(out.image, y), PixelRow(out.image, y) + w, PixelRow(sheet.image, row * h + y));
    }
  };
  Screen running(kForm, w, h);
  running.form.Put(Desc(1, kItemGauge, {0, -1, kGaugeContinuousRunning}, {u""}), 0, true);
  for (int32_t frame = 0; frame < 4; ++frame) {
    paint_into(running.form, frame);
    running.form.AnimateGauges(1);
  }
  Screen value(kForm, w, h);
  value.form.Put(Desc(2, kItemGauge, {1, 20, 7}, {u""}), 0, true);
  paint_into(value.form, 4);
  value.form.OnKey(platform::kVkRight, 13);
  paint_into(value.form, 5);
  EXPECT_TRUE(testing::MatchesGolden("gauges", sheet.image));
}

// The same popup open with the highlight moved, then after Back.
TEST(Golden, PopupBeforeAndAfterBack) {
  Screen s(kForm, 120, 90);
  s.form.Put(Choice(20, kChoicePopup, {u"One", u"Two", u"Three"}, 0), 0, true);
  s.form.OnKey(platform::kVkAction);
  s.form.OnKey(platform::kVkDown);
  for (const char* name : {"popup_open", "popup_back"}) {
    testing::Canvas out(120, 90);
    GraphicsState g = out.State(0);
    RenderContext c = RenderContext::For(g, &out.image);
    s.form.Paint(c);
    EXPECT_TRUE(testing::MatchesGolden(name, out.image));
    s.form.OnKey(platform::kVkBack);
  }
}

TEST(ListScreenTest, FocusSelectAndNoWrap) {
  Screen s(kList);
  ItemDesc d = Choice(1, kChoiceImplicit, {u"a", u"b", u"c"}, 0);
  d.kind = kItemList;
  s.form.Put(d, 0, true);
  EXPECT_EQ(s.events.Take(), "");  // a List reports no item focus
  EXPECT_FALSE(s.form.OnKey(platform::kVkUp));
  EXPECT_TRUE(s.form.OnKey(platform::kVkDown));
  EXPECT_TRUE(s.form.OnKey(platform::kVkAction));
  EXPECT_EQ(s.events.Take(), "list-focus 1; list-select 1 1");
  s.form.OnKey(platform::kVkDown);
  EXPECT_FALSE(s.form.OnKey(platform::kVkDown));
  EXPECT_EQ(s.events.Take(), "list-focus 2");
}

// A held arrow's repeat count is that many steps: a row each on a List (stopping at its last), a
// row each in a ChoiceGroup and then on to the next item, as separate presses would go.
TEST(ListScreenTest, ARepeatCountMovesARowARepeat) {
  Screen s(kList);
  ItemDesc d = Choice(1, kChoiceImplicit, {u"a", u"b", u"c", u"d", u"e", u"f"}, 0);
  d.kind = kItemList;
  s.form.Put(d, 0, true);
  EXPECT_TRUE(s.form.OnKey(platform::kVkDown, 3, true));
  EXPECT_EQ(s.events.Take(), "list-focus 1; list-focus 2; list-focus 3");
  EXPECT_TRUE(s.form.OnKey(platform::kVkDown, 10, true));
  EXPECT_EQ(s.events.Take(), "list-focus 4; list-focus 5");
  EXPECT_FALSE(s.form.OnKey(platform::kVkDown, 2, true));
  EXPECT_TRUE(s.form.OnKey(platform::kVkUp, 2, true));
  EXPECT_EQ(s.events.Take(), "list-focus 4; list-focus 3");

  Screen f;
  f.form.Put(Choice(20, kChoiceExclusive, {u"P", u"Q", u"R"}, 0), 0, true);
  f.form.Put(Link(21, u"after"), 1, true);
  EXPECT_TRUE(f.form.OnKey(platform::kVkDown, 2, true));
  EXPECT_EQ(f.form.FocusedHandle(), 20);
  EXPECT_EQ(f.form.ChoiceRow(20), 2);
  EXPECT_TRUE(f.form.OnKey(platform::kVkUp, 2, true));
  EXPECT_TRUE(f.form.OnKey(platform::kVkDown, 3, true));  // two rows, then on to the link
  EXPECT_EQ(f.form.FocusedHandle(), 21);
}

TEST(ListScreenTest, LongListsScrollToTheHighlightedRow) {
  Screen s(kList, 240, 100);
  std::vector<std::u16string> rows;
  for (int i = 0; i < 30; ++i) rows.push_back(u"row");
  ItemDesc d = Choice(1, kChoiceExclusive, rows, 0);
  d.kind = kItemList;
  s.form.Put(d, 0, true);
  for (int i = 0; i < 29; ++i) s.form.OnKey(platform::kVkDown);
  const Box& last = s.form.widgets()[0].rows.back();
  EXPECT_EQ(s.form.scroll() + 100, last.bottom());
}

// A List scrolled more than a screen down still paints its rows (the highlighted one among them)
// and takes taps on them.
// A List put on its screen (shown again after another screen) starts with its highlighted row in
// view: an IMPLICIT List's selection, a MULTIPLE List's row the user left; a TextBox whose text
// runs past the screen starts with its caret, at the end, in view.
TEST(ListScreenTest, ShownWithTheHighlightedRowAndTheCaretInView) {
  std::vector<std::u16string> rows(30, u"row");
  for (int32_t type : {kChoiceImplicit, kChoiceMultiple}) {
    Screen s(kList, 240, 100);
    ItemDesc d = Choice(1, type, rows, 25);
    d.kind = kItemList;
    s.form.Put(d, 0, true);
    const Widget& w = s.form.widgets()[0];
    ASSERT_EQ(w.row, 25) << type;
    EXPECT_GE(w.rows[25].y, s.form.scroll()) << type;
    EXPECT_LE(w.rows[25].bottom(), s.form.scroll() + 100) << type;
  }
  std::u16string text;
  for (int i = 0; i < 40; ++i) text += u"the quick brown fox ";
  Screen box(2, 240, 100);
  box.form.Put(Desc(1, kItemTextBox, {1000, 0}, {u"", text}), 0, true);
  const Box& b = box.form.widgets()[0].bounds;
  EXPECT_GT(box.form.scroll(), 0);
  EXPECT_GE(box.form.scroll() + 100, b.bottom() - 20);
}

TEST(ListScreenTest, ScrolledPastTheFirstScreenItPaintsAndTakesTaps) {
  Screen s(kList, 240, 268);
  ItemDesc d = Choice(1, kChoiceImplicit, std::vector<std::u16string>(40, u"Entry"), 0);
  d.kind = kItemList;
  s.form.Put(d, 0, true);
  for (int i = 0; i < 26; ++i) s.form.OnKey(platform::kVkDown);
  ASSERT_GT(s.form.scroll(), 268);
  const Box lit = s.form.widgets()[0].rows[26];
  testing::Canvas out(240, 268);
  GraphicsState g = out.State(0);
  RenderContext c = RenderContext::For(g, &out.image);
  s.form.Paint(c);
  EXPECT_EQ(out.At(lit.x + 1, lit.y + 1 - s.form.scroll()), ToRgb565(kUiHighlight));
  EXPECT_GT(out.CountOf(ToRgb565(kUiInk)), 0);  // the other rows' text
  s.events.Take();
  const Box row = s.form.widgets()[0].rows[30];
  s.form.OnPen(row.x + 5, row.y + 2 - s.form.scroll());
  EXPECT_TRUE(s.form.OnPenUp(row.x + 5, row.y + 2 - s.form.scroll()));
  EXPECT_EQ(s.events.Take(), "list-focus 30; list-select 30 1");
}

// A pen stroke acts at its lift, and only as a tap (the pen stayed where it was pressed): the
// item under it takes the focus and acts (a button runs its default command); a stroke that
// drags only scrolls, whatever it began on. Tapping the EXCLUSIVE row already selected reports
// nothing.
TEST(FormPenTest, ATapActsAtTheLiftAndADragOnlyScrolls) {
  struct Case {
    const char* name;
    size_t widget;       // of the Form below; the List screen for kListRow
    int32_t row;         // the row pressed, -1 for the body's middle
    const char* tapped;  // what the tap reports
  };
  constexpr size_t kListRow = 99;
  const Case cases[] = {
      {"choice row", 1, 1, "focus 20; choice 20 1 1"},
      {"selected exclusive row", 1, 0, "focus 20"},
      {"gauge", 2, -1, "focus 30; gauge 5"},
      {"closed popup", 3, 0, "focus 40"},
      {"button with a default command", 4, -1, "focus 60; item-command 60 114"},
      {"list row", kListRow, 3, "list-focus 3; list-select 3 1"},
  };
  for (const Case& c : cases) {
    for (bool drag : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (drag ? " drag" : " tap"));
      Screen s(c.widget == kListRow ? kList : kForm);
      if (c.widget == kListRow) {
        ItemDesc d = Choice(1, kChoiceImplicit, std::vector<std::u16string>(40, u"row"), 0);
        d.kind = kItemList;
        s.form.Put(d, 0, true);
      } else {
        s.form.Put(Link(10, u"first"), 0, true);
        s.form.Put(Choice(20, kChoiceExclusive, {u"A", u"B"}, 0), 1, true);
        s.form.Put(Desc(30, kItemGauge, {1, 10, 0}, {u"Level"}), 2, true);
        s.form.Put(Choice(40, kChoicePopup, {u"One", u"Two"}, 0), 3, true);
        ItemDesc button = Desc(60, kItemString, {kAppearanceButton, -1}, {u"", u"Send"}, kLayoutNewlineBefore);
        button.words[kWordDefaultCommand] = 114;
        s.form.Put(button, 4, true);
        s.form.Put(Spacer(50, 10, 600, kLayoutNewlineBefore), 5, true);
      }
      s.events.Take();
      const Widget& w = s.form.widgets()[c.widget == kListRow ? 0 : c.widget];
      const Box at = c.row >= 0 ? w.rows[size_t(c.row)] : w.body;
      const int32_t x = at.x + at.w / 2, y = at.y + at.h / 2;
      const int32_t focus = s.form.FocusedHandle();
      EXPECT_FALSE(s.form.OnPen(x, y));  // nothing happens at the press
      EXPECT_EQ(s.events.Take(), "");
      if (drag) {
        EXPECT_TRUE(s.form.OnPenMove(x, y - 30));
        s.form.OnPenMove(x, y);  // back where it began: still a drag
        EXPECT_TRUE(s.form.OnPenUp(x, y - 40));
        EXPECT_EQ(s.form.scroll(), 40);
        EXPECT_EQ(s.events.Take(), "");
        EXPECT_EQ(s.form.FocusedHandle(), focus);
        EXPECT_FALSE(s.form.OpenPopupFocused());
      } else {
        EXPECT_TRUE(s.form.OnPenUp(x + 2, y - 2));  // a finger's unsteadiness is still a tap
        EXPECT_EQ(s.events.Take(), c.tapped);
        EXPECT_EQ(s.form.OpenPopupFocused(), c.widget == 3);
      }
    }
  }
  Screen s;
  s.form.Put(Link(10, u"first"), 0, true);
  EXPECT_FALSE(s.form.OnPen(200, 250));  // nothing there
  EXPECT_FALSE(s.form.OnPenUp(200, 250));
}

// A row label "\u0007" n "text" shows "text" n pixels further right: the same pixels, shifted.
// A long element text wraps inside its row (the mark and the rows below move down with it)
// unless the fit policy is TEXT_WRAP_OFF; a closed pop-up keeps one line; a long label wraps
// above its control.
TEST(FormChoiceTest, LongElementsAndLabelsWrap) {
  const std::u16string long_text = u"Show the interaction modes of a suite with a long name";
  auto rows = [&](int32_t type, int32_t fit) {
    Screen s;
    ItemDesc d = Choice(20, type, {long_text, u"Short"}, 0);
    d.words[kWordOwn + 1] = fit;
    s.form.Put(d, 0, true);
    const Widget& w = s.form.widgets()[0];
    return std::to_string(w.rows.size()) + ": " + std::to_string(w.rows[0].h) + " " +
           (w.rows.size() > 1 ? std::to_string(w.rows[1].h) : std::string("-"));
  };
  Screen one;
  one.form.Put(Choice(20, kChoiceMultiple, {u"Short"}, 0), 0, true);
  const int32_t row = one.form.widgets()[0].rows[0].h;
  const int32_t line = row - 4;  // two pixels above and below
  EXPECT_EQ(rows(kChoiceMultiple, 0), "2: " + std::to_string(row + line) + " " + std::to_string(row));
  EXPECT_EQ(rows(kChoiceExclusive, 1), "2: " + std::to_string(row + line) + " " + std::to_string(row));
  EXPECT_EQ(rows(kChoiceMultiple, 2), "2: " + std::to_string(row) + " " + std::to_string(row));
  EXPECT_EQ(rows(kChoicePopup, 0), "1: " + std::to_string(row) + " -");

  Screen labelled;
  ItemDesc d = Choice(21, kChoiceExclusive, {u"Short"}, 0);
  labelled.form.Put(d, 0, true);
  const Widget& shortw = labelled.form.widgets()[0];
  int32_t short_label = shortw.body.y - shortw.bounds.y;
  d.handle = 22;
  d.texts[0] = long_text + u" " + long_text;
  labelled.form.Put(d, 1, true);
  const Widget& longw = labelled.form.widgets()[1];
  EXPECT_GT(longw.body.y - longw.bounds.y, short_label);
  EXPECT_LE(longw.bounds.w, FormLayoutWidth(240));
}

// A row that does not wrap shows the characters that fit it whole: never half an ideograph, a
// letter without its marks, or half a surrogate pair, at any width.
TEST(FormChoiceTest, AnUnwrappedRowShowsWholeCharacters) {
  GlyphCache g;
  FontSpec f;
  const std::u16string texts[] = {u"中文象棋游戏下载中心", u"a\U0001F600\U0001F0A1b中", u"Tie\u0302\u0301ng Vie\u0323\u0302t",
                                  u"\u0939\u093F\u0928\u094D\u0926\u0940", u"שלום עולם"};
  for (const std::u16string& t : texts) {
    const uint16_t* units = reinterpret_cast<const uint16_t*>(t.data());
    auto ink = [&](size_t n) {
      int32_t extent = 0, advances = 0;
      g.TextWidth(f, units, int32_t(n), &extent, &advances);
      return extent;
    };
    for (int32_t width = 0; width <= ink(t.size()) + 1; ++width) {
      const TextLine l = FitLine(g, f, t, width);
      EXPECT_EQ(l.start, 0u);
      EXPECT_LE(ink(l.length), width) << t.size() << " units, width " << width;
      if (l.length < t.size()) {
        EXPECT_EQ(ClusterBefore(t.data(), ClusterAfter(t.data(), t.size(), l.length)), l.length) << "inside a character";
        EXPECT_GT(ink(ClusterAfter(t.data(), t.size(), l.length)), width) << "the next one would fit";
      }
    }
  }
}

// A List of Chinese entries too long for the screen, without wrapping: each row ends at its last
// whole character; the closed pop-up's one line stops short of its arrow the same way.
TEST(Golden, ListOfLongChineseEntries) {
  Screen s(kList, 128, 72);
  ItemDesc d = Choice(20, kChoiceImplicit, {u"中文象棋游戏下载中心", u"繁體中文電腦遊戲", u"表情\U0001F600\U0001F0A1\U0001F600\U0001F0A1\U0001F600\U0001F0A1\U0001F600"}, 0);
  d.kind = kItemList;
  d.words[kWordOwn + 1] = 2;  // TEXT_WRAP_OFF
  s.form.Put(d, 0, true);
  testing::Canvas out(128, 72);
  RenderContext c = RenderContext::For(out.State(0), &out.image);
  s.form.Paint(c);
  EXPECT_TRUE(testing::MatchesGolden("list_long_chinese", out.image));
}

// The icon size of the application manager's lists: the property held to 32..48.
TEST(ListScreenTest, ManagerIconRows) {
  const struct {
    const char* value;
    int32_t rows;
  } cases[] = {{nullptr, 32}, {"40", 40}, {"20", 32}, {"32", 32}, {"48", 48}, {"49", 48}, {"100", 48},
               {"-1", 48}, {"x", 48}, {"", 48}};
  for (const auto& c : cases) EXPECT_EQ(AmsIconRowHeight(c.value), c.rows) << (c.value ? c.value : "none");

  // With icon rows an IMPLICIT list's rows are that high and its 8 x 4 image is stretched into
  // the square, shrunk in height to keep its proportions: 40 x 20, centred; other lists keep
  // rows as their text and image need.
  auto image = std::make_shared<RetainedImage>();
  image->pixels.assign(8 * 4, 0xF800);
  image->record.width = 8;
  image->record.height = 4;
  image->record.stride = 16;
  image->record.handle = 1;  // a live pixel block
  image->record.pixels = image->pixels.data();
  ItemDesc d = Choice(1, kChoiceImplicit, {u"Suite"}, 0);
  d.kind = kItemList;
  d.images = {image};
  Screen s(kList, 240, 100);
  s.form.Put(d, 0, true);
  const int32_t plain = s.form.widgets()[0].rows[0].h;
  s.form.SetIconRows(40);
  EXPECT_EQ(s.form.widgets()[0].rows[0].h, 40);
  testing::Canvas out(240, 100);
  GraphicsState g = out.State(0);
  RenderContext c = RenderContext::For(g, &out.image);
  s.form.Paint(c);
  int32_t red_left = 240, red_right = -1, red_top = 100, red_bottom = -1;
  for (int32_t y = 0; y < 100; ++y) {
    for (int32_t x = 0; x < 240; ++x) {
      if (PixelRow(out.image, y)[x] != 0xF800) continue;
      red_left = std::min(red_left, x), red_right = std::max(red_right, x);
      red_top = std::min(red_top, y), red_bottom = std::max(red_bottom, y);
    }
  }
  EXPECT_EQ(red_right - red_left + 1, 40);
  EXPECT_EQ(red_bottom - red_top + 1, 20);
  EXPECT_EQ(red_top, 10);
  ItemDesc e = Choice(2, kChoiceExclusive, {u"Suite"}, 0);
  e.kind = kItemList;
  Screen other(kList, 240, 100);
  other.form.Put(e, 0, true);
  other.form.SetIconRows(40);
  EXPECT_EQ(other.form.widgets()[0].rows[0].h, plain);
}

TEST(ListScreenTest, BellAndACountIndentTheRow) {
  auto paint = [](const std::u16string& label, testing::Canvas* out) {
    Screen s(kList, 240, 40);
    ItemDesc d = Choice(1, kChoiceImplicit, {label}, 0);
    d.kind = kItemList;
    s.form.Put(d, 0, true);
    GraphicsState g = out->State(0);
    RenderContext c = RenderContext::For(g, &out->image);
    s.form.Paint(c);
  };
  testing::Canvas plain(240, 40), indented(240, 40);
  paint(u"Second", &plain);
  paint(std::u16string(u"\u0007\u0010") + u"Second", &indented);
  int32_t differing = 0;
  for (int32_t y = 0; y < 40; ++y) {
    for (int32_t x = 0; x + 16 < 200; ++x) {
      EXPECT_EQ(PixelRow(indented.image, y)[x + 16], PixelRow(plain.image, y)[x]) << x << "," << y;
    }
    for (int32_t x = 0; x < 200; ++x) differing += PixelRow(indented.image, y)[x] != PixelRow(plain.image, y)[x];
  }
  EXPECT_GT(differing, 0);  // the text did move
}

TEST(TextRulesTest, AcceptancePerConstraint) {
  struct Case {
    int32_t constraints;
    int32_t max;
    const char16_t* text;
    size_t at;
    char16_t c;
    bool accepted;
  } cases[] = {
      {kConstraintNumeric, 10, u"", 0, u'1', true},
      {kConstraintNumeric, 10, u"12", 2, u'a', false},
      {kConstraintNumeric, 10, u"", 0, u'-', true},
      {kConstraintNumeric, 10, u"5", 0, u'-', true},
      {kConstraintNumeric, 10, u"-5", 2, u'-', false},
      {kConstraintNumeric, 10, u"5", 1, u'.', false},
      {kConstraintDecimal, 10, u"5", 1, u'.', true},
      {kConstraintDecimal, 10, u"5.", 2, u'.', false},
      {kConstraintDecimal, 10, u"", 0, u'.', true},
      {kConstraintPhone, 10, u"", 0, u'+', true},
      {kConstraintPhone, 10, u"1", 1, u'a', false},
      {kConstraintPhone, 10, u"1", 1, u'#', true},
      {kConstraintPhone, 10, u"+44", 3, u' ', true},
      {kConstraintPhone, 10, u"(20", 3, u')', true},
      {kConstraintAny, 3, u"abc", 3, u'd', false},  // the limit
      {kConstraintAny | kConstraintPassword, 4, u"abc", 3, u'd', true},
      {kConstraintAny | kConstraintUneditable, 4, u"", 0, u'd', false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EditorAccepts(c.constraints, c.max, c.text, c.at, std::u16string(1, c.c)), c.accepted)
        << std::string(std::u16string(c.text).begin(), std::u16string(c.text).end()) << " + " << char(c.c);
  }
  EXPECT_TRUE(TextIsValid(kConstraintNumeric, u"-12"));
  EXPECT_FALSE(TextIsValid(kConstraintNumeric, u"-"));
  EXPECT_TRUE(TextIsValid(kConstraintDecimal, u"-.5"));
  EXPECT_FALSE(TextIsValid(kConstraintDecimal, u"1.2.3"));
  // A phone number holds only what can be typed into one: setString refuses the rest.
  EXPECT_TRUE(TextIsValid(kConstraintPhone, u"+44 (20) 7946-0958"));
  EXPECT_TRUE(TextIsValid(kConstraintPhone, u"*31#12p3w4"));
  EXPECT_FALSE(TextIsValid(kConstraintPhone, u"call 112"));
  EXPECT_TRUE(TextIsValid(kConstraintEmail, u"any text at all"));
  EXPECT_TRUE(TextIsValid(kConstraintUrl, u"any text at all"));
  EXPECT_EQ(ShownText(kConstraintPassword, u"secret"), u"******");
}

TEST(TextFieldTest, TypingDeletingAndTheLimit) {
  Screen s;
  s.form.Put(Field(30, 3, kConstraintNumeric), 0, true);
  s.events.Take();
  EXPECT_TRUE(s.form.OnChar(u'1'));
  EXPECT_FALSE(s.form.OnChar(u'x'));
  EXPECT_TRUE(s.form.OnChar(u'2'));
  EXPECT_TRUE(s.form.OnChar(u'3'));
  EXPECT_FALSE(s.form.OnChar(u'4'));  // maximum size 3
  EXPECT_TRUE(s.form.OnKey(platform::kVkLeft));
  EXPECT_TRUE(s.form.OnKey(platform::kVkBack));
  EXPECT_EQ(s.events.Take(), "text 30 1; text 30 12; text 30 123; text 30 13");
  EXPECT_EQ(s.form.Caret(30), 1);
  // The application's text replaces the editor's; the caret goes to its end.
  s.form.Put(Field(30, 3, kConstraintNumeric, u"99"), 0, false);
  EXPECT_EQ(s.form.Caret(30), 2);
}

// An UNEDITABLE field takes the focus but no typing and shows no caret; its caret keys are not
// its own.
TEST(TextFieldTest, AnUneditableFieldShowsNoCaretAndTakesNoKeys) {
  auto ink_in_field = [](int32_t constraints) {
    Screen s;
    s.form.Put(Field(30, 10, constraints), 0, true);
    EXPECT_EQ(s.form.FocusedHandle(), 30);
    testing::Canvas out(240, 268);
    GraphicsState g = out.State(0);
    RenderContext c = RenderContext::For(g, &out.image);
    s.form.Paint(c);
    const Box& b = s.form.widgets()[0].body;
    int32_t ink = 0;  // the empty field's only black is its caret
    for (int32_t y = b.y; y < b.y + b.h; ++y) {
      for (int32_t x = b.x; x < b.x + b.w; ++x) ink += out.At(x, y) == ToRgb565(kUiInk);
    }
    return ink;
  };
  EXPECT_GT(ink_in_field(kConstraintAny), 0);
  EXPECT_EQ(ink_in_field(kConstraintAny | kConstraintUneditable), 0);

  Screen s;
  s.form.Put(Field(30, 10, kConstraintAny | kConstraintUneditable, u"fixed"), 0, true);
  s.events.Take();
  EXPECT_FALSE(s.form.OnChar(u'x'));
  bool taken = true;
  s.form.OnKey(platform::kVkLeft, 1, false, &taken);
  EXPECT_FALSE(taken);
  s.form.OnKey(platform::kVkBack, 1, false, &taken);
  EXPECT_FALSE(taken);  // Backspace goes back rather than deleting
  EXPECT_EQ(s.events.Take(), "");
}

// The caret passes a letter and its marks (a Hindi syllable, its vowel signs and the consonant a
// virama ties on, a Thai consonant with its marks and the SARA AM after them) as one character;
// Backspace takes the last one typed: a Thai tone mark before the vowel under it, that before its
// consonant, a Vietnamese accent before its letter.
TEST(TextFieldTest, ALetterAndItsMarksAreOneCharacterToTheCaret) {
  Screen s;
  s.form.Put(Field(30, 20, kConstraintAny, u"xe\u0301a\u0300"), 0, true);  // x, e and a with their accents apart
  s.events.Take();
  EXPECT_EQ(s.form.Caret(30), 5);
  EXPECT_TRUE(s.form.OnKey(platform::kVkLeft));
  EXPECT_EQ(s.form.Caret(30), 3);
  EXPECT_TRUE(s.form.OnKey(platform::kVkBack));
  EXPECT_EQ(s.form.Caret(30), 2);
  EXPECT_TRUE(s.form.OnKey(platform::kVkRight));
  EXPECT_EQ(s.form.Caret(30), 4);
  EXPECT_TRUE(s.form.OnKey(platform::kVkBack));
  EXPECT_EQ(s.form.Caret(30), 3);
  EXPECT_EQ(s.events.Take(), std::string("text 30 xea\0; text 30 xea", 25));  // the log narrows U+0300 to 0
  struct Case {
    std::u16string text;
    std::vector<size_t> lefts;            // the caret after each Left from the end
    std::vector<std::u16string> backs;    // the text after each Backspace from the end
  } cases[] = {
      {u"\u0E01\u0E31\u0E49\u0E1A", {3, 0}, {u"\u0E01\u0E31\u0E49", u"\u0E01\u0E31", u"\u0E01", u""}},
      {u"\u0E01\u0E19\u0E49\u0E33", {1, 0}, {u"\u0E01\u0E19\u0E49", u"\u0E01\u0E19", u"\u0E01", u""}},  // SARA AM
      {u"Vie\u0323\u0302t", {5, 2, 1, 0}, {u"Vie\u0323\u0302", u"Vie\u0323", u"Vie", u"Vi"}},
      {u"\u0939\u093F\u0928\u094D\u0926\u0940", {2, 0}, {u"\u0939\u093F\u0928\u094D\u0926", u"\u0939\u093F\u0928\u094D"}},
  };
  for (const Case& c : cases) {
    Screen t;
    t.form.Put(Field(31, 20, kConstraintAny, c.text), 0, true);
    std::vector<size_t> lefts;
    while (t.form.OnKey(platform::kVkLeft)) lefts.push_back(size_t(t.form.Caret(31)));
    EXPECT_EQ(lefts, c.lefts) << c.text.size() << " units";
    Screen u;
    u.form.Put(Field(31, 20, kConstraintAny, c.text), 0, true);
    for (const std::u16string& after : c.backs) {
      u.events.Take();
      EXPECT_TRUE(u.form.OnKey(platform::kVkBack));
      EXPECT_EQ(size_t(u.form.Caret(31)), after.size());
      EXPECT_EQ(u.events.Take(), "text 31 " + Recorder::Narrow(after)) << c.text.size() << " units";
    }
  }
}

// An emoji is a surrogate pair: one character to the caret and to Backspace.
TEST(TextFieldTest, ASurrogatePairIsOneCharacterToTheCaret) {
  Screen s;
  s.form.Put(Field(30, 20, kConstraintAny, u"x\U0001F600y"), 0, true);
  s.events.Take();
  EXPECT_EQ(s.form.Caret(30), 4);
  EXPECT_TRUE(s.form.OnKey(platform::kVkLeft));
  EXPECT_EQ(s.form.Caret(30), 3);
  EXPECT_TRUE(s.form.OnKey(platform::kVkBack));
  EXPECT_EQ(s.form.Caret(30), 1);
  EXPECT_TRUE(s.form.OnKey(platform::kVkRight));
  EXPECT_EQ(s.form.Caret(30), 2);
  EXPECT_EQ(s.events.Take(), "text 30 xy");
}

// A TextField of Hebrew draws its line from the right, flush right in its box: the caret after
// the last letter stands at the line's left, the caret before the first at its right.
TEST(TextFieldTest, CaretOfARightToLeftLine) {
  Screen s;
  s.form.Put(Field(30, 20, kConstraintAny, u"אבג"), 0, true);
  // The ink of the box's leftmost and rightmost inked columns: the caret, a line as high as the
  // text, adds to the end it stands at.
  struct Ends {
    int left = 0, right = 0, right_x = -1;
  };
  auto ink_at_ends = [&s] {
    testing::Canvas out(240, 268);
    RenderContext c = RenderContext::For(out.State(0), &out.image);
    s.form.Paint(c);
    const Box& body = s.form.widgets()[0].body;
    auto ink = [&](int x) {
      int n = 0;
      for (int y = body.y; y < body.bottom(); ++y) n += out.At(x, y) == ToRgb565(kUiInk);
      return n;
    };
    Ends e;
    int left_x = body.right();
    for (int x = body.x; x < body.right(); ++x) {
      if (ink(x) == 0) continue;
      left_x = std::min(left_x, x);
      e.right_x = x;
    }
    e.left = ink(left_x);
    e.right = ink(e.right_x);
    return e;
  };
  const Ends at_end = ink_at_ends();
  const Box& body = s.form.widgets()[0].body;
  EXPECT_GE(at_end.right_x, body.right() - kBoxPadding - 3);  // flush right
  EXPECT_FALSE(s.form.OnKey(platform::kVkLeft));  // already at the line's left end
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(s.form.OnKey(platform::kVkRight));
  EXPECT_EQ(s.form.Caret(30), 0);
  EXPECT_FALSE(s.form.OnKey(platform::kVkRight));
  const Ends at_start = ink_at_ends();
  EXPECT_GT(at_end.left, at_start.left + 5);
  EXPECT_GT(at_start.right, at_end.right + 5);
}

// Hebrew mixed with a Latin word and a number: Left moves the caret to the next place drawn on
// its left, wherever that is stored; what is typed there appears at the caret, and Backspace
// takes the character read just before it.
TEST(TextFieldTest, ArrowsMoveTheCaretAsTheLineIsDrawn) {
  Screen s;
  s.form.Put(Field(30, 30, kConstraintAny, u"שלום 12"), 0, true);  // drawn "12 םולש"
  std::vector<int32_t> carets;
  while (s.form.OnKey(platform::kVkRight)) carets.push_back(s.form.Caret(30));
  EXPECT_EQ(carets, (std::vector<int32_t>{4, 3, 2, 1, 0}));  // from the end, right of the 2
  carets.clear();
  while (s.form.OnKey(platform::kVkLeft)) carets.push_back(s.form.Caret(30));
  EXPECT_EQ(carets, (std::vector<int32_t>{1, 2, 3, 4, 7, 6, 5}));
  // Between the 1 and the 2: a 5 typed there reads 152; Backspace takes the 1.
  EXPECT_TRUE(s.form.OnKey(platform::kVkRight));
  EXPECT_EQ(s.form.Caret(30), 6);
  s.events.Take();
  EXPECT_TRUE(s.form.OnChar(u'5'));
  EXPECT_TRUE(s.form.OnKey(platform::kVkLeft));  // back over the 5
  EXPECT_TRUE(s.form.OnKey(platform::kVkBack));
  EXPECT_EQ(s.events.Take(), "text 30 " + Recorder::Narrow(u"שלום 152") + "; text 30 " + Recorder::Narrow(u"שלום 52"));
}

// Lines of CJK break between any two characters (but not before closing punctuation), Latin words
// stay whole, and a letter never parts from its marks.
TEST(WrapTextTest, CjkBreaksAnywhereLatinWordsStayWhole) {
  GlyphCache g;
  FontSpec f;
  const int32_t ideograph = g.CharWidth(f, u'中');
  auto advances = [&](const std::u16string& s) {
    int32_t extent = 0, w = 0;
    g.TextWidth(f, reinterpret_cast<const uint16_t*>(s.data()), int32_t(s.size()), &extent, &w);
    return w;
  };
  struct Case {
    std::u16string text;
    int32_t width;
    std::vector<std::u16string> lines;
  };
  const Case cases[] = {
      {u"中文象棋游戏", 3 * ideograph, {u"中文象", u"棋游戏"}},
      {u"中文，日本", 2 * ideograph, {u"中", u"文，", u"日本"}},
      {u"Play 中文chess", 4 * ideograph, {u"Play 中", u"文chess"}},
      {u"Xin chào Việt Nam", g.CharWidth(f, u'X') * 6, {u"Xin ", u"chào ", u"Việt ", u"Nam"}},
      // A word that fills its line: the spaces after it that do not fit belong to no line, and no
      // line begins with one; nor is there a line of spaces alone at the end.
      {u"abc abc", advances(u"abc"), {u"abc", u"abc"}},
      {u"abc   abc", advances(u"abc "), {u"abc ", u"abc"}},
      {u"abc ", advances(u"abc"), {u"abc"}},
      {u"Vie\u0323\u0302t", g.CharWidth(f, u'V') + g.CharWidth(f, u'i') + g.CharWidth(f, u'e'),
       {u"Vie\u0323\u0302", u"t"}},
      // A surrogate pair no font has is as wide as the one '?' it is drawn as, and never parted.
      {u"ab\U0001F923cd", g.CharWidth(f, u'a') + g.CharWidth(f, u'b') + g.CharWidth(f, u'?'), {u"ab\U0001F923", u"cd"}},
      {u"\U0001F923\U0001F923", g.CharWidth(f, u'?') + 1, {u"\U0001F923", u"\U0001F923"}},
      // No line starts with a closing mark or ends with an opening one, fullwidth or Western, where
      // the room would have put the break there: the character before (or the mark) moves down.
      {u"中文象棋”游戏", advances(u"中文象棋"), {u"中文象", u"棋”游戏"}},
      {u"中文“象棋", advances(u"中文“"), {u"中文", u"“象棋"}},
      {u"你好世界!", advances(u"你好世界"), {u"你好世", u"界!"}},
      {u"中文(拼音)", advances(u"中文("), {u"中文", u"(拼", u"音)"}},
      {u"中文［象棋］", advances(u"中文［"), {u"中文", u"［象", u"棋］"}},
      {u"你好世界…", advances(u"你好世界"), {u"你好世", u"界…"}},
      {u"チェックメイト", advances(u"チェ"), {u"チェ", u"ック", u"メイ", u"ト"}},
  };
  for (const Case& c : cases) {
    std::vector<std::u16string> got;
    for (const TextLine& l : WrapText(g, f, c.text, c.width)) got.push_back(c.text.substr(l.start, l.length));
    EXPECT_EQ(got, c.lines) << std::string(c.text.begin(), c.text.end());
  }
}

// Thai, written without spaces, is cut between syllables when a run is wider than the line: no
// line ends with a vowel written before its consonant or starts with one written after it, at
// any width that holds a syllable; the lines hold the whole text.
TEST(WrapTextTest, ThaiRunsAreCutBetweenSyllables) {
  GlyphCache g;
  FontSpec f;
  const std::u16string text = u"ภาษาไทยเป็นภาษาที่สวยงามและเขียนโดยไม่เว้นวรรคระหว่างคำแต่ละคำ";
  for (int32_t width = 24; width <= 90; ++width) {  // from the room of a syllable of three letters
    std::u16string joined;
    for (const TextLine& l : WrapText(g, f, text, width)) {
      ASSERT_GT(l.length, 0u);
      const char16_t first = text[l.start], last = text[l.start + l.length - 1];
      EXPECT_FALSE(last >= 0x0E40 && last <= 0x0E44) << "width " << width << " line at " << l.start;
      EXPECT_TRUE(first != 0x0E30 && first != 0x0E32 && first != 0x0E45 && first != 0x0E46)
          << "width " << width << " line at " << l.start;
      joined += text.substr(l.start, l.length);
    }
    EXPECT_EQ(joined, text) << "width " << width;
  }
}

// Arabic, Persian and Urdu lines are measured as they are drawn, their letters joined: no line is
// wider than the width, and none ends before a word that would still have fitted (measured a letter
// at a time in its isolated form, a line broke up to a quarter early).
TEST(WrapTextTest, JoinedLinesAsFullAsDrawn) {
  GlyphCache g;
  FontSpec f;
  auto advances = [&](const std::u16string& s) {
    int32_t extent = 0, w = 0;
    g.TextWidth(f, reinterpret_cast<const uint16_t*>(s.data()), int32_t(s.size()), &extent, &w);
    return w;
  };
  const std::u16string texts[] = {
      u"\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 \u0633\u0639\u064A\u062F "
      u"\u0644\u0627\u0639\u0628 \u0627\u0644\u0645\u0633\u062A\u0648\u0649 \u0627\u0644\u062B\u0627\u0646\u064A 2026",
      u"\u0628\u0627\u0632\u06CC \u062C\u062F\u06CC\u062F \u0634\u0631\u0648\u0639 \u06A9\u0646\u06CC\u062F "
      u"\u067E\u06CC\u0634 \u06AF\u0641\u062A\u06AF\u0648",                       // Persian
      u"\u0646\u06CC\u0627 \u06A9\u06BE\u06CC\u0644 \u0634\u0631\u0648\u0639 \u06A9\u0631\u06CC\u06BA "
      u"\u0679\u06BE\u06CC\u06A9 \u06C1\u06D2",                                        // Urdu
  };
  for (const std::u16string& text : texts) {
    for (int32_t width : {60, 90, 130}) {
      const std::vector<TextLine> lines = WrapText(g, f, text, width);
      for (size_t i = 0; i < lines.size(); ++i) {
        const std::u16string line = text.substr(lines[i].start, lines[i].length);
        EXPECT_LE(advances(line), width) << i;
        EXPECT_EQ(lines[i].direction, LineDirection::kRightToLeft);
        if (i + 1 == lines.size()) continue;
        // The next line's first word, with the space after it that stays on its line.
        size_t word_end = text.find(u' ', lines[i + 1].start);
        word_end = word_end == std::u16string::npos ? text.size() : word_end + 1;
        EXPECT_GT(advances(text.substr(lines[i].start, word_end - lines[i].start)), width)
            << "line " << i << " at width " << width << " breaks early";
      }
    }
  }
}

// Each paragraph's lines take its direction, from its first strong letter: a Hebrew paragraph's
// second line that starts with a number or a Latin word stays right-to-left.
TEST(WrapTextTest, LinesTakeTheirParagraphsDirection) {
  GlyphCache g;
  FontSpec f;
  const std::u16string text = u"\u05E9\u05DC\u05D5\u05DD 123 world\nPlayer: \u05D0\u05D1 xyz\n\u05D0";
  const int32_t width = g.CharWidth(f, u'w') * 6;
  std::vector<std::pair<std::u16string, LineDirection>> got;
  for (const TextLine& l : WrapText(g, f, text, width)) got.push_back({text.substr(l.start, l.length), l.direction});
  const std::vector<std::pair<std::u16string, LineDirection>> expected = {
      {u"\u05E9\u05DC\u05D5\u05DD 123 ", LineDirection::kRightToLeft}, {u"world", LineDirection::kRightToLeft},
      {u"Player: ", LineDirection::kLeftToRight},
      {u"\u05D0\u05D1 xyz", LineDirection::kLeftToRight},            {u"\u05D0", LineDirection::kRightToLeft},
  };
  EXPECT_EQ(got, expected);
}

// A Form of Hebrew and Arabic mixed with Latin and numbers: each line in its visual order, the
// Arabic joined, the field's caret after its last letter; a paragraph that runs from the right
// (its label, its rows and its field too) flush right, the Latin one flush left.
TEST(Golden, FormOfHebrewAndArabicText) {
  Screen s(kForm, 176, 208);
  s.form.Put(Desc(1, kItemString, {0, -1}, {u"שלום", u"שלום 123 world, (עברית) ועוד מילים"}), 0, true);
  s.form.Put(Desc(2, kItemString, {0, -1}, {u"", u"Player: سعيد, مرحبا بالعالم 2026"}), 1, true);
  s.form.Put(Field(3, 40, kConstraintAny, u"سلام abc"), 2, true);
  s.form.Put(Choice(4, kChoiceExclusive, {u"עברית Hebrew", u"العربية Arabic"}, 0), 3, true);
  testing::Canvas out(176, 208);
  RenderContext c = RenderContext::For(out.State(0), &out.image);
  s.form.Paint(c);
  EXPECT_TRUE(testing::MatchesGolden("form_mixed_directions", out.image));
}

// A Form of Chinese, Japanese and Latin text on the two common screens.
TEST(Golden, FormOfCjkAndLatinText) {
  for (auto [w, h] : {std::pair{176, 208}, std::pair{240, 320}}) {
    Screen s(kForm, w, h);
    s.form.Put(Desc(1, kItemString, {0, -1}, {u"中国象棋", u"欢迎使用中国象棋。Press 5 to start a new game, 按5键开始新游戏。"}), 0,
               true);
    s.form.Put(Desc(2, kItemString, {0, -1}, {u"", u"日本語のテキストは、スペースなしで折り返されます。Words stay whole."}),
               1, true);
    s.form.Put(Field(3, 40, kConstraintAny, u"文本框 text field"), 2, true);
    s.form.Put(Choice(4, kChoiceExclusive, {u"简体中文 Simplified", u"繁體中文 Traditional"}, 0), 3, true);
    testing::Canvas out(w, h);
    RenderContext c = RenderContext::For(out.State(0), &out.image);
    s.form.Paint(c);
    EXPECT_TRUE(testing::MatchesGolden("form_cjk_" + std::to_string(w) + "x" + std::to_string(h), out.image));
  }
}

TEST(GaugeTest, LeftAndRightStepWithinTheRange) {
  Screen s;
  s.form.Put(Desc(40, kItemGauge, {1, 2, 1}, {u"G"}), 0, true);
  s.form.Put(Desc(41, kItemGauge, {0, 10, 5}, {u"Shown only"}), 1, true);
  s.events.Take();
  EXPECT_TRUE(s.form.OnKey(platform::kVkRight));
  EXPECT_FALSE(s.form.OnKey(platform::kVkRight));  // at the maximum
  EXPECT_TRUE(s.form.OnKey(platform::kVkLeft));
  EXPECT_TRUE(s.form.OnKey(platform::kVkLeft));
  EXPECT_FALSE(s.form.OnKey(platform::kVkLeft));
  EXPECT_EQ(s.events.Take(), "gauge 2; gauge 1; gauge 0");
  EXPECT_FALSE(s.form.widgets()[1].Focusable());  // a non-interactive gauge takes no focus
}

TEST(DateTest, FormatsAndSteps) {
  EXPECT_EQ(FormatDate(1, 0), u"1-1-1970");
  EXPECT_EQ(FormatDate(3, 951782400000 + 3600000 * 13 + 60000 * 5 + 7000), u"29-2-2000 13:05:07");
  EXPECT_EQ(FormatDate(2, 86400000 - 60000), u"23:59:00");
  EXPECT_EQ(FormatDate(1, -86400000), u"31-12-1969");
  EXPECT_EQ(FormatNoDate(1).text, u"?-?-?");
  EXPECT_EQ(FormatNoDate(2).text, u"0:00:00");  // a time field shows its format without a date
  Screen s;
  s.form.Put(Desc(50, kItemDate, {1, 1, 0, 86400000, 0}, {u"D"}), 0, true);
  s.events.Take();
  s.form.OnKey(platform::kVkRight);
  EXPECT_EQ(s.events.Take(), "date 172800000");
}

// A part stepped in the picker wraps inside its own range and leaves the others alone; a day
// that the new month lacks becomes its last.
TEST(DateTest, PickerPartsWrapAndKeepTheOthers) {
  constexpr int64_t kDay = 86400000;
  constexpr int64_t k2000Feb29 = 951782400000;  // 29-2-2000 0:00
  struct Case {
    int64_t at;
    int32_t part, delta;
    const char16_t* expected;
  } cases[] = {
      {k2000Feb29 - 29 * kDay, kPartMonth, 1, u"29-2-2000 0:00:00"},  // 31-1 into February
      {k2000Feb29, kPartYear, 1, u"28-2-2001 0:00:00"},
      {k2000Feb29 + kDay, kPartDay, -1, u"31-3-2000 0:00:00"},  // 1-3 back wraps inside March
      {k2000Feb29, kPartMonth, -2, u"29-12-2000 0:00:00"},
      {k2000Feb29 + 23 * 3600000, kPartHour, 1, u"29-2-2000 0:00:00"},
      {k2000Feb29 + 59 * 60000, kPartMinute, 1, u"29-2-2000 0:00:00"},
      {k2000Feb29 + 5000, kPartSecond, -6, u"29-2-2000 0:00:59"},
      {-kDay, kPartDay, 1, u"1-12-1969 0:00:00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatDate(3, StepDatePart(c.at, c.part, c.delta)), c.expected) << c.at << " part " << c.part;
  }
}

// Select opens the picker on the first part; Left and Right choose, Up and Down change, Select
// posts the date once, Back puts the old one back and posts nothing.
TEST(DateTest, PickerKeys) {
  Screen s;
  constexpr int64_t k2000Feb29 = 951782400000;
  auto date = [](int64_t ms) { return std::vector<int32_t>{1, 1, int32_t(uint64_t(ms) >> 32), int32_t(uint32_t(ms)), 0}; };
  s.form.Put(Desc(60, kItemDate, date(k2000Feb29), {u"D"}), 0, true);
  s.form.Put(Link(61, u"below"), 1, true);
  s.events.Take();
  EXPECT_TRUE(s.form.OnKey(platform::kVkAction));
  EXPECT_EQ(s.form.widgets()[0].As<Widget::Date>().part, kPartDay);
  EXPECT_FALSE(s.form.OnKey(platform::kVkLeft));  // no part before the day
  EXPECT_TRUE(s.form.OnKey(platform::kVkRight));
  EXPECT_TRUE(s.form.OnKey(platform::kVkUp));     // March
  EXPECT_TRUE(s.form.OnKey(platform::kVkDown));   // the open picker keeps the focus
  EXPECT_TRUE(s.form.OnKey(platform::kVkDown));   // January
  EXPECT_EQ(s.form.focus(), 0);
  EXPECT_EQ(s.events.Take(), "");
  EXPECT_TRUE(s.form.OnKey(platform::kVkAction));
  EXPECT_EQ(s.events.Take(), "date " + std::to_string(k2000Feb29 - 31LL * 86400000));
  EXPECT_TRUE(s.form.OnKey(platform::kVkAction));
  EXPECT_TRUE(s.form.OnKey(platform::kVkUp));
  EXPECT_TRUE(s.form.OnKey(platform::kVkBack));
  EXPECT_EQ(s.form.widgets()[0].As<Widget::Date>().date, k2000Feb29 - 31LL * 86400000);
  EXPECT_EQ(s.form.widgets()[0].As<Widget::Date>().part, -1);
  EXPECT_EQ(s.events.Take(), "");
  EXPECT_TRUE(s.form.OnKey(platform::kVkDown));  // closed again: Down moves on
  EXPECT_EQ(s.form.focus(), 1);
}

// Gauges: an interactive one steps by the key's repeat count and takes the value under the pen;
// a running INDEFINITE one animates by the clock, and INCREMENTAL_UPDATING set again steps it.
// The MIDlet sets the date while the user has the picker open: the picker shows it, and Back
// leaves it (the field then shows what getDate answers); a new label alone keeps the date the
// user is picking.
TEST(DateTest, TheMidletsDateWhileThePickerIsOpen) {
  Screen s;
  constexpr int64_t kDay = 86400000, k2000Feb29 = 951782400000;
  auto field = [](const std::u16string& label, int64_t ms) {
    return Desc(60, kItemDate, {1, 1, int32_t(uint64_t(ms) >> 32), int32_t(uint32_t(ms)), 0}, {label});
  };
  s.form.Put(field(u"D", k2000Feb29), 0, true);
  const Widget::Date& d = s.form.widgets()[0].As<Widget::Date>();
  s.form.OnKey(platform::kVkAction);  // the picker opens on the day
  s.form.OnKey(platform::kVkDown);
  EXPECT_EQ(d.date, k2000Feb29 - kDay);
  s.form.Put(field(u"Due", k2000Feb29), 0, false);  // setLabel
  EXPECT_EQ(d.date, k2000Feb29 - kDay);
  EXPECT_EQ(d.part, kPartDay);
  s.form.Put(field(u"Due", k2000Feb29 - 10 * kDay), 0, false);  // setDate
  EXPECT_EQ(d.date, k2000Feb29 - 10 * kDay);
  s.form.OnKey(platform::kVkBack);
  EXPECT_EQ(d.part, -1);
  EXPECT_EQ(d.date, k2000Feb29 - 10 * kDay);
  EXPECT_TRUE(d.set);
}

TEST(FormGaugeTest, RepeatTapAndAnimation) {
  Screen s;
  s.form.Put(Desc(1, kItemGauge, {1, 10, 0}, {u"Level"}), 0, true);
  s.events.Take();
  EXPECT_FALSE(s.form.OnKey(platform::kVkLeft, 2));  // at 0: nothing
  EXPECT_TRUE(s.form.OnKey(platform::kVkRight, 3));
  EXPECT_TRUE(s.form.OnKey(platform::kVkRight, 30));  // held at the maximum
  EXPECT_EQ(s.events.Take(), "gauge 3; gauge 10");
  const Box body = s.form.widgets()[0].body;
  const int32_t y = body.y + 2 - s.form.scroll();
  for (int32_t x : {body.x + body.w / 2, body.x + body.w / 2, body.x}) {  // the same value again: no event
    s.form.OnPen(x, y);
    EXPECT_TRUE(s.form.OnPenUp(x, y));
  }
  EXPECT_EQ(s.events.Take(), "gauge 5; gauge 0");
  EXPECT_FALSE(s.form.HasRunningGauge());

  Screen a;
  a.form.Put(Desc(2, kItemGauge, {0, -1, kGaugeContinuousRunning}, {u""}), 0, true);
  EXPECT_TRUE(a.form.HasRunningGauge());
  EXPECT_TRUE(a.form.AnimateGauges(3));
  EXPECT_EQ(a.form.widgets()[0].As<Widget::Gauge>().frame, 3);
  EXPECT_FALSE(a.form.AnimateGauges(kGaugeFrames));  // a whole round
  a.form.Put(Desc(2, kItemGauge, {0, -1, kGaugeIncrementalUpdating}, {u""}), 0, false);
  EXPECT_FALSE(a.form.HasRunningGauge());
  EXPECT_EQ(a.form.widgets()[0].As<Widget::Gauge>().frame, 0);
  EXPECT_FALSE(a.form.AnimateGauges(1));  // only a running gauge follows the clock
  a.form.Put(Desc(2, kItemGauge, {0, -1, kGaugeIncrementalUpdating}, {u""}), 0, false);
  EXPECT_EQ(a.form.widgets()[0].As<Widget::Gauge>().frame, 1);
}

// A long Form under the pen: dragging the content moves it with the pen (held inside the
// content), the thumb follows the pen along the bar, a tap on the bar above or below the thumb
// pages; on a Form that fits, the bar's strip is no bar.
TEST(FormScrollTest, PenDragsContentAndThumb) {
  Screen s(kForm, 240, 100);
  for (int32_t i = 0; i < 30; ++i) s.form.Put(Str(10 + i, u"line", kLayoutNewlineBefore), i, true);
  const int32_t end = s.form.content_height() - 100;
  ASSERT_GT(end, 200);
  const int32_t bar = 240 - kScrollBarWidth;
  s.form.OnPen(100, 90);
  EXPECT_TRUE(s.form.OnPenMove(100, 50));
  EXPECT_EQ(s.form.scroll(), 40);
  EXPECT_FALSE(s.form.OnPenMove(100, 50));
  EXPECT_TRUE(s.form.OnPenUp(100, 70));  // the lift puts it where the pen is
  EXPECT_EQ(s.form.scroll(), 20);
  s.form.OnPen(100, 10);
  EXPECT_TRUE(s.form.OnPenUp(100, -5000));
  EXPECT_EQ(s.form.scroll(), end);
  s.form.OnPen(100, 10);
  s.form.OnPenUp(100, 5000);
  EXPECT_EQ(s.form.scroll(), 0);

  // The thumb from the top to the bottom: the track is the bar less the thumb.
  const int32_t track = 100 - std::max(8, 100 * 100 / s.form.content_height());
  s.form.OnPen(bar + 1, 2);
  EXPECT_FALSE(s.form.OnPenMove(bar + 1, 2));
  EXPECT_TRUE(s.form.OnPenMove(bar + 1, 2 + 10));
  EXPECT_EQ(s.form.scroll(), 10 * end / track);
  s.form.OnPenUp(bar - 100, 2 + track);  // off the bar: still the thumb's stroke
  EXPECT_EQ(s.form.scroll(), end);
  EXPECT_TRUE(s.form.OnPen(bar + 1, 10));  // above the thumb: a page up
  EXPECT_EQ(s.form.scroll(), end - 100);
  EXPECT_TRUE(s.form.OnPen(240 - kScrollBarWidth - kFormMargin, 99));  // the margin beside the bar counts
  EXPECT_EQ(s.form.scroll(), end);
  s.form.OnPenUp(0, 0);

  Screen fits(kForm, 240, 100);
  fits.form.Put(Str(1, u"short"), 0, true);
  fits.form.OnPen(bar + 1, 2);
  EXPECT_FALSE(fits.form.OnPenUp(bar + 1, 90));
  EXPECT_EQ(fits.form.scroll(), 0);
}

// CustomItems are reported as they come into the viewport and leave it, by scrolling or by a
// layout that moves them; one that stays where it was is not reported again.
TEST(CustomItemTest, InViewReports) {
  Screen s(kForm, 240, 100);
  s.form.Put(Desc(2, kItemCustom, {50, 30}, {u""}), 0, true);
  s.form.Put(Spacer(3, 50, 150, kLayoutNewlineBefore), 1, true);
  s.form.Put(Desc(4, kItemCustom, {50, 30}, {u""}, kLayoutNewlineBefore), 2, true);
  EXPECT_EQ(s.events.views, "in 2");
  s.events.views.clear();
  s.form.ScrollBy(40);  // 2 (y 2..32) has left, 4 (y 186..216) is not yet in
  s.form.ScrollBy(1);
  EXPECT_EQ(s.events.views, "out 2");
  s.events.views.clear();
  s.form.ScrollBy(200);  // to the end: 4 comes in
  EXPECT_EQ(s.events.views, "in 4");
  s.events.views.clear();
  s.form.Delete(1, 1);  // the spacer goes: 4 moves up, 2 comes back, both in view
  EXPECT_EQ(s.events.views, "in 2");
}

// A held key reaches a CustomItem as repeats of its press: the select key and a character key
// alike; the release ends the press, and a new press after it is a press again.
TEST(CustomItemTest, HeldKeysRepeat) {
  Screen s;
  s.form.Put(Desc(2, kItemCustom, {50, 30}, {u""}), 0, true);
  s.events.Take();
  s.form.OnKey(platform::kVkAction);
  s.form.OnKey(platform::kVkAction, 1, true);
  s.form.OnKey(platform::kVkAction, 1, true);
  s.form.OnKeyUp(platform::kVkAction);
  EXPECT_EQ(s.events.Take(), "custom-key -5 0; custom-key -5 1; custom-key -5 1; custom-key -5 2");
  s.form.OnKey('A');
  s.form.OnChar(u'a');
  s.form.OnKey('A', 1, true);
  s.form.OnChar(u'a', true);
  s.form.OnKeyUp('A');
  s.form.OnKey('A', 1, true);  // held bit without a press before it: a press
  s.form.OnChar(u'a', true);
  EXPECT_EQ(s.events.Take(), "custom-key 97 0; custom-key 97 1; custom-key 97 2; custom-key 97 0");
}

// A CustomItem hears from which side the focus came, asks before the arrows take the focus away
// (its answer, which comes later, decides), pairs each key press with its release and gets the
// whole pen stroke that began on it in its own coordinates.
TEST(CustomItemTest, TraversalKeysAndPen) {
  Screen s;
  s.form.Put(Link(1, u"above"), 0, true);
  s.form.Put(Desc(2, kItemCustom, {50, 30}, {u""}, kLayoutNewlineBefore), 1, true);
  s.form.Put(Link(3, u"below", kLayoutNewlineBefore), 2, true);
  s.events.Take();
  const Box body = s.form.widgets()[1].body;
  const std::string viewport = " 240 268 0 0 " + std::to_string(body.w) + " " + std::to_string(body.h);
  s.form.OnKey(platform::kVkDown);
  EXPECT_EQ(s.events.Take(), "focus 2; traverse 2 6" + viewport);
  s.form.OnKey(platform::kVkDown);  // asks; the focus stays until the answer
  EXPECT_EQ(s.form.focus(), 1);
  EXPECT_FALSE(s.form.TraverseAnswer(2, 1, 6));  // it keeps the focus
  EXPECT_FALSE(s.form.TraverseAnswer(3, 0, 6));  // not the focused item
  EXPECT_EQ(s.form.focus(), 1);
  EXPECT_TRUE(s.form.TraverseAnswer(2, 0, 6));
  EXPECT_EQ(s.form.focus(), 2);
  EXPECT_EQ(s.events.Take(), "traverse 2 6" + viewport + "; traverse-out 2; focus 3");
  s.form.OnKey(platform::kVkUp);
  EXPECT_EQ(s.events.Take(), "focus 2; traverse 2 1" + viewport);
  s.form.OnKey(platform::kVkAction);
  s.form.OnKeyUp(platform::kVkAction);
  s.form.OnChar(u'a');
  s.form.OnKeyUp('A');
  s.form.OnKeyUp('A');  // no press left to release
  EXPECT_EQ(s.events.Take(), "custom-key -5 0; custom-key -5 2; custom-key 97 0; custom-key 97 2");
  s.form.OnPen(body.x + 5, body.y + 7 - s.form.scroll());
  s.form.OnPenMove(body.x + 9, body.y + 8 - s.form.scroll());
  s.form.OnPenUp(body.x + 60, body.y + 8 - s.form.scroll());  // outside: still the item's
  s.form.OnPenMove(body.x + 9, body.y + 8 - s.form.scroll());  // after the stroke: nobody's
  EXPECT_EQ(s.events.Take(), "custom-pointer 5 7 0; custom-pointer 9 8 1; custom-pointer 60 8 2");
}

// A press on a CustomItem's label is no press of the item: pointerPressed only ever hears points of
// its content. A tap there focuses the item (it hears the traversal, as from a tap on any item), a
// drag from there scrolls; a stroke that begins on the content is the item's whole, as before.
TEST(CustomItemTest, ThePenOnItsLabelIsNotItsOwn) {
  Screen s(kForm, 240, 100);
  s.form.Put(Link(1, u"above"), 0, true);
  s.form.Put(Desc(2, kItemCustom, {50, 30}, {u"A label over the item"}, kLayoutNewlineBefore), 1, true);
  s.form.Put(Spacer(3, 50, 200, kLayoutNewlineBefore), 2, true);
  s.events.Take();
  const Widget& w = s.form.widgets()[1];
  ASSERT_GT(w.body.y, w.bounds.y);  // the label is above the content
  const int32_t label_y = w.bounds.y + 2, x = w.body.x + 5;
  s.form.OnPen(x, label_y);
  s.form.OnPenUp(x, label_y);
  EXPECT_EQ(s.events.Take(), "focus 2; traverse 2 6 240 100 0 0 50 30");
  s.form.OnPen(x, label_y);
  s.form.OnPenMove(x, label_y - 20);
  s.form.OnPenUp(x, label_y - 20);
  EXPECT_EQ(s.events.Take(), "");
  EXPECT_EQ(s.form.scroll(), 20);  // a drag: the content moved with the pen
  // Beside the content, on the item's row but right of it: not the item's either.
  const int32_t body_y = w.body.y - s.form.scroll();
  s.form.OnPen(w.body.right() + 10, body_y + 3);
  s.form.OnPenUp(w.body.right() + 10, body_y + 3);
  EXPECT_EQ(s.events.Take(), "");
  s.form.OnPen(x, body_y + 3);
  s.form.OnPenUp(x, body_y + 3);
  EXPECT_EQ(s.events.Take(), "custom-pointer 5 3 0; custom-pointer 5 3 2");
}

TEST(SoftKeysTest, PlacementFor1And2And3Commands) {
  auto cmd = [](int32_t id, int32_t type, int32_t priority, const char16_t* label) {
    return CommandInfo{id, type, priority, label};
  };
  SoftKeys one;
  one.SetScreenCommands({cmd(1, 1, 1, u"Only")});
  EXPECT_EQ(one.LeftLabel(), u"Only");
  EXPECT_EQ(one.RightLabel(), u"");
  EXPECT_EQ(one.PressSoftKey(1).kind, SoftKeyAction::kNone);  // the blank key sends nothing
  EXPECT_EQ(one.PressSoftKey(0).id, 1);

  SoftKeys implicit;  // an implicit List's select command is not offered
  implicit.SetScreenCommands({cmd(1, 1, 0, u""), cmd(2, 7, 1, u"Exit")});
  EXPECT_EQ(implicit.LeftLabel(), u"Exit");
  EXPECT_EQ(implicit.merged().size(), 1u);

  SoftKeys two;  // OK before BACK whatever the order they came in
  two.SetScreenCommands({cmd(1, 2, 1, u"Back"), cmd(2, 4, 1, u"OK")});
  EXPECT_EQ(two.LeftLabel(), u"OK");
  EXPECT_EQ(two.RightLabel(), u"Back");
  EXPECT_EQ(two.PressSoftKey(1).id, 1);
  SoftKeys priorities;
  priorities.SetScreenCommands({cmd(1, 1, 2, u"Two"), cmd(2, 1, 1, u"One")});
  EXPECT_EQ(priorities.LeftLabel(), u"One");

  SoftKeys three;
  three.SetScreenCommands({cmd(1, 7, 1, u"Exit"), cmd(2, 5, 1, u"Help"), cmd(3, 4, 1, u"OK")});
  EXPECT_EQ(three.LeftLabel(), u"OK");
  EXPECT_EQ(three.RightLabel(), u"Menu");
  EXPECT_EQ(three.PressSoftKey(1).kind, SoftKeyAction::kMenuOpened);
  const Menu& menu = three.popup();
  ASSERT_EQ(menu.size(), 2u);
  EXPECT_EQ(menu.at(0).text, u"Help");
  EXPECT_EQ(menu.at(1).text, u"Exit");
  EXPECT_EQ(three.MenuUp().kind, SoftKeyAction::kNone);  // no wrap in the menu either
  EXPECT_EQ(three.MenuDown().kind, SoftKeyAction::kMenuMoved);
  EXPECT_EQ(three.MenuDown().kind, SoftKeyAction::kNone);
  SoftKeyAction a = three.MenuSelect();
  EXPECT_EQ(a.kind, SoftKeyAction::kScreenCommand);
  EXPECT_EQ(a.id, 1);
  EXPECT_FALSE(three.menu_open());

  // With the bar hidden (full screen) the keys show nothing, and the right key opens a menu of
  // every command, even of one.
  SoftKeys hidden;
  hidden.SetScreenCommands({cmd(1, 7, 1, u"Exit")});
  hidden.SetBarHidden(true);
  EXPECT_EQ(hidden.LeftLabel(), u"");
  EXPECT_EQ(hidden.RightLabel(), u"Menu");
  EXPECT_EQ(hidden.PressSoftKey(1).kind, SoftKeyAction::kMenuOpened);
  ASSERT_EQ(hidden.popup().size(), 1u);
  EXPECT_EQ(hidden.MenuDown().kind, SoftKeyAction::kNone);
  EXPECT_EQ(hidden.MenuSelect().id, 1);
  SoftKeys none;
  none.SetBarHidden(true);
  EXPECT_EQ(none.RightLabel(), u"");
  EXPECT_EQ(none.PressSoftKey(1).kind, SoftKeyAction::kNone);
}

TEST(SoftKeysTest, ItemCommandsMergeAndEqualListsDoNotRebuild) {
  SoftKeys k;
  EXPECT_TRUE(k.SetScreenCommands({{1, 2, 1, u"Back"}}));
  EXPECT_FALSE(k.SetScreenCommands({{1, 2, 1, u"Back"}}));  // the same ids: no rebuild
  EXPECT_TRUE(k.SetItemCommands(77, {{9, 8, 1, u"Open"}}));
  EXPECT_EQ(k.LeftLabel(), u"Open");  // ITEM ranks before BACK
  SoftKeyAction a = k.PressSoftKey(0);
  EXPECT_EQ(a.kind, SoftKeyAction::kItemCommand);
  EXPECT_EQ(a.id, 9);
  EXPECT_EQ(k.PressSoftKey(1).kind, SoftKeyAction::kScreenCommand);
  EXPECT_TRUE(k.SetItemCommands(0, {}));
  EXPECT_EQ(k.LeftLabel(), u"Back");
}

TEST(FormScreenTest, DeletingTheFocusedItemMovesTheFocusOnAndAnItemImageOutlivesItsSource) {
  Screen s;
  for (int32_t i = 0; i < 3; ++i) s.form.Put(Link(10 + i, u"x"), i, true);
  s.form.OnKey(platform::kVkDown);
  s.form.Delete(1, 1);
  EXPECT_EQ(s.form.FocusedHandle(), 12);
  s.form.Delete(0, 99);  // clamped
  EXPECT_EQ(s.form.widgets().size(), 0u);
  EXPECT_EQ(s.form.FocusedHandle(), 0);

  testing::Canvas source(4, 4);
  ImageRef kept = RetainImage(ImageView{&source.image, nullptr});
  PixelRow(source.image, 0)[0] = 0x1234;  // the source changes or goes; the copy stays
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->pixels[0], 0xFFFF);
}

// A details screen as MIDlets build their help and about screens, one line per append: each text
// on a row of its own with no empty line after it, an empty line where a line end stands alone,
// a centred title, a right-aligned line, a long line wrapped.
TEST(Golden, DetailsScreenOfLineEndedTexts) {
  Screen s(kForm, 240, 200);
  const std::pair<std::u16string, int32_t> lines[] = {
      {u"Details\n", kLayoutCenter}, {u"Name: John\n", kLayoutLeft}, {u"Age: 30\n", 0},
      {u"City: Paris\n", 0},         {u"\n", 0},                      {u"Version 1.0\n", kLayoutRight},
      {u"Help text long enough to wrap onto a second line of the screen.\n", kLayoutLeft},
      {u"Last line", 0},
  };
  int32_t at = 0;
  for (const auto& [text, layout] : lines) {
    s.form.Put(Str(10 + at, text, layout), at, true);
    ++at;
  }
  testing::Canvas out(240, 200);
  GraphicsState g = out.State(0);
  RenderContext c = RenderContext::For(g, &out.image);
  s.form.Paint(c);
  EXPECT_TRUE(testing::MatchesGolden("details_rows", out.image));
}

// One Form with an item of every kind (no ticker or bars: the form window adds those).
TEST(Golden, FormWithEveryKindOfItem) {
  Screen s(kForm, 240, 268);
  testing::Canvas picture(24, 16);
  {
    GraphicsState g = picture.State(0x2060C0);
    RenderContext c = RenderContext::For(g, &picture.image);
    FillRect(c, 0, 0, 24, 16);
  }
  ItemDesc image = Desc(3, kItemImage, {0}, {u"", u"alt"}, kLayoutCenter);
  image.images.push_back(RetainImage(ImageView{&picture.image, nullptr}));
  ItemDesc link = Desc(2, kItemString, {kAppearanceHyperlink, -1}, {u"Link", u"press here"});
  ItemDesc button = Desc(9, kItemString, {kAppearanceButton, -1}, {u"", u"Button"});
  int32_t at = 0;
  s.form.Put(Desc(1, kItemString, {0, -1}, {u"Name", u"A plain string item that wraps onto a second line"}), at++, true);
  s.form.Put(link, at++, true);
  s.form.Put(image, at++, true);
  s.form.Put(button, at++, true);
  s.form.Put(Field(4, 10, kConstraintNumeric, u"12"), at++, true);
  s.form.Put(Choice(5, kChoiceExclusive, {u"Red", u"Green"}, 1), at++, true);
  s.form.Put(Choice(6, kChoiceMultiple, {u"Bold"}, 0), at++, true);
  s.form.Put(Desc(7, kItemGauge, {1, 10, 4}, {u"Volume"}), at++, true);
  s.form.Put(Desc(8, kItemDate, {3, 1, 0, 951782400, 0}, {u"Date"}), at++, true);
  ASSERT_EQ(s.form.FocusedHandle(), 2);  // the first focus is the link's: the plain text takes none
  testing::Canvas out(240, 268);
  GraphicsState g = out.State(0);
  RenderContext c = RenderContext::For(g, &out.image);
  s.form.Paint(c);
  EXPECT_TRUE(testing::MatchesGolden("form_items", out.image));
}

// A row of a text three lines tall beside buttons: VEXPAND (grown to the row), plain (its own
// height at the top), VEXPAND with BOTTOM (grown all the same); under it a button locked 40 high
// with VSHRINK beside a one-line text (held to the text's height), then the same button without
// VSHRINK (40 high, the text at the row's top).
TEST(Golden, RowHeightsOfVExpandAndVShrink) {
  Screen s(kForm, 240, 110);
  ItemDesc tall = Str(10, u"three short lines");
  tall.words[kWordPreferredWidth] = 40;
  auto button = [](int32_t handle, const char16_t* text, int32_t layout, int32_t locked) {
    ItemDesc d = Desc(handle, kItemString, {kAppearanceButton, -1}, {u"", text}, layout);
    d.words[kWordPreferredHeight] = locked;
    return d;
  };
  int32_t at = 0;
  s.form.Put(tall, at++, true);
  s.form.Put(button(11, u"Grown", kLayoutVExpand, -1), at++, true);
  s.form.Put(button(12, u"Own", 0, -1), at++, true);
  s.form.Put(button(13, u"Foot", kLayoutVExpand | kLayoutBottom, -1), at++, true);
  s.form.Put(button(14, u"Shrunk", kLayoutNewlineBefore | kLayoutVShrink, 40), at++, true);
  s.form.Put(Str(15, u"text"), at++, true);
  s.form.Put(button(16, u"Tall", kLayoutNewlineBefore, 40), at++, true);
  s.form.Put(Str(17, u"text"), at++, true);
  testing::Canvas out(240, 110);
  GraphicsState g = out.State(0);
  RenderContext c = RenderContext::For(g, &out.image);
  s.form.Paint(c);
  EXPECT_TRUE(testing::MatchesGolden("row_heights", out.image));
}

// ImageItems in each appearance on one row: PLAIN (the picture alone), HYPERLINK (over the link's
// line), BUTTON (in a button's box), and a BUTTON without an image (its alternate text boxed).
TEST(Golden, ImageItemAppearances) {
  Screen s(kForm, 176, 40);
  testing::Canvas picture(24, 16);
  {
    GraphicsState g = picture.State(0x2060C0);
    RenderContext c = RenderContext::For(g, &picture.image);
    FillRect(c, 0, 0, 24, 16);
  }
  int32_t at = 0;
  for (int32_t mode : {kAppearancePlain, kAppearanceHyperlink, kAppearanceButton}) {
    ItemDesc d = Desc(10 + at, kItemImage, {mode}, {u"", u"alt"});
    d.images.push_back(RetainImage(ImageView{&picture.image, nullptr}));
    s.form.Put(d, at++, true);
  }
  s.form.Put(Desc(20, kItemImage, {kAppearanceButton}, {u"", u"No image"}), at++, true);
  testing::Canvas out(176, 40);
  GraphicsState g = out.State(0);
  RenderContext c = RenderContext::For(g, &out.image);
  s.form.Paint(c);
  EXPECT_TRUE(testing::MatchesGolden("image_appearances", out.image));
}

}  // namespace
}  // namespace mivo::graphics
