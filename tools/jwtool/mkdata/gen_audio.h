// The sounds and the music of our data set, synthesised here: effects as RIFF WAVE files
// (22050 Hz, 16-bit mono) and music as MP3 (44100 Hz stereo, encoded with lame).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace jwtool {

// The numbered sounds a data set has. Folders are those of the game: "snd\", "effect\snd\".
struct AudioPlan {
  std::vector<int> numbered;         // snd\%.3d.wav
  std::vector<int> walk;             // snd\walk%.3d.wav (column 3 of manheight)
  std::vector<int> action;           // snd\jump, atta, attb, attc, heal, hurt, dead%.3d.wav
  std::vector<int> events;           // snd\event%.2d.wav
  std::vector<int> effect_start;     // effect\snd\start%.3d.wav
  std::vector<int> effect_progress;  // effect\snd\progress%.3d.wav
  std::vector<int> effect_end;       // effect\snd\end%.3d.wav
};

// The sounds the program names itself: the twenty numbered sounds of the screens, progress
// effect 21 and end effect 5. (The weapon hits hand, sword and stick 00-03 are always made.)
AudioPlan BaseAudioPlan();
// The music of the data set: bgm\%.2d.mp3 for 1-6, 8, 9, 30, 31, 100-107 and 200-202.
std::vector<int> DataSetMusic();

// Writes every effect of the plan, and the weapon hits, under out_dir.
bool GenerateEffects(const std::string& out_dir, const AudioPlan& plan, std::string& error);
// Writes out_dir/bgm/NN.mp3 for every number (lame must be installed).
bool GenerateMusic(const std::string& out_dir, const std::vector<int>& numbers, std::string& error);

// The PCM of one music (44100 Hz, 16-bit stereo, interleaved): a whole number of bars whose
// end leads into its start, so that it loops without a seam. Any number gives a music.
std::vector<int16_t> SynthesiseMusic(int number);
// The PCM of one effect file name of the plan ("snd\008.wav", "effect\snd\end005.wav"):
// 22050 Hz, 16-bit mono. Empty for a name that is not one of ours.
std::vector<int16_t> SynthesiseEffect(const std::string& name);

}  // namespace jwtool
