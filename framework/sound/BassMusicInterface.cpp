/*
 * Keeps a table of loaded songs by id and drives each one through a BASS channel, either a stream
 * or a module. LoadMusic fills the table; the play and fade calls set a song's volume state and
 * start its channel, and Update then advances the fades and passes the new volumes on. The
 * constructor takes a reference on the shared BASS table and the destructor gives it back, so
 * mBass is valid for the object's whole life. Some methods call others while holding mLock, so the
 * lock has to let its own thread enter again.
 */
#include "framework/sound/BassMusicInterface.h"

#include <algorithm>
#include <cctype>

#include "framework/platform/AudioMixer.h"
#include "framework/sound/BassLoader.h"
#include "framework/sound/SoundFiles.h"

namespace Plix {

namespace {
constexpr DWORD kModuleFlagsV2 = 0x8200;
constexpr DWORD kFadeModuleFlagsV2 = 0x200;
constexpr DWORD kMusicLoadFlags = 4;
constexpr DWORD kMusicLoadFlagsV2 = 0x204;

DWORD LoopFlags(bool noLoop) { return noLoop ? 0 : BASS_SAMPLE_LOOP; }

// A fraction as the library's percentage; a negative one (a hand-edited
// setting) is 0 rather than a wrapped-around number.
DWORD Percent(double fraction) { return fraction > 0 ? static_cast<DWORD>(fraction * 100) : 0; }
}  // namespace

BassMusicInterface::BassMusicInterface(HWND window) {
  InstallSoundFileAccess();
  LoadBassDLL();
  mBass = GetBassInstance();
  // Starting BASS must not change the user's wave volume.
  const uint32_t waveVolume = GetWaveOutVolume();
  // BASS_Init is an untyped pointer whose parameter list depends on the library: five arguments
  // here, four in the other branch. The cast must agree with mVersion2 or the call passes the
  // wrong arguments.
  if (mBass->mVersion2) {
    reinterpret_cast<BassFn::Init>(mBass->BASS_Init)(1, 44100, 0, window, nullptr);
    mBass->BASS_SetConfig(BASS_CONFIG_BUFFER, 2000);
  } else {
    reinterpret_cast<BassFn::InitOld>(mBass->BASS_Init)(-1, 44100, 0, window);
  }
  SetWaveOutVolume(waveVolume);
  mBass->BASS_Start();
  mMaxMusicVolume = 40;
}

// The order matters: BASS has to be stopped and freed while its functions are still mapped, and
// FreeBassDLL may unload them.
BassMusicInterface::~BassMusicInterface() {
  mBass->BASS_Stop();
  mBass->BASS_Free();
  FreeBassDLL();
}

// Takes no lock itself. The caller must hold mLock for as long as it uses the pointer, since an
// unload on another thread erases the record.
BassMusicInfo* BassMusicInterface::Find(int songId) {
  auto it = mMusicMap.find(songId);
  return it == mMusicMap.end() ? nullptr : &it->second;
}

// Copies under the lock, so the caller can read the result without it. For an unknown id, info is
// left untouched.
bool BassMusicInterface::GetSongInfo(int songId, BassMusicInfo& info) {
  AutoCrit lock(mLock);
  const BassMusicInfo* song = Find(songId);
  if (song) info = *song;
  return song != nullptr;
}

// Turns the fraction into a whole percentage, cutting off the rest: 0.375 gives 37. The -1 and
// -101 tell BASS to leave the frequency and the pan as they are.
void BassMusicInterface::ApplyVolume(const BassMusicInfo& info) {
  mBass->BASS_ChannelSetAttributes(info.GetHandle(), -1, static_cast<int>(info.mVolume * 100), -101);
}

// Starts a module at an order. The top bit marks the position as an order instead of a byte
// offset, and the low 16 bits hold the order: 3 becomes 0x80000003, then 0xFFFFFFFF80000003 when
// widened as a signed number. Playing with FALSE keeps that position, where TRUE would go back to
// the beginning.
void BassMusicInterface::PlayFromOrder(DWORD handle, int order, DWORD flags) {
  mBass->BASS_ChannelStop(handle);
  const int32_t position = static_cast<int32_t>(0x80000000u | (static_cast<uint32_t>(order) & 0xFFFF));
  mBass->BASS_ChannelSetPosition(handle, static_cast<QWORD>(static_cast<int64_t>(position)));
  mBass->BASS_ChannelSetFlags(handle, flags);
  mBass->BASS_ChannelPlay(handle, FALSE);
}

// An offset of -1 plays on from the current position; any other value restarts the stream. The
// seek comes after the play call because the restart would undo an earlier one, and an offset of 0
// needs no seek.
void BassMusicInterface::PlayStream(DWORD handle, int offset, DWORD flags) {
  mBass->BASS_ChannelSetFlags(handle, flags);
  mBass->BASS_ChannelPlay(handle, offset != -1 ? TRUE : FALSE);
  if (offset > 0) mBass->BASS_ChannelSetPosition(handle, static_cast<QWORD>(offset));
}

bool BassMusicInterface::LoadMusic(int songId, const std::string& fileName) {
  const size_t dot = fileName.rfind('.');
  std::string ext = dot == std::string::npos ? "" : fileName.substr(dot + 1);
  // Lower case makes "Theme.OGG" match "ogg". The character goes in as unsigned because tolower is
  // undefined for negative values.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  BassMusicInfo info;
  if (ext == "wav" || ext == "ogg" || ext == "mp3") {
    info.mHStream = mBass->BASS_StreamCreateFile(FALSE, fileName.c_str(), 0, 0, 0);
    if (!info.mHStream) return SongUnreadable(fileName);
  } else {
    // Opened and closed again only to learn whether the file can be read, before BASS is asked to
    // load it as a module. Any extension outside the three above, or none, ends up here.
    PakHandle* f = PakFOpen(fileName, "rb");
    if (!f) return SongUnreadable(fileName);
    PakFClose(f);
    if (mBass->mVersion2)
      info.mHMusic = reinterpret_cast<BassFn::MusicLoad>(mBass->BASS_MusicLoad)(
          FALSE, fileName.c_str(), 0, 0, kMusicLoadFlagsV2, 0);
    else
      info.mHMusic = reinterpret_cast<BassFn::MusicLoadOld>(mBass->BASS_MusicLoad)(
          FALSE, fileName.c_str(), 0, 0, kMusicLoadFlags);
    if (!info.mHMusic) return SongUnreadable(fileName);
  }
  // The lock is taken only now, so that a slow load does not hold up Update on another thread.
  AutoCrit lock(mLock);
  if (!mMusicMap.emplace(songId, info).second) {
    // The id keeps its first song; the new one would only leak.
    if (info.mHStream)
      mBass->BASS_StreamFree(info.mHStream);
    else
      mBass->BASS_MusicFree(info.mHMusic);
  }
  // Also true for an id that was already loaded, in which case the earlier song stays in place.
  return true;
}

// Starts at the song's volume cap and cancels any running fade. The volume is applied before the
// channel plays, so the song is not heard at its previous level.
void BassMusicInterface::PlayMusic(int songId, int offset, bool noLoop) {
  AutoCrit lock(mLock);
  BassMusicInfo* song = Find(songId);
  if (!song) return;
  song->mVolume = song->mVolumeCap;
  song->mVolumeAdd = 0.0;
  song->mStopOnFade = noLoop;
  ApplyVolume(*song);
  mBass->BASS_ChannelStop(song->GetHandle());
  if (song->mHMusic)
    PlayFromOrder(song->mHMusic, offset,
                  LoopFlags(noLoop) | (mBass->mVersion2 ? kModuleFlagsV2 : 0));
  else
    PlayStream(song->mHStream, offset, LoopFlags(noLoop));
}

// The zero is recorded but not sent to the channel. It matters later: FadeIn starts from the
// recorded volume, so a stopped song rises from silence.
void BassMusicInterface::StopMusic(int songId) {
  AutoCrit lock(mLock);
  BassMusicInfo* song = Find(songId);
  if (!song) return;
  song->mVolume = 0.0;
  mBass->BASS_ChannelStop(song->GetHandle());
}

void BassMusicInterface::StopAllMusic() {
  AutoCrit lock(mLock);
  for (auto& [id, song] : mMusicMap) {
    song.mVolume = 0.0;
    mBass->BASS_ChannelStop(song.GetHandle());
  }
}

// StopMusic takes mLock a second time. The handle has to be freed before the erase, which destroys
// the record that song points to.
void BassMusicInterface::UnloadMusic(int songId) {
  AutoCrit lock(mLock);
  StopMusic(songId);
  BassMusicInfo* song = Find(songId);
  if (!song) return;
  if (song->mHStream)
    mBass->BASS_StreamFree(song->mHStream);
  else
    mBass->BASS_MusicFree(song->mHMusic);
  mMusicMap.erase(songId);
}

void BassMusicInterface::UnloadAllMusic() {
  AutoCrit lock(mLock);
  StopAllMusic();
  for (auto& [id, song] : mMusicMap) {
    if (song.mHStream)
      mBass->BASS_StreamFree(song.mHStream);
    else if (song.mHMusic)
      mBass->BASS_MusicFree(song.mHMusic);
  }
  mMusicMap.clear();
}

void BassMusicInterface::PauseMusic(int songId) {
  AutoCrit lock(mLock);
  if (BassMusicInfo* song = Find(songId)) mBass->BASS_ChannelPause(song->GetHandle());
}

void BassMusicInterface::ResumeMusic(int songId) {
  AutoCrit lock(mLock);
  if (BassMusicInfo* song = Find(songId)) mBass->BASS_ChannelPlay(song->GetHandle(), FALSE);
}

void BassMusicInterface::PauseAllMusic() {
  AutoCrit lock(mLock);
  for (auto& [id, song] : mMusicMap)
    if (mBass->BASS_ChannelIsActive(song.GetHandle()) == BASS_ACTIVE_PLAYING)
      mBass->BASS_ChannelPause(song.GetHandle());
}

// Resumes every paused channel, including one that PauseMusic paused by itself, as nothing records
// which call did it. Stopped songs stay stopped.
void BassMusicInterface::ResumeAllMusic() {
  AutoCrit lock(mLock);
  for (auto& [id, song] : mMusicMap)
    if (mBass->BASS_ChannelIsActive(song.GetHandle()) == BASS_ACTIVE_PAUSED)
      mBass->BASS_ChannelPlay(song.GetHandle(), FALSE);
}

// Leaves mVolume alone, so the rise begins at whatever level the song has now, for instance
// partway through a fade out.
void BassMusicInterface::FadeIn(int songId, int offset, double speed, bool noLoop) {
  AutoCrit lock(mLock);
  BassMusicInfo* song = Find(songId);
  if (!song) return;
  song->mVolumeAdd = speed;
  song->mStopOnFade = noLoop;
  mBass->BASS_ChannelStop(song->GetHandle());
  ApplyVolume(*song);
  if (song->mHMusic) {
    // For a module, -1 means restart from the beginning, unlike a stream, where PlayStream
    // continues from the current position.
    if (offset == -1)
      mBass->BASS_ChannelPlay(song->mHMusic, TRUE);
    else
      PlayFromOrder(song->mHMusic, offset,
                    LoopFlags(noLoop) | (mBass->mVersion2 ? kFadeModuleFlagsV2 : 0));
  } else {
    PlayStream(song->mHStream, offset, LoopFlags(noLoop));
  }
}

void BassMusicInterface::FadeOut(int songId, bool stopWhenFaded, double speed) {
  AutoCrit lock(mLock);
  BassMusicInfo* song = Find(songId);
  if (!song) return;
  song->mStopOnFade = stopWhenFaded;
  if (song->mVolume != 0.0) {
    song->mVolumeAdd = -speed;
  } else if (stopWhenFaded) {
    // Already silent (the uncle's visit sets it so): no fade is left to
    // reach silence and stop it, so it stops now rather than play on unheard.
    song->mVolumeAdd = 0.0;
    mBass->BASS_ChannelStop(song->GetHandle());
  }
}

// Only sets the fade state; the audible change comes from later calls to Update.
void BassMusicInterface::FadeOutAll(bool stopWhenFaded, double speed) {
  AutoCrit lock(mLock);
  for (auto& [id, song] : mMusicMap) {
    song.mVolumeAdd = -speed;
    song.mStopOnFade = stopWhenFaded;
  }
}

void BassMusicInterface::SetSongVolume(int songId, double volume) {
  AutoCrit lock(mLock);
  BassMusicInfo* song = Find(songId);
  if (!song) return;
  song->mVolume = volume;
  ApplyVolume(*song);
}

// Lowering the limit pulls the volume down at once: 0.7 under a limit of 0.4 becomes 0.4. Raising
// it to 0.9 afterwards leaves the volume at 0.4, and PlayMusic picks up the new cap.
void BassMusicInterface::SetSongVolumeLimit(int songId, double limit) {
  AutoCrit lock(mLock);
  BassMusicInfo* song = Find(songId);
  if (!song) return;
  song->mVolumeCap = limit;
  song->mVolume = std::min(song->mVolume, limit);
  ApplyVolume(*song);
}

bool BassMusicInterface::IsPlaying(int songId) {
  AutoCrit lock(mLock);
  BassMusicInfo* song = Find(songId);
  return song && mBass->BASS_ChannelIsActive(song->GetHandle()) == BASS_ACTIVE_PLAYING;
}

// Touches no song record, so it needs no lock. With the newer library, 0.5 sets both the module
// and the stream volume to 50.
void BassMusicInterface::SetVolume(double volume) {
  if (mBass->mVersion2) {
    const DWORD v = Percent(volume);
    mBass->BASS_SetConfig(BASS_CONFIG_GVOL_MUSIC, v);
    mBass->BASS_SetConfig(BASS_CONFIG_GVOL_STREAM, v);
  } else {
    const int g = static_cast<int>(mMaxMusicVolume * volume);
    mBass->BASS_SetGlobalVolumes(g, g, g);
  }
}

void BassMusicInterface::SetAmplification(int songId, double amplification) {
  AutoCrit lock(mLock);
  if (BassMusicInfo* song = Find(songId))
    mBass->BASS_MusicSetAttribute(song->GetHandle(), 0, Percent(amplification));
}

void BassMusicInterface::Update() {
  AutoCrit lock(mLock);
  for (auto& [id, song] : mMusicMap) {
    const auto step = song.StepFade();
    if (step == MusicFadeState::FadeStep::None) continue;
    // Without mStopOnFade a silenced song keeps running unheard. The volume is applied even after
    // a stop, so the channel agrees with the record.
    if (step == MusicFadeState::FadeStep::Silenced && song.mStopOnFade) mBass->BASS_ChannelStop(song.GetHandle());
    ApplyVolume(song);
  }
}

}  // namespace Plix
