// ChoiceGroup (EXCLUSIVE, MULTIPLE, POPUP, among the items) and List (the whole screen): rows of
// a mark, an image and wrapped text, the highlighted row, the selection and the pop-up.
#include "graphics/ellipse.h"
#include "graphics/form_family.h"
#include "platform/window.h"

namespace mivo::graphics {
namespace {

constexpr int32_t kPopupArrowWidth = 12;  // the arrow at the right of a closed pop-up
constexpr int32_t kFitWrapOff = 2;        // Choice.TEXT_WRAP_OFF

// The text of one choice row and where it starts, from the row's left edge: after the mark, the
// indent of a label that starts with U+0007 and one character n (n pixels; the application
// manager indents a suite's MIDlets so; both characters are not drawn) and the image.
struct ChoiceRowText {
  int32_t x;
  std::u16string text;
};

// icon: the side of the square an image is stretched into (0: the image as it is, in the
// choice's image column).
ChoiceRowText RowText(const Widget& w, size_t element, int32_t icon) {
  const ItemDesc& d = w.desc;
  int32_t type = d.Word(kWordOwn);
  ChoiceRowText r{2, d.Text(element + 1)};
  if (type == kChoiceMultiple || type == kChoiceExclusive) r.x += kMarkSize + 4;
  if (r.text.size() >= 2 && r.text[0] == u'\u0007') {
    r.x += r.text[1];
    r.text.erase(0, 2);
  }
  if (icon > 0) {
    if (d.Image(element)) r.x += icon + 1;
  } else {
    const int32_t column = w.As<Widget::Choice>().image_column;
    if (column > 0) r.x += column + 3;
  }
  return r;
}

// The widest image among the elements (0 without any).
int32_t ImageColumn(const ItemDesc& d, size_t n) {
  int32_t widest = 0;
  for (size_t i = 0; i < n; ++i) {
    if (ImageRef img = d.Image(i)) widest = std::max(widest, int32_t(img->record.width));
  }
  return widest;
}

// The side of a row's icon square, or 0 where images show as they are.
int32_t IconSide(const ItemDesc& d, int32_t icon_rows) {
  return d.kind == kItemList && d.Word(kWordOwn) == kChoiceImplicit ? icon_rows : 0;
}

// Whether a row's text shows on one line: the fit policy says TEXT_WRAP_OFF or the row is a
// closed pop-up.
bool OneLine(const ItemDesc& d, bool closed_popup) { return closed_popup || d.Word(kWordOwn + 1) == kFitWrapOff; }

// The width of a row's text, from t.x on: to the row's end (a closed pop-up's arrow left out),
// a wrapped text a little short of it.
int32_t RowTextWidth(const ItemDesc& d, const ChoiceRowText& t, int32_t row_width, bool closed_popup) {
  if (OneLine(d, closed_popup)) return row_width - t.x - (closed_popup ? kPopupArrowWidth + 2 : 0);
  return row_width - t.x - 2;
}

// The lines of a row's text: wrapped to the row unless it shows on one line.
std::vector<TextLine> RowLines(GlyphCache& g, const ItemDesc& d, const ChoiceRowText& t, int32_t row_width,
                               bool closed_popup) {
  const int32_t avail = RowTextWidth(d, t, row_width, closed_popup);
  if (OneLine(d, closed_popup)) return {FitLine(g, FontSpec(), t.text, avail)};
  FontSpec plain;
  auto lines = WrapText(g, plain, t.text, std::max(avail, 1));
  if (lines.empty()) lines.push_back(TextLine{0, 0});
  return lines;
}

bool IsPopup(const Widget& w) { return w.desc.kind == kItemChoice && w.desc.Word(kWordOwn) == kChoicePopup; }
bool ClosedPopup(const Widget& w) { return IsPopup(w) && !w.As<Widget::Choice>().popup_open; }

size_t ElementCount(const ItemDesc& d) { return d.texts.size() > 0 ? d.texts.size() - 1 : 0; }

// An element the MIDlet did not touch: the same text, image and selection in both descriptions.
bool SameElement(const ItemDesc& a, size_t i, const ItemDesc& b, size_t j) {
  ImageRef ia = a.Image(i), ib = b.Image(j);
  const bool same_image = ia == ib || (ia && ib && ia->record.width == ib->record.width &&
                                       ia->record.height == ib->record.height && ia->pixels == ib->pixels);
  const bool same_flag = (a.Word(kWordOwn + 3 + i) != 0) == (b.Word(kWordOwn + 3 + j) != 0);
  return a.Text(i + 1) == b.Text(j + 1) && same_image && same_flag;
}

// The highlighted row after the MIDlet changed the elements (the description comes whole, without
// saying what changed): the elements before the change and after it are those both descriptions
// share at their start and their end. A row among the ones after it moves with its element, as an
// insert or delete above it shifts it; a row among the changed ones stays where it was.
int32_t RowAfterChange(const ItemDesc& old, const ItemDesc& now, int32_t row) {
  const size_t was = ElementCount(old), is = ElementCount(now), shared = std::min(was, is);
  size_t head = 0;
  while (head < shared && SameElement(old, head, now, head)) ++head;
  if (row < 0 || size_t(row) < head) return row;
  size_t tail = 0;
  while (tail < shared - head && SameElement(old, was - 1 - tail, now, is - 1 - tail)) ++tail;
  if (size_t(row) >= was - tail && size_t(row) < was) return row + int32_t(is) - int32_t(was);
  return row;
}

void Restate(Widget& w, const ItemDesc* old) {
  if (old != nullptr && std::holds_alternative<Widget::Choice>(w.state)) w.row = RowAfterChange(*old, w.desc, w.row);
  if (old == nullptr || !std::holds_alternative<Widget::Choice>(w.state)) {
    w.state.emplace<Widget::Choice>();
    old = nullptr;
  }
  const ItemDesc& d = w.desc;
  std::vector<uint8_t>& selected = w.As<Widget::Choice>().selected;
  size_t n = ElementCount(d);
  selected.assign(n, 0);
  for (size_t i = 0; i < n; ++i) selected[i] = uint8_t(d.Word(kWordOwn + 3 + i) != 0);
  w.As<Widget::Choice>().image_column = ImageColumn(d, n);
  // A new widget starts on the selected element; a MULTIPLE List's word names the row the user
  // left highlighted instead (a MULTIPLE ChoiceGroup's is -1: the first row).
  // A closed pop-up shows its selection and opens on it, so it follows the MIDlet's
  // setSelectedIndex too: opened on another row, Select would choose what the user never saw.
  if (old == nullptr || ClosedPopup(w)) w.row = std::max(0, d.Word(kWordOwn + 2));
  w.row = std::min<int32_t>(w.row, std::max<int32_t>(0, int32_t(n) - 1));
}

Box Measure(const ItemContext& k, Widget& w, int32_t width) {
  if (w.desc.kind != kItemChoice) return Box{};  // a List fills the screen instead
  MeasureChoiceRows(k, w, width);
  int32_t line = LineHeight(k.glyphs, FontSpec());
  return Box{0, 0, width, w.rows.empty() ? line : w.rows.back().bottom() - w.rows.front().y};
}

// Select on the highlighted row: a MULTIPLE choice toggles it (true), the others select it alone.
bool SelectRow(Widget& w) {
  std::vector<uint8_t>& selected = w.As<Widget::Choice>().selected;
  size_t r = size_t(w.row);
  if (w.desc.Word(kWordOwn) == kChoiceMultiple) {
    selected[r] = uint8_t(!selected[r]);
    return true;
  }
  std::fill(selected.begin(), selected.end(), 0);
  selected[r] = 1;
  return false;
}

// Select on the highlighted row of a ChoiceGroup, or a closed pop-up opening.
KeyOutcome ChoiceSelect(const ItemContext& k, Widget& w) {
  Widget::Choice& s = w.As<Widget::Choice>();
  int32_t n = int32_t(s.selected.size());
  bool popup = IsPopup(w);
  KeyOutcome o = KeyOutcome::Used();
  if (popup && !s.popup_open) {
    // Nothing to choose: an empty pop-up stays closed (open it would be blank, and modal).
    if (n == 0) return KeyOutcome();
    s.popup_open = true;
    o.relayout = true;
    return o;
  }
  o.fire = true;
  if (n == 0) return o;
  size_t r = size_t(w.row);
  // Choosing the element that is already the one selected changes nothing: Java hears nothing.
  const bool changed = w.desc.Word(kWordOwn) == kChoiceMultiple || s.selected[r] == 0;
  if (!SelectRow(w)) w.desc.words[kWordOwn + 2] = int32_t(r);
  if (changed && k.events != nullptr) k.events->ChoiceSelect(w.desc.handle, int32_t(r), s.selected[r] != 0);
  if (popup) {
    s.popup_open = false;
    o.relayout = true;
  }
  return o;
}

KeyOutcome ChoiceKey(const ItemContext& k, Widget& w, uint32_t vk) {
  Widget::Choice& s = w.As<Widget::Choice>();
  int32_t n = int32_t(s.selected.size());
  bool popup = IsPopup(w);
  // An open popup is modal: no key takes the focus away from it until it is chosen or cancelled.
  const KeyOutcome edge = popup && s.popup_open ? KeyOutcome::Held() : KeyOutcome();
  if (vk == platform::kVkUp || vk == platform::kVkDown) {
    if (popup && !s.popup_open) return KeyOutcome();
    int32_t next = w.row + (vk == platform::kVkDown ? 1 : -1);
    if (next < 0 || next >= n) return edge;  // the edge: the form moves the focus on
    w.row = next;
    KeyOutcome o = KeyOutcome::Used();
    o.show_row = true;
    return o;
  }
  if (popup && s.popup_open && (vk == platform::kVkBack || vk == platform::kVkEscape)) return CancelPopup(w);
  if (vk == platform::kVkLeft || vk == platform::kVkRight) {
    if (!popup || s.popup_open || n == 0) return edge;
    int32_t next = w.row + (vk == platform::kVkRight ? 1 : -1);
    if (next < 0 || next >= n) return KeyOutcome();
    w.row = next;
    std::fill(s.selected.begin(), s.selected.end(), 0);
    s.selected[size_t(next)] = 1;
    w.desc.words[kWordOwn + 2] = next;
    if (k.events != nullptr) k.events->ChoiceSelect(w.desc.handle, next, true);
    KeyOutcome o = KeyOutcome::Used();
    o.relayout = true;
    return o;
  }
  if (vk != platform::kVkReturn && vk != platform::kVkAction) return edge;
  return ChoiceSelect(k, w);
}

// A List's keys go no further: it is the whole screen.
KeyOutcome ListKey(const ItemContext& k, Widget& w, uint32_t vk) {
  Widget::Choice& s = w.As<Widget::Choice>();
  int32_t n = int32_t(s.selected.size());
  if (vk == platform::kVkUp || vk == platform::kVkDown) {
    int32_t next = w.row + (vk == platform::kVkDown ? 1 : -1);
    if (next < 0 || next >= n) return KeyOutcome::Held();
    w.row = next;
    if (k.events != nullptr) k.events->ListFocus(k.owner, next);
    KeyOutcome o = KeyOutcome::Used();
    o.show_row = true;
    return o;
  }
  // The back keys are not the List's: they go back (its screen's BACK command).
  if (vk == platform::kVkBack || vk == platform::kVkEscape) return KeyOutcome();
  if ((vk != platform::kVkReturn && vk != platform::kVkAction) || n == 0) return KeyOutcome::Held();
  size_t r = size_t(w.row);
  SelectRow(w);
  if (k.events != nullptr) k.events->ListSelect(k.owner, int32_t(r), s.selected[r] != 0);
  return KeyOutcome::Used();
}

KeyOutcome Key(const ItemContext& k, Widget& w, uint32_t vk, int32_t) {
  return w.desc.kind == kItemList ? ListKey(k, w, vk) : ChoiceKey(k, w, vk);
}

void PaintMark(RenderContext& c, int32_t type, bool selected, int32_t x, int32_t y) {
  if (type == kChoiceMultiple) {
    Fill(c, kPaper, x, y, kMarkSize, kMarkSize);
    Frame(c, kFrameGrey, x, y, kMarkSize, kMarkSize);
    if (selected) Fill(c, kInk, x + 3, y + 3, kMarkSize - 6, kMarkSize - 6);
  } else if (type == kChoiceExclusive) {
    SetColour(c, kPaper);
    FillArc(c, x, y, kMarkSize, kMarkSize, 0, 360);
    SetColour(c, kFrameGrey);
    DrawArc(c, x, y, kMarkSize - 1, kMarkSize - 1, 0, 360);
    if (selected) {
      SetColour(c, kInk);
      FillArc(c, x + 3, y + 3, kMarkSize - 6, kMarkSize - 6, 0, 360);
    }
  }
}

bool Paint(RenderContext& c, const ItemContext& k, const Widget& w, const Box&, int32_t dy, bool focused) {
  GlyphCache& g = k.glyphs;
  const ItemDesc& d = w.desc;
  FontSpec plain;
  const int32_t line = LineHeight(g, plain);
  const Widget::Choice& s = w.As<Widget::Choice>();
  int32_t type = d.Word(kWordOwn);
  size_t n = ElementCount(d);
  const bool closed = ClosedPopup(w);
  for (size_t r = 0; r < w.rows.size(); ++r) {
    size_t element = closed ? size_t(std::max(0, d.Word(kWordOwn + 2))) : r;
    if (element >= n) break;
    Box row = w.rows[r];
    row.y += dy;
    if (row.bottom() < 0 || row.y > k.height) continue;
    bool lit = focused && (closed ? true : int32_t(r) == w.row);
    uint32_t ink = lit ? kHighlightInk : kInk;
    if (lit) Fill(c, kHighlight, row.x, row.y, row.w, row.h);
    const int32_t icon = IconSide(d, k.icon_rows);
    ChoiceRowText t = RowText(w, element, icon);
    std::vector<TextLine> lines = RowLines(g, d, t, row.w, closed);
    int32_t text_y = row.y + kRowPadding + (row.h - 2 * kRowPadding - int32_t(lines.size()) * line) / 2;
    // A row whose text runs from the right reads from the right: its mark, then its image, then
    // its text stand mirrored, so the text's start is next to its image. A closed pop-up keeps its
    // arrow at the right, and its parts where they were: only its line stands flush right.
    const int32_t text_w = RowTextWidth(d, t, row.w, closed);
    TextRoom room{row.x + t.x, text_w};
    const bool mirrored = !closed && RunsFromRight(t.text, lines[0]);
    auto place = [&](int32_t x, int32_t width) { return mirrored ? row.x + row.right() - x - width : x; };
    room.x = place(room.x, text_w);
    // The mark sits by the first line of a wrapped text.
    int32_t mark_y = lines.size() == 1 ? row.y + (row.h - kMarkSize) / 2 : text_y + (line - kMarkSize) / 2;
    PaintMark(c, type, s.selected[element] != 0, place(row.x + 2, kMarkSize), mark_y);
    ImageRef img = d.Image(element);
    if (img && icon > 0) {
      // Stretched into the square, the shorter side shrunk to keep the image's proportions.
      int32_t iw = img->record.width, ih = img->record.height, longer = std::max(iw, ih);
      int32_t sw = std::max(1, icon * iw / longer), sh = std::max(1, icon * ih / longer);
      ImageRef stretched = StretchImage(*img, sw, sh);
      int32_t sx = row.x + t.x - icon - 1 + (icon - sw) / 2, sy = row.y + (row.h - icon) / 2 + (icon - sh) / 2;
      if (stretched) DrawImage(c, stretched->View(), place(sx, sw), sy, kTop | kLeft);
    } else if (img) {
      int32_t img_x = row.x + t.x - s.image_column - 3;
      DrawImage(c, img->View(), place(img_x, img->record.width), row.y + kRowPadding, kTop | kLeft);
    }
    // A closed pop-up's one line stops short of its arrow.
    const int32_t ax = row.right() - kPopupArrowWidth;
    RenderContext text_clip = c;
    if (closed) text_clip.right = std::min(c.right, ax - 2);
    for (size_t l = 0; l < lines.size(); ++l) {
      Text(text_clip, g, plain, ink, room, text_y + int32_t(l) * line, t.text, lines[l]);
    }
    if (closed) {
      // The arrow of a closed pop-up.
      SetColour(c, ink);
      int32_t ay = row.y + row.h / 2 - 2;
      FillTriangle(c, ax, ay, ax + 8, ay, ax + 4, ay + 4);
      Frame(c, focused ? kHighlight : kFrameGrey, row.x, row.y, row.w, row.h);
    }
  }
  return false;
}

}  // namespace

const ItemFamily kChoiceFamily{Measure, Paint, Key, Restate};

bool PopupOpen(const Widget& w) { return IsPopup(w) && w.As<Widget::Choice>().popup_open; }

KeyOutcome CancelPopup(Widget& w) {
  if (!PopupOpen(w)) return KeyOutcome();
  // It closes with the selection it had, and the next open starts there.
  w.As<Widget::Choice>().popup_open = false;
  int32_t n = int32_t(w.As<Widget::Choice>().selected.size());
  w.row = std::clamp(w.desc.Word(kWordOwn + 2), 0, std::max(n - 1, 0));
  KeyOutcome o = KeyOutcome::Used();
  o.relayout = true;
  return o;
}

void MeasureChoiceRows(const ItemContext& k, Widget& w, int32_t width) {
  GlyphCache& g = k.glyphs;
  const ItemDesc& d = w.desc;
  int32_t line = LineHeight(g, FontSpec());
  size_t n = ElementCount(d);
  const bool closed = ClosedPopup(w);
  w.rows.clear();
  int32_t y = 0;
  size_t shown = closed ? std::min<size_t>(n, 1) : n;
  for (size_t i = 0; i < shown; ++i) {
    size_t element = closed ? size_t(std::max(0, d.Word(kWordOwn + 2))) : i;
    ImageRef img = d.Image(element);
    const int32_t icon = IconSide(d, k.icon_rows);
    int32_t lines = int32_t(RowLines(g, d, RowText(w, element, icon), width, closed).size());
    int32_t h = std::max(lines * line, img && icon == 0 ? int32_t(img->record.height) : 0) + 2 * kRowPadding;
    h = std::max(h, icon);
    w.rows.push_back(Box{0, y, width, h});
    y += h;
  }
}

KeyOutcome ChoicePen(const ItemContext& k, Widget& w, int32_t content_y, bool activate) {
  if (ClosedPopup(w)) return activate ? ChoiceSelect(k, w) : KeyOutcome();
  for (size_t r = 0; r < w.rows.size(); ++r) {
    if (content_y < w.rows[r].y || content_y >= w.rows[r].bottom()) continue;
    bool moved = w.row != int32_t(r);
    w.row = int32_t(r);
    if (w.desc.kind == kItemList) {
      if (moved && k.events != nullptr) k.events->ListFocus(k.owner, w.row);
      if (activate) return ListKey(k, w, platform::kVkAction);
    } else if (activate) {
      return ChoiceSelect(k, w);
    }
    break;
  }
  return KeyOutcome();
}

}  // namespace mivo::graphics

