// The sound device: formats, resampling, volume, positions, writes, the headless capture and
// its lock-step with feeding threads, and the SDL output.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "platform/sound.h"

namespace {

class SoundDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(plat::Init({.headless = true}));
    ASSERT_TRUE(plat::SoundOpen());
  }
  void TearDown() override {
    plat::SoundClose();
    plat::Shutdown();
  }

  // Captures `ms` milliseconds of the mix, one millisecond at a time as a game would.
  static std::vector<int16_t> Capture(int ms) {
    plat::SoundCaptureStart();
    for (int t = 0; t < ms; ++t) {
      plat::Sleep(1);
      plat::SoundUpdate();
    }
    return plat::SoundCaptureTake();
  }

  static plat::SoundBuffer* Make(const plat::PcmFormat& format, const std::vector<uint8_t>& data) {
    plat::SoundBuffer* b = plat::SoundCreate(format, static_cast<int>(data.size()));
    EXPECT_NE(b, nullptr);
    if (b) {
      EXPECT_TRUE(plat::SoundWrite(b, 0, data.data(), static_cast<int>(data.size())));
    }
    return b;
  }

  static std::vector<uint8_t> Pcm16(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> bytes;
    for (int16_t s : samples) {
      bytes.push_back(static_cast<uint8_t>(s & 0xFF));
      bytes.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
    }
    return bytes;
  }
};

TEST_F(SoundDevice, AcceptsOnlyFormatsItPlays) {
  struct Case {
    int channels, rate, bits, bytes;
    bool ok;
  } cases[] = {
      {1, 22050, 8, 100, true},
      {2, 44100, 16, 400, true},
      {1, 100, 16, 2, true},
      {2, 200000, 8, 2, true},
      {3, 44100, 16, 600, false},
      {0, 44100, 16, 4, false},
      {2, 44100, 24, 600, false},
      {1, 99, 8, 10, false},
      {1, 200001, 8, 10, false},
      {2, 44100, 16, 3, false},
      {1, 44100, 8, 0, false},
      {1, 44100, 8, -5, false},
      {1, 44100, 8, plat::kSoundMaxBytes + 1, false},
  };
  for (const Case& c : cases) {
    plat::SoundBuffer* b = plat::SoundCreate({c.channels, c.rate, c.bits}, c.bytes);
    EXPECT_EQ(b != nullptr, c.ok) << c.channels << " " << c.rate << " " << c.bits << " " << c.bytes;
    plat::SoundRelease(b);
  }
}

TEST_F(SoundDevice, ResamplesEightBitMonoToTheDeviceFormat) {
  // 100 frames at half the device rate, rising by one step of 8-bit sound per frame.
  std::vector<uint8_t> ramp;
  for (int k = 0; k < 100; ++k) ramp.push_back(static_cast<uint8_t>(128 + k));
  plat::SoundBuffer* b = Make({1, 22050, 8}, ramp);
  plat::SoundPlay(b, false);
  std::vector<int16_t> out = Capture(10);
  ASSERT_EQ(out.size(), 441u * 2);
  for (int j = 0; j < 198; ++j) {
    ASSERT_EQ(out[2 * j], j * 128) << j;  // every second frame lies half-way between two
    ASSERT_EQ(out[2 * j + 1], out[2 * j]) << j;
  }
  for (size_t j = 200; j < 441; ++j) ASSERT_EQ(out[2 * j], 0) << j;
  EXPECT_FALSE(plat::SoundPlaying(b));
}

TEST_F(SoundDevice, VolumeIsInHundredthsOfADecibel) {
  struct Case {
    int volume;
    int expected;
  } cases[] = {{0, 10000}, {-600, 5012}, {-2000, 1000}, {-10000, 0}, {500, 10000}, {-20000, 0}};
  for (const Case& c : cases) {
    plat::SoundBuffer* b = Make({2, 44100, 16}, Pcm16(std::vector<int16_t>(882, 10000)));
    plat::SoundSetVolume(b, c.volume);
    plat::SoundPlay(b, true);
    std::vector<int16_t> out = Capture(2);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[10], c.expected) << c.volume;
    EXPECT_EQ(plat::SoundVolume(b), std::max(-10000, std::min(0, c.volume)));
    plat::SoundRelease(b);
  }
}

TEST_F(SoundDevice, PositionsMoveWithTheVirtualClock) {
  // 441 frames: 10 ms at the device rate.
  std::vector<uint8_t> data(882, 0);
  plat::SoundBuffer* once = Make({1, 44100, 16}, data);
  plat::SoundBuffer* looping = Make({1, 44100, 16}, data);
  plat::SoundPlay(once, false);
  plat::SoundPlay(looping, true);
  plat::Sleep(5);
  EXPECT_EQ(plat::SoundPosition(once), 220 * 2);
  plat::Sleep(20);
  EXPECT_FALSE(plat::SoundPlaying(once));
  EXPECT_EQ(plat::SoundPosition(once), 0);  // a buffer played once goes back to its start
  EXPECT_TRUE(plat::SoundPlaying(looping));
  EXPECT_EQ(plat::SoundPosition(looping), (1102 % 441) * 2);
  plat::SoundStop(looping);
  plat::Sleep(3);
  EXPECT_EQ(plat::SoundPosition(looping), (1102 % 441) * 2);  // stopping keeps the position
  plat::SoundSetPosition(looping, 101);                       // cut to a whole frame
  EXPECT_EQ(plat::SoundPosition(looping), 100);
}

TEST_F(SoundDevice, WritesGoOnAtTheStartOfTheBuffer) {
  plat::SoundBuffer* b = plat::SoundCreate({1, 44100, 8}, 100);
  std::vector<uint8_t> loud(30, 228);
  EXPECT_TRUE(plat::SoundWrite(b, 80, loud.data(), 30));  // 20 at the end, 10 at the start
  EXPECT_TRUE(plat::SoundWrite(b, 40, loud.data(), 20));  // ends exactly at 60
  EXPECT_FALSE(plat::SoundWrite(b, 100, loud.data(), 1));
  EXPECT_FALSE(plat::SoundWrite(b, -1, loud.data(), 1));
  EXPECT_FALSE(plat::SoundWrite(b, 0, loud.data(), 101));
  EXPECT_FALSE(plat::SoundWrite(b, 0, loud.data(), -1));
  plat::SoundPlay(b, false);
  std::vector<int16_t> out = Capture(3);
  for (int j = 0; j < 100; ++j) {
    bool written = j < 10 || (j >= 40 && j < 60) || j >= 80;
    ASSERT_EQ(out[2 * j], written ? 100 * 256 : 0) << j;
  }
}

TEST_F(SoundDevice, CaptureWaitsForFeedingThreads) {
  // Whatever the scheduling, a feeder that wakes at 10 ms has written before the 11th
  // millisecond is mixed.
  std::vector<uint8_t> silence(44100 * 2, 0);
  plat::SoundBuffer* b = Make({1, 44100, 16}, silence);
  plat::SoundPlay(b, true);
  std::atomic<int> run{1};
  plat::SoundThreadBegin();
  plat::SoundCaptureStart();
  std::thread feeder([&] {
    plat::SoundSleep(10, &run);
    std::vector<uint8_t> loud = Pcm16(std::vector<int16_t>(44100, 1000));
    plat::SoundWrite(b, 0, loud.data(), static_cast<int>(loud.size()));
    plat::SoundThreadEnd();
  });
  for (int t = 0; t < 20; ++t) {
    plat::Sleep(1);
    plat::SoundUpdate();
  }
  std::vector<int16_t> out = plat::SoundCaptureTake();
  feeder.join();
  ASSERT_EQ(out.size(), 882u * 2);
  for (size_t j = 0; j < 882; ++j) ASSERT_EQ(out[2 * j], j < 441 ? 0 : 1000) << j;
}

TEST_F(SoundDevice, SleepEndsWhenTheRunStateClears) {
  std::atomic<int> run{1};
  plat::SoundCaptureStart();
  std::thread sleeper([&] { plat::SoundSleep(1000000, &run); });
  run = 0;
  sleeper.join();
  EXPECT_TRUE(plat::SoundCaptureTake().empty());
}

// The SDL output, with SDL's dummy drivers (no display and no sound card needed).
class SdlSound : public ::testing::Test {
 protected:
  void TearDown() override {
    plat::SoundClose();
    plat::Shutdown();
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_VIDEODRIVER");
  }
  bool Start(const char* audio_driver) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", audio_driver, 1);
    return plat::Init({.window = true});
  }
};

TEST_F(SdlSound, PlaysThroughTheAudioOutput) {
  ASSERT_TRUE(Start("dummy"));
  ASSERT_TRUE(plat::SoundOpen());
  plat::SoundBuffer* b = plat::SoundCreate({2, 44100, 16}, 44100 * 4);
  plat::SoundPlay(b, true);
  // The output pulls the mix on its own thread: the position moves in real time.
  for (int i = 0; i < 200 && plat::SoundPosition(b) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_GT(plat::SoundPosition(b), 0);
}

TEST_F(SdlSound, NoDeviceWhenNoAudioDriverOpens) {
  ASSERT_TRUE(Start("no-such-driver"));
  EXPECT_FALSE(plat::SoundOpen());
  EXPECT_FALSE(plat::SoundIsOpen());
  EXPECT_EQ(plat::SoundCreate({2, 44100, 16}, 400), nullptr);
}

}  // namespace
