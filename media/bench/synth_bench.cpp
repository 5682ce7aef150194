// The MIDI synthesizer's speed: renders a generated song (four voices of chords and runs over
// SECONDS seconds, default 20) as fast as it can and prints seconds of audio made per second of
// time (the real-time factor; 1 is just fast enough to play). Built on demand by media/bench/run.
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" {
#include "eas.h"
}

namespace {

std::vector<unsigned char> g_song;

int ReadAt(void*, void* buf, int offset, int size) {
  if (offset < 0 || offset >= static_cast<int>(g_song.size())) return 0;
  if (offset + size > static_cast<int>(g_song.size())) size = static_cast<int>(g_song.size()) - offset;
  std::memcpy(buf, &g_song[offset], size);
  return size;
}
int Size(void*) { return static_cast<int>(g_song.size()); }

void Vlq(std::vector<unsigned char>& t, unsigned v) {
  unsigned char bytes[4];
  int n = 0;
  do {
    bytes[n++] = v & 0x7F;
    v >>= 7;
  } while (v != 0 && n < 4);
  while (n > 1) t.push_back(bytes[--n] | 0x80);
  t.push_back(bytes[0]);
}

// Division 500: one tick is a millisecond at the default tempo. Each channel plays notes of
// 125 ms; channel c plays a different program and register.
std::vector<unsigned char> Song(int seconds) {
  std::vector<unsigned char> track;
  const int programs[4] = {0, 24, 32, 48};
  for (int c = 0; c < 4; ++c) {
    Vlq(track, 0);
    track.push_back(0xC0 | c);
    track.push_back(programs[c]);
  }
  const int steps = seconds * 8;
  for (int s = 0; s < steps; ++s) {
    for (int c = 0; c < 4; ++c) {
      Vlq(track, 0);
      track.push_back(0x90 | c);
      track.push_back(48 + 12 * (c % 2) + (s * (c + 3)) % 12);
      track.push_back(90);
    }
    for (int c = 0; c < 4; ++c) {
      Vlq(track, c == 0 ? 125 : 0);
      track.push_back(0x80 | c);
      track.push_back(48 + 12 * (c % 2) + (s * (c + 3)) % 12);
      track.push_back(64);
    }
  }
  Vlq(track, 0);
  track.insert(track.end(), {0xFF, 0x2F, 0x00});
  std::vector<unsigned char> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xF4, 'M', 'T', 'r', 'k'};
  unsigned n = static_cast<unsigned>(track.size());
  file.insert(file.end(), {static_cast<unsigned char>(n >> 24), static_cast<unsigned char>(n >> 16),
                           static_cast<unsigned char>(n >> 8), static_cast<unsigned char>(n)});
  file.insert(file.end(), track.begin(), track.end());
  return file;
}

double Now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec + ts.tv_nsec / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = argc > 1 ? std::atoi(argv[1]) : 20;
  if (seconds <= 0) seconds = 20;
  g_song = Song(seconds);
  EAS_DATA_HANDLE eas;
  if (EAS_Init(&eas) != EAS_SUCCESS) {
    std::fprintf(stderr, "synth_bench: the synthesizer did not start\n");
    return 1;
  }
  const S_EAS_LIB_CONFIG* config = EAS_Config();
  EAS_FILE file{&g_song, &ReadAt, &Size};
  EAS_HANDLE stream;
  if (EAS_OpenFile(eas, &file, &stream) != EAS_SUCCESS || EAS_Prepare(eas, stream) != EAS_SUCCESS) {
    std::fprintf(stderr, "synth_bench: the song did not open\n");
    return 1;
  }
  std::vector<EAS_PCM> buffer(config->mixBufferSize * config->numChannels);
  long frames = 0;
  double start = Now();
  for (;;) {
    EAS_STATE state;
    if (EAS_State(eas, stream, &state) != EAS_SUCCESS || state == EAS_STATE_STOPPED || state == EAS_STATE_ERROR) break;
    EAS_I32 made = 0;
    if (EAS_Render(eas, buffer.data(), config->mixBufferSize, &made) != EAS_SUCCESS) break;
    frames += made;
  }
  double elapsed = Now() - start;
  EAS_CloseFile(eas, stream);
  EAS_Shutdown(eas);
  double audio = static_cast<double>(frames) / config->sampleRate;
  std::printf("synthesizer: %.1f s of %ld Hz stereo audio (4 voices) rendered in %.2f s: real-time factor %.1f\n",
              audio, static_cast<long>(config->sampleRate), elapsed, elapsed > 0 ? audio / elapsed : 0.0);
  return 0;
}
