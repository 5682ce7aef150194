// The byte stores a stored image is written to and read from, and the raw deflate streams of
// its body (level 2, window bits 14, memory level 7; no zlib header or checksum).
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace mivo::compiler::stored {

// An output that can report its position and seek back (the header's tail offset is patched).
class SeekableOutput {
 public:
  virtual ~SeekableOutput() = default;
  virtual bool Write(const uint8_t* bytes, size_t n) = 0;
  virtual uint64_t Position() const = 0;
  virtual bool Seek(uint64_t position) = 0;
  virtual bool Close() = 0;
};

// Random access to a finished image.
class ImageInput {
 public:
  virtual ~ImageInput() = default;
  virtual uint64_t Size() const = 0;
  // Reads n bytes at offset; false when the input ends before them or cannot be read.
  virtual bool ReadAt(uint64_t offset, uint8_t* bytes, size_t n) = 0;
};

class MemoryOutput : public SeekableOutput {
 public:
  bool Write(const uint8_t* bytes, size_t n) override;
  uint64_t Position() const override { return at_; }
  bool Seek(uint64_t position) override;
  bool Close() override { return true; }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  size_t at_ = 0;
};

class MemoryInput : public ImageInput {
 public:
  explicit MemoryInput(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  uint64_t Size() const override { return bytes_.size(); }
  bool ReadAt(uint64_t offset, uint8_t* bytes, size_t n) override;

 private:
  const std::vector<uint8_t>& bytes_;
};

class FileOutput : public SeekableOutput {
 public:
  // Null when the file cannot be created.
  static std::unique_ptr<FileOutput> Create(const std::string& path);
  ~FileOutput() override;
  bool Write(const uint8_t* bytes, size_t n) override;
  uint64_t Position() const override;
  bool Seek(uint64_t position) override;
  bool Close() override;

 private:
  explicit FileOutput(std::FILE* file) : file_(file) {}
  std::FILE* file_;
};

class FileInput : public ImageInput {
 public:
  // Null when the file cannot be opened.
  static std::unique_ptr<FileInput> Open(const std::string& path);
  ~FileInput() override;
  uint64_t Size() const override { return size_; }
  bool ReadAt(uint64_t offset, uint8_t* bytes, size_t n) override;

 private:
  FileInput(std::FILE* file, uint64_t size) : file_(file), size_(size) {}
  std::FILE* file_;
  uint64_t size_;
};

// Compresses the body into an output as it is written.
class BodyDeflater {
 public:
  BodyDeflater();
  ~BodyDeflater();
  BodyDeflater(const BodyDeflater&) = delete;
  BodyDeflater& operator=(const BodyDeflater&) = delete;
  bool ok() const { return ok_; }
  bool Write(SeekableOutput& out, const uint8_t* bytes, size_t n);
  // Ends the deflate stream; the output stays open.
  bool Finish(SeekableOutput& out);

 private:
  bool Pump(SeekableOutput& out, int flush);
  struct State;
  std::unique_ptr<State> state_;
  bool ok_ = false;
};

// Inflates the body from a byte range of an input, on demand.
class BodyInflater {
 public:
  enum class Result { kOk, kEnd, kCorrupt };
  BodyInflater(ImageInput& input, uint64_t start, uint64_t end);
  ~BodyInflater();
  BodyInflater(const BodyInflater&) = delete;
  BodyInflater& operator=(const BodyInflater&) = delete;
  // Fills exactly n bytes: kEnd when the stream or its input ends first, kCorrupt for damaged
  // deflate data.
  Result Read(uint8_t* bytes, size_t n);

 private:
  struct State;
  std::unique_ptr<State> state_;
  ImageInput& input_;
  uint64_t next_, end_;
  bool stream_ended_ = false;
  bool corrupt_ = false;
};

}  // namespace mivo::compiler::stored
