#include "platform/sms_spool.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/device_root.h"
#include "platform/testing/seeded_mutation.h"

namespace mivo::platform {
namespace {

class SmsSpoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/mivo-sms-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    SetDeviceRoot(root_);
  }
  void TearDown() override { std::system(("rm -rf '" + root_ + "'").c_str()); }
  void Drop(const std::string& name, const std::string& text) {
    std::string path = root_ + "/sms/inbox/" + name;
    ASSERT_TRUE(MakeParentDirs(path));
    std::ofstream(path, std::ios::binary) << text;
  }
  std::string Read(const std::string& path) {
    std::ifstream in(root_ + "/" + path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string root_;
};

TEST_F(SmsSpoolTest, SentSegmentsAreNumberedFilesInSendOrder) {
  SpoolMessage m;
  m.address = "+4915550001";
  m.coding = kSmsGsm7;
  m.header = {5, 4, 0x13, 0x88, 0, 0, 0, 3, 9, 2, 1};
  m.data = {'H', 'i'};
  m.time = 1765578000;
  std::string first, second;
  ASSERT_TRUE(SpoolSend(m, 1, 2, &first));
  m.header = {};
  ASSERT_TRUE(SpoolSend(m, 1, 1, &second));
  EXPECT_EQ(first, "00000001-1of2.sms");
  EXPECT_EQ(second, "00000002-1of1.sms");
  EXPECT_EQ(Read("sms/outbox/" + first),
            "to: +4915550001\ncoding: gsm7\nheader: 0504138800000003090201\ndata: 4869\ntime: 1765578000\n");
  SpoolMessage back;
  std::string error;
  ASSERT_TRUE(ParseSpoolMessage(Read("sms/outbox/" + first), true, &back, &error)) << error;
  EXPECT_EQ(back.header, (std::vector<uint8_t>{5, 4, 0x13, 0x88, 0, 0, 0, 3, 9, 2, 1}));
  EXPECT_EQ(back.time, 1765578000);
}

TEST_F(SmsSpoolTest, InboxIsTakenInNameOrderSkippingDotFiles) {
  Drop("b.sms", "from: 1\ncoding: 8bit\ndata:\n");
  Drop("a.sms", "from: 2\ncoding: 8bit\ndata: 00\n");
  Drop(".c.sms", "being written");
  EXPECT_EQ(SpoolInboxNames(), (std::vector<std::string>{"a.sms", "b.sms"}));
  SpoolRemoveInbox("a.sms");
  SpoolRejectInbox("b.sms");
  EXPECT_TRUE(SpoolInboxNames().empty());
  EXPECT_EQ(Read("sms/rejected/b.sms"), "from: 1\ncoding: 8bit\ndata:\n");
}

TEST_F(SmsSpoolTest, FilesThatAreNotOneSmsAreRefused) {
  std::string full_8bit = "data: " + std::string(2 * 140, 'a') + "\n";
  std::string full_gsm = "data: " + std::string(2 * 152, '4') + "\n";  // 8 septets of header + 152
  struct Case {
    std::string text;
    bool ok;
  } cases[] = {
      {"# a comment\nfrom: +1\r\ncoding: ucs2\ndata: 0041\ntime: 5\n", true},
      {"from: 1\ncoding: 8bit\n" + full_8bit, true},
      {"from: 1\ncoding: 8bit\nheader: 0003010201\n" + full_8bit, false},  // 146 bytes
      {"from: 1\ncoding: gsm7\nheader: 050400010000\n" + full_gsm, true},
      {"from: 1\ncoding: gsm7\nheader: 050400010000\n" + full_gsm.substr(0, full_gsm.size() - 1) + "41\n", false},
      {"to: 1\ncoding: 8bit\ndata: 00\n", false},    // the wrong direction
      {"from: 1\ndata: 00\n", false},                // no coding
      {"from: 1\ncoding: 7bit\ndata: 00\n", false},  // unknown coding
      {"from: +\ncoding: 8bit\ndata: 00\n", false},  // no digits
      {"from: 12a\ncoding: 8bit\ndata: 00\n", false},
      {"from: 1\ncoding: 8bit\ndata: 0\n", false},  // half a byte
      {"from: 1\ncoding: 8bit\ndata: zz\n", false},
      {"from: 1\ncoding: ucs2\ndata: 00\n", false},  // half a character
      {"from: 1\ncoding: gsm7\ndata: 80\n", false},  // not a septet
      {"from: 1\ncoding: 8bit\ndata: 00\ndata: 00\n", false},
      {"from: 1\ncoding: 8bit\ndata: 00\ncolour: red\n", false},
      {"from: 1\ncoding: 8bit\ndata: 00\nno key here\n", false},
      {"from: 1\ncoding: 8bit\ndata: 00\ntime: -1\n", false},
      {"from: 1\ncoding: 8bit\nheader:\ndata: 00\n", false},
  };
  for (const Case& c : cases) {
    SpoolMessage m;
    std::string error;
    EXPECT_EQ(ParseSpoolMessage(c.text, false, &m, &error), c.ok) << c.text << error;
    EXPECT_EQ(error.empty(), c.ok) << c.text;
  }
  Drop("big.sms", std::string(5000, '#'));
  std::string text;
  EXPECT_FALSE(SpoolReadInbox("big.sms", &text));
}

// Makes a FIFO at `path` and runs `call`, which must not wait on it: should it block in the
// FIFO's open, a watchdog opens the other end, which lets it go, and the answer is false (the
// test fails instead of hanging).
bool RunsWithoutWaitingOnFifo(const std::string& path, const std::function<void()>& call) {
  if (mkfifo(path.c_str(), 0644) != 0) return false;
  std::atomic<bool> done{false}, rescued{false};
  std::thread watchdog([&] {
    for (int i = 0; i < 500 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (done) return;
    rescued = true;
    int fd = open(path.c_str(), O_WRONLY);
    if (fd >= 0) close(fd);
  });
  call();
  done = true;
  watchdog.join();
  return !rescued;
}

// Spool entries that are not regular files are never read and never waited on: the inbox
// refuses them (moved aside), and a FIFO in place of the centre's number is no number.
TEST_F(SmsSpoolTest, EntriesThatAreNotRegularFilesAreRefusedWithoutWaiting) {
  Drop("a.sms", "from: 1\ncoding: 8bit\ndata: 00\n");
  ASSERT_EQ(mkdir((root_ + "/sms/inbox/c.sms").c_str(), 0755), 0);
  std::string text;
  bool read = true;
  EXPECT_TRUE(RunsWithoutWaitingOnFifo(root_ + "/sms/inbox/b.sms", [&] { read = SpoolReadInbox("b.sms", &text); }));
  EXPECT_FALSE(read);
  EXPECT_FALSE(SpoolReadInbox("c.sms", &text));
  EXPECT_TRUE(SpoolReadInbox("a.sms", &text));
  SpoolRejectInbox("b.sms");
  SpoolRejectInbox("c.sms");
  EXPECT_EQ(SpoolInboxNames(), (std::vector<std::string>{"a.sms"}));
  struct stat st;
  ASSERT_EQ(lstat((root_ + "/sms/rejected/b.sms").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  std::string number;
  bool found = true;
  EXPECT_TRUE(RunsWithoutWaitingOnFifo(root_ + "/sms/smsc", [&] { found = SpoolCentreNumber(&number); }));
  EXPECT_FALSE(found);
}

TEST_F(SmsSpoolTest, DatagramsAreWholeFilesWithPortsInPlaceOfAHeader) {
  SpoolMessage m;
  m.datagram = true;
  m.address = "+15550003";
  m.destination_port = 2948;
  m.source_port = -1;
  m.data.assign(600, 0xab);  // more than any SMS: never cut
  std::string sms_name, name;
  SpoolMessage sms;
  sms.address = "1";
  sms.data = {1};
  ASSERT_TRUE(SpoolSend(sms, 1, 1, &sms_name));
  ASSERT_TRUE(SpoolSendDatagram(m, &name));
  EXPECT_EQ(name, "00000002-wdp.sms");  // the outbox's one sequence
  std::string hex;
  for (int i = 0; i < 600; ++i) hex += "ab";
  std::string text = Read("sms/outbox/" + name);
  EXPECT_EQ(text, "to: +15550003\nbearer: wdp\nport: 2948\nsource-port: 0\ndata: " + hex + "\n");
  SpoolMessage back;
  std::string error;
  ASSERT_TRUE(ParseSpoolMessage(text, true, &back, &error)) << error;
  EXPECT_TRUE(back.datagram);
  EXPECT_EQ(back.destination_port, 2948);
  EXPECT_EQ(back.source_port, 0);
  EXPECT_EQ(back.coding, kSmsEightBit);
  EXPECT_EQ(back.data, m.data);
  m.data.assign(kWdpMaxDatagramBytes + 1, 0);
  EXPECT_FALSE(SpoolSendDatagram(m, &name));
  m.datagram = false;  // an SMS never goes this way
  m.data = {1};
  EXPECT_FALSE(SpoolSendDatagram(m, &name));
}

TEST_F(SmsSpoolTest, DatagramFilesAreChecked) {
  std::string most = "data: " + std::string(2 * kWdpMaxDatagramBytes, 'f') + "\n";
  struct Case {
    std::string text;
    bool ok;
  } cases[] = {
      {"from: +1\nbearer: wdp\nport: 9200\nsource-port: 65535\n" + most + "time: 5\n", true},
      {"from: 1\nbearer: wdp\nport: 0\ndata:\n", true},  // no source port: 0
      {"from: 1\nbearer: wdp\nport: 1\n" + most.substr(0, most.size() - 1) + "ff\n", false},  // 1025 bytes
      {"from: 1\nbearer: wdp\ndata: 00\n", false},              // no port
      {"from: 1\nbearer: wdp\nport: 65536\ndata: 00\n", false},
      {"from: 1\nbearer: wdp\nport: -1\ndata: 00\n", false},
      {"from: 1\nbearer: wdp\nport: 1x\ndata: 00\n", false},
      {"from: 1\nbearer: wdp\nport: 1\ncoding: 8bit\ndata: 00\n", false},
      {"from: 1\nbearer: wdp\nport: 1\nheader: 0003010201\ndata: 00\n", false},
      {"from: 1\nbearer: wap\nport: 1\ndata: 00\n", false},    // unknown bearer
      {"from: 1\ncoding: 8bit\nport: 1\ndata: 00\n", false},   // an SMS's ports are in its header
  };
  for (const Case& c : cases) {
    SpoolMessage m;
    std::string error;
    EXPECT_EQ(ParseSpoolMessage(c.text, false, &m, &error), c.ok) << c.text << error;
    EXPECT_EQ(error.empty(), c.ok) << c.text;
  }
}

TEST_F(SmsSpoolTest, CentreNumberIsTheFirstLineOfSmsc) {
  std::string number = "unchanged";
  EXPECT_FALSE(SpoolCentreNumber(&number));  // no file
  struct Case {
    std::string text;
    const char* number;  // null: refused
  } cases[] = {
      {"+4915550000\n", "4915550000"},
      {"  12345 \r\nsecond line\n", "12345"},
      {"777", "777"},
      {"", nullptr},
      {"+\n", nullptr},
      {"12a45\n", nullptr},
      {std::string(300, '1'), nullptr},
  };
  for (const Case& c : cases) {
    std::string path = root_ + "/sms/smsc";
    ASSERT_TRUE(MakeParentDirs(path));
    std::ofstream(path, std::ios::binary) << c.text;
    number = "unchanged";
    EXPECT_EQ(SpoolCentreNumber(&number), c.number != nullptr) << c.text;
    EXPECT_EQ(number, c.number != nullptr ? c.number : "unchanged") << c.text;
  }
}

// Damaged spool files (what any program may drop into the inbox): each is taken or refused with
// a reason, and one taken is one SMS or datagram that writes back to the same file.
TEST(SmsSpoolFuzz, DamagedFilesAreTakenWholeOrRefusedWithAReason) {
  std::vector<SpoolMessage> seeds(4);
  seeds[0].address = "+15550001";
  seeds[0].coding = kSmsGsm7;
  seeds[0].header = {0x05, 0x04, 0x13, 0x88, 0x00, 0x00, 0x00, 0x03, 0xA7, 0x02, 0x01};
  seeds[0].data = {0x48, 0x65, 0x6C, 0x6C, 0x6F};
  seeds[0].time = 1765578000;
  seeds[1].address = "5550002";
  seeds[1].coding = kSmsUcs2;
  seeds[1].data = {0x00, 0x41, 0xD8, 0x3D, 0xDE, 0x00};
  seeds[2].address = "1";
  seeds[2].data = std::vector<uint8_t>(140, 0xA5);
  seeds[3].address = "+1";
  seeds[3].datagram = true;
  seeds[3].destination_port = 2948;
  seeds[3].source_port = 9200;
  seeds[3].data = std::vector<uint8_t>(kWdpMaxDatagramBytes, 0x01);
  std::mt19937 rng(34);
  int taken = 0, refused = 0;
  for (int round = 0; round < testing::FuzzRounds(4000, 400000); ++round) {
    std::string seed = FormatSpoolMessage(seeds[static_cast<size_t>(round) % seeds.size()], false);
    std::vector<uint8_t> bytes(seed.begin(), seed.end());
    testing::MutateBytes(rng, &bytes);
    std::string text(bytes.begin(), bytes.end());
    SpoolMessage m;
    std::string error;
    if (!ParseSpoolMessage(text, false, &m, &error)) {
      EXPECT_FALSE(error.empty()) << text;
      ++refused;
      continue;
    }
    ++taken;
    ASSERT_LE(m.header.size() + m.data.size(), m.datagram ? kWdpMaxDatagramBytes : kSmsUserDataSeptets) << text;
    SpoolMessage again;
    std::string written = FormatSpoolMessage(m, false);
    ASSERT_TRUE(ParseSpoolMessage(written, false, &again, &error)) << text << "\n" << error;
    EXPECT_EQ(FormatSpoolMessage(again, false), written) << text;
  }
  EXPECT_GT(taken, 0);
  EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace mivo::platform
