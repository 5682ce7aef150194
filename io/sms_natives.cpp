// The natives of com.mivo.sms.NativeSms: sending and receiving SMS through the spool message
// centre (platform/sms_spool.h), with the segments and user-data headers of io/sms_pdu.h.
//
// WAP datagrams travel through the same spool, one file each (no segments, no header): sent
// ones land in the outbox beside the SMS, received ones are taken before any SMS, as the
// phone's WAP service is asked before its SMS service.
//
// Receiving: a port is open while a server connection holds it. The one receiver thread of the
// Java side asks for the next message of any open port; the inbox is read in name order and
// the first datagram file for an open port is taken, else the first SMS file for one. A taken
// file stays in the inbox, under a ticket, until the Java side says what became of its message:
// received by the application (the file is deleted), set aside (moved to sms/rejected/), or
// given back (a connection closed before its application received it; the file may be taken
// again). A kill therefore loses no message the application has not received, and the next life
// takes every such file again. Files for ports nobody holds stay in the inbox until
// a connection opens the port (this is what the push registry asks about, MessageWaiting);
// files without a destination port are the phone's own messages and are left alone. A file that
// is not one SMS is moved to sms/rejected/ with a line in the debug log. With nothing to take,
// the receiver's call waits 5000 ms, or until a port opens or closes.
//
// Open ports, tickets and the receiver's wait belong to one VM life (EndLife forgets them); the ports the
// push registry started a MIDlet for are kept across lives, so the next life knows.
#include <cstdint>
#include <ctime>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/console.h"
#include "io/native_prototypes.h"
#include "io/sms_layer.h"
#include "io/sms_pdu.h"
#include "platform/sms_spool.h"
#include "runtime/native/async_call.h"
#include "runtime/native/services.h"
#include "runtime/native/native_interface.h"
#include "runtime/vm/vm.h"

using mivo::native::ArrayView;
using mivo::native::LocalRefs;
using mivo::native::Ref;
using mivo::native::StringView;
namespace platform = mivo::platform;
namespace sms = mivo::sms;

namespace {

constexpr int32_t kBadArgument = -256;
constexpr int32_t kIoError = -259;
constexpr int32_t kNothing = -1;          // receive: no message (the call may have registered a wait)
constexpr int32_t kReceiveWaitMs = 5000;  // the receiver looks at the inbox again after this

// The record receive fills (int[] info), shared with com.mivo.sms.NativeSms.
enum InfoSlot : int32_t {
  kInfoSourcePort, kInfoDestinationPort, kInfoCoding, kInfoReference, kInfoCount, kInfoNumber,
  kInfoTimeLow, kInfoTimeHigh, kInfoSenderLength, kInfoTicket, kInfoSlots
};

// What became of a taken message (com.mivo.sms.NativeSms).
enum Outcome : int32_t { kGivenBack = 0, kReceived = 1, kSetAside = 2 };

std::vector<int32_t> g_open_ports;
std::vector<int32_t> g_push_launched_ports;  // outlives VM lives
sms::ReferenceCounter g_reference;
uint32_t g_receiver_token = 0;  // the receiver's waiting call, 0 when none
// Inbox files taken by the Java side and not finished: ticket -> name, and the names.
std::map<int32_t, std::string> g_taken;
std::set<std::string> g_taken_names;
int32_t g_last_ticket = 0;

bool Contains(const std::vector<int32_t>& ports, int32_t port) {
  for (int32_t p : ports) {
    if (p == port) return true;
  }
  return false;
}

bool IsOpen(int32_t port) { return Contains(g_open_ports, port); }

bool Remove(std::vector<int32_t>* ports, int32_t port) {
  for (size_t i = 0; i < ports->size(); ++i) {
    if ((*ports)[i] == port) {
      ports->erase(ports->begin() + static_cast<std::ptrdiff_t>(i));
      return true;
    }
  }
  return false;
}

// An inbox file read and checked.
struct Incoming {
  std::string name;
  platform::SpoolMessage message;
  sms::HeaderInfo header;
};

// Reads an inbox file; a file that is not one SMS is refused (moved aside, logged) and false.
bool ReadIncoming(const std::string& name, Incoming* in) {
  std::string text, error;
  in->name = name;
  if (!platform::SpoolReadInbox(name, &text)) {
    error = "unreadable, too large or not a regular file";
  } else if (platform::ParseSpoolMessage(text, false, &in->message, &error)) {
    if (in->message.datagram) {
      in->header = sms::HeaderInfo();  // one whole datagram
      in->header.destination_port = in->message.destination_port;
      in->header.source_port = in->message.source_port;
    } else if (!sms::ParseHeader(in->message.header.data(), in->message.header.size(), &in->header)) {
      error = "bad user-data header";
    }
  }
  if (error.empty()) return true;
  mivo::host::DebugLog("sms: inbox file " + name + " refused: " + error);
  platform::SpoolRejectInbox(name);
  return false;
}

// The first inbox datagram whose destination port passes `wanted`, else the first such SMS.
template <typename Wanted>
bool FindIncoming(Incoming* in, Wanted wanted) {
  std::vector<std::string> names = platform::SpoolInboxNames();
  std::string first_sms;
  for (const std::string& name : names) {
    if (g_taken_names.count(name) != 0) continue;
    if (ReadIncoming(name, in) && in->header.destination_port != sms::kNoPort && wanted(in->header.destination_port)) {
      if (in->message.datagram) return true;
      if (first_sms.empty()) first_sms = name;
    }
  }
  return !first_sms.empty() && ReadIncoming(first_sms, in);
}

std::string Ascii(Ref string) {
  LocalRefs scope;
  std::u16string units = StringView(scope.Keep(string)).Utf16();
  std::string out;
  for (char16_t c : units) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

// UCS-2 between the Java side (low byte first) and the air (high byte first).
void SwapPairs(std::vector<uint8_t>* bytes) {
  for (size_t i = 0; i + 1 < bytes->size(); i += 2) std::swap((*bytes)[i], (*bytes)[i + 1]);
}

bool Payload(Ref payload, std::vector<uint8_t>* out) {
  LocalRefs scope;
  ArrayView<int8_t> view(scope.Keep(payload));
  out->resize(static_cast<size_t>(view.length()));
  return out->empty() || view.CopyOut(0, view.length(), reinterpret_cast<int8_t*>(out->data()));
}

}  // namespace

namespace mivo::sms {

bool MessageWaiting(int32_t port, std::string* sender) {
  Incoming in;
  if (!FindIncoming(&in, [port](int32_t p) { return p == port; })) return false;
  if (sender != nullptr) *sender = in.message.address;
  return true;
}

}  // namespace mivo::sms

namespace {

// The end of a VM life: the ports its connections held and the receiver's wait are forgotten (a
// connection the life did not close must not keep its port from the next life, and the next life
// must not complete a wait token of this one).
void EndLife() {
  g_open_ports.clear();
  g_receiver_token = 0;  // its call state died with the life
  // Messages taken but not received: their files are in the inbox for the next life.
  g_taken.clear();
  g_taken_names.clear();
}

}  // namespace

extern "C" {

int32_t Java_com_mivo_sms_NativeSms_send__Ljava_lang_String_2III_3B(Ref number, int32_t source_port,
                                                                    int32_t destination_port, int32_t coding,
                                                                    Ref payload) {
  if (number == 0 || payload == 0) return kBadArgument;
  platform::SpoolMessage message;
  message.address = Ascii(number);
  message.coding = coding;
  message.time = static_cast<int64_t>(std::time(nullptr));
  std::vector<uint8_t> bytes;
  if (!Payload(payload, &bytes)) return kBadArgument;
  std::vector<sms::Segment> segments;
  if (message.address.size() > platform::kSmsMaxAddressChars ||
      !sms::SplitPayload(coding, destination_port != sms::kNoPort, bytes.data(), bytes.size(), &segments)) {
    return kBadArgument;
  }
  int32_t count = static_cast<int32_t>(segments.size());
  int32_t result = 0;
  for (int32_t i = 0; i < count && result == 0; ++i) {
    const sms::Segment& s = segments[i];
    message.header = sms::BuildHeader(destination_port, source_port, g_reference.current(), count, i + 1);
    message.data.assign(bytes.begin() + s.offset, bytes.begin() + s.offset + s.length);
    if (coding == platform::kSmsUcs2) SwapPairs(&message.data);
    std::string name;
    if (!platform::SpoolSend(message, i + 1, count, &name)) result = kIoError;
  }
  g_reference.Advance();
  return result;
}

int32_t Java_com_mivo_sms_NativeSms_sendWdp__Ljava_lang_String_2II_3B(Ref number, int32_t destination_port,
                                                                           int32_t source_port, Ref data) {
  if (number == 0 || data == 0 || destination_port < 0 || destination_port > 65535) return kBadArgument;
  platform::SpoolMessage message;
  message.datagram = true;
  message.address = Ascii(number);
  message.destination_port = destination_port;
  message.source_port = source_port < 0 || source_port > 65535 ? 0 : source_port;
  message.time = static_cast<int64_t>(std::time(nullptr));
  if (message.address.size() > platform::kSmsMaxAddressChars || !Payload(data, &message.data) ||
      message.data.size() > platform::kWdpMaxDatagramBytes) {
    return kBadArgument;
  }
  std::string name;
  if (!platform::SpoolSendDatagram(message, &name)) return kIoError;
  g_reference.Advance();  // one counter for SMS concatenation and datagrams
  return 0;
}

int32_t Java_com_mivo_sms_NativeSms_segmentCount__IZ_3B(int32_t coding, uint32_t with_port, Ref payload) {
  std::vector<uint8_t> bytes;
  if (payload == 0 || !Payload(payload, &bytes)) return kBadArgument;
  std::vector<sms::Segment> segments;
  if (!sms::SplitPayload(coding, with_port != 0, bytes.data(), bytes.size(), &segments)) return kBadArgument;
  return static_cast<int32_t>(segments.size());
}

int32_t Java_com_mivo_sms_NativeSms_openPort__I(int32_t port) {
  if (port < 0 || port > 65535 || IsOpen(port)) return kIoError;
  g_open_ports.push_back(port);
  mivo::vm::AtStop(&EndLife);
  Java_com_mivo_sms_NativeSms_wakeReceiver__();
  return 0;
}

int32_t Java_com_mivo_sms_NativeSms_closePort__I(int32_t port) {
  if (!Remove(&g_open_ports, port)) return kIoError;
  Java_com_mivo_sms_NativeSms_wakeReceiver__();
  return 0;
}

int32_t Java_com_mivo_sms_NativeSms_receive___3I_3C_3B(Ref info, Ref sender, Ref data) {
  g_receiver_token = 0;
  Incoming in;
  if (!FindIncoming(&in, IsOpen)) {
    if (mivo::native::FirstAsyncCall()) {
      g_receiver_token = mivo::native::RequestAsyncWait(kReceiveWaitMs);
      mivo::vm::AtStop(&EndLife);
    }
    return kNothing;
  }
  std::vector<uint8_t>& bytes = in.message.data;
  if (in.message.coding == platform::kSmsUcs2) SwapPairs(&bytes);
  int64_t millis = (in.message.time != 0 ? in.message.time : static_cast<int64_t>(std::time(nullptr))) * 1000;
  int32_t ticket = g_last_ticket + 1 > 0 ? g_last_ticket + 1 : 1;
  int32_t record[kInfoSlots] = {
      in.header.source_port, in.header.destination_port, in.message.coding, in.header.reference,
      in.header.count, in.header.number, static_cast<int32_t>(millis), static_cast<int32_t>(millis >> 32),
      static_cast<int32_t>(in.message.address.size()), ticket};
  std::u16string address(in.message.address.begin(), in.message.address.end());
  LocalRefs scope;
  ArrayView<int32_t> info_view(scope.Keep(info));
  ArrayView<uint16_t> sender_view(scope.Keep(sender));
  ArrayView<int8_t> data_view(scope.Keep(data));
  // The file is taken once the message is in the caller's arrays; it goes when finished.
  if (!info_view.CopyIn(0, kInfoSlots, record) ||
      !sender_view.CopyIn(0, static_cast<int32_t>(address.size()), reinterpret_cast<const uint16_t*>(address.data())) ||
      (!bytes.empty() && !data_view.CopyIn(0, static_cast<int32_t>(bytes.size()), reinterpret_cast<const int8_t*>(bytes.data())))) {
    return kNothing;
  }
  g_last_ticket = ticket;
  g_taken[ticket] = in.name;
  g_taken_names.insert(in.name);
  mivo::vm::AtStop(&EndLife);
  return static_cast<int32_t>(bytes.size());
}

void Java_com_mivo_sms_NativeSms_finishTaken__II(int32_t ticket, int32_t outcome) {
  auto it = g_taken.find(ticket);
  if (it == g_taken.end()) return;
  std::string name = it->second;
  g_taken.erase(it);
  g_taken_names.erase(name);
  if (outcome == kReceived) {
    platform::SpoolRemoveInbox(name);
  } else if (outcome == kSetAside) {
    mivo::host::DebugLog("sms: inbox file " + name + " set aside: a segment of a message that cannot be completed");
    platform::SpoolRejectInbox(name);
  }
}

void Java_com_mivo_sms_NativeSms_wakeReceiver__() {
  if (g_receiver_token != 0) {
    uint32_t token = g_receiver_token;
    g_receiver_token = 0;
    Mivo_CompleteAsyncCall(token);
  }
}

Ref Java_com_mivo_sms_NativeSms_waitingSender__I(int32_t port) {
  std::string sender;
  if (IsOpen(port) || !sms::MessageWaiting(port, &sender)) return 0;
  LocalRefs scope;
  return mivo::native::NewString(scope, sender).get();
}

int32_t Java_com_mivo_sms_NativeSms_discardWaiting__IZLjava_lang_String_2(int32_t port, uint32_t all, Ref reason) {
  std::string why = reason == 0 ? "set aside" : Ascii(reason);
  int32_t count = 0;
  Incoming in;
  std::string last;
  // A file that can be neither moved nor deleted would be found again: stop there.
  while (FindIncoming(&in, [port](int32_t p) { return p == port; }) && in.name != last) {
    mivo::host::DebugLog("sms: inbox file " + in.name + " set aside: " + why);
    platform::SpoolRejectInbox(in.name);
    last = in.name;
    ++count;
    if (all == 0) break;
  }
  return count;
}

void Java_com_mivo_sms_NativeSms_markPushLaunched__IZ(int32_t port, uint32_t launched) {
  Remove(&g_push_launched_ports, port);
  if (launched != 0) g_push_launched_ports.push_back(port);
}

int32_t Java_com_mivo_sms_NativeSms_launchedByPush__I(int32_t port) {
  return Contains(g_push_launched_ports, port) ? 1 : 0;
}

}  // extern "C"
