// DateField: the date or time in a box; Left and Right step it by a day, or a time by a minute.
// Select opens the picker (date_picker.h), in which Left and Right choose a part, Up and Down
// change it, Select posts the date and Back puts the one before the picker back.
#include "graphics/date_picker.h"
#include "graphics/form_family.h"
#include "platform/window.h"

namespace mivo::graphics {
namespace {

constexpr int64_t kDayMillis = 86400000;

// The words that say the field's date: mode, set flag, the two halves of the time, zone offset.
bool SameDateWords(const ItemDesc& a, const ItemDesc& b) {
  for (size_t i = kWordOwn; i <= kWordOwn + 4; ++i) {
    if (a.Word(i) != b.Word(i)) return false;
  }
  return true;
}

void Restate(Widget& w, const ItemDesc* old) {
  const bool fresh = old == nullptr || !std::holds_alternative<Widget::Date>(w.state);
  if (fresh) w.state.emplace<Widget::Date>();
  // A new label or layout leaves the date the user is picking as it is.
  if (!fresh && SameDateWords(*old, w.desc)) return;
  Widget::Date& s = w.As<Widget::Date>();
  const ItemDesc& d = w.desc;
  s.set = d.Word(kWordOwn + 1) != 0;
  s.date = int64_t(uint64_t(uint32_t(d.Word(kWordOwn + 2))) << 32 | uint32_t(d.Word(kWordOwn + 3)));
  // The MIDlet's setDate while the picker is open: Back goes back to that date, the one getDate
  // answers, not to the one the picker opened on.
  s.before = s.date;
  s.set_before = s.set;
}

Box Measure(const ItemContext& k, Widget&, int32_t width) {
  return Box{0, 0, width, LineHeight(k.glyphs, FontSpec()) + 2 * kBoxPadding};
}

void PostDate(const ItemContext& k, const Widget& w) {
  if (k.events != nullptr) k.events->DateChanged(w.desc.handle, w.As<Widget::Date>().date);
}

// The field's keys; true when it took the key.
bool DateKey(const ItemContext& k, Widget& w, uint32_t vk) {
  Widget::Date& s = w.As<Widget::Date>();
  int32_t mode = w.desc.Word(kWordOwn);
  int32_t zone = w.desc.Word(kWordOwn + 4);
  bool select = vk == platform::kVkReturn || vk == platform::kVkAction;
  if (!s.set && (select || vk == platform::kVkLeft || vk == platform::kVkRight)) {
    s.before = s.date;
    s.set_before = false;
    s.date = k.now != nullptr ? k.now() : 0;
    s.set = true;
    if (!select) {
      PostDate(k, w);
      return true;
    }
  } else if (s.part < 0) {
    if (select) {
      s.before = s.date;
      s.set_before = true;
    } else if (vk == platform::kVkLeft || vk == platform::kVkRight) {
      int64_t step = mode == kDateModeTime ? 60000 : kDayMillis;
      s.date += vk == platform::kVkRight ? step : -step;
      PostDate(k, w);
      return true;
    }
  }
  if (s.part < 0) {
    if (!select) return false;
    DateText parts = FormatDateParts(mode, s.date + zone);
    s.part = parts.spans.empty() ? -1 : parts.spans[0].part;
    return true;
  }
  DateText parts = FormatDateParts(mode, s.date + zone);
  size_t at = 0;
  while (at + 1 < parts.spans.size() && parts.spans[at].part != s.part) ++at;
  switch (vk) {
    case platform::kVkLeft:
      if (at == 0) return false;
      s.part = parts.spans[at - 1].part;
      return true;
    case platform::kVkRight:
      if (at + 1 >= parts.spans.size()) return false;
      s.part = parts.spans[at + 1].part;
      return true;
    case platform::kVkUp:
    case platform::kVkDown:
      s.date = StepDatePart(s.date + zone, s.part, vk == platform::kVkUp ? 1 : -1) - zone;
      return true;
    case platform::kVkReturn:
    case platform::kVkAction:
      s.part = -1;
      PostDate(k, w);
      return true;
    case platform::kVkBack:
    case platform::kVkEscape: DateBlur(w); return true;
    default: return false;
  }
}

// The open picker takes every key.
KeyOutcome Key(const ItemContext& k, Widget& w, uint32_t vk, int32_t) {
  if (DateKey(k, w, vk)) return KeyOutcome::Used();
  return w.As<Widget::Date>().part >= 0 ? KeyOutcome::Held() : KeyOutcome();
}

bool Paint(RenderContext& c, const ItemContext& k, const Widget& w, const Box& b, int32_t, bool focused) {
  GlyphCache& g = k.glyphs;
  FontSpec plain;
  const Widget::Date& s = w.As<Widget::Date>();
  const ItemDesc& d = w.desc;
  Fill(c, kPaper, b.x, b.y, b.w, b.h);
  Frame(c, focused ? kHighlight : kFrameGrey, b.x, b.y, b.w, b.h);
  const int32_t mode = d.Word(kWordOwn);
  DateText t = s.set ? FormatDateParts(mode, s.date + d.Word(kWordOwn + 4)) : FormatNoDate(mode);
  int32_t tx = b.x + kBoxPadding, ty = b.y + kBoxPadding;
  Text(c, g, plain, kInk, tx, ty, t.text);
  for (const DateText::Span& span : t.spans) {
    if (span.part != s.part) continue;  // the part the open picker changes
    int32_t sx = tx + Width(g, plain, t.text, 0, span.start);
    int32_t sw = Width(g, plain, t.text, span.start, span.length);
    Fill(c, kHighlight, sx, ty, sw, LineHeight(g, plain));
    Text(c, g, plain, kHighlightInk, sx, ty, t.text.substr(span.start, span.length));
  }
  return false;
}

}  // namespace

const ItemFamily kDateFamily{Measure, Paint, Key, Restate};

void DateBlur(Widget& w) {
  Widget::Date& s = w.As<Widget::Date>();
  if (s.part < 0) return;
  s.date = s.before;
  s.set = s.set_before;
  s.part = -1;
}

}  // namespace mivo::graphics
