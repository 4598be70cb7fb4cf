/*
 * Drives DSoundManager against an offline mixer and checks how it hands out sound ids and
 * instances, what each instance's buffer ends up set to, and how it behaves with no audio device.
 * Settings go in through the manager or the instance and are read back from the DirectSound buffer
 * underneath. Time is under the tests' control: Testing::Mix moves playback on and the fake clock
 * moves the manager's own timing, so tests about reclaiming instances must advance the one they
 * depend on.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "framework/platform/Clock.h"
#include "framework/platform/DirectSound.h"
#include "framework/sound/DSoundInstance.h"
#include "framework/sound/DSoundManager.h"
#include "tests/sound/SoundTestSupport.h"
#include "tests/support/TestSupport.h"

namespace Plix::sound_manager_test {
namespace {

using Testing::FmtChunk;
using Testing::ToneBytes;
using Testing::WavFile;

using Testing::kWindow;

TEST(VolumeToDB, GivesDirectSoundAttenuation) {
  // Results are in hundredths of a decibel, with -10000 as silence. The curve is not plain
  // 2000*log10(v), which would give -602 for 0.5 and -2000 for 0.1. It drops straight to silence
  // between 0.05 and 0.04, and volumes above 1.0 give a positive result.
  const struct {
    double volume;
    int db;
  } cases[] = {{1.0, 0},       {0.5, -605},     {0.1, -1682}, {0.05, -1956},
               {0.0, -10000},  {0.04, -10000},  {2.0, 650},
               // A volume from a broken setting is silence.
               {-0.5, -10000}, {-1.0 / 9, -10000}, {std::nan(""), -10000}, {INFINITY, -10000}};
  for (const auto& c : cases) EXPECT_EQ(VolumeToDB(c.volume), c.db) << c.volume;
}

class SoundManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A 0.1 s tone at 44100 Hz.
    Testing::WriteFile(mDir / "beep.wav",
                       WavFile({{"fmt ", FmtChunk(1, 44100, 16)}, {"data", ToneBytes(4410, 1, 44100, 441)}}));
  }
  std::string Name(const std::string& base) { return mDir / base; }

  Testing::OfflineAudio mOffline;
  Testing::TempDir mDir;
  // Declared before mScopedClock, which takes it by reference and so must be built after it and
  // destroyed before it.
  FakeClock mClock{5000};
  ScopedClock mScopedClock{mClock};
};

TEST_F(SoundManagerTest, PitchIsAlwaysRelativeToTheSoundsOwnRate) {
  DSoundManager mgr(kWindow, false);
  ASSERT_TRUE(mgr.Initialized());
  ASSERT_TRUE(mgr.LoadSound(3, Name("beep")));
  const struct {
    std::vector<double> steps;
    // Twelve steps double the rate: 44100 becomes 88200. Minus 100 steps gives 44100 / 2^(100/12),
    // about 136.7, cut to 136. Results are held within 100 to 100000, and {12, 12} stays at 88200
    // because a second call replaces the first instead of adding to it.
    DWORD frequency;
  } cases[] = {{{12}, 88200}, {{-12}, 22050}, {{-200}, 100}, {{-100}, 136}, {{200}, 100000}, {{12, 12}, 88200}};
  for (const auto& c : cases) {
    auto* instance = static_cast<DSoundInstance*>(mgr.NewSoundInstance(3));
    ASSERT_NE(instance, nullptr);
    for (double s : c.steps) instance->AdjustPitch(s);
    DWORD f = 0;
    instance->GetSoundBuffer()->GetFrequency(&f);
    EXPECT_EQ(f, c.frequency) << c.steps[0];
    instance->Release();
  }
}

TEST_F(SoundManagerTest, SoundIdsAreFoundByNameAndTakenFromTheTop) {
  DSoundManager mgr(kWindow, false);
  // Free ids are offered from the bottom while sounds loaded by name take them from 255 down, so
  // the two ways of choosing an id meet only when the table is nearly full.
  EXPECT_EQ(mgr.FindFreeSoundId(), 0);
  EXPECT_EQ(mgr.FindOrLoadSound(Name("beep")), 255);
  EXPECT_EQ(mgr.FindOrLoadSound(Name("beep")), 255);
  // The same bytes under another name get an id of their own: sounds are matched by name, not by
  // content.
  Testing::WriteFile(mDir / "boop.wav", Testing::ReadFile(mDir / "beep.wav"));
  EXPECT_EQ(mgr.FindOrLoadSound(Name("boop")), 254);
  EXPECT_EQ(mgr.GetNumSounds(), 2);
  EXPECT_EQ(mgr.FindFreeSoundId(), 0);

  // A failed load keeps its name, so the name finds the (empty) id again.
  EXPECT_FALSE(mgr.LoadSound(7, Name("missing")));
  EXPECT_EQ(mgr.FindOrLoadSound(Name("missing")), 7);
  EXPECT_EQ(mgr.NewSoundInstance(7), nullptr);
  EXPECT_EQ(mgr.FindOrLoadSound(Name("also-missing")), -1);

  // Freeing 255 forgets its name too. The next load by name takes the highest free id, which is
  // 255 again because "boop" still holds 254.
  mgr.FreeSound(255);
  EXPECT_EQ(mgr.GetNumSounds(), 1);
  EXPECT_EQ(mgr.FindOrLoadSound(Name("beep")), 255);

  // 256 is one past the last id, so each call must refuse it without touching the table.
  EXPECT_FALSE(mgr.LoadSound(256, Name("beep")));
  EXPECT_FALSE(mgr.SetBaseVolume(256, 0.5));
  EXPECT_FALSE(mgr.SetBasePan(256, 100));
  EXPECT_EQ(mgr.NewSoundInstance(256), nullptr);
}

TEST_F(SoundManagerTest, ThirtyTwoChannelsThenAReleasedOneIsReused) {
  DSoundManager mgr(kWindow, false);
  ASSERT_TRUE(mgr.LoadSound(0, Name("beep")));
  std::vector<SoundInstance*> playing;
  for (int i = 0; i < kMaxChannels; ++i) {
    SoundInstance* s = mgr.NewSoundInstance(0);
    ASSERT_NE(s, nullptr) << i;
    // Looping and without auto-release, so no channel can come free on its own during the test.
    EXPECT_TRUE(s->Play(true, false));
    playing.push_back(s);
  }
  EXPECT_EQ(mgr.NewSoundInstance(0), nullptr);
  playing[17]->Release();
  EXPECT_NE(mgr.NewSoundInstance(0), nullptr);
  EXPECT_EQ(mgr.NewSoundInstance(0), nullptr);
}

TEST_F(SoundManagerTest, FinishedAutoReleaseInstancesAreReclaimed) {
  DSoundManager mgr(kWindow, false);
  ASSERT_TRUE(mgr.LoadSound(0, Name("beep")));
  for (int i = 0; i < kMaxChannels; ++i) ASSERT_TRUE(mgr.NewSoundInstance(0)->Play(false, true));
  Testing::Mix(1000);
  EXPECT_EQ(mgr.NewSoundInstance(0), nullptr);  // still playing
  Testing::Mix(5000);                           // past the 0.1 s sound
  mClock.Advance(1500);                         // and a sweep is due
  // None of these is played or released, so success 32 times over means every channel was given
  // back.
  for (int i = 0; i < kMaxChannels; ++i) EXPECT_NE(mgr.NewSoundInstance(0), nullptr) << i;
}

TEST_F(SoundManagerTest, StoppedAutoReleaseInstancesAreStillReclaimed) {
  DSoundManager mgr(kWindow, false);
  ASSERT_TRUE(mgr.LoadSound(0, Name("beep")));
  std::vector<SoundInstance*> all;
  for (int i = 0; i < kMaxChannels; ++i) {
    all.push_back(mgr.NewSoundInstance(0));
    all.back()->Play(true, true);
  }
  mgr.StopAllSounds();
  for (SoundInstance* s : all) EXPECT_FALSE(s->IsPlaying());
  // The fake clock has not moved since the manager was built, so a stopped instance must be
  // reusable without waiting for time to pass.
  EXPECT_NE(mgr.NewSoundInstance(0), nullptr);
}

TEST_F(SoundManagerTest, BaseVolumeTakesEffectOnNewInstancesEffectsVolumeOnAll) {
  DSoundManager mgr(kWindow, false);
  ASSERT_TRUE(mgr.LoadSound(0, Name("beep")));
  auto* first = static_cast<DSoundInstance*>(mgr.NewSoundInstance(0));
  auto volumeOf = [](DSoundInstance* s) {
    // Starts at 1, which no case here expects, so a GetVolume that wrote nothing could not pass
    // for full volume.
    LONG v = 1;
    s->GetSoundBuffer()->GetVolume(&v);
    return v;
  };
  EXPECT_TRUE(mgr.SetBaseVolume(0, 0.5));
  EXPECT_TRUE(mgr.SetBasePan(0, -300));
  EXPECT_EQ(volumeOf(first), 0);
  auto* second = static_cast<DSoundInstance*>(mgr.NewSoundInstance(0));
  EXPECT_EQ(volumeOf(second), -605);
  LONG pan = 0;
  second->GetSoundBuffer()->GetPan(&pan);
  EXPECT_EQ(pan, -300);
  second->SetPan(100);
  second->GetSoundBuffer()->GetPan(&pan);
  // The instance's pan is added to the sound's base pan: -300 + 100 = -200.
  EXPECT_EQ(pan, -200);

  mgr.SetVolume(0.5);
  EXPECT_EQ(volumeOf(first), -605);
  // The factors multiply before conversion: base 0.5 times effects 0.5 is 0.25. GetVolume below
  // still reports the instance's own 1.0, without either factor.
  EXPECT_EQ(volumeOf(second), VolumeToDB(0.25));
  EXPECT_DOUBLE_EQ(second->GetVolume(), 1.0);
}

TEST_F(SoundManagerTest, MasterVolumeIsTheMixersGain) {
  DSoundManager mgr(kWindow, false);
  mgr.SetMasterVolume(0.5);
  EXPECT_NEAR(mgr.GetMasterVolume(), 0.5, 1e-4);
  mgr.SetMasterVolume(1.0);
  EXPECT_DOUBLE_EQ(mgr.GetMasterVolume(), 1.0);
  mgr.SetMasterVolume(-2.0);
  EXPECT_DOUBLE_EQ(mgr.GetMasterVolume(), 0.0);
  // Far beyond what a 32-bit integer holds, so the limit has to apply before any conversion to
  // one.
  mgr.SetMasterVolume(1e12);
  EXPECT_DOUBLE_EQ(mgr.GetMasterVolume(), 1.0);
}

TEST_F(SoundManagerTest, WithoutAWindowTheManagerIsSilent) {
  DSoundManager mgr(nullptr, false);
  EXPECT_FALSE(mgr.Initialized());
  // A silent manager reports success even for a file that does not exist, and hands out instances
  // that are not null but refuse to play, so callers need no special case for missing audio.
  EXPECT_TRUE(mgr.LoadSound(0, Name("nothing-at-all")));
  EXPECT_EQ(mgr.GetNumSounds(), 0);
  SoundInstance* s = mgr.NewSoundInstance(0);
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->Play(false, false));
  EXPECT_FALSE(s->IsPlaying());
}

TEST(SilentSoundManager, SdlDummyDriverGivesNoDevice) {
  // Must be set before the manager is built, since that is when the device is opened. The window
  // is valid here, so only the driver can be the cause of silence.
  Testing::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  DSoundManager mgr(kWindow, false);
  EXPECT_FALSE(mgr.Initialized());
  EXPECT_TRUE(mgr.LoadSound(0, "nothing-at-all"));
  SoundInstance* s = mgr.NewSoundInstance(5);
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->Play(true, false));
}

TEST_F(SoundManagerTest, AFailedDuplicateEndsTheProcessWithCodeOne) {
  // The threadsafe style runs the test binary afresh for each death test instead of only forking,
  // which matters when the process may have other threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  DSoundManager mgr(kWindow, false);
  ASSERT_TRUE(mgr.LoadSound(0, Name("beep")));
  EXPECT_EXIT(
      {
        DirectSoundFaultsForTesting().duplicate = DSERR_OUTOFMEMORY;
        mgr.NewSoundInstance(0);
      },
      ::testing::ExitedWithCode(1), "Hey: DSERR_OUTOFMEMORY");
  // The fault above was set only in the child process, so this case starts without it. The empty
  // pattern matches any output, leaving just the exit code to check.
  EXPECT_EXIT(
      {
        DirectSoundFaultsForTesting().duplicate = E_FAIL;
        mgr.NewSoundInstance(0);
      },
      ::testing::ExitedWithCode(1), "");
}

}  // namespace
}  // namespace Plix::sound_manager_test
