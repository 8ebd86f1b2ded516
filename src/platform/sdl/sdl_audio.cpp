// The audio output through SDL2: one device at 44100 Hz, 16-bit stereo, pulling the mix.
#include <SDL.h>

#include "platform/sound.h"
#include "platform/sound_output.h"

namespace plat::detail {
namespace {

SDL_AudioDeviceID device = 0;
MixFunction mix_function = nullptr;

void Callback(void*, Uint8* stream, int len) {
  mix_function(reinterpret_cast<int16_t*>(stream), len / 4);
}

}  // namespace

bool OpenAudioOutput(MixFunction mix) {
  if (device) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{};
  want.freq = kSoundRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = Callback;
  mix_function = mix;
  // No changes allowed: SDL converts to whatever the hardware wants.
  device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (!device) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  SDL_PauseAudioDevice(device, 0);
  return true;
}

void CloseAudioOutput() {
  if (!device) return;
  SDL_CloseAudioDevice(device);
  device = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace plat::detail
