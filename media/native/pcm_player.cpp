// The PCM player (WAV and rendered tone sequences) over a platform PcmSink: one chunk in flight,
// a writer that finds the chunk still playing waits (blocking protocol) until it has played.
#include <memory>
#include <mutex>
#include <vector>

#include "media/native/native_player.h"
#include "platform/audio.h"
#include "platform/pcm_level.h"

namespace mivo::media {

namespace {

class PcmPlayer : public NativePlayer {
 public:
  ~PcmPlayer() override {
    sink_.reset();  // joins the clock thread (the chunk in flight counts as done)
    uint32_t t = TakeToken();
    if (t != 0) CompleteWait(t);  // a writer still waiting finds the player gone
  }

  // The first block handed over at creation is not kept: the Java side rewinds its source at
  // start and feeds the stream from its beginning.
  int32_t Spool(const uint8_t*, int32_t) override { return 0; }
  int32_t Realize() override { return 0; }

  int32_t SetPcmFormat(int32_t channels, int32_t rate, int32_t bits) override {
    if (sink_) return 0;
    platform::PcmFormat format;
    format.channels = channels;
    format.rate = rate;
    format.bits = bits;
    sink_.reset(new platform::PcmSink(format, platform::NextSinkOutputPath(), &ChunkDone, this));
    sink_->SetLevel(volume_);
    if (!first_block_.empty()) Play(first_block_.data(), static_cast<int32_t>(first_block_.size()));
    first_block_.clear();
    return 0;
  }

  int32_t WriteStream(const uint8_t* data, int32_t length, bool final_write) override {
    if (!sink_) {
      // Before the format is known the data waits with the first block.
      if (data != nullptr && length > 0) first_block_.insert(first_block_.end(), data, data + length);
      return length;
    }
    if (data == nullptr || length <= 0) return 0;
    std::lock_guard<std::mutex> held(lock_);
    if (sink_->InFlight()) {
      token_ = RegisterWait();
      return 0;
    }
    Play(data, length);
    return length;
  }

  int32_t EndOfStream() override {
    if (!sink_) return 1;
    std::lock_guard<std::mutex> held(lock_);
    if (sink_->InFlight()) {
      token_ = RegisterWait();
      return 0;
    }
    return 1;
  }

  int32_t Start() override {
    if (sink_) sink_->Start();
    return 0;
  }
  int32_t Pause() override {
    if (sink_) sink_->Pause();
    return 0;
  }
  // A stopped player goes silent at once (the chunk in flight waits for the next start).
  int32_t Halt() override { return Pause(); }
  int32_t Rewind() override {
    if (sink_) {
      sink_->Pause();
      sink_->Flush();
    }
    torn_.clear();
    return 0;
  }

  int32_t GetMediaTime() override {
    if (!sink_) return 0;
    return static_cast<int32_t>(sink_->FramesPlayed() * 1000 / sink_->format().rate);
  }
  // The Java side has already moved its source to the byte for ms: what is queued is dropped and
  // the clock counts from ms.
  int32_t SetMediaTime(int32_t ms) override {
    if (ms < 0) return -1;
    torn_.clear();
    if (sink_) {
      sink_->Flush();
      sink_->SetFramesPlayed(static_cast<int64_t>(ms) * sink_->format().rate / 1000);
    }
    return ms;
  }
  int32_t GetDuration() override { return -1; }
  int32_t GetVolume() override { return volume_; }
  // The sink scales what it plays from now on: the chunk in flight (up to 2.76 s of slow PCM) does
  // not play out at the old level.
  int32_t SetVolume(int32_t level) override {
    volume_ = level < 0 ? 0 : level > platform::kFullLevel ? platform::kFullLevel : level;
    if (sink_) sink_->SetLevel(volume_);
    return volume_;
  }

 private:
  // Hands a chunk to the sink in whole frames. A stream may answer any number of bytes a read, so
  // a chunk can end inside a frame: that part waits for the next chunk, or the rest of the sound
  // would play shifted by a byte (noise), as the sink does not play a torn frame.
  void Play(const uint8_t* data, int32_t length) {
    int32_t frame = sink_->format().FrameBytes();
    if (torn_.empty() && length % frame == 0) {
      sink_->Submit(data, length);
      return;
    }
    std::vector<uint8_t> whole(torn_);
    whole.insert(whole.end(), data, data + length);
    size_t kept = whole.size() % frame;
    torn_.assign(whole.end() - kept, whole.end());
    whole.resize(whole.size() - kept);
    sink_->Submit(whole.data(), static_cast<int32_t>(whole.size()));
  }

  uint32_t TakeToken() {
    std::lock_guard<std::mutex> held(lock_);
    uint32_t t = token_;
    token_ = 0;
    return t;
  }

  static void ChunkDone(void* user) {
    uint32_t t = static_cast<PcmPlayer*>(user)->TakeToken();
    if (t != 0) CompleteWait(t);
  }

  std::unique_ptr<platform::PcmSink> sink_;
  std::vector<uint8_t> first_block_;
  std::vector<uint8_t> torn_;  // the start of a frame the last chunk ended inside
  std::mutex lock_;     // guards token_ between the writer and the clock thread
  uint32_t token_ = 0;  // the waiting writer's token
  int32_t volume_ = platform::kFullLevel;
};

}  // namespace

NativePlayer* NewPcmPlayer() { return new PcmPlayer(); }

}  // namespace mivo::media
