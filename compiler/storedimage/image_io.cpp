#include "compiler/storedimage/image_io.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace mivo::compiler::stored {
namespace {

// A code image is deflated once and inflated at every start of its suite: level 2 deflates the
// generated 100-class suite's pages in about a fifth less time than level 3 did, into a file
// some 2 % larger that inflates as fast.
constexpr int kDeflateLevel = 2;
constexpr int kWindowBits = 14;
constexpr int kMemoryLevel = 7;
constexpr size_t kChunk = 8192;

}  // namespace

bool MemoryOutput::Write(const uint8_t* bytes, size_t n) {
  if (bytes_.size() < at_ + n) bytes_.resize(at_ + n);
  if (n != 0) std::memcpy(bytes_.data() + at_, bytes, n);
  at_ += n;
  return true;
}

bool MemoryOutput::Seek(uint64_t position) {
  if (position > bytes_.size()) return false;
  at_ = static_cast<size_t>(position);
  return true;
}

bool MemoryInput::ReadAt(uint64_t offset, uint8_t* bytes, size_t n) {
  if (offset > bytes_.size() || bytes_.size() - offset < n) return false;
  if (n != 0) std::memcpy(bytes, bytes_.data() + offset, n);
  return true;
}

std::unique_ptr<FileOutput> FileOutput::Create(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  return f == nullptr ? nullptr : std::unique_ptr<FileOutput>(new FileOutput(f));
}

FileOutput::~FileOutput() {
  if (file_ != nullptr) std::fclose(file_);
}

bool FileOutput::Write(const uint8_t* bytes, size_t n) {
  return file_ != nullptr && std::fwrite(bytes, 1, n, file_) == n;
}

uint64_t FileOutput::Position() const {
  long at = file_ == nullptr ? -1 : std::ftell(file_);
  return at < 0 ? 0 : static_cast<uint64_t>(at);
}

bool FileOutput::Seek(uint64_t position) {
  return file_ != nullptr && std::fseek(file_, static_cast<long>(position), SEEK_SET) == 0;
}

bool FileOutput::Close() {
  if (file_ == nullptr) return false;
  bool ok = std::fclose(file_) == 0;
  file_ = nullptr;
  return ok;
}

std::unique_ptr<FileInput> FileInput::Open(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return nullptr;
  if (std::fseek(f, 0, SEEK_END) != 0) {
    std::fclose(f);
    return nullptr;
  }
  long size = std::ftell(f);
  if (size < 0) {
    std::fclose(f);
    return nullptr;
  }
  return std::unique_ptr<FileInput>(new FileInput(f, static_cast<uint64_t>(size)));
}

FileInput::~FileInput() { std::fclose(file_); }

bool FileInput::ReadAt(uint64_t offset, uint8_t* bytes, size_t n) {
  if (offset > size_ || size_ - offset < n) return false;
  if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) return false;
  return std::fread(bytes, 1, n, file_) == n;
}

struct BodyDeflater::State {
  z_stream z{};
  uint8_t out[kChunk];
};

BodyDeflater::BodyDeflater() : state_(new State) {
  ok_ = deflateInit2(&state_->z, kDeflateLevel, Z_DEFLATED, -kWindowBits, kMemoryLevel, Z_DEFAULT_STRATEGY) == Z_OK;
}

BodyDeflater::~BodyDeflater() {
  if (ok_) deflateEnd(&state_->z);
}

bool BodyDeflater::Pump(SeekableOutput& out, int flush) {
  z_stream& z = state_->z;
  for (;;) {
    z.next_out = state_->out;
    z.avail_out = kChunk;
    int rc = deflate(&z, flush);
    if (rc == Z_STREAM_ERROR) return false;
    size_t produced = kChunk - z.avail_out;
    if (produced != 0 && !out.Write(state_->out, produced)) return false;
    if (flush == Z_FINISH ? rc == Z_STREAM_END : (z.avail_out != 0 && z.avail_in == 0)) return true;
  }
}

bool BodyDeflater::Write(SeekableOutput& out, const uint8_t* bytes, size_t n) {
  if (!ok_) return false;
  state_->z.next_in = const_cast<uint8_t*>(bytes);
  state_->z.avail_in = static_cast<uInt>(n);
  return Pump(out, Z_NO_FLUSH);
}

bool BodyDeflater::Finish(SeekableOutput& out) {
  if (!ok_) return false;
  state_->z.next_in = nullptr;
  state_->z.avail_in = 0;
  return Pump(out, Z_FINISH);
}

struct BodyInflater::State {
  z_stream z{};
  uint8_t in[kChunk];
  bool initialised = false;
};

BodyInflater::BodyInflater(ImageInput& input, uint64_t start, uint64_t end)
    : state_(new State), input_(input), next_(start), end_(end) {
  // Raw inflate with the largest window reads any window size a writer chose.
  state_->initialised = inflateInit2(&state_->z, -15) == Z_OK;
  corrupt_ = !state_->initialised;
}

BodyInflater::~BodyInflater() {
  if (state_->initialised) inflateEnd(&state_->z);
}

BodyInflater::Result BodyInflater::Read(uint8_t* bytes, size_t n) {
  if (corrupt_) return Result::kCorrupt;
  z_stream& z = state_->z;
  z.next_out = bytes;
  z.avail_out = static_cast<uInt>(n);
  while (z.avail_out != 0) {
    if (stream_ended_) return Result::kEnd;
    if (z.avail_in == 0) {
      if (next_ >= end_) return Result::kEnd;
      size_t take = static_cast<size_t>(std::min<uint64_t>(kChunk, end_ - next_));
      if (!input_.ReadAt(next_, state_->in, take)) return Result::kEnd;
      next_ += take;
      z.next_in = state_->in;
      z.avail_in = static_cast<uInt>(take);
    }
    int rc = inflate(&z, Z_NO_FLUSH);
    if (rc == Z_STREAM_END) {
      stream_ended_ = true;
    } else if (rc != Z_OK && rc != Z_BUF_ERROR) {
      corrupt_ = true;
      return Result::kCorrupt;
    }
  }
  return Result::kOk;
}

}  // namespace mivo::compiler::stored
