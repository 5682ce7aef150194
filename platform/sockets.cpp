/*
 * Gives the VM non-blocking IPv4 TCP sockets, with waits and name lookups that finish on
 * background threads. A call that cannot proceed returns kSocketWouldBlock; the caller then
 * registers a tag with WaitForSocket, and one detached thread polls the waited sockets.
 * StartLookup queues names for a few resolver threads. Both kinds of work put their tag in one
 * completed list and run the hook, after which TakeCompletedWaits hands out the tags and the
 * caller repeats its socket call or asks TakeLookup. The lists are all in g_ready and guarded by
 * its one lock.
 */
#include "platform/sockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

namespace mivo::platform {

namespace {

// Every descriptor of the layer: non-blocking, and not inherited by programs the VM starts.
void MakeNonBlocking(int fd) {
  // The existing flags are read first so that only O_NONBLOCK is added. Pipe ends go through here
  // too: the drain loop in ReadinessMain would hang on a blocking pipe.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  fcntl(fd, F_SETFD, FD_CLOEXEC);
}

// EINPROGRESS is what a non-blocking connect gives while the handshake runs, so it counts as
// waiting and not as a failure.
int32_t ErrorResult(int error) {
  if (error == EAGAIN || error == EWOULDBLOCK || error == EINPROGRESS) return kSocketWouldBlock;
  if (error == ECONNREFUSED) return kSocketRefused;
  return kSocketError;
}

sockaddr_in Address(uint32_t address, int32_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(address);
  return a;
}

// The outputs are written only on success. When the system call fails, errno is left for the
// caller, and SocketConnectResult depends on that.
bool NameOf(int32_t socket, bool peer, uint32_t* address, int32_t* port) {
  sockaddr_in a{};
  socklen_t size = sizeof a;
  int r = peer ? getpeername(socket, reinterpret_cast<sockaddr*>(&a), &size)
               : getsockname(socket, reinterpret_cast<sockaddr*>(&a), &size);
  if (r != 0 || a.sin_family != AF_INET) return false;
  *address = ntohl(a.sin_addr.s_addr);
  *port = ntohs(a.sin_port);
  return true;
}

// --- the readiness thread

struct Wait {
  int32_t socket;
  uint32_t events;
  uintptr_t tag;
  // SocketWorkUnderWay leaves these out, since such a wait may stay open without end.
  bool listening;  // an accept's wait: for whoever may come
};

// A job fills the result of its tag only while that result is still its own (same serial): a
// result that ForgetWaits dropped or a newer lookup of the tag replaced is left alone.
struct LookupJob {
  std::string host;
  uintptr_t tag;
  uint64_t serial;
};

struct LookupResult {
  uintptr_t tag;
  uint64_t serial;
  LookupOutcome outcome;
  uint32_t address;
};

constexpr int kMaxResolvers = 4;                  // lookups that run at once
constexpr size_t kResolverStackBytes = 256 * 1024;  // the resolver's own stack needs

// One lock for the waits, the completions and the lookups.
struct Readiness {
  pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
  std::vector<Wait> waits;
  std::vector<CompletedWait> completed;
  // The read end sits in the poll set; a byte written to the other end makes a sleeping poll
  // return and take up the changed waits.
  int wake_pipe[2] = {-1, -1};
  bool started = false;
  void (*hook)() = nullptr;
  // Lookups: jobs not begun and outcomes by tag.
  pthread_cond_t more_jobs = PTHREAD_COND_INITIALIZER;
  std::deque<LookupJob> jobs;
  std::vector<LookupResult> results;
  // Grows with each lookup, so two lookups under one tag can be told apart.
  uint64_t next_serial = 1;
  int resolvers = 0;
  int idle_resolvers = 0;
};
// Never destroyed: the readiness thread and the resolvers are detached, and one may still end a
// wait or finish a look-up (getaddrinfo takes seconds) while exit() runs the static destructors.
Readiness& g_ready = *new Readiness;

// A close shows as readable, because the end of the stream can be read, and a finished connect
// shows as writable. A wait for read and connect together polls for both.
short PollEvents(uint32_t events) {
  short e = 0;
  if (events & (kSocketRead | kSocketClose)) e |= POLLIN;
  if (events & (kSocketWrite | kSocketConnect)) e |= POLLOUT;
  return e;
}

// Needs the lock. The erase moves later waits down by one, so a loop calling this must look at
// index i again and not advance.
void Complete(size_t i) {
  g_ready.completed.push_back(CompletedWait{g_ready.waits[i].tag});
  g_ready.waits.erase(g_ready.waits.begin() + static_cast<std::ptrdiff_t>(i));
}

// Call it without the lock: the mutex is not recursive, so a hook that calls TakeCompletedWaits
// would block on itself. It runs on whichever thread completed the work: the readiness thread, a
// resolver or a caller of WakeSocket.
void RunHook() {
  if (g_ready.hook != nullptr) g_ready.hook();
}

// Polls the sockets of every wait (a socket's events merged) and the wake pipe; a ready socket
// completes each of its waits whose events it meets, and an error or hang-up completes them all.
void* ReadinessMain(void*) {
  std::vector<pollfd> fds;
  for (;;) {
    fds.clear();
    pthread_mutex_lock(&g_ready.lock);
    // The pipe is always entry 0, which is why the loops over sockets start at 1.
    fds.push_back(pollfd{g_ready.wake_pipe[0], POLLIN, 0});
    for (const Wait& w : g_ready.waits) {
      bool merged = false;
      for (size_t i = 1; i < fds.size(); ++i) {
        if (fds[i].fd == w.socket) {
          fds[i].events |= PollEvents(w.events);
          merged = true;
        }
      }
      if (!merged) fds.push_back(pollfd{w.socket, PollEvents(w.events), 0});
    }
    // The lock is released before poll, which may sleep without limit; holding it would stop every
    // caller that wants to add or take a wait.
    pthread_mutex_unlock(&g_ready.lock);
    if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) continue;
    if (fds[0].revents & POLLIN) {
      char drain[64];
      // Empties the pipe so that many wake-ups cost one round. Bytes left behind would make the
      // next poll return at once.
      while (read(g_ready.wake_pipe[0], drain, sizeof drain) > 0) {
      }
    }
    bool any = false;
    pthread_mutex_lock(&g_ready.lock);
    for (size_t f = 1; f < fds.size(); ++f) {
      short r = fds[f].revents;
      if (r == 0) continue;
      bool all = (r & (POLLERR | POLLHUP | POLLNVAL)) != 0;
      // Waits may have come or gone during the poll, so they are matched again by descriptor and
      // not by position. If two waits share a socket, one for reading and one for writing, and
      // only POLLIN is reported, the reading one completes and the other stays.
      for (size_t i = 0; i < g_ready.waits.size();) {
        const Wait& w = g_ready.waits[i];
        if (w.socket == fds[f].fd && (all || (r & PollEvents(w.events)) != 0)) {
          Complete(i);
          any = true;
        } else {
          ++i;
        }
      }
    }
    pthread_mutex_unlock(&g_ready.lock);
    // One call covers all the waits completed in this round.
    if (any) RunHook();
  }
  return nullptr;
}

// Under the lock.
bool StartReadiness() {
  // The thread is created at the first wait and then kept; later calls return here.
  if (g_ready.started) return true;
  if (pipe(g_ready.wake_pipe) != 0) return false;
  for (int fd : g_ready.wake_pipe) MakeNonBlocking(fd);
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_attr_setstacksize(&attr, 64 * 1024);
  pthread_t thread;
  bool ok = pthread_create(&thread, &attr, &ReadinessMain, nullptr) == 0;
  pthread_attr_destroy(&attr);
  if (!ok) {
    close(g_ready.wake_pipe[0]);
    close(g_ready.wake_pipe[1]);
    // The pipe is undone as well, so a later wait can try the whole start again.
    g_ready.wake_pipe[0] = g_ready.wake_pipe[1] = -1;
    return false;
  }
  g_ready.started = true;
  return true;
}

// Under the lock.
LookupResult* ResultOf(uintptr_t tag) {
  // The pointer is into a vector, so it holds only until the lock is released or the results
  // change.
  for (LookupResult& r : g_ready.results) {
    if (r.tag == tag) return &r;
  }
  return nullptr;
}

uint32_t LookupDelayMs() {
  const char* text = getenv("MIVO_LOOKUP_DELAY_MS");
  long ms = text != nullptr ? strtol(text, nullptr, 10) : 0;
  // The delay is between 1 and 599999 ms; unset, unreadable or other values mean none.
  return ms > 0 && ms < 600000 ? static_cast<uint32_t>(ms) : 0;
}

// The lock is held at the top of each round and given up only while waiting for a job, during the
// lookup and for the hook. The thread does not end, so the count of resolvers never falls.
void* ResolverMain(void*) {
  uint32_t delay_ms = LookupDelayMs();
  pthread_mutex_lock(&g_ready.lock);
  for (;;) {
    // A loop and not a single test, as a condition wait may return without cause or another
    // resolver may have taken the job first.
    while (g_ready.jobs.empty()) {
      ++g_ready.idle_resolvers;
      pthread_cond_wait(&g_ready.more_jobs, &g_ready.lock);
      --g_ready.idle_resolvers;
    }
    // Copied out before the pop, since the name is needed after the lock is gone and ForgetWaits
    // may clear the queue meanwhile.
    LookupJob job = g_ready.jobs.front();
    g_ready.jobs.pop_front();
    pthread_mutex_unlock(&g_ready.lock);
    if (delay_ms != 0) usleep(delay_ms * 1000);
    uint32_t address = 0;
    bool found = LookupIPv4(job.host.c_str(), &address);
    pthread_mutex_lock(&g_ready.lock);
    // Looked up afresh because the results may have changed during the lookup. With a job of
    // serial 5 and a result now at serial 6, the answer is dropped and no tag is completed.
    LookupResult* r = ResultOf(job.tag);
    if (r != nullptr && r->serial == job.serial) {
      r->outcome = found ? kLookupFound : kLookupNone;
      r->address = address;
      g_ready.completed.push_back(CompletedWait{job.tag});
      pthread_mutex_unlock(&g_ready.lock);
      RunHook();
      pthread_mutex_lock(&g_ready.lock);
    }
  }
  return nullptr;
}

// Under the lock: a resolver for the queued job when none is idle (up to kMaxResolvers). False
// when none runs at all.
bool EnsureResolver() {
  // At the limit the job simply stays queued until a running resolver takes it.
  if (g_ready.idle_resolvers > 0 || g_ready.resolvers == kMaxResolvers) return true;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_attr_setstacksize(&attr, kResolverStackBytes);
  pthread_t thread;
  if (pthread_create(&thread, &attr, &ResolverMain, nullptr) == 0) ++g_ready.resolvers;
  pthread_attr_destroy(&attr);
  // A failed creation is no failure while an earlier resolver runs, as that one will get to the
  // job.
  return g_ready.resolvers > 0;
}

}  // namespace

// Blocks until the system resolver answers, which is why StartLookup leaves it to the resolver
// threads. The first IPv4 entry wins, and address is untouched when there is none.
bool LookupIPv4(const char* host, uint32_t* address) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  if (getaddrinfo(host, nullptr, &hints, &list) != 0 || list == nullptr) return false;
  bool found = false;
  for (addrinfo* a = list; a != nullptr && !found; a = a->ai_next) {
    if (a->ai_family == AF_INET && a->ai_addrlen >= sizeof(sockaddr_in)) {
      *address = ntohl(reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr.s_addr);
      found = true;
    }
  }
  freeaddrinfo(list);
  return found;
}

int32_t SocketOpen() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  if (s < 0) return -1;
  MakeNonBlocking(s);
  return s;
}

// On a non-blocking socket the usual answer is kSocketWouldBlock. The outcome then comes from
// waiting for kSocketConnect and asking SocketConnectResult.
int32_t SocketConnect(int32_t socket, uint32_t address, int32_t port) {
  sockaddr_in a = Address(address, port);
  if (connect(socket, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return kSocketOk;
  return ErrorResult(errno);
}

int32_t SocketConnectResult(int32_t socket) {
  int error = 0;
  socklen_t size = sizeof error;
  // Reading SO_ERROR also clears it, so a failed connect is reported by this query once.
  if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return kSocketError;
  if (error != 0) return ErrorResult(error);
  uint32_t address;
  int32_t port;
  // Still in progress when no peer is known yet (a wake-up before the outcome).
  if (!NameOf(socket, true, &address, &port)) return errno == ENOTCONN ? kSocketWouldBlock : kSocketError;
  return kSocketOk;
}

// A result of 0 for a non-zero length means that the peer has ended its stream.
int32_t SocketReceive(int32_t socket, uint8_t* buffer, int32_t length) {
  ssize_t n = recv(socket, buffer, static_cast<size_t>(length), 0);
  if (n >= 0) return static_cast<int32_t>(n);
  int32_t r = ErrorResult(errno);
  // kSocketRefused is kept for connecting, so here a refusal becomes a plain error.
  return r == kSocketRefused ? kSocketError : r;
}

int32_t SocketSend(int32_t socket, const uint8_t* buffer, int32_t length) {
  // MSG_NOSIGNAL turns a write to a closed connection into an error result; otherwise SIGPIPE
  // would by default end the process. Fewer bytes than asked may be sent, and the caller must send
  // the rest.
  ssize_t n = send(socket, buffer, static_cast<size_t>(length), MSG_NOSIGNAL);
  if (n >= 0) return static_cast<int32_t>(n);
  int32_t r = ErrorResult(errno);
  return r == kSocketRefused ? kSocketError : r;
}

int32_t SocketAvailable(int32_t socket) {
  int n = 0;
  if (ioctl(socket, FIONREAD, &n) != 0) return kSocketError;
  return n;
}

int32_t SocketShutdown(int32_t socket, int32_t how) {
  // how works as two bits, 1 for receiving and 2 for sending, so 3 shuts both. Any other value is
  // refused.
  int h = how == 1 ? SHUT_RD : how == 2 ? SHUT_WR : how == 3 ? SHUT_RDWR : -1;
  if (h < 0) return kSocketError;
  // A socket that is not connected has nothing left to shut, so that counts as done.
  if (shutdown(socket, h) == 0 || errno == ENOTCONN) return kSocketOk;
  return kSocketError;
}

int32_t SocketListen(int32_t socket, int32_t port) {
  int on = 1;
  // Allows the port to be bound again while old connections on it are still in TIME_WAIT.
  setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  // With port 0 the system picks a free port, which SocketLocal can then report.
  sockaddr_in a = Address(INADDR_ANY, port);
  if (bind(socket, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return kSocketError;
  return listen(socket, SOMAXCONN) == 0 ? kSocketOk : kSocketError;
}

int32_t SocketAccept(int32_t socket) {
  int s = accept(socket, nullptr, nullptr);
  if (s < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? kSocketWouldBlock : kSocketError;
  // On Linux an accepted socket does not inherit O_NONBLOCK from the listening one, so it is set
  // again.
  MakeNonBlocking(s);
  return s;
}

int32_t SocketClose(int32_t socket) { return close(socket) == 0 ? kSocketOk : kSocketError; }

bool SocketPeer(int32_t socket, uint32_t* address, int32_t* port) { return NameOf(socket, true, address, port); }

bool SocketLocal(int32_t socket, uint32_t* address, int32_t* port) {
  return NameOf(socket, false, address, port);
}

// DELAY is the inverse of TCP_NODELAY; LINGER is the time when lingering, else -1; the buffer
// sizes can be read but setting them changes nothing.
bool SocketGetOption(int32_t socket, int32_t option, int32_t* value) {
  int v = 0;
  socklen_t size = sizeof v;
  switch (option) {
    case kOptionDelay:
      if (getsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &v, &size) != 0) return false;
      *value = v != 0 ? 0 : 1;
      return true;
    case kOptionLinger: {
      linger l{};
      socklen_t lsize = sizeof l;
      if (getsockopt(socket, SOL_SOCKET, SO_LINGER, &l, &lsize) != 0) return false;
      *value = l.l_onoff != 0 ? l.l_linger : -1;
      return true;
    }
    case kOptionKeepAlive:
      if (getsockopt(socket, SOL_SOCKET, SO_KEEPALIVE, &v, &size) != 0) return false;
      *value = v != 0 ? 1 : 0;
      return true;
    case kOptionRcvBuf:
    case kOptionSndBuf:
      if (getsockopt(socket, SOL_SOCKET, option == kOptionRcvBuf ? SO_RCVBUF : SO_SNDBUF, &v, &size) != 0) {
        return false;
      }
      *value = v;
      return true;
    default:
      return false;
  }
}

bool SocketSetOption(int32_t socket, int32_t option, int32_t value) {
  int v;
  switch (option) {
    case kOptionDelay:
      v = value == 0 ? 1 : 0;
      return setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &v, sizeof v) == 0;
    case kOptionLinger: {
      linger l{};
      // Only a positive time turns lingering on; 0 and -1 both turn it off.
      l.l_onoff = value > 0 ? 1 : 0;
      l.l_linger = value;
      return setsockopt(socket, SOL_SOCKET, SO_LINGER, &l, sizeof l) == 0;
    }
    case kOptionKeepAlive:
      v = value != 0 ? 1 : 0;
      return setsockopt(socket, SOL_SOCKET, SO_KEEPALIVE, &v, sizeof v) == 0;
    case kOptionRcvBuf:
    case kOptionSndBuf:
      return true;
    default:
      return false;
  }
}

void SetSocketCompletionHook(void (*hook)()) { g_ready.hook = hook; }

// The wait is good for one completion: it leaves the list when its tag is completed, so the caller
// registers again to wait further.
bool WaitForSocket(int32_t socket, uint32_t events, uintptr_t tag) {
  // Asked before taking the lock: the readiness thread and every other waiter share it.
  int listening = 0;
  socklen_t size = sizeof listening;
  // If the question fails, the wait is treated as an ordinary one and counts as work under way.
  if (getsockopt(socket, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0) listening = 0;
  pthread_mutex_lock(&g_ready.lock);
  bool ok = StartReadiness();
  if (ok) g_ready.waits.push_back(Wait{socket, events, tag, listening != 0});
  pthread_mutex_unlock(&g_ready.lock);
  if (ok) {
    char one = 1;
    (void)!write(g_ready.wake_pipe[1], &one, 1);
  }
  return ok;
}

// Ends the waits on the socket that share an event with mask, as if they had become ready. The
// caller learns only the tag and must find out the state of the socket itself.
void WakeSocket(int32_t socket, uint32_t mask) {
  bool any = false;
  pthread_mutex_lock(&g_ready.lock);
  for (size_t i = 0; i < g_ready.waits.size();) {
    if (g_ready.waits[i].socket == socket && (g_ready.waits[i].events & mask) != 0) {
      Complete(i);
      any = true;
    } else {
      ++i;
    }
  }
  pthread_mutex_unlock(&g_ready.lock);
  if (any) RunHook();
}

// Counts completions not yet taken, waits other than accepts, and pending lookups. Two
// completions, a read wait, an accept wait and one pending lookup give 2 + 1 + 0 + 1 = 4.
int32_t SocketWorkUnderWay() {
  pthread_mutex_lock(&g_ready.lock);
  size_t n = g_ready.completed.size();
  for (const Wait& w : g_ready.waits) n += w.listening ? 0 : 1;
  for (const LookupResult& r : g_ready.results) n += r.outcome == kLookupPending ? 1 : 0;
  pthread_mutex_unlock(&g_ready.lock);
  return static_cast<int32_t>(n);
}

// Hands out the oldest first. Whatever exceeds max stays for the next call, and no new hook call
// announces it.
size_t TakeCompletedWaits(CompletedWait* out, size_t max) {
  pthread_mutex_lock(&g_ready.lock);
  size_t n = g_ready.completed.size() < max ? g_ready.completed.size() : max;
  for (size_t i = 0; i < n; ++i) out[i] = g_ready.completed[i];
  g_ready.completed.erase(g_ready.completed.begin(), g_ready.completed.begin() + static_cast<std::ptrdiff_t>(n));
  pthread_mutex_unlock(&g_ready.lock);
  return n;
}

}  // namespace mivo::platform

namespace mivo::platform {

// Each tag has one result at most: a second lookup replaces the first, whose answer then fails the
// serial check. A completion of the first that was already listed stays there, so its tag can turn
// up while TakeLookup still says kLookupPending.
bool StartLookup(const char* host, uintptr_t tag) {
  pthread_mutex_lock(&g_ready.lock);
  bool ok = EnsureResolver();
  if (ok) {
    uint64_t serial = g_ready.next_serial++;
    LookupResult* r = ResultOf(tag);
    if (r == nullptr) {
      g_ready.results.push_back(LookupResult{tag, serial, kLookupPending, 0});
    } else {
      *r = LookupResult{tag, serial, kLookupPending, 0};
    }
    // The host is copied into the job, so the caller's buffer need not outlive this call.
    g_ready.jobs.push_back(LookupJob{host, tag, serial});
    pthread_cond_signal(&g_ready.more_jobs);
  }
  pthread_mutex_unlock(&g_ready.lock);
  return ok;
}

// A finished outcome is handed over once and removed; asking again gives kLookupNone, the same as
// for an unknown tag. A pending one stays in place and leaves address untouched.
LookupOutcome TakeLookup(uintptr_t tag, uint32_t* address) {
  pthread_mutex_lock(&g_ready.lock);
  LookupOutcome outcome = kLookupNone;
  for (size_t i = 0; i < g_ready.results.size(); ++i) {
    LookupResult& r = g_ready.results[i];
    if (r.tag != tag) continue;
    outcome = r.outcome;
    if (outcome != kLookupPending) {
      *address = r.address;
      g_ready.results.erase(g_ready.results.begin() + static_cast<std::ptrdiff_t>(i));
    }
    break;
  }
  pthread_mutex_unlock(&g_ready.lock);
  return outcome;
}

// Drops all waits, completions and lookups without running the hook, and closes no sockets. The
// threads live on: a lookup already running finds its result gone when it ends and reports
// nothing.
void ForgetWaits() {
  pthread_mutex_lock(&g_ready.lock);
  g_ready.waits.clear();
  g_ready.completed.clear();
  g_ready.jobs.clear();
  g_ready.results.clear();
  bool started = g_ready.started;
  pthread_mutex_unlock(&g_ready.lock);
  if (started) {
    char one = 1;  // the readiness thread polls a set without the forgotten sockets
    (void)!write(g_ready.wake_pipe[1], &one, 1);
  }
}

}  // namespace mivo::platform
