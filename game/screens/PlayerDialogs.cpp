/*
 * Lets the player choose, create and delete profiles through a list, a name dialog and a delete
 * question. The list hides its veil when it opens one of the other two, and they report back
 * through the app, so that SelectPlayer or DeleteSelectedPlayer updates the rows and shows the
 * veil again. Picking a row only moves mSelected; the app's current profile is switched when the
 * list closes. The name dialog can also come straight from the menu, and then hands its result
 * there instead.
 */
#include "game/screens/PlayerDialogs.h"

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/platform/DebugOutput.h"
#include "framework/util/Utilities.h"
#include "framework/widget/ButtonWidget.h"
#include "framework/widget/Checkbox.h"
#include "framework/widget/EditWidget.h"
#include "framework/widget/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/app/GameResources.h"

namespace Plix {

namespace {

// Like the two below, gives zero for a missing picture so that the layout still runs.
int WidthOf(Image* image) { return image ? image->GetWidth() : 0; }
int CellWidthOf(Image* image) { return image ? image->GetCellWidth() : 0; }
int CellHeightOf(Image* image) { return image ? image->GetCellHeight() : 0; }

}  // namespace

// ---------------------------------------------------------------- the list

MMPlayerDialog::MMPlayerDialog(GameApp& app) : GameDialog(app, kDialogId, IMAGE_DIALOG_BIG) {
  mSelect = MakeButton(kSelect, IMAGE_DIALOG_BUTTON_1, L"Select");
  mCancel = MakeButton(kCancel, IMAGE_DIALOG_BUTTON_2, L"Cancel", IMAGE_DIALOG_BUTTON_1);
  mCreate = MakeButton(kCreate, IMAGE_DIALOG_BUTTON_2, L"Create", IMAGE_DIALOG_BUTTON_1);
  mDelete = MakeButton(kDelete, IMAGE_DIALOG_BUTTON_1, L"Delete");
  for (int i = 0; i < kRows; ++i) {
    // The checkbox id is the profile index, and OnCheckboxChanged and RowHasName depend on that.
    mRows[i] = new Checkbox(i, this);
    LookAsCheckbox(mRows[i]);
    AddControl(mRows[i]);
  }
  PlayerProfile* current = mApp.GetCurrentProfile();
  // A current profile without a name is an empty slot, so the list then opens with nothing
  // selected.
  mSelected = current && !current->GetName().empty() ? mApp.GetCurrentProfileIndex() : -1;
  SetVeil(0, true);
  RefreshChecks();
  UpdateCreateButton();
}

ButtonWidget* MMPlayerDialog::GetButton(int id) const {
  switch (id) {
    case kSelect: return mSelect;
    case kCancel: return mCancel;
    case kCreate: return mCreate;
    case kDelete: return mDelete;
    default: return nullptr;
  }
}

// The test for a used slot: a missing profile and one with an empty name both count as free.
bool MMPlayerDialog::RowHasName(int row) {
  PlayerProfile* profile = mApp.GetProfile(row);
  return profile && !profile->GetName().empty();
}

// Creating needs at least one free row. Has to run again after each change to the names, as
// SelectPlayer and DeleteSelectedPlayer do.
void MMPlayerDialog::UpdateCreateButton() {
  bool free = false;
  for (int i = 0; i < kRows; ++i) free |= !RowHasName(i);
  mCreate->SetDisabled(!free);
}

void MMPlayerDialog::PlaceControls(int x, int y, int width, int height) {
  const int bw = mSelect->mWidth, bh = mSelect->mHeight;
  const int right = x + width - mContentInsets.mRight - bw + 10;
  mCancel->Resize(x + mContentInsets.mLeft, y + height - mContentInsets.mBottom - bh, bw, bh);
  mSelect->Resize(right, y + height - mContentInsets.mBottom - bh, bw, CellHeightOf(IMAGE_DIALOG_BUTTON_2));
  mCreate->Resize(right, y + kRowTop, bw, bh);
  mDelete->Resize(right, y + kRowTop + bh, bw, bh);
  const int cw = CellWidthOf(IMAGE_DIALOG_CHECKBOX), ch = CellHeightOf(IMAGE_DIALOG_CHECKBOX);
  // Sizes all rows first, because the Layout calls below set only their positions.
  for (Checkbox* row : mRows) row->Resize(row->mX, row->mY, cw + 200, ch);
  mRows[0]->Resize(x + mContentInsets.mLeft, y + kRowTop, cw + 200, ch);
  // Each row hangs from the one before it, so row 0 must be placed first. The -7 lets them
  // overlap: with a cell 40 high, a new row starts every 33 pixels.
  for (int i = 1; i < kRows; ++i) Layout(mRows[i - 1], mRows[i], LAY_SameLeft | LAY_Below, 0, -7);
}

// Makes the ticks agree with mSelected; -1 leaves every row clear.
void MMPlayerDialog::RefreshChecks() {
  for (Checkbox* row : mRows) row->SetChecked(false, false);
  if (mSelected >= 0 && mSelected < kRows) mRows[mSelected]->SetChecked(true, false);
}

// Makes the checkboxes act as one group with a single choice. The new state in `checked` is not
// used: a click on the selected row would clear it, but it is ticked again here, and a click on a
// free row is undone without touching the selection.
void MMPlayerDialog::OnCheckboxChanged(int id, bool checked) {
  MarkDirty();
  if (id < 0 || id >= kRows) return;
  if (!RowHasName(id)) {
    mRows[id]->SetChecked(false, false);
    return;
  }
  for (Checkbox* row : mRows) row->SetChecked(false, false);
  mRows[id]->SetChecked(true, false);
  mApp.PlaySound(SOUND_MOUSE_CLICK);
  mSelected = id;
  OutputDebugStringA(StrFormat("selected profile = %d\n", id));
}

void MMPlayerDialog::ButtonReleased(int id) {
  Dialog::ButtonReleased(id);
  switch (id) {
    case kSelect:
    case kCancel:
      StartClosing(id);
      break;
    case kCreate:
      // Sliding out, the list is about to go: it would not be there to
      // hear from the name dialog.
      if (IsClosing() || mCreate->mDisabled) return;
      // The dialog that opens draws its own veil, and two at once would darken the screen twice.
      // SelectPlayer turns this one on again.
      mVeilShown = false;
      ShowFromBelow(mApp, new MMNewPlayerDialog(mApp, false), MMNewPlayerDialog::kDialogId);
      break;
    case kDelete:
      // Needs a selected row with a name, since the question names no profile and its answer acts
      // on mSelected.
      if (IsClosing() || mSelected < 0 || !RowHasName(mSelected)) return;
      mVeilShown = false;
      ShowFromBelow(mApp, new DeletePlayerDialog(mApp), DeletePlayerDialog::kDialogId);
      break;
    default:
      break;
  }
}

void MMPlayerDialog::KeyChar(wchar_t ch) {
  if (ch == 13)
    StartClosing(kSelect);
  else if (ch == 27)
    StartClosing(kCancel);
}

// Select makes the chosen row current. Cancel normally keeps the current player, but if that one
// is missing or has no name, a named selection is taken anyway: with the current profile deleted
// and row 2 picked, Cancel still switches to row 2.
void MMPlayerDialog::CloseAction() {
  const bool named = mSelected >= 0 && RowHasName(mSelected);
  PlayerProfile* current = mApp.GetCurrentProfile();
  const bool currentUnnamed = !current || current->GetName().empty();
  if (named && (mClosing == kSelect || currentUnnamed)) mApp.SetCurrentProfile(mSelected);
  mApp.CloseDialogObject(this);
  mApp.ResumeMainMenu();
}

// Gets the name dialog's result. An index of -1 means no player was made and keeps the old
// selection, but the veil must come back in either case.
void MMPlayerDialog::SelectPlayer(int index) {
  if (index != -1) mSelected = index;
  mVeilShown = true;
  RefreshChecks();
  UpdateCreateButton();
  MarkDirty();
}

// Runs for "No" as well, because the list has to show its veil again whatever the answer.
void MMPlayerDialog::DeleteSelectedPlayer(bool confirmed) {
  if (confirmed && mSelected >= 0 && mSelected < kRows) {
    mApp.DeleteProfile(mSelected);
    // The profiles keep their current player through the deletion; the
    // selection follows that player, as the greeting does.
    const int current = mApp.GetCurrentProfileIndex();
    // With player 0 current and row 2 deleted, the selection moves to 0. If the current slot has
    // no name, nothing is selected.
    mSelected = RowHasName(current) ? current : -1;
    RefreshChecks();
    UpdateCreateButton();
  }
  mVeilShown = true;
  MarkDirty();
}

void MMPlayerDialog::Draw(Graphics* g) {
  if (mVeilShown) DrawVeil(g, mVeilAlpha);
  DrawPictureAndTitle(g, IMAGE_DIALOG_BIG, L"Player");
  if (!FONT_RAVIE_14) return;
  g->SetFont(FONT_RAVIE_14);
  const int x = mContentInsets.mLeft + CellWidthOf(IMAGE_DIALOG_CHECKBOX) + 6;
  for (int i = 0; i < kRows; ++i) {
    PlayerProfile* profile = mApp.GetProfile(i);
    // A free row keeps its checkbox but gets no text.
    if (!profile || profile->GetName().empty()) continue;
    g->SetColor(i == mSelected ? DialogTextColor() : Color(170, 120, 80));
    // Rows are not placed relative to the dialog, so its mY comes off before the text offset is
    // added.
    g->WriteString(profile->GetName(), x, mRows[i]->mY - mY + 28);
  }
}

// ----------------------------------------------------------- the name dialog

NameEntryDialog::NameEntryDialog(GameApp& app) : GameDialog(app, kDialogId, IMAGE_DIALOG_MESSAGE) {
  mOk = MakeButton(kOk, IMAGE_DIALOG_BUTTON_2, L"OK", IMAGE_DIALOG_BUTTON_1);
  mCancel = MakeButton(kCancel, IMAGE_DIALOG_BUTTON_1, L"Cancel");
  mName = new EditWidget(1, this);
  if (FONT_RAVIE_14) mName->SetFont(FONT_RAVIE_14);
  // Length is limited both in characters and in pixels, so a name of wide letters can reach its
  // limit before kMaxChars.
  mName->mMaxChars = kMaxChars;
  mName->mMaxPixels = kMaxPixels;
  // Background and outline are fully transparent, so the text field picture painted by the
  // dialog's Draw shows through.
  mName->SetColor(EditWidget::COLOR_BKG, Color(0, 0, 0, 0));
  mName->SetColor(EditWidget::COLOR_OUTLINE, Color(0, 0, 0, 0));
  mName->SetColor(EditWidget::COLOR_TEXT, Color(64, 32, 0));
  mName->SetColor(EditWidget::COLOR_HILITE, Color(64, 32, 0));
  AddControl(mName);
}

// Opened from the list, the veil starts at full strength to take over from the one the list has
// just hidden; from the menu it starts at zero.
MMNewPlayerDialog::MMNewPlayerDialog(GameApp& app, bool fromMenu) : NameEntryDialog(app), mFromMenu(fromMenu) {
  SetVeil(fromMenu ? 0 : kVeilMax, fromMenu);
}

bool NameEntryDialog::IsNameChar(wchar_t ch) {
  // The files keep Latin-1; the list, the welcome line and the tables draw it.
  if (ch < 32 || ch > 255) return false;
  // A width of zero or less is taken to mean that the font cannot draw the character. Both fonts
  // must pass, but one that is not loaded is skipped.
  for (Font* font : {FONT_RAVIE_14, FONT_RAVIE_10})
    if (font && font->StringWidth(std::wstring(1, ch)) <= 0) return false;
  return true;
}

bool NameEntryDialog::AcceptsChar(int id, wchar_t ch) { return IsNameChar(ch); }

// Takes a text whole or not at all: one unsuitable character refuses all of it, while an empty
// text passes.
bool NameEntryDialog::AcceptsText(int id, const std::wstring& text) {
  for (wchar_t ch : text)
    if (!IsNameChar(ch)) return false;
  return true;
}

// The name field holds the keyboard focus, so Return and Escape are handled here rather than in
// the dialog's own KeyChar.
void NameEntryDialog::OnEditChar(wchar_t ch) {
  mApp.PlaySound(SOUND_KEYBOARD);
  if (ch == 13)
    StartClosing(kOk);
  else if (ch == 27)
    StartClosing(kCancel);
}

void NameEntryDialog::OnAddedToManager(WidgetManager* manager) {
  GameDialog::OnAddedToManager(manager);
  manager->SetFocus(mName);
}

void NameEntryDialog::Update() {
  GameDialog::Update();
  // The focus is set once more on the first update that has a manager. After that mFocusedOnce
  // keeps further updates from pulling it back to the name field.
  if (mFocusedOnce || !mWidgetManager) return;
  mFocusedOnce = true;
  mWidgetManager->SetFocus(mName);
}

// Fits the edit inside the field picture with 16 pixels free on each side. With a picture 300 wide
// in a dialog at x = 200 and 500 wide, the edit starts at 200 + 100 + 16 = 316 and is 268 wide.
void NameEntryDialog::PlaceNameField(int x, int y, int width) {
  const int tw = WidthOf(IMAGE_DIALOG_TEXTFIELD);
  mName->Resize(x + (width - tw) / 2 + 16, y + 145, tw - 32, 36);
}

void MMNewPlayerDialog::PlaceControls(int x, int y, int width, int height) {
  PlaceNameField(x, y, width);
  PlaceButtonPair(mOk, mCancel, x, y, width, height);
}

void MMNewPlayerDialog::ButtonReleased(int id) {
  Dialog::ButtonReleased(id);
  if (id == kOk || id == kCancel) StartClosing(id);
}

void MMNewPlayerDialog::OnArrived() { mApp.PlaySound(SOUND_DIALOG_ASK); }

// Cancel and an empty name both leave the index at -1, and the receiver is told even then, so that
// the menu or the list can go on. The name is read before the dialog is closed.
void MMNewPlayerDialog::CloseAction() {
  int index = -1;
  if (mClosing == kOk && !mName->mString.empty()) index = mApp.CreateProfile(std::wstring(mName->mString));
  const bool fromMenu = mFromMenu;
  mApp.CloseDialogObject(this);
  if (fromMenu)
    mApp.ContinueAfterNewPlayer(index);
  else
    mApp.SelectPlayerInDialog(index);
}

void MMNewPlayerDialog::Draw(Graphics* g) {
  DrawVeil(g, mVeilAlpha);
  DrawPictureAndTitle(g, IMAGE_DIALOG_MESSAGE, mFromMenu ? L"New Player" : L"Create Player");
  // Prompt and frame hang from the edit's position. PlaceNameField puts it 145 below the dialog's
  // top, so the prompt is at 113 and the frame at 134.
  const int fieldTop = mName->mY - mY;
  if (FONT_RAVIE_14) {
    g->SetFont(FONT_RAVIE_14);
    g->SetColor(DialogTextColor());
    DrawCentred(g, L"Please enter your name", mWidth / 2, fieldTop - 32);
  }
  g->SetColor(Color(255, 255, 255));
  if (IMAGE_DIALOG_TEXTFIELD) DrawImageIf(g, IMAGE_DIALOG_TEXTFIELD, (mWidth - WidthOf(IMAGE_DIALOG_TEXTFIELD)) / 2, fieldTop - 11);
}

// ------------------------------------------------------------ the question

DeletePlayerDialog::DeletePlayerDialog(GameApp& app)
    : QuestionDialog(app, kDialogId, IMAGE_DIALOG_MESSAGE, IMAGE_DIALOG_MESSAGE) {
  mYes = MakeButton(kYes, IMAGE_DIALOG_BUTTON_1, L"Yes");
  mNo = MakeButton(kNo, IMAGE_DIALOG_BUTTON_2, L"No", IMAGE_DIALOG_BUTTON_1);
  // Starts at full strength, as the list has already dropped its own veil.
  SetVeil(kVeilMax, false);
}

// The answer is copied and the question closed before the list acts on it. "No" is passed on too,
// since the list waits for it to restore its veil.
void DeletePlayerDialog::CloseAction() {
  const bool confirmed = mClosing == kYes;
  mApp.CloseDialogObject(this);
  mApp.DeleteSelectedPlayer(confirmed);
}

void DeletePlayerDialog::Draw(Graphics* g) {
  DrawVeil(g, kVeilMax);
  DrawPictureAndTitle(g, IMAGE_DIALOG_MESSAGE, L"Delete");
  DrawBodyText(g, L"Do you really want to delete this profile?");
}

}  // namespace Plix
