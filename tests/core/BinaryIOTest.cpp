/*
 * Checks the binary writer and reader on bytes in memory and on real files in temporary folders. A
 * writer gathers its fields in a buffer that Commit or AppendTo takes to a path; a reader gets its
 * bytes from Assign or from a file through Open. Failures show up in shared state, namely
 * ErrorNumber, LastIOResult and the messages listed by shown(), so tests that go on after a failed
 * save call ClearError first. The save tests also count what is in the folder, because a save
 * works through a temporary file beside its target.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "core/BinaryIO.h"
#include "support/EngineTest.h"

namespace ombrel {
namespace {

using testing::EngineTest;
using testing::TempFolder;

class BinaryIOTest : public EngineTest {};

TEST_F(BinaryIOTest, FieldsRoundTripLittleEndian) {
  TBinaryWriter w;
  w.WriteU8(0xAB);
  w.WriteI16(-2);
  w.WriteI32(0x12345678);
  w.WriteExtended(1.5L);
  w.WriteShortString("Pump", 30);
  w.WriteShortString(std::string(40, 'x'), 30);
  w.WriteLongString("text");
  // The fields lie at offsets 0, 1, 3, 7, 17, 48 and 79, 87 bytes in all. A short string of
  // capacity 30 takes 31 bytes whatever its text, a length byte and 30 more, while the long string
  // takes a four-byte length and its four characters.
  ASSERT_EQ(w.Size(), 1u + 2 + 4 + 10 + 31 + 31 + 8);
  const auto& b = w.Bytes();
  EXPECT_EQ(b[1], 0xFE);
  EXPECT_EQ(b[2], 0xFF);
  EXPECT_EQ(b[3], 0x78);
  EXPECT_EQ(b[6], 0x12);
  EXPECT_EQ(b[17], 4);  // the length byte of "Pump"
  EXPECT_EQ(b[48], 30) << "a longer text keeps its first 30 bytes";

  TBinaryReader r;
  r.Assign(b);
  EXPECT_EQ(r.ReadU8(), 0xAB);
  EXPECT_EQ(r.ReadI16(), -2);
  EXPECT_EQ(r.ReadI32(), 0x12345678);
  EXPECT_EQ(r.ReadExtended(), 1.5L);
  EXPECT_EQ(r.ReadShortString(30), "Pump");
  EXPECT_EQ(r.ReadShortString(30), std::string(30, 'x'));
  EXPECT_EQ(r.ReadLongString(100), "text");
  EXPECT_TRUE(r.AtEnd());
  EXPECT_FALSE(r.Failed());
}

TEST_F(BinaryIOTest, ReadPastTheEndIsReportedOnceAndEndsTheRead) {
  TBinaryReader r;
  r.Assign({1, 2, 3});
  EXPECT_EQ(r.ReadI16(), 0x0201);
  // One byte is left and four are wanted, so the value is 0. The remaining 3 is not handed out by
  // the ReadU8 below either, since the failure sticks.
  EXPECT_EQ(r.ReadI32(), 0);
  EXPECT_TRUE(r.Failed());
  EXPECT_EQ(ErrorNumber, 389);
  EXPECT_EQ(r.ReadU8(), 0) << "reads after a failure give zeros";
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].text, "Unexpected I/O error: number 100");
}

TEST_F(BinaryIOTest, AnEmptyReadOfAnEmptyBufferSucceeds) {
  TBinaryReader r;
  r.Assign({});
  EXPECT_TRUE(r.ReadBytes(nullptr, 0));
  EXPECT_FALSE(r.Failed());
}

TEST_F(BinaryIOTest, LengthsAreCheckedAgainstTheBytesPresent) {
  TBinaryReader r;
  std::vector<uint8_t> bytes(31, 0);
  bytes[0] = 31;  // more than the capacity of 30
  r.Assign(bytes);
  EXPECT_EQ(r.ReadShortString(30), "");
  EXPECT_TRUE(r.Failed());

  TBinaryReader big(true);
  // The length bytes give 2147483647, which is under the limit of 2147483648 passed below. The
  // limit therefore cannot reject it; it must be held against the single byte that follows.
  big.Assign({0xFF, 0xFF, 0xFF, 0x7F, 'a'});
  EXPECT_EQ(big.ReadLongString(1u << 31), "");
  EXPECT_TRUE(big.Failed());
  // The one message comes from the first reader.
  EXPECT_EQ(shown().size(), 1u) << "a quiet reader shows nothing";
  EXPECT_EQ(LastIOResult, ioReadError);
}

TEST_F(BinaryIOTest, CommitReplacesTheFileOnlyWhenComplete) {
  TempFolder tmp;
  std::string path = tmp / "model.bin";
  std::ofstream(path) << "old";
  TBinaryWriter w;
  w.WriteI32(7);
  // Makes the commit fail as if the disk were full. It is not set back by hand, yet the second
  // Commit further down has to succeed.
  SimulatedWriteErrno = ENOSPC;
  EXPECT_FALSE(w.Commit(path));
  EXPECT_EQ(ErrorNumber, 389);
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_TRUE(shown()[0].text.ends_with(":  Disk full"));
  std::ifstream in(path);
  std::string old;
  in >> old;
  EXPECT_EQ(old, "old") << "a failed save keeps the previous file";

  ClearError();
  std::filesystem::permissions(path, std::filesystem::perms(0600));
  TBinaryWriter ok;
  ok.WriteI32(7);
  EXPECT_TRUE(ok.Commit(path));
  EXPECT_EQ(std::filesystem::file_size(path), 4u);
  EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0600)) << "the access is kept";
  // A default-constructed iterator marks the end, so the distance is the number of entries, here
  // model.bin alone.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.path()), {}), 1) << "no temporary is left";
}

TEST_F(BinaryIOTest, ASaveFollowsALinkAndRefusesWhatIsNoRegularFile) {
  namespace fs = std::filesystem;
  TempFolder tmp;
  const std::string model = tmp / "model.bin";
  std::ofstream(model) << "old";
  fs::create_symlink(model, tmp / "link.bin");
  TBinaryWriter w;
  w.WriteI32(7);
  ASSERT_TRUE(w.Commit(tmp / "link.bin"));
  EXPECT_TRUE(fs::is_symlink(tmp / "link.bin")) << "the link stays a link";
  EXPECT_EQ(fs::file_size(model), 4u) << "and the file it leads to is replaced";

  // Each is refused with nothing written, also by an append.
  ASSERT_EQ(::mkfifo((tmp / "pipe").c_str(), 0600), 0);
  fs::create_directory(tmp / "folder");
  fs::create_symlink(tmp / "gone.bin", tmp / "dangling.bin");
  // The type that counts is that of the file a link leads to, so a link to a pipe is refused like
  // the pipe itself.
  fs::create_symlink(tmp / "pipe", tmp / "to-pipe");
  for (const char* name : {"pipe", "folder", "dangling.bin", "to-pipe"}) {
    for (bool append : {false, true}) {
      SCOPED_TRACE(std::string(name) + (append ? " append" : ""));
      ClearError();
      const size_t before = shown().size();
      TBinaryWriter refused;
      refused.WriteI32(1);
      const std::string path = tmp / name;
      // The refusal has to come before the pipe is opened: opening a pipe for writing waits for a
      // reader, and there is none here, so the test would hang.
      EXPECT_FALSE(append ? refused.AppendTo(path) : refused.Commit(path));
      EXPECT_EQ(ErrorNumber, 843);
      ASSERT_EQ(shown().size(), before + 1);
      // The message names the path as the caller gave it, not the target of a link.
      EXPECT_EQ(shown().back().text, path + " is a folder or a device, not a file: nothing was written to it.");
    }
  }
  EXPECT_EQ(fs::status(tmp / "pipe").type(), fs::file_type::fifo);
  // Writing through the dangling link would have created its target.
  EXPECT_FALSE(fs::exists(tmp / "gone.bin"));
  // The six are model.bin, link.bin, pipe, folder, dangling.bin and to-pipe.
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), {}), 6) << "no temporary is left";
}

// A save killed between its write and its rename left its temporary: the
// next save of that name removes those a minute old, and nothing else.
TEST_F(BinaryIOTest, ASaveRemovesTheStaleTemporariesOfItsOwnName) {
  namespace fs = std::filesystem;
  TempFolder tmp;
  // Sets both times 120 seconds back, well past the minute after which a temporary counts as
  // stale. AT_SYMLINK_NOFOLLOW ages a link itself instead of its target.
  const auto age = [&](const std::string& name) {
    const timespec old[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (tmp / name).c_str(), old, AT_SYMLINK_NOFOLLOW), 0) << name;
  };
  // This name fits the pattern of a temporary, so its fresh time alone protects it.
  std::vector<std::string> kept = {".model.bin.Zz9yX8"};  // a save still running
  std::ofstream(tmp / kept[0]) << "new";
  // Not of its pattern, of another name, or no regular file.
  for (const char* name : {".model.bin.a1B2c", ".model.bin.a1B2c34", ".model.bin.a1-2c3", ".other.bin.a1B2c3",
                           "model.bin.a1B2c3", ".model.bin"}) {
    // In turn: five characters after the last dot, seven, a hyphen among six, another file's name,
    // no leading dot, and no suffix at all.
    std::ofstream(tmp / name) << "other";
    kept.push_back(name);
  }
  // The folder and the link have suffixes of six letters and digits, so their names do match and
  // they survive by their type.
  fs::create_directory(tmp / ".model.bin.dir123");
  fs::create_symlink(tmp / ".other.bin.a1B2c3", tmp / ".model.bin.lnk123");
  kept.insert(kept.end(), {".model.bin.dir123", ".model.bin.lnk123", "model.bin"});
  for (const std::string& name : kept) {
    // Everything kept is made old except the running save, so that no entry survives merely by
    // being young. model.bin is passed over because it does not exist until the commit, and
    // setting its times would fail.
    if (name != kept[0] && name != "model.bin") age(name);
  }
  for (const char* name : {".model.bin.a1B2c3", ".model.bin.XXXXXX"}) {
    std::ofstream(tmp / name) << "left by a save that was killed";
    age(name);
  }
  TBinaryWriter w;
  w.WriteI32(7);
  ASSERT_TRUE(w.Commit(tmp / "model.bin"));
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(tmp.path())) names.push_back(e.path().filename());
  // A directory is listed in no particular order, so both lists are sorted before they are
  // compared.
  std::sort(names.begin(), names.end());
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(names, kept);
}

// Two copies of the program start at once and both write the library list.
TEST_F(BinaryIOTest, WritersOfOneFileAtOnceAllSucceed) {
  TempFolder tmp;
  const std::string path = tmp / "LibraryManager.txt";
  std::atomic<int> failures = 0;
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t) {
    // The threads hold path and failures by reference, which is sound because they are joined
    // before either goes out of scope.
    writers.emplace_back([&] {
      for (int k = 0; k < 50; ++k) {
        TBinaryWriter w(true);
        w.WriteI32(k);
        // None of the 200 commits may fail because another thread's save is under way, for
        // instance by losing its temporary to that save.
        if (!w.Commit(path)) ++failures;
      }
    });
  }
  for (std::thread& w : writers) w.join();
  EXPECT_EQ(failures, 0);
  // Each save is four bytes long, so another size would mean a mixed or partial file.
  EXPECT_EQ(std::filesystem::file_size(path), 4u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.path()), {}), 1);
}

TEST_F(BinaryIOTest, WriteToAReadOnlyLocationIsAccessDenied) {
  TBinaryWriter w;
  w.WriteI32(1);
  // /sys refuses new files even to the superuser.
  EXPECT_FALSE(w.Commit("/sys/ombrel-test.bin"));
  // A refused access has its own number, 388, and its message is shown without parameters; other
  // I/O failures here give 389.
  EXPECT_EQ(ErrorNumber, 388);
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].text, GetMessageText(388));
}

TEST_F(BinaryIOTest, OpeningAMissingFileIsReported) {
  TempFolder tmp;
  TBinaryReader r;
  EXPECT_FALSE(r.Open(tmp / "none.bin"));
  EXPECT_EQ(ErrorNumber, 389);
  // 2 is ENOENT, the system's number for a file that does not exist.
  EXPECT_EQ(MessageParams[1], "2");
}

}  // namespace
}  // namespace ombrel
