#include "platform/audio.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "platform/pcm_level.h"
#include "platform/sync.h"
#include "platform/whole_file.h"

namespace mivo::platform {

namespace {

using Clock = std::chrono::steady_clock;
// The clock thread plays in steps of this length, so pause and flush take effect within it.
constexpr auto kStep = std::chrono::milliseconds(10);

void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void PutU16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

std::atomic<PcmTap> g_tap{nullptr};

bool EndsWithWav(const std::string& s) {
  if (s.size() < 4) return false;
  std::string end = s.substr(s.size() - 4);
  for (char& c : end) c = char(std::tolower(static_cast<unsigned char>(c)));
  return end == ".wav";
}

// An output file that cannot be made is said once, on standard error: the user asked for the
// sound in a file and would otherwise find nothing.
void ReportUnwritable(const std::string& path, int error) {
  static std::atomic<bool> said{false};
  if (said.exchange(true)) return;
  std::fprintf(stderr, "mivo: MIVO_AUDIO_OUT: cannot write %s: %s\n", path.c_str(), std::strerror(error));
}

}  // namespace

void SetPcmTap(PcmTap tap) { g_tap.store(tap); }

void WriteWavHeader(const PcmFormat& f, uint32_t data_bytes, uint8_t out[44]) {
  std::copy_n("RIFF", 4, out);
  PutU32(out + 4, 36 + data_bytes);
  std::copy_n("WAVEfmt ", 8, out + 8);
  PutU32(out + 16, 16);
  PutU16(out + 20, 1);  // PCM
  PutU16(out + 22, static_cast<uint32_t>(f.channels));
  PutU32(out + 24, static_cast<uint32_t>(f.rate));
  PutU32(out + 28, static_cast<uint32_t>(f.rate * f.FrameBytes()));
  PutU16(out + 32, static_cast<uint32_t>(f.FrameBytes()));
  PutU16(out + 34, static_cast<uint32_t>(f.bits));
  std::copy_n("data", 4, out + 36);
  PutU32(out + 40, data_bytes);
}

std::string NextSinkOutputPath() {
  static std::atomic<int> counter{0};
  const char* value = std::getenv("MIVO_AUDIO_OUT");
  if (value == nullptr || *value == 0) return "";
  std::string out = value;
  int n = ++counter;
  struct stat st;
  bool folder = stat(value, &st) == 0 && S_ISDIR(st.st_mode);
  char number[16];
  if (!folder && EndsWithWav(out)) {
    // A file: the first stream is that file, the next ones are numbered beside it.
    if (n == 1) return out;
    std::snprintf(number, sizeof number, "-%04d", n);
    return out.insert(out.size() - 4, number);
  }
  std::snprintf(number, sizeof number, "/%04d.wav", n);
  return out + number;
}

struct PcmSink::State {
  PcmFormat format;
  DoneHook done;
  void* user;
  FILE* out = nullptr;
  bool ok = true;  // false when the output file could not be created
  uint32_t out_bytes = 0;

  mutable std::mutex lock;
  std::condition_variable wake;
  std::vector<uint8_t> chunk;  // the chunk in flight
  size_t chunk_played = 0;     // bytes of it played
  bool has_chunk = false;
  bool started = false;
  bool quit = false;
  int32_t level = kFullLevel;
  int64_t frames_before_chunk = 0;  // frames of the chunks before the one in flight
  // The step the clock thread is playing: a pause or flush counts (or drops) it at once.
  bool step_active = false;
  Clock::time_point step_start;
  size_t step_bytes = 0;
  PooledThread clock;  // a kept thread: sinks come and go with every tone

  void WriteOut(const uint8_t* data, size_t n) {
    if (out == nullptr || n == 0) return;
    std::fwrite(data, 1, n, out);
    out_bytes += static_cast<uint32_t>(n);
    uint8_t header[44];
    WriteWavHeader(format, out_bytes, header);
    long end = std::ftell(out);
    std::fseek(out, 0, SEEK_SET);
    std::fwrite(header, 1, sizeof header, out);
    std::fseek(out, end, SEEK_SET);
    std::fflush(out);
  }

  // Ends the chunk in flight (lock held); the hook then runs outside it.
  void EndChunk(std::unique_lock<std::mutex>& held) {
    frames_before_chunk += static_cast<int64_t>(chunk_played / format.FrameBytes());
    chunk.clear();
    chunk_played = 0;
    has_chunk = false;
    held.unlock();
    done(user);
    held.lock();
  }

  // Plays n bytes of the chunk in flight at the level of the moment: written out, heard by the
  // tap, and counted.
  void Advance(size_t n) {
    ScalePcmToLevel(chunk.data() + chunk_played, static_cast<int32_t>(n), format.bits, level);
    WriteOut(chunk.data() + chunk_played, n);
    PcmTap tap = g_tap.load();
    if (tap != nullptr && n > 0) tap(this, format, chunk.data() + chunk_played, n);
    chunk_played += n;
  }

  // The bytes of the current step that have played by now (whole frames).
  size_t PlayedOfStep() const {
    auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - step_start).count();
    int64_t bytes = static_cast<int64_t>(elapsed) * format.rate * format.FrameBytes() / 1000000;
    size_t n = std::min(step_bytes, static_cast<size_t>(std::max<int64_t>(bytes, 0)));
    return n - n % format.FrameBytes();
  }

  void Run() {
    const int64_t bytes_per_second = static_cast<int64_t>(format.rate) * format.FrameBytes();
    std::unique_lock<std::mutex> held(lock);
    while (!quit) {
      if (!has_chunk || !started) {
        wake.wait(held);
        continue;
      }
      // Play the next step of the chunk: as many whole frames as the step lasts.
      size_t remaining = chunk.size() - chunk_played;
      int64_t per_step = bytes_per_second * std::chrono::duration_cast<std::chrono::microseconds>(kStep).count() / 1000000;
      per_step -= per_step % format.FrameBytes();
      step_bytes = std::min(remaining, static_cast<size_t>(std::max<int64_t>(per_step, format.FrameBytes())));
      step_start = Clock::now();
      step_active = true;
      auto step_end = step_start + std::chrono::microseconds(static_cast<int64_t>(step_bytes) * 1000000 / bytes_per_second);
      wake.wait_until(held, step_end, [this] { return quit || !step_active; });
      if (quit) break;
      if (!step_active) continue;  // paused or flushed: that side has counted the step
      step_active = false;
      Advance(step_bytes);
      if (chunk_played >= chunk.size()) EndChunk(held);
    }
    step_active = false;
    if (has_chunk) EndChunk(held);
  }
};

PcmSink::PcmSink(const PcmFormat& format, const std::string& out_path, DoneHook done, void* user)
    : state_(new State) {
  State& s = *state_;
  s.format = format;
  if (s.format.rate <= 0) s.format.rate = 11025;
  if (s.format.bits != 8) s.format.bits = 16;
  if (s.format.channels <= 0) s.format.channels = 1;
  s.done = done;
  s.user = user;
  if (!out_path.empty()) {
    // Never through a link another user made at the name first: FILE-0002.wav and the rest
    // are names anyone can foresee (a FILE in /tmp).
    s.out = OpenEmptyFileStream(out_path);
    s.ok = s.out != nullptr;
    if (s.out == nullptr) ReportUnwritable(out_path, errno);
    if (s.out != nullptr) {
      uint8_t header[44];
      WriteWavHeader(s.format, 0, header);
      std::fwrite(header, 1, sizeof header, s.out);
      std::fflush(s.out);
    }
  }
  if (!s.clock.Start([this] { state_->Run(); })) {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again), "audio clock thread");
  }
}

PcmSink::~PcmSink() {
  {
    std::lock_guard<std::mutex> held(state_->lock);
    state_->quit = true;
  }
  state_->wake.notify_all();
  state_->clock.Join();
  if (state_->out != nullptr) std::fclose(state_->out);
}

bool PcmSink::Ok() const { return state_->ok; }

const PcmFormat& PcmSink::format() const { return state_->format; }

bool PcmSink::Submit(const uint8_t* data, int32_t length) {
  {
    std::lock_guard<std::mutex> held(state_->lock);
    if (state_->has_chunk || state_->quit) return false;
    int32_t whole = length - length % state_->format.FrameBytes();  // a torn frame is not played
    state_->chunk.assign(data, data + std::max(whole, 0));
    state_->chunk_played = 0;
    state_->has_chunk = true;
  }
  state_->wake.notify_all();
  return true;
}

bool PcmSink::InFlight() const {
  std::lock_guard<std::mutex> held(state_->lock);
  return state_->has_chunk;
}

void PcmSink::Start() {
  {
    std::lock_guard<std::mutex> held(state_->lock);
    state_->started = true;
  }
  state_->wake.notify_all();
}

void PcmSink::Pause() {
  State& s = *state_;
  {
    std::unique_lock<std::mutex> held(s.lock);
    s.started = false;
    if (s.step_active) {
      // What played of the step counts now, so the position stands still once Pause returns.
      s.step_active = false;
      s.Advance(s.PlayedOfStep());
      if (s.has_chunk && s.chunk_played >= s.chunk.size()) s.EndChunk(held);
    }
  }
  s.wake.notify_all();
}

bool PcmSink::Started() const {
  std::lock_guard<std::mutex> held(state_->lock);
  return state_->started;
}

void PcmSink::Flush() {
  {
    std::unique_lock<std::mutex> held(state_->lock);
    state_->step_active = false;
    if (state_->has_chunk) state_->EndChunk(held);
  }
  state_->wake.notify_all();
}

void PcmSink::SetLevel(int32_t level) {
  std::lock_guard<std::mutex> held(state_->lock);
  state_->level = level < 0 ? 0 : level > kFullLevel ? kFullLevel : level;
}

int64_t PcmSink::FramesPlayed() const {
  std::lock_guard<std::mutex> held(state_->lock);
  return state_->frames_before_chunk + static_cast<int64_t>(state_->chunk_played / state_->format.FrameBytes());
}

void PcmSink::SetFramesPlayed(int64_t frames) {
  std::lock_guard<std::mutex> held(state_->lock);
  state_->frames_before_chunk = frames - static_cast<int64_t>(state_->chunk_played / state_->format.FrameBytes());
}

}  // namespace mivo::platform
