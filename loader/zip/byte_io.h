// Byte sources and sinks under the ZIP reader.
//
// A ByteSource is the archive's seekable input. Its reads are positional and are made only while
// the caller holds the source's StreamLock, which plays the part of the stream lock of the archive's
// Java face: it serialises every read of one source, from the archive and from its entry streams.
//
// Lock order: an archive's own lock may be taken first and a StreamLock inside it, never the
// reverse. StreamLock counts the stream locks each thread holds so that the archive can check the
// order on every acquisition (see ArchiveLock in zip_archive.cpp); a violation aborts at once
// instead of deadlocking some day under load.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "loader/status.h"

namespace mivo::loader::zip {

class StreamLock;

// A misuse of the zip locks by the VM itself (never by a MIDlet's input): says which and aborts,
// as going on could deadlock or race.
[[noreturn, gnu::cold]] void LockOrderFault(const char* what);

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  ByteSource(const ByteSource&) = delete;
  ByteSource& operator=(const ByteSource&) = delete;

  // Length in bytes; negative when the source cannot tell.
  int64_t Length(const StreamLock& held);
  // Reads exactly n bytes at pos. EOFException when the source ends first; IOException
  // "Stream closed" after Close.
  Status ReadAt(const StreamLock& held, uint64_t pos, uint8_t* dst, size_t n);
  // The n bytes at pos in place, where the source holds them in memory: valid while the lock is
  // held. Null when it does not hold them (a file), or the range is not there, or after Close: the
  // caller then reads them with ReadAt, which tells why.
  const uint8_t* View(const StreamLock& held, uint64_t pos, size_t n);
  // Releases the underlying resource; later reads fail. Takes the stream lock itself.
  void Close();

 protected:
  ByteSource() = default;
  virtual int64_t DoLength() = 0;
  virtual Status DoReadAt(uint64_t pos, uint8_t* dst, size_t n) = 0;
  virtual void DoClose() {}
  // A source whose bytes lie in memory names them here, unchanged until it closes, for View.
  void HoldInMemory(const uint8_t* bytes, uint64_t size) {
    memory_ = bytes;
    memory_size_ = size;
  }

 private:
  friend class StreamLock;
  void CheckHeld(const StreamLock& held) const;

  std::mutex mutex_;
  bool closed_ = false;
  const uint8_t* memory_ = nullptr;
  uint64_t memory_size_ = 0;
};

// Holds a source's stream lock for the lifetime of the object.
class StreamLock {
 public:
  explicit StreamLock(ByteSource& source);
  ~StreamLock();
  StreamLock(const StreamLock&) = delete;
  StreamLock& operator=(const StreamLock&) = delete;

  // How many stream locks the calling thread holds.
  static int HeldByThisThread();

 private:
  friend class ByteSource;
  ByteSource& source_;
};

// A read under another source's lock would race with that source's other readers.
inline void ByteSource::CheckHeld(const StreamLock& held) const {
  if (&held.source_ != this) LockOrderFault("read without holding the source's stream lock");
}

// Inline: asked for every inflated entry, of a file too (which answers null at once).
inline const uint8_t* ByteSource::View(const StreamLock& held, uint64_t pos, size_t n) {
  CheckHeld(held);
  if (closed_ || memory_ == nullptr || pos > memory_size_ || n > memory_size_ - pos) return nullptr;
  return memory_ + pos;
}

// A source over bytes it owns.
class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {
    HoldInMemory(bytes_.data(), bytes_.size());
  }

 protected:
  int64_t DoLength() override { return static_cast<int64_t>(bytes_.size()); }
  Status DoReadAt(uint64_t pos, uint8_t* dst, size_t n) override;
  void DoClose() override {
    HoldInMemory(nullptr, 0);
    bytes_ = {};
  }

 private:
  std::vector<uint8_t> bytes_;
};

// Opens a file for reading: IOException without message when it cannot be opened.
Status OpenFileSource(const std::string& path, std::shared_ptr<ByteSource>* out);

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual Status Write(const uint8_t* src, size_t n) = 0;
};

class VectorSink final : public ByteSink {
 public:
  Status Write(const uint8_t* src, size_t n) override {
    bytes.insert(bytes.end(), src, src + n);
    return Status::Ok();
  }
  std::vector<uint8_t> bytes;
};

// Writes to a file created (or truncated) at path; closes it when destroyed.
class FileSink final : public ByteSink {
 public:
  static Status Create(const std::string& path, std::unique_ptr<FileSink>* out);
  ~FileSink() override;
  Status Write(const uint8_t* src, size_t n) override;

 private:
  explicit FileSink(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace mivo::loader::zip
