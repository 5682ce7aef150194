/*
 * Turns messages into "key: value" text and back, and carries that text through spool directories
 * under DeviceRoot(). On the sending side a message is formatted, given the next sequence number
 * and written under a hidden name, then renamed into the outbox. On the receiving side the caller
 * lists the inbox, reads a file, parses it, and then removes or rejects it. Nothing is remembered
 * in memory between calls: the next sequence is worked out from the outbox listing each time.
 * Failures come back as false, and the parser adds a reason.
 */
#include "platform/sms_spool.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>

#include "platform/device_root.h"

namespace mivo::platform {
namespace {

constexpr size_t kMaxSpoolFileBytes = 4096;  // an SMS or a datagram as text is well below this
constexpr int32_t kMaxSequence = 99999999;   // eight digits in the outbox names

// These words must stay the ones ParseSpoolMessage accepts, or written files could not be read
// back. A coding other than the two named cases is written as "8bit".
const char* CodingName(int32_t coding) {
  switch (coding) {
    case kSmsGsm7: return "gsm7";
    case kSmsUcs2: return "ucs2";
    default: return "8bit";
  }
}

// Writes two lower-case digits per byte, high half first: 0x4f gives "4f". Empty input gives an
// empty string, which ParseHex accepts.
std::string Hex(const std::vector<uint8_t>& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (uint8_t b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Takes digits of either case but no separators. On a bad digit, out keeps the bytes decoded
// before it, so its content counts only when the result is true.
bool ParseHex(const std::string& text, std::vector<uint8_t>* out) {
  if (text.size() % 2 != 0) return false;
  out->clear();
  for (size_t i = 0; i < text.size(); i += 2) {
    int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out->push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
  return true;
}

bool IsAddress(const std::string& a) {
  size_t start = !a.empty() && a[0] == '+' ? 1 : 0;
  // A lone "+" is refused because at least one digit must follow the sign. The length limit counts
  // the sign too.
  if (a.size() <= start || a.size() > kSmsMaxAddressChars) return false;
  for (size_t i = start; i < a.size(); ++i) {
    if (a[i] < '0' || a[i] > '9') return false;
  }
  return true;
}

// Stripping '\r' lets files with CRLF line ends parse like those with plain newlines.
std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// Whether header and data fit the user data of one SMS of the coding.
bool FitsOneSms(const SpoolMessage& m) {
  size_t header_bytes = m.header.empty() ? 0 : m.header.size() + 1;  // with the length byte
  if (m.coding == kSmsGsm7) {
    // Bits are rounded up to whole septets. For an 11-byte header, 12 bytes with the length byte
    // are 96 bits, and (96 + 6) / 7 = 14 septets, so 146 of the 160 remain for text.
    size_t header_septets = (header_bytes * 8 + 6) / 7;  // the header is padded to a septet
    return header_septets + m.data.size() <= kSmsUserDataSeptets;
  }
  // The same 11-byte header leaves 140 - 12 = 128 bytes here, which is 64 ucs2 units.
  return header_bytes + m.data.size() <= kSmsUserDataBytes;
}

std::string Dir(const char* name) { return DeviceRoot() + "/" + kSmsSpoolFolder + "/" + name; }

bool MakeDir(const std::string& dir) {
  // The added "/x" makes dir itself a parent of the path, so it is created along with the
  // directories above it. The result is judged by the stat below, which also refuses a plain file
  // standing at that name.
  MakeParentDirs(dir + "/x");
  struct stat st;
  return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (struct dirent* e = readdir(d)) {
      // Skips "." and "..", and also the dot names under which unfinished files are written, so a
      // listing never offers half a message.
      if (e->d_name[0] != '.') names.push_back(e->d_name);
    }
    closedir(d);
  }
  // readdir gives no useful order. Sorting by bytes sets the order of taking; the zero-padded
  // outbox numbers sort by value this way.
  std::sort(names.begin(), names.end());
  return names;
}

// The next outbox sequence: one above the highest in the outbox (so files written before, by
// this VM life or another, keep their order).
int32_t NextSequence(const std::string& outbox) {
  int32_t next = 1;
  for (const std::string& name : Names(outbox)) {
    // strtol stops at the first character that is not a digit, so "00000012-1of2.sms" yields 12
    // and the next sequence becomes 13. A name without a leading number yields 0 and has no
    // effect.
    int32_t n = static_cast<int32_t>(std::strtol(name.c_str(), nullptr, 10));
    if (n >= next && n < kMaxSequence) next = n + 1;
  }
  return next;
}

bool WriteWhole(const std::string& path, const std::string& text) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kPrivateFileMode);
  if (fd < 0) return false;
  size_t done = 0;
  // write may take only part of the text, so the loop goes on from what was accepted and retries
  // after a signal.
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // An error may be reported only at close, so its result counts as well as the byte count.
  return close(fd) == 0 && done == text.size();
}

// The whole of a file of at most max_bytes; false when it is larger, unreadable or not a regular
// file. The open never waits: a FIFO (or a device) under a spool name would otherwise hold the
// VM thread until some process wrote to it, so the kind is checked on what was opened.
bool ReadSmallRegularFile(const std::string& path, size_t max_bytes, std::string* text) {
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  // One byte more than allowed, so that a file over the limit shows itself by filling the buffer:
  // with a limit of 4096, reading 4097 bytes means refusal, not a silently cut text.
  std::string bytes(max_bytes + 1, '\0');
  size_t n = 0;
  while (ok && n < bytes.size()) {
    ssize_t got = read(fd, &bytes[n], bytes.size() - n);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      // A read of 0 is the end of the file and a success; a negative one is an error.
      ok = got == 0;
      break;
    }
    n += static_cast<size_t>(got);
  }
  close(fd);
  if (!ok || n > max_bytes) return false;
  bytes.resize(n);
  *text = std::move(bytes);
  return true;
}

// A port number 0..65535, -1 when the text is not one.
int32_t ParsePort(const std::string& text) {
  // Five digits at most keep the sum below 100000, so it cannot overflow. "65535" passes, while
  // "65536" is computed and then refused by the range check at the end.
  if (text.empty() || text.size() > 5) return -1;
  int32_t port = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    port = port * 10 + (c - '0');
  }
  return port <= 65535 ? port : -1;
}

// The rest of a datagram file's checks, once its keys are read.
bool CheckDatagram(bool seen_party, bool seen_port, bool seen_data, bool seen_sms_keys, const std::string& party,
                   SpoolMessage* m, std::string* error) {
  if (!seen_party || !seen_port || !seen_data) {
    *error = "missing " + (!seen_party ? party : !seen_port ? std::string("port") : std::string("data"));
    return false;
  }
  if (seen_sms_keys) {
    *error = "coding or header given for a datagram";
    return false;
  }
  if (m->data.size() > kWdpMaxDatagramBytes) {
    *error = "datagram longer than " + std::to_string(kWdpMaxDatagramBytes) + " bytes";
    return false;
  }
  // The file names no coding for a datagram, so it is set here; an absent source port becomes 0 in
  // place of the -1 default.
  m->coding = kSmsEightBit;
  if (m->source_port < 0) m->source_port = 0;
  return true;
}

// Writes the text as the outbox file "<next sequence><suffix>", under a dot name first.
bool WriteOutbox(const std::string& text, const std::string& suffix, std::string* name) {
  std::string outbox = Dir("outbox");
  if (!MakeDir(outbox)) return false;
  char number[16];
  // The fixed width matters: Names sorts as text, and without the zeros "10" would come before
  // "9".
  std::snprintf(number, sizeof number, "%08d", static_cast<int>(NextSequence(outbox)));
  *name = std::string(number) + suffix;
  // The hidden name is in the same directory, so the rename stays within one file system and the
  // final name appears only with the full text behind it. NextSequence does not see the hidden
  // file either.
  std::string temp = outbox + "/." + *name;
  if (!WriteWhole(temp, text)) {
    unlink(temp.c_str());
    return false;
  }
  return rename(temp.c_str(), (outbox + "/" + *name).c_str()) == 0;
}

}  // namespace

// The result is meant to pass ParseSpoolMessage with the same direction. Empty data still gets its
// "data:" line because the parser requires the key, while a time of 0 is left out and reads back
// as 0.
std::string FormatSpoolMessage(const SpoolMessage& m, bool outgoing) {
  std::string text = outgoing ? "to: " : "from: ";
  text += m.address + "\n";
  if (m.datagram) {
    text += "bearer: wdp\nport: " + std::to_string(m.destination_port) + "\nsource-port: " +
            std::to_string(m.source_port < 0 ? 0 : m.source_port) + "\n";
  } else {
    text += std::string("coding: ") + CodingName(m.coding) + "\n";
  }
  if (!m.header.empty()) text += "header: " + Hex(m.header) + "\n";
  text += "data: " + Hex(m.data) + "\n";
  if (m.time != 0) text += "time: " + std::to_string(m.time) + "\n";
  return text;
}

// Keys may come in any order, so the loop checks only each line by itself; rules that join several
// keys wait until all lines are read. The message is reset first and may be partly filled when the
// result is false.
bool ParseSpoolMessage(const std::string& text, bool outgoing, SpoolMessage* m, std::string* error) {
  const std::string party = outgoing ? "to" : "from";
  *m = SpoolMessage();
  bool seen_party = false, seen_coding = false, seen_header = false, seen_data = false, seen_time = false;
  bool seen_bearer = false, seen_port = false, seen_source_port = false;
  size_t pos = 0;
  int line_number = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    // The last line need not end in a newline.
    if (end == std::string::npos) end = text.size();
    std::string line = Trim(text.substr(pos, end - pos));
    pos = end + 1;
    ++line_number;
    if (line.empty() || line[0] == '#') continue;
    size_t colon = line.find(':');
    std::string where = "line " + std::to_string(line_number) + ": ";
    if (colon == std::string::npos) {
      *error = where + "no key";
      return false;
    }
    std::string key = Trim(line.substr(0, colon)), value = Trim(line.substr(colon + 1));
    // One lookup finds the flag of the key, which serves three checks: no flag means an unknown
    // key, a set flag a repeated one, and the flags later tell which required keys are missing.
    // The party key of the other direction is unknown here.
    bool* seen = key == party ? &seen_party : key == "coding" ? &seen_coding : key == "header" ? &seen_header
               : key == "data" ? &seen_data : key == "time" ? &seen_time : key == "bearer" ? &seen_bearer
               : key == "port" ? &seen_port : key == "source-port" ? &seen_source_port : nullptr;
    if (seen == nullptr) {
      *error = where + "unknown key \"" + key + "\"";
      return false;
    }
    if (*seen) {
      *error = where + "\"" + key + "\" given twice";
      return false;
    }
    *seen = true;
    bool ok = true;
    if (key == party) {
      m->address = value;
      ok = IsAddress(value);
    } else if (key == "coding") {
      m->coding = value == "gsm7" ? kSmsGsm7 : value == "8bit" ? kSmsEightBit : value == "ucs2" ? kSmsUcs2 : -1;
      ok = m->coding >= 0;
    } else if (key == "header") {
      // An empty header is refused: a message without one leaves the key out. Empty data, by
      // contrast, is accepted below.
      ok = ParseHex(value, &m->header) && !m->header.empty();
    } else if (key == "data") {
      ok = ParseHex(value, &m->data);
    } else if (key == "bearer") {
      m->datagram = value == "wdp";
      ok = m->datagram;
    } else if (key == "port" || key == "source-port") {
      int32_t port = ParsePort(value);
      (key == "port" ? m->destination_port : m->source_port) = port;
      ok = port >= 0;
    } else {
      char* stop = nullptr;
      long long t = std::strtoll(value.c_str(), &stop, 10);
      // Trailing characters, negative times and values from 2^40 up are refused. A number too
      // large for strtoll comes back as the largest long long and fails the same range check.
      ok = !value.empty() && *stop == 0 && t >= 0 && t < (1LL << 40);
      m->time = t;
    }
    if (!ok) {
      *error = where + "bad " + key;
      return false;
    }
  }
  if (m->datagram) {
    return CheckDatagram(seen_party, seen_port, seen_data, seen_coding || seen_header, party, m, error);
  }
  if (seen_port || seen_source_port) {
    *error = "ports given outside the header of an SMS";
    return false;
  }
  if (!seen_party || !seen_coding || !seen_data) {
    *error = "missing " + (!seen_party ? party : !seen_coding ? std::string("coding") : std::string("data"));
    return false;
  }
  // ucs2 units are two bytes each, so an odd count would end in half a unit.
  if (m->coding == kSmsUcs2 && m->data.size() % 2 != 0) {
    *error = "odd ucs2 data";
    return false;
  }
  if (m->coding == kSmsGsm7) {
    for (uint8_t b : m->data) {
      // Each byte carries one unpacked septet, so 127 is the highest value possible.
      if (b > 127) {
        *error = "gsm7 data above 127";
        return false;
      }
    }
  }
  if (!FitsOneSms(*m)) {
    *error = "header and data exceed one SMS";
    return false;
  }
  return true;
}

bool SpoolSend(const SpoolMessage& message, int32_t segment, int32_t count, std::string* name) {
  return WriteOutbox(FormatSpoolMessage(message, true),
                     "-" + std::to_string(segment) + "of" + std::to_string(count) + ".sms", name);
}

// The flag must be set, or the text would be written with a coding in place of the ports. The size
// is held to the limit the parser applies.
bool SpoolSendDatagram(const SpoolMessage& message, std::string* name) {
  if (!message.datagram || message.data.size() > kWdpMaxDatagramBytes) return false;
  return WriteOutbox(FormatSpoolMessage(message, true), "-wdp.sms", name);
}

bool SpoolCentreNumber(std::string* number) {
  std::string text;
  // The three spare bytes leave room for a line end after the longest number. The limit applies to
  // the whole file, so long further lines make the call fail even when the first line is good.
  if (!ReadSmallRegularFile(Dir("smsc"), kSmsMaxAddressChars + 3, &text)) return false;
  text = Trim(text.substr(0, text.find('\n')));
  if (!IsAddress(text)) return false;
  *number = text[0] == '+' ? text.substr(1) : text;
  return true;
}

std::vector<std::string> SpoolInboxNames() { return Names(Dir("inbox")); }

bool SpoolReadInbox(const std::string& name, std::string* text) {
  return ReadSmallRegularFile(Dir("inbox") + "/" + name, kMaxSpoolFileBytes, text);
}

void SpoolRemoveInbox(const std::string& name) { unlink((Dir("inbox") + "/" + name).c_str()); }

// A file that cannot be moved is deleted, as otherwise it would stay in the inbox and be listed
// again. A file of the same name already in the rejected directory is replaced by the rename.
void SpoolRejectInbox(const std::string& name) {
  std::string rejected = Dir("rejected");
  if (!MakeDir(rejected) || rename((Dir("inbox") + "/" + name).c_str(), (rejected + "/" + name).c_str()) != 0) {
    SpoolRemoveInbox(name);  // never taken again either way
  }
}

}  // namespace mivo::platform
