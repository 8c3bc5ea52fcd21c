// The frames of the DDE socket as bytes, and the client's command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fuzz/CommandFramesHarness.h"
#include "platform/CommandClient.h"
#include "platform/CommandFrames.h"
#include "support/CorpusReplay.h"
#include "support/TestFolders.h"

namespace ombrel {
namespace {

// Builds a string from numbers, so a frame can hold NUL bytes, which would end a plain string
// literal, and values above 127 such as 0x80.
std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

TEST(CommandFramesTest, FramesAreLaidOutByteForByte) {
  // Length 8 = kind + "KUV" + NUL + "DDE", little-endian.
  EXPECT_EQ(InitiateFrame("KUV", "DDE"), Bytes({8, 0, 0, 0, 'I', 'K', 'U', 'V', 0, 'D', 'D', 'E'}));
  EXPECT_EQ(ExecuteFrame("RUN"), Bytes({4, 0, 0, 0, 'E', 'R', 'U', 'N'}));
  // The NUL between the two texts stays even when the second is empty: kind, "A" and NUL make
  // length 3.
  EXPECT_EQ(RequestFrame("A", ""), Bytes({3, 0, 0, 0, 'R', 'A', 0}));
  EXPECT_EQ(TerminateFrame(), Bytes({1, 0, 0, 0, 'T'}));
  // The status takes two bytes between kind and text, so the length is 1 + 2 + 2 = 5.
  EXPECT_EQ(AckFrame(kAckPositive, "OK"), Bytes({5, 0, 0, 0, 'A', 0x00, 0x80, 'O', 'K'}));
  // A text ends at its first NUL; a frame never outgrows 4,096 bytes.
  EXPECT_EQ(ExecuteFrame(std::string("SOLVE\0PLAY", 10)), ExecuteFrame("SOLVE"));
  // The limit covers the kind and the text but not the four length bytes, hence the added 4.
  EXPECT_EQ(ExecuteFrame(std::string(5000, 'x')).size(), 4u + kMaxCommandFrame);
}

TEST(CommandFramesTest, TheReaderTakesFramesInAnyPiecesAndStopsAtTheFirstBadOne) {
  const std::string stream = InitiateFrame("kuv", "topic") + RequestFrame("PLAY", "m.emf") +
                             ExecuteFrame(std::string("[SOLVE]\0tail", 12)) + TerminateFrame();
  TFrameReader reader(TFrameReader::TSide::Server);
  std::vector<TCommandFrame> frames;
  // One byte at a time is the hardest split: Next must hold back until a frame is complete, and
  // the inner loop takes out whatever is ready after each byte.
  for (char c : stream) {
    reader.Feed(&c, 1);
    TCommandFrame f;
    while (reader.Next(f) == TFrameReader::TResult::Frame) frames.push_back(f);
  }
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(frames[0].First, "kuv");
  EXPECT_EQ(frames[0].Second, "topic");
  EXPECT_EQ(frames[1].Kind, 'R');
  EXPECT_EQ(frames[1].Second, "m.emf");
  EXPECT_EQ(frames[2].First, "[SOLVE]");
  EXPECT_EQ(frames[3].Kind, 'T');
  EXPECT_EQ(reader.Buffered(), 0u);

  // Lengths are little-endian, so 0x01, 0x10 reads as 0x1001 = 4,097, one over the limit. The
  // first three cases carry no body, so the length alone must decide. The side matters too: an
  // acknowledgement is refused by the server's reader and a request by the client's. In the last
  // case length 2 leaves one byte for a status of two.
  struct Case {
    const char* what;
    TFrameReader::TSide side;
    std::string bytes;
  } broken[] = {
      // A frame announcing 1 MiB is refused on its length alone.
      {"1 MiB", TFrameReader::TSide::Server, Bytes({0, 0, 0x10, 0})},
      {"4,097", TFrameReader::TSide::Server, Bytes({0x01, 0x10, 0, 0})},
      {"empty", TFrameReader::TSide::Server, Bytes({0, 0, 0, 0})},
      {"unknown kind", TFrameReader::TSide::Server, Bytes({1, 0, 0, 0, 'X'})},
      {"a reply sent to the program", TFrameReader::TSide::Server, AckFrame(kAckPositive, "x")},
      {"a request sent to the client", TFrameReader::TSide::Client, ExecuteFrame("x")},
      {"an acknowledgement without its status", TFrameReader::TSide::Client, Bytes({2, 0, 0, 0, 'A', 0})},
  };
  for (const Case& c : broken) {
    SCOPED_TRACE(c.what);
    // Each case needs a fresh reader, because a broken one never recovers.
    TFrameReader r(c.side);
    r.Feed(c.bytes.data(), c.bytes.size());
    TCommandFrame f;
    EXPECT_EQ(r.Next(f), TFrameReader::TResult::Broken);
    // For good: what follows is not read.
    const std::string next = TerminateFrame();
    r.Feed(next.data(), next.size());
    EXPECT_EQ(r.Next(f), TFrameReader::TResult::Broken);
  }
  // The longest frame is whole.
  TFrameReader longest(TFrameReader::TSide::Server);
  // 4,095 characters and the kind byte make exactly 4,096, the largest length accepted.
  const std::string big = ExecuteFrame(std::string(4095, 'x'));
  longest.Feed(big.data(), big.size());
  TCommandFrame f;
  ASSERT_EQ(longest.Next(f), TFrameReader::TResult::Frame);
  EXPECT_EQ(f.First.size(), 4095u);
}

TEST(CommandFramesTest, SocketsAreNamedByTheRunningCopy) {
  EXPECT_EQ(CommandSocketPath("/run/user/1000/ombrel", "KUV"), "/run/user/1000/ombrel/KUV.dde");
  EXPECT_EQ(CommandSocketPath("/run/user/1000/ombrel", "KUV(2)"), "/run/user/1000/ombrel/KUV(2).dde");
}

// Options come before the action, and the action's own texts follow it. A request may carry a
// second text, and initiate stands alone.
TEST(CommandClientTest, ArgumentsAreReadAsTheUsageSays) {
  auto args = ParseClientArguments({"--copy", "KUV(2)", "--timeout", "2.5", "request", "RUN x", "m.KUV"});
  ASSERT_TRUE(args);
  EXPECT_EQ(args->Copy, "KUV(2)");
  EXPECT_DOUBLE_EQ(args->TimeoutSeconds, 2.5);
  EXPECT_EQ(args->Action, TClientArguments::TAction::Request);
  EXPECT_EQ(args->Text, "RUN x");
  EXPECT_EQ(args->Second, "m.KUV");
  args = ParseClientArguments({"--app", "kuv", "--topic", "T", "execute", "[SOLVE]"});
  ASSERT_TRUE(args);
  EXPECT_EQ(args->Application, "kuv");
  EXPECT_EQ(args->Action, TClientArguments::TAction::Execute);
  ASSERT_TRUE(ParseClientArguments({"initiate"}));

  // Refused are a missing or surplus text, a timeout that is zero or not a number, an option
  // without its value, and unknown options or actions. A copy name with a path in it is refused as
  // well, since the name becomes part of the socket's path.
  const std::vector<std::vector<std::string>> wrong = {
      {},
      {"execute"},
      {"execute", "a", "b"},
      {"initiate", "x"},
      {"request"},
      {"--timeout", "0", "initiate"},
      {"--timeout", "soon", "initiate"},
      {"--copy", "../KUV", "initiate"},
      {"--colour", "red", "initiate"},
      {"--copy"},
      {"poke", "x"},
  };
  for (const auto& w : wrong) EXPECT_FALSE(ParseClientArguments(w)) << ::testing::PrintToString(w);
}

// A socket that does not exist is reported through the returned status.
TEST(CommandClientTest, NoServerIsStatusThree) {
  TClientArguments args;
  EXPECT_EQ(RunCommandClient(args, "/nonexistent/KUV.dde").Status, kClientNoServer);
}

TEST(CommandFramesCorpusTest, EveryCorpusInputIsReadWithoutFault) {
  EXPECT_GT(testing::ReplayCorpus(testing::CorpusFolder("commandframes"), fuzz::ReadCommandFramesFromBytes), 0);
}

}  // namespace
}  // namespace ombrel
