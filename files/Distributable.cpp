/*
 * Builds a single program file that carries its own models, and reads such a file back. The output
 * is a copy of the program followed by a units block, the models, a defaults block, a fixed-size
 * record and a four-byte marker. The record holds file offsets to the blocks, so every block must
 * be placed before the record is turned into bytes. Readers work from the end: marker, record,
 * check of the positions, then the span of one model. The same record, with its positions zeroed
 * and a program name in front, forms the set-up file, which is also read in two older layouts.
 */
#include "files/Distributable.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>

#include "core/BinaryIO.h"
#include "core/DefaultsFile.h"
#include "core/ErrorState.h"
#include "core/FileNames.h"
#include "core/FileReading.h"
#include "core/MessageNumbers.h"
#include "core/ProgramState.h"
#include "core/ShortString.h"
#include "core/TextServices.h"
#include "core/UnitConversion.h"
#include "core/WindowLinks.h"
#include "files/ByteImage.h"
#include "files/ModelFiles.h"
#include "platform/PathResolver.h"

namespace ombrel {

// The record that StdAloneDiagramForemost consults. The readers below fill whichever record the
// caller passes, so loading one does not by itself change this one.
TStdAloneInfoRec StdAloneInfo;

namespace {

constexpr size_t kStringSize = 256;  // string[255]

// Offsets of the record; slot i from 1, option k from 0.
constexpr size_t kOffShow = 2, kOffMessage = 3, kOffProgramSize = 1027, kOffUnits = 1031,
                 kOffDefaults = 1035, kOffCount = 1039;
// The constants are lowered by one entry so that slots count from 1: slot 1 gives 785 + 256 =
// 1041, directly after the two-byte model count at 1039.
constexpr size_t OffFileName(int i) { return 785 + 256 * static_cast<size_t>(i); }
constexpr size_t OffMenuText(int i) { return 3345 + 256 * static_cast<size_t>(i); }
constexpr size_t OffPosition(int i) { return 6157 + 4 * static_cast<size_t>(i); }
constexpr size_t OffHelpFile(int i) { return 5945 + 256 * static_cast<size_t>(i); }
// Options are stored table by table, not slot by slot: ten bytes for option 0, then ten for option
// 1. Slot 3 of option 2 is at 8760 + 20 + 3 = 8783.
constexpr size_t OffOption(int i, int k) { return 8760 + 10 * static_cast<size_t>(k) + static_cast<size_t>(i); }
constexpr size_t OffReservedByte(int i, int j) { return 8848 + 12 * static_cast<size_t>(i) + static_cast<size_t>(j); }
constexpr size_t kOffSplash[3] = {8981, 9237, 9493};
constexpr size_t OffReservedWord(int i, int j) { return 9739 + 8 * static_cast<size_t>(i) + 2 * static_cast<size_t>(j); }
constexpr size_t OffReservedLong(int i, int j) { return 9809 + 16 * static_cast<size_t>(i) + 4 * static_cast<size_t>(j); }
constexpr size_t kOffTail = 9989;  // 12 bytes: reserved, force-US, two zero bytes, four int16
// These checks tie each table's start to the end of the one before, an imaginary slot 11 being the
// first byte after ten slots. For example 3345 + 256 = 785 + 11 * 256 = 3601. Changing one offset
// or width alone stops the build.
static_assert(OffFileName(1) == 1041 && OffMenuText(1) == OffFileName(11));
static_assert(OffPosition(1) == OffMenuText(11) && OffHelpFile(1) == OffPosition(11));
static_assert(OffOption(1, 0) == OffHelpFile(11) && OffReservedByte(1, 1) == OffOption(10, 9) + 1);
static_assert(kOffSplash[0] == OffReservedByte(10, 12) + 1 && OffReservedWord(1, 1) == kOffSplash[2] + 256);
static_assert(OffReservedLong(1, 1) == OffReservedWord(10, 4) + 2 && kOffTail == OffReservedLong(10, 4) + 4);

// Version 2 and less: six slots in a 3,342-byte record.
constexpr size_t Old2FileName(int i) { return 960 + 81 * static_cast<size_t>(i); }
// Strings are narrower here than in the later layouts: 81 bytes for names and 129 for menu texts,
// each a length byte and its characters. Six names from 1041 end at 1527, which is 1398 + 129, the
// first menu text.
constexpr size_t Old2MenuText(int i) { return 1398 + 129 * static_cast<size_t>(i); }
constexpr size_t Old2Position(int i) { return 2297 + 4 * static_cast<size_t>(i); }
constexpr size_t Old2HelpFile(int i) { return 2244 + 81 * static_cast<size_t>(i); }
constexpr size_t Old2Option(int i, int k) { return 2810 + 6 * static_cast<size_t>(k) + static_cast<size_t>(i); }
// The stride is 13 although 12 bytes are read per slot, so the last byte of each group is passed
// over: slot 1 is read from 2865 to 2876 and slot 2 starts at 2878.
constexpr size_t Old2ReservedByte(int i, int j) { return 2851 + 13 * static_cast<size_t>(i) + static_cast<size_t>(j); }
constexpr size_t Old2Splash(int n) { return 2862 + 81 * static_cast<size_t>(n); }
constexpr size_t Old2ReservedWord(int i, int j) { return 3176 + 8 * static_cast<size_t>(i) + 2 * static_cast<size_t>(j); }
constexpr size_t kOld2Tail = 3330;
constexpr int kOldSlots = 6;

// The common head: version, show flag, message, three positions, model count.
void ReadHead(const uint8_t* r, TStdAloneInfoRec& info) {
  info.Version = GetI16(r);
  info.ShowMessage = r[kOffShow];
  const uint8_t* text = r + kOffMessage;
  // The message is zero-terminated, unlike the other strings of the record, which start with a
  // length byte. With no zero inside the field the full length is taken, so the search never runs
  // on into the program size.
  const uint8_t* end = static_cast<const uint8_t*>(std::memchr(text, 0, kStdAloneMessageLength));
  info.Message.assign(reinterpret_cast<const char*>(text), end ? static_cast<size_t>(end - text) : kStdAloneMessageLength);
  info.ProgramSize = GetI32(r + kOffProgramSize);
  info.UnitsPosition = GetI32(r + kOffUnits);
  info.DefaultsPosition = GetI32(r + kOffDefaults);
  info.ModelCount = GetI16(r + kOffCount);
}

// The last 12 bytes have the same form in all three layouts; only their place differs, so the
// caller passes a pointer to the tail itself.
void ReadTail(const uint8_t* t, TStdAloneInfoRec& info) {
  info.Reserved9989 = t[0];
  info.ForceUSSettings = t[1];
  info.ReservedBytes = {t[2], t[3]};
  for (int w = 0; w < 4; ++w) info.ReservedWords[static_cast<size_t>(w)] = GetI16(t + 4 + 2 * w);
}

// A version-3 set-up record: bytes 0 to 1040 as version 4, then six slots
// in version 4's order with six entries per table.
void ReadVersion3(const uint8_t* r, TStdAloneInfoRec& info) {
  ReadHead(r, info);
  // `at` moves through the record as tables are consumed, so the order of the calls below is the
  // file layout. The six file names fill 1041 to 2576, the menu texts start at 2577 and the
  // positions at 4113. Swapping or dropping a call would shift everything after it.
  size_t at = 1041;
  // Hands each of the six slots its own entry of the current table, then steps past the whole
  // table. Slots above six are not touched and keep the values the record was created with.
  auto slots = [&](auto&& one, size_t width) {
    for (int i = 1; i <= kOldSlots; ++i) one(*info.Slot(i), r + at + width * static_cast<size_t>(i - 1));
    at += width * kOldSlots;
  };
  slots([](TStdAloneSlotRec& s, const uint8_t* p) { s.FileName = GetShort(p, 255); }, kStringSize);
  slots([](TStdAloneSlotRec& s, const uint8_t* p) { s.MenuText = GetShort(p, 255); }, kStringSize);
  slots([](TStdAloneSlotRec& s, const uint8_t* p) { s.Position = GetI32(p); }, 4);
  slots([](TStdAloneSlotRec& s, const uint8_t* p) { s.HelpFile = GetShort(p, 255); }, kStringSize);
  for (int k = 0; k < kStdAloneOptions; ++k)
    slots([k](TStdAloneSlotRec& s, const uint8_t* p) { s.Options[static_cast<size_t>(k)] = *p; }, 1);
  slots([](TStdAloneSlotRec& s, const uint8_t* p) { std::memcpy(s.ReservedBytes.data(), p, 12); }, 12);
  // The splash names belong to the record and not to a slot, so they are read outside the helper
  // and `at` has to be advanced by hand.
  for (int n = 0; n < 3; ++n) info.Splash[static_cast<size_t>(n)] = GetShort(r + at + kStringSize * n, 255);
  at += 3 * kStringSize;
  slots([](TStdAloneSlotRec& s, const uint8_t* p) {
    for (int j = 0; j < 4; ++j) s.ReservedWords[static_cast<size_t>(j)] = GetI16(p + 2 * j);
  }, 8);
  slots([](TStdAloneSlotRec& s, const uint8_t* p) {
    for (int j = 0; j < 4; ++j) s.ReservedLongs[static_cast<size_t>(j)] = GetI32(p + 4 * j);
  }, 16);
  ReadTail(r + at, info);
}

// Uses fixed offsets in place of a running position. String limits are one less than the field
// widths, 80 for 81 bytes and 128 for 129, because the first byte is the length.
void ReadVersion2(const uint8_t* r, TStdAloneInfoRec& info) {
  ReadHead(r, info);
  for (int i = 1; i <= kOldSlots; ++i) {
    TStdAloneSlotRec& s = *info.Slot(i);
    s.FileName = GetShort(r + Old2FileName(i), 80);
    s.MenuText = GetShort(r + Old2MenuText(i), 128);
    s.Position = GetI32(r + Old2Position(i));
    s.HelpFile = GetShort(r + Old2HelpFile(i), 80);
    // This layout stores no byte for soReportWindow, so the loop ends at soFitDiagramToScreen and
    // the missing option is set to off.
    for (int k = 0; k <= soFitDiagramToScreen; ++k) s.Options[static_cast<size_t>(k)] = r[Old2Option(i, k)];
    s.Options[soReportWindow] = 0;
    for (int j = 1; j <= 12; ++j) s.ReservedBytes[static_cast<size_t>(j - 1)] = r[Old2ReservedByte(i, j)];
    for (int j = 1; j <= 4; ++j) {
      const int16_t w = GetI16(r + Old2ReservedWord(i, j));
      s.ReservedWords[static_cast<size_t>(j - 1)] = w;
      s.ReservedLongs[static_cast<size_t>(j - 1)] = w;
    }
  }
  for (int n = 1; n <= 3; ++n) info.Splash[static_cast<size_t>(n - 1)] = GetShort(r + Old2Splash(n), 80);
  ReadTail(r + kOld2Tail, info);
}

// The folder-less name of a path typed with either separator.
std::string NameWithoutFolder(const std::string& path) {
  // Both separators count, whatever the platform: "C:\work/plan.x" gives "plan.x". A path that
  // ends in a separator gives an empty name.
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Removes blanks only; tabs and other white space stay. A text of nothing but blanks becomes
// empty.
std::string TrimSpaces(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return s.substr(b, e - b);
}

// Reads `n` bytes at `offset` of an open file.
bool ReadAt(int fd, size_t offset, uint8_t* out, size_t n) {
  // pread may return fewer bytes than asked, so the loop goes on until all have arrived. An
  // interrupted call is repeated; end of file before `n` bytes is a failure, with `out` perhaps
  // partly filled.
  while (n > 0) {
    const ssize_t got = ::pread(fd, out, n, static_cast<off_t>(offset));
    if (got <= 0) {
      if (got < 0 && errno == EINTR) continue;
      return false;
    }
    out += got;
    offset += static_cast<size_t>(got);
    n -= static_cast<size_t>(got);
  }
  return true;
}

bool WriteAll(int fd, const uint8_t* data, size_t n) {
  // write may take only part of the data, so the rest is offered again. On failure errno is still
  // that of the write, and the callers turn it into their error result.
  while (n > 0) {
    const ssize_t put = ::write(fd, data, n);
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += put;
    n -= static_cast<size_t>(put);
  }
  return true;
}

// The blocks the record names must lie in order inside the file, before it.
bool PositionsInside(const TStdAloneInfoRec& info, size_t fileSize) {
  if (fileSize < kStdAloneInfoFromEnd) return false;
  // The record's start is the upper limit for every position. Zero passes, since an empty slot has
  // position 0, and all slots are checked whatever the model count says. The test on the file size
  // comes first because the subtraction would wrap for a shorter file.
  const size_t recordAt = fileSize - kStdAloneInfoFromEnd;
  auto inside = [&](int32_t p) { return p >= 0 && static_cast<size_t>(p) <= recordAt; };
  if (info.ModelCount < 0 || info.ModelCount > kStdAloneSlots) return false;
  if (!inside(info.UnitsPosition) || !inside(info.DefaultsPosition) || !inside(info.ProgramSize)) return false;
  for (int i = 1; i <= kStdAloneSlots; ++i)
    if (!inside(info.Slot(i)->Position)) return false;
  return true;
}

// Where model `slot` ends: the next block after its start.
size_t ModelEnd(const TStdAloneInfoRec& info, size_t start, size_t recordAt) {
  // The record keeps no model lengths, so the end is the smallest known position above `start`.
  // With models at 5000 and 7000 and the defaults at 9000, the first ends at 7000 and the second
  // at 9000. The units block lies before the models and need not be considered. Zero positions are
  // skipped.
  size_t end = recordAt;
  auto consider = [&](int32_t p) {
    if (p > 0 && static_cast<size_t>(p) > start) end = std::min(end, static_cast<size_t>(p));
  };
  consider(info.DefaultsPosition);
  for (int i = 1; i <= kStdAloneSlots; ++i) consider(info.Slot(i)->Position);
  return end;
}

// Where model `slot` lies in a file of `size` bytes, the slot lowered while
// its position is 0; false when the record does not hold it inside the file.
bool ModelSpan(const TStdAloneInfoRec& info, size_t size, int32_t& slot, size_t& start, size_t& end) {
  if (!PositionsInside(info, size)) return false;
  // `slot` is changed for the caller as well, so it names the model really chosen: with only slots
  // 1 and 2 filled, a request for 7 gives 2. It may have been lowered even when the result is
  // false.
  slot = std::clamp(slot, 1, kStdAloneSlots);
  while (slot > 1 && info.Slot(slot)->Position == 0) --slot;
  const int32_t position = info.Slot(slot)->Position;
  // Reached with 0 only when slot 1 itself is empty, which means that there is no model at or
  // below the requested slot.
  if (position <= 0) return false;
  start = static_cast<size_t>(position);
  end = ModelEnd(info, start, size - kStdAloneInfoFromEnd);
  return true;
}

}  // namespace

TStdAloneSlotRec* TStdAloneInfoRec::Slot(int32_t i) {
  // Slots are numbered from 1, the array from 0. Any number outside the range gives null, so
  // callers either test the result or stay within 1 to kStdAloneSlots.
  return i >= 1 && i <= kStdAloneSlots ? &Slots[static_cast<size_t>(i - 1)] : nullptr;
}
const TStdAloneSlotRec* TStdAloneInfoRec::Slot(int32_t i) const {
  return i >= 1 && i <= kStdAloneSlots ? &Slots[static_cast<size_t>(i - 1)] : nullptr;
}
bool TStdAloneInfoRec::Option(int32_t slot, int32_t k) const {
  // An unknown slot or option number reads as off. Any non-zero byte counts as on, because the
  // readers keep the byte as it is in the file.
  const TStdAloneSlotRec* s = Slot(slot);
  return s && k >= 0 && k < kStdAloneOptions && s->Options[static_cast<size_t>(k)] != 0;
}

std::string EmbeddedConstantsText() {
  static const unsigned char kText[] = {
#include "EmbeddedConstants.inc"
  };
  // The length is taken from the array and not from a terminator, so zero bytes within the text
  // would be kept.
  return std::string(reinterpret_cast<const char*>(kText), sizeof kText);
}

bool StdAloneDiagramForemost() {
  // The mode is tested first, so outside a distributable program the answer is false whatever the
  // record holds.
  return DistributableMode && StdAloneInfo.Option(DistributableModelNumber, soDiagramForemost);
}

std::vector<uint8_t> StdAloneInfoBytes(const TStdAloneInfoRec& info) {
  // Starting from zeros gives every field a defined value and supplies the terminator after the
  // message, which is copied without one.
  std::vector<uint8_t> bytes(kStdAloneInfoSize, 0);
  uint8_t* r = bytes.data();
  PutI16(r, info.Version);
  r[kOffShow] = info.ShowMessage;
  // A longer message is cut to its field, so it cannot run over the program size that follows it.
  const size_t n = std::min(info.Message.size(), kStdAloneMessageLength);
  std::memcpy(r + kOffMessage, info.Message.data(), n);  // the zero after it is there
  PutI32(r + kOffProgramSize, info.ProgramSize);
  PutI32(r + kOffUnits, info.UnitsPosition);
  PutI32(r + kOffDefaults, info.DefaultsPosition);
  PutI16(r + kOffCount, info.ModelCount);
  for (int i = 1; i <= kStdAloneSlots; ++i) {
    const TStdAloneSlotRec& s = *info.Slot(i);
    PutShort(r + OffFileName(i), s.FileName, 255);
    PutShort(r + OffMenuText(i), s.MenuText, 255);
    PutI32(r + OffPosition(i), s.Position);
    PutShort(r + OffHelpFile(i), s.HelpFile, 255);
    // Options are written strictly as 0 or 1, so a record read with another non-zero byte does not
    // come back byte for byte.
    for (int k = 0; k < kStdAloneOptions; ++k) r[OffOption(i, k)] = s.Options[static_cast<size_t>(k)] ? 1 : 0;
    for (int j = 1; j <= 12; ++j) r[OffReservedByte(i, j)] = s.ReservedBytes[static_cast<size_t>(j - 1)];
    for (int j = 1; j <= 4; ++j) {
      PutI16(r + OffReservedWord(i, j), s.ReservedWords[static_cast<size_t>(j - 1)]);
      PutI32(r + OffReservedLong(i, j), s.ReservedLongs[static_cast<size_t>(j - 1)]);
    }
  }
  for (int n3 = 0; n3 < 3; ++n3) PutShort(r + kOffSplash[n3], info.Splash[static_cast<size_t>(n3)], 255);
  uint8_t* t = r + kOffTail;
  t[0] = info.Reserved9989;
  t[1] = info.ForceUSSettings;
  t[2] = info.ReservedBytes[0];
  t[3] = info.ReservedBytes[1];
  for (int w = 0; w < 4; ++w) PutI16(t + 4 + 2 * w, info.ReservedWords[static_cast<size_t>(w)]);
  return bytes;
}

bool StdAloneInfoFromBytes(const uint8_t* data, size_t size, TStdAloneInfoRec& info) {
  if (!data || size < kStdAloneInfoSize) return false;
  // Everything is read into a local record and moved to `info` at the end, so a refused input
  // leaves the caller's record unchanged. The version is read but not tested here; ParseMdiBytes
  // chooses the layout before calling.
  TStdAloneInfoRec read;
  ReadHead(data, read);
  for (int i = 1; i <= kStdAloneSlots; ++i) {
    TStdAloneSlotRec& s = *read.Slot(i);
    s.FileName = GetShort(data + OffFileName(i), 255);
    s.MenuText = GetShort(data + OffMenuText(i), 255);
    s.Position = GetI32(data + OffPosition(i));
    s.HelpFile = GetShort(data + OffHelpFile(i), 255);
    for (int k = 0; k < kStdAloneOptions; ++k) s.Options[static_cast<size_t>(k)] = data[OffOption(i, k)];
    for (int j = 1; j <= 12; ++j) s.ReservedBytes[static_cast<size_t>(j - 1)] = data[OffReservedByte(i, j)];
    for (int j = 1; j <= 4; ++j) {
      s.ReservedWords[static_cast<size_t>(j - 1)] = GetI16(data + OffReservedWord(i, j));
      s.ReservedLongs[static_cast<size_t>(j - 1)] = GetI32(data + OffReservedLong(i, j));
    }
  }
  for (int n = 0; n < 3; ++n) read.Splash[static_cast<size_t>(n)] = GetShort(data + kOffSplash[n], 255);
  ReadTail(data + kOffTail, read);
  info = std::move(read);
  return true;
}

bool StdAloneInfoFromFileBytes(const uint8_t* data, size_t size, TStdAloneInfoRec& info) {
  if (!data || size < kStdAloneInfoFromEnd) return false;
  // The marker is the last four bytes of the file. It is tested before the record is decoded,
  // which quickly turns away ordinary files.
  if (static_cast<uint32_t>(GetI32(data + size - 4)) != kDistributableMarker) return false;
  TStdAloneInfoRec read;
  if (!StdAloneInfoFromBytes(data + size - kStdAloneInfoFromEnd, kStdAloneInfoSize, read)) return false;
  if (!PositionsInside(read, size)) return false;
  info = std::move(read);
  return true;
}

bool ReadStdAloneInfoOf(const std::string& path, TStdAloneInfoRec& info) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  // Only a regular file has a size from which the tail can be located. The size test also keeps
  // the subtraction in the ReadAt call below from wrapping, as that call is skipped once `ok` is
  // false.
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
            static_cast<uint64_t>(st.st_size) >= kStdAloneInfoFromEnd;
  std::vector<uint8_t> tail(kStdAloneInfoFromEnd);
  const size_t size = ok ? static_cast<size_t>(st.st_size) : 0;
  ok = ok && ReadAt(fd, size - kStdAloneInfoFromEnd, tail.data(), tail.size());
  ::close(fd);
  if (!ok) return false;
  // The tail buffer holds the record and then the marker, so the marker starts at
  // kStdAloneInfoSize. Only these bytes are read, however large the program is.
  if (static_cast<uint32_t>(GetI32(tail.data() + kStdAloneInfoSize)) != kDistributableMarker) return false;
  TStdAloneInfoRec read;
  if (!StdAloneInfoFromBytes(tail.data(), kStdAloneInfoSize, read) || !PositionsInside(read, size)) return false;
  info = std::move(read);
  return true;
}

bool StdAloneModelBytes(const uint8_t* data, size_t size, const TStdAloneInfoRec& info, int32_t& slot,
                        std::string& bytes) {
  size_t start = 0, end = 0;
  // `bytes` is left alone on failure, while `slot` may already have been clamped or lowered by
  // ModelSpan.
  if (!data || !ModelSpan(info, size, slot, start, end)) return false;
  bytes.assign(reinterpret_cast<const char*>(data + start), end - start);
  return true;
}

bool ReadStdAloneModelOf(const std::string& path, TStdAloneInfoRec& info, int32_t& slot, std::string& bytes) {
  TStdAloneInfoRec read;
  if (!ReadStdAloneInfoOf(path, read)) return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  size_t start = 0, end = 0;
  // The file is opened a second time, so its size is taken anew and ModelSpan checks the positions
  // against it before any offset is used.
  bool ok = ::fstat(fd, &st) == 0 && ModelSpan(read, static_cast<size_t>(st.st_size), slot, start, end);
  if (ok) {
    std::string model(end - start, '\0');
    // The model is read into a local string, and both `bytes` and `info` are set only after a
    // complete read.
    ok = ReadAt(fd, start, reinterpret_cast<uint8_t*>(model.data()), model.size());
    if (ok) bytes = std::move(model);
  }
  ::close(fd);
  if (ok) info = std::move(read);
  return ok;
}

void WriteUnitsBlock(TBinaryWriter& file, size_t base, TStdAloneInfoRec& info) {
  // The position must be noted before the block is written. `base` is the length of what precedes
  // the writer's content in the finished file: with a base of 800000 and 500 bytes already in the
  // writer, the block starts at 800500.
  info.UnitsPosition = static_cast<int32_t>(base + file.Size());
  WriteUnitsBlock(file);
}

namespace {

bool IsOpenModelWithChanges(const std::string& path) {
  // Unsaved changes may sit in the model or still in the equations editor, so both must be clear
  // before the file on disk is taken as current.
  if (ModelSaved && !EquationsEditor().Modified()) return false;
  if (ModelFileName.empty() || ModelFileForm(ModelFileName) != TModelFileForm::Binary) return false;
  std::error_code ec;
  // Compares the files themselves and not the spelling of the paths, so a relative and an absolute
  // path to one file match. With an error code passed, a failed comparison gives false instead of
  // throwing.
  return std::filesystem::equivalent(path, ModelFileName, ec);
}

}  // namespace

bool AppendStdAloneModel(int32_t slot, const std::string& path, TBinaryWriter& file, size_t base,
                         TStdAloneInfoRec& info, int32_t& ioResult) {
  TStdAloneSlotRec* s = info.Slot(slot);
  // A slot number out of range returns false with ioOK still set, as does a failed writer. The
  // caller must therefore not take ioOK as success.
  ioResult = ioOK;
  if (!s) return false;
  std::string bytes;
  TReadFailure failure = TReadFailure::None;
  std::vector<uint8_t> current;
  if (IsOpenModelWithChanges(path) && BuildModelFileBytes(current, false)) {
    // The program carries the open model as it stands, not as it was last saved.
    bytes.assign(current.begin(), current.end());
  } else if (!ReadFileBytes(path, bytes, failure, ioResult)) {
    return false;
  }
  // The position is taken before the bytes are appended, so it points to the model's first byte.
  // If building the open model's bytes failed, the saved file was read instead.
  s->Position = static_cast<int32_t>(base + file.Size());
  s->FileName = NameWithoutFolder(path).substr(0, 255);
  file.WriteBytes(bytes.data(), bytes.size());
  return !file.Failed();
}

std::string RelativeHelpPath(const std::string& typed) {
  std::string p = typed;
  // A drive letter has no meaning for a path relative to the program, so it goes first:
  // "C:\docs\help.txt" becomes "\docs\help.txt" and is then handled as a rooted path.
  if (p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]))) p.erase(0, 2);
  if (p.empty()) return p;
  if (p[0] == '\\' || p[0] == '/') {
    const size_t next = p.find_first_of("\\/", 1);
    // "/help.txt" has no folder to stand for: the file lies beside the program's folder.
    if (next == std::string::npos) return std::string("..") + p[0] + p.substr(1);
    // The first folder is replaced by "..": "\docs\help.txt" becomes "..\help.txt".
    // ResolveHelpPath later puts the first folder of the program's own path in that place.
    return ".." + p.substr(next);
  }
  // A path that already contains a step upwards is kept as typed. Otherwise one is put in front in
  // the style of the path: "docs/help.txt" becomes "../docs/help.txt", and "help.txt" becomes
  // "..\help.txt".
  if (p.find("..\\") == std::string::npos && p.find("../") == std::string::npos) {
    const bool unixStyle = p.find('/') != std::string::npos && p.find('\\') == std::string::npos;
    return (unixStyle ? "../" : "..\\") + p;
  }
  return p;
}

std::string ResolveHelpPath(const std::string& stored, const std::string& programFolder) {
  std::string path = stored;
  if (path.starts_with("..\\") || path.starts_with("../")) {
    // The root and the first folder of the program's folder.
    std::string folder = programFolder;
    std::replace(folder.begin(), folder.end(), '\\', '/');
    std::string head = "/";
    size_t from = folder.find_first_not_of('/');
    if (from != std::string::npos) {
      const size_t end = folder.find('/', from);
      head += folder.substr(from, end == std::string::npos ? std::string::npos : end - from);
    }
    // Dropping the two dots leaves the separator in place, so `head` needs none at its end. With
    // the program in "/opt/app/bin", "..\help.txt" becomes "/opt\help.txt", and the replacement
    // below makes it "/opt/help.txt".
    path = head + path.substr(2);
  }
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

bool StdAloneProgramName(const std::string& typed, std::string& name) {
  name = TrimSpaces(typed);
  const std::string base = NameWithoutFolder(name);
  // The dot is sought in the name alone, so a dot in a folder does not count: "my.dir/report"
  // still gets ".EXE" added. "report.exe" is accepted in any letter case, and "report.txt" is
  // refused.
  const size_t dot = base.rfind('.');
  if (dot == std::string::npos) {
    name += ".EXE";
    return true;
  }
  return UpperCase(base.substr(dot, 4)) == ".EXE";
}

// Fills only what the request states directly, with texts cut to their field sizes. Positions,
// slots and the model count are completed by MakeStdAloneProgram as the blocks are laid down.
TStdAloneInfoRec StdAloneRecordOf(const TStdAloneRequest& request) {
  TStdAloneInfoRec info;
  info.Version = kStdAloneVersion;
  info.ShowMessage = request.ShowMessage ? 1 : 0;
  info.Message = request.Message.substr(0, kStdAloneMessageLength);
  info.ForceUSSettings = request.ForceUSSettings ? 1 : 0;
  for (size_t n = 0; n < 3; ++n) info.Splash[n] = request.Splash[n].substr(0, 255);
  info.ModelCount = 0;
  return info;
}

bool MakeStdAloneProgram(const TStdAloneRequest& request, const std::string& programFile) {
  ClearError();
  TStdAloneInfoRec info = StdAloneRecordOf(request);
  namespace fs = std::filesystem;
  const fs::path target(request.ProgramName);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  // The temporary file is made in the target's folder because rename works only within one file
  // system. mkstemp replaces the six X characters in this string, so it must be writable and hold
  // the final name for the later unlink and rename.
  std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  auto failIO = [](int32_t io) {
    FailIO(io, false);
    return false;
  };

  const int in = ::open(programFile.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return failIO(IOResultOfErrno(errno));
  struct stat st {};
  // Positions are stored as int32, so a program larger than that could not be followed by any
  // addressable block.
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<uint64_t>(st.st_size) > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
    ::close(in);
    return failIO(ioReadError);
  }
  const int out = ::mkstemp(temp.data());
  if (out < 0) {
    // errno is saved first, since close may change it. The same is done at the other failures
    // below.
    const int err = errno;
    ::close(in);
    return failIO(IOResultOfErrno(err));
  }
  // Once the temporary file exists, this closes and removes it on failure. `report` is false where
  // an alert has already been shown, which avoids a second message.
  auto abandon = [&](int32_t io, bool report) {
    ::close(out);
    ::unlink(temp.c_str());
    if (report) FailIO(io, false);
    return false;
  };

  // The whole program file: a copy cut to whole 128-byte blocks would lose its end.
  const size_t programSize = static_cast<size_t>(st.st_size);
  std::vector<uint8_t> chunk(size_t{1} << 20);
  size_t copied = 0;
  while (copied < programSize) {
    const size_t n = std::min(chunk.size(), programSize - copied);
    if (!ReadAt(in, copied, chunk.data(), n)) {
      ::close(in);
      return abandon(ioReadError, true);
    }
    if (!WriteAll(out, chunk.data(), n)) {
      const int err = errno;
      ::close(in);
      return abandon(IOResultOfErrno(err), true);
    }
    copied += n;
  }
  ::close(in);
  info.ProgramSize = static_cast<int32_t>(programSize);

  // The blocks are collected in memory and written in one go. Passing the program's size as the
  // base makes their positions count from the start of the finished file.
  TBinaryWriter blocks(true);
  WriteUnitsBlock(blocks, programSize, info);
  info.ModelCount = 0;
  for (const TStdAloneRowRec& row : request.Rows) {
    // Empty rows take no slot, so the models fill the slots without gaps: rows 1 and 3 filled
    // become slots 1 and 2.
    if (row.FileName.empty()) continue;
    if (!IsOrdinaryFile(row.FileName)) {
      RaiseError(kErrFileNotFound, row.FileName);
      ShowAlert(GetMessageText(kErrFileNotFound), akErrorOK, false);
      return abandon(ioOK, false);
    }
    const int32_t slot = ++info.ModelCount;
    TStdAloneSlotRec& s = *info.Slot(slot);
    const std::string help = TrimSpaces(row.HelpFile);
    s.HelpFile = help.empty() ? std::string() : RelativeHelpPath(help).substr(0, 255);
    // Only leading blanks are removed. For a text of blanks alone the search gives npos, which min
    // turns into the text's size, so substr yields an empty string instead of throwing.
    s.MenuText = row.MenuText.substr(std::min(row.MenuText.find_first_not_of(' '), row.MenuText.size()), 255);
    int32_t io = ioOK;
    if (!AppendStdAloneModel(slot, row.FileName, blocks, programSize, info, io)) {
      // A file can vanish between the test above and the reading, so this case gets the same
      // message as one missing from the start.
      if (io == ioFileNotFound || io == ioPathNotFound) {
        RaiseError(kErrFileNotFound, row.FileName);
        ShowAlert(GetMessageText(kErrFileNotFound), akErrorOK, false);
        return abandon(ioOK, false);
      }
      // A failure that left ioOK behind is reported as a read error, so it is not passed on as a
      // success code.
      return abandon(io == ioOK ? ioReadError : io, true);
    }
    for (size_t k = 0; k < kStdAloneOptions; ++k) s.Options[k] = row.Options[k] ? 1 : 0;
  }
  // The defaults block must follow the models directly, because ModelEnd uses this position as the
  // end of the last one.
  info.DefaultsPosition = static_cast<int32_t>(programSize + blocks.Size());
  WriteDefaultsBlock(blocks);
  // The record is turned into bytes only now that every position is set. The marker has to follow
  // it at once, as the readers find both by their distance from the end.
  const std::vector<uint8_t> record = StdAloneInfoBytes(info);
  blocks.WriteBytes(record.data(), record.size());
  blocks.WriteU32(kDistributableMarker);
  // Checks the total before any of the blocks is written. Positions that no longer fit an int32
  // would already have been cut by the casts above, so such a file is given up here.
  if (blocks.Failed() || programSize + blocks.Size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    return abandon(ioDiskFull, true);
  // The data is forced to disk before the rename, so the final name does not come to stand for a
  // file whose content is still pending.
  if (!WriteAll(out, blocks.Bytes().data(), blocks.Size()) || ::fsync(out) != 0) {
    const int err = errno;
    return abandon(IOResultOfErrno(err), true);
  }
  // mkstemp creates the file readable and writable by its owner alone; a program must also be
  // executable. The result of close is tested because a write error may first appear there.
  if (::fchmod(out, 0755) != 0 || ::close(out) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return failIO(IOResultOfErrno(err));
  }
  // The rename replaces an existing program of that name in one step. Until then every failure
  // leaves the old program as it was.
  if (::rename(temp.c_str(), request.ProgramName.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return failIO(IOResultOfErrno(err));
  }
  return true;
}

std::vector<uint8_t> MdiFileBytes(const std::string& programName, const TStdAloneInfoRec& info) {
  std::vector<uint8_t> bytes(kMdiNameSize, 0);
  PutShort(bytes.data(), programName, 255);
  TStdAloneInfoRec setup = info;
  // A set-up file has no blocks, so sizes and positions are cleared in a copy and the caller's
  // record keeps its own. The version is set to the current one, because the record is always
  // written in that layout, even if it was read from an older file.
  setup.Version = kStdAloneVersion;
  setup.ProgramSize = setup.UnitsPosition = setup.DefaultsPosition = 0;
  setup.ModelCount = kStdAloneSlots;
  for (TStdAloneSlotRec& s : setup.Slots) s.Position = 0;
  const std::vector<uint8_t> record = StdAloneInfoBytes(setup);
  bytes.insert(bytes.end(), record.begin(), record.end());
  return bytes;
}

bool WriteMdiFile(const std::string& path, const std::string& programName, const TStdAloneInfoRec& info) {
  ClearError();
  if (!ReplaceFileBytes(path, MdiFileBytes(programName, info))) {
    FailIO(IOResultOfErrno(errno), false);
    return false;
  }
  return true;
}

bool ParseMdiBytes(const uint8_t* data, size_t size, std::string& programName, TStdAloneInfoRec& info) {
  // The two extra bytes are the version number, which has to be readable before the layout, and
  // with it the required size, is known.
  if (!data || size < kMdiNameSize + 2) return false;
  const uint8_t* r = data + kMdiNameSize;
  const size_t rest = size - kMdiNameSize;
  const int16_t version = GetI16(r);
  TStdAloneInfoRec read;
  // Every version from 4 up is read in the current layout, and everything below 3 in the oldest.
  // Each branch tests its own minimum size before it uses fixed offsets.
  if (version >= 4) {
    if (rest < kStdAloneInfoSize || !StdAloneInfoFromBytes(r, rest, read)) return false;
  } else if (version == 3) {
    if (rest < kMdiVersion3Size) return false;
    ReadVersion3(r, read);
  } else {
    if (rest < kMdiVersion2Size) return false;
    ReadVersion2(r, read);
  }
  // Both results are set only after the record was read in full, so a damaged file changes
  // neither.
  programName = GetShort(data, 255);
  info = std::move(read);
  return true;
}

bool ReadMdiFile(const std::string& path, std::string& programName, TStdAloneInfoRec& info) {
  ClearError();
  std::string bytes;
  TReadFailure failure = TReadFailure::None;
  int32_t io = ioOK;
  if (!ReadFileBytes(path, bytes, failure, io)) {
    // The alert takes its text from ErrorNumber, so the failure must be raised before the alert is
    // shown.
    RaiseReadFailure(failure, io, path);
    ShowAlert(GetMessageText(ErrorNumber), akErrorOK, false);
    return false;
  }
  // A file that can be read but is too short for its version is reported as damaged, apart from
  // the read failures above.
  if (!ParseMdiBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), programName, info)) {
    RaiseError(kMsgDamagedSetupFile, path);
    ShowAlert(GetMessageText(kMsgDamagedSetupFile), akErrorOK, false);
    return false;
  }
  return true;
}

}  // namespace ombrel
