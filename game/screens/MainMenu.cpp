/*
 * Runs the title screen, with scenery that slides in, drifting decorations and signs that act as
 * buttons. Update moves the state and Draw paints it. A sign either opens a dialog, after pausing
 * the screen, or calls LeaveWith; the scenery then slides out during the fade, and OnFadeResult
 * switches to the chosen screen. Story mode and happy hour need a named player, so without one the
 * wish is kept in mPendingAction until ContinueWithPlayer takes it up.
 */
#include "game/screens/MainMenu.h"

#include <algorithm>
#include <cmath>

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/platform/CRand.h"
#include "framework/util/Utilities.h"
#include "framework/widget/WidgetManager.h"
#include "game/app/ObjectList.h"
#include "game/app/AlphaButton.h"
#include "game/app/Curve.h"
#include "game/app/GameApp.h"
#include "game/app/GameResources.h"
#include "game/app/PlayerProfile.h"
#include "game/screens/DifficultyDialog.h"
#include "game/screens/GameDialog.h"
#include "game/screens/HelpDialog.h"
#include "game/screens/OptionsDialog.h"
#include "game/screens/PlayerDialogs.h"

namespace Plix {

namespace {

// Start divided by step is 100 for all four parts, so they finish sliding out together after 100
// updates. Change a start and its step as a pair to keep that.
constexpr float kBuildingStart = 100, kBeachStart = 50, kHeroineStart = 150, kQuitStart = 150;
constexpr float kBuildingStep = 1.0f, kBeachStep = 0.5f, kHeroineStep = 1.5f, kQuitStep = 1.5f;

const float kButterfly1[13][2] = {{265, 282}, {326, 148}, {574, 139}, {706, 274}, {619, 416}, {446, 402}, {545, 235},
                                  {456, 64},  {185, 77},  {131, 196}, {331, 437}, {117, 513}, {65, 342}};
const float kButterfly2[13][2] = {{383, 341}, {304, 210}, {265, 165}, {180, 34},  {106, 76},  {128, 139}, {349, 107},
                                  {501, 184}, {554, 370}, {408, 465}, {565, 508}, {531, 232}, {421, 264}};

int WidthOf(Image* image) { return image ? image->GetWidth() : 0; }
int HeightOf(Image* image) { return image ? image->GetHeight() : 0; }

// Falls towards 0; true when it moved.
bool SlideIn(float& offset, float step) {
  if (offset <= 0) return false;
  offset = std::max(offset - step, 0.0f);
  return true;
}

void SlideOut(float& offset, float step, float start) {
  if (offset < start) offset = std::min(offset + step, start);
}

// On reaching either end the step is drawn anew as 4 or 5, so the two signs' pulses drift apart
// instead of beating together.
void StepGlow(int& alpha, int& step) {
  alpha += step;
  if (alpha > 255) {
    alpha = 255;
    step = -4 - Rand() % 2;
  } else if (alpha < 0) {
    alpha = 0;
    step = 4 + Rand() % 2;
  }
}

// The glows pulse through sixteen levels rather than every alpha: a level
// holds for a few frames, in which the ring around each sign need not be
// drawn again.
int GlowLevel(int alpha) { return (alpha + 8) / 17 * 17; }

// Placed centred across the screen at y, sized to the picture, added under
// the id and focused.
void ShowDialog(GameApp& app, GameDialog* dialog, int id, Image* picture, int y) {
  const int w = WidthOf(picture), h = HeightOf(picture);
  // A y of -1 stands for a start just above the screen, at minus the picture's height; other
  // values are used as they are.
  dialog->Resize((800 - w) / 2, y == -1 ? -h : y, w, h);
  app.AddDialog(id, dialog);
  app.Widgets()->SetFocus(dialog);
}

}  // namespace

MainMenu::MainMenu(GameApp& app)
    : ScreenFrame(app, "MainMenu", "data/mainmenu.ogg", GroupLoad::kWhenNotReady), mNotice(StringToWString(kHappyHourNotice)) {
  // Clouds, butterflies and glows move over a still beach: the recorder
  // finds what they changed.
  SetRepaintsChangesOnly(true);
  // Picture, x, y and pixels moved per update. The first and third cloud share a picture, as do
  // the second and fourth, and so they share the shifted copies too.
  mClouds[0] = {IMAGE_MAIN_MENU_CLOUD_1, static_cast<float>(-(WidthOf(IMAGE_MAIN_MENU_CLOUD_1) / 2)), 0, 0.25f};
  mClouds[1] = {IMAGE_MAIN_MENU_CLOUD_2, static_cast<float>(WidthOf(IMAGE_MAIN_MENU_CLOUD_2)), -64, 0.5f};
  mClouds[2] = {IMAGE_MAIN_MENU_CLOUD_1, 400, -80, 0.4f};
  mClouds[3] = {IMAGE_MAIN_MENU_CLOUD_2, 600, -90, 0.3f};

  const float (*paths[2])[2] = {kButterfly1, kButterfly2};
  const float starts[2] = {0.75f, 0.0f};
  const int pauses[2] = {500, 300};
  for (int i = 0; i < 2; ++i) {
    Butterfly& b = mButterflies[i];
    // Copies 13 points of two floats each as one flat run of 26, so the path tables and the points
    // array must keep the same layout.
    std::copy(&paths[i][0][0], &paths[i][0][0] + 26, &b.points[0][0]);
    b.t = starts[i];
    b.delay = 0;
    b.lapPause = pauses[i];
    for (int cel : {0, 1, 2, 1}) b.flap.AddFrame(cel, 10);
    b.flap.SetLooping();
    b.flap.Reset();
    // Places the butterfly on its path now, so that a Draw ahead of the first Update has a
    // position, and the first step has a previous x to compare with.
    float x = 0, y = 0;
    EvalClosedSpline(b.points, b.t, 0.3f, x, y);
    b.x = b.previousX = static_cast<int>(x);
    b.y = static_cast<int>(y);
  }

  for (int cel : {0, 1, 2, 1}) mHelpHover.AddFrame(cel, 20);
  mHelpHover.SetLooping();
  mHelpHover.Reset();
  // Three rounds, each slower than the last: 40, 60 and 80 updates. Unlike the hover animation it
  // is not set to loop, so it ends by itself and Update drops it.
  for (int duration : {10, 15, 20})
    for (int cel : {0, 1, 2, 1}) mHelpIdle.AddFrame(cel, duration);
  mHelpIdle.Reset();
}

MainMenu::~MainMenu() = default;

void MainMenu::CreateButtons() {
  AddButton(kOptions, IMAGE_MAIN_MENU_OPTIONS, IMAGE_MAIN_MENU_OPTIONS_OVER, 420, 333);
  AddButton(kBestSellers, IMAGE_MAIN_MENU_TOP_SELLERS, IMAGE_MAIN_MENU_TOP_SELLERS_OVER, 557, 325);
  AddButton(kStoryMode, IMAGE_MAIN_MENU_STORY_MODE, IMAGE_MAIN_MENU_STORY_MODE_OVER, 76, 24);
  AddButton(kHappyHour, IMAGE_MAIN_MENU_HAPPY_MODE, IMAGE_MAIN_MENU_HAPPY_MODE_OVER, 529, 49);
  AddButton(kChangePlayer, IMAGE_MAIN_MENU_CHANGE_PLAYER, IMAGE_MAIN_MENU_CHANGE_PLAYER_OVER, 420, 245);
  // Has no picture for the hovered state: the hover animation drawn in its place serves for that.
  // The position must match the one Draw uses for the animated figure.
  AddButton(kHelp, IMAGE_MAIN_MENU_HELP_2, nullptr, 668, 262);
  AddButton(kQuit, IMAGE_MAIN_MENU_QUIT_1, IMAGE_MAIN_MENU_QUIT_2, 630, 474);
}

void MainMenu::OnAddedToManager(WidgetManager* manager) {
  ScreenFrame::OnAddedToManager(manager);
  // The screen may come up while the window is in the background. The count is tested so that a
  // screen already paused is not paused a second time.
  if (!mApp.mHasFocus && mPauseCount == 0) Pause();
}

// Lets the buttons travel with the scenery they are painted on: the quit sign has its own offset,
// the others move with the building.
int MainMenu::ButtonOffsetY(AlphaButton* button) {
  return static_cast<int>(button->GetId() == kQuit ? mQuitOffset : mBuildingOffset);
}

bool MainMenu::CurrentPlayerHasName() {
  PlayerProfile* profile = mApp.GetCurrentProfile();
  return profile && !profile->GetName().empty();
}

int MainMenu::GetHelpAnimation() const {
  return mHelpCurrent == &mHelpHover ? 1 : mHelpCurrent == &mHelpIdle ? 2 : 0;
}

// Turns the blink counter into a cel: -1 for no lids at 0 and 1, cel 0 from 2 to 5, cel 1 from 6
// to 10, and cel 0 again up to 15.
int MainMenu::BlinkCel(int count) {
  if (count <= 1) return -1;
  return count >= 6 && count <= 10 ? 1 : 0;
}

// One lap takes about 2000 updates. At its end the butterfly rests at the start of the path for
// lapPause updates, with its wings still, because the flap is advanced only while it flies.
void MainMenu::StepButterfly(Butterfly& b) {
  if (b.delay > 0) --b.delay;
  if (b.delay == 0) {
    b.t += 0.0005f;
    b.flap.Update();
    if (b.t > 1.0f) {
      b.t = 0;
      b.delay = b.lapPause;
    }
  }
  b.previousX = b.x;
  float x = 0, y = 0;
  EvalClosedSpline(b.points, b.t, 0.3f, x, y);
  b.x = static_cast<int>(x);
  b.y = static_cast<int>(y);
  // An unchanged x leaves the facing alone, so the butterfly does not flip about while it flies
  // straight up or down.
  if (b.x > b.previousX)
    b.facing = 1;
  else if (b.x < b.previousX)
    b.facing = 0;
}

void MainMenu::Update() {
  GameScreen::Update();
  const int fade = mApp.GetFadeState();
  bool moved = false;
  // State 2 is the fade on leaving. The slide-in stands before the pause test, so the scenery
  // still settles behind an open dialog; the slide-out stands after it, so the screen must be
  // resumed before it leaves.
  if (fade != 2) {
    moved |= SlideIn(mBuildingOffset, kBuildingStep);
    moved |= SlideIn(mBeachOffset, kBeachStep);
    moved |= SlideIn(mHeroineOffset, kHeroineStep);
    moved |= SlideIn(mQuitOffset, kQuitStep);
  }
  if (mPauseCount > 0) {
    if (moved) MarkDirty();
    return;
  }
  if (fade == 2) {
    SlideOut(mBuildingOffset, kBuildingStep, kBuildingStart);
    SlideOut(mBeachOffset, kBeachStep, kBeachStart);
    SlideOut(mHeroineOffset, kHeroineStep, kHeroineStart);
    SlideOut(mQuitOffset, kQuitStep, kQuitStart);
  }

  // Starts a blink in one of 400 updates on average, then counts up to 15 and returns to 0.
  if (mBlink == 0) {
    if (Rand() % 400 == 1) mBlink = 1;
  } else if (++mBlink >= 16) {
    mBlink = 0;
  }

  StepGlow(mStoryGlow, mStoryGlowStep);
  StepGlow(mHappyGlow, mHappyGlowStep);

  // Applies while happy hour is locked and the building is at rest. On the 26th hovered update
  // mNoticeShown rises above 0, and Draw puts up the bubble. MouseMove clears both counters once
  // the pointer is off the sign.
  if (mHovered && mHovered->GetId() == kHappyHour && mBuildingOffset == 0 && !mApp.IsHappyHourUnlocked()) {
    if (++mNoticeHover > 25 && mNoticeShown < static_cast<int>(mNotice.size())) ++mNoticeShown;
  }

  for (Butterfly& b : mButterflies) StepButterfly(b);

  for (Cloud& c : mClouds) {
    c.x += c.speed;
    // Comes back in from just beyond the left edge, so the cloud does not pop into view.
    if (c.x > 800) c.x = static_cast<float>(-WidthOf(c.image));
  }

  if (StepFade()) return;

  const bool overHelp = mHovered && mHovered->GetId() == kHelp;
  // Hovering takes over from the idle animation but does not restart itself. Moving away stops the
  // hover animation at once, while an idle one may run to its end.
  if (overHelp && (mHelpCurrent == nullptr || mHelpCurrent == &mHelpIdle)) {
    mHelpCurrent = &mHelpHover;
    mHelpCurrent->Reset();
  } else if (!overHelp && mHelpCurrent == &mHelpHover) {
    mHelpCurrent = nullptr;
  }
  if (mHelpCurrent && !mHelpCurrent->Update()) mHelpCurrent = nullptr;

  // Every 400 counted updates there is an even chance of the idle animation, unless another is
  // playing. The random number is drawn only on those updates.
  if (++mUpdateCount % 400 == 0 && Rand() % 2 == 0 && !mHelpCurrent) {
    mHelpCurrent = &mHelpIdle;
    mHelpCurrent->Reset();
  }
  MarkDirty();
}

// Keeps four copies of each cloud picture, found by its serial and moved right by 0, 64, 128 and
// 192, that is by quarters of a pixel. The cache owns the copies; the returned pointer is good
// until they are made again.
MemoryImage* MainMenu::ShiftedCloud(MemoryImage* picture, int quarter) {
  auto copies = std::find_if(mCloudCopies.begin(), mCloudCopies.end(),
                             [&](const CloudCopies& c) { return c.serial == picture->mSerial; });
  if (copies == mCloudCopies.end()) {
    copies = mCloudCopies.emplace(mCloudCopies.end());
    copies->serial = picture->mSerial;
  }
  // A picture written to, or held in a new form, since: copied again.
  if (!copies->quarters[0] || copies->changes != picture->mBitsChangedCount) {
    for (int q = 0; q < 4; ++q) copies->quarters[q] = picture->ShiftedRight(64 * q);
    copies->changes = picture->mBitsChangedCount;
  }
  return copies->quarters[quarter].get();
}

// The screen is removed before the app opens the next one. Its deletion is merely queued, so mApp
// and mDifficulty can still be read on the lines that follow.
void MainMenu::OnFadeResult(int result) {
  switch (result) {
    case kResultQuit:
      mApp.Shutdown();
      break;
    case kResultHappyHour:
      RemoveAndQueueDelete();
      mApp.MainMenuToBoard(mDifficulty);
      break;
    case kResultStoryMode:
      RemoveAndQueueDelete();
      mApp.MainMenuToMap();
      break;
    case kResultBestSellers:
      RemoveAndQueueDelete();
      mApp.MainMenuToBestSellers();
      break;
    default:
      break;
  }
}

std::wstring MainMenu::GetWelcomeText() {
  PlayerProfile* profile = mApp.GetCurrentProfile();
  if (!profile || profile->GetName().empty()) return L"Welcome!";
  return L"Welcome " + profile->GetName() + L"!";
}

void MainMenu::Draw(Graphics* g) {
  // Offsets are cut to whole pixels and added to y, so each layer rises into place from below. The
  // layers are painted from back to front.
  const int building = static_cast<int>(mBuildingOffset);
  const int beach = static_cast<int>(mBeachOffset);
  const int heroine = static_cast<int>(mHeroineOffset);
  g->SetColor(Color(255, 255, 255));
  DrawImageIf(g, IMAGE_MAIN_MENU, 0, 0);
  // A cloud drifts by fractions of a pixel: drawn at whole pixels from the
  // copy shifted by the nearest quarter below, not filtered every frame.
  for (const Cloud& c : mClouds) {
    auto* picture = AsMemoryImage(c.image);
    if (!picture) {
      if (c.image) g->DrawImageF(c.image, c.x, static_cast<float>(c.y));
      continue;
    }
    // Floor rather than a cast, since x is negative while a cloud enters: -3.25 gives -4 and
    // quarter 3. The limit of 3 catches a fraction that rounds up to a whole pixel.
    const float left = std::floor(c.x);
    const int quarter = std::min(static_cast<int>((c.x - left) * 4), 3);
    g->DrawImage(ShiftedCloud(picture, quarter), static_cast<int>(left), c.y);
  }

  DrawImageIf(g, IMAGE_MAIN_MENU_BUSHES, 674, 324 + beach);
  DrawImageIf(g, IMAGE_MAIN_MENU_BEACH, 0, 347 + beach);
  DrawImageIf(g, IMAGE_MAIN_MENU_BUILDING, 0, 5 + building);
  DrawImageIf(g, IMAGE_MAIN_MENU_BUILDING2, 0, 475 + building);

  if (mHelpCurrent) {
    const int cel = mHelpCurrent->GetCurrentCel();
    Image* figure = cel == 0 ? IMAGE_MAIN_MENU_HELP_1 : cel == 1 ? IMAGE_MAIN_MENU_HELP_2 : IMAGE_MAIN_MENU_HELP_3;
    DrawImageIf(g, figure, 668, 262 + building);
  }

  g->SetDrawMode(1);
  g->SetImageTinting(true);
  g->SetColor(Color(255, 255, 255, GlowLevel(mStoryGlow)));
  DrawImageIf(g, IMAGE_MAIN_MENU_STORY_MODE_GLOW, 69, 16 + building);
  g->SetColor(Color(255, 255, 255, GlowLevel(mHappyGlow)));
  DrawImageIf(g, IMAGE_MAIN_MENU_HAPPY_MODE_GLOW, 520, 28 + building);
  // Mode and tint are put back before the buttons, which would otherwise be drawn with the glow's
  // settings.
  g->SetDrawMode(0);
  g->SetImageTinting(false);
  g->SetColor(Color(255, 255, 255));

  // The animated figure has just been drawn on the same spot, so the still button picture is
  // hidden for as long as it plays.
  if (AlphaButton* help = FindButton(kHelp)) help->SetVisible(mHelpCurrent == nullptr);
  DrawButtons(g);

  DrawImageIf(g, IMAGE_MAIN_MENU_PEMI_TOP, -12, 183 + heroine);
  DrawImageIf(g, IMAGE_MAIN_MENU_PEMI_BOTTOM, -12, 183 + heroine + HeightOf(IMAGE_MAIN_MENU_PEMI_TOP));
  if (const int cel = BlinkCel(mBlink); cel >= 0 && IMAGE_MAIN_MENU_PEMI_BLINKING)
    g->DrawImageCell(IMAGE_MAIN_MENU_PEMI_BLINKING, 91, 280 + heroine, cel);

  if (FONT_RAVIE_10) {
    g->SetFont(FONT_RAVIE_10);
    g->SetImageTinting(true);
    g->SetColor(Color(91, 95, 194));
    g->WriteString(GetWelcomeText(), 549, 276 + building, -1, 0);
    g->SetColor(Color(0, 0, 0, 192));
    g->WriteString(L"v1.03", 792, 18, -1, 1);
    g->SetImageTinting(false);
  }

  g->SetColor(Color(255, 255, 255));
  // The second butterfly goes first, so the first one passes in front of it.
  for (int i : {1, 0}) {
    const Butterfly& b = mButterflies[i];
    Image* image = i == 0 ? IMAGE_MAIN_MENU_BUTTERFLY_1 : IMAGE_MAIN_MENU_BUTTERFLY_2;
    if (!image) continue;
    // Cels 0 to 2 serve for flight to the left, 3 to 5 for flight to the right. The path point is
    // the middle of the picture's bottom edge.
    const int cel = b.flap.GetCurrentCel() + (b.facing == 1 ? 3 : 0);
    g->DrawImageCell(image, b.x - image->GetCellWidth() / 2, b.y - image->GetCellHeight(), cel);
  }

  if (mNoticeShown > 0) {
    DrawImageIf(g, IMAGE_MAIN_MENU_BUBBLE, 184, 61);
    if (FONT_DEFAULT) {
      g->SetFont(FONT_DEFAULT);
      g->SetColor(Color(0, 0, 0));
      DrawWordWrapped(g, mNotice, Rect(227, 92, 270, 90), -1, 0);
    }
  }

  if (mApp.GetFadeState() > 0) mApp.DrawFade(g);
  // The darkening is queued as an overlay instead of being painted here; DrawOverlay then lays a
  // quarter-strength black over the screen.
  if (!mApp.mHasFocus) QueueOverlay();
}

void MainMenu::DrawOverlay(Graphics* g) {
  g->SetColor(Color(0, 0, 0, 64));
  g->FillRect(0, 0, mWidth, mHeight);
}

void MainMenu::MouseMove(int x, int y) {
  // Hover changes are ignored while the screen is leaving or paused, so mHovered keeps its last
  // value until then.
  if (mApp.GetFadeState() == 2 || mPauseCount > 0) return;
  ScreenFrame::MouseMove(x, y);
  if (!mHovered || mHovered->GetId() != kHappyHour) mNoticeShown = mNoticeHover = 0;
  MarkDirty();
}

void MainMenu::MouseDown(int x, int y, int clickCount) {
  ScreenFrame::MouseDown(x, y, clickCount);
  MarkDirty();
}

void MainMenu::MouseDrag(int x, int y) {
  ScreenFrame::MouseDrag(x, y);
  MarkDirty();
}

// A locked happy hour sign takes no press, and neither does one without a profile. The hover
// notice in Update is what answers the player while it is locked.
bool MainMenu::AcceptsPress(AlphaButton* button) {
  if (button->GetId() != kHappyHour) return true;
  return mApp.GetCurrentProfile() != nullptr && mApp.IsHappyHourUnlocked();
}

void MainMenu::MouseUpAt(int x, int y) {
  ScreenFrame::MouseUpAt(x, y);
  mHelpCurrent = nullptr;
  MarkDirty();
}

// Opens from below the screen, at y 600, unlike the other dialogs here. The action is what
// ContinueWithPlayer carries out once a player exists.
void MainMenu::OpenNewPlayerDialog(int pendingAction) {
  Pause();
  ShowDialog(mApp, new MMNewPlayerDialog(mApp, true), MMNewPlayerDialog::kDialogId, IMAGE_DIALOG_MESSAGE, 600);
  mPendingAction = pendingAction;
}

void MainMenu::OpenDifficultyDialog() {
  Pause();
  ShowDialog(mApp, new DifficultyDialog(mApp, this), DifficultyDialog::kDialogId, IMAGE_DIALOG_MESSAGE, -1);
}

void MainMenu::OnButton(int id) {
  switch (id) {
    case kQuit:
      LeaveWith(kResultQuit);
      break;
    case kChangePlayer:
      Pause();
      // Remembered so that GetPlayerDialog can compare it with the dialog that is open. It is not
      // cleared on closing, so do not follow this pointer directly.
      mPlayerDialog = new MMPlayerDialog(mApp);
      ShowDialog(mApp, mPlayerDialog, MMPlayerDialog::kDialogId, IMAGE_DIALOG_BIG, -1);
      break;
    case kHappyHour:
      if (!CurrentPlayerHasName())
        OpenNewPlayerDialog(kResultHappyHour);
      else
        OpenDifficultyDialog();
      break;
    case kOptions:
      Pause();
      ShowDialog(mApp, new OptionsDialog(mApp, true, nullptr), OptionsDialog::kDialogId, IMAGE_DIALOG_STANDARD, -1);
      break;
    case kStoryMode:
      if (!CurrentPlayerHasName())
        OpenNewPlayerDialog(kResultStoryMode);
      else
        LeaveWith(kResultStoryMode);
      break;
    case kBestSellers:
      LeaveWith(kResultBestSellers);
      break;
    case kHelp:
      Pause();
      ShowDialog(mApp, new HelpDialog(mApp, true, nullptr), HelpDialog::kDialogId, IMAGE_DIALOG_BIG, -1);
      break;
    default:
      break;
  }
}

// Choices 0 to 2 become difficulties 1 to 3; any other value is passed on unchanged. Resuming
// comes before LeaveWith because Update does not reach the slide-out or the fade while paused.
void MainMenu::StartHappyHour(int choice) {
  mDifficulty = choice;
  Resume();
  if (choice >= 0 && choice <= 2) mDifficulty = choice + 1;
  LeaveWith(kResultHappyHour);
}

// A negative index means no player was chosen: the current profile stays, and nothing is started.
// The wish is cleared in either case, so it cannot fire after a later dialog. Happy hour goes on
// to ask for the difficulty, while story mode leaves at once.
void MainMenu::ContinueWithPlayer(int index) {
  if (index >= 0) {
    mApp.SetCurrentProfile(index);
    if (mPendingAction == kResultHappyHour)
      OpenDifficultyDialog();
    else if (mPendingAction == kResultStoryMode)
      LeaveWith(kResultStoryMode);
  }
  mPendingAction = 0;
}

MMPlayerDialog* MainMenu::GetPlayerDialog() {
  // Only while it is still open: a closed one is gone or about to be.
  auto* open = dynamic_cast<MMPlayerDialog*>(mApp.GetDialog(MMPlayerDialog::kDialogId));
  return open && open == mPlayerDialog ? open : nullptr;
}

// Does nothing once the player dialog has closed. Otherwise the dialog gets the focus back before
// its selection changes.
void MainMenu::SelectPlayerInDialog(int index) {
  MMPlayerDialog* dialog = GetPlayerDialog();
  if (!dialog) return;
  mApp.Widgets()->SetFocus(dialog);
  dialog->SelectPlayer(index);
}

// Passes the answer on even when it is no, and leaves it to the dialog what to do with it.
void MainMenu::DeleteSelectedPlayer(bool confirmed) {
  MMPlayerDialog* dialog = GetPlayerDialog();
  if (!dialog) return;
  mApp.Widgets()->SetFocus(dialog);
  dialog->DeleteSelectedPlayer(confirmed);
}

}  // namespace Plix
