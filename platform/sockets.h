// TCP client sockets (and the listening sockets of the push registry) over POSIX, in place of the phone's socket service, and the readiness
// thread that ends waits on them.
//
// Every socket is non-blocking: an operation that cannot finish now answers kSocketWouldBlock,
// and the caller registers a one-shot wait (WaitForSocket) that the readiness thread completes
// when the socket becomes ready for one of the wait's events, or when WakeSocket ends it early
// (a close or shutdown from another thread). Completed waits are collected until the caller's
// own thread takes them (TakeCompletedWaits); the completion hook tells that thread to look.
// Nothing here knows what a wait's tag stands for.
//
// Addresses and ports are host byte order; addresses are IPv4.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mivo::platform {

// Results of the socket calls.
constexpr int32_t kSocketOk = 0;
constexpr int32_t kSocketError = -1;
constexpr int32_t kSocketRefused = -2;
constexpr int32_t kSocketWouldBlock = -100;

// Events of a wait (the bit values of the phone's socket notifications).
constexpr uint32_t kSocketRead = 1;
constexpr uint32_t kSocketWrite = 2;
constexpr uint32_t kSocketConnect = 16;
constexpr uint32_t kSocketClose = 32;

// Options, numbered as SocketConnection numbers them.
enum SocketOption : int32_t { kOptionDelay = 0, kOptionLinger = 1, kOptionKeepAlive = 2, kOptionRcvBuf = 3, kOptionSndBuf = 4 };

// The first IPv4 address of the host name (getaddrinfo); false when there is none.
bool LookupIPv4(const char* host, uint32_t* address);

// A new non-blocking TCP socket, or -1.
int32_t SocketOpen();
// Starts the connection: kSocketOk, kSocketWouldBlock (wait for kSocketConnect, then ask
// SocketConnectResult), kSocketRefused or kSocketError.
int32_t SocketConnect(int32_t socket, uint32_t address, int32_t port);
// The outcome of a connection that was in progress: kSocketOk, kSocketWouldBlock (still in
// progress), kSocketRefused or kSocketError.
int32_t SocketConnectResult(int32_t socket);
// A count of bytes (0: the peer closed), kSocketWouldBlock or kSocketError.
int32_t SocketReceive(int32_t socket, uint8_t* buffer, int32_t length);
// A count of bytes, kSocketWouldBlock or kSocketError. A peer that went away is an error, never
// a signal.
int32_t SocketSend(int32_t socket, const uint8_t* buffer, int32_t length);
// Bytes that a receive would answer now, or kSocketError.
int32_t SocketAvailable(int32_t socket);
// Shuts down the receive side (1), the send side (2) or both (3); a socket that is not
// connected counts as shut down.
int32_t SocketShutdown(int32_t socket, int32_t how);
int32_t SocketClose(int32_t socket);
// Binds a new socket to the port on every local address and listens: kSocketOk or kSocketError.
int32_t SocketListen(int32_t socket, int32_t port);
// An accepted connection's socket (non-blocking), kSocketWouldBlock (wait for kSocketRead) or
// kSocketError.
int32_t SocketAccept(int32_t socket);
// The peer's or the local address and port; false when the call fails.
bool SocketPeer(int32_t socket, uint32_t* address, int32_t* port);
bool SocketLocal(int32_t socket, uint32_t* address, int32_t* port);
// Option values as SocketConnection sees them (see sockets.cpp); false when the call fails.
bool SocketGetOption(int32_t socket, int32_t option, int32_t* value);
bool SocketSetOption(int32_t socket, int32_t option, int32_t value);

// --- waits

struct CompletedWait {
  uintptr_t tag;
};

// Called on the thread that completed a wait (the readiness thread, or WakeSocket's caller),
// without the layer's lock held. Set it before the first wait.
void SetSocketCompletionHook(void (*hook)());
// Registers a one-shot wait of tag for the events of the socket. False when the readiness
// thread cannot be started.
[[nodiscard]] bool WaitForSocket(int32_t socket, uint32_t events, uintptr_t tag);
// Completes every wait of the socket that shares an event with mask.
void WakeSocket(int32_t socket, uint32_t mask);
// Moves up to max completed waits to out; answers how many.
size_t TakeCompletedWaits(CompletedWait* out, size_t max);
// The waits, lookups and completions not yet taken that a peer or the resolver ends by itself:
// a download or a conversation in flight. A listening socket's wait for a connection is left
// out: nobody may ever come. A headless run counts on it to tell a settled VM from one whose
// threads wait for the network.
int32_t SocketWorkUnderWay();

// --- host lookups
//
// A lookup runs on one of the layer's resolver threads, so its caller never waits for the
// resolver. When it ends, its tag joins the completed waits (as a socket wait's does) and
// TakeLookup answers its outcome. MIVO_LOOKUP_DELAY_MS (tests) holds every lookup back that long.

enum LookupOutcome : int32_t { kLookupPending = 0, kLookupFound = 1, kLookupNone = 2 };

// Queues a lookup of host's first IPv4 address for tag (one lookup per tag: a new one replaces
// an outcome not taken). False when no resolver thread can be started.
[[nodiscard]] bool StartLookup(const char* host, uintptr_t tag);
// kLookupPending while tag's lookup runs; else its outcome, which is taken (kLookupFound sets
// address). A tag without a lookup answers kLookupNone.
LookupOutcome TakeLookup(uintptr_t tag, uint32_t* address);

// Forgets every wait, completed wait and lookup outcome; lookups still running end unseen. For
// the end of a VM life, after which the tags mean nothing.
void ForgetWaits();

}  // namespace mivo::platform
