// The sound device: buffers, the mixer, the headless clock and the capture.
#include "platform/sound.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

#include "platform/platform.h"
#include "platform/sound_output.h"

namespace plat {

// Holds a list of PCM buffers and resamples, scales and sums them into one 44100 Hz stereo stream.
// With a window the output's thread pulls that stream through MixOutput; in headless mode Sync
// moves the buffers along the virtual clock, mixing only while a capture runs. Most public
// functions enter through Hold, which takes the device lock and syncs first, so what they read or
// change belongs to the present device time. Feeding threads and a capture take turns through the
// feeder count, the set of wake-up times and two condition variables.
struct SoundBuffer {
  PcmFormat format;
  std::vector<uint8_t> data;
  int frames = 0;
  bool playing = false;
  bool loop = false;
  uint64_t pos = 0;   // play position in frames, 32.32 fixed point
  uint64_t step = 0;  // source frames per device frame, 32.32 fixed point
  int volume = 0;
  // Linear factor that SoundSetVolume derives from `volume`; the mixer uses this one, and `volume`
  // is kept for reading back.
  float gain = 1.0f;
};

namespace {

using Clock = std::chrono::steady_clock;

// How long a capture waits for a feeding thread that does not come back to SoundSleep.
constexpr auto kFeederPatience = std::chrono::seconds(5);

struct Device {
  std::mutex lock;
  std::condition_variable time_moved;    // sleepers wait for the capture's next millisecond
  std::condition_variable feeder_slept;  // the capture waits for every feeder to sleep
  bool open = false;
  bool headless = false;
  std::thread::id owner;  // the thread that opened the device and drives its clock
  // The device owns these; SoundRelease or SoundClose deletes them, and a pointer not in this list
  // is refused.
  std::vector<SoundBuffer*> buffers;
  uint32_t last_ticks = 0;
  uint64_t now_ms = 0;  // device time in headless mode
  bool capturing = false;
  std::vector<int16_t> capture;
  int feeders = 0;
  // A multiset, because two threads may wake at the same millisecond and both must count as
  // asleep.
  std::multiset<uint64_t> sleepers;  // wake-up times of threads in SoundSleep not yet due
  std::vector<int32_t> mix;          // scratch for the mix
};

// Never destroyed: a worker thread may still use it while the program's statics go away.
Device& D() {
  static Device* device = new Device;
  return *device;
}

// Counts from time zero so that rounding never adds up. A millisecond is 44.1 frames: FramesAt(1)
// is 44 and FramesAt(10) is 441, so single steps are 44 or 45 frames long.
uint64_t FramesAt(uint64_t ms) {
  return ms * kSoundRate / 1000;
}

int32_t SampleAt(const SoundBuffer& b, int frame, int channel) {
  // A mono buffer gives its one channel to both sides.
  if (b.format.channels == 1) channel = 0;
  size_t at = static_cast<size_t>(frame) * b.format.BlockAlign();
  // Unsigned 8-bit samples are centred on 128 and widened to the 16-bit scale: 128 gives 0, 255
  // gives 32512.
  if (b.format.bits == 8) return (static_cast<int32_t>(b.data[at + channel]) - 128) * 256;
  at += static_cast<size_t>(channel) * 2;
  return static_cast<int16_t>(b.data[at] | (b.data[at + 1] << 8));
}

// Moves a buffer on by `frames` device frames without mixing it.
void Skip(SoundBuffer& b, uint64_t frames) {
  // 128 bits, because the step times the frames of a very long clock jump can exceed 64.
  const unsigned __int128 end = static_cast<unsigned __int128>(b.frames) << 32;
  unsigned __int128 pos = b.pos + static_cast<unsigned __int128>(b.step) * frames;
  if (pos < end) {
    b.pos = static_cast<uint64_t>(pos);
  } else if (b.loop) {
    // The remainder keeps the overshoot, so a loop stays in phase however many times it went
    // round.
    b.pos = static_cast<uint64_t>(pos % end);
  } else {
    b.playing = false;
    b.pos = 0;
  }
}

// Adds `frames` device frames of a playing buffer into the stereo sums.
void MixBuffer(SoundBuffer& b, int32_t* sums, int frames) {
  const uint64_t end = static_cast<uint64_t>(b.frames) << 32;
  for (int f = 0; f < frames; ++f) {
    int i = static_cast<int>(b.pos >> 32);
    // The neighbour to interpolate towards: a loop's last frame blends into frame 0, and a buffer
    // played once repeats its last frame.
    int next = i + 1 < b.frames ? i + 1 : (b.loop ? 0 : i);
    float frac = static_cast<float>(b.pos & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
    for (int c = 0; c < 2; ++c) {
      int32_t a = SampleAt(b, i, c);
      // Linear interpolation: between samples 100 and 200 at fraction 0.5 this gives 150.
      float s = frac == 0.0f ? static_cast<float>(a) : a + (SampleAt(b, next, c) - a) * frac;
      sums[2 * f + c] += static_cast<int32_t>(std::lrint(s * b.gain));
    }
    b.pos += b.step;
    if (b.pos >= end) {
      if (!b.loop) {
        b.playing = false;
        b.pos = 0;
        return;
      }
      // A remainder rather than one subtraction, since a step can be longer than a very short
      // buffer.
      b.pos %= end;
    }
  }
}

// Mixes every playing buffer into `out` (stereo, 16-bit); the device lock is held.
void MixLocked(int16_t* out, int frames) {
  Device& d = D();
  d.mix.assign(static_cast<size_t>(frames) * 2, 0);
  // A playing buffer at gain 0 is still moved on, so its position is right when the volume comes
  // back.
  for (SoundBuffer* b : d.buffers)
    if (b->playing && b->gain > 0.0f)
      MixBuffer(*b, d.mix.data(), frames);
    else if (b->playing)
      Skip(*b, static_cast<uint64_t>(frames));
  // Sums beyond 16 bits are held at the limits instead of wrapping: 40000 becomes 32767.
  for (size_t i = 0; i < d.mix.size(); ++i)
    out[i] = static_cast<int16_t>(std::clamp<int32_t>(d.mix[i], -32768, 32767));
}

void MixOutput(int16_t* out, int frames) {
  std::lock_guard<std::mutex> hold(D().lock);
  MixLocked(out, frames);
}

// One millisecond of a headless capture, once every feeding thread sleeps.
void CaptureStep(std::unique_lock<std::mutex>& hold) {
  Device& d = D();
  // Waiting gives up the lock, which lets feeders write their buffers and enter SoundSleep. When
  // the patience runs out, the step is mixed without them.
  d.feeder_slept.wait_for(hold, kFeederPatience, [&] {
    return static_cast<int>(d.sleepers.size()) >= d.feeders || !d.capturing;
  });
  int frames = static_cast<int>(FramesAt(d.now_ms + 1) - FramesAt(d.now_ms));
  size_t at = d.capture.size();
  d.capture.resize(at + static_cast<size_t>(frames) * 2);
  MixLocked(d.capture.data() + at, frames);
  ++d.now_ms;
  // Threads now due leave the set before they are woken. Otherwise the next step would count them
  // as still asleep and mix before they had refilled their buffers.
  d.sleepers.erase(d.sleepers.begin(), d.sleepers.upper_bound(d.now_ms));
  d.time_moved.notify_all();
}

// Brings a headless device up to the virtual clock, when called by the thread that opened it.
void Sync(std::unique_lock<std::mutex>& hold) {
  Device& d = D();
  if (!d.open || !d.headless || std::this_thread::get_id() != d.owner) return;
  uint32_t ticks = Ticks();
  // The unsigned 32-bit difference stays right when the tick counter wraps.
  uint64_t target = d.now_ms + (ticks - d.last_ticks);
  d.last_ticks = ticks;
  // `capturing` is read again for each step because CaptureStep can release the lock, and another
  // thread may end the capture meanwhile.
  if (d.capturing) {
    while (d.now_ms < target && d.capturing) CaptureStep(hold);
    return;
  }
  uint64_t frames = FramesAt(target) - FramesAt(d.now_ms);
  for (SoundBuffer* b : d.buffers)
    if (b->playing) Skip(*b, frames);
  d.now_ms = target;
}

// The returned lock keeps the device held until the caller's scope ends.
std::unique_lock<std::mutex> Hold() {
  std::unique_lock<std::mutex> hold(D().lock);
  Sync(hold);
  return hold;
}

// Compares addresses without reading through the pointer, so null or an already released buffer
// can be asked about.
bool Known(const SoundBuffer* b) {
  const auto& all = D().buffers;
  return b && std::find(all.begin(), all.end(), b) != all.end();
}

}  // namespace

// Formats that pass have a BlockAlign of 1, 2 or 4, which the divisions by it rely on.
bool ValidPcmFormat(const PcmFormat& f) {
  return (f.channels == 1 || f.channels == 2) && (f.bits == 8 || f.bits == 16) && f.rate >= 100 &&
         f.rate <= 200000;
}

bool SoundOpen() {
  Device& d = D();
  {
    // The lock is dropped again before the output opens, because the output's thread may call
    // MixOutput, which takes the same lock.
    std::lock_guard<std::mutex> hold(d.lock);
    if (d.open) return true;
  }
  bool headless = Headless();
  if (!headless && !detail::OpenAudioOutput(MixOutput)) return false;
  std::lock_guard<std::mutex> hold(d.lock);
  d.open = true;
  d.headless = headless;
  d.owner = std::this_thread::get_id();
  d.last_ticks = Ticks();
  d.now_ms = 0;
  d.capturing = false;
  d.capture.clear();
  return true;
}

void SoundClose() {
  Device& d = D();
  bool headless;
  {
    std::lock_guard<std::mutex> hold(d.lock);
    if (!d.open) return;
    headless = d.headless;
  }
  // Called without the lock, since a MixOutput in progress may be waiting for it. Once this
  // returns no mixing follows, and the buffers can be deleted.
  if (!headless) detail::CloseAudioOutput();
  std::lock_guard<std::mutex> hold(d.lock);
  for (SoundBuffer* b : d.buffers) delete b;
  d.buffers.clear();
  d.open = false;
  d.capturing = false;
  d.time_moved.notify_all();
}

bool SoundIsOpen() {
  std::lock_guard<std::mutex> hold(D().lock);
  return D().open;
}

SoundBuffer* SoundCreate(const PcmFormat& format, int bytes) {
  auto hold = Hold();
  Device& d = D();
  if (!d.open || !ValidPcmFormat(format) || bytes < format.BlockAlign() || bytes > kSoundMaxBytes)
    return nullptr;
  auto* b = new SoundBuffer;
  b->format = format;
  b->data.assign(static_cast<size_t>(bytes), format.bits == 8 ? 0x80 : 0);
  // Bytes after the last whole frame count in SoundSize but are not played: 10 bytes of 4-byte
  // frames make 2 frames.
  b->frames = bytes / format.BlockAlign();
  // A 22050 Hz buffer gets 0x80000000, half a source frame for each device frame.
  b->step = (static_cast<uint64_t>(format.rate) << 32) / kSoundRate;
  d.buffers.push_back(b);
  return b;
}

void SoundRelease(SoundBuffer* buffer) {
  auto hold = Hold();
  auto& all = D().buffers;
  auto found = std::find(all.begin(), all.end(), buffer);
  if (found == all.end()) return;
  all.erase(found);
  delete buffer;
}

int SoundSize(const SoundBuffer* buffer) {
  auto hold = Hold();
  return Known(buffer) ? static_cast<int>(buffer->data.size()) : 0;
}

PcmFormat SoundFormatOf(const SoundBuffer* buffer) {
  auto hold = Hold();
  return Known(buffer) ? buffer->format : PcmFormat{};
}

bool SoundWrite(SoundBuffer* buffer, int offset, const void* data, int n) {
  auto hold = Hold();
  if (!Known(buffer)) return false;
  int size = static_cast<int>(buffer->data.size());
  if (offset < 0 || offset >= size || n < 0 || n > size) return false;
  const auto* src = static_cast<const uint8_t*>(data);
  // The part up to the end goes first, the rest to the start: 30 bytes at offset 80 of 100 split
  // into 20 and 10.
  int first = std::min(n, size - offset);
  std::memcpy(buffer->data.data() + offset, src, static_cast<size_t>(first));
  std::memcpy(buffer->data.data(), src + first, static_cast<size_t>(n - first));
  return true;
}

void SoundClear(SoundBuffer* buffer) {
  auto hold = Hold();
  if (!Known(buffer)) return;
  std::fill(buffer->data.begin(), buffer->data.end(), buffer->format.bits == 8 ? 0x80 : 0);
}

void SoundPlay(SoundBuffer* buffer, bool loop) {
  auto hold = Hold();
  if (!Known(buffer)) return;
  buffer->playing = true;
  buffer->loop = loop;
}

void SoundStop(SoundBuffer* buffer) {
  auto hold = Hold();
  if (Known(buffer)) buffer->playing = false;
}

bool SoundPlaying(const SoundBuffer* buffer) {
  auto hold = Hold();
  return Known(buffer) && buffer->playing;
}

int SoundPosition(const SoundBuffer* buffer) {
  auto hold = Hold();
  if (!Known(buffer)) return 0;
  return static_cast<int>(buffer->pos >> 32) * buffer->format.BlockAlign();
}

void SoundSetPosition(SoundBuffer* buffer, int bytes) {
  auto hold = Hold();
  if (!Known(buffer)) return;
  // Rounds down to a whole frame: with 4-byte frames, byte 43 becomes frame 10. SoundCreate
  // guarantees at least one frame, so the upper bound is not negative.
  int frame = std::clamp(bytes / buffer->format.BlockAlign(), 0, buffer->frames - 1);
  buffer->pos = static_cast<uint64_t>(frame) << 32;
}

void SoundSetVolume(SoundBuffer* buffer, int volume) {
  auto hold = Hold();
  if (!Known(buffer)) return;
  volume = std::clamp(volume, kSoundSilent, 0);
  buffer->volume = volume;
  // 2000 hundredths of a decibel are a factor of ten, so -2000 gives 0.1. The lowest volume gives
  // exactly 0, which MixLocked tests for.
  buffer->gain = volume <= kSoundSilent ? 0.0f : std::pow(10.0f, volume / 2000.0f);
}

int SoundVolume(const SoundBuffer* buffer) {
  auto hold = Hold();
  return Known(buffer) ? buffer->volume : kSoundSilent;
}

uint32_t SoundClock() {
  auto hold = Hold();
  Device& d = D();
  if (d.open && d.headless) return static_cast<uint32_t>(d.now_ms);
  return static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
          .count());
}

void SoundSleep(uint32_t ms, const std::atomic<int>* run) {
  Device& d = D();
  std::unique_lock<std::mutex> hold(d.lock);
  if (!(d.open && d.headless && d.capturing)) {
    hold.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return;
  }
  uint64_t target = d.now_ms + ms;
  auto mine = d.sleepers.insert(target);
  // A capture may be waiting for just this thread, so it has to count the sleepers again.
  d.feeder_slept.notify_all();
  // Wakes every millisecond by itself, because a change of *run does not signal this condition
  // variable.
  while (d.now_ms < target && d.open && d.capturing && !(run && run->load() == 0))
    d.time_moved.wait_for(hold, std::chrono::milliseconds(1));
  // A due wake-up time was taken out by the capture; an early leave takes out its own.
  if (d.now_ms < target) d.sleepers.erase(mine);
}

void SoundThreadBegin() {
  std::lock_guard<std::mutex> hold(D().lock);
  ++D().feeders;
}

void SoundThreadEnd() {
  std::lock_guard<std::mutex> hold(D().lock);
  --D().feeders;
  // With one feeder fewer, a waiting capture step may now be complete.
  D().feeder_slept.notify_all();
}

void SoundUpdate() {
  // Taking the lock through Hold does the whole update.
  auto hold = Hold();
}

void SoundCaptureStart() {
  auto hold = Hold();
  Device& d = D();
  if (!d.open || !d.headless) return;
  d.capture.clear();
  d.capturing = true;
}

std::vector<int16_t> SoundCaptureTake() {
  // Hold first mixes up to the present clock when the owner thread calls, so the capture includes
  // the time until now.
  auto hold = Hold();
  Device& d = D();
  d.capturing = false;
  d.time_moved.notify_all();
  d.feeder_slept.notify_all();
  std::vector<int16_t> taken;
  taken.swap(d.capture);
  return taken;
}

}  // namespace plat
