/*
 * Asks before a running game is given up: the button chosen ends up in mClosing, and CloseAction
 * turns it into the owner's next step.
 */
#include "game/screens/RestartDialog.h"

#include "framework/widget/ButtonWidget.h"
#include "game/app/GameApp.h"
#include "game/app/GameResources.h"
#include "game/screens/Map.h"

namespace Plix {

RestartDialog::RestartDialog(GameApp& app, Map& owner)
    : QuestionDialog(app, kId, IMAGE_DIALOG_MESSAGE, IMAGE_DIALOG_MESSAGE), mOwner(owner) {
  mYes = MakeButton(kYes, IMAGE_DIALOG_BUTTON_1, L"Yes");
  mNo = MakeButton(kNo, IMAGE_DIALOG_BUTTON_1, L"No");
  SetVeil(0, true);
}

void RestartDialog::CloseAction() {
  const bool confirmed = mClosing == kYes;
  // Copied out first, so that nothing below reads a member after the dialog has been handed over
  // for closing.
  Map& owner = mOwner;
  mApp.CloseDialogObject(this);
  owner.Resume();
  if (confirmed) owner.StartNewGame();
}

void RestartDialog::Draw(Graphics* g) {
  DrawVeil(g, mVeilAlpha);
  DrawPictureAndTitle(g, IMAGE_DIALOG_MESSAGE, L"New Game");
  DrawBodyText(g, L"Do you really want to start a new game? Your progress will be lost.");
}

}  // namespace Plix
