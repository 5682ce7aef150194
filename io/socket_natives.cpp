// The natives of com.mivo.net.NativeSocket over the platform's sockets (platform/sockets.h).
//
// A call that would block registers a one-shot wait of the calling thread's asynchronous-call
// token with the readiness thread and asks the blocking protocol to wait; the readiness thread
// (or a close or shutdown from another Java thread) completes the wait, and this layer's native
// waiter completes the token on the VM thread, where the run-time's completion must run. The
// call is then made again and decides for itself whether the socket is ready now. Host lookups
// run on the layer's resolver threads and end the same way.
//
// Every socket the layer hands out is in the open-socket table until it is closed. The table
// lets the end of a VM life close what the life left open (but the push registry's sockets,
// which outlive it), and guards the collector's release of a lost connection's socket (a handle
// not in the table is never closed twice).
#include <algorithm>
#include <cstdint>
#include <string>
#include <unistd.h>
#include <vector>

#include "host/console.h"
#include "host/native_waiters.h"
#include "host/vm_loop.h"
#include "io/native_prototypes.h"
#include "platform/sockets.h"
#include "runtime/native/async_call.h"
#include "runtime/native/native_cleanup.h"
#include "runtime/native/services.h"
#include "runtime/native/native_interface.h"
#include "runtime/vm/vm.h"

using mivo::native::ArrayView;
using mivo::native::LocalRefs;
using mivo::native::Ref;
using mivo::native::StringView;
namespace platform = mivo::platform;

namespace {

constexpr int32_t kBadArgument = -256;
constexpr int32_t kNullArray = -257;
constexpr int32_t kBadRange = -258;
constexpr int32_t kIoError = -259;
constexpr int32_t kRefused = -261;
constexpr int32_t kEndOfStream = -1;
constexpr int32_t kDiscarded = 0;          // the answer of a call that registered a wait
constexpr int32_t kMaxTransfer = 65536;    // bytes one receive or send moves through its buffer
constexpr size_t kMaxHostName = 256;       // longest host name looked up

// --- the waits

// Completes the tokens of ended waits; runs on the VM thread once per slice.
int32_t CompleteEndedWaits(mivo::host::NativeWaiter*, void*) {
  platform::CompletedWait ended[32];
  size_t n;
  while ((n = platform::TakeCompletedWaits(ended, 32)) > 0) {
    for (size_t i = 0; i < n; ++i) Mivo_CompleteAsyncCall(static_cast<uint32_t>(ended[i].tag));
  }
  return 0;  // stays registered
}

mivo::host::NativeWaiter g_waiter;
bool g_waiter_registered = false;

// On the thread that ended a wait: the VM thread looks at its waiters in its next slice.
void WaitEnded() {
  OPL_event_signalWaiter(&g_waiter.token);
  OPL_event_wakeVm();
}

void EnsureWaiter() {
  if (g_waiter_registered) return;
  platform::SetSocketCompletionHook(&WaitEnded);
  OPL_event_addWaiter(&g_waiter, &CompleteEndedWaits, nullptr);
  g_waiter_registered = true;
}

// Registers the calling thread's wait for the socket's events and asks the protocol to wait.
// A wait that cannot be registered is a failure of the socket call.
int32_t WaitFor(int32_t socket, uint32_t events) {
  EnsureWaiter();
  if (!platform::WaitForSocket(socket, events, mivo::native::CurrentAsyncToken())) return kIoError;
  mivo::native::RequestAsyncWait(0);
  return kDiscarded;
}

// --- the push registry's listening sockets
//
// A push registration listens for the whole process, not for one VM life: a VM that restarts
// (to start the MIDlet a connection came for, say) finds the port still listening and the
// connection accepted there still open, with the mark that its MIDlet was started for it. This
// table is all that outlives a life; the Java side rebuilds the rest from pushlist.txt.
struct ListeningPort {
  int32_t port;     // 0: a free slot
  int32_t socket;
  int32_t kept;     // the connection accepted last, until it is closed; -1 none
  bool launched;    // the MIDlet was started for the kept connection
};
constexpr size_t kMaxListeningPorts = 64;  // far more than the registrations of a device
ListeningPort g_ports[kMaxListeningPorts];

ListeningPort* PortOf(int32_t listening) {
  if (listening < 0) return nullptr;
  for (ListeningPort& p : g_ports) {
    if (p.port != 0 && p.socket == listening) return &p;
  }
  return nullptr;
}

// A socket being closed leaves the table: a listening one frees its slot, a kept one its mark.
void ForgetSocket(int32_t socket) {
  for (ListeningPort& p : g_ports) {
    if (p.port == 0) continue;
    if (p.socket == socket) {
      p = ListeningPort{0, -1, -1, false};
    } else if (p.kept == socket) {
      p.kept = -1;
      p.launched = false;
    }
  }
}


// --- the open sockets (VM thread only)

std::vector<int32_t> g_open_sockets;
int32_t g_collected_references = 0;  // data-connection references of sockets the collector closed

bool IsOpen(int32_t socket) {
  return std::find(g_open_sockets.begin(), g_open_sockets.end(), socket) != g_open_sockets.end();
}

void Forget(int32_t socket) {
  g_open_sockets.erase(std::remove(g_open_sockets.begin(), g_open_sockets.end(), socket), g_open_sockets.end());
}

// Wakes every call waiting on the socket, closes it and takes it out of the table.
int32_t CloseSocket(int32_t socket) {
  Forget(socket);
  ForgetSocket(socket);
  platform::WakeSocket(socket, ~0u);
  return platform::SocketClose(socket);
}

// A push registration's listening socket and the connection kept there live on.
bool OutlivesLife(int32_t socket) {
  for (const ListeningPort& p : g_ports) {
    if (p.port != 0 && (p.socket == socket || p.kept == socket)) return true;
  }
  return false;
}

// The end of a VM life: its waits and lookups mean nothing any more, and nobody is left to close
// what it opened (but the push registry's sockets, which the next life takes up again).
void CloseAllAtStop() {
  platform::ForgetWaits();
  std::vector<int32_t> left;
  left.swap(g_open_sockets);
  for (int32_t socket : left) {
    if (OutlivesLife(socket)) {
      g_open_sockets.push_back(socket);
    } else {
      platform::SocketClose(socket);
    }
  }
  g_collected_references = 0;
}

// The collector's release of an unreachable connection (runs inside the collector): its socket,
// when it still holds one, closes, and the data-connection reference it held goes back.
void ReleaseLostConnection(int32_t socket) {
  if (socket < 0 || !IsOpen(socket)) return;
  CloseSocket(socket);
  ++g_collected_references;
}

int32_t Opened(int32_t socket) {
  mivo::vm::AtStop(&CloseAllAtStop);
  g_open_sockets.push_back(socket);
  return socket;
}

// The range b[off .. off+len-1] as a result code: 0 when it fits.
int32_t CheckRange(Ref b, int32_t off, int32_t len) {
  if (b == 0) return kNullArray;
  LocalRefs scope;
  int32_t length = ArrayView<int8_t>(scope.Keep(b)).length();
  if (off < 0 || len < 0 || off > length || len > length - off) return kBadRange;
  return 0;
}

// The host name as 8-bit text; false when it is too long or has a character above 255 or NUL.
bool HostName(Ref host, std::string* name) {
  LocalRefs scope;
  std::u16string units = StringView(scope.Keep(host)).Utf16();
  if (units.size() >= kMaxHostName) return false;
  for (char16_t c : units) {
    if (c == 0 || c > 0xFF) return false;
    *name += static_cast<char>(c);
  }
  return true;
}

}  // namespace

extern "C" {

int32_t Java_com_mivo_net_NativeSocket_lookup__Ljava_lang_String_2(Ref host) {
  if (host == 0) return -1;
  uint32_t address = 0;
  if (mivo::native::FirstAsyncCall()) {
    std::string name;
    if (!HostName(host, &name)) return -1;
    EnsureWaiter();
    if (!platform::StartLookup(name.c_str(), mivo::native::CurrentAsyncToken())) {
      // No resolver thread: look up here, stalling the VM thread rather than failing.
      return platform::LookupIPv4(name.c_str(), &address) ? static_cast<int32_t>(address) : -1;
    }
    mivo::native::RequestAsyncWait(0);
    return kDiscarded;
  }
  switch (platform::TakeLookup(mivo::native::CurrentAsyncToken(), &address)) {
    case platform::kLookupPending:  // woken early: wait on
      mivo::native::RequestAsyncWait(0);
      return kDiscarded;
    case platform::kLookupFound:
      return static_cast<int32_t>(address);
    default:
      return -1;
  }
}

int32_t Java_com_mivo_net_NativeSocket_open__() {
  int32_t s = platform::SocketOpen();
  return s >= 0 ? Opened(s) : kIoError;
}

int32_t Java_com_mivo_net_NativeSocket_connect__III(int32_t socket, int32_t address, int32_t port) {
  if (socket < 0) return kIoError;
  int32_t r = mivo::native::FirstAsyncCall() ? platform::SocketConnect(socket, static_cast<uint32_t>(address), port)
                          : platform::SocketConnectResult(socket);
  if (r == platform::kSocketWouldBlock) r = WaitFor(socket, platform::kSocketConnect | platform::kSocketClose);
  if (r == kDiscarded || r == platform::kSocketOk) return r;
  return r == platform::kSocketRefused ? kRefused : kIoError;
}

int32_t Java_com_mivo_net_NativeSocket_listenPort__I(int32_t port) {
  if (port < 1 || port > 65535) return kIoError;
  ListeningPort* free_slot = nullptr;
  for (ListeningPort& p : g_ports) {
    if (p.port == port) return p.socket;
    if (p.port == 0 && free_slot == nullptr) free_slot = &p;
  }
  if (free_slot == nullptr) return kIoError;
  int32_t s = platform::SocketOpen();
  if (s < 0) return kIoError;
  if (platform::SocketListen(s, port) != platform::kSocketOk) {
    platform::SocketClose(s);
    return kIoError;
  }
  *free_slot = ListeningPort{port, s, -1, false};
  return Opened(s);
}

int32_t Java_com_mivo_net_NativeSocket_accept__I(int32_t socket) {
  if (socket < 0) return kIoError;
  int32_t s = platform::SocketAccept(socket);
  if (s == platform::kSocketWouldBlock) return WaitFor(socket, platform::kSocketRead | platform::kSocketClose);
  if (s < 0) return kIoError;
  if (ListeningPort* p = PortOf(socket)) {
    p->kept = s;
    p->launched = false;
  }
  return Opened(s);
}

int32_t Java_com_mivo_net_NativeSocket_keptConnection__I(int32_t listening) {
  ListeningPort* p = PortOf(listening);
  return p == nullptr ? -1 : p->kept;
}

int32_t Java_com_mivo_net_NativeSocket_markLaunched__IZ(int32_t listening, uint32_t launched) {
  ListeningPort* p = PortOf(listening);
  if (p == nullptr) return kIoError;
  p->launched = launched != 0;
  return 0;
}

int32_t Java_com_mivo_net_NativeSocket_wasLaunched__I(int32_t listening) {
  ListeningPort* p = PortOf(listening);
  return p != nullptr && p->launched ? 1 : 0;
}

int32_t Java_com_mivo_net_NativeSocket_receive__I_3BII(int32_t socket, Ref b, int32_t off, int32_t len) {
  if (int32_t bad = CheckRange(b, off, len)) return bad;
  if (socket < 0) return kIoError;
  if (len == 0) return 0;
  static uint8_t buffer[kMaxTransfer];
  int32_t n = platform::SocketReceive(socket, buffer, len < kMaxTransfer ? len : kMaxTransfer);
  if (n == platform::kSocketWouldBlock) return WaitFor(socket, platform::kSocketRead | platform::kSocketClose);
  if (n < 0) return kIoError;
  if (n == 0) return kEndOfStream;
  LocalRefs scope;
  ArrayView<int8_t>(scope.Keep(b)).CopyIn(off, n, reinterpret_cast<const int8_t*>(buffer));
  return n;
}

int32_t Java_com_mivo_net_NativeSocket_send__I_3BII(int32_t socket, Ref b, int32_t off, int32_t len) {
  if (int32_t bad = CheckRange(b, off, len)) return bad;
  if (socket < 0) return kIoError;
  if (len == 0) return 0;
  static uint8_t buffer[kMaxTransfer];
  int32_t n = len < kMaxTransfer ? len : kMaxTransfer;
  {
    LocalRefs scope;
    ArrayView<int8_t>(scope.Keep(b)).CopyOut(off, n, reinterpret_cast<int8_t*>(buffer));
  }
  int32_t r = platform::SocketSend(socket, buffer, n);
  if (r == platform::kSocketWouldBlock) return WaitFor(socket, platform::kSocketWrite | platform::kSocketClose);
  return r > 0 ? r : kIoError;
}

int32_t Java_com_mivo_net_NativeSocket_available__I(int32_t socket) {
  if (socket < 0) return kIoError;
  int32_t n = platform::SocketAvailable(socket);
  return n >= 0 ? n : kIoError;
}

int32_t Java_com_mivo_net_NativeSocket_shutdown__II(int32_t socket, int32_t how) {
  if (socket < 0 || how < 1 || how > 3) return kIoError;
  uint32_t wake = (how & 1 ? platform::kSocketRead : 0) | (how & 2 ? platform::kSocketWrite : 0);
  platform::WakeSocket(socket, wake);
  return platform::SocketShutdown(socket, how) == platform::kSocketOk ? 0 : kIoError;
}

int32_t Java_com_mivo_net_NativeSocket_close__I(int32_t socket) {
  if (socket < 0 || !IsOpen(socket)) return kIoError;
  return CloseSocket(socket) == platform::kSocketOk ? 0 : kIoError;
}

void Java_com_mivo_net_NativeSocket_watch__Ljava_lang_Object_2I(Ref connection, int32_t socket) {
  if (!mivo::native::WatchNativeHandle(connection, socket, &ReleaseLostConnection)) {
    mivo::host::DebugLog("sockets: a lost connection's socket cannot be released by the collector");
  }
}

int32_t Java_com_mivo_net_NativeSocket_takeCollectedReferences__() {
  int32_t n = g_collected_references;
  g_collected_references = 0;
  return n;
}

int32_t Java_com_mivo_net_NativeSocket_port__IZ(int32_t socket, uint32_t local) {
  uint32_t address;
  int32_t port;
  if (socket < 0) return kIoError;
  bool ok = local ? platform::SocketLocal(socket, &address, &port) : platform::SocketPeer(socket, &address, &port);
  return ok ? port : kIoError;
}

int32_t Java_com_mivo_net_NativeSocket_address__IZ(int32_t socket, uint32_t local) {
  uint32_t address = 0;
  int32_t port;
  if (socket < 0) return -1;
  if (!local) return platform::SocketPeer(socket, &address, &port) ? static_cast<int32_t>(address) : -1;
  if (!platform::SocketLocal(socket, &address, &port)) return -1;
  if (address == 0) {
    char name[kMaxHostName] = {};
    if (gethostname(name, sizeof name - 1) != 0 || !platform::LookupIPv4(name, &address)) return -1;
  }
  return static_cast<int32_t>(address);
}

int32_t Java_com_mivo_net_NativeSocket_getOption__II(int32_t socket, int32_t option) {
  if (option < 0 || option > 4) return kBadArgument;
  int32_t value = 0;
  if (socket < 0 || !platform::SocketGetOption(socket, option, &value)) return -1;
  return value;
}

int32_t Java_com_mivo_net_NativeSocket_setOption__III(int32_t socket, int32_t option, int32_t value) {
  if (option < 0 || option > 4) return kBadArgument;
  if (socket < 0 || !platform::SocketSetOption(socket, option, value)) return kIoError;
  return 0;
}

}  // extern "C"
