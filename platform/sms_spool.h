// The message centre, in place of the phone's SMS service: spool directories under the device
// root. Every SMS the phone sends becomes one file in sms/outbox/; every file that a test or a
// person drops into sms/inbox/ is an SMS the phone receives. scripts/sms writes inbox files and
// decodes outbox files.
//
// A spool file is one SMS (one segment of a long message) as UTF-8 text, one "key: value" line
// each, '#' lines ignored:
//
//   from: +15550001        (inbox; "to:" in the outbox) the other party's number
//   coding: gsm7           gsm7 (septets, one per byte, unpacked), 8bit, or ucs2 (big-endian)
//   header: 0504138800000003a70201   the user-data header in hex, without its length byte
//   data: 48656c6c6f       the user data after the header, in hex
//   time: 1765578000       seconds since 1970 (optional in the inbox)
//
// header and time may be absent; every other key is required once, and anything else refuses
// the file. The header and data together must fit one SMS: 140 bytes with the header's length
// byte, or for gsm7 160 septets with the header counted in septets.
//
// A WAP datagram (WDP, the phone's WAP service) is a spool file too, marked by its bearer; it
// has ports in place of coding and header, and its bytes are one datagram, never cut:
//
//   from: +15550001
//   bearer: wdp
//   port: 2948             the destination port, 0..65535
//   source-port: 9200      optional, 0 when absent
//   data: 0001ff           at most kWdpMaxDatagramBytes bytes
//   time: 1765578000       optional in the inbox
//
// Inbox files are taken in name order; names starting with '.' are not looked at, so a writer
// makes its file under such a name and renames it when whole. Refused files move to
// sms/rejected/. Outbox files are named "<sequence, 8 digits>-<segment>of<count>.sms" in send
// order (a datagram "<sequence>-wdp.sms"), continuing after the highest sequence found in the
// outbox.
//
// The centre's own number (the service centre the phone sends through) is the first line of
// sms/smsc: digits with an optional leading '+'.
//
// All calls run on the VM thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mivo::platform {

// The data codings of an SMS (the values the messaging layer uses throughout).
constexpr int32_t kSmsGsm7 = 0;
constexpr int32_t kSmsEightBit = 1;
constexpr int32_t kSmsUcs2 = 2;

constexpr size_t kSmsUserDataBytes = 140;  // TP-User-Data of one SMS, header length byte included
constexpr size_t kSmsUserDataSeptets = 160;
constexpr size_t kSmsMaxAddressChars = 256;
constexpr size_t kWdpMaxDatagramBytes = 1024;  // one datagram as the spool carries it

struct SpoolMessage {
  std::string address;          // the other party: digits with an optional leading '+'
  int32_t coding = kSmsEightBit;
  std::vector<uint8_t> header;  // the user-data header without its length byte
  std::vector<uint8_t> data;    // the user data after the header
  int64_t time = 0;             // seconds since 1970; 0 when unknown
  // A WAP datagram: no header, coding 8-bit, the ports below.
  bool datagram = false;
  int32_t destination_port = -1;
  int32_t source_port = -1;
};

// The text of a spool file; outgoing files name the party "to", incoming ones "from".
std::string FormatSpoolMessage(const SpoolMessage& message, bool outgoing);
// Parses a spool file's text; false with the reason when it is not one SMS of the direction.
bool ParseSpoolMessage(const std::string& text, bool outgoing, SpoolMessage* message, std::string* error);

// Writes the SMS, segment `segment` of `count` of its message, into the outbox (whole or not at
// all); the file's name when done.
bool SpoolSend(const SpoolMessage& message, int32_t segment, int32_t count, std::string* name);
// Writes a WAP datagram (message.datagram set) into the outbox, whole or not at all.
bool SpoolSendDatagram(const SpoolMessage& message, std::string* name);

// The digits of the centre's number (without '+'); false when sms/smsc is missing or not a number.
bool SpoolCentreNumber(std::string* number);

// The names of the inbox files in the order they are to be taken.
std::vector<std::string> SpoolInboxNames();
// Reads an inbox file (at most a few KB are taken: larger files cannot be an SMS); false for an
// entry that is not a regular file (a FIFO, a directory), which is never waited on.
bool SpoolReadInbox(const std::string& name, std::string* text);
// Deletes a taken file, or moves a refused one to sms/rejected/.
void SpoolRemoveInbox(const std::string& name);
void SpoolRejectInbox(const std::string& name);

}  // namespace mivo::platform
