/*
 * Scrolls one line of text across a band and paints it. Start measures the text and sets the
 * width, direction and step time that Step and Entry rely on. The caller owns the offset: it
 * passes it to Step to advance, to Keep to save under the ticker's id, and to PaintTickerBand to
 * draw.
 */
#include "graphics/ticker_band.h"

#include <algorithm>

#include "graphics/frame_paint.h"

namespace mivo::graphics {

std::u16string TickerBand::ShownText(const uint16_t* chars, int32_t length) {
  std::u16string text(reinterpret_cast<const char16_t*>(chars), size_t(std::max(length, 0)));
  std::replace(text.begin(), text.end(), u'\n', u' ');
  return text;
}

int32_t TickerBand::KeptPosition(int32_t ticker_id, int32_t otherwise) const {
  int32_t position = otherwise;
  for (const auto& k : kept_) {
    if (k.first == ticker_id) position = k.second;
  }
  return position;
}

void TickerBand::Start(int32_t ticker_id, const std::u16string& text, GlyphCache& glyphs, int64_t now) {
  int32_t extent = 0, advances = 0;
  glyphs.TextWidth(FontSpec(), reinterpret_cast<const uint16_t*>(text.data()), int32_t(text.size()), &extent,
                   &advances);
  // Trailing spaces count only in the advances, while ink can reach past them; the larger keeps
  // the text from wrapping early.
  width_ = std::max(extent, advances);
  right_to_left_ = RunsRightToLeft(reinterpret_cast<const uint16_t*>(text.data()), int32_t(text.size()));
  ticker_id_ = ticker_id;
  stepped_ = now;
}

void TickerBand::Keep(int32_t offset) {
  if (ticker_id_ == 0) return;
  int32_t id = ticker_id_;
  // Dropping the id's old entry first keeps ids unique and the front entry the oldest.
  kept_.erase(std::remove_if(kept_.begin(), kept_.end(), [id](const auto& k) { return k.first == id; }), kept_.end());
  if (kept_.size() == kKeptTickerPositions) kept_.erase(kept_.begin());
  kept_.emplace_back(id, offset);
}

bool TickerBand::Step(int64_t now, int32_t screen_width, int32_t* offset) {
  int64_t steps = (now - stepped_) / kTickerStepMillis;
  if (steps <= 0) return false;
  // Only whole steps are consumed: after 250 ms, two are taken and 50 ms carry over.
  stepped_ += steps * kTickerStepMillis;
  // One round: from the edge it enters at until the text has left at the other.
  int64_t round = (int64_t(screen_width) + width_) / kTickerStepPixels + 1;
  // Bounds the loop after a long gap without changing the result: width 100 on a 240 screen
  // repeats every 171 steps, so 400 become 171 + 58. The extra round lets an offset off that cycle
  // wrap onto it first.
  if (steps > round) steps = round + steps % round;
  int32_t at = *offset;
  for (int64_t i = 0; i < steps; ++i) {
    if (right_to_left_) {
      at += kTickerStepPixels;
      if (at > screen_width) at = -width_;
    } else {
      at -= kTickerStepPixels;
      if (at < -width_) at = screen_width;
    }
  }
  *offset = at;
  return true;
}

void PaintTickerBand(GlyphCache& glyphs, int32_t width, int32_t y, const std::u16string& text, int32_t offset) {
  Scratch band(width, kTickerBandHeight, kTickerPixel);
  RenderContext& c = band.context();
  c.pixel = kSoftKeyTextPixel;
  FontSpec spec;
  FontMetrics m = glyphs.Metrics(spec);
  glyphs.DrawText(c, spec, offset, (kTickerBandHeight - (m.ascent + m.descent)) / 2, kTop | kLeft,
                  reinterpret_cast<const uint16_t*>(text.data()), int32_t(text.size()));
  band.BlitTo(0, y);
}

}  // namespace mivo::graphics
