/*
 * Reads go through the ByteSource wrappers, which check the caller's StreamLock and the closed
 * flag before handing over to a source's Do method, so those methods do no locking. A file source
 * uses pread and a memory source copies from its vector. FileSink loops over write in the same
 * manner, but takes no lock.
 */
#include "loader/zip/byte_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace mivo::loader::zip {

namespace {

// Per thread, so it needs no synchronisation; a StreamLock must be destroyed on the thread that
// made it.
thread_local int tls_stream_locks_held = 0;

const char kClosedMessage[] = "Stream closed";

class FileSource final : public ByteSource {
 public:
  FileSource(int fd, int64_t length) : fd_(fd), length_(length) {}
  ~FileSource() override { DoClose(); }

 protected:
  int64_t DoLength() override { return length_; }

  Status DoReadAt(uint64_t pos, uint8_t* dst, size_t n) override {
    // pread may return fewer bytes than asked: for n = 10 and got = 6, the next round reads 4
    // bytes at pos + 6.
    while (n > 0) {
      ssize_t got = pread(fd_, dst, n, static_cast<off_t>(pos));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return Status::IOException(std::strerror(errno));
      if (got == 0) return Status::EOFException();
      dst += got;
      pos += static_cast<uint64_t>(got);
      n -= static_cast<size_t>(got);
    }
    return Status::Ok();
  }

  void DoClose() override {
    if (fd_ >= 0) close(fd_);
    // Keeps the destructor from closing the descriptor again after Close.
    fd_ = -1;
  }

 private:
  int fd_;
  int64_t length_;
};

}  // namespace

StreamLock::StreamLock(ByteSource& source) : source_(source) {
  source_.mutex_.lock();
  ++tls_stream_locks_held;
}

StreamLock::~StreamLock() {
  --tls_stream_locks_held;
  source_.mutex_.unlock();
}

int StreamLock::HeldByThisThread() { return tls_stream_locks_held; }

void LockOrderFault(const char* what) {
  std::fprintf(stderr, "zip: %s\n", what);
  std::abort();
}

int64_t ByteSource::Length(const StreamLock& held) {
  CheckHeld(held);
  return closed_ ? -1 : DoLength();
}

Status ByteSource::ReadAt(const StreamLock& held, uint64_t pos, uint8_t* dst, size_t n) {
  CheckHeld(held);
  if (closed_) return Status::IOException(kClosedMessage);
  return DoReadAt(pos, dst, n);
}

// The mutex is not recursive, so the caller must not already hold this source's StreamLock.
void ByteSource::Close() {
  StreamLock held(*this);
  if (!closed_) DoClose();
  closed_ = true;
}

Status MemorySource::DoReadAt(uint64_t pos, uint8_t* dst, size_t n) {
  // Subtracting avoids the wrap that pos + n could suffer: with 10 bytes, pos 8 and n 3, 3 > 2
  // gives EOFException.
  if (pos > bytes_.size() || n > bytes_.size() - pos) return Status::EOFException();
  if (n > 0) std::memcpy(dst, bytes_.data() + pos, n);
  return Status::Ok();
}

Status OpenFileSource(const std::string& path, std::shared_ptr<ByteSource>* out) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Status::IOException();
  struct stat st;
  // st_size is used as the length below, which suits regular files only.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return Status::IOException();
  }
  *out = std::make_shared<FileSource>(fd, static_cast<int64_t>(st.st_size));
  return Status::Ok();
}

Status FileSink::Create(const std::string& path, std::unique_ptr<FileSink>* out) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return Status::IOException(path);
  // The constructor is private, so make_unique could not call it.
  out->reset(new FileSink(fd));
  return Status::Ok();
}

FileSink::~FileSink() {
  if (fd_ >= 0) close(fd_);
}

Status FileSink::Write(const uint8_t* src, size_t n) {
  // write may take only part of the data; after a failure the bytes already written stay in the
  // file.
  while (n > 0) {
    ssize_t put = write(fd_, src, n);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return Status::IOException(std::strerror(errno));
    src += put;
    n -= static_cast<size_t>(put);
  }
  return Status::Ok();
}

}  // namespace mivo::loader::zip
