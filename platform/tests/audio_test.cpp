#include "platform/audio.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace mivo::platform {
namespace {

using std::chrono::milliseconds;

struct Done {
  std::atomic<int> count{0};
  static void Hook(void* user) { ++static_cast<Done*>(user)->count; }
};

// Waits up to two seconds for the condition.
template <typename F>
bool Eventually(F f) {
  for (int i = 0; i < 200; ++i) {
    if (f()) return true;
    std::this_thread::sleep_for(milliseconds(10));
  }
  return f();
}

PcmFormat Mono16(int rate) {
  PcmFormat f;
  f.rate = rate;
  f.bits = 16;
  f.channels = 1;
  return f;
}

TEST(PcmSink, OneChunkInFlightPlaysOnlyWhileStarted) {
  Done done;
  PcmSink sink(Mono16(8000), "", &Done::Hook, &done);
  std::vector<uint8_t> chunk(1600);  // 100 ms
  ASSERT_TRUE(sink.Submit(chunk.data(), 1600));
  EXPECT_FALSE(sink.Submit(chunk.data(), 1600)) << "a second chunk while one is in flight";
  std::this_thread::sleep_for(milliseconds(150));
  EXPECT_EQ(0, done.count) << "nothing plays before Start";
  EXPECT_EQ(0, sink.FramesPlayed());
  sink.Start();
  ASSERT_TRUE(Eventually([&] { return done.count == 1; }));
  EXPECT_EQ(800, sink.FramesPlayed());
  EXPECT_FALSE(sink.InFlight());
  EXPECT_TRUE(sink.Submit(chunk.data(), 1600));
}

// The window's link hears the sound as it plays: every byte once, in order, with the format.
std::vector<uint8_t> g_heard;
int g_heard_rate = 0;

TEST(PcmSink, TapHearsEveryPlayedByteInOrder) {
  SetPcmTap([](const void*, const PcmFormat& f, const uint8_t* data, size_t length) {
    g_heard_rate = f.rate;
    g_heard.insert(g_heard.end(), data, data + length);
  });
  Done done;
  {
    PcmSink sink(Mono16(8000), "", &Done::Hook, &done);
    std::vector<uint8_t> chunk(1600);  // 100 ms of a counting pattern
    for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = uint8_t(i * 7);
    sink.Submit(chunk.data(), 1600);
    sink.Start();
    ASSERT_TRUE(Eventually([&] { return done.count == 1; }));
    SetPcmTap(nullptr);
    EXPECT_EQ(g_heard, chunk);
    EXPECT_EQ(g_heard_rate, 8000);
  }
}

// A game's mute is heard at once: the level scales what plays from the call on, not from the
// next chunk (a chunk of slow PCM lasts seconds).
TEST(PcmSink, LevelChangesWithinTheChunkInFlight) {
  g_heard.clear();
  SetPcmTap([](const void*, const PcmFormat&, const uint8_t* data, size_t length) {
    g_heard.insert(g_heard.end(), data, data + length);
  });
  Done done;
  PcmSink sink(Mono16(8000), "", &Done::Hook, &done);
  std::vector<uint8_t> chunk(16000);  // one second of the sample 1000
  for (size_t i = 0; i < chunk.size(); i += 2) chunk[i] = 1000 & 0xFF, chunk[i + 1] = 1000 >> 8;
  sink.Submit(chunk.data(), 16000);
  sink.Start();
  // {level, frames played just before the call, just after it}
  int64_t changes[2][3] = {{50, 0, 0}, {0, 0, 0}};
  for (auto& change : changes) {
    std::this_thread::sleep_for(milliseconds(200));
    change[1] = sink.FramesPlayed();
    sink.SetLevel(static_cast<int32_t>(change[0]));
    change[2] = sink.FramesPlayed();
  }
  ASSERT_TRUE(Eventually([&] { return done.count == 1; }));
  SetPcmTap(nullptr);
  ASSERT_EQ(16000u, g_heard.size());
  auto sample = [](size_t frame) { return static_cast<int16_t>(g_heard[2 * frame] | g_heard[2 * frame + 1] << 8); };
  int64_t level_from = 0;
  int32_t level = 100;
  for (auto& change : changes) {
    for (int64_t f = level_from; f < change[1]; ++f) ASSERT_EQ(10 * level, sample(f)) << "frame " << f;
    level_from = change[2];
    level = static_cast<int32_t>(change[0]);
  }
  for (int64_t f = level_from; f < 8000; ++f) ASSERT_EQ(10 * level, sample(f)) << "frame " << f;
}

TEST(PcmSink, PausedClockHoldsTheChunkAndFlushEndsIt) {
  Done done;
  PcmSink sink(Mono16(8000), "", &Done::Hook, &done);
  std::vector<uint8_t> chunk(16000);  // one second
  sink.Submit(chunk.data(), 16000);
  sink.Start();
  std::this_thread::sleep_for(milliseconds(100));
  sink.Pause();
  int64_t at_pause = sink.FramesPlayed();
  EXPECT_GT(at_pause, 0);
  std::this_thread::sleep_for(milliseconds(100));
  EXPECT_EQ(at_pause, sink.FramesPlayed());
  EXPECT_EQ(0, done.count);
  sink.Flush();
  EXPECT_EQ(1, done.count) << "a flushed chunk counts as done once";
  EXPECT_FALSE(sink.InFlight());
  sink.SetFramesPlayed(4000);
  EXPECT_EQ(4000, sink.FramesPlayed());
}

TEST(PcmSink, DestroyingEndsTheChunkInFlight) {
  Done done;
  {
    PcmSink sink(Mono16(8000), "", &Done::Hook, &done);
    std::vector<uint8_t> chunk(1600);
    sink.Submit(chunk.data(), 1600);
  }
  EXPECT_EQ(1, done.count);
}

TEST(PcmSink, WavFileHoldsWhatPlayedByteForByte) {
  std::string path = ::testing::TempDir() + "/pcm_sink_test.wav";
  Done done;
  std::vector<uint8_t> pcm(1000);
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<uint8_t>(i * 7);
  {
    PcmSink sink(Mono16(22050), path, &Done::Hook, &done);
    ASSERT_TRUE(sink.Ok());
    sink.Start();
    sink.Submit(pcm.data(), 500);
    ASSERT_TRUE(Eventually([&] { return done.count == 1; }));
    sink.Submit(pcm.data() + 500, 501);  // the torn last frame is not played
    ASSERT_TRUE(Eventually([&] { return done.count == 2; }));
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(44u + 1000u, file.size());
  uint8_t header[44];
  WriteWavHeader(Mono16(22050), 1000, header);
  EXPECT_TRUE(std::equal(header, header + 44, file.begin()));
  EXPECT_TRUE(std::equal(pcm.begin(), pcm.end(), file.begin() + 44));
  EXPECT_EQ(std::string("RIFF"), std::string(file.begin(), file.begin() + 4));
  EXPECT_EQ(36u + 1000u, file[4] | file[5] << 8 | file[6] << 16 | static_cast<uint32_t>(file[7]) << 24);
  std::remove(path.c_str());
}

// Said once on standard error (the user asked for the sound in a file), and the sound plays on.
TEST(PcmSink, UnwritableOutputLeavesANullSink) {
  Done done;
  ::testing::internal::CaptureStderr();
  {
    PcmSink sink(Mono16(8000), "/nonexistent-dir/x.wav", &Done::Hook, &done);
    PcmSink again(Mono16(8000), "/nonexistent-dir/y.wav", &Done::Hook, &done);
    EXPECT_FALSE(sink.Ok());
    std::vector<uint8_t> chunk(160);
    sink.Start();
    sink.Submit(chunk.data(), 160);
    EXPECT_TRUE(Eventually([&] { return done.count == 1; }));
  }
  EXPECT_EQ("mivo: MIVO_AUDIO_OUT: cannot write /nonexistent-dir/x.wav: No such file or directory\n",
            ::testing::internal::GetCapturedStderr());
}

// The names of the WAV files are foreseeable (FILE-0002.wav beside a FILE in /tmp): a link or a
// FIFO another user made at one first is never written through nor waited on (the link's file
// was emptied and filled with sound; the FIFO held the sound's thread for a reader without end).
TEST(PcmSink, OutputNeverGoesThroughALinkOrAFifo) {
  std::string dir = ::testing::TempDir() + "/pcm_sink_links-" + std::to_string(getpid());
  ASSERT_EQ(0, mkdir(dir.c_str(), 0700));
  std::string target = dir + "/kept.txt";
  std::ofstream(target) << "kept";
  ASSERT_EQ(0, symlink(target.c_str(), (dir + "/link.wav").c_str()));
  ASSERT_EQ(0, mkfifo((dir + "/fifo.wav").c_str(), 0600));
  Done done;
  ::testing::internal::CaptureStderr();
  for (const char* name : {"/link.wav", "/fifo.wav"}) {
    PcmSink sink(Mono16(8000), dir + name, &Done::Hook, &done);
    EXPECT_FALSE(sink.Ok()) << name;
  }
  ::testing::internal::GetCapturedStderr();
  std::ifstream in(target);
  EXPECT_EQ("kept", std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  for (const char* name : {"/link.wav", "/fifo.wav", "/kept.txt"}) std::remove((dir + name).c_str());
  rmdir(dir.c_str());
}

// MIVO_AUDIO_OUT names a .wav file (the process's first stream writes it, the next ones are
// numbered beside it) or a folder (one numbered file a stream, a folder named like a file too).
TEST(SinkOutputPath, TakesAWavFileOrAFolder) {
  std::string file = ::testing::TempDir() + "/sound.wav";
  setenv("MIVO_AUDIO_OUT", file.c_str(), 1);
  EXPECT_EQ(file, NextSinkOutputPath());
  EXPECT_EQ(::testing::TempDir() + "/sound-0002.wav", NextSinkOutputPath());
  std::string folder = ::testing::TempDir() + "/sounds-" + std::to_string(getpid()) + ".wav";
  ASSERT_EQ(0, mkdir(folder.c_str(), 0700));
  setenv("MIVO_AUDIO_OUT", folder.c_str(), 1);
  EXPECT_EQ(folder + "/0003.wav", NextSinkOutputPath());
  setenv("MIVO_AUDIO_OUT", "", 1);
  EXPECT_EQ("", NextSinkOutputPath());
  unsetenv("MIVO_AUDIO_OUT");
  rmdir(folder.c_str());
}

}  // namespace
}  // namespace mivo::platform
