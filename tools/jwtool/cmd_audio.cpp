// jwtool audio capture: runs the sound player on the headless device and keeps what it mixes.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "a_lib/a_dsound.h"
#include "a_lib/wave.h"
#include "jwtool/command.h"
#include "platform/platform.h"
#include "platform/sound.h"

namespace jwtool {
namespace {

// Plays music and effects through the game's sound player on a headless platform and saves the
// mixed samples as a wave file. Capture checks its arguments before starting the platform, then
// starts the recording, plays the sounds, advances time in steps and takes the samples. After
// plat::Init, errors go into status instead of returning, so that both shutdown calls are still
// reached.
constexpr int kMaxCaptureMs = 10 * 60 * 1000;

bool ParseInt(const std::string& text, int low, int high, int& out) {
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  // Text left after the number, as in "12ms", is refused. Overflow needs no test of its own,
  // because strtol then returns a limit of long, which lies outside the ranges used here.
  if (text.empty() || *end || v < low || v > high) return false;
  out = static_cast<int>(v);
  return true;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // A failed open or write leaves the stream in a failed state, so this one result covers all the
  // steps.
  return static_cast<bool>(out.flush());
}

bool HoldsEffect(const CSound& player, const std::string& path) {
  for (int i = 0; i < CSound::kChannels; ++i)
    if (path == player.ChannelPath(i)) return true;
  return false;
}

int Capture(const Args& args) {
  std::string music, out;
  std::vector<std::string> effects;
  // Since 0 is a valid length, -1 marks that --ms was not given.
  int loop = 1, ms = -1;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An option that comes last without its value matches no branch below and is reported as
    // unexpected.
    bool has_value = i + 1 < args.size();
    if (a == "--music" && has_value) {
      music = args[++i];
    } else if (a == "--loop" && has_value) {
      if (!ParseInt(args[++i], 0, 1, loop)) return Fail("--loop takes 0 or 1");
    } else if (a == "--effect" && has_value) {
      effects.push_back(args[++i]);
    } else if (a == "--ms" && has_value) {
      if (!ParseInt(args[++i], 0, kMaxCaptureMs, ms))
        return Fail("--ms takes 0 to " + std::to_string(kMaxCaptureMs));
    } else if (a.rfind("--", 0) != 0 && out.empty()) {
      out = a;
    } else {
      return Fail("audio capture: unexpected \"" + a + "\"");
    }
  }
  if (ms < 0 || out.empty()) return Fail("audio capture needs --ms T and OUT.wav");
  if (!music.empty() && !FileExists(music.c_str())) return Fail("no music file " + music);

  plat::Init({.headless = true});
  int status = 0;
  if (sound.Init()) {
    // Capture starts before any sound is played, so the beginning is recorded too.
    plat::SoundCaptureStart();
    if (!music.empty()) {
      sound.PlayMusic(music.c_str(), loop != 0);
      if (!sound.MusicOpen()) status = Fail("cannot decode the music " + music);
    }
    for (const std::string& effect : effects) {
      sound.PlayEffect(effect.c_str());
      if (!HoldsEffect(sound, effect)) status = Fail("cannot load the effect " + effect);
    }
    // Each pass advances 1 ms, so --ms 250 makes 250 updates and 0 makes none. After a failed load
    // the loop is skipped.
    for (int t = 0; t < ms && status == 0; ++t) {
      plat::Sleep(1);
      plat::SoundUpdate();
    }
    std::vector<int16_t> pcm = plat::SoundCaptureTake();
    sound.Shutdown();
    WaveFormat format = PcmWaveFormat(plat::PcmFormat{});
    // The size counts 16-bit samples and MakeWave is given bytes: 1000 samples make 2000 bytes.
    // After an earlier failure no file is written.
    if (status == 0 &&
        !WriteBytes(out, MakeWave(format, pcm.data(), static_cast<uint32_t>(pcm.size() * 2))))
      status = Fail("cannot write " + out);
  } else {
    status = Fail("no sound device");
  }
  plat::Shutdown();
  return status;
}

int Audio(const Args& args) {
  if (!args.empty() && args[0] == "capture") return Capture(Args(args.begin() + 1, args.end()));
  return Fail(
      "usage: jwtool audio capture [--music FILE [--loop N]] [--effect FILE]... --ms T OUT.wav");
}

}  // namespace

JW_COMMAND("audio", "audio capture [--music FILE [--loop 0|1]] [--effect FILE]... --ms T OUT.wav",
           Audio);

}  // namespace jwtool
