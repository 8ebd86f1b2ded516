// Picture sets, digit and gauge drawing, and the engine's surfaces.
#include "newlib/graph.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "a_lib/a_filepkg.h"
#include "a_lib/a_pic.h"
#include "platform/platform.h"
#include "support/pic_files.h"

namespace {

using jwtest::GameDir;
using jwtest::Missing;
using jwtest::Row8;

// Taking the boxes also empties the platform's list, so each call returns just what was shown
// since the last one. The caption stands in brackets, which makes an empty caption visible as "[]
// ".
std::vector<std::string> Boxes() {
  std::vector<std::string> out;
  for (const plat::Box& b : plat::TakeBoxes()) out.push_back("[" + b.caption + "] " + b.text);
  return out;
}

// x counts pixels of two bytes, low byte first, so the bytes 200, 0 read as 200.
uint16_t Pixel(const a_surface& s, int x, int y) {
  return static_cast<uint16_t>(s.rows[y][2 * x] | s.rows[y][2 * x + 1] << 8);
}

// Every pixel of a 16-bit surface that is not 0, as "x,y=value".
std::vector<std::string> Drawn(const a_surface& s) {
  // Pixels are listed row by row from the top, and expected lists must follow that order. A pixel
  // drawn with the value 0 can't be told from the cleared background, so test pictures use other
  // colours.
  std::vector<std::string> out;
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x)
      if (uint16_t v = Pixel(s, x, y))
        out.push_back(std::to_string(x) + "," + std::to_string(y) + "=" + std::to_string(v));
  return out;
}

class PicSets : public testing::Test {
 protected:
  void SetUp() override {
    plat::TakeBoxes();
    // The counters are global and carry over from earlier tests, so only their growth since this
    // point is compared in TearDown.
    loads_ = picload_count;
    frees_ = picfree_count;
  }
  void TearDown() override {
    EXPECT_EQ(picload_count - loads_, picfree_count - frees_) << "frames left loaded";
    // A test that provokes boxes has to take them with Boxes() before it ends, or it fails here.
    EXPECT_EQ(Boxes(), std::vector<std::string>{}) << "boxes nobody looked at";
  }
  // pics/set: frames 0 and 2 of 3, frame 1 missing.
  void ThreeFrames() { jwtest::WriteFrames("pics/set", {Row8(1), Missing(), Row8(3)}); }

  // Relative paths such as pics/set resolve inside this folder, both for the files the tests write
  // and for those the loader opens.
  GameDir dir;
  int loads_ = 0, frees_ = 0;
};

TEST_F(PicSets, FirstBelowZeroLoadsAllFrames) {
  jwtest::WriteFrames("pics/set", {Row8(1), Row8(2), Row8(3)});
  PicSet set;
  // A first frame of -1 asks for the whole set, and the count of 0 is then ignored. Row8(n) gives
  // a frame n pixels wide, so the widths show which frame landed in which slot.
  LoadPic(&set, "pics\\set", -1, 0);
  ASSERT_EQ(set.count, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(set.frames[i].width, i + 1);
  FreePic(&set);
  EXPECT_EQ(set.frames, nullptr);
  EXPECT_EQ(set.count, 0);
}

TEST_F(PicSets, ACountPastTheEndStopsAtTheLastFrame) {
  jwtest::WriteFrames("pics/set", {Row8(1), Row8(2), Row8(3)});
  PicSet set;
  // Ten frames are asked for from frame 1, but only 3 - 1 = 2 remain, so the set holds frames 1
  // and 2 in slots 0 and 1.
  LoadPic(&set, "pics\\set", 1, 10);
  ASSERT_EQ(set.count, 2);
  EXPECT_EQ(set.frames[0].width, 2);
  EXPECT_EQ(set.frames[1].width, 3);
  FreePic(&set);
}

TEST_F(PicSets, AMissingFrameIsALoadErrorAndTheRestLoads) {
  ThreeFrames();
  PicSet set;
  LoadPic(&set, "pics\\set", -1, 0);
  ASSERT_EQ(set.count, 3);
  EXPECT_NE(set.frames[0].data, nullptr);
  // The missing frame keeps its slot with null data, so frame 2 stays at index 2 instead of moving
  // down.
  EXPECT_EQ(set.frames[1].data, nullptr);
  EXPECT_NE(set.frames[2].data, nullptr);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"[] load error"});
  FreePic(&set);
}

TEST_F(PicSets, BoxesForMissingFilesAndIndexes) {
  ThreeFrames();
  PicSet set;
  LoadPic(&set, "pics\\none", -1, 0);
  EXPECT_EQ(set.count, 0);
  // The last index is 2, so 3 is the first one past the end.
  LoadPic(&set, "pics\\set", 3, 1);
  EXPECT_EQ(set.count, 0);
  EXPECT_EQ(set.frames, nullptr);
  jwtest::WriteFile(dir / "pics" / "empty.pic1", "");
  jwtest::WriteFile(dir / "pics" / "empty.idx1", jwtest::RawIndex(0, {}));
  // An index without entries is reported as out of range even when all frames are asked for,
  // unlike a missing file.
  LoadPic(&set, "pics\\empty", -1, 0);
  EXPECT_EQ(set.count, 0);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"[error] File not found!! pics\\none.pic1",
                                               "[error] Out of index!! pics\\set.pic1",
                                               "[error] Out of index!! pics\\empty.pic1"}));
}

TEST_F(PicSets, SetsLoadFromPackages) {
  // The loose files go under build, so pics\set can be found only inside pics.apkg, under the
  // entry names set.pic1 and set.idx1.
  jwtest::WriteFrames("build/set", {Row8(1), Row8(2)});
  ApkgWriter pkg;
  ASSERT_TRUE(pkg.Open("pics.apkg"));
  for (const char* ext : {".pic1", ".idx1"}) {
    std::string bytes = jwtest::ReadFile(dir / "build" / (std::string("set") + ext));
    ASSERT_TRUE(pkg.Add(std::string("set") + ext, bytes.data(), static_cast<int>(bytes.size())));
  }
  ASSERT_TRUE(pkg.Finish());
  PicSet set;
  LoadPic(&set, "pics\\set", -1, 0);
  ASSERT_EQ(set.count, 2);
  EXPECT_EQ(set.frames[1].width, 2);
  FreePic(&set);

  // Frame by frame loading looks at the disk only.
  AllocPic(&set, 1);
  LoadPicFrame(&set, 0, "pics\\set", 0);
  // The slot stays empty although the same name loaded from the package through LoadPic above.
  EXPECT_EQ(set.frames[0].data, nullptr);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"[error] File not found!! pics\\set.pic1"});
  FreePic(&set);
}

TEST_F(PicSets, FrameByFrameIntoAnAllocatedSet) {
  ThreeFrames();
  PicSet set;
  AllocPic(&set, 4);
  ASSERT_EQ(set.count, 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(set.frames[i].data, nullptr);
  // The slot in the set comes first and the frame in the file last: frame 2, three pixels wide,
  // goes to slot 3.
  LoadPicFrame(&set, 3, "pics\\set", 2);
  EXPECT_EQ(set.frames[3].width, 3);
  // The old frame must be freed on replacement, otherwise the load and free counts differ in
  // TearDown.
  LoadPicFrame(&set, 3, "pics\\set", 0);  // replaces what the slot held
  EXPECT_EQ(set.frames[3].width, 1);
  // Five failing calls follow, in the order of the boxes expected below: slots 4 and -1 lie
  // outside 0 to 3, frame 3 is past the file's end, frame 1 is missing, and the last file doesn't
  // exist.
  LoadPicFrame(&set, 4, "pics\\set", 0);
  LoadPicFrame(&set, -1, "pics\\set", 0);
  LoadPicFrame(&set, 0, "pics\\set", 3);
  LoadPicFrame(&set, 0, "pics\\set", 1);
  LoadPicFrame(&set, 0, "pics\\none", 0);
  EXPECT_EQ(Boxes(),
            (std::vector<std::string>{"[] add clp overflow error", "[] add clp overflow error",
                                      "[error] Out of index!! pics\\set.pic1", "[] load error",
                                      "[error] File not found!! pics\\none.pic1"}));
  FreePic(&set);
  AllocPic(&set, 0);
  EXPECT_EQ(set.frames, nullptr);
  EXPECT_EQ(set.count, 0);
}

TEST_F(PicSets, LazySetsLoadOnceAndFreeTogether) {
  ThreeFrames();
  PicSet sets[3];
  // The one index picks both the set in the array and the frame in the file, so sets[2] gets a
  // single frame, the one three pixels wide.
  LoadPicOnce(sets, "pics\\set", 2);
  ASSERT_TRUE(sets[2].loaded);
  ASSERT_EQ(sets[2].count, 1);
  EXPECT_EQ(sets[2].frames[0].width, 3);
  int loads = picload_count;
  // The loaded flag makes the second call return without loading, which the unchanged counter
  // shows.
  LoadPicOnce(sets, "pics\\set", 2);
  EXPECT_EQ(picload_count, loads);
  EXPECT_FALSE(sets[0].loaded);
  // The array is freed whole, including the two sets that were never loaded.
  FreePicArray(sets, 3);
  for (const PicSet& s : sets) {
    EXPECT_FALSE(s.loaded);
    EXPECT_EQ(s.frames, nullptr);
  }
}

// Each test draws 16-bit frames from one set onto a small surface and reads the pixels back. Every
// source pixel has a known colour, so the result shows both where a pixel landed and which part of
// the picture it came from.
class Drawing : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(CreateSurface16(&s, 60, 4), 1); }
  void TearDown() override {
    FreePic(&set);
    FreeSurface(&s);
  }
  // Loads the frames written by `frames` as the set.
  void Load(const std::vector<a_framecode>& frames) {
    jwtest::WriteFrames("set", frames);
    LoadPic(&set, "set", -1, 0);
    // A failed ASSERT leaves only this helper, and the calling test carries on.
    ASSERT_EQ(set.count, static_cast<int>(frames.size()));
  }
  // 12 one-pixel frames: the digits 0..9 are 100..109, plus 110, minus 111.
  void Digits() {
    std::vector<a_framecode> frames;
    for (int i = 0; i < 12; ++i)
      frames.push_back(jwtest::Solid16(1, 1, static_cast<uint16_t>(100 + i)));
    Load(frames);
  }
  // A 10 x 2 bar whose column x has the colour 200 + x.
  void Bar() {
    std::vector<uint8_t> pixels;
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 10; ++x) pixels.insert(pixels.end(), {static_cast<uint8_t>(200 + x), 0});
    a_framecode bar;
    // The 20 is the length of a source row in bytes: ten pixels of two bytes.
    ASSERT_TRUE(EncodeFrame(&bar, pixels.data(), 20, 10, 2, 16, 0, nullptr, nullptr));
    Load({bar});
  }

  GameDir dir;
  a_surface s;
  PicSet set;
};

TEST_F(Drawing, NumbersLeftAndRightAligned) {
  Digits();
  struct Case {
    bool right;
    int value, x, step, sign;
    std::vector<std::string> drawn;
  };
  // For DrawNumberRight, x is the place of the last digit and a negative step walks left: -45 at
  // 50 with step -10 puts 5 at 50, 4 at 40 and the minus at 30. DrawNumber starts at x with the
  // sign, if one is asked for. Zero takes a plus. INT_MIN is included because its positive value
  // doesn't fit an int.
  for (const Case& c : std::vector<Case>{
           {true, -45, 50, -10, 1, {"30,1=111", "40,1=104", "50,1=105"}},
           {true, 45, 50, -10, 0, {"40,1=104", "50,1=105"}},
           {true, 0, 5, -1, 1, {"4,1=110", "5,1=100"}},
           {false, 307, 10, 8, 1, {"10,1=110", "18,1=103", "26,1=100", "34,1=107"}},
           {false, -9, 0, 2, 1, {"0,1=111", "2,1=109"}},
           {false, 0, 7, 3, 0, {"7,1=100"}},
           {false,
            INT_MIN,
            0,
            5,
            1,
            {"0,1=111", "5,1=102", "10,1=101", "15,1=104", "20,1=107", "25,1=104", "30,1=108",
             "35,1=103", "40,1=106", "45,1=104", "50,1=108"}},
       }) {
    SCOPED_TRACE(testing::Message() << c.value << (c.right ? " right" : " left"));
    Clear(&s);
    if (c.right)
      DrawNumberRight(&s, &set, c.value, c.x, 1, 0, c.step, c.sign);
    else
      DrawNumber(&s, &set, c.value, c.x, 1, 0, c.step, c.sign);
    EXPECT_EQ(Drawn(s), c.drawn);
  }
}

TEST_F(Drawing, NumbersFromASetTooShortDrawWhatItHas) {
  jwtest::WriteFrames("set", {jwtest::Solid16(1, 1, 100), jwtest::Solid16(1, 1, 101)});
  LoadPic(&set, "set", -1, 0);
  // The set has only the digits 0 and 1 and no minus frame. The missing sign still takes up its
  // step, so the first digit stands at 2 rather than 0.
  DrawNumber(&s, &set, -101, 0, 0, 0, 2, 1);
  EXPECT_EQ(Drawn(s), (std::vector<std::string>{"2,0=101", "4,0=100", "6,0=101"}));
}

TEST_F(Drawing, Gauges) {
  Bar();
  struct Case {
    int (*draw)(a_surface*, const PicSet*, int, int, int, int, int);
    // part is both the returned width and the number of columns drawn: value * 10 / max rounded
    // down, so 1 of 3 gives 3. Values above max stop at 10, while negative values and a max of 0
    // give 0.
    int value, max, part;
    // With 3 of 10 at x = 5, DrawBar shows the picture's first columns in place. DrawBarSlide
    // shows its last three, colours 207 to 209, starting at 5. DrawBarRight shows those same three
    // where they belong, from 5 + 7 = 12.
    int first_column, first_colour;  // of the drawn columns
  };
  for (const Case& c : std::vector<Case>{
           {DrawBar, 3, 10, 3, 5, 200},
           {DrawBarSlide, 3, 10, 3, 5, 207},
           {DrawBarRight, 3, 10, 3, 12, 207},
           {DrawBar, 12, 10, 10, 5, 200},
           {DrawBar, 1, 3, 3, 5, 200},
           {DrawBarRight, 10, 10, 10, 5, 200},
           {DrawBar, 0, 10, 0, 0, 0},
           {DrawBarSlide, 5, 0, 0, 0, 0},
           {DrawBarRight, 0, 0, 0, 0, 0},
           {DrawBar, -4, 10, 0, 0, 0},
       }) {
    SCOPED_TRACE(testing::Message() << c.value << " of " << c.max);
    Clear(&s);
    // This clip differs from the full surface, so the checks after drawing notice a gauge function
    // that narrows the clip and doesn't restore it.
    a_rect clip{1, 0, 59, 4};
    SetClip(&s, &clip);
    EXPECT_EQ(c.draw(&s, &set, 0, 5, 1, c.value, c.max), c.part);
    std::vector<std::string> want;
    for (int y = 1; y < 3; ++y)
      for (int i = 0; i < c.part; ++i)
        want.push_back(std::to_string(c.first_column + i) + "," + std::to_string(y) + "=" +
                       std::to_string(c.first_colour + i));
    EXPECT_EQ(Drawn(s), want);
    EXPECT_EQ(s.clip.left, 1);
    EXPECT_EQ(s.clip.right, 59);
  }
  // The set has only frame 0, so asking for frame 1 returns 0.
  EXPECT_EQ(DrawBar(&s, &set, 1, 5, 1, 3, 10), 0);
}

TEST_F(Drawing, FrameClipSetsTheClipToTheFrame) {
  a_framecode f = jwtest::Solid16(3, 2, 9);
  f.x_offset = 2;
  f.y_offset = 1;
  Load({f});
  DrawFrameClip(&s, &set, 0, 10, 0);
  EXPECT_EQ(Drawn(s),
            (std::vector<std::string>{"12,1=9", "13,1=9", "14,1=9", "12,2=9", "13,2=9", "14,2=9"}));
  // The frame's offset is added to the position: left is 10 + 2 = 12 and top is 0 + 1 = 1. Right
  // and bottom are exclusive, at 12 + 3 = 15 and 1 + 2 = 3.
  EXPECT_EQ(s.clip.left, 12);
  EXPECT_EQ(s.clip.top, 1);
  EXPECT_EQ(s.clip.right, 15);
  EXPECT_EQ(s.clip.bottom, 3);
  a_rect r = FrameRect(set.frames[0], 10, 0);
  EXPECT_EQ(r.left, 12);
  EXPECT_EQ(r.bottom, 3);
  DrawFrameClip(&s, &set, 1, 0, 0);  // no such frame
  // A frame that doesn't exist leaves the earlier clip as it was.
  EXPECT_EQ(s.clip.left, 12);
}

TEST(Surfaces, EngineSurfacesCarryTheGreenKey) {
  a_surface s;
  ASSERT_EQ(CreateSurface16(&s, 7, 3), 1);
  EXPECT_EQ(s.bits, 16);
  // Seven pixels need 14 bytes, and the row is padded to 16, so code that walks rows can't use
  // width * 2 as the distance.
  EXPECT_EQ(s.pitch, 16);
  EXPECT_EQ(s.colorkey, 0x03E0);
  EXPECT_TRUE(s.owns);
  ASSERT_EQ(CreateSurface(&s, 5, 2, 32), 1);  // replaces the first
  EXPECT_EQ(s.bits, 32);
  // The key keeps the same 16-bit value on a 32-bit surface.
  EXPECT_EQ(s.colorkey, 0x03E0);
  FreeSurface(&s);
  EXPECT_EQ(s.pixels, nullptr);
  EXPECT_EQ(CreateSurface(&s, 5, 2, 12), 0);
}

}  // namespace
