// The screen that holds the widgets: the item list, layout, focus, scrolling and the pen strokes.
// What each kind of item measures, paints and does with a key is its family's (form_family.h).
#include "graphics/form_items.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "graphics/arabic_joining.h"
#include "graphics/combining_marks.h"
#include "graphics/date_picker.h"
#include "graphics/form_family.h"
#include "graphics/text_fit.h"
#include "platform/window.h"

namespace mivo::graphics {
namespace {

// Items that take a row of their own and the whole width.
bool IsFullWidth(int32_t kind) {
  return kind == kItemTextField || kind == kItemGauge || kind == kItemChoice || kind == kItemDate ||
         kind == kItemList || kind == kItemTextBox;
}

// The family draws a body of any height (a locked preferred height or a VEXPAND row sizes it);
// a choice's rows, an editor, an image and a CustomItem's content keep their own height.
bool StretchesBody(int32_t kind) {
  return kind != kItemChoice && kind != kItemTextField && kind != kItemImage && kind != kItemCustom;
}

// A row of its own: an item with a label, or a control that takes the whole width.
bool OwnRow(const Widget& w) { return IsFullWidth(w.desc.kind) || !w.desc.Text(0).empty(); }

// The item's horizontal alignment: its own, or the current one when it asks for none.
int32_t Alignment(const Widget& w, int32_t current) {
  int32_t own = w.desc.layout() & 3;
  return own != 0 ? own : current;
}

// The item begins a row whatever comes before it.
bool StartsRow(const Widget& w) { return OwnRow(w) || (w.desc.layout() & kLayoutNewlineBefore) != 0; }

// A StringItem's text begins with a line end: a row break before it.
bool LeadingLineEnd(const Widget& w) {
  return w.desc.kind == kItemString && !w.desc.Text(1).empty() && w.desc.Text(1).front() == u'\n';
}

// The item ends its row: its own row, LAYOUT_NEWLINE_AFTER, or a StringItem whose text holds a
// line end (at its end, or inside: then the text takes lines of its own).
bool EndsRow(const Widget& w) {
  if (OwnRow(w) || (w.desc.layout() & kLayoutNewlineAfter) != 0) return true;
  return w.desc.kind == kItemString && w.desc.Text(1).find(u'\n') != std::u16string::npos;
}

// The part of a StringItem's text that shows, as text flows: each line end ends a line, so the
// last one (the row break after the item) adds no empty line, and with drop_first the first one
// ends the row before the item instead. A change measures the item again.
void SetShownText(Widget& w, bool drop_first) {
  if (w.desc.kind != kItemString) return;
  const std::u16string& t = w.desc.Text(1);
  size_t from = drop_first ? 1 : 0;
  size_t to = t.size();
  if (to > from && t[to - 1] == u'\n') --to;
  if (from == w.text_from && to == w.text_to) return;
  w.text_from = from;
  w.text_to = to;
  w.measured_width = -1;
}

const ItemFamily& FamilyOf(int32_t kind) {
  switch (kind) {
    case kItemTextField:
    case kItemTextBox: return kEditorFamily;
    case kItemChoice:
    case kItemList: return kChoiceFamily;
    case kItemGauge: return kGaugeFamily;
    case kItemDate: return kDateFamily;
    case kItemCustom: return kCustomFamily;
    default: return kPlainFamily;
  }
}

enum PenStroke : int32_t { kPenNone = 0, kPenCustom = 1, kPenContent = 2, kPenThumb = 3 };

// How far (pixels, either way) a pen may wander between press and lift and still tap.
constexpr int32_t kTapSlop = 6;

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

std::u16string Widget::ShownText() const {
  const std::u16string& t = desc.Text(1);
  size_t to = std::min(text_to, t.size());
  size_t from = std::min(text_from, to);
  return t.substr(from, to - from);
}

const std::u16string& ItemDesc::Text(size_t i) const {
  static const std::u16string kNoText;
  return i < texts.size() ? texts[i] : kNoText;
}

bool Widget::Focusable() const {
  switch (desc.kind) {
    case kItemSpacer: return false;
    case kItemGauge: return desc.Word(kWordOwn) != 0;  // interactive gauges only
    // A PLAIN text or image without commands offers the user nothing: traversal passes it by, so
    // what is typed at once reaches the field after it (a HYPERLINK, a BUTTON or an item with a
    // command is focused as before).
    case kItemString:
    case kItemImage:
      return desc.Word(kWordOwn) != kAppearancePlain || !desc.commands.empty() ||
             desc.Word(kWordDefaultCommand) != 0;
    default: return true;
  }
}

namespace {

// Scripts written without spaces between words: a line may break before or after any of their
// characters.
bool BreaksAnywhere(char16_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
         (c >= 0xFF00 && c <= 0xFFEF);
}

// Punctuation that never starts a line (closing brackets and quotes, stops, commas, colons,
// question and exclamation marks, the ellipsis, iteration and long-vowel marks, small kana, in
// their fullwidth, halfwidth and Western forms, as CJK text mixes them) and that never ends one
// (opening brackets and quotes). Western ones matter only beside CJK: Latin text breaks at spaces.
bool StaysAfter(char16_t c) {
  return std::u16string_view(u"!%),.:;?]}°’”‰′″℃…‥、。々〉》」』】〕〗〙〟ゝゞ・ーヽヾ！％），．：；？］｝｡｣､ｰﾞﾟ゛゜"
                             u"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿｧｨｩｪｫｬｭｮｯ")
             .find(c) != std::u16string_view::npos;
}
bool StaysBefore(char16_t c) {
  return std::u16string_view(u"([{‘“〈《「『【〔〖〘〝（［｛｢").find(c) != std::u16string_view::npos;
}

// Whether a line may end before text[i]: after a space, or between characters of a script that
// breaks anywhere; never before a combining mark.
bool BreaksBefore(const std::u16string& text, size_t i) {
  const char16_t c = text[i], p = text[i - 1];
  if (IsCombiningMark(c)) return false;
  if (p == u' ') return true;
  return (BreaksAnywhere(c) || BreaksAnywhere(p)) && !StaysAfter(c) && !StaysBefore(p);
}

// Whether a line of Thai, written without spaces, must not be cut before text[i]: after a vowel
// written before its consonant (SARA E to SARA AI MAIMALAI), or before a vowel written after it
// (SARA A, SARA AA, LAKKHANGYAO) or MAIYAMOK, which belong to the syllable before.
bool ThaiSyllableGoesOn(const std::u16string& text, size_t i) {
  const char16_t p = text[i - 1], c = text[i];
  return (p >= 0x0E40 && p <= 0x0E44) || c == 0x0E30 || c == 0x0E32 || c == 0x0E45 || c == 0x0E46;
}

// The units to measure each cluster of text by: Arabic letters in the forms their neighbours give
// them (a lam-alef's alef as 0, drawn by its lam), else text itself (shaped is left empty).
const char16_t* MeasuredUnits(const std::u16string& text, std::u16string* shaped) {
  const size_t n = text.size();
  size_t i = 0;
  while (i < n && !HasJoiningForms(text[i])) ++i;
  if (i == n) return text.data();
  shaped->resize(n);
  JoinArabic(reinterpret_cast<const uint16_t*>(text.data()), int32_t(n), reinterpret_cast<uint16_t*>(shaped->data()));
  return shaped->data();
}

// The direction of the paragraph that starts at start: that of its first strong letter.
LineDirection ParagraphDirection(const std::u16string& text, size_t start) {
  size_t end = text.find(u'\n', start);
  if (end == std::u16string::npos) end = text.size();
  const uint16_t* units = reinterpret_cast<const uint16_t*>(text.data()) + start;
  return RunsRightToLeft(units, int32_t(end - start)) ? LineDirection::kRightToLeft : LineDirection::kLeftToRight;
}

}  // namespace

std::vector<TextLine> WrapText(GlyphCache& g, const FontSpec& f, const std::u16string& text, int32_t width) {
  std::vector<TextLine> lines;
  size_t start = 0;
  const size_t n = text.size();
  std::u16string shaped;
  const uint16_t* measured = reinterpret_cast<const uint16_t*>(MeasuredUnits(text, &shaped));
  const bool joins = !shaped.empty();
  LineDirection direction = ParagraphDirection(text, 0);
  auto advances = [&](const uint16_t* units, size_t from, size_t to) {
    int32_t extent = 0, w = 0;
    g.TextWidth(f, units + from, int32_t(to - from), &extent, &w);
    return w;
  };
  while (start < n) {
    size_t end = start;
    size_t last_break = std::u16string::npos;  // where the next line may start
    int32_t pen = 0;
    while (end < n && text[end] != u'\n') {
      // A letter with its marks, or a surrogate pair, is measured as drawn and never split; a
      // lam-alef's alef takes no room of its own.
      size_t next = ClusterAfter(text.data(), n, end);
      const size_t from = joins && measured[end] == 0 && text[end] != 0 ? end + 1 : end;
      const int32_t cw = advances(measured, from, next);
      if (pen + cw > width && end > start) break;
      pen += cw;
      end = next;
      if (end < n && BreaksBefore(text, end)) last_break = end;
    }
    if (end < n && text[end] != u'\n') {
      if (last_break != std::u16string::npos && last_break > start) {
        end = last_break;  // a space stays at the end of its line
      } else {
        end = std::max(ClusterBefore(text.data(), end + 1), start + 1);  // a word wider than the line
        size_t cut = end;
        while (cut > start && ThaiSyllableGoesOn(text, cut)) cut = ClusterBefore(text.data(), cut);
        if (cut > start) end = cut;
      }
    }
    // A line that starts or ends inside a word is joined on its own, as it is drawn: the letters at
    // the cut join nothing there, and may be wider so.
    const uint16_t* units = reinterpret_cast<const uint16_t*>(text.data());
    while (joins && advances(units, start, end) > width && ClusterBefore(text.data(), end) > start) {
      end = ClusterBefore(text.data(), end);
    }
    lines.push_back({start, end - start, direction});
    start = end;
    // Spaces the line had no room for belong to no line: the next one would begin with them, or
    // be those spaces alone (an empty line after a word that fills its line).
    while (start < n && text[start] == u' ') ++start;
    if (start < n && text[start] == u'\n') {
      ++start;
      direction = ParagraphDirection(text, start);
      if (start == n) lines.push_back({start, 0, direction});
    }
  }
  return lines;
}

TextLine FitLine(GlyphCache& g, const FontSpec& f, const std::u16string& text, int32_t width) {
  // The part shown keeps the direction of the whole text: a cut never turns a right-to-left row.
  return TextLine{0, FittingPrefix(g, f, text, width), ParagraphDirection(text, 0)};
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

ItemContext FormScreen::Context() const {
  return ItemContext{*glyphs_, events_, owner_, width_, height_, icon_rows_, now_};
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
  // The old pixel scroll means nothing in the new layout: the rows wrap anew, and the focused item
  // would be left wherever that scroll now falls, off the screen as like as not.
  const bool resized = width_ > 0 && (width != width_ || height != height_);
  const int32_t focus = resized ? focus_ : -1;
  const Box before = focus >= 0 ? widgets_[size_t(focus)].bounds : Box{};
  const bool seen = focus >= 0 && before.bottom() > scroll_ && before.y < scroll_ + height_;
  const int32_t offset = before.y - scroll_;
  width_ = width;
  height_ = height;
  Layout();
  if (focus < 0) return;
  if (seen && !widgets_[size_t(focus)].FillsScreen()) ScrollBy(widgets_[size_t(focus)].bounds.y - offset - scroll_);
  KeepFocusVisible();
}

void FormScreen::KeepFocusVisible() {
  if (focus_ < 0) return;
  const Widget& w = widgets_[size_t(focus_)];
  if (w.desc.kind == kItemList) return KeepRowVisible(w);
  if (w.desc.kind == kItemTextBox) return KeepCaretVisible(w);
  // An item taller than the viewport is in view while any of it shows (the user may be reading
  // its middle); a shorter one shows whole.
  const Box& b = w.bounds;
  const bool overlaps = b.bottom() > scroll_ && b.y < scroll_ + height_;
  if (b.h <= height_ || !overlaps) KeepBoxVisible(b);
  if (w.desc.kind == kItemChoice) KeepRowVisible(w);
}

void FormScreen::Put(ItemDesc desc, int32_t index, bool insert) {
  if (!insert) {
    for (Widget& w : widgets_) {
      if (w.desc.handle == desc.handle) {
        ItemDesc old = std::move(w.desc);
        w.desc = std::move(desc);
        if (auto restate = FamilyOf(w.desc.kind).restate) restate(w, &old);
        w.measured_width = -1;
        Layout();
        return;
      }
    }
    return;  // an item that is gone: nothing to update
  }
  Widget w;
  w.desc = std::move(desc);
  if (auto restate = FamilyOf(w.desc.kind).restate) restate(w, nullptr);
  index = std::clamp<int32_t>(index, 0, int32_t(widgets_.size()));
  // An item put above the focused one (a chat's new message above its input field) pushes it
  // down: the view moves with it, so the item the user types into stays where it was seen.
  const bool above_focus = focus_ >= index;
  const int32_t focus_y = above_focus ? widgets_[size_t(focus_)].bounds.y : 0;
  const bool focus_seen = above_focus && focus_y >= scroll_ && focus_y < scroll_ + height_;
  widgets_.insert(widgets_.begin() + index, std::move(w));
  if (above_focus) ++focus_;
  Layout();
  if (focus_seen) ScrollBy(widgets_[size_t(focus_)].bounds.y - focus_y);
  if (focus_ < 0 && kind_ != 3) SetFocus(NextFocusable(-1, 1));
  // A List shown (again) starts with its highlighted row in view, however far down the selection
  // is; a TextBox with its caret in view, at the end of a text longer than the screen.
  const Widget& put = widgets_[size_t(index)];
  if (put.desc.kind == kItemList) KeepRowVisible(put);
  if (put.desc.kind == kItemTextBox) KeepCaretVisible(put);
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
    if (w.desc.handle != handle) continue;
    const auto* editor = std::get_if<Widget::Editor>(&w.state);
    return editor != nullptr ? int32_t(editor->caret & 0xFFFF) : 0;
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
  const std::u16string& label = d.Text(0);
  // A label wider than the form wraps like a StringItem of its own, above its control.
  int32_t label_h = label.empty() ? 0 : int32_t(WrapText(g, LabelFont(), label, width).size()) * LineHeight(g, LabelFont());
  int32_t label_w = label.empty() ? 0 : std::min(width, Width(g, LabelFont(), label, 0, label.size()));
  int32_t ph = d.Word(kWordPreferredHeight, -1);
  w.rows.clear();
  Box body = FamilyOf(d.kind).measure(Context(), w, width);
  body.h = std::clamp(body.h, 0, kMaxItemHeight);
  ph = std::min(ph, kMaxItemHeight);
  int32_t bw = body.w, bh = body.h;
  // A locked height below the measured one is the minimum instead: the content shows whole.
  if (ph > 0 && d.kind != kItemChoice && d.kind != kItemTextField) bh = std::max(bh, ph);
  w.natural_body = Box{0, 0, bw, bh};
  w.natural_bounds = Box{0, 0, std::max(bw, label_w), bh + label_h};
  w.minimum_height = body.h + label_h;
  w.natural_rows = w.rows;
  w.measured_width = width;
}

void FormScreen::Layout() {
  if (width_ <= 0) return;
  const bool fills = widgets_.size() == 1 && widgets_[0].FillsScreen();
  if (fills) {
    Widget& w = widgets_[0];
    w.bounds = w.body = Box{0, 0, width_ - kScrollBarWidth, height_};
    if (w.desc.kind == kItemList) {
      MeasureChoiceRows(Context(), w, width_ - kScrollBarWidth);
      content_height_ = w.rows.empty() ? 0 : w.rows.back().bottom();
    } else {
      content_height_ = EditorContentHeight(Context(), w);
    }
    // The widget is as tall as its content: painting and the pen find it wherever it scrolled.
    w.bounds.h = w.body.h = std::max(height_, content_height_);
    scroll_ = std::clamp(scroll_, 0, std::max(0, content_height_ - height_));
    return;
  }
  const int32_t width = FormLayoutWidth(width_);
  int32_t y = kItemGap;
  size_t i = 0;
  const size_t n = widgets_.size();
  // The rows of the MIDP rules: items are packed while they fit, and a row ends before an item
  // that starts one (StartsRow, a change of alignment, a text's first line end) or after one that
  // ends one (EndsRow). The current alignment is the last one an item asked for, LEFT to begin
  // with; every item of a row has the row's alignment.
  int32_t alignment = kLayoutLeft;
  bool row_ended = true;  // the form begins a row
  while (i < n) {
    size_t first = i;
    int32_t used = 0;
    const int32_t align = Alignment(widgets_[first], alignment);
    while (i < n) {
      Widget& w = widgets_[i];
      const int32_t own = Alignment(w, alignment);
      const bool starts = row_ended || StartsRow(w) || own != alignment;
      // A text's first line end starts its row, unless the row starts anyway: then it is an
      // empty line, as every further line end is.
      const bool text_break = LeadingLineEnd(w);
      // A line end alone ends the row it comes to; at a row's start it is an empty line.
      const bool alone = text_break && w.desc.Text(1).size() == 1;
      SetShownText(w, text_break && !starts);
      if (w.measured_width != width) Measure(w, width);
      w.bounds = w.natural_bounds;
      w.body = w.natural_body;
      w.rows = w.natural_rows;
      if (i > first && (starts || (text_break && !alone) || used + kItemGap + w.bounds.w > width)) break;
      if (i > first) used += kItemGap;
      used += w.bounds.w;
      alignment = own;
      row_ended = EndsRow(w);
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
    int32_t x = kFormMargin + (align == kLayoutRight ? spare : align == kLayoutCenter ? spare / 2 : 0);
    const int32_t row_h = FitRowHeight(first, i);
    for (size_t j = first; j < i; ++j) {
      Widget& w = widgets_[j];
      int32_t valign = w.desc.layout() & kLayoutVCenter;
      int32_t top = y + (valign == kLayoutBottom ? row_h - w.bounds.h : valign == kLayoutVCenter ? (row_h - w.bounds.h) / 2 : 0);
      int32_t label_h = w.bounds.h - w.body.h;
      w.bounds.x = x;
      w.bounds.y = top;
      int32_t body_align = (w.bounds.w - w.body.w);
      w.body.x = x + (align == kLayoutRight ? body_align : align == kLayoutCenter ? body_align / 2 : 0);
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

// The MIDP rule of a row's height: the tallest item, a VSHRINK one counted at its minimum height;
// then each VSHRINK item takes its preferred height or the row's, whichever is less, and each
// VEXPAND item shorter than the row grows to it. The body grows with the item where the family
// draws one of any height (StretchesBody); other bodies keep theirs at the top of the taller slot.
int32_t FormScreen::FitRowHeight(size_t first, size_t end) {
  int32_t row_h = 0;
  for (size_t j = first; j < end; ++j) {
    const Widget& w = widgets_[j];
    row_h = std::max(row_h, (w.desc.layout() & kLayoutVShrink) != 0 ? w.minimum_height : w.bounds.h);
  }
  for (size_t j = first; j < end; ++j) {
    Widget& w = widgets_[j];
    const int32_t layout = w.desc.layout();
    int32_t h = w.bounds.h;
    if ((layout & kLayoutVShrink) != 0) h = std::max(w.minimum_height, std::min(h, row_h));
    if ((layout & kLayoutVExpand) != 0) h = std::max(h, row_h);
    if (h == w.bounds.h) continue;
    if (StretchesBody(w.desc.kind)) w.body.h += h - w.bounds.h;
    w.bounds.h = h;
  }
  return row_h;
}

// Tells the VM which CustomItems came into the viewport or left it since the last report (the
// item is shown or hidden to the application); an item counts while a row of its body shows.
void FormScreen::ReportInView() {
  if (events_ == nullptr || height_ <= 0) return;
  for (Widget& w : widgets_) {
    if (w.desc.kind != kItemCustom) continue;
    bool in = w.body.bottom() > scroll_ && w.body.y < scroll_ + height_ && w.body.h > 0;
    CustomInView(Context(), w, in);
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
    if (old.desc.kind == kItemDate) DateBlur(old);
    if (old.desc.kind == kItemCustom) CustomBlur(Context(), old);
  }
  focus_ = index;
  if (index >= 0 && events_ != nullptr && !widgets_[size_t(index)].FillsScreen()) {
    events_->Focus(owner_, widgets_[size_t(index)].desc.handle);
  }
  // A CustomItem that takes the focus hears from which side it came.
  if (index >= 0 && widgets_[size_t(index)].desc.kind == kItemCustom) {
    CustomFocus(Context(), widgets_[size_t(index)],
                from < 0 ? kTraverseNone : from < index ? kTraverseDown : kTraverseUp);
  }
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
  if (w.desc.kind == kItemCustom) CustomKeyUp(Context(), w, vk);
  return false;
}

bool FormScreen::HasRunningGauge() const {
  for (const Widget& w : widgets_) {
    if (w.desc.kind == kItemGauge && GaugeRunning(w)) return true;
  }
  return false;
}

bool FormScreen::AnimateGauges(int64_t steps) {
  bool moved = false;
  for (Widget& w : widgets_) {
    if (w.desc.kind == kItemGauge) moved |= AnimateGauge(w, steps);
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
    KeepBoxVisible(widgets_[i].bounds);
    return;
  }
}

int32_t FormScreen::ChoiceRow(int32_t handle) const {
  for (const Widget& w : widgets_) {
    if (w.desc.handle == handle) return w.desc.kind == kItemChoice ? w.row : -1;
  }
  return -1;
}

void FormScreen::Restore(int32_t focus_handle, int32_t scroll, int32_t row) {
  for (size_t i = 0; i < widgets_.size(); ++i) {
    Widget& w = widgets_[i];
    if (focus_handle == 0 || w.desc.handle != focus_handle || !w.Focusable()) continue;
    // The row the user had highlighted in an EXCLUSIVE or MULTIPLE choice (a closed pop-up shows
    // its selection).
    if (row >= 0 && w.desc.kind == kItemChoice && w.desc.Word(kWordOwn) != kChoicePopup && !w.rows.empty()) {
      w.row = std::min(row, int32_t(w.rows.size()) - 1);
    }
    SetFocus(int32_t(i));
  }
  ScrollBy(scroll - scroll_);
}

// Arrow-key navigation between items: an item whose edge is hidden scrolls by a third of the
// viewport first; the focus never wraps round from the last item to the first or back
// (NextFocusable stops at the ends). The next item is the next in the Form's order, wherever it
// stands: a shorter neighbour on the same row (a link beside a tall icon) ends above the focused
// item, and refusing it by its bounds would leave it and every item after it out of the keys' reach.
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
  SetFocus(next);
  if (nb.y < top) ScrollBy(-std::min(bottom - nb.bottom(), third));
  return true;
}

void FormScreen::KeepBoxVisible(const Box& b) {
  if (b.y < scroll_) {
    ScrollBy(b.y - scroll_);
  } else if (b.bottom() > scroll_ + height_) {
    ScrollBy(std::min(b.bottom() - (scroll_ + height_), b.y - scroll_));
  }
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
  int32_t line = LineHeight(*glyphs_, FontSpec());
  int32_t y = EditorCaretY(Context(), w);
  if (y < scroll_) {
    ScrollBy(y - scroll_);
  } else if (y + line > scroll_ + height_) {
    ScrollBy(y + line - (scroll_ + height_));
  }
}

bool FormScreen::Apply(Widget& w, const KeyOutcome& outcome) {
  if (outcome.relayout) {
    w.measured_width = -1;
    Layout();
  }
  if (outcome.show_row) KeepRowVisible(w);
  if (outcome.show_caret) KeepCaretVisible(w);
  if (outcome.fire) FireItem(Context(), w);
  if (outcome.scroll != 0) {
    int32_t before = scroll_;
    ScrollBy(outcome.scroll);
    return scroll_ != before;
  }
  return outcome.use == KeyOutcome::kUsed;
}

bool FormScreen::OnKey(uint32_t vk, int32_t repeat, bool held, bool* taken) {
  bool unused;
  if (taken == nullptr) taken = &unused;
  *taken = false;
  if (kind_ == 3) {  // an Alert scrolls when its content is taller than the screen
    if (vk == platform::kVkDown || vk == platform::kVkUp) {
      int32_t before = scroll_;
      ScrollBy(vk == platform::kVkDown ? height_ / 3 : -height_ / 3);
      return scroll_ != before;
    }
    return false;
  }
  if (repeat > 1 && (vk == platform::kVkUp || vk == platform::kVkDown)) {
    // A held arrow's repeat count stands for that many presses: each moves one row or one item,
    // until a press moves nothing.
    bool changed = false;
    for (int32_t i = 0; i < repeat; ++i) {
      bool step_taken = false;
      bool moved = OnKey(vk, 1, held, &step_taken);
      *taken = *taken || step_taken;
      if (!moved) break;
      changed = true;
    }
    return changed;
  }
  if (focus_ < 0) return (vk == platform::kVkDown || vk == platform::kVkUp) && Navigate(vk == platform::kVkDown);
  Widget& w = widgets_[size_t(focus_)];
  // A CustomItem tells a held key from a new press (keyRepeated); the others take both alike.
  if (w.desc.kind == kItemCustom) {
    KeyOutcome outcome = CustomKey(Context(), w, vk, held);
    *taken = outcome.use != KeyOutcome::kPass;
    return Apply(w, outcome);
  }
  if (auto key = FamilyOf(w.desc.kind).key) {
    KeyOutcome outcome = key(Context(), w, vk, repeat);
    *taken = outcome.use != KeyOutcome::kPass;
    if (outcome.use != KeyOutcome::kPass || outcome.scroll != 0) return Apply(w, outcome);
  }
  if (vk == platform::kVkUp || vk == platform::kVkDown) return Navigate(vk == platform::kVkDown);
  if (vk == platform::kVkReturn || vk == platform::kVkAction) FireItem(Context(), w);
  return false;
}

bool FormScreen::Thumb(int32_t* at, int32_t* size) const {
  if (content_height_ <= height_ || height_ <= 0) return false;
  *size = std::max<int32_t>(8, int32_t(int64_t(height_) * height_ / content_height_));
  int32_t range = content_height_ - height_;
  *at = int32_t(int64_t(height_ - *size) * scroll_ / std::max(range, 1));
  return true;
}

int32_t FormScreen::ItemAt(int32_t x, int32_t content_y) const {
  for (size_t i = 0; i < widgets_.size(); ++i) {
    const Widget& w = widgets_[i];
    const Box& b = w.bounds;
    if (x >= b.x && x < b.right() && content_y >= b.y && content_y < b.bottom() && w.Focusable()) return int32_t(i);
  }
  return -1;
}

bool FormScreen::OpenPopupFocused() const { return focus_ >= 0 && PopupOpen(widgets_[size_t(focus_)]); }

bool FormScreen::CancelPopup() {
  if (!OpenPopupFocused()) return false;
  Widget& w = widgets_[size_t(focus_)];
  return Apply(w, graphics::CancelPopup(w));
}

bool FormScreen::OnPen(int32_t x, int32_t y, bool highlight) {
  pen_stroke_ = kPenNone;
  pen_tap_ = false;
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
  pen_tap_ = true;
  pen_x_ = x;
  pen_y_ = y;
  pen_scroll_ = scroll_;
  // An open popup keeps the pen too: the stroke can only choose from it, cancel it or scroll.
  if (OpenPopupFocused()) return false;
  const int32_t i = ItemAt(x, y + scroll_);
  if (i < 0) return false;
  Widget& w = widgets_[size_t(i)];
  const int32_t content_y = y + scroll_;
  const bool on_content = x >= w.body.x && x < w.body.right() && content_y >= w.body.y && content_y < w.body.bottom();
  if (w.desc.kind == kItemCustom && on_content) {
    // A CustomItem hears the whole stroke as it comes. One pressed on its label is no press of the
    // item (pointerPressed always names a point of its content): a tap there focuses it as a tap
    // on any other item does, and a drag scrolls.
    SetFocus(i);
    pen_stroke_ = kPenCustom;
    pen_tap_ = false;
    pen_item_ = w.desc.handle;
    CustomPointer(Context(), w, x - w.body.x, content_y - w.body.y, 0);
    return true;
  }
  if (!highlight) return false;
  SetFocus(i);
  if (w.desc.kind == kItemChoice || w.desc.kind == kItemList) Apply(w, ChoicePen(Context(), w, content_y, false));
  return true;
}

// The lift of a stroke that stayed where it was pressed (content coordinates of the press): the
// item there takes the focus and acts as Select on it would; with a popup open, a row of it is
// chosen and anywhere else cancels it.
bool FormScreen::Tap(int32_t x, int32_t content_y) {
  if (OpenPopupFocused()) {
    Widget& p = widgets_[size_t(focus_)];
    KeyOutcome o = ChoicePen(Context(), p, content_y, true);
    if (o.use == KeyOutcome::kPass) return CancelPopup();
    Apply(p, o);
    return true;
  }
  const int32_t i = ItemAt(x, content_y);
  if (i < 0) return false;
  SetFocus(i);
  Widget& w = widgets_[size_t(i)];
  // Tapped where it peeps out at an edge, the item comes whole into view, as it does when the keys
  // bring the focus: what is typed next goes into it, and must be seen. One taller than the
  // screen stays where the pen found it, the part tapped in view.
  if (w.bounds.h <= height_) KeepBoxVisible(w.bounds);
  if (w.desc.kind == kItemGauge) Apply(w, GaugePen(Context(), w, x, content_y));
  if (w.desc.kind == kItemChoice || w.desc.kind == kItemList) Apply(w, ChoicePen(Context(), w, content_y, true));
  // A tapped link or button runs its default command, as Select on it does: on a touch screen the
  // tap is the press of the button.
  if (w.desc.kind == kItemString || w.desc.kind == kItemImage) FireItem(Context(), w);
  return true;
}

// A stroke that went further than a finger's unsteadiness from its press is a drag, no tap.
void FormScreen::TrackTap(int32_t x, int32_t y) {
  if (std::abs(x - pen_x_) > kTapSlop || std::abs(y - pen_y_) > kTapSlop) pen_tap_ = false;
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
  if (pen_stroke_ != kPenCustom) {
    TrackTap(x, y);
    return StrokeTo(y);
  }
  for (const Widget& w : widgets_) {
    if (w.desc.handle != pen_item_ || pen_item_ == 0) continue;
    CustomPointer(Context(), w, x - w.body.x, y + scroll_ - w.body.y, 1);
  }
  return false;
}

bool FormScreen::OnPenUp(int32_t x, int32_t y) {
  bool changed = false;
  if (pen_stroke_ != kPenCustom) {
    TrackTap(x, y);
    changed = StrokeTo(y);
  }
  for (const Widget& w : widgets_) {
    if (w.desc.handle != pen_item_ || pen_item_ == 0) continue;
    CustomPointer(Context(), w, x - w.body.x, y + scroll_ - w.body.y, 2);
  }
  const bool tap = pen_stroke_ == kPenContent && pen_tap_;
  pen_item_ = 0;
  pen_stroke_ = kPenNone;
  pen_tap_ = false;
  if (tap) changed |= Tap(pen_x_, pen_y_ + pen_scroll_);
  return changed;
}

bool FormScreen::OnChar(const std::u16string& character, bool held) {
  if (focus_ < 0 || character.empty() || character[0] == 8 || character[0] == 13) return false;
  Widget& w = widgets_[size_t(focus_)];
  if (w.desc.kind == kItemTextField || w.desc.kind == kItemTextBox) return Apply(w, EditorChar(Context(), w, character));
  // A CustomItem hears each unit as a key, as a Canvas does.
  if (w.desc.kind == kItemCustom) {
    for (char16_t unit : character) CustomChar(Context(), w, unit, held);
  }
  return false;
}

void FormScreen::Paint(RenderContext& c) {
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
}

void FormScreen::PaintWidget(RenderContext& c, const Widget& w, bool focused) {
  GlyphCache& g = *glyphs_;
  const int32_t dy = -scroll_;
  const Box b{w.body.x, w.body.y + dy, w.body.w, w.body.h};
  const std::u16string& label = w.desc.Text(0);
  if (!label.empty()) {
    const FontSpec bold = LabelFont();
    int32_t y = w.bounds.y + dy;
    const TextRoom room{w.bounds.x, w.bounds.w};
    for (const TextLine& l : WrapText(g, bold, label, std::max(w.bounds.w, 1))) {
      Text(c, g, bold, kInk, room, y, label, l);
      y += LineHeight(g, bold);
    }
  }
  bool box_focus = FamilyOf(w.desc.kind).paint(c, Context(), w, b, dy, focused) && focused && !w.FillsScreen();
  if (box_focus) Frame(c, kHighlight, w.bounds.x - 1, w.bounds.y + dy - 1, w.bounds.w + 2, w.bounds.h + 2);
}

// Drawing and measuring shared by the families.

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

void Fill(RenderContext& c, uint32_t rgb, int32_t x, int32_t y, int32_t w, int32_t h) {
  SetColour(c, rgb);
  FillRect(c, x, y, w, h);
}

void Frame(RenderContext& c, uint32_t rgb, int32_t x, int32_t y, int32_t w, int32_t h) {
  SetColour(c, rgb);
  DrawRect(c, x, y, w - 1, h - 1);
}

void Text(RenderContext& c, GlyphCache& g, const FontSpec& f, uint32_t rgb, int32_t x, int32_t y,
          const std::u16string& s, size_t start, size_t n) {
  Text(c, g, f, rgb, TextRoom{x, 0, true}, y, s, TextLine{start, n});
}

bool RunsFromRight(const std::u16string& s, const TextLine& line) {
  if (line.direction != LineDirection::kOwn) return line.direction == LineDirection::kRightToLeft;
  const size_t start = std::min(line.start, s.size());
  const size_t n = std::min(line.length, s.size() - start);
  return RunsRightToLeft(reinterpret_cast<const uint16_t*>(s.data()) + start, int32_t(n));
}

int32_t LineX(GlyphCache& g, const FontSpec& f, const std::u16string& s, const TextLine& line, const TextRoom& room) {
  if (room.always_left || !RunsFromRight(s, line)) return room.x;
  const size_t start = std::min(line.start, s.size());
  const size_t n = std::min(line.length, s.size() - start);
  // The line's right end (its ink or its advances, whichever reaches further) at the room's; the
  // spaces that end a right-to-left line are drawn at its left, so its letters stand flush right.
  return room.x + room.width - Width(g, f, s, start, n);
}

void Text(RenderContext& c, GlyphCache& g, const FontSpec& f, uint32_t rgb, const TextRoom& room, int32_t y,
          const std::u16string& s, const TextLine& line) {
  const size_t start = std::min(line.start, s.size());
  const size_t n = std::min(line.length, s.size() - start);
  if (n == 0) return;
  const int32_t x = LineX(g, f, s, line, room);
  SetColour(c, rgb);
  g.DrawText(c, f, x, y, kTop | kLeft, reinterpret_cast<const uint16_t*>(s.data()) + start, int32_t(n),
             line.direction);
}

void FireItem(const ItemContext& k, const Widget& w) {
  int32_t id = w.desc.Word(kWordDefaultCommand);
  if (id != 0 && k.events != nullptr) k.events->ItemCommand(w.desc.handle, id);
}

}  // namespace mivo::graphics
