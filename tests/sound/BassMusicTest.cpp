/*
 * Checks the BASS music player twice over: against a fake library whose functions write their
 * calls into a text log, and against the compiled-in library, whose mixed samples are measured.
 * The fixture registers its fake under "bass.dll" and points gFake at its own record, which the
 * free functions then share. A library has to be registered before a BassMusicInterface is built,
 * because the constructor already looks up the functions and starts the output. The fake tests
 * compare exact call lists, order included, so they empty the log with Calls() before the step
 * they look at. The tests on the real library advance time by mixing a given number of frames.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/platform/AudioLibraries.h"
#include "framework/platform/AudioMixer.h"
#include "framework/platform/DebugOutput.h"
#include "framework/sound/BassLoader.h"
#include "framework/sound/BassMusicInterface.h"
#include "tests/sound/SoundTestSupport.h"
#include "tests/support/TestSupport.h"

namespace Plix::bass_music_test {
namespace {

using Testing::kWindow;

// A BASS library that records its calls.
struct FakeBass {
  std::vector<std::string> calls;
  // Playing, pausing and stopping leave this map alone, so a test sets the states itself. A handle
  // that was never entered reads as 0, which BASS uses for a stopped channel.
  std::map<DWORD, DWORD> active;  // ChannelIsActive answers
  // Streams count up from 100 and modules from 500, so a handle in the log shows which kind of
  // song a call was for.
  DWORD nextStream = 100;
  DWORD nextMusic = 500;
};
// The library calls plain function pointers that carry no object, so the fakes reach the current
// record through this pointer. It has to be set before one of the logging fakes runs, as Log does
// not check it.
FakeBass* gFake = nullptr;

void Log(const std::string& s) { gFake->calls.push_back(s); }
// The wide signed parameter takes both kinds of argument unchanged: a DWORD handle stays positive
// and an int of -1 is logged as "-1".
std::string N(int64_t v) { return std::to_string(v); }

BOOL Init(int device, DWORD freq, DWORD, HWND, const void*) {
  Log("Init(" + N(device) + "," + N(freq) + ")");
  return TRUE;
}
BOOL Free() { Log("Free"); return TRUE; }
BOOL Stop() { Log("Stop"); return TRUE; }
BOOL Start() { Log("Start"); return TRUE; }
BOOL SetGlobalVolumes(int m, int s, int st) {
  Log("SetGlobalVolumes(" + N(m) + "," + N(s) + "," + N(st) + ")");
  return TRUE;
}
DWORD SetConfig(DWORD o, DWORD v) { Log("SetConfig(" + N(o) + "," + N(v) + ")"); return TRUE; }
BOOL ChannelStop(DWORD h) { Log("ChannelStop(" + N(h) + ")"); return TRUE; }
BOOL ChannelPause(DWORD h) { Log("ChannelPause(" + N(h) + ")"); return TRUE; }
BOOL ChannelPlay(DWORD h, BOOL r) { Log("ChannelPlay(" + N(h) + "," + N(r) + ")"); return TRUE; }
BOOL ChannelSetAttributes(DWORD h, int f, int v, int p) {
  Log("SetAttributes(" + N(h) + "," + N(f) + "," + N(v) + "," + N(p) + ")");
  return TRUE;
}
// The position is logged as signed, so a sign-extended module position shows up as a negative
// number. The module test builds its expected text by the same conversion.
BOOL ChannelSetPosition(DWORD h, QWORD pos) {
  Log("SetPosition(" + N(h) + "," + N(int64_t(pos)) + ")");
  return TRUE;
}
BOOL ChannelSetFlags(DWORD h, DWORD f) { Log("SetFlags(" + N(h) + "," + N(f) + ")"); return TRUE; }
DWORD ChannelIsActive(DWORD h) { return gFake->active[h]; }
// A name with "bad" in it fails with handle 0 and uses up no number, so the next stream that opens
// gets the next handle in the row.
HSTREAM StreamCreateFile(BOOL, const void* file, QWORD, QWORD, DWORD) {
  Log(std::string("StreamCreateFile(") + static_cast<const char*>(file) + ")");
  return std::string(static_cast<const char*>(file)).find("bad") == std::string::npos ? gFake->nextStream++ : 0;
}
BOOL StreamFree(DWORD h) { Log("StreamFree(" + N(h) + ")"); return TRUE; }
// This load succeeds whatever the name is. When LoadMusic refuses a module in a fake test, the
// refusal therefore comes from the player and not from the library.
HMUSIC MusicLoad(BOOL, const void* file, QWORD, DWORD, DWORD flags, DWORD) {
  Log(std::string("MusicLoad(") + static_cast<const char*>(file) + "," + N(flags) + ")");
  return gFake->nextMusic++;
}
BOOL MusicFree(DWORD h) { Log("MusicFree(" + N(h) + ")"); return TRUE; }
DWORD MusicSetAttribute(DWORD h, DWORD a, DWORD v) {
  Log("MusicSetAttribute(" + N(h) + "," + N(a) + "," + N(v) + ")");
  return v;
}
// Fills the exports that have no recording function. It logs nothing, so a call that lands here
// does not show in the expected lists.
DWORD Unused() { return 0; }

// The loader ends the process when a function it needs is absent, so the fake also exports names
// that no test records.
const char* const kAllNames[] = {
    "BASS_Init", "BASS_Free", "BASS_Stop", "BASS_Start", "BASS_SetGlobalVolumes", "BASS_SetVolume",
    "BASS_SetConfig", "BASS_GetConfig", "BASS_GetVolume", "BASS_GetInfo", "BASS_GetVersion",
    "BASS_ChannelStop", "BASS_ChannelPlay", "BASS_ChannelPause", "BASS_ChannelSetAttributes",
    "BASS_ChannelGetAttributes", "BASS_ChannelSetPosition", "BASS_ChannelGetPosition",
    "BASS_ChannelIsActive", "BASS_ChannelSetFlags", "BASS_ChannelSlideAttributes",
    "BASS_ChannelIsSliding", "BASS_ChannelGetLevel", "BASS_ChannelSetSync", "BASS_ChannelRemoveSync",
    "BASS_ChannelGetData", "BASS_FXSetParameters", "BASS_FXGetParameters", "BASS_ChannelSetFX",
    "BASS_ChannelRemoveFX", "BASS_MusicLoad", "BASS_MusicFree", "BASS_MusicGetAttribute",
    "BASS_MusicSetAttribute", "BASS_StreamCreateFile", "BASS_StreamFree", "BASS_MusicGetOrders",
    "BASS_MusicGetOrderPosition", "BASS_SampleLoad", "BASS_SampleFree", "BASS_SampleSetInfo",
    "BASS_SampleGetInfo", "BASS_SampleGetChannel", "BASS_SampleStop", "BASS_ErrorGetCode",
    "BASS_PluginLoad", "BASS_ChannelGetLength", "BASS_ChannelPreBuf"};

// A function pointer does not turn into void* implicitly, and the export table holds void*, so
// each entry needs this cast.
template <typename F>
void* P(F f) {
  return reinterpret_cast<void*>(f);
}

// Every name, the recording ones where they matter; `without` are left out.
AudioLibrary MakeFakeBass(const std::vector<std::string>& without = {}) {
  const std::map<std::string, void*> real = {
      {"BASS_Init", P(Init)}, {"BASS_Free", P(Free)}, {"BASS_Stop", P(Stop)}, {"BASS_Start", P(Start)},
      {"BASS_SetGlobalVolumes", P(SetGlobalVolumes)}, {"BASS_SetConfig", P(SetConfig)},
      {"BASS_ChannelStop", P(ChannelStop)}, {"BASS_ChannelPlay", P(ChannelPlay)},
      {"BASS_ChannelPause", P(ChannelPause)}, {"BASS_ChannelSetAttributes", P(ChannelSetAttributes)},
      {"BASS_ChannelSetPosition", P(ChannelSetPosition)}, {"BASS_ChannelIsActive", P(ChannelIsActive)},
      {"BASS_ChannelSetFlags", P(ChannelSetFlags)}, {"BASS_StreamCreateFile", P(StreamCreateFile)},
      {"BASS_StreamFree", P(StreamFree)}, {"BASS_MusicLoad", P(MusicLoad)},
      {"BASS_MusicFree", P(MusicFree)}, {"BASS_MusicSetAttribute", P(MusicSetAttribute)}};
  AudioLibrary lib{"bass.dll", {}};
  for (const char* name : kAllNames) {
    // A name left out is not exported at all, rather than exported as null, so looking it up fails
    // as it would in a library that lacks the function.
    if (std::find(without.begin(), without.end(), name) != without.end()) continue;
    auto it = real.find(name);
    lib.exports.push_back({name, it != real.end() ? it->second : P(Unused)});
  }
  return lib;
}

// The order of the members matters: mScoped takes the address of mLib, so mLib must be built
// before it and is destroyed after it. Building the fake library calls none of its functions, so
// gFake may still be null until the constructor body runs.
class BassMusicTest : public ::testing::Test {
protected:
  BassMusicTest() { gFake = &mFake; }
  ~BassMusicTest() override { gFake = nullptr; }
  // The calls since the last look.
  std::vector<std::string> Calls() {
    // Swapping with an empty vector hands out the log and clears it in one step, so each expected
    // list covers just the calls made since the previous look.
    std::vector<std::string> c;
    c.swap(mFake.calls);
    return c;
  }
  // Uses EXPECT because ASSERT needs a function that returns void. For an unknown id the test is
  // marked failed and carries on with a default info.
  BassMusicInfo Info(BassMusicInterface& m, int id) {
    BassMusicInfo info;
    EXPECT_TRUE(m.GetSongInfo(id, info));
    return info;
  }

  FakeBass mFake;
  AudioLibrary mLib = MakeFakeBass();
  ScopedAudioLibrary mScoped{"bass.dll", &mLib};
};

using CallList = std::vector<std::string>;

TEST_F(BassMusicTest, StartsAndStopsTheLibrary) {
  {
    // The inner block ends the player's life before the second look at the log, so the calls made
    // by its destructor can be checked apart from those of its constructor.
    BassMusicInterface music(kWindow);
    EXPECT_EQ(Calls(), (CallList{"Init(1,44100)", "SetConfig(0,2000)", "Start"}));
  }
  EXPECT_EQ(Calls(), (CallList{"Stop", "Free"}));
  EXPECT_EQ(GetBassInstance(), nullptr);
}

TEST_F(BassMusicTest, LoadsStreamsByExtensionAndModulesOtherwise) {
  Testing::TempDir dir;
  // The module has to exist on disk, while the stream names go to a fake that opens nothing.
  Testing::WriteFile(dir / "tune.it", "IMPM");
  BassMusicInterface music(kWindow);
  Calls();
  EXPECT_TRUE(music.LoadMusic(1, "data/song1.ogg"));
  EXPECT_TRUE(music.LoadMusic(2, "data/SONG2.MP3"));
  EXPECT_TRUE(music.LoadMusic(3, dir / "tune.it"));
  EXPECT_FALSE(music.LoadMusic(4, dir / "missing.it"));
  EXPECT_FALSE(music.LoadMusic(5, "data/bad.ogg"));
  // The extension is matched without regard to case, so SONG2.MP3 is a stream too. The missing
  // module leaves no entry because it is turned down before the library is asked, whereas bad.ogg
  // is asked for and refused.
  EXPECT_EQ(Calls(), (CallList{"StreamCreateFile(data/song1.ogg)", "StreamCreateFile(data/SONG2.MP3)",
                            "MusicLoad(" + (dir / "tune.it") + ",516)",
                            "StreamCreateFile(data/bad.ogg)"}));
  EXPECT_EQ(Info(music, 1).mHStream, 100u);
  EXPECT_EQ(Info(music, 3).mHMusic, 500u);
  BassMusicInfo none;
  EXPECT_FALSE(music.GetSongInfo(5, none));

  // A second load under a taken id keeps the first song.
  EXPECT_TRUE(music.LoadMusic(1, "data/song3.ogg"));
  // The handles so far were 100 and 101, and bad.ogg used none, so song3 was opened as 102. It is
  // freed at once because id 1 is taken, yet LoadMusic still returns true.
  EXPECT_EQ(Info(music, 1).mHStream, 100u);
  EXPECT_EQ(Calls(), (CallList{"StreamCreateFile(data/song3.ogg)", "StreamFree(102)"}));
}

TEST_F(BassMusicTest, PlayStopPauseAndResume) {
  BassMusicInterface music(kWindow);
  ASSERT_TRUE(music.LoadMusic(1, "a.ogg"));
  Calls();
  music.PlayMusic(1, 0, false);
  // The song's volume of 1.0 is sent as 100. The last argument of PlayMusic means "do not loop":
  // false sends the flag 4, and true sends 0 in the next call.
  EXPECT_EQ(Calls(), (CallList{"SetAttributes(100,-1,100,-101)", "ChannelStop(100)", "SetFlags(100,4)",
                            "ChannelPlay(100,1)"}));
  // An offset other than 0 adds a SetPosition, and it comes after ChannelPlay, which was told to
  // restart the stream.
  music.PlayMusic(1, 4096, true);
  EXPECT_EQ(Calls(), (CallList{"SetAttributes(100,-1,100,-101)", "ChannelStop(100)", "SetFlags(100,0)",
                            "ChannelPlay(100,1)", "SetPosition(100,4096)"}));
  EXPECT_TRUE(Info(music, 1).mStopOnFade);

  music.PauseMusic(1);
  music.ResumeMusic(1);
  music.PauseMusic(9);  // not loaded: nothing
  EXPECT_EQ(Calls(), (CallList{"ChannelPause(100)", "ChannelPlay(100,0)"}));

  ASSERT_TRUE(music.LoadMusic(2, "b.ogg"));
  // Song 1 has handle 100 and song 2 has 101. PauseAllMusic touches just the playing one and
  // ResumeAllMusic just the paused one; as the map does not change in between, 100 is not resumed.
  mFake.active = {{100, BASS_ACTIVE_PLAYING}, {101, BASS_ACTIVE_PAUSED}};
  Calls();
  EXPECT_TRUE(music.IsPlaying(1));
  EXPECT_FALSE(music.IsPlaying(2));
  EXPECT_FALSE(music.IsPlaying(7));
  music.PauseAllMusic();
  music.ResumeAllMusic();
  EXPECT_EQ(Calls(), (CallList{"ChannelPause(100)", "ChannelPlay(101,0)"}));

  music.StopMusic(1);
  EXPECT_EQ(Info(music, 1).mVolume, 0.0);
  music.UnloadAllMusic();
  // The first ChannelStop(100) belongs to StopMusic. UnloadAllMusic then stops both songs before
  // it frees either.
  EXPECT_EQ(Calls(), (CallList{"ChannelStop(100)", "ChannelStop(100)", "ChannelStop(101)", "StreamFree(100)",
                            "StreamFree(101)"}));
  BassMusicInfo none;
  EXPECT_FALSE(music.GetSongInfo(1, none));
}

TEST_F(BassMusicTest, ModuleMusicPlaysFromAnOrder) {
  Testing::TempDir dir;
  Testing::WriteFile(dir / "tune.mod", "M.K.");
  BassMusicInterface music(kWindow);
  ASSERT_TRUE(music.LoadMusic(1, dir / "tune.mod"));
  Calls();
  music.PlayMusic(1, 3, false);
  // For a module the offset is an order number, marked by the top bit: 3 becomes 0x80000003, which
  // is -2147483645 once taken as a signed 32-bit value. It is set before the play call, which must
  // not restart the song, hence the 0 there.
  EXPECT_EQ(Calls(), (CallList{"SetAttributes(500,-1,100,-101)", "ChannelStop(500)", "ChannelStop(500)",
                            "SetPosition(500," + N(int64_t(int32_t(0x80000003u))) + ")",
                            "SetFlags(500," + N(0x8204) + ")", "ChannelPlay(500,0)"}));
  // PlayMusic left the volume at 1.0, so this fade-in begins at 100 and not at silence. The offset
  // -1 adds no SetPosition.
  music.FadeIn(1, -1, 0.1, true);
  EXPECT_EQ(Calls(), (CallList{"ChannelStop(500)", "SetAttributes(500,-1,100,-101)", "ChannelPlay(500,1)"}));
  music.SetAmplification(1, 0.5);
  EXPECT_EQ(Calls(), (CallList{"MusicSetAttribute(500,0,50)"}));
  music.UnloadMusic(1);
  EXPECT_EQ(Calls(), (CallList{"ChannelStop(500)", "MusicFree(500)"}));
}

TEST_F(BassMusicTest, FadeInReachesTheLimitAndStops) {
  BassMusicInterface music(kWindow);
  ASSERT_TRUE(music.LoadMusic(1, "a.ogg"));
  Calls();
  music.FadeIn(1, -1, 0.01, false);
  EXPECT_EQ(Calls(), (CallList{"ChannelStop(100)", "SetAttributes(100,-1,0,-101)", "SetFlags(100,4)",
                            "ChannelPlay(100,0)"}));
  // Steps of 0.01 need 100 updates to reach 1.0, and rounding in the sum may cost one more. The
  // bound of 200 keeps a fade that never ends from hanging the test.
  int updates = 0;
  while (Info(music, 1).mVolumeAdd != 0.0 && updates < 200) {
    music.Update();
    ++updates;
  }
  EXPECT_GE(updates, 100);
  EXPECT_LE(updates, 101);
  EXPECT_EQ(Info(music, 1).mVolume, 1.0);
  Calls();
  music.Update();
  EXPECT_TRUE(Calls().empty());
}

TEST_F(BassMusicTest, FadeOutStopsBelowZero) {
  BassMusicInterface music(kWindow);
  ASSERT_TRUE(music.LoadMusic(1, "a.ogg"));
  music.PlayMusic(1, 0, false);
  music.FadeOut(1, true, 0.25);
  Calls();
  for (int i = 0; i < 4; ++i) music.Update();  // 0.75, 0.5, 0.25, 0: the step stays at 0
  EXPECT_EQ(Info(music, 1).mVolumeAdd, -0.25);
  EXPECT_EQ(Calls().back(), "SetAttributes(100,-1,0,-101)");
  // The fifth step goes from 0 to -0.25. Only falling below zero ends the fade: the channel is
  // stopped, the volume is put back to 0 and the step is cleared.
  music.Update();
  EXPECT_EQ(Calls(), (CallList{"ChannelStop(100)", "SetAttributes(100,-1,0,-101)"}));
  EXPECT_EQ(Info(music, 1).mVolume, 0.0);
  EXPECT_EQ(Info(music, 1).mVolumeAdd, 0.0);

  // Already silent: no step, but the stop flag is set.
  music.FadeOut(1, false, 0.1);
  EXPECT_EQ(Info(music, 1).mVolumeAdd, 0.0);
  EXPECT_FALSE(Info(music, 1).mStopOnFade);
  // When a stop is asked for, even a silent song gets a step, since the next update must take it
  // below zero for the stop to happen.
  music.FadeOutAll(true, 0.1);
  EXPECT_EQ(Info(music, 1).mVolumeAdd, -0.1);
}

TEST_F(BassMusicTest, VolumesAndLimits) {
  BassMusicInterface music(kWindow);
  ASSERT_TRUE(music.LoadMusic(1, "a.ogg"));
  Calls();
  music.SetSongVolume(1, 0.8);
  // A limit cuts a louder song down, here from 0.8 to 0.5, but does not lift a quieter one: 0.3
  // stays. PlayMusic, in contrast, starts the song at its limit, so 0.3 becomes 0.5.
  music.SetSongVolumeLimit(1, 0.5);
  EXPECT_EQ(Info(music, 1).mVolume, 0.5);
  music.SetSongVolume(1, 0.3);
  music.SetSongVolumeLimit(1, 0.5);
  EXPECT_EQ(Info(music, 1).mVolume, 0.3);
  music.PlayMusic(1, 0, false);
  EXPECT_EQ(Info(music, 1).mVolume, 0.5);
  Calls();
  music.SetVolume(0.75);
  EXPECT_EQ(Calls(), (CallList{"SetConfig(6,75)", "SetConfig(5,75)"}));
  music.SetVolume(-0.5);  // from a broken setting: silence
  EXPECT_EQ(Calls(), (CallList{"SetConfig(6,0)", "SetConfig(5,0)"}));
}

TEST_F(BassMusicTest, OldInterfaceUsesGlobalVolumes) {
  // Registered over the fixture's fake for this test. Without the config functions the player
  // opens device -1 instead of 1 and sends no SetConfig.
  AudioLibrary old = MakeFakeBass({"BASS_SetConfig", "BASS_GetConfig"});
  ScopedAudioLibrary scoped("bass.dll", &old);
  BassMusicInterface music(kWindow);
  EXPECT_EQ(Calls(), (CallList{"Init(-1,44100)", "Start"}));
  music.SetVolume(0.5);
  // One value goes to all three volumes, and it is scaled differently: 0.5 becomes 20 here, while
  // SetConfig is given percent.
  EXPECT_EQ(Calls(), (CallList{"SetGlobalVolumes(20,20,20)"}));
}

TEST_F(BassMusicTest, AMissingLibraryOrFunctionEndsTheProcessWithCodeOne) {
  // EXPECT_EXIT runs its statement in a child process, so the exit does not end the test run. The
  // threadsafe style starts the test program afresh for that child instead of going on from a
  // fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  {
    AudioLibrary lib = MakeFakeBass({"BASS_ChannelPlay"});
    ScopedAudioLibrary scoped("bass.dll", &lib);
    EXPECT_EXIT(BassMusicInterface music(kWindow), ::testing::ExitedWithCode(1),
                "BASS_ChannelPlay function not found in bass.dll");
  }
  {
    // Either of the two volume functions is enough for the loader, so both have to go to bring out
    // this message.
    AudioLibrary lib = MakeFakeBass({"BASS_SetGlobalVolumes", "BASS_SetVolume"});
    ScopedAudioLibrary scoped("bass.dll", &lib);
    EXPECT_EXIT(BassMusicInterface music(kWindow), ::testing::ExitedWithCode(1),
                "Neither BASS_SetGlobalVolumes or BASS_SetVolume found in bass.dll");
  }
  {
    // A null library hides the fixture's fake, as if there were no bass.dll.
    ScopedAudioLibrary scoped("bass.dll", nullptr);
    EXPECT_EXIT(BassMusicInterface music(kWindow), ::testing::ExitedWithCode(1),
                "Can't find bass.dll.");
  }
}

TEST(SilentMusic, DoesNothing) {
  MusicInterface music;
  EXPECT_FALSE(music.LoadMusic(1, "data/song1.ogg"));
  music.PlayMusic(1, 0, false);
  music.FadeIn(1, -1, 0.01, false);
  music.Update();
  EXPECT_FALSE(music.IsPlaying(1));
}

// A song that cannot be read (empty, a folder, another format) plays
// nothing, and the player is told so once for each file, by its name.
TEST(RealBass, ASongThatCannotBeReadIsNamedOnce) {
  Testing::OfflineAudio offline;
  Testing::TempDir dir;
  Testing::WriteFile(dir / "empty.ogg", "");
  std::filesystem::create_directory(std::string(dir / "folder.ogg"));
  Testing::WriteFile(dir / "song.mp3", "ID3 not really");
  Testing::WriteFile(dir / "tune.it", "IMPM not really");
  Testing::WriteFile(dir / "text.ogg", "plain text, no Ogg pages");
  const std::vector<std::string> unreadable = {dir / "empty.ogg", dir / "folder.ogg", dir / "song.mp3",
                                               dir / "tune.it", dir / "text.ogg"};
  std::vector<std::string> told;
  // Held in an optional so that it can be taken down before the lines are checked. It writes into
  // told by reference, so told has to outlive it.
  std::optional<Testing::ScopedPlayerOutput> sink{std::in_place,
                                                  [&](const std::string& line) { told.push_back(line); }};
  {
    BassMusicInterface music(kWindow);
    // The second round fails to load the same files again but must add no lines, which is why the
    // count below equals the number of files and not twice that.
    for (int round = 0; round < 2; ++round)
      for (const std::string& file : unreadable) EXPECT_FALSE(music.LoadMusic(1, file)) << file;
    EXPECT_TRUE(music.LoadMusic(2, Testing::OggFixture("loop")));
  }
  sink.reset();
  ASSERT_EQ(told.size(), unreadable.size());
  for (size_t i = 0; i < told.size(); ++i) EXPECT_NE(told[i].find(unreadable[i]), std::string::npos) << told[i];
}

// The compiled-in library: Ogg streams from disk or the archive; modules
// and MP3 fail.
TEST(RealBass, StreamsOggAndRefusesTheRest) {
  Testing::OfflineAudio offline;
  Testing::TempDir dir;
  Testing::WriteFile(dir / "tune.it", "IMPM not really");
  Testing::WriteFile(dir / "song.mp3", "ID3 not really");
  BassMusicInterface music(kWindow);
  EXPECT_FALSE(music.LoadMusic(2, dir / "tune.it"));
  EXPECT_FALSE(music.LoadMusic(3, dir / "song.mp3"));
  ASSERT_TRUE(music.LoadMusic(1, Testing::OggFixture("loop")));
  music.SetVolume(1.0);
  music.PlayMusic(1, 0, true);
  EXPECT_TRUE(music.IsPlaying(1));
  // Time moves only as frames are mixed: 4410 frames are 0.1 s, about 33 periods of the 330 Hz
  // tone.
  auto out = Testing::Mix(4410);
  EXPECT_GT(Testing::Level(out, 0), 1000);
  EXPECT_NEAR(Testing::Frequency(out, 0, 0, 4410), 330, 15);
  music.PauseMusic(1);
  EXPECT_FALSE(music.IsPlaying(1));
  EXPECT_EQ(Testing::Level(Testing::Mix(441), 0), 0);
  music.ResumeMusic(1);
  Testing::Mix(44100);  // past the end of the 0.25 s song, played once
  EXPECT_FALSE(music.IsPlaying(1));

  music.PlayMusic(1, 0, false);  // looping
  Testing::Mix(44100);
  EXPECT_TRUE(music.IsPlaying(1));
  music.SetVolume(0.0);
  EXPECT_EQ(Testing::Level(Testing::Mix(441), 0), 0);
}

// A song silenced by its own volume (the uncle's visit sets it to 0) and
// then faded out to stop, as a day quit meanwhile fades it: it stops and
// decodes no further, on the next update at the latest.
TEST(RealBass, AFadeOutOfASilencedSongStopsIt) {
  Testing::OfflineAudio offline;
  BassMusicInterface music(kWindow);
  ASSERT_TRUE(music.LoadMusic(1, Testing::OggFixture("loop")));
  music.SetVolume(1.0);
  for (const bool fadingIn : {false, true}) {
    music.PlayMusic(1, 0, false);  // looping
    music.SetSongVolume(1, 0.0);
    // No update runs before the fade-out, so the volume is still 0 in both rounds. The second one
    // shows that the falling step replaces the rising one.
    if (fadingIn) music.FadeIn(1, -1, 0.002, false);  // his balloon brings it back from 0
    ASSERT_TRUE(music.IsPlaying(1));
    music.FadeOut(1, true, 0.02);
    // One update is enough: 0 - 0.02 is below zero, which stops the song.
    music.Update();
    EXPECT_FALSE(music.IsPlaying(1)) << (fadingIn ? "fading in" : "still");
    Testing::Mix(4410);
    EXPECT_FALSE(music.IsPlaying(1)) << (fadingIn ? "fading in" : "still");
  }
  // Without the stop it stays silent and playing, as any fade-out does.
  music.PlayMusic(1, 0, false);
  music.SetSongVolume(1, 0.0);
  music.FadeOut(1, false, 0.02);
  music.Update();
  EXPECT_TRUE(music.IsPlaying(1));
}

}  // namespace
}  // namespace Plix::bass_music_test
