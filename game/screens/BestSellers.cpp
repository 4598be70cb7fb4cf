/*
 * Shows one best-seller table at a time and, after play, enters the new result and asks for its
 * name. The constructor enters the result and makes the buttons the mode needs, and
 * OnAddedToManager puts them in place and hands them to the manager. UpdateScreen drives the
 * flashing of the new row and the wait before the name dialog, whose answer comes back through
 * SetNewEntryName. The Retry and Main Menu buttons leave through LeaveWith, and OnFadeResult then
 * chooses the next screen.
 */
#include "game/screens/BestSellers.h"

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widget/ButtonWidget.h"
#include "framework/widget/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/app/GameResources.h"
#include "game/screens/GameDialog.h"
#include "game/screens/HiscoreDialogs.h"

namespace Plix {

namespace {

constexpr int kScreenWidth = 800;
// The two results passed to LeaveWith and told apart again in OnFadeResult.
constexpr int kResultRetry = 3;
constexpr int kResultMainMenu = 5;
constexpr int kLeftX = 160;
constexpr int kMiddleX = 460;
constexpr int kRightX = 660;
constexpr int kHeadBaseline = 212;
constexpr float kFirstRowFactor = 1.3f;

// Without a font the width counts as 0, and centred or right-aligned text simply starts at x.
int TextWidth(Font* font, const std::wstring& text) { return font ? font->StringWidth(text) : 0; }

void WriteLeft(Graphics* g, const std::wstring& text, int x, int y) { g->WriteString(text, x, y); }
// A text 50 wide centred on 408 starts at 383.
void WriteCentred(Graphics* g, const std::wstring& text, int x, int y) {
  g->WriteString(text, x - TextWidth(g->GetFont(), text) / 2, y);
}
void WriteRight(Graphics* g, const std::wstring& text, int x, int y) {
  g->WriteString(text, x - TextWidth(g->GetFont(), text), y);
}

// Where each button of a mode stands; a mode lacking one leaves its slot
// empty.
struct Place {
  bool used;
  int x;
  int y;
};
// Main Menu changes sides: while browsing, Clear has the left place at 156 and Main Menu stands at
// 505. After play Retry takes 505 and Main Menu moves to 156.
Place PlaceOf(int id, int mode) {
  const bool browsing = mode == 0;
  switch (id) {
    case BestSellers::kLeft: return {browsing, 307, 148};
    case BestSellers::kRight: return {browsing, 485, 148};
    case BestSellers::kRetry: return {!browsing, 505, 446};
    case BestSellers::kClear: return {browsing, 156, 446};
    case BestSellers::kMainMenu: return {true, browsing ? 505 : 156, 446};
  }
  return {false, 0, 0};
}

}  // namespace

BestSellers::BestSellers(GameApp& app, int mode, int score, int stars, int time)
    : ScreenFrame(app, "BestSellers", "data/hawaii.ogg"), mMode(mode), mScore(score), mStars(stars), mTime(time) {
  SetRepaintsChangesOnly(true);
  switch (mode) {
    case 1:
    case 5:
      mShownTable = 0;
      mNewEntryRank = mApp.AddStoryBestSeller(score, stars);
      break;
    case 2:
    case 3:
    case 4:
      // The tables count the story as 0, the Happy Hour levels count from 0 on their own: mode 3
      // shows table 2 and enters level 1.
      mShownTable = mode - 1;
      mNewEntryRank = mApp.AddHappyHourBestSeller(mode - 2, score, time);
      break;
    default:
      break;
  }
  // A negative rank means there is no new row, so no countdown runs and no name is asked for.
  mNameCountdown = mNewEntryRank >= 0 ? kNameDelay : 0;
  mSlots[kLeft - 1] = PlaceOf(kLeft, mode).used ? MakeButton(kLeft, IMAGE_DIALOG_ARROW_LEFT, L"") : nullptr;
  mSlots[kRight - 1] = PlaceOf(kRight, mode).used ? MakeButton(kRight, IMAGE_DIALOG_ARROW_RIGHT, L"") : nullptr;
  if (PlaceOf(kRetry, mode).used)
    mSlots[kRetry - 1] = MakeButton(kRetry, IMAGE_DIALOG_BUTTON_2, mode == 5 ? L"Continue" : L"Retry");
  if (PlaceOf(kClear, mode).used) mSlots[kClear - 1] = MakeButton(kClear, IMAGE_DIALOG_BUTTON_2, L"Clear");
  mSlots[kMainMenu - 1] = MakeButton(kMainMenu, IMAGE_DIALOG_BUTTON_2, L"Main Menu");
}

// The slots own the buttons and the manager only gets their pointers, so they have to be out of
// the manager before this runs.
BestSellers::~BestSellers() {
  for (ButtonWidget*& button : mSlots) {
    delete button;
    button = nullptr;
  }
}

// Normal, over and pressed share one picture. The highlighted look is its second cell, starting at
// x = cw, and a button without a picture gets size 0.
ButtonWidget* BestSellers::MakeButton(int id, Image* image, const std::wstring& label) {
  auto* button = new ButtonWidget(id, this);
  button->mNormalImage = button->mOverImage = button->mDownImage = image;
  const bool arrow = id == kLeft || id == kRight;
  // The two button pictures share one cel size.
  Image* cells = arrow ? image : IMAGE_DIALOG_BUTTON_1;
  const int cw = cells ? cells->GetCellWidth() : 0;
  const int ch = cells ? cells->GetCellHeight() : 0;
  button->mNormalRect = button->mDownRect = Rect(0, 0, cw, ch);
  button->mOverRect = Rect(cw, 0, cw, ch);
  button->mLabel = label;
  if (!arrow) {
    if (FONT_RAVIE_14) button->SetFont(FONT_RAVIE_14);
    button->mLabelOffsetX = -4;
    button->mLabelOffsetY = -8;
    button->SetColor(ButtonWidget::COLOR_LABEL, DialogTextColor());
    button->SetColor(ButtonWidget::COLOR_LABEL_HILITE, DialogTextColor());
  }
  button->mDoFinger = true;
  // Only the size counts here; the place is set in OnAddedToManager.
  button->Resize(0, 0, cw, ch);
  return button;
}

void BestSellers::OnAddedToManager(WidgetManager* manager) {
  for (int id = 1; id <= kButtonCount; ++id) {
    ButtonWidget* button = mSlots[id - 1];
    if (!button) continue;
    const Place place = PlaceOf(id, mMode);
    button->Resize(place.x, place.y, button->mWidth, button->mHeight);
    manager->AddWidget(button);
  }
  ScreenFrame::OnAddedToManager(manager);
}

// The reverse order of OnAddedToManager: the frame goes first, then the buttons.
void BestSellers::OnRemovedFromManager(WidgetManager* manager) {
  ScreenFrame::OnRemovedFromManager(manager);
  for (ButtonWidget* button : mSlots)
    if (button) manager->RemoveWidget(button);
}

// The screen repaints only on changes, so it is marked dirty here. The pause is counted rather
// than flagged.
void BestSellers::Pause() {
  MarkDirty();
  ++mPauseCount;
}

// The pulse swings between 0 and 255 in steps of 4 and is held at the ends: from 255 it falls to
// 3, would reach -1, becomes 0 and then rises.
void BestSellers::UpdateScreen() {
  mPulse += mPulseStep;
  if (mPulse < 0) {
    mPulse = 0;
    mPulseStep = -mPulseStep;
  } else if (mPulse > 255) {
    mPulse = 255;
    mPulseStep = -mPulseStep;
  }
  // The countdown stops at 0 and this test needs it above 0, so the dialog opens once.
  if (mNewEntryRank >= 0 && mNameCountdown > 0 && --mNameCountdown == 0) {
    Pause();
    auto* dialog = new BSNameDialog(mApp, this);
    const int w = IMAGE_DIALOG_MESSAGE ? IMAGE_DIALOG_MESSAGE->GetWidth() : 0;
    const int h = IMAGE_DIALOG_MESSAGE ? IMAGE_DIALOG_MESSAGE->GetHeight() : 0;
    // Centred across the screen and just above its top edge: a picture 400 wide is put at x 200.
    dialog->Resize((kScreenWidth - w) / 2, -h, w, h);
    mApp.AddDialog(kNameDialogId, dialog);
    mApp.Widgets()->SetFocus(dialog);
  }
}

// Other results are ignored. The screen takes itself out first, but its deletion is only queued,
// so mMode and mApp can still be read below.
void BestSellers::OnFadeResult(int result) {
  if (result != kResultRetry && result != kResultMainMenu) return;
  RemoveAndQueueDelete();
  if (result == kResultMainMenu)
    mApp.BestSellersToMainMenu();
  else if (mMode >= 2 && mMode <= 4)
    mApp.BestSellersToBoard(mMode - 1);
  else
    mApp.BestSellersToMap();
}

void BestSellers::ButtonPressed(int id) { PlayDialogClickSound(mApp); }

void BestSellers::ButtonReleased(int id) {
  // A new result gets its name first.
  if (mMode != 0 && mNameCountdown > 0) return;
  switch (id) {
    case kLeft:
      // The four tables form a ring: left of the story comes table 3, and right of table 3 comes
      // the story.
      mShownTable = mShownTable == 0 ? 3 : mShownTable - 1;
      TurnedOnePage(mApp);
      break;
    case kRight:
      mShownTable = mShownTable == 3 ? 0 : mShownTable + 1;
      TurnedOnePage(mApp);
      break;
    case kRetry:
      LeaveWith(kResultRetry);
      break;
    case kClear: {
      Pause();
      // The dialog is given the table shown now, the one it will refill.
      auto* dialog = new BSClearDialog(mApp, this, mShownTable);
      const int w = IMAGE_DIALOG_MESSAGE ? IMAGE_DIALOG_MESSAGE->GetWidth() : 0;
      const int h = IMAGE_DIALOG_MESSAGE ? IMAGE_DIALOG_MESSAGE->GetHeight() : 0;
      dialog->Resize((kScreenWidth - w) / 2, -h, w, h);
      mApp.AddDialog(kClearDialogId, dialog);
      mApp.Widgets()->SetFocus(dialog);
      break;
    }
    case kMainMenu:
      LeaveWith(kResultMainMenu);
      break;
    default:
      break;
  }
  MarkDirty();
}

// The table shown is still the one the result was entered in, because the arrows exist only in
// browsing mode. If no entry is found at that rank, the name is dropped.
void BestSellers::SetNewEntryName(const std::wstring& name) {
  if (BestSellerEntry* entry = mApp.GetBestSellerEntry(mShownTable, mNewEntryRank)) entry->name = name;
}

// 125 seconds give 2:5.
std::wstring BestSellers::FormatTime(int seconds) {
  return std::to_wstring(seconds / 60) + L":" + std::to_wstring(seconds % 60);
}

void BestSellers::Draw(Graphics* g) {
  g->SetColor(Color(255, 255, 255));
  DrawImageIf(g, IMAGE_BESTSELLERS, 0, 0);
  if (FONT_RAVIE_14) {
    g->SetFont(FONT_RAVIE_14);
    g->SetColor(Color(0, 0, 0));
    if (mShownTable == 0) {
      WriteCentred(g, L"Story", 408, 166);
    } else {
      WriteCentred(g, L"Happy Hour", 408, 158);
      static const wchar_t* const kLevels[] = {L"Easy", L"Normal", L"Hard"};
      if (FONT_RAVIE_10) {
        g->SetFont(FONT_RAVIE_10);
        WriteCentred(g, kLevels[mShownTable - 1], 408, 156 + FONT_RAVIE_14->GetHeight());
        // The larger font has to come back before the heads and rows, since centred and
        // right-aligned texts are measured with the font that is set.
        g->SetFont(FONT_RAVIE_14);
      }
    }
    g->SetColor(Color(255, 255, 0));
    WriteLeft(g, L"Player", kLeftX, kHeadBaseline);
    WriteCentred(g, mShownTable == 0 ? L"Star Rating" : L"Time", kMiddleX, kHeadBaseline);
    WriteRight(g, L"Score", kRightX, kHeadBaseline);
    DrawRows(g);
  }
  QueueOverlay();
}

// With a line height of 25 the first row stands at 212 + 32 = 244 and the others follow 20 apart,
// the tenth at 424.
int BestSellers::RowBaseline(int row) {
  const int height = FONT_RAVIE_14 ? FONT_RAVIE_14->GetHeight() : 0;
  return kHeadBaseline + static_cast<int>(static_cast<float>(height) * kFirstRowFactor) + row * (height - 5);
}

void BestSellers::DrawRows(Graphics* g) {
  for (int row = 0; row < ProfileManager::kTablePlaces; ++row) {
    const int baseline = RowBaseline(row);
    const BestSellerEntry* entry = mApp.GetBestSellerEntry(mShownTable, row);
    if (!entry) continue;
    // The new row swings between yellow and white as the pulse moves the blue part. While
    // browsing, the rank is -1 and matches no row.
    g->SetColor(row == mNewEntryRank ? Color(255, 255, mPulse) : Color(255, 231, 231));
    WriteLeft(g, entry->name, kLeftX, baseline);
    WriteRight(g, std::to_wstring(entry->score), kRightX, baseline);
    if (mShownTable != 0) {
      WriteCentred(g, FormatTime(entry->time), kMiddleX, baseline);
    } else if (entry->stars > 0 && IMAGE_BESTSELLERS_STAR) {
      const int w = IMAGE_BESTSELLERS_STAR->GetWidth();
      // The stars are centred as a group: three of width 20 start at 430 and follow at 450 and
      // 470.
      const int x = kMiddleX - w * entry->stars / 2;
      for (int s = 0; s < entry->stars; ++s) g->DrawImage(IMAGE_BESTSELLERS_STAR, x + s * w, baseline - 16);
    }
  }
}

void BestSellers::DrawOverlay(Graphics* g) {
  // The fade is drawn first, so the shade for a lost focus also darkens it.
  if (mApp.GetFadeState() > 0) mApp.DrawFade(g);
  if (!mApp.mHasFocus) {
    g->SetColor(Color(0, 0, 0, 64));
    g->FillRect(0, 0, mWidth, mHeight);
  }
}

}  // namespace Plix
