// The system audio output behind the sound device (sound.h); the SDL backend provides it.
#pragma once

#include <cstdint>

namespace plat::detail {

// Fills `frames` frames of 44100 Hz 16-bit stereo; called on the output's own thread.
using MixFunction = void (*)(int16_t* out, int frames);

// Starts the output; false when no audio system or no output device opens.
bool OpenAudioOutput(MixFunction mix);
// Stops the output; when it returns, `mix` is no longer called.
void CloseAudioOutput();

}  // namespace plat::detail
