#include "game/app/GameApp.h"

#include "framework/graphics/DDImage.h"
#include "framework/platform/DebugOutput.h"
#include "framework/platform/Files.h"
#include "framework/platform/FileWriter.h"
#include "framework/resources/ResourceManager.h"
#include "framework/sound/MusicInterface.h"
#include "framework/sound/SoundManager.h"
#include "framework/util/Utilities.h"
#include "framework/widget/WidgetManager.h"
#include "game/app/GameHost.h"
#include "game/app/GameResources.h"
#include "game/app/InfoBalloon.h"
#include "game/app/ResourceBinding.h"

namespace Plix {

namespace {
GameApp* gGameApp = nullptr;
}  // namespace

GameApp* GetGameApp() { return gGameApp; }

// The application as the screens, the shared game pieces and the profile
// manager see it.
class GameApp::Sides : public ScreenHost, public GameHost, public ProfileHost {
public:
  explicit Sides(GameApp& app) : mApp(app) {}

  // ScreenHost
  WidgetManager* GetWidgetManager() override { return mApp.Widgets(); }
  ResourceManager* GetResourceManager() override { return mApp.Resources(); }
  void QueueWidgetDelete(Widget* widget) override { mApp.QueueWidgetDelete(widget); }
  void StartLoadingThread() override { mApp.StartLoadingThread(); }
  double GetLoadingProgress() override { return mApp.GetLoadingProgress(); }
  bool IsWindowed() override { return mApp.IsWindowed(); }
  bool IsHardwareDrawing() override { return mApp.IsHardwareDrawing(); }
  void SetCursor(int cursor) override { mApp.SetCursor(cursor); }
  Image* LoadImage(const std::string& name) override { return mApp.LoadImage(name); }
  bool SaveProfiles() override { return mApp.SaveProfiles(); }
  PlayerProfile* GetCurrentProfile() override { return mApp.GetCurrentProfile(); }
  void RequestQuit() override { mApp.AskToQuit(); }
  void SyncWithDemo(bool& value) override { mApp.SyncBoolWithDemo(value); }
  int GetWidth() override { return mApp.GetAppWidth(); }
  int GetHeight() override { return mApp.GetAppHeight(); }

  // GameHost
  void PlaySound(int soundId) override { mApp.PlaySound(soundId); }
  void AddParticle(Particle* particle) override { mApp.AddParticle(particle); }
  void EndClick() override {
    if (mApp.Widgets()) mApp.Widgets()->EndClick();
  }
  void EndDoubleClick() override {
    if (mApp.Widgets()) mApp.Widgets()->EndDoubleClick();
  }

  // ProfileHost
  void PrepareDayFromProfile(PlayerProfile& profile) override {
    mApp.GetScreenFactory().PrepareDayFromProfile(profile);
  }
  void UpdateNewItemFlags(PlayerProfile& profile) override { mApp.GetScreenFactory().UpdateNewItemFlags(profile); }
  // Through the application's file operations, which a demo records.
  bool ProfileFileExists(const std::string& path) override { return mApp.FileExists(path); }
  bool ReadProfileFile(const std::string& path, Buffer& buffer, std::string* why) override {
    if (!mApp.ReadBufferFromFile(path, buffer, ProfileManager::kMaxFileBytes, why)) return false;
    Remember(path, buffer);
    return true;
  }
  bool WritesReplayed() override { return mApp.IsPlayingDemo(); }
  // The players' file is written by the file writer, which checks it.
  void RememberProfileFile(const std::string& path, const Fs::FileIdentity& read,
                           std::optional<std::vector<uint8_t>> bytes) override {
    mApp.mFileWriter->Remember(path, read, std::move(bytes));
  }
  bool WriteProfileFile(const std::string& path, const Buffer& buffer, std::string* error,
                        const std::string* copyOf) override {
    // The players' file is written while the game goes on: a screen change
    // never waits for the disk. A copy kept aside is written at once.
    const bool players = path == mApp.mProfiles.GetProfilePath();
    if (!(players ? mApp.WriteBufferInBackground(path, buffer, error)
                  : mApp.WriteBufferToFile(path, buffer, error, copyOf)))
      return false;
    Remember(path, buffer);
    return true;
  }

private:
  // The players' file itself, not a copy kept aside.
  void Remember(const std::string& path, const Buffer& buffer) {
    if (path != mApp.mProfiles.GetProfilePath()) return;
    const uint8_t* data = buffer.GetDataPtr();
    mApp.mProfileFileBytes.assign(data, data + buffer.GetDataLen());
  }

  GameApp& mApp;
};

GameApp::GameApp() : mSides(std::make_unique<Sides>(*this)), mProfiles(mSides.get()) {
  SetScreenHost(*mSides);
  gGameApp = this;
  SetGameHost(mSides.get());

  // Whatever frees a group, no IMAGE_, SOUND_ or FONT_ handle is left
  // pointing into it; nor into any, once the manager goes with the program.
  if (Resources()) Resources()->SetGroupFreedHandler(ClearFreedGroupHandles);

  SetCompanyWord("VARNOK");
  SetProductTitle("Zovad Uda Vodiz");
  SetWindowTitle(StringToWString(ProductTitle()));
  SetProductVersion("1.03");
  SetRegKeyPath("VARNOK\\Zovad Uda Vodiz");

  mMusicVolume = 0.5;
  mSfxVolume = 0.8;
  SetAppSize(800, 600);
  SetWindowedMode(false);
  EnableDebugKeys(false);
  // The splash starts the loading thread when it ends.
  SetLoaderStartsWithLoop(false);
  SetPaceByRefresh(true);
  SetUse3DWhenRecommended(true);
}

GameApp::~GameApp() {
  ClearParticles();
  DeleteScreens();
  InfoBalloon::DeleteSharedButtons();
  if (Music()) Music()->UnloadMusic(1);
  SetGameHost(nullptr);
  if (gGameApp == this) gGameApp = nullptr;
}

// ------------------------------------------------------------------ start-up

bool GameApp::LoadLevels(const std::string& path) { return mLevels.LoadLevels(path); }

int GameApp::GetScoopPrice(int item) const {
  const int level = mBoard ? mBoard->GetLevelIndex() : -1;
  // Only asked while a day is played; without one no flavour is new.
  if (level < 0 || level >= mLevels.GetLevelCount()) return 2;
  return mLevels.GetScoopPrice(item, level);
}

bool GameApp::LoadAndBindGroup(const std::string& group, bool exitOnError) {
  if (Resources()->LoadResources(group) && BindResources(Resources(), GetGroupBindings(group))) return true;
  AskToQuit();
  ReportResourceError(exitOnError);
  return false;
}

void GameApp::FinishInit() {
  // The levels come first: the profiles derive each level's default top
  // score from them.
  // The game plays every one of its 50 days: a table cut short or with a
  // block missing is refused here, not found out on the day it fails.
  if (!LoadLevels() || !mLevels.CheckComplete()) {
    TellPlayer(mLevels.GetError());
    CloseToFatalBox(std::string(kCouldNotLoadLevels) + "\n\n" + mLevels.GetError() +
                    (ArchiveError().empty() ? "" : "\n" + ArchiveError()));
    return;
  }
  LoadProfiles();
  mProfilesLoaded = true;
  // The manager has written the details to the debug output already.
  if (!mProfiles.GetNotice().empty()) {
    ShowMessageBox(mProfiles.GetNotice(), ProductTitle(), MB_OK | MB_ICONWARNING);
    // A request to end closes the box too: only a loop that goes on knows
    // it was answered.
    mNoticeAnswered = true;
  }
  LoadResourceManifest();
  if (!LoadAndBindGroup("First", true) || !LoadAndBindGroup("Loading", true)) return;

  SetCustomCursor(0, IMAGE_MOUSE_POINTER);
  SetCustomCursor(1, IMAGE_MOUSE_HAND);
  SetCustomCursor(2, IMAGE_MOUSE_HAND);
  SetCustomCursor(3, IMAGE_MOUSE_POINTER);

  ShowSplash();
  mResourcesToLoad =
      Resources()->CountGroupResources("MainMenu") + Resources()->CountGroupResources("Permanent");
}

// ----------------------------------------------------------- loading thread

bool GameApp::LoadGroupCounting(const std::string& group) {
  Resources()->BeginGroupLoad(group);
  while (Resources()->LoadOneMoreResource()) {
    ++mResourcesLoaded;  // the loader's own update reads it
    if (IsShuttingDown()) return false;
  }
  return true;
}

bool GameApp::BindLoadedGroup(const std::string& group) {
  if (!Resources()->HasError() && BindResources(Resources(), GetGroupBindings(group))) return true;
  ReportResourceError(false);
  AskToQuit();
  return false;
}

void GameApp::LoadOnThread() {
  if (!LoadGroupCounting("Permanent") || !BindLoadedGroup("Permanent")) return;
  if (Sounds()) Sounds()->SetBaseVolume(SOUND_CUSTOMER_SERVED, 0.75);
  // The music interface guards its song table with its own lock: the main
  // loop updates the music meanwhile.
  LoadSong(ChooseSong());
  if (!LoadGroupCounting("MainMenu")) return;
  BindLoadedGroup("MainMenu");
}

int GameApp::ChooseSong() {
  PlayerProfile* profile = GetCurrentProfile();
  if (!profile) return 1;
  switch (profile->GetSongIndex()) {
    case 0: return 1;
    case 2: return 2;
    case 3: return 3;
    default: return 4;
  }
}

void GameApp::LoadSong(int song) {
  if (mCurrentSong == song) {
    OutputDebugStringA("song already loaded\n");
    return;
  }
  if (!Music()) return;
  if (mCurrentSong != 0) Music()->UnloadMusic(1);
  mCurrentSong = song;
  const char* file = song == 1   ? "data/song1.ogg"
                     : song == 2 ? "data/song2.ogg"
                     : song == 3 ? "data/song3.ogg"
                                 : "data/song4.ogg";
  Music()->LoadMusic(1, file);
}

void GameApp::OnLoadingDone() {
  if (IsQuitAsked()) return;
  InfoBalloon::CreateSharedButtons();
  LoaderToMainMenu();
}

// ----------------------------------------------------------------- shut-down

void GameApp::OnShutdown() {
  RemoveScreens();
  // Without the level table the players were never read: writing the empty
  // slots would wipe the stored ones.
  if (mProfilesLoaded) SaveProfiles();
  // The program ends (a close, SIGTERM) only with the last file written.
  if (const std::string failure = FinishBackgroundWrites(); !failure.empty()) ReportSaveFailure(failure);
  TellKeptAside();
}

void GameApp::SaveForQuitSignal() {
  if (mProfilesLoaded) SaveProfiles();
  if (const std::string failure = FinishBackgroundWrites(); !failure.empty()) ReportSaveFailure(failure);
  TellKeptAside();
}

void GameApp::UpdateTick() {
  PlixAppBase::UpdateTick();
  if (mNoticeAnswered && !IsShuttingDown()) {
    mNoticeAnswered = false;
    mProfiles.NoticeAnswered();
  }
  // A failed write is told as soon as it is known; a demo keeps when that
  // was, at the save that learnt of it.
  if (mDemoRecording || mDemoPlaying) return;
  if (const std::string failure = TakeBackgroundWriteFailure(); !failure.empty()) ReportSaveFailure(failure);
  TellKeptAside();
}

std::string GameApp::KeptAsideText(const std::string& path, const std::string& aside) {
  // What happened and what to do first, the path last: a cut to fit the
  // screen takes only folders out of the path.
  const std::string native = Fs::NativePath(path);
  return "Another program changed your players' file. Your progress is saved; the other version is kept as the file "
         "below. To play it instead, close the game and " + Fs::HowToPutInPlace(native) + ".\n\n" + aside;
}

void GameApp::TellKeptAside() {
  for (const auto& [path, aside] : mFileWriter->TakeKeptAside()) {
    const std::string text = KeptAsideText(path, aside);
    const std::string native = Fs::NativePath(path);
    TellPlayer("Another program changed your players' file " + native +
               ". Your progress is saved; the other version is kept as " + aside +
               ". To play it instead, close the game and " + Fs::HowToPutInPlace(native) + ".");
    // Saved from another thread, as a signal ends the program: no box.
    if (SavingForQuitSignal()) continue;
    if (IsShuttingDown())
      ShowMessageBox(text, ProductTitle(), MB_OK | MB_ICONWARNING);
    else
      GetScreenFactory().ShowWarning(Utf8ToWString(text));
  }
}

std::string GameApp::UnsavedProfileChange() const {
  if (mProfileFileBytes.empty()) return {};
  Buffer file;
  file.SetData(mProfileFileBytes.data(), static_cast<int>(mProfileFileBytes.size()));
  return mProfiles.DescribeDifference(file);
}

bool GameApp::SaveProfiles() {
  // Another game holds the lock (it has been told): its players stay.
  if (!KeepsTheLock()) return false;
  if (mProfiles.SaveProfiles()) return true;
  ReportSaveFailure(mProfiles.GetError());
  return false;
}

void GameApp::ReportSaveFailure(const std::string& why) {
  // The exit code says so; the player is told the first time, on screen
  // when there is one, and plays on.
  if (ExitCode() == 0) SetExitCode(1);
  if (mSaveFailureTold) return;
  mSaveFailureTold = true;
  TellPlayer("The players could not be saved: " + why);
  if (!IsShuttingDown() && !SavingForQuitSignal())
    GetScreenFactory().ShowWarning(Utf8ToWString("Your progress could not be saved.\n\n" + why));
}

// ------------------------------------------------------- focus and display

void GameApp::LostFocus() { PauseCurrentScreen(); }

void GameApp::GotFocus() { ResumeCurrentScreen(); }

void GameApp::ChangeScreenMode(bool windowed, bool is3D, bool force) {
  PlixAppBase::ChangeScreenMode(windowed, is3D, force);
  if (mBoard) mBoard->UpdateBackImageSurface();
}

void GameApp::ChangeScreenModeTo(bool windowed) {
  PlixAppBase::ChangeScreenModeTo(windowed);
  if (mBoard) mBoard->UpdateBackImageSurface();
}

void GameApp::ReapplyScreenMode() {
  PlixAppBase::ReapplyScreenMode();
  if (mBoard) mBoard->UpdateBackImageSurface();
}

// ----------------------------------------------------- the player dialogs

void GameApp::ContinueAfterNewPlayer(int index) {
  if (!mMainMenu) return;
  Widgets()->SetFocus(mMainMenu);
  mMainMenu->Resume();
  mMainMenu->ContinueWithPlayer(index);
}

void GameApp::SelectPlayerInDialog(int index) {
  if (mMainMenu) mMainMenu->SelectPlayerInDialog(index);
}

void GameApp::DeleteSelectedPlayer(bool confirmed) {
  if (mMainMenu) mMainMenu->DeleteSelectedPlayer(confirmed);
}

}  // namespace Plix
