// The sound player on the headless device: the effect channels and their reuse, .WBV files,
// WAVE files from sox, the music stream (looping without a gap, playing once, volume 0 and
// back) and the failure to open a device.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "a_lib/a_dsound.h"
#include "a_lib/a_filepkg.h"
#include "a_lib/a_util.h"
#include "a_lib/wave.h"
#include "platform/platform.h"
#include "platform/sound.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// Device samples of a sound of full amplitude a at player volume 50 (-10 dB).
int AtVolume50(double a) {
  // Ten decibels down is a factor of 10^(-10/20), about 0.316, so a constant 8000 is expected as
  // 2530.
  return static_cast<int>(std::lround(a * std::pow(10.0, -0.5)));
}

std::vector<uint8_t> Bytes(const std::string& s) {
  return std::vector<uint8_t>(s.begin(), s.end());
}

// A WAVE file of `ms` milliseconds of one constant sample value.
std::vector<uint8_t> Level(const plat::PcmFormat& f, int ms, int value) {
  std::vector<uint8_t> data;
  // Whole frames only: 100 ms at 11025 Hz is 1102 frames, the half frame being dropped.
  int frames = f.rate * ms / 1000;
  for (int i = 0; i < frames * f.channels; ++i) {
    // WAVE stores 8-bit samples unsigned with silence at 128, so a value of 200 means 72 above
    // silence. Wider samples are signed and go low byte first.
    if (f.bits == 8) {
      data.push_back(static_cast<uint8_t>(value));
    } else {
      data.push_back(static_cast<uint8_t>(value & 0xFF));
      data.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
    }
  }
  return data;
}

std::vector<uint8_t> WaveFile(const plat::PcmFormat& f, int ms, int value) {
  std::vector<uint8_t> data = Level(f, ms, value);
  return MakeWave(PcmWaveFormat(f), data.data(), static_cast<uint32_t>(data.size()));
}

std::string Str(const std::vector<uint8_t>& v) {
  return std::string(v.begin(), v.end());
}

// Left-channel statistics of captured sound.
struct Heard {
  // Both stay 0 when nothing rises above the floor, so a test must check peak as well before it
  // reads silence as sound at frame 0.
  size_t first = 0, last = 0;  // frames of the first and the last sample above the floor
  int peak = 0;
  size_t longest_quiet = 0;  // longest run below the floor between first and last
  int biggest_step = 0;      // largest change from one frame to the next in that span
};

// Works in two passes: the first finds the peak and the span of audible frames, the second
// measures quiet runs and steps inside that span, so the silence before and after a sound does not
// count as a gap.
Heard Listen(const std::vector<int16_t>& pcm, int floor) {
  Heard h;
  // The capture is interleaved stereo, two values to a frame; the left one of frame i is at 2 * i.
  size_t n = pcm.size() / 2;
  bool any = false;
  for (size_t i = 0; i < n; ++i) {
    int v = std::abs(pcm[2 * i]);
    h.peak = std::max(h.peak, v);
    if (v > floor) {
      if (!any) h.first = i;
      any = true;
      h.last = i;
    }
  }
  if (!any) return h;
  size_t run = 0;
  for (size_t i = h.first; i <= h.last; ++i) {
    // A sine dips below the floor around each zero crossing, so even unbroken music has short runs
    // here.
    run = std::abs(pcm[2 * i]) <= floor ? run + 1 : 0;
    h.longest_quiet = std::max(h.longest_quiet, run);
    if (i > h.first)
      h.biggest_step = std::max(h.biggest_step, std::abs(pcm[2 * i] - pcm[2 * i - 2]));
  }
  return h;
}

// Frequency of the left channel over frames [from, to), from its upward zero crossings.
double Frequency(const std::vector<int16_t>& pcm, size_t from, size_t to) {
  // The count is whole periods, so the result moves in steps of 44100 / (to - from): 7.35 Hz for a
  // window of 6000 frames. The window has to lie inside the capture, because the division uses its
  // full length even when the samples end earlier.
  int crossings = 0;
  for (size_t i = from + 1; i < to && 2 * i < pcm.size(); ++i)
    if (pcm[2 * i - 2] < 0 && pcm[2 * i] >= 0) ++crossings;
  return crossings * 44100.0 / static_cast<double>(to - from);
}

class Player : public ::testing::Test {
 protected:
  void SetUp() override {
    old_dir_ = fs::current_path();
    // The player is given relative paths such as "snd\\008.wav", so the working folder must be the
    // temporary one before anything is played.
    fs::current_path(dir_.path());
    ASSERT_TRUE(plat::Init({.headless = true}));
    // Taken before the player starts, so that a block it still holds after its Shutdown shows up
    // as a difference in TearDown.
    heap_before_ = a_heap_state();
    ASSERT_TRUE(player_.Init());
    EXPECT_TRUE(plat::TakeBoxes().empty());
  }
  void TearDown() override {
    // The player goes down before the platform layer, whose sound buffers it holds; the heap is
    // compared once both are gone.
    player_.Shutdown();
    plat::Shutdown();
    a_heap_counters heap = a_heap_state();
    EXPECT_EQ(heap.live_blocks, heap_before_.live_blocks);
    EXPECT_EQ(heap.threads, 0);
    fs::current_path(old_dir_);
  }

  void Put(const std::string& name, const std::vector<uint8_t>& bytes) {
    jwtest::WriteFile(dir_ / name, Str(bytes));
  }

  // Moves time in steps of 1 ms with an update after each, so the music stream is refilled as it
  // would be in a running game. Tests rely on the exact amount: after Advance(100) a 22050 Hz
  // sound stands 2205 frames in.
  static void Advance(int ms) {
    for (int t = 0; t < ms; ++t) {
      plat::Sleep(1);
      plat::SoundUpdate();
    }
  }
  // Gives about 44 frames per millisecond, so Capture(5) holds some 220 frames and out[20] is the
  // left sample of frame 10.
  static std::vector<int16_t> Capture(int ms) {
    plat::SoundCaptureStart();
    Advance(ms);
    return plat::SoundCaptureTake();
  }

  // The channel whose stored path equals `path` exactly, with the backslashes and case the test
  // played it under, or -1.
  int Holding(const std::string& path) const {
    for (int i = 0; i < CSound::kChannels; ++i)
      if (path == player_.ChannelPath(i)) return i;
    return -1;
  }
  int ChannelsUsed() const {
    int used = 0;
    // An empty path marks a channel that holds no sound.
    for (int i = 0; i < CSound::kChannels; ++i) used += *player_.ChannelPath(i) != 0;
    return used;
  }

  // An MP3 file from sox's synthesiser, encoded by lame.
  void Mp3(const std::string& name, const std::string& synth) {
    // Neither sox nor lame creates missing folders.
    fs::create_directories((dir_ / name).parent_path());
    std::string wav = (dir_ / "source.wav").string();
    // The && makes the status cover both programs: lame does not run on the output of a failed
    // sox.
    auto made = jwtest::Run("sox -n -r 44100 -b 16 -c 2 " + jwtest::Quote(wav) + " synth " + synth +
                            " && lame --quiet -b 128 " + jwtest::Quote(wav) + " " +
                            jwtest::Quote((dir_ / name).string()));
    // A failed ASSERT here leaves this helper only; the calling test goes on and fails at its own
    // checks.
    ASSERT_EQ(made.status, 0) << made.out;
  }

  // Declared first and so destroyed last, after the player has gone.
  jwtest::TempDir dir_;
  fs::path old_dir_;
  a_heap_counters heap_before_{};
  CSound player_;
};

// ---- effects

TEST_F(Player, StartsWithBothVolumesAtHalf) {
  EXPECT_TRUE(player_.Ready());
  EXPECT_EQ(player_.EffectVolume(), 50);
  EXPECT_EQ(player_.MusicVolume(), 50);
  EXPECT_EQ(player_.NextChannel(), 0);
  EXPECT_FALSE(player_.MusicOpen());
  // The three points lie on the line (v - 100) * 20, in hundredths of a decibel. Volume 0 is
  // therefore -20 dB and not silence, which is why the player has to hold back or stop sounds at 0
  // itself.
  EXPECT_EQ(VolumeScale(0), -2000);
  EXPECT_EQ(VolumeScale(50), -1000);
  EXPECT_EQ(VolumeScale(100), 0);
}

TEST_F(Player, SameEffectIsNotRestartedWhileItPlaysAndReplaysWithoutTheFile) {
  Put("snd/008.wav", WaveFile({1, 22050, 16}, 1000, 8000));
  player_.PlaySoundNumber(8);
  int c = Holding("snd\\008.wav");
  ASSERT_EQ(c, 0);
  const plat::SoundBuffer* b = player_.ChannelBuffer(c);
  EXPECT_EQ(plat::SoundVolume(b), -1000);
  Advance(100);
  int position = plat::SoundPosition(b);
  // Positions count bytes: 100 ms at 22050 Hz is 2205 frames of 2 bytes each.
  EXPECT_EQ(position, 2205 * 2);
  player_.PlaySoundNumber(8);
  EXPECT_EQ(plat::SoundPosition(b), position);  // not rewound
  EXPECT_EQ(player_.NextChannel(), 1);
  // With the 100 ms before, 1100 ms have passed, so the sound of 1000 ms has ended.
  Advance(1000);
  EXPECT_FALSE(plat::SoundPlaying(b));
  // With the file gone, the replay can come only from the buffer the channel kept.
  fs::remove(dir_ / "snd/008.wav");
  player_.PlaySoundNumber(8);
  EXPECT_TRUE(plat::SoundPlaying(b));
  EXPECT_EQ(player_.ChannelBuffer(c), b);
  std::vector<int16_t> out = Capture(5);
  EXPECT_EQ(out[20], AtVolume50(8000));
}

TEST_F(Player, EffectVolumeZeroLoadsButDoesNotPlay) {
  Put("snd/a.wav", WaveFile({1, 22050, 16}, 50, 8000));
  player_.SetEffectVolume(0);
  player_.PlayEffect("snd\\a.wav");
  ASSERT_EQ(Holding("snd\\a.wav"), 0);
  EXPECT_FALSE(plat::SoundPlaying(player_.ChannelBuffer(0)));
  player_.SetEffectVolume(50);
  player_.PlayEffect("snd\\a.wav");
  EXPECT_TRUE(plat::SoundPlaying(player_.ChannelBuffer(0)));
  // The 50 ms sound ends here, so the last call meets an idle channel and would start it if the
  // volume were not 0.
  Advance(100);
  player_.SetEffectVolume(0);
  player_.PlayEffect("snd\\a.wav");
  EXPECT_FALSE(plat::SoundPlaying(player_.ChannelBuffer(0)));
  // Three plays of one path share one channel.
  EXPECT_EQ(ChannelsUsed(), 1);
}

// The 32 channels are filled in order and the next index wraps from 32 to 0. Files 32 and 33 then
// take channels 0 and 1, and the path that was in channel 0 can no longer be found.
TEST_F(Player, TheThirtyThirdEffectReusesTheNextChannel) {
  for (int i = 0; i < 34; ++i)
    Put("snd/" + std::to_string(i) + ".wav", WaveFile({1, 22050, 8}, 10, 200));
  for (int i = 0; i < 32; ++i) player_.PlayEffect(("snd\\" + std::to_string(i) + ".wav").c_str());
  EXPECT_EQ(ChannelsUsed(), 32);
  EXPECT_EQ(player_.NextChannel(), 0);
  Advance(50);  // every one has ended
  player_.PlayEffect("snd\\32.wav");
  EXPECT_EQ(Holding("snd\\32.wav"), 0);
  EXPECT_EQ(Holding("snd\\0.wav"), -1);
  EXPECT_EQ(player_.NextChannel(), 1);
  player_.PlayEffect("snd\\33.wav");
  EXPECT_EQ(Holding("snd\\33.wav"), 1);
  EXPECT_EQ(player_.NextChannel(), 2);
}

// The sounds last 1000 ms and only 10 ms pass, so the channel next in turn is still busy. The new
// effect is dropped and the one playing there keeps its channel.
TEST_F(Player, NothingNewPlaysWhileAllChannelsPlay) {
  for (int i = 0; i < 33; ++i)
    Put("snd/" + std::to_string(i) + ".wav", WaveFile({1, 22050, 8}, 1000, 200));
  for (int i = 0; i < 32; ++i) player_.PlayEffect(("snd\\" + std::to_string(i) + ".wav").c_str());
  Advance(10);
  player_.PlayEffect("snd\\32.wav");
  EXPECT_EQ(Holding("snd\\32.wav"), -1);
  EXPECT_EQ(Holding("snd\\0.wav"), 0);
  EXPECT_EQ(ChannelsUsed(), 32);
  // Stopping also empties the channel paths, so playing an effect afterwards has to load it again.
  player_.StopEffects();
  EXPECT_EQ(ChannelsUsed(), 0);
}

TEST_F(Player, AConvertedWbvIsUsedBeforeTheWave) {
  // An 8-bit 228 is 100 above silence, or 100 * 256 = 25600 on the 16-bit scale. The WAVE files
  // beside it are 16-bit stereo at 44100 Hz, so the format of the loaded buffer tells which file
  // was read.
  std::vector<uint8_t> wbv_data = Level({1, 11025, 8}, 100, 228);
  std::vector<uint8_t> wbv = MakeWbv(PcmWaveFormat({1, 11025, 8}), wbv_data.data(),
                                     static_cast<uint32_t>(wbv_data.size()));
  // Beside the WAVE file on disk, in upper case as the lookup spells it.
  Put("snd/one.wav", WaveFile({2, 44100, 16}, 100, 8000));
  Put("snd/ONE.WBV", wbv);
  // Inside the folder's package.
  Put("snd/two.wav", WaveFile({2, 44100, 16}, 100, 8000));
  ApkgWriter package;
  ASSERT_TRUE(package.Open("snd.apkg"));
  ASSERT_TRUE(package.Add("TWO.WBV", wbv.data(), static_cast<int>(wbv.size())));
  // A WAVE file only inside the package is not read.
  std::vector<uint8_t> three = WaveFile({1, 22050, 16}, 100, 8000);
  ASSERT_TRUE(package.Add("three.wav", three.data(), static_cast<int>(three.size())));
  ASSERT_TRUE(package.Finish());

  for (const char* path : {"snd\\one.wav", "snd\\two.wav"}) {
    player_.PlayEffect(path);
    int c = Holding(path);
    ASSERT_GE(c, 0) << path;
    plat::PcmFormat f = plat::SoundFormatOf(player_.ChannelBuffer(c));
    EXPECT_EQ(f.bits, 8) << path;
    EXPECT_EQ(f.rate, 11025) << path;
  }
  std::vector<int16_t> out = Capture(5);
  // Each sound adds 8095 at volume 50; the sum of 16190 stays well below the 16-bit limit, so no
  // clipping hides a missing one.
  EXPECT_EQ(out[20], 2 * AtVolume50(100 * 256));  // the two converted sounds together
  player_.PlayEffect("snd\\three.wav");
  EXPECT_EQ(Holding("snd\\three.wav"), -1);
}

TEST_F(Player, OtherEndingsAreReadAsWaveFiles) {
  Put("snd/x.snd", WaveFile({1, 22050, 16}, 50, 1000));
  Put("snd/y.WAV", WaveFile({1, 22050, 16}, 50, 1000));
  player_.PlayEffect("snd\\x.snd");
  player_.PlayEffect("snd\\y.WAV");
  EXPECT_EQ(Holding("snd\\x.snd"), 0);
  EXPECT_EQ(Holding("snd\\y.WAV"), 1);
  // A path longer than a channel's 95 bytes is not played rather than played under a cut name.
  std::string folder(90, 'd');
  Put(folder + "/long.wav", WaveFile({1, 22050, 16}, 50, 1000));
  // The path has 90 + 1 + 8 = 99 bytes. The file exists on disk, so it is the length that keeps it
  // from playing.
  player_.PlayEffect((folder + "\\long.wav").c_str());
  EXPECT_EQ(ChannelsUsed(), 2);
}

TEST_F(Player, WaveFilesFromSoxPlay) {
  struct Case {
    const char* options;
    int channels;
  } cases[] = {{"-r 22050 -b 8 -c 1", 1}, {"-r 44100 -b 16 -c 2", 2}};
  int k = 0;
  fs::create_directories(dir_ / "snd");
  for (const Case& c : cases) {
    std::string name = "snd/sox" + std::to_string(k++) + ".wav";
    auto made = jwtest::Run(std::string("sox -n ") + c.options + " " +
                            jwtest::Quote((dir_ / name).string()) + " synth 0.2 sine 441");
    ASSERT_EQ(made.status, 0) << made.out;
    // An odd-sized chunk of our own after "fmt ", as other writers leave them.
    std::vector<uint8_t> image = Bytes(jwtest::ReadFile(dir_ / name));
    // The size field says 3, but chunks start at even offsets, so a pad byte follows that the size
    // leaves out: 8 + 3 + 1 = 12 bytes.
    std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    // Offset 36 is the end of a 16-byte "fmt " chunk: 12 bytes of RIFF header, 8 of chunk header,
    // 16 of format.
    image.insert(image.begin() + 36, list.begin(), list.end());
    // The RIFF size counts everything after its own first 8 bytes and must grow with the inserted
    // chunk; it is stored low byte first at offset 4.
    uint32_t riff = static_cast<uint32_t>(image.size() - 8);
    for (int i = 0; i < 4; ++i) image[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
    Put(name, image);
    WaveView view;
    ASSERT_TRUE(ParseWave(image.data(), image.size(), view));
    int loudest = 0;
    // Finds the file's own peak on the 16-bit scale, so that the played level is compared with
    // what sox really wrote.
    for (uint32_t i = 0; i + 1 < view.size; i += c.channels == 1 ? 1 : 2)
      loudest = std::max(
          loudest, c.channels == 1
                       ? std::abs((view.data[i] - 128) * 256)
                       : std::abs(static_cast<int16_t>(view.data[i] | (view.data[i + 1] << 8))));

    std::string path = name;
    // Index 3 is the slash after "snd"; the player is given the path with a backslash.
    path.replace(3, 1, "\\");
    // Empties the channels, so that each case is expected in channel 0 again.
    player_.StopEffects();
    player_.PlayEffect(path.c_str());
    ASSERT_EQ(Holding(path), 0) << path;
    EXPECT_EQ(plat::SoundFormatOf(player_.ChannelBuffer(0)).channels, c.channels);
    std::vector<int16_t> out = Capture(150);
    Heard h = Listen(out, 100);
    EXPECT_NEAR(h.peak, AtVolume50(loudest), 2) << path;
    // 441 Hz has a period of 100 frames, so the window holds 60 periods. A single missed crossing
    // gives about 434 Hz and still passes; two do not.
    EXPECT_NEAR(Frequency(out, 0, 6000), 441, 10) << path;
  }
}

TEST_F(Player, CutLyingAndCompressedWaveFilesPlayNothing) {
  std::vector<uint8_t> good = WaveFile({1, 22050, 16}, 100, 8000);
  // The header still promises the full data, which now runs 100 bytes past the end of the file.
  std::vector<uint8_t> cut(good.begin(), good.end() - 100);
  std::vector<uint8_t> lying = good;
  // The size is stored low byte first from offset 40. The 4410 bytes (0x113A) become 0x7F0011FF,
  // close to 2 GiB and still positive as a signed 32-bit number.
  lying[40] = 0xFF;  // data size far past the file
  lying[43] = 0x7F;
  Put("snd/cut.wav", cut);
  Put("snd/lying.wav", lying);
  Put("snd/empty.wav", {});
  Put("snd/text.wav", Bytes("not a sound"));
  fs::create_directories(dir_ / "snd");
  // A well-formed WAVE file whose samples are not plain PCM, so it must be turned down by its
  // format.
  auto made = jwtest::Run("sox -n -r 8000 -e ms-adpcm " +
                          jwtest::Quote((dir_ / "snd/adpcm.wav").string()) + " synth 0.1 sine 300");
  ASSERT_EQ(made.status, 0) << made.out;
  std::vector<uint8_t> wbv = MakeWbv(PcmWaveFormat({1, 22050, 16}), good.data(), 100);
  wbv.resize(wbv.size() - 1);
  // The WAVE file is good on purpose: a bad converted file must not make the player fall back to
  // it.
  Put("snd/short.wav", good);
  Put("snd/SHORT.WBV", wbv);  // the converted file decides, and it is cut
  for (const char* path : {"snd\\cut.wav", "snd\\lying.wav", "snd\\empty.wav", "snd\\text.wav",
                           "snd\\adpcm.wav", "snd\\short.wav", "snd\\missing.wav"})
    player_.PlayEffect(path);
  EXPECT_EQ(ChannelsUsed(), 0);
  plat::SoundBuffer* buffer = nullptr;
  // A failed load returns 0 and leaves the caller's pointer null, so there is no buffer to
  // release.
  EXPECT_EQ(player_.LoadWave(buffer, "snd\\cut.wav"), 0);
  EXPECT_EQ(buffer, nullptr);
}

// Numbers are padded to three digits: 19 becomes "snd\\019.wav", and 200 needs no padding in
// "bgm\\200.mp3".
TEST_F(Player, NumberedSoundsAndMusicUseTheGameNames) {
  Put("snd/019.wav", WaveFile({1, 22050, 16}, 50, 100));
  Mp3("bgm/200.mp3", "0.5 sine 440");
  player_.PlaySoundNumber(19);
  EXPECT_EQ(Holding("snd\\019.wav"), 0);
  player_.PlayMusicNumber(200);
  EXPECT_TRUE(player_.MusicOpen());
  // The run state is 1 straight after the start; later tests see 2 once the music has run for a
  // while and 0 when it has stopped or ended.
  EXPECT_EQ(player_.MusicRunState(), 1);
  EXPECT_EQ(player_.MusicBitrate(), 128);
}

// ---- music

TEST_F(Player, StreamRingWrapsExactlyAtTheEnd) {
  const int n = CSound::kStreamBytes;
  EXPECT_EQ(CSound::StreamAdvance(n - 100, 100), 0);
  EXPECT_EQ(CSound::StreamAdvance(n - 100, 99), n - 1);
  EXPECT_EQ(CSound::StreamAdvance(n - 100, 300), 200);
  EXPECT_EQ(CSound::StreamFree(0, 0), n);
  EXPECT_EQ(CSound::StreamFree(500, 500), n);
  EXPECT_EQ(CSound::StreamFree(100, 0), 100);
  EXPECT_EQ(CSound::StreamFree(0, 100), n - 100);
  EXPECT_EQ(CSound::StreamFree(n - 1, 0), n - 1);
}

TEST_F(Player, AShortLoopingMusicPlaysWithoutAGap) {
  // 0.3 s of 490 Hz: 147 whole periods, far shorter than the stream buffer.
  Mp3("bgm/loop.mp3", "0.3 sine 490 vol 0.5");
  // Capture starts before the music so that the silence before its first sample can be measured.
  plat::SoundCaptureStart();
  player_.PlayMusic("bgm\\loop.mp3", true);
  ASSERT_TRUE(player_.MusicOpen());
  Advance(3000);
  std::vector<int16_t> out = plat::SoundCaptureTake();
  Heard h = Listen(out, 200);
  // Decoding starts 65536 bits of MP3 data before position 0: 512 ms at 128 kbit/s.
  EXPECT_NEAR(static_cast<double>(h.first), 512 * 44.1, 100);
  // The loop must still be sounding within 20 frames of the end of the capture.
  EXPECT_GE(h.last, out.size() / 2 - 20);
  // Half of full scale at volume 50 is about 5181.
  int amplitude = AtVolume50(0.5 * 32767);
  EXPECT_NEAR(h.peak, amplitude, amplitude / 10);
  EXPECT_LE(h.longest_quiet, 4u);  // only the zero crossings
  // A sine changes by at most 2 * pi * 490 * amplitude / 44100 per frame, about 362 here. A step
  // of twice that would be a click at a seam.
  EXPECT_LT(h.biggest_step, 2 * 2 * 3.1416 * 490 * amplitude / 44100);
  // Period after period, the same wave: nothing lost or doubled where the file starts over.
  int worst = 0;
  // One period is 44100 / 490 = 90 frames, so samples 90 apart should match. A frame lost or
  // doubled at a seam shifts the wave and shows as a difference; the first 2000 frames are left
  // out.
  for (size_t i = h.first + 2000; i + 90 < h.last; ++i)
    worst = std::max(worst, std::abs(out[2 * i] - out[2 * (i + 90)]));
  EXPECT_LT(worst, amplitude / 8);
  EXPECT_EQ(player_.MusicRunState(), 2);
}

TEST_F(Player, MusicPlayedOnceStopsAndPlaysAgain) {
  Mp3("bgm/once.mp3", "0.3 sine 490 vol 0.5");
  plat::SoundCaptureStart();
  player_.PlayMusic("bgm\\once.mp3", false);
  // Long enough for the 512 ms of lead-in, the 300 ms of music and a second pass, if one were
  // wrongly played.
  Advance(2500);
  std::vector<int16_t> out = plat::SoundCaptureTake();
  Heard h = Listen(out, 200);
  EXPECT_NEAR(static_cast<double>(h.last - h.first), 0.3 * 44100, 300);  // all of it, once
  // At its end the music stops but stays open, so the second PlayMusic of the same path must start
  // it again rather than take it for still playing.
  EXPECT_EQ(player_.MusicRunState(), 0);
  EXPECT_FALSE(plat::SoundPlaying(player_.MusicBuffer()));
  EXPECT_TRUE(player_.MusicOpen());

  plat::SoundCaptureStart();
  player_.PlayMusic("bgm\\once.mp3", false);
  EXPECT_NE(player_.MusicRunState(), 0);
  Advance(2000);
  Heard again = Listen(plat::SoundCaptureTake(), 200);
  EXPECT_NEAR(static_cast<double>(again.last - again.first), 0.3 * 44100, 300);
}

TEST_F(Player, PlayingTheSameMusicDoesNotRestartIt) {
  Mp3("bgm/long.mp3", "3 sine 300");
  player_.PlayMusic("bgm\\long.mp3", true);
  // Serves only to let time pass; the captured sound is dropped.
  Capture(1500);
  EXPECT_EQ(player_.MusicRunState(), 2);
  int position = player_.MusicPosition();
  EXPECT_GT(position, 0);
  player_.PlayMusic("bgm\\long.mp3", true);
  EXPECT_GE(player_.MusicPosition(), position);
  EXPECT_EQ(player_.MusicRunState(), 2);
}

TEST_F(Player, MusicVolumeZeroStopsAndAVolumeLaterContinuesNearTheOldPosition) {
  // Each second its own pitch: 200 Hz, 300 Hz, ... 900 Hz.
  Mp3("bgm/steps.mp3",
      "1 sine 200 : synth 1 sine 300 : synth 1 sine 400 : synth 1 sine 500 : "
      "synth 1 sine 600 : synth 1 sine 700 : synth 1 sine 800 : synth 1 sine 900");
  plat::SoundCaptureStart();
  player_.PlayMusic("bgm\\steps.mp3", true);
  // Less the lead-in of about 512 ms, this leaves the music roughly 3.5 s in, within its 500 Hz
  // second.
  Advance(4000);
  plat::SoundCaptureTake();
  int position = player_.MusicPosition();
  EXPECT_GT(position, 3000);
  player_.SetMusicVolume(0);
  EXPECT_EQ(player_.MusicRunState(), 0);
  EXPECT_FALSE(plat::SoundPlaying(player_.MusicBuffer()));
  EXPECT_EQ(plat::SoundVolume(player_.MusicBuffer()), VolumeScale(0));
  Advance(500);
  plat::SoundCaptureStart();
  player_.SetMusicVolume(60);
  EXPECT_NE(player_.MusicRunState(), 0);
  EXPECT_EQ(plat::SoundVolume(player_.MusicBuffer()), VolumeScale(60));
  // Must outlast the lead-in that comes again when the stream is restarted.
  Advance(1500);
  std::vector<int16_t> out = plat::SoundCaptureTake();
  Heard h = Listen(out, 200);
  ASSERT_LT(h.first, 44100u);
  // What plays first is from about where it stopped, not from the start (200 Hz).
  double f = Frequency(out, h.first + 500, h.first + 4500);
  // Second s sounds at 200 + 100 * s Hz, so 500 Hz gives 3. Over 4000 frames the measured pitch
  // moves in steps of 11 Hz, fine enough to tell neighbours 100 Hz apart.
  int second = static_cast<int>(std::lround((f - 200) / 100));
  // The position is in milliseconds and above 3000, so the lower bound is at least 1 and a restart
  // from second 0 fails.
  EXPECT_GE(second, position / 1000 - 2) << f;
  EXPECT_LE(second, position / 1000 + 1) << f;
}

TEST_F(Player, MissingOrUndecodableMusicPlaysNothing) {
  Put("bgm/text.mp3", Bytes(std::string(5000, 'x')));
  Put("bgm/empty.mp3", {});
  for (const char* path : {"bgm\\99.mp3", "bgm\\text.mp3", "bgm\\empty.mp3"}) {
    player_.PlayMusic(path, true);
    EXPECT_FALSE(player_.MusicOpen()) << path;
  }
  // Music that cannot be played is passed over without a message box.
  EXPECT_TRUE(plat::TakeBoxes().empty());
}

TEST_F(Player, StopKeepsTheMusicOpenAndCloseReleasesIt) {
  Mp3("bgm/a.mp3", "1 sine 300");
  Mp3("bgm/b.mp3", "1 sine 600");
  player_.PlayMusic("bgm\\a.mp3", true);
  Capture(800);
  EXPECT_EQ(player_.MusicRunState(), 2);
  player_.StopMusic();
  EXPECT_TRUE(player_.MusicOpen());
  EXPECT_EQ(player_.MusicRunState(), 0);
  EXPECT_FALSE(plat::SoundPlaying(player_.MusicBuffer()));
  // The same path after StopMusic starts again, unlike a repeated call while the music plays.
  player_.PlayMusic("bgm\\a.mp3", true);
  EXPECT_EQ(player_.MusicRunState(), 1);
  player_.PlayMusic("bgm\\b.mp3", true);  // another music closes the first
  EXPECT_TRUE(player_.MusicOpen());
  Advance(800);
  player_.CloseMusic();
  EXPECT_FALSE(player_.MusicOpen());
  EXPECT_EQ(player_.MusicBuffer(), nullptr);
  EXPECT_EQ(player_.MusicPosition(), 0);
}

// ---- no device

TEST(PlayerWithoutDevice, SaysSoInOneLineAndStaysSilent) {
  jwtest::TempDir dir;
  fs::path old = fs::current_path();
  fs::current_path(dir.path());
  jwtest::WriteFile(dir / "snd/000.wav", Str(WaveFile({1, 22050, 16}, 50, 100)));
  // SDL reads both variables when it starts, so they are set before plat::Init. The dummy video
  // driver lets the window mode run without a display while the audio driver fails.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  ASSERT_TRUE(plat::Init({.window = true}));
  CSound player;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(player.Init());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "jadeway: no sound device: running silent\n");
  EXPECT_TRUE(plat::TakeBoxes().empty());  // no box stops the start
  player.PlaySoundNumber(0);
  EXPECT_STREQ(player.ChannelPath(0), "");
  player.PlayMusicNumber(200);
  player.SetMusicVolume(80);
  EXPECT_FALSE(player.MusicOpen());
  // Without a device the new volume is not taken over and the starting value of 50 stays.
  EXPECT_EQ(player.MusicVolume(), 50);
  player.Shutdown();
  plat::Shutdown();
  // The environment belongs to the whole process, so it is cleared for tests that run later.
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_VIDEODRIVER");
  fs::current_path(old);
}

}  // namespace
