// Reading files into the engine: every reader of models, included files,
// lookup data, libraries and the start-up files takes its bytes here. Only a
// regular file is read, and only up to a bound; no exception leaves these
// routines. Text files are taken as Windows-1252 bytes, the engine's own text:
// a file that is valid UTF-8 (the usual text file on Linux) is converted, any
// other is read byte for byte as Windows-1252.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace ombrel {

// Why a file could not be read.
enum class TReadFailure : int32_t {
  None,
  NotFound,
  NotAFile,  // a folder, a device, a pipe or a socket
  TooLarge,
  AccessDenied,
  ReadError,
};

// The most a reader takes into memory: more is refused, not read without end.
constexpr size_t kMaxReadBytes = size_t{256} << 20;

// The bytes of the regular file `path` of at most `maxBytes` bytes. On failure
// false, with the reason and the I/O result (core/BinaryIO.h's numbering).
bool ReadFileBytes(const std::string& path, std::string& bytes, TReadFailure& failure,
                   int32_t& ioResult, size_t maxBytes = kMaxReadBytes);

// The bytes of the regular file `path` as ReadFileBytes reads them; nothing,
// without a reason, when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Sets ErrorNumber and its parameters for a failed read of the file shown as
// `shownName`: 374 not found, 810 not a file, 811 too large, 355 with the I/O
// result otherwise.
void RaiseReadFailure(TReadFailure failure, int32_t ioResult, const std::string& shownName);

// How the bytes of a text file stood on disk.
enum class TTextEncoding : uint8_t {
  Windows1252,  // not valid UTF-8: taken byte for byte
  Utf8,         // valid UTF-8 (plain ASCII among it), converted
  Utf8WithBom,  // a UTF-8 byte-order mark and valid UTF-8 after it, converted
};

struct TTextFile {
  std::string text;  // Windows-1252
  TTextEncoding encoding = TTextEncoding::Utf8;
};

// A text file as the engine keeps text. A character of a UTF-8 file that has
// no Windows-1252 form is error 812 naming its line. On failure nothing, with
// ErrorNumber set (RaiseReadFailure's messages, or 812).
std::optional<TTextFile> ReadTextFile(const std::string& path, const std::string& shownName);

// The text of file bytes as ReadTextFile takes them; `line`: the 1-based line
// of a character with no Windows-1252 form, 0 when there is none.
TTextFile DecodeTextBytes(const std::string& bytes, int32_t& line, uint32_t& codePoint);
// The same for a reader that reports its own I/O failures: nothing, with
// error 812, for a character with no Windows-1252 form.
std::optional<TTextFile> DecodeTextFile(const std::string& bytes, const std::string& shownName);

// The reader of a file of lines (the start-up files) tells a faulty line with
// the file's name and the line's number before the message `number`, whose
// parameters are set; it leaves the line out and reads on. The lines after the
// first faulty one are counted and told once at the end.
void ShowFileLineMessage(const std::string& fileName, int32_t line, int32_t number, int32_t alertKind);
void ShowFurtherFaultyLines(const std::string& fileName, int32_t count);

// How the plain-text model that was opened last was read, so that saving it
// as text writes it back the same way. UTF-8 for a new model.
extern TTextEncoding ModelTextEncoding;

}  // namespace ombrel
