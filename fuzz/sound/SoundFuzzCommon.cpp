/*
 * Writes the bytes to a scratch file, loads it as sound 0 of one manager kept for the whole run,
 * and plays and mixes what loads. Slot and file are cleared afterwards for the next input.
 */
#include "fuzz/sound/SoundFuzzCommon.h"

#include <cstdio>
#include <string>

#include "framework/platform/AudioMixer.h"
#include "framework/sound/DSoundManager.h"
#include "framework/sound/SoundInstance.h"
#include "fuzz/FuzzScratch.h"

namespace Plix {

int FuzzSoundReader(const uint8_t* data, size_t size, const char* extension) {
  static DSoundManager* manager = [] {
    // Offline mixing is chosen before the manager is constructed.
    SetOfflineAudioForTesting(true);
    return new DSoundManager(reinterpret_cast<HWND>(1), false);
  }();
  // LoadSound is given the name without its extension.
  const std::string base = Fuzz::ScratchFolder() + "sound";
  const std::string path = base + "." + extension;
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  if (manager->LoadSound(0, base)) {
    // Whatever loaded must also play.
    if (SoundInstance* s = manager->NewSoundInstance(0)) {
      s->AdjustPitch(5);
      s->Play(true, false);
      int16_t out[2 * 512];
      MixAudio(out, 512);
      s->Release();
    }
  }
  manager->FreeSound(0);
  std::remove(path.c_str());
  return 0;
}

}  // namespace Plix
