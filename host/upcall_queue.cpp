/*
 * Carries events from native threads to the VM through ring buffers of 32-bit words, kept in one
 * list sorted by priority. Post writes an event behind committed_end and publishes it by moving
 * that index; the reader rebuilds the items as Java objects and then moves read_index to free the
 * words. An event is an item count, three codes and the items, so format "i" with value 5 is
 * stored as 1, code1, code2, code3, -2, 5. Post takes no lock, so callers must keep two posts to
 * the same queue from overlapping.
 */
#include "host/upcall_queue.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "host/console.h"
#include "host/vm_loop.h"

namespace mivo::host {
namespace {

// Guards the list; posters never take it (they only touch their own queue).
std::mutex g_list_mu;
// Head of the list, lowest priority number first; the readers scan from here, so that queue is
// served first.
UpcallQueue* g_queues = nullptr;
// Must be filled through SetUpcallVm before events are read, since ReadItem and ReadItems call its
// entries without a null test.
UpcallVm g_vm;

int32_t LoadAcquire(const int32_t* p) { return __atomic_load_n(p, __ATOMIC_ACQUIRE); }
void StoreRelease(int32_t* p, int32_t v) { __atomic_store_n(p, v, __ATOMIC_RELEASE); }

int32_t Advance(const UpcallQueue* q, int32_t index, int32_t by = 1) { return (index + by) % q->capacity; }

// Words that can still be written at the write cursor without touching the word kept free.
int32_t WritableWords(const UpcallQueue* q) {
  // Acquire pairs with the release in OPL_event_readEvent, so words are reused only after the
  // reader has finished with them. One word stays free because equal indexes mean empty: with
  // capacity 8 and both at 0, 7 words can be written; with read 6 and write 2, 3 can.
  int32_t r = LoadAcquire(&q->read_index);
  int32_t w = q->write_cursor;
  int32_t room = w < r ? r - w : r + q->capacity - w;
  return room - 1;
}

bool PutWord(UpcallQueue* q, int32_t word) {
  if (WritableWords(q) < 1) return false;
  q->words[q->write_cursor] = word;
  q->write_cursor = Advance(q, q->write_cursor);
  return true;
}

// Characters two to a word, the first in the lower half; all-or-nothing.
bool PutChars(UpcallQueue* q, const uint16_t* chars, const char* bytes, int32_t count) {
  // Rounds up for an odd count: "abc" takes two words, 0x00620061 and 0x00000063.
  int32_t words = (count + 1) / 2;
  if (WritableWords(q) < words) return false;
  for (int32_t i = 0; i < count; i += 2) {
    uint32_t lo = chars != nullptr ? chars[i] : uint8_t(bytes[i]);
    uint32_t hi = i + 1 >= count ? 0 : chars != nullptr ? chars[i + 1] : uint8_t(bytes[i + 1]);
    q->words[q->write_cursor] = int32_t(lo | hi << 16);
    q->write_cursor = Advance(q, q->write_cursor);
  }
  return true;
}

int32_t ReadWord(UpcallQueue* q) {
  int32_t w = q->words[q->read_cursor];
  q->read_cursor = Advance(q, q->read_cursor);
  return w;
}

// One item as a new String or int[]; 0 when the VM is short of memory.
JavaRef ReadItem(UpcallQueue* q) {
  // The header's sign tells the type: a positive one is a text of header - 1 characters, a
  // negative one an int array of -1 - header values. Thus 4 means three characters in two words,
  // and -2 means one int.
  int32_t header = ReadWord(q);
  if (header > 0) {
    // One element more than needed, so data() points at real storage even for an empty text.
    std::vector<uint16_t> chars(size_t(header - 1) + 1);
    for (int32_t i = 0; i < header - 1; i += 2) {
      uint32_t word = uint32_t(ReadWord(q));
      chars[size_t(i)] = uint16_t(word);
      if (i + 1 < header - 1) chars[size_t(i) + 1] = uint16_t(word >> 16);
    }
    return g_vm.new_string(chars.data(), header - 1);
  }
  int32_t count = -1 - header;
  std::vector<int32_t> values(size_t(count) + 1);
  for (int32_t i = 0; i < count; ++i) values[size_t(i)] = ReadWord(q);
  return g_vm.new_int_array(values.data(), count);
}

bool ReadItems(UpcallQueue* q, int32_t count, JavaRef* payload) {
  if (count == 0) {
    *payload = 0;
    return true;
  }
  if (count == 1) {
    *payload = ReadItem(q);  // a single item that cannot be made is delivered as null
    return true;
  }
  JavaRef array = g_vm.new_object_array(count);
  // The array is held on the VM's reference stack while ReadItem creates more objects, and is
  // fetched again with top_ref for each store. Both ways out after a successful push must pop it.
  if (array == 0 || !g_vm.push_ref(array)) return false;
  for (int32_t i = 0; i < count; ++i) {
    JavaRef item = ReadItem(q);
    if (item == 0) {
      g_vm.pop_ref();
      return false;
    }
    g_vm.set_element(g_vm.top_ref(), i, item);
  }
  *payload = g_vm.top_ref();
  g_vm.pop_ref();
  return true;
}

// read_index is the reader's own and needs no barrier; the acquire on committed_end makes the
// event's words visible before they are read.
bool HasUnread(const UpcallQueue* q) { return q->read_index != LoadAcquire(&q->committed_end); }

// Takes items either from a format with its arguments or from an array, the format winning when it
// is not null. Running out of room returns false with a partial event in the ring, which is
// harmless because Post has not published it.
bool PostItems(UpcallQueue* q, int32_t count_index, const char* format, va_list* args, const UpcallItem* items,
               int32_t item_count) {
  int32_t n = format != nullptr ? int32_t(std::strlen(format)) : item_count;
  for (int32_t i = 0; i < n; ++i) {
    UpcallItem item{};
    if (format != nullptr) {
      item.format = format[i];
      switch (item.format) {
        case 'i': item.value = va_arg(*args, int32_t); break;
        case 'I':
          item.ints = va_arg(*args, const int32_t*);
          item.count = va_arg(*args, int32_t);
          break;
        case 's':
          item.chars = va_arg(*args, const uint16_t*);
          item.count = va_arg(*args, int32_t);
          break;
        case 'a': item.bytes = va_arg(*args, const char*); break;
        default: continue;  // unknown letters take no argument
      }
    } else {
      item = items[i];
    }
    bool ok;
    switch (item.format) {
      // A single int is stored as an int array of length one, hence the header -2.
      case 'i': ok = PutWord(q, -2) && PutWord(q, item.value); break;
      case 'I':
        ok = item.count >= 0 && PutWord(q, -1 - item.count);
        for (int32_t k = 0; ok && k < item.count; ++k) ok = PutWord(q, item.ints[k]);
        break;
      case 's': ok = item.count >= 0 && PutWord(q, item.count + 1) && PutChars(q, item.chars, nullptr, item.count); break;
      case 'a': {
        int32_t c = item.bytes != nullptr ? int32_t(std::strlen(item.bytes)) : 0;
        ok = PutWord(q, c + 1) && PutChars(q, nullptr, item.bytes != nullptr ? item.bytes : "", c);
        break;
      }
      default: continue;
    }
    if (!ok) return false;
    // Counted only once written, so skipped letters do not make the reader expect an item that is
    // absent.
    ++q->words[count_index];
  }
  return true;
}

int32_t Post(UpcallQueue* q, int32_t code1, int32_t code2, int32_t code3, const char* format, va_list* args,
             const UpcallItem* items, int32_t item_count) {
  if (q == nullptr) return 0;
  int32_t start = q->committed_end;
  // Writing starts at the last published end, which also discards whatever a failed post left
  // there.
  q->write_cursor = start;
  bool ok = PutWord(q, 0) && PutWord(q, code1) && PutWord(q, code2) && PutWord(q, code3) &&
            PostItems(q, start, format, args, items, item_count);
  if (!ok) {
    q->write_cursor = -1;  // nothing was published
    return 0;
  }
  // Release comes after the last word is stored, and the wake-up after that, so a woken VM finds
  // the complete event.
  StoreRelease(&q->committed_end, q->write_cursor);
  q->write_cursor = -1;
  OPL_event_wakeVm();
  return 1;
}

}  // namespace

void SetUpcallVm(const UpcallVm& vm) { g_vm = vm; }

int32_t PostUpcall(UpcallQueue* queue, int32_t code1, int32_t code2, int32_t code3, const UpcallItem* items,
                   int32_t item_count) {
  return Post(queue, code1, code2, code3, nullptr, nullptr, items, item_count);
}

// Frees the queues in the list, so pointers to them held elsewhere become invalid.
void ResetUpcallQueuesForTest() {
  std::lock_guard<std::mutex> lock(g_list_mu);
  while (g_queues != nullptr) {
    UpcallQueue* next = g_queues->next;
    std::free(g_queues);
    g_queues = next;
  }
}

}  // namespace mivo::host

using namespace mivo::host;

extern "C" {

UpcallQueue* OPL_event_createQueue(int32_t capacity, int32_t priority) {
  // The upper bound keeps the byte size and the index sums within int32_t. An event without items
  // takes four words, so a queue needs a capacity of at least five to carry one.
  if (capacity < 2 || capacity > (INT32_MAX - 64) / 4) return nullptr;
  auto* q = static_cast<UpcallQueue*>(std::malloc(offsetof(UpcallQueue, words) + size_t(capacity) * 4));
  if (q == nullptr) return nullptr;
  *q = UpcallQueue{nullptr, priority, 0, 0, capacity, -1, -1, {0}};
  std::lock_guard<std::mutex> lock(g_list_mu);
  // Before the first queue of equal or higher priority: among equals the newest comes first.
  UpcallQueue** link = &g_queues;
  while (*link != nullptr && (*link)->priority < priority) link = &(*link)->next;
  // With priorities 1 and 3 listed, another 3 goes between them.
  q->next = *link;
  *link = q;
  return q;
}

// Unlinking under the lock keeps readers out before the memory is freed. Posters do not take that
// lock, so the caller must have ended posting to this queue first.
void OPL_event_destroyQueue(UpcallQueue* queue) {
  if (queue == nullptr) return;
  {
    std::lock_guard<std::mutex> lock(g_list_mu);
    for (UpcallQueue** link = &g_queues; *link != nullptr; link = &(*link)->next) {
      if (*link == queue) {
        *link = queue->next;
        break;
      }
    }
  }
  std::free(queue);
}

int32_t OPL_event_post(UpcallQueue* queue, int32_t code1, int32_t code2, int32_t code3, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int32_t r = Post(queue, code1, code2, code3, format != nullptr ? format : "", &args, nullptr, 0);
  va_end(args);
  return r;
}

// Writes at write_cursor without setting or publishing it. Post leaves that cursor at -1, so the
// caller must place it before using this or OPL_event_queuePutBytes.
int32_t OPL_event_queuePutWord(UpcallQueue* queue, int32_t word) { return PutWord(queue, word) ? 1 : 0; }

int32_t OPL_event_queuePutBytes(UpcallQueue* queue, const void* bytes, int32_t length) {
  // Bytes are packed lowest first and the last word is padded with zeros: 01 02 03 04 05 becomes
  // 0x04030201 and 0x00000005.
  int32_t words = (length + 3) / 4;
  if (length < 0 || WritableWords(queue) < words) return 0;
  const auto* b = static_cast<const uint8_t*>(bytes);
  for (int32_t i = 0; i < words; ++i) {
    uint32_t word = 0;
    for (int32_t k = 0; k < 4 && 4 * i + k < length; ++k) word |= uint32_t(b[4 * i + k]) << (8 * k);
    queue->words[queue->write_cursor] = int32_t(word);
    queue->write_cursor = (queue->write_cursor + 1) % queue->capacity;
  }
  return 1;
}

// Expects an unread event and does not check for one; the callers here test HasUnread and hold
// g_list_mu. On failure read_index stays put, so the same event is read again next time.
int32_t OPL_event_readEvent(UpcallQueue* queue, JavaRef out[4]) {
  queue->read_cursor = queue->read_index;
  int32_t count = ReadWord(queue);
  for (int32_t i = 0; i < 3; ++i) out[i] = JavaRef(intptr_t(ReadWord(queue)));
  bool ok = ReadItems(queue, count, &out[3]);
  if (ok) StoreRelease(&queue->read_index, queue->read_cursor);
  queue->read_cursor = -1;
  return ok ? 1 : 0;
}

// Answers 1 once the queues are empty, or 0 when a payload could not be built, leaving that event
// queued. Each round searches from the head again, so an event newly posted to an earlier queue
// goes before the rest of a later one.
int32_t OPL_event_dispatchQueues() {
  for (;;) {
    JavaRef event[4];
    {
      std::lock_guard<std::mutex> lock(g_list_mu);
      UpcallQueue* q = g_queues;
      while (q != nullptr && !HasUnread(q)) q = q->next;
      if (q == nullptr) return 1;
      // The VM's allocation calls run under the list lock here, so they must not create or destroy
      // queues.
      if (OPL_event_readEvent(q, event) == 0) return 0;
    }
    // Outside the list lock: the VM may create or destroy queues while it takes the event.
    auto word = [](JavaRef r) { return int32_t(intptr_t(r)); };
    if ((g_vm.post_native_event == nullptr ||
         !g_vm.post_native_event(word(event[0]), word(event[1]), word(event[2]), event[3])) &&
        LogSwitchOn()) {
      DebugLog("upcall event " + std::to_string(word(event[1])) + " dropped: the VM did not take it");
    }
  }
}

// Takes one event without delivering it: 1 when out is filled, 0 when nothing is waiting, -1 when
// the payload could not be built and the event remains queued.
int32_t OPL_event_takeEvent(JavaRef out[4]) {
  std::lock_guard<std::mutex> lock(g_list_mu);
  UpcallQueue* q = g_queues;
  while (q != nullptr && !HasUnread(q)) q = q->next;
  if (q == nullptr) return 0;
  return OPL_event_readEvent(q, out) != 0 ? 1 : -1;
}

int32_t OPL_event_hasPending() {
  std::lock_guard<std::mutex> lock(g_list_mu);
  for (UpcallQueue* q = g_queues; q != nullptr; q = q->next) {
    if (HasUnread(q)) return 1;
  }
  return 0;
}

}  // extern "C"
