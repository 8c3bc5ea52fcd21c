/*
 * Plays enhanced metafiles built in memory and compares what reaches a recording canvas with the
 * drawing calls expected. The builder collects record bytes, and its last step puts a header in
 * front and an EOF record behind; payload helpers supply the bitmap, text and font records. One
 * test traces a full picture through the mapping from logical units to the target rectangle,
 * another breaks single records or the header, and a third writes a raster image as a metafile and
 * plays it back. The last replays a stored corpus through the fuzz harness.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fuzz/EmfPictureHarness.h"
#include "platform/EmfPicture.h"
#include "support/CorpusReplay.h"
#include "support/RecordingCanvas.h"
#include "support/TestFolders.h"

namespace ombrel::testing {
namespace {

// Metafile records put together field by field, as the format lays them out.
class TEmfBuilder {
 public:
  // The size field counts the type and size words too, so a LINETO with two words says 8 + 4 * 2 =
  // 16. Returning the builder lets records be chained.
  TEmfBuilder& Record(uint32_t type, std::vector<uint32_t> words) {
    Put(type);
    Put(static_cast<uint32_t>(8 + 4 * words.size()));
    for (uint32_t w : words) Put(w);
    return *this;
  }
  // A record of raw payload bytes (padded to 4), its size as given or computed.
  TEmfBuilder& Raw(uint32_t type, const std::vector<uint8_t>& payload, uint32_t size = 0) {
    Put(type);
    // A size of 0 asks for the true one, rounded up to 4: 13 payload bytes give 8 + 16 = 24. Any
    // other value is written unchecked, which lets a test state a false length while the bytes
    // themselves stay aligned.
    Put(size ? size : static_cast<uint32_t>(8 + ((payload.size() + 3) & ~size_t{3})));
    body_.insert(body_.end(), payload.begin(), payload.end());
    while (body_.size() % 4) body_.push_back(0);
    return *this;
  }
  // Header with bounds (0, 0, 99, 49) and `handles`, the records, and EOF.
  std::vector<uint8_t> Finish(uint16_t handles, bool eof = true) {
    std::vector<uint8_t> out(88 + body_.size(), 0);
    auto at = [&](size_t i, uint32_t v) {
      for (int k = 0; k < 4; ++k) out[i + k] = static_cast<uint8_t>(v >> (8 * k));
    };
    at(0, emrHeader);
    at(4, 88);
    // Right and bottom edges are inclusive: 99 and 49 make a picture of 100 × 50.
    at(16, 99);
    at(20, 49);
    at(40, 0x464D4520);
    at(44, 0x10000);
    out[56] = static_cast<uint8_t>(handles);
    out[57] = static_cast<uint8_t>(handles >> 8);
    std::copy(body_.begin(), body_.end(), out.begin() + 88);
    if (eof) {
      const std::vector<uint8_t> end = {14, 0, 0, 0, 20, 0, 0, 0, 0, 0, 0, 0, 16, 0, 0, 0, 20, 0, 0, 0};
      out.insert(out.end(), end.begin(), end.end());
    }
    // Written last, since the total has to include the EOF record when there is one.
    at(48, static_cast<uint32_t>(out.size()));
    return out;
  }

 private:
  void Put(uint32_t v) {
    for (int k = 0; k < 4; ++k) body_.push_back(static_cast<uint8_t>(v >> (8 * k)));
  }
  std::vector<uint8_t> body_;
};

// Each coordinate passes through uint16_t first; a negative x would otherwise spread its sign bits
// over y in the upper half. Pair16(-1, 2) is 0x0002FFFF.
uint32_t Pair16(int16_t x, int16_t y) { return static_cast<uint16_t>(x) | (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16); }

std::vector<uint8_t> Words(std::vector<uint32_t> words) {
  std::vector<uint8_t> out;
  for (uint32_t w : words)
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(w >> (8 * k)));
  return out;
}

// A 2 × 1 bitmap of 24 bits, red then blue: the fixed part, BITMAPINFOHEADER
// and one row padded to 8 bytes.
std::vector<uint8_t> StretchPayload(uint32_t cbBits = 8) {
  // Offsets count from the record's start: 8 bytes of type and size plus 18 words put the bitmap
  // header at 80, and its 40 bytes put the pixels at 120. Passing cbBits as 4 claims less than the
  // one 8-byte row needs.
  std::vector<uint8_t> p = Words({0, 0, 0, 0, /*dest*/ 0, 0, /*src*/ 0, 0, 2, 1, /*bmi*/ 80, 40, /*bits*/ 120, cbBits,
                                  /*usage*/ 0, 0x00CC0020, /*dest size*/ 1000, 500});
  const std::vector<uint8_t> info = Words({40, 2, 1, 1 | (24u << 16), 0, 8, 0, 0, 0, 0});
  p.insert(p.end(), info.begin(), info.end());
  // Pixels lie in blue, green, red order, so 0, 0, 255 is red; the last two bytes are padding.
  const std::vector<uint8_t> row = {0, 0, 255, 255, 0, 0, 0, 0};
  p.insert(p.end(), row.begin(), row.end());
  return p;
}

// `chars` is only the count written into the record; two UTF-16 characters follow whatever it
// says. They start at 8 + 17 * 4 = 76.
std::vector<uint8_t> TextPayload(uint32_t chars) {
  // Bounds, graphics mode, scales, then the text record at 36 (from the record's start).
  std::vector<uint8_t> p = Words({0, 0, 0, 0, 1, 0, 0, /*ref*/ 100, 200, chars, /*offString*/ 76, 0, 0, 0, 0, 0, 0});
  const std::vector<uint8_t> text = {'H', 0, 0xE9, 0};
  p.insert(p.end(), text.begin(), text.end());
  return p;
}

std::vector<uint8_t> FontPayload() {
  std::vector<uint8_t> p = Words({3, static_cast<uint32_t>(-120), 0, 0, 0, 700, 0, 0});
  const std::string face = "Arial";
  // The face name fills a fixed 32 UTF-16 units, low byte first; the units after the name are zero
  // and end it.
  for (size_t i = 0; i < 32; ++i) {
    p.push_back(i < face.size() ? static_cast<uint8_t>(face[i]) : 0);
    p.push_back(0);
  }
  return p;
}

// Logical units a tenth of the device's; the picture doubled into (10, 20)..(210, 120).
TEmfBuilder Golden() {
  // Slots 1 to 3 receive pen, brush and font, so callers pass 4 handles, slot 0 being the
  // metafile's own. The closing records select the deleted slot 1, the stock null pen and the
  // unused index 99, then add a record of type 70; together they leave just `pen 0 1` and
  // `penstyle 4` in the golden text.
  TEmfBuilder b;
  b.Record(emrSetMapMode, {8})
      .Record(emrSetWindowOrgEx, {0, 0})
      .Record(emrSetWindowExtEx, {1000, 500})
      .Record(emrSetViewportOrgEx, {0, 0})
      .Record(emrSetViewportExtEx, {100, 50})
      .Record(emrCreatePen, {1, 0, 20, 0, 0x0000FF})
      .Record(emrSelectObject, {1})
      .Record(emrCreateBrushIndirect, {2, 2, 0x00FF00, 4})
      .Record(emrSelectObject, {2})
      .Record(emrMoveToEx, {100, 100})
      .Record(emrLineTo, {500, 300})
      .Record(emrRectangle, {0, 0, 200, 100})
      .Record(emrEllipse, {200, 100, 400, 300})
      .Record(emrPolyline16, {0, 0, 0, 0, 3, Pair16(0, 0), Pair16(100, 0), Pair16(100, 100)})
      .Record(emrPolygon16, {0, 0, 0, 0, 3, Pair16(0, 0), Pair16(500, 0), Pair16(0, 250)})
      .Raw(emrExtCreateFontIndirectW, FontPayload())
      .Record(emrSelectObject, {3})
      .Record(emrSetTextColor, {0x0000FF})
      .Raw(emrExtTextOutW, TextPayload(2))
      .Raw(emrStretchDIBits, StretchPayload())
      .Record(emrDeleteObject, {1})
      .Record(emrSelectObject, {1})
      .Record(emrSelectObject, {0x80000008})
      .Record(emrSelectObject, {99})
      .Record(70, {1, 2, 3});
  return b;
}

TEST(EmfPicture, PlaysTheRecordsOfAPictureAsTheGoldenRecording) {
  // Here the extra LINETO stands before EOF and must add one line to the recording.
  const std::vector<uint8_t> emf = Golden().Record(emrLineTo, {0, 0}).Finish(4);
  // Bounds 100 × 50 into 200 × 100; logical = device × 10: a point (x, y)
  // lands at (10 + x / 5, 20 + y / 5), a 20-unit pen 4 pixels wide, a
  // 120-unit font 24 pixels high. The line after EOF is never drawn.
  std::vector<uint8_t> withLineAfterEof = Golden().Finish(4);
  const std::vector<uint8_t> line = Words({emrLineTo, 16, 0, 0});
  withLineAfterEof.insert(withLineAfterEof.end(), line.begin(), line.end());
  const std::string golden =
      "pen ff 4\n"
      "penstyle 0\n"
      "brush ff00 4\n"
      "line 30 40 110 80\n"
      "roundrect 10 20 50 40 0 0\n"
      "ellipse 50 40 90 80\n"
      "polyline 10,20 30,20 30,40 \n"
      "polygon 10,20 110,20 10,70 \n"
      "font Arial -24 0 700 0 0 0\n"
      "font Arial -24 0 700 0 0 ff\n"
      "text 30 60 H\xE9\n"
      "image 10 20 210 120 2 1\n"
      "pen 0 1\n"
      "penstyle 4\n";
  RecordingCanvas canvas;
  ASSERT_TRUE(PlayEmf(withLineAfterEof.data(), withLineAfterEof.size(), canvas, {10, 20, 210, 120}));
  EXPECT_EQ(canvas.Ops(), golden);
  ASSERT_EQ(canvas.images.size(), 1u);
  const std::vector<uint8_t> pixels = {255, 0, 0, 0, 0, 255};
  EXPECT_EQ(canvas.images[0].Pixels, pixels);
  RecordingCanvas again;
  PlayEmf(emf.data(), emf.size(), again, {10, 20, 210, 120});
  EXPECT_EQ(again.Ops(), golden + "line 30 40 10 20\n");
}

TEST(EmfPicture, DamagedRecordsEndThePictureAndBadIndexesAreIgnored) {
  struct TCase {
    const char* what;
    TEmfBuilder damage;
    uint16_t handles;
    bool lineAfter;  // the LINETO behind the damage is drawn
  };
  std::vector<TCase> cases;
  cases.push_back({"size beyond the bytes", TEmfBuilder().Raw(emrMoveToEx, Words({1, 1}), 4000), 4, false});
  cases.push_back({"size not a multiple of 4", TEmfBuilder().Raw(emrMoveToEx, Words({1, 1}), 14), 4, false});
  cases.push_back({"size under 8", TEmfBuilder().Raw(emrMoveToEx, {}, 4), 4, false});
  cases.push_back({"line record too short", TEmfBuilder().Record(emrLineTo, {5}), 4, false});
  cases.push_back({"point count beyond the record",
                   TEmfBuilder().Record(emrPolyline16, {0, 0, 0, 0, 1000000000u, Pair16(1, 1)}), 4, false});
  cases.push_back({"bitmap bits short", TEmfBuilder().Raw(emrStretchDIBits, StretchPayload(4)), 4, false});
  cases.push_back({"text count beyond the record", TEmfBuilder().Raw(emrExtTextOutW, TextPayload(50)), 4, false});
  cases.push_back({"font record short", TEmfBuilder().Record(emrExtCreateFontIndirectW, {1, 2, 3}), 4, false});
  cases.push_back({"pen index past the handles", TEmfBuilder().Record(emrCreatePen, {0xFFFF, 0, 3, 0, 0xFF})
                                                     .Record(emrSelectObject, {0xFFFF}), 4, true});
  cases.push_back({"no handles at all", TEmfBuilder().Record(emrCreatePen, {1, 0, 3, 0, 0xFF})
                                            .Record(emrSelectObject, {1}), 0, true});
  for (TCase& k : cases) {
    SCOPED_TRACE(k.what);
    // The LINETO added behind each damage is the probe: if playing stopped at the bad record no
    // line arrives, while a bad index leaves the record's length intact and playing goes on.
    const std::vector<uint8_t> head = k.damage.Record(emrLineTo, {500, 250}).Finish(k.handles);
    RecordingCanvas canvas;
    // Damage behind a valid header still counts as played, so the result is true.
    ASSERT_TRUE(PlayEmf(head.data(), head.size(), canvas, {0, 0, 100, 50}));
    EXPECT_EQ(canvas.lines.size(), k.lineAfter ? 1u : 0u);
    // rfind at position 0 tests for a prefix, so `penstyle` is ruled out as well as `pen`.
    for (const std::string& op : canvas.ops) EXPECT_NE(op.rfind("pen", 0), 0u) << op;
    EXPECT_TRUE(canvas.images.empty());
  }
  // Not a metafile: nothing is played.
  const std::vector<uint8_t> good = TEmfBuilder().Record(emrLineTo, {1, 1}).Finish(1);
  // The header needs 88 bytes, so 87 is one byte short of it and must be refused.
  for (size_t size : {size_t{0}, size_t{40}, size_t{87}}) {
    RecordingCanvas canvas;
    EXPECT_FALSE(PlayEmf(good.data(), size, canvas, {0, 0, 10, 10})) << size;
  }
  std::vector<uint8_t> badSignature = good;
  badSignature[40] = 'X';
  RecordingCanvas canvas;
  EXPECT_FALSE(PlayEmf(badSignature.data(), badSignature.size(), canvas, {0, 0, 10, 10}));
}

TEST(EmfPicture, ARasterIsWrittenAsOneBitmapRecordThatPlaysBackExactly) {
  TRasterImage image;
  ASSERT_TRUE(MakeRasterImage(3, 2, image));
  // The 18 bytes run from 0 to 17 * 13 = 221 without wrapping, so all differ and a swapped row or
  // channel would show.
  for (size_t i = 0; i < image.Pixels.size(); ++i) image.Pixels[i] = static_cast<uint8_t>(i * 13);
  const std::vector<uint8_t> emf = EmfOfRaster(image);
  // Header 88, bitmap record 80 + 40 + 2 rows of 12 bytes (9 padded), EOF 20.
  ASSERT_EQ(emf.size(), 88u + 80 + 40 + 24 + 20);
  auto u32 = [&](size_t at) { return emf[at] | emf[at + 1] << 8 | emf[at + 2] << 16 | static_cast<uint32_t>(emf[at + 3]) << 24; };
  EXPECT_EQ(u32(0), 1u);
  EXPECT_EQ(u32(40), 0x464D4520u);
  EXPECT_EQ(u32(48), emf.size());
  EXPECT_EQ(u32(52), 3u);
  EXPECT_EQ(u32(88), 81u);
  EXPECT_EQ(emf[88 + 80 + 14], 24);  // bits per pixel
  EXPECT_EQ(u32(emf.size() - 20), 14u);
  int32_t w = 0, h = 0;
  ASSERT_TRUE(EmfPictureSize(emf.data(), emf.size(), w, h));
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  RecordingCanvas canvas;
  ASSERT_TRUE(PlayEmf(emf.data(), emf.size(), canvas, {20, 20, 23, 22}));
  ASSERT_EQ(canvas.images.size(), 1u);
  EXPECT_EQ(canvas.imageRects[0], (TRect{20, 20, 23, 22}));
  EXPECT_EQ(canvas.images[0].Pixels, image.Pixels);
  EXPECT_TRUE(EmfOfRaster(TRasterImage{}).empty());
}

TEST(EmfPicture, FuzzCorpusPlaysSafely) {
  EXPECT_GT(ReplayCorpus(testing::CorpusFolder("emfpicture"), fuzz::PlayEmfFromBytes), 0);
}

}  // namespace
}  // namespace ombrel::testing
