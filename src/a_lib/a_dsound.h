// The sound player: 32 effect channels and one streamed music, on the platform's sound device.
//
// Effects are loaded whole into a buffer held by a channel, which keeps the sound so that it
// can be replayed without reading the file again. An effect "X.wav" is looked up first as the
// pre-converted "X.WBV" (on disk or in the folder's package, path upper-cased), then read as a
// RIFF WAVE file from disk. Music is an MP3 file decoded by a worker thread into a looping
// buffer of 163840 bytes.
//
// Everything here is called from the game thread; the music worker touches only the stream.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "a_lib/a_file.h"
#include "platform/sound.h"

struct mpg123_handle_struct;

// The volume scale of both players: 0..100 to hundredths of a decibel (0 is -20 dB, 50 is
// -10 dB, 100 is 0 dB): v x 2000 / 100 - 2000.
int VolumeScale(int volume);

class CSound {
 public:
  static constexpr int kChannels = 32;
  static constexpr int kPathMax = 95;          // bytes of a channel's path
  static constexpr int kStreamBytes = 163840;  // the music's read chunk and its sound buffer
  static constexpr int kPieceBytes = 81920;    // the most PCM the worker writes at a time

  CSound() = default;
  ~CSound();
  CSound(const CSound&) = delete;
  CSound& operator=(const CSound&) = delete;

  // Opens the sound device; without one the game runs silent (one line on standard error and
  // in the log) and every play call does nothing afterwards. Clears the channels, sets both volumes
  // to 50, no music open.
  bool Init();
  // Stops the effects and the music and closes the device.
  void Shutdown();

  void PlayEffect(const char* path);
  void PlaySoundNumber(int n);  // "snd\%.3d.wav"
  void SetEffectVolume(int volume);
  void StopEffects();
  // Loads a sound file into a new buffer; 1 when `buffer` holds the sound, else 0 and null.
  int LoadWave(plat::SoundBuffer*& buffer, const char* path);

  void PlayMusic(const char* path, bool loop);
  void PlayMusicNumber(int n);  // "bgm\%.2d.mp3", looping
  void SetMusicVolume(int volume);
  void StopMusic();   // the file stays open: PlayMusic of the same path starts it again
  void CloseMusic();  // stops and closes the file and the sound buffer
  // Milliseconds of MP3 data decoded (consumed x 8 / bitrate) while a music is open, else 0.
  int MusicPosition() const;

  // The stream buffer's ring: the free space from the write position up to the play position
  // (the whole buffer when they are equal), and the write position moved on by n bytes.
  static int StreamFree(int play, int write);
  static int StreamAdvance(int write, int n);

  // What the player holds, for the tools and the tests.
  bool Ready() const { return ready_; }
  int EffectVolume() const { return effect_volume_; }
  int MusicVolume() const { return music_volume_; }
  int NextChannel() const { return next_channel_; }
  const char* ChannelPath(int i) const;  // "" for a free channel
  const plat::SoundBuffer* ChannelBuffer(int i) const;
  bool MusicOpen() const { return stream_.open; }
  int MusicRunState() const { return stream_.run.load(); }  // 0 stopped, 1 starting, 2 playing
  const plat::SoundBuffer* MusicBuffer() const { return stream_.buffer; }
  int MusicBitrate() const { return stream_.bitrate; }  // kilobits a second
  int MusicLength() const { return stream_.length; }    // ms

 private:
  struct Channel {
    plat::SoundBuffer* buffer = nullptr;
    bool used = false;
    char path[kPathMax + 1] = {};
  };

  struct Stream {
    bool open = false;
    std::string name;
    a_file file;
    uint8_t* input = nullptr;  // kStreamBytes of MP3 data, from the tracked heap
    plat::PcmFormat format;
    int bitrate = 0;  // kilobits a second of the first frame
    int length = 0;   // ms
    plat::SoundBuffer* buffer = nullptr;
    std::atomic<int> run{0};
    bool loop = false;
    std::atomic<int64_t> consumed{0};  // MP3 bytes decoded
    int64_t skip_to = 0;               // ms; frames before it are decoded without output
    std::thread thread;
  };

  void FreeChannel(Channel& channel);
  bool OpenStream(const char* path);
  void ReleaseStream();
  void StartStream(int position, bool loop);
  void StopStream();
  void Worker();
  // One pass over the file; false when the run state went to 0.
  bool Pass(int& write, bool& first);
  // Writes a piece of PCM at the write position once there is room; false when stopped.
  bool WritePiece(const uint8_t* pcm, int n, int& write, bool& first);
  int FreeSpace(int write) const;

  bool ready_ = false;
  int effect_volume_ = 50;
  int music_volume_ = 50;
  Channel channels_[kChannels];
  int next_channel_ = 0;
  Stream stream_;
};

// The game's one sound player.
extern CSound sound;

// The intro movie: plays the movie file at `path` (a game path) scaled into the rectangle
// (x, y, width, height) of the window; returns when it ends, on a key-down of `skip_key` (27 is
// Esc, -2 any key) or on a left-button-down. 1 when the file could be played; a file that
// cannot be played (or a build without FFmpeg) ends at once with 0.
int PlayMovie(int x, int y, int width, int height, const char* path, int skip_key);
