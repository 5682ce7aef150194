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
      if (uneditable) return unused;
      if (e.caret == 0) return unused;
      e.caret = ClusterBefore(e.text.data(), e.caret);
      return KeyOutcome::Used();
    case platform::kVkRight:
      if (uneditable || e.caret >= e.text.size()) return unused;
      e.caret = ClusterAfter(e.text.data(), e.text.size(), e.caret);
      return KeyOutcome::Used();
    case platform::kVkBack: {
      if (uneditable) return unused;
      // Backspace is the editor's even with nothing before the caret: one press too many
      // must not leave the screen (a back key the item does not use fires its BACK command).
      if (e.caret == 0) return KeyOutcome::Held();
      size_t from = ClusterBefore(e.text.data(), e.caret);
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
  int32_t inner = (box ? b.w : k.width - kScrollBarWidth) - 2 * kBoxPadding;
  int32_t x0 = (box ? b.x : 0) + kBoxPadding;
  int32_t y = (box ? b.y : dy) + kBoxPadding;
  auto lines = WrapText(g, plain, shown, inner);
  if (lines.empty()) lines.push_back({0, 0});
  for (size_t i = 0; i < lines.size(); ++i) {
    const TextLine& l = lines[i];
    Text(c, g, plain, kInk, x0, y, shown, l);
    bool last = i + 1 == lines.size();
    if (caret && e.caret >= l.start && (e.caret < l.start + l.length || last ||
                                        (e.caret == l.start + l.length && lines[i + 1].start > e.caret))) {
      int32_t cx = x0 + g.CaretX(plain, reinterpret_cast<const uint16_t*>(shown.data()) + l.start, int32_t(l.length),
                                 int32_t(e.caret - l.start), l.direction);
      SetColour(c, kInk);
      Line(c, cx, y, cx, y + line - 2);
      caret = false;  // one caret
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
  const size_t caret = w.As<Widget::Editor>().caret;
  int32_t at = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (caret >= lines[i].start) at = int32_t(i);
  }
  return kBoxPadding + at * LineHeight(k.glyphs, FontSpec());
}

}  // namespace mivo::graphics
