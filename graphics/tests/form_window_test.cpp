// The form window on a user-interface thread of the test: the UI posters' events, the flush
// throttle on a fake clock, full-screen switching, Canvas key and pen input, a Canvas's soft keys
// and menu, the soft-key table's bounds, the ticker's marquee on a fake clock and the nudge that
// only wakes the VM; and the screen's PNG encoding.
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/color.h"
#include "graphics/form_window.h"
#include "graphics/palette.h"
#include "graphics/tests/golden.h"
#include "graphics/text.h"
#include "host/event_sink.h"
#include "host/event_word.h"
#include "host/host_queues.h"
#include "host/main_window.h"
#include "host/ui_posters.h"
#include "host/upcall_queue.h"
#include "platform/screen.h"
#include "platform/sync.h"
#include "platform/window.h"

namespace mivo::graphics {
namespace {

using host::JavaRef;

// Decoded events: Java objects of the test are plain vectors; an 'i' item is its one value.
struct Item {
  bool is_text = false;
  int32_t value = 0;
  std::u16string text;
};
struct Decoded {
  int32_t code1, code2, code3;
  std::vector<Item> items;
};
std::vector<Item> g_objects;                 // references are indices + 1
std::vector<std::vector<JavaRef>> g_arrays;  // Object[]: references are -(index + 1)
std::vector<JavaRef> g_refs;

void InstallDecoder() {
  host::UpcallVm vm;
  vm.new_string = [](const uint16_t* c, int32_t n) {
    g_objects.push_back(Item{true, 0, std::u16string(reinterpret_cast<const char16_t*>(c), size_t(n))});
    return JavaRef(g_objects.size());
  };
  vm.new_int_array = [](const int32_t* v, int32_t n) {
    g_objects.push_back(Item{false, n > 0 ? v[0] : 0, {}});
    return JavaRef(g_objects.size());
  };
  vm.new_object_array = [](int32_t n) {
    g_arrays.emplace_back(size_t(n));
    return JavaRef(-intptr_t(g_arrays.size()));
  };
  vm.set_element = [](JavaRef a, int32_t i, JavaRef v) { g_arrays[size_t(-intptr_t(a) - 1)][size_t(i)] = v; };
  vm.push_ref = [](JavaRef r) {
    g_refs.push_back(r);
    return true;
  };
  vm.top_ref = [] { return g_refs.back(); };
  vm.pop_ref = [] { g_refs.pop_back(); };
  host::SetUpcallVm(vm);
}

std::vector<Decoded> TakeEvents() {
  std::vector<Decoded> out;
  JavaRef e[4];
  while (OPL_event_takeEvent(e) == 1) {
    Decoded d{int32_t(intptr_t(e[0])), int32_t(intptr_t(e[1])), int32_t(intptr_t(e[2])), {}};
    if (e[3] != 0) {
      for (JavaRef r : g_arrays[size_t(-intptr_t(e[3]) - 1)]) d.items.push_back(g_objects[size_t(r) - 1]);
    }
    out.push_back(d);
  }
  return out;
}

std::vector<int32_t> Ints(const Decoded& d) {
  std::vector<int32_t> v;
  for (const Item& i : d.items) v.push_back(i.value);
  return v;
}

std::vector<int32_t> g_words;  // EventWords the main window posted
int64_t g_now = 1000;

// The user-interface thread: the main window and the form window with their message loop.
class FormWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetWindowsForTest();
    host::ResetMainWindowForTest();
    host::ResetHostQueuesForTest();
    host::ResetUpcallQueuesForTest();
    platform::ConfigureScreen(240, 320);
    InstallDecoder();
    g_words.clear();
    host::SetEventSinkPut([](uint32_t, int32_t w) { g_words.push_back(w); });
    host::SetEventSink(1);
    SetFormClock([] { return g_now; });
    FormDlg_resetThrottleForTest();
    OPL_event_createUiQueue();
    OPL_os_setBackground(4);
    platform::Event ready(platform::Event::Mode::kManualReset);
    ready_ = &ready;
    ASSERT_TRUE(ui_.Start(&UiMain, this));
    ready.Wait(5000);
  }
  void TearDown() override {
    platform::PostMessage(FormWindow(), platform::kWmClose, 0, 0);
    platform::PostMessage(host::MainWindow(), platform::kWmClose, 0, 0);
    ui_.Join();
    SetFormClock(nullptr);
    host::SetEventSink(0);
    OPL_event_releaseUiQueue();
    host::ResetHostQueuesForTest();
  }
  static void* UiMain(void* arg) {
    auto* self = static_cast<FormWindowTest*>(arg);
    platform::RegisterWindowClass(host::kMainWindowClass, &OPL_os_mainWndProc);
    platform::CreateWindow(host::kMainWindowClass, "main");
    CreateFormWindow();
    self->ready_->Set();
    platform::Message m;
    int windows = 2;
    while (windows > 0 && platform::GetMessage(&m)) {
      if (m.message == platform::kWmClose) --windows;
      platform::DispatchMessage(m);
    }
    return nullptr;
  }
  // Every message posted to the frame so far has been handled, and so have the messages the frame
  // posted to the main window meanwhile (both windows share the thread's queue).
  void Sync() {
    for (int round = 0; round < 2; ++round) {
      platform::Event done(platform::Event::Mode::kManualReset);
      platform::PostMessage(FormWindow(), kWmFormSync, 0, platform::LParam(&done));
      ASSERT_TRUE(done.Wait(5000));
    }
  }
  void Post(uint32_t message, platform::WParam w, platform::LParam l) {
    platform::PostMessage(FormWindow(), message, w, l);
  }

  platform::Thread ui_;
  platform::Event* ready_ = nullptr;
};

TEST_F(FormWindowTest, PostersWriteTheirKindAndItemsUnderTheKeyWord) {
  const int32_t traverse[7] = {1, 2, 3, 4, 5, 6, 7};
  struct Case {
    int32_t (*post)();
    std::vector<int32_t> items;
  };
  const Case cases[] = {
      {[] { return OPL_ui_postUncovered(9); }, {22, 9}},
      {[] { return OPL_ui_postCovered(9); }, {23, 9}},
      {[] { return OPL_ui_postCommand(3, 113); }, {1, 3, 113}},
      {[] { return OPL_ui_postItemCommand(5, 114); }, {2, 5, 114}},
      {[] { return OPL_ui_postAlertScrolls(3); }, {3, 3}},
      {[] { return OPL_ui_postFocus(3, 5); }, {4, 3, 5}},
      {[] { return OPL_ui_postRepaint(3); }, {18, 3}},
      {[] { return OPL_ui_postSizeChanged(3, 240, 268); }, {24, 3, 240, 268}},
      {[] { return OPL_ui_postCustomPaint(5, 10, 20); }, {25, 5, 10, 20}},
      {[] { return OPL_ui_postCustomHide(5); }, {29, 5}},
      {[] { return OPL_ui_postCustomShow(5); }, {30, 5}},
      {[] { return OPL_ui_postCustomSize(5, 10, 20); }, {31, 5, 10, 20}},
      {[] { return OPL_ui_postCustomTraverseOut(5); }, {33, 5}},
      {[] { return OPL_ui_postListSelect(3, 2, 1); }, {11, 3, 2, 1}},
      {[] { return OPL_ui_postListFocus(3, 2); }, {12, 3, 2}},
      {[] { return OPL_ui_postDate(5, 0, -1); }, {14, 5, 0, -1}},
      {[] { return OPL_ui_postGaugeValue(5, 7); }, {15, 5, 7}},
      {[] { return OPL_ui_postChoiceSelect(5, 1, 0); }, {17, 5, 1, 0}},
      {[] { return OPL_ui_postKey(3, -5, 2); }, {20, 3, -5, 2}},
      {[] { return OPL_ui_postCustomKey(5, 50, 1); }, {27, 5, 50, 1}},
      {[] { return OPL_ui_postPointer(3, 10, 20, 1); }, {21, 3, 10, 20, 1}},
      {[] { return OPL_ui_postCustomPointer(5, 10, 20, 0); }, {28, 5, 10, 20, 0}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.post(), 1);
    std::vector<Decoded> events = TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code1, -1);
    EXPECT_EQ(events[0].code2, 501);
    EXPECT_EQ(events[0].code3, 4);
    EXPECT_EQ(Ints(events[0]), c.items);
  }
  ASSERT_EQ(OPL_ui_postCustomTraverse(5, traverse), 1);
  EXPECT_EQ(Ints(TakeEvents().at(0)), (std::vector<int32_t>{32, 5, 1, 2, 3, 4, 5, 6, 7}));
  const uint16_t text[] = {'h', 'i'};
  ASSERT_EQ(OPL_ui_postTextFieldText(5, text, 2), 1);
  Decoded t = TakeEvents().at(0);
  ASSERT_EQ(t.items.size(), 3u);
  EXPECT_EQ(t.items[0].value, 13);
  EXPECT_EQ(t.items[2].text, u"hi");

  // No display in the foreground: nothing is written.
  OPL_os_clearBackground();
  EXPECT_EQ(OPL_ui_postKey(3, 53, 0), 0);
  EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(FormWindowTest, FlushesAreThrottledToOneEvery40Milliseconds) {
  std::vector<uint16_t> pixels(4 * 4, 0xF800);
  FlushImage image{pixels.data(), 8, 4, 4};
  FormDlg_setCurrent(3, kKindCanvas);
  uint64_t before = platform::ScreenFlushCount();
  g_now = 1000;
  FormDlg_flush(&image, 0, 0, 4, 4);
  EXPECT_EQ(platform::ScreenFlushCount(), before + 1);
  EXPECT_EQ(OPL_os_mainTimerDeadline(), -1);

  g_now = 1039;  // 39 ms later: dropped, the wake timer armed for the end of the interval
  FormDlg_flush(&image, 0, 0, 4, 4);
  EXPECT_EQ(platform::ScreenFlushCount(), before + 1);
  EXPECT_EQ(OPL_os_mainTimerDeadline(), 1040);
  EXPECT_EQ(FormDlg_lastFlushTime(), 1000);
  FormDlg_flush(&image, 0, 0, 4, 4);  // a second throttled flush keeps the deadline
  EXPECT_EQ(OPL_os_mainTimerDeadline(), 1040);

  g_now = 1040;
  FormDlg_flush(&image, 0, 0, 4, 4);
  EXPECT_EQ(platform::ScreenFlushCount(), before + 2);
  EXPECT_EQ(FormDlg_lastFlushTime(), 1040);
  // The image landed in the canvas area, below the title bar.
  std::vector<uint16_t> screen = platform::ScreenPixels();
  EXPECT_EQ(screen[26 * 240 + 0], 0xF800);
  EXPECT_EQ(screen[30 * 240 + 4], 0xFFFF);

  g_now = 900;  // a clock that went back throttles too
  FormDlg_flush(&image, 0, 0, 4, 4);
  EXPECT_EQ(platform::ScreenFlushCount(), before + 2);
}

TEST_F(FormWindowTest, ACanvasFlushNeverReachesAnotherScreen) {
  std::vector<uint16_t> pixels(240 * 268, 0xF800);
  FlushImage image{pixels.data(), 480, 240, 268};
  for (int32_t kind : {kKindList, kKindTextBox, kKindAlert, kKindForm, kKindNone}) {
    SCOPED_TRACE(kind);
    FormDlg_reset();
    FormDlg_setCurrent(4, kind);
    Sync();
    std::vector<uint16_t> before = platform::ScreenPixels();
    g_now += 1000;  // not throttled: the flush itself is dropped
    FormDlg_flush(&image, 0, 0, 240, 268);
    Sync();
    EXPECT_EQ(platform::ScreenPixels(), before);
  }
  FormDlg_setCurrent(5, kKindGameCanvas);
  g_now += 1000;
  FormDlg_flush(&image, 0, 0, 240, 268);
  EXPECT_EQ(platform::ScreenPixels()[100 * 240 + 100], 0xF800);
}

// The title bar of a long right-to-left title keeps the title's beginning (its right end) in
// view, the ellipsis of its cut at the left; a short one stands at the right too, as it is read
// from there; a long left-to-right one starts at the left, ending in the ellipsis. Three title
// bars stacked in one golden.
TEST_F(FormWindowTest, GoldenTitlesOfBothDirections) {
  const std::u16string titles[] = {
      u"\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd \u05d6\u05d4\u05d5 \u05d8\u05e7\u05e1\u05d8 "
      u"\u05d0\u05e8\u05d5\u05da \u05de\u05d0\u05d5\u05d3 \u05de\u05d0\u05d5\u05d3 \u05e9\u05dc\u05d5\u05dd 1",
      u"\u05d7\u05d9\u05d3\u05d5\u05df",
      u"A rather long title that certainly does not fit in the bar",
  };
  const int32_t bar = 26;
  testing::Canvas sheet(240, 3 * bar);
  FormDlg_setCurrent(3, kKindForm);
  for (int32_t k = 0; k < 3; ++k) {
    FormDlg_setTitle(reinterpret_cast<const uint16_t*>(titles[k].data()), int32_t(titles[k].size()));
    Sync();
    std::vector<uint16_t> screen = platform::ScreenPixels();
    for (int32_t y = 0; y < bar; ++y) {
      for (int32_t x = 0; x < 240; ++x) PixelRow(sheet.image, k * bar + y)[x] = screen[size_t(y) * 240 + x];
    }
  }
  EXPECT_TRUE(testing::MatchesGolden("titles_both_directions", sheet.image));
}

TEST_F(FormWindowTest, FullScreenSwitchPostsSizeAndRepaintOnce) {
  FormDlg_setFullScreen(7, 1);
  std::vector<Decoded> events = TakeEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(Ints(events[0]), (std::vector<int32_t>{24, 7, 240, 320}));
  EXPECT_EQ(Ints(events[1]), (std::vector<int32_t>{18, 7}));
  EXPECT_EQ(FormDlg_displayableHeight(1), 320);
  FormDlg_setFullScreen(7, 1);  // already in force
  EXPECT_TRUE(TakeEvents().empty());
  FormDlg_setFullScreen(7, 0);
  events = TakeEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(Ints(events[0]), (std::vector<int32_t>{24, 7, 240, 268}));
  FormDlg_setFullScreen(0, 1);  // no handle: no events
  FormDlg_setFullScreen(0, 0);
  EXPECT_TRUE(TakeEvents().empty());
  EXPECT_EQ(FormDlg_displayableHeight(0), 268);
}

TEST_F(FormWindowTest, CanvasKeysCharactersAndPen) {
  FormDlg_setCurrent(3, kKindCanvas);
  using platform::KeyLParam;
  Post(platform::kWmKeyDown, '5', KeyLParam(1, false, false));  // a digit comes as its character
  Post(platform::kWmChar, '5', KeyLParam(1, false, false));
  Post(platform::kWmKeyUp, '5', KeyLParam(1, true, true));
  Post(platform::kWmKeyDown, platform::kVkLeft, KeyLParam(1, false, false));
  Post(platform::kWmKeyDown, platform::kVkLeft, KeyLParam(1, true, false));  // auto-repeat
  Post(platform::kWmKeyUp, platform::kVkLeft, KeyLParam(1, true, true));
  Post(platform::kWmKeyDown, platform::kVkF1, KeyLParam(1, false, false));
  Post(platform::kWmKeyUp, platform::kVkF1, KeyLParam(1, true, true));  // the shell's release: dropped
  Post(platform::kWmKeyDown, platform::kVkF2, KeyLParam(1, false, false));
  Post(platform::kWmKeyUp, platform::kVkF2, KeyLParam(0, true, true));  // the hot-key path's release
  g_now = 5000;
  Post(platform::kWmLButtonDown, 0, platform::PointLParam(10, 126));
  Post(platform::kWmMouseMove, 0, platform::PointLParam(11, 127));
  Sync();
  g_now = 5030;  // 30 ms after the last forwarded move: dropped
  Post(platform::kWmMouseMove, 0, platform::PointLParam(12, 128));
  Post(platform::kWmLButtonUp, 0, platform::PointLParam(13, 129));
  Sync();
  std::vector<std::vector<int32_t>> got;
  for (const Decoded& d : TakeEvents()) got.push_back(Ints(d));
  std::vector<std::vector<int32_t>> want = {
      {20, 3, 53, 0}, {20, 3, 53, 2}, {20, 3, -3, 0}, {20, 3, -3, 1}, {20, 3, -3, 2}, {20, 3, -6, 0},
      {20, 3, -7, 0}, {20, 3, -7, 2}, {21, 3, 10, 100, 0}, {21, 3, 11, 101, 1}, {21, 3, 13, 103, 2},
  };
  EXPECT_EQ(got, want);
  // Every posted event was followed by the nudge, a system word that is no key.
  ASSERT_FALSE(g_words.empty());
  for (int32_t w : g_words) EXPECT_EQ(w, host::SystemWord(host::kSystemWakeOnly));
}

// ACTION alone (scripted input, the window companion), RETURN alone, and a phone's centre key,
// which sends both at once: each is one select press and one release on a Canvas.
TEST_F(FormWindowTest, CanvasActionKeyIsTheSelectKeyOnce) {
  FormDlg_setCurrent(3, kKindCanvas);
  using platform::KeyLParam;
  const std::vector<std::vector<uint32_t>> strokes = {
      {platform::kVkAction}, {platform::kVkReturn}, {platform::kVkAction, platform::kVkReturn}};
  for (const auto& keys : strokes) {
    for (uint32_t vk : keys) Post(platform::kWmKeyDown, vk, KeyLParam(1, false, false));
    for (auto vk = keys.rbegin(); vk != keys.rend(); ++vk) Post(platform::kWmKeyUp, *vk, KeyLParam(1, true, true));
    Sync();
    std::vector<std::vector<int32_t>> got;
    for (const Decoded& d : TakeEvents()) got.push_back(Ints(d));
    EXPECT_EQ(got, (std::vector<std::vector<int32_t>>{{20, 3, -5, 0}, {20, 3, -5, 2}})) << keys.size() << " keys";
  }
}

// Every key with a code of its own reaches a Canvas as that code when pressed; digits and letters
// send nothing on the press (their WM_CHAR carries the character), whatever the shift state.
TEST_F(FormWindowTest, CanvasKeyCodesOfEveryNamedKey) {
  FormDlg_setCurrent(3, kKindCanvas);
  using platform::KeyLParam;
  const struct {
    uint32_t vk;
    int32_t code;
  } cases[] = {
      {platform::kVkUp, -1},     {platform::kVkDown, -2},  {platform::kVkLeft, -3},   {platform::kVkRight, -4},
      {platform::kVkReturn, -5}, {platform::kVkAction, -5}, {platform::kVkF1, -6},    {platform::kVkF2, -7},
      {platform::kVkBack, -8},   {platform::kVkEscape, -8}, {platform::kVkF3, -10},   {platform::kVkF4, -11},
      {platform::kVkF8, '*'},    {platform::kVkF9, '#'},    {'0', 0},                 {'3', 0},
      {'8', 0},                  {'9', 0},                  {'A', 0},                 {platform::kVkShift, 0},
      {0x74, 0},
  };
  for (const auto& c : cases) {
    Post(platform::kWmKeyDown, c.vk, KeyLParam(1, false, false));
    Post(platform::kWmKeyUp, c.vk, KeyLParam(0, true, true));
    Sync();
    std::vector<std::vector<int32_t>> got;
    for (const Decoded& d : TakeEvents()) got.push_back(Ints(d));
    if (c.code == 0) {
      EXPECT_TRUE(got.empty()) << c.vk;
    } else {
      ASSERT_FALSE(got.empty()) << c.vk;
      EXPECT_EQ(got[0], (std::vector<int32_t>{20, 3, c.code, 0})) << c.vk;
    }
  }
}

TEST_F(FormWindowTest, SoftKeyTableIsBounded) {
  std::u16string long_label(300, u'x');
  for (int32_t i = 0; i < 25; ++i) {
    CommandInfo c;
    c.id = 113 + i;
    c.label = long_label;
    FormDlg_addCommand(&c, i == 24);
  }
  FormState s = CurrentFormState();
  ASSERT_EQ(int32_t(s.commands.size()), kMaxCommands);
  EXPECT_EQ(int32_t(s.commands[0].label.size()), kMaxLabelUnits);
  FormDlg_removeCommand(114, 1);
  EXPECT_EQ(int32_t(CurrentFormState().commands.size()), kMaxCommands - 1);
  FormDlg_reset();
  EXPECT_TRUE(CurrentFormState().commands.empty());
  FormDlg_setTitle(nullptr, 0);
  EXPECT_EQ(CurrentFormState().title, u"Java");
}

std::vector<std::vector<int32_t>> TakeInts() {
  std::vector<std::vector<int32_t>> got;
  for (const Decoded& d : TakeEvents()) got.push_back(Ints(d));
  return got;
}

std::vector<std::u16string> Labels(const std::vector<MenuItem>& items) {
  std::vector<std::u16string> out;
  for (const MenuItem& m : items) out.push_back(m.text);
  return out;
}

// On a Canvas a soft key with a command on it is the command's alone: the left key fires its
// command and the right key opens the menu of the others, and neither, nor the menu's keys, nor
// the tap that closes it reach the Canvas as keys; when the menu goes, the Canvas is asked to
// paint again. In full-screen mode the menu holds every command.
TEST_F(FormWindowTest, CanvasSoftKeysChooseCommandsAndOpenTheMenu) {
  using platform::KeyLParam;
  const CommandInfo commands[] = {{113, 6, 1, u"Stop"}, {114, 5, 1, u"Help"}, {115, 4, 1, u"Ok"}};
  for (int i = 0; i < 3; ++i) FormDlg_addCommand(&commands[i], i == 2);
  FormDlg_setCurrent(3, kKindCanvas);
  FormState s = CurrentFormState();
  EXPECT_EQ(s.left_key, u"Ok");
  EXPECT_EQ(s.right_key, u"Menu");
  Post(platform::kWmKeyDown, platform::kVkF1, KeyLParam(1, false, false));
  Post(platform::kWmKeyUp, platform::kVkF1, KeyLParam(0, true, true));
  Post(platform::kWmKeyDown, platform::kVkF2, KeyLParam(1, false, false));
  Post(platform::kWmKeyUp, platform::kVkF2, KeyLParam(0, true, true));
  Sync();
  EXPECT_EQ(Labels(CurrentFormState().menu), (std::vector<std::u16string>{u"Stop", u"Help"}));
  Post(platform::kWmKeyDown, platform::kVkDown, KeyLParam(1, false, false));
  Post(platform::kWmKeyUp, platform::kVkDown, KeyLParam(1, true, true));
  Post(platform::kWmKeyDown, platform::kVkAction, KeyLParam(1, false, false));
  Post(platform::kWmKeyUp, platform::kVkAction, KeyLParam(1, true, true));
  Sync();
  std::vector<std::vector<int32_t>> want = {
      {1, 3, 115}, {1, 3, 114}, {18, 3},
  };
  EXPECT_EQ(TakeInts(), want);
  EXPECT_TRUE(CurrentFormState().menu.empty());

  FormDlg_setFullScreen(3, 1);
  TakeEvents();
  s = CurrentFormState();
  EXPECT_EQ(s.left_key, u"");
  EXPECT_EQ(s.right_key, u"Menu");
  Post(platform::kWmKeyDown, platform::kVkF2, KeyLParam(1, false, false));
  Post(platform::kWmKeyUp, platform::kVkF2, KeyLParam(0, true, true));
  Sync();
  EXPECT_EQ(Labels(CurrentFormState().menu), (std::vector<std::u16string>{u"Ok", u"Stop", u"Help"}));
  Post(platform::kWmLButtonDown, 0, platform::PointLParam(20, 20));  // closes the menu
  Post(platform::kWmLButtonUp, 0, platform::PointLParam(20, 20));
  Post(platform::kWmLButtonDown, 0, platform::PointLParam(30, 40));
  Sync();
  want = {{18, 3}, {21, 3, 30, 40, 0}};
  EXPECT_EQ(TakeInts(), want);

  FormDlg_setFullScreen(3, 0);
  TakeEvents();
  Post(platform::kWmLButtonDown, 0, platform::PointLParam(10, 310));  // the left half of the soft-key bar
  Post(platform::kWmLButtonUp, 0, platform::PointLParam(10, 310));
  Sync();
  want = {{1, 3, 115}};
  EXPECT_EQ(TakeInts(), want);
}

// A full-screen Canvas hears both soft keys as keys while it has no commands. With commands the
// right key opens the menu of every command and is the menu's alone (no -7, no release, no
// repeat while held), and so is either key while the menu is open; the left key, whose label is
// not shown, still reaches the Canvas and fires none.
TEST_F(FormWindowTest, FullScreenCanvasSoftKeysWithAndWithoutCommands) {
  using platform::KeyLParam;
  FormDlg_setCurrent(3, kKindCanvas);
  FormDlg_setFullScreen(3, 1);
  TakeEvents();
  auto press = [this](uint32_t vk) {
    Post(platform::kWmKeyDown, vk, KeyLParam(1, false, false));
    Post(platform::kWmKeyUp, vk, KeyLParam(0, true, true));
    Sync();
  };
  press(platform::kVkF1);
  press(platform::kVkF2);
  std::vector<std::vector<int32_t>> want = {{20, 3, -6, 0}, {20, 3, -6, 2}, {20, 3, -7, 0}, {20, 3, -7, 2}};
  EXPECT_EQ(TakeInts(), want);
  EXPECT_TRUE(CurrentFormState().menu.empty());

  const CommandInfo commands[] = {{113, 7, 1, u"Exit"}, {114, 1, 1, u"Pause"}};
  for (int i = 0; i < 2; ++i) FormDlg_addCommand(&commands[i], i == 1);
  press(platform::kVkF1);
  want = {{20, 3, -6, 0}, {20, 3, -6, 2}};
  EXPECT_EQ(TakeInts(), want);
  EXPECT_TRUE(CurrentFormState().menu.empty());
  // Held: the window's own repeats of the key stay the menu's too.
  Post(platform::kWmKeyDown, platform::kVkF2, KeyLParam(1, false, false));
  Post(platform::kWmKeyDown, platform::kVkF2, KeyLParam(1, true, false));
  Post(platform::kWmKeyUp, platform::kVkF2, KeyLParam(0, true, true));
  Sync();
  EXPECT_TRUE(TakeInts().empty());
  EXPECT_EQ(Labels(CurrentFormState().menu), (std::vector<std::u16string>{u"Pause", u"Exit"}));
  press(platform::kVkF1);  // the left key picks the highlighted command
  want = {{1, 3, 114}, {18, 3}};
  EXPECT_EQ(TakeInts(), want);
  EXPECT_TRUE(CurrentFormState().menu.empty());
  press(platform::kVkF2);
  press(platform::kVkF2);  // closes it again
  want = {{18, 3}};
  EXPECT_EQ(TakeInts(), want);
  EXPECT_TRUE(CurrentFormState().menu.empty());

  // Out of full screen the keys are labelled: each fires its command and is no key of the
  // Canvas's; a key left without a command (one command: the right key) is the Canvas's again.
  FormDlg_setFullScreen(3, 0);
  TakeEvents();
  press(platform::kVkF2);
  press(platform::kVkF1);
  want = {{1, 3, 113}, {1, 3, 114}};
  EXPECT_EQ(TakeInts(), want);
  FormDlg_removeCommand(113, 1);
  TakeEvents();
  press(platform::kVkF2);
  press(platform::kVkF1);
  want = {{20, 3, -7, 0}, {20, 3, -7, 2}, {1, 3, 114}};
  EXPECT_EQ(TakeInts(), want);
}

// A menu open over a Canvas when two of its commands go stays open with the highlighted command
// lit, and the Canvas is asked to paint again under the smaller menu.
TEST_F(FormWindowTest, ACanvasMenuThatLosesRowsStaysOpenOverARepaint) {
  using platform::KeyLParam;
  const CommandInfo commands[] = {
      {113, 4, 1, u"Ok"}, {114, 1, 1, u"Alpha"}, {115, 1, 2, u"Beta"}, {116, 1, 3, u"Gamma"}, {117, 1, 4, u"Delta"}};
  for (int i = 0; i < 5; ++i) FormDlg_addCommand(&commands[i], i == 4);
  FormDlg_setCurrent(3, kKindCanvas);
  for (uint32_t vk : {platform::kVkF2, platform::kVkDown, platform::kVkDown}) {
    Post(platform::kWmKeyDown, vk, KeyLParam(1, false, false));
    Post(platform::kWmKeyUp, vk, KeyLParam(vk == platform::kVkF2 ? 0 : 1, true, true));
  }
  Sync();
  TakeEvents();
  FormDlg_removeCommand(114, 1);
  FormDlg_removeCommand(115, 1);
  Sync();
  FormState s = CurrentFormState();
  EXPECT_EQ(Labels(s.menu), (std::vector<std::u16string>{u"Gamma", u"Delta"}));
  EXPECT_EQ(s.menu_row, 0);
  std::vector<std::vector<int32_t>> want = {{18, 3}, {18, 3}};
  EXPECT_EQ(TakeInts(), want);
  Post(platform::kWmKeyDown, platform::kVkF2, KeyLParam(1, false, false));  // closed again
  Post(platform::kWmKeyUp, platform::kVkF2, KeyLParam(0, true, true));
  Sync();
  EXPECT_TRUE(CurrentFormState().menu.empty());
}

// Labels in the room they have: on the soft keys, a long label where it fits, else the short one,
// else the short one cut with an ellipsis; the same in the menu's rows. Top: Ok's long label and
// Back's short one (its long one does not fit); middle: two short labels too long for the bar,
// both cut; bottom: the menu of five commands, long labels that fit and do not, a cut one.
TEST_F(FormWindowTest, GoldenLongCommandLabels) {
  const int32_t bar = 26, menu_h = 150;
  testing::Canvas sheet(240, 2 * bar + menu_h);
  auto copy = [&sheet](int32_t from_y, int32_t h, int32_t to_y) {
    std::vector<uint16_t> screen = platform::ScreenPixels();
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < 240; ++x) PixelRow(sheet.image, to_y + y)[x] = screen[size_t(from_y + y) * 240 + x];
    }
  };
  auto show = [](std::vector<CommandInfo> commands) {  // new ids: the same ids would keep the keys
    FormDlg_removeCommand(0, 0);
    for (size_t i = 0; i < commands.size(); ++i) FormDlg_addCommand(&commands[i], i + 1 == commands.size());
  };
  FormDlg_setCurrent(3, kKindForm);
  show({{113, 4, 1, u"Save", u"Save and exit"}, {114, 2, 1, u"Back", u"Back without saving the changes"}});
  Sync();
  copy(320 - bar, bar, 0);
  show({{115, 4, 1, u"Send the message to every contact"}, {116, 2, 1, u"Return to the inbox"}});
  Sync();
  copy(320 - bar, bar, bar);
  show({{117, 4, 1, u"Ok"},
        {118, 1, 1, u"Find", u"Find a contact"},
        {119, 1, 2, u"Delete", u"Delete every selected message"},
        {120, 1, 3, u"Mark every message of this folder read"},
        {121, 7, 1, u"Exit"}});
  Post(platform::kWmKeyDown, platform::kVkF2, platform::KeyLParam(1, false, false));
  Post(platform::kWmKeyUp, platform::kVkF2, platform::KeyLParam(0, true, true));
  Sync();
  ASSERT_EQ(CurrentFormState().menu.size(), 4u);
  copy(320 - menu_h, menu_h, 2 * bar);
  Post(platform::kWmKeyDown, platform::kVkF2, platform::KeyLParam(1, false, false));
  Post(platform::kWmKeyUp, platform::kVkF2, platform::KeyLParam(0, true, true));
  Sync();
  EXPECT_TRUE(testing::MatchesGolden("long_command_labels", sheet.image));
}

// The manager's screens (marked by a command of priority 666666, with a published table): the
// pop-up leads into sub-menus by keys, Back closes one level at a time, the chosen command goes
// to the VM, the greyed left key sends nothing, and the keep-running item switches the host's
// flag and shows its check mark.
TEST_F(FormWindowTest, ManagerMenuNestsSubMenusAndSwitchesKeepRunning) {
  using platform::KeyLParam;
  OPL_os_setKeepRunning(0);
  ASSERT_TRUE(SetMenuTableCount(4, 1, 1));
  SetMenuTableEntry(0, u"", 0, 3, false);
  SetMenuTableEntry(0, u"Delete", 30, 1, false);
  SetMenuTableEntry(1, u"Browser", 666666, 2, false);
  SetMenuTableEntry(2, u"Open", 10, 3, false);
  SetMenuTableEntry(3, u"Exit", 990, 0, false);
  const CommandInfo commands[] = {{113, 8, 30, u"Delete"}, {114, 1, 666666, u"Browser"}, {115, 7, 990, u"Exit"}};
  for (int i = 0; i < 3; ++i) FormDlg_addCommand(&commands[i], i == 2);
  FormDlg_setCurrent(7, kKindList);
  FormState s = CurrentFormState();
  EXPECT_EQ(s.left_key, u"Open");
  EXPECT_TRUE(s.left_greyed);
  EXPECT_EQ(s.right_key, u"Menu");
  auto key = [this](uint32_t vk) {
    Post(platform::kWmKeyDown, vk, KeyLParam(1, false, false));
    Post(platform::kWmKeyUp, vk, KeyLParam(1, true, true));
  };
  key(platform::kVkF1);  // greyed: nothing
  key(platform::kVkF2);
  Sync();
  s = CurrentFormState();
  EXPECT_EQ(s.menu_depth, 1);
  EXPECT_EQ(Labels(s.menu), (std::vector<std::u16string>{u"Manage", u"", u"Keep running", u"Get applications", u"Exit"}));
  key(platform::kVkReturn);  // into the first sub-menu
  Sync();
  s = CurrentFormState();
  EXPECT_EQ(s.menu_depth, 2);
  EXPECT_EQ(Labels(s.menu), (std::vector<std::u16string>{u"Delete"}));
  key(platform::kVkEscape);  // back to the pop-up, then out
  Sync();
  EXPECT_EQ(CurrentFormState().menu_depth, 1);
  key(platform::kVkRight);
  key(platform::kVkReturn);
  Sync();
  std::vector<std::vector<int32_t>> want = {{1, 7, 113}};
  EXPECT_EQ(TakeInts(), want);
  EXPECT_EQ(CurrentFormState().menu_depth, 0);

  key(platform::kVkF2);
  key(platform::kVkDown);
  key(platform::kVkReturn);  // the keep-running item
  Sync();
  EXPECT_EQ(OPL_os_isKeepRunning(), 1);
  EXPECT_TRUE(TakeInts().empty());
  key(platform::kVkF2);
  Sync();
  s = CurrentFormState();
  ASSERT_EQ(s.menu.size(), 5u);
  EXPECT_TRUE(s.menu[2].checked);
  key(platform::kVkEscape);
  Sync();
  EXPECT_EQ(CurrentFormState().menu_depth, 0);
  OPL_os_setKeepRunning(0);
  SetMenuTableCount(0, 0, 0);
}

// A menu taller than its area shows the rows around the highlighted one: with the last of 15
// rows highlighted, the box's bottom row is lit (it lay below the screen's edge before).
TEST_F(FormWindowTest, ATallMenuScrollsToTheHighlightedRow) {
  for (int32_t i = 0; i < 16; ++i) {
    CommandInfo c{113 + i, 1, i, u"Command"};
    FormDlg_addCommand(&c, i == 15);
  }
  FormDlg_setCurrent(3, kKindCanvas);
  auto key = [this](uint32_t vk) {
    Post(platform::kWmKeyDown, vk, platform::KeyLParam(1, false, false));
    Post(platform::kWmKeyUp, vk, platform::KeyLParam(1, true, true));
  };
  key(platform::kVkF2);
  for (int i = 0; i < 14; ++i) key(platform::kVkDown);
  Sync();
  ASSERT_EQ(CurrentFormState().menu_row, 14);
  std::vector<uint16_t> screen = platform::ScreenPixels();
  int32_t bottom_row_y = 320 - 26 - 4;  // just above the box's frame, which sits on the soft-key bar
  EXPECT_EQ(screen[size_t(bottom_row_y * 240 + 236)], ToRgb565(kUiHighlight));
}

// An Alert whose text is taller than its screen is reported once (kind 3), whatever changes
// follow; a short one and other screens never are.
TEST_F(FormWindowTest, AnAlertTallerThanItsScreenIsReportedOnce) {
  auto text = [](int32_t handle, int32_t lines) {
    ItemDesc d;
    d.handle = handle;
    d.kind = kItemString;
    d.words = {0, -1, -1, 0, 0, -1};
    std::u16string t;
    for (int32_t i = 0; i < lines; ++i) t += u"Line\n";
    d.texts = {u"", t};
    return d;
  };
  struct Case {
    int32_t kind;
    int32_t lines;
    bool reported;
  };
  for (const Case& c : {Case{kKindAlert, 40, true}, Case{kKindAlert, 2, false}, Case{kKindForm, 40, false}}) {
    SCOPED_TRACE(c.lines);
    FormDlg_reset();
    FormDlg_setCurrent(9, c.kind);
    ItemDesc d = text(30, c.lines);
    FormDlg_putItem(&d, 0, 1);
    FormDlg_putItem(&d, -1, 0);  // the same text again: no second report
    Sync();
    std::vector<std::vector<int32_t>> want;
    if (c.reported) want.push_back({3, 9});
    EXPECT_EQ(TakeInts(), want);
  }
}

// On a manager's list a tap chooses the row when the pen lifts; a press held for the hold time on
// the widget clock opens the row's context menu instead (a timer that comes earlier does not),
// and its lift chooses nothing.
TEST_F(FormWindowTest, ManagerListTapChoosesOnLiftAndAHeldPressOpensTheContextMenu) {
  ASSERT_TRUE(SetMenuTableCount(3, 1, 0));
  SetMenuTableEntry(0, u"", 0, 3, false);
  SetMenuTableEntry(0, u"Delete", 30, 1, false);
  SetMenuTableEntry(1, u"Open", 10, 3, false);
  SetMenuTableEntry(2, u"Browser", 666666, 0, false);
  const CommandInfo commands[] = {{113, 8, 30, u"Delete"}, {114, 1, 666666, u"Browser"}, {115, 7, 990, u"Exit"}};
  for (int i = 0; i < 3; ++i) FormDlg_addCommand(&commands[i], i == 2);
  FormDlg_setCurrent(7, kKindList);
  ItemDesc list;
  list.handle = 21;
  list.kind = kItemList;
  list.words = {0, -1, -1, 0, kChoiceImplicit, 0, 0, 1, 0, 0};
  list.texts = {u"", u"a", u"b", u"c"};
  FormDlg_putItem(&list, 0, 1);
  Sync();
  TakeEvents();
  // Rows as high as the icon size (32) below the title bar (26): row 1 at y 58..89.
  Post(platform::kWmLButtonDown, 0, platform::PointLParam(40, 70));
  Sync();
  std::vector<std::vector<int32_t>> want = {{12, 7, 1}};  // highlighted only
  EXPECT_EQ(TakeInts(), want);
  Post(platform::kWmLButtonUp, 0, platform::PointLParam(40, 70));
  Sync();
  want = {{11, 7, 1, 1}};
  EXPECT_EQ(TakeInts(), want);
  EXPECT_EQ(CurrentFormState().menu_depth, 0);

  g_now = 2000;
  Post(platform::kWmLButtonDown, 0, platform::PointLParam(40, 100));
  Sync();
  g_now += kContextHoldMillis - 1;
  Post(platform::kWmTimer, kContextHoldTimer, 0);
  Sync();
  EXPECT_EQ(CurrentFormState().menu_depth, 0);
  g_now += 1;
  Post(platform::kWmTimer, kContextHoldTimer, 0);
  Post(platform::kWmLButtonUp, 0, platform::PointLParam(40, 100));
  Sync();
  want = {{12, 7, 2}};
  EXPECT_EQ(TakeInts(), want);
  FormState s = CurrentFormState();
  EXPECT_EQ(s.menu_depth, 1);
  EXPECT_EQ(Labels(s.menu), (std::vector<std::u16string>{u"Delete"}));
  Post(platform::kWmKeyDown, platform::kVkReturn, platform::KeyLParam(1, false, false));
  Sync();
  want = {{1, 7, 113}};  // the screen command of the context menu
  EXPECT_EQ(TakeInts(), want);

  // A stroke that drags from a row only highlights it at the press: no choice at the lift, and
  // no context menu however long it lasted.
  g_now = 5000;
  Post(platform::kWmLButtonDown, 0, platform::PointLParam(40, 70));
  Post(platform::kWmMouseMove, 0, platform::PointLParam(40, 120));
  Sync();
  g_now += kContextHoldMillis;
  Post(platform::kWmTimer, kContextHoldTimer, 0);
  Post(platform::kWmLButtonUp, 0, platform::PointLParam(40, 120));
  Sync();
  want = {{12, 7, 1}};
  EXPECT_EQ(TakeInts(), want);
  EXPECT_EQ(CurrentFormState().menu_depth, 0);
  SetMenuTableCount(0, 0, 0);
}

// An open popup takes the soft keys: the left one does nothing, the right one (shown as Cancel)
// cancels it, and neither the keys nor a tap on the bar fire the screen's commands; closed, the
// keys are the screen's again.
TEST_F(FormWindowTest, AnOpenPopupTakesTheSoftKeys) {
  using platform::KeyLParam;
  const CommandInfo commands[] = {{113, 4, 1, u"Ok"}, {114, 2, 1, u"Back"}};
  for (int i = 0; i < 2; ++i) FormDlg_addCommand(&commands[i], i == 1);
  FormDlg_setCurrent(7, kKindForm);
  ItemDesc popup;
  popup.handle = 21;
  popup.kind = kItemChoice;
  popup.words = {0, -1, -1, 0, kChoicePopup, 0, 0, 1, 0};
  popup.texts = {u"", u"One", u"Two"};
  FormDlg_putItem(&popup, 0, 1);
  Sync();
  TakeEvents();
  auto press = [&](uint32_t vk) {
    Post(platform::kWmKeyDown, vk, KeyLParam(1, false, false));
    Post(platform::kWmKeyUp, vk, KeyLParam(vk == platform::kVkF1 || vk == platform::kVkF2 ? 0 : 1, true, true));
    Sync();
  };
  EXPECT_EQ(CurrentFormState().right_key, u"Back");
  press(platform::kVkAction);
  press(platform::kVkDown);
  FormState s = CurrentFormState();
  EXPECT_EQ(s.left_key, u"");
  EXPECT_EQ(s.right_key, u"Cancel");
  press(platform::kVkF1);
  Post(platform::kWmLButtonDown, 0, platform::PointLParam(10, 310));  // the left half of the bar
  Post(platform::kWmLButtonUp, 0, platform::PointLParam(10, 310));
  Sync();
  EXPECT_TRUE(TakeInts().empty());
  EXPECT_EQ(CurrentFormState().right_key, u"Cancel");  // still open
  press(platform::kVkF2);
  EXPECT_TRUE(TakeInts().empty());  // cancelled: no choice, no command
  s = CurrentFormState();
  EXPECT_EQ(s.left_key, u"Ok");
  EXPECT_EQ(s.right_key, u"Back");
  press(platform::kVkF2);
  std::vector<std::vector<int32_t>> want = {{1, 7, 114}};
  EXPECT_EQ(TakeInts(), want);
}

// Escape and Backspace go back: the screen's BACK command fires, unless the focused item uses the
// key: an editor's Backspace deletes (with nothing left to delete it still stays in the field),
// an open POPUP's back key cancels it. A key held down goes back once; a screen without a BACK
// command stays.
TEST_F(FormWindowTest, BackKeysFireTheBackCommandUnlessTheFocusedItemUsesThem) {
  using platform::KeyLParam;
  const CommandInfo commands[] = {{113, 4, 1, u"Ok"}, {114, 2, 1, u"Back"}};
  for (int i = 0; i < 2; ++i) FormDlg_addCommand(&commands[i], i == 1);
  FormDlg_setCurrent(7, kKindForm);
  ItemDesc field;
  field.handle = 31;
  field.kind = kItemTextField;
  field.words = {0, -1, -1, 0, 10, 0};
  field.texts = {u"Name", u"ab"};
  FormDlg_putItem(&field, 0, 1);
  ItemDesc popup;
  popup.handle = 21;
  popup.kind = kItemChoice;
  popup.words = {0, -1, -1, 0, kChoicePopup, 0, 0, 1, 0};
  popup.texts = {u"", u"One", u"Two"};
  FormDlg_putItem(&popup, 1, 1);
  Sync();
  TakeEvents();
  auto press = [&](uint32_t vk, bool held = false) {
    Post(platform::kWmKeyDown, vk, KeyLParam(1, held, false));
    Post(platform::kWmKeyUp, vk, KeyLParam(1, true, true));
    Sync();
  };
  auto commands_fired = [] {
    std::vector<std::vector<int32_t>> fired;
    for (const std::vector<int32_t>& e : TakeInts()) {
      if (e.at(0) == 1) fired.push_back(e);
    }
    return fired;
  };
  const std::vector<std::vector<int32_t>> none, back = {{1, 7, 114}};
  ASSERT_EQ(CurrentFormState().focused_item, 31);
  for (int i = 0; i < 3; ++i) press(platform::kVkBack);  // "ab", "a", "" and one press too many
  EXPECT_EQ(commands_fired(), none);
  press(platform::kVkEscape);  // the editor has no use for Escape
  EXPECT_EQ(commands_fired(), back);
  press(platform::kVkEscape, true);  // held down: once is enough
  EXPECT_EQ(commands_fired(), none);

  press(platform::kVkDown);
  ASSERT_EQ(CurrentFormState().focused_item, 21);
  press(platform::kVkAction);  // the POPUP opens; its back key only cancels it
  press(platform::kVkBack);
  EXPECT_EQ(commands_fired(), none);
  EXPECT_EQ(CurrentFormState().right_key, u"Back");
  press(platform::kVkBack);
  EXPECT_EQ(commands_fired(), back);

  // A List (the manager's folder) takes every key but the back keys.
  FormDlg_reset();
  FormDlg_addCommand(&commands[1], 1);
  FormDlg_setCurrent(9, kKindList);
  ItemDesc list;
  list.handle = 41;
  list.kind = kItemList;
  list.words = {0, -1, -1, 0, kChoiceImplicit, 0, 0, 1, 0};
  list.texts = {u"", u"One", u"Two"};
  FormDlg_putItem(&list, 0, 1);
  Sync();
  TakeEvents();
  press(platform::kVkEscape);
  EXPECT_EQ(commands_fired(), (std::vector<std::vector<int32_t>>{{1, 9, 114}}));

  // Without a BACK command the key goes to the application manager, which goes back on its own
  // screens; a key a command or an item took never does.
  auto manager_back_keys = [] {
    int n = int(std::count(g_words.begin(), g_words.end(), host::ManagerRequestWord(host::kManagerBackKey)));
    g_words.clear();
    return n;
  };
  EXPECT_EQ(manager_back_keys(), 0);
  FormDlg_reset();
  FormDlg_addCommand(&commands[0], 1);
  FormDlg_setCurrent(8, kKindForm);
  Sync();
  TakeEvents();
  press(platform::kVkEscape);
  press(platform::kVkBack);
  press(platform::kVkEscape, true);
  EXPECT_EQ(commands_fired(), none);
  EXPECT_EQ(manager_back_keys(), 2);
}

// A character beyond the 16-bit ones comes as the window's text input types it: the two halves of
// its surrogate pair, one WM_CHAR each. A TextField takes the pair whole, in one change, or not at
// all when a single unit of room is left; a half without its other half goes nowhere; a Canvas
// hears each unit as a key.
TEST_F(FormWindowTest, ASurrogatePairIsTypedWholeOrNotAtAll) {
  using platform::KeyLParam;
  FormDlg_setCurrent(7, kKindForm);
  ItemDesc field;
  field.handle = 31;
  field.kind = kItemTextField;
  field.words = {0, -1, -1, 0, 5, 0};  // at most 5 units
  field.texts = {u"Name", u"a"};
  FormDlg_putItem(&field, 0, 1);
  Sync();
  TakeEvents();
  auto type = [&](std::initializer_list<char16_t> units) {
    for (char16_t u : units) Post(platform::kWmChar, u, KeyLParam(1, false, false));
    Sync();
  };
  auto texts = [] {
    std::vector<std::u16string> said;
    for (const Decoded& d : TakeEvents()) {
      for (const Item& i : d.items) {
        if (i.is_text) said.push_back(i.text);
      }
    }
    return said;
  };
  using Texts = std::vector<std::u16string>;
  type({0xDE00});        // a second half alone
  type({0xD83D, u'b'});  // a first half whose second never comes
  EXPECT_EQ(texts(), Texts{u"ab"});
  type({0xD83D, 0xDE00});  // U+1F600
  EXPECT_EQ(texts(), Texts{u"ab\U0001F600"});
  type({0xD83D, 0xDE01, u'c'});  // one unit of room: the pair is refused, a letter fits
  EXPECT_EQ(texts(), Texts{u"ab\U0001F600c"});

  FormDlg_setCurrent(3, kKindCanvas);
  Sync();
  TakeEvents();
  type({0xD83D, 0xDE00});
  std::vector<std::vector<int32_t>> got;
  for (const Decoded& d : TakeEvents()) got.push_back(Ints(d));
  EXPECT_EQ(got, (std::vector<std::vector<int32_t>>{{20, 3, 0xD83D, 0}, {20, 3, 0xD83D, 2}, {20, 3, 0xDE00, 0},
                                                    {20, 3, 0xDE00, 2}}));
}

// The pen in every menu a user meets: a MIDlet's soft-key menu on a Form and on a Canvas, the
// manager's menu and its sub-menu, and an open POPUP's rows. A tap on a row takes it (a command
// goes to the VM, a sub-menu opens, an element is chosen); a tap off the menu closes it and sends
// nothing but the Canvas's repaint. Taps land on the rows as the painter stands them: the pop-up
// at the bottom right of the area (2/3 of the width), a sub-menu a third of a box to the left with
// its top at the row that opened it.
TEST_F(FormWindowTest, APenTapTakesAMenuRowAndATapOffTheMenuClosesIt) {
  using platform::KeyLParam;
  GlyphCache glyphs;
  FontMetrics fm = glyphs.Metrics(FontSpec());
  const int32_t row_h = fm.ascent + fm.descent + 6;
  const int32_t area_bottom = 320 - 26;  // above the soft-key bar
  // The middle of row `row` of the pop-up, its rows `rows` high plus `separators` of 5 pixels.
  auto popup_row = [&](int32_t rows, int32_t separators, int32_t row) {
    int32_t top = area_bottom - (2 + rows * row_h + separators * 5);
    return std::pair<int32_t, int32_t>{200, top + 1 + row * row_h + row_h / 2};
  };
  const CommandInfo midlet[] = {{113, 4, 1, u"Ok"}, {114, 6, 1, u"Stop"}, {115, 5, 1, u"Help"}};
  auto add_midlet_commands = [&] {
    for (int i = 0; i < 3; ++i) FormDlg_addCommand(&midlet[i], i == 2);
  };
  auto key = [this](uint32_t vk) {
    Post(platform::kWmKeyDown, vk, KeyLParam(1, false, false));
    Post(platform::kWmKeyUp, vk, KeyLParam(vk == platform::kVkF1 || vk == platform::kVkF2 ? 0 : 1, true, true));
  };
  // An open POPUP's rows where the frame lays them out: a screen of the same viewport, opened.
  ItemDesc popup;
  popup.handle = 21;
  popup.kind = kItemChoice;
  popup.words = {0, -1, -1, 0, kChoicePopup, 0, 0, 1, 0};
  popup.texts = {u"", u"One", u"Two"};
  FormScreen twin(kKindForm, 7, nullptr);
  twin.SetViewport(240, 320 - 2 * 26);
  twin.Put(popup, 0, true);
  twin.OnKey(platform::kVkAction);
  ASSERT_EQ(twin.widgets()[0].rows.size(), 2u);
  const Box two = twin.widgets()[0].rows[1];

  struct Case {
    const char* name;
    std::function<void()> show;  // the screen, its commands and items
    uint32_t opener;             // the key that opens the menu or the popup
    std::vector<std::pair<int32_t, int32_t>> taps;
    std::vector<std::vector<int32_t>> taken;  // the events of the taps on rows
    std::vector<std::vector<int32_t>> off;    // the events of a tap off the menu
  };
  const std::vector<Case> cases = {
      {"a Form's menu", [&] { add_midlet_commands(); FormDlg_setCurrent(7, kKindForm); },
       platform::kVkF2, {popup_row(2, 0, 1)}, {{1, 7, 115}}, {}},
      {"a Canvas's menu", [&] { add_midlet_commands(); FormDlg_setCurrent(3, kKindCanvas); },
       platform::kVkF2, {popup_row(2, 0, 0)}, {{1, 3, 114}, {18, 3}}, {{18, 3}}},
      {"the manager's menu and its sub-menu",
       [&] {
         ASSERT_TRUE(SetMenuTableCount(4, 1, 1));
         SetMenuTableEntry(0, u"", 0, 3, false);
         SetMenuTableEntry(0, u"Delete", 30, 1, false);
         SetMenuTableEntry(1, u"Browser", 666666, 2, false);
         SetMenuTableEntry(2, u"Open", 10, 3, false);
         SetMenuTableEntry(3, u"Exit", 990, 0, false);
         const CommandInfo commands[] = {{113, 8, 30, u"Delete"}, {114, 1, 666666, u"Browser"}, {115, 7, 990, u"Exit"}};
         for (int i = 0; i < 3; ++i) FormDlg_addCommand(&commands[i], i == 2);
         FormDlg_setCurrent(7, kKindList);
       },
       // "Manage" (row 0 of five, one a separator) opens group 1, whose box stands from x 27 at
       // the height of that row: its "Delete" is taken.
       platform::kVkF2,
       {popup_row(4, 1, 0), {40, popup_row(4, 1, 0).second + 1}},
       {{1, 7, 113}},
       {}},
      {"an open POPUP's rows",
       [&] {
         const CommandInfo commands[] = {{113, 4, 1, u"Ok"}, {114, 2, 1, u"Back"}};
         for (int i = 0; i < 2; ++i) FormDlg_addCommand(&commands[i], i == 1);
         FormDlg_setCurrent(7, kKindForm);
         FormDlg_putItem(&popup, 0, 1);
       },
       platform::kVkAction, {{two.x + 10, 26 + two.y + two.h / 2}}, {{17, 21, 1, 1}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool on_rows : {true, false}) {
      FormDlg_reset();
      c.show();
      key(c.opener);
      Sync();
      ASSERT_TRUE(CurrentFormState().menu_depth > 0 || CurrentFormState().right_key == u"Cancel");
      TakeEvents();
      auto tap = [&](int32_t x, int32_t y) {
        Post(platform::kWmLButtonDown, 0, platform::PointLParam(x, y));
        Post(platform::kWmLButtonUp, 0, platform::PointLParam(x, y));
        Sync();
      };
      if (on_rows) {
        for (auto [x, y] : c.taps) tap(x, y);
        EXPECT_EQ(TakeInts(), c.taken);
      } else {
        tap(10, 250);
        EXPECT_EQ(TakeInts(), c.off);
      }
      FormState s = CurrentFormState();
      EXPECT_EQ(s.menu_depth, 0);
      EXPECT_NE(s.right_key, u"Cancel");  // no popup left open
    }
  }
  SetMenuTableCount(0, 0, 0);
}

int64_t g_widget_now = 0;

// The ticker's text moves two pixels left every 100 ms of the widget clock, comes back at the
// right edge once it has left, and a Ticker shown again continues where it stopped; a new text
// starts at the right edge.
TEST_F(FormWindowTest, TickerMarqueeOnTheWidgetClock) {
  g_widget_now = 0;
  SetWidgetClock([] { return g_widget_now; });
  const std::u16string text = u"News\nflash";
  auto set = [](const std::u16string& t, int32_t id) {
    FormDlg_setTicker(reinterpret_cast<const uint16_t*>(t.data()), int32_t(t.size()), id);
  };
  auto tick = [this](int64_t now) {
    g_widget_now = now;
    Post(platform::kWmTimer, kTickerTimer, 0);
    Sync();
    return CurrentFormState().ticker_offset;
  };
  set(text, 1);
  EXPECT_EQ(CurrentFormState().ticker, u"News flash");  // line feeds show as spaces
  EXPECT_EQ(CurrentFormState().ticker_offset, 240);
  EXPECT_EQ(tick(99), 240);
  EXPECT_EQ(tick(250), 236);
  int32_t extent = 0, advances = 0;
  GlyphCache glyphs;
  const std::u16string shown = u"News flash";
  glyphs.TextWidth(FontSpec(), reinterpret_cast<const uint16_t*>(shown.data()), int32_t(shown.size()), &extent,
                   &advances);
  int32_t width = std::max(extent, advances);
  // From 236 the text has left once the offset is below -width: then it is back at 240.
  int32_t steps_out = (236 + width) / 2 + 1;
  EXPECT_EQ(tick(200 + 100 * steps_out), 240);
  EXPECT_EQ(tick(200 + 100 * (steps_out + 5)), 230);

  FormDlg_reset();  // the band goes; Ticker 1 keeps its place
  set(u"Other", 2);
  EXPECT_EQ(CurrentFormState().ticker_offset, 240);
  FormDlg_reset();
  set(text, 1);
  EXPECT_EQ(CurrentFormState().ticker_offset, 230);
  set(u"New text", 1);  // a new text on the band starts again
  EXPECT_EQ(CurrentFormState().ticker_offset, 240);
  FormDlg_setTicker(nullptr, 0, 0);
  EXPECT_FALSE(CurrentFormState().has_ticker);
  SetWidgetClock(nullptr);
}

int64_t g_script_now = 0;

// A shown ticker carries on across a change of the widget clock (a scripted companion connects or
// leaves): its next step is due a step after the change on the new clock, so the text neither
// stalls on a clock that starts far behind nor leaps on one far ahead.
TEST_F(FormWindowTest, TickerStepsOnAcrossAWidgetClockChange) {
  g_widget_now = 1000000;
  SetWidgetClock([] { return g_widget_now; });
  const std::u16string text = u"News";
  FormDlg_setTicker(reinterpret_cast<const uint16_t*>(text.data()), int32_t(text.size()), 1);
  auto tick = [this](int64_t* clock, int64_t now) {
    *clock = now;
    Post(platform::kWmTimer, kTickerTimer, 0);
    Sync();
    return CurrentFormState().ticker_offset;
  };
  EXPECT_EQ(tick(&g_widget_now, 1000250), 236);
  g_script_now = 0;
  SetWidgetClock([] { return g_script_now; });
  EXPECT_EQ(tick(&g_script_now, 99), 236);
  EXPECT_EQ(tick(&g_script_now, 250), 232);
  g_widget_now = 5000000;
  SetWidgetClock([] { return g_widget_now; });
  EXPECT_EQ(tick(&g_widget_now, 5000050), 232);
  EXPECT_EQ(tick(&g_widget_now, 5000100), 230);
  SetWidgetClock(nullptr);
  Sync();
}

TEST(ScreenPngTest, EncodesRgb565AsEightBitRgb) {
  const uint16_t pixels[6] = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000, 0x8410};
  std::vector<uint8_t> png = platform::EncodePng(pixels, 3, 2);
  ASSERT_GT(png.size(), 8u + 25u);
  EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
  // The IDAT chunk follows the 25 bytes of IHDR.
  size_t at = 8 + 25;
  uint32_t length = uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 | uint32_t(png[at + 2]) << 8 | png[at + 3];
  EXPECT_EQ(std::string(png.begin() + at + 4, png.begin() + at + 8), "IDAT");
  std::vector<uint8_t> raw(2 * (3 * 3 + 1));
  uLongf raw_size = uLongf(raw.size());
  ASSERT_EQ(uncompress(raw.data(), &raw_size, png.data() + at + 8, length), Z_OK);
  const std::vector<uint8_t> want = {0, 255, 0, 0, 0, 255, 0, 0, 0, 255,
                                     0, 255, 255, 255, 0, 0, 0, 132, 130, 132};
  EXPECT_EQ(raw, want);
  int32_t w = 0, h = 0;
  EXPECT_TRUE(platform::ParseScreenSize("176x208", &w, &h));
  EXPECT_EQ(w * 1000 + h, 176208);
  EXPECT_FALSE(platform::ParseScreenSize("176x", &w, &h));
  EXPECT_FALSE(platform::ParseScreenSize("0x10", &w, &h));
  EXPECT_FALSE(platform::ParseScreenSize("10x10x", &w, &h));
  EXPECT_FALSE(platform::ParseScreenSize("2049x10", &w, &h));
  EXPECT_FALSE(platform::ParseScreenSize("4294967297x10", &w, &h)) << "a side that wraps to 1 is still too large";
}

}  // namespace
}  // namespace mivo::graphics
