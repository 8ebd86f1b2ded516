/*
 * Plays short effects from buffers kept by path in channels, and streams one MP3 through a ring
 * buffer filled by a worker thread. PlayMusic probes the file in OpenStream, then StartStream
 * launches Worker, which runs Pass over the file and hands PCM to WritePiece. The atomic run state
 * links the threads: StartStream sets 1, the first written piece makes it 2, and 0 tells the
 * worker to leave. The worker uses the stream's file and memory while it runs, so it must be
 * joined before ReleaseStream.
 */
#include "a_lib/a_dsound.h"

#include <mpg123.h>

#include <cstdio>
#include <cstring>
#include <system_error>

#include "a_lib/a_util.h"
#include "a_lib/wave.h"
#include "platform/movie.h"
#include "platform/platform.h"

CSound sound;

namespace {

// The largest sound file read whole into memory.
constexpr int kMaxSoundFile = 64 << 20;

// A feeding decoder that gives 16-bit PCM: in the stream's own format when one is given (the
// decoder converts channels and rate to it), else in the file's.
mpg123_handle* NewDecoder(const plat::PcmFormat* format) {
  int error = 0;
  mpg123_handle* decoder = mpg123_new(nullptr, &error);
  if (!decoder) return nullptr;
  mpg123_param(decoder, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  mpg123_format_none(decoder);
  if (format) {
    mpg123_format(decoder, format->rate, format->channels == 1 ? MPG123_MONO : MPG123_STEREO,
                  MPG123_ENC_SIGNED_16);
  } else {
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
      mpg123_format(decoder, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  }
  if (mpg123_open_feed(decoder) != MPG123_OK) {
    mpg123_delete(decoder);
    return nullptr;
  }
  return decoder;
}

// Reads a whole file into a block of the tracked heap; null when it cannot.
uint8_t* ReadWhole(a_file& file, int& size) {
  size = file.Size();
  if (size <= 0 || size > kMaxSoundFile) return nullptr;
  auto* image = static_cast<uint8_t*>(A_ALLOC(size));
  // A short read counts as a failure; on success the caller owns the block and frees it with
  // A_FREE.
  if (image && file.Read(image, size) != size) {
    A_FREE(image);
    image = nullptr;
  }
  return image;
}

bool EndsWith(const char* text, const char* end) {
  size_t n = std::strlen(text), m = std::strlen(end);
  return n >= m && std::strcmp(text + n - m, end) == 0;
}

}  // namespace

int VolumeScale(int volume) {
  return volume * 2000 / 100 - 2000;
}

CSound::~CSound() {
  // Only a program that skipped its shut-down gets here with the worker running.
  if (stream_.thread.joinable()) {
    stream_.run = 0;
    stream_.thread.join();
  }
}

bool CSound::Init() {
  ready_ = plat::SoundOpen();
  // Without a sound device the game runs silent; a box would stop every start.
  if (!ready_) {
    std::fprintf(stderr, "jadeway: no sound device: running silent\n");
    a_log("no sound device: running silent");
  }
  for (Channel& c : channels_) c = Channel{};
  effect_volume_ = 50;
  music_volume_ = 50;
  next_channel_ = 0;
  return ready_;
}

void CSound::Shutdown() {
  StopEffects();
  CloseMusic();
  plat::SoundClose();
  ready_ = false;
}

const char* CSound::ChannelPath(int i) const {
  return i >= 0 && i < kChannels ? channels_[i].path : "";
}

const plat::SoundBuffer* CSound::ChannelBuffer(int i) const {
  return i >= 0 && i < kChannels ? channels_[i].buffer : nullptr;
}

void CSound::FreeChannel(Channel& channel) {
  plat::SoundStop(channel.buffer);
  plat::SoundRelease(channel.buffer);
  channel = Channel{};
}

// Replays the channel that already holds this path, else loads it into a free channel, else into
// one that has finished, searched round-robin from next_channel_. A path still sounding is not
// restarted, and with all channels busy the effect is dropped. The length check keeps the strcpy
// below inside Channel::path.
void CSound::PlayEffect(const char* path) {
  if (!ready_ || !path || std::strlen(path) > kPathMax) return;
  for (Channel& c : channels_) {
    if (!c.used || std::strcmp(c.path, path) != 0) continue;
    if (effect_volume_ <= 0 || plat::SoundPlaying(c.buffer)) return;
    plat::SoundSetVolume(c.buffer, VolumeScale(effect_volume_));
    plat::SoundSetPosition(c.buffer, 0);
    plat::SoundPlay(c.buffer, false);
    return;
  }
  int chosen = -1;
  for (int i = 0; i < kChannels && chosen < 0; ++i)
    if (!channels_[i].used) chosen = i;
  for (int k = 0; k < kChannels && chosen < 0; ++k) {
    int i = (next_channel_ + k) % kChannels;
    if (!plat::SoundPlaying(channels_[i].buffer)) chosen = i;
  }
  if (chosen < 0) return;
  next_channel_ = (chosen + 1) % kChannels;
  Channel& c = channels_[chosen];
  if (c.used) FreeChannel(c);
  plat::SoundBuffer* buffer = nullptr;
  if (!LoadWave(buffer, path)) return;
  c.buffer = buffer;
  c.used = true;
  std::strcpy(c.path, path);
  if (effect_volume_ > 0) {
    plat::SoundSetVolume(buffer, VolumeScale(effect_volume_));
    plat::SoundSetPosition(buffer, 0);
    plat::SoundPlay(buffer, false);
  }
}

void CSound::PlaySoundNumber(int n) {
  char path[32];
  std::snprintf(path, sizeof path, "snd\\%.3d.wav", n);
  PlayEffect(path);
}

void CSound::SetEffectVolume(int volume) {
  effect_volume_ = volume;
}

void CSound::StopEffects() {
  for (Channel& c : channels_)
    if (c.used) FreeChannel(c);
}

int CSound::LoadWave(plat::SoundBuffer*& buffer, const char* path) {
  buffer = nullptr;
  if (!path) return 0;
  std::string upper = path;
  UpperAscii(upper.data());
  a_file file;
  int size = 0;
  uint8_t* image = nullptr;
  WaveView view;
  bool parsed = false;
  bool converted = false;
  if (EndsWith(upper.c_str(), ".WAV")) {
    upper.replace(upper.size() - 4, 4, ".WBV");
    if (file.OpenRO(upper.c_str())) {
      // Set as soon as the .WBV opens: if that one then fails to parse, the .WAV is not tried and
      // the load fails.
      converted = true;
      image = ReadWhole(file, size);
      parsed = image && ParseWbv(image, static_cast<size_t>(size), view);
      file.Close();
    }
  }
  // The WAVE file itself is read from disk only.
  if (!converted && FileExists(path) && file.OpenRO(path)) {
    image = ReadWhole(file, size);
    parsed = image && ParseWave(image, static_cast<size_t>(size), view);
    file.Close();
  }
  plat::PcmFormat format;
  if (parsed && DeviceFormat(view.format, format)) {
    buffer = plat::SoundCreate(format, static_cast<int>(view.size));
    if (buffer && !plat::SoundWrite(buffer, 0, view.data, static_cast<int>(view.size))) {
      plat::SoundRelease(buffer);
      buffer = nullptr;
    }
  }
  if (image) A_FREE(image);
  return buffer ? 1 : 0;
}

// ---- music

int CSound::MusicPosition() const {
  const Stream& s = stream_;
  if (!s.open || s.bitrate <= 0) return 0;
  // Bytes times 8 are bits, and bits over kilobits a second are milliseconds: 16000 bytes at 128
  // give 1000. The count runs on through loops, so it can pass MusicLength().
  return static_cast<int>(s.consumed.load() * 8 / s.bitrate);
}

void CSound::PlayMusic(const char* path, bool loop) {
  if (!ready_ || !path) return;
  Stream& s = stream_;
  if (s.open) {
    if (s.name == path) {
      if (s.run != 0) return;
      if (music_volume_ <= 0) {
        StopStream();
      } else {
        plat::SoundSetVolume(s.buffer, VolumeScale(music_volume_));
        StartStream(0, loop);
      }
      return;
    }
    CloseMusic();
  }
  // OpenRO would also look in a package; asking FileExists first limits music to files on disk.
  if (!FileExists(path) || !OpenStream(path)) return;
  s.open = true;
  s.name = path;
  if (music_volume_ > 0) {
    plat::SoundSetVolume(s.buffer, VolumeScale(music_volume_));
    StartStream(0, loop);
  }
}

void CSound::PlayMusicNumber(int n) {
  char path[32];
  std::snprintf(path, sizeof path, "bgm\\%.2d.mp3", n);
  PlayMusic(path, true);
}

void CSound::SetMusicVolume(int volume) {
  if (!ready_ || volume == music_volume_) return;
  Stream& s = stream_;
  if (s.open) {
    if (volume > 0) {
      plat::SoundSetVolume(s.buffer, VolumeScale(volume));
      // While the worker runs, StartStream returns at once and only the level changes; after a
      // stop it resumes from the position reached.
      StartStream(MusicPosition(), true);
    } else {
      StopStream();
      plat::SoundSetVolume(s.buffer, VolumeScale(0));
    }
  }
  music_volume_ = volume;
}

void CSound::StopMusic() {
  StopStream();
}

void CSound::CloseMusic() {
  if (!stream_.open) return;
  StopStream();
  ReleaseStream();
}

// Probes the start of the file with a throw-away decoder, since the sound buffer must be created
// in the music's own format; Pass later makes its own decoder. The format has to turn up within
// the first kStreamBytes, as no more is fed.
bool CSound::OpenStream(const char* path) {
  Stream& s = stream_;
  ReleaseStream();
  // One block for two uses: MP3 bytes in the first kStreamBytes, and behind them kPieceBytes where
  // PCM is gathered.
  s.input = static_cast<uint8_t*>(A_ALLOC(kStreamBytes + kPieceBytes));
  mpg123_handle* decoder = s.input ? NewDecoder(nullptr) : nullptr;
  bool ok = decoder && s.file.OpenRO(path);
  int n = ok ? s.file.Read(s.input, kStreamBytes) : 0;
  ok = ok && n > 0 && mpg123_feed(decoder, s.input, static_cast<size_t>(n)) == MPG123_OK;
  long rate = 0;
  int channels = 0, encoding = 0;
  mpg123_frameinfo info{};
  // Frame headers only, until the first frame tells its format; no sound comes out yet.
  while (ok) {
    off_t frame;
    unsigned char* audio;
    size_t bytes;
    int r = mpg123_decode_frame(decoder, &frame, &audio, &bytes);
    if (r == MPG123_NEW_FORMAT) {
      ok = mpg123_getformat(decoder, &rate, &channels, &encoding) == MPG123_OK &&
           mpg123_info(decoder, &info) == MPG123_OK;
      break;
    }
    if (r != MPG123_OK) ok = false;
  }
  if (decoder) mpg123_delete(decoder);
  s.format = plat::PcmFormat{channels, static_cast<int>(rate), 16};
  s.bitrate = info.bitrate;
  ok = ok && encoding == MPG123_ENC_SIGNED_16 && plat::ValidPcmFormat(s.format) && s.bitrate > 0;
  if (ok) {
    // An estimate from the first frame's bitrate: 4800000 bytes at 128 give 300000 ms. The product
    // is 64-bit so that large files do not overflow it.
    s.length = static_cast<int>(static_cast<int64_t>(s.file.Size()) * 8 / s.bitrate);
    s.buffer = plat::SoundCreate(s.format, kStreamBytes);
    ok = s.buffer != nullptr;
  }
  if (!ok) ReleaseStream();
  return ok;
}

// Needs the worker joined, because it frees the input block and closes the file that Pass reads.
// OpenStream also calls it on a stream only partly set up.
void CSound::ReleaseStream() {
  Stream& s = stream_;
  plat::SoundRelease(s.buffer);
  s.buffer = nullptr;
  s.file.Close();
  if (s.input) A_FREE(s.input);
  s.input = nullptr;
  s.open = false;
  s.name.clear();
  s.bitrate = 0;
  s.length = 0;
  s.loop = false;
  s.consumed = 0;
  s.skip_to = 0;
}

void CSound::StartStream(int position, bool loop) {
  Stream& s = stream_;
  if (!s.open || s.run != 0) return;
  // Assigning to a std::thread that is still joinable would end the program.
  if (s.thread.joinable()) s.thread.join();  // a worker that ended by itself
  plat::SoundStop(s.buffer);
  s.loop = loop;
  // MusicPosition reports the requested start until Worker sets the count back to 0.
  s.consumed = static_cast<int64_t>(position) * s.bitrate / 8;
  s.run = 1;
  // At bitrate 128 the division gives 512: position 10000 skips to 9488, while position 0 gives
  // -512, which Worker turns into a wait. Set before the thread starts, as Worker reads it first.
  s.skip_to = position - 65536 / s.bitrate;
  a_thread_started();
  plat::SoundThreadBegin();
  try {
    s.thread = std::thread(&CSound::Worker, this);
  } catch (const std::system_error&) {
    s.run = 0;
    plat::SoundThreadEnd();
    a_thread_ended();
  }
}

void CSound::StopStream() {
  Stream& s = stream_;
  if (s.open && s.run != 0) {
    plat::SoundStop(s.buffer);
    s.run = 0;
  }
  if (s.thread.joinable()) s.thread.join();
  // The worker may have started the buffer just before it saw the run state.
  if (s.open) plat::SoundStop(s.buffer);
}

// The remainder takes the sign of play - write, hence the correction: play 1000 and write 160000
// give -159000, then 4840 free bytes.
int CSound::StreamFree(int play, int write) {
  int free = (play - write) % kStreamBytes;
  if (free < 0) free += kStreamBytes;
  return free == 0 ? kStreamBytes : free;
}

int CSound::StreamAdvance(int write, int n) {
  write += n;
  // One subtraction is enough because the worker's n is at most kPieceBytes: 122880 + 81920 =
  // 204800 wraps to 40960.
  if (write >= kStreamBytes) write -= kStreamBytes;
  return write;
}

int CSound::FreeSpace(int write) const {
  return StreamFree(plat::SoundPosition(stream_.buffer), write);
}

// Waits until more than n bytes are free, not just n: filling the ring exactly would bring write
// onto the play position, which StreamFree reads as wholly empty. The first piece also starts the
// looping playback.
bool CSound::WritePiece(const uint8_t* pcm, int n, int& write, bool& first) {
  Stream& s = stream_;
  while (s.run != 0 && FreeSpace(write) <= n) plat::SoundSleep(1, &s.run);
  if (s.run == 0) return false;
  plat::SoundWrite(s.buffer, write, pcm, n);
  write = StreamAdvance(write, n);
  if (first) {
    first = false;
    int starting = 1;
    // Moves only from 1 to 2; a plain store could overwrite a 0 set by StopStream and keep the
    // worker running.
    s.run.compare_exchange_strong(starting, 2);
    plat::SoundPlay(s.buffer, true);
    s.skip_to = 0;
  }
  return true;
}

// Decodes the file from its start, chunk by chunk, and gathers frames into pieces. Skipped frames
// count in consumed too, so a resume point is reached by decoding up to it.
bool CSound::Pass(int& write, bool& first) {
  Stream& s = stream_;
  mpg123_handle* decoder = NewDecoder(&s.format);
  if (!decoder) return false;
  uint8_t* piece = s.input + kStreamBytes;
  bool running = true;
  bool wrote = false;
  int64_t consumed_before = s.consumed;
  s.file.Seek(0);
  while (running) {
    if (s.run == 0) {
      running = false;
      break;
    }
    int n = s.file.Read(s.input, kStreamBytes);
    // At the end of the file, waits until the ring is less than half full before the next pass or
    // the closing silence.
    if (n <= 0) {
      while (s.run != 0 && FreeSpace(write) <= kPieceBytes) plat::SoundSleep(1, &s.run);
      running = s.run != 0;
      break;
    }
    mpg123_feed(decoder, s.input, static_cast<size_t>(n));
    int filled = 0;
    for (;;) {
      off_t frame;
      unsigned char* audio;
      size_t bytes;
      int r = mpg123_decode_frame(decoder, &frame, &audio, &bytes);
      if (r == MPG123_NEW_FORMAT) continue;
      if (r != MPG123_OK) break;
      mpg123_frameinfo info{};
      mpg123_info(decoder, &info);
      bool skipping = s.consumed * 8 < static_cast<int64_t>(s.bitrate) * s.skip_to;
      s.consumed += info.framesize;
      if (skipping || bytes == 0) continue;
      int size = static_cast<int>(bytes < static_cast<size_t>(kPieceBytes) ? bytes : kPieceBytes);
      // Frames go whole into a piece: with 4608-byte frames 17 make 78336, and an 18th would pass
      // 81920, so the piece is written first.
      if (filled + size > kPieceBytes) {
        running = WritePiece(piece, filled, write, first);
        filled = 0;
        if (!running) break;
      }
      std::memcpy(piece + filled, audio, static_cast<size_t>(size));
      filled += size;
      wrote = true;
    }
    if (running && filled > 0) running = WritePiece(piece, filled, write, first);
  }
  mpg123_delete(decoder);
  // A file that gives no sound, and no longer skips towards a position, ends the stream
  // rather than being read over and over.
  bool skipping = s.consumed * 8 < static_cast<int64_t>(s.bitrate) * s.skip_to;
  // A resume point beyond the file's length takes several silent passes: 150 s in a 60 s file
  // skips two whole ones and sounds in the third. They may go on only while consumed grows.
  if (!wrote && (!skipping || s.consumed == consumed_before)) return false;
  return running;
}

// Thread body: waits out a negative skip_to, empties the ring, then repeats Pass while looping, or
// runs it once. The thread stays joinable after ending by itself.
void CSound::Worker() {
  Stream& s = stream_;
  if (s.skip_to < 0) {
    uint32_t start = plat::SoundClock();
    while (s.run != 0 && static_cast<int64_t>(plat::SoundClock() - start) < -s.skip_to)
      plat::SoundSleep(1, &s.run);
  }
  s.consumed = 0;
  plat::SoundClear(s.buffer);
  plat::SoundSetPosition(s.buffer, 0);
  int write = 0;
  bool first = true;
  bool ended = false;
  while (s.run != 0) {
    if (!Pass(write, first)) break;
    if (!s.loop) {
      ended = true;
      break;
    }
  }
  if (ended && !first) {
    // Silence after the last piece, so that the end of the music is heard before the stop.
    uint8_t* piece = s.input + kStreamBytes;
    std::memset(piece, 0, kPieceBytes);
    // Once more than kPieceBytes are free again, less than the silence itself is left in the ring,
    // so the last music has been played.
    if (WritePiece(piece, kPieceBytes, write, first))
      while (s.run != 0 && FreeSpace(write) <= kPieceBytes) plat::SoundSleep(1, &s.run);
  }
  if (s.run != 0) plat::SoundStop(s.buffer);
  s.run = 0;
  plat::SoundThreadEnd();
  a_thread_ended();
}

// HostPath turns backslashes and letter case into the name found on disk before the platform opens
// the movie.
int PlayMovie(int x, int y, int width, int height, const char* path, int skip_key) {
  if (!path) return 0;
  return plat::PlayMovie(HostPath(path).c_str(), x, y, width, height, skip_key) ? 1 : 0;
}
