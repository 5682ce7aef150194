// The ticker band above a screen's content: its text scrolls left by kTickerStepPixels every
// kTickerStepMillis of the widget clock and enters again at the right edge once it has left the
// band; a text that runs from the right (Hebrew, Arabic) scrolls right and enters at the left
// edge, so that its first words come into view first. TickerBand keeps the Ticker shown, its text's width, the time of its last step and the
// positions of Tickers shown before, so that a Ticker that comes back (on the next screen)
// continues where it was. The form window holds one and publishes the text and its offset in
// its FormState. User-interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "graphics/text.h"

namespace mivo::graphics {

constexpr int32_t kTickerBandHeight = 35;
constexpr int32_t kTickerStepMillis = 100;
constexpr int32_t kTickerStepPixels = 2;
// Tickers whose scroll position the frame keeps for the next screen that shows them.
constexpr size_t kKeptTickerPositions = 16;

class TickerBand {
 public:
  // The text as the band shows it: line feeds as spaces.
  static std::u16string ShownText(const uint16_t* chars, int32_t length);

  // The Ticker's kept position, else `otherwise`.
  int32_t KeptPosition(int32_t ticker_id, int32_t otherwise) const;
  // A text starts on the band for the Ticker at the time `now`.
  void Start(int32_t ticker_id, const std::u16string& text, GlyphCache& glyphs, int64_t now);
  // Where the started text's left edge stands as it enters the band: the right edge, or for a
  // text that runs from the right, its own width left of the band.
  int32_t Entry(int32_t screen_width) const { return right_to_left_ ? -width_ : screen_width; }
  // The band went: no Ticker is shown.
  void Stop() { ticker_id_ = 0; }
  // Keeps the shown Ticker's position for the next screen (nothing when none is shown); the
  // oldest kept position goes when kKeptTickerPositions are kept.
  void Keep(int32_t offset);
  // Moves `offset` by the steps due at `now` on a screen `screen_width` wide; true when it moved.
  bool Step(int64_t now, int32_t screen_width, int32_t* offset);
  // The widget clock changed: steps are counted from its time `base`.
  void Rebase(int64_t base) { stepped_ = base; }

 private:
  int32_t ticker_id_ = 0;
  int32_t width_ = 0;
  bool right_to_left_ = false;
  int64_t stepped_ = 0;
  std::vector<std::pair<int32_t, int32_t>> kept_;  // (ticker id, position), most recent last
};

// Paints the band `width` wide at `y` of the screen, the text's left edge at `offset`.
void PaintTickerBand(GlyphCache& glyphs, int32_t width, int32_t y, const std::u16string& text, int32_t offset);

}  // namespace mivo::graphics
