// Little-endian binary files, written and read field by field. Every read and
// write is checked: the first failure is reported as ReportIOError reports that
// I/O result, leaves ErrorNumber set (388 access denied, else 389) and ends the
// operation; later calls do nothing and reads give zeros.
//
// A writer builds the whole file in memory and Commit writes it to a temporary
// file in the same folder that is renamed over the old one, so a failed save
// never destroys the previous file. A reader checks every length against the
// bytes actually present.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Extended.h"

namespace ombrel {

// I/O result codes, in the numbering the messages use.
enum TIOResult : int32_t {
  ioOK = 0,
  ioFileNotFound = 2,
  ioPathNotFound = 3,
  ioTooManyFiles = 4,
  ioAccessDenied = 5,
  ioReadError = 100,  // read past the end, or a length the bytes do not hold
  ioDiskFull = 101,
};

// The result of the last failed binary read or write (0 after a success of Open).
extern int32_t LastIOResult;

// The I/O result code of an errno value.
int32_t IOResultOfErrno(int err);
// Reports `code` through ReportIOError (unless quiet) and sets ErrorNumber.
void FailIO(int32_t code, bool quiet);

// Replaces the file `path` with `bytes`: they go to a temporary file of its
// own in the same folder (two copies of the program saving one file do not
// share one), which is renamed over the old file only when all of them are on
// disk. The old file's access is kept; a new file gets the usual mode. False
// with errno set, and nothing of the temporary left. The temporaries of saves
// of the same name killed over a minute ago go first. `failAfter` is a test
// hook: the write stops there as on a full disk.
bool ReplaceFileBytes(const std::string& path, const std::vector<uint8_t>& bytes, size_t failAfter = SIZE_MAX);
// The file a save onto `path` replaces: `path` itself when it names no file
// or a regular file, the regular file a symbolic link at `path` leads to.
// Anything else (a folder, a device, a pipe, a socket, a dangling link) is
// refused with message 843 naming `path`, shown unless `quiet`: false then.
bool ResolveSaveTarget(const std::string& path, std::string& target, bool quiet);

class TBinaryWriter {
 public:
  explicit TBinaryWriter(bool quiet = false) : quiet_(quiet) {}

  void WriteU8(uint8_t v) { Put(&v, 1); }
  void WriteBool(bool v) { WriteU8(v ? 1 : 0); }
  void WriteI16(int16_t v) { WriteLE(static_cast<uint16_t>(v), 2); }
  void WriteU16(uint16_t v) { WriteLE(v, 2); }
  void WriteI32(int32_t v) { WriteLE(static_cast<uint32_t>(v), 4); }
  void WriteU32(uint32_t v) { WriteLE(v, 4); }
  void WriteExtended(Extended v);
  void WriteDouble(double v) {
    const uint64_t bits = std::bit_cast<uint64_t>(v);
    WriteU32(static_cast<uint32_t>(bits));
    WriteU32(static_cast<uint32_t>(bits >> 32));
  }
  // A length byte and `capacity` bytes; a longer text keeps its first `capacity` bytes.
  void WriteShortString(const std::string& text, size_t capacity);
  // A 32-bit length and the bytes.
  void WriteLongString(const std::string& text);
  void WriteBytes(const void* data, size_t n) { Put(data, n); }

  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  size_t Size() const { return bytes_.size(); }
  bool Failed() const { return failed_; }
  // Writes the bytes to `path` (temporary file, then rename). False on failure.
  bool Commit(const std::string& path);
  // Appends the bytes to the end of an existing file.
  bool AppendTo(const std::string& path);

 private:
  void Put(const void* data, size_t n);
  void WriteLE(uint32_t v, int n);
  std::vector<uint8_t> bytes_;
  bool failed_ = false;
  bool quiet_;
};

class TBinaryReader {
 public:
  explicit TBinaryReader(bool quiet = false) : quiet_(quiet) {}
  // Reads the whole file; false (and reported) when it cannot be read.
  bool Open(const std::string& path);
  void Assign(std::vector<uint8_t> bytes);

  uint8_t ReadU8();
  bool ReadBool() { return ReadU8() != 0; }
  int16_t ReadI16() { return static_cast<int16_t>(ReadLE(2)); }
  uint16_t ReadU16() { return static_cast<uint16_t>(ReadLE(2)); }
  int32_t ReadI32() { return static_cast<int32_t>(ReadLE(4)); }
  uint32_t ReadU32() { return ReadLE(4); }
  Extended ReadExtended();
  double ReadDouble() {
    const uint64_t low = ReadU32();
    const uint64_t high = ReadU32();
    return std::bit_cast<double>(low | (high << 32));
  }
  // A length byte above `capacity` is a damaged file.
  std::string ReadShortString(size_t capacity);
  // A 32-bit length, checked against `maxLength` and the bytes present.
  std::string ReadLongString(size_t maxLength);
  bool ReadBytes(void* out, size_t n);

  size_t Position() const { return pos_; }
  const uint8_t* Data() const { return bytes_.data(); }
  size_t Size() const { return bytes_.size(); }
  size_t Remaining() const { return bytes_.size() - pos_; }
  bool Seek(size_t position);
  bool Skip(size_t n) { return Seek(pos_ + n); }
  bool Failed() const { return failed_; }
  bool AtEnd() const { return pos_ >= bytes_.size(); }
  // Marks the file as damaged (a count or value the reader cannot accept).
  void Fail(int32_t code = ioReadError);

 private:
  bool Take(size_t n);
  uint32_t ReadLE(int n);
  std::vector<uint8_t> bytes_;
  size_t pos_ = 0;
  bool failed_ = false;
  bool quiet_;
};

// Writes and reads the 10 bytes of an extended value in memory.
void ExtendedToBytes(Extended v, uint8_t out[10]);
Extended ExtendedOfBytes(const uint8_t in[10]);

// Test hook: the next Commit or AppendTo fails with this errno (0: none).
extern int SimulatedWriteErrno;

}  // namespace ombrel
