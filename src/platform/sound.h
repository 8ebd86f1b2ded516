// The sound device: static and streaming sound buffers mixed to one output.
//
// The device plays 44100 Hz 16-bit stereo. It mixes any number of buffers, each holding PCM
// data in its own format (1 or 2 channels, 8-bit unsigned or 16-bit signed samples, any rate
// from 100 to 200000 frames a second, resampled on the fly). A buffer plays once or looping
// from its play position, has a volume in hundredths of a decibel (0 full, -10000 silent) and
// reports its status and its play position in bytes. A buffer's data can be rewritten while it
// plays, which is how the music stream feeds its looping buffer.
//
// Every function may be called from any thread: the game thread, the music worker and the
// audio callback share the device under one lock.
//
// With a window (SDL), the device is the system's audio output. In headless mode the device
// has no output: its time is the virtual clock, read whenever the thread that opened the device
// calls it (or SoundUpdate). Positions then jump with the clock and nothing is mixed, unless a
// capture is running: then the device mixes one millisecond after the other into the capture,
// and before each millisecond it waits until every feeding thread (SoundThreadBegin) sleeps in
// SoundSleep, so that a capture is the same on every run.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

namespace plat {

constexpr int kSoundRate = 44100;     // frames a second of the device
constexpr int kSoundSilent = -10000;  // volume in hundredths of a decibel
constexpr int kSoundMaxBytes = 0x0FFFFFFF;

struct PcmFormat {
  int channels = 2;  // 1 or 2
  int rate = kSoundRate;
  int bits = 16;  // 8 (unsigned) or 16 (signed, little-endian)
  int BlockAlign() const { return channels * bits / 8; }
};
bool ValidPcmFormat(const PcmFormat& format);

struct SoundBuffer;

// Opens the device; false when there is none (no audio system, no output device).
bool SoundOpen();
// Stops the output and releases every buffer still held.
void SoundClose();
bool SoundIsOpen();

// A stopped buffer of `bytes` bytes of silence at play position 0 and volume 0; null when the
// device is closed, the format is not valid, or the size is not 1 to kSoundMaxBytes bytes
// holding at least one whole frame.
SoundBuffer* SoundCreate(const PcmFormat& format, int bytes);
void SoundRelease(SoundBuffer* buffer);
int SoundSize(const SoundBuffer* buffer);
PcmFormat SoundFormatOf(const SoundBuffer* buffer);

// Copies n bytes into the buffer at `offset`, going on at the buffer's start when the end is
// reached. False, with nothing copied, when the offset is outside the buffer or n is negative
// or larger than the buffer.
bool SoundWrite(SoundBuffer* buffer, int offset, const void* data, int n);
// Fills the whole buffer with silence.
void SoundClear(SoundBuffer* buffer);

// Plays from the current position, once or looping. A buffer played once stops at its end and
// its position goes back to 0.
void SoundPlay(SoundBuffer* buffer, bool loop);
// Stops; the position stays where it is.
void SoundStop(SoundBuffer* buffer);
bool SoundPlaying(const SoundBuffer* buffer);
// The play position in bytes (a whole frame) and its setting, cut to the buffer.
int SoundPosition(const SoundBuffer* buffer);
void SoundSetPosition(SoundBuffer* buffer, int bytes);
// Hundredths of a decibel, -10000 (silent) to 0 (full); values outside are cut to that range.
void SoundSetVolume(SoundBuffer* buffer, int volume);
int SoundVolume(const SoundBuffer* buffer);

// Time for feeding threads: milliseconds of the device's clock (the real clock with a window,
// the device time in headless mode).
uint32_t SoundClock();
// A feeding thread's pause: `ms` milliseconds of device time. During a headless capture it
// returns when the capture has mixed that far; otherwise it sleeps in real time. It returns
// early once *run is 0.
void SoundSleep(uint32_t ms, const std::atomic<int>* run);
// A thread that feeds a buffer is counted from before it starts until it ends; a headless
// capture waits for the counted threads.
void SoundThreadBegin();
void SoundThreadEnd();

// Headless mode: brings the device up to the virtual clock (from the thread that opened it).
void SoundUpdate();
// Headless mode: mixes from now on into a capture (44100 Hz 16-bit stereo, interleaved).
void SoundCaptureStart();
// Ends the capture and hands over what it holds.
std::vector<int16_t> SoundCaptureTake();

}  // namespace plat
