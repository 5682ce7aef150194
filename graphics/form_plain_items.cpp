// The items without state or keys of their own: StringItem (plain, hyperlink, button), ImageItem
// (the image, or its alternate text) and Spacer.
#include "graphics/form_family.h"

namespace mivo::graphics {
namespace {

// The lines of a StringItem's text as it shows (Widget::ShownText); a text that is a single line
// end at the start of a row shows as one empty line.
std::vector<TextLine> ShownLines(GlyphCache& g, const FontSpec& f, const Widget& w, const std::u16string& shown,
                                 int32_t width) {
  if (shown.empty() && w.text_from == 0 && !w.desc.Text(1).empty()) return {TextLine{0, 0}};
  return WrapText(g, f, shown, width);
}

Box Measure(const ItemContext& k, Widget& w, int32_t width) {
  GlyphCache& g = k.glyphs;
  const ItemDesc& d = w.desc;
  FontSpec plain;
  switch (d.kind) {
    case kItemString: {
      int32_t pw = d.Word(kWordPreferredWidth, -1);
      FontSpec f = FontOfWord(d.Word(kWordOwn + 1));
      int32_t pad = d.Word(kWordOwn) == kAppearanceButton ? 2 * kBoxPadding : 0;
      int32_t avail = (pw > 0 ? std::min(pw, width) : width) - pad;
      const std::u16string t = w.ShownText();
      int32_t natural = Width(g, f, t, 0, t.size());
      auto lines = ShownLines(g, f, w, t, std::max(avail, 1));
      int32_t bw = std::min(natural, avail) + pad;
      if (pw > 0) bw = std::min(pw, width);
      return Box{0, 0, bw, int32_t(lines.size()) * LineHeight(g, f) + pad};
    }
    case kItemImage: {
      ImageRef img = d.Image(0);
      if (img) return Box{0, 0, std::min<int32_t>(img->record.width, width), img->record.height};
      const std::u16string& alt = d.Text(1);
      return Box{0, 0, std::min(width, Width(g, plain, alt, 0, alt.size())), alt.empty() ? 0 : LineHeight(g, plain)};
    }
    case kItemSpacer: return Box{0, 0, std::min(d.Word(kWordOwn), width), d.Word(kWordOwn + 1)};
    default: return Box{};
  }
}

void PaintString(RenderContext& c, GlyphCache& g, const Widget& w, const Box& b, bool focused) {
  const ItemDesc& d = w.desc;
  FontSpec f = FontOfWord(d.Word(kWordOwn + 1));
  int32_t mode = d.Word(kWordOwn);
  int32_t pad = mode == kAppearanceButton ? kBoxPadding : 0;
  if (mode == kAppearanceButton) {
    Fill(c, focused ? kHighlight : kLightGrey, b.x, b.y, b.w, b.h);
    Frame(c, kFrameGrey, b.x, b.y, b.w, b.h);
  } else if (focused) {
    Fill(c, kHighlight, b.x, b.y, b.w, b.h);
  }
  uint32_t ink = focused ? kHighlightInk : mode == kAppearanceHyperlink ? kLinkInk : kInk;
  const std::u16string t = w.ShownText();
  int32_t lh = LineHeight(g, f);
  int32_t y = b.y + pad;
  const TextRoom room{b.x + pad, b.w - 2 * pad};
  for (const TextLine& l : ShownLines(g, f, w, t, std::max(room.width, 1))) {
    Text(c, g, f, ink, room, y, t, l);
    if (mode == kAppearanceHyperlink) {
      SetColour(c, ink);
      const int32_t x = LineX(g, f, t, l, room);
      Span(c, x, x + Width(g, f, t, l.start, l.length) - 1, y + lh - 2);
    }
    y += lh;
  }
}

bool Paint(RenderContext& c, const ItemContext& k, const Widget& w, const Box& b, int32_t dy, bool focused) {
  const ItemDesc& d = w.desc;
  switch (d.kind) {
    case kItemString: PaintString(c, k.glyphs, w, b, focused); return false;
    case kItemImage: {
      ImageRef img = d.Image(0);
      if (img) {
        DrawImage(c, img->View(), b.x, b.y, kTop | kLeft);
      } else {
        Text(c, k.glyphs, FontSpec(), kInk, TextRoom{b.x, b.w}, b.y, d.Text(1),
             FitLine(k.glyphs, FontSpec(), d.Text(1), b.w));
      }
      return true;
    }
    case kItemSpacer: return false;
    default: return true;
  }
}

}  // namespace

const ItemFamily kPlainFamily{Measure, Paint, nullptr, nullptr};

}  // namespace mivo::graphics
