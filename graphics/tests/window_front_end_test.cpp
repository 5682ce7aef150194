// The window companion's link on the VM side, with the test as the companion: the greeting, the
// screen's changes as frames, a size change (rotation) as SIZE and a whole frame, the user
// turning the phone, the refusal of another protocol version and of an odd angle, and the end of
// the link, the refusal of another user's companion; a scripted companion's waits as the animations' clock.
#include "graphics/window_front_end.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "graphics/form_window.h"
#include "host/clock.h"
#include "host/main_window.h"
#include "platform/companion_protocol.h"
#include "platform/local_socket.h"
#include "platform/screen.h"

namespace mivo::graphics {
namespace {

namespace wire = platform::companion;

class Companion {
 public:
  explicit Companion(const std::string& path) {
    std::string error;
    for (int i = 0; i < 100 && fd_ < 0; ++i) {
      fd_ = platform::ConnectLocal(path, &error);
      if (fd_ < 0) usleep(10000);
    }
  }
  ~Companion() {
    if (fd_ >= 0) close(fd_);
  }
  bool connected() const { return fd_ >= 0; }

  void Send(const std::vector<uint8_t>& bytes) { ASSERT_TRUE(platform::WriteAll(fd_, bytes.data(), bytes.size(), 5000)); }

  // The next message; false when the VM closed the link or nothing came within 10 s.
  bool Next(wire::Message* m) {
    for (;;) {
      std::string error;
      wire::Reader::Result r = reader_.Next(m, &error);
      if (r == wire::Reader::Result::kMessage) return true;
      EXPECT_NE(r, wire::Reader::Result::kMalformed) << error;
      if (r == wire::Reader::Result::kMalformed) return false;
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 10000) <= 0) return false;
      uint8_t buf[65536];
      ssize_t n = read(fd_, buf, sizeof(buf));
      if (n <= 0) return false;
      reader_.Append(buf, size_t(n));
    }
  }

 private:
  int fd_ = -1;
  wire::Reader reader_{wire::Direction::kToCompanion};
};

std::string SocketPath() {
  char dir[] = "/tmp/mivo-link-test-XXXXXX";
  EXPECT_NE(mkdtemp(dir), nullptr);
  return std::string(dir) + "/socket";
}

TEST(WindowFrontEnd, SendsTheScreenAndItsChanges) {
  ASSERT_TRUE(platform::ConfigureScreen(8, 6));
  platform::FillScreen(0, 0, 8, 6, 0x1234);
  std::string path = SocketPath();
  ASSERT_TRUE(StartWindowFrontEnd(path));
  {
    Companion c(path);
    ASSERT_TRUE(c.connected());
    c.Send(wire::Encode(wire::Type::kHelloBack, {wire::kMagic, wire::kVersion, 0}));
    wire::Message m;
    ASSERT_TRUE(c.Next(&m));
    EXPECT_EQ(m.type, wire::Type::kHello);
    EXPECT_EQ(m.words, (std::vector<uint32_t>{wire::kMagic, wire::kVersion, 8, 6}));
    ASSERT_TRUE(c.Next(&m));
    EXPECT_EQ(m.type, wire::Type::kFrame);
    EXPECT_EQ(m.words, (std::vector<uint32_t>{0, 0, 8, 6}));
    ASSERT_EQ(m.tail.size(), 8u * 6 * 2);
    EXPECT_EQ(m.tail[0] | m.tail[1] << 8, 0x1234);

    // A change inside the screen, partly outside: the clipped rectangle.
    uint16_t block[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    platform::BlitToScreen(block, 4, 2, 2, 7, 5);
    ASSERT_TRUE(c.Next(&m));
    EXPECT_EQ(m.type, wire::Type::kFrame);
    EXPECT_EQ(m.words, (std::vector<uint32_t>{7, 5, 1, 1}));
    EXPECT_EQ(m.tail, (std::vector<uint8_t>{0x00, 0xF8}));

    // The screen turns: its new size, then all of it.
    ASSERT_TRUE(platform::ConfigureScreen(6, 8));
    ASSERT_TRUE(c.Next(&m));
    EXPECT_EQ(m.type, wire::Type::kSize);
    EXPECT_EQ(m.words, (std::vector<uint32_t>{6, 8}));
    ASSERT_TRUE(c.Next(&m));
    EXPECT_EQ(m.words, (std::vector<uint32_t>{0, 0, 6, 8}));
    EXPECT_EQ(m.tail, std::vector<uint8_t>(6 * 8 * 2, 0));

    // The user turns the phone: the display turns with it, and its new size comes back.
    c.Send(wire::Encode(wire::Type::kRotate, {90}));
    ASSERT_TRUE(c.Next(&m));
    EXPECT_EQ(m.type, wire::Type::kSize);
    EXPECT_EQ(m.words, (std::vector<uint32_t>{8, 6}));
    EXPECT_EQ(OPL_os_getDisplayOrientation(), 90);
    ASSERT_TRUE(c.Next(&m));
    EXPECT_EQ(m.words, (std::vector<uint32_t>{0, 0, 8, 6}));
  }
  {
    // An angle that is not an orientation drops the companion; the display stays as it was.
    Companion c(path);
    ASSERT_TRUE(c.connected());
    c.Send(wire::Encode(wire::Type::kHelloBack, {wire::kMagic, wire::kVersion, 0}));
    wire::Message m;
    ASSERT_TRUE(c.Next(&m));
    ASSERT_TRUE(c.Next(&m));
    c.Send(wire::Encode(wire::Type::kRotate, {45}));
    EXPECT_FALSE(c.Next(&m));
    EXPECT_EQ(OPL_os_getDisplayOrientation(), 90);
    OPL_os_setDisplayOrientation(0);
  }
  {
    // The companion above left; the next one speaks another version and is refused.
    Companion c(path);
    ASSERT_TRUE(c.connected());
    c.Send(wire::Encode(wire::Type::kHelloBack, {wire::kMagic, wire::kVersion + 1, 0}));
    wire::Message m;
    EXPECT_FALSE(c.Next(&m));
  }
  Companion last(path);
  ASSERT_TRUE(last.connected());
  last.Send(wire::Encode(wire::Type::kHelloBack, {wire::kMagic, wire::kVersion, 0}));
  wire::Message m;
  ASSERT_TRUE(last.Next(&m));
  ASSERT_TRUE(last.Next(&m));
  EndWindowFrontEnd();
  EXPECT_FALSE(last.Next(&m));  // the link's end closes the connection
  EXPECT_NE(access(path.c_str(), F_OK), 0);
  rmdir(path.substr(0, path.rfind('/')).c_str());
}

// The widget clock is near the wall clock (the host's milliseconds), far from any script time.
bool OnTheWallClock() { return std::abs(WidgetNow() - OPL_time_getMillis()) < 60000; }

// A companion that plays a script sets the pace of the animations: the widget clock starts at 0
// and moves only by its WAITED messages, as in a scripted headless run; once it has left, the wall
// clock runs them again. A companion without a script changes nothing, and what does not belong
// to the version (a WAITED from it, an overlong wait, unknown flags) is refused.
TEST(WindowFrontEnd, ScriptedCompanionsWaitsMoveTheWidgetClock) {
  ASSERT_TRUE(platform::ConfigureScreen(8, 6));
  std::string path = SocketPath();
  ASSERT_TRUE(StartWindowFrontEnd(path));
  wire::Message m;
  ASSERT_TRUE(OnTheWallClock());
  {
    Companion c(path);
    ASSERT_TRUE(c.connected());
    c.Send(wire::Encode(wire::Type::kHelloBack, {wire::kMagic, wire::kVersion, wire::kHelloScripted}));
    ASSERT_TRUE(c.Next(&m));
    ASSERT_TRUE(c.Next(&m));
    EXPECT_EQ(WidgetNow(), 0);
    for (uint32_t ms : {250u, 0u, 40u, wire::kMaxWaitMillis}) c.Send(wire::Encode(wire::Type::kWaited, {ms}));
    int64_t expected = 290 + int64_t(wire::kMaxWaitMillis);
    for (int i = 0; i < 500 && WidgetNow() != expected; ++i) usleep(10000);
    EXPECT_EQ(WidgetNow(), expected);
    c.Send(wire::Encode(wire::Type::kWaited, {wire::kMaxWaitMillis + 1}));
    EXPECT_FALSE(c.Next(&m));  // dropped, and the wall clock is back
    EXPECT_TRUE(OnTheWallClock());
  }
  {
    Companion c(path);
    ASSERT_TRUE(c.connected());
    c.Send(wire::Encode(wire::Type::kHelloBack, {wire::kMagic, wire::kVersion, 0}));
    ASSERT_TRUE(c.Next(&m));
    ASSERT_TRUE(c.Next(&m));
    EXPECT_TRUE(OnTheWallClock());
    c.Send(wire::Encode(wire::Type::kWaited, {100}));
    EXPECT_FALSE(c.Next(&m));
    EXPECT_TRUE(OnTheWallClock());
  }
  {
    Companion c(path);
    ASSERT_TRUE(c.connected());
    c.Send(wire::Encode(wire::Type::kHelloBack, {wire::kMagic, wire::kVersion, 2}));
    EXPECT_FALSE(c.Next(&m));
    EXPECT_TRUE(OnTheWallClock());
  }
  EndWindowFrontEnd();
  rmdir(path.substr(0, path.rfind('/')).c_str());
}

// What a process of another user gets from the link: its exit status is 0 when the VM closed the
// connection without sending a byte, 1 when the VM talked to it, 2 when it could not connect.
// Forked before the link's thread runs, it waits for a byte on go_fd and uses system calls only.
pid_t OtherUserCompanion(const std::string& path, const std::vector<uint8_t>& hello, int go_fd) {
  pid_t child = fork();
  if (child == 0) {
    char c;
    if (read(go_fd, &c, 1) != 1) _exit(9);
    if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0) _exit(9);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.data(), path.size());
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) _exit(2);
    if (send(fd, hello.data(), hello.size(), MSG_NOSIGNAL) < 0) _exit(0);  // already closed
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 10000) <= 0) _exit(1);
    uint8_t byte;
    _exit(read(fd, &byte, 1) > 0 ? 1 : 0);
  }
  return child;
}

TEST(WindowFrontEnd, AnotherUsersCompanionIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  ASSERT_TRUE(platform::ConfigureScreen(8, 6));
  std::string path = SocketPath();
  std::vector<uint8_t> hello = wire::Encode(wire::Type::kHelloBack, {wire::kMagic, wire::kVersion, 0});
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  pid_t other = OtherUserCompanion(path, hello, go[0]);
  ASSERT_TRUE(StartWindowFrontEnd(path));
  // The link's folder and socket opened up (a careless chmod, MIVO_WINDOW in a shared folder):
  // only the peer check stands in the way of keys and dropped files from another user.
  std::string folder = path.substr(0, path.rfind('/'));
  ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
  ASSERT_EQ(chmod(path.c_str(), 0777), 0);
  char c = 1;
  ASSERT_EQ(write(go[1], &c, 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(other, &status, 0), other);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "another user's companion was served (1) or could not connect (2)";
  close(go[0]);
  close(go[1]);
  {
    // The owner's companion is still served.
    Companion c(path);
    ASSERT_TRUE(c.connected());
    c.Send(hello);
    wire::Message m;
    ASSERT_TRUE(c.Next(&m));
    EXPECT_EQ(m.type, wire::Type::kHello);
  }
  EndWindowFrontEnd();
}

}  // namespace
}  // namespace mivo::graphics
