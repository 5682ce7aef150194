// The native player layer: the players behind com.mivo.media.MediaNatives, one command
// dispatcher over them, and the media event queue through which they report back.
//
// Players are addressed from Java by small integer ids (a handle table, never a pointer). Only
// the VM thread creates, commands and deletes players; a player's own threads (its sink's clock,
// a synthesizer's render thread) reach the VM only through the media event queue and through the
// completion of a waiting call's token.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mivo::media {

// Media type codes, as com.mivo.media.MediaManager numbers them.
constexpr int32_t kTypeMidi = 2;
constexpr int32_t kTypeWav = 3;

// Command numbers the Java side sends.
enum Command : int32_t {
  kCmdRewind = 1,
  kCmdDelete = 2,
  kCmdStart = 3,
  kCmdPause = 4,
  kCmdHalt = 5,
  kCmdDuration = 6,
  kCmdMediaTime = 7,
  kCmdSetMediaTime = 8,
  kCmdVolume = 9,
  kCmdSetVolume = 10,
  kCmdEndOfStream = 12,
  kCmdSetRepeat = 13,
  kCmdSetPitch = 100,
  kCmdPitch = 101,
  kCmdSetRate = 102,
  kCmdRate = 103,
  kCmdSetTempo = 104,
  kCmdTempo = 105,
};

// Capability ids.
constexpr int32_t kCapMaxRate = 202;
constexpr int32_t kCapMinRate = 203;
constexpr int32_t kNormalRate = 100000;      // thousandths of a percent
constexpr int32_t kCapStreamFlags = 204;      // bit 0: cannot reposition
constexpr int32_t kCapFirstBlock = 205;       // largest stream write
constexpr int32_t kPcmFirstBlock = 22048;     // bytes of PCM a stream write takes at most
constexpr int32_t kWholeSource = 2147483647;  // every other type is handed over whole

// Media event codes posted back: the player's end of media (it stopped), and the end of a pass
// after which it went on with the next by itself (SetRepeat).
constexpr int32_t kEventEndOfMedia = 3;
constexpr int32_t kEventPassEnded = 12;

class NativePlayer {
 public:
  virtual ~NativePlayer() = default;
  virtual int32_t Start() = 0;
  virtual int32_t Pause() = 0;
  virtual int32_t Halt() = 0;
  virtual int32_t Rewind() = 0;
  virtual int32_t Realize() = 0;  // 0 success
  virtual int32_t GetMediaTime() = 0;
  virtual int32_t SetMediaTime(int32_t ms) = 0;
  virtual int32_t GetVolume() = 0;
  virtual int32_t SetVolume(int32_t level) = 0;
  virtual int32_t GetDuration() = 0;
  // Bytes taken, 0 = try again once the waiting call was completed, -1 unsupported.
  virtual int32_t WriteStream(const uint8_t* data, int32_t length, bool final_write) = 0;
  // Stores the whole media data before realize (the first block for PCM).
  virtual int32_t Spool(const uint8_t* data, int32_t length) = 0;
  // 1 when everything written has played, 0 = try again later, -2 unsupported.
  virtual int32_t EndOfStream() = 0;
  // The passes to play after the current one without stopping (-1 forever, 0 none): the answer
  // -1 when the player cannot (the Java side then restarts it for each pass).
  virtual int32_t SetRepeat(int32_t passes) { return -1; }
  // PCM format set-up (WAV only; other players have nothing to set): 0 or -1.
  virtual int32_t SetPcmFormat(int32_t channels, int32_t rate, int32_t bits) { return 0; }
  // Live MIDI events (MIDI players only): a short event, and raw event bytes (the count taken,
  // -1 when the player takes none).
  virtual void ShortEvent(int32_t status, int32_t data1, int32_t data2) {}
  virtual int32_t LongEvent(const uint8_t* data, int32_t length) { return -1; }

  // Kept for the Java side's pitch, rate and tempo controls (milli-semitones, thousandths of a
  // percent, milli-beats per minute).
  int32_t pitch = 0;
  int32_t rate = kNormalRate;
  int32_t tempo = 120000;

  int32_t id() const { return id_; }
  void set_id(int32_t id) { id_ = id; }

 private:
  int32_t id_ = 0;
};

// The layer's life: the first start creates the event queue; the last stop deletes every player.
// Players belong to the VM life that made them: the host's end of each life runs EndLife, so a
// player the life never closed (a MIDlet destroyed while it plays) stops, frees its id and takes
// its spool file with it, whatever the Java side did.
int32_t MediaStart();
int32_t MediaStop();
// The end of a VM life: every player deleted, the event queue gone, the waits of the life
// forgotten; the next start begins from nothing.
void EndLife();
// What an earlier VM life or process left in the spool folder (a process that was killed while a
// player spooled): its "mivo" spool files are deleted. Only while no player exists.
void ClearSpoolLeftovers();

// A new player for the type, spooled and realized: its id, or 0 on failure.
int32_t CreatePlayer(int32_t type, const uint8_t* data, int32_t length);
// The player of an id, or null.
NativePlayer* FindPlayer(int32_t id);
// Runs a command; 0 for an unknown id or a command that reaches no operation.
int32_t RunCommand(int32_t id, int32_t command, int32_t argument);
int32_t Capability(int32_t type, int32_t what);

// Posts media event (code, value) for the player id to the VM (event 301); false when the queue
// does not exist or is full.
bool PostMediaEvent(int32_t id, int32_t code, int32_t value);

// The blocking protocol: makes the calling Java thread wait until CompleteWaiter(token) is
// called from any thread. Answers the token to hand to the completing side.
uint32_t RegisterWait();
void CompleteWait(uint32_t token);

// Players of each kind (pcm_player.cpp, midi_player.cpp).
NativePlayer* NewPcmPlayer();
NativePlayer* NewMidiPlayer();  // null when this build has no synthesizer

// Where a spooling player keeps its data: a fresh file name with the suffix under the
// temporary folder ("" when none can be made).
std::string NewSpoolPath(const char* suffix);

}  // namespace mivo::media
