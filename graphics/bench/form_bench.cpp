// The widgets' bench: typing into a TextBox that holds 5000 characters and scrolling a Form of
// 200 StringItems with the arrow keys, each step followed by a repaint of the 240 x 268 content
// area as the form window does it. Prints the time per key and per scroll step. Timings are
// reported, never asserted (graphics/bench/run-forms).
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "graphics/form_items.h"
#include "platform/window.h"

namespace g = mivo::graphics;

namespace {

class NoEvents : public g::FormEvents {
 public:
  void Focus(int32_t, int32_t) override {}
  void ItemCommand(int32_t, int32_t) override {}
  void TextBoxText(int32_t, const std::u16string&) override {}
  void ListSelect(int32_t, int32_t, bool) override {}
  void ListFocus(int32_t, int32_t) override {}
  void TextFieldText(int32_t, const std::u16string&) override {}
  void DateChanged(int32_t, int64_t) override {}
  void GaugeValue(int32_t, int32_t) override {}
  void ChoiceSelect(int32_t, int32_t, bool) override {}
  void CustomKey(int32_t, int32_t, int32_t) override {}
  void CustomPointer(int32_t, int32_t, int32_t, int32_t) override {}
  void CustomTraverse(int32_t, const int32_t*) override {}
  void CustomTraverseOut(int32_t) override {}
  void CustomInView(int32_t, bool) override {}
};

constexpr int32_t kWidth = 240;
constexpr int32_t kHeight = 268;

struct Target {
  std::vector<g::Pixel> pixels = std::vector<g::Pixel>(size_t(kWidth) * kHeight);
  g::ImageBuffer buffer{};
  g::RenderContext context;
  Target() {
    buffer.handle = 1;
    buffer.pixels = pixels.data();
    buffer.stride = uint16_t(kWidth * 2);
    buffer.width = kWidth;
    buffer.height = kHeight;
    buffer.flags = g::kImageMutable;
    g::GraphicsState s;
    s.clip_right = kWidth;
    s.clip_bottom = kHeight;
    context = g::RenderContext::For(s, &buffer);
  }
};

double Millis(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

g::ItemDesc Desc(int32_t handle, int32_t kind, std::vector<int32_t> own, std::vector<std::u16string> texts) {
  g::ItemDesc d;
  d.handle = handle;
  d.kind = kind;
  d.words = {0, -1, -1, 0};
  d.words.insert(d.words.end(), own.begin(), own.end());
  d.texts = std::move(texts);
  return d;
}

}  // namespace

int main() {
  NoEvents events;
  Target target;

  // A TextBox of 5000 characters, then 100 more typed at its end.
  g::FormScreen box(2, 1, &events);
  box.SetViewport(kWidth, kHeight);
  std::u16string text;
  for (int i = 0; i < 5000; ++i) text += (i % 7 == 6) ? u' ' : char16_t(u'a' + i % 26);
  box.Put(Desc(1, g::kItemTextBox, {6000, 0}, {u"", text}), 0, true);
  auto start = std::chrono::steady_clock::now();
  constexpr int kKeys = 100;
  for (int i = 0; i < kKeys; ++i) {
    box.OnChar(u'x');
    box.Paint(target.context);
  }
  double per_key = Millis(std::chrono::steady_clock::now() - start) / kKeys;

  // A Form of 200 StringItems, built, then scrolled from the first to the last with Down.
  g::FormScreen form(4, 1, &events);
  form.SetViewport(kWidth, kHeight);
  start = std::chrono::steady_clock::now();
  for (int i = 0; i < 200; ++i) {
    form.Put(Desc(10 + i, g::kItemString, {0, -1}, {u"", u"String item number " + std::u16string(1, char16_t(u'0' + i % 10))}),
             i, true);
  }
  double build = Millis(std::chrono::steady_clock::now() - start);
  start = std::chrono::steady_clock::now();
  int steps = 0;
  while (form.OnKey(mivo::platform::kVkDown)) {
    form.Paint(target.context);
    ++steps;
  }
  double per_step = Millis(std::chrono::steady_clock::now() - start) / (steps > 0 ? steps : 1);
  std::printf("textbox 5000 chars: %.2f ms per key (insert and repaint)\n", per_key);
  std::printf("form of 200 string items: built in %.1f ms; %.2f ms per scroll step (%d steps)\n", build, per_step,
              steps);
  return 0;
}
