#include "platform/sockets.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace mivo::platform {
namespace {

constexpr uint32_t kLoopback = 0x7F000001;

std::atomic<int> g_hooks{0};
void CountHook() { ++g_hooks; }

// A listening socket on the loopback address; answers its port.
int Listen(int* port) {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(kLoopback);
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  listen(s, 4);
  socklen_t size = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &size);
  *port = ntohs(a.sin_port);
  return s;
}

// Waits (a few seconds at most) until n waits have completed; answers the tags taken.
std::vector<uintptr_t> TakeWaits(size_t n) {
  std::vector<uintptr_t> tags;
  for (int i = 0; i < 500 && tags.size() < n; ++i) {
    CompletedWait done[8];
    size_t got = TakeCompletedWaits(done, 8);
    for (size_t k = 0; k < got; ++k) tags.push_back(done[k].tag);
    if (tags.size() < n) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return tags;
}

// A connected pair: the layer's client socket and the accepted peer.
struct Pair {
  int client = -1;
  int peer = -1;
  int listener = -1;
  Pair() {
    int port = 0;
    listener = Listen(&port);
    client = SocketOpen();
    int32_t r = SocketConnect(client, kLoopback, port);
    if (r == kSocketWouldBlock) {
      EXPECT_TRUE(WaitForSocket(client, kSocketConnect, 1));
      EXPECT_EQ(TakeWaits(1), std::vector<uintptr_t>{1});
      r = SocketConnectResult(client);
    }
    EXPECT_EQ(r, kSocketOk);
    peer = accept(listener, nullptr, nullptr);
  }
  ~Pair() {
    SocketClose(client);
    close(peer);
    close(listener);
  }
};

TEST(SocketsTest, AReceiveWaitEndsWhenDataArrivesAndTheHookSaysSo) {
  SetSocketCompletionHook(&CountHook);
  Pair p;
  uint8_t b[16];
  EXPECT_EQ(SocketReceive(p.client, b, sizeof b), kSocketWouldBlock);
  int hooks = g_hooks;
  ASSERT_TRUE(WaitForSocket(p.client, kSocketRead | kSocketClose, 42));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  CompletedWait none[1];
  EXPECT_EQ(TakeCompletedWaits(none, 1), 0u);  // nothing to read yet
  ASSERT_EQ(write(p.peer, "hello", 5), 5);
  EXPECT_EQ(TakeWaits(1), std::vector<uintptr_t>{42});
  EXPECT_GT(g_hooks, hooks);
  EXPECT_EQ(SocketAvailable(p.client), 5);
  EXPECT_EQ(SocketReceive(p.client, b, sizeof b), 5);
  close(p.peer);
  p.peer = -1;
  ASSERT_TRUE(WaitForSocket(p.client, kSocketRead | kSocketClose, 43));
  EXPECT_EQ(TakeWaits(1), std::vector<uintptr_t>{43});
  EXPECT_EQ(SocketReceive(p.client, b, sizeof b), 0);  // the peer's end
}

TEST(SocketsTest, WakeSocketEndsOnlyTheWaitsOfItsSide) {
  SetSocketCompletionHook(&CountHook);
  Pair p;
  ASSERT_TRUE(WaitForSocket(p.client, kSocketRead, 7));  // nothing arrives: only a wake-up ends it
  WakeSocket(p.client, kSocketWrite);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  CompletedWait none[1];
  EXPECT_EQ(TakeCompletedWaits(none, 1), 0u);
  WakeSocket(p.client, kSocketRead);
  EXPECT_EQ(TakeWaits(1), std::vector<uintptr_t>{7});
}

// What a headless run's "until idle" waits for: a wait on a connection counts until the VM thread
// has taken its completion; a listening socket's wait (nobody may ever connect) never counts.
TEST(SocketsTest, WorkUnderWayCountsConnectionsButNotAListenersWait) {
  SetSocketCompletionHook(&CountHook);
  Pair p;
  int port = 0;
  int listener = Listen(&port);
  ASSERT_TRUE(WaitForSocket(listener, kSocketRead, 5));
  EXPECT_EQ(SocketWorkUnderWay(), 0);
  ASSERT_TRUE(WaitForSocket(p.client, kSocketRead | kSocketClose, 6));
  EXPECT_EQ(SocketWorkUnderWay(), 1);
  ASSERT_EQ(write(p.peer, "x", 1), 1);
  EXPECT_EQ(TakeWaits(1), std::vector<uintptr_t>{6});
  EXPECT_EQ(SocketWorkUnderWay(), 0);
  WakeSocket(listener, kSocketRead);
  EXPECT_EQ(TakeWaits(1), std::vector<uintptr_t>{5});
  close(listener);
}

TEST(SocketsTest, ARefusedPortAndTheOptionsAsSocketConnectionNumbersThem) {
  int port = 0;
  int listener = Listen(&port);
  close(listener);  // nobody listens there now
  int s = SocketOpen();
  int32_t r = SocketConnect(s, kLoopback, port);
  if (r == kSocketWouldBlock) {
    ASSERT_TRUE(WaitForSocket(s, kSocketConnect | kSocketClose, 9));
    EXPECT_EQ(TakeWaits(1), std::vector<uintptr_t>{9});
    r = SocketConnectResult(s);
  }
  EXPECT_EQ(r, kSocketRefused);
  SocketClose(s);

  Pair p;
  int32_t v = -5;
  EXPECT_TRUE(SocketSetOption(p.client, kOptionDelay, 0));
  EXPECT_TRUE(SocketGetOption(p.client, kOptionDelay, &v));
  EXPECT_EQ(v, 0);
  EXPECT_TRUE(SocketSetOption(p.client, kOptionLinger, 3));
  EXPECT_TRUE(SocketGetOption(p.client, kOptionLinger, &v));
  EXPECT_EQ(v, 3);
  EXPECT_FALSE(SocketSetOption(p.client, 5, 1));
  EXPECT_FALSE(SocketGetOption(p.client, 5, &v));
  uint32_t address = 0;
  EXPECT_TRUE(LookupIPv4("127.0.0.1", &address));
  EXPECT_EQ(address, kLoopback);
  EXPECT_TRUE(SocketPeer(p.client, &address, &port));
  EXPECT_EQ(address, kLoopback);
  EXPECT_EQ(SocketShutdown(p.client, 4), kSocketError);
  EXPECT_EQ(SocketShutdown(p.client, 2), kSocketOk);
  uint8_t b[1];
  EXPECT_EQ(read(p.peer, b, 1), 0);  // the peer sees the end of the client's side
}

}  // namespace
}  // namespace mivo::platform
