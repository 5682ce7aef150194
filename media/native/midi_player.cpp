// The MIDI player: the whole file spooled to a temporary file, rendered by the synthesizer
// (Sonivox EAS) on a thread of the player's own into a PcmSink, which paces it in real time.
// Duration comes from the file's tempo map; the end of the music is posted once as media event 3.
// A looping player starts its next pass at the file's length, as a second stream of the same
// synthesizer, while the last pass's notes ring out under it: the end of each such pass is posted
// as media event 12.
#include <fcntl.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

#include "media/native/native_player.h"
#include "media/native/smf_timing.h"
#include "platform/audio.h"
#include "platform/pcm_level.h"
#include "platform/pcm_limiter.h"
#include "platform/sync.h"

#if MIVO_HAVE_SONIVOX
extern "C" {
#include "eas.h"
}

namespace mivo::media {

namespace {

constexpr int32_t kBuffersPerChunk = 8;  // synthesizer buffers per sink chunk (about 46 ms)
// The synthesizer's master volume, in its steps of 1 dB (100 is 0 dB): 22 dB down, 12 below its
// own default, so that its own mix of a few voices at full velocity does not clip. The limiter
// then brings the mix up beside WAV sound and tones (kMakeupQ8, in 1/256 steps), and the
// player's level scales the result.
constexpr EAS_I32 kSynthMasterVolume = 78;
constexpr int32_t kMakeupQ8 = 32 * 256;

class MidiPlayer : public NativePlayer {
 public:
  ~MidiPlayer() override {
    {
      std::lock_guard<std::mutex> held(lock_);
      quit_ = true;
    }
    wake_.notify_all();
    render_.Join();
    sink_.reset();
    CloseSynth();
    if (fd_ >= 0) close(fd_);
    if (!path_.empty()) std::remove(path_.c_str());  // the spool file goes with the player
  }

  int32_t Spool(const uint8_t* data, int32_t length) override {
    if (data == nullptr || length <= 0) {
      // No file: a player of live MIDI events only (the MIDI device).
      duration_ = 0;
      return 0;
    }
    path_ = NewSpoolPath(".mid");
    if (path_.empty()) return -1;
    FILE* f = std::fopen(path_.c_str(), "wb");
    if (f == nullptr) return -1;
    size_t written = std::fwrite(data, 1, static_cast<size_t>(length), f);
    std::fclose(f);
    if (written != static_cast<size_t>(length)) return -1;
    duration_ = SmfDurationMs(data, length);
    size_ = length;
    return length;
  }

  int32_t Realize() override {
    if (!path_.empty()) fd_ = open(path_.c_str(), O_RDONLY);
    if ((!path_.empty() && fd_ < 0) || duration_ < 0 || !OpenSynth()) return -1;
    const S_EAS_LIB_CONFIG* config = EAS_Config();
    platform::PcmFormat format;
    format.rate = static_cast<int32_t>(config->sampleRate);
    format.channels = static_cast<int32_t>(config->numChannels);
    format.bits = 16;
    frames_per_chunk_ = static_cast<int32_t>(config->mixBufferSize) * kBuffersPerChunk;
    limiter_.reset(new platform::PcmLimiter(kMakeupQ8, format.rate));
    sink_.reset(new platform::PcmSink(format, platform::NextSinkOutputPath(), &ChunkDone, this));
    sink_->SetLevel(volume_);
    // A kept thread, as the sink's clock is: a game makes a player for every MIDI effect.
    if (!render_.Start([this] { Render(); })) return -1;
    return 0;
  }

  int32_t Start() override {
    {
      std::lock_guard<std::mutex> held(lock_);
      started_ = true;
    }
    sink_->Start();
    wake_.notify_all();
    return 0;
  }
  int32_t Pause() override {
    {
      std::lock_guard<std::mutex> held(lock_);
      started_ = false;
    }
    sink_->Pause();
    return 0;
  }
  int32_t Halt() override { return Pause(); }
  int32_t Rewind() override { return SetMediaTime(0) < 0 ? -1 : 0; }

  int32_t GetMediaTime() override {
    int64_t played = sink_->FramesPlayed();
    {
      // The next pass counts from 0 once its first frame has played.
      std::lock_guard<std::mutex> held(lock_);
      played -= played >= pass_start_ ? pass_start_ : last_pass_start_;
    }
    int64_t ms = played * 1000 / sink_->format().rate;
    // A file's time stops at its end; the live device's runs on with what it has played.
    if (!path_.empty() && duration_ >= 0 && ms > duration_) ms = duration_;
    return static_cast<int32_t>(ms > INT32_MAX ? INT32_MAX : ms);
  }
  int32_t SetMediaTime(int32_t ms) override {
    if (ms < 0) ms = 0;
    if (ms > duration_) ms = duration_;
    std::unique_lock<std::mutex> held(lock_);
    bool was_started = started_;
    started_ = false;  // the render thread submits nothing more while the chunk is dropped
    held.unlock();
    sink_->Flush();  // its done hook takes the lock
    held.lock();
    started_ = was_started;
    // The synthesizer cannot move once it has stopped: open the file again.
    CloseSynth();
    if (!OpenSynth()) return -1;
    if (ms > 0) EAS_Locate(eas_, stream_, ms, EAS_FALSE);
    ended_ = false;
    eom_posted_ = false;
    pass_start_ = last_pass_start_ = 0;
    rendered_ = static_cast<int64_t>(ms) * sink_->format().rate / 1000;
    sink_->SetFramesPlayed(rendered_);
    wake_.notify_all();
    return ms;
  }
  int32_t GetDuration() override { return duration_; }
  int32_t GetVolume() override { return volume_; }
  // On VolumeControl's linear scale, applied by the sink as it plays (the synthesizer's own volume
  // is in dB, and a rendered chunk waiting for the sink would keep the old level).
  int32_t SetVolume(int32_t level) override {
    std::lock_guard<std::mutex> held(lock_);
    volume_ = level < 0 ? 0 : level > platform::kFullLevel ? platform::kFullLevel : level;
    sink_->SetLevel(volume_);
    return volume_;
  }
  int32_t WriteStream(const uint8_t*, int32_t, bool) override { return -1; }

  void ShortEvent(int32_t status, int32_t data1, int32_t data2) override {
    uint8_t bytes[3] = {static_cast<uint8_t>(status), static_cast<uint8_t>(data1), static_cast<uint8_t>(data2)};
    int32_t kind = status & 0xF0;
    LongEvent(bytes, status >= 0xF0 ? 1 : kind == 0xC0 || kind == 0xD0 ? 2 : 3);
  }
  int32_t LongEvent(const uint8_t* data, int32_t length) override {
    std::lock_guard<std::mutex> held(lock_);
    if (eas_ == nullptr || length <= 0) return length <= 0 ? 0 : -1;
    if (live_ == nullptr && EAS_OpenMIDIStream(eas_, &live_, nullptr) != EAS_SUCCESS) {
      live_ = nullptr;
      return -1;
    }
    std::vector<uint8_t> copy(data, data + length);
    if (EAS_WriteMIDIStream(eas_, live_, copy.data(), length) != EAS_SUCCESS) return -1;
    if (!live_playing_) {
      // Live events sound from the first one on, started or not.
      live_playing_ = true;
      sink_->Start();
      wake_.notify_all();
    }
    return length;
  }
  int32_t EndOfStream() override { return -2; }  // the player reports its own end of media
  int32_t SetRepeat(int32_t passes) override {
    // A pass shorter than a chunk would start several passes in one: the Java side restarts those.
    if (path_.empty() || static_cast<int64_t>(duration_) * sink_->format().rate / 1000 < frames_per_chunk_) return -1;
    std::lock_guard<std::mutex> held(lock_);
    repeat_ = passes < -1 ? 0 : passes;
    return 0;
  }

 private:
  static int ReadAt(void* handle, void* buf, int offset, int size) {
    auto* self = static_cast<MidiPlayer*>(handle);
    if (offset < 0 || size <= 0 || offset >= self->size_) return 0;
    ssize_t n = pread(self->fd_, buf, static_cast<size_t>(size), offset);
    return n < 0 ? 0 : static_cast<int>(n);
  }
  static int Size(void* handle) { return static_cast<MidiPlayer*>(handle)->size_; }

  bool OpenSynth() {
    if (EAS_Init(&eas_) != EAS_SUCCESS) {
      eas_ = nullptr;
      return false;
    }
    EAS_SetVolume(eas_, nullptr, kSynthMasterVolume);
    if (path_.empty()) return true;
    file_ = EAS_FILE{this, &ReadAt, &Size};
    if (EAS_OpenFile(eas_, &file_, &stream_) != EAS_SUCCESS || EAS_Prepare(eas_, stream_) != EAS_SUCCESS) {
      CloseSynth();
      return false;
    }
    return true;
  }
  void CloseSynth() {
    if (live_ != nullptr) EAS_CloseMIDIStream(eas_, live_);
    live_ = nullptr;
    if (tail_ != nullptr) EAS_CloseFile(eas_, tail_);
    tail_ = nullptr;
    if (stream_ != nullptr) EAS_CloseFile(eas_, stream_);
    if (eas_ != nullptr) EAS_Shutdown(eas_);
    stream_ = nullptr;
    eas_ = nullptr;
  }

  static void ChunkDone(void* user) {
    auto* self = static_cast<MidiPlayer*>(user);
    {
      std::lock_guard<std::mutex> held(self->lock_);
      self->chunk_busy_ = false;
    }
    self->wake_.notify_all();
  }

  // Renders chunk after chunk while started; after the last one has played, posts end of media.
  void Render() {
    const int32_t channels = sink_->format().channels;
    std::vector<EAS_PCM> pcm(static_cast<size_t>(frames_per_chunk_ * channels));
    std::unique_lock<std::mutex> held(lock_);
    while (!quit_) {
      bool playing = started_ || live_playing_;
      if (!playing || chunk_busy_ || (ended_ && eom_posted_) || eas_ == nullptr) {
        wake_.wait(held);
        continue;
      }
      if (ended_ && started_) {
        // The last chunk has played.
        eom_posted_ = true;
        started_ = false;
        held.unlock();
        PostMediaEvent(id(), kEventEndOfMedia, 0);
        held.lock();
        continue;
      }
      int32_t frames = 0;
      bool next_pass = false;
      while (frames < frames_per_chunk_) {
        if (repeat_ != 0 && started_ && stream_ != nullptr &&
            rendered_ + frames >= pass_start_ + static_cast<int64_t>(duration_) * sink_->format().rate / 1000) {
          next_pass = StartNextPass(rendered_ + frames);
        }
        EndTail();
        EAS_STATE state;
        if (stream_ != nullptr && started_ &&
            (EAS_State(eas_, stream_, &state) != EAS_SUCCESS || state == EAS_STATE_STOPPED || state == EAS_STATE_ERROR)) {
          ended_ = true;
          break;
        }
        EAS_I32 made = 0;
        if (EAS_Render(eas_, pcm.data() + frames * channels, EAS_Config()->mixBufferSize, &made) != EAS_SUCCESS) {
          ended_ = true;
          break;
        }
        frames += made;
      }
      if (frames > 0) {
        chunk_busy_ = true;
        rendered_ += frames;
        limiter_->Process(pcm.data(), frames, channels);
        sink_->Submit(reinterpret_cast<uint8_t*>(pcm.data()), frames * channels * 2);
      }
      if (next_pass) {
        held.unlock();
        PostMediaEvent(id(), kEventPassEnded, 0);
        held.lock();
      }
    }
  }

  // The file opened again as a new stream that starts at frame `at`; the pass that ends keeps
  // sounding as the tail. False (the player then ends as it would without repeats) when the
  // synthesizer cannot open a second stream.
  bool StartNextPass(int64_t at) {
    EndTail(true);
    EAS_HANDLE next = nullptr;
    if (EAS_OpenFile(eas_, &file_, &next) != EAS_SUCCESS || EAS_Prepare(eas_, next) != EAS_SUCCESS) {
      if (next != nullptr) EAS_CloseFile(eas_, next);
      repeat_ = 0;
      return false;
    }
    tail_ = stream_;
    stream_ = next;
    last_pass_start_ = pass_start_;
    pass_start_ = at;
    if (repeat_ > 0) repeat_--;
    return true;
  }
  // Closes the last pass's stream once its notes have died away (or at once when `now`).
  void EndTail(bool now = false) {
    if (tail_ == nullptr) return;
    EAS_STATE state;
    if (now || EAS_State(eas_, tail_, &state) != EAS_SUCCESS || state == EAS_STATE_STOPPED || state == EAS_STATE_ERROR) {
      EAS_CloseFile(eas_, tail_);
      tail_ = nullptr;
    }
  }

  std::string path_;
  int fd_ = -1;
  int32_t size_ = 0;
  int32_t duration_ = -1;
  int32_t volume_ = platform::kFullLevel;  // guarded by lock_
  int32_t frames_per_chunk_ = 0;
  EAS_DATA_HANDLE eas_ = nullptr;
  EAS_HANDLE stream_ = nullptr;
  EAS_HANDLE live_ = nullptr;  // the stream of live MIDI events, opened on the first
  EAS_HANDLE tail_ = nullptr;  // the last pass of a looping file, while its notes ring out
  EAS_FILE file_{};
  std::unique_ptr<platform::PcmLimiter> limiter_;  // used by the render thread only
  std::unique_ptr<platform::PcmSink> sink_;
  platform::PooledThread render_;
  std::mutex lock_;  // guards the synthesizer and the flags below
  std::condition_variable wake_;
  bool started_ = false;
  bool chunk_busy_ = false;
  bool ended_ = false;
  bool eom_posted_ = false;
  bool quit_ = false;
  bool live_playing_ = false;  // live events have come: the synthesizer runs from then on
  int32_t repeat_ = 0;         // passes still to start without stopping (-1 forever)
  // In the sink's frames: what was rendered, where the current pass began and the one before.
  int64_t rendered_ = 0;
  int64_t pass_start_ = 0;
  int64_t last_pass_start_ = 0;
};

}  // namespace

NativePlayer* NewMidiPlayer() { return new MidiPlayer(); }

}  // namespace mivo::media

#else

namespace mivo::media {
NativePlayer* NewMidiPlayer() { return nullptr; }
}  // namespace mivo::media

#endif
