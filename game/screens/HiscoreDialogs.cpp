/*
 * Asks the best-seller screen's two questions and hands it the answers. Both dialogs fade in a
 * veil and do their work only in CloseAction, after the slide out: one passes on the name for the
 * new entry, the other resets a table if the answer was yes. Both then call Resume on the parent
 * without a check, so the parent must be there and outlive its dialog.
 */
#include "game/screens/HiscoreDialogs.h"

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widget/ButtonWidget.h"
#include "framework/widget/EditWidget.h"
#include "framework/widget/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/app/GameResources.h"
#include "game/app/PlayerProfile.h"
#include "game/screens/BestSellers.h"
#include "game/screens/PlayerDialogs.h"

namespace Plix {

namespace {

int WidthOf(Image* image) { return image ? image->GetWidth() : 0; }

std::wstring PlayerName(GameApp& app) {
  PlayerProfile* profile = app.GetCurrentProfile();
  return profile ? profile->GetName() : std::wstring();
}

}  // namespace

// ------------------------------------------------------------ the name dialog

BSNameDialog::BSNameDialog(GameApp& app, BestSellers* parent) : NameEntryDialog(app), mParent(parent) {
  // Selected, so that typing replaces it.
  mName->SetText(PlayerName(app));
  SetVeil(0, true);
}

void BSNameDialog::PlaceControls(int x, int y, int width, int height) {
  PlaceNameField(x, y, width);
  PlaceButtonPair(mOk, mCancel, x, y, width, height);
}

// Replaces the shared press handler without calling it, so the click has to be played here beside
// the keyboard sound.
void BSNameDialog::ButtonPressed(int id) {
  mApp.PlaySound(SOUND_KEYBOARD);
  mApp.PlaySound(SOUND_MOUSE_CLICK);
}

void BSNameDialog::ButtonReleased(int id) {
  Dialog::ButtonReleased(id);
  if (id == kOk || id == kCancel) StartClosing(id);
}

void BSNameDialog::OnArrived() { mApp.PlaySound(SOUND_DIALOG_ASK); }

// Cancel ends like OK on an emptied field: the name stays empty and the profile's name takes its
// place. The name and the parent are copied out before the dialog is closed, and the parent gets
// the name before it runs again.
void BSNameDialog::CloseAction() {
  // An empty name is never stored.
  std::wstring name = mClosing == kOk ? std::wstring(mName->mString) : std::wstring();
  if (name.empty()) name = PlayerName(mApp);
  BestSellers* parent = mParent;
  mApp.CloseDialogObject(this);
  parent->SetNewEntryName(name);
  parent->Resume();
}

void BSNameDialog::Draw(Graphics* g) {
  DrawVeil(g, mVeilAlpha);
  g->SetColor(Color(255, 255, 255));
  DrawImageIf(g, IMAGE_DIALOG_MESSAGE, 0, 0);
  DrawImageIf(g, IMAGE_DIALOG_HEADER_2, (mWidth - WidthOf(IMAGE_DIALOG_HEADER_2)) / 2, 8);
  if (FONT_RAVIE_16) {
    g->SetFont(FONT_RAVIE_16);
    g->SetColor(DialogTitleColor());
    DrawCentred(g, L"Congratulations", mWidth / 2, 49);
  }
  // The field lies in screen coordinates while drawing is relative to the dialog. With the field
  // at 300 and the dialog at 170, fieldTop is 130, the prompt's baseline 98 and the frame's top
  // 119.
  const int fieldTop = mName->mY - mY;
  if (FONT_RAVIE_14) {
    g->SetFont(FONT_RAVIE_14);
    g->SetColor(DialogTextColor());
    DrawCentred(g, L"Please enter your name", mWidth / 2, fieldTop - 32);
  }
  g->SetColor(Color(255, 255, 255));
  DrawImageIf(g, IMAGE_DIALOG_TEXTFIELD, (mWidth - WidthOf(IMAGE_DIALOG_TEXTFIELD)) / 2, fieldTop - 11);
}

// ----------------------------------------------------------- the clear dialog

BSClearDialog::BSClearDialog(GameApp& app, BestSellers* parent, int table)
    : QuestionDialog(app, kDialogId, IMAGE_DIALOG_MESSAGE), mParent(parent), mTable(table) {
  mYes = MakeButton(kYes, IMAGE_DIALOG_BUTTON_1, L"Yes");
  mNo = MakeButton(kNo, IMAGE_DIALOG_BUTTON_1, L"No");
  SetVeil(0, true);
}

void BSClearDialog::CloseAction() {
  const bool clear = mClosing == kYes;
  const int table = mTable;
  BestSellers* parent = mParent;
  GameApp& app = mApp;
  app.CloseDialogObject(this);
  // Reset before Resume, so that the screen does not run on with the old entries.
  if (clear) app.ResetBestSellerTable(table);
  parent->Resume();
}

void BSClearDialog::Draw(Graphics* g) {
  // Indexed by table number, so the order must stay: 0 is Story Mode, 1 to 3 are Happy Hour from
  // easy to hard. A number outside 0 to 3 gets no question text rather than a read past the array.
  static const wchar_t* const kQuestions[] = {
      L"Do you really want to clear all hiscore entries for Story Mode?",
      L"Do you really want to clear all hiscore entries for Happy Hour Easy?",
      L"Do you really want to clear all hiscore entries for Happy Hour Normal?",
      L"Do you really want to clear all hiscore entries for Happy Hour Hard?",
  };
  DrawVeil(g, mVeilAlpha);
  DrawPictureAndTitle(g, IMAGE_DIALOG_MESSAGE, L"Clear");
  if (mTable >= 0 && mTable < 4) DrawBodyText(g, kQuestions[mTable]);
}

}  // namespace Plix
