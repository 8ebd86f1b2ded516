// The RIFF WAVE and .WBV readers: files written by sox, extra and odd chunks, and files that
// are cut short or lie about their sizes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "a_lib/wave.h"
#include "support/test_support.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& s) {
  return std::vector<uint8_t>(s.begin(), s.end());
}

// Overwrites four existing bytes, lowest first, as RIFF stores its numbers; the tests also use it
// to falsify size fields.
void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  for (int i = 0; i < 4; ++i) v[at + i] = static_cast<uint8_t>(x >> (8 * i));
}

// The size field counts the body alone, without the zero that pads an odd body to an even length.
// Chunk("LIST", "odd") has size 3 but takes 8 + 3 + 1 = 12 bytes.
std::vector<uint8_t> Chunk(const char* id, const std::vector<uint8_t>& body) {
  std::vector<uint8_t> c(id, id + 4);
  c.resize(8);
  Put32(c, 4, static_cast<uint32_t>(body.size()));
  c.insert(c.end(), body.begin(), body.end());
  if (body.size() & 1) c.push_back(0);
  return c;
}

// The outer chunk's body begins with "WAVE", so the first inner chunk starts at byte 12. With a
// 16-byte "fmt " first, the next chunk starts at 36, its size field is at 40 and its bytes begin
// at 44.
std::vector<uint8_t> Riff(const std::vector<std::vector<uint8_t>>& chunks) {
  std::vector<uint8_t> body = Bytes("WAVE");
  for (const auto& c : chunks) body.insert(body.end(), c.begin(), c.end());
  return Chunk("RIFF", body);
}

// Lets MakeWave lay out the record and cuts it from an image without samples. Block align is in
// whole bytes: 4 for 16-bit stereo, but 0 for one channel of 4 bits, and then the bytes per second
// are 0 too.
std::vector<uint8_t> Fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
  WaveFormat f;
  f.tag = tag;
  f.channels = channels;
  f.rate = rate;
  f.block_align = static_cast<uint16_t>(channels * bits / 8);
  f.bytes_per_second = rate * f.block_align;
  f.bits = bits;
  std::vector<uint8_t> image = MakeWave(f, "", 0);
  return std::vector<uint8_t>(image.begin() + 20, image.begin() + 36);  // the 16-byte record
}

TEST(Wave, ReadsFilesWrittenBySox) {
  jwtest::TempDir dir;
  struct Case {
    const char* options;
    int channels, rate, bits;
  } cases[] = {{"-r 22050 -b 8 -c 1", 1, 22050, 8}, {"-r 44100 -b 16 -c 2", 2, 44100, 16}};
  for (const Case& c : cases) {
    std::string path = (dir / "sox.wav").string();
    auto run = jwtest::Run(std::string("sox -n ") + c.options + " " + jwtest::Quote(path) +
                           " synth 0.1 sine 441");
    ASSERT_EQ(run.status, 0) << run.out;
    std::vector<uint8_t> image = Bytes(jwtest::ReadFile(path));
    WaveView view;
    ASSERT_TRUE(ParseWave(image.data(), image.size(), view));
    plat::PcmFormat pcm;
    ASSERT_TRUE(DeviceFormat(view.format, pcm));
    EXPECT_EQ(pcm.channels, c.channels);
    EXPECT_EQ(pcm.rate, c.rate);
    EXPECT_EQ(pcm.bits, c.bits);
    // A tenth of a second is 2205 bytes in the first case and 4410 * 2 * 16 / 8 = 17640 in the
    // second.
    EXPECT_EQ(view.size, static_cast<uint32_t>(c.rate / 10 * c.channels * c.bits / 8));
  }
}

TEST(Wave, SkipsOtherChunksAndPadsOddOnes) {
  std::vector<uint8_t> samples = {1, 2, 3, 4, 5};
  // "data" comes before "fmt ", so the reader cannot count on their order. "LIST", "data" and
  // "junk" all have odd sizes, and missing one pad byte would put each later chunk header off by
  // one.
  std::vector<uint8_t> image = Riff({Chunk("LIST", Bytes("odd")), Chunk("data", samples),
                                     Chunk("junk", Bytes("x")), Chunk("fmt ", Fmt(1, 1, 8000, 8))});
  WaveView view;
  ASSERT_TRUE(ParseWave(image.data(), image.size(), view));
  EXPECT_EQ(view.size, 5u);
  EXPECT_EQ(std::memcmp(view.data, samples.data(), 5), 0);
  EXPECT_EQ(view.format.rate, 8000u);
}

TEST(Wave, RefusesCutAndLyingFiles) {
  // The good image is 444 bytes: "fmt " fills 12 to 35, the "data" header 36 to 43, and 400 sample
  // bytes follow. The offsets patched below rest on this layout.
  std::vector<uint8_t> good =
      Riff({Chunk("fmt ", Fmt(1, 2, 44100, 16)), Chunk("data", std::vector<uint8_t>(400, 7))});
  WaveView view;
  ASSERT_TRUE(ParseWave(good.data(), good.size(), view));

  std::vector<std::vector<uint8_t>> bad;
  bad.push_back(std::vector<uint8_t>(good.begin(), good.end() - 1));     // data cut short
  bad.push_back(std::vector<uint8_t>(good.begin(), good.begin() + 30));  // inside "fmt "
  auto lying_data = good;
  Put32(lying_data, 40, 0xFFFFFFF0u);  // data size far past the file
  bad.push_back(lying_data);
  auto lying_riff = good;
  // 28 covers "WAVE" and the 24 bytes of the "fmt " chunk, so the RIFF body ends at byte 36, just
  // where "data" begins.
  Put32(lying_riff, 4, 28);  // the RIFF chunk ends before its "data"
  bad.push_back(lying_riff);
  // The record needs 16 bytes and this one has 14.
  auto short_fmt = Riff({Chunk("fmt ", std::vector<uint8_t>(14, 1)), Chunk("data", {1, 2})});
  bad.push_back(short_fmt);
  auto lying_skip = Riff(
      {Chunk("LIST", Bytes("abcd")), Chunk("fmt ", Fmt(1, 1, 8000, 8)), Chunk("data", {1, 2})});
  // Byte 16 is the size field of the first inner chunk, here "LIST".
  Put32(lying_skip, 16, 0x7FFFFFFF);  // a skipped chunk that claims the rest of the world
  bad.push_back(lying_skip);
  auto not_wave = good;
  std::memcpy(not_wave.data() + 8, "AVI ", 4);
  bad.push_back(not_wave);
  bad.push_back(Riff({Chunk("data", {1, 2})}));              // no "fmt "
  bad.push_back(Riff({Chunk("fmt ", Fmt(1, 1, 8000, 8))}));  // no "data"
  // A compressed format whose extra bytes are missing.
  std::vector<uint8_t> adpcm = Fmt(2, 1, 8000, 4);
  // The two bytes announce 32 extra bytes, and the chunk ends right after them.
  adpcm.push_back(32);
  adpcm.push_back(0);
  bad.push_back(Riff({Chunk("fmt ", adpcm), Chunk("data", {1, 2})}));
  bad.push_back({});
  for (size_t i = 0; i < bad.size(); ++i)
    EXPECT_FALSE(ParseWave(bad[i].data(), bad[i].size(), view)) << "case " << i;
}

TEST(Wave, ReadsTheExtraBytesOfOtherFormatsButDoesNotPlayThem) {
  std::vector<uint8_t> adpcm = Fmt(2, 1, 8000, 4);
  // An extra count of 2, lowest byte first, then the two bytes it announces. The reader accepts
  // the file and DeviceFormat turns it down, so the two checks stay separate.
  adpcm.insert(adpcm.end(), {2, 0, 0xAB, 0xCD});
  std::vector<uint8_t> image = Riff({Chunk("fmt ", adpcm), Chunk("data", {1, 2, 3})});
  WaveView view;
  ASSERT_TRUE(ParseWave(image.data(), image.size(), view));
  EXPECT_EQ(view.format.tag, 2);
  EXPECT_EQ(view.format.extra, 2);
  plat::PcmFormat pcm;
  EXPECT_FALSE(DeviceFormat(view.format, pcm));
}

TEST(Wave, DeviceFormatChecksTheRecord) {
  WaveFormat ok = PcmWaveFormat({2, 44100, 16});
  plat::PcmFormat pcm;
  EXPECT_TRUE(DeviceFormat(ok, pcm));
  // Each copy changes one field of a good record. A 16-bit stereo frame is 4 bytes, so a block
  // align of 2 contradicts the other fields.
  WaveFormat bad[5] = {ok, ok, ok, ok, ok};
  bad[0].block_align = 2;
  bad[1].bits = 24;
  bad[2].channels = 6;
  bad[3].rate = 50;
  bad[4].rate = 0xFFFFFFFFu;
  for (const WaveFormat& f : bad) EXPECT_FALSE(DeviceFormat(f, pcm));
}

TEST(Wbv, ReadsTheHeaderAndTheCountedData) {
  std::vector<uint8_t> samples = {9, 8, 7, 6};
  std::vector<uint8_t> image = MakeWbv(PcmWaveFormat({1, 11025, 16}), samples.data(), 4);
  ASSERT_EQ(image.size(), 22u + 4u);
  WaveView view;
  ASSERT_TRUE(ParseWbv(image.data(), image.size(), view));
  EXPECT_EQ(view.format.rate, 11025u);
  EXPECT_EQ(view.size, 4u);
  EXPECT_EQ(std::memcmp(view.data, samples.data(), 4), 0);
  // Now 27 bytes for 26 counted ones; the resize to 25 then leaves only three of the four data
  // bytes, and 21 cuts into the 22-byte header.
  image.push_back(0);  // bytes after the counted data are left alone
  EXPECT_TRUE(ParseWbv(image.data(), image.size(), view));
  image.resize(25);  // one data byte short
  EXPECT_FALSE(ParseWbv(image.data(), image.size(), view));
  EXPECT_FALSE(ParseWbv(image.data(), 21, view));
  auto lying = MakeWbv(PcmWaveFormat({1, 11025, 16}), samples.data(), 4);
  // The data size is the last header field, at 18. Added to 22 in 32 bits, 0xFFFFFFFF wraps to 21,
  // which would seem to fit the 26-byte image.
  Put32(lying, 18, 0xFFFFFFFFu);
  EXPECT_FALSE(ParseWbv(lying.data(), lying.size(), view));
}

}  // namespace
