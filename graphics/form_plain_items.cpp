// The items without state or keys of their own: StringItem and ImageItem (the image, or its
// alternate text), each plain, hyperlink or button, and Spacer.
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

// Below a HYPERLINK image: a pixel of room, then the link's line.
constexpr int32_t kImageUnderline = 2;

// What an ImageItem shows in at most width pixels: the image, or its alternate text.
Box ImageContent(GlyphCache& g, const ItemDesc& d, int32_t width) {
  ImageRef img = d.Image(0);
  if (img) return Box{0, 0, std::max(0, std::min<int32_t>(img->record.width, width)), img->record.height};
  const std::u16string& alt = d.Text(1);
  return Box{0, 0, std::max(0, std::min(width, Width(g, FontSpec(), alt, 0, alt.size()))),
             alt.empty() ? 0 : LineHeight(g, FontSpec())};
}

Box Measure(const ItemContext& k, Widget& w, int32_t width) {
  GlyphCache& g = k.glyphs;
  const ItemDesc& d = w.desc;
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
      const int32_t pad = d.Word(kWordOwn) == kAppearanceButton ? 2 * kBoxPadding : 0;
      Box shown = ImageContent(g, d, width - pad);
      const int32_t underline = d.Word(kWordOwn) == kAppearanceHyperlink ? kImageUnderline : 0;
      return Box{0, 0, std::min(shown.w + pad, width), shown.h + pad + underline};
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
      // A BUTTON image stands in a button's box, a HYPERLINK one over the link's line: the user
      // sees which pictures act.
      const int32_t mode = d.Word(kWordOwn);
      const int32_t pad = mode == kAppearanceButton ? kBoxPadding : 0;
      if (mode == kAppearanceButton) {
        Fill(c, kLightGrey, b.x, b.y, b.w, b.h);
        Frame(c, kFrameGrey, b.x, b.y, b.w, b.h);
      }
      const Box shown = ImageContent(k.glyphs, d, b.w - 2 * pad);
      ImageRef img = d.Image(0);
      int32_t shown_x = b.x + pad;
      if (img) {
        DrawImage(c, img->View(), shown_x, b.y + pad, kTop | kLeft);
      } else {
        // The alternate text stands where its direction puts it; a link's line follows it.
        const TextRoom room{b.x + pad, b.w - 2 * pad};
        const TextLine line = FitLine(k.glyphs, FontSpec(), d.Text(1), shown.w);
        Text(c, k.glyphs, FontSpec(), kInk, room, b.y + pad, d.Text(1), line);
        shown_x = LineX(k.glyphs, FontSpec(), d.Text(1), line, room);
      }
      if (mode == kAppearanceHyperlink && shown.w > 0) {
        SetColour(c, kLinkInk);
        Span(c, shown_x, shown_x + shown.w - 1, b.y + shown.h + kImageUnderline - 1);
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
