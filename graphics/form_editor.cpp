// TextField (a framed box among the items) and TextBox (the whole screen): the text, the caret,
// the editing keys and characters the constraints accept (text_rules.h).
#include "graphics/combining_marks.h"
#include "graphics/form_family.h"
#include "graphics/text_rules.h"
#include "platform/window.h"

namespace mivo::graphics {
namespace {

// The lines of a TextBox's text, wrapped to the screen.
std::vector<TextLine> ScreenLines(const ItemContext& k, const Widget& w) {
  return WrapText(k.glyphs, FontSpec(), ShownText(w.desc.Word(kWordOwn + 1), w.As<Widget::Editor>().text),
                  k.width - kScrollBarWidth - 2 * kBoxPadding);
}

// The lines the editor is drawn in: a TextBox's screen, a TextField's box.
std::vector<TextLine> EditorLines(const ItemContext& k, const Widget& w, const std::u16string& shown) {
  if (w.desc.kind == kItemTextBox) return ScreenLines(k, w);
  return WrapText(k.glyphs, FontSpec(), shown, w.body.w - 2 * kBoxPadding);
}

// The line the caret is drawn on: the one it stands in, or the one it ends, unless the next line
// starts there (a line broken after its space shows the caret at the next line's start); in the
// spaces a full line left to no line (WrapText), the line before them, at its end.
size_t CaretLine(const std::vector<TextLine>& lines, size_t caret) {
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    if (caret >= lines[i].start && caret < lines[i + 1].start) return i;
  }
  return lines.empty() ? 0 : lines.size() - 1;
}

// Left and Right in a line holding right-to-left text move the caret to the next place drawn on
// that side, as a phone does, not to the next character stored; at the line's edge it goes on to
// the line before (Left in a left-to-right line) or after. False for a line drawn as stored,
// where the stored order is the drawn one.
bool StepDrawnOrder(const ItemContext& k, Widget& w, int32_t toward) {
  Widget::Editor& e = w.As<Widget::Editor>();
  const std::u16string shown = ShownText(w.desc.Word(kWordOwn + 1), e.text);
  auto lines = EditorLines(k, w, shown);
  if (lines.empty()) return false;
  const size_t at = CaretLine(lines, e.caret);
  const TextLine& l = lines[at];
  const uint16_t* units = reinterpret_cast<const uint16_t*>(shown.data()) + l.start;
  if (!Reorders(units, int32_t(l.length), l.direction)) return false;
  int32_t to = k.glyphs.CaretStep(FontSpec(), units, int32_t(l.length), int32_t(e.caret - l.start), toward,
                                  l.direction);
  if (to >= 0) {
    e.caret = l.start + size_t(to);
  } else if ((toward < 0) == (l.direction == LineDirection::kRightToLeft)) {
    if (at + 1 < lines.size()) e.caret = lines[at + 1].start;  // where the next line is read from
  } else if (at > 0) {
    e.caret = ClusterBefore(e.text.data(), l.start);
  }
  return true;
}

void PostText(const ItemContext& k, const Widget& w) {
  if (k.events == nullptr) return;
  if (w.desc.kind == kItemTextBox) {
    k.events->TextBoxText(k.owner, w.As<Widget::Editor>().text);
  } else {
    k.events->TextFieldText(w.desc.handle, w.As<Widget::Editor>().text);
  }
}

// The text changed: Java hears of it, the widget is measured again and the caret kept in view.
KeyOutcome Edited(const ItemContext& k, const Widget& w) {
  PostText(k, w);
  KeyOutcome o = KeyOutcome::Used();
  o.relayout = true;
  o.show_caret = true;
  return o;
}

void Restate(Widget& w, const ItemDesc* old) {
  if (old == nullptr || !std::holds_alternative<Widget::Editor>(w.state)) w.state.emplace<Widget::Editor>();
  Widget::Editor& e = w.As<Widget::Editor>();
  const std::u16string& t = w.desc.Text(1);
  if (old == nullptr || t != e.text) {
    e.text = t;
    e.caret = t.size();
  }
}

Box Measure(const ItemContext& k, Widget& w, int32_t width) {
  if (w.desc.kind != kItemTextField) return Box{};  // a TextBox fills the screen instead
  FontSpec plain;
  auto lines = WrapText(k.glyphs, plain, ShownText(w.desc.Word(kWordOwn + 1), w.As<Widget::Editor>().text),
                        width - 2 * kBoxPadding);
  return Box{0, 0, width, int32_t(std::max<size_t>(lines.size(), 1)) * LineHeight(k.glyphs, plain) + 2 * kBoxPadding};
}

// The TextBox's keys go no further than the editor (Up and Down scroll it by a line), but for
// Escape, the back key an editor has no use for.
KeyOutcome Key(const ItemContext& k, Widget& w, uint32_t vk, int32_t) {
  const bool box = w.desc.kind == kItemTextBox;
  const KeyOutcome unused = box && vk != platform::kVkEscape ? KeyOutcome::Held() : KeyOutcome();
  if (box && (vk == platform::kVkUp || vk == platform::kVkDown)) {
    KeyOutcome o = KeyOutcome::Held();
    int32_t line = LineHeight(k.glyphs, FontSpec());
    o.scroll = vk == platform::kVkDown ? line : -line;
    return o;
  }
  Widget::Editor& e = w.As<Widget::Editor>();
  const bool uneditable = (w.desc.Word(kWordOwn + 1) & kConstraintUneditable) != 0;
  switch (vk) {
    // A letter and its marks are one character to the caret and to Backspace. An UNEDITABLE
    // editor has no caret to move.
    case platform::kVkLeft:
    case platform::kVkRight: {
      if (uneditable) return unused;
      const int32_t toward = vk == platform::kVkLeft ? -1 : 1;
      const size_t was = e.caret;
      if (!StepDrawnOrder(k, w, toward)) {
        e.caret = toward < 0 ? ClusterBefore(e.text.data(), e.caret) : ClusterAfter(e.text.data(), e.text.size(), e.caret);
      }
      return e.caret == was ? unused : KeyOutcome::Used();
    }
    case platform::kVkBack: {
      if (uneditable) return unused;
      // Backspace is the editor's even with nothing before the caret: one press too many
      // must not leave the screen (a back key the item does not use fires its BACK command).
      if (e.caret == 0) return KeyOutcome::Held();
      size_t from = LastCharacterBefore(e.text.data(), e.caret);
      e.text.erase(from, e.caret - from);
      e.caret = from;
      return Edited(k, w);
    }
    case platform::kVkReturn:
    case platform::kVkAction: {
      if (box) return EditorChar(k, w, u"\n");
      KeyOutcome o = KeyOutcome::Used();
      o.fire = true;
      return o;
    }
    default: return unused;
  }
}

bool Paint(RenderContext& c, const ItemContext& k, const Widget& w, const Box& b, int32_t dy, bool focused) {
  GlyphCache& g = k.glyphs;
  FontSpec plain;
  const int32_t line = LineHeight(g, plain);
  const Widget::Editor& e = w.As<Widget::Editor>();
  bool box = w.desc.kind == kItemTextField;
  int32_t constraints = w.desc.Word(kWordOwn + 1);
  if (box) {
    Fill(c, (constraints & kConstraintUneditable) != 0 ? kLightGrey : kPaper, b.x, b.y, b.w, b.h);
    Frame(c, focused ? kHighlight : kFrameGrey, b.x, b.y, b.w, b.h);
  }
  std::u16string shown = ShownText(constraints, e.text);
  bool caret = focused && (constraints & kConstraintUneditable) == 0;  // nothing to type into
  const int32_t inner = (box ? b.w : k.width - kScrollBarWidth) - 2 * kBoxPadding;
  const TextRoom room{(box ? b.x : 0) + kBoxPadding, inner};
  int32_t y = (box ? b.y : dy) + kBoxPadding;
  auto lines = WrapText(g, plain, shown, inner);
  if (lines.empty()) lines.push_back({0, 0});
  const size_t caret_line = CaretLine(lines, e.caret);
  for (size_t i = 0; i < lines.size(); ++i) {
    const TextLine& l = lines[i];
    Text(c, g, plain, kInk, room, y, shown, l);
    if (caret && i == caret_line) {
      // The caret stands in the line where it is drawn: a right-to-left line flush right, so the
      // caret after its last letter typed moves left as the letters come.
      int32_t cx = LineX(g, plain, shown, l, room) +
                   g.CaretX(plain, reinterpret_cast<const uint16_t*>(shown.data()) + l.start, int32_t(l.length),
                            int32_t(e.caret - l.start), l.direction);
      SetColour(c, kInk);
      Line(c, cx, y, cx, y + line - 2);
    }
    y += line;
  }
  return false;
}

}  // namespace

const ItemFamily kEditorFamily{Measure, Paint, Key, Restate};

KeyOutcome EditorChar(const ItemContext& k, Widget& w, const std::u16string& character) {
  Widget::Editor& e = w.As<Widget::Editor>();
  int32_t constraints = w.desc.Word(kWordOwn + 1);
  int32_t max = std::min(w.desc.Word(kWordOwn, kEditorMaxSize), kEditorMaxSize);
  if (!EditorAccepts(constraints, max, e.text, e.caret, character)) return KeyOutcome::Held();
  e.text.insert(e.caret, character);
  e.caret += character.size();
  return Edited(k, w);
}

int32_t EditorContentHeight(const ItemContext& k, const Widget& w) {
  return int32_t(std::max<size_t>(ScreenLines(k, w).size(), 1)) * LineHeight(k.glyphs, FontSpec()) + 2 * kBoxPadding;
}

int32_t EditorCaretY(const ItemContext& k, const Widget& w) {
  auto lines = ScreenLines(k, w);
  return kBoxPadding + int32_t(CaretLine(lines, w.As<Widget::Editor>().caret)) * LineHeight(k.glyphs, FontSpec());
}

}  // namespace mivo::graphics
