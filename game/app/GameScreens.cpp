/*
 * Moves the game from one full-window screen to the next. A switcher empties the slot of the
 * screen being left, has the factory make the next one, and hands it to Show, which fills the new
 * slot, sizes, adds and focuses the widget and normally saves the profiles. The slots are the
 * shared state: focus changes, shut-down and deletion walk one table of them. Start-up goes from
 * splash to loader to main menu, and the host must be set before any of this runs.
 */
#include "game/app/GameScreens.h"

#include "framework/graphics/Graphics.h"
#include "framework/widget/WidgetManager.h"
#include "game/app/Loader.h"
#include "game/app/PlayerProfile.h"
#include "game/app/Splash.h"

namespace Plix {

namespace {

// Until the executable installs its factory: no screen is made.
class NoScreens : public ScreenFactory {
public:
  GameScreen* CreateMainMenu() override { return nullptr; }
  GameScreen* CreateMap(int, int, int) override { return nullptr; }
  GameScreen* CreateStore() override { return nullptr; }
  GameScreen* CreateCircus() override { return nullptr; }
  GameScreen* CreateTrophyRoom() override { return nullptr; }
  GameScreen* CreateHotel(int) override { return nullptr; }
  GameScreen* CreateTheEndMap() override { return nullptr; }
  GameScreen* CreateFlavorContest() override { return nullptr; }
  GameScreen* CreateBestSellers(int, int, int, int) override { return nullptr; }
  GameScreen* CreateBoard(int, int) override { return nullptr; }
};

NoScreens gNoScreens;

// Every screen slot, once, in the order focus changes look for the
// current screen; a new screen is one more line here.
constexpr GameScreen* GameScreens::*kScreenSlots[] = {
    &GameScreens::mBoard,
    &GameScreens::mHotel,
    &GameScreens::mMainMenu,
    &GameScreens::mBestSellersScreen,
    &GameScreens::mMap,
    &GameScreens::mCircus,
    &GameScreens::mTrophyRoom,
    &GameScreens::mStore,
    &GameScreens::mTheEndMap,
    &GameScreens::mFlavorContest,
};

}  // namespace

GameScreens::GameScreens() : mFactory(&gNoScreens) {}

GameScreens::GameScreens(ScreenHost& host) : GameScreens() { mHost = &host; }

// Frees no screen, since the slots are plain pointers: the owner calls DeleteScreens first, as the
// application's destructor does.
GameScreens::~GameScreens() = default;

// The factory is not owned, so it must outlive its use here. Null puts back the one that makes no
// screens, which keeps mFactory safe to call without a test.
void GameScreens::SetScreenFactory(ScreenFactory* factory) { mFactory = factory ? factory : &gNoScreens; }

void GameScreens::DeleteScreens() {
  for (GameScreen* GameScreens::*slot : kScreenSlots) {
    // Deleting an empty slot does nothing, and each slot is nulled afterwards, so a second call
    // cannot delete a screen twice.
    delete (this->*slot);
    this->*slot = nullptr;
  }
  delete mSplash;
  mSplash = nullptr;
  // Left in place when the program ends while loading.
  delete mLoader;
  mLoader = nullptr;
}

// Only empties the slot: the widget is neither taken out of the widget manager nor deleted here,
// and RemoveScreens and DeleteScreens no longer reach it afterwards. Particles live in an
// application-wide list, so without kClear those of the old screen carry on over the next one.
void GameScreens::Leave(GameScreen*& leaving, Particles particles) {
  if (particles == Particles::kClear) ClearParticles();
  leaving = nullptr;
}

// A null screen, as the default factory returns, leaves the slot empty and skips the widget work,
// but the save and the change count still happen.
void GameScreens::Show(GameScreen*& slot, GameScreen* screen, Save save) {
  slot = screen;
  if (screen) {
    screen->Resize(0, 0, mHost->GetWidth(), mHost->GetHeight());
    WidgetManager* widgets = mHost->GetWidgetManager();
    widgets->AddWidget(screen);
    widgets->SetFocus(screen);
  }
  // Whatever the screen left behind was earned, bought or chosen: the file
  // holds it from this change on, not only from the next day's end.
  if (save == Save::kYes) mHost->SaveProfiles();
  ++mScreenChanges;
}

// The splash has no entry in the slot table, so it bypasses Show: no focus is set, nothing is
// saved and no screen change is counted.
void GameScreens::ShowSplash() {
  mSplash = new Splash(*this);
  mSplash->Resize(0, 0, mHost->GetWidth(), mHost->GetHeight());
  mHost->GetWidgetManager()->AddWidget(mSplash);
}

void GameScreens::SplashToLoader() {
  WidgetManager* widgets = mHost->GetWidgetManager();
  if (mSplash) {
    widgets->RemoveWidget(mSplash);
    // Queued instead of deleted on the spot, so the splash is not destroyed here if the call comes
    // from its own code.
    mHost->QueueWidgetDelete(mSplash);
    mSplash = nullptr;
  }
  mLoader = new Loader(*this);
  mLoader->Resize(0, 0, mHost->GetWidth(), mHost->GetHeight());
  widgets->AddWidget(mLoader);
  widgets->SetFocus(mLoader);
  // Started last, so the loader is in place before any loading begins. When loading is done,
  // OnLoadingDone calls LoaderToMainMenu, which takes the loader down again.
  mHost->StartLoadingThread();
}

void GameScreens::LoaderToMainMenu() {
  if (mLoader) {
    mHost->GetWidgetManager()->RemoveWidget(mLoader);
    mHost->QueueWidgetDelete(mLoader);
    mLoader = nullptr;
  }
  // Nothing was played yet: the file holds what was read.
  Show(mMainMenu, mFactory->CreateMainMenu(), Save::kNo);
}

void GameScreens::MainMenuToMap() {
  Leave(mMainMenu, Particles::kKeep);
  Show(mMap, mFactory->CreateMap(1, 0, -4));
}

void GameScreens::MainMenuToBoard(int mode) {
  Leave(mMainMenu, Particles::kKeep);
  Show(mBoard, mFactory->CreateBoard(mode, -1));
}

void GameScreens::MainMenuToBestSellers() {
  Leave(mMainMenu, Particles::kKeep);
  Show(mBestSellersScreen, mFactory->CreateBestSellers(0, 0, 0, 0));
}

void GameScreens::MapToMainMenu() {
  Leave(mMap, Particles::kClear);
  Show(mMainMenu, mFactory->CreateMainMenu());
}

void GameScreens::MapToStore() {
  Leave(mMap, Particles::kClear);
  Show(mStore, mFactory->CreateStore());
}

void GameScreens::MapToCircus() {
  Leave(mMap, Particles::kClear);
  Show(mCircus, mFactory->CreateCircus());
}

void GameScreens::MapToTrophyRoom() {
  Leave(mMap, Particles::kClear);
  Show(mTrophyRoom, mFactory->CreateTrophyRoom());
}

void GameScreens::MapToHotel() {
  Leave(mMap, Particles::kClear);
  Show(mHotel, mFactory->CreateHotel(65));
}

// Makes the hotel with code 0, as after a day on the board, where MapToHotel passes 65;
// HotelToTheEndMap is the way on to the end map.
void GameScreens::MapToEnding() {
  Leave(mMap, Particles::kClear);
  Show(mHotel, mFactory->CreateHotel(0));
}

void GameScreens::RestartStory() {
  Leave(mMap, Particles::kClear);
  // Reset before the new map is made and before Show saves, so both the map and the file see the
  // restarted story. Without a profile only the map is made anew.
  if (PlayerProfile* profile = mHost->GetCurrentProfile()) profile->ResetStory();
  Show(mMap, mFactory->CreateMap(0, 0, -1));
}

void GameScreens::HotelToBoard() {
  Leave(mHotel, Particles::kKeep);
  Show(mBoard, mFactory->CreateBoard(0, -1));
}

void GameScreens::HotelToTheEndMap() {
  Leave(mHotel, Particles::kKeep);
  Show(mTheEndMap, mFactory->CreateTheEndMap());
}

void GameScreens::StoreToMap() {
  Leave(mStore, Particles::kKeep);
  Show(mMap, mFactory->CreateMap(0, 0, -2));
}

void GameScreens::MapToBoard(int day) {
  Leave(mMap, Particles::kClear);
  // Any negative day becomes -1, none chosen: -3 gives -1, while 0 and 7 pass unchanged.
  Show(mBoard, mFactory->CreateBoard(0, day < 0 ? -1 : day));
}

void GameScreens::CircusToMap() {
  Leave(mCircus, Particles::kKeep);
  Show(mMap, mFactory->CreateMap(0, 0, -3));
}

void GameScreens::TrophyRoomToMap() {
  Leave(mTrophyRoom, Particles::kKeep);
  Show(mMap, mFactory->CreateMap(0, 0, -1));
}

// The day serves as the map's arrival code, so 12 means day 12 was just played, while negative
// values stand for the other arrivals.
void GameScreens::BoardToMap(int flag, int day, bool animate) {
  Leave(mBoard, Particles::kClear);
  GameScreen* map = mFactory->CreateMap(0, flag, day);
  // Called before Show, so the map has no size from the host and is not yet in the widget manager
  // when its animation is started.
  if (animate && map) map->StartProgressAnimation();
  Show(mMap, map);
}

void GameScreens::BoardToMainMenu() {
  Leave(mBoard, Particles::kClear);
  Show(mMainMenu, mFactory->CreateMainMenu());
}

void GameScreens::BoardToFlavorContest() {
  Leave(mBoard, Particles::kClear);
  Show(mFlavorContest, mFactory->CreateFlavorContest());
}

void GameScreens::BoardToHotel() {
  Leave(mBoard, Particles::kClear);
  Show(mHotel, mFactory->CreateHotel(0));
}

void GameScreens::BoardToBestSellers(int kind, int score, int stars, int time) {
  Leave(mBoard, Particles::kClear);
  Show(mBestSellersScreen, mFactory->CreateBestSellers(kind, score, stars, time));
}

void GameScreens::BestSellersToMap() {
  Leave(mBestSellersScreen, Particles::kKeep);
  Show(mMap, mFactory->CreateMap(0, 0, -1));
}

void GameScreens::BestSellersToBoard(int mode) {
  Leave(mBestSellersScreen, Particles::kKeep);
  Show(mBoard, mFactory->CreateBoard(mode, -1));
}

void GameScreens::BestSellersToMainMenu() {
  Leave(mBestSellersScreen, Particles::kKeep);
  Show(mMainMenu, mFactory->CreateMainMenu());
}

void GameScreens::FlavorContestToMap() {
  Leave(mFlavorContest, Particles::kKeep);
  GameScreen* map = mFactory->CreateMap(0, 0, -1);
  if (map) map->StartProgressAnimation();
  Show(mMap, map);
}

void GameScreens::TheEndMapToBestSellers() {
  Leave(mTheEndMap, Particles::kClear);
  PlayerProfile* profile = mHost->GetCurrentProfile();
  const int score = profile ? profile->GetTotalScore() : 0;
  const int stars = profile ? profile->GetReputationStars() : 0;
  // The story counts as completed from here on, in the same save as its
  // best-seller row: a game closed before leaves the ending to be played
  // again (the map leads to it), not a completed story without its row.
  if (profile) profile->SetFlag(PlayerProfile::kFlagStoryCompleted, true);
  // The screen is made before Show's body runs, so what it records while being made goes into the
  // same save as the flag above.
  Show(mBestSellersScreen, mFactory->CreateBestSellers(5, score, stars, 0));
}

void GameScreens::StartFadeOut(int result, int r, int g, int b, int a, int delay, int step) {
  mFade.StartFadeOut(result, r, g, b, a, delay, step, mHost->IsHardwareDrawing());
  // Back to the pointer, so a hand shown over a button does not stay during the fade.
  mHost->SetCursor(0);
}

void GameScreens::DrawFade(Graphics* g) { mFade.DrawFade(*g, mHost->GetWidth(), mHost->GetHeight()); }

void GameScreens::ResumeMainMenu() {
  if (!mMainMenu) return;
  mHost->GetWidgetManager()->SetFocus(mMainMenu);
  mMainMenu->Resume();
}

void GameScreens::ResumeBoard() {
  if (!mBoard) return;
  mHost->GetWidgetManager()->SetFocus(mBoard);
  mBoard->Resume();
}

// The table's order decides when several slots are filled: with both the hotel and the map set,
// the hotel is returned. Splash and loader are not in the table, so a focus change while only they
// are up pauses and resumes nothing.
GameScreen* GameScreens::FirstScreen() {
  for (GameScreen* GameScreens::*slot : kScreenSlots)
    if (this->*slot) return this->*slot;
  return nullptr;
}

void GameScreens::PauseCurrentScreen() {
  if (GameScreen* screen = FirstScreen()) screen->Pause();
}

void GameScreens::ResumeCurrentScreen() {
  if (GameScreen* screen = FirstScreen()) screen->Resume();
}

// Takes the widgets out of the manager but keeps the pointers, so DeleteScreens can still free
// them later.
void GameScreens::RemoveScreens() {
  WidgetManager* widgets = mHost->GetWidgetManager();
  for (GameScreen* GameScreens::*slot : kScreenSlots)
    if (this->*slot) widgets->RemoveWidget(this->*slot);
  if (mSplash) widgets->RemoveWidget(mSplash);
  if (mLoader) widgets->RemoveWidget(mLoader);
}

int GameScreens::UpdateFade() {
  // Whether the covered frame was drawn depends on the drawing's pace,
  // which a demo's playback does not repeat: it is recorded.
  if (mFade.WaitsForCoveredFrame()) {
    bool drawn = mFade.IsCoveredFrameDrawn();
    mHost->SyncWithDemo(drawn);
    // The host may have replaced the value during playback, so it is written back before the fade
    // advances; otherwise the fade could end on another tick than in the recording.
    mFade.SetCoveredFrameDrawn(drawn);
  }
  return mFade.UpdateFade();
}

}  // namespace Plix
