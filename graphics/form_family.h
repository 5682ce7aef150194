// The widget families of a FormScreen (form_items.h), inside the graphics component: what each
// family of items measures, paints and does with keys and the pen, apart from the screen that
// holds them (form_items.cpp: layout, focus, scrolling, the item list).
//
// A family sees its widget and an ItemContext, never the screen: it changes the widget's own
// state, tells the VM through the context's events, and answers with a KeyOutcome what the
// screen must do next (lay out again, keep the highlighted row or the caret in view, scroll).
// One file per family: form_plain_items.cpp (StringItem, ImageItem, Spacer), form_editor.cpp
// (TextField, TextBox), form_choice.cpp (ChoiceGroup, List), form_gauge.cpp, form_date.cpp,
// form_custom.cpp.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "graphics/color.h"
#include "graphics/form_items.h"
#include "graphics/palette.h"
#include "graphics/raster.h"

namespace mivo::graphics {

// What the families see of their screen.
struct ItemContext {
  GlyphCache& glyphs;
  FormEvents* events;  // null: nobody listens
  int32_t owner;       // the screen's native handle
  int32_t width, height;  // the viewport
  int32_t icon_rows;   // SetIconRows
  int64_t (*now)();    // SetNow
};

// What the screen does after a family took a key or a pen press.
struct KeyOutcome {
  enum Use : uint8_t {
    kPass,  // not the family's: the screen's own keys follow (navigation, the default command)
    kUsed,  // the screen changed and is drawn again
    kHeld,  // the family's, with nothing to draw: no key of the screen's follows
  };
  Use use = kPass;
  bool relayout = false;    // the widget's size may have changed: measure it and lay out again
  bool show_row = false;    // scroll the highlighted row into view
  bool show_caret = false;  // scroll the caret into view
  int32_t scroll = 0;       // scroll by so many pixels; the key counts as used when the screen moved
  bool fire = false;        // then the item's default command runs (FireItem)

  static KeyOutcome Used() { return KeyOutcome{kUsed}; }
  static KeyOutcome Held() { return KeyOutcome{kHeld}; }
};

// The operations of one family; a null key or restate: the family has none.
struct ItemFamily {
  // The body's size for a layout width (the label is the screen's).
  Box (*measure)(const ItemContext& k, Widget& w, int32_t width);
  // Paints the body (b: the body in viewport coordinates, dy: content to viewport); true when the
  // screen draws its focus frame round the item.
  bool (*paint)(RenderContext& c, const ItemContext& k, const Widget& w, const Box& b, int32_t dy, bool focused);
  KeyOutcome (*key)(const ItemContext& k, Widget& w, uint32_t vk, int32_t repeat);
  // The widget's state from a new description (old: the one before, null for a new widget).
  void (*restate)(Widget& w, const ItemDesc* old);
};

extern const ItemFamily kPlainFamily;   // StringItem, ImageItem, Spacer
extern const ItemFamily kEditorFamily;  // TextField, TextBox
extern const ItemFamily kChoiceFamily;  // ChoiceGroup, List
extern const ItemFamily kGaugeFamily;
extern const ItemFamily kDateFamily;
extern const ItemFamily kCustomFamily;

// Editors: the text as shown and the caret's line (content y) in a TextBox filling the screen.
int32_t EditorContentHeight(const ItemContext& k, const Widget& w);
int32_t EditorCaretY(const ItemContext& k, const Widget& w);
// One character typed: one unit, or the two of a surrogate pair.
KeyOutcome EditorChar(const ItemContext& k, Widget& w, const std::u16string& character);

// Choices: the rows (relative to the body's top until the layout places them); a tap on row r
// (activate clear: only highlighted); a POPUP open (modal until chosen or cancelled), and its
// cancel (closed with the selection it had; nothing for a choice that is no open popup).
void MeasureChoiceRows(const ItemContext& k, Widget& w, int32_t width);
KeyOutcome ChoicePen(const ItemContext& k, Widget& w, int32_t content_y, bool activate);
bool PopupOpen(const Widget& w);
KeyOutcome CancelPopup(Widget& w);

// Gauges: a running INDEFINITE one, its animation, a tap at x of the content.
bool GaugeRunning(const Widget& w);
bool AnimateGauge(Widget& w, int64_t steps);
KeyOutcome GaugePen(const ItemContext& k, Widget& w, int32_t x, int32_t content_y);

// Dates: the focus left with the picker open (it is cancelled).
void DateBlur(Widget& w);

// CustomItems: the focus came (from a direction) or went, a traversal asked, the pen (item
// coordinates; action 0 press, 1 drag, 2 release), a key or character (held: the key was already
// down, a repeat) and a key release, the viewport.
void CustomFocus(const ItemContext& k, const Widget& w, int32_t direction);
void CustomBlur(const ItemContext& k, Widget& w);
void CustomPointer(const ItemContext& k, const Widget& w, int32_t x, int32_t y, int32_t action);
KeyOutcome CustomKey(const ItemContext& k, Widget& w, uint32_t vk, bool held);
void CustomChar(const ItemContext& k, Widget& w, char16_t c, bool held);
void CustomKeyUp(const ItemContext& k, Widget& w, uint32_t vk);
void CustomInView(const ItemContext& k, Widget& w, bool in);

// Enter on an item: its value went to Java, now its default command runs.
void FireItem(const ItemContext& k, const Widget& w);

// Drawing and measuring shared by the families.
constexpr uint32_t kInk = kUiInk;
constexpr uint32_t kPaper = kUiPaper;
constexpr uint32_t kHighlight = kUiHighlight;
constexpr uint32_t kHighlightInk = kUiHighlightInk;
constexpr uint32_t kFrameGrey = kUiFrame;
constexpr uint32_t kLightGrey = kUiBar;
constexpr uint32_t kLinkInk = kUiLinkInk;
constexpr uint32_t kBarFill = kUiGaugeFill;
constexpr int32_t kBoxPadding = 3;  // inside text, date and popup boxes
constexpr int32_t kRowPadding = 2;  // above and below a choice row

FontSpec LabelFont();
FontSpec FontOfWord(int32_t word);
int32_t LineHeight(GlyphCache& g, const FontSpec& f);
int32_t Width(GlyphCache& g, const FontSpec& f, const std::u16string& s, size_t start, size_t n);
inline void SetColour(RenderContext& c, uint32_t rgb) { c.pixel = ToRgb565(rgb); }
void Fill(RenderContext& c, uint32_t rgb, int32_t x, int32_t y, int32_t w, int32_t h);
void Frame(RenderContext& c, uint32_t rgb, int32_t x, int32_t y, int32_t w, int32_t h);
// Text drawn as it is stored from x (a date, whose parts are highlighted by their widths from x).
void Text(RenderContext& c, GlyphCache& g, const FontSpec& f, uint32_t rgb, int32_t x, int32_t y,
          const std::u16string& s, size_t start = 0, size_t n = std::u16string::npos);

// The room an item's lines stand in: `width` pixels from x. A line of a paragraph that runs from
// the right stands flush right in it, as its readers expect; every other line, and every line of
// a room that is always_left (a date, whose parts are found by their widths from x), flush left.
// The items' layout directives place the item in its row, never its lines inside it: the Form
// hands every item the row's alignment in its layout word (LEFT unless one asks for another), so
// a LAYOUT_LEFT there says nothing of the item's own.
struct TextRoom {
  int32_t x = 0;
  int32_t width = 0;
  bool always_left = false;
};
// Whether a line of WrapText's (or FitLine's) belongs to a paragraph that runs from the right.
bool RunsFromRight(const std::u16string& s, const TextLine& line);
// The x a line of s starts at in its room: the one place a line of the screens' items is placed
// across, so that its caret, its underline and its pixels agree.
int32_t LineX(GlyphCache& g, const FontSpec& f, const std::u16string& s, const TextLine& line, const TextRoom& room);
// One line of WrapText's, in its paragraph's direction, at LineX.
void Text(RenderContext& c, GlyphCache& g, const FontSpec& f, uint32_t rgb, const TextRoom& room, int32_t y,
          const std::u16string& s, const TextLine& line);

}  // namespace mivo::graphics
