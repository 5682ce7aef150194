#include "platform/pcm_mixer.h"

#include <algorithm>

namespace mivo::platform {

namespace {

// How far (30 ms) a source may lag the clock and still go on from its last frame.
constexpr int64_t kLagFrames = PcmMixer::kRate * 3 / 100;

// One input sample of frame i, channel c (a mono source gives both channels the same).
int32_t SampleAt(const PcmFormat& f, const uint8_t* data, size_t frame, int channel) {
  int c = f.channels == 1 ? 0 : channel;
  const uint8_t* p = data + frame * f.FrameBytes() + c * (f.bits / 8);
  if (f.bits == 8) return (int32_t(p[0]) - 128) << 8;  // 8-bit PCM is unsigned
  return int16_t(uint16_t(p[0]) | uint16_t(p[1]) << 8);
}

}  // namespace

PcmFormat PcmMixer::OutputFormat() {
  PcmFormat f;
  f.rate = kRate;
  f.bits = 16;
  f.channels = 2;
  return f;
}

int64_t PcmMixer::Clock(int64_t now) const { return (now - origin_) * kRate / 1000000; }

void PcmMixer::Add(const void* source, const PcmFormat& format, const uint8_t* data, size_t length, int64_t now) {
  if (format.rate <= 0 || format.FrameBytes() <= 0 || (format.bits != 8 && format.bits != 16)) return;
  size_t frames = length / format.FrameBytes();
  if (frames == 0) return;
  if (mix_.empty() && sources_.empty()) {
    // Nothing sounds: the timeline starts again here.
    origin_ = now;
    first_ = 0;
  }
  bool known = sources_.count(source) != 0;
  Source& s = sources_[source];
  // A source goes on after its own last frame (a sink's steps round its frames, so it may lag
  // the clock a little); one that is new or was silent for a while starts at the clock. Never
  // before what was handed out already.
  int64_t clock = Clock(now);
  int64_t at = known && s.cursor >= clock - kLagFrames ? s.cursor : clock;
  at = std::max(at, first_);
  if (at != s.cursor) s.phase = 0;
  s.faded = false;
  double step = double(format.rate) / kRate;
  // Linear interpolation between the previous input frame and the next.
  std::vector<int32_t> out;
  out.reserve(size_t(double(frames) / step + 2) * 2);
  double pos = s.phase;
  while (pos < double(frames)) {
    size_t i = size_t(pos);
    double t = pos - double(i);
    for (int c = 0; c < 2; ++c) {
      int32_t before = i == 0 ? s.last[c] : SampleAt(format, data, i - 1, c);
      int32_t next = SampleAt(format, data, i, c);
      out.push_back(int32_t(before + (next - before) * t));
    }
    pos += step;
  }
  s.phase = pos - double(frames);
  s.last[0] = SampleAt(format, data, frames - 1, 0);
  s.last[1] = SampleAt(format, data, frames - 1, 1);
  size_t offset = size_t(at - first_) * 2;
  if (mix_.size() < offset + out.size()) mix_.resize(offset + out.size(), 0);
  for (size_t k = 0; k < out.size(); ++k) mix_[offset + k] += out[k];
  s.cursor = at + int64_t(out.size() / 2);
}

void PcmMixer::FadeOut(Source& s) {
  s.faded = true;
  if (s.cursor < first_) return;
  size_t offset = size_t(s.cursor - first_) * 2;
  if (mix_.size() < offset + kFadeFrames * 2) mix_.resize(offset + kFadeFrames * 2, 0);
  for (int64_t k = 0; k < kFadeFrames; ++k) {
    for (int c = 0; c < 2; ++c) mix_[offset + size_t(k) * 2 + c] += s.last[c] * (kFadeFrames - 1 - k) / kFadeFrames;
  }
}

std::vector<uint8_t> PcmMixer::Take(int64_t now, bool everything) {
  int64_t end = everything ? first_ + int64_t(mix_.size() / 2) : Clock(now - kMixDelayMicros);
  // A source whose frames end before what goes out now has stopped: it fades out.
  for (auto& entry : sources_) {
    if (!entry.second.faded && entry.second.cursor <= end) FadeOut(entry.second);
  }
  int64_t available = int64_t(mix_.size() / 2);
  int64_t n = everything ? available : std::min(available, end - first_);
  std::vector<uint8_t> bytes;
  if (n <= 0) return bytes;
  // Sums past full scale are turned down, not cut off: eight effects over music at full level
  // would otherwise be clipped into noise.
  std::vector<int16_t> limited(size_t(n) * 2);
  limiter_.Process(mix_.data(), limited.data(), int32_t(n), 2);
  bytes.reserve(size_t(n) * 4);
  for (int16_t v : limited) {
    bytes.push_back(uint8_t(v));
    bytes.push_back(uint8_t(uint16_t(v) >> 8));
  }
  mix_.erase(mix_.begin(), mix_.begin() + n * 2);
  first_ += n;
  if (mix_.empty()) {
    // Every source's frames went out: those that come back start at the clock again.
    for (auto it = sources_.begin(); it != sources_.end();) {
      it = it->second.cursor <= first_ ? sources_.erase(it) : std::next(it);
    }
  }
  return bytes;
}

void PcmMixer::Clear() {
  sources_.clear();
  limiter_.Reset();
  mix_.clear();
  first_ = 0;
}

}  // namespace mivo::platform
