// jwtool gen audio and jwtool audio capture: the synthesised data set loads, and the captured
// mix of a looping music is continuous and the same on every run.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "a_lib/wave.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// The arguments are shell text, so callers pass paths through Quote themselves.
std::string Tool(const std::string& args) {
  return std::string(JW_TOOL) + " " + args;
}

std::vector<uint8_t> Image(const fs::path& path) {
  std::string bytes = jwtest::ReadFile(path);
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Reads a file our player can play; false when it cannot.
bool Playable(const fs::path& path, plat::PcmFormat& format, uint32_t& bytes) {
  // `bytes` is set only on success; it counts the sample data, not the whole file.
  std::vector<uint8_t> image = Image(path);
  WaveView view;
  if (!ParseWave(image.data(), image.size(), view) || !DeviceFormat(view.format, format))
    return false;
  bytes = view.size;
  return true;
}

// Shares one generated data set among the tests that only read it, since it is made once for the
// suite. Tests that need other options generate into a TempDir of their own.
class AudioTools : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Held by pointer so that the folder is removed in TearDownTestSuite and not at some point of
    // the program's exit.
    dir_ = new jwtest::TempDir;
    auto made = jwtest::Run(Tool("gen audio " + jwtest::Quote(dir_->str()) + " --music none"));
    ASSERT_EQ(made.status, 0) << made.out;
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static jwtest::TempDir* dir_;
};

jwtest::TempDir* AudioTools::dir_ = nullptr;

TEST_F(AudioTools, MakesEveryEffectTheProgramNames) {
  std::vector<std::string> names;
  for (int n : {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 19, 20, 21, 22, 24, 26, 27, 28, 29}) {
    char name[32];
    // The precision pads with zeros to three digits: 0 gives snd/000.wav and 19 gives snd/019.wav.
    std::snprintf(name, sizeof name, "snd/%.3d.wav", n);
    names.push_back(name);
  }
  for (const char* kind : {"hand", "sword", "stick"})
    for (int n = 0; n < 4; ++n)
      names.push_back("snd/" + std::string(kind) + "0" + std::to_string(n) + ".wav");
  names.push_back("effect/snd/progress021.wav");
  names.push_back("effect/snd/end005.wav");
  for (const std::string& name : names) {
    plat::PcmFormat format;
    uint32_t bytes = 0;
    ASSERT_TRUE(Playable(*dir_ / name, format, bytes)) << name;
    EXPECT_EQ(format.rate, 22050) << name;
    EXPECT_EQ(format.channels, 1) << name;
    // At 16 bits a sample, 1102 bytes are 551 samples of mono, or 25 ms, and the upper limit of
    // 132300 bytes is 3 s.
    EXPECT_GT(bytes, 22050u / 20) << name;     // at least 25 ms
    EXPECT_LT(bytes, 22050u * 2 * 3) << name;  // effects stay short
  }
  // The suite's folder was made with --music none, so not even the music folder may appear.
  EXPECT_FALSE(fs::exists(*dir_ / "bgm"));
}

TEST_F(AudioTools, MakesTheNumberedSoundsOfAPlan) {
  jwtest::TempDir out;
  auto made = jwtest::Run(Tool("gen audio " + jwtest::Quote(out.str()) +
                               " --walk 3 --action 1 --events 2 --start 4 --progress 0-1 "
                               "--end 9 --numbered 40 --music none"));
  ASSERT_EQ(made.status, 0) << made.out;
  // The one action number stands for seven files, from jump001 to dead001, and the range 0-1 for
  // two progress files. progress021, end005 and snd/000 are not asked for by the options but are
  // expected all the same.
  for (const char* name :
       {"snd/walk003.wav", "snd/jump001.wav", "snd/atta001.wav", "snd/attb001.wav",
        "snd/attc001.wav", "snd/heal001.wav", "snd/hurt001.wav", "snd/dead001.wav",
        "snd/event02.wav", "effect/snd/start004.wav", "effect/snd/progress000.wav",
        "effect/snd/progress001.wav", "effect/snd/progress021.wav", "effect/snd/end009.wav",
        "effect/snd/end005.wav", "snd/040.wav", "snd/000.wav"}) {
    plat::PcmFormat format;
    uint32_t bytes = 0;
    EXPECT_TRUE(Playable(out / name, format, bytes)) << name;
  }
  EXPECT_FALSE(fs::exists(out / "bgm"));
  // Different numbers sound different.
  EXPECT_NE(jwtest::ReadFile(out / "effect/snd/progress000.wav"),
            jwtest::ReadFile(out / "effect/snd/progress001.wav"));
}

TEST_F(AudioTools, CapturedLoopingMusicIsContinuousAndRepeatable) {
  jwtest::TempDir out;
  auto made = jwtest::Run(Tool("gen audio " + jwtest::Quote(out.str()) + " --music 100"));
  ASSERT_EQ(made.status, 0) << made.out;
  EXPECT_TRUE(fs::exists(out / "bgm/100.mp3"));
  EXPECT_FALSE(fs::exists(out / "bgm/100.mp3.wav"));  // lame's input is cleaned up
  EXPECT_FALSE(fs::exists(out / "bgm/06.mp3"));       // only the music asked for
  // Music 100 is a little over 15 s long: 17 s cross the point where it starts over.
  fs::path first = out / "first.wav", second = out / "second.wav";
  // Both runs share these arguments and differ only in the output file, which comes last.
  std::string args = "audio capture --music " + jwtest::Quote((out / "bgm/100.mp3").string()) +
                     " --effect " + jwtest::Quote((out / "snd/000.wav").string()) + " --ms 17000 ";
  auto run = jwtest::Run(Tool(args + jwtest::Quote(first.string())));
  ASSERT_EQ(run.status, 0) << run.out;
  run = jwtest::Run(Tool(args + jwtest::Quote(second.string())));
  ASSERT_EQ(run.status, 0) << run.out;
  // Byte equality means that the mix may not depend on how fast the machine runs or decodes.
  EXPECT_EQ(jwtest::ReadFile(first), jwtest::ReadFile(second));

  std::vector<uint8_t> image = Image(first);
  WaveView view;
  plat::PcmFormat format;
  ASSERT_TRUE(ParseWave(image.data(), image.size(), view));
  ASSERT_TRUE(DeviceFormat(view.format, format));
  EXPECT_EQ(format.rate, 44100);
  EXPECT_EQ(format.channels, 2);
  EXPECT_EQ(format.bits, 16);
  // 17000 ms at 44.1 frames a millisecond are 749700 frames of 4 bytes, 2998800 in all.
  // Multiplying by 441 before dividing by 10 keeps the whole-number arithmetic exact.
  ASSERT_EQ(view.size, 17000u * 441 / 10 * 4);
  // Left and right samples alternate, so frame i has its left sample at pcm[2 * i]; pcm[200] below
  // is frame 100, a little over 2 ms in.
  const auto* pcm = reinterpret_cast<const int16_t*>(view.data);
  size_t frames = view.size / 4;
  // The button sound plays at once, the music after its 512 ms of decoding ahead.
  EXPECT_NE(pcm[200], 0);
  // From one second on, no 50 ms without music.
  double quietest = 1e9;
  // 2205 frames are 50 ms. The 749700 frames hold exactly 340 such windows; the first 20 are
  // skipped and the other 320 measured, those around the music's restart among them.
  for (size_t at = 44100; at + 2205 <= frames; at += 2205) {
    double sum = 0;
    // One factor is a double, so the squares are multiplied and summed without overflowing an int.
    // The root of their mean is the window's loudness, taken from the left channel alone.
    for (size_t i = at; i < at + 2205; ++i) sum += static_cast<double>(pcm[2 * i]) * pcm[2 * i];
    quietest = std::min(quietest, std::sqrt(sum / 2205));
  }
  EXPECT_GT(quietest, 100);
}

TEST(AudioToolErrors, ReportBadArguments) {
  jwtest::TempDir dir;
  std::string out = jwtest::Quote((dir / "out.wav").string());
  // The elements of a braced list must agree in type for the loop to deduce it, which is why the
  // bare literals are wrapped in std::string.
  for (const std::string& args :
       {"audio capture " + out, std::string("audio capture --ms 10"),
        "audio capture --ms -1 " + out, "audio capture --ms 10 --loop 2 " + out,
        "audio capture --ms 10 --music " + jwtest::Quote((dir / "none.mp3").string()) + " " + out,
        "audio capture --ms 10 --effect " + jwtest::Quote((dir / "none.wav").string()) + " " + out,
        std::string("audio play"), std::string("gen audio"),
        "gen audio " + jwtest::Quote(dir.str()) + " --walk 3-1",
        "gen audio " + jwtest::Quote(dir.str()) + " --events x", std::string("gen movie")}) {
    auto run = jwtest::Run(Tool(args));
    // Exactly 1 is asked for, so a crash or the shell's 127 for a program it cannot find fails the
    // test too.
    EXPECT_EQ(run.status, 1) << args << "\n" << run.out;
  }
  // The counterpart to the list: the shortest command of this form succeeds without music or
  // effect, so the failures above come from what was changed in it.
  auto run = jwtest::Run(Tool("audio capture --ms 10 " + out));
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(fs::exists(dir / "out.wav"));
}

}  // namespace
