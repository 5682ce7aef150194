#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/device_root.h"
#include "platform/screen.h"
#include "platform/scripted_input.h"
#include "platform/storage_cards.h"
#include "platform/sync.h"
#include "platform/window.h"

namespace mivo::platform {
namespace {

// What the test window procedure saw, in order; read after the owner thread has ended.
std::vector<Message> g_seen;
std::vector<int16_t> g_shift_state;
pthread_t g_owner_thread;
std::atomic<int> g_timer_count{0};  // read while the owner runs
Event g_busy_entered(Event::Mode::kManualReset);

LResult RecordingProc(Hwnd hwnd, uint32_t message, WParam wparam, LParam lparam) {
  if (!pthread_equal(pthread_self(), g_owner_thread) && message != kWmCreate) return -2;  // never expected
  if (message == kWmTimer) {
    g_timer_count += wparam == 7;
    return 0;
  }
  g_seen.push_back(Message{hwnd, message, wparam, lparam});
  if (message == kWmKeyDown) g_shift_state.push_back(GetKeyState(kVkShift));
  if (message == kWmUser) return LResult(wparam * 2);
  if (message == kWmApp + 5) {
    g_busy_entered.Set();
    Event(Event::Mode::kAutoReset).Wait(300);  // long enough for a sender to queue its message
    DestroyWindow(hwnd);
    return 0;
  }
  if (message == kWmDestroy) PostQuitMessage(0);
  return DefWindowProc(hwnd, message, wparam, lparam);
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWindowsForTest();
    g_seen.clear();
    g_shift_state.clear();
    g_timer_count = 0;
    ASSERT_TRUE(RegisterWindowClass("Test", &RecordingProc));
  }
  void TearDown() override { ResetWindowsForTest(); }

  // Starts the owner thread: it creates the window, signals, and runs its message loop until
  // WM_QUIT.
  void StartOwner() {
    ASSERT_TRUE(owner_.Start(&OwnerMain, this));
    ASSERT_TRUE(ready_.Wait(5000));
    ASSERT_NE(hwnd_, 0u);
  }
  static void* OwnerMain(void* self_arg) {
    auto* self = static_cast<WindowTest*>(self_arg);
    g_owner_thread = pthread_self();
    self->hwnd_ = CreateWindow("Test", "test");
    self->ready_.Set();
    Message msg;
    while (GetMessage(&msg)) DispatchMessage(msg);
    return nullptr;
  }
  std::vector<uint32_t> SeenMessages(uint32_t skip_below = 0) {
    std::vector<uint32_t> out;
    for (const Message& m : g_seen) {
      if (m.message >= skip_below) out.push_back(m.message);
    }
    return out;
  }

  Thread owner_;
  Event ready_{Event::Mode::kManualReset};
  std::atomic<Hwnd> hwnd_{0};
};

TEST_F(WindowTest, PostedMessagesKeepTheirOrderAndSendRunsOnTheOwnerThread) {
  StartOwner();
  for (uint32_t i = 0; i < 100; ++i) ASSERT_TRUE(PostMessage(hwnd_, kWmApp + 1, i, 0));
  EXPECT_EQ(SendMessage(hwnd_, kWmUser, 21, 0), 42);  // answered by the owner thread
  EXPECT_EQ(FindWindow("Test"), hwnd_);
  PostMessage(hwnd_, kWmClose, 0, 0);  // behind the posted ones: default processing destroys, WM_DESTROY quits
  owner_.Join();
  std::vector<uint32_t> order;
  for (const Message& m : g_seen) {
    if (m.message == kWmApp + 1) order.push_back(uint32_t(m.wparam));
  }
  ASSERT_EQ(order.size(), 100u);
  for (uint32_t i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);
  EXPECT_EQ(g_seen.front().message, kWmCreate);
  EXPECT_EQ(g_seen.back().message, kWmDestroy);
  EXPECT_FALSE(IsWindow(hwnd_));
  EXPECT_FALSE(PostMessage(hwnd_, kWmApp, 0, 0));
  EXPECT_EQ(SendMessage(hwnd_, kWmUser, 1, 0), 0);
  EXPECT_EQ(FindWindow("Test"), 0u);
}

// A sender waiting for a window that its owner destroys before serving the message is answered
// 0, not left waiting for a thread that will never serve it again.
TEST_F(WindowTest, ASendToAWindowDestroyedBeforeItWasServedAnswersZero) {
  StartOwner();
  static Hwnd s_hwnd;
  static std::atomic<LResult> s_result;
  s_hwnd = hwnd_;
  s_result = -5;
  g_busy_entered.Reset();
  PostMessage(hwnd_, kWmApp + 5, 0, 0);  // the owner stays busy, then destroys its window
  ASSERT_TRUE(g_busy_entered.Wait(10000));
  Thread sender;
  ASSERT_TRUE(sender.Start([](void*) -> void* {
    s_result = SendMessage(s_hwnd, kWmUser, 4, 0);  // queued while the owner is busy
    return nullptr;
  }, nullptr));
  sender.Join();
  owner_.Join();
  EXPECT_EQ(s_result, 0);
  EXPECT_EQ(SendMessage(hwnd_, kWmUser, 4, 0), 0);
}

TEST_F(WindowTest, TimersRepeatUntilKilledAndComeOnlyWhenNothingIsPosted) {
  StartOwner();
  ASSERT_TRUE(SetTimer(hwnd_, 7, 10));
  uint64_t start = MonotonicMillis();
  auto timer_count = [] { return g_timer_count.load(); };
  while (SendMessage(hwnd_, kWmUser, 0, 0) == 0 && timer_count() < 3 && MonotonicMillis() - start < 10000) {
    Event(Event::Mode::kAutoReset).Wait(5);
  }
  EXPECT_GE(timer_count(), 3);
  EXPECT_TRUE(KillTimer(hwnd_, 7));
  EXPECT_FALSE(KillTimer(hwnd_, 7));
  SendMessage(hwnd_, kWmUser, 0, 0);  // served after any WM_TIMER already taken
  int after_kill = timer_count();
  Event(Event::Mode::kAutoReset).Wait(50);
  PostMessage(hwnd_, kWmClose, 0, 0);
  owner_.Join();
  EXPECT_EQ(timer_count(), after_kill);
}

TEST_F(WindowTest, ScriptPostsKeysCharactersPenAndActivationWithWindowsParameters) {
  StartOwner();
  ScriptedInput input(hwnd_);
  std::string error;
  ASSERT_TRUE(input.Run("# a session\n"
                        "key-down SHIFT\nkey 3\nkey-up SHIFT\n"
                        "key-down UP\nkey-down UP 3\nkey-up UP\n"
                        "char a\nchar U+00E9\nchar \xC3\xA4\nchar \xE4\xB8\xAD\nchar \xF0\x9F\x98\x80\n"
                        "pen-down 10 20\npen-move 11 21\npen-up 12 22\n"
                        "deactivate\nactivate\n",
                        &error))
      << error;
  PostMessage(hwnd_, kWmClose, 0, 0);
  owner_.Join();
  std::vector<Message> got;
  for (const Message& m : g_seen) {
    if (m.message != kWmCreate && m.message != kWmClose && m.message != kWmDestroy) got.push_back(m);
  }
  const LParam down = KeyLParam(1, false, false), up = KeyLParam(1, true, true);
  std::vector<Message> want{
      {hwnd_, kWmKeyDown, kVkShift, down},    {hwnd_, kWmKeyDown, '3', down},
      {hwnd_, kWmKeyUp, '3', up},             {hwnd_, kWmKeyUp, kVkShift, up},
      {hwnd_, kWmKeyDown, kVkUp, down},       {hwnd_, kWmKeyDown, kVkUp, KeyLParam(3, true, false)},
      {hwnd_, kWmKeyUp, kVkUp, up},           {hwnd_, kWmChar, 'a', down},
      {hwnd_, kWmChar, 0xE9, down},           {hwnd_, kWmChar, 0xE4, down},
      // U+4E2D; U+1F600 beyond the 16-bit characters as its two halves, as the window types it.
      {hwnd_, kWmChar, 0x4E2D, down},         {hwnd_, kWmChar, 0xD83D, down},
      {hwnd_, kWmChar, 0xDE00, down},
      {hwnd_, kWmLButtonDown, 1, PointLParam(10, 20)}, {hwnd_, kWmMouseMove, 1, PointLParam(11, 21)},
      {hwnd_, kWmLButtonUp, 0, PointLParam(12, 22)},   {hwnd_, kWmActivate, kWaInactive, 0},
      {hwnd_, kWmActivate, kWaActive, 0},
  };
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].message, want[i].message) << i;
    EXPECT_EQ(got[i].wparam, want[i].wparam) << i;
    EXPECT_EQ(got[i].lparam, want[i].lparam) << i;
  }
  // The key state follows the messages as the loop takes them: Shift is down for '3', the first
  // key-down of Shift itself already sees it down, UP sees it released.
  EXPECT_EQ(g_shift_state, (std::vector<int16_t>{-128, -128, 0, 0}));
}

TEST_F(WindowTest, BadScriptLinesAreReportedWithTheirNumber) {
  struct Case {
    const char* line;
    const char* error;
  } cases[] = {
      {"jump", "line 2: unknown command \"jump\""},
      {"key NOPE", "line 2: bad key \"NOPE\""},
      {"key-up UP 2", "line 2: bad key \"UP 2\""},
      {"key-down UP 0", "line 2: bad key \"UP 0\""},
      {"char ab", "line 2: bad character \"ab\""},
      {"char \xF0\x9F\x98", "line 2: bad character \"\xF0\x9F\x98\""},          // cut short
      {"char \xF4\x90\x80\x80", "line 2: bad character \"\xF4\x90\x80\x80\""},  // past U+10FFFF
      {"char U+1F600", "line 2: bad character \"U+1F600\""},
      {"pen-down 1", "line 2: bad point"},
      {"activate now", "line 2: unknown command \"activate\""},
      {"pen-up 1 2 3", "line 2: too many words"},
      {"card-remove Nowhere", "line 2: cannot remove card \"Nowhere\""},
      {"rotate 45", "line 2: bad rotation \"45\""},
      {"rotate 90 180", "line 2: bad rotation \"90\""},
      {"rotate 90", "line 2: no screen to rotate"},
      {"until splash", "line 2: bad until \"splash\""},
      {"until splash-ended", "line 2: no front end to wait for"},
      {"until quiet", "line 2: no front end to wait for"},
  };
  ScriptedInput input(0);
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(input.Run(std::string("key 1\n") + c.line + "\nkey 2\n", &error)) << c.line;
    EXPECT_EQ(error, c.error);
  }
  EXPECT_EQ(ParseVirtualKey("F9"), int32_t(kVkF9));
  EXPECT_EQ(ParseVirtualKey("0x86"), int32_t(kVkAction));
  EXPECT_EQ(ParseVirtualKey("F13"), -1);
}

// A wait is read as a 64-bit number up to the longest the companion's protocol carries: longer
// ones (past 2^31 and 2^32 too) are refused by name, never wrapped into a short or negative wait.
TEST(ScriptWait, WaitsUpToTheLongestAndRefusesLongerOnes) {
  std::vector<int32_t> waited;
  ScriptHooks hooks;
  hooks.wait = [&waited](int32_t ms) { waited.push_back(ms); };
  ScriptedInput input(0);
  input.SetHooks(hooks);
  std::string error;
  ASSERT_TRUE(input.Run("wait 0\nwait 70000\nwait 0x10\nwait 16777215\n", &error)) << error;
  EXPECT_EQ(waited, (std::vector<int32_t>{0, 70000, 16, 16777215}));
  struct Case {
    const char* line;
    const char* error;
  } cases[] = {
      {"wait 16777216", "line 1: wait 16777216 is longer than the longest, 16777215 ms"},
      {"wait 2147483648", "line 1: wait 2147483648 is longer than the longest, 16777215 ms"},
      {"wait 4294967306", "line 1: wait 4294967306 is longer than the longest, 16777215 ms"},
      {"wait 99999999999999999999999", "line 1: wait 99999999999999999999999 is longer than the longest, 16777215 ms"},
      {"wait -1", "line 1: bad wait \"-1\""},
      {"wait 10s", "line 1: bad wait \"10s\""},
      {"wait", "line 1: bad wait \"\""},
  };
  waited.clear();
  for (const Case& c : cases) {
    EXPECT_FALSE(input.Run(c.line, &error)) << c.line;
    EXPECT_EQ(error, c.error);
  }
  EXPECT_TRUE(waited.empty());
}

// Once the run has ended, the rest of the script is ignored: a rotation would wait for a front
// end that is gone, and the lines after the end are not the run's.
TEST(ScriptEnd, LinesAfterTheEndAreIgnored) {
  std::vector<int32_t> waited;
  bool ended = false;
  ScriptHooks hooks;
  hooks.wait = [&](int32_t ms) { waited.push_back(ms); };
  hooks.host_exit = [&] { ended = true; };
  hooks.rotate = [](int32_t, std::string* error) {
    *error = "rotated after the end";
    return false;
  };
  hooks.ended = [&] { return ended; };
  ScriptedInput input(0);
  input.SetHooks(hooks);
  std::string error;
  EXPECT_TRUE(input.Run("wait 1\nhost-exit\nwait 2\nrotate 90\nbad line\n", &error)) << error;
  EXPECT_EQ(waited, (std::vector<int32_t>{1}));
}

struct Resize {
  int32_t w, h;
  bool operator==(const Resize& o) const { return w == o.w && h == o.h; }
};
std::vector<Resize> g_resizes;

TEST(Screen, TurnsBetweenPortraitAndLandscapeBySwappingItsSize) {
  ASSERT_TRUE(ConfigureScreen(240, 320));
  SetScreenObserver([](int32_t, int32_t, int32_t w, int32_t h, bool resized) {
    if (resized) g_resizes.push_back({w, h});
  });
  FillScreen(0, 0, 1, 1, 0xFFFF);
  SetScreenOrientation(180);  // a half turn keeps the size and the picture
  SetScreenOrientation(45);   // not an orientation
  EXPECT_EQ(ScreenWidth(), 240);
  EXPECT_EQ(ScreenPixels()[0], 0xFFFF);
  SetScreenOrientation(90);
  EXPECT_EQ(ScreenWidth(), 320);
  EXPECT_EQ(ScreenHeight(), 240);
  EXPECT_EQ(ScreenPixels()[0], 0);
  SetScreenOrientation(270);  // still landscape
  ASSERT_TRUE(ConfigureScreen(176, 208));  // the size at 0 degrees, shown turned
  EXPECT_EQ(ScreenWidth(), 208);
  SetScreenOrientation(0);
  EXPECT_EQ(ScreenWidth(), 176);
  EXPECT_EQ(ScreenHeight(), 208);
  SetScreenObserver(nullptr);
  EXPECT_EQ(g_resizes, (std::vector<Resize>{{320, 240}, {208, 176}, {176, 208}}));
  ASSERT_TRUE(ConfigureScreen(kDefaultScreenWidth, kDefaultScreenHeight));
}

TEST_F(WindowTest, CardsComeAndGoAsNoticesToTheRegisteredWindow) {
  char tmpl[] = "/tmp/mivo-cards-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  SetDeviceRoot(tmpl);
  ResetCardsForTest();
  StartOwner();
  RegisterCardNotices(hwnd_);
  ScriptedInput input(hwnd_);
  std::string error;
  ASSERT_TRUE(input.Run("card-insert Storage Card\ncard-insert Card2\ncard-remove Storage Card\n", &error)) << error;
  EXPECT_FALSE(InsertCard("Card2"));   // already in
  EXPECT_FALSE(InsertCard("../up"));   // never outside the device root
  EXPECT_FALSE(InsertCard(".."));
  EXPECT_EQ(InsertedCards(), (std::vector<std::string>{"Card2"}));
  EXPECT_EQ(DeviceFileType("Storage Card"), kDirectory);  // the card's files stay
  PostMessage(hwnd_, kWmClose, 0, 0);
  owner_.Join();
  std::vector<std::pair<uint32_t, std::u16string>> notices;
  for (const Message& m : g_seen) {
    if (m.message != kWmFileChangeInfo) continue;
    auto* notice = reinterpret_cast<FileChangeNotice*>(m.lparam);
    notices.emplace_back(notice->event, notice->item);
    FreeFileChangeNotice(notice);
  }
  std::vector<std::pair<uint32_t, std::u16string>> want{{kNoticeDriveAdd, u"\\Storage Card"},
                                                        {kNoticeDriveAdd, u"\\Card2"},
                                                        {kNoticeDriveRemoved, u"\\Storage Card"}};
  EXPECT_EQ(notices, want);
  ResetCardsForTest();
  std::system((std::string("rm -rf '") + tmpl + "'").c_str());
}

}  // namespace
}  // namespace mivo::platform
