// The colours of the form window and its widgets (0xRRGGBB), in one place so that the title and
// soft-key bars, the menus, the items and the colours the Display reports stay one scheme.
#pragma once

#include <cstdint>

namespace mivo::graphics {

constexpr uint32_t kUiInk = 0x000000;           // text on paper and on the bars
constexpr uint32_t kUiPaper = 0xFFFFFF;         // screens, canvas area, editors
constexpr uint32_t kUiHighlight = 0x1F3F7F;     // title bar, focus, the menu's lit row
constexpr uint32_t kUiHighlightInk = 0xFFFFFF;  // text on the highlight
constexpr uint32_t kUiBar = 0xD8D8D8;           // soft-key bar, menus, scroll bar track
constexpr uint32_t kUiFrame = 0x808080;         // item frames, scroll bar thumb
constexpr uint32_t kUiBorder = 0xC0C0C0;        // inactive border
constexpr uint32_t kUiLinkInk = 0x0000C0;       // hyperlink text
constexpr uint32_t kUiGaugeFill = 0x3F6FBF;     // the filled part of a gauge
constexpr uint32_t kUiTicker = 0xFFF4C0;        // the ticker band

// The colours Display.getColor answers, by its specifier: background, foreground, highlighted
// background, highlighted foreground, border, highlighted border.
constexpr uint32_t kUiDisplayColours[6] = {kUiPaper, kUiInk, kUiHighlight, kUiHighlightInk, kUiBorder, kUiHighlight};

}  // namespace mivo::graphics
