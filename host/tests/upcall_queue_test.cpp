/*
 * Exercises the path of an event from a native post to the VM, and the waiters that are polled
 * beside it. OPL_event_post packs codes and items into a ring of words; OPL_event_dispatchQueues
 * later unpacks them, builds the payload through the UpcallVm callbacks and hands it over. Here
 * those callbacks work on g_vm, a small heap that can be told to run short or to refuse events.
 * The fixture resets the queues before it installs the callbacks, and removes the callbacks again
 * at the end. The waiter tests replace the clock and the thread tokens in the same way.
 */
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/host_queues.h"
#include "host/native_waiters.h"
#include "host/upcall_queue.h"
#include "platform/sync.h"

namespace mivo::host {
namespace {

// A VM heap of the test: each object is a String, an int[] or an Object[]; references are
// indices + 1. Allocation can be made to fail from a given allocation on.
struct FakeObject {
  char kind;  // 's', 'I' or 'O'
  std::u16string text;
  std::vector<int32_t> ints;
  std::vector<JavaRef> elements;
};
// Shared by the callbacks, which capture nothing and so need their state in a global.
// InstallFakeVm replaces the whole object, so limits changed by one test do not reach the next.
struct FakeVm {
  std::vector<FakeObject> heap;
  int32_t allocations_left = INT_MAX;
  std::vector<JavaRef> ref_stack;
  // Limits the reference stack apart from the heap, so that a failing push_ref can be tested while
  // allocations still succeed.
  size_t ref_stack_room = 8;
  bool refuse_posts = false;
  struct Event {
    int32_t code1, code2, code3;
    JavaRef payload;
  };
  std::vector<Event> events;
} g_vm;

// Returns the heap size after the push, which is the new index + 1: the first object sits at index
// 0 and gets reference 1. That keeps 0 free to mean both the null reference and a failed
// allocation.
JavaRef Allocate(FakeObject object) {
  if (g_vm.allocations_left <= 0) return 0;
  --g_vm.allocations_left;
  g_vm.heap.push_back(std::move(object));
  return JavaRef(g_vm.heap.size());
}

void InstallFakeVm() {
  g_vm = FakeVm{};
  UpcallVm vm;
  vm.new_string = [](const uint16_t* chars, int32_t n) {
    return Allocate(FakeObject{'s', std::u16string(reinterpret_cast<const char16_t*>(chars), size_t(n)), {}, {}});
  };
  vm.new_int_array = [](const int32_t* v, int32_t n) {
    return Allocate(FakeObject{'I', {}, std::vector<int32_t>(v, v + n), {}});
  };
  vm.new_object_array = [](int32_t n) { return Allocate(FakeObject{'O', {}, {}, std::vector<JavaRef>(size_t(n))}); };
  vm.set_element = [](JavaRef array, int32_t i, JavaRef value) { g_vm.heap[array - 1].elements[size_t(i)] = value; };
  vm.push_ref = [](JavaRef r) {
    if (g_vm.ref_stack.size() >= g_vm.ref_stack_room) return false;
    g_vm.ref_stack.push_back(r);
    return true;
  };
  vm.top_ref = [] { return g_vm.ref_stack.back(); };
  vm.pop_ref = [] { g_vm.ref_stack.pop_back(); };
  vm.post_native_event = [](int32_t c1, int32_t c2, int32_t c3, JavaRef payload) {
    if (g_vm.refuse_posts) return false;
    g_vm.events.push_back({c1, c2, c3, payload});
    return true;
  };
  SetUpcallVm(vm);
}

// A payload as text: null, "s:abc", "I:[1,2]", or "O(...)" of items.
std::string Describe(JavaRef r) {
  if (r == 0) return "null";
  const FakeObject& o = g_vm.heap[r - 1];
  std::string out;
  if (o.kind == 's') {
    out = "s:";
    // Non-ASCII characters all print as ?, so a test that cares about their values has to look at
    // the heap object itself.
    for (char16_t c : o.text) out += c < 0x80 ? char(c) : '?';
  } else if (o.kind == 'I') {
    out = "I:[";
    for (size_t i = 0; i < o.ints.size(); ++i) out += (i ? "," : "") + std::to_string(o.ints[i]);
    out += "]";
  } else {
    out = "O(";
    for (size_t i = 0; i < o.elements.size(); ++i) out += (i ? " " : "") + Describe(o.elements[i]);
    out += ")";
  }
  return out;
}

class UpcallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetUpcallQueuesForTest();
    ResetHostQueuesForTest();
    InstallFakeVm();
  }
  void TearDown() override {
    ResetUpcallQueuesForTest();
    ResetHostQueuesForTest();
    // Takes the callbacks out again, so that a dispatch in a later test cannot reach this test's
    // heap unnoticed.
    SetUpcallVm(UpcallVm{});
  }
  // Expects the result 1, meaning that nothing was held back for lack of memory. The events are
  // cleared but the heap is kept, so a second call returns only newly delivered events while
  // object indices go on counting.
  std::vector<std::string> DispatchAll() {
    EXPECT_EQ(OPL_event_dispatchQueues(), 1);
    std::vector<std::string> out;
    for (auto& e : g_vm.events) {
      out.push_back(std::to_string(e.code1) + " " + std::to_string(e.code2) + " " + std::to_string(e.code3) + " " +
                    Describe(e.payload));
    }
    g_vm.events.clear();
    return out;
  }
};

TEST_F(UpcallTest, ItemsOfEveryFormatArriveAsStringsAndIntArrays) {
  UpcallQueue* q = OPL_event_createQueue(256, 0);
  const int32_t ints[] = {7, -8, 9};
  const uint16_t chars[] = {'h', 'i', '!'};
  ASSERT_EQ(OPL_event_post(q, -1, 501, 3, "iIsa", 42, ints, 3, chars, 3, "caf\xE9"), 1);
  ASSERT_EQ(OPL_event_post(q, 5, 201, 0, "Is", ints, 0, chars, 0), 1);  // empty int[] and String
  ASSERT_EQ(OPL_event_post(q, 6, 111, 2, "s", chars, 2), 1);             // one item: itself
  ASSERT_EQ(OPL_event_post(q, 7, 301, 1, ""), 1);                        // no item: null
  ASSERT_EQ(OPL_event_post(q, 8, 301, 1, "xi", 5), 1);                   // 'x' takes no argument
  EXPECT_EQ(OPL_event_hasPending(), 1);
  EXPECT_EQ(DispatchAll(), (std::vector<std::string>{"-1 501 3 O(I:[42] I:[7,-8,9] s:hi! s:caf?)",
                                                      "5 201 0 O(I:[] s:)", "6 111 2 s:hi", "7 301 1 null",
                                                      "8 301 1 I:[5]"}));
  // Index 4 follows from the order of allocation: the Object[] is made first, at 0, then its four
  // items at 1 to 4, and this is the last of them. Describe would show the accented letter only as
  // ?.
  EXPECT_EQ(g_vm.heap[4].text, u"caf\u00e9");  // widened, not decoded
  EXPECT_EQ(OPL_event_hasPending(), 0);
}

TEST_F(UpcallTest, APostFillsTheRingUpToOneFreeWordAndNoFurther) {
  UpcallQueue* q = OPL_event_createQueue(16, 0);
  int32_t ints[11] = {};
  // 4 code words + header + 11 = 16 words: one too many; nothing becomes visible.
  EXPECT_EQ(OPL_event_post(q, 1, 2, 3, "I", ints, 11), 0);
  // The refused post must leave the committed end where it was, as the reader would otherwise take
  // a half-written event for a whole one.
  EXPECT_EQ(q->committed_end, 0);
  EXPECT_EQ(q->write_cursor, -1);
  EXPECT_EQ(OPL_event_hasPending(), 0);
  // 4 + 1 + 10 = 15 words leave a single word free in the ring of 16. That word is never filled,
  // so even the post without items that follows is refused.
  EXPECT_EQ(OPL_event_post(q, 1, 2, 3, "I", ints, 10), 1);  // 15 words
  EXPECT_EQ(OPL_event_post(q, 1, 2, 3, ""), 0);
  EXPECT_EQ(q->committed_end, 15);
  EXPECT_EQ(DispatchAll().size(), 1u);
  EXPECT_EQ(OPL_event_post(q, 1, 2, 3, ""), 1);  // room again after the read
}

TEST_F(UpcallTest, EventsWrappingAroundTheRingReadBackUnchanged) {
  UpcallQueue* q = OPL_event_createQueue(17, 0);
  // Text lengths run through 0 to 6 and 0 to 4; as 7 and 5 have no common factor, 40 rounds cover
  // all 35 pairs and move the start of the event around the ring. For n = 8 the texts are i and
  // III, so the expected line is 8 1 2 O(s:i s:III).
  for (int32_t n = 0; n < 40; ++n) {
    std::u16string text;
    for (int32_t i = 0; i < n % 7; ++i) text += char16_t(u'a' + (n + i) % 26);
    std::string latin(size_t(n % 5), char('A' + n % 26));
    ASSERT_EQ(OPL_event_post(q, n, 1, 2, "sa", reinterpret_cast<const uint16_t*>(text.data()), int32_t(text.size()),
                             latin.c_str()),
              1);
    std::string want = std::to_string(n) + " 1 2 O(s:" + std::string(text.begin(), text.end()) + " s:" + latin + ")";
    ASSERT_EQ(DispatchAll(), std::vector<std::string>{want}) << n;
  }
}

TEST_F(UpcallTest, QueuesAreDrainedByPriorityNewestFirstAmongEquals) {
  // The lower number is drained first, so media with 10 comes last. Between the two queues with 0,
  // the one created later goes first, which gives 4 before 2 and 5. Inside a queue the order of
  // posting holds.
  UpcallQueue* media = OPL_event_createQueue(48, 10);
  UpcallQueue* first = OPL_event_createQueue(64, 0);
  UpcallQueue* second = OPL_event_createQueue(64, 0);
  OPL_event_post(media, 1, 301, 0, "");
  OPL_event_post(first, 2, 0, 0, "");
  OPL_event_post(media, 3, 301, 0, "");
  OPL_event_post(second, 4, 0, 0, "");
  OPL_event_post(first, 5, 0, 0, "");
  std::vector<std::string> order;
  for (const std::string& e : DispatchAll()) order.push_back(e.substr(0, 1));
  EXPECT_EQ(order, (std::vector<std::string>{"4", "2", "5", "1", "3"}));
  // Destroying one queue must leave the others linked: the event posted to second afterwards still
  // arrives.
  OPL_event_destroyQueue(first);
  OPL_event_post(second, 6, 0, 0, "");
  EXPECT_EQ(DispatchAll().size(), 1u);
}

// A failure while an Object[] is being filled returns 0 and keeps the event, so the next dispatch
// builds it again from the start. A lone item that cannot be allocated is not held back in this
// way: its event is delivered with a null payload.
TEST_F(UpcallTest, ShortMemoryLeavesTheEventForTheNextSlice) {
  UpcallQueue* q = OPL_event_createQueue(64, 0);
  const uint16_t chars[] = {'x'};
  OPL_event_post(q, 1, 0, 0, "ss", chars, 1, chars, 1);
  OPL_event_post(q, 2, 0, 0, "s", chars, 1);
  for (int32_t allowed : {0, 1, 2}) {  // the Object[], then its first item, then its second fail
    g_vm.allocations_left = allowed;
    EXPECT_EQ(OPL_event_dispatchQueues(), 0);
    EXPECT_TRUE(g_vm.events.empty());
    // The reference that protected the half-filled Object[] has to be popped on the failing path
    // too, or each retry would leave one more on the stack.
    EXPECT_TRUE(g_vm.ref_stack.empty());
  }
  g_vm.ref_stack_room = 0;  // no room to hold the Object[]: as short of memory
  g_vm.allocations_left = INT_MAX;
  EXPECT_EQ(OPL_event_dispatchQueues(), 0);
  g_vm.ref_stack_room = 8;
  g_vm.allocations_left = 3;  // the first event; the second's single item then fails: null
  EXPECT_EQ(DispatchAll(), (std::vector<std::string>{"1 0 0 O(s:x s:x)", "2 0 0 null"}));
}

// Mend: a throwable out of the VM's entry stub loses that event only; the drain goes on.
TEST_F(UpcallTest, AnEventTheVmRefusesIsDroppedAndTheNextDelivered) {
  UpcallQueue* q = OPL_event_createQueue(64, 0);
  OPL_event_post(q, 1, 0, 0, "");
  g_vm.refuse_posts = true;
  // The result is 1 and not 0, because a refused event counts as consumed; with 0 it would be
  // retried like one that met short memory.
  EXPECT_EQ(OPL_event_dispatchQueues(), 1);
  g_vm.refuse_posts = false;
  OPL_event_post(q, 2, 0, 0, "");
  EXPECT_EQ(DispatchAll(), std::vector<std::string>{"2 0 0 null"});
}

// A producer thread posts 10^5 events into the application manager's queue (retrying while it
// is full) while this thread drains; every event arrives once, in order, with its content.
TEST_F(UpcallTest, StressFromAProducerThreadKeepsOrderAndContent) {
  constexpr int32_t kEvents = 100000;
  ASSERT_EQ(OPL_ams_createQueue(), 1);
  struct Producer {
    static void* Run(void*) {
      UpcallQueue* q = OPL_ams_getQueue();
      for (int32_t n = 0; n < kEvents; ++n) {
        // The contents follow from n alone, so the receiver can rebuild them without sharing data
        // with this thread. The array sizes match the largest counts: n % 4 gives at most 3 ints
        // and n % 6 at most 5 characters.
        int32_t ints[3] = {n, -n, n ^ 0x5555};
        uint16_t chars[5];
        int32_t len = n % 6;
        for (int32_t i = 0; i < len; ++i) chars[i] = uint16_t(0x100 + n + i);
        while (OPL_event_post(q, n, 111, n & 7, "Is", ints, n % 4, chars, len) == 0) {
        }
      }
      return nullptr;
    }
  };
  // Static, because the capture-free callbacks below can reach static locals but not automatic
  // ones. They are set again before use, as they keep their values if the test is repeated in one
  // process. Only the dispatching thread touches them, so they need no lock.
  static int32_t s_next;
  static bool s_ok;
  s_next = 0;
  s_ok = true;
  // Differs from the usual set in checking an event on arrival instead of storing it, so 100000
  // events do not pile up in memory.
  UpcallVm checking;
  checking.new_string = [](const uint16_t* chars, int32_t n) {
    return Allocate(FakeObject{'s', std::u16string(reinterpret_cast<const char16_t*>(chars), size_t(n)), {}, {}});
  };
  checking.new_int_array = [](const int32_t* v, int32_t n) {
    return Allocate(FakeObject{'I', {}, std::vector<int32_t>(v, v + n), {}});
  };
  checking.new_object_array = [](int32_t n) {
    return Allocate(FakeObject{'O', {}, {}, std::vector<JavaRef>(size_t(n))});
  };
  checking.set_element = [](JavaRef a, int32_t i, JavaRef v) { g_vm.heap[a - 1].elements[size_t(i)] = v; };
  checking.push_ref = [](JavaRef r) { return g_vm.ref_stack.push_back(r), true; };
  checking.top_ref = [] { return g_vm.ref_stack.back(); };
  checking.pop_ref = [] { g_vm.ref_stack.pop_back(); };
  checking.post_native_event = [](int32_t c1, int32_t c2, int32_t c3, JavaRef payload) {
    int32_t n = s_next++;
    const FakeObject& o = g_vm.heap[payload - 1];
    const FakeObject& ints = g_vm.heap[o.elements[0] - 1];
    const FakeObject& text = g_vm.heap[o.elements[1] - 1];
    std::vector<int32_t> want_ints{n, -n, n ^ 0x5555};
    // Cuts the three possible values down to the count that was posted: for n = 5 that is one,
    // leaving {5}.
    want_ints.resize(size_t(n % 4));
    std::u16string want_text;
    for (int32_t i = 0; i < n % 6; ++i) want_text += char16_t(0x100 + n + i);
    bool ok = c1 == n && c2 == 111 && c3 == (n & 7) && ints.ints == want_ints && text.text == want_text;
    // Only the first mismatch is reported; after a lost event the later ones would all be off by
    // one and flood the output.
    if (!ok && s_ok) ADD_FAILURE() << "event " << n << " arrived damaged or out of order (code1 " << c1 << ")";
    s_ok &= ok;
    // Must stay after the comparisons, since o, ints and text refer into this heap. Clearing it
    // also makes the references of the next event start at 1 again.
    g_vm.heap.clear();  // the listener is done with it
    return true;
  };
  SetUpcallVm(checking);
  platform::Thread producer;
  ASSERT_TRUE(producer.Start(&Producer::Run, nullptr));
  uint64_t start = platform::MonotonicMillis();
  // The limit of 300000 ms ends the loop if events stop arriving, so that a lost one does not
  // leave it waiting forever.
  while (s_next < kEvents && s_ok && platform::MonotonicMillis() - start < 300000) {
    EXPECT_EQ(OPL_event_dispatchQueues(), 1);
  }
  producer.Join();
  // One more drain after the producer has ended: an event delivered twice would push s_next past
  // kEvents and fail the next check.
  EXPECT_EQ(OPL_event_dispatchQueues(), 1);
  EXPECT_EQ(s_next, kEvents);
  EXPECT_TRUE(s_ok);
}

TEST_F(UpcallTest, UserInterfaceEventsNeedAForegroundKeyWord) {
  // Created twice, so two references are held and it takes two releases to remove the queue.
  OPL_event_createUiQueue();
  OPL_event_createUiQueue();
  const UpcallItem item{'i', 9, nullptr, nullptr, nullptr, 0};
  EXPECT_EQ(PostUiEvent(&item, 1), 0);  // key word -1: nothing posted
  OPL_os_setBackground(77);
  EXPECT_EQ(PostUiEvent(&item, 1), 1);
  OPL_os_clearBackground();
  EXPECT_EQ(PostUiEvent(&item, 1), 0);
  // The event still carries 77 although the key word was cleared before the dispatch: the word is
  // taken when the event is posted, not when it is delivered.
  EXPECT_EQ(DispatchAll(), std::vector<std::string>{"-1 501 77 I:[9]"});
  OPL_event_releaseUiQueue();
  OPL_os_setBackground(77);
  EXPECT_EQ(PostUiEvent(&item, 1), 1);  // one reference left: the queue lives
  OPL_event_releaseUiQueue();
  EXPECT_EQ(PostUiEvent(&item, 1), 0);  // gone
  // The event posted after the first release was never dispatched; it goes away together with the
  // queue.
  EXPECT_EQ(OPL_event_hasPending(), 0);
}

// Waiters, with a clock of the test's own.
int64_t g_now = 1000000;
struct TestWaiter {
  NativeWaiter waiter;
  std::vector<int32_t> states;  // the token state at each callback
  int32_t remove_after = INT_MAX;
};
// Logs the state seen by the callback and checks that the token counts as current while it runs.
// Returning 1 takes the waiter off the list, so remove_after = 2 means that the second call is the
// last.
int32_t RecordState(NativeWaiter* w, void* user) {
  auto* t = static_cast<TestWaiter*>(user);
  t->states.push_back(int32_t(w->token.state));
  EXPECT_EQ(CurrentAsyncToken(), &w->token);
  return int32_t(t->states.size()) >= t->remove_after ? 1 : 0;
}

TEST(NativeWaiterTest, SignalsDeadlinesAndIdleWaiters) {
  ResetWaitersForTest();
  WaiterVm vm;
  vm.now_ms = [] { return g_now; };
  SetWaiterVm(vm);
  TestWaiter idle, timed, signalled;
  // A waiter that has just been added is in the registered state, which is called at each poll, so
  // the state is set to idle before the first poll.
  OPL_event_addWaiter(&idle.waiter, &RecordState, &idle)->state = kTokenIdle;  // never called
  AsyncToken* t = OPL_event_addWaiter(&timed.waiter, &RecordState, &timed);
  t->state = kTokenIdle;
  t->pending_timeout_ms = 500;
  AsyncToken* s = OPL_event_addWaiter(&signalled.waiter, &RecordState, &signalled);
  signalled.remove_after = 2;
  OPL_event_addWaiter(&signalled.waiter, &RecordState, &signalled);  // already listed: not twice

  // The 500 ms are counted from this poll, with the clock at 1000000. At 1000499 the next poll
  // therefore returns 1, and at 1000500 the timeout is reported. INT_MAX then means that no
  // deadline is left.
  EXPECT_EQ(OPL_event_pollWaiters(), 500);  // the registered one runs each slice
  EXPECT_EQ(signalled.states, std::vector<int32_t>{kTokenRegistered});
  platform::Thread other;
  ASSERT_TRUE(other.Start([](void* token) -> void* {
    OPL_event_completeAsyncCall(static_cast<AsyncToken*>(token));
    return nullptr;
  }, s));
  // Joining before the poll makes sure that the completion has happened, so the poll must see the
  // signalled state.
  other.Join();
  g_now += 499;
  EXPECT_EQ(OPL_event_pollWaiters(), 1);
  EXPECT_EQ(signalled.states, (std::vector<int32_t>{kTokenRegistered, kTokenSignalled}));  // then removed
  EXPECT_TRUE(timed.states.empty());
  g_now += 1;
  EXPECT_EQ(OPL_event_pollWaiters(), INT_MAX);
  EXPECT_EQ(timed.states, std::vector<int32_t>{kTokenTimedOut});
  EXPECT_TRUE(idle.states.empty());
  OPL_event_signalWaiter(&idle.waiter.token);
  // A signal is seen at the next poll even for an idle token.
  EXPECT_EQ(OPL_event_pollWaiters(), INT_MAX);
  EXPECT_EQ(idle.states, std::vector<int32_t>{kTokenSignalled});
  // The waiters are locals and the list refers to them, so those still listed must be removed
  // before they go out of scope. The signalled one has already been removed through its callback's
  // result.
  OPL_event_removeWaiter(&idle.waiter);
  OPL_event_removeWaiter(&timed.waiter);
  EXPECT_EQ(CurrentAsyncToken(), nullptr);
  ResetWaitersForTest();
}

TEST(NativeWaiterTest, NamedWaitersCompleteEveryTokenButTheFirst) {
  ResetWaitersForTest();
  static std::vector<AsyncToken*> s_signalled;
  s_signalled.clear();
  // The three tokens stand for three threads; changing s_current makes the next call appear to
  // come from another one.
  static AsyncToken s_tokens[3] = {};
  static int32_t s_current = 0;
  WaiterVm vm;
  vm.thread_token = [] { return &s_tokens[s_current]; };
  vm.signal_thread_token = [](AsyncToken* t) { s_signalled.push_back(t); };
  SetWaiterVm(vm);
  NamedWaitList owner;
  const uint16_t name[] = {'p', 'o', 'r', 't'};
  // The result is 1 for the token that created the entry, even when it asks again, and 0 for
  // tokens that join later. Notifying skips the first and signals the others in the order in which
  // they joined.
  EXPECT_EQ(OPL_event_addNamedWaiter(&owner, name, 4, 9), 1);  // created
  EXPECT_EQ(OPL_event_addNamedWaiter(&owner, name, 4, 9), 1);  // its first token again
  s_current = 1;
  EXPECT_EQ(OPL_event_addNamedWaiter(&owner, name, 4, 9), 0);
  s_current = 2;
  EXPECT_EQ(OPL_event_addNamedWaiter(&owner, name, 4, 9), 0);
  EXPECT_EQ(OPL_event_addNamedWaiter(&owner, name, 3, 9), 1);  // "por": another entry
  OPL_event_setNamedWaiterValue(&owner, name, 4, 5);
  OPL_event_notifyNamedWaiters(&owner, 4, 9);  // no entry with value 4
  EXPECT_TRUE(s_signalled.empty());
  OPL_event_notifyNamedWaiters(&owner, 5, 9);
  EXPECT_EQ(s_signalled, (std::vector<AsyncToken*>{&s_tokens[1], &s_tokens[2]}));
  OPL_event_notifyNamedWaiters(&owner, 5, 9);  // the entry is gone
  EXPECT_EQ(s_signalled.size(), 2u);
  // The entry for por never had a value set, and 0 is the value that finds it. An empty list at
  // the end shows that notifying frees entries as well.
  OPL_event_notifyNamedWaiters(&owner, 0, 9);  // frees the other entry
  EXPECT_EQ(owner.head, nullptr);
  ResetWaitersForTest();
}

}  // namespace
}  // namespace mivo::host
