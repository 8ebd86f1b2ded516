// Frame files: the index, loading and releasing frames, the counters, and bad input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "a_lib/a_bytes.h"
#include "a_lib/a_pic.h"
#include "a_lib/a_picwrite.h"
#include "support/pic_files.h"

namespace {

using jwtest::GameDir;
using jwtest::RawFrame;
using jwtest::RawHeader;
using jwtest::RawIndex;
using jwtest::Span;
using jwtest::WriteFile;

// The spans of a frame as (x, y, n) and their pixel bytes.
std::string Walk(const a_frame& f) {
  // Flattens the spans into text such as "1,2,2:" plus the pixel bytes and ";", so one string
  // comparison checks the order, position, length and content of the spans together.
  std::string out;
  WalkSpans(f, [&](int x, int y, int n, const uint8_t* p) {
    out += std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(n) + ":";
    // n counts pixels, so it is scaled to bytes: 2 pixels of 16 bits append 4 bytes. When the walk
    // passes no pixel pointer, the span shows its position and length alone.
    if (p) out.append(reinterpret_cast<const char*>(p), n * f.bits / 8);
    out += ";";
  });
  return out;
}

// Writes a sound frame, a missing one and a second sound one, then follows the first through load,
// release and a repeated release. The name is written with a slash and opened with a backslash, so
// both separators must reach the same files.
TEST(FrameFile, LoadsEveryFrameWithItsHeaderAndSpans) {
  GameDir dir;
  // The lambda marks the transparent pixels, here column 2 and row 1. That leaves 8 pixels in 4
  // spans, or 4 * 6 + 8 * 2 = 40 bytes of span data.
  a_framecode a = jwtest::Frame16(5, 3, 0x7C00, [](int x, int y) { return x == 2 || y == 1; });
  // A negative offset and one above 255 show that both bytes and the sign survive the file.
  a.x_offset = -7;
  a.y_offset = 300;
  jwtest::WriteFrames("pics/set", {a, jwtest::Missing(), jwtest::Row8(4)});

  // The missing frame still has an index entry and so counts towards the 3.
  EXPECT_EQ(FrameCount("pics\\set"), 3);
  // The counters are globals shared with the other tests, so the checks compare against these
  // starting values and not against fixed numbers.
  int loads = picload_count, frees = picfree_count;
  a_frame f;
  ASSERT_EQ(LoadFrame(&f, "pics\\set", 0), 1);
  EXPECT_EQ(f.x_offset, -7);
  EXPECT_EQ(f.y_offset, 300);
  EXPECT_EQ(f.width, 5);
  EXPECT_EQ(f.height, 3);
  EXPECT_EQ(f.bits, 16);
  EXPECT_EQ(f.kind, 0);
  EXPECT_EQ(f.spans, 4);  // two a row on rows 0 and 2; row 1 is all key
  EXPECT_EQ(f.size, a.data.size());
  EXPECT_TRUE(f.owns);
  EXPECT_EQ(std::string(f.data, f.data + f.size), std::string(a.data.begin(), a.data.end()));
  EXPECT_EQ(picload_count, loads + 1);

  a_frame missing;
  EXPECT_EQ(LoadFrame(&missing, "pics\\set", 1), 0);
  EXPECT_EQ(missing.data, nullptr);
  EXPECT_EQ(missing.size, 0u);

  // Releasing clears data and size, which leaves the second call nothing to release and keeps the
  // free counter at one step.
  FreeFrame(&f);
  EXPECT_EQ(f.data, nullptr);
  EXPECT_EQ(f.size, 0u);
  EXPECT_EQ(picfree_count, frees + 1);
  FreeFrame(&f);  // twice is harmless
  EXPECT_EQ(picfree_count, frees + 1);
}

TEST(FrameFile, SpansLeaveOutTransparentRuns) {
  GameDir dir;
  // A ring: the inside of every row is a transparent run, so each row but the first and last
  // is two spans of one pixel.
  a_framecode ring =
      jwtest::Frame16(6, 4, 0x001F, [](int x, int y) { return y > 0 && y < 3 && x > 0 && x < 5; });
  jwtest::WriteFrames("ring", {ring});
  a_frame f;
  ASSERT_EQ(LoadFrame(&f, "ring", 0), 1);
  // Pixel 0x001F is stored low byte first as 1F 00. The zero byte is appended separately because
  // building a string from a literal stops at the first zero.
  std::string one = "\x1F";
  one += '\0';
  // Walk reports absolute positions, so the right edge of row 1 appears as x 5 although the file
  // stores steps between spans.
  EXPECT_EQ(Walk(f), "0,0,6:" + one + one + one + one + one + one + ";0,1,1:" + one +
                         ";5,1,1:" + one + ";0,2,1:" + one + ";5,2,1:" + one + ";0,3,6:" + one +
                         one + one + one + one + one + ";");
  FreeFrame(&f);
}

// With a caller's buffer the frame points into that buffer, does not own it and leaves the load
// counter alone. The row needs one 6-byte span header plus 10 pixels, exactly the 16 bytes given.
TEST(FrameFile, LoadsIntoABufferWithoutOwningIt) {
  GameDir dir;
  a_framecode row = jwtest::Row8(10);  // 16 bytes unpacked
  jwtest::WriteFrames("row", {row});
  int loads = picload_count;
  uint8_t buffer[16];
  a_frame f;
  ASSERT_EQ(LoadFrame(&f, "row", 0, buffer, sizeof buffer), 1);
  EXPECT_EQ(f.data, buffer);
  EXPECT_FALSE(f.owns);
  EXPECT_EQ(picload_count, loads);
  FreeFrame(&f);
  EXPECT_EQ(LoadFrame(&f, "row", 0, buffer, 15), 0);  // one byte short: never written past
  EXPECT_EQ(f.data, nullptr);
}

// Loading over a frame that still owns its block succeeds, but leaves a line on stdout and in
// log.txt.
TEST(FrameFile, ASecondLoadIntoAnOwningFrameIsLogged) {
  GameDir dir;
  jwtest::WriteFrames("twice", {jwtest::Row8(3)});
  int loads = picload_count, frees = picfree_count;
  a_frame f;
  ASSERT_EQ(LoadFrame(&f, "twice", 0), 1);
  // Capture starts after the first load, so the text compared comes from the second load alone.
  testing::internal::CaptureStdout();
  ASSERT_EQ(LoadFrame(&f, "twice", 0), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "[load second time : twice : 0]\n");
  EXPECT_EQ(jwtest::ReadFile(dir / "log.txt"), "[load second time : twice : 0]\n");
  FreeFrame(&f);
  // Two loads were counted and FreeFrame was called once, so the counters agree only if the second
  // load also released the first block.
  EXPECT_EQ(picload_count - loads, picfree_count - frees);
}

// A frame whose pixels are all transparent loads with result 1 but has null data and owns nothing.
// Callers must tell it from a missing frame by the return value, not by the data pointer.
TEST(FrameFile, AFrameWithoutSpansLoadsEmpty) {
  GameDir dir;
  jwtest::WriteFrames("clear", {jwtest::Frame16(3, 3, 0, [](int, int) { return true; })});
  a_frame f;
  ASSERT_EQ(LoadFrame(&f, "clear", 0), 1);
  EXPECT_EQ(f.spans, 0);
  EXPECT_EQ(f.data, nullptr);
  EXPECT_FALSE(f.owns);
  EXPECT_EQ(f.width, 3);
}

// Reading the header alone fills the fields and the unpacked size but leaves data null. It returns
// 0 for a missing frame, as LoadFrame does.
TEST(FrameFile, HeaderWithoutUnpacking) {
  GameDir dir;
  a_framecode a = jwtest::Solid16(2, 2, 1);
  a.x_offset = 4;
  jwtest::WriteFrames("hdr", {jwtest::Missing(), a});
  a_frame f;
  uint32_t packed = 0;
  EXPECT_EQ(ReadFrameHeader("hdr", 0, &f, &packed), 0);
  ASSERT_EQ(ReadFrameHeader("hdr", 1, &f, &packed), 1);
  EXPECT_EQ(f.x_offset, 4);
  EXPECT_EQ(f.size, a.data.size());
  EXPECT_EQ(f.data, nullptr);
  EXPECT_GT(packed, 0u);
}

// The count is held to the entries really stored: 1000 over two entries gives 2. A negative count,
// a file too short to hold a count and an absent file give 0.
TEST(FrameFile, FrameCountNeverExceedsTheIndexEntries) {
  GameDir dir;
  WriteFile(dir / "a.idx1", RawIndex(1000, {0, 10}));
  EXPECT_EQ(FrameCount("a"), 2);
  WriteFile(dir / "b.idx1", RawIndex(-5, {0}));
  EXPECT_EQ(FrameCount("b"), 0);
  WriteFile(dir / "c.idx1", "\x01");
  EXPECT_EQ(FrameCount("c"), 0);
  EXPECT_EQ(FrameCount("nothing"), 0);
}

// One damaged file pair: pic and idx are the full contents of the two files, and index is the
// frame to ask for.
struct BadFrame {
  const char* what;
  std::string pic;
  std::string idx;
  int index = 0;
};

// 4 x 4 8-bit frames with one span of two pixels at (1, 2) when sound.
std::vector<BadFrame> BadFrames() {
  const std::string two = "\x05\x06";
  // One 6-byte span header and two 8-bit pixels, 8 bytes unpacked. The stated sizes in the cases
  // below are measured against this.
  const std::string good = Span(1, 2, 2, two);
  RawHeader h;
  std::vector<BadFrame> cases;
  // Builds a one-entry index for the picture. Offset 0 is the start of the file, where RawFrame
  // puts its frame.
  auto add = [&](const char* what, std::string pic, int32_t offset = 0) {
    cases.push_back({what, pic, RawIndex(1, {offset})});
  };
  add("sound frame (control)", RawFrame(h, good));
  add("index entry past the file", RawFrame(h, good), 1000);
  add("index entry inside the header's room", RawFrame(h, good), 10);
  add("index entry of -1", RawFrame(h, good), -1);
  add("header cut short", RawFrame(h, good).substr(0, 15));
  add("packed size past the file", RawFrame(h, good).substr(0, 30));
  // This form of RawFrame takes the stated size apart from the stream, so the two can disagree:
  // here 10 is stated for 8 bytes, in the next case 7.
  add("stated size above the unpacked size",
      RawFrame(h, static_cast<uint32_t>(good.size() + 2), jwtest::Pack(good)));
  add("stated size below the unpacked size",
      RawFrame(h, static_cast<uint32_t>(good.size() - 1), jwtest::Pack(good)));
  add("stream that is not zlib", RawFrame(h, static_cast<uint32_t>(good.size()), "garbage!!"));
  add("stream cut short",
      RawFrame(h, static_cast<uint32_t>(good.size()), jwtest::Pack(good).substr(0, 6)));
  // x 3 plus 2 pixels ends at 5, past the width of 4.
  add("span past the right edge", RawFrame(h, Span(3, 0, 2, two)));
  add("span left of the frame", RawFrame(h, Span(-1, 0, 2, two)));
  // Rows run from 0 to 3, so row 4 is the first one outside.
  add("span below the frame", RawFrame(h, Span(0, 4, 2, two)));
  add("span above the frame", RawFrame(h, Span(0, -1, 2, two)));
  add("span of negative length", RawFrame(h, Span(0, 0, -2)));
  add("span pixels past the data", RawFrame(h, Span(0, 0, 3, two)));
  RawHeader two_spans = h;
  two_spans.spans = 2;
  add("fewer spans than the header says", RawFrame(two_spans, good));
  add("bytes after the last span", RawFrame(h, good + "\x07"));
  // A span's x step counts from the end of the span before it: 1 + 2 - 4 = -1.
  add("second span back past the left edge",
      RawFrame(two_spans, Span(1, 0, 2, two) + Span(-4, 1, 1, "\x09")));
  RawHeader odd = h;
  odd.bits = 12;
  add("depth of 12 bits", RawFrame(odd, good));
  // Starts again from the sound header so that the kind is the one thing wrong.
  odd = h;
  odd.kind = 2;
  add("kind 2", RawFrame(odd, good));
  // A single span covering all 16 pixels needs 6 + 16 = 22 bytes, so 23 is one more than this
  // frame can hold.
  add("size too big for the rectangle", RawFrame(h, 6 + 16 + 1, jwtest::Pack(good)));
  add("packed size 0 with a size", RawFrame(h, 8, ""));
  // Deflate expands by about 1032 to 1 at most, so a stream of a few bytes cannot yield 100000000.
  add("unpacked size far beyond what zlib can pack", RawFrame(h, 100000000, jwtest::Pack(good)));
  // These three cases ask for an index other than 0 or need a different index file, so they bypass
  // add.
  cases.push_back({"index past the count", RawFrame(h, good), RawIndex(1, {0}), 1});
  cases.push_back({"negative index", RawFrame(h, good), RawIndex(1, {0}), -1});
  cases.push_back({"index past a short index file", RawFrame(h, good), RawIndex(2, {0}), 1});
  return cases;
}

// Runs each case through both ways of loading, into an own block and into a caller's buffer. The
// control must load, which shows that the others fail through their damage and not through the
// helpers.
TEST(FrameFile, BadInputIsAFailedLoadNeverAnOverrun) {
  GameDir dir;
  for (const BadFrame& c : BadFrames()) {
    SCOPED_TRACE(c.what);
    WriteFile(dir / "bad.pic1", c.pic);
    WriteFile(dir / "bad.idx1", c.idx);
    int loads = picload_count;
    a_frame f;
    bool sound = std::string(c.what) == "sound frame (control)";
    EXPECT_EQ(LoadFrame(&f, "bad", c.index), sound ? 1 : 0);
    // A failed load must not count, or the counters would no longer balance.
    EXPECT_EQ(picload_count, loads + (sound ? 1 : 0));
    if (sound) {
      EXPECT_EQ(Walk(f), "1,2,2:\x05\x06;");
    } else {
      EXPECT_EQ(f.data, nullptr);
      EXPECT_EQ(f.size, 0u);
    }
    // Also runs after failed loads, where the frame holds no data.
    FreeFrame(&f);
    uint8_t buffer[64];
    EXPECT_EQ(LoadFrame(&f, "bad", c.index, buffer, sizeof buffer), sound ? 1 : 0);
  }
}

// All 1500 entries point at the same frame, so the result depends on the index lookup alone. The
// count rules even where entries exist: under a count of 10, index 10 is refused.
TEST(FrameFile, EveryEntryOfALongIndexIsFoundAndTheCountIsHeld) {
  GameDir dir;
  jwtest::WriteFrames("many", {jwtest::Row8(3)});
  const std::string idx = jwtest::ReadFile(dir / "many.idx1");
  // The first entry follows the 4-byte count.
  const int32_t first = GetLE32s(reinterpret_cast<const uint8_t*>(idx.data() + 4));
  // Entries early in the index and far into it, under counts both near and far.
  for (int count : {10, 1100, 1500}) {
    WriteFile(dir / "many.idx1", jwtest::RawIndex(count, std::vector<int32_t>(1500, first)));
    // Entry 1022 ends at byte 4096 of the index file and entry 1023 starts there. The other values
    // sit on both sides of the counts.
    for (int index : {0, 9, 10, 1022, 1023, 1099, 1100, 1499, 1500}) {
      a_frame f;
      EXPECT_EQ(LoadFrame(&f, "many", index), index < count ? 1 : 0) << count << " " << index;
      FreeFrame(&f);
    }
  }
}

// Each block runs in a child process, where std::exit triggers the check of the counters. Google
// Test runs suites whose names end in DeathTest before the others.
TEST(FrameFileDeathTest, LeakReportAtExitWhenAFrameIsNotReleased) {
  GameDir dir;
  jwtest::WriteFrames("leak", {jwtest::Row8(3)});
  EXPECT_EXIT(
      {
        static a_frame f;
        LoadFrame(&f, "leak", 0);
        std::exit(0);
      },
      testing::ExitedWithCode(0), "a_pic_load_count != free_count !!");
  // The $ makes "released" the last output, so a leak report after it would fail the match.
  EXPECT_EXIT(
      {
        a_frame f;
        LoadFrame(&f, "leak", 0);
        FreeFrame(&f);
        std::fprintf(stderr, "released\n");
        std::exit(0);
      },
      testing::ExitedWithCode(0), "released\n$");
}

}  // namespace
