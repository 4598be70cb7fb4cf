#pragma once
// What the resource manager needs of the sound library: numbered slots to
// load a sound's file into and to free again. The sound manager is one; the
// sound library sits above this one and implements it, so the resources
// never include a header of the sound library.
#include <string>

namespace Plix {

class SoundStore {
public:
  virtual ~SoundStore() = default;
  // `name` is a base name; the store tries its file extensions.
  virtual bool LoadSound(unsigned int id, const std::string& name) = 0;
  virtual void FreeSound(int id) = 0;
  virtual bool SetBaseVolume(unsigned int id, double baseVolume) = 0;
  virtual bool SetBasePan(unsigned int id, int basePan) = 0;
  // A slot that holds no sound, or -1 when all are taken.
  virtual int FindFreeSoundId() = 0;
};

}  // namespace Plix
