// Gauge: a bar (interactive ones show their value and step with Left and Right or the pen), or an
// INDEFINITE one's stripes that move with the screen's animation clock.
#include "graphics/form_family.h"
#include "platform/window.h"

namespace mivo::graphics {
namespace {

bool Indefinite(const Widget& w) { return w.desc.Word(kWordOwn + 1) < 0; }

// The value changed by the user: Java hears of it.
KeyOutcome SetValue(const ItemContext& k, Widget& w, int32_t v) {
  Widget::Gauge& s = w.As<Widget::Gauge>();
  if (v == s.value) return KeyOutcome::Held();
  s.value = v;
  if (k.events != nullptr) k.events->GaugeValue(w.desc.handle, v);
  return KeyOutcome::Used();
}

void Restate(Widget& w, const ItemDesc* old) {
  if (old == nullptr || !std::holds_alternative<Widget::Gauge>(w.state)) {
    w.state.emplace<Widget::Gauge>();
    old = nullptr;
  }
  Widget::Gauge& s = w.As<Widget::Gauge>();
  int32_t v = w.desc.Word(kWordOwn + 2);
  if (Indefinite(w) && old != nullptr && v == s.value) {
    // INCREMENTAL_UPDATING set again is the application's step of the animation.
    if (v == kGaugeIncrementalUpdating) s.frame = (s.frame + 1) % kGaugeFrames;
  } else {
    s.frame = 0;
  }
  s.value = v;
}

Box Measure(const ItemContext&, Widget&, int32_t width) { return Box{0, 0, width, kGaugeHeight}; }

KeyOutcome Key(const ItemContext& k, Widget& w, uint32_t vk, int32_t repeat) {
  if (vk != platform::kVkLeft && vk != platform::kVkRight) return KeyOutcome();
  int32_t max = w.desc.Word(kWordOwn + 1);
  int32_t step = std::max(repeat, 1);
  int32_t value = w.As<Widget::Gauge>().value;
  return SetValue(k, w, std::clamp(value + (vk == platform::kVkRight ? step : -step), 0, std::max(max, 0)));
}

bool Paint(RenderContext& c, const ItemContext& k, const Widget& w, const Box& b, int32_t, bool focused) {
  GlyphCache& g = k.glyphs;
  FontSpec plain;
  const int32_t line = LineHeight(g, plain);
  const Widget::Gauge& s = w.As<Widget::Gauge>();
  int32_t max = w.desc.Word(kWordOwn + 1);
  Fill(c, kPaper, b.x, b.y, b.w, b.h);
  Frame(c, focused ? kHighlight : kFrameGrey, b.x, b.y, b.w, b.h);
  int32_t inner = b.w - 4;
  if (max > 0) {
    int32_t filled = int32_t(int64_t(inner) * std::clamp(s.value, 0, max) / max);
    Fill(c, kBarFill, b.x + 2, b.y + 2, filled, b.h - 4);
    if (w.desc.Word(kWordOwn) != 0) {
      // An interactive gauge shows its value over its maximum in the middle of the bar.
      // Light over the filled part, dark over the rest.
      std::string digits = std::to_string(s.value) + "/" + std::to_string(max);
      std::u16string t(digits.begin(), digits.end());
      int32_t tx = b.x + (b.w - Width(g, plain, t, 0, t.size())) / 2, ty = b.y + (b.h - line) / 2;
      RenderContext over = c, rest = c;
      over.right = std::min(c.right, b.x + 2 + filled);
      rest.left = std::max(c.left, b.x + 2 + filled);
      Text(over, g, plain, kHighlightInk, tx, ty, t);
      Text(rest, g, plain, kInk, tx, ty, t);
    }
  } else if (s.value == kGaugeContinuousRunning || s.value == kGaugeIncrementalUpdating) {
    // INDEFINITE and moving: stripes that advance a pixel a frame (idle: an empty bar).
    for (int32_t x = s.frame - 8; x < inner; x += 8) {
      int32_t from = std::max(x, 0), to = std::min(x + 4, inner);
      if (to > from) Fill(c, kBarFill, b.x + 2 + from, b.y + 2, to - from, b.h - 4);
    }
  }
  return false;
}

}  // namespace

const ItemFamily kGaugeFamily{Measure, Paint, Key, Restate};

bool GaugeRunning(const Widget& w) {
  return Indefinite(w) && w.As<Widget::Gauge>().value == kGaugeContinuousRunning;
}

bool AnimateGauge(Widget& w, int64_t steps) {
  if (!GaugeRunning(w)) return false;
  Widget::Gauge& s = w.As<Widget::Gauge>();
  int32_t frame = int32_t((s.frame + steps % kGaugeFrames) % kGaugeFrames);
  bool moved = frame != s.frame;
  s.frame = frame;
  return moved;
}

KeyOutcome GaugePen(const ItemContext& k, Widget& w, int32_t x, int32_t content_y) {
  // An interactive gauge takes the value under the pen: the maximum in proportion.
  int32_t max = w.desc.Word(kWordOwn + 1);
  const Box& b = w.body;
  if (max <= 0 || x < b.x || x >= b.right() || content_y < b.y || content_y >= b.bottom()) return KeyOutcome();
  return SetValue(k, w, int32_t(int64_t(max) * (x - b.x) / std::max(b.w, 1)));
}

}  // namespace mivo::graphics
