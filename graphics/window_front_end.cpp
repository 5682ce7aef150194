#include "graphics/window_front_end.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

#include "graphics/display_rotation.h"
#include "graphics/form_window.h"
#include "graphics/headless.h"
#include "host/console.h"
#include "host/event_sink.h"
#include "host/install_hand_over.h"
#include "host/main_window.h"
#include "host/manager_screen.h"
#include "host/vm_loop.h"
#include "platform/audio.h"
#include "platform/companion_protocol.h"
#include "platform/local_socket.h"
#include "platform/pcm_mixer.h"
#include "platform/screen.h"
#include "platform/scripted_input.h"

namespace mivo::graphics {
namespace {

namespace wire = platform::companion;
using Clock = std::chrono::steady_clock;

constexpr int32_t kHelloMillis = 30000;      // a companion says hello this soon after connecting (slow to start on a loaded machine)
constexpr int32_t kWriteMillis = 30000;      // a companion that reads nothing this long is dropped (a loaded machine can stall a live one for seconds)
constexpr int32_t kCloseGraceMillis = 5000;  // after CLOSE, the host's own exit request follows
constexpr size_t kReadBytes = 65536;

// The part of the screen that changed since the link last sent it.
struct Dirty {
  bool any = false;
  bool resized = false;
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct Link {
  std::string path;
  int listen_fd = -1;
  int wake[2] = {-1, -1};  // the screen observer and the end write here; the link's poll reads
  std::thread thread;
  std::atomic<bool> stopping{false};
  std::mutex mu;  // guards dirty; taken inside the screen's lock (never the other way round)
  Dirty dirty;
};
Link* g_link = nullptr;

// The link's news as it works (a companion came, a file was dropped, the window was closed) is the
// developer's log; a link that broke, so that the VM runs on without a window the user can see,
// is the user's to read on the terminal.
void News(const std::string& line) {
  if (host::LogSwitchOn()) host::DebugLog("mivo: window: " + line);
}
void Broken(const std::string& line) { host::TellUser("window: " + line); }

// The sound the media layer's sinks play, on its way to a connected companion: the sinks that
// play at the same time mixed into one stream (the companion plays one). The sinks' clock
// threads add to it; the link's thread takes the mix as the clock passes and sends it. While no
// companion is connected, sound is dropped.
struct PcmQueue {
  std::mutex mu;
  Link* link = nullptr;  // set while the front end runs; guarded by mu
  bool connected = false;
  platform::PcmMixer mixer;
};
PcmQueue g_pcm;
// How often the link's thread takes the mix while sound is pending.
constexpr int kSoundPollMillis = 10;

int64_t NowMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

void Wake(Link* link) {
  char b = 1;
  // The pipe is non-blocking: when it is full, the link has a wake pending anyway.
  ssize_t ignored = write(link->wake[1], &b, 1);
  (void)ignored;
}

void DrainWake(Link* link) {
  char buf[64];
  while (read(link->wake[0], buf, sizeof(buf)) > 0) {
  }
}

void OnScreenChange(int32_t x, int32_t y, int32_t w, int32_t h, bool resized) {
  Link* link = g_link;
  if (link == nullptr) return;
  {
    std::lock_guard<std::mutex> lock(link->mu);
    Dirty& d = link->dirty;
    if (!d.any) {
      d.x0 = x, d.y0 = y, d.x1 = x + w, d.y1 = y + h;
    } else {
      d.x0 = std::min(d.x0, x), d.y0 = std::min(d.y0, y);
      d.x1 = std::max(d.x1, x + w), d.y1 = std::max(d.y1, y + h);
    }
    d.any = true;
    d.resized = d.resized || resized;
  }
  Wake(link);
}

// The sinks' tap: whole sample frames as they play (see platform/audio.h).
void OnPcm(const void* sink, const platform::PcmFormat& format, const uint8_t* data, size_t length) {
  std::lock_guard<std::mutex> lock(g_pcm.mu);
  if (!g_pcm.connected || g_pcm.link == nullptr) return;
  bool was_pending = g_pcm.mixer.Pending();
  g_pcm.mixer.Add(sink, format, data, length, NowMicros());
  // The link's thread takes the mix on its own time while sound is pending.
  if (!was_pending) Wake(g_pcm.link);
}

// Sound flows to the companion only while one is connected.
void SetSoundConnected(bool on) {
  std::lock_guard<std::mutex> lock(g_pcm.mu);
  g_pcm.connected = on;
  g_pcm.mixer.Clear();
}

// The mix up to the (delayed) clock, in messages of at most wire::kMaxPcmBytes.
std::vector<std::vector<uint8_t>> TakeSound() {
  std::vector<uint8_t> mixed;
  {
    std::lock_guard<std::mutex> lock(g_pcm.mu);
    mixed = g_pcm.mixer.Take(NowMicros());
  }
  std::vector<std::vector<uint8_t>> out;
  const size_t frame = size_t(platform::PcmMixer::OutputFormat().FrameBytes());
  const size_t most = wire::kMaxPcmBytes / frame * frame;
  for (size_t at = 0; at < mixed.size(); at += most) {
    out.emplace_back(mixed.begin() + at, mixed.begin() + std::min(mixed.size(), at + most));
  }
  return out;
}

bool SoundPending() {
  std::lock_guard<std::mutex> lock(g_pcm.mu);
  return g_pcm.mixer.Pending();
}

Dirty TakeDirty(Link* link) {
  std::lock_guard<std::mutex> lock(link->mu);
  Dirty d = link->dirty;
  link->dirty = Dirty{};
  return d;
}

// The manager's answer to a file dropped on the window (on the hand-over thread).
// One connected companion.
class Session {
 public:
  Session(Link* link, int fd) : link_(link), fd_(fd), input_(FormWindow()) { input_.SetTranslateKeys(true); }
  ~Session() {
    SetSoundConnected(false);
    if (scripted_) FollowCompanionScript(false);
    // Whatever the companion held down comes up, so no key stays pressed on the phone.
    for (uint32_t vk : held_keys_) input_.KeyUp(vk);
    if (pen_down_) input_.PenUp(pen_x_, pen_y_);
    close(fd_);
  }

  void Run() {
    if (!Greet()) return;
    while (!link_->stopping) {
      int timeout = -1;
      if (close_deadline_ != Clock::time_point{}) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(close_deadline_ - Clock::now()).count();
        timeout = int(std::max<int64_t>(left, 0));
      }
      if (SoundPending()) timeout = timeout < 0 ? kSoundPollMillis : std::min(timeout, kSoundPollMillis);
      pollfd fds[2] = {{fd_, POLLIN, 0}, {link_->wake[0], POLLIN, 0}};
      if (poll(fds, 2, timeout) < 0 && errno != EINTR) return;
      if (fds[1].revents != 0) DrainWake(link_);
      if (link_->stopping) return;
      if (!SendChanges()) return;
      if (fds[0].revents != 0 && !Receive()) return;
      if (close_deadline_ != Clock::time_point{} && Clock::now() >= close_deadline_) {
        // Nobody ended the VM on the manager's request: the host's own exit request (not when
        // that life ended and the next command's life runs).
        close_deadline_ = Clock::time_point{};
        if (OPL_event_lifeCount() == close_life_) OPL_event_requestExit();
      }
    }
  }

 private:
  bool Send(const std::vector<uint8_t>& bytes) {
    if (platform::WriteAll(fd_, bytes.data(), bytes.size(), kWriteMillis)) return true;
    Broken("the companion does not read; dropping it (running headless)");
    return false;
  }

  bool SendFrame(const std::vector<uint16_t>& pixels, int32_t width, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    std::vector<uint8_t> tail;
    tail.reserve(size_t(x1 - x0) * (y1 - y0) * 2);
    for (int32_t y = y0; y < y1; ++y) {
      for (int32_t x = x0; x < x1; ++x) {
        uint16_t p = pixels[size_t(y) * width + x];
        tail.push_back(uint8_t(p));
        tail.push_back(uint8_t(p >> 8));
      }
    }
    return Send(wire::Encode(wire::Type::kFrame,
                             {uint32_t(x0), uint32_t(y0), uint32_t(x1 - x0), uint32_t(y1 - y0)}, std::move(tail)));
  }

  // Sends what changed since the last call: the sound played meanwhile; a SIZE and the whole
  // screen when its size changed, else the changed rectangle.
  bool SendChanges() {
    if (!SendTitle()) return false;
    const platform::PcmFormat f = platform::PcmMixer::OutputFormat();
    for (std::vector<uint8_t>& samples : TakeSound()) {
      if (!Send(wire::Encode(wire::Type::kPcm, {uint32_t(f.rate), uint32_t(f.channels), uint32_t(f.bits)},
                             std::move(samples)))) {
        return false;
      }
    }
    Dirty d = TakeDirty(link_);
    if (!d.any) return true;
    int32_t w, h;
    std::vector<uint16_t> pixels = platform::ScreenSnapshot(&w, &h);
    if (d.resized || w != sent_width_ || h != sent_height_) {
      if (!Send(wire::Encode(wire::Type::kSize, {uint32_t(w), uint32_t(h)}))) return false;
      sent_width_ = w;
      sent_height_ = h;
      return SendFrame(pixels, w, 0, 0, w, h);
    }
    int32_t x0 = std::max(d.x0, 0), y0 = std::max(d.y0, 0);
    int32_t x1 = std::min(d.x1, w), y1 = std::min(d.y1, h);
    if (x1 <= x0 || y1 <= y0) return true;
    return SendFrame(pixels, w, x0, y0, x1, y1);
  }

  // The running suite's name for the window's title, when it changed since it was last sent (cut
  // to the message's limit on a character's boundary).
  bool SendTitle() {
    std::string name = host::RunningSuiteName();
    if (name == sent_title_) return true;
    sent_title_ = name;
    size_t end = std::min(name.size(), size_t(wire::kMaxTitleBytes));
    while (end < name.size() && end > 0 && (uint8_t(name[end]) & 0xC0) == 0x80) --end;
    return Send(wire::Encode(wire::Type::kTitle, {}, std::vector<uint8_t>(name.begin(), name.begin() + ptrdiff_t(end))));
  }

  // Waits for the companion's hello, answers with the screen.
  bool Greet() {
    auto deadline = Clock::now() + std::chrono::milliseconds(kHelloMillis);
    while (!greeted_) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) {
        Broken("the companion said no hello; dropping it");
        return false;
      }
      pollfd fds[2] = {{fd_, POLLIN, 0}, {link_->wake[0], POLLIN, 0}};
      if (poll(fds, 2, int(left)) < 0 && errno != EINTR) return false;
      if (link_->stopping) return false;
      if (fds[0].revents != 0 && !Receive()) return false;
    }
    return true;
  }

  bool Receive() {
    uint8_t buf[kReadBytes];
    ssize_t n = read(fd_, buf, sizeof(buf));
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    if (n <= 0) {
      Broken("the companion left; running headless");
      return false;
    }
    reader_.Append(buf, size_t(n));
    for (;;) {
      wire::Message m;
      std::string error;
      wire::Reader::Result r = reader_.Next(&m, &error);
      if (r == wire::Reader::Result::kNeedMore) return true;
      if (r == wire::Reader::Result::kMalformed || !Handle(m, &error)) {
        Broken("refused the companion's message (" + error + "); dropping it, running headless");
        return false;
      }
    }
  }

  bool Handle(const wire::Message& m, std::string* error) {
    const std::vector<uint32_t>& w = m.words;
    if (!greeted_) {
      if (m.type != wire::Type::kHelloBack) {
        *error = wire::TypeName(uint16_t(m.type)) + " before HELLO_BACK";
        return false;
      }
      if (w[0] != wire::kMagic || w[1] != wire::kVersion) {
        *error = "protocol version " + std::to_string(w[1]) + ", this VM speaks " + std::to_string(wire::kVersion);
        return false;
      }
      if ((w[2] & ~wire::kHelloFlags) != 0) {
        *error = "HELLO_BACK with unknown flags " + std::to_string(w[2]);
        return false;
      }
      greeted_ = true;
      // Before the first frame goes: the companion's script starts once it has the screen.
      scripted_ = (w[2] & wire::kHelloScripted) != 0;
      if (scripted_) FollowCompanionScript(true);
      int32_t width, height;
      std::vector<uint16_t> pixels;
      TakeDirty(link_);  // the whole screen goes now; later changes mark it again
      pixels = platform::ScreenSnapshot(&width, &height);
      sent_width_ = width;
      sent_height_ = height;
      if (!Send(wire::Encode(wire::Type::kHello, {wire::kMagic, wire::kVersion, uint32_t(width), uint32_t(height)}))) {
        return false;
      }
      News("companion connected");
      SetSoundConnected(true);
      return SendFrame(pixels, width, 0, 0, width, height) && SendTitle();
    }
    switch (m.type) {
      case wire::Type::kKey:
        if (w[0] > 0xFF || w[1] > 1) break;
        if (w[1] == 1) {
          input_.KeyDown(w[0]);
          held_keys_.insert(w[0]);
        } else {
          input_.KeyUp(w[0]);
          held_keys_.erase(w[0]);
        }
        return true;
      case wire::Type::kChar:
        if (w[0] > 0xFFFF) break;
        input_.Char(char16_t(w[0]));
        return true;
      case wire::Type::kPen:
        if (w[0] > wire::kPenUp || w[1] > 0xFFFF || w[2] > 0xFFFF) break;
        pen_x_ = w[1], pen_y_ = w[2];
        if (w[0] == wire::kPenDown) input_.PenDown(pen_x_, pen_y_), pen_down_ = true;
        if (w[0] == wire::kPenMove) input_.PenMove(pen_x_, pen_y_);
        if (w[0] == wire::kPenUp) input_.PenUp(pen_x_, pen_y_), pen_down_ = false;
        return true;
      case wire::Type::kIdleRequest: {
        if (w[1] > wire::kUntilSplashEnded) break;
        std::string why;
        bool settled = w[1] == wire::kUntilSplashEnded ? WaitUntilSplashEnded(&why) : WaitUntilIdle(&why);
        if (!settled) News(why);
        return SendChanges() && Send(wire::Encode(wire::Type::kIdle, {w[0], settled ? 1u : 0u}));
      }
      case wire::Type::kRotate:
        // The VM hears of it as from the phone's own display; the new size comes back as SIZE.
        if (w[0] != 0 && w[0] != 90 && w[0] != 180 && w[0] != 270) break;
        RotateDisplay(int32_t(w[0]), true);
        return true;
      case wire::Type::kWaited:
        if (!scripted_) {
          *error = "WAITED from a companion that plays no script";
          return false;
        }
        if (w[0] > wire::kMaxWaitMillis) break;
        CompanionWaited(int32_t(w[0]));
        return true;
      case wire::Type::kForeground:
        // As the phone's shell sends the host's background and foreground system events: the
        // manager pauses the MIDlets, then starts them again.
        if (w[0] > 1) break;
        platform::PostMessage(host::MainWindow(), host::kWmHostSystemEvent, w[0] == 1 ? 2 : 1, 0);
        return true;
      case wire::Type::kInstall: {
        // A .jad or .jar dropped on the window: taken as a second start's -ginstall is (the host
        // file staged into the device root), installed through the manager's screens, which say
        // what came of it.
        // The manager's answer is awaited on the hand-over thread: this one goes on sending frames.
        std::string path(m.tail.begin(), m.tail.end());
        News(path + " was dropped on the window; installing it");
        host::HandOverInstallAddress(path);
        return true;
      }
      case wire::Type::kClose:
        if (close_deadline_ == Clock::time_point{}) {
          News("the window was closed; ending the session");
          close_life_ = OPL_event_lifeCount();
          PostSessionEndRequest();
          close_deadline_ = Clock::now() + std::chrono::milliseconds(kCloseGraceMillis);
        }
        return true;
      default: break;
    }
    *error = wire::TypeName(uint16_t(m.type)) + " with a value out of range";
    return false;
  }

  Link* link_;
  int fd_;
  platform::ScriptedInput input_;
  wire::Reader reader_{wire::Direction::kToVm};
  bool greeted_ = false;
  bool scripted_ = false;  // the companion plays a script: the animations follow its waits
  int32_t sent_width_ = 0, sent_height_ = 0;
  std::string sent_title_;  // a new companion's window starts as "mivo"
  std::set<uint32_t> held_keys_;
  bool pen_down_ = false;
  uint32_t pen_x_ = 0, pen_y_ = 0;
  Clock::time_point close_deadline_{};
  uint32_t close_life_ = 0;
};

void LinkMain(Link* link) {
  while (!link->stopping) {
    pollfd fds[2] = {{link->listen_fd, POLLIN, 0}, {link->wake[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0 && errno != EINTR) {
      Broken("cannot wait for a companion");
      return;
    }
    if (fds[1].revents != 0) DrainWake(link);
    if (link->stopping) return;
    if (fds[0].revents == 0) continue;
    int fd = accept4(link->listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    if (!platform::PeerIsThisUser(fd)) {
      // A companion types keys, drops files to install and hears the sound: only the VM's own
      // user may be one, whatever the socket's folder lets others reach.
      News("a process of another user connected to the window link; refused");
      close(fd);
      continue;
    }
    Session(link, fd).Run();
  }
}

}  // namespace

bool StartWindowFrontEnd(const std::string& socket_path) {
  if (g_link != nullptr) return true;
  auto* link = new Link;
  link->path = socket_path;
  std::string error;
  link->listen_fd = platform::ListenLocal(socket_path, &error);
  if (link->listen_fd < 0 || pipe2(link->wake, O_NONBLOCK | O_CLOEXEC) != 0) {
    Broken(error.empty() ? "cannot make the wake pipe" : error);
    if (link->listen_fd >= 0) close(link->listen_fd);
    delete link;
    return false;
  }
  g_link = link;
  {
    std::lock_guard<std::mutex> lock(g_pcm.mu);
    g_pcm.link = link;
  }
  platform::SetPcmTap(&OnPcm);
  platform::SetScreenObserver(&OnScreenChange);
  link->thread = std::thread(&LinkMain, link);
  return true;
}

void EndWindowFrontEnd() {
  Link* link = g_link;
  if (link == nullptr) return;
  // After this returns no observer call is running or can start.
  platform::SetScreenObserver(nullptr);
  platform::SetPcmTap(nullptr);
  {
    // A tap call that started before is done once the lock is ours; later ones find no link.
    std::lock_guard<std::mutex> lock(g_pcm.mu);
    g_pcm.link = nullptr;
  }
  link->stopping = true;
  Wake(link);
  if (link->thread.joinable()) link->thread.join();
  g_link = nullptr;
  close(link->listen_fd);
  close(link->wake[0]);
  close(link->wake[1]);
  unlink(link->path.c_str());
  delete link;
}

}  // namespace mivo::graphics
