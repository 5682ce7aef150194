#include "graphics/form_items.h"

#include <algorithm>
#include <cstdlib>

#include "graphics/color.h"
#include "graphics/date_picker.h"
#include "graphics/ellipse.h"
#include "graphics/palette.h"
#include "graphics/raster.h"
#include "graphics/text_rules.h"
#include "platform/window.h"

namespace mivo::graphics {
namespace {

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

const std::u16string kNoText;

FontSpec LabelFont() {
  FontSpec f;
  f.style = kStyleBold;
  return f;
}

FontSpec FontOfWord(int32_t word) {
  FontSpec f;
  if (word < 0) return f;
  f.face = word & (kFaceMonospace | kFaceProportional);
  f.style = word & (kStyleBold | kStyleItalic | kStyleUnderlined);
  f.size = word & (kSizeSmall | kSizeLarge);
  return f;
}

int32_t LineHeight(GlyphCache& g, const FontSpec& f) {
  FontMetrics m = g.Metrics(f);
  return m.ascent + m.descent + 1;
}

int32_t Width(GlyphCache& g, const FontSpec& f, const std::u16string& s, size_t start, size_t n) {
  int32_t extent = 0, advances = 0;
  g.TextWidth(f, reinterpret_cast<const uint16_t*>(s.data()) + start, int32_t(n), &extent, &advances);
  return std::max(extent, advances);
}

void SetColour(RenderContext& c, uint32_t rgb) { c.pixel = ToRgb565(rgb); }

void Fill(RenderContext& c, uint32_t rgb, int32_t x, int32_t y, int32_t w, int32_t h) {
  SetColour(c, rgb);
  FillRect(c, x, y, w, h);
}

void Frame(RenderContext& c, uint32_t rgb, int32_t x, int32_t y, int32_t w, int32_t h) {
  SetColour(c, rgb);
  DrawRect(c, x, y, w - 1, h - 1);
}

void Text(RenderContext& c, GlyphCache& g, const FontSpec& f, uint32_t rgb, int32_t x, int32_t y,
          const std::u16string& s, size_t start = 0, size_t n = std::u16string::npos) {
  if (n == std::u16string::npos) n = s.size() - std::min(start, s.size());
  if (n == 0) return;
  SetColour(c, rgb);
  g.DrawText(c, f, x, y, kTop | kLeft, reinterpret_cast<const uint16_t*>(s.data()) + start, int32_t(n));
}

bool IsEditor(int32_t kind) { return kind == kItemTextField || kind == kItemTextBox; }
bool IsChoice(int32_t kind) { return kind == kItemChoice || kind == kItemList; }

// Items that take a row of their own and the whole width.
bool IsFullWidth(int32_t kind) {
  return kind == kItemTextField || kind == kItemGauge || kind == kItemChoice || kind == kItemDate ||
         kind == kItemList || kind == kItemTextBox;
}

constexpr int64_t kDayMillis = 86400000;

// The text of one choice row and where it starts, from the row's left edge: after the mark, the
// indent of a label that starts with U+0007 and one character n (n pixels; the application
// manager indents a suite's MIDlets so; both characters are not drawn) and the image.
struct ChoiceRowText {
  int32_t x;
  std::u16string text;
};

// icon: the side of the square an image is stretched into (0: the image as it is).
ChoiceRowText RowText(const ItemDesc& d, size_t element, int32_t icon) {
  int32_t type = d.Word(kWordOwn);
  ChoiceRowText r{2, d.Text(element + 1)};
  if (type == kChoiceMultiple || type == kChoiceExclusive) r.x += kMarkSize + 4;
  if (r.text.size() >= 2 && r.text[0] == u'\u0007') {
    r.x += r.text[1];
    r.text.erase(0, 2);
  }
  ImageRef img = d.Image(element);
  if (img) r.x += icon > 0 ? icon + 1 : img->record.width + 3;
  return r;
}

// The side of a row's icon square, or 0 where images show as they are.
int32_t IconSide(const ItemDesc& d, int32_t icon_rows) {
  return d.kind == kItemList && d.Word(kWordOwn) == kChoiceImplicit ? icon_rows : 0;
}

constexpr int32_t kPopupArrowWidth = 12;  // the arrow at the right of a closed pop-up
constexpr int32_t kFitWrapOff = 2;        // Choice.TEXT_WRAP_OFF

// The lines of a row's text: wrapped to the row unless the fit policy says TEXT_WRAP_OFF or the
// row is a closed pop-up, which show one line.
std::vector<TextLine> RowLines(GlyphCache& g, const ItemDesc& d, const ChoiceRowText& t, int32_t row_width,
                               bool closed_popup) {
  if (closed_popup || d.Word(kWordOwn + 1) == kFitWrapOff) return {TextLine{0, t.text.size()}};
  int32_t avail = row_width - t.x - 2;
  FontSpec plain;
  auto lines = WrapText(g, plain, t.text, std::max(avail, 1));
  if (lines.empty()) lines.push_back(TextLine{0, 0});
  return lines;
}

}  // namespace

ImageRef RetainImage(ImageView view) {
  if (view.image == nullptr || view.image->pixels == nullptr || view.image->width == 0 || view.image->height == 0) {
    return nullptr;
  }
  auto r = std::make_shared<RetainedImage>();
  const ImageBuffer& src = *view.image;
  int32_t w = src.width, h = src.height;
  r->pixels.resize(size_t(w) * h);
  for (int32_t y = 0; y < h; ++y) {
    std::copy_n(PixelRow(src, y), w, r->pixels.data() + size_t(y) * w);
  }
  const uint8_t* alpha = view.AlphaForDrawing();
  if (alpha != nullptr) r->alpha.assign(alpha, alpha + size_t(w) * h);
  r->record = src;
  r->record.pixels = r->pixels.data();
  r->record.stride = uint16_t(w * 2);
  return r;
}

const std::u16string& ItemDesc::Text(size_t i) const { return i < texts.size() ? texts[i] : kNoText; }

bool Widget::Focusable() const {
  switch (desc.kind) {
    case kItemSpacer: return false;
    case kItemGauge: return desc.Word(kWordOwn) != 0;  // interactive gauges only
    default: return true;
  }
}

std::vector<TextLine> WrapText(GlyphCache& g, const FontSpec& f, const std::u16string& text, int32_t width) {
  std::vector<TextLine> lines;
  size_t start = 0;
  const size_t n = text.size();
  while (start < n || (lines.empty() && n == 0)) {
    if (n == 0) break;
    size_t end = start;
    size_t last_break = std::u16string::npos;
    int32_t pen = 0;
    while (end < n && text[end] != u'\n') {
      int32_t cw = g.CharWidth(f, text[end]);
      if (pen + cw > width && end > start) break;
      pen += cw;
      if (text[end] == u' ') last_break = end;
      ++end;
    }
    if (end < n && text[end] != u'\n' && last_break != std::u16string::npos && last_break >= start) {
      end = last_break + 1;  // the space stays at the end of the line
    }
    lines.push_back({start, end - start});
    start = end;
    if (start < n && text[start] == u'\n') {
      ++start;
      if (start == n) lines.push_back({start, 0});
    }
  }
  return lines;
}

std::u16string FormatDate(int32_t mode, int64_t local_millis) { return FormatDateParts(mode, local_millis).text; }

int32_t AmsIconRowHeight(const char* property) {
  constexpr int32_t kSmallest = 32, kLargest = 48;
  if (property == nullptr) return kSmallest;
  char* end = nullptr;
  long v = std::strtol(property, &end, 10);
  if (end == property || *end != '\0' || v < 0 || v > kLargest) return kLargest;
  return v < kSmallest ? kSmallest : int32_t(v);
}

ImageRef StretchImage(const RetainedImage& image, int32_t w, int32_t h) {
  const int32_t iw = image.record.width, ih = image.record.height;
  if (w <= 0 || h <= 0 || iw <= 0 || ih <= 0) return nullptr;
  auto r = std::make_shared<RetainedImage>();
  r->pixels.resize(size_t(w) * h);
  if (!image.alpha.empty()) r->alpha.resize(size_t(w) * h);
  for (int32_t y = 0; y < h; ++y) {
    const int32_t sy = int32_t(int64_t(y) * ih / h);
    for (int32_t x = 0; x < w; ++x) {
      const size_t from = size_t(sy) * iw + size_t(int64_t(x) * iw / w);
      r->pixels[size_t(y) * w + x] = image.pixels[from];
      if (!r->alpha.empty()) r->alpha[size_t(y) * w + x] = image.alpha[from];
    }
  }
  r->record = image.record;
  r->record.width = uint16_t(w);
  r->record.height = uint16_t(h);
  r->record.pixels = r->pixels.data();
  r->record.stride = uint16_t(w * 2);
  return r;
}

void FormScreen::SetIconRows(int32_t size) {
  if (size == icon_rows_) return;
  icon_rows_ = size;
  for (Widget& w : widgets_) w.measured_width = -1;
  Layout();
}

FormScreen::FormScreen(int32_t kind, int32_t owner, FormEvents* events)
    : kind_(kind), owner_(owner), events_(events), own_glyphs_(std::make_unique<GlyphCache>()) {
  glyphs_ = own_glyphs_.get();
}

void FormScreen::SetViewport(int32_t width, int32_t height) {
  width_ = width;
  height_ = height;
  Layout();
}

void FormScreen::Restate(Widget& w, const ItemDesc* old) {
  const ItemDesc& d = w.desc;
  w.measured_width = -1;
  if (IsEditor(d.kind)) {
    const std::u16string& t = d.Text(1);
    if (old == nullptr || t != w.text) {
      w.text = t;
      w.caret = t.size();
    }
  } else if (d.kind == kItemGauge) {
    int32_t v = d.Word(kWordOwn + 2);
    if (d.Word(kWordOwn + 1) < 0 && old != nullptr && v == w.value) {
      // INCREMENTAL_UPDATING set again is the application's step of the animation.
      if (v == kGaugeIncrementalUpdating) w.frame = (w.frame + 1) % kGaugeFrames;
    } else {
      w.frame = 0;
    }
    w.value = v;
  } else if (d.kind == kItemDate) {
    w.date_set = d.Word(kWordOwn + 1) != 0;
    w.date = int64_t(uint64_t(uint32_t(d.Word(kWordOwn + 2))) << 32 | uint32_t(d.Word(kWordOwn + 3)));
  } else if (IsChoice(d.kind)) {
    size_t n = d.texts.size() > 0 ? d.texts.size() - 1 : 0;
    w.selected.assign(n, 0);
    for (size_t i = 0; i < n; ++i) w.selected[i] = uint8_t(d.Word(kWordOwn + 3 + i) != 0);
    int32_t type = d.Word(kWordOwn);
    if (old == nullptr && type != kChoiceMultiple) w.row = std::max(0, d.Word(kWordOwn + 2));
    w.row = std::min<int32_t>(w.row, std::max<int32_t>(0, int32_t(n) - 1));
  }
}

void FormScreen::Put(ItemDesc desc, int32_t index, bool insert) {
  if (!insert) {
    for (Widget& w : widgets_) {
      if (w.desc.handle == desc.handle) {
        ItemDesc old = std::move(w.desc);
        w.desc = std::move(desc);
        Restate(w, &old);
        Layout();
        return;
      }
    }
    return;  // an item that is gone: nothing to update
  }
  Widget w;
  w.desc = std::move(desc);
  Restate(w, nullptr);
  index = std::clamp<int32_t>(index, 0, int32_t(widgets_.size()));
  widgets_.insert(widgets_.begin() + index, std::move(w));
  if (focus_ >= index) ++focus_;
  Layout();
  if (focus_ < 0 && kind_ != 3) SetFocus(NextFocusable(-1, 1));
}

void FormScreen::Delete(int32_t index, int32_t count) {
  int32_t n = int32_t(widgets_.size());
  if (index < 0 || index >= n || count <= 0) return;
  int32_t end = int32_t(std::min<int64_t>(n, int64_t(index) + count));
  widgets_.erase(widgets_.begin() + index, widgets_.begin() + end);
  if (focus_ >= end) {
    focus_ -= end - index;
  } else if (focus_ >= index) {
    focus_ = -1;
  }
  Layout();
  if (focus_ < 0 && kind_ != 3) {
    int32_t next = NextFocusable(index - 1, 1);
    SetFocus(next >= 0 ? next : NextFocusable(int32_t(widgets_.size()), -1));
  }
}

int32_t FormScreen::Caret(int32_t handle) const {
  for (const Widget& w : widgets_) {
    if (w.desc.handle == handle) return int32_t(w.caret & 0xFFFF);
  }
  return 0;
}

int32_t FormScreen::FocusedHandle() const { return focus_ >= 0 ? widgets_[size_t(focus_)].desc.handle : 0; }

std::vector<CommandInfo> FormScreen::FocusedCommands() const {
  if (focus_ < 0 || widgets_[size_t(focus_)].FillsScreen()) return {};
  return widgets_[size_t(focus_)].desc.commands;
}

void FormScreen::Measure(Widget& w, int32_t width) const {
  GlyphCache& g = *glyphs_;
  const ItemDesc& d = w.desc;
  FontSpec plain;
  int32_t line = LineHeight(g, plain);
  const std::u16string& label = d.Text(0);
  // A label wider than the form wraps like a StringItem of its own, above its control.
  int32_t label_h = label.empty() ? 0 : int32_t(WrapText(g, LabelFont(), label, width).size()) * LineHeight(g, LabelFont());
  int32_t label_w = label.empty() ? 0 : std::min(width, Width(g, LabelFont(), label, 0, label.size()));
  int32_t pw = d.Word(kWordPreferredWidth, -1), ph = d.Word(kWordPreferredHeight, -1);
  int32_t bw = 0, bh = 0;
  switch (d.kind) {
    case kItemString: {
      FontSpec f = FontOfWord(d.Word(kWordOwn + 1));
      int32_t pad = d.Word(kWordOwn) == kAppearanceButton ? 2 * kBoxPadding : 0;
      int32_t avail = (pw > 0 ? std::min(pw, width) : width) - pad;
      const std::u16string& t = d.Text(1);
      int32_t natural = Width(g, f, t, 0, t.size());
      auto lines = WrapText(g, f, t, std::max(avail, 1));
      bw = std::min(natural, avail) + pad;
      if (pw > 0) bw = std::min(pw, width);
      bh = int32_t(lines.size()) * LineHeight(g, f) + pad;
      break;
    }
    case kItemImage: {
      ImageRef img = d.Image(0);
      if (img) {
        bw = std::min<int32_t>(img->record.width, width);
        bh = img->record.height;
      } else {
        const std::u16string& alt = d.Text(1);
        bw = std::min(width, Width(g, plain, alt, 0, alt.size()));
        bh = alt.empty() ? 0 : line;
      }
      break;
    }
    case kItemSpacer:
      bw = std::min(d.Word(kWordOwn), width);
      bh = d.Word(kWordOwn + 1);
      break;
    case kItemTextField: {
      std::u16string shown = ShownText(d.Word(kWordOwn + 1), w.text);
      auto lines = WrapText(g, plain, shown, width - 2 * kBoxPadding);
      bw = width;
      bh = int32_t(std::max<size_t>(lines.size(), 1)) * line + 2 * kBoxPadding;
      break;
    }
    case kItemGauge:
      bw = width;
      bh = kGaugeHeight;
      break;
    case kItemDate:
      bw = width;
      bh = line + 2 * kBoxPadding;
      break;
    case kItemCustom:
      bw = std::min(d.Word(kWordOwn), width);
      bh = d.Word(kWordOwn + 1);
      break;
    case kItemChoice:
      MeasureChoice(w, width);
      bw = width;
      bh = w.rows.empty() ? line : w.rows.back().bottom() - w.rows.front().y;
      break;
    default: break;
  }
  if (ph > 0 && d.kind != kItemChoice && d.kind != kItemTextField) bh = ph;
  w.natural_body = Box{0, 0, bw, bh};
  w.natural_bounds = Box{0, 0, std::max(bw, label_w), bh + label_h};
  w.natural_rows = w.rows;
  w.measured_width = width;
}

// Rows of a choice (relative to the body's top until the layout places them).
void FormScreen::MeasureChoice(Widget& w, int32_t width) const {
  GlyphCache& g = *glyphs_;
  const ItemDesc& d = w.desc;
  FontSpec plain;
  int32_t line = LineHeight(g, plain);
  size_t n = d.texts.size() > 0 ? d.texts.size() - 1 : 0;
  bool popup = d.Word(kWordOwn) == kChoicePopup && d.kind == kItemChoice;
  w.rows.clear();
  int32_t y = 0;
  size_t shown = popup && !w.popup_open ? std::min<size_t>(n, 1) : n;
  for (size_t i = 0; i < shown; ++i) {
    bool closed = popup && !w.popup_open;
    size_t element = closed ? size_t(std::max(0, d.Word(kWordOwn + 2))) : i;
    ImageRef img = d.Image(element);
    const int32_t icon = IconSide(d, icon_rows_);
    int32_t lines = int32_t(RowLines(g, d, RowText(d, element, icon), width, closed).size());
    int32_t h = std::max(lines * line, img && icon == 0 ? int32_t(img->record.height) : 0) + 2 * kRowPadding;
    h = std::max(h, icon);
    w.rows.push_back(Box{0, y, width, h});
    y += h;
  }
}

void FormScreen::Layout() {
  if (width_ <= 0) return;
  const bool fills = widgets_.size() == 1 && widgets_[0].FillsScreen();
  if (fills) {
    Widget& w = widgets_[0];
    w.bounds = w.body = Box{0, 0, width_ - kScrollBarWidth, height_};
    if (w.desc.kind == kItemList) {
      MeasureChoice(w, width_ - kScrollBarWidth);
      content_height_ = w.rows.empty() ? 0 : w.rows.back().bottom();
    } else {
      FontSpec plain;
      auto lines = WrapText(*glyphs_, plain, ShownText(w.desc.Word(kWordOwn + 1), w.text),
                            width_ - kScrollBarWidth - 2 * kBoxPadding);
      content_height_ = int32_t(std::max<size_t>(lines.size(), 1)) * LineHeight(*glyphs_, plain) + 2 * kBoxPadding;
      w.bounds.h = w.body.h = std::max(height_, content_height_);
    }
    scroll_ = std::clamp(scroll_, 0, std::max(0, content_height_ - height_));
    return;
  }
  const int32_t width = FormLayoutWidth(width_);
  int32_t y = kItemGap;
  size_t i = 0;
  const size_t n = widgets_.size();
  while (i < n) {
    // One row: items while they fit and no line break comes between them.
    size_t first = i;
    int32_t used = 0;
    while (i < n) {
      Widget& w = widgets_[i];
      if (w.measured_width != width) Measure(w, width);
      w.bounds = w.natural_bounds;
      w.body = w.natural_body;
      w.rows = w.natural_rows;
      bool own_row = IsFullWidth(w.desc.kind) || !w.desc.Text(0).empty();
      if (i > first) {
        const Widget& prev = widgets_[i - 1];
        bool prev_own = IsFullWidth(prev.desc.kind) || !prev.desc.Text(0).empty();
        if (own_row || prev_own || (w.desc.layout() & kLayoutNewlineBefore) != 0 ||
            (prev.desc.layout() & kLayoutNewlineAfter) != 0 || used + kItemGap + w.bounds.w > width) {
          break;
        }
        used += kItemGap;
      }
      used += w.bounds.w;
      ++i;
    }
    // Expanding items share what the row leaves over.
    int32_t spare = width - used;
    int32_t expanding = 0;
    for (size_t j = first; j < i; ++j) expanding += (widgets_[j].desc.layout() & kLayoutExpand) != 0 ? 1 : 0;
    if (expanding > 0 && spare > 0) {
      int32_t each = spare / expanding, extra = spare % expanding;
      for (size_t j = first; j < i; ++j) {
        Widget& w = widgets_[j];
        if ((w.desc.layout() & kLayoutExpand) == 0) continue;
        int32_t grow = each + (extra-- > 0 ? 1 : 0);
        w.bounds.w += grow;
        if (w.desc.kind != kItemImage && w.desc.kind != kItemCustom) w.body.w = w.bounds.w;
      }
      used = width;
      spare = 0;
    }
    int32_t align = widgets_[first].desc.layout() & 3;
    int32_t x = kFormMargin + (align == kLayoutRight ? spare : align == kLayoutCenter ? spare / 2 : 0);
    int32_t row_h = 0;
    for (size_t j = first; j < i; ++j) row_h = std::max(row_h, widgets_[j].bounds.h);
    for (size_t j = first; j < i; ++j) {
      Widget& w = widgets_[j];
      int32_t valign = w.desc.layout() & kLayoutVCenter;
      int32_t top = y + (valign == kLayoutBottom ? row_h - w.bounds.h : valign == kLayoutVCenter ? (row_h - w.bounds.h) / 2 : 0);
      int32_t label_h = w.bounds.h - w.body.h;
      w.bounds.x = x;
      w.bounds.y = top;
      int32_t body_align = (w.bounds.w - w.body.w);
      int32_t own_align = w.desc.layout() & 3;
      w.body.x = x + (own_align == kLayoutRight ? body_align : own_align == kLayoutCenter ? body_align / 2 : 0);
      w.body.y = top + label_h;
      for (Box& r : w.rows) {
        r.x = w.body.x;
        r.w = w.body.w;
        r.y += w.body.y;
      }
      x += w.bounds.w + kItemGap;
    }
    y += row_h + kItemGap;
  }
  content_height_ = y;
  scroll_ = std::clamp(scroll_, 0, std::max(0, content_height_ - height_));
  ReportInView();
}

// Tells the VM which CustomItems came into the viewport or left it since the last report (the
// item is shown or hidden to the application); an item counts while a row of its body shows.
void FormScreen::ReportInView() {
  if (events_ == nullptr || height_ <= 0) return;
  for (Widget& w : widgets_) {
    if (w.desc.kind != kItemCustom) continue;
    bool in = w.body.bottom() > scroll_ && w.body.y < scroll_ + height_ && w.body.h > 0;
    if (in == w.in_view) continue;
    w.in_view = in;
    events_->CustomInView(w.desc.handle, in);
  }
}

int32_t FormScreen::NextFocusable(int32_t from, int32_t step) const {
  for (int32_t i = from + step; i >= 0 && i < int32_t(widgets_.size()); i += step) {
    if (widgets_[size_t(i)].Focusable()) return i;
  }
  return -1;
}

void FormScreen::SetFocus(int32_t index) {
  if (index == focus_) return;
  int32_t from = focus_;
  if (from >= 0) {
    Widget& old = widgets_[size_t(from)];
    if (old.date_part >= 0) {  // a picker left open is cancelled
      old.date = old.date_before;
      old.date_set = old.date_set_before;
      old.date_part = -1;
    }
    old.pending_key = 0;
    if (old.desc.kind == kItemCustom && events_ != nullptr) events_->CustomTraverseOut(old.desc.handle);
  }
  focus_ = index;
  if (index >= 0 && events_ != nullptr && !widgets_[size_t(index)].FillsScreen()) {
    events_->Focus(owner_, widgets_[size_t(index)].desc.handle);
  }
  // A CustomItem that takes the focus hears from which side it came.
  if (index >= 0 && widgets_[size_t(index)].desc.kind == kItemCustom) {
    PostTraverse(widgets_[size_t(index)], from < 0 ? kTraverseNone : from < index ? kTraverseDown : kTraverseUp);
  }
}

void FormScreen::PostTraverse(const Widget& w, int32_t direction) {
  if (events_ == nullptr) return;
  const int32_t values[7] = {direction, width_, height_, 0, 0, w.body.w, w.body.h};
  events_->CustomTraverse(w.desc.handle, values);
}

// A CustomItem's keys: the arrows ask it to traverse (the answer comes later, TraverseAnswer);
// the others are its own, each press paired with its release.
bool FormScreen::CustomKey(Widget& w, uint32_t vk) {
  int32_t direction = vk == platform::kVkUp     ? kTraverseUp
                      : vk == platform::kVkDown  ? kTraverseDown
                      : vk == platform::kVkLeft  ? kTraverseLeft
                      : vk == platform::kVkRight ? kTraverseRight
                                                 : kTraverseNone;
  if (direction != kTraverseNone) {
    PostTraverse(w, direction);
    return true;
  }
  int32_t code = vk == platform::kVkReturn || vk == platform::kVkAction ? -5 : 0;
  w.pending_key = 0;
  if (code == 0) return false;  // keys with characters come through OnChar
  w.pending_key = code;
  if (events_ != nullptr) events_->CustomKey(w.desc.handle, code, 0);
  return true;
}

bool FormScreen::TraverseAnswer(int32_t handle, int32_t result, int32_t direction) {
  if (result != 0 || focus_ < 0 || widgets_[size_t(focus_)].desc.handle != handle) return false;
  if (direction == kTraverseUp || direction == kTraverseLeft) return Navigate(false);
  if (direction == kTraverseDown || direction == kTraverseRight) return Navigate(true);
  return false;
}

bool FormScreen::OnKeyUp(uint32_t vk) {
  if (focus_ < 0) return false;
  Widget& w = widgets_[size_t(focus_)];
  if (w.desc.kind != kItemCustom || w.pending_key == 0 || vk == platform::kVkUp || vk == platform::kVkDown ||
      vk == platform::kVkLeft || vk == platform::kVkRight) {
    return false;
  }
  if (events_ != nullptr) events_->CustomKey(w.desc.handle, w.pending_key, 2);
  w.pending_key = 0;
  return false;
}

bool FormScreen::HasRunningGauge() const {
  for (const Widget& w : widgets_) {
    if (w.desc.kind == kItemGauge && w.desc.Word(kWordOwn + 1) < 0 && w.value == kGaugeContinuousRunning) return true;
  }
  return false;
}

bool FormScreen::AnimateGauges(int64_t steps) {
  bool moved = false;
  for (Widget& w : widgets_) {
    if (w.desc.kind != kItemGauge || w.desc.Word(kWordOwn + 1) >= 0 || w.value != kGaugeContinuousRunning) continue;
    int32_t frame = int32_t((w.frame + steps % kGaugeFrames) % kGaugeFrames);
    moved |= frame != w.frame;
    w.frame = frame;
  }
  return moved;
}

void FormScreen::ScrollBy(int32_t delta) {
  scroll_ = std::clamp(scroll_ + delta, 0, std::max(0, content_height_ - height_));
  ReportInView();
}

void FormScreen::FocusItem(int32_t handle) {
  for (size_t i = 0; i < widgets_.size(); ++i) {
    if (widgets_[i].desc.handle != handle) continue;
    if (widgets_[i].Focusable()) SetFocus(int32_t(i));
    const Box& b = widgets_[i].bounds;
    if (b.y < scroll_) {
      ScrollBy(b.y - scroll_);
    } else if (b.bottom() > scroll_ + height_) {
      ScrollBy(std::min(b.bottom() - (scroll_ + height_), b.y - scroll_));
    }
    return;
  }
}

// Arrow-key navigation between items: an item whose edge is hidden scrolls by a third of the
// viewport first; the focus never wraps round from the last item to the first or back.
bool FormScreen::Navigate(bool down) {
  const int32_t third = height_ / 3;
  const int32_t top = scroll_, bottom = scroll_ + height_;
  if (focus_ < 0) {
    int32_t before = scroll_;
    ScrollBy(down ? third : -third);
    return scroll_ != before;
  }
  const Box& b = widgets_[size_t(focus_)].bounds;
  int32_t next = NextFocusable(focus_, down ? 1 : -1);
  if (down) {
    if (bottom < b.bottom()) {
      ScrollBy(third);
      return true;
    }
    if (next < 0) {
      int32_t before = scroll_;
      ScrollBy(third);  // items that take no focus below the last one still come into view
      return scroll_ != before;
    }
    const Box& nb = widgets_[size_t(next)].bounds;
    if (nb.bottom() < b.bottom()) return false;
    SetFocus(next);
    if (bottom < nb.bottom()) ScrollBy(std::min(nb.y - top, third));
    return true;
  }
  if (b.y < top) {
    ScrollBy(-third);
    return true;
  }
  if (next < 0) {
    int32_t before = scroll_;
    ScrollBy(-third);
    return scroll_ != before;
  }
  const Box& nb = widgets_[size_t(next)].bounds;
  if (nb.y > b.y) return false;
  SetFocus(next);
  if (nb.y < top) ScrollBy(-std::min(bottom - nb.bottom(), third));
  return true;
}

void FormScreen::KeepRowVisible(const Widget& w) {
  if (w.row < 0 || w.row >= int32_t(w.rows.size())) return;
  const Box& r = w.rows[size_t(w.row)];
  if (r.y < scroll_) {
    ScrollBy(r.y - scroll_);
  } else if (r.bottom() > scroll_ + height_) {
    ScrollBy(r.bottom() - (scroll_ + height_));
  }
}

void FormScreen::KeepCaretVisible(const Widget& w) {
  if (!w.FillsScreen()) return;
  FontSpec plain;
  int32_t line = LineHeight(*glyphs_, plain);
  auto lines = WrapText(*glyphs_, plain, ShownText(w.desc.Word(kWordOwn + 1), w.text),
                        width_ - kScrollBarWidth - 2 * kBoxPadding);
  int32_t at = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (w.caret >= lines[i].start) at = int32_t(i);
  }
  int32_t y = kBoxPadding + at * line;
  if (y < scroll_) {
    ScrollBy(y - scroll_);
  } else if (y + line > scroll_ + height_) {
    ScrollBy(y + line - (scroll_ + height_));
  }
}

void FormScreen::PostText(const Widget& w) {
  if (events_ == nullptr) return;
  if (w.desc.kind == kItemTextBox) {
    events_->TextBoxText(owner_, w.text);
  } else {
    events_->TextFieldText(w.desc.handle, w.text);
  }
}

// Enter on an item: its value goes to Java, then its default command runs.
void FormScreen::FireItem(Widget& w) {
  int32_t id = w.desc.Word(kWordDefaultCommand);
  if (id != 0 && events_ != nullptr) events_->ItemCommand(w.desc.handle, id);
}

bool FormScreen::ChoiceKey(Widget& w, uint32_t vk) {
  int32_t n = int32_t(w.selected.size());
  int32_t type = w.desc.Word(kWordOwn);
  bool popup = type == kChoicePopup;
  if (vk == platform::kVkUp || vk == platform::kVkDown) {
    if (popup && !w.popup_open) return false;
    int32_t next = w.row + (vk == platform::kVkDown ? 1 : -1);
    if (next < 0 || next >= n) return false;  // the edge: the form moves the focus on
    w.row = next;
    KeepRowVisible(w);
    return true;
  }
  if (popup && w.popup_open && (vk == platform::kVkBack || vk == platform::kVkEscape)) {
    // Back cancels the open popup: it closes with the selection it had.
    w.popup_open = false;
    w.row = std::clamp(w.desc.Word(kWordOwn + 2), 0, std::max(n - 1, 0));
    w.measured_width = -1;
    Layout();
    return true;
  }
  if (vk == platform::kVkLeft || vk == platform::kVkRight) {
    if (!popup || w.popup_open || n == 0) return false;
    int32_t next = w.row + (vk == platform::kVkRight ? 1 : -1);
    if (next < 0 || next >= n) return false;
    w.row = next;
    std::fill(w.selected.begin(), w.selected.end(), 0);
    w.selected[size_t(next)] = 1;
    w.desc.words[kWordOwn + 2] = next;
    if (events_ != nullptr) events_->ChoiceSelect(w.desc.handle, next, true);
    w.measured_width = -1;
    Layout();
    return true;
  }
  if (vk != platform::kVkReturn && vk != platform::kVkAction) return false;
  if (popup && !w.popup_open) {
    w.popup_open = true;
    w.measured_width = -1;
    Layout();
    return true;
  }
  if (n == 0) {
    FireItem(w);
    return true;
  }
  size_t r = size_t(w.row);
  if (type == kChoiceMultiple) {
    w.selected[r] = uint8_t(!w.selected[r]);
  } else {
    std::fill(w.selected.begin(), w.selected.end(), 0);
    w.selected[r] = 1;
    w.desc.words[kWordOwn + 2] = int32_t(r);
  }
  if (events_ != nullptr) events_->ChoiceSelect(w.desc.handle, int32_t(r), w.selected[r] != 0);
  if (popup) {
    w.popup_open = false;
    w.measured_width = -1;
    Layout();
  }
  FireItem(w);
  return true;
}

bool FormScreen::ListKey(Widget& w, uint32_t vk) {
  int32_t n = int32_t(w.selected.size());
  int32_t type = w.desc.Word(kWordOwn);
  if (vk == platform::kVkUp || vk == platform::kVkDown) {
    int32_t next = w.row + (vk == platform::kVkDown ? 1 : -1);
    if (next < 0 || next >= n) return false;
    w.row = next;
    KeepRowVisible(w);
    if (events_ != nullptr) events_->ListFocus(owner_, next);
    return true;
  }
  if ((vk != platform::kVkReturn && vk != platform::kVkAction) || n == 0) return false;
  size_t r = size_t(w.row);
  if (type == kChoiceMultiple) {
    w.selected[r] = uint8_t(!w.selected[r]);
  } else {
    std::fill(w.selected.begin(), w.selected.end(), 0);
    w.selected[r] = 1;
  }
  if (events_ != nullptr) events_->ListSelect(owner_, int32_t(r), w.selected[r] != 0);
  return true;
}

bool FormScreen::EditorKey(Widget& w, uint32_t vk) {
  switch (vk) {
    case platform::kVkLeft:
      if (w.caret == 0) return false;
      --w.caret;
      return true;
    case platform::kVkRight:
      if (w.caret >= w.text.size()) return false;
      ++w.caret;
      return true;
    case platform::kVkBack:
      if (w.caret == 0 || (w.desc.Word(kWordOwn + 1) & kConstraintUneditable) != 0) return false;
      w.text.erase(w.caret - 1, 1);
      --w.caret;
      PostText(w);
      w.measured_width = -1;
      Layout();
      KeepCaretVisible(w);
      return true;
    case platform::kVkReturn:
    case platform::kVkAction:
      if (w.desc.kind == kItemTextBox) return EditorChar(w, u'\n');
      FireItem(w);
      return true;
    default: return false;
  }
}

bool FormScreen::EditorChar(Widget& w, char16_t c) {
  int32_t constraints = w.desc.Word(kWordOwn + 1);
  int32_t max = std::min(w.desc.Word(kWordOwn, kEditorMaxSize), kEditorMaxSize);
  if (!EditorAccepts(constraints, max, w.text, w.caret, c)) return false;
  w.text.insert(w.caret, 1, c);
  ++w.caret;
  PostText(w);
  w.measured_width = -1;
  Layout();
  KeepCaretVisible(w);
  return true;
}

bool FormScreen::OnKey(uint32_t vk, int32_t repeat) {
  if (kind_ == 3) {  // an Alert scrolls when its content is taller than the screen
    if (vk == platform::kVkDown || vk == platform::kVkUp) {
      int32_t before = scroll_;
      ScrollBy(vk == platform::kVkDown ? height_ / 3 : -height_ / 3);
      return scroll_ != before;
    }
    return false;
  }
  if (focus_ < 0) return (vk == platform::kVkDown || vk == platform::kVkUp) && Navigate(vk == platform::kVkDown);
  Widget& w = widgets_[size_t(focus_)];
  switch (w.desc.kind) {
    case kItemList: return ListKey(w, vk);
    case kItemTextBox:
      if (vk == platform::kVkUp || vk == platform::kVkDown) {
        int32_t before = scroll_;
        ScrollBy(vk == platform::kVkDown ? LineHeight(*glyphs_, FontSpec()) : -LineHeight(*glyphs_, FontSpec()));
        return scroll_ != before;
      }
      return EditorKey(w, vk);
    case kItemChoice:
      if (ChoiceKey(w, vk)) return true;
      break;
    case kItemTextField:
      if (EditorKey(w, vk)) return true;
      break;
    case kItemGauge:
      if (vk == platform::kVkLeft || vk == platform::kVkRight) {
        int32_t max = w.desc.Word(kWordOwn + 1);
        int32_t step = std::max(repeat, 1);
        int32_t v = std::clamp(w.value + (vk == platform::kVkRight ? step : -step), 0, std::max(max, 0));
        if (v == w.value) return false;
        w.value = v;
        if (events_ != nullptr) events_->GaugeValue(w.desc.handle, v);
        return true;
      }
      break;
    case kItemDate:
      if (DateKey(w, vk)) return true;
      if (w.date_part >= 0) return false;  // the open picker takes every key
      break;
    case kItemCustom:
      CustomKey(w, vk);
      return false;  // the item paints itself
    default: break;
  }
  if (vk == platform::kVkUp || vk == platform::kVkDown) return Navigate(vk == platform::kVkDown);
  if (vk == platform::kVkReturn || vk == platform::kVkAction) {
    FireItem(w);
    return false;
  }
  return false;
}

// A date field: Left and Right step the date by a day, or a time by a minute. Select opens the
// picker, in which Left and Right choose a part, Up and Down change it, Select posts the date and
// Back puts the one before the picker back.
bool FormScreen::DateKey(Widget& w, uint32_t vk) {
  int32_t mode = w.desc.Word(kWordOwn);
  int32_t zone = w.desc.Word(kWordOwn + 4);
  bool select = vk == platform::kVkReturn || vk == platform::kVkAction;
  if (!w.date_set && (select || vk == platform::kVkLeft || vk == platform::kVkRight)) {
    w.date_before = w.date;
    w.date_set_before = false;
    w.date = now_ != nullptr ? now_() : 0;
    w.date_set = true;
    if (!select) {
      if (events_ != nullptr) events_->DateChanged(w.desc.handle, w.date);
      return true;
    }
  } else if (w.date_part < 0) {
    if (select) {
      w.date_before = w.date;
      w.date_set_before = true;
    } else if (vk == platform::kVkLeft || vk == platform::kVkRight) {
      int64_t step = mode == kDateModeTime ? 60000 : kDayMillis;
      w.date += vk == platform::kVkRight ? step : -step;
      if (events_ != nullptr) events_->DateChanged(w.desc.handle, w.date);
      return true;
    }
  }
  if (w.date_part < 0) {
    if (!select) return false;
    DateText parts = FormatDateParts(mode, w.date + zone);
    w.date_part = parts.spans.empty() ? -1 : parts.spans[0].part;
    return true;
  }
  DateText parts = FormatDateParts(mode, w.date + zone);
  size_t at = 0;
  while (at + 1 < parts.spans.size() && parts.spans[at].part != w.date_part) ++at;
  switch (vk) {
    case platform::kVkLeft:
      if (at == 0) return false;
      w.date_part = parts.spans[at - 1].part;
      return true;
    case platform::kVkRight:
      if (at + 1 >= parts.spans.size()) return false;
      w.date_part = parts.spans[at + 1].part;
      return true;
    case platform::kVkUp:
    case platform::kVkDown:
      w.date = StepDatePart(w.date + zone, w.date_part, vk == platform::kVkUp ? 1 : -1) - zone;
      return true;
    case platform::kVkReturn:
    case platform::kVkAction:
      w.date_part = -1;
      if (events_ != nullptr) events_->DateChanged(w.desc.handle, w.date);
      return true;
    case platform::kVkBack:
    case platform::kVkEscape:
      w.date = w.date_before;
      w.date_set = w.date_set_before;
      w.date_part = -1;
      return true;
    default: return false;
  }
}

namespace {
enum PenStroke : int32_t { kPenNone = 0, kPenCustom = 1, kPenContent = 2, kPenThumb = 3 };
}  // namespace

bool FormScreen::Thumb(int32_t* at, int32_t* size) const {
  if (content_height_ <= height_ || height_ <= 0) return false;
  *size = std::max<int32_t>(8, int32_t(int64_t(height_) * height_ / content_height_));
  int32_t range = content_height_ - height_;
  *at = int32_t(int64_t(height_ - *size) * scroll_ / std::max(range, 1));
  return true;
}

bool FormScreen::OnPen(int32_t x, int32_t y, bool activate) {
  pen_stroke_ = kPenNone;
  if (kind_ == 3) return false;
  int32_t at, size;
  // The bar's strip, with the margin beside it on a Form (no item reaches into either).
  const int32_t grab = kScrollBarWidth + (widgets_.size() == 1 && widgets_[0].FillsScreen() ? 0 : kFormMargin);
  if (x >= width_ - grab && Thumb(&at, &size)) {
    if (y >= at && y < at + size) {
      pen_stroke_ = kPenThumb;
      pen_y_ = y;
      pen_scroll_ = scroll_;
      return false;
    }
    int32_t before = scroll_;
    ScrollBy(y < at ? -height_ : height_);
    return scroll_ != before;
  }
  pen_stroke_ = kPenContent;
  pen_y_ = y;
  pen_scroll_ = scroll_;
  int32_t cy = y + scroll_;
  for (size_t i = 0; i < widgets_.size(); ++i) {
    Widget& w = widgets_[i];
    const Box& b = w.bounds;
    if (x < b.x || x >= b.right() || cy < b.y || cy >= b.bottom() || !w.Focusable()) continue;
    SetFocus(int32_t(i));
    if (w.desc.kind == kItemCustom) {
      pen_stroke_ = kPenCustom;
      pen_item_ = w.desc.handle;
      if (events_ != nullptr) events_->CustomPointer(w.desc.handle, x - w.body.x, cy - w.body.y, 0);
      return true;
    }
    if (w.desc.kind == kItemGauge && activate) {
      // An interactive gauge takes the value under the pen: the maximum in proportion.
      int32_t max = w.desc.Word(kWordOwn + 1);
      if (max > 0 && x >= w.body.x && x < w.body.right() && cy >= w.body.y && cy < w.body.bottom()) {
        int32_t v = int32_t(int64_t(max) * (x - w.body.x) / std::max(w.body.w, 1));
        if (v != w.value) {
          w.value = v;
          if (events_ != nullptr) events_->GaugeValue(w.desc.handle, v);
        }
      }
      return true;
    }
    bool popup_closed = w.desc.kind == kItemChoice && w.desc.Word(kWordOwn) == kChoicePopup && !w.popup_open;
    if (IsChoice(w.desc.kind) && !popup_closed) {
      for (size_t r = 0; r < w.rows.size(); ++r) {
        if (cy < w.rows[r].y || cy >= w.rows[r].bottom()) continue;
        bool moved = w.row != int32_t(r);
        w.row = int32_t(r);
        if (w.desc.kind == kItemList) {
          if (moved && events_ != nullptr) events_->ListFocus(owner_, w.row);
          if (activate) ListKey(w, platform::kVkAction);
        } else if (activate) {
          ChoiceKey(w, platform::kVkAction);
        }
        break;
      }
    } else if (popup_closed && activate) {
      ChoiceKey(w, platform::kVkAction);
    }
    return true;
  }
  return false;
}

// Moves the content with a stroke on it or on the thumb to the pen's y; true when it scrolled.
bool FormScreen::StrokeTo(int32_t y) {
  int32_t before = scroll_;
  int32_t at, size;
  if (pen_stroke_ == kPenContent) {
    ScrollBy(pen_scroll_ - (y - pen_y_) - scroll_);
  } else if (pen_stroke_ == kPenThumb && Thumb(&at, &size) && height_ > size) {
    int64_t range = content_height_ - height_;
    ScrollBy(int32_t(pen_scroll_ + int64_t(y - pen_y_) * range / (height_ - size)) - scroll_);
  }
  return scroll_ != before;
}

bool FormScreen::OnPenMove(int32_t x, int32_t y) {
  if (pen_stroke_ != kPenCustom) return StrokeTo(y);
  for (const Widget& w : widgets_) {
    if (w.desc.handle != pen_item_ || pen_item_ == 0) continue;
    if (events_ != nullptr) events_->CustomPointer(w.desc.handle, x - w.body.x, y + scroll_ - w.body.y, 1);
  }
  return false;
}

bool FormScreen::OnPenUp(int32_t x, int32_t y) {
  bool scrolled = pen_stroke_ != kPenCustom && StrokeTo(y);
  for (const Widget& w : widgets_) {
    if (w.desc.handle != pen_item_ || pen_item_ == 0) continue;
    if (events_ != nullptr) events_->CustomPointer(w.desc.handle, x - w.body.x, y + scroll_ - w.body.y, 2);
  }
  pen_item_ = 0;
  pen_stroke_ = kPenNone;
  return scrolled;
}

bool FormScreen::OnChar(char16_t c) {
  if (focus_ < 0 || c == 8 || c == 13) return false;
  Widget& w = widgets_[size_t(focus_)];
  if (!IsEditor(w.desc.kind)) {
    if (w.desc.kind == kItemCustom && events_ != nullptr) {
      w.pending_key = c;
      events_->CustomKey(w.desc.handle, c, 0);
    }
    return false;
  }
  return EditorChar(w, c);
}

void FormScreen::Paint(RenderContext& c) {
  GlyphCache& g = *glyphs_;
  Fill(c, kPaper, 0, 0, width_, height_);
  for (size_t i = 0; i < widgets_.size(); ++i) {
    const Widget& w = widgets_[i];
    if (w.bounds.bottom() < scroll_ || w.bounds.y > scroll_ + height_) continue;
    PaintWidget(c, w, int32_t(i) == focus_);
  }
  int32_t at, thumb;
  if (Thumb(&at, &thumb)) {
    int32_t x = width_ - kScrollBarWidth;
    Fill(c, kLightGrey, x, 0, kScrollBarWidth, height_);
    Fill(c, kFrameGrey, x, at, kScrollBarWidth, thumb);
  }
  (void)g;
}

void FormScreen::PaintWidget(RenderContext& c, const Widget& w, bool focused) {
  GlyphCache& g = *glyphs_;
  const ItemDesc& d = w.desc;
  FontSpec plain;
  const int32_t line = LineHeight(g, plain);
  const int32_t dy = -scroll_;
  const Box b{w.body.x, w.body.y + dy, w.body.w, w.body.h};
  const std::u16string& label = d.Text(0);
  if (!label.empty()) {
    const FontSpec bold = LabelFont();
    int32_t y = w.bounds.y + dy;
    for (const TextLine& l : WrapText(g, bold, label, std::max(w.bounds.w, 1))) {
      Text(c, g, bold, kInk, w.bounds.x, y, label, l.start, l.length);
      y += LineHeight(g, bold);
    }
  }
  bool box_focus = focused && !w.FillsScreen();
  switch (d.kind) {
    case kItemString: {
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
      const std::u16string& t = d.Text(1);
      int32_t lh = LineHeight(g, f);
      int32_t y = b.y + pad;
      for (const TextLine& l : WrapText(g, f, t, std::max(b.w - 2 * pad, 1))) {
        Text(c, g, f, ink, b.x + pad, y, t, l.start, l.length);
        if (mode == kAppearanceHyperlink) {
          SetColour(c, ink);
          Span(c, b.x + pad, b.x + pad + Width(g, f, t, l.start, l.length) - 1, y + lh - 2);
        }
        y += lh;
      }
      box_focus = false;
      break;
    }
    case kItemImage: {
      ImageRef img = d.Image(0);
      if (img) {
        DrawImage(c, img->View(), b.x, b.y, kTop | kLeft);
      } else {
        Text(c, g, plain, kInk, b.x, b.y, d.Text(1));
      }
      break;
    }
    case kItemSpacer: box_focus = false; break;
    case kItemTextField:
    case kItemTextBox: {
      bool box = d.kind == kItemTextField;
      int32_t constraints = d.Word(kWordOwn + 1);
      if (box) {
        Fill(c, (constraints & kConstraintUneditable) != 0 ? kLightGrey : kPaper, b.x, b.y, b.w, b.h);
        Frame(c, focused ? kHighlight : kFrameGrey, b.x, b.y, b.w, b.h);
      }
      std::u16string shown = ShownText(constraints, w.text);
      int32_t inner = (box ? b.w : width_ - kScrollBarWidth) - 2 * kBoxPadding;
      int32_t x0 = (box ? b.x : 0) + kBoxPadding;
      int32_t y = (box ? b.y : dy) + kBoxPadding;
      auto lines = WrapText(g, plain, shown, inner);
      if (lines.empty()) lines.push_back({0, 0});
      for (size_t i = 0; i < lines.size(); ++i) {
        const TextLine& l = lines[i];
        Text(c, g, plain, kInk, x0, y, shown, l.start, l.length);
        bool last = i + 1 == lines.size();
        if (focused && w.caret >= l.start && (w.caret < l.start + l.length || last ||
                                              (w.caret == l.start + l.length && lines[i + 1].start > w.caret))) {
          int32_t cx = x0 + Width(g, plain, shown, l.start, w.caret - l.start);
          SetColour(c, kInk);
          Line(c, cx, y, cx, y + line - 2);
          focused = false;  // one caret
        }
        y += line;
      }
      box_focus = false;
      break;
    }
    case kItemGauge: {
      int32_t max = d.Word(kWordOwn + 1);
      Fill(c, kPaper, b.x, b.y, b.w, b.h);
      Frame(c, focused ? kHighlight : kFrameGrey, b.x, b.y, b.w, b.h);
      int32_t inner = b.w - 4;
      int32_t filled;
      if (max > 0) {
        filled = int32_t(int64_t(inner) * std::clamp(w.value, 0, max) / max);
        Fill(c, kBarFill, b.x + 2, b.y + 2, filled, b.h - 4);
        if (d.Word(kWordOwn) != 0) {
          // An interactive gauge shows its value over its maximum in the middle of the bar.
          // Light over the filled part, dark over the rest.
          std::string digits = std::to_string(w.value) + "/" + std::to_string(max);
          std::u16string t(digits.begin(), digits.end());
          int32_t tx = b.x + (b.w - Width(g, plain, t, 0, t.size())) / 2, ty = b.y + (b.h - line) / 2;
          RenderContext over = c, rest = c;
          over.right = std::min(c.right, b.x + 2 + filled);
          rest.left = std::max(c.left, b.x + 2 + filled);
          Text(over, g, plain, kHighlightInk, tx, ty, t);
          Text(rest, g, plain, kInk, tx, ty, t);
        }
      } else if (w.value == kGaugeContinuousRunning || w.value == kGaugeIncrementalUpdating) {
        // INDEFINITE and moving: stripes that advance a pixel a frame (idle: an empty bar).
        for (int32_t x = w.frame - 8; x < inner; x += 8) {
          int32_t from = std::max(x, 0), to = std::min(x + 4, inner);
          if (to > from) Fill(c, kBarFill, b.x + 2 + from, b.y + 2, to - from, b.h - 4);
        }
      }
      box_focus = false;
      break;
    }
    case kItemDate: {
      Fill(c, kPaper, b.x, b.y, b.w, b.h);
      Frame(c, focused ? kHighlight : kFrameGrey, b.x, b.y, b.w, b.h);
      DateText t = w.date_set ? FormatDateParts(d.Word(kWordOwn), w.date + d.Word(kWordOwn + 4))
                              : FormatNoDate(d.Word(kWordOwn));
      int32_t tx = b.x + kBoxPadding, ty = b.y + kBoxPadding;
      Text(c, g, plain, kInk, tx, ty, t.text);
      for (const DateText::Span& span : t.spans) {
        if (span.part != w.date_part) continue;  // the part the open picker changes
        int32_t sx = tx + Width(g, plain, t.text, 0, span.start);
        int32_t sw = Width(g, plain, t.text, span.start, span.length);
        Fill(c, kHighlight, sx, ty, sw, LineHeight(g, plain));
        Text(c, g, plain, kHighlightInk, sx, ty, t.text.substr(span.start, span.length));
      }
      box_focus = false;
      break;
    }
    case kItemCustom: {
      ImageRef img = d.Image(0);
      if (img) DrawImage(c, img->View(), b.x, b.y, kTop | kLeft);
      break;
    }
    case kItemChoice:
    case kItemList: {
      int32_t type = d.Word(kWordOwn);
      bool popup = type == kChoicePopup && d.kind == kItemChoice;
      size_t n = d.texts.size() > 0 ? d.texts.size() - 1 : 0;
      const bool closed = popup && !w.popup_open;
      for (size_t r = 0; r < w.rows.size(); ++r) {
        size_t element = closed ? size_t(std::max(0, d.Word(kWordOwn + 2))) : r;
        if (element >= n) break;
        Box row = w.rows[r];
        row.y += dy;
        if (row.bottom() < 0 || row.y > height_) continue;
        bool lit = focused && (closed ? true : int32_t(r) == w.row);
        uint32_t ink = lit ? kHighlightInk : kInk;
        if (lit) Fill(c, kHighlight, row.x, row.y, row.w, row.h);
        const int32_t icon = IconSide(d, icon_rows_);
        ChoiceRowText t = RowText(d, element, icon);
        std::vector<TextLine> lines = RowLines(g, d, t, row.w, closed);
        int32_t text_y = row.y + kRowPadding + (row.h - 2 * kRowPadding - int32_t(lines.size()) * line) / 2;
        const int32_t x = row.x + 2;
        // The mark sits by the first line of a wrapped text.
        int32_t mark_y = lines.size() == 1 ? row.y + (row.h - kMarkSize) / 2 : text_y + (line - kMarkSize) / 2;
        if (type == kChoiceMultiple) {
          Fill(c, kPaper, x, mark_y, kMarkSize, kMarkSize);
          Frame(c, kFrameGrey, x, mark_y, kMarkSize, kMarkSize);
          if (w.selected[element]) Fill(c, kInk, x + 3, mark_y + 3, kMarkSize - 6, kMarkSize - 6);
        } else if (type == kChoiceExclusive) {
          SetColour(c, kPaper);
          FillArc(c, x, mark_y, kMarkSize, kMarkSize, 0, 360);
          SetColour(c, kFrameGrey);
          DrawArc(c, x, mark_y, kMarkSize - 1, kMarkSize - 1, 0, 360);
          if (w.selected[element]) {
            SetColour(c, kInk);
            FillArc(c, x + 3, mark_y + 3, kMarkSize - 6, kMarkSize - 6, 0, 360);
          }
        }
        ImageRef img = d.Image(element);
        if (img && icon > 0) {
          // Stretched into the square, the shorter side shrunk to keep the image's proportions.
          int32_t iw = img->record.width, ih = img->record.height, longer = std::max(iw, ih);
          int32_t sw = std::max(1, icon * iw / longer), sh = std::max(1, icon * ih / longer);
          ImageRef stretched = StretchImage(*img, sw, sh);
          int32_t sx = row.x + t.x - icon - 1 + (icon - sw) / 2, sy = row.y + (row.h - icon) / 2 + (icon - sh) / 2;
          if (stretched) DrawImage(c, stretched->View(), sx, sy, kTop | kLeft);
        } else if (img) {
          int32_t img_x = row.x + t.x - int32_t(img->record.width) - 3;
          DrawImage(c, img->View(), img_x, row.y + kRowPadding, kTop | kLeft);
        }
        for (size_t l = 0; l < lines.size(); ++l) {
          Text(c, g, plain, ink, row.x + t.x, text_y + int32_t(l) * line, t.text, lines[l].start, lines[l].length);
        }
        if (closed) {
          // The arrow of a closed pop-up.
          SetColour(c, ink);
          int32_t ax = row.right() - kPopupArrowWidth, ay = row.y + row.h / 2 - 2;
          FillTriangle(c, ax, ay, ax + 8, ay, ax + 4, ay + 4);
          Frame(c, focused ? kHighlight : kFrameGrey, row.x, row.y, row.w, row.h);
        }
      }
      box_focus = false;
      break;
    }
    default: break;
  }
  if (box_focus) Frame(c, kHighlight, w.bounds.x - 1, w.bounds.y + dy - 1, w.bounds.w + 2, w.bounds.h + 2);
}

}  // namespace mivo::graphics
