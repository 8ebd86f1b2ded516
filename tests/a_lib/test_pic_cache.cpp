// The frame cache: slot size, window choice, eviction, and its .ch1 size index.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "a_lib/a_pic.h"
#include "platform/platform.h"
#include "support/pic_files.h"

namespace {

using jwtest::GameDir;
using jwtest::Missing;
using jwtest::ReadFile;
using jwtest::Row8;
using jwtest::WriteFile;

// 8-bit one-row frames of the given unpacked sizes (at least 6 bytes each).
std::vector<a_framecode> OfSizes(const std::vector<int>& sizes) {
  std::vector<a_framecode> frames;
  // Row8 adds a 6-byte span header to its pixels, so 4 pixels make a frame of 10 bytes.
  for (int s : sizes) frames.push_back(Row8(s - 6));
  return frames;
}

// Builds the contents of a .ch1 file: one 32-bit size per frame in frame order, with no count in
// front.
std::string Sizes(const std::vector<uint32_t>& sizes) {
  std::string s;
  for (uint32_t v : sizes) jwtest::Put32(&s, v);
  return s;
}

// The platform layer supplies the clock by which the cache ages its slots, so it must be up before
// a test opens one. The game folder is a member and so outlives TearDown.
class FrameCache : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(plat::Init({.headless = true})); }
  void TearDown() override { plat::Shutdown(); }
  GameDir dir;
};

// A slot size of 0 makes Open choose one from the frame sizes. The last two cases differ only in
// their first size, 64 against 63, and that single byte moves the choice from 128 to 64.
TEST_F(FrameCache, AutomaticSlotSize) {
  struct Case {
    std::vector<int> sizes;
    int slot;
  };
  for (const Case& c : std::vector<Case>{{{10, 70, 200}, 64},
                                         {{200}, 64},
                                         {{10, 70, 200, 300}, 128},
                                         {{64, 64}, 128},
                                         {{64, 500, 900, 6}, 128},
                                         {{63, 500, 900, 6}, 64}}) {
    // WriteFrames also deletes the font.ch1 left by the previous case, so the sizes are gathered
    // anew.
    jwtest::WriteFrames("font", OfSizes(c.sizes));
    a_pic cache;
    ASSERT_EQ(cache.Open("font", 64, 0), 1);
    EXPECT_EQ(cache.slot_size(), c.slot) << c.sizes.size() << " frames from " << c.sizes[0];
  }
}

// Get tells two kinds of absence apart: a missing frame within the count gives a frame with null
// data, while an index out of range or a closed cache gives a null pointer.
TEST_F(FrameCache, GetReturnsTheFrameAndKeepsIt) {
  a_framecode glyph = jwtest::Frame16(3, 2, 0x1234, [](int x, int) { return x == 1; });
  jwtest::WriteFrames("font", {glyph, Missing()});
  a_pic cache;
  ASSERT_EQ(cache.Open("font", 8, 64), 1);
  EXPECT_EQ(cache.frame_count(), 2);
  int loads = picload_count;
  a_frame* f = cache.Get(0);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->width, 3);
  // The pixels lie in the cache's own memory, so the frame does not own them and the load counter
  // stays where it was.
  EXPECT_FALSE(f->owns);
  EXPECT_EQ(std::string(f->data, f->data + f->size),
            std::string(glyph.data.begin(), glyph.data.end()));
  EXPECT_EQ(cache.Get(0), f);
  EXPECT_EQ(picload_count, loads);

  a_frame* missing = cache.Get(1);
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->data, nullptr);
  EXPECT_EQ(cache.Get(2), nullptr);
  EXPECT_EQ(cache.Get(-1), nullptr);
  cache.Close();
  EXPECT_EQ(cache.Get(0), nullptr);
}

// 156 bytes need three 64-byte slots, which leaves two possible windows, slots 0 to 2 and slots 1
// to 3.
TEST_F(FrameCache, ABigFrameTakesTheOlderSlotsFirst) {
  // Frames 0..3 take one slot each, frame 4 three slots.
  jwtest::WriteFrames("font", OfSizes({10, 10, 10, 10, 156}));
  a_pic cache;
  ASSERT_EQ(cache.Open("font", 4, 64), 1);
  for (int i = 0; i < 4; ++i) {
    ASSERT_NE(cache.Get(i), nullptr);
    EXPECT_EQ(cache.slot_of(i), i);
    // The pauses give the slots distinct times of last use; without them the order of age would be
    // a tie.
    plat::Sleep(10);
  }
  // A hit renews the age of frame 0, so the window that starts at slot 0 now holds the youngest
  // slot and the one at slot 1 wins.
  cache.Get(0);  // the newest use
  plat::Sleep(10);
  ASSERT_NE(cache.Get(4), nullptr);
  EXPECT_EQ(cache.slot_of(4), 1);
  EXPECT_EQ(cache.slot_of(0), 0);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(cache.slot_of(i), -1);
}

TEST_F(FrameCache, AnOlderWindowHoldingARunYoungerThanTheBestSoFarIsPassedOver) {
  // Frames 0..3 take one slot each, frame 4 two slots.
  jwtest::WriteFrames("font", OfSizes({10, 10, 10, 10, 70}));
  a_pic cache;
  ASSERT_EQ(cache.Open("font", 4, 64), 1);
  // The first four calls fill slots 0 to 3 in order. The next four are hits that set the order of
  // last use: frame 1 is the oldest, then 3, 0 and 2.
  for (int i : {0, 1, 2, 3, 1, 3, 0, 2}) {
    ASSERT_NE(cache.Get(i), nullptr);
    plat::Sleep(10);
  }
  ASSERT_EQ(cache.slot_of(3), 3);
  // Ages 20, 40, 10, 30. The window at slot 0 (age 20) is the best so far; the one at slot 1
  // is older (40) but holds slot 2, younger (10) than that, so slots 0 and 1 are taken.
  ASSERT_NE(cache.Get(4), nullptr);
  EXPECT_EQ(cache.slot_of(4), 0);
  EXPECT_EQ(cache.slot_of(0), -1);
  EXPECT_EQ(cache.slot_of(1), -1);
  EXPECT_EQ(cache.slot_of(2), 2);
  EXPECT_EQ(cache.slot_of(3), 3);
}

// Frame 1 covers slots 1 and 2, but the new frame overwrites just the first of them. The whole run
// must be given up, or slot 2 would stay taken by a frame whose start is gone.
TEST_F(FrameCache, EvictingARunThatReachesPastTheWindowFreesItWhole) {
  // 0: one slot, 1: two slots, 2: one slot, 3: two slots, 4: one slot.
  jwtest::WriteFrames("font", OfSizes({10, 106, 10, 106, 10}));
  a_pic cache;
  ASSERT_EQ(cache.Open("font", 4, 64), 1);
  for (int i = 0; i < 3; ++i) {
    cache.Get(i);
    plat::Sleep(10);
  }
  ASSERT_EQ(cache.slot_of(0), 0);
  ASSERT_EQ(cache.slot_of(1), 1);  // slots 1 and 2
  ASSERT_EQ(cache.slot_of(2), 3);
  cache.Get(3);  // the oldest window is slots 0 and 1: frame 0 and the start of frame 1
  EXPECT_EQ(cache.slot_of(3), 0);
  EXPECT_EQ(cache.slot_of(0), -1);
  EXPECT_EQ(cache.slot_of(1), -1);
  EXPECT_EQ(cache.slot_of(2), 3);
  plat::Sleep(10);
  // The freed slot is taken in preference to evicting frame 2, which stays at slot 3.
  cache.Get(4);  // slot 2 was freed with the rest of frame 1's run
  EXPECT_EQ(cache.slot_of(4), 2);
  EXPECT_EQ(cache.slot_of(2), 3);
}

// Four quick loads can leave all slots as new as the current tick, with none older to evict. With
// a running clock the search goes on until the time moves; with a stopped one it must still end
// and take slot 0.
TEST_F(FrameCache, WhenEverySlotIsNewTheSearchWaitsForTheClock) {
  jwtest::WriteFrames("font", OfSizes({10, 10, 10, 10, 10}));
  // The running clock has to come first, because the shutdown in the second pass is not undone.
  for (bool clock : {true, false}) {
    if (!clock) plat::Shutdown();  // no backend: the clock stands still for good
    a_pic cache;
    ASSERT_EQ(cache.Open("font", 4, 64), 1);
    uint32_t start = plat::Ticks();
    for (int i = 0; i < 4; ++i) cache.Get(i);
    ASSERT_NE(cache.Get(4), nullptr);
    EXPECT_EQ(cache.slot_of(4), 0);
    if (clock) {
      EXPECT_GT(plat::Ticks(), start);
    }
  }
}

// Open writes the size index itself when there is none: 4 + 6 = 10, 0 for the missing frame, and
// 64 + 6 = 70.
TEST_F(FrameCache, ADeletedSizeIndexIsRebuiltIdentical) {
  jwtest::WriteFrames("font", {Row8(4), Missing(), Row8(64)});
  a_pic cache;
  ASSERT_EQ(cache.Open("font", 16, 0), 1);
  cache.Close();
  std::string first = ReadFile(dir / "font.ch1");
  EXPECT_EQ(first, Sizes({10, 0, 70}));
  std::filesystem::remove(dir / "font.ch1");
  ASSERT_EQ(cache.Open("font", 16, 0), 1);
  EXPECT_EQ(ReadFile(dir / "font.ch1"), first);
}

TEST_F(FrameCache, ASizeIndexIsReadOnLaterOpens) {
  jwtest::WriteFrames("font", OfSizes({10, 70, 200}));
  // An index that says every frame is big: the slot size follows it, not the headers.
  WriteFile(dir / "font.ch1", Sizes({1000, 1000, 1000}));
  a_pic cache;
  ASSERT_EQ(cache.Open("font", 4, 0), 1);
  // The real sizes 10, 70 and 200 would give 64, as in AutomaticSlotSize, so 1024 can come only
  // from the file.
  EXPECT_EQ(cache.slot_size(), 1024);
  EXPECT_EQ(ReadFile(dir / "font.ch1"), Sizes({1000, 1000, 1000}));
}

// An index is rebuilt when its length does not match the three frames, when it gives a size to a
// missing frame, or when a size is beyond the pool of 8 * 64 = 512 bytes.
TEST_F(FrameCache, AnUnsoundSizeIndexIsRebuilt) {
  jwtest::WriteFrames("font", {Row8(4), Missing(), Row8(64)});
  const std::string right = Sizes({10, 0, 70});
  struct Case {
    const char* what;
    std::string ch1;
  };
  for (const Case& c :
       std::vector<Case>{{"empty", ""},
                         {"one entry short", Sizes({10, 0})},
                         {"one entry long", Sizes({10, 0, 70, 5})},
                         {"a byte long", right + "x"},
                         {"a size for a missing frame", Sizes({10, 9, 70})},
                         {"a size that does not fit the cache", Sizes({10, 0, 0x7FFFFF00})},
                         {"a size beyond any frame", Sizes({10, 0, 0xFFFFFFFF})}}) {
    SCOPED_TRACE(c.what);
    WriteFile(dir / "font.ch1", c.ch1);
    a_pic cache;
    ASSERT_EQ(cache.Open("font", 8, 64), 1);
    EXPECT_EQ(ReadFile(dir / "font.ch1"), right);
    // Loading the 70-byte frame shows that the cache works with the rebuilt sizes, since a size
    // that disagrees with the frame ends the program.
    ASSERT_NE(cache.Get(2), nullptr);
    EXPECT_EQ(cache.Get(2)->size, 70u);
  }
}

// One cache object goes through all the failures, and the last Open on it succeeds, so a failed
// Open must leave the object ready for another try.
TEST_F(FrameCache, OpenFailsWithoutFrames) {
  a_pic cache;
  EXPECT_EQ(cache.Open("none", 8, 64), 0);
  EXPECT_FALSE(cache.loaded());
  WriteFile(dir / "empty.idx1", jwtest::RawIndex(0, {}));
  EXPECT_EQ(cache.Open("empty", 8, 64), 0);
  jwtest::WriteFrames("font", OfSizes({10}));
  EXPECT_EQ(cache.Open(std::string(300, 'a').c_str(), 8, 64), 0);
  EXPECT_EQ(cache.Open("font", 0, 64), 0);
  EXPECT_EQ(cache.Open("font", 1 << 20, 1 << 20), 0);  // a pool of a terabyte
  EXPECT_EQ(cache.Open("font", 8, 64), 1);
}

// Only the packed stream is damaged, so Open still succeeds and the fault shows at Get. The result
// looks like a missing frame, non-null with null data, and its neighbour still loads.
TEST_F(FrameCache, DamagedFramesAreEmptyAndCostOneSlot) {
  jwtest::WriteFrames("font", OfSizes({10, 10}));
  std::string pic = ReadFile(dir / "font.pic1");
  pic[kFrameHeaderBytes + 3] ^= 0x55;  // inside the first frame's zlib stream
  WriteFile(dir / "font.pic1", pic);
  a_pic cache;
  ASSERT_EQ(cache.Open("font", 2, 64), 1);
  a_frame* f = cache.Get(0);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->data, nullptr);
  EXPECT_EQ(cache.slot_of(0), 0);
  ASSERT_NE(cache.Get(1), nullptr);
  EXPECT_NE(cache.Get(1)->data, nullptr);
}

TEST_F(FrameCache, TheIndexGivesEachFrameItsOffsetAndNegativeOnesNone) {
  jwtest::WriteFrames("font", OfSizes({10, 20, 30}));
  const std::string idx = ReadFile(dir / "font.idx1");
  // 4 bytes of count and three 4-byte entries. The substr(8) below relies on this layout to keep
  // the last two entries.
  ASSERT_EQ(idx.size(), 16u);
  // The first offset damaged, a count past the entries and half an entry after them.
  WriteFile(dir / "font.idx1", jwtest::RawIndex(5, {-7}) + idx.substr(8) + "\x01\x02");
  a_pic cache;
  ASSERT_EQ(cache.Open("font", 8, 64), 1);
  // The count of 5 is held to the three whole entries; the two stray bytes do not make a fourth.
  EXPECT_EQ(cache.frame_count(), 3);
  ASSERT_NE(cache.Get(0), nullptr);
  EXPECT_EQ(cache.Get(0)->data, nullptr);
  for (int i : {1, 2}) {
    ASSERT_NE(cache.Get(i), nullptr);
    // Frames 1 and 2 have 20 and 30 bytes, so each offset still leads to its own frame after the
    // damaged one.
    EXPECT_EQ(cache.Get(i)->size, 10u * (i + 1)) << i;
  }
}

using FrameCacheDeathTest = FrameCache;

// The stale index has the right length and its sizes fit the pool, so Open accepts it. The
// mismatch appears when Get loads frame 1, which has 200 bytes and not 10.
TEST_F(FrameCacheDeathTest, AStaleSizeIndexIsDeletedAndEndsTheProgram) {
  jwtest::WriteFrames("font", OfSizes({10, 200}));
  WriteFile(dir / "font.ch1", Sizes({10, 10}));
  EXPECT_EXIT(
      {
        a_pic cache;
        cache.Open("font", 8, 64);
        cache.Get(1);
      },
      testing::ExitedWithCode(1),
      "\\[Cache Index Error !!\\] Already fix , please restart this program\\.");
  // The child process shares the folder, so its deletion of the file is seen here, and the next
  // Open rebuilds the index.
  EXPECT_FALSE(std::filesystem::exists(dir / "font.ch1"));
  a_pic cache;
  ASSERT_EQ(cache.Open("font", 8, 64), 1);
  EXPECT_EQ(ReadFile(dir / "font.ch1"), Sizes({10, 200}));
  EXPECT_EQ(cache.Get(1)->size, 200u);
}

// Three slots of 64 bytes make 192, less than the 200 of frame 1. Open ends the program itself,
// before any Get. The pattern includes the source name and the number in the message, so a change
// to either breaks this test.
TEST_F(FrameCacheDeathTest, ACacheTooSmallForAFrameEndsTheProgram) {
  jwtest::WriteFrames("font", OfSizes({10, 200}));
  EXPECT_EXIT(
      {
        a_pic cache;
        cache.Open("font", 3, 64);
      },
      testing::ExitedWithCode(1), "\\[cache too small\\] .*a_pic\\.cpp\nline1260");
}

}  // namespace
