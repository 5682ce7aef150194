#include <atomic>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/event_sink.h"
#include "host/event_word.h"
#include "host/host_queues.h"
#include "host/install_answer.h"
#include "host/install_hand_over.h"
#include "host/main_window.h"
#include "host/properties.h"
#include "host/upcall_queue.h"
#include "host/vm_loop.h"
#include "platform/scripted_input.h"
#include "platform/sync.h"
#include "platform/window.h"

namespace mivo::host {
namespace {

using namespace platform;

// The VM's event ring as its native writer sees it: one writer at a time, a store of the slot,
// then the index; 256 slots with one kept free; a full ring loses the word.
struct Ring {
  int32_t items[256];
  volatile int32_t put = 0;
  volatile int32_t take = 0;
  std::atomic<int32_t> puts_while_empty{0};
};
Ring g_ring;
constexpr uint32_t kSink = 1;

void RingPut(uint32_t sink, int32_t word) {
  ASSERT_EQ(sink, kSink);
  int32_t put = g_ring.put;
  g_ring.items[put] = word;
  int32_t next = (put + 1) & 255;
  if (next == g_ring.take) return;
  if (put == g_ring.take) ++g_ring.puts_while_empty;
  g_ring.put = next;
}

std::vector<int32_t> TakeAll() {
  std::vector<int32_t> out;
  while (g_ring.take != g_ring.put) {
    out.push_back(g_ring.items[g_ring.take]);
    g_ring.take = (g_ring.take + 1) & 255;
  }
  return out;
}

// Waits until the user-interface thread has served everything posted before: a posted system
// message comes back as its word at the end.
std::vector<int32_t> Drain() {
  EXPECT_TRUE(PostMessage(MainWindow(), kWmHostSystemEvent, 0, 0));
  std::vector<int32_t> out;
  uint64_t start = MonotonicMillis();
  while (MonotonicMillis() - start < 10000) {
    for (int32_t w : TakeAll()) out.push_back(w);
    if (!out.empty() && out.back() == SystemWord(kSystemManagerRequest)) {
      out.pop_back();
      return out;
    }
    Event(Event::Mode::kAutoReset).Wait(1);
  }
  ADD_FAILURE() << "the user-interface thread did not answer";
  return out;
}

TEST(EventWordTest, EveryKindPacksAndUnpacksItsFields) {
  struct Case {
    int32_t word;
    int32_t expected;
  } cases[] = {
      {KeyPressWord(kKeyUp), int32_t(0xFFFFFFF3)},
      {KeyReleaseWord(kKeyEnd), int32_t(0xFFFFFF54)},
      {KeyPressWord('#'), 0x233},
      {KeyPressWord(0x7FFFFFFF), int32_t(0xFFFFFFF3)},  // 28 bits kept
      {CharacterWord(kKeyClear), int32_t(0xFFFFFF8C)},
      {CharacterWord(0xE9), 0xE9C},
      {PenWord(kEventPenDown, 0, 240, 320), int32_t(240u << 19 | 320u << 6 | 1)},
      {PenWord(kEventPenMoved, 7, 0x3FFF, 0x3FFF), int32_t(0x1FFFu << 19 | 0x1FFFu << 6 | 3u << 4)},
      {PenWord(kEventPenUp, 1, 1, 2), int32_t(1u << 19 | 2u << 6 | 1u << 4 | 2)},
      {SourceWord(3, 2, 5), int32_t(0x32000058)},
      {SourceWord(31, 31, 0x1FFFFF), int32_t(0xFFFFFFF8)},
      {SystemWord(kSystemHostTimer), 0x59},
      {SystemWord(kSystemManagerRequest), 0x39},
      {RotationWord(0), 0x69},
      {RotationWord(1), 0x1069},
      {RotationWord(2), 0x2069},
      {RotationWord(3), 0x3069},
      {kStopDispatcherWord, 6},
  };
  for (const Case& c : cases) EXPECT_EQ(c.word, c.expected) << std::hex << c.expected;
  EXPECT_EQ(KeyCodeOf(KeyPressWord(kKeyLeft)), kKeyLeft);
  EXPECT_EQ(KindOf(KeyReleaseWord(kKeyLeft)), kEventKeyReleased);
  int32_t pen = PenWord(kEventPenDown, 2, 8191, 4095);
  EXPECT_EQ(PenXOf(pen), 8191);
  EXPECT_EQ(PenYOf(pen), 4095);
  EXPECT_EQ(PenPointerOf(pen), 2);
  int32_t source = SourceWord(15, 14, 0xFFFFF);
  EXPECT_EQ(SourceOf(source), 15);
  EXPECT_EQ(SourceTypeOf(source), 14);
  EXPECT_EQ(SourceValueOf(source), 0xFFFFF);
  int32_t word = 0;
  for (int32_t kind = 0; kind < 16; ++kind) {
    EXPECT_EQ(ValueWord(kind, -2, &word), kind >= 10) << kind;
  }
  ASSERT_TRUE(ValueWord(15, -2, &word));
  EXPECT_EQ(word, int32_t(0xFFFFFFEF));
}

TEST(EventWordTest, KeyMapFollowsTheTable) {
  struct Case {
    uint32_t vk;
    bool shift;
    int32_t code;
  } cases[] = {
      {'0', false, '0'},       {'9', false, '9'},       {'3', true, '#'},       {'8', true, '*'},
      {'5', true, 0},          {'0', true, 0},          {kVkUp, false, -1},     {kVkDown, false, -2},
      {kVkLeft, false, -3},    {kVkRight, true, -4},    {kVkReturn, false, -5}, {kVkAction, false, -5},
      {kVkF1, false, -6},      {kVkF2, false, -7},      {kVkBack, false, -8},   {kVkEscape, false, -8},
      {kVkF3, false, -10},     {kVkF4, false, -11},     {kVkF8, false, '*'},    {kVkF9, false, '#'},
      {'A', false, 0},         {kVkShift, false, 0},    {0x74, false, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(MapVirtualKey(c.vk, c.shift), c.code) << c.vk << " " << c.shift;
  // The form window's map is the same but for the digits, which it leaves to their characters.
  for (uint32_t vk = 0; vk < 0x100; ++vk) {
    bool digit = vk >= '0' && vk <= '9';
    EXPECT_EQ(MapNamedKey(vk), digit ? 0 : MapVirtualKey(vk, false)) << vk;
    if (!digit) {
      EXPECT_EQ(MapNamedKey(vk), MapVirtualKey(vk, true)) << vk;
    }
  }
  for (int32_t code : {0, int32_t(kKeySoft1), int32_t(kKeySoft2), int32_t(kKeyClear)}) EXPECT_FALSE(IsPostedKeyCode(code)) << code;
  for (int32_t code : {int32_t(kKeyUp), int32_t(kKeySelect), int32_t(kKeySend), int32_t(kKeyEnd), int32_t('#'), int32_t('0')}) {
    EXPECT_TRUE(IsPostedKeyCode(code)) << code;
  }
}

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLoopForTest();
    ResetPropertiesForTest();
    ResetMainWindowForTest();
    ResetHostQueuesForTest();
    ResetUpcallQueuesForTest();
    ResetWindowsForTest();
    g_ring.put = g_ring.take = 0;
    SetEventSinkPut(&RingPut);
    OPL_event_createWakeEvent(kSink);
    OPL_os_startUiThread();
    ASSERT_NE(MainWindow(), 0u);
  }
  void TearDown() override {
    OPL_os_stopUi();
    SetEventSinkPut(nullptr);
    ResetLoopForTest();
    ResetHostQueuesForTest();
    ResetUpcallQueuesForTest();
    ResetWindowsForTest();
  }
};

TEST_F(MainWindowTest, ScriptedSessionPostsTheExpectedWords) {
  ScriptedInput input(MainWindow());
  std::string error;
  ASSERT_TRUE(input.Run("key 5\n"
                        "key-down SHIFT\nkey 3\nkey 8\nkey 5\nkey-up SHIFT\n"
                        "key-down UP\nkey-down UP 2\nkey-up UP\n"
                        "key F8\nkey F9\nkey F1\nkey F2\nkey BACK\nkey A\nkey F3\nkey F4\n"
                        "key ACTION\nkey RETURN\nkey RETURN\n"
                        "char x\nchar U+0008\nchar U+001B\n"
                        "pen-move 1 1\npen-down 240 300\npen-move 241 301\npen-up 242 302\npen-up 5 5\n",
                        &error))
      << error;
  std::vector<int32_t> want{
      KeyPressWord('5'),   KeyReleaseWord('5'),                       // plain digit
      KeyPressWord('#'),   KeyReleaseWord('#'),  KeyPressWord('*'), KeyReleaseWord('*'),  // Shift+5: nothing
      KeyPressWord(kKeyUp), KeyPressWord(kKeyUp), KeyReleaseWord(kKeyUp),                  // auto-repeat
      KeyPressWord('*'),   KeyReleaseWord('*'),  KeyPressWord('#'), KeyReleaseWord('#'),  // F8, F9
      // F1, F2, BACK and A are never posted
      KeyPressWord(kKeySend), KeyReleaseWord(kKeySend), KeyPressWord(kKeyEnd), KeyReleaseWord(kKeyEnd),
      // the action key's own RETURN is swallowed; the next RETURN is a select key again
      KeyPressWord(kKeySelect), KeyReleaseWord(kKeySelect), KeyPressWord(kKeySelect), KeyReleaseWord(kKeySelect),
      CharacterWord('x'),  CharacterWord(kKeyClear),                  // U+001B is ignored
      PenWord(kEventPenDown, 0, 240, 300), PenWord(kEventPenMoved, 0, 241, 301), PenWord(kEventPenUp, 0, 242, 302),
  };
  EXPECT_EQ(Drain(), want);
}

// A window of the user-interface thread besides the main window (the form window's place); it
// records the key messages it is given.
std::vector<uint32_t> g_other_keys;
Hwnd g_other = 0;

LResult OtherWindowProc(Hwnd, uint32_t message, WParam wparam, LParam) {
  if (message == kWmKeyDown || message == kWmKeyUp) g_other_keys.push_back(uint32_t(wparam));
  return 0;
}

void CreateOtherWindow() {
  RegisterWindowClass("MainWindowTestOther", &OtherWindowProc);
  g_other = CreateWindow("MainWindowTestOther", "other");
}

TEST_F(MainWindowTest, CallKeysOfAnotherWindowReachTheMainWindow) {
  OPL_os_stopUi();
  ResetMainWindowForTest();
  UiThreadHooks hooks;
  hooks.start = &CreateOtherWindow;
  SetUiThreadHooks(hooks);
  g_other_keys.clear();
  OPL_os_startUiThread();
  SetUiThreadHooks(UiThreadHooks{});
  ASSERT_NE(g_other, 0u);
  ScriptedInput input(g_other);
  std::string error;
  ASSERT_TRUE(input.Run("key F4\nkey F3\nkey 5\n", &error)) << error;
  // END and SEND become the main window's key words; other keys stay with their window.
  EXPECT_EQ(Drain(), (std::vector<int32_t>{KeyPressWord(kKeyEnd), KeyReleaseWord(kKeyEnd), KeyPressWord(kKeySend),
                                           KeyReleaseWord(kKeySend)}));
  EXPECT_EQ(g_other_keys, (std::vector<uint32_t>{'5', '5'}));
}

TEST_F(MainWindowTest, ActivationPausesAndResumesUnlessKeptRunning) {
  ScriptedInput input(MainWindow());
  input.Activate(false);
  Drain();
  EXPECT_EQ(OPL_os_isPaused(), 1);
  EXPECT_EQ(g_run_state.requested_state, kStatePaused);
  input.Activate(true);
  Drain();
  EXPECT_EQ(OPL_os_isPaused(), 0);
  EXPECT_EQ(g_run_state.requested_state, kStateRunning);

  SetProperty("TCKRunnerMIDP.URL", "http://tck/");
  input.Activate(false);
  Drain();
  EXPECT_EQ(OPL_os_isPaused(), 0);
  ResetPropertiesForTest();
  OPL_os_setKeepRunning(1);
  input.Activate(false);
  Drain();
  EXPECT_EQ(OPL_os_isPaused(), 0);
  EXPECT_EQ(g_run_state.requested_state, kStateRunning);
}

TEST_F(MainWindowTest, HostTimerRotationAndSourceMessagesBecomeTheirWords) {
  ASSERT_TRUE(SetTimer(MainWindow(), kHostWakeTimer, 10));
  uint64_t start = MonotonicMillis();
  std::vector<int32_t> got;
  while (got.empty() && MonotonicMillis() - start < 10000) got = TakeAll();
  EXPECT_EQ(got, std::vector<int32_t>{SystemWord(kSystemHostTimer)});
  PostMessage(MainWindow(), kWmHostSourceEvent, 0x13, 0x123456);
  OPL_os_setDisplayOrientation(270);
  OPL_os_setDisplayOrientation(45);  // not an orientation: ignored
  PostMessage(MainWindow(), kWmSize, 0, 0);
  // The system event's variant (switch, background, foreground) rides in wParam; others are none.
  PostMessage(MainWindow(), kWmHostSystemEvent, 1, 0);
  PostMessage(MainWindow(), kWmHostSystemEvent, 2, 0);
  PostMessage(MainWindow(), kWmHostSystemEvent, 3, 0);
  EXPECT_EQ(Drain(), (std::vector<int32_t>{SourceWord(3, 0, 0x23456), RotationWord(3), 0x1039, 0x2039}));  // timer fired once
  EXPECT_EQ(OPL_os_postOrientationEvent(4), 0);
  EXPECT_EQ(OPL_os_postOrientationEvent(-1), 0);
  EXPECT_EQ(OPL_os_postOrientationEvent(1), 1);
  EXPECT_EQ(TakeAll(), std::vector<int32_t>{RotationWord(1)});
}

// Mend: words from the two posting threads (user-interface and VM) are neither lost nor
// duplicated, although the ring's put is a single-writer sequence.
TEST_F(MainWindowTest, TwoPostingThreadsLoseAndDuplicateNothing) {
  constexpr int32_t kPerThread = 120;  // both together fit the ring: nothing is lost to a full ring
  for (int round = 0; round < 200; ++round) {
    std::atomic<bool> go{false};
    struct Producer {
      std::atomic<bool>* go;
      int32_t base;
    } a{&go, 0x1000}, b{&go, 0x2000};
    auto body = [](void* arg) -> void* {
      auto* p = static_cast<Producer*>(arg);
      while (!p->go->load()) {
      }
      for (int32_t i = 0; i < kPerThread; ++i) OPL_event_postEventWord(KeyPressWord(p->base + i));
      return nullptr;
    };
    Thread ta, tb;
    ASSERT_TRUE(ta.Start(body, &a));
    ASSERT_TRUE(tb.Start(body, &b));
    go = true;
    ta.Join();
    tb.Join();
    std::vector<int32_t> next{0x1000, 0x2000};
    std::vector<int32_t> words = TakeAll();
    ASSERT_EQ(words.size(), size_t(2 * kPerThread)) << "round " << round;
    for (int32_t w : words) {
      int32_t code = KeyCodeOf(w);
      int32_t& expected = next[code >= 0x2000 ? 1 : 0];
      ASSERT_EQ(code, expected) << "round " << round;  // each thread's words in its order, once
      ++expected;
    }
  }
}

// Mend: an exit request (the window destroyed) before the dispatcher named its sink still ends
// the VM, and only once.
TEST_F(MainWindowTest, ExitRequestIsKeptWithoutASinkAndPostedOnce) {
  OPL_event_clearEventSink();
  OPL_event_postEventWord(KeyPressWord('1'));  // dropped: no sink
  PostMessage(MainWindow(), kWmDestroy, 0, 0);
  PostMessage(MainWindow(), kWmDestroy, 0, 0);
  uint64_t start = MonotonicMillis();
  while (!g_loop_flags.exit_requested && MonotonicMillis() - start < 10000) Event(Event::Mode::kAutoReset).Wait(1);
  EXPECT_EQ(g_loop_flags.exit_requested, 1);
  EXPECT_EQ(g_run_state.requested_state, kStateStop);
  g_loop_flags.exit_requested = 0;
  OPL_os_stopUi();  // the loop ends after serving the second WM_DESTROY
  EXPECT_EQ(g_loop_flags.exit_requested, 0);
  EXPECT_TRUE(TakeAll().empty());
}

// Mend: the install address of a second start is copied into native memory on its way to the
// application manager's queue; the queue holds characters, never a Java object. A WAP address
// arrives there as the HTTP one.
TEST_F(MainWindowTest, InstallAddressReachesTheManagerQueueAsCharacters) {
  EXPECT_TRUE(SendInstallAddress("http://x/a.jar"));  // no queue yet: nothing to do
  ASSERT_EQ(OPL_ams_createQueue(), 1);
  std::string jad = "http://h\xC3\xA9/suite.JAD";
  EXPECT_TRUE(SendInstallAddress(jad));
  EXPECT_TRUE(SendInstallAddress("Wsp://x/a.jar"));
  jad.assign(jad.size(), 'X');  // the sender's buffer changes after the hand-over

  struct Item {
    bool is_string;
    std::u16string text;
  };
  static std::vector<std::vector<Item>> s_objects;  // every Object[] made, by index
  static std::vector<std::vector<int32_t>> s_events;
  s_objects.clear();
  s_events.clear();
  static std::vector<std::u16string> s_strings;
  s_strings.clear();
  UpcallVm vm;
  vm.new_string = [](const uint16_t* chars, int32_t n) -> JavaRef {
    s_strings.emplace_back(reinterpret_cast<const char16_t*>(chars), size_t(n));
    return JavaRef(0x10000 + s_strings.size() - 1);
  };
  vm.new_object_array = [](int32_t n) -> JavaRef {
    s_objects.emplace_back(size_t(n));
    return JavaRef(0x20000 + s_objects.size() - 1);
  };
  static JavaRef s_top = 0;
  vm.push_ref = [](JavaRef r) { return (s_top = r), true; };
  vm.top_ref = [] { return s_top; };
  vm.pop_ref = [] { s_top = 0; };
  vm.new_int_array = [](const int32_t*, int32_t) -> JavaRef { return JavaRef(0x30000); };
  vm.set_element = [](JavaRef array, int32_t i, JavaRef value) {
    // The answer id comes as an int array: not a text.
    s_objects[array - 0x20000][size_t(i)] =
        value == 0x30000 ? Item{false, u""} : Item{true, s_strings[value - 0x10000]};
  };
  vm.post_native_event = [](int32_t c1, int32_t c2, int32_t c3, JavaRef payload) {
    s_events.push_back({c1, c2, c3, int32_t(payload - 0x20000)});
    return true;
  };
  SetUpcallVm(vm);
  EXPECT_EQ(OPL_event_dispatchQueues(), 1);
  ASSERT_EQ(s_events.size(), 2u);
  EXPECT_EQ(s_events[0], (std::vector<int32_t>{-1, kEventIdAms, kAmsInstallRequest, 0}));
  EXPECT_EQ(s_objects[0][0].text, u"http://h\u00e9/suite.JAD");  // a descriptor first
  EXPECT_EQ(s_objects[0][1].text, u"");
  EXPECT_EQ(s_objects[1][0].text, u"");                          // an archive second
  EXPECT_EQ(s_objects[1][1].text, u"http://x/a.jar");
  SetUpcallVm(UpcallVm{});
  EndInstallHandOvers();  // nobody answers them here
}

// Mend: a WAP address sent to the main window went to the installer as it was, which cannot
// fetch it; the scheme is matched in any case, and only as the whole prefix.
TEST_F(MainWindowTest, InstallAddressOfAMessageAsksForWapOverHttp) {
  struct {
    const char* sent;
    const char* asked;
  } rows[] = {
      {"wsp://h/a.jad", "http://h/a.jad"},
      {"WSP://h/a.jad", "http://h/a.jad"},
      {"wSp://h\\a.jar", "http://h\\a.jar"},  // nothing else of it changes
      {"wsp://", "http://"},
      {"http://h/a.jad", "http://h/a.jad"},
      {"wsp:/h/a.jad", "wsp:/h/a.jad"},
      {"wsp:", "wsp:"},
      {"xwsp://h/a.jad", "xwsp://h/a.jad"},
      {"file:///a.jad", "file:///a.jad"},
      {"", ""},
  };
  for (const auto& row : rows) EXPECT_EQ(InstallAddressOfMessage(row.sent), row.asked) << row.sent;
}

// Mend: an address sent to the main window while the manager installs another suite was dropped
// unsaid. The window's thread posts it and goes on at once (it never waits for the manager, whose
// answer may take seconds); the hand-over thread hears the answer, and one other than taken is
// told to the user on standard error with its reason.
TEST_F(MainWindowTest, InstallAddressTheManagerCannotTakeNowIsReportedWithItsReason) {
  ASSERT_EQ(OPL_ams_createQueue(), 1);
  testing::internal::CaptureStderr();
  EXPECT_TRUE(SendInstallAddress("http://x/busy.jad"));
  EXPECT_TRUE(SendInstallAddress("http://x/taken.jad"));
  // Both still wait for their answers after the window answered the sends.
  int32_t answers[] = {kInstallBusy, kInstallTaken};
  int32_t given = 0;
  for (int32_t id = 1; id < 10000 && given < 2; ++id) {
    if (AnswerInstallRequest(id, answers[given])) ++given;
  }
  EXPECT_EQ(given, 2);
  EndInstallHandOvers();
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("mivo: the manager did not take http://x/busy.jad to install: its application manager is "
                      "installing another suite"),
            std::string::npos)
      << said;
  EXPECT_EQ(said.find("taken.jad"), std::string::npos) << said;
  OPL_ams_destroyQueue();
}

TEST_F(MainWindowTest, PlatformRequestsCallOrAskBeforeOpening) {
  static std::vector<std::u16string> s_calls, s_opened;
  s_calls.clear();
  s_opened.clear();
  MainWindowHooks hooks;
  hooks.make_call = [](const std::u16string& n) { s_calls.push_back(n); };
  hooks.confirm_url = [](const std::u16string& url) { return url != u"http://no"; };
  hooks.open_url = [](const std::u16string& url) { s_opened.push_back(url); };
  SetMainWindowHooks(hooks);
  for (const char16_t* url : {u"tel:+4912345", u"http://no", u"https://yes", u"ftp://never", u"mailto:x"}) {
    ASSERT_TRUE(PostPlatformRequest(url));
  }
  Drain();
  EXPECT_EQ(s_calls, std::vector<std::u16string>{u"+4912345"});
  EXPECT_EQ(s_opened, std::vector<std::u16string>{u"https://yes"});
  // A deactivation right after a platform request (the phone's dialer came up) does not pause.
  PostMessage(MainWindow(), kWmActivate, kWaInactive, 0);
  Drain();
  EXPECT_EQ(OPL_os_isPaused(), 0);
}

}  // namespace
}  // namespace mivo::host
